// Helpers for the polynomial tests: objects in their own byte buffers (so a
// whole object, slots included, can be snapshot), and a slow reference
// arithmetic built on carry-less multiplication, independent of the tables.
#ifndef NEPDI_TEST_POLY_SUPPORT_H
#define NEPDI_TEST_POLY_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "field_fixture.h"
#include "nepdi.h"

namespace nepdi_test {

using Bytes = std::vector<uint8_t>;

// Filler for slots that are not part of a polynomial: above q in every field
// but GF(256), so reading such a slot as a coefficient shows up in results.
constexpr uint8_t kJunk = 0xA5;

struct PolyBuf {
    Bytes mem;
    PolyBuf(const NepsGFContext_8u *f, int32_t maxDegree) : mem(static_cast<size_t>(maxDegree) + 33, kJunk) {
        EXPECT_EQ(nepsPolyGFInit_8u(f, maxDegree, p()), nepOk);
    }
    NepsPolyGFContext_8u *p() { return reinterpret_cast<NepsPolyGFContext_8u *>(mem.data()); }
    const NepsPolyGFContext_8u *p() const { return reinterpret_cast<const NepsPolyGFContext_8u *>(mem.data()); }
    // Stored exactly as given, top zeros included.
    void set(const Bytes &c) { ASSERT_EQ(nepsPolyGFSetCoeffs_8u(c.data(), static_cast<int32_t>(c.size()) - 1, p()), nepOk); }
    int32_t degree() const { return p()->degree; }
    // Slots 0 ... stored degree.
    Bytes slots() const { return Bytes(p()->coeffs, p()->coeffs + p()->degree + 1); }
};

// GF(2^m) arithmetic without tables.
struct RefField {
    int m;
    uint32_t poly;
    int q() const { return 1 << m; }
    uint8_t mul(uint8_t a, uint8_t b) const { return static_cast<uint8_t>(slowMul(a, b, poly, m)); }
    uint8_t inv(uint8_t a) const {
        for (int b = 1; b < q(); ++b)
            if (mul(a, static_cast<uint8_t>(b)) == 1) return static_cast<uint8_t>(b);
        ADD_FAILURE() << "no inverse of " << int(a);
        return 0;
    }
};

// Lowest power first; trimmed means no zero top slot unless a constant.
inline Bytes trim(Bytes v) {
    while (v.size() > 1 && v.back() == 0) v.pop_back();
    if (v.empty()) v.push_back(0);
    return v;
}

inline bool isZero(const Bytes &v) { return trim(v) == Bytes{0}; }

inline Bytes refAdd(const Bytes &a, const Bytes &b) {
    Bytes r(std::max(a.size(), b.size()), 0);
    for (size_t i = 0; i < a.size(); ++i) r[i] ^= a[i];
    for (size_t i = 0; i < b.size(); ++i) r[i] ^= b[i];
    return trim(r);
}

inline Bytes refMul(const RefField &f, const Bytes &a, const Bytes &b) {
    Bytes r(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) r[i + j] ^= f.mul(a[i], b[j]);
    return trim(r);
}

// a = q*b + r with deg r < deg b, b nonzero.
inline void refDivMod(const RefField &f, const Bytes &a, const Bytes &bIn, Bytes &q, Bytes &r) {
    const Bytes b = trim(bIn);
    const size_t db = b.size() - 1;
    const uint8_t li = f.inv(b.back());
    r = trim(a);
    q.assign(r.size() > db ? r.size() - db : 1, 0);
    while (!isZero(r) && r.size() - 1 >= db) {
        const size_t shift = r.size() - 1 - db;
        const uint8_t t = f.mul(r.back(), li);
        q[shift] ^= t;
        for (size_t k = 0; k <= db; ++k) r[shift + k] ^= f.mul(t, b[k]);
        r = trim(r);
    }
    q = trim(q);
}

inline Bytes refMod(const RefField &f, const Bytes &a, const Bytes &b) {
    Bytes q, r;
    refDivMod(f, a, b, q, r);
    return r;
}

inline Bytes refMonic(const RefField &f, const Bytes &a) {
    Bytes v = trim(a);
    if (isZero(v)) return v;
    const uint8_t li = f.inv(v.back());
    for (auto &c : v) c = f.mul(c, li);
    return v;
}

inline Bytes refGcdMonic(const RefField &f, Bytes a, Bytes b) {
    a = trim(a);
    b = trim(b);
    while (!isZero(b)) {
        Bytes r = refMod(f, a, b);
        a = b;
        b = r;
    }
    return refMonic(f, a);
}

inline uint8_t refEval(const RefField &f, const Bytes &a, uint8_t x) {
    uint8_t v = 0;
    for (size_t i = a.size(); i-- > 0;) v = static_cast<uint8_t>(f.mul(v, x) ^ a[i]);
    return v;
}

// One hand-filled field and its reference twin.
struct FieldCase {
    const char *name;
    int m;
    uint32_t poly;
};

inline const std::vector<FieldCase> &allFields() {
    static const std::vector<FieldCase> fields = {
        {"GF2", 1, 0x3}, {"GF4", 2, 0x7}, {"GF16", 4, 0x13}, {"GF256", 8, 0x11D}};
    return fields;
}

struct Field {
    TestField tf;
    RefField ref;
    explicit Field(const FieldCase &c) : ref{c.m, c.poly} { fillField(tf, c.m, c.poly, 2); }
    Field(int m, uint32_t poly) : ref{m, poly} { fillField(tf, m, poly, 2); }
    const NepsGFContext_8u *get() const { return tf.get(); }
};

// Random coefficients in the field, length degree + 1; with nonzeroTop the
// degree is the true degree.
inline Bytes randomPoly(std::mt19937 &rng, int q, int degree, bool nonzeroTop = true) {
    std::uniform_int_distribution<int> coef(0, q - 1), nz(1, q - 1);
    Bytes v(static_cast<size_t>(degree) + 1);
    for (auto &c : v) c = static_cast<uint8_t>(coef(rng));
    if (nonzeroTop) v.back() = static_cast<uint8_t>(nz(rng));
    return v;
}

}  // namespace nepdi_test

#endif
