// One decoder context shared by several threads, each with its own words and
// work buffers, gives the results of decoding the same words one by one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "rs_fixture.h"

using namespace nepdi_test;

// The expected values come from a sequential run of the same decoder, so this test shows that
// sharing the context changes nothing. It does not itself compare the results with the words that
// were encoded.
TEST(RsDecodeThreads, SharedContextGivesSequentialResults) {
    RsCode code(8, 0x11D, 255, 223, 1);
    ASSERT_TRUE(code.ok());
    constexpr int kThreads = 8;
    constexpr int kWords = 40;
    struct Job {
        std::vector<uint8_t> word;
        std::vector<int32_t> eras;
    };
    std::vector<Job> jobs;
    std::mt19937 rng(2024);
    for (int i = 0; i < kThreads * kWords; ++i) {
        Job j{code.encode(randomMessage(rng, 223, 256)), {}};
        // For i = 2 there are 2 erasures and 15 errors, 2 * 15 + 2 = 32, just at the bound. Each i
        // divisible by 3 gets 17 errors, which is beyond it with any number of erasures.
        const int nEras = i % 20;
        const int nErr = (i % 3 == 0) ? 17 : (32 - nEras) / 2;  // some beyond the bound
        j.eras = damage(rng, j.word, 256, nErr, nEras);
        jobs.push_back(std::move(j));
    }
    // Handles jobs from up to but not including to. Callers must size out and st beforehand:
    // threads then write separate elements and no vector grows while others use it. The jobs are
    // only read.
    const auto decodeAll = [&](int which, std::vector<std::vector<uint8_t>> &out, std::vector<NepStatus> &st,
                               int from, int to) {
        // Local to the call, so each thread has a work buffer of its own.
        std::vector<uint8_t> buf(which == 0 ? code.bmBuf().size() : code.eeBuf().size());
        for (int i = from; i < to; ++i) {
            out[static_cast<size_t>(i)] = jobs[static_cast<size_t>(i)].word;
            const auto &e = jobs[static_cast<size_t>(i)].eras;
            const auto fn = which == 0 ? nepsRSDecodeBM_8u : nepsRSDecodeEE_8u;
            st[static_cast<size_t>(i)] = fn(e.data(), static_cast<int32_t>(e.size()),
                                            out[static_cast<size_t>(i)].data(), code.dec(), buf.data());
        }
    };
    const size_t total = jobs.size();
    for (int which = 0; which < 2; ++which) {
        std::vector<std::vector<uint8_t>> seqOut(total), parOut(total);
        std::vector<NepStatus> seqSt(total), parSt(total);
        decodeAll(which, seqOut, seqSt, 0, static_cast<int>(total));
        std::vector<std::thread> threads;
        // Thread t takes jobs t * 40 to t * 40 + 39, so the eight ranges cover all 320 without
        // overlap. std::ref is needed because std::thread would otherwise copy the output vectors.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(decodeAll, which, std::ref(parOut), std::ref(parSt), t * kWords, (t + 1) * kWords);
        // All threads must have finished before the results are compared.
        for (auto &th : threads) th.join();
        EXPECT_EQ(parSt, seqSt) << (which == 0 ? "BM" : "EE");
        EXPECT_EQ(parOut, seqOut) << (which == 0 ? "BM" : "EE");
    }
}
