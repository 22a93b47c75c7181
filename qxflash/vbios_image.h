// The board firmware ("vbios") image: the flash map, the three file forms,
// the fields the flash tool reads and patches in the two layouts (fixed
// offsets for the Orvik family, the VTLB directory for the Pellam and
// Quenlo families), the security state, the field listing, the image
// comparisons, profile patches and the board family check.  Every parser
// takes the buffer's length and checks each offset against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint32_t kPspCookie = 0x50535024;   // "$PSP"
inline constexpr uint32_t kVtlbCookie = 0x424C5456;  // "VTLB"
inline constexpr uint32_t kEncryptMagic = 0xA5A5A5A5;
inline constexpr uint32_t kFlashBytes = 0x100000;
inline constexpr uint32_t kFirmwareBytes = 0xC0000;
inline constexpr uint32_t kRegionBytes = 0x10000;
inline constexpr uint32_t kDoubleFileBytes = 0x200000;
inline constexpr uint32_t kEncryptedSignOffset = 0x10000C;
inline constexpr uint32_t kVtlbMaxEntries = 15;
inline constexpr uint32_t kPspMaxEntries = 64;

enum vbios_family_t { FAMILY_OV = 0, FAMILY_PL = 1, FAMILY_QL = 2 };

// Job kinds of the flash map and their regions.
struct flash_region_t {
  uint32_t addr;
  uint32_t len;
};
flash_region_t region_of_kind(int kind);

// Chip security state: the number of the first set bit of 16-21, or 0.
enum ss_t { SS_NONE = 0, SS_UNKNOWN = 16, SS_BLANK, SS_PROTO, SS_SECURE, SS_FRA, SS_NOTRECOGNIZE };
enum env_t { ENV_UNFUSE = 0, ENV_SIGN_ENC = 1, ENV_SIGN = 2, ENV_RESERVED = 3 };
ss_t security_state_of(uint32_t word);
ss_t get_security_state();
const char *security_state_name(ss_t s);
extern const char *const env_name[4];

struct vbase_row_t {
  char name[64];
  char value[64];
  uint32_t offset;
  uint32_t length;
};
inline constexpr int kMaxVbaseRows = 12;
struct vbase_t {
  int count;
  vbase_row_t rows[kMaxVbaseRows];
};
extern vbase_t vbase;
extern uint8_t vbios_para[32];

struct vtlb_entry_t {
  uint32_t type, size, address, reserved;
};

// File forms: 2 single image, 1 double image, 0 encrypted; -1 refused.
int get_file_type(const char *path);
int file_type_of(uint64_t size, const uint8_t *head, size_t head_len);

// The OPN word of an Orvik image file (at 0x64, or 12 + 0x64 when
// `skip_encrypt_header` and the file is over 2 MiB).
int verify_ov_file(const char *path, uint16_t *opn, bool skip_encrypt_header);
int verify_vtlb_file(const char *path, vbios_family_t family);

int get_vbios_info(const uint8_t *image, size_t size, vbios_family_t family);
bool get_umc_para_entry(const uint8_t *image, size_t size, vtlb_entry_t *entry);
int vbios_get_psp_block_info(const uint8_t *image, size_t size, uint64_t *address, uint32_t *length);
void modify_vbios_opn(uint8_t *image, size_t size, uint16_t opn);

struct opn_patch_opts_t {
  bool xhmi_on;
  uint16_t xhmi_code;
  bool update_opn;
  uint32_t rate_fuse;  // bits 8-9 of SMN 0x5D2A4
};
int modify_buf_base_opn(uint8_t *image, size_t size, uint16_t opn, const opn_patch_opts_t &opts);
// The three-OPN patch of the Pellam module's OPN-to-file job.
int modify_buf_pl_opn(uint8_t *image, size_t size, uint16_t opn);
// Sets the Subsystem ID in bits 5-20 of 0xBC and 17-32 of the u64 at `u64_at`.
void write_subsys_id(uint8_t *image, size_t size, uint16_t id, uint32_t u64_at);

// Applies a profile file to a buffer holding the job's region; the number
// of lines read is added to `line_count`.  -1 when the file cannot be read.
int modify_buf_base_file(uint8_t *buf, size_t size, const char *profile, int kind, int *line_count);
int apply_profile_text(uint8_t *buf, size_t size, const std::string &text, int kind, int *line_count);

int vbios_head_table_compare(const uint8_t *a, const uint8_t *b, size_t size, vbios_family_t family);
int vbios_psp_data_compare(const uint8_t *a, const uint8_t *b, size_t size);
int vbios_compare(const uint8_t *a, const uint8_t *b, size_t size, vbios_family_t family);
int ov_image_compare(const uint8_t *a, const uint8_t *b, size_t size);

int verify_vbios(int adapter, const char *path, vbios_family_t family);
void verify_vbios_with_adpter(const char *path, vbios_family_t family, bool all, int adapter);

// Field listing of an Orvik image (8 KiB are enough).
void fill_ov_listing(const uint8_t *image, size_t size);
void print_vbase(const vbase_t &table, const char *format);

// Reads an image file's selected image (`L` bytes) into `out`, decrypting
// the SIGN image of an encrypted file when `decrypt` is set.  `file` holds
// the whole file.  0, or -1 after the message.
struct encrypted_header_t {
  uint32_t magic, plain_len, lines;
};
bool read_encrypted_header(const uint8_t *file, size_t size, encrypted_header_t *h);
int decrypt_sign_image(const uint8_t *file, size_t size, const encrypted_header_t &h, uint8_t *out,
                       uint32_t L, const char *key_pem);

// The vbios P/N of an Orvik image names its kind: "Enc" SIGN_ENC, "Sign" SIGN.
env_t ov_file_kind(const uint8_t *image, size_t size);
uint32_t read_u32(const uint8_t *image, size_t size, uint64_t offset, bool *ok = nullptr);
void write_u32(uint8_t *image, size_t size, uint64_t offset, uint32_t value);
