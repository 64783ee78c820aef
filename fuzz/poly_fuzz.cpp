// Sequences of polynomial operations on objects of arbitrary capacity, stored
// degree and content (top zero slots and bytes outside the field included),
// with every aliasing the interface allows. Each call's status must be the
// one its checks promise; a failed call must leave every byte of every object
// as it was; a successful one must write exactly the promised result into its
// destination and nothing into any other object.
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
using Poly = NepsPolyGFContext_8u;

// Keeps four polynomial objects over two fields and applies up to forty fuzzer-chosen operations
// to them. An operation picks its objects, perhaps spoils a pointer or a tag, takes a snapshot of
// all four blocks, works out the expected status and result with the reference arithmetic, makes
// the call and hands both to checkResult. The objects carry over from one step to the next, so an
// unusual state left by one call becomes input to later ones. The snapshot must come after any
// spoiling and before the call.
constexpr int kObjects = 4;
// The block size is the maximum degree plus 33, so this is the last degree whose size fits:
// 2147483614 + 33 = 2147483647, the top of int32_t.
constexpr int32_t kLargestMaxDegree = 2147483614;

// One object's memory, allocated and freed by Harness. `bytes` is the allocated size and stays
// fixed even when a later Init gives the object a smaller capacity; `before` is the copy made by
// the latest snapshot.
struct Block {
    uint8_t *mem = nullptr;
    int32_t bytes = 0;
    std::vector<uint8_t> before;
    Poly *poly() const { return reinterpret_cast<Poly *>(mem); }
};

// The promised outcome of one call. On failure only `status` matters, since every object must then
// be unchanged. The fields ending in 2 describe a second destination, such as the remainder of a
// division.
struct Expect {
    NepStatus status = nepOk;
    int dest = -1;  // the object written on success (-1: none)
    int dest2 = -1;
    int32_t degree = 0;
    std::vector<uint8_t> slots;  // slots 0 ... degree
    const NepsGFContext_8u *field = nullptr;
    int32_t degree2 = 0;
    std::vector<uint8_t> slots2;
    const NepsGFContext_8u *field2 = nullptr;
    bool loose = false;  // only the form of the result is known
    std::vector<const NepsGFContext_8u *> looseFields;
    bool mayRefuseRange = false;  // nepErrRange, nothing written, is allowed too
};

// The destinations stay at -1 here, or are filled in by runCall; neither matters, as checkResult
// lets a destination change only after nepOk.
Expect fail(NepStatus status) {
    Expect e;
    e.status = status;
    return e;
}

class Harness {
public:
    // Every object starts valid but seldom tidy: its stored degree is arbitrary within the
    // capacity, its top slots may be zero, and a slot may hold a byte outside the field.
    explicit Harness(Input &in) : in_(in) {
        // Both fields may turn out to have the same polynomial, yet they remain two contexts at
        // different addresses.
        fuzz::buildField(in, 1, fields_[0]);
        fuzz::buildField(in, 1, fields_[1]);
        for (Block &b : blocks_) {
            // Mostly small objects, where capacities collide often; the larger range goes past
            // degree 255, which gcdExpect treats as a limit.
            const int32_t maxDegree = in.u8() < 0xF0 ? in.range(0, 20) : in.range(0, 300);
            int32_t size = 0;
            FUZZ_CHECK(nepsPolyGFGetSize_8u(maxDegree, &size) == nepOk && size == maxDegree + 33, "size query");
            b.bytes = size;
            b.mem = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
            // Init must not depend on zeroed memory, so the block is filled with an arbitrary byte
            // first.
            std::memset(b.mem, in.u8(), static_cast<size_t>(size));
            const NepStatus st = nepsPolyGFInit_8u(fields_[in.u8() & 1].ctx(), maxDegree, b.poly());
            FUZZ_CHECK(st == nepOk, "init gave %d", st);
            Poly *p = b.poly();
            FUZZ_CHECK(p->tag == static_cast<uint32_t>(nepTagPolyGF) && p->capacity == maxDegree + 1 &&
                           p->degree == 0 && p->coeffs == b.mem + 32 && p->coeffs[0] == 0,
                       "initialised layout");
            const int32_t degree = in.range(0, maxDegree);
            const int32_t q = refOf(p).q;
            for (int32_t i = 0; i <= degree; ++i) scratch_[i] = in.element(q);
            // Accepted even when scratch_ holds bytes of q or more: SetCoeffs is expected to check
            // the degree, not the coefficients.
            FUZZ_CHECK(nepsPolyGFSetCoeffs_8u(scratch_, degree, p) == nepOk, "initial coefficients");
        }
    }

    ~Harness() {
        for (Block &b : blocks_) std::free(b.mem);
    }

    void run() {
        // The limit bounds the time spent on one input; an input that runs out earlier ends the
        // loop.
        for (int count = 0; count < 40 && !in_.empty(); ++count) step();
    }

private:
    Input &in_;
    // The objects store plain pointers into these, so the fields must stay in place for as long as
    // the blocks are used.
    fuzz::Field fields_[2];
    Block blocks_[kObjects];
    // Source for coefficients. 512 bytes cover the largest object, which has 301 slots.
    uint8_t scratch_[512] = {};

    Poly *obj(int i) { return blocks_[i].poly(); }

    // Finds the reference by the address of the context, not by its polynomial. An object pointing
    // anywhere else ends the run.
    const RefField &refOf(const Poly *p) {
        for (const fuzz::Field &f : fields_)
            if (p->field == f.ctx()) return f.ref;
        FUZZ_CHECK(false, "an object's field pointer (%p) is none of the fields", static_cast<const void *>(p->field));
        return fields_[0].ref;
    }
    const RefField &fieldOf(int i) { return refOf(obj(i)); }

    // Degree without the top zero slots, stopping at 0: slots 3, 0, 5, 0, 0 with stored degree 4
    // give 2. The zero polynomial gives 0 as well, so isZero has to look at slot 0 too.
    static int32_t normDegree(const Poly *p) {
        int32_t d = p->degree;
        while (d > 0 && p->coeffs[d] == 0) --d;
        return d;
    }
    static bool isZero(const Poly *p) { return normDegree(p) == 0 && p->coeffs[0] == 0; }
    // Tests the slots up to the stored degree, top zeros included, and ignores what lies above it.
    static bool slotsBelow(const Poly *p, int32_t q) {
        for (int32_t i = 0; i <= p->degree; ++i)
            if (p->coeffs[i] >= q) return false;
        return true;
    }
    static RefPoly ref(const Poly *p) { return fuzz::refPoly(p->coeffs, p->degree); }

    // Stored slots 0 ... degree of a result held as a trimmed polynomial.
    static std::vector<uint8_t> padded(const RefPoly &p, int32_t degree) {
        std::vector<uint8_t> s(p);
        // Also turns the reference's empty zero polynomial into a single 0 slot when the degree is
        // 0.
        s.resize(static_cast<size_t>(degree) + 1, 0);
        return s;
    }
    // The reference holds zero as an empty vector, the library as degree 0 with a 0 in slot 0;
    // this maps the first to the second.
    static int32_t degreeOf(const RefPoly &p) { return p.empty() ? 0 : static_cast<int32_t>(p.size()) - 1; }

    // Copies all four blocks, not just the operands, so that a stray write into an uninvolved
    // object shows up too.
    void snapshot() {
        for (Block &b : blocks_) b.before.assign(b.mem, b.mem + b.bytes);
    }
    // Compares the whole block: header, slots, and any bytes beyond the current capacity.
    bool unchanged(int i) const {
        return std::memcmp(blocks_[i].mem, blocks_[i].before.data(), static_cast<size_t>(blocks_[i].bytes)) == 0;
    }

    // Judges a finished call in two parts: first the status, then each object, which must either
    // match its snapshot byte for byte or, as a destination of a successful call, hold the
    // expected result.
    void checkResult(const char *name, NepStatus st, const Expect &want) {
        // A permitted refusal has a status other than nepOk, so the loop below then requires every
        // object to be unchanged.
        const bool refused = want.mayRefuseRange && st == nepErrRange;
        FUZZ_CHECK(st == want.status || refused, "%s gave %d, want %d", name, st, want.status);
        for (int i = 0; i < kObjects; ++i) {
            const bool written = st == nepOk && (i == want.dest || i == want.dest2);
            if (!written) {
                FUZZ_CHECK(unchanged(i), "%s (status %d) changed object %d, which it must not write", name, st, i);
                continue;
            }
            const Poly *p = obj(i);
            const Poly *old = reinterpret_cast<const Poly *>(blocks_[i].before.data());
            // Operations may change a destination's degree, slots and field, but not the parts
            // that Init laid down.
            FUZZ_CHECK(p->tag == old->tag && p->capacity == old->capacity && p->coeffs == old->coeffs &&
                           std::memcmp(&p->reserved, &old->reserved, sizeof p->reserved) == 0,
                       "%s changed the fixed header fields of object %d", name, i);
            if (want.loose) {
                // Normalised means a degree inside the capacity and a nonzero top slot, unless the
                // degree is 0.
                FUZZ_CHECK(p->degree >= 0 && p->degree < p->capacity && (p->degree == 0 || p->coeffs[p->degree] != 0),
                           "%s: object %d is not a normalised result (degree %d)", name, i, p->degree);
                bool known = false;
                for (const NepsGFContext_8u *f : want.looseFields) known = known || p->field == f;
                FUZZ_CHECK(known, "%s: object %d ended on a foreign field", name, i);
                continue;
            }
            const bool second = i == want.dest2;
            const int32_t degree = second ? want.degree2 : want.degree;
            const std::vector<uint8_t> &slots = second ? want.slots2 : want.slots;
            FUZZ_CHECK(p->degree == degree, "%s: object %d has degree %d, want %d", name, i, p->degree, degree);
            // `slots` ends at the expected degree, so leftovers above it in the destination are
            // not compared.
            FUZZ_CHECK(std::memcmp(p->coeffs, slots.data(), slots.size()) == 0, "%s: object %d has wrong slots",
                       name, i);
            const NepsGFContext_8u *field = second ? want.field2 : want.field;
            if (field) FUZZ_CHECK(p->field == field, "%s: object %d on the wrong field", name, i);
        }
    }

    // How a call goes wrong on purpose: a null pointer in one position, or a
    // wrong tag on one object, else nothing.
    struct Fault {
        // Positions count from 0 in the order of the call's arguments; -1 means that the fault is
        // absent.
        int nullAt = -1;
        int badTagAt = -1;
    };
    // 10 of 256 byte values ask for a null pointer and 10 more for a wrong tag: with three
    // objects, 13 spoils the tag of number 13 % 3 = 1. An exhausted input yields 0, which means a
    // null in position 0.
    Fault pickFault(int pointers, int objects) {
        const uint8_t v = in_.u8();
        Fault f;
        if (v < 10) f.nullAt = v % pointers;
        else if (v < 20 && objects > 0) f.badTagAt = v % objects;
        return f;
    }

    // Applies a wrong tag to the chosen operand for the call; the snapshot is
    // taken after it, so the comparison sees only what the call did.
    struct TagSpoiler {
        Poly *p = nullptr;
        uint32_t tag = 0;
        // A null target means that nothing is to be spoiled.
        explicit TagSpoiler(Poly *target, uint32_t badTag) : p(target) {
            if (p) {
                tag = p->tag;
                p->tag = badTag;
            }
        }
        // Runs when the caller's scope ends, after checkResult, so the snapshot and the comparison
        // both see the wrong tag and the restored one does not count as a change.
        ~TagSpoiler() {
            if (p) p->tag = tag;
        }
    };

    // Common path of the operations whose pointer arguments are all objects. `operands` lists them
    // in argument order and may name an object twice, which is how aliasing arises. `expected` is
    // consulted only when no fault was picked.
    template <typename Call>
    void runCall(const char *name, std::initializer_list<int> operands, int nPointers, Call call,
                 Expect (Harness::*expected)(const std::vector<Poly *> &), int dest = -1, int dest2 = -1) {
        const Fault fault = pickFault(nPointers, static_cast<int>(operands.size()));
        std::vector<Poly *> ps;
        for (int i : operands) ps.push_back(obj(i));
        // Two wrong kinds of tag are tried, neither of them the polynomial tag.
        const uint32_t badTag = in_.u8() & 1 ? static_cast<uint32_t>(nepTagGF) : static_cast<uint32_t>(nepTagRSDecode);
        // An object used in several positions has the wrong tag in all of them, and the expected
        // status is the same.
        TagSpoiler spoil(fault.badTagAt >= 0 ? ps[fault.badTagAt] : nullptr, badTag);
        snapshot();
        Expect want;
        if (fault.nullAt >= 0) {
            want.status = nepErrNullPtr;
        } else if (fault.badTagAt >= 0) {
            want.status = nepErrWrongContext;
        } else {
            // Must run before the call: the destination may also be an operand, whose old content
            // would be lost afterwards.
            want = (this->*expected)(ps);
        }
        // The expectation functions leave the destinations at -1, so the positions given by the
        // caller are filled in here.
        if (want.dest < 0) want.dest = dest;
        if (want.dest2 < 0) want.dest2 = dest2;
        // The call may set one entry to null, so it works on its own copy of the list.
        std::vector<Poly *> args(ps);
        const NepStatus st = call(args, fault.nullAt);
        checkResult(name, st, want);
    }

    // ---- expected results, computed from the objects as they are ----

    Expect addExpect(const std::vector<Poly *> &p) {
        const Poly *a = p[0], *b = p[1], *r = p[2];
        // Capacity is judged by the stored degrees, so top zero slots count: an operand of stored
        // degree 5 does not fit a capacity of 5, even if its slot 5 is zero.
        const int32_t top = a->degree > b->degree ? a->degree : b->degree;
        if (top >= r->capacity) return fail(nepErrCapacity);
        std::vector<uint8_t> sum(static_cast<size_t>(top) + 1, 0);
        // Plain XOR with no range test; bytes outside the field are added like any others.
        for (int32_t i = 0; i <= a->degree; ++i) sum[i] ^= a->coeffs[i];
        for (int32_t i = 0; i <= b->degree; ++i) sum[i] ^= b->coeffs[i];
        Expect e;
        // Equal top coefficients cancel: 1, 2, 3 plus 4, 0, 3 is 5, 2, 0 and is stored with degree
        // 1.
        e.degree = top;
        while (e.degree > 0 && sum[e.degree] == 0) --e.degree;
        sum.resize(static_cast<size_t>(e.degree) + 1);
        e.slots = sum;
        e.field = r->field;
        return e;
    }

    // Set by step() before it calls runCall. The shift is not an object, so the expectation
    // functions can get at it only through this member.
    int32_t shift_ = 0;
    // Cuts top zeros off in place and returns the new degree. The vector needs at least one slot,
    // which each caller ensures; one slot always remains.
    static int32_t normalised(std::vector<uint8_t> &s) {
        int32_t d = static_cast<int32_t>(s.size()) - 1;
        while (d > 0 && s[d] == 0) --d;
        s.resize(static_cast<size_t>(d) + 1);
        return d;
    }

    Expect shlExpect(const std::vector<Poly *> &p) {
        const Poly *s = p[0], *d = p[1];
        if (shift_ < 0) return fail(nepErrShift);
        // Summed in 64 bits because the shift can be any int32_t. Passing this test also bounds
        // the allocation below by the destination's capacity.
        if (static_cast<int64_t>(s->degree) + shift_ >= d->capacity) return fail(nepErrCapacity);
        std::vector<uint8_t> out(static_cast<size_t>(s->degree + shift_) + 1, 0);
        // The low shift_ slots stay 0. Shifting a zero polynomial gives zeros throughout, which
        // normalised() reduces to degree 0.
        for (int32_t k = 0; k <= s->degree; ++k) out[k + shift_] = s->coeffs[k];
        Expect e;
        e.degree = normalised(out);
        e.slots = out;
        e.field = d->field;
        return e;
    }

    Expect shrExpect(const std::vector<Poly *> &p) {
        const Poly *s = p[0], *d = p[1];
        if (shift_ < 0) return fail(nepErrShift);
        // A shift beyond the degree makes the difference negative, so it passes here and gives
        // zero below.
        if (static_cast<int64_t>(s->degree) - shift_ >= d->capacity) return fail(nepErrCapacity);
        Expect e;
        e.field = d->field;
        if (shift_ > s->degree) {
            e.slots = {0};
            return e;
        }
        // Drops the lowest shift_ slots: 1, 2, 3, 4 shifted by 2 leaves 3, 4.
        std::vector<uint8_t> out(s->coeffs + shift_, s->coeffs + s->degree + 1);
        e.degree = normalised(out);
        e.slots = out;
        return e;
    }

    Expect deriveExpect(const std::vector<Poly *> &p) {
        const Poly *s = p[0], *d = p[1];
        // The derivative needs one slot fewer than its source, so a stored degree equal to the
        // capacity still fits.
        if (s->degree > d->capacity) return fail(nepErrCapacity);
        Expect e;
        e.field = d->field;
        if (s->degree == 0) {
            e.slots = {0};
            return e;
        }
        std::vector<uint8_t> out(static_cast<size_t>(s->degree), 0);
        // Term i is multiplied by i, which in characteristic 2 removes the even powers and keeps
        // the odd ones: 5, 6, 7, 1 becomes 6, 0, 1.
        for (int32_t i = 0; i < s->degree; i += 2) out[i] = s->coeffs[i + 1];
        e.degree = normalised(out);
        e.slots = out;
        return e;
    }

    Expect copyExpect(const std::vector<Poly *> &p) {
        const Poly *s = p[0], *d = p[1];
        // Unlike the arithmetic operations, Copy goes by the degree without top zeros, both for
        // the capacity and for the result. Copying an object onto itself therefore trims it.
        const int32_t n = normDegree(s);
        if (n >= d->capacity) return fail(nepErrCapacity);
        Expect e;
        e.degree = n;
        e.slots.assign(s->coeffs, s->coeffs + n + 1);
        // The destination takes over the source's field here, whereas addition, shifts and
        // products keep the destination's own.
        e.field = s->field;
        return e;
    }

    Expect mulExpect(const std::vector<Poly *> &p) {
        const Poly *a = p[0], *b = p[1], *r = p[2];
        // The first operand's field governs both the range test and the arithmetic, even when the
        // other objects lie on the other field.
        const RefField &f = refOf(a);
        if (!slotsBelow(a, f.q) || !slotsBelow(b, f.q)) return fail(nepErrRange);
        // Goes by the stored degrees: operands with top zero slots can be refused although the
        // product would fit.
        if (static_cast<int64_t>(a->degree) + b->degree >= r->capacity) return fail(nepErrCapacity);
        const RefPoly prod = fuzz::refMul(f, ref(a), ref(b));
        Expect e;
        e.degree = degreeOf(prod);
        e.slots = padded(prod, e.degree);
        e.field = r->field;
        return e;
    }

    Expect divExpect(const std::vector<Poly *> &p) {
        const Poly *a = p[0], *b = p[1], *qo = p[2], *r = p[3];
        const RefField &f = refOf(a);
        if (!slotsBelow(a, f.q) || !slotsBelow(b, f.q)) return fail(nepErrRange);
        const int32_t n = a->degree;
        // The dividend counts with its stored degree, the divisor with its trimmed one.
        const int32_t d = normDegree(b);
        // Comes before the zero test, so a zero divisor with a quotient that is too small reports
        // nepErrCapacity. The remainder's object must have room for degree d, though the remainder
        // itself stays below it.
        if (n - d >= qo->capacity || d >= r->capacity) return fail(nepErrCapacity);
        if (isZero(b)) return fail(nepErrDivByZero);
        Expect e;
        e.field = qo->field;
        e.field2 = r->field;
        RefPoly quot, rem;
        fuzz::refDivMod(f, ref(a), ref(b), quot, rem);
        // A nonzero constant divides everything: the quotient is trimmed and the remainder is
        // zero.
        if (d == 0) {
            e.degree = degreeOf(quot);
            e.slots = padded(quot, e.degree);
            e.slots2 = {0};
        } else if (d > n) {
            // With a divisor of higher degree the dividend becomes the remainder just as it is
            // stored, top zeros included.
            e.slots = {0};
            e.degree2 = n;
            e.slots2.assign(a->coeffs, a->coeffs + n + 1);
        } else {
            // The quotient keeps degree n - d even when its top slots are zero: a dividend of
            // stored degree 5 with an empty slot 5, divided by degree 2, gives degree 3 with a 0
            // in slot 3. The remainder is trimmed.
            e.degree = n - d;
            e.slots = padded(quot, e.degree);
            e.degree2 = degreeOf(rem);
            e.slots2 = padded(rem, e.degree2);
            // The defining identity, independent of how the reference divides.
            const RefPoly back = fuzz::refAdd(fuzz::refMul(f, quot, ref(b)), rem);
            FUZZ_CHECK(back == ref(a) && degreeOf(rem) < d, "reference division is wrong");
        }
        return e;
    }

    Expect modExpect(const std::vector<Poly *> &p) {
        const Poly *a = p[0], *b = p[1], *r = p[2];
        const RefField &f = refOf(a);
        if (!slotsBelow(a, f.q) || !slotsBelow(b, f.q)) return fail(nepErrRange);
        const int32_t n = a->degree;
        const int32_t d = normDegree(b);
        if (d >= r->capacity) return fail(nepErrCapacity);
        Expect e;
        e.field = r->field;
        // A zero divisor also has d = 0, so Mod is expected to succeed with the result zero where
        // Div reports nepErrDivByZero.
        if (d == 0) {
            e.slots = {0};
        } else if (d > n) {
            // As in divExpect, the dividend is taken over as stored and not trimmed.
            e.degree = n;
            e.slots.assign(a->coeffs, a->coeffs + n + 1);
        } else {
            const RefPoly rem = fuzz::refMod(f, ref(a), ref(b));
            e.degree = degreeOf(rem);
            e.slots = padded(rem, e.degree);
        }
        return e;
    }

    // Tells gcdExpectChecked whether gcdExpect worked out an exact result. It is meaningful only
    // after gcdExpect returned nepOk, since the refusals return before setting it.
    bool gcdFieldsAgree_ = false;
    Expect gcdExpect(const std::vector<Poly *> &p) {
        const Poly *a = p[0], *b = p[1], *r = p[2];
        // Operand bytes must lie in the smallest of the three fields involved.
        int32_t q = refOf(a).q;
        if (refOf(b).q < q) q = refOf(b).q;
        if (refOf(r).q < q) q = refOf(r).q;
        if (!slotsBelow(a, q) || !slotsBelow(b, q)) return fail(nepErrRange);
        // A nonzero common divisor is no longer than the shorter operand, so the smaller stored
        // degree is what has to fit.
        if ((a->degree < b->degree ? a->degree : b->degree) >= r->capacity) return fail(nepErrCapacity);
        const int32_t da = normDegree(a), db = normDegree(b);
        // Degrees above 255 are refused whatever the capacity; trimmed degrees count here, so top
        // zeros do no harm.
        if (da > 255 || db > 255) return fail(nepErrCapacity);
        // When one operand is zero the other one is the result, and it may be longer than the
        // minimum tested above.
        if ((isZero(a) && db >= r->capacity) || (isZero(b) && da >= r->capacity)) return fail(nepErrCapacity);
        Expect e;
        gcdFieldsAgree_ = a->field == b->field && b->field == r->field;
        if (!gcdFieldsAgree_) return e;  // checked loosely by the caller
        const RefField &f = refOf(a);
        // The last nonzero remainder of the sequence A, B, A mod B, ...
        RefPoly x = ref(a), y = ref(b);
        // Each remainder has a lower degree than its divisor, so the loop ends. If both operands
        // are zero, x stays empty and becomes a single 0 slot.
        while (!y.empty()) {
            RefPoly rem = fuzz::refMod(f, x, y);
            x = std::move(y);
            y = std::move(rem);
        }
        e.degree = degreeOf(x);
        e.slots = padded(x, e.degree);
        e.field = r->field;
        // The expected result is the last remainder unscaled, while refGcd is compared with its
        // monic form.
        FUZZ_CHECK(fuzz::refMonic(f, x) == fuzz::refGcd(f, ref(a), ref(b)), "reference gcd disagrees");
        return e;
    }

    // ---- the operations ----

    int pick() { return in_.range(0, kObjects - 1); }

    // Sets coefficients from the object's own slots, from another object's, or from fresh bytes,
    // so that source and destination overlap in some of the calls.
    void opSetCoeffs() {
        const int i = pick();
        const uint8_t how = in_.u8();
        // The upper end is the capacity itself, one more than the largest valid degree, so the
        // limit gets hit from both sides.
        const int32_t degree = in_.mostlyIn(0, obj(i)->capacity);
        const int other = pick();
        const uint8_t *src = scratch_;
        if (how % 3 == 0) {
            // With a degree beyond the capacity the call must be refused with nepErrBadArg, and no
            // copy is taken below.
            src = obj(i)->coeffs;  // the object's own slots
        } else if (how % 3 == 1 && degree >= 0 && degree < obj(other)->capacity) {
            // Used only when the other object has slots 0 ... degree; otherwise the last branch
            // supplies the bytes.
            src = obj(other)->coeffs;
        } else {
            const int32_t q = fieldOf(i).q;
            // The degree can be any int32_t, hence the bound at the array's end. Degrees that
            // reach it exceed every capacity and must be refused.
            for (int32_t k = 0; k <= degree && k < 512; ++k) scratch_[k] = in_.element(q);
        }
        std::vector<uint8_t> copy;
        // Copied before the call, since the source may be the very slots that the call writes.
        if (degree >= 0 && degree < obj(i)->capacity) copy.assign(src, src + degree + 1);
        const Fault fault = pickFault(2, 1);
        TagSpoiler spoil(fault.badTagAt == 0 ? obj(i) : nullptr, nepTagGF);
        snapshot();
        const NepStatus st = nepsPolyGFSetCoeffs_8u(fault.nullAt == 0 ? nullptr : src, degree,
                                                    fault.nullAt == 1 ? nullptr : obj(i));
        Expect want;
        want.dest = i;
        if (fault.nullAt >= 0) want.status = nepErrNullPtr;
        else if (fault.badTagAt >= 0) want.status = nepErrWrongContext;
        else if (degree < 0 || degree >= obj(i)->capacity) want.status = nepErrBadArg;
        else {
            want.degree = degree;
            want.slots = copy;
            want.field = obj(i)->field;
        }
        checkResult("SetCoeffs", st, want);
    }

    void opSetDegree() {
        const int i = pick();
        Poly *p = obj(i);
        const int32_t degree = in_.mostlyIn(0, p->capacity);
        const Fault fault = pickFault(1, 1);
        TagSpoiler spoil(fault.badTagAt == 0 ? p : nullptr, nepTagRSEncode);
        snapshot();
        // Read before the call, which overwrites it.
        const int32_t old = p->degree;
        const NepStatus st = nepsPolyGFSetDegree_8u(degree, fault.nullAt == 0 ? nullptr : p);
        Expect want;
        want.dest = i;
        if (fault.nullAt >= 0) want.status = nepErrNullPtr;
        else if (fault.badTagAt >= 0) want.status = nepErrWrongContext;
        else if (degree < 0 || degree >= p->capacity) want.status = nepErrBadArg;
        else {
            want.degree = degree;
            // The slots start 32 bytes into the block, so this points at the old slots in the
            // snapshot.
            const uint8_t *oldSlots = blocks_[i].before.data() + 32;
            want.slots.assign(oldSlots, oldSlots + degree + 1);
            // Slots uncovered by raising the degree must read 0: going from 2 to 5 keeps slots 0
            // ... 2 and clears 3, 4 and 5, whatever was left there.
            for (int32_t k = old + 1; k <= degree; ++k) want.slots[k] = 0;
            want.field = p->field;
        }
        checkResult("SetDegree", st, want);
        // Lowering the degree leaves every slot as it was.
        if (st == nepOk && degree <= old)
            FUZZ_CHECK(std::memcmp(p->coeffs, blocks_[i].before.data() + 32, static_cast<size_t>(p->capacity)) == 0,
                       "lowering the degree changed slots");
    }

    // Each of the three outputs may be null by itself, as chosen by the mask; a call with all
    // three null must still succeed.
    void opGetRef() {
        const int i = pick();
        const uint8_t mask = in_.u8();
        const Fault fault = pickFault(1, 1);
        TagSpoiler spoil(fault.badTagAt == 0 ? obj(i) : nullptr, nepTagGF);
        snapshot();
        // An address outside every object, so an output left alone cannot be mistaken for one that
        // was written.
        uint8_t *coeffs = reinterpret_cast<uint8_t *>(&scratch_[1]);
        int32_t degree = -77;
        const NepsGFContext_8u *gf = nullptr;
        uint8_t *const coeffs0 = coeffs;
        const NepStatus st = nepsPolyGFGetRef_8u(mask & 1 ? &coeffs : nullptr, mask & 2 ? &degree : nullptr,
                                                 mask & 4 ? &gf : nullptr, fault.nullAt == 0 ? nullptr : obj(i));
        // No destination is set, so checkResult requires all four objects to be unchanged.
        Expect want;
        if (fault.nullAt >= 0) want.status = nepErrNullPtr;
        else if (fault.badTagAt >= 0) want.status = nepErrWrongContext;
        checkResult("GetRef", st, want);
        const bool ok = st == nepOk;
        FUZZ_CHECK(coeffs == (ok && (mask & 1) ? obj(i)->coeffs : coeffs0), "GetRef slot address");
        FUZZ_CHECK(degree == (ok && (mask & 2) ? obj(i)->degree : -77), "GetRef degree");
        FUZZ_CHECK(gf == (ok && (mask & 4) ? obj(i)->field : nullptr), "GetRef field");
    }

    void opGetSizeAndInit() {
        const int i = pick();
        Block &b = blocks_[i];
        // The first range fits the memory the object already has; the second tries any value,
        // negative and huge ones included.
        const int32_t maxDegree = in_.u8() < 0xE0 ? in_.range(0, b.bytes - 33) : in_.i32();
        const bool validDegree = maxDegree >= 0 && maxDegree <= kLargestMaxDegree;
        int32_t size = -1;
        const bool nullSize = in_.u8() < 16;
        const NepStatus sst = nepsPolyGFGetSize_8u(maxDegree, nullSize ? nullptr : &size);
        FUZZ_CHECK(sst == (nullSize ? nepErrNullPtr : validDegree ? nepOk : nepErrBadArg), "GetSize(%d) gave %d",
                   maxDegree, sst);
        // Evaluated only after nepOk for the sum, so a degree near the top of int32_t cannot
        // overflow it.
        FUZZ_CHECK(size == (sst == nepOk ? maxDegree + 33 : -1), "GetSize(%d) wrote %d", maxDegree, size);
        // Only sizes that fit the object's memory are laid out.
        if (validDegree && maxDegree > b.bytes - 33) return;
        const uint8_t how = in_.u8();
        NepsGFContext_8u wrongTag{};
        wrongTag.tag = nepTagPolyGF;
        const NepsGFContext_8u *gf = how % 5 == 0 ? &wrongTag : fields_[how & 1].ctx();
        // Combined with the wrong tag above, one call can carry two faults: 15 gives both a null
        // field and a wrong tag, and the null pointer must win.
        const bool nullField = how % 7 == 1, nullPoly = how % 7 == 2;
        snapshot();
        const NepStatus st = nepsPolyGFInit_8u(nullField ? nullptr : gf, maxDegree, nullPoly ? nullptr : b.poly());
        Expect want;
        want.dest = i;
        // Precedence: null pointers, then the degree, then the context's tag.
        if (nullField || nullPoly) want.status = nepErrNullPtr;
        else if (!validDegree) want.status = nepErrBadArg;
        else if (gf == &wrongTag) want.status = nepErrWrongContext;
        FUZZ_CHECK(st == want.status, "Init(%d) gave %d, want %d", maxDegree, st, want.status);
        if (st != nepOk) {
            FUZZ_CHECK(unchanged(i), "failed Init wrote the object");
            return;
        }
        const Poly *p = b.poly();
        // The new capacity may be below what the block can hold; since b.bytes is kept, a later
        // Init can enlarge the object again.
        FUZZ_CHECK(p->tag == static_cast<uint32_t>(nepTagPolyGF) && p->capacity == maxDegree + 1 && p->degree == 0 &&
                       p->field == gf && p->coeffs == b.mem + 32 && p->coeffs[0] == 0,
                   "re-initialised layout");
        FUZZ_CHECK(std::memcmp(b.mem + 12, b.before.data() + 12, 4) == 0, "Init wrote the reserved word");
        // Byte 32 is slot 0, the only slot that Init may write; old coefficients remain above it.
        FUZZ_CHECK(std::memcmp(b.mem + 33, b.before.data() + 33, static_cast<size_t>(b.bytes - 33)) == 0,
                   "Init wrote slots above 0");
    }

    // A write through the slot address, which the interface allows: the way
    // top zero slots and bytes outside the field get into an object.
    void opPoke() {
        Poly *p = obj(pick());
        // Any slot within the capacity, not just those up to the degree, so leftovers above the
        // degree vary as well.
        const int32_t at = in_.range(0, p->capacity - 1);
        p->coeffs[at] = in_.element(refOf(p).q);
    }

    void opValue() {
        const int i = pick();
        // The point itself may lie outside the field, which must give nepErrRange just like a bad
        // slot.
        const uint8_t e = in_.element(fieldOf(i).q);
        const uint8_t sentinel = in_.u8();
        const Fault fault = pickFault(2, 1);
        Poly *p = obj(i);
        TagSpoiler spoil(fault.badTagAt == 0 ? p : nullptr, nepTagGF);
        snapshot();
        uint8_t val = sentinel;
        const NepStatus st = nepsPolyGFValue_8u(fault.nullAt == 0 ? nullptr : p, e, fault.nullAt == 1 ? nullptr : &val);
        Expect want;
        // Found through the field pointer, so a spoiled tag does not get in the way.
        const RefField &f = fieldOf(i);
        if (fault.nullAt >= 0) want.status = nepErrNullPtr;
        else if (fault.badTagAt >= 0) want.status = nepErrWrongContext;
        else if (e >= f.q || !slotsBelow(p, f.q)) want.status = nepErrRange;
        checkResult("Value", st, want);
        if (st == nepOk) {
            const uint8_t v = fuzz::refEval(f, ref(p), e);
            FUZZ_CHECK(val == v, "Value at %u gave %u, want %u", e, val, v);
        } else {
            FUZZ_CHECK(val == sentinel, "failed Value wrote its output");
        }
    }

    void opRoots() {
        const int i = pick();
        Poly *p = obj(i);
        const RefField &f = fieldOf(i);
        // There cannot be more entries than the stored degree or than the nonzero elements: degree
        // 20 over GF(8) asks for 7 bytes.
        const int32_t room = p->degree < f.q - 1 ? p->degree : f.q - 1;
        // The list is exactly as long as the interface asks, so that a write
        // past it is caught.
        uint8_t *list = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(room)));
        const uint8_t sentinel = in_.u8();
        std::memset(list, sentinel, static_cast<size_t>(room));
        int32_t count = -5;
        const Fault fault = pickFault(3, 1);
        TagSpoiler spoil(fault.badTagAt == 0 ? p : nullptr, nepTagGF);
        snapshot();
        const NepStatus st = nepsPolyGFRoots_8u(fault.nullAt == 0 ? nullptr : p, fault.nullAt == 1 ? nullptr : list,
                                                fault.nullAt == 2 ? nullptr : &count);
        Expect want;
        if (fault.nullAt >= 0) want.status = nepErrNullPtr;
        else if (fault.badTagAt >= 0) want.status = nepErrWrongContext;
        else if (!slotsBelow(p, f.q)) want.status = nepErrRange;
        checkResult("Roots", st, want);
        if (st == nepOk) {
            std::vector<uint8_t> roots;
            const RefPoly rp = ref(p);
            // Candidates are the nonzero elements in rising order, so 0 is never listed as a root.
            // The bound on the count matters for the zero polynomial, where every element fits:
            // with stored degree 3 over GF(8) the list is 1, 2, 3.
            for (int k = 1; k < f.q && static_cast<int32_t>(roots.size()) < p->degree; ++k)
                if (fuzz::refEval(f, rp, static_cast<uint8_t>(k)) == 0) roots.push_back(static_cast<uint8_t>(k));
            FUZZ_CHECK(count == static_cast<int32_t>(roots.size()), "Roots found %d, want %zu", count, roots.size());
            for (size_t k = 0; k < roots.size(); ++k) FUZZ_CHECK(list[k] == roots[k], "Roots listed the wrong roots");
            // Sentinel bytes past the count show that unused entries were left alone.
            for (int32_t k = count; k < room; ++k) FUZZ_CHECK(list[k] == sentinel, "Roots wrote past its count");
        } else {
            FUZZ_CHECK(count == -5, "failed Roots wrote its count");
            for (int32_t k = 0; k < room; ++k) FUZZ_CHECK(list[k] == sentinel, "failed Roots wrote its list");
        }
        std::free(list);
    }

    // One byte picks the operation. Each case then reads its own arguments from the input, so the
    // order of the reads is part of what a saved input means.
    void step() {
        const uint8_t op = in_.u8() % 17;
        switch (op) {
        case 0: opSetCoeffs(); break;
        case 1: opSetDegree(); break;
        case 2: opGetRef(); break;
        case 3: opGetSizeAndInit(); break;
        case 4: opPoke(); break;
        case 5: opValue(); break;
        case 6: opRoots(); break;
        case 7:
        case 8: {
            // The three picks are independent, so the result may be one or both of the operands.
            const int a = pick(), b = pick(), r = pick();
            const bool sub = op == 8;
            runCall(sub ? "Sub" : "Add", {a, b, r}, 3,
                    [sub](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return sub ? nepsPolyGFSub_8u(p[0], p[1], p[2]) : nepsPolyGFAdd_8u(p[0], p[1], p[2]);
                    },
                    &Harness::addExpect, r);
            break;
        }
        case 9:
        case 10: {
            const int s = pick(), d = pick();
            // Small shifts, with -1 and -2 to provoke nepErrShift; now and then any 32-bit value.
            shift_ = in_.u8() < 0xF8 ? in_.range(-2, 30) : in_.i32();
            const bool left = op == 9;
            const int32_t n = shift_;
            runCall(left ? "ShlC" : "ShrC", {s, d}, 2,
                    [left, n](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return left ? nepsPolyGFShlC_8u(p[0], n, p[1]) : nepsPolyGFShrC_8u(p[0], n, p[1]);
                    },
                    left ? &Harness::shlExpect : &Harness::shrExpect, d);
            break;
        }
        case 11: {
            const int s = pick(), d = pick();
            runCall("Derive", {s, d}, 2,
                    [](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return nepsPolyGFDerive_8u(p[0], p[1]);
                    },
                    &Harness::deriveExpect, d);
            break;
        }
        case 12: {
            const int s = pick(), d = pick();
            runCall("Copy", {s, d}, 2,
                    [](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return nepsPolyGFCopy_8u(p[0], p[1]);
                    },
                    &Harness::copyExpect, d);
            break;
        }
        case 13: {
            const int a = pick(), b = pick(), r = pick();
            runCall("Mul", {a, b, r}, 3,
                    [](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return nepsPolyGFMul_8u(p[0], p[1], p[2]);
                    },
                    &Harness::mulExpect, r);
            break;
        }
        case 14: {
            // Quotient and remainder must be distinct from each other and
            // from the operands; the operands may coincide.
            const int a = pick(), b = in_.u8() & 1 ? a : pick();
            // Takes the two lowest free indices: operands 0 and 2 give q = 1 and r = 3. Two
            // operands leave at least two of the four objects free, so the search stays in range.
            int q = 0;
            while (q == a || q == b) ++q;
            int r = q + 1;
            while (r == a || r == b) ++r;
            runCall("Div", {a, b, q, r}, 4,
                    [](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return nepsPolyGFDiv_8u(p[0], p[1], p[2], p[3]);
                    },
                    &Harness::divExpect, q, r);
            break;
        }
        case 15: {
            const int a = pick(), b = in_.u8() & 1 ? a : pick();
            // Starts at a random object and moves on cyclically past the operands, since the
            // remainder must not share an object with either.
            int r = in_.range(0, kObjects - 1);
            while (r == a || r == b) r = (r + 1) % kObjects;
            runCall("Mod", {a, b, r}, 3,
                    [](std::vector<Poly *> &p, int nullAt) {
                        if (nullAt >= 0) p[nullAt] = nullptr;
                        return nepsPolyGFMod_8u(p[0], p[1], p[2]);
                    },
                    &Harness::modExpect, r);
            break;
        }
        case 16: opGcd(); break;
        }
    }

    void opGcd() {
        // Unlike Mod, GCD is also tried with its result in one of the operands.
        const int a = pick(), b = pick(), r = pick();
        gcdFieldsAgree_ = true;
        runCall("GCD", {a, b, r}, 3,
                [](std::vector<Poly *> &p, int nullAt) {
                    if (nullAt >= 0) p[nullAt] = nullptr;
                    return nepsPolyGFGCD_8u(p[0], p[1], p[2]);
                },
                &Harness::gcdExpectChecked, r);
    }

    // Over mixed fields the value has no meaning; the result must still be
    // a normalised polynomial within R's capacity, on one of the fields. When
    // the fields differ in size, a remainder formed in a larger one may hold
    // bytes outside a smaller one's tables: the call may then refuse with
    // nepErrRange, writing nothing.
    Expect gcdExpectChecked(const std::vector<Poly *> &p) {
        Expect e = gcdExpect(p);
        if (e.status == nepOk && !gcdFieldsAgree_) {
            e.loose = true;
            // The result may end on the field of any of the three objects.
            e.looseFields = {p[0]->field, p[1]->field, p[2]->field};
            const int32_t qa = p[0]->field->q, qb = p[1]->field->q, qr = p[2]->field->q;
            // Two different fields of the same size do not excuse a refusal; GF(8) mixed with
            // GF(16) does.
            e.mayRefuseRange = qa != qb || qb != qr;
        }
        return e;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    // Builds the fields and objects from the front of the input; what is left drives the steps.
    // The blocks are freed when it goes out of scope.
    Harness h(in);
    h.run();
    return 0;
}
