// Euclidean decoder.
#include <cstdint>

#include "frame/frame.h"
#include "rs/rs_steps.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsRSDecodeEE_8u(const int32_t *pErasures, int32_t numErasures, uint8_t *pCodeWord,
                                         const NepsRSDecodeContext_8u *pRS, uint8_t *pBuffer) {
    const NepStatus st = rsDecodeChecks(pErasures, numErasures, pCodeWord, pRS, pBuffer);
    if (st != nepOk) return st;

    const NepsGFContext_8u *f = pRS->pGF;
    const int32_t n = pRS->codeLen;
    const int32_t nk = rsParityLen(pRS);
    const int32_t e = rsErasureCount(pErasures, numErasures);

    // Work buffer: R (n); S, then T, a remainder and the position list
    // (n-k+1+e); a remainder, then Omega (n-k+1); quotients, then Lambda,
    // Lambda*Gamma and its derivative (n-k+1); the modulus x^(n-k+1), then a
    // remainder (n-k+2).
    uint8_t *p = pBuffer;
    Poly R = polyView(p, n, f);
    p += n;
    Poly S = polyView(p, nk + 1 + e, f);
    p += nk + 1 + e;
    Poly Omega = polyView(p, nk + 1, f);
    p += nk + 1;
    Poly Lambda = polyView(p, nk + 1, f);
    p += nk + 1;
    Poly M = polyView(p, nk + 2, f);

    // Already a code word: the erasure list is not used. Otherwise the
    // syndrome values are kept, since S is overwritten before the final check.
    GfLogTables lt;
    uint8_t synd[256];
    if (rsOpenDecode(pRS, pCodeWord, &R, &S, &lt, synd)) return nepOk;
    polySetZero(&Omega);
    polySetZero(&Lambda);
    for (int32_t t = 0; t <= nk; ++t) M.coeffs[t] = 0;
    M.coeffs[nk + 1] = 1;
    M.degree = nk + 1;

    // The erasure locator Gamma, built once: it multiplies S now and Lambda
    // after the root search.
    uint8_t gammaSlots[256];
    Poly Gamma = polyView(gammaSlots, 256, f);
    gammaSlots[0] = 1;
    Gamma.degree = 0;
    if (e > 0) {
        rsErasureLocator(pRS, lt, &Gamma, pErasures, e);
        // T(x) = S(x) * Gamma(x) mod x^(n-k+1).
        rsMulTruncated(lt, &S, &Gamma, nk);
    }
    rsEuclid(lt, &Lambda, &Omega, &S, &M, (nk + e) / 2);

    uint8_t *list = S.coeffs;
    const int32_t found = rsFindRoots(pRS, lt, &Lambda, list);
    bool ok = found == Lambda.degree;
    if (ok) {
        if (e > 0) {
            // Join the erasures back in: positions after the found ones, and
            // Psi = Lambda * Gamma.
            for (int32_t i = 0; i < e; ++i) list[found + i] = static_cast<uint8_t>(n - 1 - pErasures[i]);
            rsMulTruncated(lt, &Lambda, &Gamma, Lambda.degree + Gamma.degree);
        }
        rsDerivative(&Lambda);
        // A zero derivative here means a repeated root of Psi: an erasure
        // listed twice, or an error found at an erased position.
        ok = rsCorrectErrata(pRS, lt, &R, &Lambda, &Omega, list, found + e, synd);
    }
    if (!ok) {
        rsLeaveWord(pRS, &R, pCodeWord);
        return nepErrUncorrectable;
    }
    rsStoreWord(pRS, &R, pCodeWord);
    return nepOk;
}
