// Slow, table-free arithmetic in GF(2^m) and GF(2)[x], written without the
// library's tables so that the targets have something independent to compare
// with: carry-less products reduced bit by bit, orders by repeated products.
#ifndef NEPDI_FUZZ_REF_FIELD_H
#define NEPDI_FUZZ_REF_FIELD_H

#include <cstdint>
#include <map>
#include <vector>

namespace fuzz {

// Degree of a GF(2)[x] polynomial held as bits (-1 for zero).
inline int bitDegree(uint64_t p) {
    int d = -1;
    while (p >> (d + 1)) ++d;
    return d;
}

// a mod b in GF(2)[x], b nonzero.
inline uint64_t bitMod(uint64_t a, uint64_t b) {
    const int db = bitDegree(b);
    for (int i = bitDegree(a); i >= db; --i)
        if (a & (uint64_t{1} << i)) a ^= b << (i - db);
    return a;
}

// a * b mod f in GF(2)[x]; a and b below 2^deg f, deg f <= 32.
inline uint64_t bitMulMod(uint64_t a, uint64_t b, uint64_t f) {
    const int df = bitDegree(f);
    uint64_t r = 0;
    for (int i = df - 1; i >= 0; --i) {
        r <<= 1;
        if (r >> df & 1) r ^= f;
        if (b >> i & 1) r ^= a;
    }
    return r;
}

// Irreducible over GF(2) by trial division with every polynomial of degree
// 1 ... deg/2. Degree 1 is irreducible, constants are not.
inline bool bitIrreducible(uint64_t f) {
    const int d = bitDegree(f);
    if (d < 1) return false;
    for (int e = 1; 2 * e <= d; ++e)
        for (uint64_t g = uint64_t{1} << e; g < uint64_t{2} << e; ++g)
            if (bitMod(f, g) == 0) return false;
    return true;
}

// Carry-less product of a and b reduced modulo the degree-m polynomial.
inline uint8_t clmulMod(uint8_t a, uint8_t b, int m, uint32_t poly) {
    uint32_t r = 0;
    for (int i = 0; i < m; ++i)
        if (b >> i & 1) r ^= static_cast<uint32_t>(a) << i;
    for (int i = 2 * m - 2; i >= m; --i)
        if (r >> i & 1) r ^= poly << (i - m);
    return static_cast<uint8_t>(r);
}

// Every carry-less product of one field, worked out once per process: the
// targets meet the same few fields over and over, and the reference must not
// be what limits the executions per second.
inline const uint8_t *productTable(int m, uint32_t poly) {
    static std::map<uint32_t, std::vector<uint8_t>> tables;
    std::vector<uint8_t> &t = tables[poly];
    if (t.empty()) {
        t.resize(256 * 256);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                t[a * 256 + b] = clmulMod(static_cast<uint8_t>(a), static_cast<uint8_t>(b), m, poly);
    }
    return t.data();
}

// The field GF(2^m) given by the bit pattern of its polynomial (bit m set).
struct RefField {
    int m = 0;
    int q = 0;
    uint32_t poly = 0;
    const uint8_t *products = nullptr;

    RefField() = default;
    RefField(int m_, uint32_t poly_) : m(m_), q(1 << m_), poly(poly_), products(productTable(m_, poly_)) {}

    uint8_t mul(uint8_t a, uint8_t b) const { return products[a * 256 + b]; }

    // a^e for e >= 0, with a^0 = 1 (0^0 included).
    uint8_t pow(uint8_t a, uint64_t e) const {
        uint8_t r = 1;
        while (e) {
            if (e & 1) r = mul(r, a);
            a = mul(a, a);
            e >>= 1;
        }
        return r;
    }

    // The inverse by searching the whole field.
    uint8_t inv(uint8_t a) const {
        for (int x = 1; x < q; ++x)
            if (mul(a, static_cast<uint8_t>(x)) == 1) return static_cast<uint8_t>(x);
        return 0;
    }

    // Multiplicative order of a nonzero a.
    int order(uint8_t a) const {
        uint8_t x = a;
        int k = 1;
        while (x != 1) {
            x = mul(x, a);
            ++k;
        }
        return k;
    }
};

// The primitive element a field built on `poly` must carry: the class of x
// when the polynomial is primitive, else the smallest generator; 2 for m = 1.
inline uint8_t expectedAlpha(const RefField &f) {
    if (f.m == 1) return 2;
    if (f.order(2) == f.q - 1) return 2;
    for (int a = 1; a < f.q; ++a)
        if (f.order(static_cast<uint8_t>(a)) == f.q - 1) return static_cast<uint8_t>(a);
    return 0;
}

// Polynomials over a RefField, lowest power first, kept without top zeros
// (the zero polynomial is the empty vector).
using RefPoly = std::vector<uint8_t>;

inline void trim(RefPoly &p) {
    while (!p.empty() && p.back() == 0) p.pop_back();
}

inline RefPoly refPoly(const uint8_t *c, int32_t degree) {
    RefPoly p(c, c + degree + 1);
    trim(p);
    return p;
}

inline RefPoly refAdd(const RefPoly &a, const RefPoly &b) {
    RefPoly r(a.size() > b.size() ? a : b);
    const RefPoly &s = a.size() > b.size() ? b : a;
    for (size_t i = 0; i < s.size(); ++i) r[i] ^= s[i];
    trim(r);
    return r;
}

inline RefPoly refMul(const RefField &f, const RefPoly &a, const RefPoly &b) {
    if (a.empty() || b.empty()) return {};
    RefPoly r(a.size() + b.size() - 1, 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j) r[i + j] ^= f.mul(a[i], b[j]);
    trim(r);
    return r;
}

// Quotient and remainder for a nonzero divisor.
inline void refDivMod(const RefField &f, const RefPoly &a, const RefPoly &b, RefPoly &quot, RefPoly &rem) {
    rem = a;
    quot.assign(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, 0);
    const uint8_t lead = f.inv(b.back());
    for (size_t i = rem.size(); i-- >= b.size();) {
        const uint8_t c = f.mul(rem[i], lead);
        if (c == 0) continue;
        const size_t shift = i + 1 - b.size();
        quot[shift] = c;
        for (size_t j = 0; j < b.size(); ++j) rem[shift + j] ^= f.mul(c, b[j]);
    }
    trim(quot);
    trim(rem);
}

inline RefPoly refMod(const RefField &f, const RefPoly &a, const RefPoly &b) {
    RefPoly quot, rem;
    refDivMod(f, a, b, quot, rem);
    return rem;
}

inline RefPoly refMonic(const RefField &f, RefPoly p) {
    if (p.empty()) return p;
    const uint8_t l = f.inv(p.back());
    for (uint8_t &c : p) c = f.mul(c, l);
    return p;
}

// The monic greatest common divisor (zero when both are zero).
inline RefPoly refGcd(const RefField &f, RefPoly a, RefPoly b) {
    while (!b.empty()) {
        RefPoly r = refMod(f, a, b);
        a = std::move(b);
        b = std::move(r);
    }
    return refMonic(f, a);
}

inline uint8_t refEval(const RefField &f, const RefPoly &p, uint8_t x) {
    uint8_t v = 0;
    for (size_t i = p.size(); i-- > 0;) v = static_cast<uint8_t>(f.mul(v, x) ^ p[i]);
    return v;
}

}  // namespace fuzz

#endif
