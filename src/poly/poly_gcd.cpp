// Greatest common divisor by Euclid's algorithm on the shared loop: two work
// copies on the stack and the result object as the third rotating buffer.
#include <cstdint>

#include "poly/poly_checks.h"

using namespace nepdi;

namespace {

// The work copies' size bounds the operands' true degree.
constexpr int32_t kWorkSlots = 256;

inline int32_t minQ(const Poly *a, const Poly *b, const Poly *r) {
    int32_t q = a->field->q;
    if (b->field->q < q) q = b->field->q;
    if (r->field->q < q) q = r->field->q;
    return q;
}

inline void copyInto(Poly *dst, const Poly *src, int32_t degree) {
    for (int32_t i = 0; i <= degree; ++i) dst->coeffs[i] = src->coeffs[i];
    dst->degree = degree;
}

}  // namespace

NEPDI_EXPORT NepStatus nepsPolyGFGCD_8u(const NepsPolyGFContext_8u *pA, const NepsPolyGFContext_8u *pB,
                                        NepsPolyGFContext_8u *pR) {
    NEP_CHECK(pA == nullptr || pB == nullptr || pR == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pA) || !isPoly(pB) || !isPoly(pR), nepErrWrongContext);
    // Each Euclidean step divides in its dividend's field, and every one of
    // the three buffers is a dividend at some step.
    const int32_t q = minQ(pA, pB, pR);
    NEP_CHECK(!storedSlotsBelowQ(pA, q) || !storedSlotsBelowQ(pB, q), nepErrRange);
    const int32_t cap = pR->capacity;
    NEP_CHECK((pA->degree < pB->degree ? pA->degree : pB->degree) >= cap, nepErrCapacity);
    const int32_t dA = normalizedDegree(pA);
    const int32_t dB = normalizedDegree(pB);
    NEP_CHECK(dA >= kWorkSlots || dB >= kWorkSlots, nepErrCapacity);
    const bool zeroA = dA == 0 && pA->coeffs[0] == 0;
    const bool zeroB = dB == 0 && pB->coeffs[0] == 0;
    // With one operand zero the result is the other one, which must fit.
    NEP_CHECK((zeroA && dB >= cap) || (zeroB && dA >= cap), nepErrCapacity);

    // The operands are read only here, before pR is first written, so pR may
    // be either of them. The third buffer stands in for pR (its field
    // included) until the result is known, so a step that meets a byte
    // outside its field can still fail with pR untouched.
    uint8_t slotsA[kWorkSlots];
    uint8_t slotsB[kWorkSlots];
    uint8_t slotsR[kWorkSlots];
    Poly workA = polyView(slotsA, kWorkSlots, pA->field);
    Poly workB = polyView(slotsB, kWorkSlots, pB->field);
    Poly workR = polyView(slotsR, kWorkSlots, pR->field);
    copyInto(&workA, pA, dA);
    copyInto(&workB, pB, dB);

    const Poly *result = zeroB ? &workA : euclidLoop(&workA, &workB, &workR, /*checkFields=*/true);
    NEP_CHECK(result == nullptr, nepErrRange);
    copyInto(pR, result, result->degree);
    if (result != &workR) pR->field = result->field;
    normalizeDegree(pR);
    return nepOk;
}
