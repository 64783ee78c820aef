#include "gf/gf_arith.h"
#include "rs/rs_kernels.h"

namespace nepdi {

void rsParityScalar(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                    uint8_t *parity) {
    // Shift register of the division x^t m(x) / g(x), highest cell first:
    // reg[0] = r_(t-1) ... reg[t-1] = r_0, which is code-word order already.
    // g is monic, so the quotient digit is the feedback byte itself.
    uint8_t *reg = parity;
    for (int32_t i = 0; i < t; ++i) reg[i] = 0;
    const uint8_t *logT = f->logTable;
    const uint8_t *expT = f->expTable;
    const int32_t N = f->q - 1;
    for (int32_t i = 0; i < k; ++i) {
        const uint8_t fb = static_cast<uint8_t>(msg[i] ^ reg[0]);
        if (fb == 0) {
            for (int32_t j = 0; j + 1 < t; ++j) reg[j] = reg[j + 1];
            reg[t - 1] = 0;
            continue;
        }
        const int32_t lf = logT[fb];
        for (int32_t j = 0; j + 1 < t; ++j) {
            const uint8_t g = gen[t - 1 - j];
            uint8_t p = 0;
            if (g) {
                int32_t s = lf + logT[g];
                if (s > N) s -= N;
                p = expT[s];
            }
            reg[j] = static_cast<uint8_t>(reg[j + 1] ^ p);
        }
        reg[t - 1] = gfMul(f, fb, gen[0]);
    }
}

}  // namespace nepdi
