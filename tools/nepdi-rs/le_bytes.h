// Little-endian field access for the container's fixed layouts.
#ifndef NEPDI_RS_LE_BYTES_H
#define NEPDI_RS_LE_BYTES_H

#include <cstddef>
#include <cstdint>

namespace nepdirs {

inline void putLE(uint8_t *p, uint64_t v, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint64_t getLE(const uint8_t *p, size_t bytes) {
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace nepdirs

#endif
