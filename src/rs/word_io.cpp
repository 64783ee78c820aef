// Moving the received word between code-word order (highest power first) and
// the lowest-power-first slots of R.
#include <cstdint>

#include "rs/rs_steps.h"

namespace nepdi {

namespace {

void reverseInPlace(uint8_t *p, int32_t n) {
    for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

}  // namespace

void rsLoadWord(const NepsRSDecodeContext_8u *rs, const uint8_t *word, Poly *R) {
    const int32_t n = rs->codeLen;
    uint8_t *slots = R->coeffs;
    if (word == slots) {
        reverseInPlace(slots, n);
    } else {
        for (int32_t i = 0; i < n; ++i) slots[i] = word[n - 1 - i];
    }
    // Not normalised: the syndromes evaluate from power n-1 whatever it holds.
    R->degree = n - 1;
}

void rsStoreWord(const NepsRSDecodeContext_8u *rs, const Poly *R, uint8_t *word) {
    const int32_t n = rs->codeLen;
    uint8_t *slots = R->coeffs;
    if (word == slots) {
        reverseInPlace(slots, n);
    } else {
        for (int32_t i = 0; i < n; ++i) word[i] = slots[n - 1 - i];
    }
}

}  // namespace nepdi
