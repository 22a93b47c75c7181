// CRC-16 with polynomial 0x1021, most significant bit first (XMODEM form
// from 0): the checksum the flash tool compares a written image with.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint16_t *crctab;
uint16_t updcrc(uint16_t crc, const uint8_t *data, size_t len);
uint16_t drv_get_checksum(const uint8_t *data, size_t len);
