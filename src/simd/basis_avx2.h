// The basis V, V x, ..., V x^7 that the decoding steps' lane-wise products
// and row sums are built from, with a shorter step for GF(256). Include only
// from files compiled with -mavx2 (everything here lives in nepdi::avx2).
#ifndef NEPDI_SIMD_BASIS_AVX2_H
#define NEPDI_SIMD_BASIS_AVX2_H

#include <immintrin.h>

#include "nepdi.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

// basisTimesX's result. In GF(256) x v is v + v (the byte drops the top bit)
// plus the field polynomial's low byte where v's top bit was set, and that
// bit is exactly the blend's selector: three operations a step, not six.
inline void basisTimesXFast(const NepsGFContext_8u *f, __m256i v, __m256i *basis) {
    if (f->m != 8) {
        basisTimesX(f, v, basis);
        return;
    }
    const __m256i poly = _mm256_set1_epi8(static_cast<char>(f->fieldPoly & 0xFFu));
    basis[0] = v;
    for (int b = 1; b < 8; ++b) {
        const __m256i w = basis[b - 1];
        basis[b] = _mm256_xor_si256(_mm256_add_epi8(w, w), _mm256_blendv_epi8(_mm256_setzero_si256(), poly, w));
    }
}

// The field's nibble products, for steps that multiply by many constants a
// call: rows[e] = e * V and rows[16 + e] = 16e * V for V = (0, 1, ..., 15 |
// 0, 16, ..., 240). Built once, they give any constant's PSHUFB tables as
// two rows summed (tablesOfConstant), so the set-up does not grow with the
// number of constants.
inline void nibbleProductRows(const NepsGFContext_8u *f, __m256i *rows) {
    const __m256i v = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 16, 32, 48, 64, 80,
                                       96, 112, -128, -112, -96, -80, -64, -48, -32, -16);
    nibbleRows(f, v, rows);
}

// Constant c's tables from those rows: c * e in both halves of lo, c * 16e
// in both halves of hi, each half a sum of two rows' halves, broadcast as
// they are loaded.
inline NibbleTable tablesOfConstant(const __m256i *rows, uint32_t c) {
    const __m128i *r0 = reinterpret_cast<const __m128i *>(rows + (c & 15u));
    const __m128i *r1 = reinterpret_cast<const __m128i *>(rows + 16 + (c >> 4));
    return {_mm256_xor_si256(_mm256_broadcastsi128_si256(_mm_load_si128(r0)),
                             _mm256_broadcastsi128_si256(_mm_load_si128(r1))),
            _mm256_xor_si256(_mm256_broadcastsi128_si256(_mm_load_si128(r0 + 1)),
                             _mm256_broadcastsi128_si256(_mm_load_si128(r1 + 1)))};
}

}  // namespace nepdi::avx2

#endif
