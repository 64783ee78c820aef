// The library's own rate, one call at a time on one thread, for comparison
// with the tool's end-to-end figures: nepsRSEncode_8u on 223-byte messages,
// nepsRSDecodeBM_8u on clean words and on words with 16 byte errors.
// Usage: nepdi_rs_codec_rate [MiB of data, default 256]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "nepdi.h"

// Builds one field, encoder and decoder context for the (255, 223) code, then times three loops
// over the same working set. Each context is sized by the library, placed in a byte vector and
// initialised; both codec contexts are built from the field, so it comes first. The loops depend
// on their order: encoding fills the code words that the clean pass decodes, and the damaged set
// is copied from them afterwards. A decode status other than nepOk ends the run with exit status
// 1.
int main(int argc, char **argv) {
    const double mib = argc > 1 ? std::atof(argv[1]) : 256.0;
    const int n = 255, k = 223;
    const uint8_t poly[9] = {1, 0, 1, 1, 1, 0, 0, 0, 1};  // x^8+x^4+x^3+x^2+1
    int32_t size = 0;
    nepsGFGetSize_8u(8, &size);
    std::vector<uint8_t> gfMem(size);
    auto *gf = reinterpret_cast<NepsGFContext_8u *>(gfMem.data());
    nepsGFInit_8u(8, poly, gf);
    nepsRSEncodeGetSize_8u(n, k, &size);
    std::vector<uint8_t> encMem(size);
    auto *enc = reinterpret_cast<NepsRSEncodeContext_8u *>(encMem.data());
    nepsRSEncodeInit_8u(n, k, gf, 1, enc);
    nepsRSDecodeGetSize_8u(n, k, &size);
    std::vector<uint8_t> decMem(size);
    auto *dec = reinterpret_cast<NepsRSDecodeContext_8u *>(decMem.data());
    nepsRSDecodeInit_8u(n, k, gf, 1, dec);
    nepsRSEncodeGetBufferSize_8u(enc, &size);
    std::vector<uint8_t> encBuf(size);
    nepsRSDecodeBMGetBufferSize_8u(dec, &size);
    std::vector<uint8_t> decBuf(size);

    // A working set of 1024 words, cycled, so the figure is the codec's and not memory's.
    const int words = 1024;
    std::mt19937 rng(1);
    std::vector<uint8_t> msgs(static_cast<size_t>(words) * k), cws(static_cast<size_t>(words) * n);
    for (auto &b : msgs) b = static_cast<uint8_t>(rng());
    // The default 256 MiB gives 268435456 / 223 = 1203746 calls. Below 1024 calls the later code
    // words stay all zero, which is itself a valid code word.
    const long calls = static_cast<long>(mib * 1048576.0 / k);
    using clock = std::chrono::steady_clock;
    auto rate = [&](clock::time_point t0) {
        double s = std::chrono::duration<double>(clock::now() - t0).count();
        // Counts the k data bytes of a call, not the n bytes of the code word, so the three
        // figures compare directly.
        return static_cast<double>(calls) * k / 1048576.0 / s;
    };

    auto t0 = clock::now();
    for (long i = 0; i < calls; ++i) {
        size_t w = static_cast<size_t>(i % words);
        nepsRSEncode_8u(&msgs[w * k], &cws[w * n], enc, encBuf.data());
    }
    std::printf("encode:                   %8.1f MiB/s of data (%ld calls)\n", rate(t0), calls);

    std::vector<uint8_t> word(n);
    t0 = clock::now();
    for (long i = 0; i < calls; ++i) {
        size_t w = static_cast<size_t>(i % words);
        if (nepsRSDecodeBM_8u(nullptr, 0, &cws[w * n], dec, decBuf.data()) != nepOk) return 1;
    }
    std::printf("decode, clean words:      %8.1f MiB/s of data\n", rate(t0));

    std::vector<uint8_t> damaged(cws);
    for (int w = 0; w < words; ++w)
        for (int e = 0; e < 16; ++e) damaged[static_cast<size_t>(w) * n + static_cast<size_t>(e * 15 + w % 15)] ^= 0x5A;
    t0 = clock::now();
    for (long i = 0; i < calls; ++i) {
        size_t w = static_cast<size_t>(i % words);
        // The decoder corrects the word in place, so each call needs a fresh damaged copy; the
        // copying is part of the measured time.
        std::copy_n(&damaged[w * n], n, word.begin());
        if (nepsRSDecodeBM_8u(nullptr, 0, word.data(), dec, decBuf.data()) != nepOk) return 1;
    }
    std::printf("decode, 16 errors a word: %8.1f MiB/s of data\n", rate(t0));
    return 0;
}
