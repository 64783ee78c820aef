// Encoder context, generator polynomial and systematic encoding: sizes,
// check order, untouched outputs on failure, worked examples and aliasing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rs_fixture.h"

using namespace nepdi_test;

namespace {

// No size is negative, so this value still being there proves that the output was not written.
constexpr int32_t kUnset = -12345;

// Returns degree + 1 coefficients, lowest power first: {12, 1, 3, 15, 1} stands for x^4 + 15x^3 +
// 3x^2 + x + 12.
std::vector<uint8_t> genCoeffs(NepsRSEncodeContext_8u *enc) {
    const NepsPolyGFContext_8u &g = enc->genPoly;
    return std::vector<uint8_t>(g.coeffs, g.coeffs + g.degree + 1);
}

}  // namespace

TEST(RsEncodeSize, ReportsSizeOrRefusesLengths) {
    // An accepted size is 64 bytes plus the n - k + 1 generator coefficients, for example 64 + 5 =
    // 69 for n = 15, k = 11.
    const struct {
        int32_t n, k, size;
        NepStatus st;
    } cases[] = {
        {15, 11, 69, nepOk},    {255, 223, 97, nepOk},  {255, 239, 81, nepOk},  {2, 1, 66, nepOk},
        {255, 254, 66, nepOk},  {255, 1, 319, nepOk},   {200, 100, 165, nepOk}, {256, 1, 0, nepErrRange},
        {1, 0, 0, nepErrRange}, {10, 0, 0, nepErrRange}, {10, 10, 0, nepErrRange}, {10, -1, 0, nepErrRange},
        {1, 1, 0, nepErrRange},
    };
    for (const auto &c : cases) {
        int32_t size = kUnset;
        EXPECT_EQ(nepsRSEncodeGetSize_8u(c.n, c.k, &size), c.st) << c.n << "," << c.k;
        EXPECT_EQ(size, c.st == nepOk ? c.size : kUnset) << c.n << "," << c.k;
    }
    // Null pointer and bad lengths together: the pointer is reported.
    EXPECT_EQ(nepsRSEncodeGetSize_8u(256, 0, nullptr), nepErrNullPtr);
}

TEST(RsEncodeInit, ChecksInOrderAndLeavesMemoryUntouchedOnFailure) {
    TestField gf256, gf16, gf4, gf2, notField;
    fillGF256(gf256);
    fillGF16(gf16);
    fillGF4(gf4);
    fillGF2(gf2);
    fillGF16(notField);
    notField.ctx()->tag = nepTagPolyGF;
    // The field sets the limit n <= q - 1, so GF(4) takes n = 3 but not 4, while in GF(2) no
    // length is left that has room for a check symbol. The root must lie between 1 and q - 1.
    const struct {
        const NepsGFContext_8u *f;
        int32_t n, k;
        uint8_t root;
        NepStatus st;
    } cases[] = {
        {gf256.get(), 255, 223, 1, nepOk},
        {gf256.get(), 256, 223, 1, nepErrRange},
        {gf256.get(), 255, 223, 255, nepOk},
        {gf2.get(), 2, 1, 1, nepErrRange},
        {gf4.get(), 2, 1, 1, nepOk},
        {gf4.get(), 3, 1, 3, nepOk},
        {gf4.get(), 4, 1, 1, nepErrRange},
        {gf16.get(), 15, 11, 15, nepOk},
        {gf16.get(), 16, 11, 1, nepErrRange},
        {gf16.get(), 16, 11, 0, nepErrRange},  // lengths before the root
        {gf16.get(), 15, 11, 16, nepErrBadArg},
        {gf16.get(), 15, 11, 0, nepErrBadArg},
        {gf16.get(), 15, 15, 1, nepErrRange},
        {gf16.get(), 15, 0, 1, nepErrRange},
        {gf16.get(), 1, 0, 1, nepErrRange},
        {notField.get(), 300, 0, 0, nepErrWrongContext},  // tag before lengths
        {nullptr, 15, 11, 1, nepErrNullPtr},
    };
    for (const auto &c : cases) {
        // Larger than the biggest context accepted here, which takes 97 bytes, and filled with a
        // known value so that a failed call can be seen to have written nothing.
        std::vector<uint8_t> mem(400, 0xA5);
        EXPECT_EQ(nepsRSEncodeInit_8u(c.n, c.k, c.f, c.root, reinterpret_cast<NepsRSEncodeContext_8u *>(mem.data())),
                  c.st)
            << c.n << "," << c.k << " root " << int(c.root);
        if (c.st != nepOk) {
            EXPECT_EQ(mem, std::vector<uint8_t>(400, 0xA5));
        }
    }
    EXPECT_EQ(nepsRSEncodeInit_8u(15, 0, notField.get(), 1, nullptr), nepErrNullPtr);
}

TEST(RsEncodeInit, LaysOutContextAndBuildsGenerator) {
    // The generator is the product of (x + r) over the n - k roots. For roots 1 and 2 that is x^2
    // + 3x + 2, stored as {2, 3, 1}. For roots 2, 4, 8 and 16 the coefficient of x^3 is their sum,
    // 2 ^ 4 ^ 8 ^ 16 = 30.
    const struct {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t root;
        std::vector<uint8_t> g;
    } cases[] = {
        {4, 0x13, 15, 11, 1, {12, 1, 3, 15, 1}},
        {8, 0x11D, 255, 253, 1, {2, 3, 1}},
        {8, 0x11D, 255, 251, 2, {116, 231, 216, 30, 1}},
        {8, 0x11D, 20, 19, 77, {77, 1}},  // n - k = 1: x + r
    };
    for (const auto &c : cases) {
        TestField f;
        fillField(f, c.m, c.poly, 2);
        const int t = c.n - c.k;
        // Exactly the reported size, n - k + 65.
        std::vector<uint8_t> mem(static_cast<size_t>(t + 65), 0xA5);
        auto *enc = reinterpret_cast<NepsRSEncodeContext_8u *>(mem.data());
        ASSERT_EQ(nepsRSEncodeInit_8u(c.n, c.k, f.get(), c.root, enc), nepOk);
        EXPECT_EQ(enc->tag, static_cast<uint32_t>(nepTagRSEncode));
        EXPECT_EQ(enc->codeLen, c.n);
        EXPECT_EQ(enc->dataLen, c.k);
        EXPECT_EQ(enc->reserved, 0xA5A5A5A5u);
        EXPECT_EQ(enc->pGF, f.get());
        // This pointer and genPoly.coeffs lead back into the context's own memory, so an
        // initialised context cannot be moved by copying its bytes.
        EXPECT_EQ(enc->pGenPoly, &enc->genPoly);
        EXPECT_EQ(enc->genPoly.tag, static_cast<uint32_t>(nepTagPolyGF));
        // There is room for the coefficients of degrees 0 to t and no more.
        EXPECT_EQ(enc->genPoly.capacity, t + 1);
        EXPECT_EQ(enc->genPoly.degree, t);
        EXPECT_EQ(enc->genPoly.reserved, 0xA5A5A5A5u);
        EXPECT_EQ(enc->genPoly.field, f.get());
        EXPECT_EQ(enc->genPoly.coeffs, mem.data() + 64);
        EXPECT_EQ(genCoeffs(enc), c.g);
        int32_t size = kUnset;
        EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(enc, &size), nepOk);
        // The work buffer takes n + (n - k) bytes, for example 15 + 4 = 19.
        EXPECT_EQ(size, 2 * c.n - c.k);
    }
}

TEST(RsEncodeBufferSize, ChecksPointersAndTag) {
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    int32_t size = kUnset;
    EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(code.enc(), &size), nepOk);
    EXPECT_EQ(size, 19);
    // Reset, because the successful call above stored 19 and the last check needs to see that the
    // three refused calls write nothing.
    size = kUnset;
    EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(nullptr, &size), nepErrNullPtr);
    EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(code.enc(), nullptr), nepErrNullPtr);
    EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(reinterpret_cast<const NepsRSEncodeContext_8u *>(code.dec()), &size),
              nepErrWrongContext);
    EXPECT_EQ(size, kUnset);
}

TEST(RsEncode, WorkedExamples) {
    std::vector<uint8_t> msg239(239);
    // Gives 5, 42, 79 and so on, wrapping at 256: j = 7 yields 264 - 256 = 8.
    for (int j = 0; j < 239; ++j) msg239[static_cast<size_t>(j)] = static_cast<uint8_t>((37 * j + 5) % 256);
    const std::vector<uint8_t> parity239 = {0xD9, 0x75, 0xA6, 0xCB, 0x45, 0x9A, 0xF3, 0xFB,
                                            0x48, 0xFD, 0xB4, 0x3C, 0x0D, 0x98, 0x16, 0x88};
    // The second row can be checked by hand. A message that ends in a single 1 is x^4 once shifted
    // by the four check symbols, and its remainder is the generator without its leading term. Read
    // from the highest power down, {12, 1, 3, 15, 1} gives 15, 3, 1, 12.
    const struct {
        int m;
        uint32_t poly;
        int n, k;
        std::vector<uint8_t> msg, parity;
    } cases[] = {
        {4, 0x13, 15, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {3, 3, 12, 12}},
        {4, 0x13, 15, 11, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {15, 3, 1, 12}},
        {4, 0x13, 15, 11, std::vector<uint8_t>(11, 0), {0, 0, 0, 0}},
        {4, 0x13, 15, 1, {5}, {}},  // k = 1: filled in below from g
        {8, 0x11D, 255, 239, msg239, parity239},
    };
    for (const auto &c : cases) {
        RsCode code(c.m, c.poly, c.n, c.k, 1);
        ASSERT_TRUE(code.ok());
        std::vector<uint8_t> expect = c.msg;
        // An empty parity marks the row whose check symbols are computed here. With k = 1 the
        // shifted message is msg[0] * x^14 and the generator has degree 14, so one division step
        // gives the whole remainder.
        if (c.parity.empty()) {
            // msg[0] times g_(t-1), ..., g_0.
            const NepsPolyGFContext_8u &g = code.enc()->genPoly;
            // Starts below the leading coefficient, which is 1 and cancels the message symbol. The
            // word stores high powers first, hence the downward loop.
            for (int i = g.degree - 1; i >= 0; --i) expect.push_back(static_cast<uint8_t>(code.mul(c.msg[0], g.coeffs[i])));
        } else {
            expect.insert(expect.end(), c.parity.begin(), c.parity.end());
        }
        EXPECT_EQ(code.encode(c.msg), expect) << "n=" << c.n << " k=" << c.k;
    }
}

TEST(RsEncode, ChecksInOrderAndWritesNothingOnFailure) {
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    std::vector<uint8_t> high(11, 7);
    high[4] = 16;  // not an element of GF(16)
    // A decoder context has a valid tag of the wrong kind, so it gets past the null check and
    // fails at the tag.
    auto *wrong = reinterpret_cast<const NepsRSEncodeContext_8u *>(code.dec());
    struct Case {
        const char *what;
        const uint8_t *msg;
        bool nullWord, nullBuf;
        const NepsRSEncodeContext_8u *ctx;
        NepStatus st;
    };
    // Rows carry later faults as well, which fixes the order: null pointers, then the tag, then
    // the message bytes.
    const Case cases[] = {
        {"null message", nullptr, false, false, wrong, nepErrNullPtr},
        {"null word", high.data(), true, false, wrong, nepErrNullPtr},
        {"null buffer", high.data(), false, true, wrong, nepErrNullPtr},
        {"null context", high.data(), false, false, nullptr, nepErrNullPtr},
        {"wrong tag before range", high.data(), false, false, wrong, nepErrWrongContext},
        {"byte >= q", high.data(), false, false, code.enc(), nepErrRange},
    };
    for (const Case &c : cases) {
        // 15 is n and 19 is the buffer size 2 * 15 - 11. Both fills must survive every failed
        // call.
        std::vector<uint8_t> word(15, 0x5A), buf(19, 0x3C);
        EXPECT_EQ(nepsRSEncode_8u(c.msg, c.nullWord ? nullptr : word.data(), c.ctx, c.nullBuf ? nullptr : buf.data()),
                  c.st)
            << c.what;
        EXPECT_EQ(word, std::vector<uint8_t>(15, 0x5A)) << c.what;
        EXPECT_EQ(buf, std::vector<uint8_t>(19, 0x3C)) << c.what;
    }
    // In GF(256) every byte is an element.
    RsCode big(8, 0x11D, 20, 12, 1);
    ASSERT_TRUE(big.ok());
    // 0xFF is the largest byte and still below q = 256, so the range check must let it through.
    EXPECT_EQ(big.encode(std::vector<uint8_t>(12, 0xFF)).size(), 20u);
}

// The message may lie at the buffer's start, the code word may be left there,
// and message and code word may overlap in any way.
TEST(RsEncode, AliasingGivesTheSeparateResult) {
    RsCode code(8, 0x11D, 40, 25, 3);
    ASSERT_TRUE(code.ok());
    std::mt19937 rng(5);
    const std::vector<uint8_t> msg = randomMessage(rng, 25, 256);
    // The reference is encoded with message, word and buffer apart; each aliased call below must
    // match it.
    const std::vector<uint8_t> expect = code.encode(msg);
    ASSERT_EQ(expect.size(), 40u);
    // The size the encoder reports, 2 * n - k = 55.
    const int bufLen = 2 * 40 - 25;
    {
        std::vector<uint8_t> buf(static_cast<size_t>(bufLen), 0xEE);
        std::vector<uint8_t> word(40);
        std::memcpy(buf.data(), msg.data(), 25);
        // The encoder reads the message from memory that it also uses for its work, so it must not
        // overwrite message bytes it still needs.
        ASSERT_EQ(nepsRSEncode_8u(buf.data(), word.data(), code.enc(), buf.data()), nepOk);
        EXPECT_EQ(word, expect) << "message at the buffer";
    }
    {
        std::vector<uint8_t> buf(static_cast<size_t>(bufLen), 0xEE);
        ASSERT_EQ(nepsRSEncode_8u(msg.data(), buf.data(), code.enc(), buf.data()), nepOk);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 40), expect) << "code word at the buffer";
    }
    {
        std::vector<uint8_t> buf(static_cast<size_t>(bufLen), 0xEE);
        std::memcpy(buf.data(), msg.data(), 25);
        ASSERT_EQ(nepsRSEncode_8u(buf.data(), buf.data(), code.enc(), buf.data()), nepOk);
        EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 40), expect) << "all three at one address";
    }
    // The shift is where the word starts relative to the message. At 24 the word's first byte
    // falls on the message's last, the smallest overlap on that side; negative shifts start the
    // word before the message.
    for (int shift : {0, 3, -3, 24, -24}) {
        std::vector<uint8_t> area(120, 0xEE), buf(static_cast<size_t>(bufLen));
        // An offset of 50 keeps every shift inside the area: the word starts no lower than 26 and
        // ends no higher than 50 + 24 + 40 = 114 of 120.
        uint8_t *m = area.data() + 50;
        std::memcpy(m, msg.data(), 25);
        ASSERT_EQ(nepsRSEncode_8u(m, m + shift, code.enc(), buf.data()), nepOk);
        EXPECT_EQ(std::vector<uint8_t>(m + shift, m + shift + 40), expect) << "code word at message + " << shift;
    }
}
