// Every status of every polynomial function, and that each failed call
// leaves every byte it could write (whole objects, slots included, and the
// output locations) as it was.
#include <climits>
#include <cstring>
#include <functional>

#include "poly_test_support.h"

using namespace nepdi_test;

namespace {

// Four objects of 301 slots each, over GF(16) unless a case rebuilds one, and
// the output locations of the functions that write through pointers.
struct World {
    // The fields are declared ahead of the buffers because members are initialised in declaration
    // order and a to d are built from f16.get(). Moving them below the buffers would hand the
    // constructors a field that does not exist yet.
    Field f16{allFields()[2]};
    Field f256{allFields()[3]};
    PolyBuf a{f16.get(), 300}, b{f16.get(), 300}, c{f16.get(), 300}, d{f16.get(), 300};
    // This array serves both as the coefficient source for SetCoeffs and as the output of Value
    // and Roots. It is filled with a known pattern so that a stray write can be told apart from
    // the initial content.
    uint8_t bytes[16];
    // The starting values here and in the two pointers below are ones a successful call would be
    // expected to replace, so a failed call that stores its result early changes the snapshot.
    int32_t count = -77;
    uint8_t *slotPtr = nullptr;
    const NepsGFContext_8u *fieldPtr = nullptr;
    World() { std::memset(bytes, kJunk, sizeof bytes); }

    NepsPolyGFContext_8u *A() { return a.p(); }
    NepsPolyGFContext_8u *B() { return b.p(); }
    NepsPolyGFContext_8u *C() { return c.p(); }
    NepsPolyGFContext_8u *D() { return d.p(); }
    // Rebuilt with a smaller capacity on the same memory.
    void shrink(PolyBuf &p, int32_t maxDegree) { ASSERT_EQ(nepsPolyGFInit_8u(p.p()->field, maxDegree, p.p()), nepOk); }
    // Only the tag is changed; field, degree and slots stay valid, so a refusal can be put down to
    // the tag check alone. This must run before the snapshot is taken, or the new tag would count
    // as a change.
    static void wrongTag(PolyBuf &p) { p.p()->tag = nepTagRSEncode; }

    // Flattens everything a call could write into one byte string, so a single comparison covers
    // headers, used slots, unused slots and the plain outputs. The buffers' whole memory is
    // copied, not the range up to the current capacity: after shrink(w.c, 1) a write into the
    // third slot of c still shows.
    Bytes snapshot() {
        Bytes s;
        for (PolyBuf *p : {&a, &b, &c, &d}) s.insert(s.end(), p->mem.begin(), p->mem.end());
        s.insert(s.end(), bytes, bytes + sizeof bytes);
        // Copies the object representation of a value. For slotPtr and fieldPtr this means the
        // pointer itself is compared, not the data it points to.
        auto raw = [](const void *x, size_t n) { return Bytes(static_cast<const uint8_t *>(x), static_cast<const uint8_t *>(x) + n); };
        for (const Bytes &x : {raw(&count, sizeof count), raw(&slotPtr, sizeof slotPtr), raw(&fieldPtr, sizeof fieldPtr)})
            s.insert(s.end(), x.begin(), x.end());
        return s;
    }
};

// One row of the table. setup brings a new World into the failing state, call makes the one
// library call under test, and status is the exact code expected. Both functions take the World as
// a parameter and capture nothing, so the rows can outlive any single World. setup returns void,
// which also lets it use ASSERT macros.
struct FailCase {
    const char *what;
    std::function<void(World &)> setup;
    std::function<NepStatus(World &)> call;
    NepStatus status;
};

// The setup for rows where a freshly built World already fails, for example through a null
// pointer, a negative length or a point outside GF(16).
void none(World &) {}

// The table is built once, on the first call, and handed out by reference. That is sound because
// the rows hold no state of their own; whatever a case changes lives in its World.
const std::vector<FailCase> &failCases() {
    using W = World;
    // Several rows break two rules at once to fix the order of the checks. Null wins over a wrong
    // tag ("Add null before tag") and over a bad degree ("Init null object" passes -1). A wrong
    // tag wins over a bad argument ("ShlC wrong tag" shifts by -1, "Value wrong tag" passes 99).
    // Range wins over capacity: "Mul coefficient outside" needs two slots where c has one, yet
    // expects nepErrRange. Reordering the checks in the library changes these statuses even though
    // the calls still fail.
    static const std::vector<FailCase> cases = {
        // Object functions.
        {"GetSize null", none, [](W &) { return nepsPolyGFGetSize_8u(-1, nullptr); }, nepErrNullPtr},
        {"GetSize negative", none, [](W &w) { return nepsPolyGFGetSize_8u(-1, &w.count); }, nepErrBadArg},
        {"GetSize too large", none, [](W &w) { return nepsPolyGFGetSize_8u(INT32_MAX, &w.count); }, nepErrBadArg},
        {"Init null field", none, [](W &w) { return nepsPolyGFInit_8u(nullptr, 3, w.A()); }, nepErrNullPtr},
        {"Init null object", none, [](W &w) { return nepsPolyGFInit_8u(w.f16.get(), -1, nullptr); }, nepErrNullPtr},
        {"Init negative", none, [](W &w) { return nepsPolyGFInit_8u(w.f16.get(), -1, w.A()); }, nepErrBadArg},
        {"Init too large", none, [](W &w) { return nepsPolyGFInit_8u(w.f16.get(), 2147483615, w.A()); }, nepErrBadArg},
        {"Init wrong field tag", none,
         [](W &w) { return nepsPolyGFInit_8u(reinterpret_cast<const NepsGFContext_8u *>(w.B()), 3, w.A()); },
         nepErrWrongContext},
        {"GetRef null", none, [](W &w) { return nepsPolyGFGetRef_8u(&w.slotPtr, &w.count, &w.fieldPtr, nullptr); },
         nepErrNullPtr},
        {"GetRef wrong tag", [](W &w) { W::wrongTag(w.a); },
         [](W &w) { return nepsPolyGFGetRef_8u(&w.slotPtr, &w.count, &w.fieldPtr, w.A()); }, nepErrWrongContext},
        {"SetCoeffs null source", none, [](W &w) { return nepsPolyGFSetCoeffs_8u(nullptr, 0, w.A()); }, nepErrNullPtr},
        {"SetCoeffs null object", none, [](W &w) { return nepsPolyGFSetCoeffs_8u(w.bytes, 0, nullptr); }, nepErrNullPtr},
        {"SetCoeffs wrong tag", [](W &w) { W::wrongTag(w.a); },
         [](W &w) { return nepsPolyGFSetCoeffs_8u(w.bytes, 0, w.A()); }, nepErrWrongContext},
        {"SetCoeffs negative", none, [](W &w) { return nepsPolyGFSetCoeffs_8u(w.bytes, -1, w.A()); }, nepErrBadArg},
        {"SetCoeffs at capacity", [](W &w) { w.shrink(w.a, 3); },
         [](W &w) { return nepsPolyGFSetCoeffs_8u(w.bytes, 4, w.A()); }, nepErrBadArg},
        {"SetDegree null", none, [](W &) { return nepsPolyGFSetDegree_8u(1, nullptr); }, nepErrNullPtr},
        {"SetDegree wrong tag", [](W &w) { W::wrongTag(w.a); }, [](W &w) { return nepsPolyGFSetDegree_8u(1, w.A()); },
         nepErrWrongContext},
        {"SetDegree negative", none, [](W &w) { return nepsPolyGFSetDegree_8u(-1, w.A()); }, nepErrBadArg},
        {"SetDegree at capacity", none, [](W &w) { return nepsPolyGFSetDegree_8u(301, w.A()); }, nepErrBadArg},
        {"Copy null source", none, [](W &w) { return nepsPolyGFCopy_8u(nullptr, w.B()); }, nepErrNullPtr},
        {"Copy null destination", none, [](W &w) { return nepsPolyGFCopy_8u(w.A(), nullptr); }, nepErrNullPtr},
        {"Copy wrong source tag", [](W &w) { W::wrongTag(w.a); }, [](W &w) { return nepsPolyGFCopy_8u(w.A(), w.B()); },
         nepErrWrongContext},
        {"Copy wrong destination tag", [](W &w) { W::wrongTag(w.b); },
         [](W &w) { return nepsPolyGFCopy_8u(w.A(), w.B()); }, nepErrWrongContext},
        {"Copy capacity", [](W &w) { w.a.set({1, 2, 3, 4, 5, 6, 7}); w.shrink(w.b, 5); },
         [](W &w) { return nepsPolyGFCopy_8u(w.A(), w.B()); }, nepErrCapacity},

        // Sum and shifts.
        {"Add null", none, [](W &w) { return nepsPolyGFAdd_8u(w.A(), w.B(), nullptr); }, nepErrNullPtr},
        {"Add null before tag", [](W &w) { W::wrongTag(w.a); },
         [](W &w) { return nepsPolyGFAdd_8u(w.A(), nullptr, w.C()); }, nepErrNullPtr},
        {"Add wrong tag", [](W &w) { W::wrongTag(w.c); }, [](W &w) { return nepsPolyGFAdd_8u(w.A(), w.B(), w.C()); },
         nepErrWrongContext},
        {"Sub capacity", [](W &w) { w.a.set({1, 2, 3}); w.b.set({1, 2, 3}); w.shrink(w.c, 1); },
         [](W &w) { return nepsPolyGFSub_8u(w.A(), w.B(), w.C()); }, nepErrCapacity},
        {"ShlC null", none, [](W &w) { return nepsPolyGFShlC_8u(nullptr, 1, w.B()); }, nepErrNullPtr},
        {"ShlC wrong tag", [](W &w) { W::wrongTag(w.b); }, [](W &w) { return nepsPolyGFShlC_8u(w.A(), -1, w.B()); },
         nepErrWrongContext},
        {"ShlC negative", none, [](W &w) { return nepsPolyGFShlC_8u(w.A(), -1, w.A()); }, nepErrShift},
        {"ShlC capacity", [](W &w) { w.a.set({1, 2, 3, 4}); },
         [](W &w) { return nepsPolyGFShlC_8u(w.A(), INT32_MAX - 1, w.A()); }, nepErrCapacity},
        {"ShrC null", none, [](W &w) { return nepsPolyGFShrC_8u(w.A(), 1, nullptr); }, nepErrNullPtr},
        {"ShrC wrong tag", [](W &w) { W::wrongTag(w.a); }, [](W &w) { return nepsPolyGFShrC_8u(w.A(), 1, w.B()); },
         nepErrWrongContext},
        {"ShrC negative", none, [](W &w) { return nepsPolyGFShrC_8u(w.A(), INT32_MIN, w.B()); }, nepErrShift},
        {"ShrC capacity", [](W &w) { w.a.set({1, 2, 3, 4, 5}); w.shrink(w.b, 1); },
         [](W &w) { return nepsPolyGFShrC_8u(w.A(), 2, w.B()); }, nepErrCapacity},
        {"Derive null", none, [](W &w) { return nepsPolyGFDerive_8u(nullptr, w.B()); }, nepErrNullPtr},
        {"Derive wrong tag", [](W &w) { W::wrongTag(w.b); }, [](W &w) { return nepsPolyGFDerive_8u(w.A(), w.B()); },
         nepErrWrongContext},
        {"Derive capacity", [](W &w) { w.a.set({1, 2, 3, 4, 5, 6, 7}); w.shrink(w.b, 4); },
         [](W &w) { return nepsPolyGFDerive_8u(w.A(), w.B()); }, nepErrCapacity},
        {"Value null", none, [](W &w) { return nepsPolyGFValue_8u(w.A(), 1, nullptr); }, nepErrNullPtr},
        {"Value wrong tag", [](W &w) { W::wrongTag(w.a); }, [](W &w) { return nepsPolyGFValue_8u(w.A(), 99, w.bytes); },
         nepErrWrongContext},
        {"Value point outside", none, [](W &w) { return nepsPolyGFValue_8u(w.A(), 16, w.bytes); }, nepErrRange},
        {"Value coefficient outside", [](W &w) { w.a.set({1, 0x10}); },
         [](W &w) { return nepsPolyGFValue_8u(w.A(), 1, w.bytes); }, nepErrRange},

        // Product, division, gcd, roots.
        {"Mul null", none, [](W &w) { return nepsPolyGFMul_8u(w.A(), nullptr, w.C()); }, nepErrNullPtr},
        {"Mul wrong tag", [](W &w) { W::wrongTag(w.b); }, [](W &w) { return nepsPolyGFMul_8u(w.A(), w.B(), w.C()); },
         nepErrWrongContext},
        {"Mul coefficient outside", [](W &w) { w.b.set({0x20, 1}); w.shrink(w.c, 0); },
         [](W &w) { return nepsPolyGFMul_8u(w.A(), w.B(), w.C()); }, nepErrRange},
        {"Mul capacity", [](W &w) { w.shrink(w.a, 3); w.a.set({1, 2, 3}); w.b.set({0, 0, 0}); },
         [](W &w) { return nepsPolyGFMul_8u(w.A(), w.B(), w.A()); }, nepErrCapacity},
        {"Div null", none, [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), nullptr); }, nepErrNullPtr},
        {"Div wrong tag", [](W &w) { W::wrongTag(w.d); },
         [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), w.D()); }, nepErrWrongContext},
        {"Div coefficient outside", [](W &w) { w.a.set({1, 2, 0xF0}); w.b.set({1, 1}); },
         [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), w.D()); }, nepErrRange},
        {"Div quotient capacity", [](W &w) { w.a.set({1, 2, 3, 4}); w.b.set({1, 1}); w.shrink(w.c, 1); },
         [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), w.D()); }, nepErrCapacity},
        {"Div remainder capacity", [](W &w) { w.a.set({1, 2, 3, 4}); w.b.set({1, 1, 0}); w.shrink(w.d, 0); },
         [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), w.D()); }, nepErrCapacity},
        {"Div by zero", [](W &w) { w.a.set({1, 2, 3, 4}); w.b.set({0, 0, 0}); },
         [](W &w) { return nepsPolyGFDiv_8u(w.A(), w.B(), w.C(), w.D()); }, nepErrDivByZero},
        {"Mod null", none, [](W &w) { return nepsPolyGFMod_8u(nullptr, w.B(), w.C()); }, nepErrNullPtr},
        {"Mod wrong tag", [](W &w) { W::wrongTag(w.a); }, [](W &w) { return nepsPolyGFMod_8u(w.A(), w.B(), w.C()); },
         nepErrWrongContext},
        {"Mod coefficient outside", [](W &w) { w.b.set({1, 0x11}); },
         [](W &w) { return nepsPolyGFMod_8u(w.A(), w.B(), w.C()); }, nepErrRange},
        {"Mod capacity", [](W &w) { w.a.set({1, 2, 3, 4}); w.b.set({1, 1, 1}); w.shrink(w.c, 1); },
         [](W &w) { return nepsPolyGFMod_8u(w.A(), w.B(), w.C()); }, nepErrCapacity},
        {"GCD null", none, [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), nullptr); }, nepErrNullPtr},
        {"GCD wrong tag", [](W &w) { W::wrongTag(w.c); }, [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.C()); },
         nepErrWrongContext},
        {"GCD coefficient outside the result's field",
         [](W &w) {
             // Both operands are rebuilt over the larger field, where 0x80 is a legal element,
             // while c stays over GF(16), where 128 is out of range. The expected nepErrRange
             // therefore shows that coefficients are checked against the result's field, not the
             // operands' own.
             ASSERT_EQ(nepsPolyGFInit_8u(w.f256.get(), 300, w.A()), nepOk);
             ASSERT_EQ(nepsPolyGFInit_8u(w.f256.get(), 300, w.B()), nepOk);
             w.a.set({1, 0x80});
             w.b.set({1, 1});
         },
         [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.C()); }, nepErrRange},
        {"GCD capacity", [](W &w) { w.a.set({1, 2, 3}); w.b.set({1, 1, 0, 0}); w.shrink(w.c, 1); },
         [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.C()); }, nepErrCapacity},
        {"GCD zero operand, other too long", [](W &w) { w.b.set({1, 2, 3, 4}); w.shrink(w.c, 2); },
         [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.C()); }, nepErrCapacity},
        {"GCD result is operand, too long",
         [](W &w) { w.b.set({1, 2, 3, 4}); w.shrink(w.a, 2); },
         [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.A()); }, nepErrCapacity},
        {"GCD operand above degree 255",
         [](W &w) {
             // 260 slots give stored degree 259. The top slot is set to a nonzero value so that
             // the true degree is 259 as well and trimming cannot bring the operand back under
             // 255.
             Bytes big(260, 0);
             big[0] = big[259] = 3;
             w.a.set(big);
             // A short second operand, together with the 301 slots of c, leaves the length of a as
             // the one possible cause of the capacity status.
             w.b.set({1, 1});
         },
         [](W &w) { return nepsPolyGFGCD_8u(w.A(), w.B(), w.C()); }, nepErrCapacity},
        {"Roots null", none, [](W &w) { return nepsPolyGFRoots_8u(w.A(), nullptr, &w.count); }, nepErrNullPtr},
        {"Roots null before tag", [](W &w) { W::wrongTag(w.a); },
         [](W &w) { return nepsPolyGFRoots_8u(w.A(), w.bytes, nullptr); }, nepErrNullPtr},
        {"Roots wrong tag", [](W &w) { W::wrongTag(w.a); },
         [](W &w) { return nepsPolyGFRoots_8u(w.A(), w.bytes, &w.count); }, nepErrWrongContext},
        {"Roots coefficient outside", [](W &w) { w.a.set({1, 2, 3, 0x10}); },
         [](W &w) { return nepsPolyGFRoots_8u(w.A(), w.bytes, &w.count); }, nepErrRange},
    };
    return cases;
}

// Runs the whole table through the same four steps: build, set up, snapshot, call. A new row needs
// no code here, but any new kind of output location has to be added to World and to snapshot(), or
// writes to it go unnoticed.
TEST(PolyFailedCalls, ReturnTheStatusAndWriteNothing) {
    for (const FailCase &c : failCases()) {
        // A new World for each row keeps changed tags, shrunken capacities and rebuilt fields from
        // leaking into the next case.
        World w;
        c.setup(w);
        // Taken after setup, so the deliberate changes belong to the baseline and only the call
        // itself can cause a difference.
        const Bytes before = w.snapshot();
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the byte
        // comparison still happens when the status is wrong. The row's text identifies the failing
        // case.
        EXPECT_EQ(c.call(w), c.status) << c.what;
        EXPECT_EQ(w.snapshot(), before) << c.what;
    }
}

}  // namespace
