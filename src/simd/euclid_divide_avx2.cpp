// The Euclidean decoder's division with AVX2: long division in a
// zero-padded copy of the dividend, each step subtracting t * b from 64
// slots at once. b's basis rows b, b x, ..., b x^7 are built once per
// division, so t * b is the sum of the rows at t's bits. (The whole loop,
// for the usual code sizes, is in euclid_loop_avx2.cpp.)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Divisors of degree below this take the scalar form (the rows cost more
// than they save); above the upper limits the copies would not fit.
constexpr int32_t kMinDegree = 16;
constexpr int32_t kMaxDegree = 63;
constexpr int32_t kMaxDividend = 127;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void store(uint8_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

}  // namespace

void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem) {
    const int32_t n = a->degree;
    if (d < kMinDegree || d > kMaxDegree || n > kMaxDividend) {
        rsEuclidDivideScalar(lt, a, b, d, quotient, rem);
        return;
    }
    const NepsGFContext_8u *f = a->field;
    alignas(32) uint8_t bp[64] = {};
    std::memcpy(bp, b->coeffs, static_cast<size_t>(d) + 1);
    __m256i rowsLo[8];
    __m256i rowsHi[8];
    basisTimesXFast(f, load(bp), rowsLo);
    basisTimesXFast(f, load(bp + 32), rowsHi);
    uint8_t w[kMaxDividend + 1 + 64] = {};
    std::memcpy(w, a->coeffs, static_cast<size_t>(n) + 1);
    uint8_t *Q = quotient->coeffs;
    const uint32_t invLead = lt.N - lt.lg[b->coeffs[d]];
    for (int32_t i = n; i >= d; --i) {
        const uint8_t t = lt.ex[lt.lg[w[i]] + invLead];
        Q[i - d] = t;
        uint8_t *at = w + i - d;
        __m256i lo = load(at);
        __m256i hi = load(at + 32);
        for (uint32_t g = t; g != 0; g &= g - 1) {
            const int bit = __builtin_ctz(g);
            lo = _mm256_xor_si256(lo, rowsLo[bit]);
            hi = _mm256_xor_si256(hi, rowsHi[bit]);
        }
        store(at, lo);
        store(at + 32, hi);
    }
    quotient->degree = n - d;
    std::memcpy(rem->coeffs, w, static_cast<size_t>(d));
    rem->degree = d - 1;
    normalizeDegree(rem);
}

}  // namespace nepdi::avx2
