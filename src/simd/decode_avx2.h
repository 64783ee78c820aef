// AVX2 variants of the decoding steps (see rs/rs_steps.h for what each
// computes). Only decode_kernel_select.cpp binds them, after checking the
// CPU; the tests call them directly on machines that have AVX2.
#ifndef NEPDI_SIMD_DECODE_AVX2_H
#define NEPDI_SIMD_DECODE_AVX2_H

#include <cstdint>

#include "nepdi.h"
#include "poly/poly_core.h"
#include "rs/log_tables.h"

namespace nepdi::avx2 {

void rsEvalErrata(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                  const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den);

void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S);

bool rsCorrectionsClearSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                 const uint8_t *list, const uint8_t *values, int32_t c);

void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e);

void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te);

void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg);

void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem);

}  // namespace nepdi::avx2

#endif
