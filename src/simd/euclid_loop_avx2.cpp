// The whole Euclidean loop with AVX2 for 16 <= n-k <= 62, where x^(n-k+1),
// every remainder and every U fit 64 slots. Each step's chain is scalar: the
// quotient's coefficients come from the top slots of a and b as logs, and
// the next remainder's top two slots are formed in scalar too, so a step
// starts without waiting for the previous one's vectors. The vectors then
// apply the quotient, each product by a coefficient two PSHUFB lookups of
// that coefficient's tables.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

constexpr int32_t kLoopMinParity = 16;
constexpr int32_t kLoopMaxParity = 62;
constexpr int32_t kSlots = 64;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void store(uint8_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

// 64 slots in two vectors.
struct Vec64 {
    __m256i lo, hi;
};

// x v: every slot one higher (slot 63 drops out).
inline Vec64 timesX(Vec64 v) {
    return {_mm256_alignr_epi8(v.lo, _mm256_permute2x128_si256(v.lo, v.lo, 0x08), 15),
            _mm256_alignr_epi8(v.hi, _mm256_permute2x128_si256(v.lo, v.hi, 0x21), 15)};
}

// Every constant's tables from one per-call table of the nibble products.
struct NibbleProducts {
    alignas(32) __m256i rows[32];
    explicit NibbleProducts(const NepsGFContext_8u *f) { nibbleProductRows(f, rows); }
    NibbleTable of(uint8_t c) const { return tablesOfConstant(rows, c); }
};

// 32 slots split into nibbles, for PSHUFB lookups.
struct Nibbles {
    __m256i lo, hi;
};

inline Nibbles nibbles(__m256i v) {
    const __m256i m = _mm256_set1_epi8(0x0F);
    return {_mm256_and_si256(v, m), _mm256_and_si256(_mm256_srli_epi16(v, 4), m)};
}

inline __m256i mulBy(const NibbleTable &c, const Nibbles &n) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(c.lo, n.lo), _mm256_shuffle_epi8(c.hi, n.hi));
}

// The highest nonzero slot of v (0 for the zero polynomial).
inline int32_t degreeOf(Vec64 v) {
    const __m256i z = _mm256_setzero_si256();
    const uint32_t lo = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v.lo, z)));
    const uint32_t hi = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v.hi, z)));
    const uint64_t nz = static_cast<uint64_t>(hi) << 32 | lo;
    return nz == 0 ? 0 : 63 - __builtin_clzll(nz);
}

// The loop's polynomials: three remainders and three U, each zero past its
// degree in all 64 slots.
struct LoopState {
    alignas(32) uint8_t rem[3][kSlots];
    alignas(32) uint8_t u[3][kSlots];
};

// A step for any quotient degree dq = da - db >= 1 (the usual step takes
// dq = 1): the quotient by long division on the top slots in scalar, then
// r := a + quot * b and U_next := U_prev + quot * U in vectors. Returns r's
// degree (U_next's is dCur + dq). Kept out of line: it is rare, and the
// usual step wants the registers.
__attribute__((noinline)) int32_t anyStep(const GfLogTables &lt, const NibbleProducts &np, LoopState &s, int k0,
                                          int k1, int k2, int32_t da, int32_t db) {
    const uint8_t *a = s.rem[k0];
    const uint8_t *b = s.rem[k1];
    const int32_t dq = da - db;
    const uint32_t inv = lt.N - lt.lg[b[db]];
    uint8_t quot[kSlots];
    for (int32_t j = dq; j >= 0; --j) {
        uint8_t top = a[db + j];
        for (int32_t i = j + 1; i <= dq && db + j - i >= 0; ++i) top ^= lt.mul(quot[i], b[db + j - i]);
        quot[j] = lt.ex[lt.lg[top] + inv];
    }
    // Horner's rule: quot * p = (...(q_dq p x + q_(dq-1) p) x + ...) + q_0 p.
    const Vec64 vb{load(b), load(b + 32)};
    const Vec64 vu{load(s.u[k1]), load(s.u[k1] + 32)};
    const Nibbles bLo = nibbles(vb.lo);
    const Nibbles bHi = nibbles(vb.hi);
    const Nibbles uLo = nibbles(vu.lo);
    const Nibbles uHi = nibbles(vu.hi);
    const __m256i zero = _mm256_setzero_si256();
    Vec64 qb{zero, zero};
    Vec64 qu{zero, zero};
    for (int32_t j = dq; j >= 0; --j) {
        const NibbleTable q = np.of(quot[j]);
        qb = timesX(qb);
        qu = timesX(qu);
        qb = {_mm256_xor_si256(qb.lo, mulBy(q, bLo)), _mm256_xor_si256(qb.hi, mulBy(q, bHi))};
        qu = {_mm256_xor_si256(qu.lo, mulBy(q, uLo)), _mm256_xor_si256(qu.hi, mulBy(q, uHi))};
    }
    const Vec64 r{_mm256_xor_si256(load(a), qb.lo), _mm256_xor_si256(load(a + 32), qb.hi)};
    const Vec64 n{_mm256_xor_si256(load(s.u[k0]), qu.lo), _mm256_xor_si256(load(s.u[k0] + 32), qu.hi)};
    store(s.rem[k2], r.lo);
    store(s.rem[k2] + 32, r.hi);
    store(s.u[k2], n.lo);
    store(s.u[k2] + 32, n.hi);
    return degreeOf(r);
}

__attribute__((noinline)) void euclidLoop(const GfLogTables &lt, Poly *Lambda, Poly *Omega, const Poly *T,
                                          const Poly *M, int32_t nk, int32_t te) {
    const NepsGFContext_8u *f = T->field;
    LoopState s;
    const __m256i zero = _mm256_setzero_si256();
    // (Vector stores: a string store's start-up costs more at this size.)
    for (int k = 0; k < 3; ++k)
        for (int32_t t = 0; t < kSlots; t += 32) {
            store(s.rem[k] + t, zero);
            store(s.u[k] + t, zero);
        }
    // Step k divides a = rem[k % 3] by b = rem[(k + 1) % 3] into r = rem[(k
    // + 2) % 3], and forms U_next = u[(k + 2) % 3] from U_prev = u[k % 3]
    // and U = u[(k + 1) % 3]: at first x^(n-k+1), T, U_prev = 0 and U = 1.
    std::memcpy(s.rem[0], M->coeffs, static_cast<size_t>(nk) + 2);
    std::memcpy(s.rem[1], T->coeffs, static_cast<size_t>(T->degree) + 1);
    s.u[1][0] = 1;
    int32_t da = nk + 1;
    int32_t db = T->degree;
    int32_t dCur = 0;
    // The low vectors of a, b and the two U are carried in registers as
    // well; a's and b's high vectors are read back in the steps that need
    // them, while degrees are 32 or more. U stays within the low vector in
    // the usual step: deg U_next = n-k+1 - deg b < n-k+1 - te, so at most 31.
    __m256i aLo = load(s.rem[0]);
    __m256i bLo = load(s.rem[1]);
    __m256i uPrevLo = load(s.u[0]);
    __m256i uCurLo = load(s.u[1]);
    const uint32_t N = lt.N;
    const NibbleProducts np(f);
    // The top two slots of a and b (the leads as logs) while they are known
    // without reading the buffers.
    bool topsKnown = false;
    uint32_t lgA = 0;
    uint32_t lgL = 0;
    uint8_t a1 = 0;
    uint8_t b1 = 0;
    int k0 = 0;
    int k1 = 1;
    int k2 = 2;
    while (db > te) {
        const uint8_t *a = s.rem[k0];
        const uint8_t *b = s.rem[k1];
        uint8_t *r = s.rem[k2];
        int32_t dr;
        __m256i rLo;
        __m256i nLo;
        if (da - db == 1 && db >= 3 && dCur < 31) {
            // The usual step, quotient q1 x + q0 from the top two slots:
            // q1 = a_da / L, q0 = (a_(da-1) + q1 b_(db-1)) / L for b's lead
            // L; both terms are applied in one pass.
            if (!topsKnown) {
                lgA = lt.lg[a[da]];
                a1 = a[da - 1];
                lgL = lt.lg[b[db]];
                b1 = b[db - 1];
            }
            const uint32_t inv = N - lgL;
            uint32_t lq1 = lgA + inv;
            lq1 = lq1 >= N ? lq1 - N : lq1;
            const uint32_t lb1 = lt.lg[b1];
            const uint32_t lTop = lt.lg[a1 ^ lt.ex[lq1 + lb1]];
            // q0's log, the zero log kept.
            uint32_t lq0 = lTop + inv;
            lq0 = lTop == lt.Z ? lTop : lq0 >= N ? lq0 - N : lq0;
            // The remainder's top two slots (it has degree db - 1 unless the
            // first is zero), from the slots below in scalar.
            const uint32_t lb2 = lt.lg[b[db - 2]];
            const uint8_t rTop1 = static_cast<uint8_t>(a[da - 2] ^ lt.ex[lq1 + lb2] ^ lt.ex[lq0 + lb1]);
            const uint8_t rTop2 =
                static_cast<uint8_t>(a[da - 3] ^ lt.ex[lq1 + lt.lg[b[db - 3]]] ^ lt.ex[lq0 + lb2]);
            const NibbleTable q1 = np.of(lt.ex[lq1]);
            const NibbleTable q0 = np.of(lt.ex[lq0]);

            // r = a + q1 x b + q0 b, U_next = U_prev + q1 x U + q0 U.
            if (da < 32) {
                const __m256i xbLo = timesX({bLo, zero}).lo;
                rLo = _mm256_xor_si256(_mm256_xor_si256(aLo, mulBy(q1, nibbles(xbLo))), mulBy(q0, nibbles(bLo)));
                store(r + 32, zero);
            } else {
                const Vec64 vb{bLo, load(b + 32)};
                const Vec64 xb = timesX(vb);
                rLo = _mm256_xor_si256(_mm256_xor_si256(aLo, mulBy(q1, nibbles(xb.lo))), mulBy(q0, nibbles(bLo)));
                store(r + 32, _mm256_xor_si256(_mm256_xor_si256(load(a + 32), mulBy(q1, nibbles(xb.hi))),
                                               mulBy(q0, nibbles(vb.hi))));
            }
            store(r, rLo);
            const Nibbles uLo = nibbles(uCurLo);
            const __m256i x1 = timesX({mulBy(q1, uLo), zero}).lo;
            nLo = _mm256_xor_si256(_mm256_xor_si256(uPrevLo, mulBy(q0, uLo)), x1);
            store(s.u[k2], nLo);
            store(s.u[k2] + 32, zero);
            if (__builtin_expect(rTop1 != 0, 1)) {
                dr = db - 1;
                lgA = lgL;
                a1 = b1;
                lgL = lt.lg[rTop1];
                b1 = rTop2;
                topsKnown = true;
            } else {
                dr = degreeOf({rLo, load(r + 32)});
                topsKnown = false;
            }
            dCur += 1;
        } else {
            dr = anyStep(lt, np, s, k0, k1, k2, da, db);
            rLo = load(r);
            nLo = load(s.u[k2]);
            dCur += da - db;
            topsKnown = false;
        }
        // The divisor becomes the dividend, the remainder the divisor.
        const int k = k0;
        k0 = k1;
        k1 = k2;
        k2 = k;
        aLo = bLo;
        bLo = rLo;
        uPrevLo = uCurLo;
        uCurLo = nLo;
        da = db;
        db = dr;
    }
    // Lambda and Omega share the factor U(0); the value step does not mind.
    // Both degrees are exact already: every remainder's comes from its top
    // slot or a scan, and deg U_next = deg U + deg quot, both leads being
    // nonzero.
    std::memcpy(Omega->coeffs, s.rem[k1], static_cast<size_t>(db) + 1);
    Omega->degree = db;
    std::memcpy(Lambda->coeffs, s.u[k1], static_cast<size_t>(dCur) + 1);
    Lambda->degree = dCur;
}

}  // namespace

void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
    const int32_t nk = M->degree - 1;
    if (nk < kLoopMinParity || nk > kLoopMaxParity || T->degree <= te || T->degree > nk) {
        rsEuclidScalar(lt, Lambda, Omega, T, M, te);
        return;
    }
    euclidLoop(lt, Lambda, Omega, T, M, nk, te);
}

}  // namespace nepdi::avx2
