// The firmware image parsers under a fuzzer: the file forms and the
// encrypted file's header and lines, the VTLB and PSP directories of both
// layouts, the listings, comparisons, patches, profile lines and the
// postcode name table.  Every offset an image names must be checked.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qxflash/postcode_analysis.h"
#include "qxflash/vbflash_common.h"
#include "qxflash/vbios_image.h"
#include "tests/qxflash/support/flash_machine.h"

namespace {

const std::string &Key() {
  static const std::string pem = flashtest::MakeRsaKey().private_pem;
  return pem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool quiet = (freopen("/dev/null", "w", stdout) != nullptr);
  (void)quiet;
  const std::vector<uint8_t> file(data, data + size);
  file_type_of(size, data, size);

  // The update image of every form, and of an encrypted file's lines.
  std::vector<uint8_t> image(kFlashBytes);
  uint32_t bytes = 0;
  for (int type : {0, 1, 2}) {
    vconf.vbios_type = type;
    read_update_image(file, kFirmwareBytes, false, image.data(), &bytes);
  }
  encrypted_header_t h;
  if (read_encrypted_header(data, size, &h))
    decrypt_sign_image(data, size, h, image.data(), kFirmwareBytes, Key().c_str());

  // The parsers over the bytes as they stand (no padding: short inputs).
  for (vbios_family_t family : {FAMILY_PL, FAMILY_QL})
    get_vbios_info(data, size, family);
  vtlb_entry_t entry;
  get_umc_para_entry(data, size, &entry);
  uint64_t address = 0;
  uint32_t len = 0;
  vbios_get_psp_block_info(data, size, &address, &len);
  fill_ov_listing(data, size);
  ov_file_kind(data, size);
  vbios_postcode_name(data, size, 0x12);

  // Comparisons and patches over a copy.
  std::vector<uint8_t> other(file);
  if (!other.empty())
    other[other.size() / 2] ^= 0x5A;
  for (vbios_family_t family : {FAMILY_PL, FAMILY_QL})
    vbios_compare(file.data(), other.data(), size, family);
  ov_image_compare(file.data(), other.data(), size);
  modify_vbios_opn(other.data(), other.size(), 0x8278);
  modify_buf_base_opn(other.data(), other.size(), 0x8171, {true, 1, true, 0x300});
  modify_buf_pl_opn(other.data(), other.size(), 0x8176);
  write_subsys_id(other.data(), other.size(), 0x61B7, 0x11C);

  // The bytes as profile text, applied to a region job's buffer.
  int lines = 0;
  std::vector<uint8_t> region(kRegionBytes);
  apply_profile_text(region.data(), region.size(), std::string(file.begin(), file.end()), 1, &lines);
  apply_profile_text(image.data(), image.size(), std::string(file.begin(), file.end()), -1, &lines);
  return 0;
}
