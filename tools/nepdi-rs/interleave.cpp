#include "interleave.h"

#include <cstring>

namespace nepdirs {

void interleave(const uint8_t *rows, int depth, int n, uint8_t *disk) {
    const size_t d = static_cast<size_t>(depth);
    for (int i = 0; i < n; ++i) {
        const uint8_t *src = rows + i;
        uint8_t *dst = disk + static_cast<size_t>(i) * d;
        for (size_t j = 0; j < d; ++j) dst[j] = src[j * static_cast<size_t>(n)];
    }
}

void deinterleave(const uint8_t *disk, size_t avail, int depth, int n, uint8_t *rows) {
    const size_t d = static_cast<size_t>(depth);
    const size_t total = d * static_cast<size_t>(n);
    if (avail < total) std::memset(rows, 0, total);
    const size_t fullColumns = (avail < total ? avail : total) / d;
    for (size_t i = 0; i < fullColumns; ++i) {
        const uint8_t *src = disk + i * d;
        uint8_t *dst = rows + i;
        for (size_t j = 0; j < d; ++j) dst[j * static_cast<size_t>(n)] = src[j];
    }
    for (size_t off = fullColumns * d; off < avail && off < total; ++off)
        rows[(off % d) * static_cast<size_t>(n) + off / d] = disk[off];
}

}  // namespace nepdirs
