// What every exported function shares: tags, the export attribute and the
// check helper that keeps argument checks in one straight column, in the
// order the interface promises.
#ifndef NEPDI_FRAME_H
#define NEPDI_FRAME_H

#include "nepdi.h"

#define NEPDI_EXPORT extern "C" NEPDI_API

// Return `status` at once when `cond` holds. Nothing may be written before
// the last of these in a function.
#define NEP_CHECK(cond, status)      \
    do {                             \
        if (cond) return (status);   \
    } while (0)

namespace nepdi {

constexpr uint32_t tagGF = 0x434D416Eu;
constexpr uint32_t tagPolyGF = 0x434D416Fu;
constexpr uint32_t tagRSEncode = 0x434D4170u;
constexpr uint32_t tagRSDecode = 0x434D4171u;

// A context's kind is its first word and nothing else.
template <typename T>
inline bool hasTag(const T *ctx, uint32_t tag) {
    return ctx->tag == tag;
}

}  // namespace nepdi

#endif
