// The syndrome polynomial in the 1 + S form both decoders use.
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_kernels.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

// Below this many terms (n * (n-k)) the kernels' per-call set-up costs more
// than the whole evaluation done here term by term.
constexpr int32_t kDirectTerms = 96;

// S[i] := R(roots[i]) as sums of alpha^(log R_t + t log roots[i]).
void directSyndromes(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                     uint8_t *S) {
    GfLogTables lt;
    lt.build(f);
    const uint32_t N = lt.N;
    uint16_t lr[kDirectTerms];
    for (int32_t t = 0; t < n; ++t) lr[t] = lt.lg[R[t]];
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t step = lt.lg[roots[i]];
        uint32_t pw = 0;
        uint8_t s = 0;
        for (int32_t t = 0; t < n; ++t) {
            s ^= lt.ex[lr[t] + pw];
            pw += step;
            pw = pw >= N ? pw - N : pw;
        }
        S[i] = s;
    }
}

}  // namespace

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const Poly *R, Poly *S) {
    const int32_t nk = rsParityLen(rs);
    const int32_t n = R->degree + 1;
    S->coeffs[0] = 1;
    if (n * nk <= kDirectTerms) directSyndromes(rs->pGF, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    else rsSyndromeValues(rs->pGF, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    S->degree = nk;
    normalizeDegree(S);
}

}  // namespace nepdi
