// Field construction: which polynomials it accepts, the generator it picks,
// the tables it fills, and that a refused call leaves the context alone.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "field_fixture.h"
#include "nepdi.h"

using namespace nepdi_test;

namespace {

// Gives the index of the top set bit: 0x11D has 23 leading zeros, so the result is 31 - 23 = 8.
// __builtin_clz is undefined for 0, so p must be nonzero; bitMod tests for zero before each call
// on its running remainder.
int bitDegree(uint32_t p) { return 31 - __builtin_clz(p); }

// Remainder of a by b over GF(2), bit patterns.
uint32_t bitMod(uint32_t a, uint32_t b) {
    // Each XOR cancels the top bit of a, so its degree falls every round and the loop ends. For a
    // = 5 and b = 3: 5 ^ 6 = 3, then 3 ^ 3 = 0, which shows x^2 + 1 = (x + 1)^2.
    const int db = bitDegree(b);
    while (a != 0 && bitDegree(a) >= db) a ^= b << (bitDegree(a) - db);
    return a;
}

// Irreducible over GF(2) by trial division with every polynomial of degree
// 1 ... deg/2.
bool bruteIrreducible(uint32_t p) {
    const int d = bitDegree(p);
    if (d < 1) return false;
    // A reducible polynomial of degree d has a factor of degree at most d/2, so larger divisors
    // add nothing. Trials start at 2 because the constant 1 divides everything. For d = 1 the
    // bound is 0 and the loop never runs, so both x and x + 1 count as irreducible.
    for (uint32_t t = 2; bitDegree(t) <= d / 2; ++t)
        if (bitMod(p, t) == 0) return false;
    return true;
}

// Multiplicative order of a in the field, by repeated multiplication.
int elementOrder(uint32_t a, uint32_t poly, int m) {
    int order = 1;
    // Stops only when the powers come back to 1, so a must be nonzero and poly irreducible; a zero
    // would loop forever. With poly 0x7 and a = 2 the powers run 2, 3, 1 and the order is 3.
    for (uint32_t x = a; x != 1; x = slowMul(x, a, poly, m)) ++order;
    return order;
}

// One byte per coefficient, constant term first, which is the form nepsGFInit_8u takes: 0x13 with
// m = 4 becomes {1, 1, 0, 0, 1}.
std::vector<uint8_t> polyBytes(uint32_t poly, int m) {
    std::vector<uint8_t> b(static_cast<size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) b[i] = static_cast<uint8_t>((poly >> i) & 1u);
    return b;
}

// Header fields and both tables; the alignment bytes are not part of a field.
void expectSameField(const NepsGFContext_8u *a, const NepsGFContext_8u *b) {
    EXPECT_EQ(a->tag, b->tag);
    EXPECT_EQ(a->m, b->m);
    EXPECT_EQ(a->q, b->q);
    EXPECT_EQ(a->fieldPoly, b->fieldPoly);
    EXPECT_EQ(a->primitiveElement, b->primitiveElement);
    // The tables are compared by content, since each context's pointers lead into its own storage
    // and would differ even for equal fields.
    EXPECT_EQ(std::memcmp(a->expTable, b->expTable, a->q), 0);
    EXPECT_EQ(std::memcmp(a->logTable, b->logTable, a->q), 0);
}

TEST(FieldInit, AcceptsExactlyTheIrreducibleBinaryPolynomials) {
    for (int m = 1; m <= 8; ++m) {
        const int q = 1 << m;
        // Runs over every bit pattern whose top term is x^m, for m = 8 the values 256 to 511, so
        // the leading byte is always 1 and only irreducibility decides.
        for (uint32_t poly = 1u << m; poly < (2u << m); ++poly) {
            TestField tf;
            // The fill has two uses: a refused call must leave all of it in place, and an accepted
            // one must leave it in the alignment bytes.
            std::memset(tf.storage, 0xEE, sizeof tf.storage);
            const std::vector<uint8_t> bytes = polyBytes(poly, m);
            const NepStatus s = nepsGFInit_8u(m, bytes.data(), tf.ctx());
            ASSERT_EQ(s, bruteIrreducible(poly) ? nepOk : nepErrBadArg) << std::hex << poly;
            if (s != nepOk) {
                for (uint8_t byte : tf.storage) ASSERT_EQ(byte, 0xEE) << std::hex << poly;
                continue;
            }
            const NepsGFContext_8u *f = tf.get();
            ASSERT_EQ(f->tag, static_cast<uint32_t>(nepTagGF));
            ASSERT_EQ(f->m, m);
            ASSERT_EQ(f->q, q);
            ASSERT_EQ(f->fieldPoly, poly);
            ASSERT_EQ(f->expTable, tf.storage + 40);
            // The exponent table follows the 40-byte header and the log table follows its q bytes,
            // so for q = 256 the logs start at byte 296.
            ASSERT_EQ(f->logTable, tf.storage + 40 + q);
            // The seven bytes after alpha are never written.
            for (int i = 17; i < 24; ++i) ASSERT_EQ(tf.storage[i], 0xEE);
            const uint8_t *exp = f->expTable;
            const uint8_t *log = f->logTable;
            // The exponent table has one entry more than there are distinct powers; the last wraps
            // round to alpha^(q-1) = 1. Zero has no logarithm, and its mark 255 cannot clash with
            // a real one, as those end at q - 2, at most 254.
            ASSERT_EQ(exp[q - 1], 1);
            ASSERT_EQ(log[0], 255);
            ASSERT_EQ(log[1], 0);
            // In GF(2) the only nonzero element is 1, so the stored generator 2 is not an element
            // and the order search below does not apply.
            if (m == 1) {
                ASSERT_EQ(f->primitiveElement, 2);
                ASSERT_EQ(exp[0], 1);
                continue;
            }
            // alpha: 2 when x generates (the polynomial is primitive), else
            // the smallest generator.
            int alpha = 0;
            if (elementOrder(2, poly, m) == q - 1) {
                alpha = 2;
            } else {
                // The nonzero elements of a finite field form a cyclic group, so a generator
                // exists and the search ends. For 0x11B, where x is not a generator, it stops at
                // 3.
                for (alpha = 1; elementOrder(alpha, poly, m) != q - 1; ++alpha) {
                }
            }
            ASSERT_EQ(f->primitiveElement, alpha) << std::hex << poly;
            // Since alpha generates the field, these q - 1 steps visit each nonzero element once,
            // so every log entry apart from that of zero is checked too.
            uint32_t e = 1;
            for (int i = 0; i < q - 1; ++i) {
                ASSERT_EQ(exp[i], e) << std::hex << poly << " i=" << i;
                ASSERT_EQ(log[e], i) << std::hex << poly << " e=" << e;
                e = slowMul(e, alpha, poly, m);
            }
        }
    }
}

TEST(FieldInit, ExampleTables) {
    struct Case {
        int m;
        uint32_t poly;
        uint8_t alpha;
        std::vector<uint8_t> expHead;
        std::vector<uint8_t> logHead;
    };
    // The heads may be shorter than the tables, and only as many entries as listed are compared.
    // In the first row 128 doubles to 256, and 256 ^ 0x11D = 29. For 0x1F, x has order 5 rather
    // than 15, so 3 is picked.
    const Case cases[] = {
        {8, 0x11D, 2, {1, 2, 4, 8, 16, 32, 64, 128, 29, 58}, {255, 0, 1}},
        {8, 0x11B, 3, {1, 3, 5, 15, 17, 51}, {255, 0}},
        {8, 0x17B, 9, {1, 9}, {255, 0}},
        {2, 0x7, 2, {1, 2, 3, 1}, {255, 0, 1, 2}},
        {4, 0x1F, 3, {1, 3, 5, 15, 14, 13, 8, 7, 9, 4, 12, 11, 2, 6, 10, 1}, {255, 0}},
        {1, 0x3, 2, {1, 1}, {255, 0}},
        {1, 0x2, 2, {1, 1}, {255, 0}},
    };
    for (const Case &c : cases) {
        TestField tf;
        ASSERT_TRUE(initField(tf, c.m, c.poly)) << std::hex << c.poly;
        const NepsGFContext_8u *f = tf.get();
        EXPECT_EQ(f->primitiveElement, c.alpha) << std::hex << c.poly;
        EXPECT_EQ(f->fieldPoly, c.poly);
        EXPECT_EQ(std::vector<uint8_t>(f->expTable, f->expTable + c.expHead.size()), c.expHead) << std::hex << c.poly;
        EXPECT_EQ(std::vector<uint8_t>(f->logTable, f->logTable + c.logHead.size()), c.logHead) << std::hex << c.poly;
    }
    TestField tf;
    ASSERT_TRUE(initField(tf, 8, 0x11D));
    EXPECT_EQ(tf.get()->expTable[255], 1);
    EXPECT_EQ(tf.get()->logTable[29], 8);
}

TEST(FieldInit, BuildsTheHandFilledFixtureFields) {
    struct Case {
        int m;
        uint32_t poly;
        void (*fill)(TestField &);
    };
    const Case cases[] = {{8, 0x11D, fillGF256}, {4, 0x13, fillGF16}, {2, 0x7, fillGF4}, {1, 0x3, fillGF2}};
    for (const Case &c : cases) {
        // The two contexts are compared field by field and not as raw storage, because their
        // alignment bytes may differ.
        TestField built, filled;
        ASSERT_TRUE(initField(built, c.m, c.poly));
        c.fill(filled);
        SCOPED_TRACE(c.m);
        expectSameField(built.get(), filled.get());
    }
}

TEST(FieldInit, RefusalsInCheckOrderLeaveTheContextAlone) {
    const uint8_t good8[] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    // Ten bytes serve two rows: with m = 8 the leading byte is the 0 at index 8, while with m = 9
    // it is the final 1, leaving the range of m as the reason for refusal.
    const uint8_t leadZero[] = {1, 0, 1, 1, 1, 0, 0, 0, 0, 1};
    // Reduced to its low bit, the 2 would turn this into good8, an accepted polynomial, so the row
    // shows that byte values are checked and not masked. The same holds for two1, which would
    // become x.
    const uint8_t lowTwo[] = {1, 2, 1, 1, 1, 0, 0, 0, 1};
    const uint8_t leadTwo[] = {1, 0, 1, 1, 1, 0, 0, 0, 2};
    const uint8_t x8plus1[] = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    const uint8_t x2plus1[] = {1, 0, 1};
    const uint8_t x2[] = {0, 0, 1};
    const uint8_t x2plusx[] = {0, 1, 1};
    const uint8_t two1[] = {2, 1};
    struct Case {
        const char *what;
        int32_t m;
        const uint8_t *poly;
        bool nullContext;
        NepStatus expected;
    };
    const Case cases[] = {
        {"null context", 8, good8, true, nepErrNullPtr},
        {"null polynomial", 8, nullptr, false, nepErrNullPtr},
        {"null beats range", 0, nullptr, false, nepErrNullPtr},
        {"m = 0", 0, good8, false, nepErrRange},
        {"m = 9", 9, leadZero, false, nepErrRange},
        {"m = -1", -1, good8, false, nepErrRange},
        {"m = INT32_MIN", INT32_MIN, good8, false, nepErrRange},
        {"leading byte 0", 8, leadZero, false, nepErrBadArg},
        {"leading byte 2", 8, leadTwo, false, nepErrBadArg},
        {"a lower byte 2", 8, lowTwo, false, nepErrBadArg},
        {"m = 1, constant byte 2", 1, two1, false, nepErrBadArg},
        {"x^8 + 1", 8, x8plus1, false, nepErrBadArg},
        {"x^2 + 1", 2, x2plus1, false, nepErrBadArg},
        {"x^2", 2, x2, false, nepErrBadArg},
        {"x^2 + x", 2, x2plusx, false, nepErrBadArg},
    };
    for (const Case &c : cases) {
        TestField tf;
        fillGF16(tf);  // a valid field that must survive the failed call
        // Taken before the call, so that the raw comparison below covers the whole storage,
        // alignment bytes and the space past the record included.
        TestField before = tf;
        const NepStatus s = nepsGFInit_8u(c.m, c.poly, c.nullContext ? nullptr : tf.ctx());
        EXPECT_EQ(s, c.expected) << c.what;
        EXPECT_EQ(std::memcmp(tf.storage, before.storage, sizeof tf.storage), 0) << c.what;
    }
}

// Construction lays out exactly 2q + 40 bytes: the seven alignment bytes
// after the primitive element and the caller's memory past the record keep
// whatever they held (initField fills the storage with 0xEE first).
TEST(FieldInit, WritesOnlyTheRecord) {
    const struct {
        int m;
        uint32_t poly;
    } cases[] = {{1, 0x3}, {2, 0x7}, {4, 0x13}, {7, 0x89}, {8, 0x11D}};
    for (const auto &c : cases) {
        TestField tf;
        ASSERT_TRUE(initField(tf, c.m, c.poly)) << c.m;
        // The header plus two tables of q bytes: 44 bytes for m = 1 and 552 for m = 8.
        const size_t size = 2 * (size_t{1} << c.m) + 40;
        for (size_t i = 17; i < 24; ++i) EXPECT_EQ(tf.storage[i], 0xEE) << "m=" << c.m << " byte " << i;
        for (size_t i = size; i < sizeof tf.storage; ++i) EXPECT_EQ(tf.storage[i], 0xEE) << "m=" << c.m << " byte " << i;
        EXPECT_EQ(tf.get()->expTable, tf.storage + 40);
        EXPECT_EQ(tf.get()->logTable, tf.storage + 40 + (1 << c.m));
    }
}

TEST(FieldInit, RebuildsOverAnExistingField) {
    TestField tf;
    ASSERT_TRUE(initField(tf, 8, 0x11B));
    // This is 0x13, a GF(16) field built over a GF(256) one. The new record takes 72 bytes and its
    // log table moves from offset 296 to 56, so a pointer or q kept from the old field would show
    // up in the comparison.
    const uint8_t p13[] = {1, 1, 0, 0, 1};
    ASSERT_EQ(nepsGFInit_8u(4, p13, tf.ctx()), nepOk);
    TestField filled;
    fillGF16(filled);
    expectSameField(tf.get(), filled.get());
}

}  // namespace
