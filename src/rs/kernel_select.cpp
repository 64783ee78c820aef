// Binds the codec's hot steps to the best variant this CPU runs. With AVX2
// built in, each name is a GNU indirect function: the dynamic loader calls
// the resolver once, when the library is loaded, and patches the binding
// itself, so the library keeps no selection state of its own.
#include "rs/rs_kernels.h"

#if NEPDI_HAVE_AVX2
#include "simd/rs_kernels_avx2.h"
#endif

namespace nepdi {

#if NEPDI_HAVE_AVX2

namespace {

using ParityFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using SyndromeFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using RootSearchFn = int32_t (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, int32_t, uint8_t *);

// Resolvers run while the loader relocates, before any sanitizer runtime is
// ready: they may call nothing that needs relocation or instrumentation,
// which __builtin_cpu_init and __builtin_cpu_supports do not. They have
// external linkage (hidden, like every internal name) because not every
// compiler accepts an ifunc whose resolver is static.
#define NEPDI_RESOLVER __attribute__((used, no_sanitize("address", "undefined", "thread")))

__attribute__((no_sanitize("address", "undefined", "thread"))) bool cpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

}  // namespace

extern "C" {
NEPDI_RESOLVER ParityFn nepdiResolveParity() { return cpuHasAvx2() ? avx2::rsParity : rsParityScalar; }
NEPDI_RESOLVER SyndromeFn nepdiResolveSyndromes() { return cpuHasAvx2() ? avx2::rsSyndromeValues : rsSyndromeValuesScalar; }
NEPDI_RESOLVER RootSearchFn nepdiResolveRootSearch() { return cpuHasAvx2() ? avx2::rsRootSearch : rsRootSearchScalar; }
}

void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity) __attribute__((ifunc("nepdiResolveParity")));
void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S) __attribute__((ifunc("nepdiResolveSyndromes")));
int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list)
    __attribute__((ifunc("nepdiResolveRootSearch")));

#else

void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity) {
    rsParityScalar(f, gen, t, msg, k, parity);
}

void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S) {
    rsSyndromeValuesScalar(f, R, n, roots, count, S);
}

int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    return rsRootSearchScalar(f, L, d, n, list);
}

#endif

}  // namespace nepdi
