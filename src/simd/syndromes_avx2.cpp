// Syndromes with AVX2, 32 roots per pass. Each 256-bit accumulator serves two
// roots, one per 128-bit half, and runs Horner's rule over 16-byte blocks of
// the word with the constant x^16 of its root (PSHUFB multiplication), so
// that lane l ends with sum_a R[16a + l] x^(16a). The 16 lanes are then
// turned sideways (a byte transpose), one root per lane, and folded by
// Horner's rule over l with the lane-wise product by x.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_kernels.h"
#include "simd/gf_avx2.h"
#include "simd/rs_kernels_avx2.h"

namespace nepdi::avx2 {

namespace {

// Squaring is linear over GF(2): its nibble tables come from x^(2i), i < 8.
NibbleTable squareTable(const NepsGFContext_8u *f) {
    uint8_t z[8];
    const uint32_t q = static_cast<uint32_t>(f->q);
    uint32_t v = 1;
    for (int i = 0; i < 8; ++i) {
        z[i] = static_cast<uint8_t>(v);
        for (int s = 0; s < 2; ++s) {
            v <<= 1;
            if (v & q) v ^= f->fieldPoly;
        }
    }
    alignas(32) uint8_t lo[32], hi[32];
    for (uint32_t e = 0; e < 16; ++e) {
        uint8_t a = 0, b = 0;
        for (int i = 0; i < 4; ++i)
            if (e & (1u << i)) {
                a = static_cast<uint8_t>(a ^ z[i]);
                b = static_cast<uint8_t>(b ^ z[4 + i]);
            }
        lo[e] = lo[16 + e] = a;
        hi[e] = hi[16 + e] = b;
    }
    return {_mm256_load_si256(reinterpret_cast<const __m256i *>(lo)),
            _mm256_load_si256(reinterpret_cast<const __m256i *>(hi))};
}

// sum_l z[l] x^l lane by lane, Horner's rule from l = 15 down.
template <int M>
__m256i foldLanes(const __m256i *z, const __m256i *kb) {
    __m256i s = z[15];
    for (int l = 14; l >= 0; --l) s = _mm256_xor_si256(mulLanes<M>(s, kb), z[l]);
    return s;
}

// c <= 32 roots; root i sits in lane i for i < h and in lane 16 + i - h after.
void syndromeGroup(const NepsGFContext_8u *f, const uint8_t *Rpad, int32_t blocks, const uint8_t *roots, int32_t c,
                   uint8_t *S) {
    const int32_t h = (c + 1) / 2;
    alignas(32) uint8_t lanes[32] = {};
    for (int32_t i = 0; i < c; ++i) lanes[i < h ? i : 16 + i - h] = roots[i];
    const __m256i X = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes));

    const NibbleTable sq = squareTable(f);
    __m256i X16 = X;
    for (int s = 0; s < 4; ++s) X16 = mulNibble(X16, sq);
    NibbleTable tab[16];
    constantTables(f, X16, tab);

    __m256i W[16];
    for (int32_t p = 0; p < h; p += 4) {
        __m256i w0 = _mm256_setzero_si256(), w1 = w0, w2 = w0, w3 = w0;
        const NibbleTable t0 = tab[p], t1 = tab[p + 1], t2 = tab[p + 2], t3 = tab[p + 3];
        for (int32_t b = blocks - 1; b >= 0; --b) {
            const __m256i d = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(Rpad + 16 * b)));
            w0 = _mm256_xor_si256(mulNibble(w0, t0), d);
            w1 = _mm256_xor_si256(mulNibble(w1, t1), d);
            w2 = _mm256_xor_si256(mulNibble(w2, t2), d);
            w3 = _mm256_xor_si256(mulNibble(w3, t3), d);
        }
        W[p] = w0;
        W[p + 1] = w1;
        W[p + 2] = w2;
        W[p + 3] = w3;
    }
    for (int32_t p = (h + 3) / 4 * 4; p < 16; ++p) W[p] = _mm256_setzero_si256();
    transpose16(W);

    __m256i kb[8];
    basisTimesX(f, X, kb);
    __m256i s;
    switch (f->m) {
    case 2: s = foldLanes<2>(W, kb); break;
    case 3: s = foldLanes<3>(W, kb); break;
    case 4: s = foldLanes<4>(W, kb); break;
    case 5: s = foldLanes<5>(W, kb); break;
    case 6: s = foldLanes<6>(W, kb); break;
    case 7: s = foldLanes<7>(W, kb); break;
    default: s = foldLanes<8>(W, kb); break;
    }
    _mm256_store_si256(reinterpret_cast<__m256i *>(lanes), s);
    for (int32_t i = 0; i < c; ++i) S[i] = lanes[i < h ? i : 16 + i - h];
}

}  // namespace

void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S) {
    // Tables cost more than a short word's sums.
    if (n * count <= kShortSyndromeTerms) return rsSyndromeValuesShort(f, R, n, roots, count, S);
    // Powers n and above are zero coefficients: Horner may start above the top.
    alignas(32) uint8_t Rpad[256] = {};
    std::memcpy(Rpad, R, static_cast<size_t>(n));
    const int32_t blocks = (n + 15) / 16;
    for (int32_t g = 0; g < count; g += 32) {
        const int32_t c = count - g < 32 ? count - g : 32;
        syndromeGroup(f, Rpad, blocks, roots + g, c, S + g);
    }
}

}  // namespace nepdi::avx2
