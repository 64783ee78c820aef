// Fields for the targets, built through the library's own construction on a
// fuzzer-chosen polynomial, together with their slow reference twin.
#ifndef NEPDI_FUZZ_FIELD_H
#define NEPDI_FUZZ_FIELD_H

#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "nepdi.h"
#include "ref_field.h"

namespace fuzz {

// The context lives in a heap block of exactly the size the library asks
// for, so that any read past its tables is caught.
struct Field {
    uint8_t *storage = nullptr;
    RefField ref;
    Field() = default;
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;
    ~Field() { std::free(storage); }
    const NepsGFContext_8u *ctx() const { return reinterpret_cast<const NepsGFContext_8u *>(storage); }
};

// GF(2^m) on the first irreducible polynomial of degree m whose lower bits
// are `low` or come after it (cyclically).
inline void buildField(int m, uint32_t low, Field &f) {
    const uint32_t span = 1u << m;
    for (uint32_t step = 0; step < span; ++step) {
        const uint32_t bits = span | ((low + step) & (span - 1));
        if (!bitIrreducible(bits)) continue;
        int32_t size = 0;
        FUZZ_CHECK(nepsGFGetSize_8u(m, &size) == nepOk && size == (2 << m) + 40, "field size for m = %d", m);
        std::free(f.storage);
        f.storage = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(size)));
        uint8_t coeffs[9];
        for (int i = 0; i <= m; ++i) coeffs[i] = static_cast<uint8_t>(bits >> i & 1);
        const NepStatus st = nepsGFInit_8u(m, coeffs, reinterpret_cast<NepsGFContext_8u *>(f.storage));
        FUZZ_CHECK(st == nepOk, "field construction of 0x%X gave %d", bits, st);
        f.ref = RefField(m, bits);
        return;
    }
    FUZZ_CHECK(false, "no irreducible polynomial of degree %d", m);
}

// A field whose degree and polynomial come from the input.
inline void buildField(Input &in, int minM, Field &f) {
    const int m = in.range(minM, 8);
    buildField(m, in.u8(), f);
}

}  // namespace fuzz

#endif
