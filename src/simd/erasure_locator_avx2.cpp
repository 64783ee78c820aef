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
constexpr int32_t kScalarFactors = 7;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }

// rows[j] = j * W, rows[16 + j] = 16j * W: constant c's table is then
// rows[c & 15] ^ rows[16 + (c >> 4)], c * e in lane e and c * 16e in lane 16 + e.
void tableRows(const NepsGFContext_8u *f, __m256i *rows) {
    const __m256i w = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 16, 32, 48, 64, 80,
                                       96, 112, -128, -112, -96, -80, -64, -48, -32, -16);
    __m256i basis[8];
    basisTimesXFast(f, w, basis);
    rows[0] = _mm256_setzero_si256();
    rows[16] = _mm256_setzero_si256();
    for (uint32_t j = 1; j < 16; ++j) {
        const uint32_t low = j & (0u - j);
        const int b = lowBit4(j);
        rows[j] = _mm256_xor_si256(rows[j ^ low], basis[b]);
        rows[16 + j] = _mm256_xor_si256(rows[16 + (j ^ low)], basis[4 + b]);
    }
}

// Constant c's table, its c * e half in both halves of lo, c * 16e in hi.
inline NibbleTable tableOf(const __m256i *rows, uint32_t c) {
    const __m256i t = _mm256_xor_si256(rows[c & 15], rows[16 + (c >> 4)]);
    return {_mm256_permute2x128_si256(t, t, 0x00), _mm256_permute2x128_si256(t, t, 0x11)};
}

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

// P := P times the e factors, in R registers (deg P + e < 32R).
template <int R>
void applyInRegisters(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    const int32_t nl = rs->codeLen - 1;
    const int32_t d0 = P->degree;
    alignas(32) uint8_t c[32 * R] = {};
    __m256i p[R];
    if (d0 == 0) {
        // The decoders' start, 1: no round trip through memory.
        p[0] = _mm256_setr_epi32(P->coeffs[0], 0, 0, 0, 0, 0, 0, 0);
        for (int r = 1; r < R; ++r) p[r] = _mm256_setzero_si256();
    } else {
        std::memcpy(c, P->coeffs, static_cast<size_t>(d0) + 1);
        for (int r = 0; r < R; ++r) p[r] = load(c + 32 * r);
    }
    __m256i rows[32];
    tableRows(rs->pGF, rows);
    int32_t i = 0;
    for (; i + 1 < e; i += 2) {
        // (1 + a x)(1 + b x) = 1 + (a + b) x + ab x^2; the logs n-1-p sum
        // below 2N, so ab is one lookup.
        const uint32_t la = static_cast<uint32_t>(nl - pErasures[i]);
        const uint32_t lb = static_cast<uint32_t>(nl - pErasures[i + 1]);
        const NibbleTable ts = tableOf(rows, static_cast<uint32_t>(lt.ex[la] ^ lt.ex[lb]));
        const NibbleTable tp = tableOf(rows, lt.ex[la + lb]);
        __m256i s1[R], s2[R];
        shifted<R>(p, s1, s2);
        for (int r = 0; r < R; ++r)
            p[r] = _mm256_xor_si256(p[r], _mm256_xor_si256(mulNibble(s1[r], ts), mulNibble(s2[r], tp)));
    }
    if (i < e) {
        const NibbleTable ta = tableOf(rows, lt.ex[nl - pErasures[i]]);
        __m256i s1[R], s2[R];
        shifted<R>(p, s1, s2);
        for (int r = 0; r < R; ++r) p[r] = _mm256_xor_si256(p[r], mulNibble(s1[r], ta));
    }
    for (int r = 0; r < R; ++r) _mm256_store_si256(reinterpret_cast<__m256i *>(c + 32 * r), p[r]);
    // Every factor is nonzero: the product's degree is its highest nonzero
    // slot, as the scalar form's step-by-step normalising finds it.
    int32_t d = d0 + e;
    while (d > 0 && c[d] == 0) --d;
    std::memcpy(P->coeffs, c, static_cast<size_t>(d) + 1);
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

// Products that fit 64 slots, with enough terms to pay for the rows.
constexpr int32_t kProductSlots = 64;
constexpr int32_t kMinProductTerms = 16;

}  // namespace

void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg) {
    const int32_t dp = P->degree;
    const int32_t dg = G->degree;
    const int32_t top = dp + dg < maxDeg ? dp + dg : maxDeg;
    // Coefficients above top never reach the kept slots.
    const int32_t ep = dp < top ? dp : top;
    const int32_t eg = dg < top ? dg : top;
    if (top >= kProductSlots || (ep + 1) * (eg + 1) < kMinProductTerms) {
        rsMulTruncatedScalar(lt, P, G, maxDeg);
        return;
    }
    // The longer factor as basis rows a, a x, ..., a x^7 above 64 zero
    // slots; then b_u x^u a is the sum of the rows at b_u's bits, loaded u
    // slots lower: one pass of two vectors per coefficient of the shorter b.
    const bool pLonger = ep >= eg;
    const uint8_t *a = pLonger ? P->coeffs : G->coeffs;
    const int32_t ea = pLonger ? ep : eg;
    alignas(32) uint8_t b[kProductSlots];
    const int32_t eb = pLonger ? eg : ep;
    std::memcpy(b, pLonger ? G->coeffs : P->coeffs, static_cast<size_t>(eb) + 1);
    alignas(32) uint8_t pad[kProductSlots] = {};
    std::memcpy(pad, a, static_cast<size_t>(ea) + 1);
    alignas(32) uint8_t rows[8][2 * kProductSlots];
    for (int32_t v = 0; v < kProductSlots; v += 32) {
        __m256i basis[8];
        basisTimesXFast(P->field, load(pad + v), basis);
        for (int bit = 0; bit < 8; ++bit) {
            _mm256_store_si256(reinterpret_cast<__m256i *>(rows[bit] + v), _mm256_setzero_si256());
            _mm256_store_si256(reinterpret_cast<__m256i *>(rows[bit] + kProductSlots + v), basis[bit]);
        }
    }
    __m256i acc0 = _mm256_setzero_si256();
    __m256i acc1 = _mm256_setzero_si256();
    for (int32_t u = 0; u <= eb; ++u)
        for (uint32_t g = b[u]; g != 0; g &= g - 1) {
            const uint8_t *row = rows[__builtin_ctz(g)] + kProductSlots - u;
            acc0 = _mm256_xor_si256(acc0, load(row));
            acc1 = _mm256_xor_si256(acc1, load(row + 32));
        }
    alignas(32) uint8_t out[kProductSlots];
    _mm256_store_si256(reinterpret_cast<__m256i *>(out), acc0);
    _mm256_store_si256(reinterpret_cast<__m256i *>(out + 32), acc1);
    std::memcpy(P->coeffs, out, static_cast<size_t>(top) + 1);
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
