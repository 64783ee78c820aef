// Binds the codec's hot steps to their implementations. Portable scalar for
// now; vector variants are chosen here at load time.
#include "rs/rs_kernels.h"

namespace nepdi {

void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity) {
    rsParityScalar(f, gen, t, msg, k, parity);
}

void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S) {
    rsSyndromeValuesScalar(f, R, n, roots, count, S);
}

int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    return rsRootSearchScalar(f, L, d, n, list);
}

}  // namespace nepdi
