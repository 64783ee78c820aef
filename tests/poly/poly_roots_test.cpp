// Roots: hand cases over small fields and the root property on random products.
#include <algorithm>

#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Calls nepsPolyGFRoots_8u and compares the listed roots with hand results or with a search that
// evaluates the polynomial by refEval at each nonzero field element. Roots come in ascending
// order, without repeats and without 0, and their count is bounded by the stored degree. Output
// buffers are filled with kJunk beforehand to show how far the call wrote.
TEST(PolyRoots, HandCases) {
    struct Case {
        const char *what;
        int m;
        uint32_t poly;
        // For x^2 + x + 1 over GF(4), x = 2 gives 3 xor 2 xor 1 = 0, so 2 is a root. The zero
        // polynomial stored at degree 3 vanishes everywhere, yet the list ends after three
        // entries.
        Bytes p, roots;
    } cases[] = {
        {"x^2+x+1 over GF(4)", 2, 0x7, {1, 1, 1}, {2, 3}},
        {"(x+1)(x+2)(x+4)", 3, 0xB, {3, 5, 7, 1}, {1, 2, 4}},
        {"(x+7)(x+3), ascending", 3, 0xB, {2, 4, 1}, {3, 7}},
        {"x^7+1", 3, 0xB, {1, 0, 0, 0, 0, 0, 0, 1}, {1, 2, 3, 4, 5, 6, 7}},
        {"x^8+x, 0 never tried", 3, 0xB, {0, 1, 0, 0, 0, 0, 0, 0, 1}, {1, 2, 3, 4, 5, 6, 7}},
        {"x^2+1 over GF(2), once", 1, 0x3, {1, 0, 1}, {1}},
        {"zero stored at degree 3", 3, 0xB, {0, 0, 0, 0}, {1, 2, 3}},
        {"x", 3, 0xB, {0, 1}, {}},
        {"x^2+x", 4, 0x13, {0, 1, 1}, {1}},
    };
    for (const Case &c : cases) {
        Field f(c.m, c.poly);
        PolyBuf p(f.get(), 10);
        p.set(c.p);
        uint8_t roots[16];
        std::fill(std::begin(roots), std::end(roots), kJunk);
        int32_t n = -1;
        ASSERT_EQ(nepsPolyGFRoots_8u(p.p(), roots, &n), nepOk) << c.what;
        EXPECT_EQ(Bytes(roots, roots + n), c.roots) << c.what;
        for (int i = n; i < 16; ++i) EXPECT_EQ(roots[i], kJunk) << c.what;
    }
}

TEST(PolyRoots, DegreeZeroListsNothing) {
    Field f(allFields()[2]);
    PolyBuf p(f.get(), 3);
    for (uint8_t c : {0, 1, 9}) {
        // The constant 0 vanishes everywhere too, but stored degree 0 allows no entries, so even a
        // one-byte buffer stays untouched.
        p.set({c});
        uint8_t root = kJunk;
        int32_t n = -1;
        ASSERT_EQ(nepsPolyGFRoots_8u(p.p(), &root, &n), nepOk);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(root, kJunk);
    }
}

TEST(PolyRoots, RefusesCoefficientsOutsideTheField) {
    Field f(allFields()[1]);
    PolyBuf p(f.get(), 3);
    p.set({1, 4});
    uint8_t root = kJunk;
    int32_t n = -1;
    // Coefficient 4 is outside GF(4), and neither the count nor the list may be written on
    // refusal.
    EXPECT_EQ(nepsPolyGFRoots_8u(p.p(), &root, &n), nepErrRange);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(root, kJunk);
}

TEST(PolyIdentities, EveryRootAndOnlyRootsAreListed) {
    std::mt19937 rng(43);
    for (const FieldCase &fc : allFields()) {
        Field f(fc);
        const int q = f.ref.q();
        for (int trial = 0; trial < 60; ++trial) {
            // A product of random linear factors times a random cofactor.
            Bytes P = randomPoly(rng, q, static_cast<int>(rng() % 4), true);
            const int factors = static_cast<int>(rng() % 6);
            // A zero constant makes the factor x, whose root 0 must not be listed. Repeated
            // factors may occur and must give one entry.
            for (int i = 0; i < factors; ++i) P = refMul(f.ref, P, Bytes{static_cast<uint8_t>(rng() % q), 1});
            PolyBuf p(f.get(), 12);
            p.set(P);
            // One byte more than the longest possible list, kept as a guard. In GF(2) there is a
            // single candidate, so the buffer has two bytes whenever the degree is at least 1.
            Bytes roots(static_cast<size_t>(std::min<int>(p.degree(), q - 1)) + 1, kJunk);
            int32_t n = -1;
            ASSERT_EQ(nepsPolyGFRoots_8u(p.p(), roots.data(), &n), nepOk) << fc.name;
            // This must stop the test on failure, since n bounds the range copied below.
            ASSERT_LE(n, p.degree());
            EXPECT_EQ(roots.back(), kJunk) << "wrote past min(d, q - 1)";
            const Bytes listed(roots.begin(), roots.begin() + n);
            EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
            Bytes expected;
            // Starting at 1 leaves out 0 and collects the roots in the ascending order the list
            // must have.
            for (int x = 1; x < q; ++x)
                if (refEval(f.ref, P, static_cast<uint8_t>(x)) == 0) expected.push_back(static_cast<uint8_t>(x));
            EXPECT_EQ(listed, expected) << fc.name;
        }
    }
}

}  // namespace
