// End-to-end tests of nepdi-rs: every case runs the built program through
// the shell on files in a temporary directory, so options, pipes, exit
// statuses and the report are tested as a user meets them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets in a container: two 64-byte header copies, then groups of depth
// code words stored column by column, then the end copy.
struct Geometry {
    // The defaults match what encode writes when given no options. A case that passes -n, -k or -d
    // must build a Geometry with the same numbers, or the offsets below point at the wrong
    // symbols.
    int n = 255, k = 223, depth = 32;
    size_t groupBytes() const { return static_cast<size_t>(depth * n); }
    // The last four data bytes of a group hold its check word: 32 * 223 - 4 = 7132 bytes are left
    // for the original.
    size_t payload() const { return static_cast<size_t>(depth * k) - 4; }
    // Rounds up, so 7133 bytes need two groups. An empty original has no groups, and its container
    // is just the 192 bytes of header copies.
    size_t groups(size_t len) const { return (len + payload() - 1) / payload(); }
    size_t containerSize(size_t len) const { return 128 + groups(len) * groupBytes() + 64; }
    // Symbol i of word j of group g.
    size_t at(size_t g, int j, int i) const {
        // Neighbouring bytes belong to neighbouring words: at depth 32, symbol 2 of word 5 lies 2
        // * 32 + 5 = 69 bytes into its group. This is why a burst of depth * t bytes costs no word
        // more than t symbols.
        return 128 + g * groupBytes() + static_cast<size_t>(i * depth + j);
    }
    // The original's bytes that word j of group g carries, [first, last).
    std::pair<size_t, size_t> covers(size_t g, int j, size_t len) const {
        // The end is the nearest of three limits: the word's own data, the group's payload and the
        // original's length. Word 31 of a default group starts at 31 * 223 = 6913 and stops at
        // 7132, since its last four bytes are the check word. The word must start inside the
        // original, or first would exceed last.
        size_t b = g * payload() + static_cast<size_t>(j * k);
        return {b, std::min({b + static_cast<size_t>(k), (g + 1) * payload(), len})};
    }
    int t() const { return (n - k) / 2; }
};

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto &x : b) x = static_cast<uint8_t>(rng());
    return b;
}

// Gives each test a fresh directory and helpers that name files relative to it. Tests write
// inputs, run the tool through sh() or tool(), then read back the output and the captured standard
// error. Each run replaces the file err, so a report must be read before the next command.
class NepdiRs : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "nepdi-rs-test-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so dir_ can be set from tmpl
        // only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    void write(const std::string &name, const Bytes &b) const {
        // Opening truncates an existing file, which lets the cases of a loop reuse one name.
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    Bytes read(const std::string &name) const {
        // A file that cannot be opened reads as empty, so callers check an exit status or a size
        // as well.
        std::ifstream f(path(name), std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    std::string text(const std::string &name) const {
        Bytes b = read(name);
        return std::string(b.begin(), b.end());
    }

    // Runs a shell command line in the directory, with $T the tool; its
    // standard error lands in `err` (the report of encode and decode).
    int sh(const std::string &cmd) const {
        // The braces make 2>err catch the standard error of all stages of a pipeline, and the
        // redirection comes after cd, so err is created in the test's directory.
        std::string full = "cd '" + dir_.string() + "' && T='" NEPDI_RS_TOOL "' && { " + cmd + " ; } 2>err";
        // std::system starts the default shell, which in turn starts bash. With pipefail a failing
        // stage on the left of a pipe shows in the status, even when the last stage succeeds.
        int st = std::system(("bash -o pipefail -c \"" + escape(full) + "\"").c_str());
        // A shell that did not exit normally yields 128, a value that no test expects.
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    }
    int tool(const std::string &args) const { return sh("\"$T\" " + args); }

    // Protects the four characters that stay special inside double quotes. Without it the outer
    // shell would expand $T before bash has assigned it; \$T reaches bash as $T.
    static std::string escape(const std::string &s) {
        std::string r;
        for (char c : s) {
            if (c == '"' || c == '\\' || c == '$' || c == '`') r += '\\';
            r += c;
        }
        return r;
    }

    // The ranges of the original listed as not repaired in the last report.
    std::vector<std::pair<size_t, size_t>> reportedRanges() const {
        // Collects the lines indented by four spaces after the heading, and stops at the first
        // line without that indent. With no such heading in the report, the result is empty.
        std::vector<std::pair<size_t, size_t>> r;
        std::istringstream in(text("err"));
        bool inList = false;
        for (std::string line; std::getline(in, line);) {
            if (line.find("not repaired") != std::string::npos) {
                inList = true;
                continue;
            }
            if (!inList) continue;
            if (line.rfind("    ", 0) != 0) break;
            // A shortened list would make the comparisons with expected ranges meaningless, so it
            // counts as a failure.
            EXPECT_EQ(line.find("more ranges"), std::string::npos) << "a test needs the whole list";
            // stoull skips the indent and stops at the dash. A line holding 100-200 becomes the
            // pair (100, 201), and a line with a lone 100 becomes (100, 101): the report's ends
            // are inclusive, the pairs' ends are not.
            size_t a = std::stoull(line), dash = line.find('-');
            size_t b = dash == std::string::npos ? a : std::stoull(line.substr(dash + 1));
            r.emplace_back(a, b + 1);
        }
        return r;
    }

    fs::path dir_;
};

// ---------------------------------------------------------------- round trips

TEST_F(NepdiRs, RoundTripsKeepEveryByteAndTheDocumentedSize) {
    struct Case {
        size_t size;
        std::string options;
        Geometry g;
    };
    const Geometry def;
    const Case cases[] = {
        {0, "", def},
        {1, "", def},
        {def.payload() - 1, "", def},
        {def.payload(), "", def},
        {def.payload() + 1, "", def},
        {1000003, "", def},
        {3 * 1048576 + 5, "-d 256", {255, 223, 256}},
        {9 * 1048576 + 1, "-j 3", def},  // more than one batch of work
        // A shortened code over a field whose polynomial is irreducible but
        // not primitive, with another first root.
        {1001, "-n 20 -k 12 -d 3 -r 2 -p 0x11B", {20, 12, 3}},
        {5000, "--code-length=255 --data-length=251 --depth=1 --poly=0x187", {255, 251, 1}},
        {77, "-n 2 -k 1 -d 8", {2, 1, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + " options '" + c.options + "'");
        Bytes in = randomBytes(c.size, static_cast<uint32_t>(c.size));
        write("in", in);
        ASSERT_EQ(tool("encode -q " + c.options + " in box"), 0) << text("err");
        // For 77 bytes with n = 2, k = 1 and depth 8 the payload is 4 bytes, so 20 groups of 16
        // bytes and 192 header bytes make 512.
        EXPECT_EQ(read("box").size(), c.g.containerSize(c.size));
        EXPECT_EQ(tool("verify box"), 0);
        ASSERT_EQ(tool("decode box out"), 0) << text("err");
        EXPECT_TRUE(read("out") == in);
    }
}

TEST_F(NepdiRs, PipesWorkInEveryDirection) {
    Bytes in = randomBytes(9 * 1048576 + 99, 7);
    write("in", in);
    // Fully streamed: the head copies cannot record the length.
    EXPECT_EQ(sh("cat in | \"$T\" encode -q - - | \"$T\" decode -q - - > out"), 0) << text("err");
    EXPECT_TRUE(read("out") == in);
    ASSERT_EQ(sh("cat in | \"$T\" encode -q - - > streamed"), 0);
    // Here the tool opens the file by name and can learn its length before writing the head
    // copies, while the stream above reveals it at the end.
    ASSERT_EQ(sh("\"$T\" encode -q in - > box"), 0);
    EXPECT_EQ(read("box").size(), read("streamed").size());
    EXPECT_FALSE(read("box") == read("streamed"));  // only the second knew the length up front
    for (const char *cmd : {"\"$T\" decode streamed out", "cat streamed | \"$T\" decode - out",
                            "cat box | \"$T\" decode - - > out", "\"$T\" decode box - > out"}) {
        SCOPED_TRACE(cmd);
        // A stale out from the previous command would otherwise pass the comparison.
        fs::remove(path("out"));
        EXPECT_EQ(sh(cmd), 0) << text("err");
        EXPECT_TRUE(read("out") == in);
    }
    EXPECT_EQ(sh("cat box | \"$T\" verify -"), 0);
}

TEST_F(NepdiRs, OutputIsTheSameForAnyThreadCount) {
    const Geometry g;
    Bytes in = randomBytes(9 * 1048576 + 333, 11);
    write("in", in);
    ASSERT_EQ(tool("encode -q -j 1 in box1"), 0);
    ASSERT_EQ(tool("encode -q -j 7 in box7"), 0);
    ASSERT_TRUE(read("box1") == read("box7"));
    // Damage that leaves repaired and unrepairable words in many groups.
    Bytes box = read("box1");
    std::mt19937 rng(5);
    // The offsets stay between the head copies and the end copy, so the headers remain intact and
    // the damage falls on code words.
    for (int e = 0; e < 20000; ++e) box[128 + rng() % (box.size() - 192)] ^= 0x5A;
    // Puts at least t + 1 = 17 errors into one word, which guarantees the exit status 2 expected
    // below. A symbol already hit by the loop above stays wrong, since 0x5A ^ 1 is not zero.
    for (int i = 0; i <= g.t(); ++i) box[g.at(100, 9, i)] ^= 1;
    write("bad", box);
    ASSERT_EQ(tool("decode -j 1 bad out1"), 2);
    // Saved now because the next run overwrites err. The comparison requires the same ranges in
    // the same order, whichever thread finishes first.
    std::string report1 = text("err");
    ASSERT_EQ(tool("decode -j 13 bad out13"), 2);
    EXPECT_EQ(text("err"), report1);
    EXPECT_TRUE(read("out1") == read("out13"));
}

// Bitwise CRC-32C, independent of the tool's table and instruction variants.
uint32_t crc32c(const uint8_t *p, size_t n, uint32_t crc = 0) {
    // Inverting crc on entry undoes the inversion of the previous call's result, so a checksum can
    // be continued: crc32c(b, nb, crc32c(a, na)) is the checksum of a followed by b.
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // Works from the low bit up. 0u - (c & 1u) is all ones when the bit shifted out is 1 and
        // zero otherwise, so the polynomial is applied without a branch.
        for (int b = 0; b < 8; ++b) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
    }
    return ~c;
}

// Reads a little-endian number of up to 8 bytes, whatever the host's byte order: 0x40, 0x00 gives
// 64.
uint64_t le(const uint8_t *p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

TEST_F(NepdiRs, ContainerBytesAreWhereTheFormatDocumentSaysTheyAre) {
    struct Case {
        std::string options;
        Geometry g;
        uint32_t poly;
        int root;
    };
    // Depths below, at and above the 8-byte blocks the interleaver works in.
    const Case cases[] = {
        {"-n 20 -k 12 -d 3 -r 2 -p 0x11B", {20, 12, 3}, 0x11B, 2},
        {"-n 20 -k 12 -d 9", {20, 12, 9}, 0x11D, 1},
        {"", {255, 223, 32}, 0x11D, 1},
        {"-n 255 -k 239 -d 17 -p 0x187 -r 7", {255, 239, 17}, 0x187, 7},
    };
    // Checks the reference against the published CRC-32C check value first, so that a mismatch
    // further down points at the container.
    ASSERT_EQ(crc32c(reinterpret_cast<const uint8_t *>("123456789"), 9), 0xE3069283u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        const Geometry &g = c.g;
        // Three full groups and a fourth with five bytes of the original, so padding is tested
        // too. For n = 20, k = 12, depth 3 the payload is 32 and len is 101.
        const size_t len = 3 * g.payload() + 5;
        Bytes in = randomBytes(len, 2);
        write("in", in);
        ASSERT_EQ(tool("encode -q " + c.options + " in box"), 0);
        Bytes box = read("box");
        ASSERT_EQ(box.size(), g.containerSize(len));
        // The input is a named file, so all three copies must hold the same fields, the length
        // included.
        for (size_t off : {size_t{0}, size_t{64}, box.size() - 64}) {
            const uint8_t *h = box.data() + off;
            EXPECT_EQ(std::string(reinterpret_cast<const char *>(h), 8), "NEPDIRS\x1A");
            EXPECT_EQ(le(h + 8, 2), 1u);
            EXPECT_EQ(le(h + 10, 2), 64u);
            EXPECT_EQ(le(h + 12, 2), static_cast<uint64_t>(g.n));
            EXPECT_EQ(le(h + 14, 2), static_cast<uint64_t>(g.k));
            EXPECT_EQ(le(h + 16, 2), c.poly);
            EXPECT_EQ(h[18], c.root);
            EXPECT_EQ(le(h + 20, 4), static_cast<uint64_t>(g.depth));
            EXPECT_EQ(le(h + 24, 8), len);
            // The bytes without a field, 19 and 32 to 59, must be zero. The checksum that follows
            // covers them along with the fields.
            EXPECT_TRUE(std::all_of(h + 32, h + 60, [](uint8_t b) { return b == 0; }) && h[19] == 0);
            EXPECT_EQ(le(h + 60, 4), crc32c(h, 60));
        }
        for (size_t grp = 0; grp < g.groups(len); ++grp) {
            // Word j carries the group's data bytes j*k ... j*k + k - 1: the
            // original, zero padding, then the group's check word.
            Bytes data(static_cast<size_t>(g.depth * g.k));
            // Undoes the interleaving: symbol i of word j returns to position j * k + i of the
            // group's data.
            for (int j = 0; j < g.depth; ++j)
                for (int i = 0; i < g.k; ++i) data[static_cast<size_t>(j * g.k + i)] = box[g.at(grp, j, i)];
            for (size_t x = 0; x < g.payload(); ++x) {
                size_t o = grp * g.payload() + x;
                ASSERT_EQ(data[x], o < len ? in[o] : 0) << "group " << grp << " data byte " << x;
            }
            uint8_t index[8];
            for (int i = 0; i < 8; ++i) index[i] = static_cast<uint8_t>(grp >> (8 * i));
            // The checksum runs over the payload and then over the group's index as 8
            // little-endian bytes. Equal payloads in different groups thus get different check
            // words, and a group moved elsewhere would not match.
            EXPECT_EQ(le(&data[g.payload()], 4), crc32c(index, 8, crc32c(data.data(), g.payload())));
        }
    }
}

// ------------------------------------------------------ damage and its bounds

TEST_F(NepdiRs, DamageUpToTheBoundIsRepairedAndBeyondItIsReported) {
    const Geometry g;  // t = 16, depth 32: bursts of 512 bytes
    const size_t len = 100000;
    const size_t burst = static_cast<size_t>(g.depth * g.t());
    struct Case {
        const char *name;
        std::vector<std::pair<size_t, size_t>> spans;  // container bytes to flip, [first, first + count)
        int exit;
        std::vector<std::pair<int, int>> lostWords;    // (group, word) reported unrepairable
    };
    // Single-byte spans at count different symbols of one word. The step 13 shares no factor with
    // n = 255, so positions do not repeat for counts up to 255; 17 errors land on symbols 0, 13,
    // ... 208.
    auto wordErrors = [&](size_t grp, int j, int count) {
        std::vector<std::pair<size_t, size_t>> s;
        for (int i = 0; i < count; ++i) s.push_back({g.at(grp, j, i * 13 % g.n), 1});
        return s;
    };
    std::vector<std::pair<size_t, size_t>> everyWordAtBound;
    for (int j = 0; j < g.depth; ++j)
        for (auto &s : wordErrors(1, j, g.t())) everyWordAtBound.push_back(s);
    // Bursts test the interleaving. 512 bytes starting at any word give each of the 32 words 16
    // symbols; byte 513 of the last case returns to word 0 and makes 17 there. The burst across
    // two groups splits into 200 and 312 bytes, at most 7 and 10 symbols per word.
    const Case cases[] = {
        {"t errors in one word", wordErrors(2, 5, g.t()), 1, {}},
        {"t errors in every word of a group", everyWordAtBound, 1, {}},
        {"t + 1 errors in one word", wordErrors(2, 5, g.t() + 1), 2, {{2, 5}}},
        {"burst of depth*t bytes inside a group", {{g.at(3, 7, 40), burst}}, 1, {}},
        {"burst of depth*t bytes across two groups", {{g.at(5, 0, 0) - 200, burst}}, 1, {}},
        {"burst of depth*t bytes over parity", {{g.at(6, 0, g.n - g.t()), burst}}, 1, {}},
        {"burst of depth*t + 1 bytes", {{g.at(4, 0, 10), burst + 1}}, 2, {{4, 0}}},
    };
    Bytes in = randomBytes(len, 3);
    write("in", in);
    ASSERT_EQ(tool("encode -q in box"), 0);
    const Bytes box = read("box");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = box;
        for (auto [first, count] : c.spans)
            for (size_t i = 0; i < count; ++i) bad[first + i] ^= static_cast<uint8_t>(0xA5 + i);
        write("bad", bad);
        // verify must reach the same verdict as decode without writing an output.
        EXPECT_EQ(tool("verify bad"), c.exit);
        ASSERT_EQ(tool("decode bad out"), c.exit) << text("err");
        Bytes out = read("out");
        ASSERT_EQ(out.size(), len);
        std::vector<std::pair<size_t, size_t>> expect;
        // Word 0 of group 4 covers 4 * 7132 = 28528 up to but not including 28751, which the
        // report prints as 28528-28750.
        for (auto [grp, j] : c.lostWords) expect.push_back(g.covers(static_cast<size_t>(grp), j, len));
        EXPECT_EQ(reportedRanges(), expect) << text("err");
        // Everything outside the reported ranges is the original.
        for (auto [a, b] : expect)
            for (size_t i = a; i < b; ++i) out[i] = in[i];
        // The reported ranges were patched from the input just above, so a difference here is a
        // wrong byte that the report did not mention.
        EXPECT_TRUE(out == in);
    }
}

TEST_F(NepdiRs, NothingWrongPassesSilentlyWhenAGroupIsGarbage) {
    // With only two correctable errors per word, garbage often decodes to some
    // other code word; the group's check word must still catch every such case.
    const Geometry g{255, 251, 4};
    const size_t len = 100000;
    Bytes in = randomBytes(len, 21);
    write("in", in);
    ASSERT_EQ(tool("encode -q -n 255 -k 251 -d 4 in box"), 0);
    Bytes box = read("box");
    std::mt19937 rng(9);
    std::vector<size_t> hit;
    // The payload is 1000 bytes, so there are 100 groups, and groups 0, 7, ... 98 are hit. The
    // intact groups between them show whether damage in one group spoils another.
    for (size_t grp = 0; grp < g.groups(len); grp += 7) {
        hit.push_back(grp);
        // Data, check word and parity are all overwritten, so nothing of the group's original
        // content remains to decode from.
        for (size_t i = 0; i < g.groupBytes(); ++i) box[g.at(grp, 0, 0) + i] = static_cast<uint8_t>(rng());
    }
    write("bad", box);
    ASSERT_EQ(tool("decode bad out"), 2);
    Bytes out = read("out");
    ASSERT_EQ(out.size(), len);
    auto ranges = reportedRanges();
    for (auto [a, b] : ranges)
        for (size_t i = a; i < b; ++i) out[i] = in[i];
    EXPECT_TRUE(out == in) << "a wrong byte outside the reported ranges";
    for (size_t grp : hit) {
        // Tests the group's first byte; the patched comparison above already accounts for the rest
        // of the group.
        size_t b = grp * g.payload();
        bool covered = false;
        for (auto [x, y] : ranges) covered |= x <= b && b < y;
        EXPECT_TRUE(covered) << "garbage group " << grp << " not reported";
    }
}

TEST_F(NepdiRs, ADamagedHeaderCopyIsSurvived) {
    Bytes in = randomBytes(50000, 4);
    write("in", in);
    ASSERT_EQ(tool("encode -q in box"), 0);
    // Same input at another depth: its header copies are intact but describe a different
    // container. They are used in the last check.
    ASSERT_EQ(tool("encode -q -d 16 in other"), 0);
    const Bytes box = read("box"), other = read("other");
    const size_t end = box.size() - 64;
    struct Case {
        const char *name;
        std::vector<size_t> wiped;  // copies overwritten: their offsets
        std::vector<size_t> flipped;  // single bytes changed
        bool viaPipe;
        int exit;
    };
    // A single surviving copy is enough. With one byte changed in each copy, at three different
    // offsets, no copy is intact, but at each offset two copies still agree. With all three
    // changed at offset 20 there is no majority, and the decode must give up.
    const Case cases[] = {
        {"copy 0 wiped", {0}, {}, false, 1},
        {"copies 0 and 1 wiped", {0, 64}, {}, false, 1},
        {"copies 0 and 1 wiped, read from a pipe", {0, 64}, {}, true, 1},
        {"end copy wiped", {end}, {}, false, 1},
        {"one byte of each copy changed", {}, {5, 64 + 30, end + 50}, false, 1},
        {"every copy damaged", {}, {20, 64 + 20, end + 20}, false, 4},
        {"every copy damaged, read from a pipe", {}, {20, 64 + 20, end + 20}, true, 4},
        {"every copy wiped", {0, 64, end}, {}, false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = box;
        for (size_t off : c.wiped) std::fill_n(bad.begin() + static_cast<long>(off), 64, 0xEE);
        uint8_t flip = 0x10;
        for (size_t off : c.flipped) bad[off] ^= flip++;  // three different values defeat a vote
        write("bad", bad);
        // Needed for the check that a failed decode leaves no output, since earlier cases create
        // this file.
        fs::remove(path("out"));
        int st = c.viaPipe ? sh("cat bad | \"$T\" decode - out") : tool("decode bad out");
        EXPECT_EQ(st, c.exit) << text("err");
        if (c.exit == 1) {
            EXPECT_TRUE(read("out") == in);
        }
        if (c.exit == 4) {
            // Changed copies can still be recognised as headers, while wiped ones cannot, so the
            // two kinds of failure must give different messages.
            EXPECT_NE(text("err").find(c.wiped.empty() ? "every copy of the header is damaged" : "no header found"),
                      std::string::npos)
                << text("err");
            EXPECT_FALSE(fs::exists(path("out"))) << "output left behind by a failed decode";
        }
    }
    // Two intact copies that describe different containers: refused.
    Bytes mixed = box;
    // Copy 1 now comes from the other container, while copy 0 and the end copy still describe this
    // one. The tool must refuse even though two of the three agree.
    std::copy_n(other.begin() + 64, 64, mixed.begin() + 64);
    write("bad", mixed);
    EXPECT_EQ(tool("verify bad"), 4);
    EXPECT_NE(text("err").find("disagree"), std::string::npos);
}

TEST_F(NepdiRs, TruncationIsRepairedWhileOnlyParityIsMissing) {
    const Geometry g;
    const size_t len = 5 * g.payload() - 10;  // 5 groups, the last word of the last one short
    Bytes in = randomBytes(len, 8);
    write("in", in);
    ASSERT_EQ(tool("encode -q in box"), 0);
    const Bytes box = read("box");
    // 32 words with 32 parity symbols each, 1024 bytes, stored at the end of the group because
    // symbols k ... n-1 come last.
    const size_t parityBytes = static_cast<size_t>(g.depth * (g.n - g.k));
    struct Case {
        const char *name;
        size_t keep;
        int exit;
        size_t outSize;
        std::vector<std::pair<size_t, size_t>> lost;
    };
    const size_t body = 128 + g.groups(len) * g.groupBytes();
    // Missing bytes have known positions, so a word survives the loss of all n - k = 32 parity
    // symbols, twice the number of unknown errors it can take. One byte more removes the last data
    // symbol of word 31 and loses that word. A group cut short still counts in the output size, so
    // 100 bytes of group 2 give three payloads, while a group that is wholly absent adds nothing.
    const Case cases[] = {
        {"end copy cut off", body, 1, len, {}},
        {"end copy and every parity byte of the last group cut off", body - parityBytes, 1, len, {}},
        {"one byte more", body - parityBytes - 1, 2, len, {g.covers(4, g.depth - 1, len)}},
        {"cut inside group 2", 128 + 2 * g.groupBytes() + 100, 2, 3 * g.payload(),
         {{2 * g.payload(), 3 * g.payload()}}},
        {"cut after group 1", 128 + 2 * g.groupBytes(), 2, 2 * g.payload(), {}},
        {"nothing after the head copies", 128, 2, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write("cut", Bytes(box.begin(), box.begin() + static_cast<long>(c.keep)));
        // A pipe cannot be searched from its end, so both ways of reading must give the same
        // result.
        for (const char *cmd : {"\"$T\" decode cut out", "cat cut | \"$T\" decode - out"}) {
            SCOPED_TRACE(cmd);
            ASSERT_EQ(sh(cmd), c.exit) << text("err");
            Bytes out = read("out");
            ASSERT_EQ(out.size(), c.outSize);
            EXPECT_EQ(reportedRanges(), c.lost) << text("err");
            // Groups that are absent altogether appear as one missing tail, not in the list of
            // unrepaired ranges. After group 1 that is 14264-35649, with both ends inclusive.
            if (c.exit == 2 && c.outSize < len) {
                EXPECT_NE(text("err").find("missing (the container is truncated): " + std::to_string(c.outSize) + "-" +
                                           std::to_string(len - 1)),
                          std::string::npos)
                    << text("err");
            }
            for (auto [a, b] : c.lost)
                for (size_t i = a; i < b; ++i) out[i] = in[i];
            // Compares as many bytes as were written, since a truncated container yields a prefix
            // of the original.
            EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
        }
    }
}

TEST_F(NepdiRs, AStreamedContainerWithoutItsEndCopyLosesOnlyTheLength) {
    const Geometry g;
    Bytes in = randomBytes(20000, 12);
    write("in", in);
    ASSERT_EQ(sh("cat in | \"$T\" encode -q - - > box"), 0);
    Bytes box = read("box");
    // Removes the one record of the length, while the head copies still give the code's
    // parameters.
    std::fill(box.end() - 64, box.end(), 0);
    write("bad", box);
    ASSERT_EQ(sh("cat bad | \"$T\" decode - out"), 2);
    EXPECT_NE(text("err").find("original length was only recorded in the end copy"), std::string::npos);
    Bytes out = read("out");
    // Without the length the decoder cannot trim the padding and writes whole payloads: 20000
    // bytes fill three groups, so 21396 bytes come out, the last 1396 of them zero.
    ASSERT_EQ(out.size(), g.groups(in.size()) * g.payload());
    EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(in.size()), out.end(), [](uint8_t b) { return b == 0; }));
}

// ------------------------------------------------------------------ errors

TEST_F(NepdiRs, BadInputAndBadCommandLinesFailClearly) {
    write("in", randomBytes(5000, 1));
    write("empty", {});
    ASSERT_EQ(tool("encode -q in box"), 0);
    Bytes box = read("box");
    // 100 bytes hold all of copy 0 but just 36 bytes of copy 1, and the tool must refuse that.
    write("head", Bytes(box.begin(), box.begin() + 100));
    struct Case {
        std::string args;
        int exit;
        const char *message;
    };
    // The statuses separate bad command lines (3), unusable containers (4) and files that cannot
    // be opened (5). The two polynomials fail for different reasons: 0xFF has degree 7, and 0x101
    // is x^8 + 1 = (x + 1)^8 over GF(2).
    const Case cases[] = {
        {"decode in out", 4, "not a nepdi-rs container"},
        {"verify empty", 4, "empty"},
        {"decode head out", 4, "header is truncated"},
        {"decode missing out", 5, "cannot open missing"},
        {"encode -x in out", 3, "unknown option '-x'"},
        {"frobnicate in", 3, "unknown command"},
        {"encode in", 3, "takes INPUT and OUTPUT"},
        {"verify box extra", 3, "takes INPUT"},
        {"encode -n", 3, "needs a value"},
        {"encode -n abc in out", 3, "needs a number"},
        {"encode -n 256 in out", 3, "impossible parameters"},
        {"encode -n 20 -k 20 in out", 3, "k must lie in 1 ... n-1"},
        {"encode -d 0 in out", 3, "impossible parameters"},
        {"encode -d 1 -n 5 -k 2 in out", 3, "depth * k must be at least 8"},
        {"encode -p 0xFF in out", 3, "degree 8"},
        {"encode -p 0x101 in out", 3, "not irreducible"},
        {"encode -r 0 in out", 3, "impossible parameters"},
        {"decode -k 200 box out", 3, "applies to encode and demo only"},
        {"encode -q= in out", 3, "takes no value"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(tool(c.args), c.exit);
        EXPECT_NE(text("err").find(c.message), std::string::npos) << text("err");
        // No case may create out, so the check stays valid without removing the file between
        // cases.
        EXPECT_FALSE(fs::exists(path("out"))) << "output left behind";
    }
    EXPECT_EQ(tool("--help"), 0);
}

TEST_F(NepdiRs, DemoRepairsItsSampleByteForByte) {
    ASSERT_EQ(sh("\"$T\" demo > demo.txt"), 0) << text("err");
    std::string out = text("demo.txt");
    // Looks for each phrase anywhere in the output and does not check their order. The burst of
    // 512 bytes is depth * t = 32 * 16, the longest that the default code is sure to repair.
    for (const char *step : {"1. sample data", "2. protect", "3. damage", "header copy 0", "one burst of 512 bytes",
                             "scattered byte errors", "4. repair", "all damage repaired", "5. compare",
                             "identical to the sample"})
        EXPECT_NE(out.find(step), std::string::npos) << step << "\n" << out;
}

}  // namespace
