// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), used for the header
// copies and for the check word that closes every group of code words.
#ifndef NEPDI_RS_CHECKSUM_H
#define NEPDI_RS_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace nepdirs {

// Continues a CRC: start with crc32c(0, ...) and feed the previous result
// back in to extend it; crc32c(crc32c(0, a), b) == crc32c(0, a || b).
uint32_t crc32c(uint32_t crc, const uint8_t *data, size_t len);

}  // namespace nepdirs

#endif
