// Work polynomials of the irreducibility and primitivity tests, the only
// routines of the library that take memory of their own. Each lives in its
// own nepMalloc block of exactly the polynomial-object size and is laid out
// as a freshly initialised object over the built-in GF(2).
#ifndef NEPDI_POLY_WORK_POLYS_H
#define NEPDI_POLY_WORK_POLYS_H

#include <cstdint>

#include "frame/frame.h"
#include "gf/bit_kernels.h"
#include "gf/gf_arith.h"
#include "nepcore.h"
#include "poly/poly_core.h"

namespace nepdi {

// Requests one block per entry of maxDegrees, in order, and makes every
// request even after a refusal, so that the allocator sees the same sequence
// whatever it answers. A size that does not fit the allocator's 32-bit length
// counts as refused. Returns true when every block was obtained; refused
// entries of out are null.
inline bool requestWorkPolys(const int64_t *maxDegrees, int count, Poly **out) {
    constexpr int64_t kHeaderBytes = 32;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        const int64_t size = maxDegrees[i] + kHeaderBytes + 1;
        void *block = size <= INT32_MAX ? nepMalloc(static_cast<int32_t>(size)) : nullptr;
        out[i] = static_cast<Poly *>(block);
        if (block == nullptr) {
            all = false;
            continue;
        }
        Poly *p = out[i];
        p->tag = tagPolyGF;
        p->capacity = static_cast<int32_t>(maxDegrees[i] + 1);
        p->degree = 0;
        p->field = builtinGF2();
        p->coeffs = static_cast<uint8_t *>(block) + kHeaderBytes;
        p->coeffs[0] = 0;
    }
    return all;
}

inline void releaseWorkPoly(Poly *p) {
    if (p != nullptr) nepFree(p);
}

// p := x.
inline void setX(Poly *p) {
    p->coeffs[0] = 0;
    p->coeffs[1] = 1;
    p->degree = 1;
}

inline bool isConstantOne(const Poly *p) { return p->degree == 0 && p->coeffs[0] == 1; }

// dst := a * a, schoolbook, in dst's field, normalised.
inline void polySquare(const Poly *a, Poly *dst) {
    const int32_t da = a->degree;
    const int32_t dd = 2 * da;
    uint8_t *s = dst->coeffs;
    const uint8_t *c = a->coeffs;
    for (int32_t k = 0; k <= dd; ++k) s[k] = 0;
    for (int32_t u = 0; u <= da; ++u)
        for (int32_t v = 0; v <= da; ++v) s[u + v] = static_cast<uint8_t>(s[u + v] ^ gfMul(dst->field, c[u], c[v]));
    dst->degree = dd;
    normalizeDegree(dst);
}

}  // namespace nepdi

#endif
