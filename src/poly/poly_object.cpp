// The polynomial object: size, layout, reference query, filling and copy.
#include <cstddef>
#include <cstring>

#include "poly/poly_checks.h"

using namespace nepdi;

namespace {

// The object's header; slot 0 follows it.
constexpr int32_t kHeaderBytes = 32;
// maxDegree + 33 must stay a positive 32-bit size.
constexpr int32_t kMaxDegreeLimit = 2147483614;

inline bool badMaxDegree(int32_t maxDegree) { return maxDegree < 0 || maxDegree > kMaxDegreeLimit; }

}  // namespace

NEPDI_EXPORT NepStatus nepsPolyGFGetSize_8u(int32_t maxDegree, int32_t *pSize) {
    NEP_CHECK(pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(badMaxDegree(maxDegree), nepErrBadArg);
    *pSize = maxDegree + kHeaderBytes + 1;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFInit_8u(const NepsGFContext_8u *pGF, int32_t maxDegree, NepsPolyGFContext_8u *pPoly) {
    NEP_CHECK(pGF == nullptr || pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(badMaxDegree(maxDegree), nepErrBadArg);
    NEP_CHECK(!hasTag(pGF, tagGF), nepErrWrongContext);
    uint8_t *slots = reinterpret_cast<uint8_t *>(pPoly) + kHeaderBytes;
    // The alignment word is left alone: it is never part of the object.
    pPoly->tag = tagPolyGF;
    pPoly->capacity = maxDegree + 1;
    pPoly->degree = 0;
    pPoly->field = pGF;
    pPoly->coeffs = slots;
    slots[0] = 0;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFGetRef_8u(uint8_t **ppCoeffs, int32_t *pDegree, const NepsGFContext_8u **ppGF,
                                           const NepsPolyGFContext_8u *pPoly) {
    NEP_CHECK(pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    if (pDegree) *pDegree = pPoly->degree;
    if (ppCoeffs) *ppCoeffs = pPoly->coeffs;
    if (ppGF) *ppGF = pPoly->field;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFSetCoeffs_8u(const uint8_t *pCoeffs, int32_t degree, NepsPolyGFContext_8u *pPoly) {
    NEP_CHECK(pCoeffs == nullptr || pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    NEP_CHECK(degree < 0 || degree >= pPoly->capacity, nepErrBadArg);
    // The source may be the object's own slots, or overlap them.
    std::memmove(pPoly->coeffs, pCoeffs, static_cast<size_t>(degree) + 1);
    pPoly->degree = degree;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFSetDegree_8u(int32_t degree, NepsPolyGFContext_8u *pPoly) {
    NEP_CHECK(pPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    NEP_CHECK(degree < 0 || degree >= pPoly->capacity, nepErrBadArg);
    const int32_t old = pPoly->degree;
    // Slots above the stored degree hold anything; raising it must not adopt them.
    for (int32_t i = old + 1; i <= degree; ++i) pPoly->coeffs[i] = 0;
    pPoly->degree = degree;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFCopy_8u(const NepsPolyGFContext_8u *pSrc, NepsPolyGFContext_8u *pDst) {
    NEP_CHECK(pDst == nullptr || pSrc == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pSrc) || !isPoly(pDst), nepErrWrongContext);
    const int32_t d = normalizedDegree(pSrc);
    NEP_CHECK(d >= pDst->capacity, nepErrCapacity);
    const uint8_t *src = pSrc->coeffs;
    uint8_t *dst = pDst->coeffs;
    for (int32_t i = d; i >= 0; --i) dst[i] = src[i];
    pDst->degree = d;
    pDst->field = pSrc->field;
    return nepOk;
}
