#include "container.h"

#include <algorithm>
#include <cstring>

#include "checksum.h"
#include "le_bytes.h"

namespace nepdirs {

std::string checkParams(const CodeParams &p) {
    if (p.fieldPoly < 0x100 || p.fieldPoly > 0x1FF)
        return "the field polynomial must have degree 8 (0x100 ... 0x1FF): every symbol is one byte";
    if (!(p.fieldPoly & 1)) return "the field polynomial is divisible by x, so it is not irreducible";
    if (p.n < 2 || p.n > 255) return "n must lie in 2 ... 255";
    if (p.k < 1 || p.k >= p.n) return "k must lie in 1 ... n-1";
    if (p.firstRoot < 1 || p.firstRoot > 255) return "the first root must lie in 1 ... 255";
    if (p.depth < 1 || p.depth > kMaxDepth) return "the depth must lie in 1 ... " + std::to_string(kMaxDepth);
    if (static_cast<long>(p.depth) * p.k < static_cast<long>(2 * kCheckBytes))
        return "depth * k must be at least 8 (each group carries a 4-byte check)";
    return {};
}

Layout::Layout(const CodeParams &p)
    : n(p.n),
      k(p.k),
      depth(p.depth),
      groupBytes(static_cast<size_t>(p.depth) * p.n),
      groupData(static_cast<size_t>(p.depth) * p.k),
      groupPayload(groupData - kCheckBytes) {}

// Copy layout (little-endian):
//   0 magic[8]  8 u16 version  10 u16 header size  12 u16 n  14 u16 k
//   16 u16 field polynomial  18 u8 first root  19 u8 zero  20 u32 depth
//   24 u64 original length (all ones: not recorded)  32..59 zero
//   60 u32 CRC-32C of bytes 0..59
void encodeHeader(const Header &h, uint8_t out[kHeaderSize]) {
    std::memset(out, 0, kHeaderSize);
    std::memcpy(out, kMagic, sizeof kMagic);
    putLE(out + 8, kFormatVersion, 2);
    putLE(out + 10, kHeaderSize, 2);
    putLE(out + 12, static_cast<uint64_t>(h.code.n), 2);
    putLE(out + 14, static_cast<uint64_t>(h.code.k), 2);
    putLE(out + 16, h.code.fieldPoly, 2);
    out[18] = static_cast<uint8_t>(h.code.firstRoot);
    putLE(out + 20, static_cast<uint64_t>(h.code.depth), 4);
    putLE(out + 24, h.length, 8);
    putLE(out + 60, crc32c(0, out, 60), 4);
}

CopyState decodeHeader(std::span<const uint8_t> b, Header &out) {
    size_t have = b.size() < sizeof kMagic ? b.size() : sizeof kMagic;
    if (have == 0 || std::memcmp(b.data(), kMagic, have) != 0) return CopyState::NoMagic;
    if (b.size() < kHeaderSize) return CopyState::Short;
    const uint8_t *p = b.data();
    if (getLE(p + 60, 4) != crc32c(0, p, 60)) return CopyState::Damaged;
    // A copy whose CRC holds but whose fields make no sense was written by
    // something else (or a later format); it is not used.
    if (getLE(p + 8, 2) != kFormatVersion || getLE(p + 10, 2) != kHeaderSize) return CopyState::Damaged;
    Header h;
    h.code.n = static_cast<int>(getLE(p + 12, 2));
    h.code.k = static_cast<int>(getLE(p + 14, 2));
    h.code.fieldPoly = static_cast<uint32_t>(getLE(p + 16, 2));
    h.code.firstRoot = p[18];
    uint64_t depth = getLE(p + 20, 4);
    h.code.depth = depth > static_cast<uint64_t>(kMaxDepth) ? 0 : static_cast<int>(depth);
    h.length = getLE(p + 24, 8);
    if (!checkParams(h.code).empty()) return CopyState::Damaged;
    if (h.length != kLengthUnknown && h.length > kMaxLength) return CopyState::Damaged;
    out = h;
    return CopyState::Valid;
}

namespace {

int magicScore(std::span<const uint8_t> b) {
    int s = 0;
    for (size_t i = 0; i < sizeof kMagic && i < b.size(); ++i) s += b[i] == kMagic[i];
    return s;
}

// Two valid copies agree when their codes match and their lengths do not
// contradict each other (an unrecorded length contradicts nothing).
bool agree(const Header &a, const Header &b) {
    return a.code == b.code && (a.length == b.length || a.length == kLengthUnknown || b.length == kLengthUnknown);
}

void merge(Header &into, const Header &from) {
    if (into.length == kLengthUnknown) into.length = from.length;
}

}  // namespace

HeaderChoice chooseHeader(std::span<const uint8_t> c0, std::span<const uint8_t> c1, std::span<const uint8_t> c2) {
    HeaderChoice r;
    std::span<const uint8_t> copies[3] = {c0, c1, c2};
    Header h[3];
    CopyState st[3];
    for (int i = 0; i < 3; ++i) {
        st[i] = decodeHeader(copies[i], h[i]);
        r.copyOk[i] = st[i] == CopyState::Valid;
    }

    // Every container is longer than its two head copies; an input that ends
    // inside them is a truncated header even when one copy reads well.
    if ((r.copyOk[0] || r.copyOk[1]) && c1.size() < kHeaderSize) {
        r.verdict = HeaderVerdict::Truncated;
        r.message = "the header is truncated (the input ends after " + std::to_string(c0.size() + c1.size()) + " bytes)";
        return r;
    }
    if (r.copyOk[0] || r.copyOk[1]) {
        int first = r.copyOk[0] ? 0 : 1;
        if (r.copyOk[0] && r.copyOk[1] && !agree(h[0], h[1])) {
            r.verdict = HeaderVerdict::Conflict;
            r.message = "the two header copies at the start disagree";
            return r;
        }
        r.header = h[first];
        if (r.copyOk[1]) merge(r.header, h[1]);
        if (r.copyOk[2]) {
            if (agree(r.header, h[2])) merge(r.header, h[2]);
            else r.endMismatch = true;
        }
        r.verdict = HeaderVerdict::Ok;
        return r;
    }
    if (r.copyOk[2]) {
        r.header = h[2];
        r.verdict = HeaderVerdict::Ok;
        return r;
    }

    if (c0.size() >= kHeaderSize && c1.size() >= kHeaderSize && c2.size() >= kHeaderSize) {
        uint8_t vote[kHeaderSize];
        for (size_t i = 0; i < kHeaderSize; ++i)
            vote[i] = c0[i] == c1[i] || c0[i] == c2[i] ? c0[i] : (c1[i] == c2[i] ? c1[i] : c0[i]);
        Header v;
        if (decodeHeader(vote, v) == CopyState::Valid) {
            r.header = v;
            r.voted = true;
            r.verdict = HeaderVerdict::Ok;
            return r;
        }
    }

    int best = 0;
    for (auto &c : copies) best = std::max(best, magicScore(c));
    // A file that starts with fewer than six of the eight magic bytes in every
    // copy was most likely never a container; more than that is damage.
    if (best < 6) {
        r.verdict = HeaderVerdict::NotContainer;
        r.message = c0.empty() ? "the input is empty, not a container" : "not a nepdi-rs container (no header found)";
    } else if (c0.size() < kHeaderSize || c1.size() < kHeaderSize) {
        r.verdict = HeaderVerdict::Truncated;
        r.message = "the header is truncated (the input ends after " + std::to_string(c0.size() + c1.size()) + " bytes)";
    } else {
        r.verdict = HeaderVerdict::Damaged;
        r.message = "every copy of the header is damaged";
    }
    return r;
}

}  // namespace nepdirs
