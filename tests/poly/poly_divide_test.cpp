// Division and remainder: hand cases, the departures for zero and
// non-normalised divisors, and A = Q*B + R on random operands.
#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

struct DivCase {
    const char *what;
    int field;
    Bytes a, b, q, r;
};

TEST(PolyDiv, HandCases) {
    const DivCase cases[] = {
        {"x^3+x+1 by x+1", 0, {1, 1, 0, 1}, {1, 1}, {0, 1, 1}, {1}},
        {"equal operands", 2, {3, 7, 9}, {3, 7, 9}, {1}, {0}},
        {"zero dividend", 2, {0}, {3, 1}, {0}, {0}},
        {"divisor of higher degree", 2, {3, 0, 5}, {1, 2, 3, 4, 5, 6}, {0}, {3, 0, 5}},
        // The remainder keeps the dividend's stored degree, zero top included.
        {"dividend not normalised", 2, {3, 5, 0, 0}, {1, 2, 3, 4, 5, 6}, {0}, {3, 5, 0, 0}},
        {"constant divisor", 3, {2, 4, 6, 0}, {2}, {1, 2, 3}, {0}},
        // The divisor is taken at its true degree.
        {"divisor with zero top slots", 0, {1, 1, 0, 1}, {1, 1, 0, 0}, {0, 1, 1}, {1}},
        {"constant divisor stored high", 3, {2, 4}, {2, 0, 0}, {1, 2}, {0}},
    };
    for (const DivCase &c : cases) {
        Field f(allFields()[c.field]);
        PolyBuf a(f.get(), 8), b(f.get(), 8), q(f.get(), 8), r(f.get(), 8), m(f.get(), 8);
        a.set(c.a);
        b.set(c.b);
        ASSERT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q.p(), r.p()), nepOk) << c.what;
        EXPECT_EQ(q.slots(), c.q) << c.what;
        EXPECT_EQ(r.slots(), c.r) << c.what;
        ASSERT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), m.p()), nepOk) << c.what;
        EXPECT_EQ(m.slots(), c.r) << c.what;
        EXPECT_EQ(b.slots(), c.b) << c.what;  // the divisor object is not changed
    }
}

TEST(PolyDiv, ZeroDivisor) {
    Field f(allFields()[2]);
    PolyBuf a(f.get(), 6), zero(f.get(), 6), q(f.get(), 6), r(f.get(), 6);
    a.set({1, 2, 3});
    zero.set({0, 0, 0, 0});
    const Bytes qBefore = q.mem, rBefore = r.mem;
    EXPECT_EQ(nepsPolyGFDiv_8u(a.p(), zero.p(), q.p(), r.p()), nepErrDivByZero);
    EXPECT_EQ(q.mem, qBefore);
    EXPECT_EQ(r.mem, rBefore);
    r.set({9, 9});
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), zero.p(), r.p()), nepOk);
    EXPECT_EQ(r.slots(), Bytes{0});

    // Capacity failures come first.
    PolyBuf q1(f.get(), 1);
    EXPECT_EQ(nepsPolyGFDiv_8u(a.p(), zero.p(), q1.p(), r.p()), nepErrCapacity);
}

TEST(PolyDiv, CapacityChecks) {
    Field f(allFields()[3]);
    PolyBuf a(f.get(), 10), b(f.get(), 10), q6(f.get(), 5), q7(f.get(), 6), r3(f.get(), 2), r4(f.get(), 3);
    a.set(Bytes(11, 1));
    b.set({1, 2, 3, 4, 5});
    EXPECT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q6.p(), r4.p()), nepErrCapacity);
    ASSERT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q7.p(), r4.p()), nepErrCapacity);  // r needs degree-4 room
    PolyBuf r5(f.get(), 4);
    ASSERT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q7.p(), r5.p()), nepOk);
    EXPECT_EQ(q7.degree(), 6);

    b.set({1, 2, 3, 4});
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), r3.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), r4.p()), nepOk);
    // A divisor stored at degree 5 with true degree 3 fits the capacity-4 remainder.
    b.set({1, 2, 3, 4, 0, 0});
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), r4.p()), nepOk);
    EXPECT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q7.p(), r4.p()), nepErrCapacity);  // 10 - 3 = 7 needs 8 slots
}

TEST(PolyDiv, RangeIsCheckedInTheDividendsField) {
    Field f4(allFields()[1]), f256(allFields()[3]);
    PolyBuf a(f4.get(), 4), b(f256.get(), 4), q(f4.get(), 0), r(f4.get(), 0);
    a.set({1, 2, 3});
    b.set({1, 4});
    EXPECT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q.p(), r.p()), nepErrRange);  // before capacity
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), r.p()), nepErrRange);
    // Slots above the stored degree are not part of the divisor.
    b.set({1, 1});
    b.p()->coeffs[2] = 4;
    EXPECT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), r.p()), nepErrCapacity);
    // In the big field the same bytes are elements.
    EXPECT_EQ(nepsPolyGFMod_8u(b.p(), a.p(), r.p()), nepErrCapacity);
}

TEST(PolyIdentities, DividendIsQuotientTimesDivisorPlusRemainder) {
    std::mt19937 rng(23);
    for (const FieldCase &fc : allFields()) {
        Field f(fc);
        for (int trial = 0; trial < 200; ++trial) {
            const int da = static_cast<int>(rng() % 14), db = static_cast<int>(rng() % 8);
            Bytes A = randomPoly(rng, f.ref.q(), da, trial % 5 != 0);
            Bytes B = randomPoly(rng, f.ref.q(), db, true);
            if (trial % 3 == 0) B.insert(B.end(), static_cast<size_t>(rng() % 3 + 1), 0);  // not normalised
            PolyBuf a(f.get(), 20), b(f.get(), 20), q(f.get(), 20), r(f.get(), 20), m(f.get(), 20);
            a.set(A);
            b.set(B);
            ASSERT_EQ(nepsPolyGFDiv_8u(a.p(), b.p(), q.p(), r.p()), nepOk) << fc.name;
            const Bytes Q = q.slots(), R = r.slots();
            EXPECT_EQ(refAdd(refMul(f.ref, Q, B), R), trim(A)) << fc.name;
            EXPECT_TRUE(trim(R).size() < trim(B).size() || isZero(R)) << fc.name;
            Bytes rq, rr;
            refDivMod(f.ref, A, B, rq, rr);
            EXPECT_EQ(trim(Q), rq) << fc.name;
            EXPECT_EQ(trim(R), rr) << fc.name;
            ASSERT_EQ(nepsPolyGFMod_8u(a.p(), b.p(), m.p()), nepOk) << fc.name;
            EXPECT_EQ(m.slots(), R) << fc.name;
            // Operand A = B (the same object) is allowed.
            ASSERT_EQ(nepsPolyGFDiv_8u(b.p(), b.p(), q.p(), r.p()), nepOk);
            // The quotient keeps degree n - d, so zero top slots of B stay in it.
            EXPECT_EQ(trim(q.slots()), Bytes{1}) << fc.name;
            EXPECT_TRUE(isZero(r.slots())) << fc.name;
        }
    }
}

}  // namespace
