// The Berlekamp-Massey iteration with AVX2, for codes with 16 <= n-k <= 62
// (two vectors hold every polynomial it touches); others take the scalar
// form. The same steps as the scalar form, computed 32 coefficients at a time:
// - products of two polynomials' coefficients (the discrepancies, and the
//   evaluator's coefficients) take the bits of one side against the basis
//   S, S x, ..., S x^7 of the reversed syndromes, built once per decode;
// - T is kept as its basis T, T x, ..., T x^7 (each moved one slot down for
//   x * T like the polynomial itself), so delta * T is the sum of the basis
//   entries at delta's bits. T is stored undivided (the old locator) with
//   the log of the divisor kept aside, which folds into delta.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

constexpr int32_t kMaxParity = 62;
// Below this the per-decode basis rows cost more than the scalar iteration
// (at n-k = 16 the vector form runs fewer instructions but takes longer).
constexpr int32_t kMinParity = 17;
constexpr int32_t kWidth = 64;
// Slots of one basis row: n-k moves down plus the two vectors.
constexpr int32_t kRow = 128;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void store(uint8_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

inline uint8_t xorBytes(__m256i v) {
    __m128i x = _mm_xor_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 8));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 4));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 2));
    x = _mm_xor_si128(x, _mm_srli_si128(x, 1));
    return static_cast<uint8_t>(_mm_cvtsi128_si32(x));
}

// Lane-wise v * w where rows[b] + off holds w x^b.
template <int M>
inline __m256i mulByRows(__m256i v, const uint8_t (*rows)[kRow], int32_t off) {
    __m256i acc = _mm256_setzero_si256();
    for (int s = M; s < 8; ++s) v = _mm256_add_epi8(v, v);
    for (int b = M - 1; b >= 0; --b) {
        acc = _mm256_xor_si256(acc, _mm256_blendv_epi8(_mm256_setzero_si256(), load(rows[b] + off), v));
        v = _mm256_add_epi8(v, v);
    }
    return acc;
}

// sum over t < 32 * vectors of a[t] * w[t], w given by its basis rows at off.
template <int M>
inline uint8_t dot(const uint8_t *a, int32_t vectors, const uint8_t (*rows)[kRow], int32_t off) {
    __m256i acc = mulByRows<M>(load(a), rows, off);
    if (vectors > 1) acc = _mm256_xor_si256(acc, mulByRows<M>(load(a + 32), rows, off + 32));
    return xorBytes(acc);
}

// rows[b][at + t] := (p x^b)[t] for the 64 slots of p; with narrow, p has
// no coefficient past slot 31 and the upper slots are cleared only.
inline void storeBasis(const NepsGFContext_8u *f, const uint8_t *p, uint8_t (*rows)[kRow], int32_t at, bool narrow) {
    __m256i basis[8];
    basisTimesXFast(f, load(p), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at, basis[b]);
    if (narrow) {
        for (int b = 0; b < 8; ++b) store(rows[b] + at + 32, _mm256_setzero_si256());
        return;
    }
    basisTimesXFast(f, load(p + 32), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at + 32, basis[b]);
}

template <int M>
void run(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C, const Poly *S) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t nk = rsParityLen(rs);
    uint8_t *lam = Lambda->coeffs;
    const uint8_t *syn = S->coeffs;

    // Reversed syndromes, zero past S_0: slot nk - i + t holds S_(i-t).
    alignas(32) uint8_t sr[kRow] = {};
    for (int32_t k = 0; k <= nk; ++k) sr[k] = syn[nk - k];
    uint8_t srRows[8][kRow];
    for (int32_t v = 0; v < kRow; v += 32) {
        __m256i basis[8];
        // Past slot n-k every row is zero: no basis to work out there.
        if (v <= nk) basisTimesXFast(f, load(sr + v), basis);
        else
            for (int b = 0; b < 8; ++b) basis[b] = _mm256_setzero_si256();
        for (int b = 0; b < 8; ++b) store(srRows[b] + v, basis[b]);
    }

    alignas(32) uint8_t bufA[kWidth] = {};
    alignas(32) uint8_t bufB[kWidth] = {};
    int32_t dl = Lambda->degree;
    std::memcpy(bufA, lam, static_cast<size_t>(dl) + 1);
    // T(x) = x * Lambda(x), kept as x * tp(x) / divisor.
    // Zero from the start: T's rows are only ever written from the current
    // start upwards, and the start only moves down, so the slot each x * T
    // brings in below it is still zero.
    alignas(32) uint8_t tRows[8][kRow] = {};
    int32_t p = nk;
    {
        alignas(32) uint8_t t0[kWidth] = {};
        std::memcpy(t0 + 1, lam, static_cast<size_t>(dl) + 1);
        storeBasis(f, t0, tRows, p, dl + 1 < 32);
    }
    uint32_t tDivLog = 0;
    int32_t dT = dl + 1;

    uint8_t *cur = bufA;
    uint8_t *nxt = bufB;
    const int32_t e = dl;
    int32_t L = e;
    // While the locator and T both fit one vector, their upper halves (zero
    // in both buffers and in T's rows) are neither computed nor stored. Once
    // either outgrows it, every pass works on both halves.
    bool narrow = true;
    for (int32_t i = e + 1; i <= nk; ++i) {
        narrow = narrow && dl < 32 && dT < 32;
        const uint8_t delta = dot<M>(cur, dl < 32 ? 1 : 2, srRows, nk - i);
        if (delta != 0) {
            // next(x) <- Lambda(x) + delta * T(x): the basis rows at the bits
            // of delta / divisor.
            uint32_t g = lt.ex[lt.lg[delta] + tDivLog];
            __m256i lo = load(cur);
            if (narrow) {
                for (; g != 0; g &= g - 1) lo = _mm256_xor_si256(lo, load(tRows[__builtin_ctz(g)] + p));
            } else {
                __m256i hi = load(cur + 32);
                for (; g != 0; g &= g - 1) {
                    const int b = __builtin_ctz(g);
                    lo = _mm256_xor_si256(lo, load(tRows[b] + p));
                    hi = _mm256_xor_si256(hi, load(tRows[b] + p + 32));
                }
                store(nxt + 32, hi);
            }
            store(nxt, lo);
            int32_t dn = dl > dT ? dl : dT;
            while (dn > 0 && nxt[dn] == 0) --dn;
            if (2 * L < i + e) {
                // The register grows: T(x) <- Lambda(x) / delta, from the old Lambda.
                storeBasis(f, cur, tRows, p, narrow);
                tDivLog = lt.invLog(delta);
                dT = dl;
                L = i + e - L;
            }
            uint8_t *old = cur;
            cur = nxt;
            nxt = old;
            dl = dn;
        }
        // T(x) <- x * T(x).
        --p;
        ++dT;
    }
    std::memcpy(lam, cur, static_cast<size_t>(dl) + 1);
    Lambda->degree = dl;

    // Evaluator: C_u = sum over t of Lambda_t S_(u-t), u <= min(dl + ds, n-k).
    const int32_t ds = S->degree;
    const int32_t D = dl + ds > nk ? nk : dl + ds;
    if (dl < 32) {
        for (int32_t u = 0; u <= D; ++u) C->coeffs[u] = dot<M>(cur, 1, srRows, nk - u);
    } else {
        // A locator of two vectors (many erasures): summed over t as whole
        // vectors instead of one two-vector dot product per u. Lane w of the
        // reversed syndromes' rows at offset t holds S_(n-k-w-t) x^b, so the
        // rows at Lambda_t's bits add Lambda_t S_(u-t) to lane w = n-k-u.
        __m256i acc0 = _mm256_setzero_si256();
        __m256i acc1 = _mm256_setzero_si256();
        for (int32_t t = 0; t <= dl; ++t)
            for (uint32_t g = cur[t]; g != 0; g &= g - 1) {
                const uint8_t *row = srRows[__builtin_ctz(g)] + t;
                acc0 = _mm256_xor_si256(acc0, load(row));
                acc1 = _mm256_xor_si256(acc1, load(row + 32));
            }
        alignas(32) uint8_t rev[kWidth];
        _mm256_store_si256(reinterpret_cast<__m256i *>(rev), acc0);
        _mm256_store_si256(reinterpret_cast<__m256i *>(rev + 32), acc1);
        for (int32_t u = 0; u <= D; ++u) C->coeffs[u] = rev[nk - u];
    }
    C->degree = D;
    normalizeDegree(C);
}

}  // namespace

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S) {
    const int32_t nk = rsParityLen(rs);
    if (nk > kMaxParity || nk < kMinParity) {
        rsBerlekampMasseyScalar(rs, lt, Lambda, C, S);
        return;
    }
    switch (rs->pGF->m) {
    case 1: run<1>(rs, lt, Lambda, C, S); break;
    case 2: run<2>(rs, lt, Lambda, C, S); break;
    case 3: run<3>(rs, lt, Lambda, C, S); break;
    case 4: run<4>(rs, lt, Lambda, C, S); break;
    case 5: run<5>(rs, lt, Lambda, C, S); break;
    case 6: run<6>(rs, lt, Lambda, C, S); break;
    case 7: run<7>(rs, lt, Lambda, C, S); break;
    default: run<8>(rs, lt, Lambda, C, S); break;
    }
}

}  // namespace nepdi::avx2
