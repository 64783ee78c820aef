// Root search of a locator and its formal derivative.
#include <cstdint>

#include "rs/rs_kernels.h"
#include "rs/rs_steps.h"

namespace nepdi {

int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const Poly *L, uint8_t *list) {
    return rsRootSearch(rs->pGF, L->coeffs, L->degree, rs->codeLen, list);
}

void rsDerivative(Poly *L) {
    const int32_t d = L->degree;
    if (d == 0) {
        polySetZero(L);
        return;
    }
    uint8_t *c = L->coeffs;
    // d/dx x^(t+1) = (t+1) x^t, and t+1 vanishes in characteristic 2 when even.
    for (int32_t t = 0; t < d; ++t) c[t] = (t & 1) == 0 ? c[t + 1] : 0;
    L->degree = d - 1;
    normalizeDegree(L);
}

}  // namespace nepdi
