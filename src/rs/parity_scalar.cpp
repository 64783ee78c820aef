// Portable systematic parity: the division shift register held in 64-bit
// words, eight cells a word, with row tables built per call so that a
// feedback byte costs two row lookups instead of t field products.
//
// Byte by byte, every step waits on the one before: the next feedback byte
// is the register's first cell after this step's row reads. Four message
// bytes at a time break that chain: with r the remainder so far and
// b_0 ... b_3 the next bytes, (r x^4 + x^t (b_0 x^3 + ... + b_3)) mod g is r's
// lower terms raised four powers (its cells moved down four) plus
// u_c * (x^(t+3-c) mod g) for u_c = b_c + r's cell c: four products that do
// not depend on each other.
// That needs rows for four vectors instead of one, which pays once the
// message is long enough for the register's width (kBlockParityMessage).
#include <bit>
#include <cstdint>
#include <cstring>

#include "rs/row_tables.h"
#include "rs/rs_kernels.h"

namespace nepdi {

namespace {

// The register runs four bytes at a time for at most kBlockParityWords
// words (64 cells: the four tables take 8 KiB) and messages of at least
// kBlockParityMessage[words - 1] bytes, byte by byte otherwise: measured
// break-even lengths, where the four tables' set-up is paid back. They are
// lower from five words up, where the byte-by-byte register runs with its
// width unknown at compile time.
constexpr int32_t kBlockParityWords = 8;
constexpr int32_t kBlockParityMessage[kBlockParityWords] = {48, 48, 96, 128, 80, 80, 96, 96};

// Register cell j is byte j % 8 of word j / 8 (bits 8(j%8) ... 8(j%8)+7), by
// shifts, never by memory layout, so the code does not depend on byte order.
// One step: fb = msg ^ cell 0; cells move down one; cells ^= fb * G, where
// G[j] = gen[t-1-j]. Cells at t and above stay zero: G and the rows are zero
// there and the shift only brings zeros in from the top.
template <int NW>
void runRegister(const RowTable<32> &rows, const uint8_t *msg, int32_t k, int32_t nw, uint64_t *out) {
    uint64_t reg[NW > 0 ? NW : 32] = {};
    const int32_t words = NW > 0 ? NW : nw;
    for (int32_t i = 0; i < k; ++i) {
        const uint32_t fb = static_cast<uint32_t>((msg[i] ^ reg[0]) & 0xFFu);
        const uint64_t *lo = rows.lo(fb & 15u);
        const uint64_t *hi = rows.hi(fb >> 4);
        for (int32_t w = 0; w + 1 < words; ++w) reg[w] = ((reg[w] >> 8) | (reg[w + 1] << 56)) ^ lo[w] ^ hi[w];
        reg[words - 1] = (reg[words - 1] >> 8) ^ lo[words - 1] ^ hi[words - 1];
    }
    for (int32_t w = 0; w < words; ++w) out[w] = reg[w];
}

__attribute__((noinline)) void parityByBytes(const NepsGFContext_8u *f, const uint64_t *g, int32_t nw,
                                             const uint8_t *msg, int32_t k, uint64_t *reg) {
    RowTable<32> rows;
    rows.build(f, g, nw);
    switch (nw) {
    case 1: runRegister<1>(rows, msg, k, nw, reg); break;
    case 2: runRegister<2>(rows, msg, k, nw, reg); break;
    case 3: runRegister<3>(rows, msg, k, nw, reg); break;
    case 4: runRegister<4>(rows, msg, k, nw, reg); break;
    default: runRegister<0>(rows, msg, k, nw, reg); break;
    }
}

// The compiler rewrites the four products' sum into one chain through every
// row read; an empty asm on each partial sum keeps the tree.
inline void keepSum(uint64_t &v) { __asm__("" : "+r"(v)); }

// rows[e] = e * v and rows[16 + e] = 16e * v, word by word from register
// sums (see nibbleSums).
template <int NW, int M>
void buildRowsOf(uint32_t poly, const uint64_t *v, uint64_t (*rows)[NW]) {
    for (int w = 0; w < NW; ++w) {
        uint64_t basis[8] = {};
        basis[0] = v[w];
        for (int b = 1; b < M; ++b) basis[b] = lanesTimesX(basis[b - 1], M, poly);
        uint64_t lo[16], hi[16];
        nibbleSums(basis, lo);
        nibbleSums(basis + 4, hi);
        for (int e = 0; e < 16; ++e) {
            rows[e][w] = lo[e];
            rows[16 + e][w] = hi[e];
        }
    }
}

// GF(256), the common case, with the field size fixed at compile time (no
// variable shifts in the x steps); other fields with it as a run-time value.
template <int NW>
void buildRows(const NepsGFContext_8u *f, const uint64_t *v, uint64_t (*rows)[NW]) {
    if (f->m == 8) return buildRowsOf<NW, 8>(f->fieldPoly, v, rows);
    const int32_t m = f->m;
    const uint32_t poly = f->fieldPoly;
    for (int w = 0; w < NW; ++w) {
        uint64_t basis[8];
        basis[0] = v[w];
        for (int b = 1; b < 8; ++b) basis[b] = lanesTimesX(basis[b - 1], m, poly);
        for (int b = 1; b < 8; ++b) basis[b] &= b < m ? ~0ull : 0;
        uint64_t lo[16], hi[16];
        nibbleSums(basis, lo);
        nibbleSums(basis + 4, hi);
        for (int e = 0; e < 16; ++e) {
            rows[e][w] = lo[e];
            rows[16 + e][w] = hi[e];
        }
    }
}

// Byte offset of row (x >> shift) & 15 in rows Stride bytes apart: one shift
// and one mask when Stride is a power of two.
template <uint32_t Stride>
inline uint64_t rowOffset(uint64_t x, int shift) {
    if constexpr ((Stride & (Stride - 1)) == 0) {
        constexpr int sh = std::countr_zero(Stride);
        return (shift >= sh ? x >> (shift - sh) : x << (sh - shift)) & (15u * Stride);
    } else {
        return ((x >> shift) & 15u) * Stride;
    }
}

// Message bytes p[0 .. 3] as cells 0 ... 3 of a word.
inline uint64_t loadCells4(const uint8_t *p) {
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        return static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 | static_cast<uint64_t>(p[2]) << 16 |
               static_cast<uint64_t>(p[3]) << 24;
    }
}

inline const uint64_t *rowAt(const uint8_t *table, uint64_t offset) {
    return reinterpret_cast<const uint64_t *>(table + offset);
}

// Not inlined, like parityByBytes: the caller's frame then holds none of the
// tables, and a call uses one set of them (at most 8 KiB) at a time.
template <int NW>
__attribute__((noinline)) void parityByBlocks(const NepsGFContext_8u *f, const uint64_t *g, const uint8_t *msg, int32_t k, uint64_t *out) {
    // rows[c] for Q_c = x^(t+3-c) mod g: Q_3 = G, Q_(c-1) = x Q_c mod g,
    // which is Q_c moved down one cell plus (its cell 0) * G.
    uint64_t rows[4][32][NW];
    uint64_t q[NW];
    for (int w = 0; w < NW; ++w) q[w] = g[w];
    buildRows<NW>(f, q, rows[3]);
    for (int c = 2; c >= 0; --c) {
        const uint32_t top = static_cast<uint32_t>(q[0] & 0xFFu);
        const uint64_t *lo = rows[3][top & 15u], *hi = rows[3][16u + (top >> 4)];
        for (int w = 0; w < NW; ++w) {
            const uint64_t down = (q[w] >> 8) | (w + 1 < NW ? q[w + 1] << 56 : 0);
            q[w] = down ^ lo[w] ^ hi[w];
        }
        buildRows<NW>(f, q, rows[c]);
    }
    constexpr uint32_t kRow = 8 * NW;
    constexpr uint32_t kTable = 32 * kRow;
    const auto *base = reinterpret_cast<const uint8_t *>(rows);
    uint64_t reg[NW] = {};
    // A short first block takes zeros in front: leading zeros leave the
    // remainder as it is.
    const int32_t head = k % 4;
    for (int32_t i = head - (head != 0 ? 4 : 0); i < k; i += 4) {
        uint64_t b = 0;
        if (i < 0) {
            for (int32_t j = 0; j < head; ++j) b |= static_cast<uint64_t>(msg[j]) << (8 * (4 - head + j));
        } else {
            b = loadCells4(msg + i);
        }
        const uint64_t u = (reg[0] ^ b) & 0xFFFFFFFFu;
        uint64_t next[NW];
        for (int w = 0; w + 1 < NW; ++w) next[w] = (reg[w] >> 32) | (reg[w + 1] << 32);
        next[NW - 1] = reg[NW - 1] >> 32;
        const uint64_t *r0l = rowAt(base, rowOffset<kRow>(u, 0)), *r0h = rowAt(base, 16 * kRow + rowOffset<kRow>(u, 4));
        const uint64_t *r1l = rowAt(base + 1 * kTable, rowOffset<kRow>(u, 8)), *r1h = rowAt(base + 1 * kTable, 16 * kRow + rowOffset<kRow>(u, 12));
        const uint64_t *r2l = rowAt(base + 2 * kTable, rowOffset<kRow>(u, 16)), *r2h = rowAt(base + 2 * kTable, 16 * kRow + rowOffset<kRow>(u, 20));
        const uint64_t *r3l = rowAt(base + 3 * kTable, rowOffset<kRow>(u, 24)), *r3h = rowAt(base + 3 * kTable, 16 * kRow + rowOffset<kRow>(u, 28));
        for (int w = 0; w < NW; ++w) {
            uint64_t a = r0l[w] ^ r0h[w], c = r1l[w] ^ r1h[w], d = r2l[w] ^ r2h[w], e = r3l[w] ^ r3h[w];
            keepSum(a);
            keepSum(c);
            keepSum(d);
            keepSum(e);
            uint64_t ac = a ^ c, de = d ^ e;
            keepSum(ac);
            keepSum(de);
            reg[w] = next[w] ^ ac ^ de;
        }
    }
    for (int w = 0; w < NW; ++w) out[w] = reg[w];
}

}  // namespace

void rsParityScalar(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                    uint8_t *parity) {
    const int32_t nw = (t + 7) / 8;
    uint64_t g[32] = {};
    for (int32_t j = 0; j < t; ++j) g[j / 8] |= static_cast<uint64_t>(gen[t - 1 - j]) << (8 * (j % 8));
    uint64_t reg[32];
    if (nw > kBlockParityWords || k < kBlockParityMessage[nw - 1]) {
        parityByBytes(f, g, nw, msg, k, reg);
    } else {
        switch (nw) {
        case 1: parityByBlocks<1>(f, g, msg, k, reg); break;
        case 2: parityByBlocks<2>(f, g, msg, k, reg); break;
        case 3: parityByBlocks<3>(f, g, msg, k, reg); break;
        case 4: parityByBlocks<4>(f, g, msg, k, reg); break;
        case 5: parityByBlocks<5>(f, g, msg, k, reg); break;
        case 6: parityByBlocks<6>(f, g, msg, k, reg); break;
        case 7: parityByBlocks<7>(f, g, msg, k, reg); break;
        default: parityByBlocks<8>(f, g, msg, k, reg); break;
        }
    }
    // The cells are r_(t-1) ... r_0, code-word order already.
    for (int32_t j = 0; j < t; ++j) parity[j] = static_cast<uint8_t>(reg[j / 8] >> (8 * (j % 8)));
}

}  // namespace nepdi
