// Quotient and remainder. The divisor is taken at its normalised degree, so
// zero top slots never put a zero leading coefficient under the division.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsPolyGFDiv_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                        NepsPolyGFContext_8u *pQ, NepsPolyGFContext_8u *pR) {
    NEP_CHECK(pA == nullptr || pB == nullptr || pQ == nullptr || pR == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pA) || !isPoly(pB) || !isPoly(pQ) || !isPoly(pR), nepErrWrongContext);
    // Both operands are held to the field of pA, because only its tables are used, whatever field
    // pB refers to.
    const NepsGFContext_8u *f = pA->field;
    NEP_CHECK(!storedSlotsBelowQ(pA, f->q) || !storedSlotsBelowQ(pB, f->q), nepErrRange);
    const int32_t n = pA->degree;
    const int32_t d = normalizedDegree(pB);
    // With a longer divisor n - d is negative and passes; the zero quotient then needs only slot
    // 0.
    NEP_CHECK(n - d >= pQ->capacity, nepErrCapacity);
    // Asks for d + 1 slots, one more than a remainder of degree d - 1 fills. It also covers the
    // copy of a shorter dividend, since n < d there.
    NEP_CHECK(d >= pR->capacity, nepErrCapacity);
    const uint8_t b0 = pB->coeffs[0];
    NEP_CHECK(d == 0 && b0 == 0, nepErrDivByZero);

    const uint8_t *a = pA->coeffs;
    // The long division needs d >= 1, so a constant divisor is handled by scaling with its
    // inverse. One inversion serves the whole loop, and b0 is known to be nonzero here.
    if (d == 0) {
        const uint8_t inv = gfInv(f, b0);
        for (int32_t j = 0; j <= n; ++j) pQ->coeffs[j] = gfMul(f, a[j], inv);
        pQ->degree = n;
        normalizeDegree(pQ);
        polySetZero(pR);
    } else if (d > n) {
        // A divisor of higher degree goes in zero times, so the dividend itself is the remainder
        // and keeps its stored degree.
        polySetZero(pQ);
        for (int32_t i = 0; i <= n; ++i) pR->coeffs[i] = a[i];
        pR->degree = n;
    } else {
        // The window in pR is written while both operands are still being read, so pQ and pR need
        // slots apart from theirs and from each other.
        longDivision(pA, pB, d, pQ, pR);
    }
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsPolyGFMod_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                        NepsPolyGFContext_8u *pR) {
    NEP_CHECK(pA == nullptr || pB == nullptr || pR == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pA) || !isPoly(pB) || !isPoly(pR), nepErrWrongContext);
    const NepsGFContext_8u *f = pA->field;
    NEP_CHECK(!storedSlotsBelowQ(pA, f->q) || !storedSlotsBelowQ(pB, f->q), nepErrRange);
    // Taking the true degree makes the divisor's leading slot nonzero, as the division requires:
    // stored slots 1, 1, 0 count as degree 1.
    const int32_t d = normalizedDegree(pB);
    NEP_CHECK(d >= pR->capacity, nepErrCapacity);
    // Any constant divisor, zero included, leaves the zero remainder.
    polyRemainder(pA, pB, d, pR);
    return nepOk;
}
