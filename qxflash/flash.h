// A board's SPI flash through the ROM controller's SMN registers, the SPI
// bus hand-over from the power-management firmware through SMU messages,
// the flash chip's identity, OPN checks of firmware files, decryption of
// encrypted image lines and the image signature.  Every access addresses
// the die selected with set_dieid.
#pragma once

#include <cstddef>
#include <cstdint>

struct nor_flash_t {
  uint32_t jedec_id;
  char name[16];
  uint32_t size;
};

struct flash_info_t {
  int32_t die;
  uint32_t jedec_id;
  char name[16];
  uint32_t size;
  uint32_t raw_id;  // the identification as read, also for a chip outside the table
};

extern const nor_flash_t nor_flash[3];
extern uint8_t pmfw;

int send_smu_msg(uint32_t msg, uint32_t arg);
int drv_spi_bus_req();
int drv_spi_bus_release();
uint32_t drv_set_spi_clk(uint32_t div);
void drv_flash_set_mirr_cntl(int mode);
void flash_write_disable();
void drv_flash_enable_hardware_unprotected();
int drv_flash_chip_reset();
int drv_flash_write_data(const uint8_t *buf, uint32_t addr, uint32_t len);
int drv_flash_read_data(uint8_t *buf, uint32_t addr, uint32_t len);
int drv_flash_chip_erase(uint32_t addr, uint32_t len, uint8_t opcode, uint32_t unit);
void drv_get_flashinfo(int die, uint8_t bus_held, flash_info_t *record);
const char *drv_match_chip_name(uint16_t devid);
int drv_verify_vbios_opn_valu(uint16_t chip_opn, uint16_t file_opn);
// `outlen` holds the room in `out` and receives the decrypted length.
int drv_decrypt(const uint8_t *in, int inlen, uint8_t *out, size_t *outlen, const char *key_pem);
int drv_base64_decode(const char *in, int len, uint8_t *out);
void drv_generate_new_signature(uint8_t *image);
