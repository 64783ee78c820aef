// Irreducibility by the gcd criterion: f of degree d over GF(q) is
// irreducible exactly when gcd(f, x^(q^i) - x) is a nonzero constant for
// every i = 1 ... d/2. The powers are formed by repeated squaring modulo f,
// the gcds by the shared Euclidean loop on three of the work polynomials.
#include <cstdint>

#include "poly/poly_checks.h"
#include "poly/work_polys.h"

using namespace nepdi;

namespace {

enum { kF, kG, kS, kH, kWorkCount };

inline void copyNormalised(const Poly *src, int32_t degree, Poly *dst) {
    for (int32_t i = 0; i <= degree; ++i) dst->coeffs[i] = src->coeffs[i];
    dst->degree = degree;
    dst->field = src->field;
}

// The test proper for d >= 2, every work polynomial over f's field.
int32_t gcdCriterion(const Poly *f, int32_t d, Poly *F, Poly *G, Poly *S, Poly *H) {
    const int32_t m = f->field->m;
    setX(H);
    for (int32_t i = 1; i <= d / 2; ++i) {
        // The Euclidean loop below overwrites F, so f is copied afresh.
        copyNormalised(f, d, F);
        // H <- H^(2^m) mod f, i.e. x^(q^i) mod f.
        for (int32_t k = 0; k < m; ++k) {
            polySquare(H, S);
            polyRemainder(S, F, d, H);
        }
        // S <- x^(q^i) - x (the sum, in characteristic 2).
        setX(G);
        const int32_t top = H->degree > 1 ? H->degree : 1;
        for (int32_t k = 0; k <= top; ++k) {
            const uint8_t h = k <= H->degree ? H->coeffs[k] : 0;
            const uint8_t g = k <= G->degree ? G->coeffs[k] : 0;
            S->coeffs[k] = static_cast<uint8_t>(h ^ g);
        }
        S->degree = top;
        normalizeDegree(S);
        // deg S < d = deg F, so F is a valid first divisor.
        const Poly *g = euclidLoop(S, F, G);
        if (g != G) copyNormalised(g, g->degree, G);
        // A common factor of positive degree: f is reducible.
        if (G->degree != 0) return 0;
    }
    return 1;
}

}  // namespace

NEPDI_EXPORT NepStatus nepsPolyGFIrreducible_8u(const NepsPolyGFContext_8u *pPoly, int32_t *pIsIrreducible) {
    NEP_CHECK(pPoly == nullptr || pIsIrreducible == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    const NepsGFContext_8u *field = pPoly->field;
    // The arithmetic runs through f's own tables, which hold only q entries.
    NEP_CHECK(!storedSlotsBelowQ(pPoly, field->q), nepErrRange);

    // The answer is for the polynomial itself, not for the stored degree:
    // constants (zero included) are not irreducible, linear ones always are.
    const int32_t d = normalizedDegree(pPoly);
    if (d < 2) {
        *pIsIrreducible = d;
        return nepOk;
    }

    const int64_t maxDegrees[kWorkCount] = {d, d, 2 * int64_t{d} - 2, d - 1};
    Poly *w[kWorkCount];
    const bool obtained = requestWorkPolys(maxDegrees, kWorkCount, w);
    NepStatus status = nepErrNoMemory;
    if (obtained) {
        for (Poly *p : w) p->field = field;
        *pIsIrreducible = gcdCriterion(pPoly, d, w[kF], w[kG], w[kS], w[kH]);
        status = nepOk;
    }
    releaseWorkPoly(w[kF]);
    releaseWorkPoly(w[kG]);
    releaseWorkPoly(w[kH]);
    releaseWorkPoly(w[kS]);
    return status;
}
