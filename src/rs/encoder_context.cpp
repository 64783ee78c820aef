// Encoder context: size, generator polynomial, work-buffer size.
#include <cstdint>

#include "frame/frame.h"
#include "gf/gf_arith.h"
#include "poly/poly_core.h"

using namespace nepdi;

namespace {

// The generator's coefficient slots follow its 32-byte record at offset 32.
constexpr int32_t kContextOverhead = 65;

inline bool badLengths(int32_t n, int32_t k) { return n < 2 || n >= 256 || k <= 0 || k >= n; }

}  // namespace

NEPDI_EXPORT NepStatus nepsRSEncodeGetSize_8u(int32_t codeLen, int32_t dataLen, int32_t *pSize) {
    NEP_CHECK(pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(badLengths(codeLen, dataLen), nepErrRange);
    *pSize = codeLen - dataLen + kContextOverhead;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsRSEncodeInit_8u(int32_t codeLen, int32_t dataLen, const NepsGFContext_8u *pGF, uint8_t root,
                                           NepsRSEncodeContext_8u *pRS) {
    NEP_CHECK(pGF == nullptr || pRS == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pGF, tagGF), nepErrWrongContext);
    const int32_t q = pGF->q;
    NEP_CHECK(codeLen < 2 || codeLen >= q || dataLen <= 0 || dataLen >= codeLen, nepErrRange);
    NEP_CHECK(root >= q || root == 0, nepErrBadArg);

    const int32_t t = codeLen - dataLen;
    pRS->tag = tagRSEncode;
    pRS->codeLen = codeLen;
    pRS->dataLen = dataLen;
    pRS->pGF = pGF;
    pRS->pGenPoly = &pRS->genPoly;
    // Cannot fail: the field's tag is checked and t is a valid maximal degree.
    (void)nepsPolyGFInit_8u(pGF, t, &pRS->genPoly);

    // g(x) = (x + r)(x + r b) ... (x + r b^(t-1)), built one factor at a time
    // from the top down so that one array is source and destination.
    uint8_t *g = pRS->genPoly.coeffs;
    g[0] = root;
    g[1] = 1;
    int32_t d = 1;
    uint8_t ri = root;
    for (int32_t i = 1; i < t; ++i) {
        ri = gfMul(pGF, ri, pGF->primitiveElement);
        g[d + 1] = g[d];
        for (int32_t j = d; j >= 1; --j) g[j] = static_cast<uint8_t>(g[j - 1] ^ gfMul(pGF, ri, g[j]));
        g[0] = gfMul(pGF, ri, g[0]);
        ++d;
    }
    pRS->genPoly.degree = d;
    normalizeDegree(&pRS->genPoly);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsRSEncodeGetBufferSize_8u(const NepsRSEncodeContext_8u *pRS, int32_t *pSize) {
    NEP_CHECK(pRS == nullptr || pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pRS, tagRSEncode), nepErrWrongContext);
    *pSize = 2 * pRS->codeLen - pRS->dataLen;
    return nepOk;
}
