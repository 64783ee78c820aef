// Every codec kernel variant against a plain reference (schoolbook shift
// register, Horner's rule, evaluation at every point) and the vector variants
// against the scalar ones byte for byte: every field size 2 ... 8, lengths
// around the vector widths, every n - k for the small fields, arbitrary root
// tables, locators with roots outside a shortened word, unaligned buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "field_fixture.h"
#include "rs/rs_kernels.h"
#if NEPDI_HAVE_AVX2
#include "simd/rs_kernels_avx2.h"
#endif

using namespace nepdi_test;

namespace {

struct FieldCase {
    int m;
    uint32_t poly;
};

// Primitive polynomials, one per size, and a second one for GF(256).
const FieldCase kFields[] = {{2, 0x7},  {3, 0xB},  {4, 0x13},  {5, 0x25},
                             {6, 0x43}, {7, 0x89}, {8, 0x11D}, {8, 0x12B}};

using ParityFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using SyndFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using RootFn = int32_t (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, int32_t, uint8_t *);

struct Variant {
    const char *name;
    ParityFn parity;
    SyndFn syndromes;
    RootFn roots;
};

// The scalar variant, the one bound at load time, and AVX2 where it runs.
std::vector<Variant> variants() {
    std::vector<Variant> v{{"scalar", nepdi::rsParityScalar, nepdi::rsSyndromeValuesScalar, nepdi::rsRootSearchScalar},
                           {"bound", nepdi::rsParity, nepdi::rsSyndromeValues, nepdi::rsRootSearch}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        v.push_back({"avx2", nepdi::avx2::rsParity, nepdi::avx2::rsSyndromeValues, nepdi::avx2::rsRootSearch});
#endif
    return v;
}

class Field {
public:
    explicit Field(const FieldCase &c) : m_(c.m), poly_(c.poly) { fillField(tf_, c.m, c.poly, 2); }
    const NepsGFContext_8u *get() const { return tf_.get(); }
    int q() const { return 1 << m_; }
    uint8_t mul(uint32_t a, uint32_t b) const { return static_cast<uint8_t>(slowMul(a, b, poly_, m_)); }
    uint8_t pow(uint8_t a, int e) const {
        uint8_t r = 1;
        for (int i = 0; i < e; ++i) r = mul(r, a);
        return r;
    }

private:
    int m_;
    uint32_t poly_;
    TestField tf_;
};

std::vector<uint8_t> randomElements(std::mt19937 &rng, int len, int q, bool nonzero = false) {
    std::vector<uint8_t> v(static_cast<size_t>(len));
    for (auto &b : v) b = static_cast<uint8_t>(nonzero ? 1 + rng() % static_cast<unsigned>(q - 1) : rng() % static_cast<unsigned>(q));
    return v;
}

// Monic generator prod (x + root * 2^i), constant term first.
std::vector<uint8_t> generator(const Field &f, int t, uint8_t root) {
    std::vector<uint8_t> g{root, 1};
    uint8_t r = root;
    for (int i = 1; i < t; ++i) {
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

// Remainder of x^t m(x) by g, bit-serial field arithmetic, code-word order.
std::vector<uint8_t> referenceParity(const Field &f, const std::vector<uint8_t> &g, const uint8_t *msg, int k) {
    const int t = static_cast<int>(g.size()) - 1;
    std::vector<uint8_t> reg(static_cast<size_t>(t), 0);  // reg[0] = r_(t-1)
    for (int i = 0; i < k; ++i) {
        const uint8_t fb = static_cast<uint8_t>(msg[i] ^ reg[0]);
        for (int j = 0; j + 1 < t; ++j) reg[static_cast<size_t>(j)] = reg[static_cast<size_t>(j + 1)] ^ f.mul(fb, g[static_cast<size_t>(t - 1 - j)]);
        reg[static_cast<size_t>(t - 1)] = f.mul(fb, g[0]);
    }
    return reg;
}

// prod (1 + 2^p x) over the first d powers p: roots at 2^-p, constant term first.
std::vector<uint8_t> locatorOf(const Field &f, const std::vector<int> &powers, int d) {
    std::vector<uint8_t> L{1};
    for (int i = 0; i < d; ++i) {
        const uint8_t X = f.pow(2, powers[static_cast<size_t>(i)]);
        std::vector<uint8_t> next(L.size() + 1, 0);
        for (size_t j = 0; j < L.size(); ++j) {
            next[j] ^= L[j];
            next[j + 1] ^= f.mul(L[j], X);
        }
        L = next;
    }
    return L;
}

uint8_t hornerRef(const Field &f, const uint8_t *c, int deg, uint8_t x) {
    uint8_t v = c[deg];
    for (int t = deg - 1; t >= 0; --t) v = f.mul(v, x) ^ c[t];
    return v;
}

// The search as stated: k = 1 ... q-1 while fewer than d found, record j = q-1-k < n.
std::vector<uint8_t> referenceRoots(const Field &f, const std::vector<uint8_t> &L, int n) {
    const int d = static_cast<int>(L.size()) - 1;
    std::vector<uint8_t> out;
    for (int k = 1; k <= f.q() - 1 && static_cast<int>(out.size()) < d; ++k) {
        if (hornerRef(f, L.data(), d, f.pow(2, k)) != 0) continue;
        if (f.q() - 1 - k < n) out.push_back(static_cast<uint8_t>(f.q() - 1 - k));
    }
    return out;
}

std::string where(const char *variant, const FieldCase &c) {
    return std::string(variant) + " m=" + std::to_string(c.m) + " poly=" + std::to_string(c.poly);
}

// Lengths around the vector widths (16- and 32-byte blocks, 8-byte steps).
std::vector<int> lengthsUpTo(int max, int q) {
    if (q <= 32) {
        std::vector<int> all;
        for (int i = 1; i <= max; ++i) all.push_back(i);
        return all;
    }
    std::vector<int> v;
    for (int i : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 48, 49, 63, 64, 65, 100, 127, 128, 129, 160,
                  191, 200, 223, 239, 240, 253, 254, 255})
        if (i <= max) v.push_back(i);
    return v;
}

}  // namespace

TEST(KernelVariants, ParityMatchesTheShiftRegisterForEveryCodeShape) {
    std::mt19937 rng(2024);
    for (const FieldCase &fc : kFields) {
        Field f(fc);
        const int N = f.q() - 1;
        for (int t : lengthsUpTo(N - 1, f.q())) {
            const std::vector<uint8_t> g = generator(f, t, static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(N)));
            for (int k : lengthsUpTo(N - t, f.q())) {
                if (f.q() > 32 && k % 3 != 0 && k != N - t && k > 17) continue;
                // Message at an odd offset: the kernels take any alignment.
                std::vector<uint8_t> buf = randomElements(rng, k + 3, f.q());
                const uint8_t *msg = buf.data() + 1 + (k % 3);
                const std::vector<uint8_t> want = referenceParity(f, g, msg, k);
                for (const Variant &v : variants()) {
                    std::vector<uint8_t> out(static_cast<size_t>(t) + 2, 0xA5);
                    v.parity(f.get(), g.data(), t, msg, k, out.data() + 1);
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), want)
                        << where(v.name, fc) << " t=" << t << " k=" << k;
                    ASSERT_EQ(out.front(), 0xA5);
                    ASSERT_EQ(out.back(), 0xA5) << "wrote past the parity";
                }
            }
        }
    }
}

TEST(KernelVariants, ParityOfExtremeMessages) {
    // All-zero and all-(q-1) messages exercise the empty and the full feedback
    // rows; k = 1 gives the generator's lower coefficients times the byte.
    for (const FieldCase &fc : kFields) {
        Field f(fc);
        const int N = f.q() - 1;
        for (int t : {1, 2, N / 2, N - 1}) {
            if (t < 1) continue;
            const std::vector<uint8_t> g = generator(f, t, 2);
            for (uint8_t fill : {uint8_t{0}, static_cast<uint8_t>(N)}) {
                for (int k : {1, N - t}) {
                    const std::vector<uint8_t> msg(static_cast<size_t>(k), fill);
                    const std::vector<uint8_t> want = referenceParity(f, g, msg.data(), k);
                    for (const Variant &v : variants()) {
                        std::vector<uint8_t> out(static_cast<size_t>(t));
                        v.parity(f.get(), g.data(), t, msg.data(), k, out.data());
                        EXPECT_EQ(out, want) << where(v.name, fc) << " t=" << t << " k=" << k << " fill=" << int(fill);
                    }
                }
            }
        }
    }
}

TEST(KernelVariants, SyndromesMatchHornerForAnyRootTable) {
    std::mt19937 rng(77);
    for (const FieldCase &fc : kFields) {
        Field f(fc);
        const int N = f.q() - 1;
        for (int n : lengthsUpTo(N, f.q())) {
            if (n < 2) continue;
            for (int count : lengthsUpTo(N - 1, f.q())) {
                if (f.q() > 32 && count > 40 && count != N - 1 && (n + count) % 4 != 0) continue;
                // Consecutive powers as the decoder stores them, or any
                // nonzero elements, repeats allowed.
                std::vector<uint8_t> roots;
                if (count % 2 == 0) {
                    uint8_t r = static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(N));
                    for (int i = 0; i < count; ++i, r = f.mul(r, 2)) roots.push_back(r);
                } else {
                    roots = randomElements(rng, count, f.q(), true);
                }
                std::vector<uint8_t> buf = randomElements(rng, n + 2, f.q());
                const uint8_t *R = buf.data() + 1 + (n % 2);
                std::vector<uint8_t> want(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i) want[static_cast<size_t>(i)] = hornerRef(f, R, n - 1, roots[static_cast<size_t>(i)]);
                for (const Variant &v : variants()) {
                    std::vector<uint8_t> out(static_cast<size_t>(count) + 2, 0x5A);
                    v.syndromes(f.get(), R, n, roots.data(), count, out.data() + 1);
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), want)
                        << where(v.name, fc) << " n=" << n << " count=" << count;
                    ASSERT_EQ(out.front(), 0x5A);
                    ASSERT_EQ(out.back(), 0x5A) << "wrote past the syndromes";
                }
            }
        }
    }
}

// The code-word-order form: the same values as the lowest-power-first kernel
// on the reversed word, for every variant, on both sides of the short-word
// cutoff (words shorter than one block included) and of each 16-byte block
// boundary and full group of 32 roots, from odd addresses, with the
// bytes around the output untouched.
TEST(KernelVariants, WordOrderSyndromesMatchTheReversedWord) {
    using WordFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
    std::vector<std::pair<const char *, WordFn>> word{{"scalar", nepdi::rsWordSyndromeValuesScalar},
                                                     {"bound", nepdi::rsWordSyndromeValues}};
#if NEPDI_HAVE_AVX2
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) word.push_back({"avx2", nepdi::avx2::rsWordSyndromeValues});
#endif
    std::mt19937 rng(78);
    for (const FieldCase &fc : kFields) {
        Field f(fc);
        const int N = f.q() - 1;
        for (int n : lengthsUpTo(N, f.q())) {
            if (n < 2) continue;
            for (int count : {1, 2, 3, 9, 12, 15, 16, 17, 31, 32, 33, 64, 65, N - 1}) {
                if (count >= n && count != 1) continue;
                std::vector<uint8_t> roots = randomElements(rng, count, f.q(), true);
                std::vector<uint8_t> buf = randomElements(rng, n + 3, f.q());
                const uint8_t *W = buf.data() + 1 + (n % 3);
                std::vector<uint8_t> R(W, W + n);
                std::reverse(R.begin(), R.end());
                std::vector<uint8_t> want(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i) want[static_cast<size_t>(i)] = hornerRef(f, R.data(), n - 1, roots[static_cast<size_t>(i)]);
                for (const auto &v : word) {
                    std::vector<uint8_t> out(static_cast<size_t>(count) + 2, 0xA5);
                    v.second(f.get(), W, n, roots.data(), count, out.data() + 1);
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), want)
                        << where(v.first, fc) << " n=" << n << " count=" << count;
                    ASSERT_EQ(out.front(), 0xA5);
                    ASSERT_EQ(out.back(), 0xA5) << "wrote past the syndromes";
                }
            }
        }
    }
}

TEST(KernelVariants, RootSearchFindsTheStatedRootsInOrder) {
    std::mt19937 rng(99);
    for (const FieldCase &fc : kFields) {
        Field f(fc);
        const int N = f.q() - 1;
        const int maxDeg = N < 80 ? N : 80;
        for (int d = 1; d <= maxDeg; d += (N < 32 ? 1 : 1 + d / 8)) {
            for (int shape = 0; shape < 4; ++shape) {
                // Locators: d distinct roots (a full error pattern), a root
                // listed twice, random coefficients, and a zero constant term.
                std::vector<uint8_t> L{1};
                if (shape <= 1) {
                    std::vector<int> powers(static_cast<size_t>(N));
                    for (int j = 0; j < N; ++j) powers[static_cast<size_t>(j)] = j;
                    std::shuffle(powers.begin(), powers.end(), rng);
                    if (shape == 1 && d >= 2) powers[1] = powers[0];
                    L = locatorOf(f, powers, d);
                } else {
                    L = randomElements(rng, d + 1, f.q());
                    L[static_cast<size_t>(d)] = static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(N));
                    if (shape == 3) L[0] = 0;
                }
                // Full length and shortened words: roots at powers n and
                // above are not recorded.
                for (int n : {N, N / 2 + 1, 2}) {
                    const std::vector<uint8_t> want = referenceRoots(f, L, n);
                    for (const Variant &v : variants()) {
                        std::vector<uint8_t> list(static_cast<size_t>(d) + 1, 0xC3);
                        const int32_t found = v.roots(f.get(), L.data(), d, n, list.data());
                        ASSERT_EQ(found, static_cast<int32_t>(want.size()))
                            << where(v.name, fc) << " d=" << d << " shape=" << shape << " n=" << n;
                        ASSERT_EQ(std::vector<uint8_t>(list.begin(), list.begin() + found), want)
                            << where(v.name, fc) << " d=" << d << " shape=" << shape << " n=" << n;
                        ASSERT_EQ(list[static_cast<size_t>(d)], 0xC3) << "wrote more than d positions";
                    }
                }
            }
        }
    }
}

TEST(KernelVariants, RootSearchOfAConstantFindsNothing) {
    Field f(kFields[6]);
    const uint8_t L[1] = {5};
    for (const Variant &v : variants()) {
        uint8_t list[1] = {0xEE};
        EXPECT_EQ(v.roots(f.get(), L, 0, 255, list), 0) << v.name;
        EXPECT_EQ(list[0], 0xEE) << v.name;
    }
}

TEST(KernelVariants, ShortWordPathsAgreeOnBothSidesOfTheirCutoffs) {
    // Short words skip the per-call tables: parity below 32 message bytes,
    // syndromes up to 128 terms (n * count), root searches up to 128 point
    // and term pairs. Each shape here sits just below or just above one of
    // those lines, in the fields large enough to hold it.
    struct Shape {
        int n, k;         // parity: t = n - k; syndromes: count = n - k
        int rootDegree;   // root search: roots among the first n powers
    };
    const Shape shapes[] = {{64, 62, 2},      {64 + 1, 63, 2},  {64 + 8, 64, 4},  {64 + 32, 65, 4},
                            {63 + 32, 63, 4}, {64 + 33, 64, 4}, {66, 64, 2},      {67, 65, 2},
                            {36, 32, 4},      {37, 33, 4},      {129, 128, 1},    {130, 129, 1},
                            {24, 16, 8},      {25, 17, 8},      {33, 1, 32},      {32, 1, 31},
                            {35, 31, 4},      {63, 31, 2},      {64, 32, 2},      {65, 33, 3}};
    std::mt19937 rng(31);
    for (const FieldCase &fc : kFields) {
        if (fc.m < 7) continue;
        Field f(fc);
        const int N = f.q() - 1;
        for (const Shape &sh : shapes) {
            if (sh.n > N) continue;
            const int t = sh.n - sh.k;
            std::vector<uint8_t> buf = randomElements(rng, sh.n + 1, f.q());
            const uint8_t *word = buf.data() + 1;
            const std::vector<uint8_t> g = generator(f, t, 2);
            const std::vector<uint8_t> wantParity = referenceParity(f, g, word, sh.k);
            std::vector<uint8_t> roots;
            for (int i = 0; i < t; ++i) roots.push_back(f.pow(2, i + 1));
            std::vector<uint8_t> wantS(static_cast<size_t>(t));
            for (int i = 0; i < t; ++i) wantS[static_cast<size_t>(i)] = hornerRef(f, word, sh.n - 1, roots[static_cast<size_t>(i)]);
            // Roots at powers inside the word, every coefficient nonzero.
            std::vector<uint8_t> L{1};
            for (int i = 0; i < sh.rootDegree; ++i) {
                const uint8_t X = f.pow(2, (i * 7 + 1) % sh.n);
                std::vector<uint8_t> next(L.size() + 1, 0);
                for (size_t j = 0; j < L.size(); ++j) {
                    next[j] ^= L[j];
                    next[j + 1] ^= f.mul(L[j], X);
                }
                L = next;
            }
            const std::vector<uint8_t> wantRoots = referenceRoots(f, L, sh.n);
            for (const Variant &v : variants()) {
                const std::string at = where(v.name, fc) + " n=" + std::to_string(sh.n) + " k=" + std::to_string(sh.k);
                std::vector<uint8_t> parity(static_cast<size_t>(t));
                v.parity(f.get(), g.data(), t, word, sh.k, parity.data());
                EXPECT_EQ(parity, wantParity) << at;
                std::vector<uint8_t> S(static_cast<size_t>(t));
                v.syndromes(f.get(), word, sh.n, roots.data(), t, S.data());
                EXPECT_EQ(S, wantS) << at;
                std::vector<uint8_t> list(static_cast<size_t>(sh.rootDegree));
                const int32_t found = v.roots(f.get(), L.data(), sh.rootDegree, sh.n, list.data());
                EXPECT_EQ(std::vector<uint8_t>(list.begin(), list.begin() + found), wantRoots) << at;
            }
        }
    }
}

TEST(KernelVariants, ScalarParityAroundItsFourByteBlockCutoffs) {
    // The scalar register runs four message bytes a step for at most 64
    // cells once the message reaches a length set by the register's width,
    // byte by byte otherwise; a message whose length is not a multiple of
    // four starts with a short block. Each width here sits at, below and
    // above its cutoff, with every length mod 4, from odd addresses.
    struct Width {
        int tMin, tMax;  // t values with the same register width
        int cutoff;      // shortest message run by blocks
    };
    const Width widths[] = {{1, 8, 48},   {9, 16, 48},  {17, 24, 96},  {25, 32, 128},
                            {33, 40, 80}, {41, 48, 80}, {49, 56, 96},  {57, 64, 96}};
    std::mt19937 rng(404);
    for (const FieldCase &fc : kFields) {
        if (fc.m < 6) continue;
        Field f(fc);
        const int N = f.q() - 1;
        for (const Width &wd : widths) {
            for (int t : {wd.tMin, wd.tMin + 1, (wd.tMin + wd.tMax) / 2, wd.tMax}) {
                const std::vector<uint8_t> g = generator(f, t, static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(N)));
                for (int k : {wd.cutoff - 1, wd.cutoff, wd.cutoff + 1, wd.cutoff + 2, wd.cutoff + 3, N - t}) {
                    if (k < 1 || k > N - t) continue;
                    std::vector<uint8_t> buf = randomElements(rng, k + 3, f.q());
                    const uint8_t *msg = buf.data() + 1 + (k % 3);
                    const std::vector<uint8_t> want = referenceParity(f, g, msg, k);
                    std::vector<uint8_t> out(static_cast<size_t>(t) + 2, 0x3C);
                    nepdi::rsParityScalar(f.get(), g.data(), t, msg, k, out.data() + 1);
                    ASSERT_EQ(std::vector<uint8_t>(out.begin() + 1, out.end() - 1), want)
                        << where("scalar", fc) << " t=" << t << " k=" << k;
                    ASSERT_EQ(out.front(), 0x3C);
                    ASSERT_EQ(out.back(), 0x3C) << "wrote past the parity";
                }
            }
        }
    }
}

TEST(KernelVariants, ScalarRootSearchAroundItsRowTableCutoff) {
    // The scalar search takes searches over 64 points or more eight points a
    // block by row tables, shorter ones point by point. Words of 63, 64 and
    // 65 positions and longer ones ending anywhere in a block, with locators
    // whose roots lie inside, outside and on the edge of the word.
    std::mt19937 rng(505);
    for (const FieldCase &fc : kFields) {
        if (fc.m < 7) continue;
        Field f(fc);
        const int N = f.q() - 1;
        for (int n : {63, 64, 65, 71, 72, 73, N - 1, N}) {
            for (int d : {1, 3, 8, 17, 33}) {
                // Roots at d distinct powers, the first at n - 1 (the last
                // position recorded) and the second at n (the first skipped).
                std::vector<int> powers(static_cast<size_t>(N));
                for (int j = 0; j < N; ++j) powers[static_cast<size_t>(j)] = j;
                std::shuffle(powers.begin(), powers.end(), rng);
                std::swap(*std::find(powers.begin(), powers.end(), n - 1), powers[0]);
                if (n < N) std::swap(*std::find(powers.begin(), powers.end(), n), powers[1]);
                const std::vector<uint8_t> L = locatorOf(f, powers, d);
                const std::vector<uint8_t> want = referenceRoots(f, L, n);
                std::vector<uint8_t> list(static_cast<size_t>(d) + 1, 0xC3);
                const int32_t found = nepdi::rsRootSearchScalar(f.get(), L.data(), d, n, list.data());
                ASSERT_EQ(std::vector<uint8_t>(list.begin(), list.begin() + found), want)
                    << where("scalar", fc) << " n=" << n << " d=" << d;
                ASSERT_EQ(list[static_cast<size_t>(d)], 0xC3) << "wrote more than d positions";
            }
        }
    }
}
