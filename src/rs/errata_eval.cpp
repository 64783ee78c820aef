// The value step's evaluations, term by term in the log domain.
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_steps.h"

namespace nepdi {

void rsEvalErrataScalar(const NepsGFContext_8u *, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                        const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den) {
    const uint32_t N = lt.N;
    // Omega and D are evaluated at the same points, so they share the powers
    // of Xi: coefficient logs once, padded with the zero log to one even
    // length. D is a derivative, so its odd powers are zero: two powers per
    // step, D read at the even one only.
    const int32_t dO = Omega->degree;
    const int32_t dD = D->degree;
    int32_t top = dO > dD ? dO : dD;
    top |= 1;
    uint16_t lO[257];
    uint16_t lD[257];
    bool evenD = true;
    for (int32_t t = 0; t <= top; ++t) {
        lO[t] = t <= dO ? lt.lg[Omega->coeffs[t]] : lt.Z;
        lD[t] = t <= dD ? lt.lg[D->coeffs[t]] : lt.Z;
        if ((t & 1) != 0 && lD[t] != lt.Z) evenD = false;
    }
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t j = list[i];
        // Xi = alpha^(N - j), j < n <= N.
        const uint32_t lx = j == 0 ? 0 : N - j;
        uint8_t vO = 0;
        uint8_t vD = 0;
        if (evenD) {
            const uint32_t lx2 = lx + lx >= N ? lx + lx - N : lx + lx;
            uint32_t pe = 0;
            uint32_t po = lx;
            for (int32_t t = 0; t < top; t += 2) {
                vO ^= static_cast<uint8_t>(lt.ex[lO[t] + pe] ^ lt.ex[lO[t + 1] + po]);
                vD ^= lt.ex[lD[t] + pe];
                pe += lx2;
                po += lx2;
                pe = pe >= N ? pe - N : pe;
                po = po >= N ? po - N : po;
            }
        } else {
            uint32_t pw = 0;
            for (int32_t t = 0; t <= top; ++t) {
                vO ^= lt.ex[lO[t] + pw];
                vD ^= lt.ex[lD[t] + pw];
                pw += lx;
                pw = pw >= N ? pw - N : pw;
            }
        }
        num[i] = vO;
        den[i] = vD;
    }
}

}  // namespace nepdi
