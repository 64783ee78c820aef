// Binds the decoding steps that have a vector variant, the same way the
// codec kernels are bound: a GNU indirect function per name, resolved once by
// the dynamic loader, so the library keeps no selection state.
#include "rs/rs_steps.h"

#if NEPDI_HAVE_AVX2
#include "simd/decode_avx2.h"
#endif

namespace nepdi {

#if NEPDI_HAVE_AVX2

namespace {

using EvalErrataFn = void (*)(const NepsGFContext_8u *, const GfLogTables &, const Poly *, const Poly *,
                              const uint8_t *, int32_t, uint8_t *, uint8_t *);
using BerlekampMasseyFn = void (*)(const NepsRSDecodeContext_8u *, const GfLogTables &, Poly *, Poly *,
                                   const Poly *);
using ClearCheckFn = bool (*)(const NepsRSDecodeContext_8u *, const GfLogTables &, const uint8_t *, const uint8_t *,
                              const uint8_t *, int32_t);
using ErasureLocatorFn = void (*)(const NepsRSDecodeContext_8u *, const GfLogTables &, Poly *, const int32_t *,
                                  int32_t);
using EuclidDivideFn = void (*)(const GfLogTables &, const Poly *, const Poly *, int32_t, Poly *, Poly *);
using MulTruncatedFn = void (*)(const GfLogTables &, Poly *, const Poly *, int32_t);
using EuclidFn = void (*)(const GfLogTables &, Poly *, Poly *, Poly *, Poly *, int32_t);

// Resolvers run while the loader relocates, before any sanitizer runtime is
// ready: nothing in them may need relocation or instrumentation.
#define NEPDI_DECODE_RESOLVER __attribute__((used, no_sanitize("address", "undefined", "thread")))

// Each resolver below asks this one test, so the steps switch to AVX2 together. Internal linkage
// lets the call bind inside this file. The attribute is repeated because the resolvers' own does
// not extend to a function they call.
__attribute__((no_sanitize("address", "undefined", "thread"))) bool decodeCpuHasAvx2() {
    // Needed before the query: an indirect-function resolver can run ahead of the constructors
    // that would otherwise fill in the CPU data.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace

extern "C" {
// extern "C" keeps the name unmangled, so it matches the ifunc string further down, and "used"
// keeps the function although only that string refers to it. It returns an address and does none
// of the step's work; the return type makes both variants share one signature.
NEPDI_DECODE_RESOLVER EvalErrataFn nepdiResolveEvalErrata() {
    return decodeCpuHasAvx2() ? avx2::rsEvalErrata : rsEvalErrataScalar;
}
NEPDI_DECODE_RESOLVER BerlekampMasseyFn nepdiResolveBerlekampMassey() {
    return decodeCpuHasAvx2() ? avx2::rsBerlekampMassey : rsBerlekampMasseyScalar;
}
NEPDI_DECODE_RESOLVER ClearCheckFn nepdiResolveClearCheck() {
    return decodeCpuHasAvx2() ? avx2::rsCorrectionsClearSyndromes : rsCorrectionsClearSyndromesScalar;
}
NEPDI_DECODE_RESOLVER ErasureLocatorFn nepdiResolveErasureLocator() {
    return decodeCpuHasAvx2() ? avx2::rsErasureLocator : rsErasureLocatorScalar;
}
NEPDI_DECODE_RESOLVER EuclidDivideFn nepdiResolveEuclidDivide() {
    return decodeCpuHasAvx2() ? avx2::rsEuclidDivide : rsEuclidDivideScalar;
}
NEPDI_DECODE_RESOLVER MulTruncatedFn nepdiResolveMulTruncated() {
    return decodeCpuHasAvx2() ? avx2::rsMulTruncated : rsMulTruncatedScalar;
}
// Bound apart from the single division step, so the vector build can replace the whole iteration.
NEPDI_DECODE_RESOLVER EuclidFn nepdiResolveEuclid() { return decodeCpuHasAvx2() ? avx2::rsEuclid : rsEuclidScalar; }
}

// A declaration without a body: the symbol takes the address its resolver returns. The resolver
// must be defined in this same file under exactly the quoted name.
void rsEvalErrata(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                  const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den)
    __attribute__((ifunc("nepdiResolveEvalErrata")));
// The overload without tables builds them and then calls this one, so both entries reach the
// selected variant.
void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S) __attribute__((ifunc("nepdiResolveBerlekampMassey")));
// rsCorrectErrata asks this before it changes R, so a false result leaves the received word as it
// was.
bool rsCorrectionsClearSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                 const uint8_t *list, const uint8_t *values, int32_t c)
    __attribute__((ifunc("nepdiResolveClearCheck")));
// Both decoders set P to the constant 1 first and call this only when e > 0.
void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) __attribute__((ifunc("nepdiResolveErasureLocator")));
void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem)
    __attribute__((ifunc("nepdiResolveEuclidDivide")));
// P is both factor and result. The Euclidean decoder passes n-k to cut S * Gamma, and later the
// sum of both degrees so that Lambda * Gamma loses nothing.
void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg)
    __attribute__((ifunc("nepdiResolveMulTruncated")));
// The decoder passes te = (n-k+e)/2 rounded down: 16 parity symbols and 3 erasures give 9.
void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te)
    __attribute__((ifunc("nepdiResolveEuclid")));

#else

// Without AVX2 the same names are plain forwarders, so callers need no conditional code.
void rsEvalErrata(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                  const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den) {
    rsEvalErrataScalar(f, lt, Omega, D, list, c, num, den);
}

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S) {
    rsBerlekampMasseyScalar(rs, lt, Lambda, C, S);
}

bool rsCorrectionsClearSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                 const uint8_t *list, const uint8_t *values, int32_t c) {
    return rsCorrectionsClearSyndromesScalar(rs, lt, synd, list, values, c);
}

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e) {
    rsErasureLocatorScalar(rs, lt, P, pErasures, e);
}

void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem) {
    rsEuclidDivideScalar(lt, a, b, d, quotient, rem);
}

void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg) {
    rsMulTruncatedScalar(lt, P, G, maxDeg);
}

// A step added to one branch needs its counterpart in the other, or one of the two builds lacks
// the definition.
void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te) {
    rsEuclidScalar(lt, Lambda, Omega, T, M, te);
}

#endif

}  // namespace nepdi
