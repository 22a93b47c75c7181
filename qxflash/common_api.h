// Board identification (from the efuse OPN, the PCI device id or the board
// GPIO pins), the kernel driver's DRM minor of a die, board reset and the
// host reboot.
#pragma once

#include <cstdint>

enum board_type_t { BOARD_UNKNOWN = 0, BOARD_ORVIK = 1, BOARD_QZ40 = 2, BOARD_QZ40_AI = 3, BOARD_VQL = 4 };

int drv_get_devtype_via_opn(uint16_t opn);
int drv_get_devtype_via_devid(uint16_t devid);
int drv_set_board_device_type(int type);
int drv_get_board_device_type();
int drv_read_gpio_board_type(int *code);
uint16_t drv_read_chip_opn_reg_valu(int die);
uint16_t drv_get_real_board_opn(int die);
int zmu_get_drv_dev_index(int die, int *minor);
void drv_reset_board(int minor);
int reset_mp1_via_mp0();
void zmu_reset_board(int die);
void reboot_board_system();
// The OPN that a device id stands for when the efuses hold none, or 0.
uint16_t drv_devid_to_opn(uint16_t devid);
