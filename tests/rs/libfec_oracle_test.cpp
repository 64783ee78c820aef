// Encoder and decoders against an independent implementation (Debian's
// libfec) and against the correction bound, over many codes: fields of 16 to
// 256 elements, several primitive polynomials each, first roots alpha^fcr,
// full-length and shortened codes, n - k from 1 to 40.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rs_fixture.h"

extern "C" {
#include <fec.h>
}

using namespace nepdi_test;

namespace {

// One code of the sweep. Both tests derive n = 2^m - 1 - pad and k = n - nk from it in the same
// way.
struct CodeCase {
    int m;
    uint32_t poly;
    int fcr;  // first root alpha^fcr
    int nk;
    int pad;  // n = 2^m - 1 - pad
};

// Pairs the fields with the parity counts that fit them and emits two codes for a pair, one
// full-length and one shortened. The counter i advances once per kept pair and picks first roots
// and pads without randomness, so the list is the same on every run.
std::vector<CodeCase> codeCases() {
    const struct {
        int m;
        uint32_t poly;
    } fields[] = {{4, 0x13}, {4, 0x19}, {5, 0x25}, {5, 0x3D}, {6, 0x43}, {6, 0x67},
                  {7, 0x89}, {7, 0x83}, {8, 0x11D}, {8, 0x12B}, {8, 0x163}};
    const int nks[] = {1, 2, 3, 4, 5, 8, 13, 16, 32, 33, 40};
    const int fcrs[] = {0, 1, 2, 7};
    std::vector<CodeCase> out;
    int i = 0;
    for (const auto &f : fields) {
        const int N = (1 << f.m) - 1;
        for (int nk : nks) {
            // With nk <= N - 2, maxPad below is at least 1 and the modulo is defined. For m = 4, N
            // = 15: nk = 13 stays with maxPad 1, nk = 16 is dropped.
            if (nk >= N - 1) continue;
            // Every fifth pair starts at alpha^(N-1) = alpha^-1, so a run of two or more roots
            // wraps through alpha^0.
            const int fcr = (i % 5 == 4) ? N - 1 : fcrs[i % 4];
            out.push_back({f.m, f.poly, fcr, nk, 0});
            // A shortened variant: the message keeps at least one byte.
            const int maxPad = N - nk - 1;
            // The pad falls in 1 ... maxPad. For i = 1 (m = 4, nk = 2) maxPad is 12 and 37 % 12 =
            // 1, so pad = 2, n = 13 and k = 11.
            out.push_back({f.m, f.poly, fcrs[(i + 1) % 4], nk, 1 + (i * 37) % maxPad});
            ++i;
        }
    }
    return out;
}

// Owns a libfec codec handle. Copying is deleted because two owners would free the same handle
// twice.
class FecCode {
public:
    // The fourth argument, 1, makes successive roots differ by a factor alpha, the spacing
    // RsCode::isCodeWord assumes too. A rejected parameter set leaves rs_ null, which the test
    // asserts against.
    FecCode(const CodeCase &c) : rs_(init_rs_char(c.m, static_cast<int>(c.poly), c.fcr, 1, c.nk, c.pad)) {}
    ~FecCode() {
        if (rs_) free_rs_char(rs_);
    }
    FecCode(const FecCode &) = delete;
    FecCode &operator=(const FecCode &) = delete;
    void *get() const { return rs_; }

private:
    void *rs_;
};

}  // namespace

TEST(RsOracle, ParityMatchesLibfecAndBothDecodersRepairWithinTheBound) {
    for (const CodeCase &c : codeCases()) {
        const int N = (1 << c.m) - 1;
        const int n = N - c.pad;
        const int k = n - c.nk;
        SCOPED_TRACE(::testing::Message() << "m=" << c.m << " poly=0x" << std::hex << c.poly << std::dec
                                          << " fcr=" << c.fcr << " n=" << n << " k=" << k);
        FecCode fec(c);
        ASSERT_NE(fec.get(), nullptr);
        // First root alpha^fcr, computed independently of the library.
        uint32_t root = 1;
        // Alpha is the element 2 here. For 0x13 and fcr = 7 the powers run 2, 4, 8, 3, 6, 12, 11,
        // so root ends as 11.
        for (int i = 0; i < c.fcr; ++i) root = slowMul(root, 2, c.poly, c.m);
        RsCode rs(c.m, c.poly, n, k, static_cast<uint8_t>(root));
        ASSERT_TRUE(rs.ok());

        // Seeded from the code's parameters, so a failing case repeats with the same data.
        std::mt19937 rng(static_cast<unsigned>(c.m * 7919 + c.nk * 131 + c.pad * 17 + c.fcr));
        for (int trial = 0; trial < 20; ++trial) {
            const std::vector<uint8_t> msg = randomMessage(rng, k, 1 << c.m);
            const std::vector<uint8_t> cw = rs.encode(msg);
            ASSERT_EQ(cw.size(), static_cast<size_t>(n));
            std::vector<uint8_t> parity(static_cast<size_t>(c.nk));
            std::vector<uint8_t> data = msg;
            encode_rs_char(fec.get(), data.data(), parity.data());
            ASSERT_TRUE(std::equal(msg.begin(), msg.end(), cw.begin()));
            ASSERT_TRUE(std::equal(parity.begin(), parity.end(), cw.begin() + k)) << "trial " << trial;

            // Within 2*nu + e <= n - k, from all erasures to all errors.
            const int nEras = static_cast<int>(rng() % static_cast<unsigned>(c.nk + 1));
            // The largest nErr keeps 2*nErr + nEras <= nk. With nk = 5 and nEras = 2 the draw is 0
            // or 1, and 2*1 + 2 = 4 fits.
            const int nErr = static_cast<int>(rng() % static_cast<unsigned>((c.nk - nEras) / 2 + 1));
            std::vector<uint8_t> word = cw;
            const std::vector<int32_t> eras = damage(rng, word, 1 << c.m, nErr, nEras);
            // The decoders work in place, so each gets its own copy of the damaged word.
            std::vector<uint8_t> bm = word, ee = word;
            EXPECT_EQ(rs.decodeBM(bm, eras), nepOk) << nErr << " errors, " << nEras << " erasures";
            EXPECT_EQ(bm, cw);
            EXPECT_EQ(rs.decodeEE(ee, eras), nepOk) << nErr << " errors, " << nEras << " erasures";
            EXPECT_EQ(ee, cw);
        }
    }
}

// Beyond the bound a decoder may fail or find another code word; it must
// never hand back a word that is not a code word, nor touch the word when it
// fails.
TEST(RsOracle, BeyondTheBoundEitherUncorrectableAndUnchangedOrACodeWord) {
    for (const CodeCase &c : codeCases()) {
        const int N = (1 << c.m) - 1;
        const int n = N - c.pad;
        const int k = n - c.nk;
        uint32_t root = 1;
        for (int i = 0; i < c.fcr; ++i) root = slowMul(root, 2, c.poly, c.m);
        RsCode rs(c.m, c.poly, n, k, static_cast<uint8_t>(root));
        ASSERT_TRUE(rs.ok());
        SCOPED_TRACE(::testing::Message() << "m=" << c.m << " fcr=" << c.fcr << " n=" << n << " k=" << k);
        std::mt19937 rng(static_cast<unsigned>(c.m * 31 + c.nk * 1009 + c.pad));
        for (int trial = 0; trial < 20; ++trial) {
            const std::vector<uint8_t> cw = rs.encode(randomMessage(rng, k, 1 << c.m));
            const int nEras = static_cast<int>(rng() % static_cast<unsigned>(c.nk + 1));
            // The smallest count that breaks the bound: nk = 5 and nEras = 2 give 2, and 2*2 + 2 =
            // 6 > 5.
            const int minErr = (c.nk - nEras) / 2 + 1;
            // Errors and erasures take distinct positions, so damage() needs nErr + nEras <= n.
            const int maxErr = std::min(n - nEras, minErr + 4);
            if (minErr > maxErr) continue;
            const int nErr = minErr + static_cast<int>(rng() % static_cast<unsigned>(maxErr - minErr + 1));
            std::vector<uint8_t> word = cw;
            const std::vector<int32_t> eras = damage(rng, word, 1 << c.m, nErr, nEras);
            for (int which = 0; which < 2; ++which) {
                std::vector<uint8_t> out = word;
                const NepStatus st = which == 0 ? rs.decodeBM(out, eras) : rs.decodeEE(out, eras);
                SCOPED_TRACE(which == 0 ? "BM" : "EE");
                if (st == nepErrUncorrectable) {
                    EXPECT_EQ(out, word);
                } else {
                    // The result is not compared with cw: another code word is a legitimate answer
                    // here.
                    ASSERT_EQ(st, nepOk);
                    EXPECT_TRUE(rs.isCodeWord(out));
                }
            }
        }
    }
}
