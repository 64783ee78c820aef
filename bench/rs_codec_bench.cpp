// Encoder and both decoders against libfec's encode_rs_char/decode_rs_char on
// the same code words and the same damage, one code word per call. Every
// decode is checked: a word that does not come back as the code word fails
// the run.
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"

extern "C" {
#include <fec.h>
}

namespace nepdi_bench {

namespace {

struct CodeParams {
    const char *label;
    int m;
    uint32_t poly;
    int n, k, fcr;
};

// A decodable pattern needs 2 * errors + erasures <= n - k.
struct Damage {
    int errors, erasures;
};

enum class Impl { libfec, nepdiBM, nepdiEE };

std::string codeName(const CodeParams &c) {
    return std::string(c.label) + " (" + std::to_string(c.n) + "," + std::to_string(c.k) + ")";
}

// Erasures come first in the text although errors come first in the struct: {11, 10} reads "10
// erasures + 11 errors".
std::string damageName(const Damage &d) {
    if (d.errors == 0 && d.erasures == 0) return "no errors";
    std::string s;
    if (d.erasures) s += std::to_string(d.erasures) + " erasures";
    if (d.errors) s += (s.empty() ? "" : " + ") + std::to_string(d.errors) + (d.errors == 1 ? " error" : " errors");
    return s;
}

// Both variants are compared with one reference word that libfec encodes before the loop, so the
// library's encoder is checked against an independent one.
void benchEncode(benchmark::State &state, const CodeParams &cp, bool libfec) {
    Code code(cp.m, cp.poly, cp.n, cp.k, cp.fcr);
    if (!code.ok()) return markFailed(state, "code setup");
    std::mt19937 rng(12345);
    const std::vector<uint8_t> msg = randomBytes(rng, cp.k, code.q());
    std::vector<uint8_t> ours(static_cast<size_t>(cp.n)), theirs(static_cast<size_t>(cp.n));
    std::memcpy(theirs.data(), msg.data(), msg.size());
    encode_rs_char(code.fec(), theirs.data(), theirs.data() + cp.k);
    if (libfec) {
        // libfec's prototype takes a non-const data pointer, so it gets a copy of the const
        // message.
        std::vector<uint8_t> data = msg;
        for (auto _ : state) {
            encode_rs_char(code.fec(), data.data(), ours.data() + cp.k);
            benchmark::DoNotOptimize(ours.data());
            benchmark::ClobberMemory();
        }
        // libfec's loop writes the parity alone. The message is added after timing so that the
        // whole word can be compared; nepsRSEncode_8u writes both parts itself.
        std::memcpy(ours.data(), msg.data(), msg.size());
    } else {
        for (auto _ : state) {
            nepsRSEncode_8u(msg.data(), ours.data(), code.enc(), code.encBuf());
            benchmark::DoNotOptimize(ours.data());
            benchmark::ClobberMemory();
        }
    }
    if (ours != theirs) return markFailed(state, "encode: code word differs from the reference");
    state.counters["msg_bytes"] = cp.k;
}

void benchDecode(benchmark::State &state, const CodeParams &cp, Damage dmg, Impl impl) {
    Code code(cp.m, cp.poly, cp.n, cp.k, cp.fcr);
    if (!code.ok()) return markFailed(state, "code setup");
    // The seed depends on the damage and not on impl, so all three decoders get the same code word
    // and the same damaged positions.
    std::mt19937 rng(777u + static_cast<unsigned>(dmg.errors * 31 + dmg.erasures));
    std::vector<uint8_t> cw = randomBytes(rng, cp.n, code.q());
    // The last n - k random symbols are overwritten with parity, which makes cw a valid code word.
    encode_rs_char(code.fec(), cw.data(), cw.data() + cp.k);
    std::vector<uint8_t> received = cw;
    const std::vector<int32_t> eras = damage(rng, received, code.q(), dmg.errors, dmg.erasures);
    std::vector<uint8_t> work(received.size());
    // libfec counts erasure positions in its full 2^m - 1 block.
    std::vector<int> fecEras;
    // For a (204,188) code the shift is 255 - 204 = 51, so index 0 becomes 51; with n = 255 it is
    // 0.
    for (int32_t p : eras) fecEras.push_back(p + ((1 << cp.m) - 1 - cp.n));
    // libfec writes the positions it corrected back into this array, up to n - k of them, so it
    // needs that room even when no erasures are passed in.
    std::vector<int> fecErasWork(fecEras.size() + static_cast<size_t>(cp.n - cp.k));
    const int32_t *erasList = eras.empty() ? nullptr : eras.data();
    const int32_t numEras = static_cast<int32_t>(eras.size());

    for (auto _ : state) {
        // The decoders repair in place, so each iteration starts again from the damaged word. This
        // copy and the check below are timed, alike for all three decoders.
        std::memcpy(work.data(), received.data(), work.size());
        bool ok = false;
        switch (impl) {
        case Impl::libfec: {
            // The previous call may have overwritten the list with corrected positions, so it is
            // restored before each decode.
            std::memcpy(fecErasWork.data(), fecEras.data(), fecEras.size() * sizeof(int));
            // libfec returns the number of corrected symbols, 0 for an undamaged word, and -1 when
            // it gives up.
            ok = decode_rs_char(code.fec(), work.data(), fecErasWork.data(), static_cast<int>(fecEras.size())) >= 0;
            break;
        }
        case Impl::nepdiBM:
            ok = nepsRSDecodeBM_8u(erasList, numEras, work.data(), code.dec(), code.bmBuf()) == nepOk;
            break;
        case Impl::nepdiEE:
            ok = nepsRSDecodeEE_8u(erasList, numEras, work.data(), code.dec(), code.eeBuf()) == nepOk;
            break;
        }
        // The status alone is not enough, since a decoder can succeed with a different code word;
        // only equality with cw shows the right repair.
        if (!ok || work != cw) return markFailed(state, "decode did not restore the code word");
    }
    state.counters["msg_bytes"] = cp.k;
}

const CodeParams kMain{"GF(256)", 8, 0x11D, 255, 223, 1};

}  // namespace

void registerCodecBenchmarks() {
    struct Row {
        CodeParams code;
        std::vector<Damage> damages;
    };
    // Apart from the undamaged {0, 0} cases, each pattern uses up the whole parity: for 32
    // symbols, 16 errors cost 2 * 16, 32 erasures cost 32, and 11 errors with 10 erasures cost 22
    // + 10. Likewise 8 errors use 16 symbols, 2 use 4 and 1 uses 2. One more error in a row would
    // go beyond what the code guarantees and could fail the run.
    const Row rows[] = {
        {kMain, {{0, 0}, {16, 0}, {0, 32}, {11, 10}}},
        {{"GF(256)", 8, 0x11D, 255, 239, 0}, {{0, 0}, {8, 0}}},
        {{"GF(256) shortened", 8, 0x11D, 204, 188, 0}, {{0, 0}, {8, 0}}},
        {{"GF(16)", 4, 0x13, 15, 11, 0}, {{0, 0}, {2, 0}}},
        {{"GF(256)", 8, 0x11D, 255, 253, 0}, {{0, 0}, {1, 0}}},
        {{"GF(256)", 8, 0x11D, 255, 251, 0}, {{0, 0}, {2, 0}}},
    };
    // Names that differ only after the @ cover the same code and damage, so those rows can be
    // compared directly.
    for (const Row &r : rows) {
        const std::string base = "rs/encode " + codeName(r.code);
        registerTimed(base + "@libfec", benchEncode, r.code, true);
        registerTimed(base + "@nepdi", benchEncode, r.code, false);
        for (const Damage &d : r.damages) {
            const std::string name = "rs/decode " + codeName(r.code) + ", " + damageName(d);
            registerTimed(name + "@libfec", benchDecode, r.code, d, Impl::libfec);
            registerTimed(name + "@BM", benchDecode, r.code, d, Impl::nepdiBM);
            registerTimed(name + "@EE", benchDecode, r.code, d, Impl::nepdiEE);
        }
    }
}

}  // namespace nepdi_bench
