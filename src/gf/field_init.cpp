// Field construction: validate the field polynomial with the two polynomial
// tests, choose the primitive element and fill the tables bit-serially (table
// arithmetic exists only once the tables do).
#include <cstdint>

#include "frame/frame.h"
#include "gf/bit_kernels.h"

using namespace nepdi;

namespace {

constexpr int32_t kHeaderBytes = 40;

// For a primitive polynomial x itself generates; otherwise the smallest
// generator. GF(2) has none (its group is trivial) and keeps 2, the class of x.
uint8_t chooseAlpha(bool primitive, uint32_t fieldPoly, int32_t m) {
    if (primitive || m == 1) return 2;
    const uint32_t q = 1u << m;
    for (uint32_t a = 1; a < q; ++a)
        if (isPrimitiveElement(a, fieldPoly, m)) return static_cast<uint8_t>(a);
    return 2;  // unreachable for an irreducible polynomial of degree >= 2
}

}  // namespace

NEPDI_EXPORT NepStatus nepsGFInit_8u(int32_t m, const uint8_t *pFieldPoly, NepsGFContext_8u *pGF) {
    NEP_CHECK(pGF == nullptr || pFieldPoly == nullptr, nepErrNullPtr);
    NEP_CHECK(m < 1 || m > 8, nepErrRange);
    NEP_CHECK(pFieldPoly[m] != 1, nepErrBadArg);
    for (int32_t i = 0; i < m; ++i) NEP_CHECK(pFieldPoly[i] > 1, nepErrBadArg);

    // The caller's bytes, read in place as a polynomial over GF(2). The tests
    // only read through coeffs.
    NepsPolyGFContext_8u poly{};
    poly.tag = tagPolyGF;
    poly.capacity = m + 1;
    poly.degree = m;
    poly.field = builtinGF2();
    poly.coeffs = const_cast<uint8_t *>(pFieldPoly);

    int32_t irreducible = 0;
    if (NepStatus s = nepsPolyGFIrreducible_8u(&poly, &irreducible)) return s;
    NEP_CHECK(irreducible != 1, nepErrBadArg);
    int32_t primitive = 0;
    if (NepStatus s = nepsPolyGFPrimitive_8u(&poly, 1, &primitive)) return s;

    const uint32_t fieldPoly = polyToBits(pFieldPoly, m);
    const int32_t q = 1 << m;
    const uint8_t alpha = chooseAlpha(primitive != 0, fieldPoly, m);
    uint8_t *exp = reinterpret_cast<uint8_t *>(pGF) + kHeaderBytes;
    uint8_t *log = exp + q;
    pGF->tag = tagGF;
    pGF->m = m;
    pGF->q = q;
    pGF->fieldPoly = fieldPoly;
    pGF->primitiveElement = alpha;
    pGF->expTable = exp;
    pGF->logTable = log;
    if (m == 1) {
        // GF(2) whatever the constant term: the same tables as the built-in one.
        exp[0] = exp[1] = 1;
    } else {
        // The last step lands on alpha^(q-1) = 1 again, so exp[q-1] = 1.
        uint32_t e = 1;
        for (int32_t i = 0; i < q; ++i) {
            log[e] = static_cast<uint8_t>(i);
            exp[i] = static_cast<uint8_t>(e);
            e = polyBitMul(e, alpha, fieldPoly, m);
        }
    }
    // 255 is no logarithm in any of these fields; log 1 is 0, not q - 1.
    log[0] = 255;
    log[1] = 0;
    return nepOk;
}
