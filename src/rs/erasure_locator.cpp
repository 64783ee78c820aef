// Multiplication by erasure factors (1 + X_p x).
#include <cstdint>

#include "gf/gf_arith.h"
#include "rs/rs_steps.h"

namespace nepdi {

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, Poly *P, const int32_t *pErasures, int32_t e) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t n = rs->codeLen;
    uint8_t *c = P->coeffs;
    for (int32_t i = 0; i < e; ++i) {
        // Index p holds the coefficient of x^(n-1-p), so its locator is alpha^(n-1-p).
        const uint8_t X = f->expTable[n - 1 - pErasures[i]];
        const int32_t d = P->degree;
        // Top down, so that each slot still sees the old slot below it.
        c[d + 1] = gfMul(f, c[d], X);
        for (int32_t t = d; t >= 1; --t) c[t] = static_cast<uint8_t>(c[t] ^ gfMul(f, c[t - 1], X));
        P->degree = d + 1;
        normalizeDegree(P);
    }
}

}  // namespace nepdi
