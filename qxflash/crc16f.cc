// The CRC-16 table, made once.
#include "qxflash/crc16f.h"

#include <array>

namespace {

const std::array<uint16_t, 256> kTable = [] {
  std::array<uint16_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i << 8);
    for (int b = 0; b < 8; ++b)
      crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    t[i] = crc;
  }
  return t;
}();

}  // namespace

const uint16_t *crctab = kTable.data();

uint16_t updcrc(uint16_t crc, const uint8_t *data, size_t len) {
  for (size_t i = 0; i < len; ++i)
    crc = static_cast<uint16_t>((crc << 8) ^ crctab[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

uint16_t drv_get_checksum(const uint8_t *data, size_t len) { return updcrc(0, data, len); }
