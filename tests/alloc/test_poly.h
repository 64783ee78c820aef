// Polynomial objects in byte buffers of their own, stored exactly as given
// (top zero slots included), for the tests of the two polynomial tests.
#ifndef NEPDI_TEST_ALLOC_TEST_POLY_H
#define NEPDI_TEST_ALLOC_TEST_POLY_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nepdi.h"

namespace alloc_test {

using Bytes = std::vector<uint8_t>;

struct TestPoly {
    Bytes mem;
    // coeffs lowest power first; the stored degree is coeffs.size() - 1.
    TestPoly(const NepsGFContext_8u *f, const Bytes &coeffs) : mem(coeffs.size() + 32 + 8, 0x5A) {
        const int32_t degree = static_cast<int32_t>(coeffs.size()) - 1;
        EXPECT_EQ(nepsPolyGFInit_8u(f, degree + 8, p()), nepOk);
        EXPECT_EQ(nepsPolyGFSetCoeffs_8u(coeffs.data(), degree, p()), nepOk);
    }
    NepsPolyGFContext_8u *p() { return reinterpret_cast<NepsPolyGFContext_8u *>(mem.data()); }
};

// Coefficients of a binary polynomial given as a bit pattern, padded with
// `extra` zero slots above its degree.
inline Bytes bitsToCoeffs(uint32_t bits, int extra = 0) {
    Bytes c;
    for (uint32_t b = bits; b != 0; b >>= 1) c.push_back(static_cast<uint8_t>(b & 1u));
    if (c.empty()) c.push_back(0);
    c.insert(c.end(), static_cast<size_t>(extra), 0);
    return c;
}

}  // namespace alloc_test

#endif
