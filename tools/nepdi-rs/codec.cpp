/*
 * Protects and restores one group of interleaved Reed-Solomon words at a time. Codec::create
 * builds the library contexts once; after that encodeGroup and decodeGroup work on buffers in a
 * Scratch supplied by the caller. Encoding appends a check word to the padded payload, encodes row
 * by row and interleaves; decoding reverses this, repairs rows separately and then tests the check
 * word over the whole group. Both sides share groupCheck and have to feed it the same bytes.
 */
#include "codec.h"

#include <cmath>
#include <cstring>

#include "checksum.h"
#include "interleave.h"
#include "le_bytes.h"

namespace nepdirs {

// Returns null with the reason in err, or a codec with err empty. The field is built first because
// the encoder and decoder are initialised from it; the codec owns the memory of all three, so an
// early return frees what was built.
std::unique_ptr<Codec> Codec::create(const CodeParams &p, std::string &err) {
    err = checkParams(p);
    if (!err.empty()) return nullptr;
    std::unique_ptr<Codec> c(new Codec(p));
    uint8_t poly[9];
    // The library takes coefficients lowest power first: 0x11D becomes 1, 0, 1, 1, 1, 0, 0, 0, 1.
    for (int i = 0; i < 9; ++i) poly[i] = static_cast<uint8_t>((p.fieldPoly >> i) & 1);
    int32_t size = 0;
    if (nepsGFGetSize_8u(8, &size) != nepOk) {
        err = "the library cannot size a field context";
        return nullptr;
    }
    c->fieldMem_.reset(new uint8_t[static_cast<size_t>(size)]);
    auto *gf = reinterpret_cast<NepsGFContext_8u *>(c->fieldMem_.get());
    NepStatus st = nepsGFInit_8u(8, poly, gf);
    if (st != nepOk) {
        err = st == nepErrBadArg ? "the field polynomial is not irreducible"
                                 : "the library could not build the field (status " + std::to_string(st) + ")";
        return nullptr;
    }
    c->field_ = gf;
    const uint8_t root = static_cast<uint8_t>(p.firstRoot);
    if ((st = nepsRSEncodeGetSize_8u(p.n, p.k, &size)) != nepOk) {
        err = "the library refuses the code (" + std::to_string(p.n) + ", " + std::to_string(p.k) + ")";
        return nullptr;
    }
    c->encMem_.reset(new uint8_t[static_cast<size_t>(size)]);
    auto *enc = reinterpret_cast<NepsRSEncodeContext_8u *>(c->encMem_.get());
    if ((st = nepsRSEncodeInit_8u(p.n, p.k, gf, root, enc)) != nepOk ||
        (st = nepsRSEncodeGetBufferSize_8u(enc, &c->encBufSize_)) != nepOk) {
        err = "the library could not build the encoder (status " + std::to_string(st) + ")";
        return nullptr;
    }
    c->enc_ = enc;
    if ((st = nepsRSDecodeGetSize_8u(p.n, p.k, &size)) != nepOk) {
        err = "the library could not size the decoder (status " + std::to_string(st) + ")";
        return nullptr;
    }
    c->decMem_.reset(new uint8_t[static_cast<size_t>(size)]);
    auto *dec = reinterpret_cast<NepsRSDecodeContext_8u *>(c->decMem_.get());
    if ((st = nepsRSDecodeInit_8u(p.n, p.k, gf, root, dec)) != nepOk ||
        (st = nepsRSDecodeBMGetBufferSize_8u(dec, &c->decBufSize_)) != nepOk) {
        err = "the library could not build the decoder (status " + std::to_string(st) + ")";
        return nullptr;
    }
    c->dec_ = dec;
    // A damaged word lands within t symbols of a wrong code word with
    // probability about V(n, t) / 256^(n-k), V the size of a ball of radius t.
    // Below 2^-32 the decoder's own verdict is as trustworthy as the check word.
    const int t = (p.n - p.k) / 2;
    double ball = 0;
    for (int i = 0; i <= t; ++i)
        ball += std::exp(std::lgamma(p.n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(p.n - i + 1.0) + i * std::log(255.0));
    // For (255, 223), t is 16 and the probability about 2^-45, so the flag is set; for (255, 239),
    // t is 8 and it is about 2^-16, so it is not.
    c->selfChecking_ = std::log2(ball) - 8.0 * (p.n - p.k) < -32.0;
    return c;
}

// Both group calls overwrite these buffers, so calls running at the same time need a Scratch each.
Codec::Scratch::Scratch(const Codec &c)
    : rows(c.layout_.groupBytes),
      word(static_cast<size_t>(c.layout_.n)),
      check(static_cast<size_t>(c.layout_.n)),
      encBuf(static_cast<size_t>(c.encBufSize_)),
      decBuf(static_cast<size_t>(c.decBufSize_)) {
    erasures.reserve(static_cast<size_t>(c.layout_.n));
}

// The check word covers the group's payload, padding included, and the
// group's number, so a group repaired into the wrong bytes, or a group that
// turns up at another position, is noticed.
uint32_t Codec::groupCheck(const uint8_t *payload, size_t len, uint64_t index) const {
    static const uint8_t zeros[4096] = {};
    uint32_t c = crc32c(0, payload, len);
    // The padding is fed in as if it were stored, since the decoder does not know len and checks
    // the full groupPayload. 10000 padding bytes go in as 4096, 4096 and 1808. len must not exceed
    // groupPayload, or the unsigned difference wraps.
    for (size_t left = layout_.groupPayload - len; left > 0;) {
        size_t step = left < sizeof zeros ? left : sizeof zeros;
        c = crc32c(c, zeros, step);
        left -= step;
    }
    uint8_t idx[8];
    putLE(idx, index, 8);
    return crc32c(c, idx, 8);
}

// Encodes the first k bytes again and compares the n - k parity bytes. The word is left alone;
// s.check is overwritten.
bool Codec::parityMatches(const uint8_t *word, Scratch &s) const {
    nepsRSEncode_8u(word, s.check.data(), enc_, s.encBuf.data());
    const size_t k = static_cast<size_t>(layout_.k);
    return std::memcmp(s.check.data() + k, word + k, static_cast<size_t>(layout_.n) - k) == 0;
}

void Codec::encodeGroup(const uint8_t *payload, size_t len, uint64_t index, uint8_t *disk, Scratch &s) const {
    const size_t n = static_cast<size_t>(layout_.n), k = static_cast<size_t>(layout_.k);
    uint8_t checkBytes[kCheckBytes];
    putLE(checkBytes, groupCheck(payload, len, index), kCheckBytes);
    // The group's data bytes are the payload, zero padding, then the check
    // word; word j carries data bytes j*k ... j*k + k - 1.
    for (size_t j = 0; j < static_cast<size_t>(layout_.depth); ++j) {
        uint8_t *w = s.rows.data() + j * n;
        const size_t x = j * k;
        // Words wholly inside the payload are copied at once; the rest are put together byte by
        // byte. With k = 223 and len = 300, word 1 takes 77 payload bytes and is then padded.
        if (x + k <= len) {
            std::memcpy(w, payload + x, k);
        } else {
            for (size_t i = 0; i < k; ++i)
                w[i] = x + i < len ? payload[x + i]
                       : x + i < layout_.groupPayload ? 0
                                                       : checkBytes[x + i - layout_.groupPayload];
        }
        nepsRSEncode_8u(w, w, enc_, s.encBuf.data());
    }
    interleave(s.rows.data(), layout_.depth, layout_.n, disk);
}

// data needs room for depth * k bytes, not just groupPayload, because the check word is written
// there too.
void Codec::decodeGroup(const uint8_t *disk, size_t avail, uint64_t index, uint8_t *data, GroupResult &r,
                        Scratch &s) const {
    const int n = layout_.n, k = layout_.k, depth = layout_.depth;
    deinterleave(disk, avail, depth, n, s.rows.data());
    r.rows.assign(static_cast<size_t>(depth), kRowClean);
    r.symbolsFixed = 0;
    r.checkFailed = false;
    bool anyFailed = false;
    for (int j = 0; j < depth; ++j) {
        uint8_t *w = s.rows.data() + static_cast<size_t>(j) * static_cast<size_t>(n);
        const int present = symbolsPresent(avail, depth, n, j);
        const int missing = n - present;
        if (missing == 0 && parityMatches(w, s)) continue;
        // Symbols cut off the end have known positions, so each costs one parity symbol, where an
        // error costs two. With n - k = 32 and 10 missing, up to 11 errors can still be corrected;
        // 33 missing are hopeless.
        if (missing > n - k) {
            r.rows[static_cast<size_t>(j)] = kRowFailed;
            anyFailed = true;
            continue;
        }
        s.erasures.clear();
        for (int i = present; i < n; ++i) s.erasures.push_back(i);
        // Decoding works on a copy, so a failed row keeps its bytes as read and a repaired one can
        // be compared with them to count the changes.
        std::memcpy(s.word.data(), w, static_cast<size_t>(n));
        NepStatus st = nepsRSDecodeBM_8u(missing ? s.erasures.data() : nullptr, missing, s.word.data(), dec_,
                                         s.decBuf.data());
        // The decoder can accept a word it did not actually correct (beyond
        // its reach the locator may collapse); only a word whose parity
        // re-encodes to itself counts as repaired.
        if (st != nepOk || !parityMatches(s.word.data(), s)) {
            r.rows[static_cast<size_t>(j)] = kRowFailed;
            anyFailed = true;
            continue;
        }
        // Missing symbols count as fixed whatever their value: 3 missing and 2 changed make 5.
        uint64_t fixed = static_cast<uint64_t>(missing);
        for (int i = 0; i < present; ++i) fixed += s.word[static_cast<size_t>(i)] != w[i];
        std::memcpy(w, s.word.data(), static_cast<size_t>(n));
        r.rows[static_cast<size_t>(j)] = kRowRepaired;
        r.symbolsFixed += fixed;
    }
    // The code is systematic, so the first k bytes of a row are its data. Failed rows are copied
    // as well, uncorrected.
    for (int j = 0; j < depth; ++j)
        std::memcpy(data + static_cast<size_t>(j) * static_cast<size_t>(k),
                    s.rows.data() + static_cast<size_t>(j) * static_cast<size_t>(n), static_cast<size_t>(k));
    // One failed row makes the check word useless for the whole group, so repaired rows then rest
    // on the decoder's verdict alone and are marked unverified unless the code is strong enough.
    if (anyFailed) {
        if (!selfChecking_)
            for (auto &state : r.rows)
                if (state == kRowRepaired) state = kRowUnverified;
    } else {
        uint32_t stored = static_cast<uint32_t>(getLE(data + layout_.groupPayload, kCheckBytes));
        r.checkFailed = stored != groupCheck(data, layout_.groupPayload, index);
    }
}

}  // namespace nepdirs
