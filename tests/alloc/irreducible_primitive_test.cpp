// The answers of the irreducibility and primitivity tests against brute
// force (trial division; the order of x found by repeated multiplication),
// exhaustively over small degrees, plus the published example tables. Every
// call runs on the counting allocator, so each test also checks that nothing
// leaks or is released twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "counting_allocator.h"
#include "field_fixture.h"
#include "gf/bit_kernels.h"
#include "test_poly.h"

using namespace alloc_test;
using nepdi::builtinGF2;
using nepdi_test::TestField;

namespace {

// Polynomials over GF(2^m) as coefficient vectors, lowest power first,
// with table-free arithmetic.
struct RefPolys {
    // Field elements are bit patterns below 2^m, and fieldPoly has bit m set, as slowMul expects.
    int m;
    uint32_t fieldPoly;
    int q() const { return 1 << m; }
    uint8_t mul(uint8_t a, uint8_t b) const { return static_cast<uint8_t>(nepdi_test::slowMul(a, b, fieldPoly, m)); }
    uint8_t inv(uint8_t a) const {
        // Tries each nonzero element until the product is 1. Zero has no inverse and falls through
        // to 0, so callers must pass a nonzero element.
        for (int b = 1; b < q(); ++b)
            if (mul(a, static_cast<uint8_t>(b)) == 1) return static_cast<uint8_t>(b);
        return 0;
    }
    // Skips stored top zeros. The zero polynomial gets degree 0, like any other constant; a must
    // hold at least one coefficient.
    static int degree(const Bytes &a) {
        int d = static_cast<int>(a.size()) - 1;
        while (d > 0 && a[static_cast<size_t>(d)] == 0) --d;
        return d;
    }
    // a mod b, b of degree >= 1 with a nonzero top.
    Bytes mod(Bytes a, const Bytes &b) const {
        const int db = degree(b);
        const uint8_t li = inv(b[static_cast<size_t>(db)]);
        // Long division from the top: t is the quotient coefficient, and XOR subtracts t * x^(i -
        // db) * b, which clears a[i]. Over GF(2), {1, 0, 1} mod {1, 1} becomes {1, 1, 0} at i = 2
        // and {0, 0, 0} at i = 1, so x + 1 divides x^2 + 1.
        for (int i = static_cast<int>(a.size()) - 1; i >= db; --i) {
            const uint8_t t = mul(a[static_cast<size_t>(i)], li);
            if (t == 0) continue;
            for (int k = 0; k <= db; ++k) a[static_cast<size_t>(i - db + k)] ^= mul(t, b[static_cast<size_t>(k)]);
        }
        // The remainder has exactly db coefficients; a dividend shorter than that is padded with
        // zeros.
        a.resize(static_cast<size_t>(db));
        return a;
    }
    static bool isZero(const Bytes &a) {
        for (uint8_t c : a)
            if (c) return false;
        return true;
    }
    // Trial division by every monic polynomial of degree 1 ... d/2.
    bool irreducible(const Bytes &f) const {
        const int d = degree(f);
        if (d < 1) return false;
        // A product of two nonconstant factors has one of degree at most d/2, and scaling by a
        // constant does not affect divisibility, so monic divisors up to d/2 are enough. For d = 1
        // the loop is empty and the answer is true.
        for (int dt = 1; dt <= d / 2; ++dt) {
            const int count = 1 << (m * dt);
            for (int low = 0; low < count; ++low) {
                Bytes t(static_cast<size_t>(dt) + 1);
                // Each group of m bits in low is one coefficient. With m = 2, dt = 2 and low = 6
                // this gives 2 and 1, and with the leading one below, x^2 + x + 2.
                for (int k = 0; k < dt; ++k) t[static_cast<size_t>(k)] = static_cast<uint8_t>((low >> (m * k)) & (q() - 1));
                t[static_cast<size_t>(dt)] = 1;
                if (isZero(mod(f, t))) return false;
            }
        }
        return true;
    }
};

// x has order 2^d - 1 modulo the binary polynomial p (bit pattern). Degree 1
// is left out: the library never reports a linear polynomial primitive.
bool xHasFullOrder(uint32_t p) {
    // __builtin_clz is undefined for 0, so the zero polynomial is handled apart.
    const int d = p == 0 ? 0 : 31 - __builtin_clz(p);
    // Without a constant term x is not invertible modulo p, so its powers never come back to 1.
    if (d < 2 || (p & 1u) == 0) return false;
    const uint32_t top = 1u << d;
    uint32_t r = 2;  // x, already reduced
    uint32_t order = 1;
    // The bound on order ends the loop even if r never reaches 1. For p = 0x7, r runs 2, 3, 1 and
    // order ends at 3 = 2^2 - 1, so the answer is true; for 0x1F it stops at order 5 instead of
    // 15. Full order makes every nonzero residue a power of x, which also proves p irreducible.
    while (r != 1 && order < top) {
        r <<= 1;
        if (r & top) r ^= p;
        ++order;
    }
    return r == 1 && order == top - 1;
}

struct Answers {
    NepStatus status;
    int32_t flag;
};

Answers irreducible(const NepsGFContext_8u *field, const Bytes &coeffs) {
    TestPoly f(field, coeffs);
    const Bytes before = f.mem;
    // The start value is neither 0 nor 1, so a call that leaves the flag unwritten shows up in the
    // comparison.
    int32_t flag = -77;
    const NepStatus s = nepsPolyGFIrreducible_8u(f.p(), &flag);
    EXPECT_EQ(f.mem, before) << "the polynomial was changed";
    return {s, flag};
}

Answers primitive(const NepsGFContext_8u *field, const Bytes &coeffs, int32_t isIrreducible) {
    TestPoly f(field, coeffs);
    // The snapshot covers the whole buffer, header and unused slots included, not just the
    // coefficients.
    const Bytes before = f.mem;
    int32_t flag = -77;
    const NepStatus s = nepsPolyGFPrimitive_8u(f.p(), isIrreducible, &flag);
    EXPECT_EQ(f.mem, before) << "the polynomial was changed";
    return {s, flag};
}

using PolynomialTests = AllocTest;

TEST_F(PolynomialTests, EveryBinaryPolynomialUpToDegree12) {
    TestField gf2;
    nepdi_test::fillGF2(gf2);
    const RefPolys ref{1, 0x3};
    // Covers every pattern from 0 to 0x1FFF, the zero polynomial and the constant 1 included.
    for (uint32_t p = 0; p < (1u << 13); ++p) {
        // A few stored top zeros must not change the answers.
        const Bytes coeffs = bitsToCoeffs(p, static_cast<int>(p % 3));
        const bool irr = ref.irreducible(coeffs);
        const bool prim = xHasFullOrder(p);
        for (const NepsGFContext_8u *field : {builtinGF2(), gf2.get()}) {
            const Answers a = irreducible(field, coeffs);
            ASSERT_EQ(a.status, nepOk) << std::hex << p;
            ASSERT_EQ(a.flag, irr ? 1 : 0) << std::hex << p;
        }
        // With 0 and 2 the function must find out for itself that a polynomial is reducible, so
        // every p is tried; the value 1 is passed below only where it is true.
        for (int32_t declared : {0, 2}) {
            const Answers a = primitive(builtinGF2(), coeffs, declared);
            ASSERT_EQ(a.status, nepOk) << std::hex << p;
            ASSERT_EQ(a.flag, prim ? 1 : 0) << std::hex << p << " isIrreducible=" << declared;
        }
        if (irr) {
            const Answers a = primitive(builtinGF2(), coeffs, 1);
            ASSERT_EQ(a.status, nepOk);
            ASSERT_EQ(a.flag, prim ? 1 : 0) << std::hex << p << " declared";
        }
    }
}

// Every coefficient vector of the given length over GF(2^m).
std::vector<Bytes> allPolys(int m, int maxDegree) {
    std::vector<Bytes> out;
    const int q = 1 << m;
    // Counts like an odometer with the lowest power turning fastest, once per length. Dropping
    // vectors with a zero top yields each polynomial once, and length 1 keeps the zero polynomial.
    // Over GF(4) up to degree 5 that makes 4^6 = 4096 entries. Digits are bytes compared with q
    // after the increment, so m must stay below 8.
    for (int len = 1; len <= maxDegree + 1; ++len) {
        Bytes c(static_cast<size_t>(len), 0);
        for (;;) {
            if (len == 1 || c.back() != 0) out.push_back(c);
            size_t i = 0;
            while (i < c.size() && ++c[i] == q) c[i++] = 0;
            if (i == c.size()) break;
        }
    }
    return out;
}

TEST_F(PolynomialTests, ArbitraryCoefficientsOverGF4AndGF8) {
    struct Case {
        int m;
        uint32_t poly;
        int maxDegree;
    };
    for (const Case &c : {Case{2, 0x7, 5}, Case{3, 0xB, 4}}) {
        const RefPolys ref{c.m, c.poly};
        // Both a hand-filled and a constructed field.
        TestField filled, built;
        nepdi_test::fillField(filled, c.m, c.poly, 2);
        ASSERT_TRUE(nepdi_test::initField(built, c.m, c.poly));
        for (const Bytes &coeffs : allPolys(c.m, c.maxDegree)) {
            const bool irr = ref.irreducible(coeffs);
            // Packs the low bits into a pattern for xHasFullOrder; it stands for the polynomial
            // only while binary holds, and the other case leaves the loop before using it.
            bool binary = true;
            uint32_t bits = 0;
            for (size_t i = 0; i < coeffs.size(); ++i) {
                binary = binary && coeffs[i] <= 1;
                bits |= static_cast<uint32_t>(coeffs[i] & 1u) << i;
            }
            for (const NepsGFContext_8u *field : {filled.get(), built.get()}) {
                const Answers a = irreducible(field, coeffs);
                ASSERT_EQ(a.status, nepOk);
                ASSERT_EQ(a.flag, irr ? 1 : 0) << "m=" << c.m << " " << ::testing::PrintToString(coeffs);
            }
            // Primitivity: irreducible over the polynomial's own field, and x
            // of order 2^d - 1 in GF(2)[x]; only 0/1 coefficients are taken.
            const Answers p = primitive(filled.get(), coeffs, 0);
            if (!binary) {
                ASSERT_EQ(p.status, nepErrRange);
                ASSERT_EQ(p.flag, -77);
                continue;
            }
            ASSERT_EQ(p.status, nepOk);
            // Both conditions are needed: x has full order modulo x^2 + x + 1, yet that polynomial
            // splits over GF(4), so the answer there is 0.
            ASSERT_EQ(p.flag, irr && xHasFullOrder(bits) ? 1 : 0)
                << "m=" << c.m << " " << ::testing::PrintToString(coeffs);
        }
    }
}

TEST_F(PolynomialTests, IrreducibilityExamplesByFieldDegree) {
    TestField gf4, gf8;
    nepdi_test::fillGF4(gf4);
    nepdi_test::fillField(gf8, 3, 0xB, 2);
    struct Case {
        uint32_t bits;
        int32_t m1, m2, m3;
    };
    // An irreducible binary polynomial of degree d stays irreducible over GF(2^m) exactly when d
    // and m share no factor. So 0xB, of degree 3, holds over GF(4) but splits over GF(8), while
    // 0x13, of degree 4, does the reverse.
    const Case cases[] = {
        {0x2, 1, 1, 1},   {0x3, 1, 1, 1},   {0x4, 0, 0, 0},  {0x5, 0, 0, 0},  {0x6, 0, 0, 0},
        {0x7, 1, 0, 1},   {0xB, 1, 1, 0},   {0xD, 1, 1, 0},  {0x13, 1, 0, 1}, {0x1F, 1, 0, 1},
        {0x15, 0, 0, 0},  {0x11D, 1, 0, 1},
    };
    for (const Case &c : cases) {
        const Bytes coeffs = bitsToCoeffs(c.bits);
        EXPECT_EQ(irreducible(builtinGF2(), coeffs).flag, c.m1) << std::hex << c.bits;
        EXPECT_EQ(irreducible(gf4.get(), coeffs).flag, c.m2) << std::hex << c.bits;
        EXPECT_EQ(irreducible(gf8.get(), coeffs).flag, c.m3) << std::hex << c.bits;
    }
}

TEST_F(PolynomialTests, StoredDegreeDoesNotDecide) {
    TestField gf16;
    nepdi_test::fillGF16(gf16);
    struct Case {
        const char *what;
        const NepsGFContext_8u *field;
        Bytes coeffs;
        int32_t flag;
    };
    // The last entry is (x + 4)^2, since 4 * 4 = 16 reduces to 3 modulo 0x13.
    const Case cases[] = {
        {"x^2 + x + 1 stored with degree 4", builtinGF2(), {1, 1, 1, 0, 0}, 1},
        {"x^2 + x + 1 stored with degree 3", builtinGF2(), {1, 1, 1, 0}, 1},
        {"one stored with degree 2", builtinGF2(), {1, 0, 0}, 0},
        {"zero stored with degree 2", builtinGF2(), {0, 0, 0}, 0},
        {"the constant 7", gf16.get(), {7}, 0},
        {"7x + 9", gf16.get(), {9, 7}, 1},
        {"x^2 + 3 stored with degree 5", gf16.get(), {3, 0, 1, 0, 0, 0}, 0},  // 3 is a square in GF(16)
    };
    for (const Case &c : cases) {
        const Answers a = irreducible(c.field, c.coeffs);
        EXPECT_EQ(a.status, nepOk) << c.what;
        EXPECT_EQ(a.flag, c.flag) << c.what;
    }
}

TEST_F(PolynomialTests, PrimitivityExamples) {
    TestField gf4;
    nepdi_test::fillGF4(gf4);
    struct Case {
        const NepsGFContext_8u *field;
        Bytes coeffs;
        int32_t output;
    };
    // The linear entries expect 0 although they are irreducible. For 0xB over GF(4) the order
    // wanted is still 2^3 - 1 = 7, not 4^3 - 1 = 63.
    const Case cases[] = {
        {builtinGF2(), bitsToCoeffs(0x3), 0},    {builtinGF2(), bitsToCoeffs(0x2), 0},
        {builtinGF2(), bitsToCoeffs(0x7), 1},    {builtinGF2(), bitsToCoeffs(0x13), 1},
        {builtinGF2(), bitsToCoeffs(0x1F), 0},   // x has order 5
        {builtinGF2(), bitsToCoeffs(0x11D), 1},  {builtinGF2(), bitsToCoeffs(0x11B), 0},  // order 51
        {gf4.get(), bitsToCoeffs(0xB), 1},
    };
    // Each entry is irreducible over its field, so declaring 1 is truthful and must not alter the
    // answer.
    for (const Case &c : cases)
        for (int32_t declared : {0, 1}) {
            const Answers a = primitive(c.field, c.coeffs, declared);
            EXPECT_EQ(a.status, nepOk);
            EXPECT_EQ(a.flag, c.output) << ::testing::PrintToString(c.coeffs) << " declared=" << declared;
        }
    // A constant is never primitive, whatever the caller declares.
    for (int32_t declared : {0, 1})
        for (const Bytes &k : {Bytes{0}, Bytes{1}, Bytes{1, 0, 0}}) EXPECT_EQ(primitive(builtinGF2(), k, declared).flag, 0);
    // Degree 32 still has an exponent and a factor row: x^32 + x^22 + x^2 + x + 1.
    Bytes p32(33, 0);
    // Set by index, because the 33 coefficients do not fit the 32-bit pattern that bitsToCoeffs
    // takes.
    for (int i : {0, 1, 2, 22, 32}) p32[static_cast<size_t>(i)] = 1;
    EXPECT_EQ(primitive(builtinGF2(), p32, 1).flag, 1);
}

}  // namespace
