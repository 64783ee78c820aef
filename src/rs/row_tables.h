// Per-call multiplication rows for the portable kernels: for a fixed vector V
// of up to 256 field elements packed eight to a 64-bit word, lo(e) = e * V
// and hi(e) = (16 e) * V for every nibble e, so that a * V = lo(a & 15) ^
// hi(a >> 4) costs two row reads whatever the length of V. Built from V by
// doubling (multiplication by x, eight lanes at a time) and sums, without a
// table lookup per lane.
#ifndef NEPDI_RS_ROW_TABLES_H
#define NEPDI_RS_ROW_TABLES_H

#include <cstdint>

#include "nepdi.h"

namespace nepdi {

// x * v in every byte lane of a word at once, for elements of GF(2^m).
inline uint64_t lanesTimesX(uint64_t v, int32_t m, uint32_t fieldPoly) {
    const uint64_t ones = 0x0101010101010101ull;
    const uint64_t top = (v >> (m - 1)) & ones;
    const uint64_t keep = ones * ((1u << (m - 1)) - 1u);
    return ((v & keep) << 1) ^ (top * (fieldPoly & ((1u << m) - 1u)));
}

// out[e] = sum of b[i] over the bits i of e, e < 16. Written as a fixed
// sequence of register sums: building a row from the row just stored makes
// every row wait on a store-to-load round trip, which cost several times the
// sums themselves.
inline void nibbleSums(const uint64_t *b, uint64_t *out) {
    const uint64_t b01 = b[0] ^ b[1], b23 = b[2] ^ b[3];
    const uint64_t low[4] = {0, b[0], b[1], b01};
    const uint64_t high[4] = {0, b[2], b[3], b23};
    for (int h = 0; h < 4; ++h)
        for (int l = 0; l < 4; ++l) out[4 * h + l] = high[h] ^ low[l];
}

// rows[e] = e * v and rows[16 + e] = 16e * v for one word v of eight lanes,
// with the field size fixed at compile time for GF(256) (no variable shifts
// in the x steps).
template <int M>
inline void wordRowsOf(uint64_t v, uint32_t fieldPoly, uint64_t *rows) {
    uint64_t basis[8] = {};
    basis[0] = v;
    for (int b = 1; b < M; ++b) basis[b] = lanesTimesX(basis[b - 1], M, fieldPoly);
    nibbleSums(basis, rows);
    nibbleSums(basis + 4, rows + 16);
}

inline void wordRows(uint64_t v, int32_t m, uint32_t fieldPoly, uint64_t *rows) {
    if (m == 8) return wordRowsOf<8>(v, fieldPoly, rows);
    uint64_t basis[8];
    basis[0] = v;
    for (int b = 1; b < 8; ++b) basis[b] = lanesTimesX(basis[b - 1], m, fieldPoly) & (b < m ? ~0ull : 0);
    nibbleSums(basis, rows);
    nibbleSums(basis + 4, rows + 16);
}

template <int MaxWords>
class RowTable {
public:
    // v: nw words (nw <= MaxWords).
    void build(const NepsGFContext_8u *f, const uint64_t *v, int32_t nw) {
        nw_ = nw;
        for (int32_t w = 0; w < nw; ++w) {
            uint64_t basis[8];
            basis[0] = v[w];
            for (int b = 1; b < 8; ++b) basis[b] = b < f->m ? lanesTimesX(basis[b - 1], f->m, f->fieldPoly) : 0;
            uint64_t lo[16], hi[16];
            nibbleSums(basis, lo);
            nibbleSums(basis + 4, hi);
            for (uint32_t e = 0; e < 16; ++e) {
                row(e)[w] = lo[e];
                row(16 + e)[w] = hi[e];
            }
        }
    }
    const uint64_t *lo(uint32_t e) const { return cells_ + e * static_cast<uint32_t>(nw_); }
    const uint64_t *hi(uint32_t e) const { return cells_ + (16u + e) * static_cast<uint32_t>(nw_); }

private:
    uint64_t *row(uint32_t r) { return cells_ + r * static_cast<uint32_t>(nw_); }
    uint64_t cells_[32 * MaxWords];
    int32_t nw_ = 0;
};

}  // namespace nepdi

#endif
