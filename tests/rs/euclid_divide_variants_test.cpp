// The Euclidean decoder's division, every variant against the scalar form:
// quotient and remainder slot for slot, divisor degrees and dividend lengths
// on both sides of the vector path's limits, remainders that cancel to
// lower degrees, every field size.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "field_fixture.h"
#include "rs/rs_steps.h"
#if NEPDI_HAVE_AVX2
#include "simd/decode_avx2.h"
#endif

using namespace nepdi_test;

namespace {

using DivideFn = void (*)(const nepdi::GfLogTables &, const nepdi::Poly *, const nepdi::Poly *, int32_t,
                          nepdi::Poly *, nepdi::Poly *);

struct Variant {
    const char *name;
    DivideFn fn;
};

std::vector<Variant> variants() {
    std::vector<Variant> v{{"bound", nepdi::rsEuclidDivide}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsEuclidDivide});
#endif
    return v;
}

}  // namespace

TEST(EuclidDivideVariants, EveryVariantGivesTheScalarQuotientAndRemainder) {
    struct FieldCase {
        int m;
        uint32_t poly;
        uint8_t alpha;
    };
    const FieldCase fields[] = {{2, 0x7, 2}, {4, 0x13, 2}, {4, 0x1F, 3}, {8, 0x11D, 2}, {8, 0x11B, 3}};
    const int divisorDegrees[] = {1, 15, 16, 17, 32, 40, 63, 64};
    const int extra[] = {0, 1, 5, 60};
    std::mt19937 rng(21);
    for (const FieldCase &fc : fields) {
        TestField tf;
        fillField(tf, fc.m, fc.poly, fc.alpha);
        const NepsGFContext_8u *f = tf.get();
        const int q = 1 << fc.m;
        nepdi::GfLogTables lt;
        lt.build(f);
        for (int d : divisorDegrees) {
            for (int x : extra) {
                const int na = d + x;
                if (na > 130) continue;
                for (int trial = 0; trial < 4; ++trial) {
                    std::vector<uint8_t> as(256, 0), bs(256, 0);
                    for (int t = 0; t <= na; ++t) as[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                    for (int t = 0; t <= d; ++t) bs[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                    as[static_cast<size_t>(na)] = static_cast<uint8_t>(1 + rng() % (q - 1));
                    bs[static_cast<size_t>(d)] = static_cast<uint8_t>(1 + rng() % (q - 1));
                    // Trial 1: a = b * x^(na-d) + small, so the remainder is short.
                    if (trial == 1) {
                        for (int t = 0; t <= na; ++t) as[static_cast<size_t>(t)] = 0;
                        for (int t = 0; t <= d; ++t) as[static_cast<size_t>(t + x)] = bs[static_cast<size_t>(t)];
                        as[0] ^= 1;
                    }
                    nepdi::Poly A = nepdi::polyView(as.data(), 256, f);
                    A.degree = na;
                    nepdi::Poly B = nepdi::polyView(bs.data(), 256, f);
                    B.degree = d;
                    auto runOne = [&](DivideFn fn, std::vector<uint8_t> &qv, std::vector<uint8_t> &rv) {
                        qv.assign(256, 0xEE);
                        rv.assign(256, 0xEE);
                        nepdi::Poly Qp = nepdi::polyView(qv.data(), 256, f);
                        nepdi::Poly Rp = nepdi::polyView(rv.data(), 256, f);
                        fn(lt, &A, &B, d, &Qp, &Rp);
                        // Slots past what the division writes must stay.
                        EXPECT_EQ(qv[static_cast<size_t>(na - d + 1)], 0xEE);
                        EXPECT_EQ(rv[static_cast<size_t>(d)], 0xEE);
                        qv.resize(static_cast<size_t>(Qp.degree) + 1);
                        rv.resize(static_cast<size_t>(Rp.degree) + 1);
                    };
                    std::vector<uint8_t> refQ, refR;
                    runOne(nepdi::rsEuclidDivideScalar, refQ, refR);
                    for (const Variant &v : variants()) {
                        std::vector<uint8_t> qv, rv;
                        runOne(v.fn, qv, rv);
                        const auto where = ::testing::Message() << v.name << " m " << fc.m << " deg a " << na
                                                                << " deg b " << d << " trial " << trial;
                        EXPECT_EQ(qv, refQ) << where;
                        EXPECT_EQ(rv, refR) << where;
                    }
                }
            }
        }
    }
}

// The whole Euclidean loop, every variant against the scalar form: Lambda and
// Omega slot for slot, for n - k on both sides of the vector loop's limits and
// of the one- and two-vector widths, thresholds of every erasure count, and
// modified syndromes of every shape: random (far beyond the bound), short,
// with a missing top, so that quotients of degree 2 and more occur, and with
// remainders that fall to zero or to a low degree in one step.
TEST(EuclidDivideVariants, EveryVariantGivesTheScalarLoop) {
    using EuclidFn = void (*)(const nepdi::GfLogTables &, nepdi::Poly *, nepdi::Poly *, nepdi::Poly *, nepdi::Poly *,
                              int32_t);
    std::vector<std::pair<const char *, EuclidFn>> fns{{"bound", nepdi::rsEuclid}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) fns.push_back({"avx2", nepdi::avx2::rsEuclid});
#endif
    struct FieldCase {
        int m;
        uint32_t poly;
        uint8_t alpha;
    };
    const FieldCase fields[] = {{2, 0x7, 2}, {4, 0x13, 2}, {5, 0x25, 2}, {8, 0x11D, 2}, {8, 0x11B, 3}};
    const int parities[] = {1, 4, 15, 16, 17, 31, 32, 33, 40, 61, 62, 63, 80};
    std::mt19937 rng(77);
    for (const FieldCase &fc : fields) {
        TestField tf;
        fillField(tf, fc.m, fc.poly, fc.alpha);
        const NepsGFContext_8u *f = tf.get();
        const int q = 1 << fc.m;
        nepdi::GfLogTables lt;
        lt.build(f);
        for (int nk : parities) {
            for (int trial = 0; trial < 27; ++trial) {
                const int e = trial % 3 == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(nk + 1));
                const int te = (nk + e) / 2;
                std::vector<uint8_t> ts(256, 0);
                int dt = nk;
                if (trial % 4 == 1) dt = static_cast<int>(rng() % static_cast<unsigned>(nk + 1));
                for (int t = 0; t <= dt; ++t) ts[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                ts[0] = 1;
                // Sparse: most slots zero, so remainders drop several degrees.
                if (trial % 4 == 2)
                    for (int t = 1; t <= dt; ++t)
                        if (rng() % 4 != 0) ts[static_cast<size_t>(t)] = 0;
                // Remainders that vanish or collapse: c x^(n-k) divides the
                // modulus at once; 1 + c x^(n-k) leaves a degree-1 remainder;
                // x^g P(x) with g > te ends on c x^g and then zero after
                // several steps.
                if (trial >= 24) {
                    dt = nk;
                    int g = nk;
                    if (trial == 26 && te + 1 < nk)
                        g = te + 1 + static_cast<int>(rng() % static_cast<unsigned>(nk - te - 1));
                    for (int t = 0; t <= nk; ++t)
                        ts[static_cast<size_t>(t)] = t < g ? 0 : static_cast<uint8_t>(rng() % q);
                    if (trial == 25) ts[0] = 1;
                }
                ts[static_cast<size_t>(dt)] = static_cast<uint8_t>(1 + rng() % (q - 1));
                auto runOne = [&](EuclidFn fn, std::vector<uint8_t> &lam, std::vector<uint8_t> &om) {
                    // Regions as the decoder lays them out.
                    std::vector<uint8_t> tr = ts, omr(static_cast<size_t>(nk) + 1, 0xA5),
                                         lr(static_cast<size_t>(nk) + 1, 0x5A), mr(static_cast<size_t>(nk) + 2, 0);
                    tr.resize(static_cast<size_t>(nk) + 1 + static_cast<size_t>(e));
                    mr[static_cast<size_t>(nk) + 1] = 1;
                    nepdi::Poly T = nepdi::polyView(tr.data(), static_cast<int32_t>(tr.size()), f);
                    T.degree = dt;
                    nepdi::Poly Om = nepdi::polyView(omr.data(), nk + 1, f);
                    nepdi::polySetZero(&Om);
                    nepdi::Poly La = nepdi::polyView(lr.data(), nk + 1, f);
                    nepdi::polySetZero(&La);
                    nepdi::Poly Mo = nepdi::polyView(mr.data(), nk + 2, f);
                    Mo.degree = nk + 1;
                    fn(lt, &La, &Om, &T, &Mo, te);
                    lam.assign(lr.begin(), lr.begin() + La.degree + 1);
                    om.assign(Om.coeffs, Om.coeffs + Om.degree + 1);
                };
                std::vector<uint8_t> refL, refO;
                runOne(nepdi::rsEuclidScalar, refL, refO);
                for (const auto &fn : fns) {
                    std::vector<uint8_t> lam, om;
                    runOne(fn.second, lam, om);
                    const auto where = ::testing::Message() << fn.first << " m " << fc.m << " n-k " << nk << " te " << te
                                                            << " trial " << trial;
                    EXPECT_EQ(lam, refL) << where;
                    EXPECT_EQ(om, refO) << where;
                }
            }
        }
    }
}
