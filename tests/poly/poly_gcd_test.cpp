// The greatest common divisor: hand cases, departures, aliasing, and random
// operands with a planted common factor.
#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Loads coefficient lists into PolyBuf objects, runs nepsPolyGFGCD_8u on them and compares the
// status and the result's slots. Hand cases carry their expected divisor in a table, while the
// random test checks against the slow reference arithmetic. The divisor keeps whatever leading
// coefficient the division steps leave, so the random test makes both sides monic before comparing
// them. Where a refused call must leave the result object alone, its bytes are saved first and
// compared afterwards.
TEST(PolyGCD, HandCases) {
    struct Case {
        const char *what;
        int field;
        // Coefficients run from the lowest power up, and the list length sets the stored degree:
        // {3, 4, 0, 0} is 4x + 3 stored at degree 3.
        Bytes a, b, g;
    } cases[] = {
        {"both zero", 2, {0}, {0, 0}, {0}},
        {"second zero", 2, {3, 4, 0, 0}, {0}, {3, 4}},
        {"first zero", 2, {0, 0, 0}, {5, 1, 0}, {5, 1}},
        {"second a constant", 2, {1, 2, 3}, {7}, {7}},
        {"second a constant, first zero", 2, {0}, {7, 0}, {7}},
        {"first a constant", 2, {9}, {1, 2, 3}, {9}},
        {"x^2+1, x+1", 0, {1, 0, 1}, {1, 1}, {1, 1}},
        {"coprime over GF(2)", 0, {1, 1, 0, 1}, {1, 1, 1}, {1}},
        {"not made monic", 2, {6, 6}, {1, 0, 1}, {6, 6}},
        {"first of lower degree", 2, {1, 0, 1}, {6, 6}, {6, 6}},
    };
    for (const Case &c : cases) {
        Field f(allFields()[c.field]);
        PolyBuf a(f.get(), 8), b(f.get(), 8), r(f.get(), 8);
        a.set(c.a);
        b.set(c.b);
        ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r.p()), nepOk) << c.what;
        EXPECT_EQ(r.slots(), c.g) << c.what;
        // The operands must come back with their stored degree too, so zero top slots may not be
        // trimmed in place.
        EXPECT_EQ(a.slots(), c.a) << c.what;
        EXPECT_EQ(b.slots(), c.b) << c.what;
    }
}

TEST(PolyGCD, ResultTakesTheFieldOfTheBufferThatHeldIt) {
    Field f16(allFields()[2]);
    TestField other;
    fillGF16(other);
    PolyBuf a(f16.get(), 4), zero(f16.get(), 4), r(other.get(), 4);
    a.set({3, 1});
    // With a zero second operand the result is a copy of a, and r must drop its own field pointer
    // for a's.
    ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), zero.p(), r.p()), nepOk);
    EXPECT_EQ(r.p()->field, f16.get());
}

TEST(PolyGCD, CapacityChecks) {
    Field f(allFields()[0]);
    PolyBuf a(f.get(), 300), b(f.get(), 300), r2(f.get(), 1), r3(f.get(), 2);
    a.set({1, 1, 0, 0, 1});  // coprime to b
    b.set({1, 1, 1});
    // The divisor is 1, yet two slots are refused: room is asked for the operand of lower degree,
    // here degree 2 and so three slots.
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r2.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r3.p()), nepOk);
    EXPECT_EQ(r3.slots(), Bytes{1});

    // One operand zero: the other is the result and must fit.
    a.set({0});
    b.set({1, 0, 0, 0, 0, 1});
    // The snapshot covers the header as well as the slots, so a changed degree or field pointer
    // would show too.
    const Bytes before = r3.mem;
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r3.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFGCD_8u(b.p(), a.p(), r3.p()), nepErrCapacity);
    EXPECT_EQ(r3.mem, before);

    // True degree above 255 does not fit the work copies; stored degree alone does.
    Bytes big(301, 0);
    big[0] = big[256] = 1;
    a.set(big);
    b.set({1, 1});
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r3.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFGCD_8u(b.p(), a.p(), r3.p()), nepErrCapacity);
    // Moving the top term down gives x^255 + 1, still stored at degree 300, which is now accepted.
    big[256] = 0;
    big[255] = 1;
    a.set(big);
    ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r3.p()), nepOk);
    EXPECT_EQ(r3.slots(), (Bytes{1, 1}));  // x^255 + 1 vanishes at 1
}

TEST(PolyGCD, RangeUsesTheSmallestFieldInvolved) {
    Field f4(allFields()[1]), f256(allFields()[3]);
    PolyBuf a(f256.get(), 4), b(f256.get(), 4), r(f4.get(), 4), r256(f256.get(), 4);
    a.set({1, 4});
    b.set({1, 1});
    // Coefficient 4 fits GF(256) but not the result's GF(4), so the result's field counts in the
    // range check, whichever order the operands take.
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r.p()), nepErrRange);
    EXPECT_EQ(nepsPolyGFGCD_8u(b.p(), a.p(), r.p()), nepErrRange);
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r256.p()), nepOk);
}

// Operands below the smallest q, but fields of different sizes: x^2 + 2 mod
// (x + 3) in GF(256) leaves 7, which the next step would divide in GF(4),
// whose tables have no entry for it.
TEST(PolyGCD, RemainderOutsideTheNextDividendsFieldIsRefused) {
    Field f4(allFields()[1]), f256(allFields()[3]);
    PolyBuf a(f256.get(), 4), b(f4.get(), 4), r(f4.get(), 4);
    // At x = 3 the square is 5, and 5 xor 2 gives the remainder 7. The coefficients 2, 1 and 3 are
    // all below 4, so the operands alone give no reason to refuse.
    a.set({2, 0, 1});
    b.set({3, 1});
    const Bytes before = r.mem;
    EXPECT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r.p()), nepErrRange);
    EXPECT_EQ(r.mem, before);
    // The same operands in one field are fine: the gcd is the constant 7.
    PolyBuf b256(f256.get(), 4), r256(f256.get(), 4);
    b256.set({3, 1});
    ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), b256.p(), r256.p()), nepOk);
    EXPECT_EQ(r256.slots(), (Bytes{7}));
}

TEST(PolyGCD, ResultMayBeAnOperand) {
    Field f(allFields()[2]);
    const Bytes A = {1, 0, 1}, B = {6, 6};  // gcd 6x + 6
    for (int which = 0; which < 2; ++which) {
        PolyBuf a(f.get(), 4), b(f.get(), 4);
        a.set(A);
        b.set(B);
        PolyBuf &r = which == 0 ? a : b;
        ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r.p()), nepOk);
        EXPECT_EQ(r.slots(), (Bytes{6, 6})) << which;
    }
    PolyBuf a(f.get(), 4);
    a.set({3, 0, 5, 0});
    // With one object in all three roles the divisor is the polynomial itself, normalised: stored
    // degree 3 becomes 2.
    ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), a.p(), a.p()), nepOk);
    EXPECT_EQ(a.slots(), (Bytes{3, 0, 5}));
}

TEST(PolyIdentities, GcdDividesBothAndIsGreatest) {
    std::mt19937 rng(31);
    for (const FieldCase &fc : allFields()) {
        Field f(fc);
        for (int trial = 0; trial < 150; ++trial) {
            const Bytes G = randomPoly(rng, f.ref.q(), static_cast<int>(rng() % 5), true);
            // On every seventh trial the cofactor's top may be zero, so A can lose degree or
            // vanish. The true degree stays at most 4 + 7 = 11, well inside the buffers.
            Bytes A = refMul(f.ref, G, randomPoly(rng, f.ref.q(), static_cast<int>(rng() % 8), trial % 7 != 0));
            Bytes B = refMul(f.ref, G, randomPoly(rng, f.ref.q(), static_cast<int>(rng() % 8), trial % 5 != 0));
            if (trial % 4 == 0) A.insert(A.end(), 2, 0);  // stored above the true degree
            PolyBuf a(f.get(), 30), b(f.get(), 30), r(f.get(), 30);
            a.set(A);
            b.set(B);
            ASSERT_EQ(nepsPolyGFGCD_8u(a.p(), b.p(), r.p()), nepOk) << fc.name;
            const Bytes g = r.slots();
            EXPECT_EQ(g, trim(g)) << fc.name;
            // Two zero operands give a zero divisor, which refMod cannot divide by, so the trial
            // ends here.
            if (isZero(A) && isZero(B)) {
                EXPECT_TRUE(isZero(g));
                continue;
            }
            EXPECT_TRUE(isZero(refMod(f.ref, A, g))) << fc.name;
            EXPECT_TRUE(isZero(refMod(f.ref, B, g))) << fc.name;
            // Dividing A and B shows a common divisor; being a multiple of the planted G shows
            // that no part of it was lost.
            EXPECT_TRUE(isZero(refMod(f.ref, g, G))) << fc.name;
            EXPECT_EQ(refMonic(f.ref, g), refGcdMonic(f.ref, A, B)) << fc.name;
        }
    }
}

}  // namespace
