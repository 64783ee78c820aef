// The Euclidean decoder's division with AVX2: long division in a
// zero-padded copy of the dividend, each step subtracting t * b from 64
// slots at once. b's basis rows b, b x, ..., b x^7 are built once per
// division, so t * b is the sum of the rows at t's bits. For the usual code
// sizes the whole Euclidean loop runs here, on local vectors, with U * quot
// formed the same way from U's rows.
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

namespace {

// The whole loop in local vectors for 16 <= n-k <= 62: x^(n-k+1), every
// remainder and every U then fit 64 slots, and no pass copies a polynomial.
constexpr int32_t kLoopMinParity = 16;
constexpr int32_t kLoopMaxParity = 62;
constexpr int32_t kSlots = 64;

// rows[b][at + t] := (p x^b)[t] for the 32 slots from p (and the next 32
// with two).
inline void storeRows(const NepsGFContext_8u *f, const uint8_t *p, bool two, uint8_t (*rows)[2 * kSlots],
                      int32_t at) {
    __m256i basis[8];
    basisTimesXFast(f, load(p), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at, basis[b]);
    if (!two) return;
    basisTimesXFast(f, load(p + 32), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at + 32, basis[b]);
}

}  // namespace

void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
    const int32_t nk = M->degree - 1;
    if (nk < kLoopMinParity || nk > kLoopMaxParity || T->degree <= te) {
        rsEuclidScalar(lt, Lambda, Omega, T, M, te);
        return;
    }
    const NepsGFContext_8u *f = T->field;
    // Dividend and divisor, zero past their degrees (and 64 slots more, for
    // the last step's upper vector). Each division runs in place in the
    // dividend: its steps cancel the top slots to zero and leave the
    // remainder below, which becomes the next divisor.
    alignas(32) uint8_t rem[2][2 * kSlots] = {};
    std::memcpy(rem[0], M->coeffs, static_cast<size_t>(nk) + 2);
    std::memcpy(rem[1], T->coeffs, static_cast<size_t>(T->degree) + 1);
    uint8_t *a = rem[0];
    uint8_t *b = rem[1];
    int32_t da = nk + 1;
    int32_t db = T->degree;
    // U_prev = 0 and U = 1, zero past their degrees; the degrees of U only
    // grow, so a buffer's upper vector is zero until a U needs it.
    alignas(32) uint8_t u[3][kSlots] = {};
    uint8_t *uPrev = u[0];
    uint8_t *uCur = u[1];
    uint8_t *uNext = u[2];
    int32_t dPrev = 0;
    int32_t dCur = 0;
    uCur[0] = 1;
    alignas(32) uint8_t bRows[8][2 * kSlots];
    // U's rows above 64 zero slots: x^j U is the rows loaded j slots lower.
    alignas(32) uint8_t uRows[8][2 * kSlots] = {};
    uint8_t quot[kSlots];
    while (db > te) {
        // a = quot * b + remainder: t * b is the sum of b's rows at t's bits.
        const bool bTwo = db >= 32;
        storeRows(f, b, bTwo, bRows, 0);
        const uint32_t invLead = lt.N - lt.lg[b[db]];
        for (int32_t i = da; i >= db; --i) {
            const uint8_t t = lt.ex[lt.lg[a[i]] + invLead];
            quot[i - db] = t;
            uint8_t *at = a + i - db;
            __m256i lo = load(at);
            if (bTwo) {
                __m256i hi = load(at + 32);
                for (uint32_t g = t; g != 0; g &= g - 1) {
                    const int bit = __builtin_ctz(g);
                    lo = _mm256_xor_si256(lo, load(bRows[bit]));
                    hi = _mm256_xor_si256(hi, load(bRows[bit] + 32));
                }
                store(at + 32, hi);
            } else {
                for (uint32_t g = t; g != 0; g &= g - 1) lo = _mm256_xor_si256(lo, load(bRows[__builtin_ctz(g)]));
            }
            store(at, lo);
        }
        const int32_t dq = da - db;
        int32_t dr = db - 1;
        while (dr > 0 && a[dr] == 0) --dr;

        // U_next = U * quot + U_prev.
        storeRows(f, uCur, dCur >= 32, uRows, kSlots);
        const int32_t top = dCur + dq > dPrev ? dCur + dq : dPrev;
        __m256i lo = load(uPrev);
        if (top >= 32) {
            __m256i hi = load(uPrev + 32);
            for (int32_t j = 0; j <= dq; ++j)
                for (uint32_t g = quot[j]; g != 0; g &= g - 1) {
                    const uint8_t *row = uRows[__builtin_ctz(g)] + kSlots - j;
                    lo = _mm256_xor_si256(lo, load(row));
                    hi = _mm256_xor_si256(hi, load(row + 32));
                }
            store(uNext + 32, hi);
        } else {
            for (int32_t j = 0; j <= dq; ++j)
                for (uint32_t g = quot[j]; g != 0; g &= g - 1)
                    lo = _mm256_xor_si256(lo, load(uRows[__builtin_ctz(g)] + kSlots - j));
        }
        store(uNext, lo);
        int32_t dn = top;
        while (dn > 0 && uNext[dn] == 0) --dn;

        // The divisor becomes the dividend, the remainder the divisor.
        uint8_t *oldA = a;
        a = b;
        b = oldA;
        da = db;
        db = dr;
        uint8_t *oldPrev = uPrev;
        uPrev = uCur;
        uCur = uNext;
        uNext = oldPrev;
        dPrev = dCur;
        dCur = dn;
    }
    // Lambda and Omega share the factor U(0); the value step does not mind.
    std::memcpy(Omega->coeffs, b, static_cast<size_t>(db) + 1);
    Omega->degree = db;
    normalizeDegree(Omega);
    std::memcpy(Lambda->coeffs, uCur, static_cast<size_t>(dCur) + 1);
    Lambda->degree = dCur;
    normalizeDegree(Lambda);
}

}  // namespace nepdi::avx2
