// Formal derivative and evaluation by Horner's rule.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsPolyGFDerive_8u(const NepsPolyGFContext_8u *pSrc, NepsPolyGFContext_8u *pDst) {
    NEP_CHECK(pDst == nullptr || pSrc == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pSrc) || !isPoly(pDst), nepErrWrongContext);
    const int32_t dS = pSrc->degree;
    // The derivative has degree dS - 1, so dS slots are enough.
    NEP_CHECK(dS > pDst->capacity, nepErrCapacity);
    if (dS == 0) {
        polySetZero(pDst);
        return nepOk;
    }
    const uint8_t *src = pSrc->coeffs;
    uint8_t *dst = pDst->coeffs;
    // d/dx x^(i+1) = (i+1) x^i, and i+1 is 0 in characteristic 2 when even.
    // Ascending, so that Dst may be Src.
    for (int32_t i = 0; i < dS; ++i) dst[i] = (i & 1) == 0 ? src[i + 1] : 0;
    pDst->degree = dS - 1;
    normalizeDegree(pDst);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFValue_8u(const NepsPolyGFContext_8u *pPoly, uint8_t e, uint8_t *pVal) {
    NEP_CHECK(pVal == nullptr || pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    const NepsGFContext_8u *f = pPoly->field;
    NEP_CHECK(e >= f->q || !storedSlotsBelowQ(pPoly, f->q), nepErrRange);
    *pVal = hornerEval(f, pPoly->coeffs, pPoly->degree, e);
    return nepOk;
}
