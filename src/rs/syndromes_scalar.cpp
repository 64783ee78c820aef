// Portable syndromes: up to 32 roots per pass over the word, their values
// kept side by side in four 64-bit words. Horner's rule runs eight powers at
// a time: V := V * X^8 + sum_d R[p+d] X^d (d < 8), where X is the vector of
// roots; the sum comes from per-call row tables of X^d, and the lane-wise
// product by X^8 from its bit decomposition, eight lanes a word at a time.
#include <cstdint>
#include <cstring>

#include "rs/rs_kernels.h"
#include "rs/row_tables.h"

namespace nepdi {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// v * Y lane by lane, with yb[b] = Y * x^b; bits above M - 1 are zero.
template <int M>
inline uint64_t lanesTimes(uint64_t v, const uint64_t *yb) {
    uint64_t r = 0;
    for (int b = 0; b < M; ++b) {
        const uint64_t bit = (v >> b) & kOnes;
        r ^= ((bit << 8) - bit) & yb[b];
    }
    return r;
}

template <int M>
void syndromeGroup(const NepsGFContext_8u *f, const uint8_t *Rpad, int32_t blocks, const uint8_t *roots, int32_t c,
                   uint8_t *S) {
    const int32_t m = M;
    const int32_t nw = (c + 7) / 8;
    const uint32_t N = static_cast<uint32_t>(f->q - 1);
    // pw[d] = X^d lane by lane, d = 0 ... 8 (roots are never zero).
    uint64_t pw[9][4] = {};
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t l = f->logTable[roots[i]];
        uint32_t e = 0;
        for (int d = 0; d <= 8; ++d) {
            pw[d][i / 8] |= static_cast<uint64_t>(f->expTable[e]) << (8 * (i % 8));
            e += l;
            if (e >= N) e -= N;
        }
    }
    RowTable<4> rows[7];
    for (int d = 1; d < 8; ++d) rows[d - 1].build(f, pw[d], nw);
    uint64_t y8[4][8] = {};
    for (int32_t w = 0; w < nw; ++w) {
        y8[w][0] = pw[8][w];
        for (int32_t b = 1; b < m; ++b) y8[w][b] = lanesTimesX(y8[w][b - 1], m, f->fieldPoly);
    }
    uint64_t V[4] = {};
    for (int32_t blk = blocks - 1; blk >= 0; --blk) {
        const uint8_t *r = Rpad + 8 * blk;
        uint64_t acc[4];
        for (int32_t w = 0; w < nw; ++w) acc[w] = lanesTimes<M>(V[w], y8[w]) ^ (kOnes * r[0]);
        for (int d = 1; d < 8; ++d) {
            const uint64_t *lo = rows[d - 1].lo(r[d] & 15u);
            const uint64_t *hi = rows[d - 1].hi(r[d] >> 4);
            for (int32_t w = 0; w < nw; ++w) acc[w] ^= lo[w] ^ hi[w];
        }
        for (int32_t w = 0; w < nw; ++w) V[w] = acc[w];
    }
    for (int32_t i = 0; i < c; ++i) S[i] = static_cast<uint8_t>(V[i / 8] >> (8 * (i % 8)));
}

}  // namespace

void rsSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                            int32_t count, uint8_t *S) {
    // Powers n and above are zero coefficients: Horner may start above the top.
    uint8_t Rpad[264] = {};
    std::memcpy(Rpad, R, static_cast<size_t>(n));
    const int32_t blocks = (n + 7) / 8;
    for (int32_t g = 0; g < count; g += 32) {
        const int32_t c = count - g < 32 ? count - g : 32;
        switch (f->m) {
        case 1: syndromeGroup<1>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 2: syndromeGroup<2>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 3: syndromeGroup<3>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 4: syndromeGroup<4>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 5: syndromeGroup<5>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 6: syndromeGroup<6>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 7: syndromeGroup<7>(f, Rpad, blocks, roots + g, c, S + g); break;
        default: syndromeGroup<8>(f, Rpad, blocks, roots + g, c, S + g); break;
        }
    }
}

}  // namespace nepdi
