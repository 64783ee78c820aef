// The syndrome polynomial in the 1 + S form both decoders use.
#include <cstdint>

#include "rs/rs_kernels.h"
#include "rs/rs_steps.h"

namespace nepdi {

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const Poly *R, Poly *S) {
    const int32_t nk = rsParityLen(rs);
    S->coeffs[0] = 1;
    rsSyndromeValues(rs->pGF, R->coeffs, R->degree + 1, rsRoots(rs), nk, S->coeffs + 1);
    S->degree = nk;
    normalizeDegree(S);
}

}  // namespace nepdi
