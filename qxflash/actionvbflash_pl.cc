// Pellam images (VTLB directory): checks, UMC parameters, Subsystem IDs.
#include "qxflash/actionvbflash_pl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qxflash/common_api.h"
#include "qxflash/flash.h"
#include "qxflash/interface.h"
#include "qxflash/vbflash_common.h"

namespace {

constexpr uint16_t kDefaultSubsysId = 0x61F7;

struct ddr_subsys_t {
  int gddr, die, size_class, subsys_id;
};
const ddr_subsys_t qz40_ddr_subsysid_table[4] = {
    {2, 1, 1, 0x61A7}, {3, 2, 1, 0x61B7}, {2, 2, 1, 0x61C7}, {3, 2, 2, 0x61D7}};

// Memory die kind of the board: bits 24-31 of SMN 0x140.
uint32_t DieCode() { return smn_read32(0x140) >> 24; }

int Qz40HpcSubsysId() {
  printf("QZ40 GDDR cfg: ");
  int gddr = 0, die = 0, size_class = 0;
  switch ((smn_read32(0x5D44C) >> 12) & 0xF) {
    case 0: printf("Board A01, "); gddr = 1; break;
    case 8: printf("Board B01, "); gddr = 2; break;
    case 9: printf("Board C01, "); gddr = 3; break;
    case 10: printf("Board D01, "); gddr = 4; break;
    default: printf("DDR Board type not match"); break;
  }
  switch (DieCode()) {
    case 3: printf("hynix die, "); die = 3; break;
    case 4: printf("samsung cdie, "); die = 2; break;
    case 1: printf("samsung mdie, "); die = 1; break;
    default: printf("DDR die not match"); break;
  }
  switch (smn_read32(0x378C) & 0xFFFF) {
    case 0xFFF0: printf("64G DDR"); size_class = 2; break;
    case 0x7FF0: printf("32G DDR"); size_class = 1; break;
    default: printf("DDR size not match"); break;
  }
  printf("\n");
  for (const ddr_subsys_t &row : qz40_ddr_subsysid_table)
    if (row.gddr == gddr && row.die == die && row.size_class == size_class)
      return row.subsys_id;
  return kDefaultSubsysId;
}

// The firmware kind of a Pellam image, from its VBios P/N.
env_t PlFileKind(const uint8_t *image, size_t size) {
  if (get_vbios_info(image, size, FAMILY_PL) != 0)
    return ENV_UNFUSE;
  for (int i = 0; i < vbase.count; ++i)
    if (strcmp(vbase.rows[i].name, "VBios P/N") == 0) {
      const std::string pn = vbase.rows[i].value;
      if (pn.find("EncF") != std::string::npos)
        return ENV_SIGN;
      if (pn.find("Enc") != std::string::npos)
        return ENV_SIGN_ENC;
    }
  return ENV_UNFUSE;
}

}  // namespace

int pl_family_check(int adapter) {
  const uint16_t board_opn = drv_get_real_board_opn(adapter);
  if (board_opn == 0)
    printf("ERROR: Unknown board \n");
  switch (drv_get_devtype_via_opn(board_opn)) {
    case BOARD_QZ40:
    case BOARD_QZ40_AI:
      if (verify_vtlb_file(vconf.file_name, FAMILY_PL) != 0) {
        printf("\tERROR: Verify vbios file failed. Can't get the Opn_value from %s \n", vconf.file_name);
        return -1;
      }
      return drv_verify_vbios_opn_valu(board_opn, static_cast<uint16_t>(vbios_para[0] | vbios_para[1] << 8));
    case BOARD_ORVIK:
      printf("ERROR: Orvik board[Efuse chipid: %x]. Can't update Orvik vbios by VBflash_PL code flow\n",
             board_opn);
      return -1;
    case BOARD_VQL:
      printf("ERROR: VQL board[Efuse chipid: %x]. Can't update Orvik vbios by VBflash_PL code flow\n",
             board_opn);
      return -1;
    default:
      printf("ERROR: Unknown board[Efuse chipid: %x] \n", board_opn);
      return -1;
  }
}

uint16_t pl_prepare_opn(int adapter) {
  if (vconf.opn_set)
    return static_cast<uint16_t>(vconf.opn);
  return drv_get_real_board_opn(adapter);
}

int pl_choose_subsys_id(const uint8_t *image, size_t size, uint16_t opn) {
  if (vconf.subsys_id_set) {
    printf("Use the custome subsystem id: 0x%x \n", vconf.subsys_id);
    return vconf.subsys_id;
  }
  const int type = drv_get_devtype_via_opn(opn);
  if (type != BOARD_QZ40 && type != BOARD_QZ40_AI) {
    printf("ERROR: Not QZ40/QZ40-AI opn value \n");
    printf("ERROR: modify_subsys_id_base_opn failed!!\n");
    return -1;
  }
  int gpio = 0;
  if (drv_read_gpio_board_type(&gpio) != 0) {
    printf("[Warning]Read GPIO state error. Retry..... \n");
    if (drv_read_gpio_board_type(&gpio) != 0) {
      printf("[ERROR]Read GPIO state error. Exit..... \n");
      printf("ERROR: modify_subsys_id_base_opn failed!!\n");
      return -1;
    }
  }
  const int cu = opn == 0x8278 ? 128 : 120;
  uint64_t address = 0;
  uint32_t len = 0;
  int kind = 0;
  bool hpc = false;
  const char *kWarning = "Warning: Can't Get board_type from vbios file, Default as AI vbios file! \n";
  if (vbios_get_psp_block_info(image, size, &address, &len) != 0) {
    printf("ERROR: Get PSP data info FAIL! \n");
    printf("%s", kWarning);
  } else if (len < 1061 || address + 1060 >= size || image[address + 1060] < 16 ||
             image[address + 1060] > 19) {
    printf("%s", kWarning);
  } else {
    const uint8_t b = image[address + 1060];
    hpc = b == 16;
    kind = b == 18 ? 1 : 3;
  }
  if (hpc) {
    printf("Parse vbios_board_type:0x%02x to distinguish HPC or Normal Card. \n", 2);
    if (type == BOARD_QZ40)
      return Qz40HpcSubsysId();
    printf("Distinguish QZ40_AI(%d CU) HPC Card type via GPIO state(GPIO[1:0]: 0x%02x). \n", cu, gpio);
    return gpio == 0 ? 0x62A0 : gpio == 1 ? 0x62B0 : 0x6214;
  }
  printf("Parse vbios_board_type:0x%02x to distinguish HPC or Normal Card. \n", kind);
  if (type == BOARD_QZ40) {
    printf("Parse GPIO state(GPIO[1:0]: 0x%02x) to distinguish PL Air-cooled or Liquid-cooled Card. \n",
           gpio);
    return gpio == 1 ? 0x62C7 : 0x62B7;
  }
  printf("Distinguish QZ40_AI(%d CU) Air-cooled or Liquid-cooled Card via GPIO state(GPIO[1:0]: "
         "0x%02x). \n",
         cu, gpio);
  return gpio == 2 ? 0x6212 : gpio == 1 ? 0x6211 : 0x6210;
}

int set_umc_para(uint8_t *buf, size_t size, uint32_t address, uint32_t block_size, int rate_state,
                 int board_state, int ecc_state, int rate, uint8_t board_type, uint8_t ecc) {
  if (address + 3ULL > size || block_size < 3) {
    printf("Get umc para entry FAIL!\n");
    return -1;
  }
  uint8_t *block = buf + address;
  if (board_state != 0) {
    if (board_state == 1 && block[0] != board_type)
      block[0] = board_type;
    if (block[0] == 0xFF)
      printf("INFO: umc board type is auto detect mode.\n");
    else
      printf("INFO: umc board type is %d\n", block[0]);
  }
  if (ecc_state != 0) {
    if (ecc_state == 1 && block[1] != ecc) {
      switch (DieCode()) {
        case 3:
          printf("hynix die, ");
          block[1] = ecc;
          break;
        case 4:
          printf("samsung cdie, ");
          if (ecc != 0)
            block[1] = ecc;
          else
            printf("\nWarning: Can't set ecc to 'on' on the board that utilizes C-die DDR memory!\n");
          break;
        case 1:
          printf("samsung mdie, ");
          block[1] = ecc;
          break;
        default:
          printf("DDR die not match");
          block[1] = ecc;
          break;
      }
    }
    printf("INFO: umc ecc %s\n", block[1] == 0 ? "on" : "off");
  }
  if (rate_state != 0) {
    if (rate_state == 1 && rate != block[2] && rate / 100 != block[2]) {
      if ((rate >= 0 && rate <= 3) || rate == 255)
        block[2] = static_cast<uint8_t>(rate);
      else if (rate == 10000 || rate == 12000 || rate == 14000 || rate == 15000 || rate == 16000)
        block[2] = static_cast<uint8_t>(rate / 100);
      else {
        printf("ERROR: write unknown gddr6 data rate: %d Mbps\n", rate);
        return -1;
      }
    }
    static const char *const kGbps[] = {"10", "12", "14", "16"};
    if (block[2] <= 3)
      printf("INFO: gddr6 data rate is %s Gbps\n", kGbps[block[2]]);
    else if (block[2] == 255)
      printf("INFO: gddr6 data rate is auto detect mode\n");
    else
      printf("INFO: gddr6 data rate is %d.%d Gbps\n", block[2] / 10, block[2] % 10);
  }
  return 0;
}

int pl_write_file_to_flash(uint16_t opn) {
  const uint32_t L = ist.kind >= 0 && ist.kind <= 3 ? kRegionBytes : kFirmwareBytes;
  flash_write_disable();
  std::vector<uint8_t> file;
  if (!read_whole_file(vconf.file_name, file))
    return -1;
  std::vector<uint8_t> image(kFlashBytes);
  uint32_t bytes = 0;
  if (read_update_image(file, L, false, image.data(), &bytes) != 0)
    return -1;
  const bool image_job = ist.kind == -1 || ist.kind == 2 || ist.kind == 3;
  if (image_job) {
    if (vconf.overwrite) {
      drv_generate_new_signature(image.data());
    } else if (ist.profile[0] != 0) {
      if (modify_buf_base_file(image.data(), image.size(), ist.profile, ist.kind, &ist.line_count) != 0)
        return -1;
      if (vconf.passwd_ok)
        drv_generate_new_signature(image.data());
    } else {
      if ((vconf.board_state || vconf.ecc_state || vconf.rate_state) && ist.kind == -1) {
        const env_t chip = chip_kind(get_security_state());
        const env_t kind = PlFileKind(image.data(), kFirmwareBytes);
        if (chip != kind)
          printf("WARNING: chip is %s,but vbios file is %s\n", env_name[chip], env_name[kind]);
        vtlb_entry_t entry{};
        if (!get_umc_para_entry(image.data(), kFirmwareBytes, &entry)) {
          printf("Get umc para entry FAIL!\n");
          printf("ERROR: modify buf base umc option failed! \n");
          return -1;
        }
        if (set_umc_para(image.data(), kFirmwareBytes, entry.address, entry.size, vconf.rate_state,
                         vconf.board_state, vconf.ecc_state, vconf.rate, vconf.board_type,
                         vconf.ecc) != 0) {
          printf("ERROR: set_umc_para failed!!\n");
          printf("ERROR: modify buf base umc option failed! \n");
          return -1;
        }
      }
      const int id = pl_choose_subsys_id(image.data(), kFirmwareBytes, opn);
      if (id < 0)
        return -1;
      if (drv_get_devtype_via_opn(opn) == BOARD_QZ40_AI) {
        const bool big = opn == 0x8278;
        modify_vbios_opn(image.data(), kFirmwareBytes, big ? 0x8278 : 0x8277);
        const uint16_t devid = big ? 0x6211 : 0x6210;
        memcpy(image.data() + 0xAA, &devid, 2);
      }
      write_subsys_id(image.data(), kFirmwareBytes, static_cast<uint16_t>(id), 0x11C);
      drv_generate_new_signature(image.data());
    }
    if (vconf.out_file_name[0] != 0)
      write_out_file(image.data());
  }
  return program_region(image.data(), L, bytes);
}

int pl_umc_command(int adapter, const char *bus_id) {
  if (!vconf.board_state && !vconf.ecc_state && !vconf.rate_state) {
    printf("ERROR: The --umc must work with \"--ecc|--rate|--board\"\n");
    return -1;
  }
  std::vector<uint8_t> buf(kRegionBytes);
  auto fail = [&](const char *message) {
    if (message != nullptr)
      printf("%s\n", message);
    printf("ERROR: [adapter %d][%7s] do umc para failed\n", adapter, bus_id);
    ist.kind = -1;
    return -1;
  };
  if (drv_flash_read_data(buf.data(), 0, kRegionBytes) != 0)
    return fail(nullptr);
  vtlb_entry_t entry{};
  if (!get_umc_para_entry(buf.data(), buf.size(), &entry))
    return fail("Get umc para entry FAIL!");
  uint32_t address = entry.address;
  // The block lies in the first 64 KiB or in the 64 KiB at 0xB0000.
  if (address > 0xFFFF) {
    if (address < 0xB0000 || address + 3 > 0xC0000)
      return fail("Get umc para entry FAIL!");
    ist.kind = 3;
    address -= 0xB0000;
    if (drv_flash_read_data(buf.data(), 0xB0000, kRegionBytes) != 0)
      return fail(nullptr);
  } else {
    ist.kind = 2;
  }
  if (set_umc_para(buf.data(), buf.size(), address, entry.size, vconf.rate_state, vconf.board_state,
                   vconf.ecc_state, vconf.rate, vconf.board_type, vconf.ecc) != 0)
    return fail(nullptr);
  if (ist.kind == 2 && address <= 1023)
    drv_generate_new_signature(buf.data());
  if (vconf.board_state != 1 && vconf.ecc_state != 1 && vconf.rate_state != 1) {
    ist.kind = -1;
    return 0;
  }
  flash_write_disable();
  drv_flash_enable_hardware_unprotected();
  if (flash_chip_erase(0) != 0)
    return fail("ERROR: flash chip erase failed");
  if (drv_flash_write_data(buf.data(), region_of_kind(ist.kind).addr, kRegionBytes) != 0)
    return fail("ERROR: flash write data failed");
  flash_write_disable();
  if (write_check(buf.data(), kRegionBytes) != 0)
    return fail("ERROR: flash write check failed");
  ist.kind = -1;
  return 0;
}

int pl_opn_to_file() { return opn_to_file(modify_buf_pl_opn); }
