// The nine exported element operations: checked wrappers over gf_arith.h.
#include "frame/frame.h"
#include "gf/gf_arith.h"

using namespace nepdi;

namespace {

// Null comes before the tag because hasTag reads through the context pointer. nepOk is 0, so the
// callers' if falls through on success and returns an error as it stands.
inline NepStatus checkContext(const uint8_t *pR, const NepsGFContext_8u *pGF) {
    NEP_CHECK(pR == nullptr || pGF == nullptr, nepErrNullPtr);
    NEP_CHECK(!hasTag(pGF, tagGF), nepErrWrongContext);
    return nepOk;
}

}  // namespace

NEPDI_EXPORT NepStatus nepsGFAdd_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    // q is an int32_t, so the test also holds for m = 8, where q = 256 admits every byte. Operands
    // below 2^m keep the XOR below 2^m: 5 ^ 3 = 6 in GF(8).
    NEP_CHECK(a >= pGF->q || b >= pGF->q, nepErrRange);
    *pR = static_cast<uint8_t>(a ^ b);
    return nepOk;
}

// Subtraction is addition in characteristic 2: one function, two names.
extern "C" NEPDI_API NepStatus nepsGFSub_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF)
    __attribute__((alias("nepsGFAdd_8u")));

NEPDI_EXPORT NepStatus nepsGFNeg_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q, nepErrRange);
    *pR = a;
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFMul_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q || b >= pGF->q, nepErrRange);
    *pR = gfMul(pGF, a, b);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFDiv_8u(uint8_t a, uint8_t b, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q || b >= pGF->q, nepErrRange);
    // Tested after the ranges, so an oversized a with b = 0 reports nepErrRange.
    NEP_CHECK(b == 0, nepErrDivByZero);
    *pR = gfDiv(pGF, a, b);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFInv_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q, nepErrRange);
    NEP_CHECK(a == 0, nepErrDivByZero);
    *pR = gfInv(pGF, a);
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFPow_8u(uint8_t a, int32_t n, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q, nepErrRange);
    // Zero has no logarithm (its table entry is the marker 255), so it must leave before the
    // lookup. Since n is not consulted, 0^0 and 0^-1 both give 0.
    if (a == 0) {
        *pR = 0;
        return nepOk;
    }
    // Powers of a nonzero element repeat every q - 1 steps, so a^n becomes alpha^(log a * e). In
    // GF(8), log a = 3 and e = 4 give 12, which folds to 5.
    const uint32_t e = reduceExponent(n, pGF->m);
    if (e == 0) {
        *pR = 1;
        return nepOk;
    }
    *pR = pGF->expTable[foldModOrder(pGF->logTable[a] * e, pGF->m)];
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFExpAlpha_8u(uint8_t n, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    // n = q - 1 is accepted because the table has q entries; its last is 1, equal to alpha^0.
    NEP_CHECK(n >= pGF->q, nepErrRange);
    *pR = pGF->expTable[n];
    return nepOk;
}

NEPDI_EXPORT NepStatus nepsGFLogAlpha_8u(uint8_t a, uint8_t *pR, const NepsGFContext_8u *pGF) {
    if (NepStatus s = checkContext(pR, pGF)) return s;
    NEP_CHECK(a >= pGF->q, nepErrRange);
    // Without this test the marker 255 would be returned as if it were a logarithm.
    NEP_CHECK(a == 0, nepErrBadArg);
    *pR = pGF->logTable[a];
    return nepOk;
}
