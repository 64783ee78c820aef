// Bit-serial arithmetic in GF(2^n), n <= 32, for the one step that cannot use
// tables because it builds them: field construction. Elements are 32-bit
// patterns, bit i the coefficient of x^i; a field polynomial's leading bit is
// implied, so n = 32 works too.
#ifndef NEPDI_GF_BIT_KERNELS_H
#define NEPDI_GF_BIT_KERNELS_H

#include <cstdint>

#include "nepdi.h"

namespace nepdi {

// Coefficient bytes c[0..n] (lowest first) as a bit pattern; 0 when n < 0 or n >= 32.
uint32_t polyToBits(const uint8_t *c, int32_t n);
// a * b modulo x^n + (poly's bits below n); operands must be below 2^n.
uint32_t polyBitMul(uint32_t a, uint32_t b, uint32_t poly, int32_t n);
// a^e modulo poly, square and multiply from the top bit; 0^e = 0.
uint32_t polyBitPow(uint32_t a, uint32_t e, uint32_t poly, int32_t n);
// Zero bits above the highest set bit; 32 for 0.
int32_t countLeadingZeros32(uint32_t x);
// 1 when the nonzero a has multiplicative order 2^m - 1 modulo poly.
int32_t isPrimitiveElement(uint32_t a, uint32_t poly, int32_t m);

// Row m of the order-factor table: 1, the distinct primes of 2^m - 1 in
// ascending order, then 2^m - 1 unless it is prime. Null / 0 outside 1 ... 32.
const uint32_t *orderFactorRow(int32_t m);
int32_t orderFactorCount(int32_t m);

// The read-only GF(2) context that construction and the polynomial tests
// build their temporary polynomials over.
const NepsGFContext_8u *builtinGF2();

}  // namespace nepdi

#endif
