// Portable syndromes: up to 32 roots per pass over the word, their values
// kept side by side in four 64-bit words. Horner's rule runs eight powers at
// a time: V := V * X^8 + sum_d R[p+d] X^d (d < 8), where X is the vector of
// roots; the sum comes from per-call nibble rows of X^d, and the lane-wise
// product by X^8 from its bit decomposition, eight lanes a word at a time.
// Short words skip all of that: one log-domain product per term is cheaper
// than building the rows.
#include <cstdint>
#include <cstring>

#include "rs/row_tables.h"
#include "rs/rs_kernels.h"

namespace nepdi {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;

// v * Y lane by lane, with yb[b] = Y * x^b; bits above M - 1 are zero.
// Multiplying a lane's 0/1 by 0xFF spreads it over its byte (no carry
// crosses lanes): one instruction where a shift and a subtraction were two.
template <int M>
inline uint64_t lanesTimes(uint64_t v, const uint64_t *yb) {
    uint64_t r = 0;
    for (int b = 0; b < M; ++b) {
        r ^= (((v >> b) & kOnes) * 0xFFu) & yb[b];
    }
    return r;
}

// NW words of eight roots each. Everything is sized at compile time so that
// V and the accumulators stay in registers and the row reads need no index
// arithmetic beyond the nibble: with run-time counts the compiler keeps them
// in memory and the block loop runs at less than half the speed.
template <int M, int NW>
void syndromeGroup(const NepsGFContext_8u *f, const uint8_t *Rpad, int32_t blocks, const uint8_t *roots, int32_t c,
                   uint8_t *S) {
    const uint32_t N = static_cast<uint32_t>(f->q - 1);
    // pw[d] = X^d lane by lane, d = 0 ... 8 (roots are never zero): the
    // powers as bytes first, then packed, so that no word is rewritten once
    // per lane.
    uint8_t pb[9][8 * NW] = {};
    for (int32_t i = 0; i < c; ++i) {
        const uint32_t l = f->logTable[roots[i]];
        uint32_t e = 0;
        for (int d = 0; d <= 8; ++d) {
            pb[d][i] = f->expTable[e];
            e += l;
            if (e >= N) e -= N;
        }
    }
    uint64_t pw[9][NW];
    for (int d = 0; d <= 8; ++d)
        for (int w = 0; w < NW; ++w) {
            uint64_t v = 0;
            for (int b = 7; b >= 0; --b) v = (v << 8) | pb[d][8 * w + b];
            pw[d][w] = v;
        }
    // rows[d-1][e] = e * X^d, rows[d-1][16 + e] = 16e * X^d.
    uint64_t rows[7][32][NW];
    for (int d = 1; d < 8; ++d)
        for (int w = 0; w < NW; ++w) {
            uint64_t basis[8];
            basis[0] = pw[d][w];
            for (int b = 1; b < 8; ++b) basis[b] = b < M ? lanesTimesX(basis[b - 1], M, f->fieldPoly) : 0;
            uint64_t lo[16], hi[16];
            nibbleSums(basis, lo);
            nibbleSums(basis + 4, hi);
            for (int e = 0; e < 16; ++e) {
                rows[d - 1][e][w] = lo[e];
                rows[d - 1][16 + e][w] = hi[e];
            }
        }
    uint64_t y8[8][NW] = {};
    for (int w = 0; w < NW; ++w) {
        y8[0][w] = pw[8][w];
        for (int b = 1; b < M; ++b) y8[b][w] = lanesTimesX(y8[b - 1][w], M, f->fieldPoly);
    }
    uint64_t V[NW] = {};
    for (int32_t blk = blocks - 1; blk >= 0; --blk) {
        const uint8_t *r = Rpad + 8 * blk;
        uint64_t acc[NW];
        for (int w = 0; w < NW; ++w) {
            uint64_t yb[M];
            for (int b = 0; b < M; ++b) yb[b] = y8[b][w];
            acc[w] = lanesTimes<M>(V[w], yb) ^ (kOnes * r[0]);
        }
        for (int d = 1; d < 8; ++d) {
            const uint64_t *lo = rows[d - 1][r[d] & 15u];
            const uint64_t *hi = rows[d - 1][16u + (r[d] >> 4)];
            for (int w = 0; w < NW; ++w) acc[w] ^= lo[w] ^ hi[w];
        }
        for (int w = 0; w < NW; ++w) V[w] = acc[w];
    }
    for (int32_t i = 0; i < c; ++i) S[i] = static_cast<uint8_t>(V[i / 8] >> (8 * (i % 8)));
}

template <int M>
void syndromeGroupOf(const NepsGFContext_8u *f, const uint8_t *Rpad, int32_t blocks, const uint8_t *roots, int32_t c,
                     uint8_t *S) {
    switch ((c + 7) / 8) {
    case 1: syndromeGroup<M, 1>(f, Rpad, blocks, roots, c, S); break;
    case 2: syndromeGroup<M, 2>(f, Rpad, blocks, roots, c, S); break;
    case 3: syndromeGroup<M, 3>(f, Rpad, blocks, roots, c, S); break;
    default: syndromeGroup<M, 4>(f, Rpad, blocks, roots, c, S); break;
    }
}

}  // namespace

void rsSyndromeValuesShort(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                           int32_t count, uint8_t *S) {
    // Each term R[j] X^j is exp(log R[j] + j log X), its exponent carried
    // from one power to the next, so the terms do not wait on each other;
    // four roots share each coefficient's logarithm.
    const uint32_t N = static_cast<uint32_t>(f->q - 1);
    const uint8_t *expT = f->expTable;
    const uint8_t *logT = f->logTable;
    for (int32_t g = 0; g < count; g += 4) {
        const int32_t c = count - g < 4 ? count - g : 4;
        const uint32_t l0 = logT[roots[g]];
        const uint32_t l1 = logT[roots[g + (c > 1 ? 1 : 0)]];
        const uint32_t l2 = logT[roots[g + (c > 2 ? 2 : 0)]];
        const uint32_t l3 = logT[roots[g + (c > 3 ? 3 : 0)]];
        uint32_t e0 = 0, e1 = 0, e2 = 0, e3 = 0;
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        // Named scalars, not arrays: the compiler otherwise packs the four
        // sums into one vector register and chains every term through it.
        const auto term = [&](uint32_t lr, uint32_t keep, uint32_t &e, uint32_t l, uint32_t &acc) {
            uint32_t x = lr + e;
            x = x >= N ? x - N : x;
            acc ^= expT[x] & keep;
            e += l;
            e = e >= N ? e - N : e;
        };
        for (int32_t j = 0; j < n; ++j) {
            const uint32_t lr = R[j] != 0 ? logT[R[j]] : 0;
            const uint32_t keep = R[j] != 0 ? 0xFFu : 0u;
            term(lr, keep, e0, l0, s0);
            term(lr, keep, e1, l1, s1);
            term(lr, keep, e2, l2, s2);
            term(lr, keep, e3, l3, s3);
        }
        const uint32_t sums[4] = {s0, s1, s2, s3};
        for (int r = 0; r < c; ++r) S[g + r] = static_cast<uint8_t>(sums[r]);
    }
}

void rsSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *R, int32_t n, const uint8_t *roots,
                            int32_t count, uint8_t *S) {
    if (n * count <= kShortSyndromeTerms) return rsSyndromeValuesShort(f, R, n, roots, count, S);
    // Powers n and above are zero coefficients: Horner may start above the top.
    uint8_t Rpad[264] = {};
    std::memcpy(Rpad, R, static_cast<size_t>(n));
    const int32_t blocks = (n + 7) / 8;
    for (int32_t g = 0; g < count; g += 32) {
        const int32_t c = count - g < 32 ? count - g : 32;
        switch (f->m) {
        case 1: syndromeGroupOf<1>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 2: syndromeGroupOf<2>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 3: syndromeGroupOf<3>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 4: syndromeGroupOf<4>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 5: syndromeGroupOf<5>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 6: syndromeGroupOf<6>(f, Rpad, blocks, roots + g, c, S + g); break;
        case 7: syndromeGroupOf<7>(f, Rpad, blocks, roots + g, c, S + g); break;
        default: syndromeGroupOf<8>(f, Rpad, blocks, roots + g, c, S + g); break;
        }
    }
}

}  // namespace nepdi
