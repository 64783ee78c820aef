// Nonzero roots by trying every nonzero element in ascending byte order.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsPolyGFRoots_8u(const NepsPolyGFContext_8u *pPoly, uint8_t *pRoots, int32_t *pNumRoots) {
    NEP_CHECK(pRoots == nullptr || pNumRoots == nullptr || pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    const NepsGFContext_8u *f = pPoly->field;
    NEP_CHECK(!storedSlotsBelowQ(pPoly, f->q), nepErrRange);
    const int32_t d = pPoly->degree;
    int32_t found = 0;
    // A polynomial of degree d has at most d roots: stop once that many are listed.
    for (int32_t k = 1; k < f->q && found < d; ++k) {
        const uint8_t x = static_cast<uint8_t>(k);
        if (hornerEval(f, pPoly->coeffs, d, x) == 0) pRoots[found++] = x;
    }
    *pNumRoots = found;
    return nepOk;
}
