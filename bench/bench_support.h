// What the benchmarks share: fields built through the library, a code with
// its encoder, decoder and buffers, libfec's codec for the same code, damage
// patterns, and the flag that makes a failed correctness check fail the run.
#ifndef NEPDI_BENCH_SUPPORT_H
#define NEPDI_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "nepdi.h"

namespace nepdi_bench {

// RegisterBenchmark with one more statistic over repetitions: the fastest
// run. A shared machine only ever slows a run down, so with
// --benchmark_repetitions (and random interleaving) the minimum is the
// figure least disturbed by other load; the table prefers it.
template <class... Args>
benchmark::internal::Benchmark *registerTimed(const std::string &name, Args &&...args) {
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
        ->ComputeStatistics("min", [](const std::vector<double> &v) {
            double m = v.empty() ? 0.0 : v[0];
            for (double x : v) m = x < m ? x : m;
            return m;
        });
}

// Set by any benchmark whose result was wrong; main() then exits nonzero.
void markFailed(benchmark::State &state, const std::string &why);

// GF(2^m) built by nepsGFInit_8u from the polynomial's bit mask.
class Field {
public:
    Field(int m, uint32_t poly);
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;
    const NepsGFContext_8u *get() const { return reinterpret_cast<const NepsGFContext_8u *>(mem_.data()); }
    bool ok() const { return ok_; }

private:
    std::vector<uint8_t> mem_;
    bool ok_ = false;
};

// An (n, k) code with first root alpha^fcr, in this library and in libfec.
class Code {
public:
    Code(int m, uint32_t poly, int n, int k, int fcr);
    ~Code();
    Code(const Code &) = delete;
    Code &operator=(const Code &) = delete;

    bool ok() const { return ok_; }
    int n() const { return n_; }
    int k() const { return k_; }
    int q() const { return 1 << m_; }
    const NepsRSEncodeContext_8u *enc() const { return reinterpret_cast<const NepsRSEncodeContext_8u *>(enc_.data()); }
    const NepsRSDecodeContext_8u *dec() const { return reinterpret_cast<const NepsRSDecodeContext_8u *>(dec_.data()); }
    uint8_t *encBuf() { return encBuf_.data(); }
    uint8_t *bmBuf() { return bmBuf_.data(); }
    uint8_t *eeBuf() { return eeBuf_.data(); }
    void *fec() const { return fec_; }

private:
    int m_, n_, k_;
    bool ok_ = false;
    Field field_;
    std::vector<uint8_t> enc_, dec_, encBuf_, bmBuf_, eeBuf_;
    void *fec_ = nullptr;
};

inline std::vector<uint8_t> randomBytes(std::mt19937 &rng, int len, int q) {
    std::vector<uint8_t> v(static_cast<size_t>(len));
    for (auto &b : v) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(q));
    return v;
}

// nErr errors (each a nonzero change) and nEras erasures (set to a value that
// differs from the original) at distinct positions; returns the erasure list.
std::vector<int32_t> damage(std::mt19937 &rng, std::vector<uint8_t> &word, int q, int nErr, int nEras);

}  // namespace nepdi_bench

#endif
