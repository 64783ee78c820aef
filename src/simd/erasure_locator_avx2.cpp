// Erasure factors with AVX2: P held in registers (32 slots each), two factors
// a step as P + x (a + b) P + x^2 (ab) P, the products by PSHUFB tables of
// a + b and ab. Each constant's table is two loads from 32 rows built once a
// call (j * W and 16j * W, W the lanes 0 ... 15, 16 * (0 ... 15)), so
// set-up no longer grows with the factor count. Also the truncated product
// by a locator built once, as a sum of shifted basis rows.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

// Fewer factors than this: the scalar form (its cost grows with the square of
// the count, the vector one's set-up does not pay below it).
constexpr int32_t kScalarFactors = 5;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }

// P's R registers moved up by one slot (s1) and by two (s2), zeros below.
template <int R>
inline void shifted(const __m256i *p, __m256i *s1, __m256i *s2) {
    for (int r = 0; r < R; ++r) {
        // The 16 slots below each half: the previous register's top half
        // under the first, the register's own low half under its high one.
        const __m256i below = r == 0 ? _mm256_permute2x128_si256(p[0], p[0], 0x08)
                                     : _mm256_permute2x128_si256(p[r - 1], p[r], 0x21);
        s1[r] = _mm256_alignr_epi8(p[r], below, 15);
        s2[r] = _mm256_alignr_epi8(p[r], below, 14);
    }
}

// dst[0 .. t-1] := the first t slots of the R registers v, t <= 32R: whole
// registers, then the rest in pieces of 16, 8, 4, 2 and 1 (a copy through
// memory would read back bytes still waiting in the store buffer).
template <int R>
inline void storeSlots(uint8_t *dst, const __m256i *v, int32_t t) {
    int32_t r = 0;
    for (; r < R && t >= 32; ++r, t -= 32, dst += 32) _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst), v[r]);
    if (t == 0) return;
    __m128i x = _mm256_castsi256_si128(v[r]);
    if (t & 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), x);
        x = _mm256_extracti128_si256(v[r], 1);
        dst += 16;
    }
    if (t & 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), x);
        x = _mm_srli_si128(x, 8);
        dst += 8;
    }
    if (t & 4) {
        _mm_storeu_si32(dst, x);
        x = _mm_srli_si128(x, 4);
        dst += 4;
    }
    if (t & 2) {
        _mm_storeu_si16(dst, x);
        x = _mm_srli_si128(x, 2);
        dst += 2;
    }
    if (t & 1) *dst = static_cast<uint8_t>(_mm_cvtsi128_si32(x));
}

// P := P times the e factors, in R registers (deg P + e < 32R).
template <int R>
void applyInRegisters(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    const int32_t nl = rs->codeLen - 1;
    const int32_t d0 = P->degree;
    alignas(32) uint8_t c[32 * R] = {};
    __m256i p[R];
    int32_t i = 0;
    if (d0 == 0) {
        // The decoders' start, 1: no round trip through memory, and the
        // first four factors' product (1 + s x + p x^2)(1 + s' x + p' x^2)
        // straight from their logs, as four coefficients of the register.
        uint32_t slots = P->coeffs[0];
        if (slots == 1 && e >= 4) {
            const uint32_t l0 = static_cast<uint32_t>(nl - pErasures[0]);
            const uint32_t l1 = static_cast<uint32_t>(nl - pErasures[1]);
            const uint32_t l2 = static_cast<uint32_t>(nl - pErasures[2]);
            const uint32_t l3 = static_cast<uint32_t>(nl - pErasures[3]);
            const uint8_t sa = static_cast<uint8_t>(lt.ex[l0] ^ lt.ex[l1]), pa = lt.ex[l0 + l1];
            const uint8_t sb = static_cast<uint8_t>(lt.ex[l2] ^ lt.ex[l3]), pb = lt.ex[l2 + l3];
            const uint32_t k1 = sa ^ sb;
            const uint32_t k2 = pa ^ pb ^ lt.mul(sa, sb);
            const uint32_t k3 = lt.mul(sa, pb) ^ lt.mul(sb, pa);
            slots = 1u | k1 << 8 | k2 << 16 | k3 << 24;
            p[0] = _mm256_setr_epi32(static_cast<int>(slots), lt.mul(pa, pb), 0, 0, 0, 0, 0, 0);
            i = 4;
        } else {
            p[0] = _mm256_setr_epi32(static_cast<int>(slots), 0, 0, 0, 0, 0, 0, 0);
        }
        for (int r = 1; r < R; ++r) p[r] = _mm256_setzero_si256();
    } else {
        std::memcpy(c, P->coeffs, static_cast<size_t>(d0) + 1);
        for (int r = 0; r < R; ++r) p[r] = load(c + 32 * r);
    }
    __m256i rows[32];
    nibbleProductRows(rs->pGF, rows);
    for (; i + 1 < e; i += 2) {
        // (1 + a x)(1 + b x) = 1 + (a + b) x + ab x^2; the logs n-1-p sum
        // below 2N, so ab is one lookup.
        const uint32_t la = static_cast<uint32_t>(nl - pErasures[i]);
        const uint32_t lb = static_cast<uint32_t>(nl - pErasures[i + 1]);
        const NibbleTable ts = tablesOfConstant(rows, static_cast<uint32_t>(lt.ex[la] ^ lt.ex[lb]));
        const NibbleTable tp = tablesOfConstant(rows, lt.ex[la + lb]);
        __m256i s1[R], s2[R];
        shifted<R>(p, s1, s2);
        for (int r = 0; r < R; ++r)
            p[r] = _mm256_xor_si256(p[r], _mm256_xor_si256(mulNibble(s1[r], ts), mulNibble(s2[r], tp)));
    }
    if (i < e) {
        const NibbleTable ta = tablesOfConstant(rows, lt.ex[nl - pErasures[i]]);
        __m256i s1[R], s2[R];
        shifted<R>(p, s1, s2);
        for (int r = 0; r < R; ++r) p[r] = _mm256_xor_si256(p[r], mulNibble(s1[r], ta));
    }
    for (int r = 0; r < R; ++r) _mm256_store_si256(reinterpret_cast<__m256i *>(c + 32 * r), p[r]);
    // Every factor is nonzero: the product's degree is its highest nonzero
    // slot, as the scalar form's step-by-step normalising finds it.
    int32_t d = d0 + e;
    while (d > 0 && c[d] == 0) --d;
    storeSlots<R>(P->coeffs, p, d + 1);
    P->degree = d;
}

// deg P + e <= 255: the smallest number of registers that holds the product.
void apply(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures, int32_t e) {
    switch ((P->degree + e) >> 5) {
        case 0: applyInRegisters<1>(rs, lt, P, pErasures, e); break;
        case 1: applyInRegisters<2>(rs, lt, P, pErasures, e); break;
        case 2: applyInRegisters<3>(rs, lt, P, pErasures, e); break;
        case 3: applyInRegisters<4>(rs, lt, P, pErasures, e); break;
        case 4: applyInRegisters<5>(rs, lt, P, pErasures, e); break;
        case 5: applyInRegisters<6>(rs, lt, P, pErasures, e); break;
        case 6: applyInRegisters<7>(rs, lt, P, pErasures, e); break;
        default: applyInRegisters<8>(rs, lt, P, pErasures, e); break;
    }
}

// Products with enough terms to pay for the rows.
constexpr int32_t kMinProductTerms = 16;

// out[0 .. slots-1] := a * b mod x^slots (slots <= 32R), the longer factor a (ea + 1 slots) in registers
// and b's coefficients by Horner's rule from the top, the products b_u a
// off the chain from one step to the next.
// c * a from a's nibbles and c's table.
inline __m256i timesA(const NibbleTable &t, __m256i aLo, __m256i aHi) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(t.lo, aLo), _mm256_shuffle_epi8(t.hi, aHi));
}

template <int R>
void mulInRegisters(const NepsGFContext_8u *f, const uint8_t *a, int32_t ea, const uint8_t *b, int32_t eb,
                    uint8_t *out, int32_t slots) {
    alignas(32) uint8_t pad[32 * R] = {};
    std::memcpy(pad, a, static_cast<size_t>(ea) + 1);
    const __m256i nib = _mm256_set1_epi8(0x0F);
    __m256i aLo[R], aHi[R], acc[R];
    for (int r = 0; r < R; ++r) {
        const __m256i v = load(pad + 32 * r);
        aLo[r] = _mm256_and_si256(v, nib);
        aHi[r] = _mm256_and_si256(_mm256_srli_epi16(v, 4), nib);
        acc[r] = _mm256_setzero_si256();
    }
    __m256i rows[32];
    nibbleProductRows(f, rows);
    // Two coefficients a step, acc := x^2 acc + x (b_u a) + b_(u-1) a: the
    // chain is then one shift and sum per two coefficients.
    int32_t u = eb;
    if ((eb & 1) == 0) {
        const NibbleTable t = tablesOfConstant(rows, b[eb]);
        for (int r = 0; r < R; ++r) acc[r] = timesA(t, aLo[r], aHi[r]);
        --u;
    }
    for (; u >= 1; u -= 2) {
        const NibbleTable th = tablesOfConstant(rows, b[u]);
        const NibbleTable tl = tablesOfConstant(rows, b[u - 1]);
        __m256i hi[R], hs1[R], hs2[R], s1[R], s2[R];
        for (int r = 0; r < R; ++r) hi[r] = timesA(th, aLo[r], aHi[r]);
        shifted<R>(hi, hs1, hs2);
        shifted<R>(acc, s1, s2);
        for (int r = 0; r < R; ++r)
            acc[r] = _mm256_xor_si256(s2[r], _mm256_xor_si256(hs1[r], timesA(tl, aLo[r], aHi[r])));
    }
    storeSlots<R>(out, acc, slots);
}

}  // namespace

void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg) {
    const int32_t dp = P->degree;
    const int32_t dg = G->degree;
    const int32_t top = dp + dg < maxDeg ? dp + dg : maxDeg;
    // Coefficients above top never reach the kept slots.
    const int32_t ep = dp < top ? dp : top;
    const int32_t eg = dg < top ? dg : top;
    if ((ep + 1) * (eg + 1) < kMinProductTerms) {
        rsMulTruncatedScalar(lt, P, G, maxDeg);
        return;
    }
    // One step per coefficient of the shorter factor.
    const bool pLonger = ep >= eg;
    const uint8_t *a = pLonger ? P->coeffs : G->coeffs;
    const uint8_t *b = pLonger ? G->coeffs : P->coeffs;
    const int32_t ea = pLonger ? ep : eg;
    const int32_t eb = pLonger ? eg : ep;
    switch (top >> 5) {
        case 0: mulInRegisters<1>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 1: mulInRegisters<2>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 2: mulInRegisters<3>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 3: mulInRegisters<4>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 4: mulInRegisters<5>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 5: mulInRegisters<6>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        case 6: mulInRegisters<7>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
        default: mulInRegisters<8>(P->field, a, ea, b, eb, P->coeffs, top + 1); break;
    }
    P->degree = top;
    normalizeDegree(P);
}

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    if (e < kScalarFactors || P->degree + e > 255) {
        rsErasureLocatorScalar(rs, lt, P, pErasures, e);
        return;
    }
    apply(rs, lt, P, pErasures, e);
}

}  // namespace nepdi::avx2
