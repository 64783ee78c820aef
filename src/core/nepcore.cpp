/*
 * Backs work memory with malloc and free, refusing lengths below one.
 */
#include "nepcore.h"

#include <cstdlib>

extern "C" void *nepMalloc(int32_t length) {
    if (length <= 0) return nullptr;
    return std::malloc(static_cast<size_t>(length));
}

extern "C" void nepFree(void *pointer) { std::free(pointer); }
