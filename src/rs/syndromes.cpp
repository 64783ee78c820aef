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
void directSyndromes(const GfLogTables &lt, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                     uint8_t *S) {
    const uint32_t N = lt.N;
    uint16_t lr[kDirectTerms];
    for (int32_t t = 0; t < n; ++t) lr[t] = lt.lg[R[t]];
    int32_t i = 0;
    // Four syndromes per pass: one log of each coefficient read for four
    // independent power chains.
    for (; i + 4 <= count; i += 4) {
        const uint32_t s0 = lt.lg[roots[i]], s1 = lt.lg[roots[i + 1]], s2 = lt.lg[roots[i + 2]],
                       s3 = lt.lg[roots[i + 3]];
        uint32_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
        uint8_t v0 = 0, v1 = 0, v2 = 0, v3 = 0;
        for (int32_t t = 0; t < n; ++t) {
            const uint32_t l = lr[t];
            v0 ^= lt.ex[l + p0];
            v1 ^= lt.ex[l + p1];
            v2 ^= lt.ex[l + p2];
            v3 ^= lt.ex[l + p3];
            p0 += s0;
            p1 += s1;
            p2 += s2;
            p3 += s3;
            p0 = p0 >= N ? p0 - N : p0;
            p1 = p1 >= N ? p1 - N : p1;
            p2 = p2 >= N ? p2 - N : p2;
            p3 = p3 >= N ? p3 - N : p3;
        }
        S[i] = v0;
        S[i + 1] = v1;
        S[i + 2] = v2;
        S[i + 3] = v3;
    }
    for (; i < count; ++i) {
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

bool rsSyndromesUseLogTables(const NepsRSDecodeContext_8u *rs) {
    return rs->codeLen * rsParityLen(rs) <= kDirectTerms;
}

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables *lt, const Poly *R, Poly *S) {
    const int32_t nk = rsParityLen(rs);
    const int32_t n = R->degree + 1;
    S->coeffs[0] = 1;
    if (n * nk <= kDirectTerms) {
        GfLogTables own;
        if (lt == nullptr) {
            own.build(rs->pGF);
            lt = &own;
        }
        directSyndromes(*lt, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    } else {
        rsSyndromeValues(rs->pGF, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    }
    S->degree = nk;
    normalizeDegree(S);
}

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const Poly *R, Poly *S) { rsSyndromes(rs, nullptr, R, S); }

}  // namespace nepdi
