// The Pellam module's board family check, update writer with its UMC
// parameters and Subsystem ID choice, the --umc command and the
// OPN-to-file job.
#pragma once

#include <cstddef>
#include <cstdint>

int pl_family_check(int adapter);
uint16_t pl_prepare_opn(int adapter);
int pl_write_file_to_flash(uint16_t opn);
int pl_umc_command(int adapter, const char *bus_id);
int pl_opn_to_file();
int set_umc_para(uint8_t *buf, size_t size, uint32_t address, uint32_t block_size, int rate_state,
                 int board_state, int ecc_state, int rate, uint8_t board_type, uint8_t ecc);
// The Subsystem ID an image gets on this board; -1 after the message.
int pl_choose_subsys_id(const uint8_t *image, size_t size, uint16_t opn);
