/*
 * Formats the outcome of decoding and verifying, and draws the progress bar. RangeList and
 * DecodeStats hold the findings; printDecodeReport turns them into text and ends with the result
 * that exitStatus derives from the same counters, so the printed verdict and the status agree.
 * Progress writes to standard error only, apart from the report, and must be finished before other
 * text goes to the terminal.
 */
#include "report.h"

#include <cstdio>
#include <unistd.h>

#include "status.h"

namespace nepdirs {

// Only the last range is compared, which is why callers must add in increasing order. Touching
// ranges merge: [0, 10) and [10, 20) become [0, 20), while a following [25, 30) starts a new
// entry. Empty ranges are dropped.
void RangeList::add(uint64_t begin, uint64_t end) {
    if (begin >= end) return;
    if (!ranges_.empty() && begin <= ranges_.back().second) {
        // A range lying wholly inside the last one must not shorten it.
        if (end > ranges_.back().second) ranges_.back().second = end;
        return;
    }
    ranges_.emplace_back(begin, end);
}

uint64_t RangeList::bytes() const {
    uint64_t b = 0;
    for (auto &r : ranges_) b += r.second - r.first;
    return b;
}

// The worst finding wins: lasting damage is tested before repaired damage. A body that merely ends
// inside its last group counts as repaired as long as no word failed.
int DecodeStats::exitStatus() const {
    if (failed > 0 || truncated || lengthLost) return kExitDamage;
    if (repaired > 0 || headerDamaged || bodyShort) return kExitRepaired;
    return kExitClean;
}

// Walks from the highest bit down, so 0x7 gives "x^2+x+1"; zero gives "0".
std::string polyText(uint32_t poly) {
    std::string s;
    for (int i = 31; i >= 0; --i) {
        if (!((poly >> i) & 1)) continue;
        if (!s.empty()) s += "+";
        s += i == 0 ? "1" : i == 1 ? "x" : "x^" + std::to_string(i);
    }
    return s.empty() ? "0" : s;
}

std::string describeCode(const CodeParams &p) {
    char poly[16];
    std::snprintf(poly, sizeof poly, "0x%X", p.fieldPoly);
    return "RS(" + std::to_string(p.n) + "," + std::to_string(p.k) + ") over " + polyText(p.fieldPoly) + " (" +
           poly + "), first root " + std::to_string(p.firstRoot) + ", depth " + std::to_string(p.depth);
}

namespace {

// Turns a half-open range into inclusive text: (5, 6) gives "5" and (5, 9) gives "5-8". The range
// must not be empty; RangeList drops empty ones and the truncation line checks for it first.
std::string rangeText(uint64_t b, uint64_t e) {
    return e - b == 1 ? std::to_string(b) : std::to_string(b) + "-" + std::to_string(e - 1);
}

}  // namespace

void printDecodeReport(std::ostream &os, const DecodeStats &s, bool verifyOnly) {
    os << "nepdi-rs " << (verifyOnly ? "verify" : "decode") << ": " << describeCode(s.header.code) << "\n";
    if (s.header.length != kLengthUnknown) os << "  original length:          " << s.header.length << " bytes\n";
    for (auto &n : s.notes) os << "  " << n << "\n";
    os << "  code words checked:       " << s.words << " (in " << s.groups << " groups)\n";
    os << "  code words clean:         " << s.clean << "\n";
    os << "  code words repaired:      " << s.repaired;
    if (s.repaired) os << " (" << s.symbolsFixed << " bytes corrected)";
    os << "\n";
    os << "  code words unrepairable:  " << s.failed;
    if (s.unverified)
        os << " (" << s.unverified << " of them decoded but unconfirmed: their group's check needs every word)";
    if (s.checkFailedGroups)
        os << " (including every word of " << s.checkFailedGroups
           << " group(s) whose check failed after decoding)";
    os << "\n";
    if (!s.damaged.ranges().empty()) {
        os << "  bytes of the original not repaired (" << s.damaged.bytes() << " bytes, "
           << (verifyOnly ? "they would be passed on as received" : "passed on as received") << "):\n";
        size_t shown = 0;
        for (auto &r : s.damaged.ranges()) {
            // Caps the list at 20 lines: with 23 ranges, the 21st pass prints "and 3 more ranges"
            // and stops.
            if (++shown > 20) {
                os << "    ... and " << s.damaged.ranges().size() - 20 << " more ranges\n";
                break;
            }
            os << "    " << rangeText(r.first, r.second) << "\n";
        }
    } else if (s.failed) {
        os << "  (the unrepairable code words hold only padding and check bytes)\n";
    }
    if (s.truncated && s.header.length != kLengthUnknown && s.missingFrom < s.header.length)
        os << "  bytes of the original missing (the container is truncated): "
           << rangeText(s.missingFrom, s.header.length) << "\n";
    if (!verifyOnly) os << "  bytes written:            " << s.outputBytes << "\n";
    int st = s.exitStatus();
    os << "  result: "
       << (st == kExitClean      ? "clean"
           : st == kExitRepaired ? "all damage repaired"
                                 : "damage left")
       << "\n";
}

Progress::Progress(const char *label, uint64_t total, bool allowed)
    : label_(label), total_(total), enabled_(allowed && isatty(2)) {
    start_ = last_ = std::chrono::steady_clock::now();
}

// May be called repeatedly, as the destructor calls it too. The erase sequence is sent only if a
// bar was drawn, and later updates do nothing.
void Progress::finish() {
    if (drawn_) std::fprintf(stderr, "\r\033[K");
    drawn_ = false;
    enabled_ = false;
}

void Progress::update(uint64_t done) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    // At least one second here because of the test above, so the rates never divide by zero.
    double secs = std::chrono::duration<double>(now - start_).count();
    double mib = static_cast<double>(done) / (1024.0 * 1024.0);
    // A total of 0 means the size is unknown, so only the amount and the speed are shown.
    if (total_) {
        int width = 30, fill = static_cast<int>(width * (static_cast<double>(done) / static_cast<double>(total_)));
        // done can pass total if the input grows while it is read; without the clamp the padding
        // width would turn negative. At half of the total, fill is 15 and 15 blanks follow.
        if (fill > width) fill = width;
        std::fprintf(stderr, "\r%s [%.*s%*s] %3d%% %.0f MiB/s", label_, fill, "##############################",
                     width - fill, "", static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_)),
                     mib / secs);
    } else {
        std::fprintf(stderr, "\r%s %.1f MiB, %.0f MiB/s", label_, mib, mib / secs);
    }
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace nepdirs
