// The codec's hot steps, the variant the library binds at load time against
// the portable scalar one: on the (255, 223) code over GF(256), and on the
// short and narrow codes where per-call setup weighs most.
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "rs/rs_kernels.h"

namespace nepdi_bench {

namespace {

using ParityFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using SyndFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using RootFn = int32_t (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, int32_t, uint8_t *);

// There is no first root here: the benchmarks build each shape with first root alpha^1.
struct Shape {
    const char *name;
    int m;
    uint32_t poly;
    int n, k;
};

// The parity counts n - k are 32, 4, 2, 16 and 32 in this order, so (96,64) has the parity of the
// first code with a much shorter word.
const Shape kShapes[] = {{"(255,223)", 8, 0x11D, 255, 223},
                         {"GF(16) (15,11)", 4, 0x13, 15, 11},
                         {"(255,253)", 8, 0x11D, 255, 253},
                         {"(255,239)", 8, 0x11D, 255, 239},
                         {"(96,64)", 8, 0x11D, 96, 64}};

// Runs fn on the generator polynomial and field held in the encoder context, bypassing the public
// encode call. The expected parity comes from the scalar kernel before timing starts, and the
// comparison follows the loop, so neither is timed.
void benchParity(benchmark::State &state, ParityFn fn, Shape sh) {
    Code code(sh.m, sh.poly, sh.n, sh.k, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    const int t = sh.n - sh.k;
    std::mt19937 rng(5);
    const std::vector<uint8_t> msg = randomBytes(rng, sh.k, code.q());
    uint8_t parity[256], want[256];
    nepdi::rsParityScalar(code.enc()->pGF, code.enc()->genPoly.coeffs, t, msg.data(), sh.k, want);
    for (auto _ : state) {
        fn(code.enc()->pGF, code.enc()->genPoly.coeffs, t, msg.data(), sh.k, parity);
        // Together these two make the compiler treat the parity bytes as read, so it cannot drop
        // the kernel's stores.
        benchmark::DoNotOptimize(parity);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(parity, want, static_cast<size_t>(t)) != 0)
        return markFailed(state, "parity differs from the scalar kernel");
    state.counters["msg_bytes"] = sh.k;
}

void benchSyndromes(benchmark::State &state, SyndFn fn, Shape sh) {
    Code code(sh.m, sh.poly, sh.n, sh.k, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    const int t = sh.n - sh.k;
    std::mt19937 rng(6);
    // The word is random rather than encoded. Syndromes are defined for any word, and those of a
    // valid code word would all be zero, which would make the comparison weak.
    const std::vector<uint8_t> word = randomBytes(rng, sh.n, code.q());
    uint8_t s[256], want[256];
    const NepsRSDecodeContext_8u *d = code.dec();
    // The decoder's own root table is used, so the t values belong to the same roots the decoder
    // evaluates.
    nepdi::rsSyndromeValuesScalar(d->pGF, word.data(), sh.n, d->pRootTable, t, want);
    for (auto _ : state) {
        fn(d->pGF, word.data(), sh.n, d->pRootTable, t, s);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(s, want, static_cast<size_t>(t)) != 0)
        return markFailed(state, "syndromes differ from the scalar kernel");
    state.counters["msg_bytes"] = sh.k;
}

// The same from the word in code-word order, as the decoders take it.
void benchWordSyndromes(benchmark::State &state, SyndFn fn, Shape sh) {
    Code code(sh.m, sh.poly, sh.n, sh.k, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    const int t = sh.n - sh.k;
    std::mt19937 rng(6);
    const std::vector<uint8_t> word = randomBytes(rng, sh.n, code.q());
    // The plain kernel takes the symbols in the opposite order, so the reference gets a reversed
    // copy: with n = 15, symbol 0 moves to index 14. The timed kernel reads the word as it is and
    // must reach the same values. Both kinds share one signature, so the compiler will not notice
    // if they are swapped at registration.
    const std::vector<uint8_t> reversed(word.rbegin(), word.rend());
    uint8_t s[256], want[256];
    const NepsRSDecodeContext_8u *d = code.dec();
    nepdi::rsSyndromeValuesScalar(d->pGF, reversed.data(), sh.n, d->pRootTable, t, want);
    for (auto _ : state) {
        fn(d->pGF, word.data(), sh.n, d->pRootTable, t, s);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(s, want, static_cast<size_t>(t)) != 0)
        return markFailed(state, "code-word-order syndromes differ from the scalar kernel");
    state.counters["msg_bytes"] = sh.k;
}

// A locator of degree d with d roots at code-word positions spread over the word.
void benchRootSearch(benchmark::State &state, RootFn fn, int d) {
    Code code(8, 0x11D, 255, 223, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    const NepsGFContext_8u *f = code.dec()->pGF;
    std::vector<uint8_t> L(static_cast<size_t>(d + 1), 0);
    L[0] = 1;
    for (int i = 0; i < d; ++i) {
        // L *= (1 + X x) with X = alpha^j, j spread over 0 ... 254.
        uint8_t X = 0;
        // The exponents run 3, 254, 250, ... Since 251 and 255 have no common factor, they do not
        // repeat for i below 255, so the d roots are distinct.
        nepsGFExpAlpha_8u(static_cast<uint8_t>((i * 251 + 3) % 255), &X, f);
        // Going down keeps L[t-1] at its old value until it has been used; going up would multiply
        // X in repeatedly. From 1 + X x, a second factor with Y gives L[2] = XY, then L[1] = X ^
        // Y.
        for (int t = i + 1; t >= 1; --t) {
            uint8_t p = 0;
            nepsGFMul_8u(L[static_cast<size_t>(t - 1)], X, &p, f);
            L[static_cast<size_t>(t)] ^= p;
        }
    }
    uint8_t list[256], want[256];
    const int32_t wantCount = nepdi::rsRootSearchScalar(f, L.data(), d, 255, want);
    int32_t count = 0;
    for (auto _ : state) {
        count = fn(f, L.data(), d, 255, list);
        benchmark::DoNotOptimize(list);
        benchmark::ClobberMemory();
    }
    // The counts are tested first, so memcmp compares d entries that both searches reported. The
    // positions must agree in order too, not just as a set.
    if (count != d || wantCount != d || std::memcmp(list, want, static_cast<size_t>(d)) != 0)
        return markFailed(state, "root search differs from the scalar kernel");
    // The k of the (255,223) code, fixed here because this benchmark takes no Shape.
    state.counters["msg_bytes"] = 223;
}

}  // namespace

// Both runs of a pair share the name up to the @ and differ only in the kernel passed, so the
// suffix tells the scalar variant from the bound one.
void registerKernelBenchmarks() {
    for (const Shape &sh : kShapes) {
        const std::string name = std::string("kernel/parity ") + sh.name;
        registerTimed(name + "@scalar", benchParity, nepdi::rsParityScalar, sh);
        registerTimed(name + "@selected", benchParity, nepdi::rsParity, sh);
    }
    for (const Shape &sh : kShapes) {
        const std::string name = std::string("kernel/syndromes ") + sh.name;
        registerTimed(name + "@scalar", benchSyndromes, nepdi::rsSyndromeValuesScalar, sh);
        registerTimed(name + "@selected", benchSyndromes, nepdi::rsSyndromeValues, sh);
    }
    for (const Shape &sh : kShapes) {
        const std::string name = std::string("kernel/syndromes, code-word order ") + sh.name;
        registerTimed(name + "@scalar", benchWordSyndromes, nepdi::rsWordSyndromeValuesScalar, sh);
        registerTimed(name + "@selected", benchWordSyndromes, nepdi::rsWordSyndromeValues, sh);
    }
    // With 32 parity symbols, degree 16 is the most errors the code corrects at unknown places,
    // and 32 the most erasures.
    for (int d : {16, 32}) {
        const std::string name = "kernel/root search, degree " + std::to_string(d);
        registerTimed(name + "@scalar", benchRootSearch, nepdi::rsRootSearchScalar, d);
        registerTimed(name + "@selected", benchRootSearch, nepdi::rsRootSearch, d);
    }
}

}  // namespace nepdi_bench
