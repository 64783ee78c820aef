#include "checksum.h"

#include <array>
#include <cstring>

namespace nepdirs {
namespace {

// Slicing-by-8 tables, built at compile time: table[s][b] is the CRC of byte b
// followed by s zero bytes.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables makeTables() {
    Tables t{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t c = b;
        for (int i = 0; i < 8; ++i) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
        t[0][b] = c;
    }
    for (size_t s = 1; s < 8; ++s)
        for (uint32_t b = 0; b < 256; ++b) t[s][b] = (t[s - 1][b] >> 8) ^ t[0][t[s - 1][b] & 0xFF];
    return t;
}

constexpr Tables kTables = makeTables();

// Both variants take and return the register before the final inversion.
uint32_t crcTables(uint32_t c, const uint8_t *data, size_t len) {
    while (len >= 8) {
        uint32_t lo = c ^ (static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                           static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24);
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
            kTables[4][lo >> 24] ^ kTables[3][data[4]] ^ kTables[2][data[5]] ^ kTables[1][data[6]] ^
            kTables[0][data[7]];
        data += 8;
        len -= 8;
    }
    while (len--) c = (c >> 8) ^ kTables[0][(c ^ *data++) & 0xFF];
    return c;
}

#if defined(__x86_64__)
// SSE4.2 has an instruction for exactly this CRC, eight bytes at a time.
__attribute__((target("sse4.2"))) uint32_t crcHardware(uint32_t c, const uint8_t *data, size_t len) {
    uint64_t c64 = c;
    for (; len >= 8; data += 8, len -= 8) {
        uint64_t v;
        std::memcpy(&v, data, 8);
        c64 = __builtin_ia32_crc32di(c64, v);
    }
    c = static_cast<uint32_t>(c64);
    for (; len; --len) c = __builtin_ia32_crc32qi(c, *data++);
    return c;
}

bool haveHardwareCrc() {
    static const bool have = __builtin_cpu_supports("sse4.2");
    return have;
}
#endif

}  // namespace

uint32_t crc32c(uint32_t crc, const uint8_t *data, size_t len) {
#if defined(__x86_64__)
    if (haveHardwareCrc()) return ~crcHardware(~crc, data, len);
#endif
    return ~crcTables(~crc, data, len);
}

}  // namespace nepdirs
