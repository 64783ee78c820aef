/*
 * Builds the field and code objects the benchmarks run on, damages words for them and records
 * failures. Code constructs its Field first, then gives the encoder and decoder contexts that
 * field and one first root, and hands libfec the same polynomial and root exponent. A library
 * error does not throw; it leaves ok() false, which callers check before using the contexts. A
 * failure mark stays in one process-wide flag that decides the exit status after the benchmarks
 * have run.
 */
#include "bench_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>

extern "C" {
#include <fec.h>
}

namespace nepdi_bench {

namespace {
std::atomic<bool> anyFailure{false};
}

bool runFailed() { return anyFailure.load(); }

void markFailed(benchmark::State &state, const std::string &why) {
    anyFailure = true;
    std::fprintf(stderr, "FAILED: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
}

// Bit i of poly becomes coeffs[i], so 0x11D turns into 1,0,1,1,1,0,0,0,1, lowest power first.
Field::Field(int m, uint32_t poly) {
    int32_t size = 0;
    if (nepsGFGetSize_8u(m, &size) != nepOk) return;
    mem_.assign(static_cast<size_t>(size), 0);
    uint8_t coeffs[9] = {};
    for (int i = 0; i <= m; ++i) coeffs[i] = static_cast<uint8_t>((poly >> i) & 1u);
    ok_ = nepsGFInit_8u(m, coeffs, reinterpret_cast<NepsGFContext_8u *>(mem_.data())) == nepOk;
}

Code::Code(int m, uint32_t poly, int n, int k, int fcr) : m_(m), n_(n), k_(k), field_(m, poly) {
    if (!field_.ok()) return;
    uint8_t root = 0;
    if (nepsGFExpAlpha_8u(static_cast<uint8_t>(fcr), &root, field_.get()) != nepOk) return;
    int32_t size = 0;
    // After the first failure the && chain skips the later library calls, and the assigns below
    // just reuse the last size.
    bool ok = nepsRSEncodeGetSize_8u(n, k, &size) == nepOk;
    enc_.assign(static_cast<size_t>(size), 0);
    auto *enc = reinterpret_cast<NepsRSEncodeContext_8u *>(enc_.data());
    ok = ok && nepsRSEncodeInit_8u(n, k, field_.get(), root, enc) == nepOk;
    ok = ok && nepsRSEncodeGetBufferSize_8u(enc, &size) == nepOk;
    encBuf_.assign(static_cast<size_t>(size), 0);
    ok = ok && nepsRSDecodeGetSize_8u(n, k, &size) == nepOk;
    dec_.assign(static_cast<size_t>(size), 0);
    auto *dec = reinterpret_cast<NepsRSDecodeContext_8u *>(dec_.data());
    ok = ok && nepsRSDecodeInit_8u(n, k, field_.get(), root, dec) == nepOk;
    ok = ok && nepsRSDecodeBMGetBufferSize_8u(dec, &size) == nepOk;
    bmBuf_.assign(static_cast<size_t>(size), 0);
    ok = ok && nepsRSDecodeEEGetBufferSize_8u(dec, &size) == nepOk;
    eeBuf_.assign(static_cast<size_t>(size), 0);
    // libfec's block is 2^m - 1 symbols; a shorter code pads at the front.
    fec_ = init_rs_char(m, static_cast<int>(poly), fcr, 1, n - k, (1 << m) - 1 - n);
    ok_ = ok && fec_ != nullptr;
}

Code::~Code() {
    if (fec_) free_rs_char(fec_);
}

// The shuffle makes the positions distinct: the first nErr become errors, the next nEras erasures.
// Their sum must not exceed the word length.
std::vector<int32_t> damage(std::mt19937 &rng, std::vector<uint8_t> &word, int q, int nErr, int nEras) {
    std::vector<int32_t> pos(word.size());
    std::iota(pos.begin(), pos.end(), 0);
    std::shuffle(pos.begin(), pos.end(), rng);
    for (int i = 0; i < nErr + nEras; ++i) {
        uint8_t &b = word[static_cast<size_t>(pos[static_cast<size_t>(i)])];
        // The mask lies in 1 ... q-1, so the XOR changes the symbol and stays inside the field, q
        // being a power of two.
        b = static_cast<uint8_t>(b ^ (1 + rng() % static_cast<unsigned>(q - 1)));
    }
    return std::vector<int32_t>(pos.begin() + nErr, pos.begin() + nErr + nEras);
}

}  // namespace nepdi_bench
