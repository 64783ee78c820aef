// The encoder and both decoders on arbitrary codes (length, message length,
// first root, field), arbitrary messages, received words and erasure lists:
// repeated, out-of-range and negative entries, negative or oversized counts,
// a null list with a count. Properties: every status as the checks promise,
// and nothing written on a failed check; code words are the systematic ones
// of the reference; a word within the correction bound is restored exactly
// by both decoders; nepOk always leaves a code word; nepErrUncorrectable
// leaves the word as it came; whenever one decoder finds a code word within
// the bound of the received word, the other finds the same one.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_field.h"
#include "fuzz_input.h"
#include "nepdi.h"
#include "ref_field.h"

namespace {

using fuzz::Input;
using fuzz::RefField;
using fuzz::RefPoly;

// A heap block of exactly the requested size, so that the sanitizer sees any
// access beyond it. Size 0 still gives a distinct pointer.
struct Mem {
    uint8_t *p = nullptr;
    size_t size = 0;
    explicit Mem(size_t n, uint8_t fill = 0) : p(static_cast<uint8_t *>(std::malloc(n ? n : 1))), size(n) {
        std::memset(p, fill, n);
    }
    Mem(const Mem &) = delete;
    Mem &operator=(const Mem &) = delete;
    ~Mem() { std::free(p); }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(p, p + size); }
};

struct Code {
    const RefField *f;
    const NepsGFContext_8u *gf;
    int32_t n, k;
    uint8_t root;
    std::vector<uint8_t> roots;  // r * alpha^i
    RefPoly gen;                 // monic, constant term first
};

// c(x) at x with byte j the coefficient of x^(n-1-j).
uint8_t evalWord(const RefField &f, const uint8_t *w, int32_t n, uint8_t x) {
    uint8_t v = 0;
    for (int32_t j = 0; j < n; ++j) v = static_cast<uint8_t>(f.mul(v, x) ^ w[j]);
    return v;
}

bool isCodeWord(const Code &c, const uint8_t *w) {
    for (uint8_t r : c.roots)
        if (evalWord(*c.f, w, c.n, r) != 0) return false;
    return true;
}

bool allBelowQ(const uint8_t *w, int32_t len, int32_t q) {
    for (int32_t i = 0; i < len; ++i)
        if (w[i] >= q) return false;
    return true;
}

// The systematic code word of msg: msg, then x^t m(x) mod g(x) from the
// highest power down.
std::vector<uint8_t> referenceCodeWord(const Code &c, const uint8_t *msg) {
    const int32_t t = c.n - c.k;
    RefPoly shifted(static_cast<size_t>(c.n), 0);
    for (int32_t i = 0; i < c.k; ++i) shifted[t + i] = msg[c.k - 1 - i];
    fuzz::trim(shifted);
    RefPoly rem = fuzz::refMod(*c.f, shifted, c.gen);
    rem.resize(static_cast<size_t>(t), 0);
    std::vector<uint8_t> word(msg, msg + c.k);
    for (int32_t i = t - 1; i >= 0; --i) word.push_back(rem[i]);
    return word;
}

NepStatus expectedLengths(int32_t n, int32_t k) {
    return (n < 2 || n >= 256 || k <= 0 || k >= n) ? nepErrRange : nepOk;
}

// The erasure-list rule both decoders apply after their pointer and tag checks.
bool erasuresAccepted(const int32_t *list, int32_t count, int32_t n, int32_t nk) {
    if (count == 0 || list == nullptr) return true;
    if (count < 0 || count > nk) return false;
    for (int32_t i = 0; i < count; ++i)
        if (list[i] < 0 || list[i] >= n) return false;
    return true;
}

class Harness {
public:
    explicit Harness(Input &in) : in_(in) {}

    void run() {
        fuzz::buildField(in_, 1, field_);
        const RefField &f = field_.ref;
        const int32_t top = f.q - 1 >= 2 ? f.q - 1 : 2;
        const int32_t n = in_.mostlyIn(2, top);
        const int32_t k = in_.mostlyIn(1, n > 2 ? n - 1 : 1);
        const uint8_t root = in_.u8() < 0xF0 ? static_cast<uint8_t>(1 + in_.range(0, f.q - 2)) : in_.u8();
        if (!initContexts(n, k, root)) return;
        for (int round = 0; round < 4 && !in_.empty(); ++round) {
            const std::vector<uint8_t> word = encodeRound();
            if (!word.empty()) decodeRound(word);
        }
    }

private:
    Input &in_;
    fuzz::Field field_;
    Code code_{};
    std::vector<uint8_t> encMem_, decMem_;
    int32_t encBuf_ = 0, bmBuf_ = 0, eeBuf_ = 0;

    NepsRSEncodeContext_8u *enc() { return reinterpret_cast<NepsRSEncodeContext_8u *>(encMem_.data()); }
    NepsRSDecodeContext_8u *dec() { return reinterpret_cast<NepsRSDecodeContext_8u *>(decMem_.data()); }

    // Size queries and both initialisations, each checked against its
    // promised status; false when no code came out of them.
    bool initContexts(int32_t n, int32_t k, uint8_t root) {
        const RefField &f = field_.ref;
        const NepsGFContext_8u *gf = field_.ctx();
        const uint8_t faults = in_.u8();
        int32_t size = -1;
        NepStatus st = nepsRSEncodeGetSize_8u(n, k, faults == 1 ? nullptr : &size);
        NepStatus want = faults == 1 ? nepErrNullPtr : expectedLengths(n, k);
        FUZZ_CHECK(st == want && size == (st == nepOk ? n - k + 65 : -1), "encoder size (%d, %d): %d", n, k, st);
        st = nepsRSDecodeGetSize_8u(n, k, faults == 2 ? nullptr : &size);
        want = faults == 2 ? nepErrNullPtr : expectedLengths(n, k);
        FUZZ_CHECK(st == want && (st != nepOk || size == n - k + 32), "decoder size (%d, %d): %d", n, k, st);

        // Arguments the checks refuse still get memory, which must stay as it was.
        const size_t encBytes = expectedLengths(n, k) == nepOk ? static_cast<size_t>(n - k + 65) : 400;
        const size_t decBytes = expectedLengths(n, k) == nepOk ? static_cast<size_t>(n - k + 32) : 400;
        encMem_.assign(encBytes, in_.u8());
        decMem_.assign(decBytes, in_.u8());
        const std::vector<uint8_t> encBefore(encMem_), decBefore(decMem_);

        NepsPolyGFContext_8u notAField{};
        notAField.tag = nepTagPolyGF;
        const auto *wrongField = reinterpret_cast<const NepsGFContext_8u *>(&notAField);
        const bool nullField = faults == 3, badField = faults == 4, nullCtx = faults == 5;
        const NepsGFContext_8u *useGF = nullField ? nullptr : badField ? wrongField : gf;
        if (nullField || nullCtx) want = nepErrNullPtr;
        else if (badField) want = nepErrWrongContext;
        else if (n < 2 || n >= f.q || k <= 0 || k >= n) want = nepErrRange;
        else if (root >= f.q || root == 0) want = nepErrBadArg;
        else want = nepOk;
        st = nepsRSEncodeInit_8u(n, k, useGF, root, nullCtx ? nullptr : enc());
        FUZZ_CHECK(st == want, "encoder init (%d, %d, root %u, q %d) gave %d, want %d", n, k, root, f.q, st, want);
        const NepStatus dst = nepsRSDecodeInit_8u(n, k, useGF, root, nullCtx ? nullptr : dec());
        FUZZ_CHECK(dst == want, "decoder init (%d, %d, root %u, q %d) gave %d, want %d", n, k, root, f.q, dst, want);
        if (want != nepOk) {
            FUZZ_CHECK(encMem_ == encBefore && decMem_ == decBefore, "failed init (%d) wrote its context", want);
            return false;
        }

        code_.f = &f;
        code_.gf = gf;
        code_.n = n;
        code_.k = k;
        code_.root = root;
        const uint8_t alpha = gf->primitiveElement;
        FUZZ_CHECK(f.order(alpha) == f.q - 1, "alpha %u is no generator", alpha);
        uint8_t r = root;
        code_.gen = {1};
        for (int32_t i = 0; i < n - k; ++i) {
            code_.roots.push_back(r);
            code_.gen = fuzz::refMul(f, code_.gen, RefPoly{r, 1});
            r = f.mul(r, alpha);
        }
        checkContexts(encBefore, decBefore);

        st = nepsRSEncodeGetBufferSize_8u(enc(), &encBuf_);
        FUZZ_CHECK(st == nepOk && encBuf_ == 2 * n - k, "encoder buffer size");
        st = nepsRSDecodeBMGetBufferSize_8u(dec(), &bmBuf_);
        FUZZ_CHECK(st == nepOk && bmBuf_ == 4 * n - 3 * k + 3, "BM buffer size");
        st = nepsRSDecodeEEGetBufferSize_8u(dec(), &eeBuf_);
        FUZZ_CHECK(st == nepOk && eeBuf_ == 6 * n - 5 * k + 5, "EE buffer size");
        int32_t untouched = -3;
        const auto *encAsDec = reinterpret_cast<const NepsRSDecodeContext_8u *>(enc());
        const auto *decAsEnc = reinterpret_cast<const NepsRSEncodeContext_8u *>(dec());
        FUZZ_CHECK(nepsRSDecodeBMGetBufferSize_8u(encAsDec, &untouched) == nepErrWrongContext &&
                       nepsRSDecodeEEGetBufferSize_8u(encAsDec, &untouched) == nepErrWrongContext &&
                       nepsRSEncodeGetBufferSize_8u(decAsEnc, &untouched) == nepErrWrongContext && untouched == -3,
                   "buffer-size queries on the wrong context");
        return true;
    }

    void checkContexts(const std::vector<uint8_t> &encBefore, const std::vector<uint8_t> &decBefore) {
        const int32_t t = code_.n - code_.k;
        const NepsRSEncodeContext_8u *e = enc();
        FUZZ_CHECK(e->tag == static_cast<uint32_t>(nepTagRSEncode) && e->codeLen == code_.n && e->dataLen == code_.k &&
                       e->pGF == code_.gf && e->pGenPoly == &enc()->genPoly,
                   "encoder header");
        FUZZ_CHECK(std::memcmp(encMem_.data() + 12, encBefore.data() + 12, 4) == 0, "encoder reserved word written");
        const NepsPolyGFContext_8u &g = e->genPoly;
        FUZZ_CHECK(g.tag == static_cast<uint32_t>(nepTagPolyGF) && g.capacity == t + 1 && g.degree == t &&
                       g.field == code_.gf && g.coeffs == encMem_.data() + 64,
                   "generator polynomial object");
        FUZZ_CHECK(std::equal(code_.gen.begin(), code_.gen.end(), g.coeffs), "generator coefficients");
        const NepsRSDecodeContext_8u *d = dec();
        FUZZ_CHECK(d->tag == static_cast<uint32_t>(nepTagRSDecode) && d->codeLen == code_.n && d->dataLen == code_.k &&
                       d->pGF == code_.gf && d->pRootTable == decMem_.data() + 32,
                   "decoder header");
        FUZZ_CHECK(std::memcmp(decMem_.data() + 12, decBefore.data() + 12, 4) == 0, "decoder reserved word written");
        FUZZ_CHECK(std::equal(code_.roots.begin(), code_.roots.end(), d->pRootTable), "root table");
    }

    // One message through the encoder, in one of the layouts it allows;
    // returns the code word (empty when the encoder refused the message).
    std::vector<uint8_t> encodeRound() {
        const int32_t n = code_.n, k = code_.k;
        const int32_t q = code_.f->q;
        std::vector<uint8_t> msg(static_cast<size_t>(k));
        for (uint8_t &b : msg) b = in_.element(q);
        const uint8_t layout = in_.u8() % 6;
        const uint8_t fault = in_.u8();
        // Room for the message and code word wherever the layout puts them.
        Mem buffer(static_cast<size_t>(encBuf_), in_.u8());
        Mem area(static_cast<size_t>(n + k), in_.u8());
        uint8_t *pMsg = area.p;
        uint8_t *pWord = area.p + k;
        const int32_t shift = in_.range(0, k);
        switch (layout) {
        case 1: pMsg = buffer.p; break;                           // message at the buffer's start
        case 2: pWord = buffer.p; break;                          // code word left in the buffer
        case 3: pWord = pMsg = area.p; break;                     // encoded in place
        case 4: pMsg = area.p + shift; pWord = area.p; break;     // overlapping, word first
        case 5: pMsg = buffer.p; pWord = buffer.p; break;         // both at the buffer's start
        default: break;
        }
        std::memcpy(pMsg, msg.data(), msg.size());
        const std::vector<uint8_t> areaBefore = area.bytes(), bufferBefore = buffer.bytes();
        const auto *wrong = reinterpret_cast<const NepsRSEncodeContext_8u *>(dec());
        NepStatus want = nepOk;
        const uint8_t *m = pMsg;
        uint8_t *w = pWord;
        const NepsRSEncodeContext_8u *ctx = enc();
        uint8_t *buf = buffer.p;
        if (fault == 1) m = nullptr, want = nepErrNullPtr;
        else if (fault == 2) w = nullptr, want = nepErrNullPtr;
        else if (fault == 3) buf = nullptr, want = nepErrNullPtr;
        else if (fault == 4) ctx = nullptr, want = nepErrNullPtr;
        else if (fault == 5) ctx = wrong, want = nepErrWrongContext;
        else if (!allBelowQ(msg.data(), k, q)) want = nepErrRange;
        const std::vector<uint8_t> encBefore(encMem_);
        const NepStatus st = nepsRSEncode_8u(m, w, ctx, buf);
        FUZZ_CHECK(st == want, "encode (layout %u) gave %d, want %d", layout, st, want);
        FUZZ_CHECK(encMem_ == encBefore, "encoding wrote the encoder context");
        if (st != nepOk) {
            FUZZ_CHECK(area.bytes() == areaBefore && buffer.bytes() == bufferBefore, "failed encode (%d) wrote", st);
            return {};
        }
        const std::vector<uint8_t> expected = referenceCodeWord(code_, msg.data());
        FUZZ_CHECK(std::equal(expected.begin(), expected.end(), pWord), "code word (layout %u) differs", layout);
        FUZZ_CHECK(isCodeWord(code_, expected.data()), "reference code word has a nonzero syndrome");
        return expected;
    }

    struct Erasures {
        std::vector<int32_t> list;
        bool null = false;
        int32_t count = 0;
        const int32_t *ptr() const { return null ? nullptr : list.data(); }
    };

    // The erased indices, each once, when the list is a usable one.
    static bool distinctErasures(const Erasures &e, std::vector<int32_t> &set) {
        set.clear();
        if (e.null || e.count == 0) return true;
        set.assign(e.list.begin(), e.list.begin() + e.count);
        std::sort(set.begin(), set.end());
        return std::adjacent_find(set.begin(), set.end()) == set.end();
    }

    void decodeRound(const std::vector<uint8_t> &codeWord) {
        const int32_t n = code_.n, nk = code_.n - code_.k;
        const int32_t q = code_.f->q;
        std::vector<uint8_t> received(codeWord);
        Erasures er;
        const bool withinBound = in_.u8() & 1;
        if (withinBound) {
            // A pattern the decoders must repair: distinct positions, e
            // erasures and nu errors with 2 nu + e <= n - k.
            std::vector<int32_t> pos(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) pos[i] = i;
            const int32_t e = in_.range(0, nk);
            const int32_t nu = in_.range(0, (nk - e) / 2);
            for (int32_t i = 0; i < e + nu; ++i) std::swap(pos[i], pos[i + in_.range(0, n - 1 - i)]);
            for (int32_t i = 0; i < e; ++i) {
                er.list.push_back(pos[i]);
                received[pos[i]] = static_cast<uint8_t>(in_.u8() % q);
            }
            for (int32_t i = e; i < e + nu; ++i)
                received[pos[i]] = static_cast<uint8_t>(received[pos[i]] ^ (1 + in_.range(0, q - 2)));
            er.count = e;
            if (e == 0) {
                const uint8_t how = in_.u8() % 3;
                er.null = how != 0;
                er.count = how == 2 ? in_.i32() : 0;  // a null list's count means nothing
            }
        } else {
            const int32_t changes = in_.range(0, n);
            for (int32_t i = 0; i < changes; ++i) received[in_.range(0, n - 1)] = in_.element(q);
            er.count = in_.mostlyIn(-2, nk + 2);
            const int32_t stored = std::clamp(er.count, 0, 300);
            for (int32_t i = 0; i < stored; ++i) er.list.push_back(in_.mostlyIn(-1, n));
            er.null = in_.u8() < 24;
            if (!er.null && er.list.empty()) er.list.push_back(0);  // a valid pointer for a count <= 0
        }
        std::vector<uint8_t> bm, ee;
        bool bmDecoded = false, eeDecoded = false;
        const NepStatus sb = decodeOnce(true, received, er, bm, bmDecoded);
        const NepStatus se = decodeOnce(false, received, er, ee, eeDecoded);
        // A call refused by its argument checks has been judged already.
        if (!bmDecoded || !eeDecoded) return;
        if (withinBound) {
            FUZZ_CHECK(sb == nepOk && bm == codeWord, "BM did not repair a word within the bound (status %d)", sb);
            FUZZ_CHECK(se == nepOk && ee == codeWord, "EE did not repair a word within the bound (status %d)", se);
            return;
        }
        // Whatever one decoder found within the bound of the received word
        // is the only code word there, so the other must find it too.
        std::vector<int32_t> erased;
        if (sb != nepOk && se != nepOk) return;
        if (!distinctErasures(er, erased)) return;
        auto within = [&](const std::vector<uint8_t> &w) {
            int32_t errors = 0;
            for (int32_t j = 0; j < n; ++j)
                if (w[j] != received[j] && !std::binary_search(erased.begin(), erased.end(), j)) ++errors;
            return 2 * errors + static_cast<int32_t>(erased.size()) <= nk;
        };
        if (sb == nepOk && within(bm))
            FUZZ_CHECK(se == nepOk && ee == bm, "BM found a code word within the bound, EE gave %d", se);
        if (se == nepOk && within(ee))
            FUZZ_CHECK(sb == nepOk && bm == ee, "EE found a code word within the bound, BM gave %d", sb);
    }

    // One decoding call, checked on its own; `out` receives the word after it.
    NepStatus decodeOnce(bool bmDecoder, const std::vector<uint8_t> &received, const Erasures &er,
                         std::vector<uint8_t> &out, bool &decoded) {
        const int32_t n = code_.n, nk = code_.n - code_.k;
        const int32_t q = code_.f->q;
        const char *name = bmDecoder ? "BM" : "EE";
        Mem buffer(static_cast<size_t>(bmDecoder ? bmBuf_ : eeBuf_), in_.u8());
        Mem word(static_cast<size_t>(n));
        const bool shared = in_.u8() & 1;  // the word at the buffer's address
        uint8_t *w = shared ? buffer.p : word.p;
        std::memcpy(w, received.data(), received.size());
        const uint8_t fault = in_.u8();
        const NepsRSDecodeContext_8u *ctx = dec();
        uint8_t *buf = buffer.p;
        uint8_t *wp = w;
        NepStatus want = nepOk;
        const bool checkedOk = erasuresAccepted(er.ptr(), er.count, n, nk);
        if (fault == 1) wp = nullptr, want = nepErrNullPtr;
        else if (fault == 2) buf = nullptr, want = nepErrNullPtr;
        else if (fault == 3) ctx = nullptr, want = nepErrNullPtr;
        else if (fault == 4) ctx = reinterpret_cast<const NepsRSDecodeContext_8u *>(enc()), want = nepErrWrongContext;
        else if (!checkedOk) want = nepErrBadArg;
        else if (!allBelowQ(received.data(), n, q)) want = nepErrRange;
        const std::vector<uint8_t> bufferBefore = buffer.bytes(), wordBefore = word.bytes();
        const std::vector<int32_t> listBefore(er.list);
        const std::vector<uint8_t> decBefore(decMem_);
        const NepStatus st = bmDecoder ? nepsRSDecodeBM_8u(er.ptr(), er.count, wp, ctx, buf)
                                       : nepsRSDecodeEE_8u(er.ptr(), er.count, wp, ctx, buf);
        out.assign(w, w + n);
        decoded = want == nepOk;
        FUZZ_CHECK(decMem_ == decBefore && er.list == listBefore, "%s wrote its context or the erasure list", name);
        if (want != nepOk) {
            FUZZ_CHECK(st == want, "%s gave %d, want %d", name, st, want);
            FUZZ_CHECK(buffer.bytes() == bufferBefore && word.bytes() == wordBefore, "%s failed its checks (%d) but wrote",
                       name, st);
            return st;
        }
        FUZZ_CHECK(st == nepOk || st == nepErrUncorrectable, "%s gave %d", name, st);
        if (st == nepErrUncorrectable) {
            FUZZ_CHECK(out == received, "%s gave nepErrUncorrectable with the word changed (shared %d)", name, shared);
        } else {
            FUZZ_CHECK(isCodeWord(code_, out.data()), "%s gave nepOk for a word that is no code word", name);
            if (isCodeWord(code_, received.data()))
                FUZZ_CHECK(out == received, "%s changed a code word", name);
        }
        return st;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    Harness h(in);
    h.run();
    return 0;
}
