// The irreducibility and primitivity tests, and field construction that runs
// them, with an allocator that refuses fuzzer-chosen requests. The target
// stands in for nepMalloc/nepFree and watches every request: the number and
// sizes of the requests, every obtained block given back exactly once and
// never a null one, the result flag untouched on failure, and every answer
// equal to an independent decision.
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

struct Block {
    void *p;
    int32_t length;
};

// The allocator's record of one call under test. Outside a call under test
// (while the fields are built) it hands out memory without recording.
struct Allocator {
    bool armed = false;
    uint32_t failMask = 0;  // request i fails when bit i is set
    std::vector<int32_t> requests;
    std::vector<Block> live;
} g_alloc;

}  // namespace

extern "C" void *nepMalloc(int32_t length) {
    if (!g_alloc.armed) return length > 0 ? std::malloc(static_cast<size_t>(length)) : nullptr;
    const size_t index = g_alloc.requests.size();
    g_alloc.requests.push_back(length);
    if (length <= 0 || (index < 32 && (g_alloc.failMask >> index & 1u))) return nullptr;
    void *p = std::malloc(static_cast<size_t>(length));
    g_alloc.live.push_back({p, length});
    return p;
}

extern "C" void nepFree(void *pointer) {
    if (!g_alloc.armed) {
        std::free(pointer);
        return;
    }
    FUZZ_CHECK(pointer != nullptr, "nepFree called with a null pointer");
    for (size_t i = 0; i < g_alloc.live.size(); ++i) {
        if (g_alloc.live[i].p == pointer) {
            std::free(pointer);
            g_alloc.live.erase(g_alloc.live.begin() + static_cast<long>(i));
            return;
        }
    }
    FUZZ_CHECK(false, "nepFree of a block that is not live (never obtained, or freed before)");
}

namespace {

// Requests a call is expected to make, and whether one of them fails.
struct Requests {
    std::vector<int32_t> sizes;
    bool anyFailed(uint32_t mask, size_t from, size_t count) const {
        for (size_t i = from; i < from + count; ++i)
            if (i < 32 && (mask >> i & 1u)) return true;
        return false;
    }
};

void arm(uint32_t mask) {
    g_alloc.armed = true;
    g_alloc.failMask = mask;
    g_alloc.requests.clear();
    g_alloc.live.clear();
}

void disarm(const char *name, const std::vector<int32_t> &wantSizes) {
    g_alloc.armed = false;
    FUZZ_CHECK(g_alloc.live.empty(), "%s returned with %zu work blocks not given back", name, g_alloc.live.size());
    FUZZ_CHECK(g_alloc.requests == wantSizes, "%s made %zu requests, want %zu (or of other sizes)", name,
               g_alloc.requests.size(), wantSizes.size());
}

// Irreducible over GF(q): by its roots up to degree 3, by trial division
// over GF(2) up to degree 20, otherwise by the gcd criterion worked out with
// the slow arithmetic.
bool refIrreducible(const RefField &f, const RefPoly &p) {
    const int d = static_cast<int>(p.size()) - 1;
    if (d < 1) return false;
    if (d == 1) return true;
    if (d <= 3) {
        for (int x = 0; x < f.q; ++x)
            if (fuzz::refEval(f, p, static_cast<uint8_t>(x)) == 0) return false;
        return true;
    }
    if (f.q == 2 && d <= 20) {
        uint64_t bits = 0;
        for (int i = 0; i <= d; ++i) bits |= static_cast<uint64_t>(p[i]) << i;
        return fuzz::bitIrreducible(bits);
    }
    RefPoly h = {0, 1};
    for (int i = 1; 2 * i <= d; ++i) {
        for (int s = 0; s < f.m; ++s) h = fuzz::refMod(f, fuzz::refMul(f, h, h), p);
        const RefPoly g = fuzz::refGcd(f, fuzz::refAdd(h, RefPoly{0, 1}), p);
        if (g.size() != 1) return false;
    }
    return true;
}

// x^e mod f in GF(2)[x] as the primitivity test forms it: x^1 is x itself,
// unreduced.
uint64_t powX(uint64_t e, uint64_t f) {
    if (e == 0) return 1;
    if (e == 1) return 2;
    uint64_t r = 1, base = 2;
    while (e) {
        if (e & 1) r = fuzz::bitMulMod(r, base, f);
        base = fuzz::bitMulMod(base, base, f);
        e >>= 1;
    }
    return r;
}

// The order test's verdict for a binary polynomial of degree 1 ... 32.
int32_t refOrderTest(uint64_t f, int d) {
    const uint64_t w = (uint64_t{1} << d) - 1;
    if (powX(w, f) != 1) return 0;
    std::vector<uint64_t> row;
    uint64_t rest = w;
    for (uint64_t p = 2; p * p <= rest; ++p) {
        if (rest % p) continue;
        row.push_back(p);
        while (rest % p == 0) rest /= p;
    }
    if (rest > 1) row.push_back(rest);
    row.push_back(w);
    for (uint64_t p : row) {
        const uint64_t e = w / p;
        if (e >= static_cast<uint64_t>(d) && powX(e, f) == 1) return 0;
    }
    return 1;
}

struct PolyObject {
    std::vector<uint8_t> mem;
    NepsPolyGFContext_8u *poly() { return reinterpret_cast<NepsPolyGFContext_8u *>(mem.data()); }
};

// A polynomial of fuzzer-chosen stored degree and coefficients over `gf`:
// mostly 0 and 1, sometimes any element, sometimes bytes outside the field,
// and top zero slots when the input asks for them.
void makePoly(Input &in, const fuzz::Field &field, PolyObject &obj) {
    const int32_t maxDegree = in.range(0, 40);
    obj.mem.assign(static_cast<size_t>(maxDegree) + 33, 0xA5);
    FUZZ_CHECK(nepsPolyGFInit_8u(field.ctx(), maxDegree, obj.poly()) == nepOk, "init");
    const int32_t degree = in.range(0, maxDegree);
    const uint8_t style = in.u8();
    uint8_t coeffs[41];
    for (int32_t i = 0; i <= degree; ++i) coeffs[i] = style & 1 ? in.element(field.ref.q) : in.bit();
    if (style & 2) coeffs[degree] = 1;
    const int32_t topZeros = style & 4 ? in.range(0, degree) : 0;
    for (int32_t i = degree - topZeros + 1; i <= degree; ++i) coeffs[i] = 0;
    FUZZ_CHECK(nepsPolyGFSetCoeffs_8u(coeffs, degree, obj.poly()) == nepOk, "coefficients");
}

std::vector<int32_t> irreducibleRequests(int32_t d) {
    if (d < 2) return {};
    return {d + 33, d + 33, 2 * d + 31, d + 32};
}

std::vector<int32_t> primitiveRequests(int32_t d) { return {d + 33, d + 33, 2 * d + 33}; }

void fuzzTests(Input &in, bool primitive) {
    fuzz::Field field;
    fuzz::buildField(in, 1, field);
    PolyObject obj;
    makePoly(in, field, obj);
    NepsPolyGFContext_8u *p = obj.poly();
    const int32_t isIrreducible = in.mostlyIn(0, 2);
    const uint32_t mask = in.u8() < 0x80 ? 0u : in.u16();
    const uint8_t fault = in.u8();
    const int32_t sentinel = in.i32();
    const bool nullPoly = fault == 1, nullFlag = fault == 2, badTag = fault == 3;
    if (badTag) p->tag = nepTagGF;
    const std::vector<uint8_t> before(obj.mem);

    int32_t flag = sentinel;
    arm(mask);
    const NepStatus st = primitive ? nepsPolyGFPrimitive_8u(nullPoly ? nullptr : p, isIrreducible,
                                                             nullFlag ? nullptr : &flag)
                                   : nepsPolyGFIrreducible_8u(nullPoly ? nullptr : p, nullFlag ? nullptr : &flag);
    const char *name = primitive ? "Primitive" : "Irreducible";

    // What the call must have done.
    NepStatus want = nepOk;
    int32_t wantFlag = sentinel;
    bool anyVerdict = false;
    std::vector<int32_t> sizes;
    const RefField &f = field.ref;
    const int32_t d = [&] {
        int32_t k = p->degree;
        while (k > 0 && p->coeffs[k] == 0) --k;
        return k;
    }();
    bool inField = true, binary = true;
    for (int32_t i = 0; i <= p->degree; ++i) {
        inField = inField && p->coeffs[i] < f.q;
        binary = binary && p->coeffs[i] <= 1;
    }
    const RefPoly rp = fuzz::refPoly(p->coeffs, p->degree);
    if (nullPoly || nullFlag) {
        want = nepErrNullPtr;
    } else if (badTag) {
        want = nepErrWrongContext;
    } else if (!primitive) {
        if (!inField) {
            want = nepErrRange;
        } else if (d < 2) {
            wantFlag = d == 1 ? 1 : 0;
        } else {
            sizes = irreducibleRequests(d);
            if (Requests{}.anyFailed(mask, 0, 4)) want = nepErrNoMemory;
            else wantFlag = refIrreducible(f, rp) ? 1 : 0;
        }
    } else if (!binary) {
        want = nepErrRange;
    } else if (d > 32 && st == nepErrRange) {
        // Above degree 32 there is no exact exponent or factor row; refusing
        // such a polynomial before any work is one acceptable answer.
        want = nepErrRange;
    } else if (d == 0) {
        wantFlag = 0;
    } else {
        bool irreducible = true;
        if (isIrreducible != 1) {
            sizes = irreducibleRequests(d);
            if (Requests{}.anyFailed(mask, 0, sizes.size())) want = nepErrNoMemory;
            else irreducible = refIrreducible(f, rp);
        }
        if (want == nepOk && !irreducible) {
            wantFlag = 0;
        } else if (want == nepOk) {
            const size_t from = sizes.size();
            for (int32_t s : primitiveRequests(d)) sizes.push_back(s);
            wantFlag = 1;
            if (Requests{}.anyFailed(mask, from, 3)) {
                want = nepErrNoMemory;
            } else if (d <= 32) {
                uint64_t bits = 0;
                for (int32_t i = 0; i <= d; ++i) bits |= static_cast<uint64_t>(p->coeffs[i]) << i;
                wantFlag = refOrderTest(bits, d);
            } else {
                anyVerdict = true;  // no defined answer above degree 32
            }
        }
    }
    disarm(name, sizes);
    FUZZ_CHECK(st == want, "%s (degree %d, declared %d) gave %d, want %d", name, d, isIrreducible, st, want);
    if (anyVerdict && st == nepOk)
        FUZZ_CHECK(flag == 0 || flag == 1, "%s wrote %d", name, flag);
    else
        FUZZ_CHECK(flag == wantFlag, "%s (degree %d, declared %d, status %d) left the flag %d, want %d", name, d,
                   isIrreducible, st, flag, wantFlag);
    if (badTag) p->tag = nepTagPolyGF;
    std::vector<uint8_t> after(obj.mem);
    if (badTag) std::memcpy(after.data(), before.data(), 4);
    FUZZ_CHECK(after == before, "%s changed the polynomial", name);
}

// Construction runs both tests; a refused request must leave the context
// exactly as it was.
void fuzzConstruction(Input &in) {
    const int32_t m = in.mostlyIn(0, 9);
    uint8_t poly[10];
    for (uint8_t &c : poly) c = in.bit();
    const uint8_t flags = in.u8();
    if (m >= 1 && m <= 8 && !(flags & 1)) poly[m] = 1;
    const uint32_t mask = flags & 2 ? in.u16() : in.u8();
    const size_t bytes = 552;
    std::vector<uint8_t> mem(bytes, in.u8());
    const std::vector<uint8_t> before(mem);

    arm(mask);
    const NepStatus st = nepsGFInit_8u(m, poly, reinterpret_cast<NepsGFContext_8u *>(mem.data()));
    NepStatus want = nepOk;
    std::vector<int32_t> sizes;
    uint32_t bits = 0;
    if (m < 1 || m > 8) {
        want = nepErrRange;
    } else {
        bool wellFormed = poly[m] == 1;
        for (int i = 0; i <= m; ++i) {
            wellFormed = wellFormed && poly[i] <= 1;
            bits |= static_cast<uint32_t>(poly[i] & 1) << i;
        }
        if (!wellFormed) {
            want = nepErrBadArg;
        } else {
            sizes = irreducibleRequests(m);
            if (Requests{}.anyFailed(mask, 0, sizes.size())) {
                want = nepErrNoMemory;
            } else if (!fuzz::bitIrreducible(bits)) {
                want = nepErrBadArg;
            } else {
                const size_t from = sizes.size();
                for (int32_t s : primitiveRequests(m)) sizes.push_back(s);
                if (Requests{}.anyFailed(mask, from, 3)) want = nepErrNoMemory;
            }
        }
    }
    disarm("construction", sizes);
    FUZZ_CHECK(st == want, "construction (m %d, poly %X, mask %X) gave %d, want %d", m, bits, mask, st, want);
    if (st != nepOk) {
        FUZZ_CHECK(mem == before, "failed construction (%d) wrote the context", st);
        return;
    }
    const auto *gf = reinterpret_cast<const NepsGFContext_8u *>(mem.data());
    const RefField ref(m, bits);
    FUZZ_CHECK(gf->tag == static_cast<uint32_t>(nepTagGF) && gf->q == ref.q &&
                   gf->primitiveElement == fuzz::expectedAlpha(ref),
               "constructed field (poly %X)", bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    switch (in.u8() % 3) {
    case 0: fuzzTests(in, false); break;
    case 1: fuzzTests(in, true); break;
    default: fuzzConstruction(in); break;
    }
    return 0;
}
