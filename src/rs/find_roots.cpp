// Root search of a locator and its formal derivative.
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_kernels.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

// Below this many terms ((q-1) * (deg L + 1)) the kernels' per-call set-up
// costs more than trying every point here.
constexpr int32_t kDirectTerms = 128;

// The kernels' contract, point by point: k = 1 ... q-1 while fewer than d are
// found; a root alpha^k at j = q-1-k < n is recorded.
int32_t directRootSearch(const GfLogTables &lt, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    const uint32_t N = lt.N;
    // Each nonzero term L_t x^t is carried as its exponent log L_t + t*k
    // from one point alpha^k to the next: one addition and one lookup per
    // term and point.
    uint32_t expo[kDirectTerms];
    uint32_t step[kDirectTerms];
    int32_t live = 0;
    for (int32_t t = 1; t <= d; ++t) {
        if (L[t] == 0) continue;
        step[live] = static_cast<uint32_t>(t) % N;
        expo[live] = lt.lg[L[t]];
        ++live;
    }
    const uint8_t c0 = L[0];
    int32_t found = 0;
    for (uint32_t k = 1; k <= N && found < d; ++k) {
        uint8_t v = c0;
        for (int32_t l = 0; l < live; ++l) {
            uint32_t x = expo[l] + step[l];
            x = x >= N ? x - N : x;
            expo[l] = x;
            v ^= lt.ex[x];
        }
        const int32_t j = static_cast<int32_t>(N - k);
        if (v == 0 && j < n) list[found++] = static_cast<uint8_t>(j);
    }
    return found;
}

}  // namespace

int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *L, uint8_t *list) {
    const NepsGFContext_8u *f = rs->pGF;
    if ((f->q - 1) * (L->degree + 1) <= kDirectTerms) return directRootSearch(lt, L->coeffs, L->degree, rs->codeLen, list);
    return rsRootSearch(f, L->coeffs, L->degree, rs->codeLen, list);
}

int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const Poly *L, uint8_t *list) {
    GfLogTables lt;
    lt.build(rs->pGF);
    return rsFindRoots(rs, lt, L, list);
}

void rsDerivative(Poly *L) {
    const int32_t d = L->degree;
    if (d == 0) {
        polySetZero(L);
        return;
    }
    uint8_t *c = L->coeffs;
    // d/dx x^(t+1) = (t+1) x^t, and t+1 vanishes in characteristic 2 when even.
    for (int32_t t = 0; t < d; ++t) c[t] = (t & 1) == 0 ? c[t + 1] : 0;
    L->degree = d - 1;
    normalizeDegree(L);
}

}  // namespace nepdi
