// Error and erasure values (Forney's rule for the 1 + S form), the check that
// the corrected word is a code word, and the correction in place.
#include <cstdint>
#include <cstring>

#include "gf/gf_arith.h"
#include "rs/log_tables.h"
#include "rs/rs_steps.h"

namespace nepdi {

bool rsCorrectionsClearSyndromesScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                       const uint8_t *list, const uint8_t *values, int32_t c) {
    const NepsGFContext_8u *f = rs->pGF;
    const uint32_t N = lt.N;
    const int32_t nk = rsParityLen(rs);
    const uint8_t *ex = lt.ex;
    // A value Y at power j adds Y * roots[i]^j to syndrome i, and
    // log roots[i] = m0 + i, so its exponent starts at log Y + j*m0 and grows
    // by j from one syndrome to the next: no multiplication per term.
    const uint32_t m0 = f->logTable[rsRoots(rs)[0]];
    uint16_t expo[256];
    uint16_t step[256];
    int32_t live = 0;
    for (int32_t i = 0; i < c; ++i) {
        if (values[i] == 0) continue;
        step[live] = list[i];
        expo[live] = static_cast<uint16_t>(foldModOrder(lt.lg[values[i]] + m0 * list[i], f->m));
        ++live;
    }
    uint8_t acc[256];
    std::memcpy(acc, synd, static_cast<size_t>(nk));
    // Four corrections per pass over the syndromes (four independent exponent
    // chains), and two syndromes per step: x + j stays below 2N, where the
    // doubled exponent table needs no reduction, so each chain is reduced once
    // per two terms.
    const int32_t pairs = nk & ~1;
    int32_t l = 0;
    for (; l + 4 <= live; l += 4) {
        uint32_t x0 = expo[l], x1 = expo[l + 1], x2 = expo[l + 2], x3 = expo[l + 3];
        const uint32_t s0 = step[l], s1 = step[l + 1], s2 = step[l + 2], s3 = step[l + 3];
        const uint32_t d0 = s0 + s0 >= N ? s0 + s0 - N : s0 + s0;
        const uint32_t d1 = s1 + s1 >= N ? s1 + s1 - N : s1 + s1;
        const uint32_t d2 = s2 + s2 >= N ? s2 + s2 - N : s2 + s2;
        const uint32_t d3 = s3 + s3 >= N ? s3 + s3 - N : s3 + s3;
        int32_t i = 0;
        for (; i < pairs; i += 2) {
            acc[i] = static_cast<uint8_t>(acc[i] ^ ex[x0] ^ ex[x1] ^ ex[x2] ^ ex[x3]);
            acc[i + 1] = static_cast<uint8_t>(acc[i + 1] ^ ex[x0 + s0] ^ ex[x1 + s1] ^ ex[x2 + s2] ^ ex[x3 + s3]);
            x0 += d0;
            x1 += d1;
            x2 += d2;
            x3 += d3;
            x0 = x0 >= N ? x0 - N : x0;
            x1 = x1 >= N ? x1 - N : x1;
            x2 = x2 >= N ? x2 - N : x2;
            x3 = x3 >= N ? x3 - N : x3;
        }
        if (i < nk) acc[i] = static_cast<uint8_t>(acc[i] ^ ex[x0] ^ ex[x1] ^ ex[x2] ^ ex[x3]);
    }
    for (; l < live; ++l) {
        uint32_t x = expo[l];
        const uint32_t st = step[l];
        for (int32_t i = 0; i < nk; ++i) {
            acc[i] ^= ex[x];
            x += st;
            x = x >= N ? x - N : x;
        }
    }
    uint8_t any = 0;
    for (int32_t i = 0; i < nk; ++i) any |= acc[i];
    return any == 0;
}

bool rsCorrectErrata(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *R, const Poly *D,
                     const Poly *Omega, const uint8_t *list, int32_t c, const uint8_t *synd) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t m = f->m;
    const uint32_t N = lt.N;
    // With S's constant 1, Omega(Xi) is Xi times the textbook evaluator, and
    // the first root r = alpha^m0 shifts the exponent: X^(2 - m0).
    int32_t E = 2 - f->logTable[rsRoots(rs)[0]];
    while (E < 0) E += static_cast<int32_t>(N);
    E = static_cast<int32_t>(foldModOrder(static_cast<uint32_t>(E), m));

    // Every value first: R stays untouched if any of them cannot be formed.
    uint8_t num[256];
    uint8_t den[256];
    rsEvalErrata(f, lt, Omega, D, list, c, num, den);
    uint8_t values[256] = {};
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t j = list[i];
        const uint8_t delta = den[i];
        // A repeated root of the errata locator: its derivative vanishes there.
        if (delta == 0) return false;
        // Y = Xi^E * num / delta, the exponents summed before the one lookup
        // that also maps num = 0 to 0.
        uint32_t a = (E == 0 ? 0u : foldModOrder(j * static_cast<uint32_t>(E), m)) + N - lt.lg[delta];
        a = a >= N ? a - N : a;
        values[i] = lt.ex[a + lt.lg[num[i]]];
    }
    if (synd != nullptr && !rsCorrectionsClearSyndromes(rs, lt, synd, list, values, c)) return false;
    for (int32_t i = 0; i < c; ++i) R->coeffs[list[i]] = static_cast<uint8_t>(R->coeffs[list[i]] ^ values[i]);
    return true;
}

bool rsCorrectErrata(const NepsRSDecodeContext_8u *rs, Poly *R, const Poly *D, const Poly *Omega,
                     const uint8_t *list, int32_t c, const uint8_t *synd) {
    GfLogTables lt;
    lt.build(rs->pGF);
    return rsCorrectErrata(rs, lt, R, D, Omega, list, c, synd);
}

}  // namespace nepdi
