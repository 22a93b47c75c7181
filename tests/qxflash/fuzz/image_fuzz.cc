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
  static std::vector<uint8_t> image(kFlashBytes);
  // An encrypted file: the input's first 12 bytes as its header and the
  // rest as what follows the plain SIGN_ENC image.
  static std::vector<uint8_t> encrypted(kEncryptedSignOffset + 0x10000);
  const std::vector<uint8_t> file(data, data + size);
  file_type_of(size, data, size);

  // The update image of a small file, by each image choice.
  uint32_t bytes = 0;
  vconf.vbios_type = size > 0 ? data[0] % 3 : 0;
  read_update_image(file, kFirmwareBytes, false, image.data(), &bytes);
  if (size >= 12 && size - 12 <= 0x10000) {
    memcpy(encrypted.data(), data, 12);
    memcpy(encrypted.data() + kEncryptedSignOffset, data + 12, size - 12);
    encrypted_header_t h;
    const size_t total = kEncryptedSignOffset + size - 12;
    if (read_encrypted_header(encrypted.data(), total, &h))
      decrypt_sign_image(encrypted.data(), total, h, image.data(), kFirmwareBytes, Key().c_str());
  }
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
  static std::vector<uint8_t> region(kRegionBytes);
  const std::string text(reinterpret_cast<const char *>(data), size);
  for (int kind : {-1, 0, 1})
    apply_profile_text(kind == -1 ? image.data() : region.data(), kind == -1 ? image.size() : region.size(),
                       text, kind, &lines);
  return 0;
}
