// The Orvik module's board family check, update writer, OPN-to-file job,
// file listing and comparisons.
#pragma once

#include <cstdint>

int ov_family_check(int adapter);
uint16_t ov_prepare_opn(int adapter);
int ov_write_file_to_flash(uint16_t opn);
int ov_opn_to_file();
void ov_file_listing(const char *path);
void ov_compare_two_files(const char *a, const char *b);
void ov_compare_rom_with_files(const char *path);
