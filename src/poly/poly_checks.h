// Argument checks shared by the exported polynomial operations.
#ifndef NEPDI_POLY_CHECKS_H
#define NEPDI_POLY_CHECKS_H

#include <cstdint>

#include "frame/frame.h"
#include "gf/gf_arith.h"
#include "poly/poly_core.h"

namespace nepdi {

// Every stored slot (0 ... stored degree) is an element of a field with q
// elements. Operations that index the log table with a coefficient need this:
// the tables of a field with m < 8 hold only q entries.
inline bool storedSlotsBelowQ(const Poly *p, int32_t q) { return allBelowQ(p->coeffs, p->degree + 1, q); }

inline bool isPoly(const Poly *p) { return hasTag(p, tagPolyGF); }

}  // namespace nepdi

#endif
