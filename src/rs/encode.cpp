// Systematic encoding: the message, then the remainder of x^(n-k) m(x) by g.
#include <cstdint>
#include <cstring>

#include "frame/frame.h"
#include "gf/gf_arith.h"
#include "rs/rs_kernels.h"

using namespace nepdi;

NEPDI_EXPORT NepStatus nepsRSEncode_8u(const uint8_t *pMsg, uint8_t *pCodeWord, const NepsRSEncodeContext_8u *pRS,
                                       uint8_t *pBuffer) {
    NEP_CHECK(pMsg == nullptr || pCodeWord == nullptr || pBuffer == nullptr || pRS == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pRS, tagRSEncode), nepErrWrongContext);
    const NepsGFContext_8u *f = pRS->pGF;
    const int32_t n = pRS->codeLen;
    const int32_t k = pRS->dataLen;
    // A byte at or above q has no logarithm in a small field's tables.
    NEP_CHECK(!allBelowQ(pMsg, k, f->q), nepErrRange);

    const int32_t t = n - k;
    // The parity goes to the buffer's remainder area (bytes n ... 2n-k-1),
    // which neither a message nor a code word at the buffer's start reaches.
    // Only then is the message moved: it may overlap the code word in any
    // way, and the parity lands after it.
    uint8_t *parity = pBuffer + n;
    rsParity(f, pRS->genPoly.coeffs, t, pMsg, k, parity);
    std::memmove(pCodeWord, pMsg, static_cast<size_t>(k));
    std::memmove(pCodeWord + k, parity, static_cast<size_t>(t));
    return nepOk;
}
