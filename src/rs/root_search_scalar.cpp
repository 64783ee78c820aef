// Portable root search, Chien style: each nonzero term L_t x^t is carried as
// its logarithm log L_t + t*k from one point alpha^k to the next, so a point
// costs one addition and one exponent lookup per term instead of a Horner
// product chain. Long searches go eight points at a time by row tables
// (searchByRows); short ones, where a term's rows would cost more than its
// reads, point by point:
//
// eight points share each pass over the terms there: a term's exponents at
// the eight points are e, e + s, ..., e + 7s, read from eight back-to-back
// copies of the exponent table so that none needs reducing mod q - 1, and
// only the exponent carried to the next pass is reduced and stored.
#include <cstdint>
#include <cstring>

#include "rs/row_tables.h"
#include "rs/rs_kernels.h"

namespace nepdi {

namespace {

constexpr int32_t kPoints = 8;
// Searches over at least this many points go by row tables. Measured
// break-even: about 32 points for locators of 4 terms, 64 for 16 terms (a
// term's rows cost a fixed amount, its row reads less per point than the
// point-by-point scan's reads).
constexpr int32_t kRowPoints = 64;

// Eight points at a time by row tables: at the points alpha^(k+b), b < 8,
// term t is c_t * W_t with c_t = L_t alpha^(t k) one field element and
// W_t = (alpha^(t b))_b a vector fixed for the search, so with nibble rows of
// W_t a term costs two row reads for all eight points, c_t carried from
// block to block as its logarithm. Term by term over all blocks, the blocks'
// sums in memory: a term's rows, exponent and step stay in registers for its
// whole pass, and its rows are built just before it.
int32_t searchByRows(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t k0, uint8_t *list) {
    const uint32_t N = static_cast<uint32_t>(f->q - 1);
    const uint8_t *logT = f->logTable;
    const uint8_t *expT = f->expTable;
    const int32_t blocks = (static_cast<int32_t>(N) - k0) / kPoints + 1;
    uint64_t sums[32];
    for (int32_t a = 0; a < blocks; ++a) sums[a] = 0x0101010101010101ull * L[0];
    for (int32_t t = 1; t <= d; ++t) {
        if (L[t] == 0) continue;
        const uint32_t s = static_cast<uint32_t>(t) % N;
        uint64_t w = 0;
        for (uint32_t b = 0, e = 0; b < kPoints; ++b) {
            w |= static_cast<uint64_t>(expT[e]) << (8 * b);
            e += s;
            e = e >= N ? e - N : e;
        }
        uint64_t r[32];
        wordRows(w, f->m, f->fieldPoly, r);
        const uint32_t stride = (kPoints * s) % N;
        uint32_t e = (logT[L[t]] + s * static_cast<uint32_t>(k0)) % N;
        for (int32_t a = 0; a < blocks; ++a) {
            const uint32_t c = expT[e];
            sums[a] ^= r[c & 15u] ^ r[16u + (c >> 4)];
            e += stride;
            e = e >= N ? e - N : e;
        }
    }
    // Points in order; a block with no zero byte (the usual case) is passed
    // over by one word test.
    const uint64_t ones = 0x0101010101010101ull;
    int32_t found = 0;
    for (int32_t a = 0; a < blocks && found < d; ++a) {
        const uint64_t v = sums[a];
        if (((v - ones) & ~v & (ones << 7)) == 0) continue;
        for (int32_t b = 0; b < kPoints && found < d; ++b) {
            const int32_t k = k0 + kPoints * a + b;
            if (k <= static_cast<int32_t>(N) && ((v >> (8 * b)) & 0xFFu) == 0)
                list[found++] = static_cast<uint8_t>(static_cast<int32_t>(N) - k);
        }
    }
    return found;
}

}  // namespace

int32_t rsRootSearchScalar(const NepsGFContext_8u *f, const uint8_t *L, int32_t d, int32_t n, uint8_t *list) {
    const int32_t q = f->q;
    const uint32_t N = static_cast<uint32_t>(q - 1);
    const uint8_t *logT = f->logTable;
    if (d <= 0) return 0;
    // x = alpha^k is the inverse of the locator value alpha^j, j = q-1-k;
    // below k0 every j is n or more and nothing would be recorded.
    const int32_t k0 = q - n > 1 ? q - n : 1;
    if (static_cast<int32_t>(N) - k0 + 1 >= kRowPoints) return searchByRows(f, L, d, k0, list);
    // ex[i] = alpha^(i mod N) for i < 8N: e < N and s < N keep e + 7s inside.
    uint8_t ex[kPoints * 255];
    for (int32_t c = 0; c < kPoints; ++c) std::memcpy(ex + c * N, f->expTable, N);
    // Per term: its exponent at the pass's first point, its step s and the
    // step of a whole pass, 8s mod N.
    uint32_t expo[256], step[256], stride[256];
    int32_t live = 0;
    for (int32_t t = 1; t <= d; ++t) {
        if (L[t] == 0) continue;
        const uint32_t s = static_cast<uint32_t>(t) % N;
        step[live] = s;
        stride[live] = (kPoints * s) % N;
        expo[live] = (logT[L[t]] + s * static_cast<uint32_t>(k0)) % N;
        ++live;
    }
    const uint8_t c0 = L[0];
    int32_t found = 0;
    for (int32_t k = k0; k <= static_cast<int32_t>(N) && found < d; k += kPoints) {
        uint32_t v0 = c0, v1 = c0, v2 = c0, v3 = c0, v4 = c0, v5 = c0, v6 = c0, v7 = c0;
        for (int32_t l = 0; l < live; ++l) {
            const uint32_t e = expo[l], s = step[l];
            const uint8_t *p = ex + e;
            v0 ^= p[0];
            v1 ^= p[s];
            v2 ^= p[2 * s];
            v3 ^= p[3 * s];
            v4 ^= p[4 * s];
            v5 ^= p[5 * s];
            v6 ^= p[6 * s];
            v7 ^= p[7 * s];
            const uint32_t next = e + stride[l];
            expo[l] = next >= N ? next - N : next;
            // Kept in general registers: the compiler otherwise packs the
            // eight sums into a vector register, a shift and an OR per byte.
            __asm__("" : "+r"(v0), "+r"(v1), "+r"(v2), "+r"(v3), "+r"(v4), "+r"(v5), "+r"(v6), "+r"(v7));
        }
        const uint32_t v[kPoints] = {v0, v1, v2, v3, v4, v5, v6, v7};
        for (int32_t i = 0; i < kPoints && found < d && k + i <= static_cast<int32_t>(N); ++i)
            if (v[i] == 0) list[found++] = static_cast<uint8_t>(static_cast<int32_t>(N) - (k + i));
    }
    return found;
}

}  // namespace nepdi
