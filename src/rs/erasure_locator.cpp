// Multiplication by erasure factors (1 + X_p x).
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_steps.h"

namespace nepdi {

void rsErasureLocatorScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P,
                            const int32_t *pErasures, int32_t e) {
    const int32_t n = rs->codeLen;
    uint8_t *c = P->coeffs;
    for (int32_t i = 0; i < e; ++i) {
        // Index p holds the coefficient of x^(n-1-p): its locator alpha^(n-1-p)
        // has that log directly (n <= N).
        const uint32_t lX = static_cast<uint32_t>(n - 1 - pErasures[i]);
        const int32_t d = P->degree;
        // Top down, so that each slot still sees the old slot below it.
        c[d + 1] = lt.mulLog(lX, c[d]);
        for (int32_t t = d; t >= 1; --t) c[t] = static_cast<uint8_t>(c[t] ^ lt.mulLog(lX, c[t - 1]));
        P->degree = d + 1;
        normalizeDegree(P);
    }
}

void rsMulTruncatedScalar(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg) {
    const int32_t dp = P->degree;
    const int32_t dg = G->degree;
    const int32_t top = dp + dg < maxDeg ? dp + dg : maxDeg;
    uint8_t *c = P->coeffs;
    uint16_t lp[256];
    for (int32_t t = 0; t <= dp; ++t) lp[t] = lt.lg[c[t]];
    uint8_t out[512] = {};
    for (int32_t u = 0; u <= dg; ++u) {
        const uint32_t lgu = lt.lg[G->coeffs[u]];
        const int32_t last = dp < top - u ? dp : top - u;
        uint8_t *o = out + u;
        for (int32_t t = 0; t <= last; ++t) o[t] ^= lt.ex[lgu + lp[t]];
    }
    for (int32_t t = 0; t <= top; ++t) c[t] = out[t];
    P->degree = top;
    normalizeDegree(P);
}

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, Poly *P, const int32_t *pErasures, int32_t e) {
    GfLogTables lt;
    lt.build(rs->pGF);
    rsErasureLocator(rs, lt, P, pErasures, e);
}

}  // namespace nepdi
