// Postcodes in words: boot-code postcodes from the tables the tool carries,
// firmware postcodes from the name table inside the board's own image.
#pragma once

#include <cstddef>
#include <cstdint>

void drv_bootcode_postcode_analysis(uint32_t code);
void drv_vbios_postcode_analysis(uint32_t code);

// The macro name of `code` in a firmware image of `size` bytes, or null
// when the image carries no usable name table or no such code.
const char *vbios_postcode_name(const uint8_t *image, size_t size, uint32_t code);
