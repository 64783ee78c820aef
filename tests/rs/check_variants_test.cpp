// The code-word check, every variant against the syndromes the corrections
// really leave (slow arithmetic): corrections that clear them must pass, one
// syndrome off must fail, whatever the number of corrections (around the
// scalar cutoff and the 32 lanes), zero values, every field size, first roots
// other than 1 and primitive elements other than x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rs/rs_steps.h"
#include "rs_fixture.h"
#if NEPDI_HAVE_AVX2
#include "simd/decode_avx2.h"
#endif

using namespace nepdi_test;

namespace {

using CheckFn = bool (*)(const NepsRSDecodeContext_8u *, const nepdi::GfLogTables &, const uint8_t *,
                         const uint8_t *, const uint8_t *, int32_t);

struct Variant {
    const char *name;
    CheckFn check;
};

std::vector<Variant> variants() {
    std::vector<Variant> v{{"scalar", nepdi::rsCorrectionsClearSyndromesScalar},
                           {"bound", nepdi::rsCorrectionsClearSyndromes}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsCorrectionsClearSyndromes});
#endif
    return v;
}

}  // namespace

TEST(CheckVariants, CorrectionsClearExactlyTheSyndromesTheyCause) {
    struct Case {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t root, alpha;
    };
    const Case cases[] = {
        {2, 0x7, 3, 1, 1, 2},       {3, 0xB, 7, 1, 2, 2},       {4, 0x13, 15, 11, 1, 2},  {4, 0x1F, 15, 5, 3, 3},
        {5, 0x25, 31, 15, 4, 2},    {8, 0x11D, 255, 223, 1, 2}, {8, 0x11B, 255, 191, 3, 3}, {8, 0x11D, 255, 1, 2, 2},
        // Odd n - k: the last syndrome of the two-per-product path alone.
        {5, 0x25, 31, 24, 1, 2},    {8, 0x11D, 255, 222, 7, 2},
    };
    const int counts[] = {1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 64, 100};
    std::mt19937 rng(5);
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, cs.root, cs.alpha);
        ASSERT_TRUE(code.ok()) << cs.n << "," << cs.k;
        const int nk = cs.n - cs.k;
        nepdi::GfLogTables lt;
        lt.build(code.field());
        for (int c : counts) {
            if (c > cs.n) continue;
            std::vector<uint8_t> powers(static_cast<size_t>(cs.n));
            for (int j = 0; j < cs.n; ++j) powers[static_cast<size_t>(j)] = static_cast<uint8_t>(j);
            std::shuffle(powers.begin(), powers.end(), rng);
            powers.resize(static_cast<size_t>(c));
            std::vector<uint8_t> values(static_cast<size_t>(c));
            for (auto &y : values) y = static_cast<uint8_t>(rng() % static_cast<unsigned>(code.q()));
            // The syndromes Y at power j contributes: Y (root alpha^i)^j.
            std::vector<uint8_t> synd(static_cast<size_t>(nk), 0);
            uint32_t r = cs.root;
            for (int i = 0; i < nk; ++i) {
                uint32_t s = 0;
                for (int l = 0; l < c; ++l)
                    s ^= code.mul(values[static_cast<size_t>(l)], code.pow(r, powers[static_cast<size_t>(l)]));
                synd[static_cast<size_t>(i)] = static_cast<uint8_t>(s);
                r = code.mul(r, cs.alpha);
            }
            const int off = static_cast<int>(rng() % static_cast<unsigned>(nk));
            std::vector<uint8_t> wrong = synd;
            wrong[static_cast<size_t>(off)] ^= static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(code.q() - 1));
            for (const Variant &v : variants()) {
                const auto where = ::testing::Message() << v.name << " (" << cs.n << "," << cs.k << ") corrections " << c;
                EXPECT_TRUE(v.check(code.dec(), lt, synd.data(), powers.data(), values.data(), c)) << where;
                EXPECT_FALSE(v.check(code.dec(), lt, wrong.data(), powers.data(), values.data(), c))
                    << where << " syndrome " << off;
            }
        }
    }
}
