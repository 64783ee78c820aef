// Portable syndromes: up to 32 roots per pass over the word, their values
// kept bit-sliced (see Sliced below). Horner's rule runs eight powers at a
// time: V := V * X^8 + sum_d R[p+d] X^d (d < 8), where X is the vector of
// roots; the sum comes from per-call nibble rows of X^d (X^0's rows are the
// same for every call, so they are a constant table), the lane-wise product
// by X^8 from rotations of V's plane words and ANDs with masks of X^8.
// Short words skip all of that: one log-domain product per term is cheaper
// than building the rows.
#include <bit>
#include <cstdint>
#include <cstring>

#include "rs/row_tables.h"
#include "rs/rs_kernels.h"

namespace nepdi {

namespace {

// 8 x 8 bit matrix transpose, byte i bit j <-> byte j bit i: turns eight
// lanes of bytes into their eight bit planes and back.
inline uint64_t transpose8(uint64_t x) {
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
    return x ^ t ^ (t << 28);
}

// A vector of up to L elements of GF(2^M), one per lane, held as its M bit
// planes (plane c has bit l = bit c of lane l), PL planes to a 64-bit word,
// plane c in slot c % PL of word c / PL. Sums stay plain XORs, so nibble
// rows work unchanged in this form, and a lane-wise product by a fixed
// vector Y needs no per-lane work at all: plane c of V * Y is the sum over
// b of (plane b of V) AND (plane c of Y x^b). Rotating a word of V by whole
// slots lines each of its planes up under every output slot in turn, so
// the product is PL - 1 rotations and PL * W ANDs and XORs per word of V:
// for 32 lanes of GF(256) about 100 instructions, where eight byte lanes a
// word with one spread mask per bit and word took about 190.
template <int M, int L>
struct Sliced {
    static constexpr int PL = 64 / L;
    static constexpr int W = (M + PL - 1) / PL;
    static constexpr uint64_t lane = (1ull << L) - 1u;

    // Planes one per entry (low L bits) into words.
    static void pack(const uint64_t *p, uint64_t *out) {
        for (int w = 0; w < W; ++w) {
            uint64_t v = 0;
            for (int s = 0; s < PL && PL * w + s < M; ++s) v |= p[PL * w + s] << (L * s);
            out[w] = v;
        }
    }
    static uint64_t plane(const uint64_t *v, int c) { return (v[c / PL] >> (L * (c % PL))) & lane; }

    // v := x * v lane by lane: every plane moves up one slot (across words
    // where a slot wraps), plane M is cleared and the old top plane, spread
    // over every slot, is added where the field polynomial has a bit.
    static void timesXPacked(uint64_t *v, const uint64_t *polyPacked) {
        const uint64_t spread = plane(v, M - 1) * (~0ull / lane);
        for (int w = W - 1; w >= 0; --w) v[w] = (v[w] << L) | (w > 0 ? v[w - 1] >> (64 - L) : 0);
        if constexpr (M < PL * W) v[M / PL] &= ~(lane << (L * (M % PL)));
        for (int w = 0; w < W; ++w) v[w] ^= spread & polyPacked[w];
    }

    // Masks for products by Y from yb[b] = Y x^b (packed): slot j of
    // mask[s][k][w] is slot j of yb[b][w] for the plane b that a rotation by
    // s slots brings from word k of the other factor to slot j.
    static void productMasks(const uint64_t (*yb)[W], uint64_t (*mask)[W]) {
        for (int s = 0; s < PL; ++s)
            for (int k = 0; k < W; ++k)
                for (int w = 0; w < W; ++w) {
                    uint64_t v = 0;
                    for (int j = 0; j < PL; ++j) {
                        const int b = PL * k + (j - s + PL) % PL;
                        if (b < M) v |= yb[b][w] & (lane << (L * j));
                    }
                    mask[s * W + k][w] = v;
                }
    }
    static void product(const uint64_t *v, const uint64_t (*mask)[W], uint64_t *out) {
        for (int w = 0; w < W; ++w) out[w] = 0;
        for (int k = 0; k < W; ++k)
            for (int s = 0; s < PL; ++s) {
                const uint64_t r = std::rotl(v[k], L * s);
                for (int w = 0; w < W; ++w) out[w] ^= r & mask[s * W + k][w];
            }
    }

    // Rows of the unit vector (every lane one): slot planes of e, the same
    // for every call.
    struct UnitRows {
        uint64_t r[32][W] = {};
        constexpr UnitRows() {
            for (int e = 0; e < 32; ++e) {
                const int v = e < 16 ? e : (e - 16) << 4;
                for (int c = 0; c < M; ++c)
                    if ((v >> c) & 1) r[e][c / PL] |= lane << (L * (c % PL));
            }
        }
    };
};

// The compiler regroups a block's XORs into one chain per word, which needs
// every row address of the block live at once: more than there are
// registers. An empty asm on the sums after each row keeps them row by row.
inline void keepSum(uint64_t &v) { __asm__("" : "+r"(v)); }

// out[e] = sum of b[i] over the bits i of e, e < 16, word by word from
// register sums (see nibbleSums).
template <int W>
inline void nibbleRows(const uint64_t (*b)[W], uint64_t (*out)[W]) {
    for (int w = 0; w < W; ++w) {
        const uint64_t b4[4] = {b[0][w], b[1][w], b[2][w], b[3][w]};
        uint64_t sums[16];
        nibbleSums(b4, sums);
        for (int e = 0; e < 16; ++e) out[e][w] = sums[e];
    }
}

// The word's coefficients eight to a block, zero-padded to whole blocks:
// lowest power first, or in code-word order (highest power first, the
// padding in front), which the block loads turn round.
struct Blocks {
    const uint8_t *pad;
    int32_t blocks;
    bool wordOrder;

    // Block b, coefficient of power 8b + i in byte i (memory order).
    uint64_t get(int32_t b) const {
        uint64_t x;
        if (!wordOrder) {
            std::memcpy(&x, pad + 8 * b, sizeof x);
            return x;
        }
        // Reversing the bytes' memory order is a byte swap of the loaded
        // word in either byte order.
        std::memcpy(&x, pad + 8 * (blocks - 1 - b), sizeof x);
        return __builtin_bswap64(x);
    }
};

// Up to L roots. Everything is sized at compile time so that V and the
// accumulators stay in registers. The block loop is bound by its loads (two
// rows of W words per byte, W * PL masks per product) and the set-up by
// its row stores.
template <int M, int L>
void syndromeGroup(const NepsGFContext_8u *f, const Blocks &R, const uint8_t *roots, int32_t c, uint8_t *S) {
    const int32_t blocks = R.blocks;
    using SL = Sliced<M, L>;
    constexpr int W = SL::W;
    constexpr int PL = SL::PL;
    // X as planes, eight lanes at a time through the transpose.
    uint64_t P[8] = {};
    for (int32_t g = 0; 8 * g < c; ++g) {
        uint64_t lanes = 0;
        for (int32_t l = 7; l >= 0; --l) lanes = (lanes << 8) | (8 * g + l < c ? roots[8 * g + l] : 0u);
        const uint64_t t = transpose8(lanes);
        for (int b = 0; b < M; ++b) P[b] |= ((t >> (8 * b)) & 0xFFu) << (8 * g);
    }
    uint64_t polyPacked[W];
    {
        uint64_t pp[8] = {};
        for (int b = 0; b < M; ++b) pp[b] = (f->fieldPoly >> b) & 1u ? SL::lane : 0;
        SL::pack(pp, polyPacked);
    }
    // basis[k] = x^k X^d, packed, for d = 1 ... 8.
    uint64_t basis[8][W] = {};
    SL::pack(P, basis[0]);
    for (int k = 1; k < M; ++k) {
        for (int w = 0; w < W; ++w) basis[k][w] = basis[k - 1][w];
        SL::timesXPacked(basis[k], polyPacked);
    }
    // Product masks of X, which take X^d to X^(d+1).
    uint64_t maskX[PL * W][W];
    SL::productMasks(basis, maskX);
    // rows[d-1][e] = e * X^d, rows[d-1][16 + e] = 16e * X^d, d = 1 ... 7;
    // then x^k X^8 for its product masks.
    alignas(64) uint64_t rows[7][32][W];
    for (int d = 1; d < 8; ++d) {
        nibbleRows<W>(basis, rows[d - 1]);
        nibbleRows<W>(basis + 4, rows[d - 1] + 16);
        uint64_t next[W];
        SL::product(basis[0], maskX, next);
        for (int w = 0; w < W; ++w) basis[0][w] = next[w];
        for (int k = 1; k < M; ++k) {
            for (int w = 0; w < W; ++w) basis[k][w] = basis[k - 1][w];
            SL::timesXPacked(basis[k], polyPacked);
        }
    }
    const uint64_t(&y8)[8][W] = basis;
    uint64_t mask[PL * W][W];
    SL::productMasks(y8, mask);
    static constexpr typename SL::UnitRows kUnit{};
    // Each coefficient's nibbles as row offsets in words, for the whole word
    // up front: in the block loop a row address is then one byte load, not
    // three operations.
    uint8_t lo[264], hi[264];
    for (int32_t blk = 0; blk < blocks; ++blk) {
        // Eight bytes at a time, in and out in the same byte order; a
        // nibble times W stays below 256, so no byte carries into the next.
        const uint64_t x = R.get(blk);
        const uint64_t l = (x & 0x0F0F0F0F0F0F0F0Full) * W, h = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) * W;
        std::memcpy(lo + 8 * blk, &l, sizeof l);
        std::memcpy(hi + 8 * blk, &h, sizeof h);
    }
    const uint64_t *unit = &kUnit.r[0][0];
    const uint64_t *table = &rows[0][0][0];
    uint64_t V[W] = {};
    for (int32_t blk = blocks - 1; blk >= 0; --blk) {
        const uint8_t *bl = lo + 8 * blk, *bh = hi + 8 * blk;
        uint64_t acc[W];
        SL::product(V, mask, acc);
        {
            const uint64_t *rl = unit + bl[0], *rh = unit + 16 * W + bh[0];
            for (int w = 0; w < W; ++w) {
                acc[w] ^= rl[w];
                keepSum(acc[w]);
                acc[w] ^= rh[w];
                keepSum(acc[w]);
            }
        }
#pragma GCC unroll 8
        for (int d = 1; d < 8; ++d) {
            const uint64_t *rl = table + (d - 1) * 32 * W + bl[d];
            const uint64_t *rh = table + (d - 1) * 32 * W + 16 * W + bh[d];
            for (int w = 0; w < W; ++w) {
                acc[w] ^= rl[w];
                keepSum(acc[w]);
                acc[w] ^= rh[w];
                keepSum(acc[w]);
            }
        }
        for (int w = 0; w < W; ++w) V[w] = acc[w];
    }
    for (int32_t g = 0; 8 * g < c; ++g) {
        uint64_t planes = 0;
        for (int b = 0; b < M; ++b) planes |= ((SL::plane(V, b) >> (8 * g)) & 0xFFu) << (8 * b);
        const uint64_t t = transpose8(planes);
        for (int32_t l = 0; l < 8 && 8 * g + l < c; ++l) S[8 * g + l] = static_cast<uint8_t>(t >> (8 * l));
    }
}

template <int M>
void syndromeGroupOf(const NepsGFContext_8u *f, const Blocks &R, const uint8_t *roots, int32_t c, uint8_t *S) {
    if (c <= 8) return syndromeGroup<M, 8>(f, R, roots, c, S);
    if (c <= 16) return syndromeGroup<M, 16>(f, R, roots, c, S);
    syndromeGroup<M, 32>(f, R, roots, c, S);
}

void syndromeGroups(const NepsGFContext_8u *f, const Blocks &R, const uint8_t *roots, int32_t count, uint8_t *S) {
    for (int32_t g = 0; g < count; g += 32) {
        const int32_t c = count - g < 32 ? count - g : 32;
        switch (f->m) {
        case 1: syndromeGroupOf<1>(f, R, roots + g, c, S + g); break;
        case 2: syndromeGroupOf<2>(f, R, roots + g, c, S + g); break;
        case 3: syndromeGroupOf<3>(f, R, roots + g, c, S + g); break;
        case 4: syndromeGroupOf<4>(f, R, roots + g, c, S + g); break;
        case 5: syndromeGroupOf<5>(f, R, roots + g, c, S + g); break;
        case 6: syndromeGroupOf<6>(f, R, roots + g, c, S + g); break;
        case 7: syndromeGroupOf<7>(f, R, roots + g, c, S + g); break;
        default: syndromeGroupOf<8>(f, R, roots + g, c, S + g); break;
        }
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
    syndromeGroups(f, Blocks{Rpad, (n + 7) / 8, false}, roots, count, S);
}

void rsWordSyndromeValuesScalar(const NepsGFContext_8u *f, const uint8_t *W, int32_t n, const uint8_t *roots,
                                int32_t count, uint8_t *S) {
    if (n * count <= kShortSyndromeTerms) {
        uint8_t R[256];
        for (int32_t i = 0; i < n; ++i) R[i] = W[n - 1 - i];
        return rsSyndromeValuesShort(f, R, n, roots, count, S);
    }
    // The word as it lies, zeros in front for the powers above n - 1.
    const int32_t blocks = (n + 7) / 8;
    uint8_t Wpad[264] = {};
    std::memcpy(Wpad + (8 * blocks - n), W, static_cast<size_t>(n));
    syndromeGroups(f, Blocks{Wpad, blocks, true}, roots, count, S);
}

}  // namespace nepdi
