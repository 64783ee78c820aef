// A Reed-Solomon code over a hand-filled test field, with its encoder,
// decoder and work buffers, plus an independent code-word test (slow
// arithmetic, no library tables) and pattern helpers for the decoder tests.
#ifndef NEPDI_TEST_RS_FIXTURE_H
#define NEPDI_TEST_RS_FIXTURE_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "field_fixture.h"
#include "nepdi.h"

namespace nepdi_test {

// Contexts point into themselves and at the field: never copied or moved.
class RsCode {
public:
    // alpha: the field's primitive element (2 unless the polynomial is not
    // primitive).
    RsCode(int m, uint32_t poly, int n, int k, uint8_t root, uint8_t alpha = 2)
        : m_(m), poly_(poly), n_(n), k_(k), root_(root), alpha_(alpha) {
        fillField(field_, m, poly, alpha);
        int32_t size = 0;
        ok_ = nepsRSEncodeGetSize_8u(n, k, &size) == nepOk;
        encMem_.assign(static_cast<size_t>(size), 0);
        ok_ = ok_ && nepsRSEncodeInit_8u(n, k, field_.get(), root, enc()) == nepOk;
        ok_ = ok_ && nepsRSEncodeGetBufferSize_8u(enc(), &size) == nepOk;
        encBuf_.assign(static_cast<size_t>(size), 0);
        ok_ = ok_ && nepsRSDecodeGetSize_8u(n, k, &size) == nepOk;
        decMem_.assign(static_cast<size_t>(size), 0);
        ok_ = ok_ && nepsRSDecodeInit_8u(n, k, field_.get(), root, dec()) == nepOk;
        ok_ = ok_ && nepsRSDecodeBMGetBufferSize_8u(dec(), &size) == nepOk;
        bmBuf_.assign(static_cast<size_t>(size), 0);
        ok_ = ok_ && nepsRSDecodeEEGetBufferSize_8u(dec(), &size) == nepOk;
        eeBuf_.assign(static_cast<size_t>(size), 0);
    }
    RsCode(const RsCode &) = delete;
    RsCode &operator=(const RsCode &) = delete;

    bool ok() const { return ok_; }
    int n() const { return n_; }
    int k() const { return k_; }
    int q() const { return 1 << m_; }
    const NepsGFContext_8u *field() const { return field_.get(); }
    NepsRSEncodeContext_8u *enc() { return reinterpret_cast<NepsRSEncodeContext_8u *>(encMem_.data()); }
    NepsRSDecodeContext_8u *dec() { return reinterpret_cast<NepsRSDecodeContext_8u *>(decMem_.data()); }
    std::vector<uint8_t> &encBuf() { return encBuf_; }
    std::vector<uint8_t> &bmBuf() { return bmBuf_; }
    std::vector<uint8_t> &eeBuf() { return eeBuf_; }

    std::vector<uint8_t> encode(const std::vector<uint8_t> &msg) {
        std::vector<uint8_t> cw(static_cast<size_t>(n_), 0);
        if (nepsRSEncode_8u(msg.data(), cw.data(), enc(), encBuf_.data()) != nepOk) cw.clear();
        return cw;
    }
    NepStatus decodeBM(std::vector<uint8_t> &word, const std::vector<int32_t> &eras) {
        return nepsRSDecodeBM_8u(eras.empty() ? nullptr : eras.data(), static_cast<int32_t>(eras.size()), word.data(),
                                 dec(), bmBuf_.data());
    }
    NepStatus decodeEE(std::vector<uint8_t> &word, const std::vector<int32_t> &eras) {
        return nepsRSDecodeEE_8u(eras.empty() ? nullptr : eras.data(), static_cast<int32_t>(eras.size()), word.data(),
                                 dec(), eeBuf_.data());
    }

    uint32_t mul(uint32_t a, uint32_t b) const { return slowMul(a, b, poly_, m_); }
    uint32_t pow(uint32_t a, int e) const {
        uint32_t r = 1;
        for (int i = 0; i < e; ++i) r = mul(r, a);
        return r;
    }

    // Every syndrome zero, by slow arithmetic: word(root * alpha^i) = 0 with byte
    // j the coefficient of x^(n-1-j).
    bool isCodeWord(const std::vector<uint8_t> &word) const {
        uint32_t x = root_;
        for (int i = 0; i < n_ - k_; ++i) {
            uint32_t v = 0;
            for (int j = 0; j < n_; ++j) v = mul(v, x) ^ word[static_cast<size_t>(j)];
            if (v != 0) return false;
            x = mul(x, alpha_);
        }
        return true;
    }

private:
    int m_;
    uint32_t poly_;
    int n_, k_;
    uint8_t root_;
    uint8_t alpha_;
    bool ok_ = false;
    TestField field_;
    std::vector<uint8_t> encMem_, decMem_, encBuf_, bmBuf_, eeBuf_;
};

inline std::vector<uint8_t> randomMessage(std::mt19937 &rng, int k, int q) {
    std::vector<uint8_t> msg(static_cast<size_t>(k));
    for (auto &b : msg) b = static_cast<uint8_t>(rng() % static_cast<unsigned>(q));
    return msg;
}

// Damage: nErr errors (nonzero change) and nEras erasures (any value, maybe
// unchanged) at distinct random positions. Returns the erasure list.
inline std::vector<int32_t> damage(std::mt19937 &rng, std::vector<uint8_t> &word, int q, int nErr, int nEras) {
    std::vector<int32_t> pos(word.size());
    std::iota(pos.begin(), pos.end(), 0);
    std::shuffle(pos.begin(), pos.end(), rng);
    for (int i = 0; i < nErr; ++i)
        word[static_cast<size_t>(pos[static_cast<size_t>(i)])] ^= static_cast<uint8_t>(1 + rng() % static_cast<unsigned>(q - 1));
    std::vector<int32_t> eras(pos.begin() + nErr, pos.begin() + nErr + nEras);
    for (int32_t p : eras) word[static_cast<size_t>(p)] = static_cast<uint8_t>(rng() % static_cast<unsigned>(q));
    return eras;
}

}  // namespace nepdi_test

#endif
