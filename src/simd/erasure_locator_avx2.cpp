// Erasure factors with AVX2: P <- P + x * (X P) for each factor, 32
// coefficients at a time in a zero-padded copy of P, X P as a lane-wise
// product from the basis of X.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Fewer factors than this: the scalar form (its cost grows with the square of
// the count, the vector one's set-up does not pay below it).
constexpr int32_t kScalarFactors = 8;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }

template <int M>
void apply(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures, int32_t e) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t n = rs->codeLen;
    // One zero slot below P (the x * term reads P[-1]), P's degree stays
    // below 256 (at most n-k + e + 1 slots are ever asked for).
    alignas(32) uint8_t buf[32 + 288] = {};
    uint8_t *c = buf + 32;
    int32_t d = P->degree;
    std::memcpy(c, P->coeffs, static_cast<size_t>(d) + 1);
    for (int32_t i = 0; i < e; ++i) {
        const uint8_t X = lt.ex[n - 1 - pErasures[i]];
        __m256i kb[8];
        basisTimesX(f, _mm256_set1_epi8(static_cast<char>(X)), kb);
        // Top vector first: every load still sees the old slots.
        for (int32_t v = (d + 1) & ~31; v >= 0; v -= 32) {
            const __m256i out = _mm256_xor_si256(load(c + v), mulLanes<M>(load(c + v - 1), kb));
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(c + v), out);
        }
        ++d;
        while (d > 0 && c[d] == 0) --d;
    }
    std::memcpy(P->coeffs, c, static_cast<size_t>(d) + 1);
    P->degree = d;
}

}  // namespace

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    if (e < kScalarFactors || P->degree + e > 255) {
        rsErasureLocatorScalar(rs, lt, P, pErasures, e);
        return;
    }
    switch (rs->pGF->m) {
    case 1: apply<1>(rs, lt, P, pErasures, e); break;
    case 2: apply<2>(rs, lt, P, pErasures, e); break;
    case 3: apply<3>(rs, lt, P, pErasures, e); break;
    case 4: apply<4>(rs, lt, P, pErasures, e); break;
    case 5: apply<5>(rs, lt, P, pErasures, e); break;
    case 6: apply<6>(rs, lt, P, pErasures, e); break;
    case 7: apply<7>(rs, lt, P, pErasures, e); break;
    default: apply<8>(rs, lt, P, pErasures, e); break;
    }
}

}  // namespace nepdi::avx2
