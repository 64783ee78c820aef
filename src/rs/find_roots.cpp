// Root search of a locator and its formal derivative.
#include <cstdint>
#include <cstring>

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

// The search's answer for L = L0 + L1 x in closed form: the one root
// x = L0 / L1 (none when L0 = 0: the point 0 is never searched), at power
// j = log L1 - log L0 mod N.
int32_t linearRoot(const GfLogTables &lt, const uint8_t *L, int32_t n, uint8_t *list) {
    if (L[0] == 0) return 0;
    const uint32_t N = lt.N;
    uint32_t j = lt.lg[L[1]] + N - lt.lg[L[0]];
    j = j >= N ? j - N : j;
    if (j >= static_cast<uint32_t>(n)) return 0;
    list[0] = static_cast<uint8_t>(j);
    return 1;
}

// Power j < N of the nonzero point x (x = alpha^(-j)), or -1 past the word.
int32_t pointPower(const GfLogTables &lt, uint32_t lx, int32_t n) {
    const uint32_t j = lx == 0 ? 0 : lt.N - lx;
    return j < static_cast<uint32_t>(n) ? static_cast<int32_t>(j) : -1;
}

// The search's answer for L = L0 + L1 x + L2 x^2 in closed form, for small
// fields: with x = (L1 / L2) y the roots solve y^2 + y = L0 L2 / L1^2, found
// by trying the field's elements (fewer than the points times terms of the
// search). Listed as the search lists them: highest power first.
int32_t quadraticRoots(const GfLogTables &lt, int32_t q, const uint8_t *L, int32_t n, uint8_t *list) {
    const uint32_t N = lt.N;
    const uint32_t l0 = lt.lg[L[0]], l1 = lt.lg[L[1]], l2 = lt.lg[L[2]];
    int32_t p[2] = {-1, -1};
    if (L[0] == 0) {
        // x (L1 + L2 x): the root 0 is no point; L1 = 0 leaves no other.
        if (L[1] == 0) return 0;
        uint32_t lx = l1 + N - l2;
        p[0] = pointPower(lt, lx >= N ? lx - N : lx, n);
    } else if (L[1] == 0) {
        // x^2 = L0 / L2 has a single root, the square root: N is odd, so
        // halving an exponent is multiplying it by (N + 1) / 2.
        uint32_t la = l0 + N - l2;
        la = la >= N ? la - N : la;
        p[0] = pointPower(lt, (la * ((N + 1) / 2)) % N, n);
    } else {
        uint32_t lc = l0 + l2 + 2 * (N - l1);
        lc %= N;
        const uint8_t c = lt.ex[lc];
        // y and y + 1 both solve it; c != 0 rules out y = 0 and y = 1.
        int32_t y = 2;
        for (; y < q; ++y)
            if ((lt.ex[2u * lt.lg[y]] ^ y) == c) break;
        if (y == q) return 0;
        const uint32_t ls = l1 + N - l2;
        p[0] = pointPower(lt, (ls + lt.lg[y]) % N, n);
        p[1] = pointPower(lt, (ls + lt.lg[y ^ 1]) % N, n);
        if (p[1] > p[0]) {
            const int32_t t = p[0];
            p[0] = p[1];
            p[1] = t;
        }
    }
    int32_t found = 0;
    for (int32_t i = 0; i < 2; ++i)
        if (p[i] >= 0) list[found++] = static_cast<uint8_t>(p[i]);
    return found;
}

}  // namespace

int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *L, uint8_t *list) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t d = L->degree;
    if (d == 1 && L->coeffs[1] != 0) return linearRoot(lt, L->coeffs, rs->codeLen, list);
    if ((f->q - 1) * (d + 1) <= kDirectTerms) {
        if (d == 2 && L->coeffs[2] != 0) return quadraticRoots(lt, f->q, L->coeffs, rs->codeLen, list);
        return directRootSearch(lt, L->coeffs, L->degree, rs->codeLen, list);
    }
    return rsRootSearch(f, L->coeffs, L->degree, rs->codeLen, list);
}

int32_t rsFindRootsKnown(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *L, const Poly *Gamma,
                         const int32_t *pErasures, int32_t e, uint8_t *list) {
    const int32_t n = rs->codeLen;
    const int32_t dg = Gamma->degree;
    // Q = L / Gamma, exact, from the constant term up (Gamma(0) = 1):
    // Q_t = L_t + sum over 1 <= s <= min(t, dg) of Gamma_s Q_(t-s). Both
    // factors' logs are kept (Gamma's taken once, each Q_t's once it is
    // formed), so a product is one lookup; Gamma is read top down so that
    // the sum runs over Q's logs in order.
    const int32_t dq = L->degree - dg;
    uint8_t qSlots[256];
    uint16_t lq[256];
    uint16_t lgRev[256];
    const uint8_t *lc = L->coeffs;
    const uint8_t *gc = Gamma->coeffs;
    // lgRev[dg - s] = log Gamma_s, for s = 1 ... dg.
    for (int32_t s = 1; s <= dg; ++s) lgRev[dg - s] = lt.lg[gc[s]];
    // The newest log (Q_(t-1)'s) stays in a register: it alone is on the
    // chain from one coefficient to the next.
    uint32_t newest = 0;
    for (int32_t t = 0; t <= dq; ++t) {
        uint8_t v = lc[t];
        const int32_t top = t < dg ? t : dg;
        // s = 1 ... top pairs Gamma_s with Q_(t-s): lgRev from dg - top on
        // with lq from t - top on, the last pair (s = 1) from the register.
        const uint16_t *g = lgRev + (dg - top);
        const uint16_t *q = lq + (t - top);
        uint8_t older = 0;
        for (int32_t i = 0; i + 1 < top; ++i) older ^= lt.ex[g[i] + q[i]];
        if (top > 0) v ^= lt.ex[g[top - 1] + newest];
        v ^= older;
        qSlots[t] = v;
        newest = lt.lg[v];
        lq[t] = static_cast<uint16_t>(newest);
    }
    Poly Q = polyView(qSlots, 256, rs->pGF);
    Q.degree = dq;
    // The roots of L in the word are the erased powers and Q's roots there,
    // each counted once however often it recurs, as the search counts them.
    // Q's own search stops only once it has all of Q's roots, and when L has
    // fewer distinct roots in the word than its degree, the search of L runs
    // over every point: either way the set below is what it records.
    uint8_t qRoots[256];
    const int32_t fq = rsFindRoots(rs, lt, &Q, qRoots);
    // Power j is bit 255 - j, so the lowest set bit is the highest power:
    // each step clears it with b & (b - 1), a one-operation chain.
    uint64_t roots[4] = {};
    for (int32_t i = 0; i < e; ++i) {
        const uint32_t r = static_cast<uint32_t>(255 - (n - 1 - pErasures[i]));
        roots[r >> 6] |= uint64_t{1} << (r & 63);
    }
    for (int32_t i = 0; i < fq; ++i) {
        const uint32_t r = 255u - qRoots[i];
        roots[r >> 6] |= uint64_t{1} << (r & 63);
    }
    // Listed as the search lists them: highest power first.
    int32_t found = 0;
    for (int32_t w = 0; w < 4; ++w)
        for (uint64_t b = roots[w]; b != 0; b &= b - 1)
            list[found++] = static_cast<uint8_t>(255 - (64 * w + __builtin_ctzll(b)));
    return found;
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
    // d/dx x^(t+1) = (t+1) x^t, and t+1 vanishes in characteristic 2 when even:
    // slot t takes slot t+1 at even t and 0 at odd t. Eight slots a step as
    // one word (each word read before the step writes below it), the mask
    // laid out in memory so that byte order does not matter.
    static constexpr uint8_t kEvenSlots[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    uint64_t mask;
    std::memcpy(&mask, kEvenSlots, 8);
    int32_t t = 0;
    for (; t + 8 <= d; t += 8) {
        uint64_t w;
        std::memcpy(&w, c + t + 1, 8);
        w &= mask;
        std::memcpy(c + t, &w, 8);
    }
    for (; t < d; ++t) c[t] = (t & 1) == 0 ? c[t + 1] : 0;
    L->degree = d - 1;
    normalizeDegree(L);
}

}  // namespace nepdi
