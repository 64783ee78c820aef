// Portable systematic parity: the division shift register held in 64-bit
// words, eight cells a word, with a row table built per call so that one
// feedback byte costs two row lookups instead of t field products.
#include <cstdint>

#include "rs/rs_kernels.h"
#include "rs/row_tables.h"

namespace nepdi {

namespace {

// Register cell j is byte j % 8 of word j / 8 (bits 8(j%8) ... 8(j%8)+7), by
// shifts, never by memory layout, so the code does not depend on byte order.
// One step: fb = msg ^ cell 0; cells move down one; cells ^= fb * G, where
// G[j] = gen[t-1-j]. Cells at t and above stay zero: G and the rows are zero
// there and the shift only brings zeros in from the top.
template <int NW>
void runRegister(const RowTable<32> &rows, const uint8_t *msg, int32_t k, int32_t nw, uint64_t *out) {
    uint64_t reg[NW > 0 ? NW : 32] = {};
    const int32_t words = NW > 0 ? NW : nw;
    for (int32_t i = 0; i < k; ++i) {
        const uint32_t fb = static_cast<uint32_t>((msg[i] ^ reg[0]) & 0xFFu);
        const uint64_t *lo = rows.lo(fb & 15u);
        const uint64_t *hi = rows.hi(fb >> 4);
        for (int32_t w = 0; w + 1 < words; ++w) reg[w] = ((reg[w] >> 8) | (reg[w + 1] << 56)) ^ lo[w] ^ hi[w];
        reg[words - 1] = (reg[words - 1] >> 8) ^ lo[words - 1] ^ hi[words - 1];
    }
    for (int32_t w = 0; w < words; ++w) out[w] = reg[w];
}

}  // namespace

void rsParityScalar(const NepsGFContext_8u *f, const uint8_t *gen, int32_t t, const uint8_t *msg, int32_t k,
                    uint8_t *parity) {
    const int32_t nw = (t + 7) / 8;
    uint64_t g[32] = {};
    for (int32_t j = 0; j < t; ++j) g[j / 8] |= static_cast<uint64_t>(gen[t - 1 - j]) << (8 * (j % 8));
    RowTable<32> rows;
    rows.build(f, g, nw);

    uint64_t reg[32];
    switch (nw) {
    case 1: runRegister<1>(rows, msg, k, nw, reg); break;
    case 2: runRegister<2>(rows, msg, k, nw, reg); break;
    case 3: runRegister<3>(rows, msg, k, nw, reg); break;
    case 4: runRegister<4>(rows, msg, k, nw, reg); break;
    default: runRegister<0>(rows, msg, k, nw, reg); break;
    }
    // The cells are r_(t-1) ... r_0, code-word order already.
    for (int32_t j = 0; j < t; ++j) parity[j] = static_cast<uint8_t>(reg[j / 8] >> (8 * (j % 8)));
}

}  // namespace nepdi
