// The value step's evaluations, every variant against Horner's rule with slow
// arithmetic: every field size, fields whose primitive element is not x,
// point counts around the vector width and the scalar cutoff, zero and
// constant polynomials, derivatives (even powers only) and general ones.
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

using EvalFn = void (*)(const NepsGFContext_8u *, const nepdi::GfLogTables &, const nepdi::Poly *,
                        const nepdi::Poly *, const uint8_t *, int32_t, uint8_t *, uint8_t *);

struct Variant {
    const char *name;
    EvalFn eval;
};

// The scalar and bound entries are always present. The AVX2 one is added only if it was built in
// and the processor reports support, since running those instructions elsewhere would stop the
// test with an illegal instruction.
std::vector<Variant> variants() {
    std::vector<Variant> v{{"scalar", nepdi::rsEvalErrataScalar}, {"bound", nepdi::rsEvalErrata}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsEvalErrata});
#endif
    return v;
}

// The generator is carried along with the polynomial because the evaluation points are powers of
// it; for 0x1F and 0x11B it is 3, not 2.
struct FieldCase {
    int m;
    uint32_t poly;
    uint8_t alpha;
};

// Starts at the coefficient of x^degree and works down to the constant term, so p must hold at
// least degree + 1 coefficients. Leading zeros do no harm.
uint32_t hornerSlow(const std::vector<uint8_t> &p, int degree, uint32_t x, const FieldCase &fc) {
    uint32_t v = 0;
    for (int t = degree; t >= 0; --t) v = slowMul(v, x, fc.poly, fc.m) ^ p[static_cast<size_t>(t)];
    return v;
}

}  // namespace

TEST(DecodeVariants, ErrataEvaluationMatchesHorner) {
    const FieldCase fields[] = {{2, 0x7, 2},   {3, 0xB, 2},   {4, 0x13, 2},  {4, 0x1F, 3},  {5, 0x25, 2},
                                {6, 0x43, 2},  {7, 0x89, 2},  {8, 0x11D, 2}, {8, 0x11B, 3}};
    const int counts[] = {1, 3, 4, 5, 15, 16, 17, 31, 32, 33, 64, 200};
    std::mt19937 rng(6);
    for (const FieldCase &fc : fields) {
        TestField tf;
        fillField(tf, fc.m, fc.poly, fc.alpha);
        const NepsGFContext_8u *f = tf.get();
        const int q = 1 << fc.m;
        const int N = q - 1;
        nepdi::GfLogTables lt;
        lt.build(f);
        // X = alpha^(-j) for every power j.
        std::vector<uint32_t> point(static_cast<size_t>(N));
        uint32_t a = 1;
        for (int j = 0; j < N; ++j) {
            // Since alpha^N = 1, alpha^j equals alpha^(-(N - j)) and belongs in slot N - j. With N
            // = 15, alpha^1 goes to slot 14; the modulo sends j = 0 to slot 0 instead of one past
            // the end.
            point[static_cast<size_t>((N - j) % N)] = a;
            a = slowMul(a, fc.alpha, fc.poly, fc.m);
        }
        for (int c : counts) {
            // The powers are distinct, so there cannot be more points than nonzero elements; GF(4)
            // runs only the counts 1 and 3.
            if (c > N) continue;
            // Shapes: (Omega degree, D degree, D even only, Omega zero).
            const int shapes[][4] = {{0, 0, 1, 1}, {0, 0, 1, 0}, {1, 0, 1, 0}, {16, 16, 1, 0},
                                     {32, 31, 1, 0}, {33, 32, 0, 0}, {40, 7, 0, 0}, {5, 30, 1, 0},
                                     // Odd and even degrees, D even with a top at 2 mod 4.
                                     {17, 14, 1, 0}, {15, 18, 1, 0}, {2, 3, 0, 0}, {1, 2, 1, 0}};
            for (const auto &sh : shapes) {
                std::vector<uint8_t> os(64, 0), ds(64, 0);
                for (int t = 0; t <= sh[0]; ++t) os[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                // In characteristic 2 a formal derivative keeps only even powers, which the third
                // shape value imitates. With a stated degree of 31 the top coefficient is then
                // zero, so for D the degree is only an upper bound.
                for (int t = 0; t <= sh[1]; ++t)
                    if (sh[2] == 0 || t % 2 == 0) ds[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % q);
                if (sh[3] != 0) os[0] = 0;
                // Omega's leading coefficient is drawn from 1 to q - 1, which makes its degree
                // exact. The zero flag is set only on a shape of degree 0, where this one
                // coefficient is the whole polynomial.
                os[static_cast<size_t>(sh[0])] = sh[3] != 0 ? 0 : static_cast<uint8_t>(1 + rng() % (q - 1));
                nepdi::Poly O = nepdi::polyView(os.data(), 64, f);
                O.degree = sh[0];
                nepdi::Poly D = nepdi::polyView(ds.data(), 64, f);
                D.degree = sh[1];
                // Distinct powers in a random order, as the root search and the
                // erasure list give them.
                std::vector<uint8_t> powers(static_cast<size_t>(N));
                for (int j = 0; j < N; ++j) powers[static_cast<size_t>(j)] = static_cast<uint8_t>(j);
                std::shuffle(powers.begin(), powers.end(), rng);
                powers.resize(static_cast<size_t>(c));
                std::vector<uint8_t> eo(static_cast<size_t>(c)), ed(static_cast<size_t>(c));
                for (int i = 0; i < c; ++i) {
                    // The kernels receive the power j while the reference needs the element
                    // itself, so the table turns j into alpha^(-j) before Horner's rule runs.
                    const uint32_t x = point[powers[static_cast<size_t>(i)]];
                    eo[static_cast<size_t>(i)] = static_cast<uint8_t>(hornerSlow(os, sh[0], x, fc));
                    ed[static_cast<size_t>(i)] = static_cast<uint8_t>(hornerSlow(ds, sh[1], x, fc));
                }
                for (const Variant &v : variants()) {
                    // Counts stop at 200, so 257 bytes always leave filled space after the
                    // results.
                    std::vector<uint8_t> num(257, 0xEE), den(257, 0xEE);
                    v.eval(f, lt, &O, &D, powers.data(), c, num.data(), den.data());
                    const auto where = ::testing::Message() << v.name << " m " << fc.m << " poly " << fc.poly
                                                            << " points " << c << " degrees " << sh[0] << "/" << sh[1];
                    EXPECT_EQ(std::vector<uint8_t>(num.begin(), num.begin() + c), eo) << where;
                    EXPECT_EQ(std::vector<uint8_t>(den.begin(), den.begin() + c), ed) << where;
                    // The byte just after the last result must keep its fill, which catches a
                    // vector variant that stores a full block for a count such as 33.
                    EXPECT_EQ(num[static_cast<size_t>(c)], 0xEE) << where;
                    EXPECT_EQ(den[static_cast<size_t>(c)], 0xEE) << where;
                }
            }
        }
    }
}
