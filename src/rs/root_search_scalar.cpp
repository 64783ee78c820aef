#include "gf/gf_arith.h"
#include "rs/rs_kernels.h"

namespace nepdi {

int32_t rsRootSearchScalar(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    // x = alpha^k is the inverse of the locator value X = alpha^j, j = q-1-k:
    // the search walks the powers j from q-2 down to 0.
    const int32_t q = f->q;
    int32_t found = 0;
    for (int32_t k = 1; k <= q - 1 && found < d; ++k) {
        if (hornerEval(f, L, d, f->expTable[k]) != 0) continue;
        const int32_t j = q - 1 - k;
        if (j < n) list[found++] = static_cast<uint8_t>(j);
    }
    return found;
}

}  // namespace nepdi
