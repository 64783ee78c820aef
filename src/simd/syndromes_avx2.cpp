// Syndromes with AVX2, 32 roots per pass, over the word in code-word order
// (highest power first) in a copy padded at the front to whole 16-byte
// blocks. Each 256-bit accumulator serves two roots, one per 128-bit half,
// and runs Horner's rule over the blocks with the constant x^16 of its root
// (PSHUFB multiplication), so that lane l ends with the sum over blocks a of
// P[16a + l] x^(16(B-1-a)). The 16 lanes are then turned sideways (a byte
// transpose), one root per lane, and folded by Horner's rule over l with the
// lane-wise product by x: lane l carries the power 15 - l.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_kernels.h"
#include "simd/gf_avx2.h"
#include "simd/rs_kernels_avx2.h"

namespace nepdi::avx2 {

namespace {

// log(v^16) = 16 log v mod (q-1), and since q-1 = 2^m - 1 that is log v
// turned by four places within its m bits. A logarithm below q-1 is never all
// ones, and neither is the turned one.
inline uint32_t logTimes16(uint32_t l, int m) {
    const int s = 4 % m;
    if (s == 0) return l;
    return ((l << s) | (l >> (m - s))) & ((1u << m) - 1);
}

// v -> v^16 is linear over GF(2) (the square map four times), so it has
// nibble tables like a product by a constant: they are sums of the images
// of x^b, b < m, taken by one table look-up each. The low table sits in the
// low half and the high table in the high half before both are broadcast.
NibbleTable pow16Table(const NepsGFContext_8u *f) {
    const int m = f->m;
    uint8_t img[8] = {};
    for (int b = 0; b < m; ++b) img[b] = f->expTable[logTimes16(f->logTable[1u << b], m)];
    const __m256i e = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7,
                                       8, 9, 10, 11, 12, 13, 14, 15);
    __m256i t = _mm256_setzero_si256();
    for (int b = 0; b < 4; ++b) {
        const __m256i bit = _mm256_set1_epi8(static_cast<char>(1 << b));
        const __m256i has = _mm256_cmpeq_epi8(_mm256_and_si256(e, bit), bit);
        const __m256i imgs = _mm256_setr_m128i(_mm_set1_epi8(static_cast<char>(img[b])),
                                               _mm_set1_epi8(static_cast<char>(img[4 + b])));
        t = _mm256_xor_si256(t, _mm256_and_si256(has, imgs));
    }
    return {_mm256_permute2x128_si256(t, t, 0x00), _mm256_permute2x128_si256(t, t, 0x11)};
}

// sum_l z[l] x^(15-l) lane by lane, Horner's rule from l = 0 up.
template <int M>
__m256i foldLanes(const __m256i *z, const __m256i *kb) {
    __m256i s = z[0];
    for (int l = 1; l < 16; ++l) s = _mm256_xor_si256(mulLanes<M>(s, kb), z[l]);
    return s;
}

// c <= 32 roots; root i sits in lane i for i < h and in lane 16 + i - h after.
// P holds `blocks` 16-byte blocks, highest power first.
void syndromeGroup(const NepsGFContext_8u *f, const uint8_t *P, int32_t blocks, const uint8_t *roots, int32_t c,
                   uint8_t *S) {
    const int32_t h = (c + 1) / 2;
    alignas(32) uint8_t lanes[32] = {};
    std::memcpy(lanes, roots, static_cast<size_t>(h));
    std::memcpy(lanes + 16, roots + h, static_cast<size_t>(c - h));
    const __m256i X = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes));

    const __m256i X16 = mulNibble(X, pow16Table(f));
    NibbleTable tab[16];
    constantTables(f, X16, tab);

    __m256i W[16];
    const __m256i first = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(P)));
    for (int32_t p = 0; p < h; p += 4) {
        __m256i w0 = first, w1 = first, w2 = first, w3 = first;
        const NibbleTable t0 = tab[p], t1 = tab[p + 1], t2 = tab[p + 2], t3 = tab[p + 3];
        for (int32_t b = 1; b < blocks; ++b) {
            const __m256i d = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(P + 16 * b)));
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
    std::memcpy(S, lanes, static_cast<size_t>(h));
    std::memcpy(S + h, lanes + 16, static_cast<size_t>(c - h));
}

// P (aligned, 256 bytes) is the word in code-word order behind zeros up to
// whole blocks; the roots go 32 at a time.
void paddedSyndromes(const NepsGFContext_8u *f, const uint8_t *P, int32_t blocks, const uint8_t *roots,
                     int32_t count, uint8_t *S) {
    for (int32_t g = 0; g < count; g += 32) {
        const int32_t c = count - g < 32 ? count - g : 32;
        syndromeGroup(f, P, blocks, roots + g, c, S + g);
    }
}

inline uint64_t load64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

void rsWordSyndromeValues(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                          int32_t count, uint8_t *S) {
    alignas(32) uint8_t P[256];
    const int32_t blocks = (n + 15) / 16;
    const int32_t lead = 16 * blocks - n;
    if (n * count <= kShortSyndromeTerms) {
        // The short sums take the lowest power first.
        for (int32_t i = 0; i < n; ++i) P[i] = W[n - 1 - i];
        return rsSyndromeValuesShort(f, P, n, roots, count, S);
    }
    // Powers above n-1 are zero coefficients: Horner may start above the top.
    _mm_store_si128(reinterpret_cast<__m128i *>(P), _mm_setzero_si128());
    std::memcpy(P + lead, W, static_cast<size_t>(n));
    paddedSyndromes(f, P, blocks, roots, count, S);
}

void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S) {
    // Tables cost more than a short word's sums.
    if (n * count <= kShortSyndromeTerms) return rsSyndromeValuesShort(f, R, n, roots, count, S);
    alignas(32) uint8_t P[256];
    const int32_t blocks = (n + 15) / 16;
    const int32_t lead = 16 * blocks - n;
    _mm_store_si128(reinterpret_cast<__m128i *>(P), _mm_setzero_si128());
    // P[lead + j] := R[n-1-j], eight bytes at a time (a reversed 64-bit load
    // is a byte swap of the block at the mirrored offset), the rest by bytes.
    uint8_t *dst = P + lead;
    int32_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const uint64_t v = __builtin_bswap64(load64(R + n - 8 - j));
        std::memcpy(dst + j, &v, 8);
    }
    for (; j < n; ++j) dst[j] = R[n - 1 - j];
    paddedSyndromes(f, P, blocks, roots, count, S);
}

}  // namespace nepdi::avx2
