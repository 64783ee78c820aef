// The polynomial routines that several subsystems share: degree
// normalisation, the long division and the Euclidean loop with three rotating
// buffers. They work on polynomial records whose slots may live anywhere (the
// object's own storage, a stack area, a decoder's work buffer), check
// nothing, and use the dividend's field for every product and quotient.
#ifndef NEPDI_POLY_CORE_H
#define NEPDI_POLY_CORE_H

#include <cstdint>

#include "nepdi.h"

namespace nepdi {

using Poly = NepsPolyGFContext_8u;

// Lower p's stored degree while it is above 0 and its top slot is 0.
inline void normalizeDegree(Poly *p) {
    int32_t d = p->degree;
    while (d > 0 && p->coeffs[d] == 0) --d;
    p->degree = d;
}

// The degree normalizeDegree would give, without touching p.
inline int32_t normalizedDegree(const Poly *p) {
    int32_t d = p->degree;
    while (d > 0 && p->coeffs[d] == 0) --d;
    return d;
}

inline void polySetZero(Poly *p) {
    p->coeffs[0] = 0;
    p->degree = 0;
}

inline bool polyIsZero(const Poly *p) { return p->degree == 0 && p->coeffs[0] == 0; }

// A record over caller-provided slots (not the object layout's own storage).
inline Poly polyView(uint8_t *slots, int32_t capacity, const NepsGFContext_8u *field) {
    Poly p{};
    p.tag = 0x434D416Fu;
    p.capacity = capacity;
    p.degree = 0;
    p.field = field;
    p.coeffs = slots;
    return p;
}

// Window long division of a (stored degree n) by b taken at degree d, for
// 1 <= d <= n and b's slot d nonzero, in a's field. rem needs d slots and
// ends normalised; quotient (may be null) gets slots 0 ... n - d and degree
// n - d. rem and quotient must not share slots with a or b.
void longDivision(const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem);

// rem := a mod b, with b taken at degree d (its slot d nonzero unless d = 0):
// a constant divisor gives zero, a dividend of lower degree is copied with
// its stored degree, otherwise the window long division runs.
void polyRemainder(const Poly *a, const Poly *b, int32_t d, Poly *rem);

// Euclid's loop on three distinct buffers: dividend s, divisor q (normalised,
// nonzero), destination r. Roles rotate after every nonzero remainder; the
// buffer that holds the last nonzero remainder is returned. With
// checkFields, each step first makes sure dividend and divisor are elements
// of the dividend's field (buffers on fields of different sizes can produce
// bytes a smaller field's tables have no entry for) and returns null if not.
Poly *euclidLoop(Poly *s, Poly *q, Poly *r, bool checkFields = false);

}  // namespace nepdi

#endif
