// Many threads at once on one field, one encoder and one decoder: every
// result equals the one computed sequentially beforehand, and the shared
// contexts are never written. Run under ThreadSanitizer as well, which
// reports any write that races with another thread's use.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include "nepdi.h"

namespace {

constexpr int kThreads = 8;

// Owns the bytes of a field context. The context holds addresses of its tables, so it should be
// moved rather than copied: a moved vector keeps its heap block, while a copy's pointers would
// still lead into the first buffer.
struct Field {
    std::vector<uint8_t> mem;
    const NepsGFContext_8u *get() const { return reinterpret_cast<const NepsGFContext_8u *>(mem.data()); }
};

Field makeField(int m, uint32_t poly) {
    int32_t size = 0;
    EXPECT_EQ(nepsGFGetSize_8u(m, &size), nepOk);
    Field f;
    f.mem.assign(static_cast<size_t>(size), 0);
    // Nine slots hold the coefficients for m up to 8, lowest power first.
    uint8_t coeffs[9];
    for (int i = 0; i <= m; ++i) coeffs[i] = static_cast<uint8_t>(poly >> i & 1);
    EXPECT_EQ(nepsGFInit_8u(m, coeffs, reinterpret_cast<NepsGFContext_8u *>(f.mem.data())), nepOk);
    return f;
}

// Holds both contexts and the work buffer sizes they ask for. n and k have no value until
// makeCodec sets them.
struct Codec {
    std::vector<uint8_t> encMem, decMem;
    int32_t n, k, encBuf = 0, bmBuf = 0, eeBuf = 0;
    const NepsRSEncodeContext_8u *enc() const { return reinterpret_cast<const NepsRSEncodeContext_8u *>(encMem.data()); }
    const NepsRSDecodeContext_8u *dec() const { return reinterpret_cast<const NepsRSDecodeContext_8u *>(decMem.data()); }
};

Codec makeCodec(const Field &f, int32_t n, int32_t k, uint8_t root) {
    Codec c;
    c.n = n;
    c.k = k;
    int32_t size = 0;
    EXPECT_EQ(nepsRSEncodeGetSize_8u(n, k, &size), nepOk);
    c.encMem.assign(static_cast<size_t>(size), 0);
    EXPECT_EQ(nepsRSEncodeInit_8u(n, k, f.get(), root, reinterpret_cast<NepsRSEncodeContext_8u *>(c.encMem.data())),
              nepOk);
    EXPECT_EQ(nepsRSDecodeGetSize_8u(n, k, &size), nepOk);
    c.decMem.assign(static_cast<size_t>(size), 0);
    EXPECT_EQ(nepsRSDecodeInit_8u(n, k, f.get(), root, reinterpret_cast<NepsRSDecodeContext_8u *>(c.decMem.data())),
              nepOk);
    // The buffer sizes are read out of the contexts, so these queries must follow both
    // initialisations.
    EXPECT_EQ(nepsRSEncodeGetBufferSize_8u(c.enc(), &c.encBuf), nepOk);
    EXPECT_EQ(nepsRSDecodeBMGetBufferSize_8u(c.dec(), &c.bmBuf), nepOk);
    EXPECT_EQ(nepsRSDecodeEEGetBufferSize_8u(c.dec(), &c.eeBuf), nepOk);
    return c;
}

// One unit of work and the answers the sequential run gave for it.
struct Job {
    std::vector<uint8_t> msg, codeWord, received;
    std::vector<int32_t> erasures;
    NepStatus bmStatus = 0, eeStatus = 0;
    std::vector<uint8_t> bmWord, eeWord;
};

// Runs one decoder on a private copy of the received word with a work buffer of its own, so only
// the contexts are shared between threads. With inBuffer set, the word lies at the start of the
// work buffer, and the result must be the same as with separate memory.
NepStatus decode(const Codec &c, bool bm, const Job &job, bool inBuffer, std::vector<uint8_t> &out) {
    std::vector<uint8_t> buffer(static_cast<size_t>(bm ? c.bmBuf : c.eeBuf));
    std::vector<uint8_t> word(job.received);
    uint8_t *w = word.data();
    if (inBuffer) {
        std::memcpy(buffer.data(), word.data(), word.size());
        w = buffer.data();
    }
    // Without erasures the decoder gets a null list and a count of 0.
    const int32_t *list = job.erasures.empty() ? nullptr : job.erasures.data();
    const int32_t count = static_cast<int32_t>(job.erasures.size());
    const NepStatus st = bm ? nepsRSDecodeBM_8u(list, count, w, c.dec(), buffer.data())
                            : nepsRSDecodeEE_8u(list, count, w, c.dec(), buffer.data());
    // The word is corrected in place, so it is copied out before the local buffers go. This
    // happens for a refusal too, which lets the caller compare what a failed decode leaves behind.
    out.assign(w, w + c.n);
    return st;
}

// Words with errors and erasures inside the bound, a few beyond it, so that
// both the repairing and the refusing paths run in parallel.
std::vector<Job> makeJobs(const Codec &c, int q, int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Job> jobs(static_cast<size_t>(count));
    const int32_t nk = c.n - c.k;
    for (int j = 0; j < count; ++j) {
        Job &job = jobs[j];
        job.msg.resize(static_cast<size_t>(c.k));
        for (uint8_t &b : job.msg) b = static_cast<uint8_t>(rng() % q);
        job.codeWord.resize(static_cast<size_t>(c.n));
        std::vector<uint8_t> buffer(static_cast<size_t>(c.encBuf));
        EXPECT_EQ(nepsRSEncode_8u(job.msg.data(), job.codeWord.data(), c.enc(), buffer.data()), nepOk);
        job.received = job.codeWord;
        std::vector<int32_t> pos(static_cast<size_t>(c.n));
        for (int32_t i = 0; i < c.n; ++i) pos[i] = i;
        // Shuffling gives distinct positions: the first e become erasures and the next nu become
        // errors, so the two never overlap.
        std::shuffle(pos.begin(), pos.end(), rng);
        // One job in five goes beyond the bound, which makes 8 of 40.
        const bool beyond = j % 5 == 4;
        const int32_t e = static_cast<int32_t>(rng() % (nk + 1));
        // A word can be repaired while e + 2 * nu <= n - k. With n - k = 6 and e = 3, nu is 0 or 1
        // inside the bound; beyond it nu = 2, and 3 + 4 = 7 exceeds 6.
        const int32_t nu = beyond ? (nk - e) / 2 + 1 : static_cast<int32_t>(rng() % ((nk - e) / 2 + 1));
        for (int32_t i = 0; i < e + nu && i < c.n; ++i) {
            // XOR with a value from 1 to q - 1 always changes the symbol and keeps it inside the
            // field, so erased places are really wrong as well.
            job.received[pos[i]] = static_cast<uint8_t>(job.received[pos[i]] ^ (1 + rng() % (q - 1)));
            if (i < e) job.erasures.push_back(pos[i]);
        }
        job.bmStatus = decode(c, true, job, false, job.bmWord);
        job.eeStatus = decode(c, false, job, false, job.eeWord);
        // Beyond the bound no particular outcome is demanded; the recorded status and word merely
        // have to repeat in the threads.
        if (!beyond) {
            EXPECT_EQ(job.bmStatus, nepOk);
            EXPECT_EQ(job.bmWord, job.codeWord);
        }
    }
    return jobs;
}

// Runs every job on every thread, each thread starting elsewhere in the list,
// and counts the results that differ from the sequential ones.
int parallelMismatches(const Codec &c, const std::vector<Job> &jobs, int rounds) {
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because all threads are joined before this function returns.
        threads.emplace_back([&, t] {
            std::vector<uint8_t> word(static_cast<size_t>(c.n)), out;
            std::vector<uint8_t> buffer(static_cast<size_t>(c.encBuf));
            for (int r = 0; r < rounds; ++r) {
                for (size_t i = 0; i < jobs.size(); ++i) {
                    // With 40 jobs the eight threads start at 0, 7, 14, 21, 28, 35, 2 and 9, so
                    // they work on different jobs side by side.
                    const Job &job = jobs[(i + static_cast<size_t>(t) * 7) % jobs.size()];
                    // The word's placement alternates from round to round and between neighbouring
                    // threads. The reference answers were all taken with separate memory.
                    const bool inBuffer = (r + t) % 2 == 1;
                    if (nepsRSEncode_8u(job.msg.data(), word.data(), c.enc(), buffer.data()) != nepOk ||
                        word != job.codeWord)
                        ++mismatches;
                    if (decode(c, true, job, inBuffer, out) != job.bmStatus || out != job.bmWord) ++mismatches;
                    if (decode(c, false, job, inBuffer, out) != job.eeStatus || out != job.eeWord) ++mismatches;
                }
            }
        });
    }
    for (std::thread &th : threads) th.join();
    return mismatches.load();
}

struct CodeCase {
    int m;
    uint32_t poly;
    int32_t n, k;
    uint8_t root;
};

// Named, so that GoogleTest does not print the case's padding bytes.
void PrintTo(const CodeCase &c, std::ostream *os) {
    *os << "GF(2^" << c.m << ")/0x" << std::hex << c.poly << std::dec << " (" << c.n << ", " << c.k << "), root "
        << int{c.root};
}

class SharedCodec : public ::testing::TestWithParam<CodeCase> {};

// Each case makes 8 * 10 * 40 = 3200 passes over a job, each with one encoding and two decodings.
TEST_P(SharedCodec, ThreadsGetTheSequentialResultsAndLeaveTheContextsAlone) {
    const CodeCase cc = GetParam();
    const Field field = makeField(cc.m, cc.poly);
    const Codec codec = makeCodec(field, cc.n, cc.k, cc.root);
    // The seed follows from the case alone, so a failing case sees the same random stream when run
    // again.
    const std::vector<Job> jobs = makeJobs(codec, 1 << cc.m, 40, cc.poly * 31u + static_cast<uint32_t>(cc.n));
    // Copied after the sequential run and before any thread starts, so the comparisons below cover
    // the threaded phase.
    const std::vector<uint8_t> fieldBefore(field.mem), encBefore(codec.encMem), decBefore(codec.decMem);

    EXPECT_EQ(parallelMismatches(codec, jobs, 10), 0);
    EXPECT_EQ(field.mem, fieldBefore);
    EXPECT_EQ(codec.encMem, encBefore);
    EXPECT_EQ(codec.decMem, decBefore);
}

// The codes have 32, 16 and 6 check symbols, and the last one works over GF(16).
INSTANTIATE_TEST_SUITE_P(Codes, SharedCodec,
                         ::testing::Values(CodeCase{8, 0x11D, 255, 223, 1},  // the full-length code
                                           CodeCase{8, 0x11B, 40, 24, 7},    // alpha = 3, shortened
                                           CodeCase{4, 0x13, 15, 9, 3}));

// Field construction (and with it the two polynomial tests and their work
// memory) on many threads at once, each on its own contexts, with one shared
// polynomial read by all of them: every table equals the sequential one.
TEST(SharedReads, ConstructionAndPolynomialReadsMatchSequential) {
    // The 128 patterns of degree 8 with constant term 1. Reducible ones are among them, such as
    // 0x101 = (x + 1)^8.
    std::vector<uint32_t> polys;
    for (uint32_t p = 0x101; p < 0x200; p += 2) polys.push_back(p);
    std::vector<NepStatus> status(polys.size());
    std::vector<std::vector<uint8_t>> tables(polys.size());
    for (size_t i = 0; i < polys.size(); ++i) {
        std::vector<uint8_t> mem(552);
        uint8_t coeffs[9];
        for (int b = 0; b <= 8; ++b) coeffs[b] = static_cast<uint8_t>(polys[i] >> b & 1);
        status[i] = nepsGFInit_8u(8, coeffs, reinterpret_cast<NepsGFContext_8u *>(mem.data()));
        // The 552 bytes are a 40-byte header and two tables of 256. The header is left out because
        // it holds table addresses, which differ from buffer to buffer.
        tables[i].assign(mem.begin() + 40, mem.end());
    }

    const Field field = makeField(8, 0x11D);
    std::vector<uint8_t> polyMem(33 + 16);
    auto *shared = reinterpret_cast<NepsPolyGFContext_8u *>(polyMem.data());
    ASSERT_EQ(nepsPolyGFInit_8u(field.get(), 16, shared), nepOk);
    const uint8_t coeffs[] = {7, 0, 3, 1, 0, 0, 9, 1};  // degree 7
    ASSERT_EQ(nepsPolyGFSetCoeffs_8u(coeffs, 7, shared), nepOk);
    // Seven slots suffice, as a nonzero polynomial of degree 7 has at most seven roots in a field.
    uint8_t wantRoots[7];
    int32_t wantCount = 0;
    ASSERT_EQ(nepsPolyGFRoots_8u(shared, wantRoots, &wantCount), nepOk);
    // Holds the value at every element of GF(256), so a thread can check any e by lookup.
    uint8_t wantValues[256];
    for (int e = 0; e < 256; ++e) ASSERT_EQ(nepsPolyGFValue_8u(shared, static_cast<uint8_t>(e), &wantValues[e]), nepOk);
    const std::vector<uint8_t> polyBefore(polyMem);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint8_t> mem(552);
            for (size_t j = 0; j < polys.size(); ++j) {
                const size_t i = (j + static_cast<size_t>(t) * 13) % polys.size();
                uint8_t c[9];
                for (int b = 0; b <= 8; ++b) c[b] = static_cast<uint8_t>(polys[i] >> b & 1);
                const NepStatus st = nepsGFInit_8u(8, c, reinterpret_cast<NepsGFContext_8u *>(mem.data()));
                // mem is reused for each polynomial, so the tables are compared only after a
                // success; otherwise just the status has to match.
                if (st != status[i] || (st == nepOk && !std::equal(tables[i].begin(), tables[i].end(), mem.begin() + 40)))
                    ++mismatches;
                uint8_t roots[7];
                int32_t count = 0;
                uint8_t v = 0;
                // The cast wraps modulo 256 and spreads the arguments: i = 10 and t = 3 give 373,
                // which becomes 117.
                const uint8_t e = static_cast<uint8_t>(i * 37 + static_cast<size_t>(t));
                // The count is checked before memcmp uses it as a length, so the comparison never
                // runs past the seven slots.
                if (nepsPolyGFRoots_8u(shared, roots, &count) != nepOk || count != wantCount ||
                    std::memcmp(roots, wantRoots, static_cast<size_t>(count)) != 0 ||
                    nepsPolyGFValue_8u(shared, e, &v) != nepOk || v != wantValues[e])
                    ++mismatches;
            }
        });
    }
    for (std::thread &th : threads) th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(polyMem, polyBefore);
}

}  // namespace
