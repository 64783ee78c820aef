#include "gf/bit_kernels.h"
#include "frame/frame.h"

#include <cstddef>

namespace nepdi {
namespace {

// Same layout as a caller's 44-byte GF(2) context: header, then the two tables.
struct BuiltinGF2 {
    NepsGFContext_8u header;
    uint8_t expTable[2];
    uint8_t logTable[2];
};

constexpr BuiltinGF2 kBuiltinGF2 = {
    {tagGF, 1, 2, 3u, 2, {0, 0, 0, 0, 0, 0, 0}, kBuiltinGF2.expTable, kBuiltinGF2.logTable},
    {1, 1},
    {255, 0},
};
static_assert(offsetof(BuiltinGF2, logTable) + 2 == 44, "GF(2) context is 2*2 + 40 bytes");

}  // namespace

const NepsGFContext_8u *builtinGF2() { return &kBuiltinGF2.header; }

}  // namespace nepdi
