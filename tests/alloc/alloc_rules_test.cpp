// How the two polynomial tests and field construction use the allocator:
// which requests, of what size, in what order; that every request is made
// even after a refusal; that every block obtained is released exactly once
// in the set order; and what the caller sees when memory is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "counting_allocator.h"
#include "field_fixture.h"
#include "gf/bit_kernels.h"
#include "test_poly.h"

using namespace alloc_test;
using nepdi::builtinGF2;
using nepdi_test::fillGF4;
using nepdi_test::TestField;

namespace {

using Sizes = std::vector<int32_t>;
using Order = std::vector<int>;

// Byte counts the irreducibility test asks for at true degree d, in request order; d = 8 gives 41,
// 41, 47, 40.
Sizes irreducibleSizes(int32_t d) { return {d + 33, d + 33, 2 * d + 31, d + 32}; }
// The primitivity test's own requests; d = 8 gives 41, 41, 49.
Sizes primitiveSizes(int32_t d) { return {d + 33, d + 33, 2 * d + 33}; }

// Indices of the requests that were granted, in the given release order.
Order obtainedInOrder(const Order &order) {
    Order out;
    // The order holds log indices counted from 0, while refusals are counted from 1: with requests
    // 2 and 3 refused, {0, 1, 3, 2} shrinks to {0, 3}. Each index must exist in the log, so a
    // caller passes an order that fits the number of requests made.
    for (int i : order)
        if (allocLog().requests[static_cast<size_t>(i)].block != nullptr) out.push_back(i);
    return out;
}

using IrreducibleAlloc = AllocTest;

// Zeros stored above the top coefficient must not change the sizes: 0x7 with two extra zeros is
// stored with degree 4 but still asks for 35, 35, 35, 34 bytes, the sizes for d = 2.
TEST_F(IrreducibleAlloc, SizesFollowTheNormalisedDegree) {
    struct Case {
        uint32_t bits;
        int extraZeros;
        int32_t flag;
    };
    const Case cases[] = {
        {0x7, 0, 1}, {0x7, 2, 1}, {0x13, 0, 1}, {0x15, 5, 0}, {0x11D, 0, 1}, {0x101, 3, 0}, {0x1003, 0, 0},
    };
    for (const Case &c : cases) {
        resetAllocator();
        // The polynomial is built after the reset, so building it must leave no request in the
        // log, or the exact size lists below would not match.
        TestPoly f(builtinGF2(), bitsToCoeffs(c.bits, c.extraZeros));
        // Neither verdict is -1, so a call that returned nepOk without writing the flag would fail
        // the check.
        int32_t flag = -1;
        ASSERT_EQ(nepsPolyGFIrreducible_8u(f.p(), &flag), nepOk);
        EXPECT_EQ(flag, c.flag) << std::hex << c.bits;
        // The index of the highest set bit is the true degree: 0x11D has 23 leading zeros in 32
        // bits, so d = 8. The count is undefined for 0, so a row with bits 0 cannot be added here.
        const int32_t d = 31 - __builtin_clz(c.bits);
        EXPECT_EQ(requestSizes(), irreducibleSizes(d)) << std::hex << c.bits;
        // F, G, H, S
        EXPECT_EQ(releaseOrder(), (Order{0, 1, 3, 2})) << std::hex << c.bits;
        EXPECT_TRUE(allocatorBalanced());
    }
}

TEST_F(IrreducibleAlloc, EveryRequestIsMadeAndObtainedBlocksReleasedOnRefusal) {
    // Each set names the requests to refuse, counted from 1. The single refusals cover each of the
    // four places, the larger sets show that one failure does not hide or cut short the next.
    const std::vector<std::set<int>> refusals = {{1}, {2}, {3}, {4}, {1, 4}, {2, 3}, {1, 2, 3, 4}};
    for (const auto &refuse : refusals) {
        resetAllocator(refuse);
        TestPoly f(builtinGF2(), bitsToCoeffs(0x11D));
        int32_t flag = -77;
        EXPECT_EQ(nepsPolyGFIrreducible_8u(f.p(), &flag), nepErrNoMemory);
        EXPECT_EQ(flag, -77);
        // The log keeps refused requests too, so the full list of four is expected even when the
        // first one fails.
        EXPECT_EQ(requestSizes(), irreducibleSizes(8));
        EXPECT_EQ(releaseOrder(), obtainedInOrder({0, 1, 3, 2}));
        EXPECT_TRUE(allocatorBalanced());
    }
}

// True degree 0 or below answers 0 and true degree 1 answers 1, both without memory. The
// coefficients are still range-checked first: {2, 1} over GF(2) has degree 1 and yet gives
// nepErrRange.
TEST_F(IrreducibleAlloc, NoRequestsWhenTheAnswerNeedsNoWork) {
    TestField gf4;
    fillGF4(gf4);
    struct Case {
        const char *what;
        const NepsGFContext_8u *field;
        Bytes coeffs;
        NepStatus status;
        int32_t flag;  // -77: untouched
    };
    const Case cases[] = {
        {"zero stored with degree 2", builtinGF2(), {0, 0, 0}, nepOk, 0},
        {"one stored with degree 2", builtinGF2(), {1, 0, 0}, nepOk, 0},
        {"x + 1 stored with degree 3", builtinGF2(), {1, 1, 0, 0}, nepOk, 1},
        {"3x + 2 over GF(4)", gf4.get(), {2, 3}, nepOk, 1},
        {"coefficient 2 over GF(2)", builtinGF2(), {1, 2, 1}, nepErrRange, -77},
        {"coefficient 4 over GF(4)", gf4.get(), {1, 1, 4, 0, 1}, nepErrRange, -77},
        {"coefficient 2 in degree 1", builtinGF2(), {2, 1}, nepErrRange, -77},
    };
    for (const Case &c : cases) {
        resetAllocator();
        TestPoly f(c.field, c.coeffs);
        int32_t flag = -77;
        EXPECT_EQ(nepsPolyGFIrreducible_8u(f.p(), &flag), c.status) << c.what;
        EXPECT_EQ(flag, c.flag) << c.what;
        EXPECT_TRUE(requestSizes().empty()) << c.what;
    }
    resetAllocator();
    // A valid polynomial of degree 2 would need memory, so the empty log at the end shows that the
    // argument checks come before the first request. One reset covers all four calls.
    TestPoly f(builtinGF2(), bitsToCoeffs(0x7));
    int32_t flag = -77;
    EXPECT_EQ(nepsPolyGFIrreducible_8u(f.p(), nullptr), nepErrNullPtr);
    f.p()->tag = nepTagGF;
    EXPECT_EQ(nepsPolyGFIrreducible_8u(f.p(), &flag), nepErrWrongContext);
    EXPECT_EQ(nepsPolyGFIrreducible_8u(nullptr, &flag), nepErrNullPtr);
    // The tag is still wrong here, so this fixes the order of the checks: a null output pointer is
    // reported ahead of a wrong tag.
    EXPECT_EQ(nepsPolyGFIrreducible_8u(f.p(), nullptr), nepErrNullPtr);
    EXPECT_EQ(flag, -77);
    EXPECT_TRUE(requestSizes().empty());
}

using PrimitiveAlloc = AllocTest;

// Only the value 1 skips the irreducibility test; 0, 2 and -1 all run it. When it runs and passes,
// its four blocks are released before the order test's three, which then have indices 4 to 6.
TEST_F(PrimitiveAlloc, RequestsAfterTheIrreducibilityVerdict) {
    struct Case {
        const char *what;
        uint32_t bits;
        int extraZeros;
        int32_t isIrreducible;
        Sizes sizes;
        Order releases;
        int32_t output;
    };
    const Sizes i8 = irreducibleSizes(8), p8 = primitiveSizes(8);
    Sizes both = i8;
    both.insert(both.end(), p8.begin(), p8.end());
    // 0x11D and 0x11B are both irreducible of degree 8, but x has order 255 modulo the first and
    // 51 modulo the second, so they make the same requests and differ in the output.
    const Case cases[] = {
        {"declared irreducible", 0x11D, 0, 1, p8, {0, 1, 2}, 1},
        {"declared, top zeros", 0x11B, 4, 1, p8, {0, 1, 2}, 0},
        {"tested first (0)", 0x11D, 0, 0, both, {0, 1, 3, 2, 4, 5, 6}, 1},
        {"tested first (2)", 0x11B, 0, 2, both, {0, 1, 3, 2, 4, 5, 6}, 0},
        {"tested first (-1)", 0x11D, 0, -1, both, {0, 1, 3, 2, 4, 5, 6}, 1},
        {"reducible: no order test", 0x101, 0, 0, i8, {0, 1, 3, 2}, 0},
        {"degree 1 declared", 0x3, 0, 1, primitiveSizes(1), {0, 1, 2}, 0},
        {"degree 1 tested: no irreducibility memory", 0x2, 0, 0, primitiveSizes(1), {0, 1, 2}, 0},
        {"constant declared", 0x1, 2, 1, {}, {}, 0},
        {"zero tested", 0x0, 3, 0, {}, {}, 0},
    };
    for (const Case &c : cases) {
        resetAllocator();
        TestPoly f(builtinGF2(), bitsToCoeffs(c.bits, c.extraZeros));
        int32_t out = -77;
        EXPECT_EQ(nepsPolyGFPrimitive_8u(f.p(), c.isIrreducible, &out), nepOk) << c.what;
        EXPECT_EQ(out, c.output) << c.what;
        EXPECT_EQ(requestSizes(), c.sizes) << c.what;
        EXPECT_EQ(releaseOrder(), c.releases) << c.what;
        EXPECT_TRUE(allocatorBalanced()) << c.what;
    }
}

// The output after a refusal tells how far the call got: -77 if the irreducibility test had no
// verdict, 1 if irreducibility was declared or proved and the order test then lacked memory. So
// the output means nothing unless the status is nepOk.
TEST_F(PrimitiveAlloc, RefusedMemory) {
    struct Case {
        int32_t isIrreducible;
        std::set<int> refuse;
        int32_t output;  // -77: untouched
        size_t requests;
    };
    const Case cases[] = {
        // Declared irreducible: the output already holds 1.
        {1, {1}, 1, 3}, {1, {2}, 1, 3}, {1, {3}, 1, 3}, {1, {1, 2, 3}, 1, 3},
        // Refused inside the irreducibility test: its status, output untouched,
        // and the order test's memory is never asked for.
        {0, {1}, -77, 4}, {0, {4}, -77, 4},
        // Refused after the irreducibility test said 1.
        {0, {5}, 1, 7}, {0, {7}, 1, 7},
    };
    for (const Case &c : cases) {
        resetAllocator(c.refuse);
        TestPoly f(builtinGF2(), bitsToCoeffs(0x11D));
        int32_t out = -77;
        EXPECT_EQ(nepsPolyGFPrimitive_8u(f.p(), c.isIrreducible, &out), nepErrNoMemory);
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(allocLog().requests.size(), c.requests);
        // The request count identifies the path: 3 is the order test alone, 4 the irreducibility
        // test alone, 7 both. With request 5 refused, index 4 drops out and {0, 1, 3, 2, 5, 6}
        // remains.
        Order order = c.requests == 3 ? Order{0, 1, 2} : c.requests == 4 ? Order{0, 1, 3, 2} : Order{0, 1, 3, 2, 4, 5, 6};
        EXPECT_EQ(releaseOrder(), obtainedInOrder(order));
        EXPECT_TRUE(allocatorBalanced());
    }
}

TEST_F(PrimitiveAlloc, RefusedArgumentsRequestNothing) {
    TestField gf4;
    fillGF4(gf4);
    struct Case {
        const char *what;
        const NepsGFContext_8u *field;
        Bytes coeffs;
        NepStatus status;
    };
    // The value 3 is an element of GF(4) but is refused here, whereas the irreducibility test
    // accepts 3x + 2 over that field.
    const Case cases[] = {
        {"coefficient 2", builtinGF2(), {1, 2, 1}, nepErrRange},
        {"coefficient 3 over GF(4)", gf4.get(), {1, 3, 0, 1}, nepErrRange},
        {"coefficient 2 above the true degree", builtinGF2(), {1, 1, 1, 2}, nepErrRange},
        // No 32-bit exponent 2^d - 1 and no factor row beyond degree 32.
        {"x^33 + 1", builtinGF2(), [] { Bytes b(34, 0); b[0] = b[33] = 1; return b; }(), nepErrRange},
    };
    // Both values of the declaration are tried, since the range errors must not depend on whether
    // the irreducibility test would run.
    for (const Case &c : cases)
        for (int32_t declared : {0, 1}) {
            resetAllocator();
            TestPoly f(c.field, c.coeffs);
            int32_t out = -77;
            EXPECT_EQ(nepsPolyGFPrimitive_8u(f.p(), declared, &out), c.status) << c.what;
            EXPECT_EQ(out, -77) << c.what;
            EXPECT_TRUE(requestSizes().empty()) << c.what;
        }
    resetAllocator();
    TestPoly f(builtinGF2(), bitsToCoeffs(0x7));
    int32_t out = -77;
    EXPECT_EQ(nepsPolyGFPrimitive_8u(nullptr, 1, &out), nepErrNullPtr);
    f.p()->tag = nepTagRSDecode;
    // With tag and output pointer both bad, the null pointer is reported first, as in the
    // irreducibility test.
    EXPECT_EQ(nepsPolyGFPrimitive_8u(f.p(), 1, nullptr), nepErrNullPtr);
    EXPECT_EQ(nepsPolyGFPrimitive_8u(f.p(), 1, &out), nepErrWrongContext);
    EXPECT_EQ(out, -77);
    EXPECT_TRUE(requestSizes().empty());
}

using FieldInitAlloc = AllocTest;

// Field construction needs an irreducible polynomial, not a primitive one: 0x11B and 0x1F fail the
// order test and still give nepOk, after the same seven requests as a primitive polynomial of
// their degree.
TEST_F(FieldInitAlloc, RequestsOfBothTests) {
    struct Case {
        int m;
        uint32_t poly;
        NepStatus status;
        Sizes sizes;
    };
    Sizes both8 = irreducibleSizes(8);
    for (int32_t s : primitiveSizes(8)) both8.push_back(s);
    Sizes both4 = irreducibleSizes(4);
    for (int32_t s : primitiveSizes(4)) both4.push_back(s);
    const Case cases[] = {
        {8, 0x11D, nepOk, both8},
        {8, 0x11B, nepOk, both8},
        {4, 0x1F, nepOk, both4},
        {8, 0x101, nepErrBadArg, irreducibleSizes(8)},  // reducible: no primitivity test
        {1, 0x3, nepOk, primitiveSizes(1)},             // degree 1: irreducible without memory
        {1, 0x2, nepOk, primitiveSizes(1)},
    };
    for (const Case &c : cases) {
        resetAllocator();
        alignas(8) uint8_t ctx[552];
        // The storage starts as nonzero bytes, so construction cannot pass by relying on zeroed
        // memory.
        std::memset(ctx, 0xEE, sizeof ctx);
        uint8_t bytes[9] = {};
        // Coefficients go lowest power first and the bound is inclusive, as degree m has m + 1 of
        // them; m = 8 fills all nine bytes.
        for (int i = 0; i <= c.m; ++i) bytes[i] = static_cast<uint8_t>((c.poly >> i) & 1u);
        EXPECT_EQ(nepsGFInit_8u(c.m, bytes, reinterpret_cast<NepsGFContext_8u *>(ctx)), c.status) << std::hex << c.poly;
        EXPECT_EQ(requestSizes(), c.sizes) << std::hex << c.poly;
        EXPECT_TRUE(allocatorBalanced());
    }
}

TEST_F(FieldInitAlloc, RefusedMemoryLeavesTheContextAlone) {
    const uint8_t p11d[] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    const uint8_t px1[] = {1, 1};
    struct Case {
        int m;
        const uint8_t *poly;
        int requests;
    };
    // Each request is refused once in its turn: seven runs for degree 8, three for degree 1, where
    // the irreducibility test asks for nothing.
    for (const Case &c : {Case{8, p11d, 7}, Case{1, px1, 3}})
        for (int k = 1; k <= c.requests; ++k) {
            resetAllocator({k});
            nepdi_test::TestField tf;
            // The context holds a working GF(16) field beforehand, so even a partial write shows
            // in the byte comparison. Filling it comes after the reset and must make no requests
            // of its own, or k would count the wrong ones.
            nepdi_test::fillGF16(tf);
            const nepdi_test::TestField before = tf;
            EXPECT_EQ(nepsGFInit_8u(c.m, c.poly, tf.ctx()), nepErrNoMemory) << "m=" << c.m << " k=" << k;
            EXPECT_EQ(std::memcmp(tf.storage, before.storage, sizeof tf.storage), 0) << "m=" << c.m << " k=" << k;
            // A refusal inside the irreducibility test stops before the
            // primitivity test asks for anything.
            EXPECT_EQ(static_cast<int>(allocLog().requests.size()), k <= 4 && c.m == 8 ? 4 : c.requests);
            EXPECT_TRUE(allocatorBalanced());
        }
}

TEST_F(FieldInitAlloc, ArgumentErrorsRequestNothing) {
    const uint8_t leadZero[] = {1, 0, 1, 1, 1, 0, 0, 0, 0};
    const uint8_t p11d[] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    alignas(8) uint8_t ctx[552];
    auto *f = reinterpret_cast<NepsGFContext_8u *>(ctx);
    EXPECT_EQ(nepsGFInit_8u(8, leadZero, f), nepErrBadArg);
    // The array has nine coefficients and degree 9 would take ten, so m has to be refused before
    // the coefficients are read.
    EXPECT_EQ(nepsGFInit_8u(9, p11d, f), nepErrRange);
    EXPECT_EQ(nepsGFInit_8u(8, nullptr, f), nepErrNullPtr);
    EXPECT_EQ(nepsGFInit_8u(8, p11d, nullptr), nepErrNullPtr);
    // No reset is made in this test, so the check relies on the fixture starting it with an empty
    // log.
    EXPECT_TRUE(requestSizes().empty());
}

}  // namespace
