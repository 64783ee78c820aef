// The code-word check with AVX2, 32 corrections at a time: lane l carries
// Y_l r_i^(j_l) from one syndrome i to the next by a lane-wise product with
// alpha^(j_l) (the roots are consecutive powers), and each syndrome takes the
// sum of the lanes.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Below this many corrections the scalar check is cheaper than the lane set-up.
constexpr int32_t kScalarCorrections = 4;

// m0 j modulo N for m0, j < N = 2^m - 1: below 2^(2m), so one fold leaves
// at most 2N - 1 and one subtraction the rest (no loop, no branch).
inline uint32_t productModOrder(uint32_t m0, uint32_t j, int32_t m, uint32_t N) {
    uint32_t x = m0 * j;
    x = (x >> m) + (x & N);
    return x >= N ? x - N : x;
}

// Byte s of the low half: the sum of v[s]'s low half; byte s of the high
// half: the sum of v[s]'s high half (v[0 .. 15], overwritten). Each level
// halves the registers and doubles the sums each byte holds: 15 unpack pairs
// for 16 registers instead of a shift-and-add ladder apiece.
inline __m256i halfSums16(__m256i *v) {
    for (int w = 0; w < 8; ++w)
        v[w] = _mm256_xor_si256(_mm256_unpacklo_epi8(v[2 * w], v[2 * w + 1]),
                                _mm256_unpackhi_epi8(v[2 * w], v[2 * w + 1]));
    for (int w = 0; w < 4; ++w)
        v[w] = _mm256_xor_si256(_mm256_unpacklo_epi16(v[2 * w], v[2 * w + 1]),
                                _mm256_unpackhi_epi16(v[2 * w], v[2 * w + 1]));
    for (int w = 0; w < 2; ++w)
        v[w] = _mm256_xor_si256(_mm256_unpacklo_epi32(v[2 * w], v[2 * w + 1]),
                                _mm256_unpackhi_epi32(v[2 * w], v[2 * w + 1]));
    return _mm256_xor_si256(_mm256_unpacklo_epi64(v[0], v[1]), _mm256_unpackhi_epi64(v[0], v[1]));
}

// 32 consecutive syndromes' sums in order, from a register whose low half
// holds the even ones and whose high half the odd ones.
inline __m256i interleaveHalves(__m256i r) {
    const __m128i lo = _mm256_castsi256_si128(r);
    const __m128i hi = _mm256_extracti128_si256(r, 1);
    return _mm256_set_m128i(_mm_unpackhi_epi8(lo, hi), _mm_unpacklo_epi8(lo, hi));
}

// Bytes p[0 .. len-1] (len <= 32) in the low lanes, zeros above: nothing is
// read past the caller's bytes.
inline __m256i loadPartial(const uint8_t *p, int32_t len) {
    if (len >= 32) return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    alignas(32) uint8_t buf[32] = {};
    std::memcpy(buf, p, static_cast<size_t>(len));
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(buf));
}

// Whether sums + synd[base ...] is zero in the syndromes below n - k.
inline bool groupClears(__m256i sums, const uint8_t *synd, int32_t base, int32_t nk) {
    const int32_t len = nk - base < 32 ? nk - base : 32;
    const __m256i bad = _mm256_xor_si256(sums, loadPartial(synd + base, len));
    const __m256i lane = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i live = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(len)), lane);
    return _mm256_testz_si256(bad, live) != 0;
}

// The lanes' starting terms Y_l r_0^(j_l) and the powers alpha^(j_l), for
// up to 32 corrections (zero in the lanes past cnt): a table lookup or two a
// correction, the rest lane-wise products. kb receives the basis of the
// powers; with twin (cnt <= 16) the powers fill the high lanes as well.
template <int M>
inline __m256i startTerms(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *list,
                          const uint8_t *values, int32_t cnt, bool twin, __m256i *kb) {
    const NepsGFContext_8u *f = rs->pGF;
    const uint32_t m0 = f->logTable[rsRoots(rs)[0]];
    const uint32_t N = lt.N;
    alignas(32) uint8_t a[32] = {};
    for (int32_t l = 0; l < cnt; ++l) a[l] = lt.ex[list[l]];
    if (twin) std::memcpy(a + 16, a, 16);
    const __m256i y = loadPartial(values, cnt);
    basisTimesXFast(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(a)), kb);
    // r_0^j = alpha^(m0 j): 1 and alpha^j need no table of their own.
    if (m0 == 0) return y;
    if (m0 == 1) return mulLanes<M>(y, kb);
    alignas(32) uint8_t b[32] = {};
    for (int32_t l = 0; l < cnt; ++l) b[l] = lt.ex[productModOrder(m0, list[l], M, N)];
    __m256i kr[8];
    basisTimesXFast(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(b)), kr);
    return mulLanes<M>(y, kr);
}

// At most 16 corrections: lane l carries syndromes 0, 2, 4, ... and lane
// 16 + l syndromes 1, 3, 5, ... of correction l, both stepped by
// alpha^(2 j_l), so each lane-wise product serves two syndromes. Sixteen
// steps' registers are summed at once and handed to emit(first syndrome,
// sums of 32 syndromes).
template <int M, class Emit>
void pairSums(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *list, const uint8_t *values,
              int32_t c, Emit emit) {
    const int32_t nk = rsParityLen(rs);
    __m256i kx[8];
    const __m256i t0 = startTerms<M>(rs, lt, list, values, c, true, kx);
    // [Y r_0^j | X] times [X | X]: [Y r_1^j | X^2], X = alpha^j.
    const __m256i both = _mm256_permute2x128_si256(t0, kx[0], 0x20);
    const __m256i next = mulLanes<M>(both, kx);
    __m256i v = _mm256_permute2x128_si256(t0, next, 0x20);
    __m256i kb[8];
    basisTimesXFast(rs->pGF, _mm256_permute2x128_si256(next, next, 0x11), kb);
    const int32_t steps = (nk + 1) / 2;
    for (int32_t s0 = 0; s0 < steps; s0 += 16) {
        __m256i r[16];
        for (int32_t s = 0; s < 16; ++s) {
            if (s0 + s < steps) {
                r[s] = v;
                v = mulLanes<M>(v, kb);
            } else {
                r[s] = _mm256_setzero_si256();
            }
        }
        emit(2 * s0, interleaveHalves(halfSums16(r)));
    }
}

// 32 corrections from list[0] on (fewer: zero lanes), one syndrome per
// step; two steps' registers are folded into one (each half the sum of one
// register's halves) and 16 of those summed at once for emit.
template <int M, class Emit>
void laneSums(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *list, const uint8_t *values,
              int32_t cnt, Emit emit) {
    const int32_t nk = rsParityLen(rs);
    __m256i kb[8];
    __m256i v = startTerms<M>(rs, lt, list, values, cnt, false, kb);
    for (int32_t i0 = 0; i0 < nk; i0 += 32) {
        __m256i r[16];
        for (int32_t s = 0; s < 16; ++s) {
            __m256i a = _mm256_setzero_si256(), b = _mm256_setzero_si256();
            if (i0 + 2 * s < nk) {
                a = v;
                v = mulLanes<M>(v, kb);
            }
            if (i0 + 2 * s + 1 < nk) {
                b = v;
                v = mulLanes<M>(v, kb);
            }
            r[s] = _mm256_xor_si256(_mm256_permute2x128_si256(a, b, 0x20), _mm256_permute2x128_si256(a, b, 0x31));
        }
        emit(i0, interleaveHalves(halfSums16(r)));
    }
}

template <int M>
bool check(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd, const uint8_t *list,
           const uint8_t *values, int32_t c) {
    const int32_t nk = rsParityLen(rs);
    if (nk <= 32 && c <= 32) {
        // One register of sums, compared straight with the syndromes.
        __m256i sums = _mm256_setzero_si256();
        const auto keep = [&](int32_t, __m256i s) { sums = s; };
        if (c <= 16) pairSums<M>(rs, lt, list, values, c, keep);
        else laneSums<M>(rs, lt, list, values, c, keep);
        return groupClears(sums, synd, 0, nk);
    }
    // Sums are added 32 syndromes at a time: the slots past n - k take sums
    // that are never read.
    alignas(32) uint8_t acc[256 + 32] = {};
    const auto add = [&](int32_t base, __m256i s) {
        __m256i *a = reinterpret_cast<__m256i *>(acc + base);
        _mm256_storeu_si256(a, _mm256_xor_si256(_mm256_loadu_si256(a), s));
    };
    if (c <= 16) {
        pairSums<M>(rs, lt, list, values, c, add);
    } else {
        for (int32_t l0 = 0; l0 < c; l0 += 32)
            laneSums<M>(rs, lt, list + l0, values + l0, c - l0 < 32 ? c - l0 : 32, add);
    }
    for (int32_t i0 = 0; i0 < nk; i0 += 32)
        if (!groupClears(_mm256_load_si256(reinterpret_cast<const __m256i *>(acc + i0)), synd, i0, nk)) return false;
    return true;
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
