// Decoder context, its two buffer sizes and the erasure-list rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rs/rs_steps.h"
#include "rs_fixture.h"

using namespace nepdi_test;

namespace {

// Negative, so it cannot be mistaken for a size; finding it again proves that a refused query did
// not write its output.
constexpr int32_t kUnset = -12345;

}  // namespace

TEST(RsDecodeSize, ReportsSizeOrRefusesLengths) {
    // An accepted size is 32 + (n - k), for example 32 + 254 = 286 for n = 255, k = 1. Lengths
    // need 1 <= k < n <= 255.
    const struct {
        int32_t n, k, size;
        NepStatus st;
    } cases[] = {
        {255, 1, 286, nepOk},   {2, 1, 33, nepOk},       {255, 223, 64, nepOk},   {200, 190, 42, nepOk},
        {256, 1, 0, nepErrRange}, {1, 0, 0, nepErrRange}, {10, 0, 0, nepErrRange}, {10, 10, 0, nepErrRange},
    };
    for (const auto &c : cases) {
        int32_t size = kUnset;
        EXPECT_EQ(nepsRSDecodeGetSize_8u(c.n, c.k, &size), c.st) << c.n << "," << c.k;
        EXPECT_EQ(size, c.st == nepOk ? c.size : kUnset) << c.n << "," << c.k;
    }
    // The lengths are wrong too, so the status shows that the pointer is checked first.
    EXPECT_EQ(nepsRSDecodeGetSize_8u(256, 0, nullptr), nepErrNullPtr);
}

TEST(RsDecodeInit, ChecksInOrderAndLeavesMemoryUntouchedOnFailure) {
    TestField gf256, gf16, gf2, notField;
    fillGF256(gf256);
    fillGF16(gf16);
    fillGF2(gf2);
    fillGF16(notField);
    // The contents are still those of GF(16); only the tag is wrong.
    notField.ctx()->tag = nepTagPolyGF;
    // The checks run in the order null pointer, tag, lengths, root. The field limits n to q - 1,
    // which is 15 for GF(16), and the root must be a nonzero element. GF(2) allows only n = 1,
    // which leaves no k with 1 <= k < n, so it has no usable code.
    const struct {
        const NepsGFContext_8u *f;
        int32_t n, k;
        uint8_t root;
        NepStatus st;
    } cases[] = {
        {gf16.get(), 15, 11, 1, nepOk},
        {gf16.get(), 16, 11, 1, nepErrRange},
        {gf16.get(), 16, 11, 0, nepErrRange},  // lengths before the root
        {gf16.get(), 15, 11, 15, nepOk},
        {gf16.get(), 15, 11, 16, nepErrBadArg},
        {gf16.get(), 15, 11, 0, nepErrBadArg},
        {gf16.get(), 1, 0, 1, nepErrRange},
        {gf16.get(), 15, 0, 1, nepErrRange},
        {gf16.get(), 15, 15, 1, nepErrRange},
        {gf2.get(), 2, 1, 1, nepErrRange},
        {gf2.get(), 1, 1, 1, nepErrRange},
        {gf256.get(), 255, 223, 255, nepOk},
        {gf256.get(), 256, 223, 1, nepErrRange},
        {notField.get(), 300, 0, 0, nepErrWrongContext},
        {nullptr, 15, 11, 1, nepErrNullPtr},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> mem(300, 0xA5);
        EXPECT_EQ(nepsRSDecodeInit_8u(c.n, c.k, c.f, c.root, reinterpret_cast<NepsRSDecodeContext_8u *>(mem.data())),
                  c.st)
            << c.n << "," << c.k << " root " << int(c.root);
        if (c.st != nepOk) {
            EXPECT_EQ(mem, std::vector<uint8_t>(300, 0xA5));
        }
    }
    // The wrong tag and k = 0 must not hide the null context.
    EXPECT_EQ(nepsRSDecodeInit_8u(15, 0, notField.get(), 1, nullptr), nepErrNullPtr);
}

// The table holds the first root and then its successive products with the field's element 2.
// Starting at 2 in GF(16) gives 2, 4, 8 and then 16 ^ 0x13 = 3; starting at 0x80 in GF(256), the
// second is 0x100 ^ 0x11D = 0x1D.
TEST(RsDecodeInit, LaysOutContextAndRootTable) {
    const struct {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t root;
        std::vector<uint8_t> roots;
    } cases[] = {
        {4, 0x13, 15, 11, 1, {1, 2, 4, 8}},
        {4, 0x13, 15, 11, 2, {2, 4, 8, 3}},
        {4, 0x13, 15, 14, 9, {9}},
        {8, 0x11D, 255, 250, 0x80, {0x80, 0x1D, 0x3A, 0x74, 0xE8}},
    };
    for (const auto &c : cases) {
        TestField f;
        fillField(f, c.m, c.poly, 2);
        // The reported size plus eight guard bytes, which are checked at the end of the loop.
        std::vector<uint8_t> mem(static_cast<size_t>(c.n - c.k + 32) + 8, 0xA5);
        auto *dec = reinterpret_cast<NepsRSDecodeContext_8u *>(mem.data());
        ASSERT_EQ(nepsRSDecodeInit_8u(c.n, c.k, f.get(), c.root, dec), nepOk);
        EXPECT_EQ(dec->tag, static_cast<uint32_t>(nepTagRSDecode));
        EXPECT_EQ(dec->codeLen, c.n);
        EXPECT_EQ(dec->dataLen, c.k);
        // Init leaves this field alone, so it still shows the fill bytes.
        EXPECT_EQ(dec->reserved, 0xA5A5A5A5u);
        EXPECT_EQ(dec->pGF, f.get());
        // The table lies in the same block as the context, right after its 32 bytes. The context
        // thus points into itself, and a byte copy to another place would still refer to the old
        // block.
        EXPECT_EQ(dec->pRootTable, mem.data() + 32);
        EXPECT_EQ(std::vector<uint8_t>(mem.begin() + 32, mem.begin() + 32 + (c.n - c.k)), c.roots);
        // Nothing beyond the reported size is written.
        EXPECT_EQ(std::vector<uint8_t>(mem.end() - 8, mem.end()), std::vector<uint8_t>(8, 0xA5));
    }
}

TEST(RsDecodeBufferSizes, BothQueries) {
    // The sizes follow n + 3 * (n - k + 1) for BM and n + 5 * (n - k + 1) for EE: 255 + 3 * 33 =
    // 354 and 255 + 5 * 33 = 420.
    const struct {
        int m;
        uint32_t poly;
        int n, k, bm, ee;
    } cases[] = {{8, 0x11D, 255, 223, 354, 420}, {8, 0x11D, 2, 1, 8, 12}, {4, 0x13, 15, 11, 30, 40}};
    for (const auto &c : cases) {
        RsCode code(c.m, c.poly, c.n, c.k, 1);
        ASSERT_TRUE(code.ok());
        EXPECT_EQ(code.bmBuf().size(), static_cast<size_t>(c.bm));
        EXPECT_EQ(code.eeBuf().size(), static_cast<size_t>(c.ee));
    }
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    auto *enc = reinterpret_cast<const NepsRSDecodeContext_8u *>(code.enc());
    for (auto query : {nepsRSDecodeBMGetBufferSize_8u, nepsRSDecodeEEGetBufferSize_8u}) {
        int32_t size = kUnset;
        EXPECT_EQ(query(nullptr, &size), nepErrNullPtr);
        EXPECT_EQ(query(code.dec(), nullptr), nepErrNullPtr);
        EXPECT_EQ(query(enc, &size), nepErrWrongContext);
        EXPECT_EQ(size, kUnset);
    }
}

TEST(RsErasureList, AcceptsAndRejectsByTheRules) {
    const int32_t list4[] = {0, 14, 7, 3};
    const int32_t twice[] = {3, 3};
    // The indices are all valid for n = 15, so only the count can cause the refusal.
    const int32_t five[] = {0, 1, 2, 3, 4};
    // The valid first entry makes sure that later entries are checked as well.
    const int32_t high[] = {2, 15};
    const int32_t low[] = {-1};
    const int32_t garbage[] = {999};
    const struct {
        const char *what;
        const int32_t *list;
        int32_t count;
        bool accept;
    } cases[] = {
        {"null list, count 7", nullptr, 7, true},
        {"null list, count -3", nullptr, -3, true},
        {"count 0 is not read", garbage, 0, true},
        {"one to four indices", list4, 4, true},
        {"one index", list4 + 1, 1, true},
        {"repeated index", twice, 2, true},
        {"count above n - k", five, 5, false},
        {"negative count", list4, -1, false},
        {"index n", high, 2, false},
        {"index -1", low, 1, false},
    };
    // Called with n = 15 and n - k = 4. A repeated index is accepted at this stage; whether the
    // word can be repaired is left to the decoders.
    for (const auto &c : cases) EXPECT_EQ(nepdi::rsCheckErasures(c.list, c.count, 15, 4), c.accept) << c.what;
}
