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

// log(v^(2^s)) = 2^s log v mod (q-1), and since q-1 = 2^m - 1 that is log v
// turned by s < m places within its m bits. A logarithm below q-1 is never all
// ones, and neither is the turned one.
inline uint32_t turnLog(uint32_t l, int m, int s) {
    return ((l << s) | (l >> (m - s))) & ((1u << m) - 1);
}

// v -> v^(2^s) is linear over GF(2) (the square map s times), so it has
// nibble tables like a product by a constant: they are sums of the images
// of x^b, b < m, taken by one table look-up each. The low table sits in the
// low half and the high table in the high half before both are broadcast.
inline NibbleTable frobeniusTable(const NepsGFContext_8u *f, int s) {
    const int m = f->m;
    while (s >= m) s -= m;
    uint8_t img[8] = {};
    for (int b = 0; b < m; ++b) img[b] = f->expTable[turnLog(f->logTable[1u << b], m, s)];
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

// b[k] = c x^k lane by lane for every k < 8, with no test of the field size:
// from k = m on the values are of no use, but the tables built from them are
// only read at nibbles whose bits lie below m, and the products by them only
// at bits below m. (A test on m per row makes the compiler build the rows in
// memory and copy them.)
inline void timesXPowers(const NepsGFContext_8u *f, __m256i c, __m256i *b) {
    const TimesX timesX(f);
    b[0] = c;
    for (int k = 1; k < 8; ++k) b[k] = timesX(b[k - 1]);
}

// Selectors that spread one root's x^b multiples into its nibble tables.
// The root's half holds the multiples B_0 ... B_7 in bytes 0 ... 7 and the
// neighbour sums B_j + B_(j+1) in bytes 8 ... 15, so one shuffle covers two
// bits of the index: sel[i] (i < 4) picks, at entry e of a table, nothing
// (0x80, PSHUFB's zero) when neither of the bits 2 (i % 2), 2 (i % 2) + 1 of
// e is set, B_j for the first alone, B_(j+1) for the second alone and the
// sum for both, with j = 2 (i % 2) + 4 (i / 2): sel[0], sel[1] make the low
// table, sel[2], sel[3] the high one.
struct Selectors {
    alignas(32) uint8_t sel[4][32];
};

constexpr Selectors makeSelectors() {
    Selectors t{};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 32; ++i) {
            const int j = 2 * (k % 2) + 4 * (k / 2);
            const int bits = ((i & 15) >> (2 * (k % 2))) & 3;
            t.sel[k][i] = static_cast<uint8_t>(bits == 0 ? 0x80 : bits == 1 ? j : bits == 2 ? j + 1 : 8 + j);
        }
    return t;
}

constexpr Selectors kSelectors = makeSelectors();

inline __m256i selector(int k) { return _mm256_load_si256(reinterpret_cast<const __m256i *>(kSelectors.sel[k])); }

// The nibble tables of 32 constants (lane i of c), table[p] holding root p's
// in its low half and root 16+p's in its high half. The multiples c x^b of
// every lane are turned sideways into eight bytes per root (three rounds of
// unpacking, in registers); each root then gets its neighbour sums beside
// them, and each table is two selections of those bytes.
inline void rootTables(const NepsGFContext_8u *f, __m256i c, NibbleTable *table) {
    __m256i b[8];
    timesXPowers(f, c, b);
    __m256i u[8], w[8];
    for (int i = 0; i < 4; ++i) {
        u[2 * i] = _mm256_unpacklo_epi8(b[2 * i], b[2 * i + 1]);
        u[2 * i + 1] = _mm256_unpackhi_epi8(b[2 * i], b[2 * i + 1]);
    }
    // w[g] (g < 4): lanes 4g ... 4g+3 of x^0 ... x^3; w[4 + g]: of x^4 ... x^7.
    for (int h = 0; h < 2; ++h) {
        w[4 * h] = _mm256_unpacklo_epi16(u[4 * h], u[4 * h + 2]);
        w[4 * h + 1] = _mm256_unpackhi_epi16(u[4 * h], u[4 * h + 2]);
        w[4 * h + 2] = _mm256_unpacklo_epi16(u[4 * h + 1], u[4 * h + 3]);
        w[4 * h + 3] = _mm256_unpackhi_epi16(u[4 * h + 1], u[4 * h + 3]);
    }
    const __m256i s0 = selector(0), s1 = selector(1), s2 = selector(2), s3 = selector(3);
    for (int g = 0; g < 4; ++g) {
        // Lanes 4g, 4g+1 and then 4g+2, 4g+3: eight bytes each.
        const __m256i q[2] = {_mm256_unpacklo_epi32(w[g], w[4 + g]), _mm256_unpackhi_epi32(w[g], w[4 + g])};
        for (int k = 0; k < 2; ++k) {
            // Byte j of the sums is B_j + B_(j+1) of the same root for the
            // even j used (j + 1 < 8 stays inside the root's eight bytes).
            const __m256i sums = _mm256_xor_si256(q[k], _mm256_bsrli_epi128(q[k], 1));
            const __m256i r[2] = {_mm256_unpacklo_epi64(q[k], sums), _mm256_unpackhi_epi64(q[k], sums)};
            for (int o = 0; o < 2; ++o) {
                const __m256i lo = _mm256_xor_si256(_mm256_shuffle_epi8(r[o], s0), _mm256_shuffle_epi8(r[o], s1));
                const __m256i hi = _mm256_xor_si256(_mm256_shuffle_epi8(r[o], s2), _mm256_shuffle_epi8(r[o], s3));
                table[4 * g + 2 * k + o] = {lo, hi};
            }
        }
    }
}

// v * c lane by lane with kb[b] = c x^b: each bit of v, brought to the top
// of its byte, selects whether kb[b] joins one of two running sums.
template <int M>
inline __m256i mulLanesSel(__m256i v, const __m256i *kb) {
    __m256i a = _mm256_setzero_si256(), b = a;
    for (int s = M; s < 8; ++s) v = _mm256_add_epi8(v, v);
    for (int k = M - 1; k >= 0; --k) {
        if (k % 2) a = _mm256_blendv_epi8(a, _mm256_xor_si256(a, kb[k]), v);
        else b = _mm256_blendv_epi8(b, _mm256_xor_si256(b, kb[k]), v);
        v = _mm256_add_epi8(v, v);
    }
    return _mm256_xor_si256(a, b);
}

// sum_l z[l] x^(15-l) lane by lane, Horner's rule from l = 0 up.
template <int M>
__m256i foldLanes(const __m256i *z, const __m256i *kb) {
    __m256i s = z[0];
    for (int l = 1; l < 16; ++l) s = _mm256_xor_si256(mulLanesSel<M>(s, kb), z[l]);
    return s;
}

// c <= 32 roots; root i sits in lane i for i < h and in lane 16 + i - h after.
// P holds `blocks` 16-byte blocks, highest power first.
void syndromeGroup(const NepsGFContext_8u *f, const uint8_t *P, int32_t blocks, const uint8_t *roots, int32_t c,
                   uint8_t *S) {
    const int32_t h = (c + 1) / 2;
    // A full group is the root table as it stands (h = 16); a shorter one is
    // laid out through memory.
    alignas(32) uint8_t lanes[32] = {};
    __m256i X;
    if (c == 32) {
        X = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(roots));
    } else {
        std::memcpy(lanes, roots, static_cast<size_t>(h));
        std::memcpy(lanes + 16, roots + h, static_cast<size_t>(c - h));
        X = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes));
    }

    const __m256i X16 = mulNibble(X, frobeniusTable(f, 4));
    NibbleTable tab[16];
    rootTables(f, X16, tab);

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
    // Pairs past the last group only feed lanes of no root after the
    // transpose (lanes p and 16 + p, p >= h), and the fold is lane-wise: any
    // defined value will do, and a copy costs less than clearing memory.
    for (int32_t p = (h + 3) / 4 * 4; p < 16; ++p) W[p] = first;
    transpose16(W);

    __m256i kb[8];
    timesXPowers(f, X, kb);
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
    if (c == 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(S), s);
        return;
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
    if (n < 16) {
        _mm_store_si128(reinterpret_cast<__m128i *>(P), _mm_setzero_si128());
        std::memcpy(P + lead, W, static_cast<size_t>(n));
    } else {
        // Block by block, each stored where the kernel loads it: the top one
        // is the word's first 16 bytes moved up by `lead` with zeros shifted
        // in (a shuffle whose control is a window on 0x80 ..., 0, 1, ...).
        alignas(16) static constexpr uint8_t kShift[32] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                                           0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                                           0,    1,    2,    3,    4,    5,    6,    7,
                                                           8,    9,    10,   11,   12,   13,   14,   15};
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i *>(W));
        const __m128i shift = _mm_loadu_si128(reinterpret_cast<const __m128i *>(kShift + 16 - lead));
        _mm_store_si128(reinterpret_cast<__m128i *>(P), _mm_shuffle_epi8(head, shift));
        for (int32_t b = 1; b < blocks; ++b)
            _mm_store_si128(reinterpret_cast<__m128i *>(P + 16 * b),
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(W + 16 * b - lead)));
    }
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
    // P[lead + j] := R[n-1-j]: 16 bytes at a time from the top, each block
    // reversed by one shuffle, the last (lowest) bytes one by one.
    const __m128i rev = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    uint8_t *dst = P + lead;
    int32_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(R + n - 16 - j));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + j), _mm_shuffle_epi8(v, rev));
    }
    for (; j < n; ++j) dst[j] = R[n - 1 - j];
    paddedSyndromes(f, P, blocks, roots, count, S);
}

}  // namespace nepdi::avx2
