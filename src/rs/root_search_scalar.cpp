// Portable root search, Chien style: each nonzero term L_t x^t is carried as
// its logarithm log L_t + t*k from one point alpha^k to the next, so a point
// costs one addition and one exponent lookup per term instead of a Horner
// product chain.
#include <cstdint>

#include "rs/rs_kernels.h"

namespace nepdi {

int32_t rsRootSearchScalar(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    const int32_t q = f->q;
    const int32_t N = q - 1;
    const uint8_t *expT = f->expTable;
    const uint8_t *logT = f->logTable;
    if (d <= 0) return 0;
    // x = alpha^k is the inverse of the locator value alpha^j, j = q-1-k;
    // below k0 every j is n or more and nothing would be recorded.
    const int32_t k0 = q - n > 1 ? q - n : 1;
    uint16_t expo[256];
    uint16_t step[256];
    int32_t live = 0;
    for (int32_t t = 1; t <= d; ++t) {
        if (L[t] == 0) continue;
        const uint32_t s = static_cast<uint32_t>(t % N);
        step[live] = static_cast<uint16_t>(s);
        // Exponent at k0 - 1, so that the first step lands on k0.
        expo[live] = static_cast<uint16_t>((logT[L[t]] + s * static_cast<uint32_t>(k0 - 1)) % static_cast<uint32_t>(N));
        ++live;
    }
    const uint8_t c0 = L[0];
    int32_t found = 0;
    for (int32_t k = k0; k <= N && found < d; ++k) {
        uint8_t v = c0;
        for (int32_t l = 0; l < live; ++l) {
            uint32_t e = static_cast<uint32_t>(expo[l]) + step[l];
            if (e >= static_cast<uint32_t>(N)) e -= static_cast<uint32_t>(N);
            expo[l] = static_cast<uint16_t>(e);
            v = static_cast<uint8_t>(v ^ expT[e]);
        }
        if (v == 0) list[found++] = static_cast<uint8_t>(N - k);
    }
    return found;
}

}  // namespace nepdi
