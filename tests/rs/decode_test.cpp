// Both decoders through their interface: fixed damage patterns on the
// standard and a shortened code, the word the mended decoders must refuse,
// erasure-list handling, check order, untouched outputs and the code word at
// the work buffer's address.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "rs_fixture.h"

using namespace nepdi_test;

namespace {

using Decoder = NepStatus (*)(const int32_t *, int32_t, uint8_t *, const NepsRSDecodeContext_8u *, uint8_t *);

// Ties a decoder to the RsCode member function that returns its own work buffer. The pairing
// matters because the two decoders need different sizes: for n = 15, k = 11 the BM buffer has 30
// bytes and the EE buffer 40.
struct Named {
    const char *name;
    Decoder fn;
    std::vector<uint8_t> &(RsCode::*buf)();
};
const Named kDecoders[] = {{"BM", nepsRSDecodeBM_8u, &RsCode::bmBuf}, {"EE", nepsRSDecodeEE_8u, &RsCode::eeBuf}};

// Decodes in place, with the word and the work buffer in separate memory. A null eras means no
// erasures, whatever count holds.
NepStatus run(const Named &d, RsCode &code, std::vector<uint8_t> &word, const int32_t *eras, int32_t count) {
    return d.fn(eras, count, word.data(), code.dec(), (code.*d.buf)().data());
}

// Code word at the work buffer's address: the buffer's first n bytes.
NepStatus runShared(const Named &d, RsCode &code, std::vector<uint8_t> &word, const int32_t *eras, int32_t count) {
    std::vector<uint8_t> &buf = (code.*d.buf)();
    // The copy relies on the work buffer holding at least n bytes, as both reported sizes do: 354
    // and 420 for n = 255, k = 223.
    std::memcpy(buf.data(), word.data(), word.size());
    const NepStatus st = d.fn(eras, count, buf.data(), code.dec(), buf.data());
    // Copied back whatever the status, so a caller can also check that a refused word came out as
    // it went in.
    std::memcpy(word.data(), buf.data(), word.size());
    return st;
}

}  // namespace

TEST(RsDecode, RepairsFixedPatterns) {
    // Repair is possible while 2 * nErr + nEras <= n - k. Apart from the single-error row, the
    // rows sit exactly on that bound: 2 * 11 + 10 = 32 = 255 - 223, and 2 * 7 + 16 = 30 = 90 - 60.
    // Rows with four numbers take the defaults below: GF(256) with polynomial 0x11D, element 2 and
    // first root 1.
    const struct {
        int n, k, nErr, nEras;
        int m = 8;
        uint32_t poly = 0x11D;
        uint8_t alpha = 2, root = 1;
    } cases[] = {
        {255, 223, 16, 0}, {255, 223, 0, 32}, {255, 223, 11, 10}, {255, 223, 1, 0},
        {20, 12, 4, 0},    {20, 12, 0, 8},    {20, 12, 3, 2},
        // Fields whose primitive element is not x (irreducible, not primitive
        // polynomials): roots, locators and values all go by that element.
        {255, 223, 16, 0, 8, 0x11B, 3, 1}, {255, 223, 11, 10, 8, 0x11B, 3, 3}, {90, 60, 7, 16, 8, 0x17B, 9, 6},
        {15, 9, 3, 0, 4, 0x1F, 3, 1},      {15, 9, 1, 4, 4, 0x1F, 3, 3},
    };
    std::mt19937 rng(11);
    for (const auto &c : cases) {
        // The constructor takes the first root before alpha, the reverse of their order in the
        // case rows.
        RsCode code(c.m, c.poly, c.n, c.k, c.root, c.alpha);
        ASSERT_TRUE(code.ok());
        const std::vector<uint8_t> cw = code.encode(randomMessage(rng, c.k, code.q()));
        ASSERT_TRUE(code.isCodeWord(cw)) << "poly " << c.poly << " n=" << c.n;
        std::vector<uint8_t> word = cw;
        const std::vector<int32_t> eras = damage(rng, word, code.q(), c.nErr, c.nEras);
        for (const Named &d : kDecoders) {
            for (bool shared : {false, true}) {
                // The decoders repair the word in place, so each run needs a fresh copy of the
                // damaged one.
                std::vector<uint8_t> w = word;
                const NepStatus st = shared ? runShared(d, code, w, eras.data(), c.nEras)
                                            : run(d, code, w, eras.data(), c.nEras);
                EXPECT_EQ(st, nepOk) << d.name << " poly " << c.poly << " n=" << c.n << " " << c.nErr << "+"
                                     << c.nEras << " shared " << shared;
                EXPECT_EQ(w, cw) << d.name << " poly " << c.poly << " n=" << c.n << " " << c.nErr << "+" << c.nEras
                                 << " shared " << shared;
            }
        }
    }
}

// First byte (power n-1) and last byte (power 0, the last root the search
// can find), alone and together, in a full and a shortened code.
TEST(RsDecode, FindsErrorsAtBothEnds) {
    for (int n : {255, 20}) {
        // With n - k = 8, up to four errors can be repaired. One or two errors are well inside
        // that, so a failure here points to the positions and not to the amount of damage.
        RsCode code(8, 0x11D, n, n - 8, 1);
        ASSERT_TRUE(code.ok());
        std::mt19937 rng(static_cast<unsigned>(n));
        const std::vector<uint8_t> cw = code.encode(randomMessage(rng, n - 8, 256));
        for (const std::vector<int> &at : {std::vector<int>{0}, {n - 1}, {0, n - 1}}) {
            std::vector<uint8_t> word = cw;
            // XOR with a nonzero value is certain to change the byte, and in GF(256) the result is
            // still a field element.
            for (int p : at) word[static_cast<size_t>(p)] ^= 0x5C;
            for (const Named &d : kDecoders) {
                std::vector<uint8_t> w = word;
                EXPECT_EQ(run(d, code, w, nullptr, 0), nepOk) << d.name << " n=" << n;
                EXPECT_EQ(w, cw) << d.name << " n=" << n;
            }
        }
    }
}

// Damage beyond the bound: refused with the entry bytes, or a code word.
TEST(RsDecode, BeyondTheBoundNeverReturnsANonCodeWord) {
    // The bound is (n - k) / 2 errors: 16 for the first code and 4 for the second. The rows go one
    // past it, and the last has more errors than the code has check symbols, 9 against 8.
    const struct {
        int n, k, nErr;
    } cases[] = {{255, 223, 17}, {20, 12, 5}, {20, 12, 9}};
    std::mt19937 rng(3);
    for (const auto &c : cases) {
        RsCode code(8, 0x11D, c.n, c.k, 1);
        ASSERT_TRUE(code.ok());
        for (int trial = 0; trial < 10; ++trial) {
            std::vector<uint8_t> word = code.encode(randomMessage(rng, c.k, 256));
            // The returned list is not used. The decoders are told of no erasures and must treat
            // all the damage as errors.
            damage(rng, word, 256, c.nErr, 0);
            for (const Named &d : kDecoders) {
                for (bool shared : {false, true}) {
                    std::vector<uint8_t> w = word;
                    const NepStatus st = shared ? runShared(d, code, w, nullptr, 0) : run(d, code, w, nullptr, 0);
                    // Both outcomes are legal. A word this damaged can lie within reach of a
                    // different code word, and the decoder then reports nepOk with that one. The
                    // other branch therefore asks for a code word and not for the one that was
                    // encoded.
                    if (st == nepErrUncorrectable) {
                        EXPECT_EQ(w, word) << d.name;
                    } else {
                        EXPECT_EQ(st, nepOk) << d.name;
                        EXPECT_TRUE(code.isCodeWord(w)) << d.name;
                    }
                }
            }
        }
    }
}

// S = 1 + 14x in GF(16): the locator iteration cancels itself (BM) or never
// starts (EE), so nothing would be corrected; the word is not a code word.
TEST(RsDecode, RefusesTheWordWhoseLocatorEndsAsOne) {
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    // As a polynomial the word is x^3 + 14x^2 + 13x + 12, because the last byte has power 0. Its
    // values at the roots 1, 2, 4 and 8 are 14, 0, 0 and 0; at 1, for example, 1 ^ 14 ^ 13 ^ 12 =
    // 14. One nonzero value is enough to make it no code word, although the locator alone would
    // suggest that there is nothing to repair.
    std::vector<uint8_t> word(15, 0);
    word[11] = 1;
    word[12] = 14;
    word[13] = 13;
    word[14] = 12;
    ASSERT_FALSE(code.isCodeWord(word));
    for (const Named &d : kDecoders) {
        for (bool shared : {false, true}) {
            std::vector<uint8_t> w = word;
            const NepStatus st = shared ? runShared(d, code, w, nullptr, 0) : run(d, code, w, nullptr, 0);
            EXPECT_EQ(st, nepErrUncorrectable) << d.name << " shared " << shared;
            EXPECT_EQ(w, word) << d.name << " shared " << shared;
        }
    }
}

TEST(RsDecode, CodeWordsComeBackUnchanged) {
    RsCode code(4, 0x13, 15, 11, 2);
    ASSERT_TRUE(code.ok());
    std::mt19937 rng(8);
    const std::vector<uint8_t> cw = code.encode(randomMessage(rng, 11, 16));
    // Count 2 passes index 3 twice and count 3 adds index 9. Both fit n - k = 4, and a repeated
    // index does no harm when the word has no damage.
    const int32_t eras[] = {3, 3, 9};
    for (const Named &d : kDecoders) {
        for (int32_t count : {0, 2, 3}) {
            for (bool shared : {false, true}) {
                std::vector<uint8_t> w = cw;
                const NepStatus st = shared ? runShared(d, code, w, eras, count) : run(d, code, w, eras, count);
                EXPECT_EQ(st, nepOk) << d.name << " count " << count;
                EXPECT_EQ(w, cw) << d.name << " count " << count;
            }
        }
    }
}

TEST(RsDecode, ErasureListForms) {
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    std::mt19937 rng(21);
    const std::vector<uint8_t> cw = code.encode(randomMessage(rng, 11, 16));
    // Two errors are the most that n - k = 4 allows, so they can be repaired only if the decoder
    // sees no erasures at all.
    std::vector<uint8_t> twoErrors = cw;
    twoErrors[2] ^= 6;
    twoErrors[10] ^= 1;
    std::vector<uint8_t> fourErased = cw;
    const int32_t four[] = {14, 0, 7, 5};
    // The + 1 keeps the change nonzero for position 0. The values are 15, 1, 8 and 6, all below
    // 16, so the bytes stay elements of GF(16).
    for (int32_t p : four) fourErased[static_cast<size_t>(p)] ^= static_cast<uint8_t>(p + 1);
    std::vector<uint8_t> oneError = cw;
    oneError[3] ^= 9;
    // Neither value is a valid index for n = 15, so reading the list would end in nepErrBadArg
    // instead of nepOk.
    const int32_t junk[] = {999, -5};
    // The list passes the argument checks, and the one error at index 3 could be repaired without
    // it. Listing that index twice is what turns the result into nepErrUncorrectable.
    const int32_t twice[] = {3, 3};
    const struct {
        const char *what;
        const std::vector<uint8_t> *word;
        const int32_t *list;
        int32_t count;
        NepStatus st;
    } cases[] = {
        {"null list, count 5: no erasures", &twoErrors, nullptr, 5, nepOk},
        {"null list, count -3", &twoErrors, nullptr, -3, nepOk},
        {"count 0, list not read", &twoErrors, junk, 0, nepOk},
        {"four erasures", &fourErased, four, 4, nepOk},
        {"index listed twice", &oneError, twice, 2, nepErrUncorrectable},
    };
    for (const auto &c : cases) {
        for (const Named &d : kDecoders) {
            for (bool shared : {false, true}) {
                std::vector<uint8_t> w = *c.word;
                const NepStatus st = shared ? runShared(d, code, w, c.list, c.count) : run(d, code, w, c.list, c.count);
                EXPECT_EQ(st, c.st) << d.name << ": " << c.what;
                EXPECT_EQ(w, c.st == nepOk ? cw : *c.word) << d.name << ": " << c.what;
            }
        }
    }
}

TEST(RsDecode, ChecksInOrderAndWritesNothingOnFailure) {
    RsCode code(4, 0x13, 15, 11, 1);
    ASSERT_TRUE(code.ok());
    // The rows below combine faults so that the status shows which check ran first. The order is
    // null pointers, context tag, erasure list, then word bytes.
    std::vector<uint8_t> high(15, 3);
    high[6] = 16;  // not an element of GF(16)
    std::vector<uint8_t> good(15, 3);
    // Index 15 equals n, one past the last valid index.
    const int32_t bad[] = {15};
    const int32_t okList[] = {1, 2};
    // An encoder context is a valid object with the wrong tag, so the decoder has to refuse it by
    // the tag before using any other field.
    auto *wrong = reinterpret_cast<const NepsRSDecodeContext_8u *>(code.enc());
    struct Case {
        const char *what;
        const std::vector<uint8_t> *word;
        bool nullWord, nullBuf;
        const NepsRSDecodeContext_8u *ctx;
        const int32_t *list;
        int32_t count;
        NepStatus st;
    };
    // In the row with too many erasures the count is 5 but okList has two entries. The count must
    // be refused before the list is read, or the read would run past the array.
    const Case cases[] = {
        {"null word", &high, true, false, wrong, bad, 1, nepErrNullPtr},
        {"null buffer", &high, false, true, wrong, bad, 1, nepErrNullPtr},
        {"null context", &high, false, false, nullptr, bad, 1, nepErrNullPtr},
        {"wrong tag before the list", &high, false, false, wrong, bad, 1, nepErrWrongContext},
        {"list before the bytes", &high, false, false, code.dec(), bad, 1, nepErrBadArg},
        {"too many erasures", &good, false, false, code.dec(), okList, 5, nepErrBadArg},
        {"byte >= q", &high, false, false, code.dec(), okList, 2, nepErrRange},
        {"byte >= q, no list", &high, false, false, code.dec(), nullptr, 0, nepErrRange},
    };
    for (const Case &c : cases) {
        for (const Named &d : kDecoders) {
            std::vector<uint8_t> w = *c.word;
            // A separate buffer of the right size with a known fill, so that a single byte written
            // before a failed check shows up.
            std::vector<uint8_t> buf((code.*d.buf)().size(), 0x3C);
            EXPECT_EQ(d.fn(c.list, c.count, c.nullWord ? nullptr : w.data(), c.ctx, c.nullBuf ? nullptr : buf.data()),
                      c.st)
                << d.name << ": " << c.what;
            EXPECT_EQ(w, *c.word) << d.name << ": " << c.what;
            EXPECT_EQ(buf, std::vector<uint8_t>(buf.size(), 0x3C)) << d.name << ": " << c.what;
        }
    }
}

// Decoders write nothing past the sizes they report, whatever the outcome.
TEST(RsDecode, StaysWithinTheReportedBuffer) {
    RsCode code(8, 0x11D, 20, 12, 1);
    ASSERT_TRUE(code.ok());
    std::mt19937 rng(99);
    // With two erasures and n - k = 8, three errors are the limit: 2 * 3 + 2 = 8. Zero and three
    // must be repairable, while five and twelve take the decoders through their failure paths.
    for (int nErr : {0, 3, 5, 12}) {
        std::vector<uint8_t> word = code.encode(randomMessage(rng, 12, 256));
        const std::vector<int32_t> eras = damage(rng, word, 256, nErr, 2);
        for (const Named &d : kDecoders) {
            const size_t size = (code.*d.buf)().size();
            // The last 16 bytes are a guard area that the decoder is not told about.
            std::vector<uint8_t> buf(size + 16, 0x77);
            std::vector<uint8_t> w = word;
            const NepStatus st = d.fn(eras.data(), 2, w.data(), code.dec(), buf.data());
            EXPECT_TRUE(st == nepOk || st == nepErrUncorrectable) << d.name;
            EXPECT_EQ(std::vector<uint8_t>(buf.begin() + static_cast<long>(size), buf.end()),
                      std::vector<uint8_t>(16, 0x77))
                << d.name << " " << nErr << " errors";
        }
    }
}
