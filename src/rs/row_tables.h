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

template <int MaxWords>
class RowTable {
public:
    // v: nw words (nw <= MaxWords).
    void build(const NepsGFContext_8u *f, const uint64_t *v, int32_t nw) {
        nw_ = nw;
        uint64_t basis[8][MaxWords];
        for (int32_t w = 0; w < nw; ++w) basis[0][w] = v[w];
        for (int b = 1; b < 8; ++b)
            for (int32_t w = 0; w < nw; ++w) basis[b][w] = b < f->m ? lanesTimesX(basis[b - 1][w], f->m, f->fieldPoly) : 0;
        for (int32_t w = 0; w < nw; ++w) {
            row(0)[w] = 0;
            row(16)[w] = 0;
        }
        // e = e' + lowest bit of e, built in increasing order.
        for (uint32_t e = 1; e < 16; ++e) {
            const uint32_t low = e & (0u - e);
            const int b = low == 1 ? 0 : low == 2 ? 1 : low == 4 ? 2 : 3;
            for (int32_t w = 0; w < nw; ++w) {
                row(e)[w] = row(e ^ low)[w] ^ basis[b][w];
                row(16 + e)[w] = row(16 + (e ^ low))[w] ^ basis[4 + b][w];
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
