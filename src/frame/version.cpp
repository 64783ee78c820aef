/*
 * Serves version data from a compile-time constant, so the query needs no setup.
 */
#include "frame/frame.h"

namespace {
constexpr NepLibraryVersion kVersion = {
    6, 1, 137, 309, {'m', '7', '\0', '\0'}, "nepdim7-6.1.dll", "6.1 build 137.36", "Sep 29 2009",
};
}  // namespace

NEPDI_EXPORT const NepLibraryVersion *nepdiGetLibVersion(void) { return &kVersion; }
