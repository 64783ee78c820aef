// The code-word check with AVX2, 32 corrections at a time: lane l carries
// Y_l r_i^(j_l) from one syndrome i to the next by a lane-wise product with
// alpha^(j_l) (the roots are consecutive powers), and each syndrome takes the
// sum of the lanes.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "gf/gf_arith.h"
#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Below this many corrections the scalar check is cheaper than the lane set-up.
constexpr int32_t kScalarCorrections = 4;

inline uint8_t xorBytes(__m256i v) {
    __m128i x = _mm_xor_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 2));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(x));
}

// The byte sums of each 128-bit half of v: the low half's in lo, the high's in hi.
inline void xorHalves(__m256i v, uint8_t &lo, uint8_t &hi) {
    v = _mm256_xor_si256(v, _mm256_srli_si256(v, 8));
    v = _mm256_xor_si256(v, _mm256_srli_si256(v, 4));
    v = _mm256_xor_si256(v, _mm256_srli_si256(v, 2));
    v = _mm256_xor_si256(v, _mm256_srli_si256(v, 1));
    lo = static_cast<uint8_t>(_mm256_cvtsi256_si32(v));
    hi = static_cast<uint8_t>(_mm256_extract_epi8(v, 16));
}

// At most 16 corrections: lane l carries syndromes 0, 2, 4, ... and lane
// 16 + l syndromes 1, 3, 5, ... of correction l, both stepped by
// alpha^(2 j_l), so each lane-wise product serves two syndromes.
template <int M>
void checkPairs(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *list, const uint8_t *values,
                int32_t c, uint8_t *acc) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t nk = rsParityLen(rs);
    const uint32_t m0 = f->logTable[rsRoots(rs)[0]];
    alignas(32) uint8_t start[32] = {};
    alignas(32) uint8_t step[32] = {};
    const uint32_t N = lt.N;
    for (int32_t l = 0; l < c; ++l) {
        const uint32_t j = list[l];
        const uint32_t ly = lt.lg[values[l]];
        // Y r_0^j and Y r_1^j = Y r_0^j alpha^j; Y = 0 stays 0 (its log is
        // the zero log). j < N, so one subtraction reduces e0 + j and 2 j.
        const uint32_t e0 = m0 == 0 ? 0u : foldModOrder(m0 * j, f->m);
        const uint32_t e1 = e0 + j >= N ? e0 + j - N : e0 + j;
        start[l] = lt.ex[ly + e0];
        start[16 + l] = lt.ex[ly + e1];
        step[l] = step[16 + l] = lt.ex[2 * j >= N ? 2 * j - N : 2 * j];
    }
    __m256i kb[8];
    basisTimesXFast(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(step)), kb);
    __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(start));
    int32_t i = 0;
    for (; i + 1 < nk; i += 2) {
        uint8_t lo, hi;
        xorHalves(v, lo, hi);
        acc[i] ^= lo;
        acc[i + 1] ^= hi;
        v = mulLanes<M>(v, kb);
    }
    if (i < nk) {
        uint8_t lo, hi;
        xorHalves(v, lo, hi);
        acc[i] ^= lo;
    }
}

template <int M>
bool check(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd, const uint8_t *list,
           const uint8_t *values, int32_t c) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t nk = rsParityLen(rs);
    const uint32_t m0 = f->logTable[rsRoots(rs)[0]];
    uint8_t acc[256];
    std::memcpy(acc, synd, static_cast<size_t>(nk));
    if (c <= 16) {
        checkPairs<M>(rs, lt, list, values, c, acc);
        c = 0;
    }
    for (int32_t l0 = 0; l0 < c; l0 += 32) {
        const int32_t cnt = c - l0 < 32 ? c - l0 : 32;
        alignas(32) uint8_t start[32] = {};
        alignas(32) uint8_t step[32] = {};
        for (int32_t l = 0; l < cnt; ++l) {
            const uint32_t j = list[l0 + l];
            const uint8_t y = values[l0 + l];
            step[l] = lt.ex[j];
            // Y * r_0^j = alpha^(log Y + j m0); Y = 0 stays 0 (its log is the zero log).
            start[l] = lt.ex[lt.lg[y] + foldModOrder(m0 * j, f->m)];
        }
        __m256i kb[8];
        basisTimesXFast(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(step)), kb);
        __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(start));
        for (int32_t i = 0; i < nk; ++i) {
            acc[i] ^= xorBytes(v);
            v = mulLanes<M>(v, kb);
        }
    }
    uint8_t any = 0;
    for (int32_t i = 0; i < nk; ++i) any |= acc[i];
    return any == 0;
}

}  // namespace

bool rsCorrectionsClearSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                 const uint8_t *list, const uint8_t *values, int32_t c) {
    if (c < kScalarCorrections) return rsCorrectionsClearSyndromesScalar(rs, lt, synd, list, values, c);
    switch (rs->pGF->m) {
    case 1: return check<1>(rs, lt, synd, list, values, c);
    case 2: return check<2>(rs, lt, synd, list, values, c);
    case 3: return check<3>(rs, lt, synd, list, values, c);
    case 4: return check<4>(rs, lt, synd, list, values, c);
    case 5: return check<5>(rs, lt, synd, list, values, c);
    case 6: return check<6>(rs, lt, synd, list, values, c);
    case 7: return check<7>(rs, lt, synd, list, values, c);
    default: return check<8>(rs, lt, synd, list, values, c);
    }
}

}  // namespace nepdi::avx2
