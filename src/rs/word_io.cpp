// Moving the received word between code-word order (highest power first) and
// the lowest-power-first slots of R, eight bytes at a time: a reversed
// 64-bit load is a byte swap of the word at the mirrored offset.
#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"

namespace nepdi {

namespace {

inline uint64_t load64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void store64(uint8_t *p, uint64_t v) { std::memcpy(p, &v, 8); }

// dst[i] := src[n-1-i]; dst and src do not overlap. A word of at least eight
// bytes ends with one block that overlaps the last whole one: it writes the
// bytes they share with the same values.
void reverseCopy(uint8_t *dst, const uint8_t *src, int32_t n) {
    if (n < 8) {
        for (int32_t i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
        return;
    }
    for (int32_t i = 0; i + 8 <= n; i += 8) store64(dst + i, __builtin_bswap64(load64(src + n - 8 - i)));
    store64(dst + n - 8, __builtin_bswap64(load64(src)));
}

// Swaps eight-byte blocks from both ends, each reversed, until fewer than 16
// bytes remain in the middle; those go as two overlapping blocks when there
// are at least eight, otherwise byte by byte.
void reverseInPlace(uint8_t *p, int32_t n) {
    int32_t i = 0, j = n;
    for (; j - i >= 16; i += 8, j -= 8) {
        const uint64_t a = load64(p + i);
        const uint64_t b = load64(p + j - 8);
        store64(p + i, __builtin_bswap64(b));
        store64(p + j - 8, __builtin_bswap64(a));
    }
    // Eight to fifteen bytes left: two blocks that overlap in the middle, both
    // read before either is written; the shared bytes get the same values.
    if (j - i >= 8) {
        const uint64_t a = load64(p + i);
        const uint64_t b = load64(p + j - 8);
        store64(p + i, __builtin_bswap64(b));
        store64(p + j - 8, __builtin_bswap64(a));
        return;
    }
    for (--j; i < j; ++i, --j) {
        const uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

}  // namespace

void rsLoadWord(const NepsRSDecodeContext_8u *rs, const uint8_t *word, Poly *R) {
    const int32_t n = rs->codeLen;
    uint8_t *slots = R->coeffs;
    if (word == slots) reverseInPlace(slots, n);
    else reverseCopy(slots, word, n);
    // Not normalised: the syndromes evaluate from power n-1 whatever it holds.
    R->degree = n - 1;
}

void rsStoreWord(const NepsRSDecodeContext_8u *rs, const Poly *R, uint8_t *word) {
    const int32_t n = rs->codeLen;
    uint8_t *slots = R->coeffs;
    if (word == slots) reverseInPlace(slots, n);
    else reverseCopy(word, slots, n);
}

}  // namespace nepdi
