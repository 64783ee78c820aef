// The hot steps of encoding and decoding, behind narrow signatures so that a
// vector variant replaces only their insides. Each has one portable scalar
// implementation (the reference, `...Scalar`); the unsuffixed name is the one
// the codec calls and is bound once, at load time, to the best variant this
// CPU runs (see kernel_select.cpp). Every variant gives byte-identical results.
#ifndef NEPDI_RS_KERNELS_H
#define NEPDI_RS_KERNELS_H

#include <cstdint>

#include "nepdi.h"

namespace nepdi {

// Systematic parity: msg[0 .. k-1] in code-word order (msg[0] the highest
// power), gen[0 .. t] the monic generator, constant term first. Writes the
// t parity bytes in code-word order: parity[0] = r_(t-1), parity[t-1] = r_0.
void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity);
void rsParityScalar(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                    uint8_t *parity);

// S[i] := R(roots[i]) for i < count, R[0 .. n-1] lowest power first.
void rsSyndromeValues(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots, int32_t count,
                      uint8_t *S);
void rsSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                            int32_t count, uint8_t *S);
// The same by one log-domain product per term and no tables: what every
// variant uses for words with at most kShortSyndromeTerms terms (n * count),
// where building tables would cost more than the sums.
void rsSyndromeValuesShort(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                           int32_t count, uint8_t *S);
constexpr int32_t kShortSyndromeTerms = 128;
// The same for a word in code-word order: W[0] is the coefficient of power
// n-1, W[n-1] the constant term. The decoders take the syndromes straight
// from the code word this way, so an error-free word is never moved.
void rsWordSyndromeValues(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                          int32_t count, uint8_t *S);
void rsWordSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                                int32_t count, uint8_t *S);

// Root search of the locator L[0 .. d] (normalised): for k = 1 ... q-1 while
// fewer than d are found, when L(alpha^k) = 0 and j = q-1-k < n, records j.
// Returns the count recorded; list receives at most d bytes.
int32_t rsRootSearch(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list);
int32_t rsRootSearchScalar(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list);

}  // namespace nepdi

#endif
