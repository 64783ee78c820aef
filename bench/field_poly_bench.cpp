// Element arithmetic, polynomial product, division and gcd at degree 32, the
// irreducibility and primitivity tests and field construction. None of these
// has a vector variant; the scalar-only build's run is the comparison.
#include <vector>

#include "bench_support.h"

namespace nepdi_bench {

namespace {

// A polynomial object over f holding coeffs (lowest power first).
class PolyObj {
public:
    // maxDegree fixes the memory size, so it must cover the largest result the object will
    // receive. The polynomial operations take no field argument; the field is given here.
    PolyObj(const NepsGFContext_8u *f, int maxDegree) {
        int32_t size = 0;
        nepsPolyGFGetSize_8u(maxDegree, &size);
        mem_.assign(static_cast<size_t>(size), 0);
        nepsPolyGFInit_8u(f, maxDegree, get());
    }
    PolyObj(const PolyObj &) = delete;
    PolyObj &operator=(const PolyObj &) = delete;
    NepsPolyGFContext_8u *get() { return reinterpret_cast<NepsPolyGFContext_8u *>(mem_.data()); }
    // The degree passed is the vector length less one: 33 coefficients mean degree 32. Callers
    // make the last coefficient nonzero.
    void set(const std::vector<uint8_t> &c) { nepsPolyGFSetCoeffs_8u(c.data(), static_cast<int32_t>(c.size()) - 1, get()); }
    // Asks for the degree alone and passes null for the other outputs. The -1 start value cannot
    // match the expected 64 or 32 if nothing is written.
    int32_t degree() {
        int32_t d = -1;
        nepsPolyGFGetRef_8u(nullptr, &d, nullptr, get());
        return d;
    }

private:
    std::vector<uint8_t> mem_;
};

using BinaryOp = NepStatus (*)(uint8_t, uint8_t, uint8_t *, const NepsGFContext_8u *);

// One call per nonzero second operand, 255 calls an iteration.
void benchElementOp(benchmark::State &state, BinaryOp op) {
    Field f(8, 0x11D);
    if (!f.ok()) return markFailed(state, "field setup");
    // For operations that use their first operand, each result feeds the next call, so the calls
    // form a dependent chain and cannot overlap freely.
    uint8_t acc = 7;
    for (auto _ : state) {
        // Zero is left out because it has no inverse, no logarithm and cannot be a divisor.
        for (int b = 1; b < 256; ++b) {
            uint8_t r = 0;
            op(acc, static_cast<uint8_t>(b), &r, f.get());
            // Setting the low bit keeps acc nonzero. Without it a zero result would make all later
            // products and quotients zero, and zero has no negative powers.
            acc = static_cast<uint8_t>(r | 1);
        }
        benchmark::DoNotOptimize(acc);
    }
    state.counters["calls"] = 255;
}

// Spreads the exponents from 37 - 4000 = -3963 to 9435 - 4000 = 5435, so negative ones and ones
// beyond the group order 255 are both timed.
NepStatus powOp(uint8_t a, uint8_t b, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFPow_8u(a, b * 37 - 4000, r, f); }
// invOp and logOp ignore their first operand and exist to fit the BinaryOp signature; their calls
// do not depend on the previous result.
NepStatus invOp(uint8_t, uint8_t b, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFInv_8u(b, r, f); }
NepStatus logOp(uint8_t, uint8_t b, uint8_t *r, const NepsGFContext_8u *f) { return nepsGFLogAlpha_8u(b, r, f); }

enum class PolyOp { mul, div, gcd };

void benchPoly(benchmark::State &state, PolyOp op) {
    Field f(8, 0x11D);
    if (!f.ok()) return markFailed(state, "field setup");
    std::mt19937 rng(99);
    // r has room for degree 64 because the product of two degree 32 polynomials needs it; it also
    // takes the remainder and the gcd.
    PolyObj a(f.get(), 64), b(f.get(), 32), r(f.get(), 64), quo(f.get(), 64);
    std::vector<uint8_t> ca = randomBytes(rng, op == PolyOp::div ? 65 : 33, 256);
    std::vector<uint8_t> cb = randomBytes(rng, 33, 256);
    // A random top byte could be zero and lower the degree. Forcing both nonzero makes the degrees
    // exact, which the checks below rely on: 32 + 32 = 64 for the product, 64 - 32 = 32 for the
    // quotient.
    ca.back() = 1;
    cb.back() = 3;
    a.set(ca);
    b.set(cb);
    NepStatus st = nepOk;
    for (auto _ : state) {
        switch (op) {
        case PolyOp::mul: st = nepsPolyGFMul_8u(a.get(), b.get(), r.get()); break;
        case PolyOp::div: st = nepsPolyGFDiv_8u(a.get(), b.get(), quo.get(), r.get()); break;
        case PolyOp::gcd: st = nepsPolyGFGCD_8u(a.get(), b.get(), r.get()); break;
        }
        benchmark::ClobberMemory();
    }
    // st holds the status of the last iteration; the operands do not change between iterations.
    // The gcd has no expected degree, so its status is its only check.
    if (st != nepOk) return markFailed(state, "polynomial operation failed");
    if (op == PolyOp::mul && r.degree() != 64) return markFailed(state, "product has the wrong degree");
    if (op == PolyOp::div && quo.degree() != 32) return markFailed(state, "quotient has the wrong degree");
    state.counters["calls"] = 1;
}

// Binary polynomial given as a bit mask, over GF(2).
void benchPolyTest(benchmark::State &state, uint32_t mask, int degree, bool primitive) {
    // Mask 0x3 is x + 1, the degree 1 polynomial that gives GF(2) itself.
    Field gf2(1, 0x3);
    if (!gf2.ok()) return markFailed(state, "field setup");
    PolyObj p(gf2.get(), degree);
    std::vector<uint8_t> c(static_cast<size_t>(degree + 1));
    for (int i = 0; i <= degree; ++i) c[static_cast<size_t>(i)] = static_cast<uint8_t>((mask >> i) & 1u);
    p.set(c);
    int32_t result = 0;
    NepStatus st = nepOk;
    for (auto _ : state) {
        // The 0 says that irreducibility has not been established, so the primitivity figure
        // includes that work too. Passing 1 would let the test skip it.
        st = primitive ? nepsPolyGFPrimitive_8u(p.get(), 0, &result) : nepsPolyGFIrreducible_8u(p.get(), &result);
        benchmark::DoNotOptimize(result);
    }
    // The registered polynomials are expected to pass both tests, so a result of 0, which is also
    // the start value, counts as a failure.
    if (st != nepOk || result != 1) return markFailed(state, "polynomial test gave the wrong answer");
    state.counters["calls"] = 1;
}

// Rebuilds the same field in the same memory on each iteration; the size query and the allocation
// stay outside the timed loop.
void benchFieldInit(benchmark::State &state) {
    int32_t size = 0;
    nepsGFGetSize_8u(8, &size);
    std::vector<uint8_t> mem(static_cast<size_t>(size));
    const uint8_t coeffs[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    NepStatus st = nepOk;
    for (auto _ : state) {
        st = nepsGFInit_8u(8, coeffs, reinterpret_cast<NepsGFContext_8u *>(mem.data()));
        benchmark::ClobberMemory();
    }
    if (st != nepOk) return markFailed(state, "field construction failed");
    // Calls per iteration, 255 for the element operations and 1 here; dividing the iteration time
    // by it gives the time per call.
    state.counters["calls"] = 1;
}

}  // namespace

void registerFieldPolyBenchmarks() {
    registerTimed("op/GF(256) add", benchElementOp, nepsGFAdd_8u);
    registerTimed("op/GF(256) mul", benchElementOp, nepsGFMul_8u);
    registerTimed("op/GF(256) div", benchElementOp, nepsGFDiv_8u);
    registerTimed("op/GF(256) inv", benchElementOp, invOp);
    registerTimed("op/GF(256) pow", benchElementOp, powOp);
    registerTimed("op/GF(256) log", benchElementOp, logOp);
    registerTimed("op/poly product, degree 32 x 32", benchPoly, PolyOp::mul);
    registerTimed("op/poly division, degree 64 by 32", benchPoly, PolyOp::div);
    registerTimed("op/poly gcd, degree 32 and 32", benchPoly, PolyOp::gcd);
    registerTimed("op/irreducibility, x^8+x^4+x^3+x^2+1", benchPolyTest, 0x11Du, 8, false);
    registerTimed("op/primitivity, x^8+x^4+x^3+x^2+1", benchPolyTest, 0x11Du, 8, true);
    registerTimed("op/irreducibility, x^16+x^14+x^13+x^11+1", benchPolyTest, 0x16801u, 16, false);
    registerTimed("op/primitivity, x^16+x^14+x^13+x^11+1", benchPolyTest, 0x16801u, 16, true);
    registerTimed("op/field construction, GF(256)", benchFieldInit);
}

}  // namespace nepdi_bench
