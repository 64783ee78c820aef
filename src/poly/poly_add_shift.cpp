// Sum (= difference in characteristic 2) and the shifts by x^n. These move
// and add bytes only, so they never look at a field.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsPolyGFAdd_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                        NepsPolyGFContext_8u *pR) {
    NEP_CHECK(pR == nullptr || pA == nullptr || pB == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pA) || !isPoly(pB) || !isPoly(pR), nepErrWrongContext);
    // L is the longer operand (A on a tie), S the shorter.
    const Poly *L = pA->degree >= pB->degree ? pA : pB;
    const Poly *S = L == pA ? pB : pA;
    const int32_t dL = L->degree;
    const int32_t dS = S->degree;
    NEP_CHECK(dL >= pR->capacity, nepErrCapacity);
    const uint8_t *l = L->coeffs;
    const uint8_t *s = S->coeffs;
    uint8_t *r = pR->coeffs;
    // Each slot is read from both operands before it is written, so R may be
    // A, B or both.
    for (int32_t i = 0; i <= dS; ++i) r[i] = static_cast<uint8_t>(l[i] ^ s[i]);
    if (r != l)
        for (int32_t i = dS + 1; i <= dL; ++i) r[i] = l[i];
    pR->degree = dL;
    normalizeDegree(pR);
    return nepOk;
}

// Subtraction is addition: one function, two names.
extern "C" NEPDI_API NepStatus nepsPolyGFSub_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                                NepsPolyGFContext_8u *pR) __attribute__((alias("nepsPolyGFAdd_8u")));

NEPDI_EXPORT NepStatus nepsPolyGFShlC_8u(const NepsPolyGFContext_8u *pSrc, int32_t nShift, NepsPolyGFContext_8u *pDst) {
    NEP_CHECK(pDst == nullptr || pSrc == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pSrc) || !isPoly(pDst), nepErrWrongContext);
    NEP_CHECK(nShift < 0, nepErrShift);
    const int32_t dS = pSrc->degree;
    // The exact sum: a count near INT32_MAX must not wrap into a small degree.
    NEP_CHECK(int64_t{dS} + nShift >= pDst->capacity, nepErrCapacity);
    const int32_t d = dS + nShift;
    const uint8_t *src = pSrc->coeffs;
    uint8_t *dst = pDst->coeffs;
    // Highest first, so that Dst may be Src.
    for (int32_t k = 0; k <= dS; ++k) dst[d - k] = src[dS - k];
    for (int32_t i = 0; i < nShift; ++i) dst[i] = 0;
    pDst->degree = d;
    normalizeDegree(pDst);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFShrC_8u(const NepsPolyGFContext_8u *pSrc, int32_t nShift, NepsPolyGFContext_8u *pDst) {
    NEP_CHECK(pDst == nullptr || pSrc == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pSrc) || !isPoly(pDst), nepErrWrongContext);
    NEP_CHECK(nShift < 0, nepErrShift);
    const int32_t dS = pSrc->degree;
    NEP_CHECK(dS - nShift >= pDst->capacity, nepErrCapacity);
    if (nShift > dS) {
        polySetZero(pDst);
        return nepOk;
    }
    const int32_t d = dS - nShift;
    const uint8_t *src = pSrc->coeffs;
    uint8_t *dst = pDst->coeffs;
    // Lowest first, so that Dst may be Src.
    for (int32_t k = 0; k <= d; ++k) dst[k] = src[nShift + k];
    pDst->degree = d;
    normalizeDegree(pDst);
    return nepOk;
}
