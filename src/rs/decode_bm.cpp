// Berlekamp-Massey decoder.
#include <cstdint>
#include <cstring>

#include "frame/frame.h"
#include "rs/rs_steps.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsRSDecodeBM_8u(const int32_t *pErasures, int32_t numErasures, uint8_t *pCodeWord,
                                         const NepsRSDecodeContext_8u *pRS, uint8_t *pBuffer) {
    const NepStatus st = rsDecodeChecks(pErasures, numErasures, pCodeWord, pRS, pBuffer);
    if (st != nepOk) return st;

    const NepsGFContext_8u *f = pRS->pGF;
    const int32_t n = pRS->codeLen;
    const int32_t nk = rsParityLen(pRS);
    const int32_t e = rsErasureCount(pErasures, numErasures);

    // Work buffer: R (n), S then the position list, scratch then Omega, and
    // Lambda then its derivative (n-k+1 each).
    Poly R = polyView(pBuffer, n, f);
    Poly S = polyView(pBuffer + n, nk + 1, f);
    Poly C = polyView(pBuffer + n + (nk + 1), nk + 1, f);
    Poly Lambda = polyView(pBuffer + n + 2 * (nk + 1), nk + 1, f);

    // Already a code word: the erasure list is not used. Otherwise the
    // syndrome values are kept, since S is overwritten before the final check.
    GfLogTables lt;
    uint8_t synd[256];
    if (rsOpenDecode(pRS, pCodeWord, &R, &S, &lt, synd)) return nepOk;
    polySetZero(&C);
    Lambda.coeffs[0] = 1;
    Lambda.degree = 0;
    // Gamma is kept: it divides the final locator, whose roots at the erased
    // positions are then known without a search.
    uint8_t gammaSlots[256];
    Poly Gamma = polyView(gammaSlots, 256, f);
    if (e > 0) {
        rsErasureLocator(pRS, lt, &Lambda, pErasures, e);
        std::memcpy(gammaSlots, Lambda.coeffs, static_cast<size_t>(Lambda.degree) + 1);
        Gamma.degree = Lambda.degree;
    }
    rsBerlekampMassey(pRS, lt, &Lambda, &C, &S);

    uint8_t *list = S.coeffs;
    const int32_t found = e > 0 ? rsFindRootsKnown(pRS, lt, &Lambda, &Gamma, pErasures, e, list)
                                : rsFindRoots(pRS, lt, &Lambda, list);
    // deg(Lambda) != number of roots at code-word positions => uncorrectable
    bool ok = found == Lambda.degree;
    if (ok) {
        rsDerivative(&Lambda);
        ok = rsCorrectErrata(pRS, lt, &R, &Lambda, &C, list, found, synd);
    }
    if (!ok) {
        rsLeaveWord(pRS, &R, pCodeWord);
        return nepErrUncorrectable;
    }
    rsStoreWord(pRS, &R, pCodeWord);
    return nepOk;
}
