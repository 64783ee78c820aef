/*
 * Reduces one polynomial by another through a sliding window of d bytes, and repeats that
 * reduction to reach a greatest common divisor. The Euclidean loop calls the remainder routine,
 * which settles the trivial cases itself and leaves the rest to the long division. Nothing is
 * allocated: results land in the callers' buffers.
 */
#include "gf/gf_arith.h"
#include "poly/poly_core.h"

namespace nepdi {

void longDivision(const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem) {
    const NepsGFContext_8u *f = a->field;
    const uint8_t *A = a->coeffs;
    const uint8_t *B = b->coeffs;
    uint8_t *W = rem->coeffs;
    const int32_t n = a->degree;
    const uint8_t lead = B[d];
    if (quotient) quotient->degree = n - d;
    // The window holds the running partial remainder, its top slot the
    // coefficient to cancel next.
    for (int32_t k = 0; k < d; ++k) W[k] = A[n - d + 1 + k];
    // Each pass fixes one quotient coefficient and brings down one slot of a. Over GF(2), x^2 + 1
    // by x + 1 starts with W[0] = 1; both passes give t = 1 and W[0] goes 1, then 0: quotient x +
    // 1, remainder 0.
    for (int32_t i = n; i >= d; --i) {
        const uint8_t c = W[d - 1];
        const uint8_t t = c ? gfDiv(f, c, lead) : 0;
        // Runs downwards because W[k] needs the old W[k - 1]. The term t * B[d] is not computed:
        // it cancels c, which the shift drops.
        for (int32_t k = d - 1; k >= 1; --k) W[k] = static_cast<uint8_t>(W[k - 1] ^ gfMul(f, t, B[k]));
        W[0] = static_cast<uint8_t>(A[i - d] ^ gfMul(f, t, B[0]));
        if (quotient) quotient->coeffs[i - d] = t;
    }
    rem->degree = d - 1;
    normalizeDegree(rem);
}

void polyRemainder(const Poly *a, const Poly *b, int32_t d, Poly *rem) {
    if (d == 0) {
        polySetZero(rem);
    } else if (a->degree < d) {
        for (int32_t i = 0; i <= a->degree; ++i) rem->coeffs[i] = a->coeffs[i];
        rem->degree = a->degree;
    } else {
        longDivision(a, b, d, nullptr, rem);
    }
}

// The loop ends because each remainder has a lower degree than its divisor, and a constant divisor
// leaves zero. A dividend shorter than q is copied with its stored degree and becomes the next
// divisor, so it too must come in normalised.
Poly *euclidLoop(Poly *s, Poly *q, Poly *r, bool checkFields) {
    for (;;) {
        if (checkFields) {
            const int32_t fieldQ = s->field->q;
            if (!allBelowQ(s->coeffs, s->degree + 1, fieldQ) || !allBelowQ(q->coeffs, q->degree + 1, fieldQ))
                return nullptr;
        }
        polyRemainder(s, q, q->degree, r);
        if (polyIsZero(r)) return q;
        // The old divisor becomes the dividend and the remainder the divisor; the spent dividend's
        // buffer takes the next remainder, so the contents of s are lost.
        Poly *oldS = s;
        s = q;
        q = r;
        r = oldS;
    }
}

}  // namespace nepdi
