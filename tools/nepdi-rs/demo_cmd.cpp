/*
 * Builds 1 MiB of repeatable sample data, encodes it into a container in memory, damages a copy of
 * that container, decodes the copy and compares the outcome with the sample. runDemo drives
 * runEncode and runDecode through memory streams and passes their reports on to os. A count of
 * hits per code word is shared by the burst and the scattered errors, so that scattered errors go
 * only to words still below the correction limit t. The returned status reflects the comparison
 * alone; the decoder's own status is just printed.
 */
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checksum.h"
#include "commands.h"
#include "status.h"

namespace nepdirs {

namespace {

// A small deterministic generator, so every run shows the same story.
struct Rng {
    // Must start non-zero: the shifts and XORs map zero to zero, so the generator would then
    // return 0 for ever.
    uint64_t s;
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    uint64_t below(uint64_t n) { return next() % n; }
};

std::vector<uint8_t> sampleData(size_t size) {
    std::vector<uint8_t> d;
    d.reserve(size);
    Rng rng{0x9E3779B97F4A7C15ull};
    for (int line = 0; d.size() < size; ++line) {
        if (line % 8 == 7) {  // some binary among the text
            for (int i = 0; i < 512; ++i) d.push_back(static_cast<uint8_t>(rng.next()));
            continue;
        }
        std::string s = "line " + std::to_string(line) + ": the archive keeps its bytes even when the medium does not\n";
        d.insert(d.end(), s.begin(), s.end());
    }
    // The loop adds whole lines or blocks and can run past size; the excess is cut off here.
    d.resize(size);
    return d;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int runDemo(const CodeParams &code, const RunOptions &opt, std::ostream &os) {
    const size_t size = size_t{1} << 20;
    const Layout lay(code);
    const int t = (lay.n - lay.k) / 2;
    os << "nepdi-rs demo: protect sample data, damage it, repair it, compare it\n\n";

    auto original = sampleData(size);
    os << "1. sample data: " << size << " bytes of text lines with binary blocks, CRC-32C " << std::hex
       << crc32c(0, original.data(), original.size()) << std::dec << "\n\n";

    // MemoryInput keeps a span, so original must stay alive and keep its size while plain is in
    // use. The same holds for damaged and damagedIn below.
    MemoryInput plain(original);
    MemoryOutput container;
    std::ostringstream encLog;
    RunOptions quiet = opt;
    // Only the progress bar is turned off. opt.quiet is carried over, and when it is set runEncode
    // writes nothing to encLog.
    quiet.progress = false;
    auto t0 = std::chrono::steady_clock::now();
    runEncode(plain, container, code, quiet, encLog);
    os << "2. protect (" << secondsSince(t0) * 1000.0 << " ms):\n" << encLog.str() << "\n";

    // Damage: one burst exactly as long as the interleaving always repairs,
    // scattered errors elsewhere (at most t in any code word, counting the
    // burst), and one of the two header copies at the start wiped.
    std::vector<uint8_t> damaged = container.bytes;
    Rng rng{20240601};
    const uint64_t groups = lay.groupCount(size);
    // Any depth consecutive bytes of a group hit each word once, so depth * t of them hit each
    // word t times. With depth 4 and t 16 the burst is 64 bytes.
    const size_t burstLen = static_cast<size_t>(lay.depth) * static_cast<size_t>(t);
    const size_t burstAt = kHeadBytes + static_cast<size_t>(groups / 2) * lay.groupBytes + lay.groupBytes / 3;
    std::map<std::pair<uint64_t, uint64_t>, int> perWord;  // (group, word) -> damaged bytes
    auto wordOf = [&](size_t off) {
        size_t o = off - kHeadBytes;
        // Group offset i * depth + j holds symbol i of word j, so the remainder modulo depth names
        // the word: with depth 4, offset 10 in a group belongs to word 2.
        return std::make_pair(static_cast<uint64_t>(o / lay.groupBytes),
                              static_cast<uint64_t>(o % lay.groupBytes % static_cast<size_t>(lay.depth)));
    };
    for (size_t i = 0; i < burstLen && burstAt + i < damaged.size() - kHeaderSize; ++i) {
        // The XOR value lies in 1 to 255, never 0, so a hit always changes the byte.
        damaged[burstAt + i] ^= static_cast<uint8_t>(1 + rng.below(255));
        perWord[wordOf(burstAt + i)]++;
    }
    const size_t bodyEnd = kHeadBytes + static_cast<size_t>(groups) * lay.groupBytes;
    int scattered = 0;
    const int wanted = static_cast<int>(groups * static_cast<uint64_t>(lay.depth) * static_cast<uint64_t>(t) / 3);
    // The target is a third of what all words together could correct. The cap on tries ends the
    // loop even if most draws land in the burst or in full words.
    for (int tries = 0; scattered < wanted && tries < wanted * 4; ++tries) {
        size_t off = kHeadBytes + rng.below(bodyEnd - kHeadBytes);
        if (off >= burstAt && off < burstAt + burstLen) continue;
        int &n = perWord[wordOf(off)];
        if (n >= t) continue;
        ++n;
        damaged[off] ^= static_cast<uint8_t>(1 + rng.below(255));
        ++scattered;
    }
    std::memset(damaged.data(), 0x55, kHeaderSize);
    size_t changed = 0;
    // Counted by comparison, because a second hit on the same offset can restore the original
    // byte.
    for (size_t i = 0; i < damaged.size(); ++i) changed += damaged[i] != container.bytes[i];
    os << "3. damage: " << changed << " bytes of the container changed:\n"
       << "  header copy 0 (bytes 0-63) overwritten\n"
       << "  one burst of " << burstLen << " bytes at offset " << burstAt << " (the longest burst always repaired)\n"
       << "  " << scattered << " scattered byte errors elsewhere (at most " << t << " in any code word)\n\n";

    MemoryInput damagedIn(damaged);
    MemoryOutput repaired;
    DecodeStats stats;
    t0 = std::chrono::steady_clock::now();
    int status = runDecode(damagedIn, &repaired, quiet, stats);
    std::ostringstream report;
    printDecodeReport(report, stats, false);
    os << "4. repair (" << secondsSince(t0) * 1000.0 << " ms), exit status would be " << status << ":\n"
       << report.str() << "\n";

    bool same = repaired.bytes == original;
    os << "5. compare: ";
    if (same) {
        os << "the repaired data is identical to the sample, all " << size << " bytes\n";
        return kExitClean;
    }
    size_t at = 0;
    while (at < original.size() && at < repaired.bytes.size() && original[at] == repaired.bytes[at]) ++at;
    os << "the repaired data DIFFERS from the sample (first difference at byte " << at << ")\n";
    return kExitDamage;
}

}  // namespace nepdirs
