// Sum, shifts, derivative and evaluation.
#include <climits>

#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Both operand orders must give the same trimmed result, so the second and third rows swap the
// short and long operand. In the first row the two x^3 terms cancel: {1,0,0,1} plus {0,1,0,1}
// gives {1,1,0,0}, which is stored as {1,1}.
TEST(PolyAdd, SumsFollowTheLongerOperand) {
    Field f(allFields()[3]);
    struct Case {
        Bytes a, b, sum;
    } cases[] = {
        {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1}},
        {{1, 2, 3}, {4, 5, 6, 7, 8}, {5, 7, 5, 7, 8}},
        {{4, 5, 6, 7, 8}, {1, 2, 3}, {5, 7, 5, 7, 8}},
        {{3, 9, 0}, {3, 9}, {0}},  // cancels down to the zero polynomial
    };
    for (const Case &c : cases) {
        PolyBuf a(f.get(), 6), b(f.get(), 6), r(f.get(), 6);
        a.set(c.a);
        b.set(c.b);
        ASSERT_EQ(nepsPolyGFAdd_8u(a.p(), b.p(), r.p()), nepOk);
        EXPECT_EQ(r.slots(), c.sum);
        // Swapping the operands for Sub still yields the same bytes, because in characteristic 2
        // every element is its own negative and both operations are a plain XOR.
        ASSERT_EQ(nepsPolyGFSub_8u(b.p(), a.p(), r.p()), nepOk);
        EXPECT_EQ(r.slots(), c.sum);
    }
}

// Aliasing is tried three ways: result on the shorter operand, on the longer one, and all three
// arguments the same object. When the result is a, its stored degree must grow from 2 to 4, so the
// old degree has to be read before it is overwritten.
TEST(PolyAdd, ResultMayBeEitherOperandOrBoth) {
    Field f(allFields()[2]);
    const Bytes A = {1, 2, 3}, B = {4, 5, 6, 7, 8}, sum = {5, 7, 5, 7, 8};
    for (int which = 0; which < 3; ++which) {
        PolyBuf a(f.get(), 6), b(f.get(), 6);
        a.set(A);
        b.set(B);
        NepsPolyGFContext_8u *r = which == 0 ? a.p() : b.p();
        if (which == 2) {
            // Adding an object to itself cancels every coefficient, so five slots collapse to the
            // single zero slot.
            ASSERT_EQ(nepsPolyGFAdd_8u(b.p(), b.p(), b.p()), nepOk);
            EXPECT_EQ(b.slots(), Bytes{0});
            continue;
        }
        ASSERT_EQ(nepsPolyGFAdd_8u(a.p(), b.p(), r), nepOk);
        EXPECT_EQ(which == 0 ? a.slots() : b.slots(), sum) << which;
    }
}

TEST(PolyAdd, CapacityUsesStoredDegrees) {
    Field f(allFields()[2]);
    // The second constructor argument is the highest degree, so r5 has five slots and r6 has six.
    PolyBuf a(f.get(), 6), b(f.get(), 6), r5(f.get(), 4), r6(f.get(), 5);
    a.set({1, 2, 3, 4, 5, 6});
    b.set({1, 2, 3, 4, 5, 6});  // the sum is zero, yet needs six slots
    EXPECT_EQ(nepsPolyGFAdd_8u(a.p(), b.p(), r5.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFAdd_8u(a.p(), b.p(), r6.p()), nepOk);
    EXPECT_EQ(r6.slots(), Bytes{0});
}

TEST(PolyShift, LeftAndRight) {
    Field f(allFields()[1]);
    struct Case {
        bool left;
        Bytes src;
        int32_t n;
        Bytes out;
    } cases[] = {
        {true, {1, 1}, 2, {0, 0, 1, 1}},
        {true, {0}, 5, {0}},
        {true, {2, 3, 0}, 0, {2, 3}},  // a shift by 0 is a normalised copy
        {true, {0, 0, 0}, 1, {0}},
        {false, {1, 1, 0, 1}, 1, {1, 0, 1}},
        {false, {1, 1, 0, 1}, 3, {1}},
        {false, {1, 1, 0, 1}, 4, {0}},
        {false, {1, 1, 0, 1}, INT32_MAX, {0}},
        {false, {3, 1, 2, 0, 0}, 1, {1, 2}},
    };
    for (const Case &c : cases) {
        // Buffers are rebuilt for both variants, since the in-place call overwrites its own
        // source.
        for (bool inPlace : {false, true}) {
            PolyBuf src(f.get(), 8), dst(f.get(), 8);
            src.set(c.src);
            NepsPolyGFContext_8u *d = inPlace ? src.p() : dst.p();
            const NepStatus s = c.left ? nepsPolyGFShlC_8u(src.p(), c.n, d) : nepsPolyGFShrC_8u(src.p(), c.n, d);
            ASSERT_EQ(s, nepOk);
            EXPECT_EQ(inPlace ? src.slots() : dst.slots(), c.out) << c.left << " " << c.n << " " << inPlace;
        }
    }
}

TEST(PolyShift, CapacityAndShiftChecks) {
    Field f(allFields()[1]);
    PolyBuf src(f.get(), 8), d5(f.get(), 5), d6(f.get(), 6);
    src.set({0});
    // The check uses stored degree plus shift, 0 + 6 = 6, before the zero value is considered; d5
    // has six slots and d6 has seven.
    EXPECT_EQ(nepsPolyGFShlC_8u(src.p(), 6, d5.p()), nepErrCapacity);  // zero shifted by 6 still needs 7 slots
    EXPECT_EQ(nepsPolyGFShlC_8u(src.p(), 6, d6.p()), nepOk);
    src.set({1, 0, 1, 1});
    EXPECT_EQ(nepsPolyGFShlC_8u(src.p(), INT32_MAX, d6.p()), nepErrCapacity);
    // The stored degree is 3, so 3 + (INT32_MAX - 2) is the smallest sum that no longer fits in
    // int32_t. A wrapped, negative sum would slip past a capacity comparison.
    EXPECT_EQ(nepsPolyGFShlC_8u(src.p(), INT32_MAX - 2, d6.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFShlC_8u(src.p(), -1, d6.p()), nepErrShift);
    EXPECT_EQ(nepsPolyGFShrC_8u(src.p(), -1, d6.p()), nepErrShift);
    EXPECT_EQ(nepsPolyGFShrC_8u(src.p(), INT32_MIN, d6.p()), nepErrShift);
    src.set({1, 2, 3, 4, 5, 6, 7, 8});
    PolyBuf d2(f.get(), 2);
    // Degree 7 shifted right by 4 leaves degree 3, which needs four slots where d2 has three.
    // Shifting by 5 leaves degree 2 and fits exactly.
    EXPECT_EQ(nepsPolyGFShrC_8u(src.p(), 4, d2.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFShrC_8u(src.p(), 5, d2.p()), nepOk);
    EXPECT_EQ(d2.slots(), (Bytes{6, 7, 8}));
}

// The derivative's coefficient i - 1 is i times a[i], which in characteristic 2 is a[i] for odd i
// and zero for even i.
TEST(PolyDerive, KeepsOddPowersOnly) {
    Field f(allFields()[3]);
    struct Case {
        Bytes src;
        Bytes out;
    } cases[] = {
        {{1, 1, 1, 1}, {1, 0, 1}},
        {{0, 0, 1}, {0}},
        {{7}, {0}},
        {{9, 8, 7, 6, 5, 4}, {8, 0, 6, 0, 4}},
        {{9, 8, 7, 6, 0, 0}, {8, 0, 6}},  // not normalised: trimmed after
    };
    for (const Case &c : cases) {
        for (bool inPlace : {false, true}) {
            PolyBuf src(f.get(), 6), dst(f.get(), 6);
            src.set(c.src);
            NepsPolyGFContext_8u *d = inPlace ? src.p() : dst.p();
            ASSERT_EQ(nepsPolyGFDerive_8u(src.p(), d), nepOk);
            EXPECT_EQ(inPlace ? src.slots() : dst.slots(), c.out);
        }
    }
}

TEST(PolyDerive, DestinationNeedsOnlyTheSourceDegree) {
    Field f(allFields()[3]);
    PolyBuf src5(f.get(), 5), src6(f.get(), 6), d(f.get(), 4);  // capacity 5
    src5.set({1, 2, 3, 4, 5, 6});
    src6.set({1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(nepsPolyGFDerive_8u(src5.p(), d.p()), nepOk);
    // The true derivative {2,0,4,0,6} would fit five slots, but the check goes by the source's
    // stored degree 6 and asks for six.
    EXPECT_EQ(nepsPolyGFDerive_8u(src6.p(), d.p()), nepErrCapacity);
}

TEST(PolyValue, HornerInThePolynomialsField) {
    Field f(allFields()[3]);
    PolyBuf p(f.get(), 4);
    p.set({1, 1, 1});
    uint8_t v = 0;
    // 1 + 2 + 4 stays below the field size, so the XOR gives 7 without any reduction.
    ASSERT_EQ(nepsPolyGFValue_8u(p.p(), 2, &v), nepOk);
    EXPECT_EQ(v, 7);
    ASSERT_EQ(nepsPolyGFValue_8u(p.p(), 0, &v), nepOk);
    EXPECT_EQ(v, 1);
    p.set({0, 0, 0});
    for (int e : {0, 1, 200}) {
        ASSERT_EQ(nepsPolyGFValue_8u(p.p(), static_cast<uint8_t>(e), &v), nepOk);
        EXPECT_EQ(v, 0);
    }
}

TEST(PolyValue, RefusesElementsOutsideTheField) {
    Field f(allFields()[2]);
    PolyBuf p(f.get(), 4);
    p.set({1, 15, 3});
    uint8_t v = 0x77;
    EXPECT_EQ(nepsPolyGFValue_8u(p.p(), 16, &v), nepErrRange);
    EXPECT_EQ(nepsPolyGFValue_8u(p.p(), 15, &v), nepOk);
    // The coefficient is written directly into the object, replacing a legal 1 or 15 with the
    // first value outside GF(16). The output is refilled because the successful call above has
    // overwritten it.
    p.p()->coeffs[1] = 16;
    v = 0x77;
    EXPECT_EQ(nepsPolyGFValue_8u(p.p(), 3, &v), nepErrRange);
    EXPECT_EQ(v, 0x77);
    // Slots above the stored degree are not part of the polynomial.
    p.p()->coeffs[1] = 1;
    p.p()->coeffs[3] = 0xFF;
    EXPECT_EQ(nepsPolyGFValue_8u(p.p(), 3, &v), nepOk);
}

TEST(PolyIdentities, SumAndValueMatchTheReference) {
    std::mt19937 rng(7);
    for (const FieldCase &fc : allFields()) {
        Field f(fc);
        for (int trial = 0; trial < 200; ++trial) {
            const int da = static_cast<int>(rng() % 12), db = static_cast<int>(rng() % 12);
            const Bytes A = randomPoly(rng, f.ref.q(), da, false), B = randomPoly(rng, f.ref.q(), db, false);
            PolyBuf a(f.get(), 12), b(f.get(), 12), r(f.get(), 12);
            a.set(A);
            b.set(B);
            ASSERT_EQ(nepsPolyGFAdd_8u(a.p(), b.p(), r.p()), nepOk);
            EXPECT_EQ(r.slots(), refAdd(A, B)) << fc.name;
            // Reducing by q keeps the point inside the field, so a range status here would be a
            // real failure.
            const uint8_t e = static_cast<uint8_t>(rng() % f.ref.q());
            uint8_t v = 0;
            ASSERT_EQ(nepsPolyGFValue_8u(a.p(), e, &v), nepOk);
            EXPECT_EQ(v, refEval(f.ref, A, e)) << fc.name;
        }
    }
}

}  // namespace
