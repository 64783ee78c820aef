// The Berlekamp-Massey step, every variant against the scalar form: random
// syndromes (words far beyond the bound as well as within it), with and
// without erasure locators, every field size, n - k on both sides of the
// vector path's limits and at the widths where it needs a second vector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rs/rs_steps.h"
#include "rs_fixture.h"
#if NEPDI_HAVE_AVX2
#include "simd/decode_avx2.h"
#endif

using namespace nepdi_test;

namespace {

using BmFn = void (*)(const NepsRSDecodeContext_8u *, const nepdi::GfLogTables &, nepdi::Poly *, nepdi::Poly *,
                      const nepdi::Poly *);

struct Variant {
    const char *name;
    BmFn bm;
};

std::vector<Variant> variants() {
    std::vector<Variant> v{{"bound", nepdi::rsBerlekampMassey}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsBerlekampMassey});
#endif
    return v;
}

struct Case {
    int m;
    uint32_t poly;
    int n, k;
    uint8_t root, alpha;
};

// Every variant's locator and evaluator for the received word against the
// scalar form's, the locator started from the erasures' one.
void expectScalarResults(RsCode &code, const std::vector<uint8_t> &word, const std::vector<int32_t> &eras,
                         const std::string &what) {
    const int n = code.n();
    const int nk = n - code.k();
    const NepsGFContext_8u *f = code.field();
    nepdi::GfLogTables lt;
    lt.build(f);
    std::vector<uint8_t> rs(word.rbegin(), word.rend());
    nepdi::Poly R = nepdi::polyView(rs.data(), n, f);
    R.degree = n - 1;
    std::vector<uint8_t> ss(static_cast<size_t>(nk) + 1);
    nepdi::Poly S = nepdi::polyView(ss.data(), nk + 1, f);
    nepdi::rsSyndromes(code.dec(), &R, &S);
    if (S.degree == 0) return;
    std::vector<uint8_t> lamStart(static_cast<size_t>(nk) + 1, 0);
    lamStart[0] = 1;
    nepdi::Poly L0 = nepdi::polyView(lamStart.data(), nk + 1, f);
    L0.degree = 0;
    if (!eras.empty()) nepdi::rsErasureLocator(code.dec(), lt, &L0, eras.data(), static_cast<int32_t>(eras.size()));

    auto runOne = [&](BmFn fn, std::vector<uint8_t> &lam, std::vector<uint8_t> &c) {
        lam = lamStart;
        c.assign(static_cast<size_t>(nk) + 1, 0);
        nepdi::Poly Lm = nepdi::polyView(lam.data(), nk + 1, f);
        Lm.degree = L0.degree;
        nepdi::Poly Cm = nepdi::polyView(c.data(), nk + 1, f);
        nepdi::polySetZero(&Cm);
        fn(code.dec(), lt, &Lm, &Cm, &S);
        lam.resize(static_cast<size_t>(Lm.degree) + 1);
        c.resize(static_cast<size_t>(Cm.degree) + 1);
    };
    std::vector<uint8_t> refLam, refC;
    runOne(nepdi::rsBerlekampMasseyScalar, refLam, refC);
    for (const Variant &v : variants()) {
        std::vector<uint8_t> lam, c;
        runOne(v.bm, lam, c);
        EXPECT_EQ(lam, refLam) << v.name << " (" << n << "," << code.k() << ") " << what;
        EXPECT_EQ(c, refC) << v.name << " (" << n << "," << code.k() << ") " << what;
    }
}

}  // namespace

TEST(BmVariants, EveryVariantGivesTheScalarLocatorAndEvaluator) {
    const Case cases[] = {
        {2, 0x7, 3, 1, 1, 2},       {3, 0xB, 7, 3, 2, 2},       {4, 0x13, 15, 11, 1, 2},    {4, 0x1F, 15, 9, 3, 3},
        {5, 0x25, 31, 1, 1, 2},     {6, 0x43, 63, 33, 1, 2},    {7, 0x89, 127, 65, 5, 2},   {7, 0x89, 127, 64, 1, 2},
        {8, 0x11D, 255, 223, 1, 2}, {8, 0x11B, 255, 225, 3, 3}, {8, 0x11D, 255, 194, 1, 2}, {8, 0x11D, 255, 193, 1, 2},
        {8, 0x11D, 255, 127, 1, 2}, {8, 0x11D, 255, 239, 1, 2}, {8, 0x11D, 255, 238, 1, 2}, {8, 0x11D, 255, 240, 1, 2},
        {8, 0x11D, 255, 222, 1, 2}, {8, 0x11B, 255, 224, 1, 3}, {8, 0x11D, 255, 246, 1, 2}, {8, 0x11D, 255, 247, 1, 2},
        {4, 0x13, 15, 3, 1, 2},     {5, 0x25, 31, 19, 1, 2},
    };
    std::mt19937 rng(15);
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, cs.root, cs.alpha);
        ASSERT_TRUE(code.ok()) << cs.n << "," << cs.k;
        const int nk = cs.n - cs.k;
        for (int trial = 0; trial < 40; ++trial) {
            // Syndromes of a word: a code word with damage (within or beyond the
            // bound), or just random values.
            std::vector<uint8_t> word;
            std::vector<int32_t> eras;
            const int nErr = static_cast<int>(rng() % static_cast<unsigned>(nk + 1));
            const int nEras = static_cast<int>(rng() % static_cast<unsigned>(nk - nErr + 1));
            if (trial % 4 == 3) {
                word = randomMessage(rng, cs.n, code.q());
            } else {
                word = code.encode(randomMessage(rng, cs.k, code.q()));
                eras = damage(rng, word, code.q(), nErr, nEras);
            }
            expectScalarResults(code, word, eras, "trial " + std::to_string(trial));
        }
    }
}

// The vector form keeps the locator in one vector while the register length
// stays below 32 and goes on with two from the step where it reaches 32 (with
// the first T still whole, or one stored since): erasure counts around 32
// start it on either side of that step, and enough errors take the length
// past it. Codes with n - k = 32 and 33 keep the discrepancies in one vector
// and in two.
TEST(BmVariants, ErasureCountsAroundTheSecondVector) {
    const Case cases[] = {
        {8, 0x11D, 255, 193, 1, 2},
        {7, 0x89, 127, 65, 1, 2},
        {8, 0x11D, 255, 222, 1, 2},
        {8, 0x11D, 255, 223, 1, 2},
    };
    std::mt19937 rng(32);
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, cs.root, cs.alpha);
        ASSERT_TRUE(code.ok()) << cs.n << "," << cs.k;
        const int nk = cs.n - cs.k;
        for (int nEras : {0, 1, 29, 30, 31, 32, 33, nk - 1, nk}) {
            if (nEras > nk) continue;
            const int half = (nk - nEras) / 2;
            // Within the bound, one past it, and every remaining slot wrong.
            for (int nErr : {half, half + 1, nk - nEras}) {
                for (int trial = 0; trial < 4; ++trial) {
                    std::vector<uint8_t> word = code.encode(randomMessage(rng, cs.k, code.q()));
                    const std::vector<int32_t> eras = damage(rng, word, code.q(), nErr, nEras);
                    expectScalarResults(code, word, eras,
                                        std::to_string(nEras) + " erasures, " + std::to_string(nErr) + " errors");
                }
            }
        }
    }
}

// Every n - k the vector form takes (and one past each end), in two fields:
// the widths of its vectors and the slots it reads change with n - k.
TEST(BmVariants, EveryParityLengthOfTheVectorForm) {
    struct Field {
        int m;
        uint32_t poly;
        uint8_t root, alpha;
    };
    const Field fields[] = {{8, 0x11D, 1, 2}, {7, 0x89, 3, 2}};
    std::mt19937 rng(62);
    for (const Field &fd : fields) {
        const int n = (1 << fd.m) - 1;
        for (int nk = 8; nk <= 63; ++nk) {
            RsCode code(fd.m, fd.poly, n, n - nk, fd.root, fd.alpha);
            ASSERT_TRUE(code.ok()) << n << "," << n - nk;
            for (int trial = 0; trial < 8; ++trial) {
                const int nEras = static_cast<int>(rng() % static_cast<unsigned>(nk + 1));
                const int half = (nk - nEras) / 2;
                // Within the bound, one past it, or every remaining slot wrong.
                const int nErr = trial % 3 == 0 ? half : trial % 3 == 1 ? half + 1 : nk - nEras;
                std::vector<uint8_t> word = code.encode(randomMessage(rng, n - nk, code.q()));
                const std::vector<int32_t> eras = damage(rng, word, code.q(), std::min(nErr, nk - nEras), nEras);
                expectScalarResults(code, word, eras,
                                    std::to_string(nEras) + " erasures, " + std::to_string(nErr) + " errors");
            }
        }
    }
}
