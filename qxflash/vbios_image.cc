// Image forms, fields, listings, comparisons, patches and board checks.
#include "qxflash/vbios_image.h"

#include <openssl/crypto.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "qxflash/base.h"
#include "qxflash/common_api.h"
#include "qxflash/flash.h"
#include "qxflash/interface.h"

vbase_t vbase;
uint8_t vbios_para[32];
const char *const env_name[4] = {"UNFUSE", "SIGN_ENC", "SIGN", "RESERVED"};

namespace {

constexpr uint32_t kSecurityStateReg = 0x38101C0;

struct Board_type_name {
  uint8_t code;
  const char *text;
};

// Board variants of the Pellam family's UMC parameter block.
const Board_type_name board_type_name[] = {
    {0x00, "QZ40 A01 reference board"}, {0x01, "QZ40 B01 reference board"},
    {0x02, "QZ40 C01 reference board"}, {0x03, "QZ40 D01 reference board"},
    {0x04, "QZ40 A01 air-cooled board"}, {0x05, "QZ40 B01 air-cooled board"},
    {0x06, "QZ40 C01 air-cooled board"}, {0x07, "QZ40 D01 air-cooled board"},
    {0x08, "QZ40 A01 liquid-cooled board"}, {0x09, "QZ40 B01 liquid-cooled board"},
    {0x0A, "QZ40 C01 liquid-cooled board"}, {0x0B, "QZ40 D01 liquid-cooled board"},
    {0x0C, "QZ40_AI air-cooled board"}, {0x0D, "QZ40_AI liquid-cooled board"},
    {0x0E, "QZ40_AI HPC board"}, {0x10, "QZ40 HPC board"}, {0x12, "QZ40 production test board"},
    {0xFF, "Auto detect board type"}};

uint16_t read_u16(const uint8_t *image, size_t size, uint64_t off) {
  if (off + 2 > size)
    return 0;
  uint16_t v;
  memcpy(&v, image + off, 2);
  return v;
}

void write_u16(uint8_t *image, size_t size, uint64_t off, uint16_t v) {
  if (off + 2 <= size)
    memcpy(image + off, &v, 2);
}

uint64_t read_u64(const uint8_t *image, size_t size, uint64_t off) {
  if (off + 8 > size)
    return 0;
  uint64_t v;
  memcpy(&v, image + off, 8);
  return v;
}

void write_u64(uint8_t *image, size_t size, uint64_t off, uint64_t v) {
  if (off + 8 <= size)
    memcpy(image + off, &v, 8);
}

// A text field: at most `len` bytes, cut at the first zero byte.
std::string text_at(const uint8_t *image, size_t size, uint64_t off, size_t len) {
  if (off >= size)
    return {};
  len = std::min<size_t>(len, size - off);
  const char *p = reinterpret_cast<const char *>(image + off);
  return std::string(p, strnlen(p, len));
}

void set_row(vbase_t &t, const char *name, const std::string &value, uint32_t off, uint32_t len) {
  vbase_row_t &r = t.rows[t.count++];
  snprintf(r.name, sizeof r.name, "%s", name);
  snprintf(r.value, sizeof r.value, "%s", value.c_str());
  r.offset = off;
  r.length = len;
}

// The VTLB directory of an image: header fields and entries, checked.
struct Vtlb {
  uint32_t offset = 0, checksum = 0, count = 0, inforom = 0;
  vtlb_entry_t entries[kVtlbMaxEntries] = {};
};

enum class VtlbError { kNone, kOffset, kCookie, kCount };

VtlbError read_vtlb_at(const uint8_t *image, size_t size, uint32_t offset, Vtlb &v,
                       uint32_t *cookie = nullptr) {
  v.offset = offset;
  bool ok = true;
  const uint32_t c = read_u32(image, size, offset, &ok);
  if (cookie != nullptr)
    *cookie = c;
  if (!ok || c != kVtlbCookie)
    return VtlbError::kCookie;
  v.checksum = read_u32(image, size, offset + 4ULL);
  v.count = read_u32(image, size, offset + 8ULL);
  v.inforom = read_u32(image, size, offset + 12ULL);
  if (v.count > kVtlbMaxEntries)
    return VtlbError::kCount;
  for (uint32_t i = 0; i < v.count; ++i) {
    const uint64_t e = offset + 16ULL + 16ULL * i;
    v.entries[i] = {read_u32(image, size, e), read_u32(image, size, e + 4),
                    read_u32(image, size, e + 8), read_u32(image, size, e + 12)};
  }
  return VtlbError::kNone;
}

VtlbError read_vtlb(const uint8_t *image, size_t size, uint32_t max_offset, Vtlb &v,
                    uint32_t *cookie = nullptr) {
  v.offset = read_u32(image, size, 8);
  if (v.offset > max_offset)
    return VtlbError::kOffset;
  return read_vtlb_at(image, size, v.offset, v, cookie);
}

// The PSP data directory that the ROM header pointer leads to.
struct PspDir {
  uint32_t offset = 0, checksum = 0, count = 0;
  struct Entry {
    uint32_t type, size;
    uint64_t address;
  } entries[kPspMaxEntries] = {};
};

uint32_t psp_data_offset(const uint8_t *image, size_t size) {
  const uint32_t header = read_u32(image, size, 0x48);
  return read_u32(image, size, header + 36ULL);
}

bool read_psp(const uint8_t *image, size_t size, uint32_t offset, PspDir &d) {
  d.offset = offset;
  bool ok = true;
  if (read_u32(image, size, offset, &ok) != kPspCookie || !ok)
    return false;
  d.checksum = read_u32(image, size, offset + 4ULL);
  d.count = read_u32(image, size, offset + 8ULL);
  if (d.count > kPspMaxEntries)
    return false;
  for (uint32_t i = 0; i < d.count; ++i) {
    const uint64_t e = offset + 16ULL + 16ULL * i;
    d.entries[i] = {read_u32(image, size, e), read_u32(image, size, e + 4), read_u64(image, size, e + 8)};
  }
  return true;
}

// Whether [address, address + len) lies inside the buffer and both blocks
// are equal there.
bool blocks_equal(const uint8_t *a, const uint8_t *b, size_t size, uint64_t address, uint64_t len) {
  if (address >= size)
    return true;
  len = std::min<uint64_t>(len, size - address);
  return memcmp(a + address, b + address, len) == 0;
}

const char *hierarchy_name(const uint8_t *image, size_t size) {
  uint64_t address = 0;
  uint32_t len = 0;
  if (vbios_get_psp_block_info(image, size, &address, &len) != 0) {
    printf("ERROR: Get PSP data info FAIL! ");
    return "Unrecognized computing device";
  }
  if (len < 1061 || address + 1060 >= size)
    return "Unrecognized computing device";
  switch (image[address + 1060]) {
    case 18:
      return "Normal computing Device";
    case 16:
      return "HPC computing Device";
    case 17:
    case 19:
      return "Production testing device";
    default:
      return "Unrecognized computing device";
  }
}

}  // namespace

uint32_t read_u32(const uint8_t *image, size_t size, uint64_t offset, bool *ok) {
  if (offset + 4 > size) {
    if (ok != nullptr)
      *ok = false;
    return 0;
  }
  uint32_t v;
  memcpy(&v, image + offset, 4);
  return v;
}

void write_u32(uint8_t *image, size_t size, uint64_t offset, uint32_t value) {
  if (offset + 4 <= size)
    memcpy(image + offset, &value, 4);
}

flash_region_t region_of_kind(int kind) {
  switch (kind) {
    case 0:
      return {0xC0000, kRegionBytes};
    case 1:
      return {0xD0000, kRegionBytes};
    case 2:
      return {0, kRegionBytes};
    case 3:
      return {0xB0000, kRegionBytes};
    default:
      return {0, kFirmwareBytes};
  }
}

ss_t security_state_of(uint32_t word) {
  for (int bit = 16; bit <= 21; ++bit)
    if (word & (1u << bit))
      return static_cast<ss_t>(bit);
  return SS_NONE;
}

ss_t get_security_state() { return security_state_of(smn_read32(kSecurityStateReg)); }

const char *security_state_name(ss_t s) {
  switch (s) {
    case SS_UNKNOWN:
      return "UNKNOWN";
    case SS_BLANK:
      return "BLANK";
    case SS_PROTO:
      return "PROTO";
    case SS_SECURE:
      return "SECURE";
    case SS_FRA:
      return "FRA";
    case SS_NOTRECOGNIZE:
      return "NOTRECOGNIZE";
    default:
      return "NONE";
  }
}

int file_type_of(uint64_t size, const uint8_t *head, size_t head_len) {
  if (size < kDoubleFileBytes)
    return 2;
  if (size == kDoubleFileBytes)
    return 1;
  if (read_u32(head, head_len, 0) != kEncryptMagic) {
    printf("ERROR: get decrypt flag failed\n");
    return -1;
  }
  return 0;
}

int get_file_type(const char *path) {
  FILE *f = fopen(path, "rbe");
  if (f == nullptr) {
    printf("ERROR: open %s failed\n", path);
    return -1;
  }
  struct stat st;
  fstat(fileno(f), &st);
  printf("File(%s) size  : %d\n", path, static_cast<int>(st.st_size));
  uint8_t head[4] = {};
  const size_t n = fread(head, 1, sizeof head, f);
  fclose(f);
  return file_type_of(static_cast<uint64_t>(st.st_size), head, n);
}

int verify_ov_file(const char *path, uint16_t *opn, bool skip_encrypt_header) {
  FILE *f = fopen(path, "rbe");
  if (f == nullptr) {
    printf("[ERROR]:write:open file.\n");
    return -1;
  }
  struct stat st;
  fstat(fileno(f), &st);
  const long start = skip_encrypt_header && st.st_size > kDoubleFileBytes ? 12 : 0;
  std::vector<uint8_t> image(kFirmwareBytes);
  fseek(f, start, SEEK_SET);
  const size_t n = fread(image.data(), 1, image.size(), f);
  fclose(f);
  if (n < 0x68) {
    printf("ERROR: read %s failed\n", path);
    return -1;
  }
  *opn = static_cast<uint16_t>(read_u32(image.data(), n, 0x64));
  return 0;
}

int verify_vtlb_file(const char *path, vbios_family_t family) {
  const int type = get_file_type(path);
  if (type < 0) {
    printf("\tERROR: get file type %s failed\n", path);
    return -1;
  }
  FILE *f = fopen(path, "rbe");
  if (f == nullptr) {
    printf("tERROR: open %s failed\n", path);
    return -1;
  }
  long start = 0;
  if (type == 1) {
    if (get_security_state() == SS_PROTO) {
      printf("Select rear 1M of firmware file... ");
      start = kFlashBytes;
    } else {
      printf("Select first 1M of firmware file... ");
    }
  }
  std::vector<uint8_t> image(kFirmwareBytes);
  fseek(f, start, SEEK_SET);
  const size_t n = fread(image.data(), 1, image.size(), f);
  fclose(f);
  if (n == 0) {
    printf("\tERROR: read %s failed\n", path);
    return -1;
  }
  if (get_vbios_info(image.data(), n, family) != 0) {
    printf("\tERROR: Unrecognized vbios file by vbflash!  get_vbios_info fail! ");
    return -1;
  }
  return 0;
}

int get_vbios_info(const uint8_t *image, size_t size, vbios_family_t family) {
  Vtlb v;
  uint32_t cookie = 0;
  switch (read_vtlb(image, size, kFlashBytes, v, &cookie)) {
    case VtlbError::kOffset:
      printf("vtlb_offset invalid!! vtlb_offset=0x%08x\n", v.offset);
      return -1;
    case VtlbError::kCookie:
      printf("VBIOS CHECK FAIL: PspCookie error: 0x%x != 0x%x\n", cookie, kVtlbCookie);
      return -1;
    case VtlbError::kCount:
      printf("VBIOS CHECK FAIL: TotalEntries: 0x%x > 0x%x\n", v.count, kVtlbMaxEntries);
      return -1;
    case VtlbError::kNone:
      break;
  }
  uint8_t info[128] = {}, umc[16] = {};
  bool have_info = false, have_umc = false;
  for (uint32_t i = 0; i < v.count; ++i) {
    const vtlb_entry_t &e = v.entries[i];
    auto copy = [&](uint8_t *dst, size_t limit) {
      memset(dst, 0, limit);
      if (e.address < size)
        memcpy(dst, image + e.address, std::min<size_t>({limit, e.size, size - e.address}));
    };
    if (e.type == 1) {
      copy(info, sizeof info);
      have_info = true;
    } else if (e.type == 2) {
      copy(vbios_para, sizeof vbios_para);
    } else if (e.type == 3) {
      copy(umc, sizeof umc);
      have_umc = true;
    }
  }
  if (!have_info || (family == FAMILY_PL && !have_umc)) {
    printf(family == FAMILY_PL ? "VBIOS CHECK FAIL: not find vbios info or umc parameter.\n"
                               : "VBIOS CHECK FAIL: not find vbios info parameter.\n");
    return -1;
  }
  memset(&vbase, 0, sizeof vbase);
  char opn[16];
  snprintf(opn, sizeof opn, " %04x", read_u16(vbios_para, sizeof vbios_para, 0));
  set_row(vbase, "Product Name", text_at(info, sizeof info, 16, 60) + opn, 16, 60);
  set_row(vbase, "Device Name", "Compute Device", 0, 0);
  set_row(vbase, "Hierarchy ID", hierarchy_name(image, size), 0, 0);
  if (family == FAMILY_PL) {
    std::string board = "Unrecognized board type";
    for (const Board_type_name &b : board_type_name)
      if (b.code == umc[0])
        board = b.text;
    set_row(vbase, "Board ID", board, 0, 1);
  }
  set_row(vbase, "VBios Config File", text_at(info, sizeof info, 116, 12), 116, 12);
  set_row(vbase, "VBios P/N", text_at(info, sizeof info, 80, 16), 80, 16);
  set_row(vbase, "VBios Version", text_at(info, sizeof info, 96, 20), 96, 20);
  set_row(vbase, "VBios Date", text_at(info, sizeof info, 0, 16), 0, 16);
  char text[64];
  snprintf(text, sizeof text, "%04x", v.inforom);
  set_row(vbase, "VBios inforom Version", text, 0, 0);
  std::string hash;
  for (int i = 0; i < 16; ++i) {
    snprintf(text, sizeof text, "%x", 0x400u + i < size ? image[0x400 + i] : 0);
    hash += text;
  }
  set_row(vbase, "Image Hash", hash, 0x400, 16);
  snprintf(text, sizeof text, "%04x", (read_u32(image, size, 0xBC) >> 5) & 0xFFFF);
  set_row(vbase, "Subsystem ID", text, 0xBC, 4);
  static const char *const kHardware[] = {"DEFAULT", "DEV-F", "DEV-M", "DEV-HPC", "DEV-AI"};
  const uint32_t hw = read_u32(image, size, 0x398) >> 16;
  set_row(vbase, "Board hardware type", hw <= 4 ? kHardware[hw] : "UNKNOWN", 0x398, 4);
  return 0;
}

bool get_umc_para_entry(const uint8_t *image, size_t size, vtlb_entry_t *entry) {
  Vtlb v;
  uint32_t cookie = 0;
  switch (read_vtlb(image, size, kFirmwareBytes, v, &cookie)) {
    case VtlbError::kOffset:
      printf("VBIOS CHECK FAIL: vtbl offset address error: 0x%x\n", v.offset);
      return false;
    case VtlbError::kCookie:
      printf("VBIOS CHECK FAIL: PspCookie error: 0x%x != 0x%x\n", cookie, kVtlbCookie);
      return false;
    case VtlbError::kCount:
      printf("VBIOS CHECK FAIL: TotalEntries: 0x%x > 0x%x\n", v.count, kVtlbMaxEntries);
      return false;
    case VtlbError::kNone:
      break;
  }
  for (uint32_t i = 0; i < v.count; ++i)
    if (v.entries[i].type == 3) {
      *entry = v.entries[i];
      return true;
    }
  return false;
}

int vbios_get_psp_block_info(const uint8_t *image, size_t size, uint64_t *address, uint32_t *length) {
  const uint32_t offset = psp_data_offset(image, size);
  if (offset > kFlashBytes) {
    printf("[ERROR]psp_data_offset invalid!! psp_data_offset=0x%08x\n", offset);
    return -1;
  }
  PspDir d;
  if (!read_psp(image, size, offset, d)) {
    printf("ERROR: Get PSP data of vbios file FAIL! ");
    return -1;
  }
  for (uint32_t i = 0; i < d.count; ++i) {
    if (d.entries[i].type != 0x50)
      continue;
    if (d.entries[i].size == 0 || d.entries[i].address > kFlashBytes) {
      printf("Invalid psp data UMC fw Entry. Location: 0x%x, Size: 0x%x \n",
             static_cast<uint32_t>(d.entries[i].address), d.entries[i].size);
      return -1;
    }
    *address = d.entries[i].address;
    *length = d.entries[i].size;
    return 0;
  }
  return -1;
}

void modify_vbios_opn(uint8_t *image, size_t size, uint16_t opn) {
  Vtlb v;
  switch (read_vtlb(image, size, kFlashBytes, v)) {
    case VtlbError::kOffset:
      printf("vtlb_offset invalid!! vtlb_offset=0x%08x\n", v.offset);
      return;
    case VtlbError::kCookie:
    case VtlbError::kCount:
      printf("[ERROR] get vtlb_head data failed! ");
      return;
    case VtlbError::kNone:
      break;
  }
  for (uint32_t i = 0; i < v.count; ++i)
    if (v.entries[i].type == 2) {
      if (v.entries[i].size >= 2)
        write_u16(image, size, v.entries[i].address, opn);
      return;
    }
}

void write_subsys_id(uint8_t *image, size_t size, uint16_t id, uint32_t u64_at) {
  const uint32_t bc = read_u32(image, size, 0xBC);
  write_u32(image, size, 0xBC, (bc & ~(0xFFFFu << 5)) | static_cast<uint32_t>(id) << 5);
  const uint64_t q = read_u64(image, size, u64_at);
  write_u64(image, size, u64_at, (q & ~(0xFFFFULL << 17)) | static_cast<uint64_t>(id) << 17);
}

namespace {

void set_bit(uint8_t *image, size_t size, uint64_t off, int bit, bool on) {
  const uint32_t v = read_u32(image, size, off);
  write_u32(image, size, off, on ? v | 1u << bit : v & ~(1u << bit));
}

void set_cc_field(uint8_t *image, size_t size, uint32_t value) {
  const uint32_t v = read_u32(image, size, 0xCC);
  write_u32(image, size, 0xCC, (v & ~(0xFu << 5)) | value << 5);
}

// The third "."-separated field of the VBios Version, read as hexadecimal;
// -1 when absent.
long version_third_field(const uint8_t *image, size_t size) {
  const std::string version = text_at(image, size, 0x224, 20);
  size_t pos = 0;
  for (int i = 0; i < 2; ++i) {
    pos = version.find('.', pos);
    if (pos == std::string::npos)
      return -1;
    ++pos;
  }
  const std::string field = version.substr(pos, version.find('.', pos) - pos);
  if (field.empty())
    return -1;
  return strtol(field.c_str(), nullptr, 16);
}

}  // namespace

int modify_buf_base_opn(uint8_t *image, size_t size, uint16_t opn, const opn_patch_opts_t &opts) {
  uint32_t strap = read_u32(image, size, 0x70);
  if (opn != 0x8180) {
    if (opts.xhmi_on) {
      strap &= ~(1u << 4 | 7u << 14);
      strap |= static_cast<uint32_t>(opts.xhmi_code & 7) << 14;
    } else {
      strap |= 1u << 4;
    }
  }
  write_u32(image, size, 0x70, strap);
  uint16_t written = 0, devid = 0, subsys = 0;
  uint32_t link = 0, cc = 0;
  bool bit13 = false;
  switch (opn) {
    case 0x8180:
      written = 0x8180, link = 0, devid = 0x51B7, subsys = 0x51B7, cc = 6, bit13 = true;
      break;
    case 0x8176:
      written = 0x8176, link = 0x00010001, devid = 0x54B7, subsys = 0x54B7, cc = 7;
      break;
    case 0x8181:
      written = 0x8181, link = 0, devid = 0x56B7, subsys = 0x56B7, cc = 6, bit13 = true;
      break;
    case 0x8171: {
      const long third = version_third_field(image, size);
      link = 0x00010001, devid = 0x55B7, cc = 7;
      const uint32_t fuse = opts.rate_fuse & 0x300;
      if (fuse != 0 && opts.update_opn)
        printf("INFO: fuse_gc_rate_flag=0x%x\n", fuse);
      if (third < 0 || third >= 0x1000)
        written = 0x8171, subsys = 0x55B7;
      else if (fuse == 0)
        written = 0x8180, subsys = 0x55C7;
      else
        written = 0x8171, subsys = 0x55D7;
      break;
    }
    default:
      printf("ERROR: not support opn %x\n", opn);
      return -1;
  }
  write_u32(image, size, 0x64, written);
  write_u32(image, size, 0x68, link);
  write_u32(image, size, 0x6C, link);
  write_u32(image, size, 0x70, read_u32(image, size, 0x70) | 1u << 3);
  set_bit(image, size, 0x74, 11, false);
  set_bit(image, size, 0x90, 9, true);
  write_u16(image, size, 0xAA, devid);
  set_bit(image, size, 0xE0, 13, true);
  set_bit(image, size, 0x104, 13, bit13);
  write_subsys_id(image, size, subsys, 0x114);
  set_cc_field(image, size, cc);
  return 0;
}

int modify_buf_pl_opn(uint8_t *image, size_t size, uint16_t opn) {
  uint32_t link = 0, cc = 0;
  uint16_t id = 0;
  bool bit13 = false;
  switch (opn) {
    case 0x8180:
      link = 0, id = 0x51B7, cc = 6, bit13 = true;
      break;
    case 0x8176:
      link = 0x00010001, id = 0x54B7, cc = 7;
      break;
    case 0x8171:
      link = 0x00010001, id = 0x55B7, cc = 7;
      break;
    default:
      printf("ERROR: not support opn %x\n", opn);
      return -1;
  }
  uint32_t strap = read_u32(image, size, 0x70) | 1u << 3;
  if (opn != 0x8180)
    strap |= 1u << 4;
  write_u32(image, size, 0x70, strap);
  write_u32(image, size, 0x68, link);
  write_u32(image, size, 0x6C, link);
  write_u16(image, size, 0xAA, id);
  const uint32_t bc = read_u32(image, size, 0xBC);
  write_u32(image, size, 0xBC, (bc & ~(0xFFFFu << 5)) | static_cast<uint32_t>(id) << 5);
  set_cc_field(image, size, cc);
  set_bit(image, size, 0x104, 13, bit13);
  set_bit(image, size, 0x74, 11, false);
  set_bit(image, size, 0x90, 9, true);
  set_bit(image, size, 0xE0, 13, true);
  write_u32(image, size, 0x64, opn);
  return 0;
}

int apply_profile_text(uint8_t *buf, size_t size, const std::string &text, int kind, int *line_count) {
  const flash_region_t region = region_of_kind(kind);
  // A firmware job addresses the image itself; a region job the flash, and
  // its buffer holds only that region.
  const uint64_t start = kind == -1 ? 0 : region.addr;
  const uint64_t end = kind == -1 ? kFlashBytes : region.addr + region.len;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() > 255)
      line.resize(255);
    ++*line_count;
    if (line.empty() || line[0] == '\r')
      continue;
    unsigned long address = 0, value = 0;
    if (sscanf(line.c_str(), "%lx,%lx", &address, &value) != 2)
      continue;
    if (value == 0xFFFFFFFF)
      continue;
    if (address >= kFlashBytes || address < start || address + 4 > end) {
      printf("ERROR: ist.addr(0x%x) out of flash range(0x%x)\n", static_cast<uint32_t>(address),
             static_cast<uint32_t>(address >= kFlashBytes ? kFlashBytes : end));
      continue;
    }
    write_u32(buf, size, address - start, static_cast<uint32_t>(value));
  }
  return 0;
}

int modify_buf_base_file(uint8_t *buf, size_t size, const char *profile, int kind, int *line_count) {
  if (profile == nullptr || profile[0] == 0)
    return 0;
  std::ifstream f(profile);
  if (!f) {
    printf("ERROR: open %s failed\n", profile);
    return -1;
  }
  std::stringstream text;
  text << f.rdbuf();
  return apply_profile_text(buf, size, text.str(), kind, line_count);
}

int vbios_head_table_compare(const uint8_t *a, const uint8_t *b, size_t size, vbios_family_t family) {
  Vtlb va, vb;
  const VtlbError ea = read_vtlb(a, size, kFirmwareBytes, va);
  if (ea == VtlbError::kOffset) {
    printf("\t  vtlb_offset invalid!! vtlb_offset=0x%08x\n", va.offset);
    return -1;
  }
  // Image 2's directory is read at image 1's offset.
  const VtlbError eb = read_vtlb_at(b, size, va.offset, vb);
  if (ea != VtlbError::kNone || eb != VtlbError::kNone) {
    printf("\t  ERROR: Get File1 or File2 VBIOS Header FAIL. Can't compare! \n");
    return -1;
  }
  if (va.checksum != vb.checksum) {
    printf("\t  ERROR: VTBLE header checksum difference between File1 and File2\n");
    return -1;
  }
  if (va.count != vb.count) {
    printf("\t  ERROR: Total Entries number difference between File1(%d) and File2(%d) \n", va.count,
           vb.count);
    return -1;
  }
  for (uint32_t i = 0; i < va.count; ++i) {
    const vtlb_entry_t &x = va.entries[i], &y = vb.entries[i];
    if (x.type != y.type) {
      printf("\t  ERROR: VTLB Entries type difference! entry index: %d \n", i);
      return -1;
    }
    if (x.address != y.address || x.size != y.size) {
      printf("\t  ERROR: VTLB Entries(%d) location or size difference! \n", i);
      return -1;
    }
    printf("\t VTLB Entry[%d] type: 0x%04x ", i, x.type);
    if (x.address >= kFirmwareBytes || x.size == 0) {
      printf("*************************** Pass \n");
      printf("\t\tVTLB Entry[%d](address:0x%08x, Size:0x%08x) location exceeded the valid flash data "
             "size(768K), Don't need do compare! \n",
             i, x.address, x.size);
      continue;
    }
    if (blocks_equal(a, b, size, x.address, x.size)) {
      printf("*************************** Pass \n");
      continue;
    }
    printf("*************************** Mismatch \n");
    if (family == FAMILY_QL)
      return -1;
    if (x.type == 2) {
      uint8_t pa[32] = {}, pb[32] = {};
      const size_t n = std::min<size_t>({32, x.size, size - x.address});
      memcpy(pa, a + x.address, n);
      memcpy(pb, b + x.address, n);
      if (memcmp(pa + 4, pb + 4, 20) != 0)
        return -1;
      const uint32_t fa = read_u32(pa, 32, 24), fb = read_u32(pb, 32, 24);
      if (fa != fb) {
        if (((fa ^ fb) >> 9) & 1)
          printf("\t\tOnly The thm flag(0x%08x, 0x%08x) does not match, So there is no need to pay "
                 "attention!\n",
                 fa, fb);
        else
          return -1;
      } else if (read_u16(pa, 32, 0) != read_u16(pb, 32, 0)) {
        printf("\t\tOnly Opn value does not match, Perhaps manually modified while burning VBIOS! \n");
      } else {
        return -1;
      }
    } else if (x.type == 3) {
      printf("\t\tUMC parameter does not match, Perhaps the configuration of UMC was manually modified "
             "while burning VBIOS! \n");
    } else {
      return -1;
    }
  }
  return 0;
}

int vbios_psp_data_compare(const uint8_t *a, const uint8_t *b, size_t size) {
  const uint32_t offset = psp_data_offset(a, size);
  if (offset > kFirmwareBytes) {
    printf("\t  psp_data_offset invalid!! psp_data_offset=0x%08x\n", offset);
    return -1;
  }
  PspDir da, db;
  if (!read_psp(a, size, offset, da) || !read_psp(b, size, offset, db)) {
    printf("\t  ERROR: Get File1 or File2 PSP data FAIL. Can't compare! \n");
    return -1;
  }
  if (da.checksum != db.checksum) {
    printf("\t  ERROR: PSP data header difference between file1 and File2 \n");
    return -1;
  }
  if (da.count != db.count) {
    printf("\t  ERROR: PSP data Total Entries difference between file1(%d) and File2(%d) \n", da.count,
           db.count);
    return -1;
  }
  for (uint32_t i = 0; i < da.count; ++i) {
    const PspDir::Entry &x = da.entries[i], &y = db.entries[i];
    if (x.type != y.type) {
      printf("\t  ERROR: Psp data Entries type difference! entry index: %d \n", i);
      return -1;
    }
    printf("\t PSP data Entry[%d] type: 0x%04x ", i, x.type);
    if (x.address != y.address || x.size != y.size) {
      printf("*************************** Mismatch \n");
      printf("\t\tERROR: Psp data Entries(%d) location or size difference! \n", i);
      return -1;
    }
    if (x.address >= kFirmwareBytes || x.size == 0) {
      printf("*************************** Pass \n");
      printf("\t\tPSP Entry[%d](address: 0x%08x, Size: 0x%08x) Location exceeded the valid flash data "
             "size(768K), Don't need do compare! \n",
             i, static_cast<uint32_t>(x.address), x.size);
      continue;
    }
    if (!blocks_equal(a, b, size, x.address, x.size)) {
      printf("*************************** Mismatch \n");
      return -1;
    }
    printf("*************************** Pass \n");
  }
  return 0;
}

int vbios_compare(const uint8_t *a, const uint8_t *b, size_t size, vbios_family_t family) {
  printf(" Vbios head table: \n");
  const int head = vbios_head_table_compare(a, b, size, family);
  printf(head != 0 ? "\tERROR: Vbios head table compare ............. Mismatch! \n"
                   : "\tSuccess: Vbios head table compare ............. passed! \n");
  printf(" PSP DATA: \n");
  const uint32_t offset = psp_data_offset(a, size);
  const size_t end = std::min<size_t>(kFirmwareBytes, size);
  int psp = 0;
  if (offset <= end && memcmp(a + offset, b + offset, end - offset) == 0) {
    printf("\tSuccess: PSP data compare ................... passed! \n");
  } else {
    psp = vbios_psp_data_compare(a, b, size);
    printf(psp != 0 ? "\tERROR: PSP DATA compare ................... Mismatch! \n"
                    : "\tSuccess: PSP DATA compare ................... passed! \n");
  }
  return head != 0 || psp != 0 ? -1 : 0;
}

int ov_image_compare(const uint8_t *a, const uint8_t *b, size_t size) {
  const uint32_t offset = psp_data_offset(a, size);
  const size_t end = std::min<size_t>(kFirmwareBytes, size);
  for (size_t i = offset; i < end; ++i)
    if (a[i] != b[i]) {
      printf("addr=0x%x,buf1[%x]=0x%x,buf2[%x]=0x%x\n", static_cast<unsigned>(i),
             static_cast<unsigned>(i), a[i], static_cast<unsigned>(i), b[i]);
      printf("ERROR: compare vbios files failed!!!\n");
      return -1;
    }
  printf("SUCCESS: compare vbios files success!!!\n");
  return 0;
}

void fill_ov_listing(const uint8_t *image, size_t size) {
  memset(&vbase, 0, sizeof vbase);
  char opn[16];
  snprintf(opn, sizeof opn, " %-4x", read_u32(image, size, 0x64));
  set_row(vbase, "Product Name", text_at(image, size, 0x18F, 60) + opn, 0x18F, 60);
  set_row(vbase, "VBios Config File", text_at(image, size, 0x239, 12), 0x239, 12);
  set_row(vbase, "VBios P/N", text_at(image, size, 0x164, 16), 0x164, 16);
  set_row(vbase, "VBios Version", text_at(image, size, 0x224, 20), 0x224, 20);
  set_row(vbase, "VBios Date", text_at(image, size, 0x50, 16), 0x50, 16);
  char id[16];
  snprintf(id, sizeof id, "%04x", (read_u32(image, size, 0xBC) >> 5) & 0xFFFF);
  set_row(vbase, "Subsystem ID", id, 0xBC, 4);
}

void print_vbase(const vbase_t &table, const char *format) {
  for (int i = 0; i < table.count; ++i)
    printf(format, table.rows[i].name, ":", table.rows[i].value);
}

env_t ov_file_kind(const uint8_t *image, size_t size) {
  const std::string pn = text_at(image, size, 0x164, 16);
  if (pn.find("Enc") != std::string::npos)
    return ENV_SIGN_ENC;
  if (pn.find("Sign") != std::string::npos)
    return ENV_SIGN;
  return ENV_UNFUSE;
}

bool read_encrypted_header(const uint8_t *file, size_t size, encrypted_header_t *h) {
  h->magic = read_u32(file, size, 0);
  h->plain_len = read_u32(file, size, 4);
  h->lines = read_u32(file, size, 8);
  return size >= 12 && h->magic == kEncryptMagic;
}

int decrypt_sign_image(const uint8_t *file, size_t size, const encrypted_header_t &h, uint8_t *out,
                       uint32_t L, const char *key_pem) {
  // The format leaves no room for a plain part or decrypted lines beyond
  // the image; such a file is refused rather than cut.
  if (h.plain_len > L || kEncryptedSignOffset + static_cast<uint64_t>(h.plain_len) > size) {
    printf("ERROR: vbios file error, encrypted image layout is invalid!!!\n");
    return -1;
  }
  memcpy(out, file + kEncryptedSignOffset, h.plain_len);
  uint32_t filled = h.plain_len;
  size_t pos = kEncryptedSignOffset + h.plain_len;
  for (uint32_t n = 0; n < h.lines && pos < size; ++n) {
    // A line as a 200-byte line reader takes it: up to its newline, at
    // most 199 characters.
    size_t end = pos;
    while (end < size && end - pos < 199 && file[end] != '\n')
      ++end;
    if (end < size && end - pos < 199 && file[end] == '\n')
      ++end;
    const size_t len = end - pos;
    char text[200] = {};
    memcpy(text, file + pos, len);
    pos = end;
    uint8_t block[256] = {};
    const int blen = drv_base64_decode(text, static_cast<int>(len > 0 ? len - 1 : 0), block);
    uint8_t plain[256];
    size_t plain_len = sizeof plain;
    const int rc = blen < 0 ? -3 : drv_decrypt(block, blen, plain, &plain_len, key_pem);
    OPENSSL_cleanse(block, sizeof block);
    if (rc != 0) {
      printf("ERROR: decrypt failed!!!,ret=%d\n", rc);
      return -1;
    }
    if (filled + plain_len > L) {
      printf("ERROR: vbios file error, encrypted image layout is invalid!!!\n");
      return -1;
    }
    memcpy(out + filled, plain, plain_len);
    filled += static_cast<uint32_t>(plain_len);
  }
  const size_t rest = std::min<size_t>(L - filled, size - pos);
  memcpy(out + filled, file + pos, rest);
  return 0;
}

int verify_vbios(int adapter, const char *path, vbios_family_t family) {
  const uint16_t board_opn = drv_get_real_board_opn(adapter);
  if (board_opn == 0) {
    if (family == FAMILY_OV)
      printf("ERROR: Unknown board \n");
    return -1;
  }
  const int type = drv_get_devtype_via_opn(board_opn);
  if (family == FAMILY_OV) {
    if (type == BOARD_ORVIK) {
      uint16_t file_opn = 0;
      if (verify_ov_file(path, &file_opn, true) != 0) {
        printf("ERROR: Verify vbios file failed. Can't get the Opn_value from %s\n", path);
        return -1;
      }
      printf("Orvik board[Efuse chipid: %x]--------Verify vbios file: \n", board_opn);
      return drv_verify_vbios_opn_valu(board_opn, file_opn);
    }
    static const char *const kOther[] = {
        nullptr, nullptr, "ERROR: QZ40 board[Efuse chipid: %x]. Verify vbios file exit! \n",
        "ERROR: QZ40_AI board[Efuse chipid: %x]. Verify vbios file exit! \n",
        "ERROR: VQL board[Efuse chipid: %x]. Verify vbios file exit! \n"};
    if (type >= 2 && type <= 4)
      printf(kOther[type], board_opn);
    else
      printf("ERROR: Unknown board! \n");
    return -1;
  }
  if (type >= 2 && type <= 4) {
    if (verify_vtlb_file(path, family) != 0) {
      printf("\tVerify vbios file failed. Can't get the Opn_value from %s\n", path);
      return -1;
    }
    printf(family == FAMILY_PL ? "QZ40_AI/QZ40 board[Efuse chip opn: %x]. Verify vbios file: \n"
                               : "VQL/PL/WK board[Efuse chip opn: %x]. Verify vbios file: \n",
           board_opn);
    return drv_verify_vbios_opn_valu(board_opn, read_u16(vbios_para, sizeof vbios_para, 0));
  }
  if (type == BOARD_ORVIK) {
    uint16_t file_opn = 0;
    if (verify_ov_file(path, &file_opn, false) != 0) {
      printf("\tVerify vbios file failed. Can't get the Opn_value from %s\n", path);
      return -1;
    }
    printf("Orvik board[Efuse chip opn: %x]--------Verify vbios file: \n", board_opn);
    return drv_verify_vbios_opn_valu(board_opn, file_opn);
  }
  printf("\t Unrecognized ZMU board! verify vbios exit!\n");
  return -1;
}

void verify_vbios_with_adpter(const char *path, vbios_family_t family, bool all, int adapter) {
  auto one = [&](int i) {
    printf("Verify vbios file for ZMU board<adapter idx: %d>: \n", i);
    if (verify_vbios(i, path, family) == 0)
      printf("SUCCESS: adapter %d verify %s PASS, Can update firmware. \n", i, path);
    else
      printf("ERROR: adapter %d verify %s Unusable, Don't update firmware!!!!!! \n", i, path);
  };
  if (!all) {
    one(adapter);
    return;
  }
  ainfo_t info;
  return_ainfo(&info);
  if (info.count > 8) {
    printf("ERROR: current support ZMU num %d\n", info.count);
    return;
  }
  for (int i = 0; i < info.count; ++i) {
    one(i);
    printf("%s\n", std::string(84, '-').c_str());
  }
}
