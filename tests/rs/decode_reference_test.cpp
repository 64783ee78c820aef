// Both decoders against a plain reference of the same iterations: element
// products one at a time through gfMul, Horner evaluation, the shared long
// division, a brute-force root search and a code-word check that evaluates
// the corrected word again. The decoders compute their steps in the log
// domain with tables of their own; beyond the correction bound a slip there
// would change which words are repaired or refused without breaking the
// oracle tests, which accept any code word. So every status and every
// stored byte must match the reference, far beyond the bound included.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gf/gf_arith.h"
#include "poly/poly_core.h"
#include "rs_fixture.h"

using namespace nepdi_test;
using nepdi::gfDiv;
using nepdi::gfInv;
using nepdi::gfMul;
using nepdi::hornerEval;
using nepdi::Poly;

namespace {

// The view p points into slots, so a copied RefPoly still views its source until p.coeffs is set
// again. 512 slots hold the largest product built here: with n - k = 254 and 254 erasures the
// degree reaches 508.
struct RefPoly {
    std::vector<uint8_t> slots = std::vector<uint8_t>(512, 0);
    Poly p{};
    explicit RefPoly(const NepsGFContext_8u *f) { p = nepdi::polyView(slots.data(), 512, f); }
    uint8_t &operator[](int i) { return slots[static_cast<size_t>(i)]; }
};

void normalize(Poly &p) { nepdi::normalizeDegree(&p); }

// Multiplies P in place by (1 + X x) for each listed position, X being the primitive element to
// the power n-1-pos.
void mulErasures(const NepsGFContext_8u *f, int n, RefPoly &P, const std::vector<int32_t> &eras) {
    for (int32_t pos : eras) {
        const uint8_t X = f->expTable[n - 1 - pos];
        const int d = P.p.degree;
        P[d + 1] = gfMul(f, P[d], X);
        // Runs downwards so that P[t - 1] is still the old coefficient. With P = 1 + 2x and X = 1,
        // P[2] becomes 2, then P[1] = 2 ^ 1 = 3.
        for (int t = d; t >= 1; --t) P[t] = static_cast<uint8_t>(P[t] ^ gfMul(f, P[t - 1], X));
        P.p.degree = d + 1;
        normalize(P.p);
    }
}

// Expects Lambda to hold the erasure locator and S to hold 1 followed by the syndromes. C is
// scratch for the updated locator during the iterations and returns the evaluator at the end.
void berlekampMassey(const NepsGFContext_8u *f, int nk, RefPoly &Lambda, RefPoly &C, RefPoly &S) {
    RefPoly T(f);
    // T starts as x times the erasure locator and L as e, so the e erasures use up the first e
    // syndromes and the loop begins at e + 1.
    for (int t = 0; t <= Lambda.p.degree; ++t) T[t + 1] = Lambda[t];
    T.p.degree = Lambda.p.degree + 1;
    const int e = Lambda.p.degree;
    int L = e;
    for (int i = e + 1; i <= nk; ++i) {
        uint8_t delta = 0;
        for (int t = 0; t <= Lambda.p.degree; ++t) delta ^= gfMul(f, Lambda[t], S[i - t]);
        if (delta != 0) {
            const int dl = Lambda.p.degree;
            const int top = dl > T.p.degree ? dl : T.p.degree;
            for (int t = 0; t <= top; ++t)
                C[t] = static_cast<uint8_t>((t <= dl ? Lambda[t] : 0) ^ (t <= T.p.degree ? gfMul(f, delta, T[t]) : 0));
            C.p.degree = top;
            normalize(C.p);
            // The length grows only when 2L < i + e: with e = 2, L = 2, i = 3, 4 < 5 gives L = 3.
            // T must take the old Lambda here, before the copy from C below overwrites it.
            if (2 * L < i + e) {
                for (int t = 0; t <= dl; ++t) T[t] = gfMul(f, gfInv(f, delta), Lambda[t]);
                T.p.degree = dl;
                L = i + e - L;
            }
            for (int t = 0; t <= C.p.degree; ++t) Lambda[t] = C[t];
            Lambda.p.degree = C.p.degree;
        }
        // T is multiplied by x on every pass, also when delta was 0; going from the top down keeps
        // a slot from being overwritten before it is moved.
        for (int t = T.p.degree; t >= 0; --t) T[t + 1] = T[t];
        T[0] = 0;
        T.p.degree += 1;
    }
    // The evaluator is Lambda * S modulo x^(nk + 1). Degrees 16 and 32 with nk = 32 would give 48,
    // so D is cut to 32. C still holds the last locator and is cleared first.
    const int dl = Lambda.p.degree;
    const int ds = S.p.degree;
    const int D = dl + ds > nk ? nk : dl + ds;
    for (int t = 0; t <= D; ++t) C[t] = 0;
    for (int u = 0; u <= ds; ++u)
        for (int t = 0; t <= dl && u + t <= D; ++t) C[u + t] ^= gfMul(f, Lambda[t], S[u]);
    C.p.degree = D;
    normalize(C.p);
}

// Lambda := U and Omega := the first remainder of degree at most te.
void euclid(const NepsGFContext_8u *f, int nk, int te, RefPoly &T, RefPoly &Lambda, RefPoly &Omega) {
    // Divides x^(nk + 1) by T and goes on with the remainders. T has constant term 1, so the
    // greatest common divisor is a constant and the degree falls to te before a divisor can become
    // zero.
    RefPoly a(f), q(f), u0(f), u1(f), u2(f);
    a[nk + 1] = 1;
    a.p.degree = nk + 1;
    RefPoly *dividend = &a, *divisor = &T, *rem = &Omega;
    RefPoly *uPrev = &u0, *uCur = &u1, *uNext = &u2;
    (*uCur)[0] = 1;
    while (divisor->p.degree > te) {
        nepdi::longDivision(&dividend->p, &divisor->p, divisor->p.degree, &q.p, &rem->p);
        RefPoly &w = *uNext;
        std::fill(w.slots.begin(), w.slots.end(), 0);
        for (int j = 0; j <= uCur->p.degree; ++j)
            for (int i = 0; i <= q.p.degree; ++i) w[i + j] ^= gfMul(f, (*uCur)[j], q[i]);
        // The recurrence is uNext = uPrev + q * uCur; subtraction is XOR in these fields.
        for (int t = 0; t <= uPrev->p.degree; ++t) w[t] ^= (*uPrev)[t];
        w.p.degree = std::max(uCur->p.degree + q.p.degree, uPrev->p.degree);
        normalize(w.p);
        // The buffers rotate instead of being copied: the old dividend is no longer needed and
        // takes the next remainder.
        RefPoly *old = dividend;
        dividend = divisor;
        divisor = rem;
        rem = old;
        std::swap(uPrev, uCur);
        std::swap(uCur, uNext);
    }
    // The last remainder may lie in any of the three buffers, in T itself if the loop did not run.
    // Lambda and Omega are left unscaled, since a common factor cancels in the quotient that gives
    // the values.
    if (divisor != &Omega) {
        Omega.slots = divisor->slots;
        Omega.p.coeffs = Omega.slots.data();
        Omega.p.degree = divisor->p.degree;
    }
    normalize(Omega.p);
    Lambda.slots = uCur->slots;
    Lambda.p.coeffs = Lambda.slots.data();
    Lambda.p.degree = uCur->p.degree;
    normalize(Lambda.p);
}

// Returns the status and changes word only on success, so a refusal leaves the received bytes for
// the caller to compare.
NepStatus referenceDecode(bool euclidean, RsCode &code, std::vector<uint8_t> &word, const std::vector<int32_t> &eras) {
    const NepsGFContext_8u *f = code.field();
    const int n = code.n(), nk = code.n() - code.k(), q = code.q();
    const uint8_t *roots = code.dec()->pRootTable;
    const int e = static_cast<int>(eras.size());
    std::vector<uint8_t> R(static_cast<size_t>(n));
    // R[i] is the coefficient of x^i, so the last byte of the word becomes the constant term.
    for (int i = 0; i < n; ++i) R[static_cast<size_t>(i)] = word[static_cast<size_t>(n - 1 - i)];
    RefPoly S(f);
    S[0] = 1;
    for (int i = 0; i < nk; ++i) S[i + 1] = hornerEval(f, R.data(), n - 1, roots[i]);
    S.p.degree = nk;
    normalize(S.p);
    // All syndromes are zero, so the word is a code word and is accepted even when erasures are
    // listed.
    if (S.p.degree == 0) return nepOk;

    RefPoly Lambda(f), Omega(f);
    std::vector<int32_t> list;
    if (!euclidean) {
        Lambda[0] = 1;
        mulErasures(f, n, Lambda, eras);
        berlekampMassey(f, nk, Lambda, Omega, S);
    } else {
        RefPoly T = S;
        T.p.coeffs = T.slots.data();
        mulErasures(f, n, T, eras);
        // Reduces the product modulo x^(nk + 1), as the division that follows requires.
        for (int t = nk + 1; t < 512; ++t) T[t] = 0;
        if (T.p.degree > nk) T.p.degree = nk;
        normalize(T.p);
        // With nk = 32 and e = 4 the bound is 18, which limits Lambda to degree 33 - 19 = 14, the
        // errors still correctable beside four erasures.
        euclid(f, nk, (nk + e) / 2, T, Lambda, Omega);
    }
    const int d = Lambda.p.degree;
    // A root at exponent k stands for power j = q-1-k. With q = 256 and n = 40, k = 250 gives 5,
    // while k = 200 gives 55, past the word, and is dropped. The count then falls short of d and
    // the word is refused.
    for (int k = 1; k < q && static_cast<int>(list.size()) < d; ++k)
        if (hornerEval(f, Lambda.slots.data(), d, f->expTable[k]) == 0 && q - 1 - k < n) list.push_back(q - 1 - k);
    if (static_cast<int>(list.size()) != d) return nepErrUncorrectable;
    // The Euclidean locator covers errors alone, so the erasures join after the search. One listed
    // twice, or also found as an error, becomes a double root and makes the derivative zero below.
    if (euclidean) {
        for (int32_t p : eras) list.push_back(n - 1 - p);
        mulErasures(f, n, Lambda, eras);
    }
    // Derivative.
    RefPoly D(f);
    for (int t = 0; t < Lambda.p.degree; ++t) D[t] = (t & 1) == 0 ? Lambda[t + 1] : 0;
    D.p.degree = Lambda.p.degree == 0 ? 0 : Lambda.p.degree - 1;
    normalize(D.p);
    // The exponent 2 - log(first root) corrects the value formula for the first root. For q = 256
    // and log 7 it is -5, brought to 250 so that it can index the table.
    int E = 2 - f->logTable[roots[0]];
    while (E < 0) E += q - 1;
    E %= q - 1;
    std::vector<uint8_t> C = R;
    for (int32_t j : list) {
        const uint8_t Xi = f->expTable[q - 1 - j];
        const uint8_t delta = hornerEval(f, D.slots.data(), D.p.degree, Xi);
        // A zero derivative means a repeated root; refusing here also avoids dividing by zero.
        if (delta == 0) return nepErrUncorrectable;
        const uint8_t num = hornerEval(f, Omega.slots.data(), Omega.p.degree, Xi);
        const uint8_t XE = f->expTable[(j * E) % (q - 1)];
        C[static_cast<size_t>(j)] ^= gfDiv(f, gfMul(f, XE, num), delta);
    }
    // Beyond the bound a locator can have all its roots inside the word and still not lead to a
    // code word, so the corrected copy is evaluated at all nk roots before it is stored.
    for (int i = 0; i < nk; ++i)
        if (hornerEval(f, C.data(), n - 1, roots[i]) != 0) return nepErrUncorrectable;
    for (int i = 0; i < n; ++i) word[static_cast<size_t>(i)] = C[static_cast<size_t>(n - 1 - i)];
    return nepOk;
}

}  // namespace

TEST(RsDecodeReference, BothDecodersMatchThePlainIterationsWordForWord) {
    const struct {
        int m;
        uint32_t poly;
        int n, k;
        uint8_t root;
        uint8_t alpha = 2;
    } codes[] = {
        {8, 0x11D, 255, 223, 1}, {8, 0x11D, 255, 223, 2}, {8, 0x187, 60, 40, 7}, {8, 0x11D, 40, 38, 1},
        {6, 0x43, 63, 47, 1},    {5, 0x25, 31, 21, 3},    {4, 0x13, 15, 11, 1},   {4, 0x19, 12, 4, 9},
        {3, 0x0B, 7, 3, 1},      {2, 0x07, 3, 1, 2},      {8, 0x11D, 100, 81, 5}, {5, 0x25, 31, 24, 1},
        // Extremes of n - k: the longest iterations and regions, and one
        // parity symbol.
        {8, 0x11D, 255, 1, 1},   {8, 0x11D, 254, 2, 0x80}, {3, 0x0B, 7, 1, 5}, {8, 0x11D, 255, 254, 1},
        {2, 0x07, 3, 2, 3},
        // Irreducible, not primitive: the primitive element is not x.
        {8, 0x11B, 255, 223, 1, 3}, {8, 0x17B, 90, 60, 6, 9}, {4, 0x1F, 15, 9, 3, 3},
    };
    std::mt19937 rng(20261222);
    int mismatches = 0;
    for (const auto &c : codes) {
        RsCode code(c.m, c.poly, c.n, c.k, c.root, c.alpha);
        ASSERT_TRUE(code.ok());
        const int nk = c.n - c.k;
        for (int trial = 0; trial < 300; ++trial) {
            std::vector<uint8_t> word = code.encode(randomMessage(rng, c.k, code.q()));
            ASSERT_EQ(static_cast<int>(word.size()), c.n);
            // From inside the bound to far beyond it, with and without erasures
            // (repeats allowed: the list rules accept them).
            const int nEras = static_cast<int>(rng() % static_cast<unsigned>(nk + 1)) * static_cast<int>(rng() % 2);
            // The cap leaves room for the erasures: with n = 255 and nEras = 200 at most 55 errors
            // are asked for.
            const int nErr = std::min(static_cast<int>(rng() % static_cast<unsigned>(nk + 3)), c.n - nEras);
            std::vector<int32_t> eras = damage(rng, word, code.q(), nErr, nEras);
            // The overwritten entry drops its position from the list, so damage there now counts
            // as an error.
            if (!eras.empty() && rng() % 8 == 0) eras.back() = eras.front();
            for (const bool ee : {false, true}) {
                std::vector<uint8_t> got = word, want = word;
                const NepStatus st = ee ? code.decodeEE(got, eras) : code.decodeBM(got, eras);
                const NepStatus ref = referenceDecode(ee, code, want, eras);
                if (st != ref || got != want) ++mismatches;
                EXPECT_EQ(st, ref) << (ee ? "EE" : "BM") << " n=" << c.n << " k=" << c.k << " trial " << trial;
                EXPECT_EQ(got, want) << (ee ? "EE" : "BM") << " n=" << c.n << " k=" << c.k << " trial " << trial;
                // Stops after the sixth mismatch, as one slip could otherwise flood the log.
                if (mismatches > 5) return;
            }
        }
    }
}
