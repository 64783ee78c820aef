// Systematic parity with AVX2: the division shift register lives in W
// 256-bit registers and takes B message bytes a step. Over B steps the
// register becomes shift_B(reg) + sum_s u_s Q_s, with u_s = msg[i+s] + cell s
// and Q_s the register that a lone 1 at block position s leaves behind; per
// call, the rows e Q_s and 16e Q_s of every Q_s are built once, so a block
// costs 2B row reads and no field product. Up to 64 parity bytes (four bytes
// a block) the block-to-block chain runs in general registers and the vector
// register follows off it; up to 8 the register is a general register.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "rs/rs_kernels.h"
#include "simd/gf_avx2.h"
#include "simd/rs_kernels_avx2.h"

namespace nepdi::avx2 {

namespace {

constexpr int32_t kShortParityMessage = 12;

// The compiler rewrites a tree of XORs into one long chain, which puts every
// row read of a block in series; an empty asm on each partial sum keeps the
// tree as written.
inline void keepSum(__m256i &v) { __asm__("" : "+x"(v)); }

// Cells move down Shift places; the top word takes zeros.
template <int W, int Shift>
inline void shiftDown(const __m256i *in, __m256i *out) {
    for (int w = 0; w < W; ++w) {
        const __m256i next = w + 1 < W ? in[w + 1] : _mm256_setzero_si256();
        const __m256i mid = _mm256_permute2x128_si256(in[w], next, 0x21);
        out[w] = _mm256_alignr_epi8(mid, in[w], Shift);
    }
}

template <int W, int B>
struct Rows {
    // lo[s][e] = e * Q_s and hi[s][e] = 16e * Q_s, W registers each.
    __m256i lo[B][16][W];
    __m256i hi[B][16][W];

    // Straight from the basis into place: no intermediate row array, which
    // spills and is copied a second time.
    // Nibble h of byte s of u times the row size (32 W bytes), by one shift
    // and one mask: the index is on the loop's critical path.
    static uint64_t rowOffset(uint64_t u, int s, int h) {
        constexpr int scale = W == 1 ? 5 : W == 2 ? 6 : W == 4 ? 7 : 8;
        const int sh = 8 * s + 4 * h - scale;
        return (sh >= 0 ? u >> sh : u << -sh) & (uint64_t{15} << scale);
    }
    const __m256i *rowLo(uint64_t u, int s) const {
        return reinterpret_cast<const __m256i *>(reinterpret_cast<const char *>(lo[s]) + rowOffset(u, s, 0));
    }
    const __m256i *rowHi(uint64_t u, int s) const {
        return reinterpret_cast<const __m256i *>(reinterpret_cast<const char *>(hi[s]) + rowOffset(u, s, 1));
    }

    // x^b Q_s for every b < 8, also where b >= m: rows at nibbles with such
    // bits are never read (every u_s is below q), and with no test of m the
    // rows go from registers straight to their place instead of through
    // copies the compiler made for each field size.
    void build(const TimesX &timesX, int s, const __m256i *q) {
        for (int w = 0; w < W; ++w) {
            __m256i b0 = q[w];
            for (int half = 0; half < 2; ++half) {
                const __m256i b1 = timesX(b0), b2 = timesX(b1), b3 = timesX(b2);
                const __m256i b01 = _mm256_xor_si256(b0, b1), b23 = _mm256_xor_si256(b2, b3);
                const __m256i low[4] = {_mm256_setzero_si256(), b0, b1, b01};
                const __m256i high[4] = {_mm256_setzero_si256(), b2, b3, b23};
                __m256i(*dst)[W] = half == 0 ? lo[s] : hi[s];
                for (int h = 0; h < 4; ++h)
                    for (int l = 0; l < 4; ++l) dst[4 * h + l][w] = _mm256_xor_si256(high[h], low[l]);
                if (half == 0) b0 = timesX(b3);
            }
        }
    }
};

// The register of the four-byte block loop below: 32 cells in a 256-bit
// register, or 16 in a 128-bit one.
template <int Bytes>
struct Lanes;

template <>
struct Lanes<32> {
    using V = __m256i;
    static __m256i zero() { return _mm256_setzero_si256(); }
    static __m256i load(const char *p) { return _mm256_load_si256(reinterpret_cast<const __m256i *>(p)); }
    static __m256i sum(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
    static __m256i down4(__m256i r) { return _mm256_alignr_epi8(_mm256_permute2x128_si256(r, r, 0x81), r, 4); }
    static uint32_t cells8(__m256i r) { return static_cast<uint32_t>(_mm256_extract_epi32(r, 2)); }
};

template <>
struct Lanes<16> {
    using V = __m128i;
    static __m128i zero() { return _mm_setzero_si128(); }
    static __m128i load(const char *p) { return _mm_load_si128(reinterpret_cast<const __m128i *>(p)); }
    static __m128i sum(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
    static __m128i down4(__m128i r) { return _mm_srli_si128(r, 4); }
    static uint32_t cells8(__m128i r) { return static_cast<uint32_t>(_mm_extract_epi32(r, 2)); }
};

// The block loop of four bytes a block with its chain in general registers.
// The next block's u is its message bytes plus cells 0..3 of the next
// register, and those are
//   cells 0..3 of T(u_b)  +  cells 4..7 of T(u_(b-1))  +  cells 8..11 of reg_(b-1),
// T(u) being the sum of the block's rows. The low eight bytes of the rows
// come from 64-bit loads (4 cycles against 7 for a vector load), summed in
// two accumulators; the register itself, needed only two blocks later, is
// updated in the vector unit off the chain. Written as one asm block: the
// compiler spilled the eight row offsets and the loaded words, and a spill
// puts a store and a reload on the chain.
//
// Row (s, h) for nibble e is at base + D[2s + h] + 32e: every row table has
// a 32-byte stride, so one offset (e times 32) serves all of them.
template <int Bytes, int D0, int D1, int D2, int D3, int D4, int D5, int D6, int D7>
typename Lanes<Bytes>::V blockLoopSplitChain(const char *base, const uint8_t *msg, int32_t k) {
    using L = Lanes<Bytes>;
    using Vec = typename L::V;
    // A short first block takes zeros in front: leading zeros of the
    // message leave the zero register as it is.
    const int32_t lead = k % 4 != 0 ? k % 4 : 4;
    uint32_t m = 0;
    std::memcpy(reinterpret_cast<uint8_t *>(&m) + (4 - lead), msg, static_cast<size_t>(lead));
    // Only the low 32 bits of u are ever read: the row offsets mask them.
    uint64_t u = m;
    // hiPrev ^ cellsPrev is cells 4..7 of the register at the block's start.
    uint32_t hiPrev = 0, cellsPrev = 0;
    Vec r = L::zero();
    for (int32_t i = lead; i < k; i += 4) {
        const uint32_t cellsNow = L::cells8(r);
        std::memcpy(&m, msg + i, 4);
        uint64_t pre = m ^ hiPrev ^ cellsPrev;
        uint64_t o0, o1, o2, o3, o4, o5, o6, acc;
        Vec v0, v1;
        __asm__(
            "mov %[u], %[o0]\n\t"
            "shl $5, %[o0]\n\t"
            "lea (%[u],%[u]), %[o1]\n\t"
            "mov %[u], %[o2]\n\t"
            "shr $3, %[o2]\n\t"
            "mov %[u], %[o3]\n\t"
            "shr $7, %[o3]\n\t"
            "mov %[u], %[o4]\n\t"
            "shr $11, %[o4]\n\t"
            "mov %[u], %[o5]\n\t"
            "shr $15, %[o5]\n\t"
            "mov %[u], %[o6]\n\t"
            "shr $19, %[o6]\n\t"
            "shr $23, %[u]\n\t"
            "and $0x1e0, %k[o0]\n\t"
            "and $0x1e0, %k[o1]\n\t"
            "and $0x1e0, %k[o2]\n\t"
            "and $0x1e0, %k[o3]\n\t"
            "and $0x1e0, %k[o4]\n\t"
            "and $0x1e0, %k[o5]\n\t"
            "and $0x1e0, %k[o6]\n\t"
            "and $0x1e0, %k[u]\n\t"
            // u_(b+1): two chains of four 64-bit loads each.
            "mov %c[d0](%[base],%[o0]), %[acc]\n\t"
            "xor %c[d1](%[base],%[o1]), %[pre]\n\t"
            "xor %c[d2](%[base],%[o2]), %[acc]\n\t"
            "xor %c[d3](%[base],%[o3]), %[pre]\n\t"
            "xor %c[d4](%[base],%[o4]), %[acc]\n\t"
            "xor %c[d5](%[base],%[o5]), %[pre]\n\t"
            "xor %c[d6](%[base],%[o6]), %[acc]\n\t"
            "xor %c[d7](%[base],%[u]), %[pre]\n\t"
            // The register: the same rows, whole.
            "vmovdqa %c[d0](%[base],%[o0]), %[v0]\n\t"
            "vmovdqa %c[d2](%[base],%[o2]), %[v1]\n\t"
            "vpxor %c[d1](%[base],%[o1]), %[v0], %[v0]\n\t"
            "vpxor %c[d3](%[base],%[o3]), %[v1], %[v1]\n\t"
            "vpxor %c[d4](%[base],%[o4]), %[v0], %[v0]\n\t"
            "vpxor %c[d6](%[base],%[o6]), %[v1], %[v1]\n\t"
            "vpxor %c[d5](%[base],%[o5]), %[v0], %[v0]\n\t"
            "vpxor %c[d7](%[base],%[u]), %[v1], %[v1]\n\t"
            "xor %[pre], %[acc]\n\t"
            : [u] "+&r"(u), [acc] "=&r"(acc), [o0] "=&r"(o0), [o1] "=&r"(o1), [o2] "=&r"(o2), [o3] "=&r"(o3),
              [o4] "=&r"(o4), [o5] "=&r"(o5), [o6] "=&r"(o6), [v0] "=&x"(v0), [v1] "=&x"(v1),
              [pre] "+&r"(pre)
            : [base] "r"(base), [d0] "i"(D0), [d1] "i"(D1), [d2] "i"(D2), [d3] "i"(D3), [d4] "i"(D4),
              [d5] "i"(D5), [d6] "i"(D6), [d7] "i"(D7)
            : "cc", "memory");
        r = L::sum(L::down4(r), L::sum(v0, v1));
        u = acc;
        hiPrev = static_cast<uint32_t>(acc >> 32);
        cellsPrev = cellsNow;
    }
    // The last block: the register only.
    auto row = [&](int sh, int disp) {
        const uint64_t off = (sh >= 0 ? u >> sh : u << -sh) & 0x1E0u;
        return L::load(base + disp + off);
    };
    const Vec sum = L::sum(L::sum(L::sum(row(-5, D0), row(-1, D1)), L::sum(row(3, D2), row(7, D3))),
                           L::sum(L::sum(row(11, D4), row(15, D5)), L::sum(row(19, D6), row(23, D7))));
    return L::sum(L::down4(r), sum);
}

// The same loop for 33 <= t <= 64: two 256-bit registers, 64-byte rows
// (lo[s] at 1024 s, hi[s] at 4096 + 1024 s, offsets e times 64). The chain
// is the one above; the vector update takes two loads a row.
void blockLoopSplitChain2(const char *base, const uint8_t *msg, int32_t k, __m256i *reg) {
    const int32_t lead = k % 4 != 0 ? k % 4 : 4;
    uint32_t m = 0;
    std::memcpy(reinterpret_cast<uint8_t *>(&m) + (4 - lead), msg, static_cast<size_t>(lead));
    uint64_t u = m;
    uint32_t hiPrev = 0, cellsPrev = 0;
    __m256i r0 = _mm256_setzero_si256(), r1 = _mm256_setzero_si256();
    auto down4 = [](__m256i &a, __m256i &b) {
        a = _mm256_alignr_epi8(_mm256_permute2x128_si256(a, b, 0x21), a, 4);
        b = _mm256_alignr_epi8(_mm256_permute2x128_si256(b, b, 0x81), b, 4);
    };
    for (int32_t i = lead; i < k; i += 4) {
        const uint32_t cellsNow = static_cast<uint32_t>(_mm256_extract_epi32(r0, 2));
        std::memcpy(&m, msg + i, 4);
        uint64_t pre = m ^ hiPrev ^ cellsPrev;
        uint64_t o0, o1, o2, o3, o4, o5, o6, acc;
        __m256i v0, v1, v2, v3;
        __asm__(
            "mov %[u], %[o0]\n\t"
            "shl $6, %[o0]\n\t"
            "mov %[u], %[o1]\n\t"
            "shl $2, %[o1]\n\t"
            "mov %[u], %[o2]\n\t"
            "shr $2, %[o2]\n\t"
            "mov %[u], %[o3]\n\t"
            "shr $6, %[o3]\n\t"
            "mov %[u], %[o4]\n\t"
            "shr $10, %[o4]\n\t"
            "mov %[u], %[o5]\n\t"
            "shr $14, %[o5]\n\t"
            "mov %[u], %[o6]\n\t"
            "shr $18, %[o6]\n\t"
            "shr $22, %[u]\n\t"
            "and $0x3c0, %k[o0]\n\t"
            "and $0x3c0, %k[o1]\n\t"
            "and $0x3c0, %k[o2]\n\t"
            "and $0x3c0, %k[o3]\n\t"
            "and $0x3c0, %k[o4]\n\t"
            "and $0x3c0, %k[o5]\n\t"
            "and $0x3c0, %k[o6]\n\t"
            "and $0x3c0, %k[u]\n\t"
            "mov (%[base],%[o0]), %[acc]\n\t"
            "xor 4096(%[base],%[o1]), %[pre]\n\t"
            "xor 1024(%[base],%[o2]), %[acc]\n\t"
            "xor 5120(%[base],%[o3]), %[pre]\n\t"
            "xor 2048(%[base],%[o4]), %[acc]\n\t"
            "xor 6144(%[base],%[o5]), %[pre]\n\t"
            "xor 3072(%[base],%[o6]), %[acc]\n\t"
            "xor 7168(%[base],%[u]), %[pre]\n\t"
            "vmovdqa (%[base],%[o0]), %[v0]\n\t"
            "vmovdqa 4096(%[base],%[o1]), %[v1]\n\t"
            "vmovdqa 32(%[base],%[o0]), %[v2]\n\t"
            "vmovdqa 4128(%[base],%[o1]), %[v3]\n\t"
            "vpxor 1024(%[base],%[o2]), %[v0], %[v0]\n\t"
            "vpxor 5120(%[base],%[o3]), %[v1], %[v1]\n\t"
            "vpxor 1056(%[base],%[o2]), %[v2], %[v2]\n\t"
            "vpxor 5152(%[base],%[o3]), %[v3], %[v3]\n\t"
            "vpxor 2048(%[base],%[o4]), %[v0], %[v0]\n\t"
            "vpxor 6144(%[base],%[o5]), %[v1], %[v1]\n\t"
            "vpxor 2080(%[base],%[o4]), %[v2], %[v2]\n\t"
            "vpxor 6176(%[base],%[o5]), %[v3], %[v3]\n\t"
            "vpxor 3072(%[base],%[o6]), %[v0], %[v0]\n\t"
            "vpxor 7168(%[base],%[u]), %[v1], %[v1]\n\t"
            "vpxor 3104(%[base],%[o6]), %[v2], %[v2]\n\t"
            "vpxor 7200(%[base],%[u]), %[v3], %[v3]\n\t"
            "xor %[pre], %[acc]\n\t"
            : [u] "+&r"(u), [acc] "=&r"(acc), [o0] "=&r"(o0), [o1] "=&r"(o1), [o2] "=&r"(o2), [o3] "=&r"(o3),
              [o4] "=&r"(o4), [o5] "=&r"(o5), [o6] "=&r"(o6), [v0] "=&x"(v0), [v1] "=&x"(v1), [v2] "=&x"(v2),
              [v3] "=&x"(v3), [pre] "+&r"(pre)
            : [base] "r"(base)
            : "cc", "memory");
        down4(r0, r1);
        r0 = _mm256_xor_si256(r0, _mm256_xor_si256(v0, v1));
        r1 = _mm256_xor_si256(r1, _mm256_xor_si256(v2, v3));
        u = acc;
        hiPrev = static_cast<uint32_t>(acc >> 32);
        cellsPrev = cellsNow;
    }
    __m256i s0 = _mm256_setzero_si256(), s1 = _mm256_setzero_si256();
    for (int j = 0; j < 8; ++j) {
        const int sh = 4 * j - 6;
        const uint64_t off = (sh >= 0 ? u >> sh : u << -sh) & 0x3C0u;
        const char *row = base + (j % 2) * 4096 + (j / 2) * 1024 + off;
        s0 = _mm256_xor_si256(s0, _mm256_load_si256(reinterpret_cast<const __m256i *>(row)));
        s1 = _mm256_xor_si256(s1, _mm256_load_si256(reinterpret_cast<const __m256i *>(row + 32)));
    }
    down4(r0, r1);
    reg[0] = _mm256_xor_si256(r0, s0);
    reg[1] = _mm256_xor_si256(r1, s1);
}

template <int W, int B>
void parityKernel(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                  uint8_t *parity) {
    alignas(32) uint8_t cells[W * 32] = {};
    for (int32_t j = 0; j < t; ++j) cells[j] = gen[t - 1 - j];
    __m256i q[W];
    for (int w = 0; w < W; ++w) q[w] = _mm256_load_si256(reinterpret_cast<const __m256i *>(cells + 32 * w));

    // Q_(B-1) = G (one step of a lone 1); Q_(s-1) is Q_s after one more
    // step without input: shift down one, plus (cell 0) * G.
    alignas(32) Rows<W, B> rows;
    const TimesX timesX(f);
    rows.build(timesX, B - 1, q);
    for (int s = B - 2; s >= 0; --s) {
        const uint32_t head = static_cast<uint32_t>(_mm256_cvtsi256_si32(q[0])) & 0xFFu;
        __m256i next[W];
        shiftDown<W, 1>(q, next);
        for (int w = 0; w < W; ++w)
            q[w] = _mm256_xor_si256(next[w], _mm256_xor_si256(rows.lo[B - 1][head & 15u][w], rows.hi[B - 1][head >> 4][w]));
        rows.build(timesX, s, q);
    }

    __m256i reg[W];
    for (int w = 0; w < W; ++w) reg[w] = _mm256_setzero_si256();
    int32_t i = 0;
    if constexpr (W == 1 && B == 4) {
        // lo[s] at 512 s, hi[s] at 2048 + 512 s.
        reg[0] = blockLoopSplitChain<32, 0, 2048, 512, 2560, 1024, 3072, 1536, 3584>(
            reinterpret_cast<const char *>(&rows), msg, k);
        i = k;
    }
    if constexpr (W == 2 && B == 4) {
        blockLoopSplitChain2(reinterpret_cast<const char *>(&rows), msg, k, reg);
        i = k;
    }
    // Leading bytes one at a time, so that the rest comes in whole blocks.
    for (; i < k % B; ++i) {
        const uint32_t fb = (static_cast<uint32_t>(_mm256_cvtsi256_si32(reg[0])) ^ msg[i]) & 0xFFu;
        __m256i next[W];
        shiftDown<W, 1>(reg, next);
        for (int w = 0; w < W; ++w)
            reg[w] = _mm256_xor_si256(next[w], _mm256_xor_si256(rows.lo[B - 1][fb & 15u][w], rows.hi[B - 1][fb >> 4][w]));
    }
    for (; i < k; i += B) {
        uint64_t m = 0;
        std::memcpy(&m, msg + i, B);
        // Only the block's B bytes of u are ever read.
        const uint64_t u = m ^ static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(reg[0])));
        __m256i shifted[W];
        shiftDown<W, B>(reg, shifted);
        // The sum as a tree: the block's latency is what bounds this loop.
        __m256i part[W][B];
        for (int s = 0; s < B; ++s) {
            const __m256i *lo = rows.rowLo(u, s), *hi = rows.rowHi(u, s);
            for (int w = 0; w < W; ++w) part[w][s] = _mm256_xor_si256(lo[w], hi[w]);
        }
        for (int w = 0; w < W; ++w) {
            for (int width = B; width > 1; width /= 2)
                for (int s = 0; s < width / 2; ++s) {
                    part[w][s] = _mm256_xor_si256(part[w][s], part[w][s + width / 2]);
                    keepSum(part[w][s]);
                }
            reg[w] = _mm256_xor_si256(shifted[w], part[w][0]);
        }
    }
    for (int w = 0; w < W; ++w) _mm256_store_si256(reinterpret_cast<__m256i *>(cells + 32 * w), reg[w]);
    std::memcpy(parity, cells, static_cast<size_t>(t));
}

// The same register for t <= 16 in one 128-bit register, four message bytes
// a block with the same chain. The rows of two positions share one 32-byte
// row (2P in the low half, 2P + 1 in the high half), built in one 256-bit
// pass and written with one store: the build is bound by its stores, and
// the rows take 2 KiB where 32-byte rows would take 4.
struct Rows16 {
    // lo[P][e] = [e * Q_2P | e * Q_(2P+1)], hi[P][e] the same for 16e.
    __m256i lo[2][16];
    __m256i hi[2][16];
    // e * G and 16e * G alone, for stepping from one Q_s to the next.
    __m128i gLo[16];
    __m128i gHi[16];

    // As Rows::build: every x^b, rows past the field's bits never read.
    void build(const TimesX &timesX, int pair, __m256i q) {
        __m256i b0 = q;
        for (int half = 0; half < 2; ++half) {
            const __m256i b1 = timesX(b0), b2 = timesX(b1), b3 = timesX(b2);
            const __m256i b01 = _mm256_xor_si256(b0, b1), b23 = _mm256_xor_si256(b2, b3);
            const __m256i low[4] = {_mm256_setzero_si256(), b0, b1, b01};
            const __m256i high[4] = {_mm256_setzero_si256(), b2, b3, b23};
            __m256i *dst = half == 0 ? lo[pair] : hi[pair];
            for (int h = 0; h < 4; ++h)
                for (int l = 0; l < 4; ++l) dst[4 * h + l] = _mm256_xor_si256(high[h], low[l]);
            if (half == 0) b0 = timesX(b3);
        }
    }
};

void parityKernel16(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                    uint8_t *parity) {
    constexpr int B = 4;
    alignas(16) uint8_t cells[16] = {};
    for (int32_t j = 0; j < t; ++j) cells[j] = gen[t - 1 - j];
    __m128i q = _mm_load_si128(reinterpret_cast<const __m128i *>(cells));

    // Q_(B-1) = G; Q_(s-1) is Q_s shifted down one plus (cell 0) * G.
    alignas(32) Rows16 rows;
    {
        __m256i basis[8];
        basisTimesX(f, _mm256_castsi128_si256(q), basis);
        rows.gLo[0] = rows.gHi[0] = _mm_setzero_si128();
        for (uint32_t e = 1; e < 16; ++e) {
            const uint32_t low = e & (0u - e);
            const int b = lowBit4(e);
            rows.gLo[e] = _mm_xor_si128(rows.gLo[e ^ low], _mm256_castsi256_si128(basis[b]));
            rows.gHi[e] = _mm_xor_si128(rows.gHi[e ^ low], _mm256_castsi256_si128(basis[4 + b]));
        }
    }
    __m128i Q[B];
    Q[B - 1] = q;
    for (int s = B - 1; s > 0; --s) {
        const uint32_t head = static_cast<uint32_t>(_mm_cvtsi128_si32(Q[s])) & 0xFFu;
        Q[s - 1] = _mm_xor_si128(_mm_srli_si128(Q[s], 1), _mm_xor_si128(rows.gLo[head & 15u], rows.gHi[head >> 4]));
    }
    const TimesX timesX(f);
    for (int p = 0; p < B / 2; ++p) rows.build(timesX, p, _mm256_set_m128i(Q[2 * p + 1], Q[2 * p]));

    // Row (s, h) at 1024 h + 512 (s / 2) + 16 (s % 2).
    const __m128i reg = blockLoopSplitChain<16, 0, 1024, 16, 1040, 512, 1536, 528, 1552>(
        reinterpret_cast<const char *>(&rows), msg, k);
    _mm_store_si128(reinterpret_cast<__m128i *>(cells), reg);
    std::memcpy(parity, cells, static_cast<size_t>(t));
}

// Up to eight parity bytes the register is one 64-bit word and a block of
// eight message bytes replaces it whole: reg' = T(u) with u = m + reg, so
// the loop is nothing but the chain, in general registers: sixteen 64-bit
// row loads a block and their sum. The rows are the eight-byte products
// e Q_s and 16e Q_s, four positions to a 32-byte store: entry (s, h, e) at
// 1024 h + 64 e + 8 s, 2 KiB in all.
struct Rows8 {
    __m256i row[2][16][2];  // [h][e][positions 0..3 | 4..7]

    void build(const TimesX &timesX, int part, __m256i q) {
        __m256i b0 = q;
        for (int half = 0; half < 2; ++half) {
            const __m256i b1 = timesX(b0), b2 = timesX(b1), b3 = timesX(b2);
            const __m256i b01 = _mm256_xor_si256(b0, b1), b23 = _mm256_xor_si256(b2, b3);
            const __m256i low[4] = {_mm256_setzero_si256(), b0, b1, b01};
            const __m256i high[4] = {_mm256_setzero_si256(), b2, b3, b23};
            for (int h = 0; h < 4; ++h)
                for (int l = 0; l < 4; ++l) row[half][4 * h + l][part] = _mm256_xor_si256(high[h], low[l]);
            if (half == 0) b0 = timesX(b3);
        }
    }
};

// One chain step: u <- m + T(u), the sixteen loads in four accumulators.
// Offsets are made and used one after another, so four registers hold them.
inline uint64_t chainStep8(const char *base, uint64_t u, uint64_t m) {
    uint64_t a0, a1, a2, a3, o0, o1, o2, o3;
#define NEPDI_OFF(o, sh) "mov %[u], %[" #o "]\n\t" sh "and $0x3c0, %k[" #o "]\n\t"
    __asm__(
        NEPDI_OFF(o0, "shl $6, %[o0]\n\t")
        NEPDI_OFF(o1, "shl $2, %[o1]\n\t")
        NEPDI_OFF(o2, "shr $2, %[o2]\n\t")
        NEPDI_OFF(o3, "shr $6, %[o3]\n\t")
        "mov (%[base],%[o0]), %[a0]\n\t"
        "mov 1024(%[base],%[o1]), %[a1]\n\t"
        "mov 8(%[base],%[o2]), %[a2]\n\t"
        "mov 1032(%[base],%[o3]), %[a3]\n\t"
        NEPDI_OFF(o0, "shr $10, %[o0]\n\t")
        NEPDI_OFF(o1, "shr $14, %[o1]\n\t")
        NEPDI_OFF(o2, "shr $18, %[o2]\n\t")
        NEPDI_OFF(o3, "shr $22, %[o3]\n\t")
        "xor 16(%[base],%[o0]), %[a0]\n\t"
        "xor 1040(%[base],%[o1]), %[a1]\n\t"
        "xor 24(%[base],%[o2]), %[a2]\n\t"
        "xor 1048(%[base],%[o3]), %[a3]\n\t"
        NEPDI_OFF(o0, "shr $26, %[o0]\n\t")
        NEPDI_OFF(o1, "shr $30, %[o1]\n\t")
        NEPDI_OFF(o2, "shr $34, %[o2]\n\t")
        NEPDI_OFF(o3, "shr $38, %[o3]\n\t")
        "xor 32(%[base],%[o0]), %[a0]\n\t"
        "xor 1056(%[base],%[o1]), %[a1]\n\t"
        "xor 40(%[base],%[o2]), %[a2]\n\t"
        "xor 1064(%[base],%[o3]), %[a3]\n\t"
        NEPDI_OFF(o0, "shr $42, %[o0]\n\t")
        NEPDI_OFF(o1, "shr $46, %[o1]\n\t")
        NEPDI_OFF(o2, "shr $50, %[o2]\n\t")
        "shr $54, %[u]\n\t"
        "and $0x3c0, %k[u]\n\t"
        "xor 48(%[base],%[o0]), %[a0]\n\t"
        "xor 1072(%[base],%[o1]), %[a1]\n\t"
        "xor 56(%[base],%[o2]), %[a2]\n\t"
        "xor 1080(%[base],%[u]), %[a3]\n\t"
        "xor %[m], %[a0]\n\t"
        "xor %[a1], %[a0]\n\t"
        "xor %[a3], %[a2]\n\t"
        "xor %[a2], %[a0]\n\t"
        : [u] "+&r"(u), [a0] "=&r"(a0), [a1] "=&r"(a1), [a2] "=&r"(a2), [a3] "=&r"(a3), [o0] "=&r"(o0),
          [o1] "=&r"(o1), [o2] "=&r"(o2), [o3] "=&r"(o3)
        : [base] "r"(base), [m] "r"(m)
        : "cc", "memory");
#undef NEPDI_OFF
    return a0;
}

void parityKernel8(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                   uint8_t *parity) {
    constexpr int B = 8;
    alignas(16) uint8_t cells[16] = {};
    for (int32_t j = 0; j < t; ++j) cells[j] = gen[t - 1 - j];
    const __m128i g = _mm_load_si128(reinterpret_cast<const __m128i *>(cells));

    // Q_(B-1) = G; Q_(s-1) is Q_s shifted down one plus (cell 0) * G, with
    // e G and 16e G from G's basis.
    __m128i gLo[16], gHi[16];
    {
        __m256i basis[8];
        basisTimesX(f, _mm256_castsi128_si256(g), basis);
        gLo[0] = gHi[0] = _mm_setzero_si128();
        for (uint32_t e = 1; e < 16; ++e) {
            const uint32_t low = e & (0u - e);
            const int b = lowBit4(e);
            gLo[e] = _mm_xor_si128(gLo[e ^ low], _mm256_castsi256_si128(basis[b]));
            gHi[e] = _mm_xor_si128(gHi[e ^ low], _mm256_castsi256_si128(basis[4 + b]));
        }
    }
    // The seven steps are in series: in general registers each is a 4-cycle
    // load and two XORs, where the vector form waited on a move to a general
    // register and a reload every step.
    uint64_t gl[16], gh[16];
    for (int e = 0; e < 16; ++e) {
        gl[e] = static_cast<uint64_t>(_mm_cvtsi128_si64(gLo[e]));
        gh[e] = static_cast<uint64_t>(_mm_cvtsi128_si64(gHi[e]));
    }
    uint64_t Q[B];
    Q[B - 1] = static_cast<uint64_t>(_mm_cvtsi128_si64(g));
    for (int s = B - 1; s > 0; --s) {
        const uint64_t head = Q[s] & 0xFFu;
        Q[s - 1] = (Q[s] >> 8) ^ gl[head & 15u] ^ gh[head >> 4];
    }
    alignas(32) Rows8 rows;
    const TimesX timesX(f);
    for (int part = 0; part < 2; ++part)
        rows.build(timesX, part,
                   _mm256_set_epi64x(static_cast<int64_t>(Q[4 * part + 3]), static_cast<int64_t>(Q[4 * part + 2]),
                                     static_cast<int64_t>(Q[4 * part + 1]), static_cast<int64_t>(Q[4 * part])));

    // A short first block takes zeros in front.
    const int32_t lead = k % B != 0 ? k % B : B;
    uint64_t m = 0;
    std::memcpy(reinterpret_cast<uint8_t *>(&m) + (B - lead), msg, static_cast<size_t>(lead));
    uint64_t u = m;
    const char *base = reinterpret_cast<const char *>(&rows);
    for (int32_t i = lead; i < k; i += B) {
        std::memcpy(&m, msg + i, B);
        u = chainStep8(base, u, m);
    }
    const uint64_t reg = chainStep8(base, u, 0);
    std::memcpy(parity, &reg, static_cast<size_t>(t));
}

}  // namespace

void rsParity(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
              uint8_t *parity) {
    // Building the block rows (2 or 4 KiB of stores) costs about what ten
    // bytes of the scalar register do: shorter messages go there.
    if (k < kShortParityMessage && t <= 32) return rsParityScalar(f, gen, t, msg, k, parity);
    // Rows take B * W KiB (2.5 KiB for t <= 16): at most 8 KiB of stack for
    // every t. Their set-up is bound by the stores, so it costs what their
    // size does. Up to t = 64, four bytes a block with the chain in general
    // registers: eight a block would halve the blocks but double the rows,
    // and the chain of a block grows with its loads (two per byte on it).
    if (t <= 8) return parityKernel8(f, gen, t, msg, k, parity);
    if (t <= 16) return parityKernel16(f, gen, t, msg, k, parity);
    if (t <= 32) return parityKernel<1, 4>(f, gen, t, msg, k, parity);
    if (t <= 64) return parityKernel<2, 4>(f, gen, t, msg, k, parity);
    if (t <= 128) return parityKernel<4, 2>(f, gen, t, msg, k, parity);
    return parityKernel<8, 1>(f, gen, t, msg, k, parity);
}

}  // namespace nepdi::avx2
