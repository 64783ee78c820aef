#include "gf/gf_arith.h"
#include "rs/rs_kernels.h"

namespace nepdi {

void rsSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                            int32_t count, uint8_t *S) {
    for (int32_t i = 0; i < count; ++i) S[i] = hornerEval(f, R, n - 1, roots[i]);
}

}  // namespace nepdi
