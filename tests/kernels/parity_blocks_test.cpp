// The vector parity kernels against a bit-serial shift register, around the
// places where their block loops can go wrong: the short first block (k mod
// 4 bytes in front), the first and the last block (the chain's start and its
// register-only tail), codes shorter than a block, codes on both sides of each
// register width (t = 16/17, 32/33, 64/65), and single nonzero message bytes,
// whose parity is one power of x mod g: a row used at the wrong block position
// or nibble shows up there as one wrong word.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "field_fixture.h"
#include "rs/rs_kernels.h"
#if NEPDI_HAVE_AVX2
#include "simd/rs_kernels_avx2.h"
#endif

using namespace nepdi_test;

namespace {

using ParityFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);

struct NamedParity {
    const char *name;
    ParityFn fn;
};

std::vector<NamedParity> parityVariants() {
    std::vector<NamedParity> v{{"scalar", nepdi::rsParityScalar}, {"bound", nepdi::rsParity}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) v.push_back({"avx2", nepdi::avx2::rsParity});
#endif
    return v;
}

struct Gf {
    int m;
    uint32_t poly;
    uint8_t mul(uint32_t a, uint32_t b) const { return static_cast<uint8_t>(slowMul(a, b, poly, m)); }
};

// prod (x + 2^(i+1)), constant term first.
std::vector<uint8_t> generatorOf(const Gf &f, int t) {
    std::vector<uint8_t> g{1};
    uint8_t r = 1;
    for (int i = 0; i < t; ++i) {
        r = f.mul(r, 2);
        std::vector<uint8_t> next(g.size() + 1, 0);
        for (size_t j = 0; j < g.size(); ++j) {
            next[j + 1] ^= g[j];
            next[j] ^= f.mul(g[j], r);
        }
        g = next;
    }
    return g;
}

// x^t m(x) mod g, one byte a step, parity in code-word order.
std::vector<uint8_t> shiftRegister(const Gf &f, const std::vector<uint8_t> &g, const uint8_t *msg, int k) {
    const size_t t = g.size() - 1;
    std::vector<uint8_t> reg(t, 0);
    for (int i = 0; i < k; ++i) {
        const uint8_t fb = static_cast<uint8_t>(msg[i] ^ reg[0]);
        for (size_t j = 0; j + 1 < t; ++j) reg[j] = reg[j + 1] ^ f.mul(fb, g[t - 1 - j]);
        reg[t - 1] = f.mul(fb, g[0]);
    }
    return reg;
}

void expectAllVariants(const TestField &tf, const Gf &f, const std::vector<uint8_t> &g, const uint8_t *msg, int k,
                       const std::string &at) {
    const int t = static_cast<int>(g.size()) - 1;
    const std::vector<uint8_t> want = shiftRegister(f, g, msg, k);
    for (const NamedParity &v : parityVariants()) {
        std::vector<uint8_t> out(static_cast<size_t>(t) + 2, 0x5A);
        v.fn(tf.get(), g.data(), t, msg, k, out.data() + 1);
        ASSERT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), want) << v.name << at;
        ASSERT_EQ(out.front(), 0x5A) << v.name << at;
        ASSERT_EQ(out.back(), 0x5A) << v.name << at << ": wrote past the parity";
    }
}

}  // namespace

TEST(ParityBlocks, EveryVariantMatchesTheShiftRegisterAroundItsBlockEdges) {
    struct Shape {
        int t;
        std::vector<int> ks;
    };
    // Message lengths: both sides of the short-message cutoff (12), every
    // remainder mod 4 past it and a few blocks on, and (added below) the
    // longest one.
    const std::vector<int> nearCutoff{1, 4, 11, 12, 13, 14, 15, 16, 17, 31, 32, 33, 34, 35, 47, 48};
    // Codes shorter than the block and than the cells the chain reads two
    // blocks back (8 ... 11) run in the same loop.
    const Shape shapes[] = {{1, nearCutoff},  {2, nearCutoff},  {3, nearCutoff},  {4, nearCutoff},
                            {8, nearCutoff},  {11, nearCutoff}, {12, nearCutoff}, {16, nearCutoff},
                            {17, nearCutoff}, {24, nearCutoff}, {31, nearCutoff}, {32, nearCutoff},
                            {33, nearCutoff}, {64, {32, 33, 35, 36, 100}}, {65, {32, 34, 35, 36, 101}}};
    const Gf fields[] = {{6, 0x43}, {7, 0x89}, {8, 0x11D}, {8, 0x12B}, {8, 0x187}};
    std::mt19937 rng(4242);
    for (const Gf &f : fields) {
        TestField tf;
        fillField(tf, f.m, f.poly, 2);
        const int N = (1 << f.m) - 1;
        for (const Shape &sh : shapes) {
            std::vector<int> ks = sh.ks;
            ks.push_back(N - sh.t);
            const std::vector<uint8_t> g = generatorOf(f, sh.t);
            for (int k : ks) {
                if (k < 1 || k + sh.t > N) continue;
                // Any alignment of the message.
                for (int offset = 0; offset < 4; ++offset) {
                    std::vector<uint8_t> buf(static_cast<size_t>(k + offset));
                    for (auto &b : buf) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(N + 1));
                    expectAllVariants(tf, f, g, buf.data() + offset, k,
                                      " m=" + std::to_string(f.m) + " poly=" + std::to_string(f.poly) +
                                          " t=" + std::to_string(sh.t) + " k=" + std::to_string(k) +
                                          " offset=" + std::to_string(offset));
                }
            }
        }
    }
}

TEST(ParityBlocks, OneNonzeroByteAtEveryPositionAndValueBit) {
    // m(x) = c x^(k-1-p): each block position, nibble and bit of the rows on
    // its own, in every register width: up to 8, 16 and 32, and over 32.
    TestField tf;
    fillField(tf, 8, 0x11D, 2);
    const Gf f{8, 0x11D};
    for (int t : {2, 8, 9, 16, 32, 40}) {
        const std::vector<uint8_t> g = generatorOf(f, t);
        for (int k : {37, 64, 255 - t}) {
            for (int p = 0; p < k; ++p) {
                for (uint8_t c : {uint8_t{0x01}, uint8_t{0x10}, uint8_t{0x80}, uint8_t{0xFF}}) {
                    std::vector<uint8_t> msg(static_cast<size_t>(k), 0);
                    msg[static_cast<size_t>(p)] = c;
                    expectAllVariants(tf, f, g, msg.data(), k,
                                      " t=" + std::to_string(t) + " k=" + std::to_string(k) + " p=" +
                                          std::to_string(p) + " c=" + std::to_string(c));
                }
            }
        }
    }
}
