// The product: hand cases, the reference on random operands, and aliasing.
#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Runs nepsPolyGFMul_8u on small hand products and on random operands whose product refMul
// computes without tables. Results are compared slot by slot, so they must be normalised even when
// an operand is stored with zero top slots. Separate tests fix which degrees the capacity check
// uses and that the range check comes before it.
TEST(PolyMul, HandCases) {
    struct Case {
        int field;
        Bytes a, b, product;
    } cases[] = {
        {0, {1, 1}, {1, 1}, {1, 0, 1}},
        {1, {1, 1}, {1, 1}, {1, 0, 1}},
        {2, {1, 1}, {1, 1}, {1, 0, 1}},
        {3, {1, 1}, {1, 1}, {1, 0, 1}},
        {3, {2, 1}, {3, 1}, {6, 1, 1}},
        {3, {0}, {1, 2, 3, 4, 5}, {0}},
        {3, {2, 1, 0, 0}, {3, 1}, {6, 1, 1}},  // a zero top slot is trimmed
        {2, {0, 0, 0}, {0, 0}, {0}},
    };
    for (const Case &c : cases) {
        Field f(allFields()[c.field]);
        PolyBuf a(f.get(), 8), b(f.get(), 8), r(f.get(), 8);
        a.set(c.a);
        b.set(c.b);
        ASSERT_EQ(nepsPolyGFMul_8u(a.p(), b.p(), r.p()), nepOk);
        // For (x + 2)(x + 3) the middle coefficient is 2 xor 3 = 1 and the constant is 6. In (x +
        // 1)^2 the two middle terms cancel.
        EXPECT_EQ(r.slots(), c.product) << allFields()[c.field].name;
    }
}

TEST(PolyMul, CapacityUsesStoredDegrees) {
    Field f(allFields()[3]);
    // The first number is the highest degree, so r4 has four slots and r5 has five.
    PolyBuf zero(f.get(), 4), b(f.get(), 4), r4(f.get(), 3), r5(f.get(), 4);
    b.set({1, 2, 3, 4, 5});
    EXPECT_EQ(nepsPolyGFMul_8u(zero.p(), b.p(), r4.p()), nepErrCapacity);  // dA + dB = 4 needs 5 slots
    EXPECT_EQ(nepsPolyGFMul_8u(zero.p(), b.p(), r5.p()), nepOk);
    // The room asked for follows the stored degrees, but the zero product is still stored at
    // degree 0.
    EXPECT_EQ(r5.slots(), Bytes{0});
}

TEST(PolyMul, RangeIsCheckedInTheFirstOperandsField) {
    Field f16(allFields()[2]), f256(allFields()[3]);
    // One slot is too few for these products of degree 2, so a range error from tiny proves that
    // range was checked first.
    PolyBuf a(f16.get(), 4), b(f256.get(), 4), tiny(f16.get(), 0);
    a.set({1, 2});
    b.set({1, 0x10});
    // Range comes before capacity.
    EXPECT_EQ(nepsPolyGFMul_8u(a.p(), b.p(), tiny.p()), nepErrRange);
    // With b first the limit is 256, so 0x10 passes and the capacity check decides.
    EXPECT_EQ(nepsPolyGFMul_8u(b.p(), a.p(), tiny.p()), nepErrCapacity);
    a.set({0x10, 2});
    EXPECT_EQ(nepsPolyGFMul_8u(a.p(), a.p(), tiny.p()), nepErrRange);
}

TEST(PolyIdentities, ProductMatchesTheReferenceAlsoInPlace) {
    std::mt19937 rng(11);
    for (const FieldCase &fc : allFields()) {
        Field f(fc);
        for (int trial = 0; trial < 150; ++trial) {
            // Degrees reach 9, so a product needs at most degree 18 of the 20 available.
            const int da = static_cast<int>(rng() % 10), db = static_cast<int>(rng() % 10);
            // Some operands not normalised: the top slot may be zero.
            const Bytes A = randomPoly(rng, f.ref.q(), da, trial % 3 != 0);
            const Bytes B = randomPoly(rng, f.ref.q(), db, trial % 4 != 0);
            const Bytes AB = refMul(f.ref, A, B);
            PolyBuf a(f.get(), 20), b(f.get(), 20), r(f.get(), 20);
            a.set(A);
            b.set(B);
            ASSERT_EQ(nepsPolyGFMul_8u(a.p(), b.p(), r.p()), nepOk);
            EXPECT_EQ(r.slots(), AB) << fc.name;
            ASSERT_EQ(nepsPolyGFMul_8u(a.p(), a.p(), r.p()), nepOk);
            EXPECT_EQ(r.slots(), refMul(f.ref, A, A)) << fc.name;

            ASSERT_EQ(nepsPolyGFMul_8u(a.p(), b.p(), a.p()), nepOk);
            EXPECT_EQ(a.slots(), AB) << fc.name << " R = A";
            // The call before overwrote a, so it is loaded again; the next one destroys b but
            // leaves a ready for the squaring in place.
            a.set(A);
            ASSERT_EQ(nepsPolyGFMul_8u(a.p(), b.p(), b.p()), nepOk);
            EXPECT_EQ(b.slots(), AB) << fc.name << " R = B";
            ASSERT_EQ(nepsPolyGFMul_8u(a.p(), a.p(), a.p()), nepOk);
            EXPECT_EQ(a.slots(), refMul(f.ref, A, A)) << fc.name << " R = A = B";
        }
    }
}

}  // namespace
