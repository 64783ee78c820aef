// The codec's hot steps, the variant the library binds at load time against
// the portable scalar one, on the (255, 223) code over GF(256).
#include <cstring>
#include <vector>

#include "bench_support.h"
#include "rs/rs_kernels.h"

namespace nepdi_bench {

namespace {

using ParityFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using SyndFn = void (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, const uint8_t *, int32_t, uint8_t *);
using RootFn = int32_t (*)(const NepsGFContext_8u *, const uint8_t *, int32_t, int32_t, uint8_t *);

void benchParity(benchmark::State &state, ParityFn fn) {
    Code code(8, 0x11D, 255, 223, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    std::mt19937 rng(5);
    const std::vector<uint8_t> msg = randomBytes(rng, 223, 256);
    uint8_t parity[32], want[32];
    nepdi::rsParityScalar(code.enc()->pGF, code.enc()->genPoly.coeffs, 32, msg.data(), 223, want);
    for (auto _ : state) {
        fn(code.enc()->pGF, code.enc()->genPoly.coeffs, 32, msg.data(), 223, parity);
        benchmark::DoNotOptimize(parity);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(parity, want, 32) != 0) return markFailed(state, "parity differs from the scalar kernel");
    state.counters["msg_bytes"] = 223;
}

void benchSyndromes(benchmark::State &state, SyndFn fn) {
    Code code(8, 0x11D, 255, 223, 1);
    if (!code.ok()) return markFailed(state, "code setup");
    std::mt19937 rng(6);
    const std::vector<uint8_t> word = randomBytes(rng, 255, 256);
    uint8_t s[32], want[32];
    const NepsRSDecodeContext_8u *d = code.dec();
    nepdi::rsSyndromeValuesScalar(d->pGF, word.data(), 255, d->pRootTable, 32, want);
    for (auto _ : state) {
        fn(d->pGF, word.data(), 255, d->pRootTable, 32, s);
        benchmark::DoNotOptimize(s);
        benchmark::ClobberMemory();
    }
    if (std::memcmp(s, want, 32) != 0) return markFailed(state, "syndromes differ from the scalar kernel");
    state.counters["msg_bytes"] = 223;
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
        nepsGFExpAlpha_8u(static_cast<uint8_t>((i * 251 + 3) % 255), &X, f);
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
    if (count != d || wantCount != d || std::memcmp(list, want, static_cast<size_t>(d)) != 0)
        return markFailed(state, "root search differs from the scalar kernel");
    state.counters["msg_bytes"] = 223;
}

}  // namespace

void registerKernelBenchmarks() {
    benchmark::RegisterBenchmark("kernel/parity (255,223)@scalar", benchParity, nepdi::rsParityScalar);
    benchmark::RegisterBenchmark("kernel/parity (255,223)@selected", benchParity, nepdi::rsParity);
    benchmark::RegisterBenchmark("kernel/syndromes (255,223)@scalar", benchSyndromes, nepdi::rsSyndromeValuesScalar);
    benchmark::RegisterBenchmark("kernel/syndromes (255,223)@selected", benchSyndromes, nepdi::rsSyndromeValues);
    for (int d : {16, 32}) {
        const std::string name = "kernel/root search, degree " + std::to_string(d);
        benchmark::RegisterBenchmark((name + "@scalar").c_str(), benchRootSearch, nepdi::rsRootSearchScalar, d);
        benchmark::RegisterBenchmark((name + "@selected").c_str(), benchRootSearch, nepdi::rsRootSearch, d);
    }
}

}  // namespace nepdi_bench
