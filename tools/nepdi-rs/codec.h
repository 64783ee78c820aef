// One group of code words at a time: building the group from the original's
// bytes (check word, encoding, interleaving) and taking it apart again
// (de-interleaving, checking, repairing, verifying the check word).
#ifndef NEPDI_RS_CODEC_H
#define NEPDI_RS_CODEC_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container.h"
#include "nepdi.h"

namespace nepdirs {

// kRowUnverified: decoded, but another word of its group could not be, so
// the group's check word cannot confirm the repair, and the code is too weak
// to vouch for it on its own.
enum RowState : uint8_t { kRowClean = 0, kRowRepaired = 1, kRowFailed = 2, kRowUnverified = 3 };

struct GroupResult {
    std::vector<uint8_t> rows;   // a RowState per code word of the group
    uint64_t symbolsFixed = 0;   // symbols changed (or filled in) by repairs
    bool checkFailed = false;    // words decoded, but the group's check word disagrees
};

class Codec {
public:
    // nullptr and a reason in `err` when the library refuses the parameters.
    static std::unique_ptr<Codec> create(const CodeParams &p, std::string &err);

    const Layout &layout() const { return layout_; }

    // Per-thread work memory; one per worker, never shared between threads.
    struct Scratch {
        explicit Scratch(const Codec &c);
        std::vector<uint8_t> rows, word, check, encBuf, decBuf;
        std::vector<int32_t> erasures;
    };

    // Builds group `index` from `len` <= groupPayload bytes of the original
    // (the rest is zero padding) and writes its groupBytes disk bytes.
    void encodeGroup(const uint8_t *payload, size_t len, uint64_t index, uint8_t *disk, Scratch &s) const;

    // Repairs group `index` from its first `avail` disk bytes (fewer than
    // groupBytes for a truncated last group: the missing symbols are treated
    // as erasures) and writes its groupData data bytes (payload, then check).
    // Words that cannot be repaired are passed on as received.
    void decodeGroup(const uint8_t *disk, size_t avail, uint64_t index, uint8_t *data, GroupResult &r,
                     Scratch &s) const;

private:
    Codec(const CodeParams &p) : params_(p), layout_(p) {}
    uint32_t groupCheck(const uint8_t *payload, size_t len, uint64_t index) const;
    bool parityMatches(const uint8_t *word, Scratch &s) const;

    CodeParams params_;
    bool selfChecking_ = false;  // a wrong repair is rarer than a check word collision
    Layout layout_;
    std::unique_ptr<uint8_t[]> fieldMem_, encMem_, decMem_;
    const NepsGFContext_8u *field_ = nullptr;
    const NepsRSEncodeContext_8u *enc_ = nullptr;
    const NepsRSDecodeContext_8u *dec_ = nullptr;
    int32_t encBufSize_ = 0, decBufSize_ = 0;
};

}  // namespace nepdirs

#endif
