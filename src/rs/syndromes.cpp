// The syndrome polynomial in the 1 + S form both decoders use.
#include <cstdint>

#include "rs/log_tables.h"
#include "rs/rs_kernels.h"
#include "rs/rs_steps.h"
#if NEPDI_HAVE_AVX2
#include "simd/rs_kernels_avx2.h"
#endif

namespace nepdi {

namespace {

// Below this many terms (n * (n-k)) the kernels' per-call set-up costs more
// than the whole evaluation done here term by term.
constexpr int32_t kDirectTerms = 96;

// S[i] := R(roots[i]) by Horner's rule in the log domain: v * r is
// ex[lg v + log r], the zero log sending v = 0 to 0, so a step is two lookups
// and no branch. Each step's two dependent lookups bound a chain, so R is
// split into its even and odd powers, R(r) = E(r^2) + r O(r^2): two chains of
// half the length per syndrome, and four syndromes per pass.
void directSyndromes(const GfLogTables &lt, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                     uint8_t *S) {
    const uint32_t N = lt.N;
    const auto twice = [N](uint32_t s) { return s + s >= N ? s + s - N : s + s; };
    const auto step = [&lt](uint8_t v, uint32_t ls, uint8_t r) {
        return static_cast<uint8_t>(lt.ex[lt.lg[v] + ls] ^ r);
    };
    // With n odd the top power is even: E starts with it, O with the next.
    const int32_t top = (n & 1) != 0 ? n - 2 : n - 1;
    const uint8_t eTop = (n & 1) != 0 ? R[n - 1] : 0;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint32_t s0 = lt.lg[roots[i]], s1 = lt.lg[roots[i + 1]], s2 = lt.lg[roots[i + 2]],
                       s3 = lt.lg[roots[i + 3]];
        const uint32_t d0 = twice(s0), d1 = twice(s1), d2 = twice(s2), d3 = twice(s3);
        uint8_t e0 = eTop, e1 = eTop, e2 = eTop, e3 = eTop;
        uint8_t o0 = 0, o1 = 0, o2 = 0, o3 = 0;
        for (int32_t t = top; t >= 1; t -= 2) {
            const uint8_t ro = R[t], re = R[t - 1];
            o0 = step(o0, d0, ro);
            e0 = step(e0, d0, re);
            o1 = step(o1, d1, ro);
            e1 = step(e1, d1, re);
            o2 = step(o2, d2, ro);
            e2 = step(e2, d2, re);
            o3 = step(o3, d3, ro);
            e3 = step(e3, d3, re);
        }
        S[i] = step(o0, s0, e0);
        S[i + 1] = step(o1, s1, e1);
        S[i + 2] = step(o2, s2, e2);
        S[i + 3] = step(o3, s3, e3);
    }
    for (; i < count; ++i) {
        const uint32_t s0 = lt.lg[roots[i]], d0 = twice(s0);
        uint8_t e0 = eTop, o0 = 0;
        for (int32_t t = top; t >= 1; t -= 2) {
            o0 = step(o0, d0, R[t]);
            e0 = step(e0, d0, R[t - 1]);
        }
        S[i] = step(o0, s0, e0);
    }
}

}  // namespace

#if NEPDI_HAVE_AVX2

using WordSyndromeFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t,
                                uint8_t *);

// Bound when the library is loaded, like the kernels in kernel_select.cpp:
// the resolver runs before relocation and sanitizer set-up, so it calls
// nothing but the CPU-feature built-ins.
extern "C" __attribute__((used, no_sanitize("address", "undefined", "thread"))) WordSyndromeFn
nepdiResolveWordSyndromes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? avx2::rsWordSyndromeValues : rsWordSyndromeValuesScalar;
}

void rsWordSyndromeValues(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                          int32_t count, uint8_t *S) __attribute__((ifunc("nepdiResolveWordSyndromes")));

#else

void rsWordSyndromeValues(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                          int32_t count, uint8_t *S) {
    rsWordSyndromeValuesScalar(f, W, n, roots, count, S);
}

#endif

bool rsSyndromesUseLogTables(const NepsRSDecodeContext_8u *rs) {
    return rs->codeLen * rsParityLen(rs) <= kDirectTerms;
}

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables *lt, const Poly *R, Poly *S) {
    const int32_t nk = rsParityLen(rs);
    const int32_t n = R->degree + 1;
    S->coeffs[0] = 1;
    if (n * nk <= kDirectTerms) {
        GfLogTables own;
        if (lt == nullptr) {
            own.build(rs->pGF);
            lt = &own;
        }
        directSyndromes(*lt, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    } else {
        rsSyndromeValues(rs->pGF, R->coeffs, n, rsRoots(rs), nk, S->coeffs + 1);
    }
    S->degree = nk;
    normalizeDegree(S);
}

void rsSyndromes(const NepsRSDecodeContext_8u *rs, const Poly *R, Poly *S) { rsSyndromes(rs, nullptr, R, S); }

bool rsOpenDecode(const NepsRSDecodeContext_8u *rs, uint8_t *word, Poly *R, Poly *S, GfLogTables *lt,
                  uint8_t *synd) {
    const int32_t nk = rsParityLen(rs);
    if (rsSyndromesUseLogTables(rs)) {
        rsLoadWord(rs, word, R);
        lt->build(rs->pGF);
        rsSyndromes(rs, lt, R, S);
        if (S->degree == 0) {
            rsLeaveWord(rs, R, word);
            return true;
        }
        for (int32_t i = 0; i < nk; ++i) synd[i] = S->coeffs[i + 1];
        return false;
    }
    // The syndromes come straight from the code word, before anything is
    // written: a code word (the common case) is then neither moved into the
    // buffer nor, when it lies there, turned round and back.
    rsWordSyndromeValues(rs->pGF, word, rs->codeLen, rsRoots(rs), nk, synd);
    uint8_t any = 0;
    for (int32_t i = 0; i < nk; ++i) any = static_cast<uint8_t>(any | synd[i]);
    if (any == 0) return true;
    rsLoadWord(rs, word, R);
    S->coeffs[0] = 1;
    for (int32_t i = 0; i < nk; ++i) S->coeffs[i + 1] = synd[i];
    S->degree = nk;
    normalizeDegree(S);
    lt->build(rs->pGF);
    return false;
}

}  // namespace nepdi
