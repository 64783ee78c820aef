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

}  // namespace nepdi::avx2

#endif
