// The AVX2 variants of the codec's hot steps (see rs/rs_kernels.h for what
// each computes). Only kernel_select.cpp binds them, after checking the CPU;
// the kernel tests call them directly on machines that have AVX2.
#ifndef NEPDI_SIMD_RS_KERNELS_AVX2_H
#define NEPDI_SIMD_RS_KERNELS_AVX2_H

#include <cstdint>

#include "nepdi.h"

namespace nepdi::avx2 {

void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity);
void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S);
void rsWordSyndromeValues(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                          int32_t count, uint8_t *S);
int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list);

}  // namespace nepdi::avx2

#endif
