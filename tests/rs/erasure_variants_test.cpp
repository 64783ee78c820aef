// Erasure factors, every variant against the scalar form: factor counts
// around the vector cutoff and the 32-slot blocks, repeated positions,
// starting polynomials 1 and longer ones, every field size.
#include <gtest/gtest.h>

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

using LocatorFn = void (*)(const NepsRSDecodeContext_8u *, const nepdi::GfLogTables &, nepdi::Poly *,
                           const int32_t *, int32_t);

struct Variant {
    const char *name;
    LocatorFn fn;
};

std::vector<Variant> variants() {
    std::vector<Variant> v{{"bound", nepdi::rsErasureLocator}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsErasureLocator});
#endif
    return v;
}

}  // namespace

TEST(ErasureVariants, EveryVariantGivesTheScalarProduct) {
    struct Case {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t alpha;
    };
    const Case cases[] = {{2, 0x7, 3, 1, 2},      {4, 0x13, 15, 3, 2},     {4, 0x1F, 15, 1, 3},
                          {5, 0x25, 31, 1, 2},     {8, 0x11D, 255, 223, 2}, {8, 0x11B, 255, 1, 3}};
    const int counts[] = {1, 4, 5, 6, 7, 8, 9, 30, 31, 32, 33, 63, 64, 65, 200, 254};
    // -1: the polynomial 1, the decoders' start (its first factors are
    // formed apart); otherwise a random start of that degree.
    const int starts[] = {-1, 0, 1, 20};
    std::mt19937 rng(9);
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, 1, cs.alpha);
        ASSERT_TRUE(code.ok()) << cs.n << "," << cs.k;
        const NepsGFContext_8u *f = code.field();
        nepdi::GfLogTables lt;
        lt.build(f);
        for (int e : counts) {
            for (int s0 : starts) {
                const int d0 = s0 < 0 ? 0 : s0;
                if (e > cs.n - cs.k || d0 + e > 255) continue;
                std::vector<int32_t> eras(static_cast<size_t>(e));
                for (auto &p : eras) p = static_cast<int32_t>(rng() % static_cast<unsigned>(cs.n));
                std::vector<uint8_t> start(260, 0);
                for (int t = 0; t <= d0; ++t) start[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % code.q());
                start[0] = 1;
                start[static_cast<size_t>(d0)] = static_cast<uint8_t>(1 + rng() % (code.q() - 1));
                if (s0 < 0) start[0] = 1;
                auto runOne = [&](LocatorFn fn) {
                    std::vector<uint8_t> slots = start;
                    nepdi::Poly P = nepdi::polyView(slots.data(), static_cast<int32_t>(slots.size()), f);
                    P.degree = d0;
                    fn(code.dec(), lt, &P, eras.data(), e);
                    slots.resize(static_cast<size_t>(P.degree) + 1);
                    return slots;
                };
                const std::vector<uint8_t> ref = runOne(nepdi::rsErasureLocatorScalar);
                for (const Variant &v : variants())
                    EXPECT_EQ(runOne(v.fn), ref) << v.name << " m " << cs.m << " factors " << e << " start " << s0;
            }
        }
    }
}

// The truncated product, every variant against the scalar form: degrees on
// both sides of the 32- and 64-slot widths and of the size below which the
// scalar form is used, either factor the longer one, truncation below the
// full degree (also below a factor's own degree) and at it, every field size.
TEST(ErasureVariants, TruncatedProductMatchesTheScalarForm) {
    using ProductFn = void (*)(const nepdi::GfLogTables &, nepdi::Poly *, const nepdi::Poly *, int32_t);
    std::vector<std::pair<const char *, ProductFn>> fns{{"bound", nepdi::rsMulTruncated}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) fns.push_back({"avx2", nepdi::avx2::rsMulTruncated});
#endif
    const struct {
        int m;
        uint32_t poly;
        uint8_t alpha;
    } fields[] = {{1, 0x3, 1}, {2, 0x7, 2}, {3, 0xB, 2}, {4, 0x1F, 3}, {5, 0x25, 2}, {6, 0x43, 2}, {7, 0x89, 2},
                  {8, 0x11D, 2}, {8, 0x11B, 3}};
    const int degrees[] = {0, 1, 3, 7, 15, 16, 31, 32, 33, 40, 63, 64, 100};
    std::mt19937 rng(33);
    for (const auto &fd : fields) {
        TestField tf;
        fillField(tf, fd.m, fd.poly, fd.alpha);
        const NepsGFContext_8u *f = tf.get();
        const int q = 1 << fd.m;
        nepdi::GfLogTables lt;
        lt.build(f);
        for (int dp : degrees)
            for (int dg : degrees)
                for (int cut : {-1, 0, 1, 2}) {
                    // cut 0: the full degree; else below it, or at a width.
                    int maxDeg = dp + dg;
                    if (cut == 1) maxDeg = dp + dg - 1 - static_cast<int>(rng() % static_cast<unsigned>(dp + dg + 1));
                    if (cut == 2) maxDeg = 31 + 32 * static_cast<int>(rng() % 2);
                    if (cut == -1) maxDeg = dp > dg ? dg : dp;
                    if (maxDeg < 0 || maxDeg > 255) continue;
                    std::vector<uint8_t> ps(512, 0), gs(256, 0);
                    for (int t = 0; t <= dp; ++t) ps[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                    for (int t = 0; t <= dg; ++t) gs[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                    ps[static_cast<size_t>(dp)] = static_cast<uint8_t>(1 + rng() % (q - 1));
                    gs[static_cast<size_t>(dg)] = static_cast<uint8_t>(1 + rng() % (q - 1));
                    nepdi::Poly G = nepdi::polyView(gs.data(), 256, f);
                    G.degree = dg;
                    auto runOne = [&](ProductFn fn) {
                        std::vector<uint8_t> slots = ps;
                        nepdi::Poly P = nepdi::polyView(slots.data(), 512, f);
                        P.degree = dp;
                        fn(lt, &P, &G, maxDeg);
                        // Slots past the product's degree are scratch for neither.
                        slots.resize(static_cast<size_t>(P.degree) + 1);
                        return slots;
                    };
                    const std::vector<uint8_t> ref = runOne(nepdi::rsMulTruncatedScalar);
                    for (const auto &fn : fns)
                        EXPECT_EQ(runOne(fn.second), ref)
                            << fn.first << " m " << fd.m << " degrees " << dp << "," << dg << " max " << maxDeg;
                }
    }
}
