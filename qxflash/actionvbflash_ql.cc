// Quenlo images (VTLB directory without UMC parameters): check and writer.
#include "qxflash/actionvbflash_ql.h"

#include <cstdio>
#include <vector>

#include "qxflash/common_api.h"
#include "qxflash/flash.h"
#include "qxflash/vbflash_common.h"

int ql_family_check(int adapter) {
  const uint16_t board_opn = drv_get_real_board_opn(adapter);
  if (board_opn == 0)
    printf("ERROR: Unknown board \n");
  switch (drv_get_devtype_via_opn(board_opn)) {
    case BOARD_VQL:
      if (verify_vtlb_file(vconf.file_name, FAMILY_QL) != 0) {
        printf("\tERROR: Verify vbios file failed. Can't get the Opn_value from %s \n", vconf.file_name);
        return -1;
      }
      return drv_verify_vbios_opn_valu(board_opn, static_cast<uint16_t>(vbios_para[0] | vbios_para[1] << 8));
    case BOARD_QZ40:
      printf("ERROR: QZ40 board[Efuse chipid: %x]. Can't update PL vbios by VBflash_QL code flow\n",
             board_opn);
      return -1;
    case BOARD_QZ40_AI:
      printf("ERROR: QZ40_AI board[Efuse chipid: %x]. Can't update WK vbios by VBflash_QL code flow\n",
             board_opn);
      return -1;
    case BOARD_ORVIK:
      printf("ERROR: Orvik board[Efuse chipid: %x]. Can't update Orvik vbios by VBflash_QL code flow\n",
             board_opn);
      return -1;
    default:
      printf("ERROR: Unknown board[Efuse chipid: %x] \n", board_opn);
      return -1;
  }
}

uint16_t ql_prepare_opn(int adapter) { return drv_get_real_board_opn(adapter); }

int ql_write_file_to_flash(uint16_t opn) {
  const uint32_t L = ist.kind == 0 || ist.kind == 1 ? kRegionBytes : kFirmwareBytes;
  flash_write_disable();
  std::vector<uint8_t> file;
  if (!read_whole_file(vconf.file_name, file))
    return -1;
  std::vector<uint8_t> image(kFlashBytes);
  uint32_t bytes = 0;
  if (read_update_image(file, L, false, image.data(), &bytes) != 0)
    return -1;
  if (ist.kind == -1) {
    if (vconf.overwrite) {
      drv_generate_new_signature(image.data());
    } else if (ist.profile[0] != 0) {
      if (modify_buf_base_file(image.data(), image.size(), ist.profile, ist.kind, &ist.line_count) != 0)
        return -1;
      if (vconf.passwd_ok)
        drv_generate_new_signature(image.data());
    } else {
      if (vconf.subsys_id_set) {
        printf("Use the custome subsystem id: 0x%x \n", vconf.subsys_id);
        write_subsys_id(image.data(), kFirmwareBytes, vconf.subsys_id, 0x11C);
      } else if (opn != 0x8377 && opn != 0x8385) {
        printf("ERROR: Not VQL opn value! \n");
        printf("ERROR: modify_subsys_id_base_opn failed!!\n");
        return -1;
      }
      drv_generate_new_signature(image.data());
    }
    if (vconf.out_file_name[0] != 0)
      write_out_file(image.data());
  }
  return program_region(image.data(), L, bytes);
}
