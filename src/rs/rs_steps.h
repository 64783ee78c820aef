// The decoding steps that both decoders share, and the decoder context's
// accessors. None checks its arguments: the decoders guarantee the
// preconditions stated with each step. Polynomials are records whose slots
// live in the caller's work buffer or on the decoder's stack.
#ifndef NEPDI_RS_STEPS_H
#define NEPDI_RS_STEPS_H

#include <cstdint>

#include "nepdi.h"
#include "poly/poly_core.h"
#include "rs/log_tables.h"

namespace nepdi {

inline const uint8_t *rsRoots(const NepsRSDecodeContext_8u *rs) { return rs->pRootTable; }
inline int32_t rsParityLen(const NepsRSDecodeContext_8u *rs) { return rs->codeLen - rs->dataLen; }

// Number of erasures a call really has: a null list or a zero count means none.
inline int32_t rsErasureCount(const int32_t *pErasures, int32_t numErasures) {
    return pErasures == nullptr ? 0 : numErasures;
}

// Accepts a null list or a zero count (no erasures), otherwise 1 ... n-k
// indices, each in 0 ... n-1. Repeated indices pass.
bool rsCheckErasures(const int32_t *pErasures, int32_t numErasures, int32_t n, int32_t nk);

// R[i] := word[n-1-i], degree n-1 (not normalised). word may be R's slots:
// the bytes are then reversed in place.
void rsLoadWord(const NepsRSDecodeContext_8u *rs, const uint8_t *word, Poly *R);
// word[i] := R[n-1-i]; reverses in place when word is R's slots.
void rsStoreWord(const NepsRSDecodeContext_8u *rs, const Poly *R, uint8_t *word);

// The exit of every return that keeps the entry bytes (R as loaded): a word
// loaded in place is turned back, a separate word is not written at all.
inline void rsLeaveWord(const NepsRSDecodeContext_8u *rs, const Poly *R, uint8_t *word) {
    if (word == R->coeffs) rsStoreWord(rs, R, word);
}

// S := 1 + S_1 x + ... + S_(n-k) x^(n-k), S_i = R(roots[i-1]); every slot up
// to n-k is written, then the degree is normalised (S = 1: no errors).
void rsSyndromes(const NepsRSDecodeContext_8u *rs, const Poly *R, Poly *S);
// Small codes' syndromes are sums over the word's logs: a decoder that builds
// its log tables before the syndromes when this holds lends them (lt), so
// they are built once per decode.
bool rsSyndromesUseLogTables(const NepsRSDecodeContext_8u *rs);
void rsSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables *lt, const Poly *R, Poly *S);

// The opening both decoders share: load the word into R and form S, with the
// decode's log tables built once (before the syndromes when those use them).
// Returns true when every syndrome is zero: the word is already a code word
// and holds its entry bytes again. Otherwise lt is built and synd holds
// S_1 ... S_(n-k), which the code-word check needs after S is overwritten.
bool rsOpenDecode(const NepsRSDecodeContext_8u *rs, uint8_t *word, Poly *R, Poly *S, GfLogTables *lt,
                  uint8_t *synd);

// P := P * prod (1 + X_p x) over the list, X_p = alpha^(n-1-p), in place.
// P needs capacity deg P + e + 1.
// The decoders pass the log tables they built once; the shorter form builds
// its own (as do the other steps' shorter forms).
void rsErasureLocator(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P, const int32_t *pErasures,
                      int32_t e);
void rsErasureLocator(const NepsRSDecodeContext_8u *rs, Poly *P, const int32_t *pErasures, int32_t e);
// The scalar form of the first (which is bound to the best variant).
void rsErasureLocatorScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *P,
                            const int32_t *pErasures, int32_t e);

// P := P * G mod x^(maxDeg+1) in place, normalised; deg G <= 255 and
// maxDeg < 256. Multiplying by a locator built once costs fewer products than
// applying its factors to a longer P one at a time.
void rsMulTruncated(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg);
// The scalar form of it (the first is bound to the best variant).
void rsMulTruncatedScalar(const GfLogTables &lt, Poly *P, const Poly *G, int32_t maxDeg);

// Powers j < n with L(alpha^-j) = 0, at most deg L of them; returns the count.
int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *L, uint8_t *list);
int32_t rsFindRoots(const NepsRSDecodeContext_8u *rs, const Poly *L, uint8_t *list);
// The same count and list when L is a multiple of Gamma, the erasure locator
// of the e listed positions (as the Berlekamp-Massey locator is): the erased
// powers are roots already known, so only L / Gamma is searched.
int32_t rsFindRootsKnown(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const Poly *L, const Poly *Gamma,
                         const int32_t *pErasures, int32_t e, uint8_t *list);

// L := L' in place (slot deg L keeps its old byte).
void rsDerivative(Poly *L);

// Adds the errata value at each of the c listed powers to R, by Forney's rule
// for the 1 + S form, with D the derivative of the errata locator. When synd
// (the syndrome values S_1 ... S_(n-k) of R as loaded) is given, it also
// makes sure the corrected word is a code word. Returns false, with R
// untouched, on a zero derivative value or when the corrections would leave a
// syndrome nonzero.
bool rsCorrectErrata(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *R, const Poly *D,
                     const Poly *Omega, const uint8_t *list, int32_t c, const uint8_t *synd);
bool rsCorrectErrata(const NepsRSDecodeContext_8u *rs, Poly *R, const Poly *D, const Poly *Omega,
                     const uint8_t *list, int32_t c, const uint8_t *synd);

// num[i] := Omega(X_i) and den[i] := D(X_i) at X_i = alpha^(-list[i]), for
// i < c. Bound to the best variant the CPU runs (the vector one evaluates 32
// points at once); the scalar form is the reference.
void rsEvalErrata(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                  const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den);
void rsEvalErrataScalar(const NepsGFContext_8u *f, const GfLogTables &lt, const Poly *Omega, const Poly *D,
                        const uint8_t *list, int32_t c, uint8_t *num, uint8_t *den);

// The code-word check on its own: whether adding values[i] at powers
// list[i] (i < c) to a word with syndrome values synd[0 .. n-k-1] makes every
// syndrome zero. Updates the syndromes by the corrections instead of
// evaluating the corrected word again: c * (n-k) terms instead of n * (n-k).
bool rsCorrectionsClearSyndromes(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                 const uint8_t *list, const uint8_t *values, int32_t c);
// The scalar form of the check (the first is bound to the best variant).
bool rsCorrectionsClearSyndromesScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, const uint8_t *synd,
                                       const uint8_t *list, const uint8_t *values, int32_t c);

// Berlekamp-Massey from the erasure locator: Lambda is 1 or Gamma on entry,
// the errata locator on return; C (scratch) ends as Lambda * S mod x^(n-k+1).
void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                       const Poly *S);
void rsBerlekampMassey(const NepsRSDecodeContext_8u *rs, Poly *Lambda, Poly *C, const Poly *S);
// The first form is bound to the best variant the CPU runs; this scalar form
// is the reference.
void rsBerlekampMasseyScalar(const NepsRSDecodeContext_8u *rs, const GfLogTables &lt, Poly *Lambda, Poly *C,
                             const Poly *S);

// Euclid on M = x^(n-k+1) and T, stopping at the first remainder of degree
// at most te: Lambda := U, Omega := that remainder. T, Omega and M are
// overwritten as remainders rotate through them; Lambda also holds quotients.
void rsEuclid(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te);
// The scalar form, the reference (the first is bound to the best variant,
// which gives the same Lambda and Omega but may leave T's, M's and Lambda's
// slots beyond them with other scratch bytes).
void rsEuclidScalar(const GfLogTables &lt, Poly *Lambda, Poly *Omega, Poly *T, Poly *M, int32_t te);
// Its division: quotient, rem := a div b, a mod b, for 1 <= d = deg b <=
// deg a, b's slot d nonzero; slot for slot what the shared long division
// gives. Bound to the best variant; the scalar form is the reference.
void rsEuclidDivide(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem);
void rsEuclidDivideScalar(const GfLogTables &lt, const Poly *a, const Poly *b, int32_t d, Poly *quotient, Poly *rem);

// Both decoders, identical up to the locator search: shared entry checks.
NepStatus rsDecodeChecks(const int32_t *pErasures, int32_t numErasures, const uint8_t *pCodeWord,
                         const NepsRSDecodeContext_8u *pRS, const uint8_t *pBuffer);

}  // namespace nepdi

#endif
