// Orvik images at fixed offsets: checks, patches, writes and comparisons.
#include "qxflash/actionvbflash_ov.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qxflash/common_api.h"
#include "qxflash/flash.h"
#include "qxflash/interface.h"
#include "qxflash/settings.h"
#include "qxflash/vbflash_common.h"

namespace {

constexpr uint32_t kRateFuseReg = 0x5D2A4;

opn_patch_opts_t PatchOptions() {
  return {vconf.xhmi_on != 0, vconf.xhmi_code, vconf.update_opn != 0, smn_read32(kRateFuseReg)};
}

std::string Text(const uint8_t *image, size_t off, size_t len) {
  const char *p = reinterpret_cast<const char *>(image + off);
  return std::string(p, strnlen(p, len));
}

// The SIGN or SIGN_ENC image of a file for a comparison with the flash;
// false after the message of the step that failed.
bool ImageForRom(const std::vector<uint8_t> &file, const char *path, std::vector<uint8_t> &image) {
  size_t start = 0;
  if (file.size() == kDoubleFileBytes) {
    if (get_security_state() == SS_PROTO) {
      printf("Select rear 1M of firmware file... \n");
      start = kFlashBytes;
    } else {
      printf("Select first 1M of firmware file... \n");
    }
  } else if (file.size() > kDoubleFileBytes) {
    encrypted_header_t h;
    if (!read_encrypted_header(file.data(), file.size(), &h)) {
      printf("ERROR: vbios file error, please check decrypt flag!!!\n");
      return false;
    }
    if (get_security_state() == SS_PROTO) {
      printf("NOTE: compare with the decrypt vbios file: \n");
      std::string key;
      if (!load_firmware_key(key))
        return false;
      image.assign(kFirmwareBytes, 0);
      const int rc = decrypt_sign_image(file.data(), file.size(), h, image.data(), kFirmwareBytes, key.c_str());
      wipe_secret(key);
      return rc == 0;
    }
    start = 12;
  }
  return read_compare_segment(file, start, path, image);
}

}  // namespace

int ov_family_check(int adapter) {
  const uint16_t board_opn = drv_get_real_board_opn(adapter);
  if (board_opn == 0)
    printf("ERROR: Unknown board \n");
  switch (drv_get_devtype_via_opn(board_opn)) {
    case BOARD_ORVIK: {
      uint16_t file_opn = 0;
      if (verify_ov_file(vconf.file_name, &file_opn, true) != 0) {
        printf("ERROR: Verify vbios file failed. Can't get the Opn_value from %s \n", vconf.file_name);
        return -1;
      }
      return drv_verify_vbios_opn_valu(board_opn, file_opn);
    }
    case BOARD_QZ40:
      printf("ERROR: QZ40 board[Efuse chipid: %x]. Can't update QZ40 vbios by VBflash_OV code flow \n",
             board_opn);
      return -1;
    case BOARD_QZ40_AI:
      printf("ERROR: QZ40_AI board[Efuse chipid: %x]. Can't update QZ40_AI vbios by VBflash_OV code "
             "flow \n",
             board_opn);
      return -1;
    case BOARD_VQL:
      printf("ERROR: VQL board[Efuse chipid: %x]. Can't update QZ40 vbios by VBflash_OV code flow \n",
             board_opn);
      return -1;
    default:
      printf("ERROR: Unknown board[Efuse chipid: %x] \n", board_opn);
      return -1;
  }
}

uint16_t ov_prepare_opn(int adapter) {
  if (vconf.opn_set)
    return static_cast<uint16_t>(vconf.opn);
  return drv_read_chip_opn_reg_valu(adapter);
}

int ov_write_file_to_flash(uint16_t opn) {
  const bool region_job = ist.kind == 0 || ist.kind == 1;
  const uint32_t L = region_job ? kRegionBytes : kFirmwareBytes;
  flash_write_disable();
  std::vector<uint8_t> file;
  if (!read_whole_file(vconf.file_name, file))
    return -1;
  printf("%s file size = %d\n", vconf.file_name, static_cast<int>(file.size()));
  std::vector<uint8_t> image(kFlashBytes);
  uint32_t bytes = 0;
  if (read_update_image(file, L, true, image.data(), &bytes) != 0)
    return -1;
  if (ist.profile[0] != 0) {
    if (modify_buf_base_file(image.data(), image.size(), ist.profile, ist.kind, &ist.line_count) != 0)
      return -1;
    if (vconf.passwd_ok)
      drv_generate_new_signature(image.data());
  } else if (!region_job) {
    const env_t chip = chip_kind(get_security_state());
    const env_t kind = ov_file_kind(image.data(), image.size());
    if (chip != kind)
      printf("WARNING: chip is %s,but vbios file is %s\n", env_name[chip], env_name[kind]);
    const bool keep_low = !vconf.update_opn;
    uint16_t chosen = opn;
    switch (opn) {
      case 0:
        chosen = Text(image.data(), 0x224, 20).find("0000") != std::string::npos ? 0x8180 : 0x8176;
        break;
      case 0x00E0:
      case 0x00E1:
      case 0x8176:
        chosen = 0x8176;
        break;
      case 0x8171:
      case 0x8178:
      case 0x8182:
      case 0x8186:
        chosen = keep_low ? 0x8171 : 0x8176;
        break;
      case 0x8180:
      case 0x8181:
        break;
      default:
        printf("ERROR: not support opn %x\n", opn);
        break;
    }
    if (modify_buf_base_opn(image.data(), image.size(), chosen, PatchOptions()) != 0) {
      printf("ERROR: modify_buf_base_opn failed!!\n");
      return -1;
    }
    drv_generate_new_signature(image.data());
  }
  if (vconf.out_file_name[0] != 0)
    write_out_file(image.data());
  return program_region(image.data(), L, bytes);
}

int ov_opn_to_file() {
  return opn_to_file([](uint8_t *image, size_t size, uint16_t opn) {
    return modify_buf_base_opn(image, size, opn, PatchOptions());
  });
}

void ov_file_listing(const char *path) {
  printf("Print %s vbios version: \n", path);
  std::vector<uint8_t> file;
  if (!read_whole_file(path, file))
    return;
  printf("File(%s) size  : %d\n", path, static_cast<int>(file.size()));
  auto list = [&](size_t start, const char *format) {
    std::vector<uint8_t> head(8 * 1024);
    memcpy(head.data(), file.data() + std::min(start, file.size()),
           std::min<size_t>(head.size(), file.size() - std::min(start, file.size())));
    fill_ov_listing(head.data(), head.size());
    print_vbase(vbase, format);
  };
  if (file.size() > kDoubleFileBytes) {
    encrypted_header_t h;
    if (!read_encrypted_header(file.data(), file.size(), &h)) {
      printf("ERROR: get decrypt flag failed\n");
      printf("ERROR: get file type %s failed\n", path);
      return;
    }
    list(12, "\t%-20s %s %-14s\n");
  } else if (file.size() == kDoubleFileBytes) {
    list(0, "\t%-24s %s %-14s\n");
    printf("\n--Print the vbios info of the rear 1M firmware file: \n");
    list(kFlashBytes, "\t%-20s %s %-14s\n");
  } else {
    list(0, "\t%-20s %s %-14s\n");
  }
}

void ov_compare_two_files(const char *a, const char *b) {
  printf("Maravel Firmware Comparison. Comparing %s with %s: \n", a, b);
  std::vector<uint8_t> fa, fb;
  if (!read_whole_file(a, fa, true) || !read_whole_file(b, fb, true))
    return;
  if (fa.size() != fb.size()) {
    printf("ERROR: File length does not match... \n");
    printf("%s size = %d; %s size = %d\n", a, static_cast<int>(fa.size()), b, static_cast<int>(fb.size()));
    return;
  }
  const size_t base = fa.size() > kDoubleFileBytes ? 12 : 0;
  // 0 same, 1 different, -1 after a read failure.
  auto segment = [&](size_t start) {
    std::vector<uint8_t> x, y;
    if (!read_compare_segment(fa, start, a, x) || !read_compare_segment(fb, start, b, y))
      return -1;
    return ov_image_compare(x.data(), y.data(), x.size()) != 0 ? 1 : 0;
  };
  printf("\nFiles First segm compare:  \n");
  int rc = segment(base);
  if (rc < 0)
    return;
  printf(rc != 0 ? "\nNote: Vbios files compare-------------------------Mismatch \n"
                 : "\nNote: Vbios files compare-------------------------PASS \n");
  if (fa.size() == kDoubleFileBytes) {
    printf("\nFiles rear segm compare:  \n");
    if ((rc = segment(kFlashBytes)) < 0)
      return;
    printf(rc != 0 ? "\nNote: Vbios files rear segm compare-------------------------Mismatch \n"
                   : "\nNote: Vbios files rear segm compare-------------------------PASS \n");
  }
}

void ov_compare_rom_with_files(const char *path) {
  std::vector<uint8_t> file, rom;
  if (!read_whole_file(path, file, true) || !read_whole_file(vconf.file_name, rom, true))
    return;
  std::vector<uint8_t> a, b;
  if (!ImageForRom(file, path, a) || !read_compare_segment(rom, 0, vconf.file_name, b))
    return;
  if (ov_image_compare(a.data(), b.data(), a.size()) != 0)
    printf("Note: Vbios files and rom compare-------------------------Mismatch \n");
  else
    printf("Note: Vbios file and rom compare-------------------------PASS \n");
}
