// The Euclidean algorithm on x^(n-k+1) and the modified syndromes, with the
// auxiliary sequence U kept on the stack.
#include <cstdint>

#include "gf/gf_arith.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

void copyPoly(const Poly *src, Poly *dst) {
    for (int32_t t = 0; t <= src->degree; ++t) dst->coeffs[t] = src->coeffs[t];
    dst->degree = src->degree;
    normalizeDegree(dst);
}

// next := cur * quot + prev.
void nextU(const NepsGFContext_8u *f, const Poly *cur, const Poly *quot, const Poly *prev, Poly *next) {
    uint8_t *w = next->coeffs;
    const int32_t dc = cur->degree;
    const int32_t dq = quot->degree;
    for (int32_t t = 0; t <= dc + dq; ++t) w[t] = 0;
    for (int32_t j = 0; j <= dc; ++j) {
        const uint8_t u = cur->coeffs[j];
        if (u == 0) continue;
        for (int32_t i = 0; i <= dq; ++i) w[i + j] ^= gfMul(f, u, quot->coeffs[i]);
    }
    next->degree = dc + dq;
    normalizeDegree(next);
    const int32_t dp = prev->degree;
    for (int32_t t = next->degree + 1; t <= dp; ++t) w[t] = 0;
    for (int32_t t = 0; t <= dp; ++t) w[t] ^= prev->coeffs[t];
    if (dp > next->degree) next->degree = dp;
    normalizeDegree(next);
}

}  // namespace

void rsEuclid(Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
    const NepsGFContext_8u *f = T->field;
    uint8_t slots[3][256];
    Poly u[3] = {polyView(slots[0], 256, f), polyView(slots[1], 256, f), polyView(slots[2], 256, f)};
    Poly *uPrev = &u[0];
    Poly *uCur = &u[1];
    Poly *uNext = &u[2];
    polySetZero(uPrev);
    uCur->coeffs[0] = 1;
    uCur->degree = 0;

    Poly *dividend = M;
    Poly *divisor = T;
    Poly *freeRegion = Omega;
    Poly *quotient = Lambda;
    while (divisor->degree > te) {
        longDivision(dividend, divisor, divisor->degree, quotient, freeRegion);
        nextU(f, uCur, quotient, uPrev, uNext);
        Poly *oldDividend = dividend;
        dividend = divisor;
        divisor = freeRegion;
        freeRegion = oldDividend;
        Poly *oldPrev = uPrev;
        uPrev = uCur;
        uCur = uNext;
        uNext = oldPrev;
    }
    // Lambda and Omega share the factor U(0); the value step does not mind.
    if (divisor != Omega) copyPoly(divisor, Omega);
    else normalizeDegree(Omega);
    copyPoly(uCur, Lambda);
}

}  // namespace nepdi
