// The value step's evaluations with AVX2: Omega and D at 32 points per pass
// by Horner's rule, each lane multiplying by its own point (a lane-wise
// product from the basis X, X x, ..., X x^7 of every lane's point).
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Below this many points the basis set-up and a pass over every coefficient
// cost more than the scalar evaluation.
constexpr int32_t kScalarPoints = 4;

inline __m256i splat(uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }

// v * X + a lane by lane, kb[b] = X x^b. Each bit of v is brought to the top
// of its byte by its own shift (a 16-bit shift moves no bit across the byte's
// top) and the terms are summed as a tree: a Horner step then waits on one
// shift, one select and three sums instead of a chain through every bit.
// The zero is hidden from the compiler, which would otherwise turn every
// select into a compare and a mask: two operations where the select is one,
// and a pass over 32 points is bound by their number.
template <int M>
inline __m256i mulAddLanes(__m256i v, const __m256i *kb, __m256i a) {
    __m256i zero = _mm256_setzero_si256();
    __asm__("" : "+x"(zero));
    __m256i t[8];
    for (int b = 0; b < M; ++b) {
        const __m256i s = b == 7 ? v : _mm256_slli_epi16(v, 7 - b);
        t[b] = _mm256_blendv_epi8(zero, kb[b], s);
    }
    for (int b = M; b < 8; ++b) t[b] = _mm256_setzero_si256();
    if (M <= 4) {
        return _mm256_xor_si256(_mm256_xor_si256(_mm256_xor_si256(t[0], t[1]), _mm256_xor_si256(t[2], t[3])), a);
    }
    const __m256i l = _mm256_xor_si256(_mm256_xor_si256(t[0], t[1]), _mm256_xor_si256(t[2], t[3]));
    const __m256i h = _mm256_xor_si256(_mm256_xor_si256(t[4], t[5]), _mm256_xor_si256(t[6], t[7]));
    return _mm256_xor_si256(_mm256_xor_si256(l, a), h);
}

// P(X) lane by lane, stepping through P's coefficients by stride (1, or 2 to
// read the even ones only when kb holds the basis of X^2).
template <int M>
inline __m256i horner(const uint8_t *P, int32_t top, int32_t stride, const __m256i *kb) {
    __m256i v = splat(P[top]);
    for (int32_t t = top - stride; t >= 0; t -= stride) v = mulAddLanes<M>(v, kb, splat(P[t]));
    return v;
}

template <int M>
void evalAll(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D, const uint8_t *list,
             int32_t c, uint8_t *num, uint8_t *den) {
    const uint32_t N = lt.N;
    const uint8_t *O = Omega->coeffs;
    const uint8_t *P = D->coeffs;
    const int32_t dO = Omega->degree;
    const int32_t dD = D->degree;
    bool evenD = true;
    for (int32_t t = 1; t <= dD; t += 2) evenD = evenD && P[t] == 0;
    for (int32_t i0 = 0; i0 < c; i0 += 32) {
        const int32_t cnt = c - i0 < 32 ? c - i0 : 32;
        alignas(32) uint8_t x[32] = {};
        for (int32_t i = 0; i < cnt; ++i) {
            const uint32_t j = list[i0 + i];
            x[i] = lt.ex[j == 0 ? 0 : N - j];
        }
        const __m256i xv = _mm256_load_si256(reinterpret_cast<const __m256i *>(x));
        __m256i kx[8];
        basisTimesXFast(f, xv, kx);
        alignas(32) uint8_t vo[32];
        alignas(32) uint8_t vd[32];
        __m256i v;
        __m256i w;
        if (evenD) {
            // D has even powers only: D(X) is a polynomial in X^2 of half the
            // length. Its steps are interleaved with Omega's, one to two, so
            // that the two chains run side by side rather than one after the
            // other.
            __m256i kx2[8];
            basisTimesXFast(f, mulLanes<M>(xv, kx), kx2);
            v = splat(O[dO]);
            w = splat(P[dD & ~1]);
            int32_t a = dO - 1;
            int32_t b = (dD & ~1) - 2;
            for (; a >= 1 && b >= 0; a -= 2, b -= 2) {
                v = mulAddLanes<M>(v, kx, splat(O[a]));
                w = mulAddLanes<M>(w, kx2, splat(P[b]));
                v = mulAddLanes<M>(v, kx, splat(O[a - 1]));
            }
            for (; a >= 0; --a) v = mulAddLanes<M>(v, kx, splat(O[a]));
            for (; b >= 0; b -= 2) w = mulAddLanes<M>(w, kx2, splat(P[b]));
        } else {
            v = horner<M>(O, dO, 1, kx);
            w = horner<M>(P, dD, 1, kx);
        }
        _mm256_store_si256(reinterpret_cast<__m256i *>(vo), v);
        _mm256_store_si256(reinterpret_cast<__m256i *>(vd), w);
        std::memcpy(num + i0, vo, static_cast<size_t>(cnt));
        std::memcpy(den + i0, vd, static_cast<size_t>(cnt));
    }
}

// Coefficients lo and hi of P (0 past its degree) in the low and high lanes.
inline __m256i splatPair(const uint8_t *P, int32_t deg, int32_t lo, int32_t hi) {
    const uint8_t a = lo <= deg ? P[lo] : 0;
    const uint8_t b = hi <= deg ? P[hi] : 0;
    return _mm256_set_m128i(_mm_set1_epi8(static_cast<char>(b)), _mm_set1_epi8(static_cast<char>(a)));
}

// P(X) = Pe(X^2) + X Po(X^2) for 16 points given in both halves: Horner on
// Pe in the low lanes and Po in the high ones at once, over the coefficients
// at stride 2 * step from start (start and start + step in each pair), in
// the square whose basis is kSq; kx is the basis of X itself. Low lanes of
// the result hold P(X).
template <int M>
inline __m256i hornerPairs(const uint8_t *P, int32_t deg, int32_t step, const __m256i *kSq, const __m256i *kx) {
    const int32_t top = deg / (2 * step);
    __m256i v = splatPair(P, deg, 2 * step * top, 2 * step * top + step);
    for (int32_t s = top - 1; s >= 0; --s)
        v = _mm256_xor_si256(mulLanes<M>(v, kSq), splatPair(P, deg, 2 * step * s, 2 * step * s + step));
    const __m256i odd = mulLanes<M>(v, kx);
    return _mm256_xor_si256(v, _mm256_permute2x128_si256(odd, odd, 0x01));
}

// At most 16 points: every lane-wise product serves two coefficients.
template <int M>
void evalHalves(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den) {
    const uint32_t N = lt.N;
    const uint8_t *P = D->coeffs;
    const int32_t dD = D->degree;
    bool evenD = true;
    for (int32_t t = 1; t <= dD; t += 2) evenD = evenD && P[t] == 0;
    alignas(32) uint8_t x[32] = {};
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t j = list[i];
        x[i] = x[16 + i] = lt.ex[j == 0 ? 0 : N - j];
    }
    const __m256i xv = _mm256_load_si256(reinterpret_cast<const __m256i *>(x));
    __m256i kx[8];
    basisTimesXFast(f, xv, kx);
    __m256i kx2[8];
    basisTimesXFast(f, mulLanes<M>(xv, kx), kx2);
    alignas(32) uint8_t vo[32];
    alignas(32) uint8_t vd[32];
    _mm256_store_si256(reinterpret_cast<__m256i *>(vo), hornerPairs<M>(Omega->coeffs, Omega->degree, 1, kx2, kx));
    if (evenD) {
        // D(X) = E(X^2) with E's coefficients D_0, D_2, ...: pairs in X^4.
        __m256i kx4[8];
        basisTimesXFast(f, mulLanes<M>(kx2[0], kx2), kx4);
        _mm256_store_si256(reinterpret_cast<__m256i *>(vd), hornerPairs<M>(P, dD, 2, kx4, kx2));
    } else {
        _mm256_store_si256(reinterpret_cast<__m256i *>(vd), hornerPairs<M>(P, dD, 1, kx2, kx));
    }
    std::memcpy(num, vo, static_cast<size_t>(c));
    std::memcpy(den, vd, static_cast<size_t>(c));
}

}  // namespace

void rsEvalErrata(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                  const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den) {
    if (c < kScalarPoints) {
        rsEvalErrataScalar(f, lt, Omega, D, list, c, num, den);
        return;
    }
    if (c <= 16) {
        switch (f->m) {
        case 1: evalHalves<1>(f, lt, Omega, D, list, c, num, den); break;
        case 2: evalHalves<2>(f, lt, Omega, D, list, c, num, den); break;
        case 3: evalHalves<3>(f, lt, Omega, D, list, c, num, den); break;
        case 4: evalHalves<4>(f, lt, Omega, D, list, c, num, den); break;
        case 5: evalHalves<5>(f, lt, Omega, D, list, c, num, den); break;
        case 6: evalHalves<6>(f, lt, Omega, D, list, c, num, den); break;
        case 7: evalHalves<7>(f, lt, Omega, D, list, c, num, den); break;
        default: evalHalves<8>(f, lt, Omega, D, list, c, num, den); break;
        }
        return;
    }
    switch (f->m) {
    case 1: evalAll<1>(f, lt, Omega, D, list, c, num, den); break;
    case 2: evalAll<2>(f, lt, Omega, D, list, c, num, den); break;
    case 3: evalAll<3>(f, lt, Omega, D, list, c, num, den); break;
    case 4: evalAll<4>(f, lt, Omega, D, list, c, num, den); break;
    case 5: evalAll<5>(f, lt, Omega, D, list, c, num, den); break;
    case 6: evalAll<6>(f, lt, Omega, D, list, c, num, den); break;
    case 7: evalAll<7>(f, lt, Omega, D, list, c, num, den); break;
    default: evalAll<8>(f, lt, Omega, D, list, c, num, den); break;
    }
}

}  // namespace nepdi::avx2
