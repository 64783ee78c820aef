// Field construction from arbitrary degrees and polynomial bytes, then element
// operations on arbitrary operands. Every status must be the one the checks
// promise, a failed call must leave its output as it was, and every result
// must agree with slow carry-less arithmetic.
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "nepdi.h"
#include "ref_field.h"

namespace {

using fuzz::Input;
using fuzz::RefField;

// Drives one stack buffer through two field constructions and the element calls that follow each,
// with a slow reference field kept beside it. Each construction's status is predicted first; on
// success the whole layout is compared with the reference, on failure the buffer with a copy taken
// before the call. Element results are predicted from the reference, not from the library's own
// tables. Buffer and reference must change together: a construction that succeeds replaces both,
// one that fails replaces neither.
constexpr size_t kStorage = 552 + 24;  // the largest field and a guard band

// `value` counts only when `status` is nepOk; after a failure the caller looks for its sentinel
// instead.
struct Expect {
    NepStatus status;
    uint8_t value;
};

// What construction must return for these arguments.
NepStatus expectedInit(int32_t m, const uint8_t *poly, bool nullPoly, bool nullCtx, uint32_t &bits) {
    // The order is part of the expectation: null pointers come before the degree, the degree
    // before the coefficients. It also keeps poly[m] inside the caller's ten bytes.
    if (nullPoly || nullCtx) return nepErrNullPtr;
    if (m < 1 || m > 8) return nepErrRange;
    if (poly[m] != 1) return nepErrBadArg;
    bits = 0;
    for (int i = 0; i <= m; ++i) {
        if (poly[i] > 1) return nepErrBadArg;
        // Coefficient i becomes bit i: for m = 3 the bytes 1, 1, 0, 1 give binary 1011, or 0xB.
        bits |= static_cast<uint32_t>(poly[i]) << i;
    }
    return fuzz::bitIrreducible(bits) ? nepOk : nepErrBadArg;
}

void checkBuiltField(const uint8_t *mem, const uint8_t *before, const RefField &ref) {
    const auto *gf = reinterpret_cast<const NepsGFContext_8u *>(mem);
    const int q = ref.q;
    FUZZ_CHECK(gf->tag == static_cast<uint32_t>(nepTagGF), "tag %08X", gf->tag);
    FUZZ_CHECK(gf->m == ref.m && gf->q == q, "m %d q %d", gf->m, gf->q);
    FUZZ_CHECK(gf->fieldPoly == ref.poly, "fieldPoly %X, want %X", gf->fieldPoly, ref.poly);
    const uint8_t alpha = fuzz::expectedAlpha(ref);
    FUZZ_CHECK(gf->primitiveElement == alpha, "alpha %u, want %u (poly %X)", gf->primitiveElement, alpha, ref.poly);
    FUZZ_CHECK(std::memcmp(mem + 17, before + 17, 7) == 0, "reserved bytes written");
    // Both tables follow the 40-byte header, q bytes each: for q = 8 the exponents start at byte
    // 40, the logarithms at 48, and bytes from 56 on must keep their old values.
    FUZZ_CHECK(gf->expTable == mem + 40 && gf->logTable == mem + 40 + q, "table pointers");
    FUZZ_CHECK(std::memcmp(mem + 40 + 2 * q, before + 40 + 2 * q, kStorage - 40 - 2 * q) == 0,
               "written beyond the context's %d bytes", 40 + 2 * q);
    const uint8_t *exp = mem + 40;
    const uint8_t *log = exp + q;
    // The last exponent entry wraps round to 1, and 255 marks that 0 has no logarithm.
    FUZZ_CHECK(exp[q - 1] == 1 && log[0] == 255 && log[1] == 0, "special entries");
    if (ref.m == 1) {
        FUZZ_CHECK(exp[0] == 1, "GF(2) exponent table");
        return;
    }
    // Walks the powers of alpha and checks both tables at each step, which also shows that they
    // invert each other.
    uint8_t e = 1;
    for (int i = 0; i < q - 1; ++i) {
        FUZZ_CHECK(exp[i] == e, "exp[%d] = %u, want %u (poly %X)", i, exp[i], e, ref.poly);
        FUZZ_CHECK(log[e] == i, "log[%u] = %u, want %d (poly %X)", e, log[e], i, ref.poly);
        e = ref.mul(e, alpha);
    }
}

// The element operations, one per kind; the last kind is the size query.
enum Op { kAdd, kSub, kNeg, kMul, kDiv, kInv, kPow, kExp, kLog, kGetSize, kOpCount };

// Operand ranges are tested before zero divisors, and b matters only to the operations that take
// two operands.
Expect expectedOp(int op, const RefField *ref, uint8_t a, uint8_t b, int32_t n, const uint8_t *logOf,
                  uint8_t alpha) {
    const int q = ref->q;
    const int N = q - 1;
    const bool twoOperands = op == kAdd || op == kSub || op == kMul || op == kDiv;
    if (op != kExp && a >= q) return {nepErrRange, 0};
    if (twoOperands && b >= q) return {nepErrRange, 0};
    switch (op) {
    case kAdd:
    // In characteristic 2 addition and subtraction are both XOR, which is also why negation
    // returns a unchanged.
    case kSub: return {nepOk, static_cast<uint8_t>(a ^ b)};
    case kNeg: return {nepOk, a};
    case kMul: return {nepOk, ref->mul(a, b)};
    case kDiv:
        if (b == 0) return {nepErrDivByZero, 0};
        return {nepOk, ref->mul(a, ref->inv(b))};
    case kInv:
        if (a == 0) return {nepErrDivByZero, 0};
        return {nepOk, ref->inv(a)};
    case kPow: {
        // A zero base gives 0 for every exponent, 0 and negative ones included.
        if (a == 0) return {nepOk, 0};
        // Exponents count modulo q - 1, and C++ keeps the sign of the remainder: for q = 8 and n =
        // -3, r is -3 and becomes 4.
        int64_t r = static_cast<int64_t>(n) % N;
        if (r < 0) r += N;
        return {nepOk, ref->pow(a, static_cast<uint64_t>(r))};
    }
    case kExp:
        if (a >= q) return {nepErrRange, 0};
        // The exponent q - 1 is a legal operand and wraps to alpha^0.
        return {nepOk, ref->m == 1 ? uint8_t{1} : ref->pow(alpha, a % N)};
    case kLog:
        if (a == 0) return {nepErrBadArg, 0};
        return {nepOk, logOf[a]};
    }
    return {nepOk, 0};
}

NepStatus callOp(int op, uint8_t a, uint8_t b, int32_t n, uint8_t *pR, const NepsGFContext_8u *gf) {
    switch (op) {
    case kAdd: return nepsGFAdd_8u(a, b, pR, gf);
    case kSub: return nepsGFSub_8u(a, b, pR, gf);
    case kNeg: return nepsGFNeg_8u(a, pR, gf);
    case kMul: return nepsGFMul_8u(a, b, pR, gf);
    case kDiv: return nepsGFDiv_8u(a, b, pR, gf);
    case kInv: return nepsGFInv_8u(a, pR, gf);
    case kPow: return nepsGFPow_8u(a, n, pR, gf);
    case kExp: return nepsGFExpAlpha_8u(a, pR, gf);
    case kLog: return nepsGFLogAlpha_8u(a, pR, gf);
    }
    return nepOk;
}

void checkSizeQuery(Input &in) {
    const int32_t m = in.mostlyIn(-1, 10);
    const bool nullSize = in.u8() < 16;
    // The fill pattern shows whether a failed query wrote its output.
    int32_t size = 0x5A5A5A5A;
    const NepStatus st = nepsGFGetSize_8u(m, nullSize ? nullptr : &size);
    const NepStatus want = nullSize ? nepErrNullPtr : (m < 1 || m > 8) ? nepErrRange : nepOk;
    FUZZ_CHECK(st == want, "GetSize(%d) gave %d, want %d", m, st, want);
    FUZZ_CHECK(size == (st == nepOk ? (2 << m) + 40 : 0x5A5A5A5A), "GetSize(%d) wrote %d", m, size);
}

// Element operations on `gf` (null when the last construction failed and the
// memory holds no field).
void runOps(Input &in, const uint8_t *mem, const RefField *ref) {
    // Logarithms computed from the reference, so that an error in the library's table cannot hide
    // itself.
    uint8_t logOf[256] = {};
    uint8_t alpha = 0;
    if (ref) {
        alpha = fuzz::expectedAlpha(*ref);
        uint8_t e = 1;
        for (int i = 0; i < ref->q - 1; ++i) {
            logOf[e] = static_cast<uint8_t>(i);
            if (ref->m > 1) e = ref->mul(e, alpha);
        }
    }
    NepsGFContext_8u wrongTag{};
    wrongTag.tag = nepTagPolyGF;
    const auto *gf = reinterpret_cast<const NepsGFContext_8u *>(mem);
    for (int count = 0; count < 48 && !in.empty(); ++count) {
        const uint8_t code = in.u8();
        const int op = code % kOpCount;
        if (op == kGetSize) {
            checkSizeQuery(in);
            continue;
        }
        // The quotient picks the fault: code 247 is operation 7 with variant 24, a null field.
        // Variants below 23 are ordinary calls.
        const int variant = code / kOpCount;  // 0 ... 25
        const uint8_t a = in.element(ref ? ref->q : 256);
        const uint8_t b = in.element(ref ? ref->q : 256);
        const int32_t n = in.mostlyIn(-600, 600);
        const uint8_t sentinel = in.u8();
        uint8_t r = sentinel;
        const bool nullR = variant == 25;
        const bool nullGF = variant == 24;
        // Without a built field the memory holds only fill bytes, so the wrongly tagged context
        // stands in for it.
        const bool badTag = variant == 23 || !ref;
        const NepsGFContext_8u *ctx = nullGF ? nullptr : badTag ? &wrongTag : gf;
        const NepStatus st = callOp(op, a, b, n, nullR ? nullptr : &r, ctx);
        Expect want{nepErrNullPtr, 0};
        // Null pointers win over a wrong tag, and a wrong tag over any complaint about the
        // operands.
        if (!nullR && !nullGF) want = badTag ? Expect{nepErrWrongContext, 0} : expectedOp(op, ref, a, b, n, logOf, alpha);
        FUZZ_CHECK(st == want.status, "op %d (%u, %u, n %d) gave status %d, want %d", op, a, b, n, st, want.status);
        if (st == nepOk)
            FUZZ_CHECK(r == want.value, "op %d (%u, %u, n %d) gave %u, want %u (poly %X)", op, a, b, n, r,
                       want.value, ref->poly);
        else
            FUZZ_CHECK(r == sentinel, "op %d failed with %d but wrote its result", op, st);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    alignas(16) uint8_t mem[kStorage];
    // A fuzzer-chosen fill keeps construction from relying on zeroed memory.
    std::memset(mem, in.u8(), sizeof mem);
    RefField ref;
    bool built = false;
    // Two constructions on the same memory: the second one rebuilds it, or
    // fails and leaves the first one's field intact.
    for (int round = 0; round < 2; ++round) {
        const int32_t m = in.mostlyIn(0, 9);
        const uint8_t flags = in.u8();
        uint8_t poly[10];
        for (uint8_t &c : poly) c = in.bit();
        // Half of the flag values force the leading coefficient to 1, so that more inputs get past
        // that check.
        if (m >= 1 && m <= 8 && (flags & 1) == 0) poly[m] = 1;
        // The high nibble selects one null pointer at most, so the two cases never coincide.
        const bool nullPoly = (flags & 0xF0) == 0x10;
        const bool nullCtx = (flags & 0xF0) == 0x20;
        uint8_t before[kStorage];
        std::memcpy(before, mem, sizeof mem);
        uint32_t bits = 0;
        const NepStatus want = expectedInit(m, poly, nullPoly, nullCtx, bits);
        const NepStatus st = nepsGFInit_8u(m, nullPoly ? nullptr : poly,
                                           nullCtx ? nullptr : reinterpret_cast<NepsGFContext_8u *>(mem));
        FUZZ_CHECK(st == want, "construction with m %d gave %d, want %d", m, st, want);
        if (st == nepOk) {
            // Replaced only on success, so after a failed second round the reference still
            // describes the field left in memory.
            ref = RefField(m, bits);
            built = true;
            checkBuiltField(mem, before, ref);
        } else {
            FUZZ_CHECK(std::memcmp(mem, before, sizeof mem) == 0, "failed construction (%d) wrote the context", st);
        }
        uint8_t snapshot[kStorage];
        std::memcpy(snapshot, mem, sizeof mem);
        runOps(in, mem, built ? &ref : nullptr);
        FUZZ_CHECK(std::memcmp(mem, snapshot, sizeof mem) == 0, "an element operation wrote the field");
    }
    return 0;
}
