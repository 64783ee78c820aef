#include "gf/bit_kernels.h"

namespace nepdi {

uint32_t polyToBits(const uint8_t *c, int32_t n) {
    if (n >= 32 || n < 0) return 0;
    uint32_t value = 0;
    for (int32_t i = n; i >= 0; --i) value = 2u * value + c[i];
    return value;
}

uint32_t polyBitMul(uint32_t a, uint32_t b, uint32_t poly, int32_t n) {
    if (a == 0 || b == 0) return 0;
    // Work at the top of the word so that reduction is a test of bit 31; this
    // drops poly's leading bit, which is why it is implied.
    const uint32_t s = static_cast<uint32_t>(32 - n) % 32u;
    const uint32_t A = a << s;
    uint32_t B = b << s;
    const uint32_t P = poly << s;
    uint32_t acc = (B & 0x80000000u) ? A : 0u;
    for (int32_t i = 0; i < n - 1; ++i) {
        uint32_t t = acc << 1;
        if (acc & 0x80000000u) t ^= P;
        B <<= 1;
        acc = t ^ ((B & 0x80000000u) ? A : 0u);
    }
    return acc >> s;
}

int32_t countLeadingZeros32(uint32_t x) {
    if (x == 0) return 32;
    int32_t count = 0;
    if ((x & 0xFFFF0000u) == 0) { count += 16; x <<= 16; }
    if ((x & 0xFF000000u) == 0) { count += 8; x <<= 8; }
    if ((x & 0xF0000000u) == 0) { count += 4; x <<= 4; }
    if ((x & 0xC0000000u) == 0) { count += 2; x <<= 2; }
    if ((x & 0x80000000u) == 0) { count += 1; }
    return count;
}

uint32_t polyBitPow(uint32_t a, uint32_t e, uint32_t poly, int32_t n) {
    if (a == 0) return 0;
    if (e == 0) return 1;
    uint32_t mask = (1u << (31 - countLeadingZeros32(e))) >> 1;
    uint32_t r = a;
    for (; mask != 0; mask >>= 1) {
        r = polyBitMul(r, r, poly, n);
        if (e & mask) r = polyBitMul(r, a, poly, n);
    }
    return r;
}

int32_t isPrimitiveElement(uint32_t a, uint32_t poly, int32_t m) {
    // a generates the group exactly when a^(N/p) != 1 for every prime p | N;
    // the row's last entry N adds a^1 != 1, which rejects the element 1.
    const uint32_t N = (m >= 32) ? 0xFFFFFFFFu : ((1u << m) - 1u);
    const uint32_t *row = orderFactorRow(m);
    const int32_t count = orderFactorCount(m);
    for (int32_t i = 1; i < count; ++i)
        if (polyBitPow(a, N / row[i], poly, m) == 1) return 0;
    return 1;
}

}  // namespace nepdi
