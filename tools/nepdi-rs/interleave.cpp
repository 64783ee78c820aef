/*
 * Converts a group between code words stored one after the other and the column order used on
 * disk. Both directions are the same matrix transposition with the roles of rows and columns
 * exchanged. Only deinterleave has to cope with a short group, by filling with zeros and placing
 * the last partial column byte by byte.
 */
#include "interleave.h"

#include <cstring>
#include <initializer_list>

namespace nepdirs {

namespace {

// dst[c * dstStride + r] = src[r * srcStride + c] for r < rows, c < cols.
// Blocks of 8 x 8 bytes are transposed in registers; the edges byte by byte.
void transpose(const uint8_t *src, size_t rows, size_t cols, size_t srcStride, uint8_t *dst, size_t dstStride) {
    // For 20 rows of 255 columns, rows 0-15 and columns 0-247 go through the 8 x 8 blocks, columns
    // 248-254 of those rows through the first byte loop, and rows 16-19 through the last one.
    size_t r0 = 0;
    for (; r0 + 8 <= rows; r0 += 8) {
        size_t c0 = 0;
        for (; c0 + 8 <= cols; c0 += 8) {
            uint64_t x[8];
            // The masks below rely on the first byte loaded landing in the lowest eight bits of
            // x[r].
            for (size_t r = 0; r < 8; ++r) std::memcpy(&x[r], src + (r0 + r) * srcStride + c0, 8);
            // Byte c of x[r] is element (r, c); swap ever smaller blocks
            // across the diagonal: 4 x 4, then 2 x 2, then single bytes.
            for (size_t r = 0; r < 4; ++r) {
                uint64_t a = x[r], b = x[r + 4];
                x[r] = (a & 0x00000000FFFFFFFFull) | (b << 32);
                x[r + 4] = (a >> 32) | (b & 0xFFFFFFFF00000000ull);
            }
            // These are the rows whose partner r + 2 lies in the same half of the block; the
            // others are handled as partners.
            for (size_t r : {size_t{0}, size_t{1}, size_t{4}, size_t{5}}) {
                uint64_t a = x[r], b = x[r + 2];
                const uint64_t m = 0x0000FFFF0000FFFFull;
                x[r] = (a & m) | ((b & m) << 16);
                x[r + 2] = ((a >> 16) & m) | (b & ~m);
            }
            for (size_t r = 0; r < 8; r += 2) {
                uint64_t a = x[r], b = x[r + 1];
                const uint64_t m = 0x00FF00FF00FF00FFull;
                // For r = 0, element (1, 0) moves up into byte 1 of x[0], while the next statement
                // moves element (0, 1) down into byte 0 of x[1].
                x[r] = (a & m) | ((b & m) << 8);
                x[r + 1] = ((a >> 8) & m) | (b & ~m);
            }
            for (size_t c = 0; c < 8; ++c) std::memcpy(dst + (c0 + c) * dstStride + r0, &x[c], 8);
        }
        for (; c0 < cols; ++c0)
            for (size_t r = r0; r < r0 + 8; ++r) dst[c0 * dstStride + r] = src[r * srcStride + c0];
    }
    for (; r0 < rows; ++r0)
        for (size_t c = 0; c < cols; ++c) dst[c * dstStride + r0] = src[r0 * srcStride + c];
}

}  // namespace

void interleave(const uint8_t *rows, int depth, int n, uint8_t *disk) {
    transpose(rows, static_cast<size_t>(depth), static_cast<size_t>(n), static_cast<size_t>(n), disk,
              static_cast<size_t>(depth));
}

void deinterleave(const uint8_t *disk, size_t avail, int depth, int n, uint8_t *rows) {
    const size_t d = static_cast<size_t>(depth);
    const size_t total = d * static_cast<size_t>(n);
    // A full group overwrites every byte of rows, so clearing is needed only when symbols are
    // missing.
    if (avail < total) std::memset(rows, 0, total);
    const size_t fullColumns = (avail < total ? avail : total) / d;
    transpose(disk, fullColumns, d, d, rows, static_cast<size_t>(n));
    // With depth 4 and avail 10, two columns are complete; offsets 8 and 9 become symbol 2 of
    // words 0 and 1. Bytes beyond a full group are ignored.
    for (size_t off = fullColumns * d; off < avail && off < total; ++off)
        rows[(off % d) * static_cast<size_t>(n) + off / d] = disk[off];
}

}  // namespace nepdirs
