// Primitivity: f of degree d is primitive when it is irreducible and x has
// order exactly 2^d - 1 modulo f, i.e. x^w = 1 for w = 2^d - 1 and
// x^(w/p) != 1 for every prime p dividing w. The order test works in GF(2)[x]
// whatever field f refers to, so it is only meaningful for 0/1 coefficients.
#include <cstdint>

#include "poly/poly_checks.h"
#include "poly/work_polys.h"

using namespace nepdi;

namespace {

enum { kA, kX, kT, kWorkCount };

// The exponent 2^d - 1 and the factor rows exist for d <= 32 only.
constexpr int32_t kMaxDegree = 32;

// dst := a * b, schoolbook, in dst's field.
void polyProduct(const Poly *a, const Poly *b, Poly *dst) {
    const int32_t da = a->degree;
    const int32_t db = b->degree;
    for (int32_t k = 0; k <= da + db; ++k) dst->coeffs[k] = 0;
    for (int32_t u = 0; u <= da; ++u)
        for (int32_t v = 0; v <= db; ++v)
            dst->coeffs[u + v] =
                static_cast<uint8_t>(dst->coeffs[u + v] ^ gfMul(dst->field, a->coeffs[u], b->coeffs[v]));
    dst->degree = da + db;
}

struct OrderWork {
    const Poly *f;
    int32_t d;
    Poly *A;
    Poly *X;
    Poly *T;

    // A := x^e mod f, left-to-right square and multiply. For e = 1 A stays
    // x unreduced, which is never the constant 1.
    void powerOfX(uint32_t e) {
        if (e == 0) {
            A->coeffs[0] = 1;
            A->degree = 0;
            return;
        }
        setX(X);
        setX(A);
        uint32_t mask = (1u << (31 - countLeadingZeros32(e))) >> 1;
        for (; mask != 0; mask >>= 1) {
            polyProduct(A, A, T);
            polyRemainder(T, f, d, A);
            if (e & mask) {
                polyProduct(A, X, T);
                polyRemainder(T, f, d, A);
            }
        }
    }

    int32_t run() {
        const uint32_t w = d == 32 ? 0xFFFFFFFFu : (1u << d) - 1u;
        powerOfX(w);
        if (!isConstantOne(A)) return 0;
        const uint32_t *row = orderFactorRow(d);
        const int32_t count = orderFactorCount(d);
        for (int32_t i = 1; i < count; ++i) {
            const uint32_t e = w / row[i];
            // x^e with e < d is a polynomial of degree e, not 1.
            if (e < static_cast<uint32_t>(d)) continue;
            powerOfX(e);
            if (isConstantOne(A)) return 0;
        }
        return 1;
    }
};

}  // namespace

NEPDI_EXPORT NepStatus nepsPolyGFPrimitive_8u(const NepsPolyGFContext_8u *pPoly, int32_t isIrreducible,
                                              int32_t *pIsPrimitive) {
    NEP_CHECK(pPoly == nullptr || pIsPrimitive == nullptr, nepErrNullPtr);
    NEP_CHECK(!isPoly(pPoly), nepErrWrongContext);
    // GF(2) arithmetic: the built-in tables know 0 and 1 only.
    NEP_CHECK(!storedSlotsBelowQ(pPoly, 2), nepErrRange);
    const int32_t d = normalizedDegree(pPoly);
    NEP_CHECK(d > kMaxDegree, nepErrRange);

    // A constant is no field polynomial, whatever the caller declares.
    if (d == 0) {
        *pIsPrimitive = 0;
        return nepOk;
    }
    if (isIrreducible == 1) {
        *pIsPrimitive = 1;
    } else {
        const NepStatus s = nepsPolyGFIrreducible_8u(pPoly, pIsPrimitive);
        if (s != nepOk) return s;
        if (*pIsPrimitive == 0) return nepOk;
    }

    const int64_t maxDegrees[kWorkCount] = {d, d, 2 * int64_t{d}};
    Poly *w[kWorkCount];
    NepStatus status = nepErrNoMemory;
    if (requestWorkPolys(maxDegrees, kWorkCount, w)) {
        OrderWork work{pPoly, d, w[kA], w[kX], w[kT]};
        *pIsPrimitive = work.run();
        status = nepOk;
    }
    for (Poly *p : w) releaseWorkPoly(p);
    return status;
}
