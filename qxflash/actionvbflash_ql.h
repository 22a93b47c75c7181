// The Quenlo module's board family check and update writer.
#pragma once

#include <cstdint>

int ql_family_check(int adapter);
uint16_t ql_prepare_opn(int adapter);
int ql_write_file_to_flash(uint16_t opn);
