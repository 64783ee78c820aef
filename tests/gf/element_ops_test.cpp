// The nine element operations: exact results against table-free reference
// arithmetic over whole fields, the field laws, and every status in its
// check order with the result byte left alone on failure.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "field_fixture.h"
#include "nepdi.h"

using namespace nepdi_test;

namespace {

// One field to run the whole suite over. poly includes the leading bit, as in 0x11D for m = 8.
struct FieldCase {
    const char *name;
    int m;
    uint32_t poly;
    bool constructed;  // built by nepsGFInit_8u rather than by hand
};

// By name: GoogleTest would otherwise print the struct's padding bytes.
void PrintTo(const FieldCase &c, std::ostream *os) { *os << c.name; }

// Runs each law over one field. The operations under test read the context in tf_, while ref and
// refPow work from the polynomial alone, so a wrong table entry cannot hide by appearing on both
// sides of a comparison.
class ElementOps : public ::testing::TestWithParam<FieldCase> {
protected:
    void SetUp() override {
        const FieldCase &c = GetParam();
        if (c.constructed) {
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
            // field that was not built.
            ASSERT_TRUE(initField(tf_, c.m, c.poly));
        } else {
            fillField(tf_, c.m, c.poly, 2);
        }
    }
    const NepsGFContext_8u *f() const { return tf_.get(); }
    int q() const { return 1 << GetParam().m; }
    int N() const { return q() - 1; }
    uint8_t ref(uint32_t a, uint32_t b) const { return static_cast<uint8_t>(slowMul(a, b, GetParam().poly, GetParam().m)); }
    // Plain repeated multiplication, so e must be small and not negative. With e = 0 it returns 1
    // even for a = 0, unlike nepsGFPow_8u, and callers have to treat a zero base themselves.
    uint8_t refPow(uint8_t a, int64_t e) const {
        uint8_t r = 1;
        for (int64_t i = 0; i < e; ++i) r = ref(r, a);
        return r;
    }
    // Uses EXPECT because the ASSERT macros return from the function without a value and so need a
    // void one. The 0xEE start value makes a missing write visible.
    uint8_t mul(uint8_t a, uint8_t b) const {
        uint8_t r = 0xEE;
        EXPECT_EQ(nepsGFMul_8u(a, b, &r, f()), nepOk);
        return r;
    }
    // GoogleTest builds a new fixture object for each test, so a test cannot pass a changed field
    // on to the next.
    TestField tf_;
};

TEST_P(ElementOps, SumDifferenceAndNegation) {
    for (int a = 0; a < q(); ++a)
        for (int b = 0; b < q(); ++b) {
            uint8_t s = 0xEE, d = 0xEE;
            ASSERT_EQ(nepsGFAdd_8u(a, b, &s, f()), nepOk);
            ASSERT_EQ(nepsGFSub_8u(a, b, &d, f()), nepOk);
            // Addition works bit by bit without carry, so a ^ b is both sum and difference, and
            // every element is its own negative.
            ASSERT_EQ(s, a ^ b);
            ASSERT_EQ(d, a ^ b);
        }
    for (int a = 0; a < q(); ++a) {
        uint8_t r = 0xEE;
        ASSERT_EQ(nepsGFNeg_8u(a, &r, f()), nepOk);
        ASSERT_EQ(r, a);
    }
}

TEST_P(ElementOps, ProductQuotientAndInverseOverAllPairs) {
    for (int a = 0; a < q(); ++a) {
        for (int b = 0; b < q(); ++b) {
            ASSERT_EQ(mul(a, b), ref(a, b)) << a << "*" << b;
            // A zero divisor is an error, not a value; the status tests below cover it.
            if (b == 0) continue;
            uint8_t d = 0xEE;
            ASSERT_EQ(nepsGFDiv_8u(a, b, &d, f()), nepOk);
            // Multiplying the quotient back by b must give a, which checks division without a
            // second division routine. The inverse is checked in the same way against 1.
            ASSERT_EQ(ref(d, b), a) << a << "/" << b;
        }
        if (a == 0) continue;
        uint8_t inv = 0xEE;
        ASSERT_EQ(nepsGFInv_8u(a, &inv, f()), nepOk);
        ASSERT_EQ(ref(a, inv), 1) << "1/" << a;
    }
}

TEST_P(ElementOps, AssociativityAndDistributivity) {
    // Every triple in the small fields; in GF(256) every pair with a spread of c.
    std::vector<int> cs;
    // GF(16) has 4096 triples, but GF(256) would have over 16 million, so there c is cut to nine
    // values.
    if (q() <= 16) {
        for (int c = 0; c < q(); ++c) cs.push_back(c);
    } else {
        cs = {0, 1, 2, 3, 0x1D, 0x80, 0x8E, 0xFE, 0xFF};
    }
    for (int a = 0; a < q(); ++a)
        for (int b = 0; b < q(); ++b)
            for (int c : cs) {
                ASSERT_EQ(mul(mul(a, b), c), mul(a, mul(b, c))) << a << " " << b << " " << c;
                ASSERT_EQ(mul(a, b ^ c), mul(a, b) ^ mul(a, c)) << a << " " << b << " " << c;
            }
}

TEST_P(ElementOps, ExponentialAndLogarithmAreInverse) {
    // The only nonzero element of GF(2) is 1, so it is the generator there whatever the context
    // stores as primitiveElement.
    const uint8_t alpha = q() == 2 ? 1 : f()->primitiveElement;
    for (int n = 0; n < q(); ++n) {
        uint8_t e = 0xEE;
        ASSERT_EQ(nepsGFExpAlpha_8u(n, &e, f()), nepOk);
        ASSERT_EQ(e, refPow(alpha, n)) << n;
        // n = N gives 1 again, the same element as n = 0, and its logarithm is 0. The round trip
        // back to n therefore holds only below N.
        if (n < N()) {
            uint8_t l = 0xEE;
            ASSERT_EQ(nepsGFLogAlpha_8u(e, &l, f()), nepOk);
            ASSERT_EQ(l, n);
        }
    }
    uint8_t e = 0xEE;
    ASSERT_EQ(nepsGFExpAlpha_8u(N(), &e, f()), nepOk);
    EXPECT_EQ(e, 1);
    // The other direction: every nonzero element must have a logarithm that leads back to it.
    for (int a = 1; a < q(); ++a) {
        uint8_t l = 0xEE;
        ASSERT_EQ(nepsGFLogAlpha_8u(a, &l, f()), nepOk);
        ASSERT_LT(l, N() == 1 ? 1 : N());
        ASSERT_EQ(refPow(alpha, l), a);
    }
}

TEST_P(ElementOps, PowerAcrossTheWholeExponentRange) {
    // The edges are both ends of int32_t, where negating INT32_MIN would overflow, and the values
    // around 0 and the multiples of N, where the reduced exponent wraps.
    std::vector<int32_t> ns = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, -N() - 1, -N(), -N() + 1, -2, -1, 0, 1, 2,
                               N() - 1,   N(),           N() + 1,       2 * N(),  1000,  -1000,  INT32_MAX - 1, INT32_MAX};
    std::mt19937 rng(3);
    for (int i = 0; i < 24; ++i) ns.push_back(static_cast<int32_t>(rng()));
    for (int a = 0; a < q(); ++a)
        for (int32_t n : ns) {
            // Powers of a nonzero element repeat every N steps, so the exponent is reduced modulo
            // N first. The C++ remainder keeps the sign of n, so a negative one is moved up: for n
            // = -1 and N = 255 it becomes 254, and a^254 is the inverse of a.
            int64_t r = int64_t{n} % N();
            if (r < 0) r += N();
            // A zero base gives 0 for every exponent, also for 0 and negative ones, where
            // nepsGFPow_8u still reports nepOk.
            const uint8_t expected = a == 0 ? 0 : refPow(a, r);
            uint8_t p = 0xEE;
            ASSERT_EQ(nepsGFPow_8u(a, n, &p, f()), nepOk);
            ASSERT_EQ(p, expected) << a << "^" << n;
        }
}

// The name of each case becomes the suffix of its test names, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, ElementOps,
                         ::testing::Values(FieldCase{"GF2", 1, 0x3, false}, FieldCase{"GF4", 2, 0x7, false},
                                           FieldCase{"GF16", 4, 0x13, false}, FieldCase{"GF256", 8, 0x11D, false},
                                           // alpha = 3: nothing may assume the generator is x
                                           FieldCase{"GF256_11B", 8, 0x11B, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ElementOpsExamples, OverX8X4X3X2Plus1) {
    TestField tf;
    fillGF256(tf);
    const NepsGFContext_8u *f = tf.get();
    // The op decides which members count: inv and log read only a, pow reads a and n, and exp
    // takes its exponent from a.
    struct Case {
        const char *op;
        uint8_t a, b;
        int32_t n;
        uint8_t expected;
    };
    // Some of the numbers by hand: 2 * 0x80 is 0x100, reduced by 0x11D to 0x1D, which is also
    // alpha^8. The inverse of 2 is 142 (0x8E), because 2 * 0x8E = 0x11C and 0x11C ^ 0x11D = 1.
    // Exponents wrap at 255, so 2^256 is 2.
    const Case cases[] = {
        {"mul", 2, 0x80, 0, 0x1D}, {"mul", 0x80, 0x80, 0, 0x13}, {"mul", 0, 0x57, 0, 0}, {"mul", 1, 0x99, 0, 0x99},
        {"div", 0x1D, 2, 0, 0x80}, {"div", 7, 7, 0, 1},          {"div", 0, 5, 0, 0},    {"inv", 1, 0, 0, 1},
        {"inv", 2, 0, 0, 142},     {"pow", 2, 0, -1, 142},       {"pow", 2, 0, 255, 1},  {"pow", 2, 0, 256, 2},
        {"pow", 3, 0, 100, 167},   {"pow", 7, 0, 0, 1},          {"pow", 0, 0, 0, 0},    {"pow", 0, 0, -5, 0},
        {"exp", 0, 0, 0, 1},       {"exp", 8, 0, 0, 0x1D},       {"exp", 255, 0, 0, 1},  {"log", 1, 0, 0, 0},
        {"log", 2, 0, 0, 1},       {"log", 0x1D, 0, 0, 8},       {"add", 0x57, 0x83, 0, 0xD4},
        {"sub", 0x57, 0x83, 0, 0xD4},
    };
    for (const Case &c : cases) {
        // No case expects 0xEE, so an op name that matches none of the branches below fails the
        // test.
        uint8_t r = 0xEE;
        const std::string op = c.op;
        NepStatus s = -1;
        if (op == "mul") s = nepsGFMul_8u(c.a, c.b, &r, f);
        if (op == "div") s = nepsGFDiv_8u(c.a, c.b, &r, f);
        if (op == "inv") s = nepsGFInv_8u(c.a, &r, f);
        if (op == "pow") s = nepsGFPow_8u(c.a, c.n, &r, f);
        if (op == "exp") s = nepsGFExpAlpha_8u(c.a, &r, f);
        if (op == "log") s = nepsGFLogAlpha_8u(c.a, &r, f);
        if (op == "add") s = nepsGFAdd_8u(c.a, c.b, &r, f);
        if (op == "sub") s = nepsGFSub_8u(c.a, c.b, &r, f);
        EXPECT_EQ(s, nepOk) << op << " " << int(c.a);
        EXPECT_EQ(r, c.expected) << op << " " << int(c.a) << " " << int(c.b) << " " << c.n;
    }
}

// In these fields a - b equals a + b, and the library must export one function under both names,
// not two that merely agree.
TEST(ElementOpsIdentity, SubtractionIsTheAdditionFunction) {
    // Read back through volatile: a compiler may fold the comparison of two
    // distinct names to false without looking at where they point.
    void *volatile sub = reinterpret_cast<void *>(&nepsGFSub_8u);
    void *volatile add = reinterpret_cast<void *>(&nepsGFAdd_8u);
    EXPECT_EQ(sub, add);
}

// Each operation behind one signature: (a, b, pR, pGF); pow takes b as its
// exponent (sign-extended from the case's n), exp takes a as n.
using Op = NepStatus (*)(uint8_t, uint8_t, int32_t, uint8_t *, const NepsGFContext_8u *);

// twoOperands marks the operations that receive b and so must check its range. The others ignore
// it.
struct NamedOp {
    const char *name;
    Op fn;
    bool twoOperands;
};

// Lambdas without captures convert to plain function pointers, which lets one loop drive
// operations of different signatures. Arguments an operation does not take are dropped, and pow
// takes its exponent from n.
const NamedOp kOps[] = {
    {"add", [](uint8_t a, uint8_t b, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFAdd_8u(a, b, r, f); }, true},
    {"sub", [](uint8_t a, uint8_t b, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFSub_8u(a, b, r, f); }, true},
    {"neg", [](uint8_t a, uint8_t, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFNeg_8u(a, r, f); }, false},
    {"mul", [](uint8_t a, uint8_t b, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFMul_8u(a, b, r, f); }, true},
    {"div", [](uint8_t a, uint8_t b, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFDiv_8u(a, b, r, f); }, true},
    {"inv", [](uint8_t a, uint8_t, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFInv_8u(a, r, f); }, false},
    {"pow", [](uint8_t a, uint8_t, int32_t n, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFPow_8u(a, n, r, f); }, false},
    {"exp", [](uint8_t a, uint8_t, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFExpAlpha_8u(a, r, f); }, false},
    {"log", [](uint8_t a, uint8_t, int32_t, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFLogAlpha_8u(a, r, f); }, false},
};

TEST(ElementOpsStatuses, CheckOrderAndUntouchedResult) {
    TestField good;
    fillGF16(good);
    TestField wrongTag;
    fillGF16(wrongTag);
    wrongTag.ctx()->tag = nepTagPolyGF;  // another kind's tag
    enum Ctx { kNull, kWrong, kGood };
    struct Case {
        Ctx ctx;
        bool nullR;
        uint8_t a, b;
        int32_t n;
    };
    // Each case breaks one or more rules; the expected status is the first
    // rule broken in check order, which depends on the operation.
    const Case cases[] = {
        {kGood, true, 20, 20, 0},   // null result beats everything
        {kNull, false, 20, 0, 0},   // null context
        {kNull, true, 1, 1, 0},     //
        {kWrong, false, 20, 0, 0},  // wrong tag beats range
        {kGood, false, 16, 0, 0},   // a out of range beats zero divisor / log 0
        {kGood, false, 255, 1, 0},  //
        {kGood, false, 1, 16, 0},   // b out of range (two-operand functions only)
        {kGood, false, 0, 0, 0},    // 0/0, 1/0, log 0
        {kGood, false, 5, 0, 0},    // 5/0
        {kGood, false, 15, 3, INT32_MIN},
    };
    // Every operation meets every case, so the expected status is worked out per pair. The chain
    // below follows the check order: null pointers, tag, range, then zero operands. With a = 16
    // and b = 0, div must report nepErrRange, not nepErrDivByZero. With a = 1 and b = 16, add
    // fails but neg succeeds, as it never sees b.
    for (const NamedOp &op : kOps)
        for (const Case &c : cases) {
            const NepsGFContext_8u *f = c.ctx == kNull ? nullptr : c.ctx == kWrong ? wrongTag.get() : good.get();
            NepStatus expected = nepOk;
            const std::string name = op.name;
            if (c.nullR || c.ctx == kNull)
                expected = nepErrNullPtr;
            else if (c.ctx == kWrong)
                expected = nepErrWrongContext;
            else if (c.a >= 16 || (op.twoOperands && c.b >= 16))
                expected = nepErrRange;
            else if (name == "div" && c.b == 0)
                expected = nepErrDivByZero;
            else if (name == "inv" && c.a == 0)
                expected = nepErrDivByZero;
            else if (name == "log" && c.a == 0)
                expected = nepErrBadArg;
            // 0xC3 is not an element of GF(16), so it cannot be mistaken for a result.
            uint8_t r = 0xC3;
            EXPECT_EQ(op.fn(c.a, c.b, c.n, c.nullR ? nullptr : &r, f), expected)
                << name << " a=" << int(c.a) << " b=" << int(c.b) << " ctx=" << c.ctx << " nullR=" << c.nullR;
            if (expected != nepOk) {
                EXPECT_EQ(r, 0xC3) << name;
            }
        }
}

TEST(ElementOpsStatuses, RangeFollowsTheFieldSize) {
    // Each field refuses exactly the bytes from its q upwards.
    for (int m : {1, 2, 4, 8}) {
        TestField tf;
        fillField(tf, m, m == 1 ? 0x3 : m == 2 ? 0x7 : m == 4 ? 0x13 : 0x11D, 2);
        const int q = 1 << m;
        for (const NamedOp &op : kOps)
            for (int a = 0; a < 256; ++a) {
                uint8_t r = 0xC3;
                // The other operand and the exponent stay at 1, valid in every field, so only a
                // can cause a range error. a = 0 still fails for inv and log with another status,
                // which is why the check below excludes nepErrRange and does not ask for nepOk.
                const NepStatus s = op.fn(static_cast<uint8_t>(a), 1, 1, &r, tf.get());
                if (a >= q) {
                    EXPECT_EQ(s, nepErrRange) << op.name << " m=" << m << " a=" << a;
                    EXPECT_EQ(r, 0xC3);
                } else {
                    EXPECT_NE(s, nepErrRange) << op.name << " m=" << m << " a=" << a;
                }
                if (!op.twoOperands) continue;
                r = 0xC3;
                // Now b runs over all bytes with a fixed at 1. div reports b = 0 as a division by
                // zero, so only the range status is compared.
                const NepStatus sb = op.fn(1, static_cast<uint8_t>(a), 1, &r, tf.get());
                EXPECT_EQ(sb == nepErrRange, a >= q) << op.name << " m=" << m << " b=" << a;
            }
    }
}

TEST(FieldSize, ReportsTwoTablesAndTheHeader) {
    for (int m = 1; m <= 8; ++m) {
        int32_t size = -1;
        ASSERT_EQ(nepsGFGetSize_8u(m, &size), nepOk);
        // Two tables of 2^m bytes follow the 40-byte header: 44 bytes for m = 1 and 552 for m = 8.
        EXPECT_EQ(size, 2 * (1 << m) + 40);
    }
    int32_t size = -1;
    ASSERT_EQ(nepsGFGetSize_8u(1, &size), nepOk);
    EXPECT_EQ(size, 44);
    ASSERT_EQ(nepsGFGetSize_8u(8, &size), nepOk);
    EXPECT_EQ(size, 552);
    for (int32_t m : {0, 9, -1, INT32_MIN, INT32_MAX}) {
        // A refused degree must leave the caller's size as it was. With a null pointer as well,
        // the null check comes first, so m = 9 then gives nepErrNullPtr and not nepErrRange.
        size = -77;
        EXPECT_EQ(nepsGFGetSize_8u(m, &size), nepErrRange) << m;
        EXPECT_EQ(size, -77);
        EXPECT_EQ(nepsGFGetSize_8u(m, nullptr), nepErrNullPtr) << m;
    }
    EXPECT_EQ(nepsGFGetSize_8u(8, nullptr), nepErrNullPtr);
}

}  // namespace
