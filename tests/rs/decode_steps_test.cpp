// Internal decoding steps where a fault would stay hidden behind the
// decoders' results: derivative, erasure factors, syndromes of a constant
// word, a root outside a shortened word, and the value step's refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "rs/rs_steps.h"
#include "rs_fixture.h"

using namespace nepdi_test;
using nepdi::Poly;
using nepdi::polyView;

namespace {

Poly polyOf(std::vector<uint8_t> &slots, int degree, const NepsGFContext_8u *f) {
    Poly p = polyView(slots.data(), static_cast<int32_t>(slots.size()), f);
    p.degree = degree;
    return p;
}

std::vector<uint8_t> stored(const Poly &p) { return std::vector<uint8_t>(p.coeffs, p.coeffs + p.degree + 1); }

}  // namespace

TEST(RsSteps, DerivativeKeepsOddPowersOnly) {
    TestField f;
    fillGF256(f);
    const struct {
        std::vector<uint8_t> in, out;
    } cases[] = {
        {{1, 7, 9}, {7}},              // 1 + a x + c x^2 -> a, degree 0
        {{1, 7, 9, 5}, {7, 0, 5}},     // + g x^3 -> a + g x^2
        {{1, 7, 9, 0, 4}, {7}},        // x^3 absent, x^4 vanishes: normalised to degree 0
        {{42}, {0}},                   // constant -> zero polynomial
        {{0, 0, 3, 6, 2, 8}, {0, 0, 6, 0, 8}},
        // Long enough for whole words of slots and a tail: 1 + 2x + ... + 21x^20
        // -> 2 + 4x^2 + ... + 20x^18 (the x^19 slot vanishes).
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
         {2, 0, 4, 0, 6, 0, 8, 0, 10, 0, 12, 0, 14, 0, 16, 0, 18, 0, 20}},
        {{5, 1, 0, 3, 0, 7, 0, 9, 0, 2, 0, 4, 0, 6, 0, 8, 0, 1},
         {1, 0, 3, 0, 7, 0, 9, 0, 2, 0, 4, 0, 6, 0, 8, 0, 1}},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> slots = c.in;
        Poly p = polyOf(slots, static_cast<int>(c.in.size()) - 1, f.get());
        nepdi::rsDerivative(&p);
        EXPECT_EQ(stored(p), c.out);
    }
}

TEST(RsSteps, ErasureFactorsMultiplyInPlace) {
    RsCode code(8, 0x11D, 20, 12, 1);
    ASSERT_TRUE(code.ok());
    const auto alpha = [&](int j) { return static_cast<uint8_t>(code.pow(2, j)); };
    const struct {
        std::vector<uint8_t> start;
        std::vector<int32_t> eras;
        std::vector<uint8_t> expect;
    } cases[] = {
        {{1}, {5}, {1, alpha(14)}},        // 1 + alpha^(n-1-p) x
        {{1}, {19}, {1, 1}},               // the last byte: 1 + x
        {{1}, {19, 0}, {1, static_cast<uint8_t>(1 ^ alpha(19)), alpha(19)}},
        // Applied to a polynomial other than 1: (3 + 5x)(1 + x) = 3 + 6x + 5x^2
        {{3, 5}, {19}, {3, 6, 5}},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> slots(12, 0xEE);
        std::copy(c.start.begin(), c.start.end(), slots.begin());
        Poly p = polyOf(slots, static_cast<int>(c.start.size()) - 1, code.field());
        nepdi::rsErasureLocator(code.dec(), &p, c.eras.data(), static_cast<int32_t>(c.eras.size()));
        EXPECT_EQ(stored(p), c.expect);
    }
}

TEST(RsSteps, ConstantWordHasEverySyndromeEqualToIt) {
    for (uint8_t root : {1, 2, 77}) {
        RsCode code(8, 0x11D, 30, 20, root);
        ASSERT_TRUE(code.ok());
        std::vector<uint8_t> word(30, 0);
        word[29] = 0xA7;
        std::vector<uint8_t> rSlots(30), sSlots(11, 0xEE);
        Poly R = polyView(rSlots.data(), 30, code.field());
        Poly S = polyView(sSlots.data(), 11, code.field());
        nepdi::rsLoadWord(code.dec(), word.data(), &R);
        EXPECT_EQ(R.degree, 29);
        nepdi::rsSyndromes(code.dec(), &R, &S);
        std::vector<uint8_t> expect(11, 0xA7);
        expect[0] = 1;
        EXPECT_EQ(stored(S), expect) << "root " << int(root);
    }
}

TEST(RsSteps, RootOutsideAShortenedWordIsNotCounted) {
    RsCode code(8, 0x11D, 20, 12, 1);
    ASSERT_TRUE(code.ok());
    // (1 + alpha^3 x)(1 + alpha^100 x): powers 3 and 100, only 3 lies in the word.
    const int32_t powersAsIndices[] = {20 - 1 - 3};
    std::vector<uint8_t> slots(4, 0);
    slots[0] = 1;
    slots[1] = static_cast<uint8_t>(code.pow(2, 100));
    Poly L = polyOf(slots, 1, code.field());
    nepdi::rsErasureLocator(code.dec(), &L, powersAsIndices, 1);
    ASSERT_EQ(L.degree, 2);
    uint8_t list[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(nepdi::rsFindRoots(code.dec(), &L, list), 1);
    EXPECT_EQ(list[0], 3);
    EXPECT_EQ(list[1], 0xEE);

    // Power 0 (locator value 1) is the last point searched, and still found.
    std::vector<uint8_t> lin = {1, 1};
    Poly one = polyOf(lin, 1, code.field());
    EXPECT_EQ(nepdi::rsFindRoots(code.dec(), &one, list), 1);
    EXPECT_EQ(list[0], 0);
}

TEST(RsSteps, ValueStepRefusesARepeatedRootAndLeavesR) {
    RsCode code(8, 0x11D, 20, 12, 1);
    ASSERT_TRUE(code.ok());
    // Psi = (1 + X x)^2 = 1 + X^2 x^2 has derivative 0.
    const int32_t twice[] = {4, 4};
    std::vector<uint8_t> psiSlots(4, 0);
    psiSlots[0] = 1;
    Poly psi = polyOf(psiSlots, 0, code.field());
    nepdi::rsErasureLocator(code.dec(), &psi, twice, 2);
    nepdi::rsDerivative(&psi);
    std::vector<uint8_t> omegaSlots = {5, 9};
    Poly omega = polyOf(omegaSlots, 1, code.field());
    std::vector<uint8_t> rSlots(20, 0x11);
    Poly R = polyOf(rSlots, 19, code.field());
    const uint8_t list[] = {15, 15};
    EXPECT_FALSE(nepdi::rsCorrectErrata(code.dec(), &R, &psi, &omega, list, 2, nullptr));
    EXPECT_EQ(rSlots, std::vector<uint8_t>(20, 0x11));
}

// The word moves in eight-byte blocks with a byte tail: every length around
// the block sizes, from a separate word and in place, must reverse exactly
// and come back unchanged, without touching the byte after the word.
TEST(RsSteps, WordLoadAndStoreReverseAtEveryLength) {
    std::mt19937 rng(7);
    for (int32_t n = 2; n <= 255; n = n < 40 ? n + 1 : n + 43) {
        NepsRSDecodeContext_8u rs{};
        rs.codeLen = n;
        std::vector<uint8_t> word(static_cast<size_t>(n) + 1);
        for (auto &b : word) b = static_cast<uint8_t>(rng());
        const uint8_t guard = word[static_cast<size_t>(n)];
        std::vector<uint8_t> want(word.begin(), word.begin() + n);
        std::reverse(want.begin(), want.end());

        std::vector<uint8_t> slots(static_cast<size_t>(n) + 1, 0xEE);
        Poly R = polyView(slots.data(), n, nullptr);
        nepdi::rsLoadWord(&rs, word.data(), &R);
        EXPECT_EQ(R.degree, n - 1);
        EXPECT_EQ(std::vector<uint8_t>(slots.begin(), slots.begin() + n), want) << "load, n = " << n;
        EXPECT_EQ(slots[static_cast<size_t>(n)], 0xEE);
        std::vector<uint8_t> back(static_cast<size_t>(n) + 1, 0xEE);
        nepdi::rsStoreWord(&rs, &R, back.data());
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + n, word.begin())) << "store, n = " << n;
        EXPECT_EQ(back[static_cast<size_t>(n)], 0xEE);

        std::vector<uint8_t> inPlace = word;
        Poly W = polyView(inPlace.data(), n, nullptr);
        nepdi::rsLoadWord(&rs, inPlace.data(), &W);
        EXPECT_EQ(std::vector<uint8_t>(inPlace.begin(), inPlace.begin() + n), want) << "in place, n = " << n;
        nepdi::rsStoreWord(&rs, &W, inPlace.data());
        EXPECT_EQ(inPlace, word) << "in place back, n = " << n;
        EXPECT_EQ(inPlace[static_cast<size_t>(n)], guard);
    }
}

// Locators of degree 1 (any field) and 2 (small fields) get their roots in
// closed form; every such locator must give the list a point-by-point search
// gives, in its order, also when the word is shortened and roots fall past it.
TEST(RsSteps, ShortLocatorRootsMatchAPlainSearch) {
    struct Case {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t alpha;
    };
    const Case cases[] = {
        {2, 0x7, 3, 1, 2},    {3, 0xB, 7, 3, 2},     {4, 0x13, 15, 11, 2}, {4, 0x13, 9, 5, 2},
        {4, 0x1F, 15, 11, 3}, {5, 0x25, 31, 27, 2}, {5, 0x25, 12, 8, 2},  {8, 0x11D, 255, 251, 2},
        {8, 0x11D, 40, 36, 2},
    };
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, 1, cs.alpha);
        ASSERT_TRUE(code.ok()) << "m " << cs.m << " n " << cs.n;
        const int q = code.q();
        const int N = q - 1;
        // Point alpha^(-j) for j = N-1 ... 0, the search's order.
        std::vector<uint32_t> point(static_cast<size_t>(N));
        for (int j = 0; j < N; ++j) point[static_cast<size_t>(j)] = code.pow(cs.alpha, (N - j) % N);
        auto plain = [&](const std::vector<uint8_t> &c, int d) {
            std::vector<uint8_t> roots;
            for (int j = N - 1; j >= 0 && static_cast<int>(roots.size()) < d; --j) {
                uint32_t v = 0;
                for (int t = d; t >= 0; --t) v = code.mul(v, point[static_cast<size_t>(j)]) ^ c[static_cast<size_t>(t)];
                if (v == 0 && j < cs.n) roots.push_back(static_cast<uint8_t>(j));
            }
            return roots;
        };
        // Every quadratic in fields up to GF(32), every linear one in GF(256);
        // larger fields search degree 2 with the kernels, checked elsewhere.
        const int d = cs.m <= 5 ? 2 : 1;
        const int total = d == 2 ? q * q * (q - 1) : q * (q - 1);
        for (int idx = 0; idx < total; ++idx) {
            std::vector<uint8_t> slots(4, 0);
            int r = idx;
            slots[0] = static_cast<uint8_t>(r % q);
            r /= q;
            if (d == 2) {
                slots[1] = static_cast<uint8_t>(r % q);
                r /= q;
            }
            slots[static_cast<size_t>(d)] = static_cast<uint8_t>(1 + r);
            Poly L = polyOf(slots, d, code.field());
            uint8_t list[4] = {0xEE, 0xEE, 0xEE, 0xEE};
            const int32_t found = nepdi::rsFindRoots(code.dec(), &L, list);
            const std::vector<uint8_t> expect = plain(slots, d);
            ASSERT_EQ(std::vector<uint8_t>(list, list + found), expect)
                << "m " << cs.m << " n " << cs.n << " L " << int(slots[0]) << " " << int(slots[1]) << " "
                << int(slots[2]);
            EXPECT_EQ(list[found], 0xEE);
        }
    }
}

// Small codes take their syndromes term by term with the decode's log tables,
// larger ones from the kernels: both must equal the word evaluated at each
// root (slow arithmetic), whatever the first root and primitive element.
TEST(RsSteps, SyndromesAreTheWordAtEachRoot) {
    struct Case {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t root, alpha;
    };
    const Case cases[] = {{2, 0x7, 3, 1, 1, 2},    {3, 0xB, 7, 3, 2, 2},     {4, 0x13, 15, 11, 1, 2},
                          {4, 0x1F, 15, 9, 3, 3},   {4, 0x13, 9, 2, 5, 2},    {5, 0x25, 12, 4, 1, 2},
                          {4, 0x13, 15, 5, 1, 2},   {8, 0x11D, 255, 223, 1, 2},
                          // even lengths, the shortest word, and a pass of four plus one
                          {2, 0x7, 2, 1, 1, 2},     {4, 0x13, 10, 5, 1, 2},   {5, 0x25, 16, 10, 7, 2}};
    std::mt19937 rng(3);
    for (const Case &cs : cases) {
        RsCode code(cs.m, cs.poly, cs.n, cs.k, cs.root, cs.alpha);
        ASSERT_TRUE(code.ok()) << cs.n << "," << cs.k;
        const int nk = cs.n - cs.k;
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<uint8_t> word = randomMessage(rng, cs.n, code.q());
            std::vector<uint8_t> rs(word.rbegin(), word.rend());
            Poly R = polyOf(rs, cs.n - 1, code.field());
            std::vector<uint8_t> ss(static_cast<size_t>(nk) + 1, 0xEE);
            Poly S = polyView(ss.data(), nk + 1, code.field());
            nepdi::rsSyndromes(code.dec(), &R, &S);
            std::vector<uint8_t> expect(static_cast<size_t>(nk) + 1);
            expect[0] = 1;
            uint32_t x = cs.root;
            for (int i = 1; i <= nk; ++i) {
                uint32_t v = 0;
                for (int j = 0; j < cs.n; ++j) v = code.mul(v, x) ^ word[static_cast<size_t>(j)];
                expect[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
                x = code.mul(x, cs.alpha);
            }
            EXPECT_EQ(ss, expect) << "(" << cs.n << "," << cs.k << ") trial " << trial;
        }
    }
}

// The Berlekamp-Massey locator is a multiple of the erasure locator Gamma, so
// its roots at the erased powers are known: the search of L / Gamma plus those
// powers must give the plain search's count and list for every such L, also
// when a position is erased twice, a root of the quotient falls on an erased
// position or outside a shortened word, or the quotient has no roots.
TEST(RsSteps, KnownErasureRootsGiveThePlainSearchResult) {
    const struct {
        int m;
        uint32_t poly;
        int n, k;
    } codes[] = {{8, 0x11D, 255, 223}, {8, 0x11D, 60, 30}, {5, 0x25, 31, 15}, {4, 0x13, 12, 4}, {3, 0xB, 7, 1}};
    std::mt19937 rng(4242);
    for (const auto &c : codes) {
        RsCode code(c.m, c.poly, c.n, c.k, 1);
        ASSERT_TRUE(code.ok());
        const int nk = c.n - c.k, N = code.q() - 1;
        nepdi::GfLogTables lt;
        lt.build(code.field());
        for (int trial = 0; trial < 400; ++trial) {
            const int e = 1 + static_cast<int>(rng() % static_cast<unsigned>(nk));
            std::vector<int32_t> eras(static_cast<size_t>(e));
            for (auto &p : eras) p = static_cast<int32_t>(rng() % static_cast<unsigned>(c.n));
            if (trial % 5 == 0 && e > 1) eras[1] = eras[0];
            std::vector<uint8_t> gSlots(256, 0), lSlots(256, 0);
            gSlots[0] = 1;
            Poly Gamma = polyOf(gSlots, 0, code.field());
            nepdi::rsErasureLocator(code.dec(), &Gamma, eras.data(), e);
            // The quotient: linear factors at chosen powers (fresh, erased or
            // past the word), or random coefficients.
            const int dq = static_cast<int>(rng() % static_cast<unsigned>(nk - e + 1));
            lSlots[0] = 1;
            Poly L = polyOf(lSlots, 0, code.field());
            if (trial % 2 == 0) {
                std::vector<int32_t> idx;
                for (int i = 0; i < dq; ++i) {
                    const int kind = static_cast<int>(rng() % 8);
                    int j = static_cast<int>(rng() % static_cast<unsigned>(c.n));
                    if (kind == 0) j = c.n - 1 - eras[rng() % eras.size()];
                    if (kind == 1 && c.n < N) j = c.n + static_cast<int>(rng() % static_cast<unsigned>(N - c.n));
                    // rsErasureLocator takes an index: power j is index n-1-j,
                    // and powers past the word come out as negative indices.
                    idx.push_back(c.n - 1 - j);
                }
                for (int32_t p : idx) {
                    const int32_t one[] = {p};
                    if (p >= 0) {
                        nepdi::rsErasureLocator(code.dec(), &L, one, 1);
                    } else {
                        std::vector<uint8_t> fSlots = {1, static_cast<uint8_t>(code.pow(2, c.n - 1 - p))};
                        Poly F = polyOf(fSlots, 1, code.field());
                        nepdi::rsMulTruncated(lt, &L, &F, 255);
                    }
                }
            } else {
                for (int t = 1; t <= dq; ++t) lSlots[static_cast<size_t>(t)] = static_cast<uint8_t>(rng() % code.q());
                if (dq > 0 && lSlots[static_cast<size_t>(dq)] == 0) lSlots[static_cast<size_t>(dq)] = 1;
                L.degree = dq;
            }
            nepdi::rsMulTruncated(lt, &L, &Gamma, 255);
            std::vector<uint8_t> want(256, 0xEE), got(256, 0xEE);
            const int32_t fw = nepdi::rsFindRoots(code.dec(), &L, want.data());
            const int32_t fg = nepdi::rsFindRootsKnown(code.dec(), lt, &L, &Gamma, eras.data(), e, got.data());
            ASSERT_EQ(fg, fw) << "n " << c.n << " trial " << trial;
            ASSERT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + fg), std::vector<uint8_t>(want.begin(), want.begin() + fw))
                << "n " << c.n << " trial " << trial;
        }
    }
}
