// Test fields filled by hand, exactly as a field context is laid out: header,
// exponent table, logarithm table. Independent of the library's own field
// construction, so that arithmetic tests do not rest on the code under test.
#ifndef NEPDI_TEST_FIELD_FIXTURE_H
#define NEPDI_TEST_FIELD_FIXTURE_H

#include <cstdint>
#include <cstring>

#include "nepdi.h"

namespace nepdi_test {

struct alignas(8) TestField {
    uint8_t storage[552];
    NepsGFContext_8u *ctx() { return reinterpret_cast<NepsGFContext_8u *>(storage); }
    const NepsGFContext_8u *get() const { return reinterpret_cast<const NepsGFContext_8u *>(storage); }
};

// Carry-less multiplication modulo the degree-m polynomial `poly` (bit m set).
inline uint32_t slowMul(uint32_t a, uint32_t b, uint32_t poly, int m) {
    uint32_t r = 0;
    for (int i = 0; i < m; ++i)
        if (b & (1u << i)) r ^= a << i;
    for (int i = 2 * m - 2; i >= m; --i)
        if (r & (1u << i)) r ^= poly << (i - m);
    return r;
}

// Fills f with GF(2^m) over `poly`, tables built from the generator alpha.
inline void fillField(TestField &f, int m, uint32_t poly, uint8_t alpha) {
    std::memset(f.storage, 0xEE, sizeof f.storage);
    const int q = 1 << m;
    NepsGFContext_8u *c = f.ctx();
    c->tag = nepTagGF;
    c->m = m;
    c->q = q;
    c->fieldPoly = poly;
    c->primitiveElement = alpha;
    uint8_t *exp = f.storage + 40;
    uint8_t *log = exp + q;
    c->expTable = exp;
    c->logTable = log;
    if (m == 1) {
        exp[0] = exp[1] = 1;
        log[0] = 255;
        log[1] = 0;
        return;
    }
    uint32_t e = 1;
    for (int i = 0; i < q; ++i) {
        log[e] = static_cast<uint8_t>(i);
        exp[i] = static_cast<uint8_t>(e);
        e = slowMul(e, alpha, poly, m);
    }
    log[0] = 255;
    log[1] = 0;
}

// The four fields used throughout: x^8+x^4+x^3+x^2+1, x^4+x+1, x^2+x+1, GF(2).
inline void fillGF256(TestField &f) { fillField(f, 8, 0x11D, 2); }
inline void fillGF16(TestField &f) { fillField(f, 4, 0x13, 2); }
inline void fillGF4(TestField &f) { fillField(f, 2, 0x7, 2); }
inline void fillGF2(TestField &f) { fillField(f, 1, 0x3, 2); }

// Builds f through the library's own field construction from the bit pattern
// `poly` (bit m set); false when construction refuses it.
inline bool initField(TestField &f, int m, uint32_t poly) {
    std::memset(f.storage, 0xEE, sizeof f.storage);
    uint8_t bytes[9] = {};
    for (int i = 0; i <= m && i < 9; ++i) bytes[i] = static_cast<uint8_t>((poly >> i) & 1u);
    return nepsGFInit_8u(m, bytes, f.ctx()) == nepOk;
}

}  // namespace nepdi_test

#endif
