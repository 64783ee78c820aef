// The Berlekamp-Massey iteration started from the erasure locator.
#include <cstdint>

#include "gf/gf_arith.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

// dst := a * p, normalised (a != 0).
void scaleInto(const NepsGFContext_8u *f, uint8_t a, const Poly *p, Poly *dst) {
    for (int32_t t = 0; t <= p->degree; ++t) dst->coeffs[t] = gfMul(f, a, p->coeffs[t]);
    dst->degree = p->degree;
    normalizeDegree(dst);
}

// p := x * p, top down.
void shiftUp(Poly *p) {
    for (int32_t t = p->degree; t >= 0; --t) p->coeffs[t + 1] = p->coeffs[t];
    p->coeffs[0] = 0;
    p->degree += 1;
    normalizeDegree(p);
}

}  // namespace

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, Poly *Lambda, Poly *C, const Poly *S) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t nk = rsParityLen(rs);
    uint8_t *lam = Lambda->coeffs;
    const uint8_t *syn = S->coeffs;

    // T is the textbook x*B(x); its degree stays within n-k+1 <= 255.
    uint8_t tSlots[256];
    Poly T = polyView(tSlots, 256, f);
    tSlots[0] = 0;
    for (int32_t t = 0; t <= Lambda->degree; ++t) tSlots[t + 1] = lam[t];
    T.degree = Lambda->degree + 1;
    normalizeDegree(&T);

    const int32_t e = Lambda->degree;
    int32_t L = e;
    for (int32_t i = e + 1; i <= nk; ++i) {
        // Discrepancy of the current locator against syndrome i. S's slots
        // above its normalised degree hold the zero syndromes.
        uint8_t delta = 0;
        for (int32_t t = 0; t <= Lambda->degree; ++t) delta ^= gfMul(f, lam[t], syn[i - t]);
        if (delta != 0) {
            // C(x) <- Lambda(x) + delta * T(x)
            scaleInto(f, delta, &T, C);
            const int32_t dl = Lambda->degree;
            const int32_t dc = C->degree;
            const int32_t top = dl > dc ? dl : dc;
            for (int32_t t = 0; t <= top; ++t) {
                const uint8_t a = t <= dl ? lam[t] : 0;
                const uint8_t b = t <= dc ? C->coeffs[t] : 0;
                C->coeffs[t] = static_cast<uint8_t>(a ^ b);
            }
            C->degree = top;
            normalizeDegree(C);
            if (2 * L < i + e) {
                // The register grows: T(x) <- Lambda(x) / delta, from the old Lambda.
                scaleInto(f, gfInv(f, delta), Lambda, &T);
                L = i + e - L;
            }
            for (int32_t t = 0; t <= C->degree; ++t) lam[t] = C->coeffs[t];
            Lambda->degree = C->degree;
        }
        // T(x) <- x * T(x)
        shiftUp(&T);
    }

    // Evaluator: C <- Lambda * S mod x^(n-k+1).
    const int32_t dl = Lambda->degree;
    const int32_t ds = S->degree;
    const int32_t D = dl + ds > nk ? nk : dl + ds;
    uint8_t *c = C->coeffs;
    for (int32_t t = 0; t <= D; ++t) c[t] = 0;
    C->degree = D;
    for (int32_t u = 0; u <= ds && u <= D; ++u)
        for (int32_t t = 0; t <= dl && u + t <= D; ++t) c[u + t] ^= gfMul(f, lam[t], syn[u]);
    normalizeDegree(C);
}

}  // namespace nepdi
