// The Euclidean decoder's division with AVX2: long division in a
// zero-padded copy of the dividend, each step subtracting t * b from 64
// slots at once. b's basis rows b, b x, ..., b x^7 are built once per
// division, so t * b is the sum of the rows at t's bits. For the usual code
// sizes the whole Euclidean loop runs here, on local vectors, with U * quot
// formed the same way from U's rows.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Divisors of degree below this take the scalar form (the rows cost more
// than they save); above the upper limits the copies would not fit.
constexpr int32_t kMinDegree = 16;
constexpr int32_t kMaxDegree = 63;
constexpr int32_t kMaxDividend = 127;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void store(uint8_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

}  // namespace

void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem) {
    const int32_t n = a->degree;
    if (d < kMinDegree || d > kMaxDegree || n > kMaxDividend) {
        rsEuclidDivideScalar(lt, a, b, d, quotient, rem);
        return;
    }
    const NepsGFContext_8u *f = a->field;
    alignas(32) uint8_t bp[64] = {};
    std::memcpy(bp, b->coeffs, static_cast<size_t>(d) + 1);
    __m256i rowsLo[8];
    __m256i rowsHi[8];
    basisTimesXFast(f, load(bp), rowsLo);
    basisTimesXFast(f, load(bp + 32), rowsHi);
    uint8_t w[kMaxDividend + 1 + 64] = {};
    std::memcpy(w, a->coeffs, static_cast<size_t>(n) + 1);
    uint8_t *Q = quotient->coeffs;
    const uint32_t invLead = lt.N - lt.lg[b->coeffs[d]];
    for (int32_t i = n; i >= d; --i) {
        const uint8_t t = lt.ex[lt.lg[w[i]] + invLead];
        Q[i - d] = t;
        uint8_t *at = w + i - d;
        __m256i lo = load(at);
        __m256i hi = load(at + 32);
        for (uint32_t g = t; g != 0; g &= g - 1) {
            const int bit = __builtin_ctz(g);
            lo = _mm256_xor_si256(lo, rowsLo[bit]);
            hi = _mm256_xor_si256(hi, rowsHi[bit]);
        }
        store(at, lo);
        store(at + 32, hi);
    }
    quotient->degree = n - d;
    std::memcpy(rem->coeffs, w, static_cast<size_t>(d));
    rem->degree = d - 1;
    normalizeDegree(rem);
}

namespace {

// The whole loop for 16 <= n-k <= 62: x^(n-k+1), every remainder and every U
// then fit 64 slots.
constexpr int32_t kLoopMinParity = 16;
constexpr int32_t kLoopMaxParity = 62;
constexpr int32_t kSlots = 64;

// rows[b][at + t] := (p x^b)[t] for the 32 slots from p (and the next 32
// with two).
inline void storeRows(const NepsGFContext_8u *f, const uint8_t *p, bool two, uint8_t (*rows)[2 * kSlots],
                      int32_t at) {
    __m256i basis[8];
    basisTimesXFast(f, load(p), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at, basis[b]);
    if (!two) return;
    basisTimesXFast(f, load(p + 32), basis);
    for (int b = 0; b < 8; ++b) store(rows[b] + at + 32, basis[b]);
}

// The three remainders and three U of the loop, zero past their degrees (the
// remainders 64 slots more, for a long division's last upper vector), and
// the rows the general step builds.
struct LoopState {
    alignas(32) uint8_t rem[3][2 * kSlots];
    alignas(32) uint8_t u[3][kSlots];
    alignas(32) uint8_t bRows[8][2 * kSlots];
    // U's rows above 64 zero slots: x^j U is the rows loaded j slots lower.
    alignas(32) uint8_t uRows[8][2 * kSlots];
};

// One step for any quotient degree, in memory: a := a mod b in place (its
// top slots cancel to zero), quot its quotient, uNext := uCur * quot + uPrev.
// Returns the remainder's degree; *dn gets U_next's.
int32_t generalStep(const GfLogTables &lt, const NepsGFContext_8u *f, LoopState &s, uint8_t *a, int32_t da,
                    const uint8_t *b, int32_t db, const uint8_t *uPrev, int32_t dPrev, const uint8_t *uCur,
                    int32_t dCur, uint8_t *uNext, int32_t *dn) {
    uint8_t quot[kSlots];
    const bool bTwo = db >= 32;
    storeRows(f, b, bTwo, s.bRows, 0);
    const uint32_t invLead = lt.N - lt.lg[b[db]];
    for (int32_t i = da; i >= db; --i) {
        const uint8_t t = lt.ex[lt.lg[a[i]] + invLead];
        quot[i - db] = t;
        uint8_t *at = a + i - db;
        __m256i lo = load(at);
        if (bTwo) {
            __m256i hi = load(at + 32);
            for (uint32_t g = t; g != 0; g &= g - 1) {
                const int bit = __builtin_ctz(g);
                lo = _mm256_xor_si256(lo, load(s.bRows[bit]));
                hi = _mm256_xor_si256(hi, load(s.bRows[bit] + 32));
            }
            store(at + 32, hi);
        } else {
            for (uint32_t g = t; g != 0; g &= g - 1) lo = _mm256_xor_si256(lo, load(s.bRows[__builtin_ctz(g)]));
        }
        store(at, lo);
    }
    const int32_t dq = da - db;
    int32_t dr = db - 1;
    while (dr > 0 && a[dr] == 0) --dr;

    storeRows(f, uCur, dCur >= 32, s.uRows, kSlots);
    const int32_t top = dCur + dq > dPrev ? dCur + dq : dPrev;
    __m256i lo = load(uPrev);
    if (top >= 32) {
        __m256i hi = load(uPrev + 32);
        for (int32_t j = 0; j <= dq; ++j)
            for (uint32_t g = quot[j]; g != 0; g &= g - 1) {
                const uint8_t *row = s.uRows[__builtin_ctz(g)] + kSlots - j;
                lo = _mm256_xor_si256(lo, load(row));
                hi = _mm256_xor_si256(hi, load(row + 32));
            }
        store(uNext + 32, hi);
    } else {
        for (int32_t j = 0; j <= dq; ++j)
            for (uint32_t g = quot[j]; g != 0; g &= g - 1)
                lo = _mm256_xor_si256(lo, load(s.uRows[__builtin_ctz(g)] + kSlots - j));
    }
    store(uNext, lo);
    int32_t d = top;
    while (d > 0 && uNext[d] == 0) --d;
    *dn = d;
    return dr;
}

// 64 slots in two vectors.
struct Vec64 {
    __m256i lo, hi;
};

// x v: every slot one higher (slot 63 drops out).
inline Vec64 timesX(Vec64 v) {
    return {_mm256_alignr_epi8(v.lo, _mm256_permute2x128_si256(v.lo, v.lo, 0x08), 15),
            _mm256_alignr_epi8(v.hi, _mm256_permute2x128_si256(v.lo, v.hi, 0x21), 15)};
}

// The PSHUFB tables of a constant c, in both halves: lo[e] = c e, hi[e] =
// c 16e.
struct ConstTables {
    __m256i lo, hi;
};

// Every constant's tables from one per-call table of the nibble products:
// row n holds n * [0..15] in its low half and n * [0, 16, ..., 240] in its
// high half, row 16 + n the same for 16n; c's tables are then two rows'
// halves summed, two loads and an exclusive or each.
struct NibbleProducts {
    alignas(32) __m256i rows[32];
    explicit NibbleProducts(const NepsGFContext_8u *f) {
        alignas(32) uint8_t v[32];
        for (int e = 0; e < 16; ++e) {
            v[e] = static_cast<uint8_t>(e);
            v[16 + e] = static_cast<uint8_t>(16 * e);
        }
        nibbleRows(f, load(v), rows);
    }
    ConstTables of(uint8_t c) const {
        const __m128i *lo = reinterpret_cast<const __m128i *>(&rows[c & 15u]);
        const __m128i *hi = reinterpret_cast<const __m128i *>(&rows[16 + (c >> 4)]);
        return {_mm256_xor_si256(_mm256_broadcastsi128_si256(_mm_load_si128(lo)),
                                 _mm256_broadcastsi128_si256(_mm_load_si128(hi))),
                _mm256_xor_si256(_mm256_broadcastsi128_si256(_mm_load_si128(lo + 1)),
                                 _mm256_broadcastsi128_si256(_mm_load_si128(hi + 1)))};
    }
};

// 32 slots split into nibbles, for PSHUFB lookups.
struct Nibbles {
    __m256i lo, hi;
};

inline Nibbles nibbles(__m256i v) {
    const __m256i m = _mm256_set1_epi8(0x0F);
    return {_mm256_and_si256(v, m), _mm256_and_si256(_mm256_srli_epi16(v, 4), m)};
}

inline __m256i mulBy(const ConstTables &c, const Nibbles &n) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(c.lo, n.lo), _mm256_shuffle_epi8(c.hi, n.hi));
}

// The highest nonzero slot of v (0 for the zero polynomial), all 64 slots
// or only the low 32.
inline int32_t degreeOf(Vec64 v, bool two) {
    const __m256i z = _mm256_setzero_si256();
    const uint64_t lo = ~static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v.lo, z))));
    uint64_t nz = lo & 0xFFFFFFFFu;
    if (two) nz |= static_cast<uint64_t>(static_cast<uint32_t>(~_mm256_movemask_epi8(_mm256_cmpeq_epi8(v.hi, z))))
                   << 32;
    return nz == 0 ? 0 : 63 - __builtin_clzll(nz);
}

inline Vec64 load64(const uint8_t *p) { return {load(p), load(p + 32)}; }

inline void store64(uint8_t *p, Vec64 v) {
    store(p, v.lo);
    store(p + 32, v.hi);
}

}  // namespace

void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
    const int32_t nk = M->degree - 1;
    if (nk < kLoopMinParity || nk > kLoopMaxParity || T->degree <= te || T->degree > nk) {
        rsEuclidScalar(lt, Lambda, Omega, T, M, te);
        return;
    }
    const NepsGFContext_8u *f = T->field;
    LoopState s;
    std::memset(s.rem, 0, sizeof s.rem);
    std::memset(s.u, 0, sizeof s.u);
    std::memcpy(s.rem[0], M->coeffs, static_cast<size_t>(nk) + 2);
    std::memcpy(s.rem[1], T->coeffs, static_cast<size_t>(T->degree) + 1);
    // Dividend a, divisor b and the free buffer the remainder goes to; each
    // held in memory (for the scalar reads and the general step) and in
    // vectors, all 64 slots: a step that needs only the low vector carries
    // the high one over, and it is zero there.
    uint8_t *a = s.rem[0];
    uint8_t *b = s.rem[1];
    uint8_t *r = s.rem[2];
    int32_t da = nk + 1;
    int32_t db = T->degree;
    Vec64 va = load64(a);
    Vec64 vb = load64(b);
    // U_prev = 0 and U = 1; the degrees of U only grow.
    uint8_t *uPrev = s.u[0];
    uint8_t *uCur = s.u[1];
    uint8_t *uNext = s.u[2];
    int32_t dPrev = 0;
    int32_t dCur = 0;
    uCur[0] = 1;
    Vec64 vPrev = load64(uPrev);
    Vec64 vCur = load64(uCur);
    const uint32_t N = lt.N;
    bool rowsClear = false;
    const NibbleProducts np(f);
    while (db > te) {
        int32_t dr;
        int32_t dn;
        Vec64 vr;
        Vec64 vn;
        if (da - db == 1) {
            // The usual step, quotient q1 x + q0, from the top two slots:
            // q1 = a_da / L, q0 = (a_(da-1) + q1 b_(db-1)) / L for b's lead L.
            // Both terms are then applied in one pass, each product two
            // PSHUFB lookups of the coefficient's tables.
            const bool two = da >= 32;
            const bool uTwo = dCur >= 31;
            // Off the chain: b and x b, U, in nibbles.
            const Vec64 xb = timesX(vb);
            const Nibbles xbLo = nibbles(xb.lo);
            const Nibbles bLo = nibbles(vb.lo);
            const Nibbles uLo = nibbles(vCur.lo);
            const uint32_t inv = N - lt.lg[b[db]];
            uint32_t lq1 = lt.lg[a[da]] + inv;
            lq1 = lq1 >= N ? lq1 - N : lq1;
            const uint8_t top = static_cast<uint8_t>(a[da - 1] ^ lt.ex[lq1 + lt.lg[b[db - 1]]]);
            const ConstTables q1 = np.of(lt.ex[lq1]);
            const ConstTables q0 = np.of(lt.ex[lt.lg[top] + inv]);
            vr.lo = _mm256_xor_si256(_mm256_xor_si256(va.lo, mulBy(q1, xbLo)), mulBy(q0, bLo));
            vr.hi = va.hi;
            if (two) vr.hi = _mm256_xor_si256(_mm256_xor_si256(va.hi, mulBy(q1, nibbles(xb.hi))), mulBy(q0, nibbles(vb.hi)));
            Vec64 p1{mulBy(q1, uLo), _mm256_setzero_si256()};
            vn.lo = _mm256_xor_si256(vPrev.lo, mulBy(q0, uLo));
            vn.hi = vPrev.hi;
            if (uTwo) {
                const Nibbles uHi = nibbles(vCur.hi);
                p1.hi = mulBy(q1, uHi);
                vn.hi = _mm256_xor_si256(vn.hi, mulBy(q0, uHi));
            }
            p1 = timesX(p1);
            vn.lo = _mm256_xor_si256(vn.lo, p1.lo);
            if (uTwo) vn.hi = _mm256_xor_si256(vn.hi, p1.hi);
            dr = degreeOf(vr, two);
            dn = dCur + 1;
            store64(r, vr);
            store64(uNext, vn);
        } else {
            if (!rowsClear) {
                std::memset(s.uRows, 0, sizeof s.uRows);
                rowsClear = true;
            }
            dr = generalStep(lt, f, s, a, da, b, db, uPrev, dPrev, uCur, dCur, uNext, &dn);
            // The remainder was left in a's buffer.
            uint8_t *oldR = r;
            r = a;
            a = oldR;
            vr = load64(r);
            vn = load64(uNext);
        }
        // The divisor becomes the dividend, the remainder the divisor.
        uint8_t *oldA = a;
        a = b;
        b = r;
        r = oldA;
        va = vb;
        vb = vr;
        da = db;
        db = dr;
        uint8_t *oldPrev = uPrev;
        uPrev = uCur;
        uCur = uNext;
        uNext = oldPrev;
        vPrev = vCur;
        vCur = vn;
        dPrev = dCur;
        dCur = dn;
    }
    // Lambda and Omega share the factor U(0); the value step does not mind.
    std::memcpy(Omega->coeffs, b, static_cast<size_t>(db) + 1);
    Omega->degree = db;
    normalizeDegree(Omega);
    std::memcpy(Lambda->coeffs, uCur, static_cast<size_t>(dCur) + 1);
    Lambda->degree = dCur;
    normalizeDegree(Lambda);
}

}  // namespace nepdi::avx2
