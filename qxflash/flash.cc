// SPI flash transfers, SMU messages, chip identity and image crypto.
#include "qxflash/flash.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>

#include "platform/delay/delay.h"
#include "qxflash/common_api.h"
#include "qxflash/interface.h"
#include "qxflash/md5.h"

const nor_flash_t nor_flash[3] = {{0x001440C8, "GD25Q80C", 0x100000},
                                  {0x00142020, "M25P80", 0x100000},
                                  {0x001540C8, "GD25Q16C", 0x100000}};
uint8_t pmfw = 0;

namespace {

const char *chipname[5] = {"Orvik(slave)", "QZ40(slave)", "QZ40_AI(slave)", "QUENLO(slave)", "NULL"};

struct Mailbox {
  uint32_t msg, arg, resp;
};
constexpr Mailbox kMailboxA = {0x3B10530, 0x3B109C4, 0x3B1057C};
constexpr Mailbox kMailboxB = {0x3B10A30, 0x3B109A4, 0x3B109A8};
constexpr uint32_t kPmfwStatus = 0x3B10024;
constexpr uint32_t kLastPmfwWithoutRelease = 0x30401;

constexpr uint32_t kRomClock = 0x5A380, kRomMirror = 0x5A384, kRomControl = 0x5A39C;
constexpr uint32_t kRomDone = 0x5A3A0, kRomCommand = 0x5A3A4, kRomData = 0x5A3A8;
constexpr uint32_t kPage = 256;

// Sends a message and waits up to 1000 x 10 ms: the final response.
uint32_t Exchange(const Mailbox &m, uint32_t msg, uint32_t arg) {
  smn_write32(m.resp, 0);
  smn_write32(m.arg, arg);
  smn_write32(m.msg, msg);
  for (int i = 0; i < 1000 && smn_read32(m.resp) == 0; ++i)
    platform::DelayUs(10000);
  return smn_read32(m.resp);
}

// One ROM controller transfer.  A transfer that never finishes is a
// failure: its data and its effect on the flash are unknown, so nothing may
// be built on it.
bool RomTransfer(uint32_t command, uint32_t control) {
  smn_write32(kRomCommand, command);
  smn_write32(kRomControl, control);
  bool done = false;
  for (int i = 0; i < 1000 && !done; ++i) {
    done = smn_read32(kRomDone) == 1;
    if (!done)
      platform::DelayUs(100);
  }
  smn_write32(kRomDone, 0);
  if (!done)
    printf("WARNING!!!!!! ROM wait done timeout\n");
  return done;
}

bool ReadStatus(uint32_t opcode, uint32_t &status) {
  if (!RomTransfer(opcode, 0x40001))
    return false;
  status = smn_read32(kRomData) & 0xFF;
  return true;
}

bool WriteEnable() { return RomTransfer(0x06, 0); }

int BusyWait(uint64_t pause_us) {
  for (int i = 0; i < 1000; ++i) {
    uint32_t status = 0;
    if (!ReadStatus(0x05, status))
      break;
    if (!(status & 1))
      return 0;
    platform::DelayUs(pause_us);
  }
  printf("ERROR: wait flash busy failed\n");
  return -1;
}

// Judges the answer to the bus release message.
int JudgeRelease(int rc) {
  if (rc == 0) {
    platform::DelayUs(1000000);
    return 0;
  }
  if (rc == -1) {
    printf("ERROR: disable_pmfw failed\n");
    return -1;
  }
  printf("WARNING: check and disable pmfw timeout\n");
  return 2;
}

// Hands the bus back to the firmware when this tool took it.
int HandBack() {
  if (!pmfw)
    return 0;
  const int rc = send_smu_msg(0x50, 1);
  pmfw = 0;
  if (rc == -1) {
    printf("ERROR: enable_pmfw failed\n");
    return -1;
  }
  if (rc == -2) {
    printf("WARNING: enable_pmfw timeout\n");
    return 2;
  }
  return rc;
}

}  // namespace

int send_smu_msg(uint32_t msg, uint32_t arg) {
  const uint32_t resp = Exchange(kMailboxA, msg, arg);
  if (resp == 0)
    return -2;
  if (resp == 1)
    return 0;
  printf("ERROR: MSG_VAL=0x%x\n", resp);
  printf("ERROR: CMD=0x%x,MSG=31\n", msg);
  return -1;
}

int drv_spi_bus_req() {
  const uint32_t status = smn_read32(kPmfwStatus);
  if (status != 1) {
    if (status == 0) {
      platform::DelayUs(1000000);
      return 0;
    }
    if (status == 0xFFFFFFFF) {
      printf("ERROR: disable_pmfw failed\n");
      return -1;
    }
    if (status == 0xFFFFFFFE) {
      printf("WARNING: check and disable pmfw timeout\n");
      return 2;
    }
    return static_cast<int>(status);
  }
  uint32_t version = 0;
  const int rc = send_smu_msg(2, 0);
  if (rc == 0) {
    version = smn_read32(kMailboxA.arg);
  } else if (rc == -2) {
    const uint32_t resp = Exchange(kMailboxB, 2, 0);
    if (resp == 0) {
      printf("WARNING: check and disable pmfw timeout\n");
      return 2;
    }
    if (resp != 1) {
      printf("ERROR: MSG_VAL=0x%x\n", resp);
      printf("ERROR: CMD=0x%x,MSG=42\n", 2);
      printf("ERROR: disable_pmfw failed\n");
      return -1;
    }
    version = smn_read32(kMailboxB.arg);
  } else {
    printf("ERROR: disable_pmfw failed\n");
    return -1;
  }
  if ((version & 0xFFFFFF) <= kLastPmfwWithoutRelease)
    return 1;
  const int release = send_smu_msg(0x50, 0);
  pmfw = 1;
  return JudgeRelease(release);
}

int drv_spi_bus_release() { return HandBack(); }

uint32_t drv_set_spi_clk(uint32_t div) {
  uint32_t v = smn_read32(kRomClock) & 0xFFFFFF;
  if (div == 0)
    v |= 3u << 20;
  v |= div << 24 | 1u << 28;
  smn_write32(kRomClock, v);
  return smn_read32(kRomClock);
}

void drv_flash_set_mirr_cntl(int mode) {
  switch (mode) {
    case 0:
      smn_write32(kRomMirror, 0x2000000);
      break;
    case 1:
      smn_write32(kRomMirror, 0x4000000);
      break;
    case 2:
      smn_write32(kRomMirror, 0);
      break;
    default:
      printf("ERROR: input parameter failed\n");
  }
}

void flash_write_disable() { RomTransfer(0x04, 0); }

void drv_flash_enable_hardware_unprotected() {
  uint32_t s1 = 0, s2 = 0;
  if (!ReadStatus(0x05, s1) || !ReadStatus(0x35, s2))
    return;
  if (s2 & 1)
    printf("WARING:SPR1 is 1\n");
  if ((s1 & 0xFC) == 0x80)
    return;
  if (!WriteEnable())
    return;
  smn_write32(kRomData, 0x80000000);
  RomTransfer(0x01, 1);
}

int drv_flash_chip_reset() {
  smn_write32(kRomMirror, 0x4000000);
  if (!RomTransfer(0x66, 0) || !RomTransfer(0x99, 0))
    return -1;
  if (BusyWait(1000) != 0)
    return -1;
  platform::DelayUs(1000000);
  return 0;
}

int drv_flash_write_data(const uint8_t *buf, uint32_t addr, uint32_t len) {
  for (uint32_t p = 0; p < len / kPage; ++p) {
    SmnHold page_hold;
    if (!WriteEnable())
      return -1;
    const uint8_t *page = buf + kPage * p;
    for (uint32_t k = 0; k < kPage / 4; ++k) {
      const uint8_t *b = page + 4 * k;
      smn_write32(kRomData + 4 * k, static_cast<uint32_t>(b[0]) << 24 |
                                        static_cast<uint32_t>(b[1]) << 16 |
                                        static_cast<uint32_t>(b[2]) << 8 | b[3]);
    }
    if (!RomTransfer((addr + kPage * p) << 8 | 0x02, 0x30100) || BusyWait(100) != 0)
      return -1;
  }
  return 0;
}

int drv_flash_read_data(uint8_t *buf, uint32_t addr, uint32_t len) {
  smn_write32(kRomMirror, 0x4000000);
  const uint32_t pages = (len + kPage - 1) / kPage;
  for (uint32_t p = 0; p < pages; ++p) {
    SmnHold page_hold;
    if (!RomTransfer((addr + kPage * p) << 8 | 0x03, 0x70100))
      return -1;
    for (uint32_t k = 0; k < kPage / 4; ++k) {
      const uint32_t word = smn_read32(kRomData + 4 * k);
      memcpy(buf + kPage * p + 4 * k, &word, 4);
    }
  }
  return 0;
}

int drv_flash_chip_erase(uint32_t addr, uint32_t len, uint8_t opcode, uint32_t unit) {
  if (len == 0)
    return 0;
  const uint32_t blocks = (len + unit - 1) / unit;
  uint32_t block = addr / unit * unit;
  for (uint32_t i = 0; i < blocks; ++i, block += unit) {
    if (!WriteEnable() || !RomTransfer(block << 8 | opcode, 0x30000) || BusyWait(1000) != 0)
      return -1;
  }
  return 0;
}

void drv_get_flashinfo(int die, uint8_t bus_held, flash_info_t *record) {
  set_dieid(static_cast<uint8_t>(die));
  if (!bus_held && drv_spi_bus_req() < 0) {
    printf("ERROR: drv_spi_bus_req failed\n");
    return;
  }
  smn_write32(kRomMirror, 0x4000000);
  record->die = die;
  // A chip outside the table is reported as an unknown chip of no size.
  record->jedec_id = 0;
  snprintf(record->name, sizeof record->name, "%s", "UNKNOWN");
  record->size = 0;
  if (RomTransfer(0x9F, 0x40003)) {
    const uint32_t id = smn_read32(kRomData);
    record->raw_id = id;
    for (const nor_flash_t &chip : nor_flash)
      if (chip.jedec_id == id) {
        record->jedec_id = chip.jedec_id;
        memcpy(record->name, chip.name, sizeof record->name);
        record->size = chip.size;
      }
  }
  if (!bus_held) {
    const int rc = HandBack();
    if (rc == -1)
      printf("ERROR: drv_spi_bus_release failed\n");
  }
}

const char *drv_match_chip_name(uint16_t devid) {
  if (devid == 0)
    return "NULL";
  if ((devid >> 12) == 5)
    return chipname[0];
  switch ((devid >> 8) & 0xF) {
    case 1:
    case 2:
      return drv_get_devtype_via_devid(devid) == 3 ? chipname[2] : chipname[1];
    case 3:
      return chipname[3];
    case 0:
      return chipname[0];
    case 4:
      return chipname[4];
    default:
      printf("deviceid %x error\n", devid);
      return nullptr;
  }
}

int drv_verify_vbios_opn_valu(uint16_t chip_opn, uint16_t file_opn) {
  static const struct {
    int type;
    const char *board;
  } kOrder[] = {{3, "QZ40_AI board"}, {2, "QZ40 board"}, {4, "VQL board"}, {1, "ORVIK board"}};
  const int chip_type = drv_get_devtype_via_opn(chip_opn);
  for (const auto &o : kOrder) {
    if (chip_type != o.type)
      continue;
    if (drv_get_devtype_via_opn(file_opn) == o.type)
      return 0;
    printf("\tERROR: %s Verify vbios failed. OPN val: 0x%x file OPN val: 0x%x \n", o.board,
           chip_opn, file_opn);
    return -1;
  }
  return 0;
}

int drv_decrypt(const uint8_t *in, int inlen, uint8_t *out, size_t *outlen, const char *key_pem) {
  BIO *bio = BIO_new_mem_buf(key_pem, -1);
  if (bio == nullptr) {
    printf("ERROR: BIO new mem buf failed!!\n");
    return -1;
  }
  EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (key == nullptr) {
    printf("ERROR: pem read bio rsa privatekey failed!\n");
    return -2;
  }
  EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key, nullptr);
  size_t room = *outlen;
  const bool ok = ctx != nullptr && EVP_PKEY_decrypt_init(ctx) > 0 &&
                  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0 &&
                  EVP_PKEY_decrypt(ctx, out, &room, in, static_cast<size_t>(inlen)) > 0;
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) {
    printf("ERROR: rsa private decrypt failed! inputlen=%d,output_len=%d\n", inlen,
           static_cast<int>(*outlen));
    return -3;
  }
  *outlen = room;
  return 0;
}

int drv_base64_decode(const char *in, int len, uint8_t *out) {
  if (in == nullptr || out == nullptr || len < 0)
    return -1;
  BIO *b64 = BIO_new(BIO_f_base64());
  BIO *mem = BIO_new_mem_buf(in, len);
  BIO_set_flags(b64, BIO_FLAGS_BASE64_NO_NL);
  BIO *chain = BIO_push(b64, mem);
  const int n = BIO_read(chain, out, len);
  BIO_free_all(chain);
  const int count = n < 0 ? 0 : n;
  out[count] = 0;
  return count;
}

void drv_generate_new_signature(uint8_t *image) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_write(&ctx, image, 1024);
  md5_final(&ctx);
  for (int i = 0; i < 16; ++i)
    image[1024 + i] = ctx.buf[15 - i];
}
