// The polynomial object: sizes, layout, reference query, filling and copy.
#include <cstddef>

#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Follows a polynomial object through its life: its size is queried, caller memory is initialised,
// then coefficients and degree are set and the object is copied. The tests tell the stored degree,
// which setters keep exactly as given, from the true degree, which a copy stores. Buffers start
// out filled with kJunk, so bytes that a call should not touch can be recognised afterwards. The
// size is a 32-byte header plus maxDegree + 1 slots, which makes 2147483614 the largest degree
// whose size fits an int32_t.
TEST(PolyObject, SizeIsMaxDegreePlus33WithinLimits) {
    struct Case {
        int32_t maxDegree;
        NepStatus status;
        int32_t size;
    } cases[] = {
        {0, nepOk, 33},
        {255, nepOk, 288},
        {2147483614, nepOk, 2147483647},
        {-1, nepErrBadArg, 0},
        {2147483615, nepErrBadArg, 0},
        {INT32_MIN, nepErrBadArg, 0},
    };
    for (const Case &c : cases) {
        int32_t size = -99;
        EXPECT_EQ(nepsPolyGFGetSize_8u(c.maxDegree, &size), c.status) << c.maxDegree;
        // A refused call must leave the output alone, so the starting -99 has to survive.
        EXPECT_EQ(size, c.status == nepOk ? c.size : -99) << c.maxDegree;
    }
    // Both arguments are bad here, and the null pointer is the one reported.
    EXPECT_EQ(nepsPolyGFGetSize_8u(-1, nullptr), nepErrNullPtr);
}

TEST(PolyObject, InitLaysOutTheZeroPolynomial) {
    Field f(allFields()[2]);
    Bytes mem(4 + 33, kJunk);
    auto *p = reinterpret_cast<NepsPolyGFContext_8u *>(mem.data());
    ASSERT_EQ(nepsPolyGFInit_8u(f.get(), 4, p), nepOk);
    EXPECT_EQ(p->tag, uint32_t{nepTagPolyGF});
    // Capacity counts slots, one more than the highest degree 4.
    EXPECT_EQ(p->capacity, 5);
    EXPECT_EQ(p->degree, 0);
    EXPECT_EQ(p->field, f.get());
    EXPECT_EQ(p->coeffs, mem.data() + 32);
    EXPECT_EQ(mem[32], 0);
    // The alignment word and slots 1 ... 4 are left as they were.
    for (size_t i : {12u, 13u, 14u, 15u, 33u, 34u, 35u, 36u}) EXPECT_EQ(mem[i], kJunk) << i;

    uint8_t *slots = nullptr;
    int32_t degree = -1;
    const NepsGFContext_8u *field = nullptr;
    ASSERT_EQ(nepsPolyGFGetRef_8u(&slots, &degree, &field, p), nepOk);
    EXPECT_EQ(slots, mem.data() + 32);
    EXPECT_EQ(degree, 0);
    EXPECT_EQ(field, f.get());
    // Each output pointer is optional, even all three at once.
    EXPECT_EQ(nepsPolyGFGetRef_8u(nullptr, nullptr, nullptr, p), nepOk);
}

TEST(PolyObject, InitChecksMaxDegreeBeforeTheFieldTag) {
    TestField wrong;
    fillGF2(wrong);
    wrong.ctx()->tag = nepTagPolyGF;
    Bytes mem(64, kJunk);
    auto *p = reinterpret_cast<NepsPolyGFContext_8u *>(mem.data());
    // The field tag is wrong in this call as well, so nepErrBadArg shows that the degree is looked
    // at first; a null field comes before both.
    EXPECT_EQ(nepsPolyGFInit_8u(wrong.get(), -1, p), nepErrBadArg);
    EXPECT_EQ(nepsPolyGFInit_8u(wrong.get(), 2147483615, p), nepErrBadArg);
    EXPECT_EQ(nepsPolyGFInit_8u(wrong.get(), 1, p), nepErrWrongContext);
    EXPECT_EQ(nepsPolyGFInit_8u(nullptr, -1, p), nepErrNullPtr);
    EXPECT_EQ(mem, Bytes(64, kJunk));
}

TEST(PolyObject, SetCoeffsKeepsTheDegreeExactly) {
    Field f(allFields()[2]);
    PolyBuf p(f.get(), 5);
    const Bytes c = {1, 0, 1, 0};
    ASSERT_EQ(nepsPolyGFSetCoeffs_8u(c.data(), 3, p.p()), nepOk);
    EXPECT_EQ(p.degree(), 3);
    EXPECT_EQ(p.slots(), c);

    // From its own slots: only the degree changes.
    ASSERT_EQ(nepsPolyGFSetCoeffs_8u(p.p()->coeffs, 1, p.p()), nepOk);
    EXPECT_EQ(p.degree(), 1);
    // Read straight from the slots, because slots() would stop at the new degree 1.
    EXPECT_EQ(Bytes(p.p()->coeffs, p.p()->coeffs + 4), c);
}

TEST(PolyObject, SetDegreeZeroFillsOnlyWhenRaising) {
    Field f(allFields()[2]);
    PolyBuf p(f.get(), 6);
    p.set({7, 9});
    ASSERT_EQ(nepsPolyGFSetDegree_8u(4, p.p()), nepOk);
    EXPECT_EQ(p.slots(), (Bytes{7, 9, 0, 0, 0}));
    EXPECT_EQ(p.p()->coeffs[5], kJunk);
    // Planted above the degree that is set next, to show whether a later raise clears old values.
    p.p()->coeffs[3] = 5;
    ASSERT_EQ(nepsPolyGFSetDegree_8u(1, p.p()), nepOk);
    EXPECT_EQ(p.degree(), 1);
    EXPECT_EQ(p.p()->coeffs[3], 5);  // lowering keeps what is above
    // Raising from 1 to 6 clears slots 2 to 6, so the planted 5 does not come back as a
    // coefficient.
    ASSERT_EQ(nepsPolyGFSetDegree_8u(6, p.p()), nepOk);
    EXPECT_EQ(p.slots(), (Bytes{7, 9, 0, 0, 0, 0, 0}));
}

TEST(PolyObject, CopyNormalisesAndTakesTheSourceField) {
    Field f16(allFields()[2]), f256(allFields()[3]);
    struct Case {
        Bytes src;
        Bytes expect;
    } cases[] = {
        {{3, 5, 0, 0}, {3, 5}},
        {{0, 0, 0, 0, 0, 0}, {0}},
        {{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}},
        {{9}, {9}},
    };
    for (const Case &c : cases) {
        // The destination starts in another field, so the pointer check below fails unless the
        // copy replaces it.
        PolyBuf src(f256.get(), 8), dst(f16.get(), 8);
        src.set(c.src);
        ASSERT_EQ(nepsPolyGFCopy_8u(src.p(), dst.p()), nepOk);
        EXPECT_EQ(dst.slots(), c.expect);
        EXPECT_EQ(dst.p()->field, f256.get());
        EXPECT_EQ(src.slots(), c.src);  // the source keeps its stored degree
    }
}

TEST(PolyObject, CopyCapacityUsesTheNormalisedDegree) {
    Field f(allFields()[2]);
    PolyBuf src(f.get(), 9);
    src.set({1, 2, 3, 4, 5, 6, 7, 0, 0});  // stored 8, true degree 6
    // These hold six and seven slots. Degree 6 needs seven, so the second fits although the source
    // is stored with nine.
    PolyBuf small(f.get(), 5), fits(f.get(), 6);
    EXPECT_EQ(nepsPolyGFCopy_8u(src.p(), small.p()), nepErrCapacity);
    EXPECT_EQ(nepsPolyGFCopy_8u(src.p(), fits.p()), nepOk);
    EXPECT_EQ(fits.degree(), 6);
}

TEST(PolyObject, CopyIntoItselfNormalisesInPlace) {
    Field f(allFields()[2]);
    PolyBuf p(f.get(), 6);
    p.set({4, 0, 2, 0, 0});
    ASSERT_EQ(nepsPolyGFCopy_8u(p.p(), p.p()), nepOk);
    // Only the zeros above the highest nonzero coefficient go; the zero at x stays.
    EXPECT_EQ(p.slots(), (Bytes{4, 0, 2}));
}

}  // namespace
