// Decoder context: size, root table, work-buffer sizes, erasure-list rules
// and the entry checks both decoders share.
#include <cstdint>

#include "frame/frame.h"
#include "gf/gf_arith.h"
#include "rs/rs_steps.h"

using namespace nepdi;

namespace {

// The root table follows the 32-byte header.
constexpr int32_t kHeaderBytes = 32;

}  // namespace

namespace nepdi {

bool rsCheckErasures(const int32_t *pErasures, int32_t numErasures, int32_t n, int32_t nk) {
    if (numErasures == 0 || pErasures == nullptr) return true;
    if (numErasures < 0 || numErasures > nk) return false;
    for (int32_t i = 0; i < numErasures; ++i)
        if (pErasures[i] < 0 || pErasures[i] >= n) return false;
    return true;
}

NepStatus rsDecodeChecks(const int32_t *pErasures, int32_t numErasures, const uint8_t *pCodeWord,
                         const NepsRSDecodeContext_8u *pRS, const uint8_t *pBuffer) {
    NEP_CHECK(pCodeWord == nullptr || pRS == nullptr || pBuffer == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pRS, tagRSDecode), nepErrWrongContext);
    NEP_CHECK(!rsCheckErasures(pErasures, numErasures, pRS->codeLen, rsParityLen(pRS)), nepErrBadArg);
    // A byte at or above q has no logarithm in a small field's tables.
    NEP_CHECK(!allBelowQ(pCodeWord, pRS->codeLen, pRS->pGF->q), nepErrRange);
    return nepOk;
}

}  // namespace nepdi

NEPDI_EXPORT NepStatus nepsRSDecodeGetSize_8u(int32_t codeLen, int32_t dataLen, int32_t *pSize) {
    NEP_CHECK(pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(codeLen < 2 || codeLen >= 256 || dataLen <= 0 || dataLen >= codeLen, nepErrRange);
    *pSize = codeLen - dataLen + kHeaderBytes;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsRSDecodeInit_8u(int32_t codeLen, int32_t dataLen, const NepsGFContext_8u *pGF, uint8_t root,
                                           NepsRSDecodeContext_8u *pRS) {
    NEP_CHECK(pGF == nullptr || pRS == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pGF, tagGF), nepErrWrongContext);
    const int32_t q = pGF->q;
    NEP_CHECK(codeLen < 2 || codeLen >= q || dataLen <= 0 || dataLen >= codeLen, nepErrRange);
    NEP_CHECK(root >= q || root == 0, nepErrBadArg);

    uint8_t *table = reinterpret_cast<uint8_t *>(pRS) + kHeaderBytes;
    pRS->tag = tagRSDecode;
    pRS->codeLen = codeLen;
    pRS->dataLen = dataLen;
    pRS->pGF = pGF;
    pRS->pRootTable = table;
    // r, r alpha, ..., r alpha^(n-k-1): the encoder's generator roots.
    table[0] = root;
    for (int32_t i = 1; i < codeLen - dataLen; ++i) table[i] = gfMul(pGF, table[i - 1], pGF->primitiveElement);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsRSDecodeBMGetBufferSize_8u(const NepsRSDecodeContext_8u *pRS, int32_t *pSize) {
    NEP_CHECK(pRS == nullptr || pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pRS, tagRSDecode), nepErrWrongContext);
    // The word, then S, the scratch/evaluator and the locator, n-k+1 each.
    *pSize = 4 * pRS->codeLen - 3 * pRS->dataLen + 3;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsRSDecodeEEGetBufferSize_8u(const NepsRSDecodeContext_8u *pRS, int32_t *pSize) {
    NEP_CHECK(pRS == nullptr || pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pRS, tagRSDecode), nepErrWrongContext);
    // The word, then regions of n-k+1+e, n-k+1, n-k+1 and n-k+2 bytes at the
    // largest e = n-k.
    *pSize = 6 * pRS->codeLen - 5 * pRS->dataLen + 5;
    return nepOk;
}
