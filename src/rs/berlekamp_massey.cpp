// The Berlekamp-Massey iteration started from the erasure locator.
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_steps.h"

namespace nepdi {

namespace {

// C := Lambda * S mod x^(n-k+1), normalised, from the logs ls[0 .. ds] of S's
// slots (ds = deg S).
void bmEvaluator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *Lambda, Poly *C,
                 int32_t ds, const uint16_t *ls) {
    const int32_t nk = rsParityLen(rs);
    const uint8_t *lam = Lambda->coeffs;
    uint8_t *c = C->coeffs;
    const int32_t dl = Lambda->degree;
    const int32_t D = dl + ds > nk ? nk : dl + ds;
    uint16_t ll[256];
    for (int32_t t = 0; t <= dl; ++t) ll[t] = lt.lg[lam[t]];
    // Slot by slot, each sum in a register: accumulating into the slots
    // would chain every product through a store and a reload.
    for (int32_t d = 0; d <= D; ++d) {
        const int32_t lo = d > ds ? d - ds : 0;
        const int32_t hi = d < dl ? d : dl;
        uint8_t v = 0;
        for (int32_t t = lo; t <= hi; ++t) v = static_cast<uint8_t>(v ^ lt.ex[ll[t] + ls[d - t]]);
        c[d] = v;
    }
    C->degree = D;
    normalizeDegree(C);
}

}  // namespace

void rsBerlekampMasseyScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                             const Poly *S) {
    const int32_t nk = rsParityLen(rs);
    uint8_t *lam = Lambda->coeffs;
    const uint8_t *syn = S->coeffs;
    uint8_t *c = C->coeffs;

    // The syndromes never change: their logs once. S's slots above its
    // normalised degree hold the zero syndromes.
    uint16_t ls[256];
    for (int32_t t = 0; t <= nk; ++t) ls[t] = lt.lg[syn[t]];

    // T is the textbook x*B(x), its degree within n-k+1 <= 255. It is only
    // ever scaled and multiplied by x, so it is kept as logs; multiplying by
    // x moves its start one slot down instead of moving every slot, so it
    // starts high enough for n-k such moves.
    uint16_t tBuf[2 * 256 + 2];
    uint16_t *T = tBuf + 257;
    int32_t dl = Lambda->degree;
    T[0] = lt.Z;
    for (int32_t t = 0; t <= dl; ++t) T[t + 1] = lt.lg[lam[t]];
    int32_t dT = dl + 1;

    // The locator and the next one alternate between Lambda's and C's slots.
    uint8_t *cur = lam;
    uint8_t *nxt = c;
    const int32_t e = dl;
    int32_t L = e;
    for (int32_t i = e + 1; i <= nk; ++i) {
        // Discrepancy of the current locator against syndrome i.
        uint8_t delta = 0;
        for (int32_t t = 0; t <= dl; ++t) delta ^= lt.ex[lt.lg[cur[t]] + ls[i - t]];
        if (delta != 0) {
            // next(x) <- Lambda(x) + delta * T(x)
            const uint32_t ld = lt.lg[delta];
            const int32_t lo = dl < dT ? dl : dT;
            for (int32_t t = 0; t <= lo; ++t) nxt[t] = static_cast<uint8_t>(cur[t] ^ lt.ex[ld + T[t]]);
            for (int32_t t = lo + 1; t <= dT; ++t) nxt[t] = lt.ex[ld + T[t]];
            for (int32_t t = lo + 1; t <= dl; ++t) nxt[t] = cur[t];
            int32_t dn = dl > dT ? dl : dT;
            while (dn > 0 && nxt[dn] == 0) --dn;
            if (2 * L < i + e) {
                // The register grows: T(x) <- Lambda(x) / delta, from the old Lambda.
                const uint32_t li = lt.invLog(delta);
                for (int32_t t = 0; t <= dl; ++t) T[t] = lt.lg[lt.ex[li + lt.lg[cur[t]]]];
                dT = dl;
                L = i + e - L;
            }
            uint8_t *old = cur;
            cur = nxt;
            nxt = old;
            dl = dn;
        }
        // T(x) <- x * T(x); T is never the zero polynomial.
        --T;
        T[0] = lt.Z;
        ++dT;
    }
    if (cur != lam)
        for (int32_t t = 0; t <= dl; ++t) lam[t] = cur[t];
    Lambda->degree = dl;
    // The logs of S's slots up to its degree are the ones taken above.
    bmEvaluator(rs, lt, Lambda, C, S->degree, ls);
}

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, Poly *Lambda, Poly *C, const Poly *S) {
    GfLogTables lt;
    lt.build(rs->pGF);
    rsBerlekampMassey(rs, lt, Lambda, C, S);
}

}  // namespace nepdi
