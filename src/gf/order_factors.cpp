/*
 * Looks up, for m from 1 to 32, a precomputed row built from the factors of 2^m - 1. A row's
 * pointer and its length come from two separate calls that must be given the same m. Outside the
 * range they answer null and 0, so a loop bounded by the count never reads through the null row.
 */
#include "gf/bit_kernels.h"

namespace nepdi {
namespace {

struct OrderFactorRow {
    // Entries in use. The slots after them are zero, so a reader must stop here: m = 6 has 4,
    // namely 1, 3, 7 and 63, with the repeated factor 3 of 63 listed once.
    int32_t count;
    // Eight slots are just enough for the longest rows, m = 24, 28 and 30.
    uint32_t entries[8];
};

// Row m - 1: 1, the distinct prime factors of 2^m - 1, then 2^m - 1 itself
// unless it is prime (then it already stands as its own factor).
constexpr OrderFactorRow kOrderFactorTable[32] = {
    {2, {1u, 1u}},
    {2, {1u, 3u}},
    {2, {1u, 7u}},
    {4, {1u, 3u, 5u, 15u}},
    {2, {1u, 31u}},
    {4, {1u, 3u, 7u, 63u}},
    {2, {1u, 127u}},
    {5, {1u, 3u, 5u, 17u, 255u}},
    {4, {1u, 7u, 73u, 511u}},
    {5, {1u, 3u, 11u, 31u, 1023u}},
    {4, {1u, 23u, 89u, 2047u}},
    {6, {1u, 3u, 5u, 7u, 13u, 4095u}},
    {2, {1u, 8191u}},
    {5, {1u, 3u, 43u, 127u, 16383u}},
    {5, {1u, 7u, 31u, 151u, 32767u}},
    {6, {1u, 3u, 5u, 17u, 257u, 65535u}},
    {2, {1u, 131071u}},
    {6, {1u, 3u, 7u, 19u, 73u, 262143u}},
    {2, {1u, 524287u}},
    {7, {1u, 3u, 5u, 11u, 31u, 41u, 1048575u}},
    {5, {1u, 7u, 127u, 337u, 2097151u}},
    {6, {1u, 3u, 23u, 89u, 683u, 4194303u}},
    {4, {1u, 47u, 178481u, 8388607u}},
    {8, {1u, 3u, 5u, 7u, 13u, 17u, 241u, 16777215u}},
    {5, {1u, 31u, 601u, 1801u, 33554431u}},
    {5, {1u, 3u, 2731u, 8191u, 67108863u}},
    {5, {1u, 7u, 73u, 262657u, 134217727u}},
    {8, {1u, 3u, 5u, 29u, 43u, 113u, 127u, 268435455u}},
    {5, {1u, 233u, 1103u, 2089u, 536870911u}},
    {8, {1u, 3u, 7u, 11u, 31u, 151u, 331u, 1073741823u}},
    {2, {1u, 2147483647u}},
    {7, {1u, 3u, 5u, 17u, 257u, 65537u, 4294967295u}},
};

}  // namespace

// The pointer leads into constant static storage, so the caller neither frees nor changes it.
const uint32_t *orderFactorRow(int32_t m) {
    if (m < 1 || m > 32) return nullptr;
    return kOrderFactorTable[m - 1].entries;
}

int32_t orderFactorCount(int32_t m) {
    if (m < 1 || m > 32) return 0;
    return kOrderFactorTable[m - 1].count;
}

}  // namespace nepdi
