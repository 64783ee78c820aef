// The Euclidean algorithm on x^(n-k+1) and the modified syndromes, with the
// auxiliary sequence U kept on the stack. Its division is the shared window
// long division's, computed with the decoder's log tables: each step divides
// by the same divisor, so the divisor's logs are taken once per division.
#include <cstdint>
#include <cstring>

#include "rs/log_tables.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

void copyPoly(const Poly *src, Poly *dst) {
    std::memcpy(dst->coeffs, src->coeffs, static_cast<size_t>(src->degree) + 1);
    dst->degree = src->degree;
    normalizeDegree(dst);
}

}  // namespace

void rsEuclidDivideScalar(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem) {
    const uint8_t *A = a->coeffs;
    const uint8_t *B = b->coeffs;
    uint8_t *W = rem->coeffs;
    uint8_t *Q = quotient->coeffs;
    const int32_t n = a->degree;
    uint16_t lb[256];
    for (int32_t k = 0; k < d; ++k) lb[k] = lt.lg[B[k]];
    const uint32_t invLead = lt.N - lt.lg[B[d]];
    quotient->degree = n - d;
    // The window holds the running partial remainder, its top slot the
    // coefficient to cancel next.
    std::memcpy(W, A + n - d + 1, static_cast<size_t>(d));
    // The quotient coefficient's log straight from the top slot's, the zero
    // log kept: one lookup on the step's chain instead of three.
    const uint32_t N = lt.N;
    for (int32_t i = n; i >= d; --i) {
        const uint32_t lTop = lt.lg[W[d - 1]];
        const uint32_t sum = lTop + invLead;
        const uint32_t ltq = lTop == lt.Z ? lTop : sum >= N ? sum - N : sum;
        for (int32_t k = d - 1; k >= 1; --k) W[k] = static_cast<uint8_t>(W[k - 1] ^ lt.ex[ltq + lb[k]]);
        W[0] = static_cast<uint8_t>(A[i - d] ^ lt.ex[ltq + lb[0]]);
        Q[i - d] = lt.ex[ltq];
    }
    rem->degree = d - 1;
    normalizeDegree(rem);
}

namespace {

// next := cur * quot + prev.
void nextU(const GfLogTables &lt, const Poly *cur, const Poly *quot, const Poly *prev, Poly *next) {
    uint8_t *w = next->coeffs;
    const int32_t dc = cur->degree;
    const int32_t dq = quot->degree;
    const int32_t dp = prev->degree;
    const int32_t top = dc + dq > dp ? dc + dq : dp;
    std::memset(w, 0, static_cast<size_t>(top) + 1);
    std::memcpy(w, prev->coeffs, static_cast<size_t>(dp) + 1);
    uint16_t lc[256];
    for (int32_t j = 0; j <= dc; ++j) lc[j] = lt.lg[cur->coeffs[j]];
    for (int32_t i = 0; i <= dq; ++i) {
        const uint32_t lq = lt.lg[quot->coeffs[i]];
        uint8_t *wi = w + i;
        for (int32_t j = 0; j <= dc; ++j) wi[j] ^= lt.ex[lq + lc[j]];
    }
    next->degree = top;
    normalizeDegree(next);
}

}  // namespace

void rsEuclidScalar(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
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
        rsEuclidDivide(lt, dividend, divisor, divisor->degree, quotient, freeRegion);
        nextU(lt, uCur, quotient, uPrev, uNext);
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
