// The container's header: its fields, one 64-byte copy's encoding, and the
// choice of a header from the three copies a container stores (two at the
// start, one at the end). See docs/container-format.md.
#ifndef NEPDI_RS_CONTAINER_H
#define NEPDI_RS_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace nepdirs {

inline constexpr uint8_t kMagic[8] = {'N', 'E', 'P', 'D', 'I', 'R', 'S', 0x1A};
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr size_t kHeaderSize = 64;
inline constexpr size_t kHeadBytes = 2 * kHeaderSize;  // copies 0 and 1 before the body
inline constexpr uint64_t kLengthUnknown = ~uint64_t{0};
inline constexpr uint64_t kMaxLength = uint64_t{1} << 62;
inline constexpr int kMaxDepth = 4096;
inline constexpr size_t kCheckBytes = 4;  // CRC-32C closing every group

// The code and its layout. Every symbol is one byte, so the field has 256
// elements and its polynomial degree 8.
struct CodeParams {
    int n = 255;
    int k = 223;
    uint32_t fieldPoly = 0x11D;
    int firstRoot = 1;
    int depth = 32;

    bool operator==(const CodeParams &) const = default;
};

struct Header {
    CodeParams code;
    uint64_t length = kLengthUnknown;  // bytes of the original, or unknown (streamed)
};

// An empty string when the parameters describe a usable container, else
// what is wrong with them (irreducibility is left to the field constructor).
std::string checkParams(const CodeParams &p);

// Sizes that follow from the parameters.
struct Layout {
    explicit Layout(const CodeParams &p);
    int n, k, depth;
    size_t groupBytes;    // depth * n bytes on disk
    size_t groupData;     // depth * k data bytes per group
    size_t groupPayload;  // bytes of the original per group (groupData - check)
    uint64_t groupCount(uint64_t length) const { return (length + groupPayload - 1) / groupPayload; }
    uint64_t bodyBytes(uint64_t length) const { return groupCount(length) * groupBytes; }
};

void encodeHeader(const Header &h, uint8_t out[kHeaderSize]);

enum class CopyState { Valid, Short, NoMagic, Damaged };
// Decodes one copy; `bytes` may be shorter than a copy (a truncated file).
CopyState decodeHeader(std::span<const uint8_t> bytes, Header &out);

enum class HeaderVerdict { Ok, NotContainer, Truncated, Damaged, Conflict };

struct HeaderChoice {
    HeaderVerdict verdict = HeaderVerdict::NotContainer;
    Header header;
    bool copyOk[3] = {false, false, false};
    bool voted = false;          // rebuilt from a byte-wise vote of the three copies
    bool endMismatch = false;    // a valid end copy that disagrees with the head copies
    std::string message;         // for every verdict but Ok
};

// Picks the header from copy 0, copy 1 (the start of the container) and copy
// 2 (its last 64 bytes; empty when not available). Valid head copies win; the
// end copy is used when neither head copy survives or to learn a length the
// head copies could not record. When no copy is valid but all three are
// present, a byte-wise majority vote is tried.
HeaderChoice chooseHeader(std::span<const uint8_t> copy0, std::span<const uint8_t> copy1,
                          std::span<const uint8_t> copy2);

}  // namespace nepdirs

#endif
