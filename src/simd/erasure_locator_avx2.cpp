// Erasure factors with AVX2: P <- P + x * (X P) for each factor, 32
// coefficients at a time in a zero-padded copy of P, X P through the PSHUFB
// tables of X. Also the truncated product by a locator
// built once, as a sum of shifted basis rows.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Fewer factors than this: the scalar form (its cost grows with the square of
// the count, the vector one's set-up does not pay below it).
constexpr int32_t kScalarFactors = 8;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }

void apply(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures, int32_t e) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t n = rs->codeLen;
    // One zero slot below P (the x * term reads P[-1]), P's degree stays
    // below 256 (at most n-k + e + 1 slots are ever asked for).
    alignas(32) uint8_t buf[32 + 288] = {};
    uint8_t *c = buf + 32;
    int32_t d = P->degree;
    std::memcpy(c, P->coeffs, static_cast<size_t>(d) + 1);
    for (int32_t i0 = 0; i0 < e; i0 += 32) {
        // The PSHUFB tables of 32 factors' X at once: far cheaper than a
        // basis and a lane-wise product per factor.
        const int32_t cnt = e - i0 < 32 ? e - i0 : 32;
        alignas(32) uint8_t xs[32] = {};
        for (int32_t l = 0; l < cnt; ++l) xs[l] = lt.ex[n - 1 - pErasures[i0 + l]];
        NibbleTable pairs[16];
        constantTables(f, _mm256_load_si256(reinterpret_cast<const __m256i *>(xs)), pairs);
        for (int32_t l = 0; l < cnt; ++l) {
            // Factor l's table in both halves of a register.
            const NibbleTable &pr = pairs[l & 15];
            const NibbleTable tab = l < 16 ? NibbleTable{_mm256_permute2x128_si256(pr.lo, pr.lo, 0x00),
                                                         _mm256_permute2x128_si256(pr.hi, pr.hi, 0x00)}
                                           : NibbleTable{_mm256_permute2x128_si256(pr.lo, pr.lo, 0x11),
                                                         _mm256_permute2x128_si256(pr.hi, pr.hi, 0x11)};
            // Top vector first: every load still sees the old slots.
            for (int32_t v = (d + 1) & ~31; v >= 0; v -= 32) {
                const __m256i out = _mm256_xor_si256(load(c + v), mulNibble(load(c + v - 1), tab));
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(c + v), out);
            }
            ++d;
            while (d > 0 && c[d] == 0) --d;
        }
    }
    std::memcpy(P->coeffs, c, static_cast<size_t>(d) + 1);
    P->degree = d;
}

// Products that fit 64 slots, with enough terms to pay for the rows.
constexpr int32_t kProductSlots = 64;
constexpr int32_t kMinProductTerms = 16;

}  // namespace

void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg) {
    const int32_t dp = P->degree;
    const int32_t dg = G->degree;
    const int32_t top = dp + dg < maxDeg ? dp + dg : maxDeg;
    // Coefficients above top never reach the kept slots.
    const int32_t ep = dp < top ? dp : top;
    const int32_t eg = dg < top ? dg : top;
    if (top >= kProductSlots || (ep + 1) * (eg + 1) < kMinProductTerms) {
        rsMulTruncatedScalar(lt, P, G, maxDeg);
        return;
    }
    // The longer factor as basis rows a, a x, ..., a x^7 above 64 zero
    // slots; then b_u x^u a is the sum of the rows at b_u's bits, loaded u
    // slots lower: one pass of two vectors per coefficient of the shorter b.
    const bool pLonger = ep >= eg;
    const uint8_t *a = pLonger ? P->coeffs : G->coeffs;
    const int32_t ea = pLonger ? ep : eg;
    alignas(32) uint8_t b[kProductSlots];
    const int32_t eb = pLonger ? eg : ep;
    std::memcpy(b, pLonger ? G->coeffs : P->coeffs, static_cast<size_t>(eb) + 1);
    alignas(32) uint8_t pad[kProductSlots] = {};
    std::memcpy(pad, a, static_cast<size_t>(ea) + 1);
    alignas(32) uint8_t rows[8][2 * kProductSlots];
    for (int32_t v = 0; v < kProductSlots; v += 32) {
        __m256i basis[8];
        basisTimesXFast(P->field, load(pad + v), basis);
        for (int bit = 0; bit < 8; ++bit) {
            _mm256_store_si256(reinterpret_cast<__m256i *>(rows[bit] + v), _mm256_setzero_si256());
            _mm256_store_si256(reinterpret_cast<__m256i *>(rows[bit] + kProductSlots + v), basis[bit]);
        }
    }
    __m256i acc0 = _mm256_setzero_si256();
    __m256i acc1 = _mm256_setzero_si256();
    for (int32_t u = 0; u <= eb; ++u)
        for (uint32_t g = b[u]; g != 0; g &= g - 1) {
            const uint8_t *row = rows[__builtin_ctz(g)] + kProductSlots - u;
            acc0 = _mm256_xor_si256(acc0, load(row));
            acc1 = _mm256_xor_si256(acc1, load(row + 32));
        }
    alignas(32) uint8_t out[kProductSlots];
    _mm256_store_si256(reinterpret_cast<__m256i *>(out), acc0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(out + 32), acc1);
    std::memcpy(P->coeffs, out, static_cast<size_t>(top) + 1);
    P->degree = top;
    normalizeDegree(P);
}

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    if (e < kScalarFactors || P->degree + e > 255) {
        rsErasureLocatorScalar(rs, lt, P, pErasures, e);
        return;
    }
    apply(rs, lt, P, pErasures, e);
}

}  // namespace nepdi::avx2
