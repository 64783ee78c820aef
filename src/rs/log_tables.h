// Log-domain products without a branch for zero, for the decoding steps that
// multiply many coefficients by few factors. Built once per decode on the
// stack (about 1.5 KiB) from the field's own tables:
//   lg[a]  = log a for a != 0, and Z = 2N for a = 0 (N = q - 1);
//   ex[k]  = alpha^(k mod N) for k < 2N, and 0 for 2N <= k <= 4N.
// A sum of two logs of nonzero elements stays below 2N; a sum with Z lands
// in the zero region, so a * b = ex[lg[a] + lg[b]] holds for every pair.
#ifndef NEPDI_RS_LOG_TABLES_H
#define NEPDI_RS_LOG_TABLES_H

#include <cstdint>
#include <cstring>

#include "nepdi.h"

namespace nepdi {

struct GfLogTables {
    uint16_t lg[256];
    uint8_t ex[4 * 255 + 1];
    uint16_t N;
    uint16_t Z;

    void build(const NepsGFContext_8u *f) {
        const int32_t q = f->q;
        N = static_cast<uint16_t>(q - 1);
        Z = static_cast<uint16_t>(2 * N);
        std::memcpy(ex, f->expTable, N);
        std::memcpy(ex + N, f->expTable, N);
        std::memset(ex + Z, 0, static_cast<size_t>(Z) + 1);
        for (int32_t a = 0; a < q; ++a) lg[a] = f->logTable[a];
        lg[0] = Z;
    }
    uint8_t mul(uint8_t a, uint8_t b) const { return ex[lg[a] + lg[b]]; }
    // a * b with la = lg[a] (any value lg can hold).
    uint8_t mulLog(uint32_t la, uint8_t b) const { return ex[la + lg[b]]; }
    // a / b for b != 0.
    uint8_t div(uint8_t a, uint8_t b) const { return ex[lg[a] + N - lg[b]]; }
    // lg of 1 / b for b != 0.
    uint32_t invLog(uint8_t b) const { return lg[b] == 0 ? 0u : static_cast<uint32_t>(N - lg[b]); }
};

}  // namespace nepdi

#endif
