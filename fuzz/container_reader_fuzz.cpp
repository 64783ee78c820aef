// The container reader of nepdi-rs against arbitrary bytes: choosing a
// header from the copies, then checking the whole input as `verify` does,
// once as a file and once as a pipe. It must never crash, and it must never
// accept a header that no intact copy (or a vote of three copies) supports,
// nor call a truncated or garbled container clean.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "commands.h"
#include "container.h"
#include "status.h"
#include "streams.h"

using namespace nepdirs;

namespace {

void require(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "container_reader_fuzz: %s\n", what);
        std::abort();
    }
}

std::span<const uint8_t> window(const uint8_t *data, size_t size, size_t off, size_t len) {
    if (off >= size) return {};
    return {data + off, size - off < len ? size - off : len};
}

void checkHeaderChoice(const uint8_t *data, size_t size) {
    auto c0 = window(data, size, 0, kHeaderSize), c1 = window(data, size, kHeaderSize, kHeaderSize);
    auto c2 = size >= kHeaderSize ? window(data, size, size - kHeaderSize, kHeaderSize) : std::span<const uint8_t>{};
    HeaderChoice ch = chooseHeader(c0, c1, c2);
    if (ch.verdict != HeaderVerdict::Ok) {
        require(!ch.message.empty(), "a rejected header without a message");
        return;
    }
    require(size >= kHeaderSize, "a header accepted from fewer than 64 bytes");
    require(checkParams(ch.header.code).empty(), "a header accepted with impossible parameters");
    Header h;
    std::span<const uint8_t> copies[3] = {c0, c1, c2};
    if (ch.voted) {
        require(c0.size() == kHeaderSize && c1.size() == kHeaderSize && c2.size() == kHeaderSize,
                "a header voted from fewer than three whole copies");
        return;
    }
    bool supported = false;
    for (int i = 0; i < 3; ++i) {
        bool valid = decodeHeader(copies[i], h) == CopyState::Valid;
        require(valid == ch.copyOk[i], "a copy's state misreported");
        supported |= valid && h.code == ch.header.code;
    }
    require(supported, "a header accepted that no intact copy carries");
}

void checkVerify(const uint8_t *data, size_t size, bool streamed) {
    MemoryInput in({data, size}, streamed);
    RunOptions opt;
    opt.quiet = true;
    opt.progress = false;
    DecodeStats stats;
    int status;
    try {
        status = runDecode(in, nullptr, opt, stats);
    } catch (const ToolError &e) {
        require(e.status == kExitFormat || e.status == kExitIO, "an unexpected error status");
        return;
    }
    require(status >= kExitClean && status <= kExitDamage, "an unexpected exit status");
    if (status != kExitClean) return;
    Header h;
    require(decodeHeader(window(data, size, 0, kHeaderSize), h) == CopyState::Valid &&
                decodeHeader(window(data, size, kHeaderSize, kHeaderSize), h) == CopyState::Valid,
            "a container with a damaged head copy reported clean");
    require(!stats.truncated && !stats.lengthLost && stats.failed == 0, "damage reported clean");
    require(size >= kHeadBytes + Layout(h.code).bodyBytes(stats.header.length) + kHeaderSize,
            "a truncated container reported clean");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    checkHeaderChoice(data, size);
    checkVerify(data, size, false);
    checkVerify(data, size, true);
    return 0;
}
