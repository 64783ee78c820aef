// What decode and verify found, how it is printed, and the progress bar.
#ifndef NEPDI_RS_REPORT_H
#define NEPDI_RS_REPORT_H

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "container.h"

namespace nepdirs {

// Byte ranges [begin, end) of the original, kept sorted and merged; they are
// added in increasing order.
class RangeList {
public:
    void add(uint64_t begin, uint64_t end);
    const std::vector<std::pair<uint64_t, uint64_t>> &ranges() const { return ranges_; }
    uint64_t bytes() const;

private:
    std::vector<std::pair<uint64_t, uint64_t>> ranges_;
};

struct DecodeStats {
    Header header;
    uint64_t groups = 0, words = 0, clean = 0, repaired = 0, failed = 0, symbolsFixed = 0;
    uint64_t checkFailedGroups = 0;
    uint64_t unverified = 0;  // among failed: decoded, but their group's check could not confirm them
    uint64_t outputBytes = 0;
    RangeList damaged;                      // not repaired: passed on as received
    bool truncated = false;                 // the body ends early: whole groups are missing
    uint64_t missingFrom = 0;               // with truncated and a known length: bytes from here on are lost
    bool bodyShort = false;                 // the body ends inside its last group (its words were decoded)
    bool lengthLost = false;                // the original length could not be learnt
    bool headerDamaged = false;             // some header copy was unusable
    std::vector<std::string> notes;         // header and container observations

    int exitStatus() const;
};

void printDecodeReport(std::ostream &os, const DecodeStats &s, bool verifyOnly);

std::string describeCode(const CodeParams &p);
// "x^8+x^4+x^3+x^2+1" for 0x11D.
std::string polyText(uint32_t poly);

// A one-line progress bar on standard error, drawn only when standard error
// is a terminal, the caller allows it, and the work has run for a second.
class Progress {
public:
    Progress(const char *label, uint64_t total, bool allowed);
    ~Progress() { finish(); }
    void update(uint64_t done);
    // Clears the bar, so that a report can follow on a clean line.
    void finish();

private:
    const char *label_;
    uint64_t total_;
    bool enabled_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace nepdirs

#endif
