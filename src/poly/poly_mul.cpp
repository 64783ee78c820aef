// Schoolbook product in the first operand's field.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsPolyGFMul_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                        NepsPolyGFContext_8u *pR) {
    NEP_CHECK(pR == nullptr || pA == nullptr || pB == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pA) || !isPoly(pB) || !isPoly(pR), nepErrWrongContext);
    const NepsGFContext_8u *f = pA->field;
    NEP_CHECK(!storedSlotsBelowQ(pA, f->q) || !storedSlotsBelowQ(pB, f->q), nepErrRange);
    const int32_t dA = pA->degree;
    const int32_t dB = pB->degree;
    NEP_CHECK(int64_t{dA} + dB >= pR->capacity, nepErrCapacity);
    const int32_t dR = dA + dB;
    const uint8_t *a = pA->coeffs;
    const uint8_t *b = pB->coeffs;
    uint8_t *r = pR->coeffs;
    // R[k] = sum of A[i] * B[k - i]. Slot k only needs operand slots <= k, so
    // forming the slots from the top down lets R share slots with A, B or both:
    // an operand slot is overwritten only after its last use.
    for (int32_t k = dR; k >= 0; --k) {
        const int32_t lo = k > dB ? k - dB : 0;
        const int32_t hi = k < dA ? k : dA;
        uint8_t acc = 0;
        for (int32_t i = lo; i <= hi; ++i) acc = static_cast<uint8_t>(acc ^ gfMul(f, a[i], b[k - i]));
        r[k] = acc;
    }
    pR->degree = dR;
    normalizeDegree(pR);
    return nepOk;
}
