/*
 * Sizes a field object as 40 header bytes plus two tables of 2^m bytes, 552 in all for m = 8.
 */
#include "frame/frame.h"

NEPDI_EXPORT NepStatus nepsGFGetSize_8u(int32_t m, int32_t *pSize) {
    NEP_CHECK(pSize == nullptr, nepErrNullPtr);
    NEP_CHECK(m < 1 || m > 8, nepErrRange);
    *pSize = 2 * (1 << m) + 40;
    return nepOk;
}
