// Table arithmetic on field elements, inline for every subsystem. Operands
// are trusted to be elements of the field (below q); products and quotients
// of nonzero elements go through the log and exp tables with one conditional
// subtraction of N = q - 1. The exp table's entry N is 1, which is what makes
// a log sum or difference of exactly N come out right.
#ifndef NEPDI_GF_ARITH_H
#define NEPDI_GF_ARITH_H

#include <cstdint>
#include <cstring>

#include "nepdi.h"

namespace nepdi {

inline uint64_t loadWord64(const uint8_t *p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline int32_t gfOrder(const NepsGFContext_8u *f) { return f->q - 1; }

inline uint8_t gfMul(const NepsGFContext_8u *f, uint8_t a, uint8_t b) {
    if (a == 0 || b == 0) return 0;
    const int32_t N = f->q - 1;
    int32_t s = f->logTable[a] + f->logTable[b];
    if (s > N) s -= N;
    return f->expTable[s];
}

// a / b for b != 0.
inline uint8_t gfDiv(const NepsGFContext_8u *f, uint8_t a, uint8_t b) {
    if (a == 0) return 0;
    const int32_t N = f->q - 1;
    int32_t d = N + f->logTable[a] - f->logTable[b];
    if (d > N) d -= N;
    return f->expTable[d];
}

// 1 / a for a != 0.
inline uint8_t gfInv(const NepsGFContext_8u *f, uint8_t a) {
    return f->expTable[f->q - 1 - f->logTable[a]];
}

// x mod (2^m - 1) without a division: 2^m = 1 modulo N, so folding the high
// bits onto the low ones keeps the residue.
inline uint32_t foldModOrder(uint32_t x, int32_t m) {
    const uint32_t N = (1u << m) - 1u;
    while (x >= N) {
        const uint32_t y = x - N;
        x = (y >> m) + (y & N);
    }
    return x;
}

// An exponent of any sign brought into 0 ... N - 1 (same residue modulo N).
inline uint32_t reduceExponent(int64_t n, int32_t m) {
    const int64_t N = (int64_t{1} << m) - 1;
    int64_t r = n % N;
    if (r < 0) r += N;
    return foldModOrder(static_cast<uint32_t>(r), m);
}

// P(x) by Horner's rule from the stored degree: c[deg] first.
inline uint8_t hornerEval(const NepsGFContext_8u *f, const uint8_t *c, int32_t deg, uint8_t x) {
    uint8_t v = c[deg];
    for (int32_t t = deg - 1; t >= 0; --t) v = static_cast<uint8_t>(gfMul(f, v, x) ^ c[t]);
    return v;
}

// 1 when every byte of c[0 .. len-1] is an element of f (below q).
// Eight bytes a step; a tail of a run of at least eight is read as the last
// eight bytes again, so only runs shorter than eight go byte by byte.
inline bool allBelowQ(const uint8_t *c, int32_t len, int32_t q) {
    if (q >= 256) return true;
    const uint8_t highMask = static_cast<uint8_t>(~(q - 1));
    if (len < 8) {
        uint8_t any = 0;
        for (int32_t i = 0; i < len; ++i) any |= static_cast<uint8_t>(c[i] & highMask);
        return any == 0;
    }
    const uint64_t mask = uint64_t{highMask} * 0x0101010101010101u;
    uint64_t any = 0;
    int32_t i = 0;
    for (; i + 8 <= len; i += 8) any |= loadWord64(c + i);
    any |= loadWord64(c + len - 8);
    return (any & mask) == 0;
}

}  // namespace nepdi

#endif
