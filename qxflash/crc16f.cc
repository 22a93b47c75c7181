// The flash tool's names for the support library's CRC-16.
#include "qxflash/crc16f.h"

#include "util/misc.h"

const uint16_t *crctab = util::Crc16Table();

uint16_t updcrc(uint16_t crc, const uint8_t *data, size_t len) { return util::Crc16(crc, data, len); }

uint16_t drv_get_checksum(const uint8_t *data, size_t len) { return util::Crc16(0, data, len); }
