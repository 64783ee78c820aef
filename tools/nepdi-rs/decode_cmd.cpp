/*
 * Decodes or verifies a container in one forward pass, batch by batch, keeping damage statistics
 * as it goes. runDecode settles on a header, builds the codec from it and hands the body to
 * decodeKnown or decodeUnknown, depending on whether that header records the original length. Both
 * feed consecutive groups to BodyDecoder::process, which decodes them on a thread pool, strips the
 * check words and starts an asynchronous write. The batches must arrive in order, because the
 * decoder numbers groups by counting them. finish() has to come before the output is committed,
 * since a failed last write only surfaces there.
 */
#include <algorithm>
#include <cstring>
#include <future>
#include <memory>
#include <vector>

#include "codec.h"
#include "commands.h"
#include "status.h"
#include "thread_pool.h"

namespace nepdirs {

namespace {

// Reads until buf holds `target` bytes or the input ends, growing buf as the
// bytes arrive: a header may promise far more than the input holds.
size_t readUpTo(Input &in, std::vector<uint8_t> &buf, size_t have, size_t target) {
    // Growth is geometric: an empty buffer gets 64 KiB, then 128, then 256, until the target is
    // reached. A buffer already at full size is filled with a single request.
    while (have < target) {
        size_t room = std::min(target, std::max(have + (size_t{64} << 10), 2 * buf.size()));
        if (buf.size() < room) buf.resize(room);
        size_t want = std::min(buf.size(), target) - have;
        size_t got = in.read(buf.data() + have, want);
        have += got;
        // A short read is taken as the end of the input, so the caller recognises truncation by a
        // result below its target.
        if (got < want) break;
    }
    return have;
}

const char *kCopyName[3] = {"header copy 0 (offset 0)", "header copy 1 (offset 64)", "header copy 2 (the last 64 bytes)"};

// Decodes batches of groups in order, keeps the statistics and writes the
// original's bytes; the write of one batch overlaps the next batch's work.
class BodyDecoder {
public:
    BodyDecoder(const Codec &codec, const RunOptions &opt, Output *out, DecodeStats &stats)
        : codec_(codec), lay_(codec.layout()), out_(out), stats_(stats), pool_(opt.threads) {
        // One Scratch per worker, indexed by the worker number that the pool passes to the job.
        for (unsigned i = 0; i < pool_.size(); ++i) scratch_.push_back(std::make_unique<Codec::Scratch>(codec));
        // About 8 MiB of disk bytes per batch. With the default code a group is 32 * 255 = 8160
        // bytes, so a batch is 1028 groups.
        batch_ = std::max<size_t>(1, (size_t{8} << 20) / lay_.groupBytes);

    }
    // Only waits, for the case where an exception skips finish(): the write still reads from
    // data_. An error of that write is dropped here, as a destructor must not throw.
    ~BodyDecoder() {
        if (pending_.valid()) pending_.wait();
    }

    size_t batchGroups() const { return batch_; }
    uint64_t groupsDone() const { return next_; }

    // `groups` groups from disk[0 .. avail); avail < groups * groupBytes only
    // for a truncated end. `length` clips the last group (kLengthUnknown: no clipping).
    void process(const uint8_t *disk, size_t avail, size_t groups, uint64_t length) {
        // The jobs need the group's number within the whole body, not within the batch, so the
        // count is taken before next_ advances.
        const uint64_t first = next_;
        if (data_[cur_].size() < groups * lay_.groupData) data_[cur_].resize(groups * lay_.groupData);
        if (results_.size() < groups) results_.resize(groups);
        uint8_t *data = data_[cur_].data();
        pool_.run(groups, [&](size_t i, unsigned w) {
            size_t off = i * lay_.groupBytes;
            // With 10000 bytes available and 8160-byte groups, group 0 gets 8160, group 1 gets
            // 1840 and a later one gets 0.
            size_t a = avail > off ? std::min(lay_.groupBytes, avail - off) : 0;
            codec_.decodeGroup(disk + off, a, first + i, data + i * lay_.groupData, results_[i], *scratch_[w]);
        });
        const uint64_t P = lay_.groupPayload;
        size_t outLen = 0;
        // Runs on the calling thread after the parallel part, so the statistics need no lock and
        // damaged ranges are added in ascending order.
        for (size_t i = 0; i < groups; ++i) {
            const uint64_t g = first + i, base = g * P;
            const uint64_t end = length == kLengthUnknown ? base + P : std::min(base + P, length);
            account(results_[i], base, end);
            size_t keep = end > base ? static_cast<size_t>(end - base) : 0;
            // Packs the payloads together over the 4-byte check words. The target never lies
            // beyond the source, but the two can overlap (group 1 moves from 7136 to 7132 with the
            // default code), hence memmove, and hence the ascending order.
            std::memmove(data + outLen, data + i * lay_.groupData, keep);
            outLen += keep;
        }
        next_ += groups;
        stats_.groups += groups;
        stats_.outputBytes += outLen;
        // Verifying stops here; outputBytes has already been counted as if the data were written.
        if (!out_) return;
        // At most one write is in flight, which keeps the output in order. get() also rethrows an
        // error from the previous batch's write.
        if (pending_.valid()) pending_.get();
        pending_ = std::async(std::launch::async, [o = out_, data, outLen] { o->write(data, outLen); });
        // The next batch decodes into the other buffer, whose write was completed by the get()
        // above, while this one is being written.
        cur_ ^= 1;
    }

    // Waits for the last write and rethrows its error.
    void finish() {
        if (pending_.valid()) pending_.get();
    }

private:
    // Turns one group's result into counts and damaged ranges of the original; [base, end) is the
    // part of the original the group holds.
    void account(const GroupResult &r, uint64_t base, uint64_t end) {
        const uint64_t k = static_cast<uint64_t>(lay_.k), P = lay_.groupPayload;
        stats_.words += r.rows.size();
        // A disagreeing check word does not tell which word is wrong, so the whole group counts as
        // failed and its repairs are not added to symbolsFixed.
        if (r.checkFailed) {
            stats_.failed += r.rows.size();
            stats_.checkFailedGroups++;
            stats_.damaged.add(base, end);
            return;
        }
        for (size_t j = 0; j < r.rows.size(); ++j) {
            switch (r.rows[j]) {
            case kRowClean: stats_.clean++; break;
            case kRowRepaired: stats_.repaired++; break;
            // An unverified word is counted twice, as unverified and as failed, so clean +
            // repaired + failed still adds up to words.
            case kRowUnverified: stats_.unverified++; [[fallthrough]];
            default:
                stats_.failed++;
                // Word j holds data bytes j*k up to (j+1)*k. The inner min cuts off the check
                // word: with the default code word 31 covers 6913 to 7136, clipped to 7132. The
                // outer one cuts off padding, which can leave an empty range.
                stats_.damaged.add(std::min(base + std::min<uint64_t>(j * k, P), end),
                                   std::min(base + std::min<uint64_t>((j + 1) * k, P), end));
            }
        }
        stats_.symbolsFixed += r.symbolsFixed;
    }

    const Codec &codec_;
    const Layout &lay_;
    Output *out_;
    // Changed only on the thread that calls process, never by the pool's jobs or the writer.
    DecodeStats &stats_;
    ThreadPool pool_;
    std::vector<std::unique_ptr<Codec::Scratch>> scratch_;
    size_t batch_;
    std::vector<uint8_t> data_[2];
    // Grows but never shrinks, so it may hold more entries than the current batch has groups.
    std::vector<GroupResult> results_;
    std::future<void> pending_;
    int cur_ = 0;
    // Number of groups processed so far, and therefore the index of the next one.
    uint64_t next_ = 0;
};

void noteCopies(const HeaderChoice &c, bool haveEnd, DecodeStats &stats) {
    for (int i = 0; i < 3; ++i) {
        // Without an end copy at hand, as in a stream whose end has not been reached, copy 2 is
        // not judged here; runDecode checks it after the body.
        if (c.copyOk[i] || (i == 2 && !haveEnd)) continue;
        if (i == 2 && c.endMismatch) continue;
        stats.headerDamaged = true;
        stats.notes.push_back(std::string(kCopyName[i]) + " is damaged or missing" +
                              (c.voted ? "" : "; the header was taken from the other copies"));
    }
    if (c.voted) stats.notes.push_back("every header copy is damaged; the header was rebuilt by a byte-wise vote");
    if (c.endMismatch) {
        stats.headerDamaged = true;
        stats.notes.push_back("the last 64 bytes are not a matching header copy (the container is truncated "
                              "or has bytes appended)");
    }
}

// Reads groups of a body whose length is known until they are all read or
// the input ends early.
void decodeKnown(Input &in, BodyDecoder &dec, const Layout &lay, uint64_t length, DecodeStats &stats,
                 Progress &progress) {
    const uint64_t groups = lay.groupCount(length);
    // The next batch is read while the current one is decoded.
    std::vector<uint8_t> buf[2];
    // Declared after buf so that it is destroyed first: the future of std::async blocks in its
    // destructor, so a read still running when process throws cannot outlive its buffer.
    std::future<size_t> nextRead;
    uint64_t requested = 0;
    auto startRead = [&](int b) {
        // Never asks for more than the remaining groups, which leaves a stream positioned exactly
        // at the end copy.
        size_t want = static_cast<size_t>(std::min<uint64_t>(dec.batchGroups(), groups - requested));
        requested += want;
        nextRead = std::async(std::launch::async,
                              [&in, &buf, b, n = want * lay.groupBytes] { return readUpTo(in, buf[b], 0, n); });
        return want;
    };
    int cur = 0;
    size_t want = groups ? startRead(0) : 0;
    while (dec.groupsDone() < groups) {
        size_t got = nextRead.get();
        // Must be computed before the next startRead, which replaces want with the size of the
        // following batch.
        const bool complete = got == want * lay.groupBytes;
        // The previous read has finished by now, so the input is used by one read at a time; it
        // fills the buffer that process is not using.
        if (complete && requested < groups) want = startRead(cur ^ 1);
        // Rounds up so that a group cut short is still decoded: 10000 bytes of 8160-byte groups
        // give 2.
        size_t present = (got + lay.groupBytes - 1) / lay.groupBytes;
        if (present) dec.process(buf[cur].data(), got, present, length);
        cur ^= 1;
        progress.update(dec.groupsDone() * lay.groupBytes);
        if (!complete) {
            // Groups that are not there at all are lost; a group cut short was
            // decoded with its missing bytes as erasures.
            const uint64_t missing = groups - dec.groupsDone();
            stats.bodyShort = got % lay.groupBytes != 0;
            stats.truncated = missing > 0;
            // Offset in the original where the lost groups begin.
            stats.missingFrom = std::min(dec.groupsDone() * lay.groupPayload, length);
            std::string note = "the body is truncated: ";
            if (missing == 0)
                note += "it ends inside its last group, whose missing bytes were decoded as erasures";
            else if (stats.bodyShort)
                note += "group " + std::to_string(dec.groupsDone() - 1) + " is incomplete and the " +
                        std::to_string(missing) + " groups after it are missing";
            else
                note += "the last " + std::to_string(missing) + " of " + std::to_string(groups) + " groups are missing";
            stats.notes.push_back(note);
            return;
        }
    }
}

// A streamed container whose head copies could not record the length: the
// body runs to the last 64 bytes of the input, which hold the end copy.
void decodeUnknown(Input &in, BodyDecoder &dec, const Layout &lay, const Header &head, DecodeStats &stats,
                   Progress &progress) {
    const size_t batchBytes = dec.batchGroups() * lay.groupBytes;
    std::vector<uint8_t> buf;
    size_t have = 0;
    for (;;) {
        // Asks for 64 bytes beyond a full batch, because those may turn out to be the end copy
        // rather than group data.
        have = readUpTo(in, buf, have, batchBytes + kHeaderSize);
        if (have == batchBytes + kHeaderSize) {
            dec.process(buf.data(), batchBytes, dec.batchGroups(), kLengthUnknown);
            // The bytes held back become the start of the next batch and count towards have.
            std::memmove(buf.data(), buf.data() + batchBytes, kHeaderSize);
            have = kHeaderSize;
            progress.update(dec.groupsDone() * lay.groupBytes);
            continue;
        }
        Header end;
        // The end copy must describe the same code and record a length. That length must also
        // cover the groups already decoded, or the unsigned subtraction for left would wrap
        // around.
        bool endOk = have >= kHeaderSize &&
                     decodeHeader({buf.data() + have - kHeaderSize, kHeaderSize}, end) == CopyState::Valid &&
                     end.code == head.code && end.length != kLengthUnknown &&
                     lay.groupCount(end.length) >= dec.groupsDone();
        if (endOk) {
            stats.header.length = end.length;
            size_t body = have - kHeaderSize;
            uint64_t left = lay.groupCount(end.length) - dec.groupsDone();
            size_t expect = static_cast<size_t>(left) * lay.groupBytes;
            size_t got = std::min(body, expect);
            if (left) dec.process(buf.data(), got, static_cast<size_t>(left), end.length);
            if (body != expect) {
                stats.bodyShort = body < expect;
                stats.notes.push_back("the body has " + std::to_string(body) + " bytes where the end copy expects " +
                                      std::to_string(expect));
            }
            return;
        }
        stats.headerDamaged = true;
        stats.lengthLost = true;
        // What follows the last whole group is taken for (part of) the end
        // copy when it is no longer than one; otherwise for a group cut short.
        size_t body = have % lay.groupBytes <= kHeaderSize ? have - have % lay.groupBytes : have;
        stats.bodyShort = body % lay.groupBytes != 0;
        size_t groups = (body + lay.groupBytes - 1) / lay.groupBytes;
        if (groups) dec.process(buf.data(), body, groups, kLengthUnknown);
        stats.notes.push_back("the original length was only recorded in the end copy, which is damaged or missing; "
                              "the output keeps the last group's padding (up to " +
                              std::to_string(lay.groupPayload) + " bytes)");
        return;
    }
}

}  // namespace

int runDecode(Input &inRef, Output *out, const RunOptions &opt, DecodeStats &stats) {
    Input *in = &inRef;
    std::unique_ptr<Input> spooled;
    uint8_t head[kHeadBytes], tail[kHeaderSize];
    size_t headLen = 0, tailLen = 0;
    HeaderChoice choice;
    bool streaming = !in->seekable();
    if (streaming) {
        headLen = in->read(head, kHeadBytes);
        // The second span starts where the first ends, so a short input yields a partial or empty
        // copy 1 instead of unread bytes.
        choice = chooseHeader({head, std::min(headLen, kHeaderSize)},
                              {head + std::min(headLen, kHeaderSize), headLen - std::min(headLen, kHeaderSize)}, {});
        if (choice.verdict != HeaderVerdict::Ok && headLen == kHeadBytes) {
            // Only the end copy can help now: keep the stream in a temporary file.
            spooled = spoolInput({head, headLen}, *in);
            in = spooled.get();
            streaming = false;
        }
    }
    uint64_t size = 0;
    if (!streaming) {
        size = in->size();
        headLen = in->readAt(0, head, kHeadBytes);
        if (size >= kHeaderSize) tailLen = in->readAt(size - kHeaderSize, tail, kHeaderSize);
        size_t h0 = std::min(headLen, kHeaderSize);
        choice = chooseHeader({head, h0}, {head + h0, headLen - h0}, {tail, tailLen});
    }
    // Nothing has been written yet, so an unusable header leaves the output uncommitted.
    if (choice.verdict != HeaderVerdict::Ok) throw ToolError(kExitFormat, choice.message);

    stats.header = choice.header;
    noteCopies(choice, tailLen == kHeaderSize, stats);
    std::string err;
    auto codec = Codec::create(choice.header.code, err);
    if (!codec) throw ToolError(kExitFormat, "the header describes a code that cannot be used: " + err);
    const Layout &lay = codec->layout();
    const uint64_t length = choice.header.length;

    BodyDecoder dec(*codec, opt, out, stats);
    if (!streaming) in->seek(kHeadBytes);
    // 192 is the size of the three header copies. For a stream of unknown length the total stays
    // 0.
    uint64_t totalBody = length != kLengthUnknown ? lay.bodyBytes(length) : (size > 192 ? size - 192 : 0);
    Progress progress(out ? "decode" : "verify", totalBody, opt.progress && !opt.quiet);
    if (length != kLengthUnknown) {
        decodeKnown(*in, dec, lay, length, stats, progress);
        // After a short body the input has already ended, so there is no end copy left to look
        // for.
        if (!stats.truncated && !stats.bodyShort) {
            if (streaming) {
                // The end copy follows the body in the stream.
                tailLen = in->read(tail, kHeaderSize);
                Header end;
                bool ok = tailLen == kHeaderSize && decodeHeader({tail, tailLen}, end) == CopyState::Valid &&
                          end.code == choice.header.code && end.length == length;
                if (!ok) {
                    stats.headerDamaged = true;
                    stats.notes.push_back(std::string(kCopyName[2]) + " is damaged or missing");
                }
                // A stream has no known size, so reading one more byte shows whether anything
                // follows, but not how much.
                uint8_t extra;
                if (in->read(&extra, 1)) stats.notes.push_back("bytes after the end copy were ignored");
            } else if (size > kHeadBytes + lay.bodyBytes(length) + kHeaderSize) {
                stats.notes.push_back(std::to_string(size - kHeadBytes - lay.bodyBytes(length) - kHeaderSize) +
                                      " bytes after the end copy were ignored");
            }
        }
    } else {
        decodeUnknown(*in, dec, lay, choice.header, stats, progress);
    }
    // Before the commit, so that a failed write throws instead of an incomplete output being
    // committed.
    dec.finish();
    if (out) out->commit();
    return stats.exitStatus();
}

}  // namespace nepdirs
