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

// S[i] := R(roots[i]) by Horner's rule in the log domain: v * r is
// ex[lg v + log r], the zero log sending v = 0 to 0, so a step is two lookups
// and no branch. Four syndromes per pass keep four independent chains.
void directSyndromes(const GfLogTables &lt, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                     uint8_t *S) {
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint32_t s0 = lt.lg[roots[i]], s1 = lt.lg[roots[i + 1]], s2 = lt.lg[roots[i + 2]],
                       s3 = lt.lg[roots[i + 3]];
        uint8_t v0 = 0, v1 = 0, v2 = 0, v3 = 0;
        for (int32_t t = n - 1; t >= 0; --t) {
            const uint8_t r = R[t];
            v0 = static_cast<uint8_t>(lt.ex[lt.lg[v0] + s0] ^ r);
            v1 = static_cast<uint8_t>(lt.ex[lt.lg[v1] + s1] ^ r);
            v2 = static_cast<uint8_t>(lt.ex[lt.lg[v2] + s2] ^ r);
            v3 = static_cast<uint8_t>(lt.ex[lt.lg[v3] + s3] ^ r);
        }
        S[i] = v0;
        S[i + 1] = v1;
        S[i + 2] = v2;
        S[i + 3] = v3;
    }
    for (; i < count; ++i) {
        const uint32_t step = lt.lg[roots[i]];
        uint8_t v = 0;
        for (int32_t t = n - 1; t >= 0; --t) v = static_cast<uint8_t>(lt.ex[lt.lg[v] + step] ^ R[t]);
        S[i] = v;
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

bool rsOpenDecode(const NepsRSDecodeContext_8u *rs, uint8_t *word, Poly *R, Poly *S, GfLogTables *lt,
                  uint8_t *synd) {
    rsLoadWord(rs, word, R);
    const bool tablesFirst = rsSyndromesUseLogTables(rs);
    if (tablesFirst) lt->build(rs->pGF);
    rsSyndromes(rs, tablesFirst ? lt : nullptr, R, S);
    if (S->degree == 0) {
        rsLeaveWord(rs, R, word);
        return true;
    }
    for (int32_t i = 0; i < rsParityLen(rs); ++i) synd[i] = S->coeffs[i + 1];
    if (!tablesFirst) lt->build(rs->pGF);
    return false;
}

}  // namespace nepdi
