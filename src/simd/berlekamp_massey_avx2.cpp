// The Berlekamp-Massey iteration with AVX2, for codes with 9 <= n-k <= 62
// (two vectors hold every polynomial it touches); others take the scalar
// form. The same locators as the scalar form, with the work moved off the
// iteration's dependency chain:
// - the discrepancy polynomial Delta = Lambda * S mod x^(n-k+1) is kept
//   beside Lambda and updated with the same multiplier, Delta + g * x^k *
//   (old Lambda * S), so no discrepancy needs a dot product: it is a slot of
//   Delta. The next two slots are also carried as scalars, each updated by
//   one product with a slot of that companion, which stays put while T only
//   moves (both shift by one a step). So the chain from one discrepancy to
//   the next is two table lookups and a sum; the vector updates, whose slots
//   are read a step later and enter the chain a step after that, run
//   behind it;
// - T and the companion are kept as their nibbles, moved one slot down for
//   each x * T like the polynomials themselves, and multiplied by g in the
//   split-nibble form with g's tables from a per-decode table. T is stored
//   undivided (the old locator) with the log of the divisor kept aside,
//   which folds into g;
// - the evaluator C is the final Delta.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_steps.h"
#include "simd/decode_avx2.h"
#include "simd/basis_avx2.h"
#include "simd/gf_avx2.h"

namespace nepdi::avx2 {

namespace {

constexpr int32_t kMaxParity = 62;
// Below this the per-decode setup (the nibble table, the first rows) costs
// more than the vector steps save: at n-k = 8 the two forms take the same
// time, at 9 this one is ahead.
constexpr int32_t kMinParity = 9;
// Slots of one row: n-k + 1 moves down plus the two vectors.
constexpr int32_t kRow = 128;

inline __m256i load(const uint8_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
inline void store(uint8_t *p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v); }

// Products g * P by the split-nibble form, with P kept as its nibbles (two
// rows: P's low nibbles, P's high nibbles) and g's two PSHUFB tables (g * e
// and g * 16e, e < 16) taken from a per-decode table by g's own nibbles:
// g * e = (g & 15) * e + (g >> 4) * 16e, and likewise for 16e. So a grow
// stores two rows per polynomial, and a product is two shuffles of two row
// loads (g's tables, four broadcast loads, serve every product of a step).

// g * P over 32 lanes from P's nibble rows: low nibbles at lo, high ones a
// row further.
inline __m256i mulNibbles(const NibbleTable &g, const uint8_t *lo) {
    return _mm256_xor_si256(_mm256_shuffle_epi8(g.lo, load(lo)), _mm256_shuffle_epi8(g.hi, load(lo + kRow)));
}

inline void storeNibbles(__m256i v, uint8_t *lo) {
    const __m256i m = _mm256_set1_epi8(0x0F);
    store(lo, _mm256_and_si256(v, m));
    store(lo + kRow, _mm256_and_si256(_mm256_srli_epi16(v, 4), m));
}

inline void zeroNibbles(uint8_t *lo) {
    store(lo, _mm256_setzero_si256());
    store(lo + kRow, _mm256_setzero_si256());
}

// The pair (lo, hi) moved up one slot: lo's part with `in` in slot 0, hi's
// part with lo's top slot in its slot 0.
inline __m256i upOneLo(__m256i lo, __m256i in) {
    return _mm256_or_si256(_mm256_alignr_epi8(lo, _mm256_permute2x128_si256(lo, lo, 0x08), 15), in);
}
inline __m256i upOneHi(__m256i lo, __m256i hi) {
    return _mm256_alignr_epi8(hi, _mm256_permute2x128_si256(hi, lo, 0x03), 15);
}

// The highest nonzero slot of the pair (lo, hi), 0 if none.
inline int32_t topSlot(__m256i lo, __m256i hi) {
    const __m256i zero = _mm256_setzero_si256();
    const uint32_t zl = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, zero)));
    const uint32_t zh = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, zero)));
    const uint64_t nz = ~((static_cast<uint64_t>(zh) << 32) | zl);
    return nz == 0 ? 0 : 63 - __builtin_clzll(nz);
}

// log(b) + divLog (divLog < N) reduced below N for b != 0; for b = 0
// (lg = Z = 2N) it stays at least 2N, so one more log below N still indexes
// ex and lands in its zero part.
inline uint32_t foldLog(const GfLogTables &lt, uint32_t divLog, uint32_t b) {
    const uint32_t r = lt.lg[b] + divLog - lt.N;
    // Without a branch: which way it goes depends on the data.
    const uint32_t keep = 0u - static_cast<uint32_t>(r >= lt.N);
    return r + (lt.N & keep);
}

// What the steps keep in memory, in one frame, so that every address is a
// fixed offset from it plus the step's.
struct Work {
    // T's nibble rows (T from row 0, its high nibbles from row 1) and the
    // companion's (rows 2, 3).
    alignas(32) uint8_t rows[4][kRow];
    __m256i nib[32];
    // Delta slot by slot from dmem + 31 (slot 0 is fixed; slots past 64 are
    // only read for discrepancies the loop never uses), so that the vectors
    // of slots 1 .. 64, stored every step and read back a step later, stay
    // within cache lines.
    alignas(64) uint8_t dmem[128];
};

struct State {
    __m256i lam0, lam1, dv0, dv1;
    // delta and next: Delta's slots i and i + 1; u1, u2: the companion's
    // slots i + 1 and i + 2 by foldLog.
    uint32_t delta, next, u1, u2, tDivLog;
    // slack = i + e - 2L: the register grows where it is positive.
    int32_t L, slack, p, tAt;
};

// Steps i .. n-k. With one vector for the locator, it stops (returning the
// step, untouched) where the register would reach 32 slots.
template <bool kWideLam, bool kWideDelta>
__attribute__((always_inline)) inline int32_t steps(const GfLogTables &lt, Work &w, State &s, int32_t i, int32_t nk,
                                                    __m256i slot0) {
    __m256i lam0 = s.lam0, lam1 = s.lam1, dv0 = s.dv0, dv1 = s.dv1;
    uint32_t delta = s.delta, next = s.next, u1 = s.u1, u2 = s.u2, tDivLog = s.tDivLog;
    int32_t L = s.L, slack = s.slack, p = s.p, tAt = s.tAt;
    for (; i <= nk; ++i) {
        const uint32_t ahead = w.dmem[31 + i + 2];
        if (delta != 0) {
            const bool grow = slack > 0;
            if (!kWideLam && grow && L + slack >= 32) break;
            const uint32_t ld = lt.lg[delta];
            const uint32_t oldNext = next;  // Delta's slot i + 1 before this step
            // The next step's discrepancy first: the rest is off its chain.
            delta = next ^ lt.ex[ld + u1];
            next = ahead ^ lt.ex[ld + u2];
            // Lambda + g * T and Delta + g * companion, g = delta / divisor.
            const NibbleTable g = tablesOfConstant(w.nib, lt.ex[ld + tDivLog]);
            uint8_t *t = w.rows[0] + p;
            uint8_t *th = w.rows[2] + p;
            const __m256i mt0 = mulNibbles(g, t);
            const __m256i md0 = mulNibbles(g, th + 1);
            const __m256i mt1 = kWideLam ? mulNibbles(g, t + 32) : _mm256_setzero_si256();
            const __m256i md1 = kWideDelta ? mulNibbles(g, th + 33) : _mm256_setzero_si256();
            const __m256i old0 = lam0, old1 = lam1;
            const __m256i f0 = upOneLo(dv0, slot0);
            const __m256i f1 = kWideDelta ? upOneHi(dv0, dv1) : _mm256_setzero_si256();
            lam0 = _mm256_xor_si256(lam0, mt0);
            if (kWideLam) lam1 = _mm256_xor_si256(lam1, mt1);
            dv0 = _mm256_xor_si256(dv0, md0);
            _mm256_store_si256(reinterpret_cast<__m256i *>(w.dmem + 32), dv0);
            if (kWideDelta) {
                dv1 = _mm256_xor_si256(dv1, md1);
                _mm256_store_si256(reinterpret_cast<__m256i *>(w.dmem + 64), dv1);
            }
            if (grow) {
                // The register grows: T(x) <- Lambda(x) / delta from the old
                // Lambda, the companion from the old Delta (its slots from 0).
                // Both are stored where the next step loads them (so the loads
                // are served by these stores): x * old Lambda from p - 1.
                storeNibbles(upOneLo(old0, _mm256_setzero_si256()), t - 1);
                if (kWideLam) storeNibbles(upOneHi(old0, old1), t + 31);
                storeNibbles(f0, th);
                if (kWideDelta) storeNibbles(f1, th + 32);
                tAt = p - 1;
                L += slack;
                slack = -slack;
                // 1 / delta by its log: lg[delta] = ld.
                tDivLog = ld == 0 ? 0u : lt.N - ld;
                // After x * T the companion's slots i + 2, i + 3 are the old
                // Delta's slots i + 1, i + 2.
                u1 = foldLog(lt, tDivLog, oldNext);
                u2 = foldLog(lt, tDivLog, ahead);
            }
        } else {
            delta = next;
            next = ahead;
        }
        // T(x) <- x * T(x).
        --p;
        ++slack;
    }
    s = State{lam0, lam1, dv0, dv1, delta, next, u1, u2, tDivLog, L, slack, p, tAt};
    return i;
}

template <bool kWideDelta>
void run(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C, const Poly *S) {
    const NepsGFContext_8u *f = rs->pGF;
    const int32_t nk = rsParityLen(rs);
    const int32_t e = Lambda->degree;

    Work w;
    nibbleProductRows(f, w.nib);

    alignas(32) uint8_t lam[64] = {};
    std::memcpy(lam, Lambda->coeffs, static_cast<size_t>(e) + 1);

    // Delta's slot 0 is Lambda_0 S_0 throughout (T has no constant term);
    // slots 1 .. 64 are kept as vectors, and slots 1 .. n-k fit one up to
    // n-k = 32.
    uint8_t *dbuf = w.dmem + 31;
    store(dbuf + 64, _mm256_setzero_si256());
    {
        alignas(32) uint8_t sbuf[64] = {};
        std::memcpy(sbuf, S->coeffs, static_cast<size_t>(nk) + 1);
        if (e == 0 && lam[0] == 1) {
            std::memcpy(dbuf, sbuf, 64);
        } else {
            // Delta = Gamma * S: S's nibble rows from 64 (zero below), so
            // rows + 64 - t hold x^t S.
            alignas(32) uint8_t sRows[2][kRow];
            zeroNibbles(sRows[0]);
            zeroNibbles(sRows[0] + 32);
            storeNibbles(load(sbuf), sRows[0] + 64);
            storeNibbles(load(sbuf + 32), sRows[0] + 96);
            __m256i d0 = _mm256_setzero_si256();
            __m256i d1 = _mm256_setzero_si256();
            for (int32_t t = 0; t <= e; ++t) {
                const NibbleTable g = tablesOfConstant(w.nib, lam[t]);
                d0 = _mm256_xor_si256(d0, mulNibbles(g, sRows[0] + 64 - t));
                d1 = _mm256_xor_si256(d1, mulNibbles(g, sRows[0] + 96 - t));
            }
            store(dbuf, d0);
            store(dbuf + 32, d1);
        }
    }

    // T(x) = x^k * old Lambda(x) / divisor: rows of x * old Lambda stored at
    // tAt = p + k - 1, read at p. The companion x^k * old Delta likewise, its
    // slot s at row offset p + s (so Delta's slots 1 .. 32 load from p + 1).
    // Rows are only ever written from the current start upwards, and the
    // start only moves down, so the slot each x * T brings in below it is
    // still zero: slots below 64 are cleared (n-k < 64), and no load reaches
    // past the first rows stored.
    for (int32_t at = 0; at < 64; at += 32) {
        zeroNibbles(w.rows[0] + at);
        zeroNibbles(w.rows[2] + at);
    }
    State s{};
    s.lam0 = load(lam);
    s.lam1 = load(lam + 32);
    s.dv0 = load(dbuf + 1);
    s.dv1 = load(dbuf + 33);
    s.p = nk;
    s.tAt = nk;
    storeNibbles(upOneLo(s.lam0, _mm256_setzero_si256()), w.rows[0] + nk);
    storeNibbles(upOneHi(s.lam0, s.lam1), w.rows[0] + nk + 32);
    storeNibbles(load(dbuf), w.rows[2] + nk + 1);
    if (kWideDelta) storeNibbles(load(dbuf + 32), w.rows[2] + nk + 33);
    s.L = e;
    s.slack = 1;
    s.delta = dbuf[e + 1];
    s.next = dbuf[e + 2];
    s.u1 = foldLog(lt, 0, dbuf[e + 1]);
    s.u2 = foldLog(lt, 0, dbuf[e + 2]);

    const __m256i slot0 = _mm256_zextsi128_si256(_mm_cvtsi32_si128(dbuf[0]));
    int32_t i = e + 1;
    // While L < 32 the locator (degree at most L) and every T that meets a
    // nonzero multiplier fit one vector, and the upper halves are left out.
    if (e < 32) {
        i = steps<false, kWideDelta>(lt, w, s, i, nk, slot0);
        // The first T's rows are whole; those stored since have no upper
        // rows (their locators had at most 31 slots, so x times one fits a
        // vector): zero from here on.
        if (i <= nk && s.tAt != nk) zeroNibbles(w.rows[0] + s.tAt + 32);
    }
    if (i <= nk) steps<true, kWideDelta>(lt, w, s, i, nk, slot0);

    const int32_t dl = topSlot(s.lam0, s.lam1);
    store(lam, s.lam0);
    store(lam + 32, s.lam1);
    std::memcpy(Lambda->coeffs, lam, static_cast<size_t>(dl) + 1);
    Lambda->degree = dl;

    const int32_t ds = S->degree;
    const int32_t D = dl + ds > nk ? nk : dl + ds;
    std::memcpy(C->coeffs, dbuf, static_cast<size_t>(D) + 1);
    C->degree = D;
    normalizeDegree(C);
}

}  // namespace

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S) {
    const int32_t nk = rsParityLen(rs);
    // A locator of more than n-k slots (never from a decode) takes the
    // scalar form too.
    if (nk > kMaxParity || nk < kMinParity || Lambda->degree > nk) {
        rsBerlekampMasseyScalar(rs, lt, Lambda, C, S);
        return;
    }
    if (nk > 32) run<true>(rs, lt, Lambda, C, S);
    else run<false>(rs, lt, Lambda, C, S);
}

}  // namespace nepdi::avx2
