// The on-disk order of a group: `depth` code words of n bytes are written
// column by column (symbol 0 of every word, then symbol 1, ...), so a burst
// of b bytes touches each word in at most ceil(b / depth) symbols.
#ifndef NEPDI_RS_INTERLEAVE_H
#define NEPDI_RS_INTERLEAVE_H

#include <cstddef>
#include <cstdint>

namespace nepdirs {

// rows: depth words of n bytes each, one after the other. disk[i*depth + j] = rows[j*n + i].
void interleave(const uint8_t *rows, int depth, int n, uint8_t *disk);

// Inverse of interleave for the first `avail` bytes of a group (a truncated
// last group has fewer than depth * n); missing symbols become 0.
void deinterleave(const uint8_t *disk, size_t avail, int depth, int n, uint8_t *rows);

// Symbol i of word j sits at group offset i * depth + j: the number of the
// word's symbols lying before `avail` (the rest are missing).
inline int symbolsPresent(size_t avail, int depth, int n, int j) {
    if (avail <= static_cast<size_t>(j)) return 0;
    size_t s = (avail - 1 - static_cast<size_t>(j)) / static_cast<size_t>(depth) + 1;
    return s > static_cast<size_t>(n) ? n : static_cast<int>(s);
}

}  // namespace nepdirs

#endif
