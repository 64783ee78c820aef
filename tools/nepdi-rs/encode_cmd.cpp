/*
 * Turns an input stream into a container: two header copies, the encoded groups, then a third
 * header copy. runEncode works as a pipeline with two input and two output buffers: while the
 * thread pool encodes one batch, one asynchronous task reads the next batch and another writes the
 * previous one. The start headers carry the length announced by the input, and the true length is
 * known only after the last read, so they are patched afterwards if the two differ. commit comes
 * last, so an error thrown earlier leaves the output uncommitted.
 */
#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <vector>

#include "codec.h"
#include "commands.h"
#include "status.h"
#include "thread_pool.h"

namespace nepdirs {

namespace {

// Batches of about 8 MiB keep every thread busy and the memory small.
size_t groupsPerBatch(const Layout &lay) { return std::max<size_t>(1, (size_t{8} << 20) / lay.groupBytes); }

}  // namespace

int runEncode(Input &in, Output &out, const CodeParams &code, const RunOptions &opt, std::ostream &log) {
    std::string err;
    auto codec = Codec::create(code, err);
    if (!codec) throw ToolError(kExitUsage, "impossible parameters: " + err);
    const Layout &lay = codec->layout();

    Header h{code, in.sizeKnown() ? in.size() : kLengthUnknown};
    if (h.length != kLengthUnknown && h.length > kMaxLength) throw ToolError(kExitIO, "the input is too large");
    const uint64_t announced = h.length;
    uint8_t head[kHeadBytes];
    encodeHeader(h, head);
    encodeHeader(h, head + kHeaderSize);
    out.write(head, kHeadBytes);

    ThreadPool pool(opt.threads);
    std::vector<std::unique_ptr<Codec::Scratch>> scratch;
    // One scratch area per worker, picked by the worker number w below, so that threads never
    // share one.
    for (unsigned i = 0; i < pool.size(); ++i) scratch.push_back(std::make_unique<Codec::Scratch>(*codec));
    const size_t batch = groupsPerBatch(lay);
    const size_t P = lay.groupPayload;
    std::vector<uint8_t> inBuf[2] = {std::vector<uint8_t>(batch * P), std::vector<uint8_t>(batch * P)};
    std::vector<uint8_t> outBuf[2] = {std::vector<uint8_t>(batch * lay.groupBytes),
                                      std::vector<uint8_t>(batch * lay.groupBytes)};
    Progress progress("encode", announced == kLengthUnknown ? 0 : announced, opt.progress && !opt.quiet);

    // Reading the next batch and writing the previous one overlap the
    // encoding of the current one.
    std::future<void> pending;
    // Both futures are declared after the buffers and so destroyed before them. The destructor of
    // a std::async future waits for its task, so an exception cannot free a buffer still in use.
    std::future<size_t> nextRead;
    auto startRead = [&](int b) {
        nextRead = std::async(std::launch::async, [&in, &inBuf, b] { return in.read(inBuf[b].data(), inBuf[b].size()); });
    };
    uint64_t total = 0, groupIndex = 0;
    int cur = 0;
    startRead(0);
    for (;;) {
        size_t got = nextRead.get();
        if (got == 0) break;
        // read returns less than asked only at the end of the input, so a short batch is the last.
        // If the input ends exactly on a batch boundary, the following read returns 0 and the loop
        // stops above.
        const bool last = got < inBuf[cur].size();
        if (!last) startRead(cur ^ 1);
        // Rounds up: with P = 1000 and got = 2500 there are 3 groups, and the last one receives a
        // len of 500.
        size_t groups = (got + P - 1) / P;
        uint8_t *dst = outBuf[cur].data();
        const uint8_t *src = inBuf[cur].data();
        pool.run(groups, [&](size_t g, unsigned w) {
            size_t len = std::min(P, got - g * P);
            codec->encodeGroup(src + g * P, len, groupIndex + g, dst + g * lay.groupBytes, *scratch[w]);
        });
        // Waiting here keeps the writes in order and frees the other output buffer, which the next
        // round encodes into. It also rethrows an error from the previous write.
        if (pending.valid()) pending.get();
        pending = std::async(std::launch::async, [&out, dst, n = groups * lay.groupBytes] { out.write(dst, n); });
        cur ^= 1;
        total += got;
        groupIndex += groups;
        progress.update(total);
        if (total > kMaxLength) throw ToolError(kExitIO, "the input is too large");
        if (last) break;
    }
    if (pending.valid()) pending.get();
    progress.finish();

    h.length = total;
    uint8_t tail[kHeaderSize];
    encodeHeader(h, tail);
    out.write(tail, kHeaderSize);
    // If the length was unknown and the output cannot be patched, the start headers keep saying so
    // and the trailing header alone holds the length. A wrong announced length that cannot be
    // patched is an error.
    if (announced != total) {
        if (out.seekable()) {
            encodeHeader(h, head);
            encodeHeader(h, head + kHeaderSize);
            out.writeAt(0, head, kHeadBytes);
        } else if (announced != kLengthUnknown) {
            throw ToolError(kExitIO, "the input changed size while it was read");
        }
    }
    out.commit();
    if (!opt.quiet) {
        uint64_t size = kHeadBytes + groupIndex * lay.groupBytes + kHeaderSize;
        log << "nepdi-rs encode: " << describeCode(code) << "\n"
            << "  " << total << " bytes in " << groupIndex << " groups of " << lay.depth << " code words; container "
            << size << " bytes";
        // An empty input has no groups, and its percentage would divide by zero.
        if (total) {
            char pct[32];
            std::snprintf(pct, sizeof pct, " (+%.1f%%)", 100.0 * static_cast<double>(size - total) / static_cast<double>(total));
            log << pct;
        }
        log << "\n  repairable: up to " << (lay.n - lay.k) / 2 << " damaged bytes in every code word, any burst of up to "
            << static_cast<uint64_t>(lay.depth) * static_cast<uint64_t>((lay.n - lay.k) / 2) << " bytes\n";
    }
    return kExitClean;
}

}  // namespace nepdirs
