// A C++ program that uses an installed nepdi through the C interface.
#include <cstdio>
#include <cstring>
#include <vector>

#include <nepdi.h>

namespace {

// Caller-owned memory of the size the library asks for.
template <class Context>
Context *place(std::vector<unsigned char> &storage, int32_t size) {
    storage.assign(static_cast<size_t>(size), 0);
    return reinterpret_cast<Context *>(storage.data());
}

}  // namespace

int main() {
    const NepLibraryVersion *v = nepdiGetLibVersion();
    if (v == nullptr || v->majorVersion != 6 || v->minorVersion != 1 || v->buildNumber != 137) return 1;

    const uint8_t fieldPoly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    std::vector<unsigned char> gfMem, polyMem;
    int32_t size = 0;
    if (nepsGFGetSize_8u(8, &size) != nepOk || size != 552) return 2;
    auto *gf = place<NepsGFContext_8u>(gfMem, size);
    if (nepsGFInit_8u(8, fieldPoly, gf) != nepOk) return 3;

    uint8_t r = 0;
    if (nepsGFMul_8u(2, 0x80, &r, gf) != nepOk || r != 0x1D) return 4;
    if (nepsGFDiv_8u(1, 0, &r, gf) != nepErrDivByZero || r != 0x1D) return 5;

    // (x + 2)(x + 3) = x^2 + x + 6 and its roots 2 and 3.
    nepsPolyGFGetSize_8u(2, &size);
    auto *p = place<NepsPolyGFContext_8u>(polyMem, size);
    const uint8_t coeffs[3] = {6, 1, 1};
    if (nepsPolyGFInit_8u(gf, 2, p) != nepOk || nepsPolyGFSetCoeffs_8u(coeffs, 2, p) != nepOk) return 6;
    uint8_t roots[2] = {0, 0};
    int32_t count = 0;
    if (nepsPolyGFRoots_8u(p, roots, &count) != nepOk || count != 2 || roots[0] != 2 || roots[1] != 3) return 7;

    std::puts("C++ consumer ok");
    return 0;
}
