// Vector field arithmetic shared by the AVX2 kernels. Include only from files
// compiled with -mavx2 (*_avx2.cpp): everything here lives in nepdi::avx2, so
// no scalar caller can ever be linked to one of these copies.
//
// Multiplication by a constant c uses the split-nibble form: a PSHUFB table
// of c * e and one of c * 16e (e < 16), so a * c = lo[a & 15] ^ hi[a >> 4].
// Tables are built per call from the field polynomial: x * v is a shift and a
// conditional reduction in every byte lane, and c * e is a sum of c x^b.
#ifndef NEPDI_SIMD_GF_AVX2_H
#define NEPDI_SIMD_GF_AVX2_H

#include <immintrin.h>

#include <cstdint>

#include "nepdi.h"

namespace nepdi::avx2 {

struct NibbleTable {
    __m256i lo, hi;
};

// Multiplication by x in every lane of GF(2^m).
struct TimesX {
    __m256i top, keep, poly;
    explicit TimesX(const NepsGFContext_8u *f)
        : top(_mm256_set1_epi8(static_cast<char>(1u << (f->m - 1)))),
          keep(_mm256_set1_epi8(static_cast<char>(f->q - 1))),
          poly(_mm256_set1_epi8(static_cast<char>(f->fieldPoly & static_cast<uint32_t>(f->q - 1)))) {}
    __m256i operator()(__m256i v) const {
        const __m256i carry = _mm256_cmpeq_epi8(_mm256_and_si256(v, top), top);
        return _mm256_xor_si256(_mm256_and_si256(_mm256_add_epi8(v, v), keep), _mm256_and_si256(carry, poly));
    }
};

inline __m256i mulNibble(__m256i v, __m256i lo, __m256i hi) {
    const __m256i nib = _mm256_set1_epi8(0x0F);
    const __m256i l = _mm256_shuffle_epi8(lo, _mm256_and_si256(v, nib));
    const __m256i h = _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(v, 4), nib));
    return _mm256_xor_si256(l, h);
}

inline __m256i mulNibble(__m256i v, const NibbleTable &t) { return mulNibble(v, t.lo, t.hi); }

// Index of the lowest set bit of e, 1 <= e < 16.
inline int lowBit4(uint32_t e) { return (e & 1u) ? 0 : (e & 2u) ? 1 : (e & 4u) ? 2 : 3; }

// basis[b] = V x^b for b < 8 (zero from b = m on: those bits never occur).
inline void basisTimesX(const NepsGFContext_8u *f, __m256i v, __m256i *basis) {
    const TimesX timesX(f);
    basis[0] = v;
    for (int b = 1; b < 8; ++b) basis[b] = b < f->m ? timesX(basis[b - 1]) : _mm256_setzero_si256();
}

// rows[e] = e * V and rows[16 + e] = 16e * V, lane by lane.
inline void nibbleRows(const NepsGFContext_8u *f, __m256i v, __m256i *rows) {
    __m256i basis[8];
    basisTimesX(f, v, basis);
    rows[0] = _mm256_setzero_si256();
    rows[16] = _mm256_setzero_si256();
    for (uint32_t e = 1; e < 16; ++e) {
        const uint32_t low = e & (0u - e);
        const int b = lowBit4(e);
        rows[e] = _mm256_xor_si256(rows[e ^ low], basis[b]);
        rows[16 + e] = _mm256_xor_si256(rows[16 + (e ^ low)], basis[4 + b]);
    }
}

// One stage of a 16 x 16 byte transpose inside each 128-bit half.
inline void transposeStage(const __m256i *in, __m256i *out) {
    for (int i = 0; i < 8; ++i) {
        out[2 * i] = _mm256_unpacklo_epi8(in[i], in[i + 8]);
        out[2 * i + 1] = _mm256_unpackhi_epi8(in[i], in[i + 8]);
    }
}

// r[i] byte j := r[j] byte i, in each 128-bit half separately.
inline void transpose16(__m256i *r) {
    __m256i t[16];
    transposeStage(r, t);
    transposeStage(t, r);
    transposeStage(r, t);
    transposeStage(t, r);
}

// For 32 constants (lane i of c), the PSHUFB tables of each: table[p] holds
// in its low half the table of lane p and in its high half that of lane 16+p.
inline void constantTables(const NepsGFContext_8u *f, __m256i c, NibbleTable *table) {
    __m256i rows[32];
    nibbleRows(f, c, rows);
    transpose16(rows);
    transpose16(rows + 16);
    for (int p = 0; p < 16; ++p) table[p] = {rows[p], rows[16 + p]};
}

// Lane-wise product v * c with kb[b] = c x^b for every lane's own c: the sum
// of kb[b] over the bits b of v, each bit brought to the top of its byte.
template <int M>
inline __m256i mulLanes(__m256i v, const __m256i *kb) {
    __m256i acc = _mm256_setzero_si256();
    for (int s = M; s < 8; ++s) v = _mm256_add_epi8(v, v);
    for (int b = M - 1; b >= 0; --b) {
        acc = _mm256_xor_si256(acc, _mm256_blendv_epi8(_mm256_setzero_si256(), kb[b], v));
        v = _mm256_add_epi8(v, v);
    }
    return acc;
}

}  // namespace nepdi::avx2

#endif
