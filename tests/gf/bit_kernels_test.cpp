// The bit-serial kernels, the order-factor table and the built-in GF(2),
// each against an independent slow reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "gf/bit_kernels.h"
#include "nepdi.h"

using namespace nepdi;

namespace {

// Carry-less product reduced modulo x^n + (poly's bits below n), in 64 bits
// so that n = 32 needs no tricks.
uint32_t slowBitMul(uint32_t a, uint32_t b, uint32_t poly, int n) {
    // For n = 32 the highest product bit is 2 * 32 - 2 = 62, so the unreduced product fits in 64
    // bits. Bits of b from n upwards are ignored.
    uint64_t r = 0;
    for (int i = 0; i < n; ++i)
        if (b & (1u << i)) r ^= uint64_t{a} << i;
    // The leading term x^n is always put in here and any bit n of poly is masked off first, so
    // callers may pass the polynomial with or without it.
    const uint64_t full = (uint64_t{1} << n) | (poly & ((uint64_t{1} << n) - 1));
    // Going from the top down, each step clears bit i and touches only lower bits, so one pass is
    // enough. For 0x80 * 2 modulo 0x11D the product is 0x100, and 0x100 ^ 0x11D leaves 0x1D.
    for (int i = 2 * n - 2; i >= n; --i)
        if (r & (uint64_t{1} << i)) r ^= full << (i - n);
    return static_cast<uint32_t>(r);
}

// Right-to-left square and multiply: a different algorithm from the kernel's.
uint32_t slowBitPow(uint32_t a, uint32_t e, uint32_t poly, int n) {
    // Zero to any power is 0 here, even for e = 0, where the loop below would return 1. The kernel
    // is held to the same rule.
    if (a == 0) return 0;
    uint32_t r = 1, s = a;
    for (; e != 0; e >>= 1) {
        if (e & 1u) r = slowBitMul(r, s, poly, n);
        s = slowBitMul(s, s, poly, n);
    }
    return r;
}

// Shifting a 32-bit value by 32 is undefined, so the full width needs its own case.
uint32_t lowMask(int n) { return n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

TEST(PolyToBits, PacksLowestPowerFirstAndRefusesWideDegrees) {
    const uint8_t p11d[] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    // Entry i of the array becomes bit i: ones at 0, 2, 3, 4 and 8 give 0x11D.
    EXPECT_EQ(polyToBits(p11d, 8), 0x11Du);
    EXPECT_EQ(polyToBits(p11d, 0), 1u);
    EXPECT_EQ(polyToBits(p11d, 1), 1u);  // bytes 1, 0
    std::vector<uint8_t> ones(40, 1);
    // Degree 31 has 32 coefficients and just fills the word. Degree 32 would need a 33rd bit, so
    // the result is 0, as it is for a negative degree.
    EXPECT_EQ(polyToBits(ones.data(), 31), 0xFFFFFFFFu);
    EXPECT_EQ(polyToBits(ones.data(), 32), 0u);
    EXPECT_EQ(polyToBits(ones.data(), 39), 0u);
    EXPECT_EQ(polyToBits(ones.data(), -1), 0u);
}

TEST(PolyBitMul, KnownProducts) {
    EXPECT_EQ(polyBitMul(0x57, 0x83, 0x11B, 8), 0xC1u);
    EXPECT_EQ(polyBitMul(2, 0x80, 0x11D, 8), 0x1Du);
    EXPECT_EQ(polyBitMul(0, 0x80, 0x11D, 8), 0u);
    EXPECT_EQ(polyBitMul(0x80, 0, 0x11D, 8), 0u);
    EXPECT_EQ(polyBitMul(1, 1, 3, 1), 1u);
    EXPECT_EQ(polyBitMul(1, 2, 3, 1), 0u);  // 2 is not below 2^1
}

TEST(PolyBitMul, MatchesCarryLessReferenceForEveryWidth) {
    std::mt19937 rng(11);
    for (int n = 1; n <= 32; ++n) {
        const uint32_t mask = lowMask(n);
        // At n = 1 some of these corners coincide, which only repeats a few products.
        const std::vector<uint32_t> corners = {0, 1, mask, 1u << (n - 1), mask >> 1};
        for (int trial = 0; trial < 40; ++trial) {
            // The leading bit is implied, so a set bit n must make no difference.
            const uint32_t low = static_cast<uint32_t>(rng()) & mask;
            // At n = 32 the leading bit does not fit in the word, so poly and low are the same
            // there. The random polynomials need not be irreducible, since only multiplication and
            // reduction are compared.
            const uint32_t poly = n < 32 ? (low | (1u << n)) : low;
            std::vector<uint32_t> operands = corners;
            for (int k = 0; k < 6; ++k) operands.push_back(static_cast<uint32_t>(rng()) & mask);
            for (uint32_t a : operands)
                for (uint32_t b : operands) {
                    ASSERT_EQ(polyBitMul(a, b, poly, n), slowBitMul(a, b, poly, n))
                        << "n=" << n << " a=" << a << " b=" << b << " poly=" << poly;
                    ASSERT_EQ(polyBitMul(a, b, low, n), polyBitMul(a, b, poly, n));
                }
        }
    }
}

TEST(PolyBitPow, MatchesReferenceAndKnownValues) {
    EXPECT_EQ(polyBitPow(2, 255, 0x11D, 8), 1u);
    // 85 is 255 / 3, so this shows that the order of 2 does not divide 85.
    EXPECT_NE(polyBitPow(2, 85, 0x11D, 8), 1u);
    EXPECT_EQ(polyBitPow(0, 0, 0x11D, 8), 0u);
    EXPECT_EQ(polyBitPow(0, 7, 0x11D, 8), 0u);
    EXPECT_EQ(polyBitPow(0x53, 0, 0x11D, 8), 1u);
    EXPECT_EQ(polyBitPow(0x53, 1, 0x11D, 8), 0x53u);
    std::mt19937 rng(5);
    for (int n : {1, 2, 5, 8, 13, 31, 32}) {
        const uint32_t poly = static_cast<uint32_t>(rng()) & lowMask(n);
        for (int trial = 0; trial < 200; ++trial) {
            const uint32_t a = static_cast<uint32_t>(rng()) & lowMask(n);
            // The first three trials take the largest exponents, from 0xFFFFFFFF down. Later ones
            // shift a random value right by 0 to 31 bits, so short exponents occur as well as long
            // ones.
            const uint32_t e = trial < 3 ? 0xFFFFFFFFu - trial : static_cast<uint32_t>(rng()) >> (trial % 32);
            ASSERT_EQ(polyBitPow(a, e, poly, n), slowBitPow(a, e, poly, n)) << "n=" << n << " a=" << a << " e=" << e;
        }
    }
}

TEST(CountLeadingZeros32, EveryBitPosition) {
    EXPECT_EQ(countLeadingZeros32(0), 32);
    EXPECT_EQ(countLeadingZeros32(0x00010000u), 15);
    for (int b = 0; b < 32; ++b) {
        EXPECT_EQ(countLeadingZeros32(1u << b), 31 - b);
        // Lower bits must not change the count.
        EXPECT_EQ(countLeadingZeros32((1u << b) | ((1u << b) - 1u)), 31 - b);
    }
}

// Distinct prime factors of x by trial division.
std::vector<uint32_t> primeFactors(uint64_t x) {
    // Each prime is divided out completely before d moves on, so a composite d can no longer
    // divide x. What is left above 1 is the last prime: 15 gives 3, then x = 5 ends the loop and 5
    // is added. For x = 1 the list is empty.
    std::vector<uint32_t> p;
    for (uint64_t d = 2; d * d <= x; ++d)
        if (x % d == 0) {
            p.push_back(static_cast<uint32_t>(d));
            while (x % d == 0) x /= d;
        }
    if (x > 1) p.push_back(static_cast<uint32_t>(x));
    return p;
}

TEST(OrderFactorTable, EveryRowAgainstTrialDivision) {
    for (int m = 1; m <= 32; ++m) {
        const uint64_t N = (uint64_t{1} << m) - 1;
        // A row is 1, then the distinct primes of N = 2^m - 1 in rising order, then N itself
        // unless N is prime. m = 4 gives {1, 3, 5, 15} and m = 3 gives {1, 7}. For m = 1 there are
        // no primes, so N is added and the row is {1, 1}.
        std::vector<uint32_t> expected{1};
        const std::vector<uint32_t> primes = primeFactors(N);
        expected.insert(expected.end(), primes.begin(), primes.end());
        if (primes.size() != 1 || primes[0] != N) expected.push_back(static_cast<uint32_t>(N));
        const uint32_t *row = orderFactorRow(m);
        ASSERT_NE(row, nullptr) << m;
        ASSERT_EQ(orderFactorCount(m), static_cast<int32_t>(expected.size())) << m;
        EXPECT_EQ(std::vector<uint32_t>(row, row + expected.size()), expected) << m;
    }
    // 2^20 - 1 = 3 * 5^2 * 11 * 31 * 41, so five distinct primes plus 1 and N make seven entries.
    EXPECT_EQ(orderFactorCount(20), 7);
    EXPECT_EQ(std::vector<uint32_t>(orderFactorRow(1), orderFactorRow(1) + 2), (std::vector<uint32_t>{1, 1}));
    for (int m : {0, -1, 33, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(orderFactorRow(m), nullptr) << m;
        EXPECT_EQ(orderFactorCount(m), 0) << m;
    }
}

TEST(IsPrimitiveElement, AgreesWithTheOrderFoundByRepeatedMultiplication) {
    struct Case {
        int m;
        uint32_t poly;
    };
    // Primitive and merely irreducible polynomials of several degrees.
    const Case cases[] = {{2, 0x7},  {3, 0xB},   {3, 0xD},   {4, 0x13},  {4, 0x1F},  {5, 0x25},
                          {6, 0x43}, {6, 0x49},  {7, 0x89},  {8, 0x11D}, {8, 0x11B}, {8, 0x17B}};
    for (const Case &c : cases) {
        const uint32_t N = (1u << c.m) - 1u;
        for (uint32_t a = 1; a <= N; ++a) {
            uint32_t order = 1;
            // Counts multiplications until the power returns to 1. This ends because the listed
            // polynomials are irreducible, so each nonzero a has a finite order. Under 0x1F the
            // element 2 has order 5, not 15, and must be refused.
            for (uint32_t x = a; x != 1; x = slowBitMul(x, a, c.poly, c.m)) ++order;
            ASSERT_EQ(isPrimitiveElement(a, c.poly, c.m), order == N ? 1 : 0) << "poly=" << c.poly << " a=" << a;
        }
    }
    EXPECT_EQ(isPrimitiveElement(2, 0x11D, 8), 1);
    EXPECT_EQ(isPrimitiveElement(2, 0x11B, 8), 0);
    EXPECT_EQ(isPrimitiveElement(3, 0x11B, 8), 1);
    // GF(2)'s group is trivial: nothing passes.
    EXPECT_EQ(isPrimitiveElement(1, 0x3, 1), 0);
    EXPECT_EQ(isPrimitiveElement(1, 0x2, 1), 0);
}

TEST(BuiltinGF2, IsAValidFortyFourByteGF2Context) {
    const NepsGFContext_8u *g = builtinGF2();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(builtinGF2(), g);
    const uint8_t *raw = reinterpret_cast<const uint8_t *>(g);
    // The tag in little-endian order, then m = 1, q = 2 and the polynomial 3 (x + 1) as 4-byte
    // values, and the primitive element byte 2.
    const uint8_t head[] = {0x6E, 0x41, 0x4D, 0x43, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 2};
    EXPECT_EQ(std::memcmp(raw, head, sizeof head), 0);
    EXPECT_EQ(g->expTable, raw + 40);
    EXPECT_EQ(g->logTable, raw + 42);
    // Two exponential entries, then two logarithm entries. Element 0 has no logarithm and its slot
    // holds 255, while the logarithm of 1 is 0.
    const uint8_t tables[] = {1, 1, 255, 0};
    EXPECT_EQ(std::memcmp(raw + 40, tables, sizeof tables), 0);
    // Usable as a field by the element operations.
    uint8_t r = 0xEE;
    EXPECT_EQ(nepsGFMul_8u(1, 1, &r, g), nepOk);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(nepsGFInv_8u(1, &r, g), nepOk);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(nepsGFMul_8u(2, 1, &r, g), nepErrRange);
}

}  // namespace
