// SPI flash commands over the ROM controller registers, the firmware
// mailboxes that hand the SPI bus over, and the read-modify-write of the UMC
// parameter record in the board configuration area.
#include "qxmgr/device/device_config.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/delay/delay.h"
#include "qxmgr/device/device_base.h"
#include "util/lwlogger.h"
#include "util/misc.h"

namespace {

constexpr uint32_t kOpWriteEnable = 0x06;
constexpr uint32_t kOpWriteDisable = 0x04;
constexpr uint32_t kOpReadStatus = 0x05;
constexpr uint32_t kOpReadStatus2 = 0x35;
constexpr uint32_t kOpWriteStatus = 0x01;
constexpr uint32_t kOpResetEnable = 0x66;
constexpr uint32_t kOpReset = 0x99;
constexpr uint32_t kOpRead = 0x03;
constexpr uint32_t kOpPageProgram = 0x02;

constexpr uint32_t kCmdNoData = 0;
constexpr uint32_t kCmdReadStatus = 0x40001;   // receive 1 byte
constexpr uint32_t kCmdWriteStatus = 1;        // send 1 byte
constexpr uint32_t kCmdRead256 = 0x70100;      // 3 address bytes, receive 256
constexpr uint32_t kCmdProgram256 = 0x30100;   // 3 address bytes, send 256
constexpr uint32_t kCmdErase = 0x30000;        // 3 address bytes

constexpr int kPageSize = 256;
constexpr int kDoneReads = 1000;
constexpr int kBusyPolls = 1000;
constexpr int kPmfwPolls = 1000;
constexpr int64_t kPmfwPollUs = 10000;
constexpr int64_t kOneSecondUs = 1000000;

// A buffer of the whole configuration area; null, after the message, when
// memory is short.
std::unique_ptr<char[]> NewAreaBuffer() {
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[DeviceConfig::kAreaSize]);
  if (!buffer)
    LW_ERROR("Malloc buffer failed, size: %d\n", DeviceConfig::kAreaSize);
  return buffer;
}

}  // namespace

DeviceConfig::DeviceConfig(DeviceBase *device) : device_(device) {}

DeviceConfig::~DeviceConfig() = default;

// A hardware pause: on a simulated machine the board answers at once and
// the pause only moves the simulated clock.
void DeviceConfig::Sleep(int64_t us) {
  if (sleep_)
    sleep_(us);
  else
    platform::DelayUs(us > 0 ? static_cast<uint64_t>(us) : 0);
}

// ---------------------------------------------------------------------------
// ECC mode and memory-I/O voltage.

std::string DeviceConfig::ToString(EccMode mode) {
  switch (mode) {
    case ECC_ON:
      return "on";
    case ECC_OFF:
      return "off";
    case ECC_OFF_STABLE:
      return "stable";
    default:
      return "invalid";
  }
}

std::string DeviceConfig::ToString(MemIOVol vol) {
  switch (vol) {
    case MEMIO_1250MV:
      return "1250mv";
    case MEMIO_1350MV:
      return "1350mv";
    default:
      return "invalid";
  }
}

bool DeviceConfig::SetEccMode(EccMode mode) {
  if (static_cast<uint32_t>(mode) > 1) {
    LW_ERROR("Invalid ecc mode, must be 0(ON) or 1(OFF)\n");
    return false;
  }
  int value = mode;
  return RWConfig(ECC_WRITE, value);
}

bool DeviceConfig::GetEccMode(EccMode &mode) {
  if (device_ == nullptr) {
    LW_ERROR("No device is specified\n");
    return false;
  }
  DeviceFamily family = device_->GetDeviceFamily();
  if (family != FAMILY_PELLAM && family != FAMILY_TORVAN) {
    mode = ECC_ON;
    LW_INFO("The ecc mode of device 0x%x default is on\n", device_->GetDeviceId());
    return true;
  }
  int value = 0;
  bool ok = RWConfig(ECC_READ, value);
  mode = value == 0 ? ECC_ON : value == 1 ? ECC_OFF : ECC_INVALID;
  return ok;
}

bool DeviceConfig::SetMemIOVoltage(MemIOVol vol) {
  if (vol != MEMIO_1250MV && vol != MEMIO_1350MV) {
    LW_ERROR("Invalid memio voltage, must be 1(1250) or 2(1350)\n");
    return false;
  }
  int value = vol;
  return RWConfig(VOL_WRITE, value);
}

bool DeviceConfig::GetMemIOVoltage(MemIOVol &vol) {
  int value = 0;
  bool ok = RWConfig(VOL_READ, value);
  vol = value == 1 ? MEMIO_1250MV : value == 2 ? MEMIO_1350MV : MEMIO_DEFAULT;
  return ok;
}

// ---------------------------------------------------------------------------
// Register access and single flash commands.

bool DeviceConfig::ReadRegister(int64_t addr, uint32_t &value) {
  if (device_ == nullptr) {
    LW_ERROR("No device is specified\n");
    return false;
  }
  return device_->ReadRegister(addr, value);
}

bool DeviceConfig::WriteRegister(int64_t addr, uint32_t value) {
  if (device_ == nullptr) {
    LW_ERROR("No device is specified\n");
    return false;
  }
  return device_->WriteRegister(addr, value);
}

bool DeviceConfig::IssueCommand(uint32_t opcode_addr, uint32_t command) {
  return WriteRegister(kOpcodeAddrReg, opcode_addr) && WriteRegister(kCommandReg, command);
}

bool DeviceConfig::WaitDone() {
  bool done = false;
  for (int i = 0; i < kDoneReads; ++i) {
    uint32_t value = 0;
    if (!ReadRegister(kDoneReg, value))
      return false;
    if (value == 1) {
      done = true;
      break;
    }
  }
  if (!WriteRegister(kDoneReg, 0))
    return false;
  // A command that never finished must not pass for one that did: its data
  // window or its effect on the flash is unknown.
  if (!done) {
    LW_ERROR("ROM wait done timeout\n");
    return false;
  }
  return true;
}

bool DeviceConfig::EnableRomCommand() { return WriteRegister(kRomAccessReg, kRomAccessEnable); }

bool DeviceConfig::EnableFlashWrite() {
  return IssueCommand(kOpWriteEnable, kCmdNoData) && WaitDone();
}

bool DeviceConfig::DisableFlashWrite() {
  return IssueCommand(kOpWriteDisable, kCmdNoData) && WaitDone();
}

bool DeviceConfig::FlashReadStatus(uint32_t &value) {
  return IssueCommand(kOpReadStatus, kCmdReadStatus) && WaitDone() &&
         ReadRegister(kDataReg, value);
}

bool DeviceConfig::FlashReadStatus2(uint32_t &value) {
  return IssueCommand(kOpReadStatus2, kCmdReadStatus) && WaitDone() &&
         ReadRegister(kDataReg, value);
}

bool DeviceConfig::FlashWriteStatus() {
  // The status byte 0x80 travels in the top byte of the first data word.
  return WriteRegister(kDataReg, 0x80000000) && IssueCommand(kOpWriteStatus, kCmdWriteStatus) &&
         WaitDone();
}

bool DeviceConfig::EnableFlashHardwareUnprotected() {
  uint32_t s1 = 0;
  uint32_t s2 = 0;
  if (!FlashReadStatus(s1) || !FlashReadStatus2(s2))
    return false;
  if (s2 & 1)
    LW_WARNING("Enable flash hardware unprotected: SPR1 is 1\n");
  if ((s1 & 0xFC) == 0x80)
    return true;
  return EnableFlashWrite() && FlashWriteStatus();
}

bool DeviceConfig::FlashEnableReset() {
  return IssueCommand(kOpResetEnable, kCmdNoData) && WaitDone();
}

bool DeviceConfig::FlashReset() { return IssueCommand(kOpReset, kCmdNoData); }

bool DeviceConfig::FlashChipReset() {
  if (!EnableRomCommand() || !FlashEnableReset() || !FlashReset() || !FlashWaitBusy(1000, 1000))
    return false;
  Sleep(kOneSecondUs);
  return true;
}

bool DeviceConfig::FlashWaitBusy(int interval_us, int limit) {
  if (!WaitDone())
    return false;
  uint32_t status = 0;
  if (!FlashReadStatus(status))
    return false;
  int polls = 0;
  while (status & 1) {
    if (++polls >= limit) {
      LW_ERROR("Wait flash busy failed\n");
      return false;
    }
    Sleep(interval_us);
    if (!FlashReadStatus(status))
      return false;
  }
  return true;
}

bool DeviceConfig::ReadFlashData(char *buffer, int size) {
  int chunks = size / kPageSize + (size % kPageSize != 0 ? 1 : 0);
  if (chunks <= 0)
    return true;
  for (int k = 0; k < chunks; ++k) {
    uint32_t addr = AreaBase() + static_cast<uint32_t>(kPageSize * k);
    if (!IssueCommand(addr << 8 | kOpRead, kCmdRead256) || !WaitDone())
      return false;
    for (int n = 0; n < kDataRegCount; ++n) {
      uint32_t word = 0;
      if (!ReadRegister(kDataReg + 4 * n, word))
        return false;
      // The first flash byte of each group of four is the low byte.
      memcpy(buffer + kPageSize * k + 4 * n, &word, 4);
    }
  }
  return true;
}

bool DeviceConfig::WriteFlashData(char *buffer) {
  const unsigned char *bytes = reinterpret_cast<const unsigned char *>(buffer);
  for (int i = 0; i < kAreaSize / kPageSize; ++i) {
    if (!EnableFlashWrite())
      return false;
    for (int n = 0; n < kDataRegCount; ++n) {
      const unsigned char *b = bytes + kPageSize * i + 4 * n;
      // Sent bytes go most significant first.
      uint32_t word = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                      static_cast<uint32_t>(b[2]) << 8 | b[3];
      if (!WriteRegister(kDataReg + 4 * n, word))
        return false;
    }
    uint32_t addr = AreaBase() + static_cast<uint32_t>(kPageSize * i);
    if (!IssueCommand(addr << 8 | kOpPageProgram, kCmdProgram256) || !FlashWaitBusy(100, 1000))
      return false;
  }
  return true;
}

bool DeviceConfig::EraseFlashChip(int granularity) {
  uint32_t opcode = 0;
  int pieces = 0;
  uint32_t piece_size = 0;
  uint32_t first_new_piece = 0;
  switch (granularity) {
    case BLOCK_64K:
      opcode = 0xD8, pieces = 1, piece_size = 0x10000, first_new_piece = 11;
      break;
    case BLOCK_32K:
      opcode = 0x52, pieces = 2, piece_size = 0x8000, first_new_piece = 22;
      break;
    case SECTOR_4K:
      opcode = 0x20, pieces = 16, piece_size = 0x1000, first_new_piece = 176;
      break;
    default:
      LW_ERROR("Unkown erase cmd for erase flash\n");
      return false;
  }
  for (int j = 0; j < pieces; ++j) {
    uint32_t index = static_cast<uint32_t>(j) + (is_new_umc_mode_ ? first_new_piece : 0);
    uint32_t addr = piece_size * index;
    if (!EnableFlashWrite())
      return false;
    if (!IssueCommand(addr << 8 | opcode, kCmdErase))
      return false;
    if (!FlashWaitBusy(1000, kBusyPolls)) {
      LW_ERROR("Erase flash failed: %d KB\n", 64);
      return false;
    }
  }

  std::unique_ptr<char[]> check = NewAreaBuffer();
  if (!check)
    return false;
  if (!ReadFlashData(check.get(), kAreaSize))
    return false;
  for (int i = 0; i < kAreaSize; ++i) {
    unsigned char b = static_cast<unsigned char>(check[i]);
    if (b != 0xFF) {
      LW_ERROR("Buf[%d]=0x%x Erase Check failed!!!\n", i, b);
      return false;
    }
  }
  LW_INFO("Erase flase success: %d KB!\n", 64);
  return true;
}

uint16_t DeviceConfig::GetChecksum(const char *buffer, int size) {
  return util::Crc16(0, buffer, size > 0 ? static_cast<size_t>(size) : 0);
}

bool DeviceConfig::WriteCheck(char *buffer, int size) {
  if (size < 0 || size > kAreaSize)
    return false;
  if (!EnableRomCommand())
    return false;
  std::unique_ptr<char[]> readback = NewAreaBuffer();
  if (!readback)
    return false;
  if (!ReadFlashData(readback.get(), size))
    return false;
  if (size != 0) {
    uint16_t src = GetChecksum(buffer, size);
    uint16_t dst = GetChecksum(readback.get(), size);
    if (src != dst) {
      LW_ERROR("Write verified failed, src checksum 0x%04x, dst checksum = 0x%04x\n", src, dst);
      return false;
    }
  }
  LW_INFO("write verified success\n");
  return true;
}

bool DeviceConfig::ChangeSpiClk(int divider) {
  uint32_t value = 0;
  if (!ReadRegister(kSpiClockReg, value))
    return false;
  value = (value & 0x00FFFFFF) | 1u << 28 | (static_cast<uint32_t>(divider) & 0xF) << 24;
  if (divider == 0)
    value |= 0x300000;
  if (!WriteRegister(kSpiClockReg, value))
    return false;
  return ReadRegister(kSpiClockReg, value);
}

// ---------------------------------------------------------------------------
// Firmware mailboxes and the SPI-bus hand-shake.

int DeviceConfig::WaitPmfwDone(int64_t resp_reg) {
  uint32_t value = 0;
  if (!ReadRegister(resp_reg, value))
    return -1;
  for (int reads = 1; value == 0 && reads < kPmfwPolls; ++reads) {
    Sleep(kPmfwPollUs);
    if (!ReadRegister(resp_reg, value))
      return -1;
  }
  if (!ReadRegister(resp_reg, value))
    return -1;
  if (value == 0)
    return -2;
  if (value == 1)
    return 0;
  LW_ERROR("Wait pmfw done failed, return value 0x%x\n", value);
  return -1;
}

int DeviceConfig::SendMsg(int64_t msg_reg, int64_t resp_reg, int64_t arg_reg, uint32_t msg,
                          uint32_t arg) {
  if (!WriteRegister(resp_reg, 0) || !WriteRegister(arg_reg, arg) || !WriteRegister(msg_reg, msg))
    return -1;
  return WaitPmfwDone(resp_reg);
}

int DeviceConfig::SendSmuMsg(uint32_t msg, uint32_t arg) {
  int ret = SendMsg(kSmuMsgReg, kSmuRespReg, kSmuArgReg, msg, arg);
  if (ret == -1)
    LW_ERROR("Send smu msg failed, CMD=0x%x, MSG=31\n", msg);
  return ret;
}

int DeviceConfig::SendUnitMsg(uint32_t msg, uint32_t arg) {
  int ret = SendMsg(kUnitMsgReg, kUnitRespReg, kUnitArgReg, msg, arg);
  if (ret == -1)
    LW_ERROR("Send unit msg failed, CMD=0x%x,MSG=42\n", msg);
  return ret;
}

int DeviceConfig::CheckVersionReply(int64_t arg_reg) {
  uint32_t version = 0;
  if (!ReadRegister(arg_reg, version))
    return -1;
  return (version & 0xFFFFFF) <= kLastPmfwWithoutBus ? 1 : 0;
}

int DeviceConfig::CheckPmfwVersion() {
  int ret = SendSmuMsg(kMsgGetVersion, 0);
  if (ret == 0)
    return CheckVersionReply(kSmuArgReg);
  if (ret != -2)
    return -1;
  ret = SendUnitMsg(kMsgGetVersion, 0);
  if (ret != 0)
    return ret;
  return CheckVersionReply(kUnitArgReg);
}

int DeviceConfig::CheckAndDisablePmfw() {
  uint32_t state = 0;
  if (!ReadRegister(kPmfwStateReg, state))
    return -1;
  if (state != 1)
    return static_cast<int>(state);
  int ret = CheckPmfwVersion();
  if (ret != 0)
    return ret;
  ret = SendSmuMsg(kMsgSpiBus, 0);
  is_pmfw_disable_ = true;
  return ret;
}

int DeviceConfig::SpiBusRequest() {
  int r = CheckAndDisablePmfw();
  if (r == -1) {
    LW_ERROR("Disable pmfw failed\n");
    return -1;
  }
  if (r == -2) {
    LW_WARNING("Check and disable pmfw timeout\n");
    return 2;
  }
  if (r == 0)
    Sleep(kOneSecondUs);
  return r;
}

int DeviceConfig::SpiBusRelease() {
  if (!is_pmfw_disable_)
    return 0;
  is_pmfw_disable_ = false;
  int ret = SendSmuMsg(kMsgSpiBus, 1);
  if (ret == -1) {
    LW_ERROR("Enable pmfw failed\n");
    return -1;
  }
  if (ret == -2) {
    LW_WARNING("Enable pmfw timeout\n");
    return 2;
  }
  return ret;
}

// ---------------------------------------------------------------------------
// The configuration area.

bool DeviceConfig::RWConfig(RWAction action, int &value) {
  is_pmfw_disable_ = false;
  is_new_umc_mode_ = false;

  int request = SpiBusRequest();
  if (request < 0) {
    LW_ERROR("Spi bus request failed\n");
    return false;
  }
  bool result = false;
  if (request == 2) {
    // The firmware did not confirm that it let go of the bus: driving the
    // flash now could collide with it.
    LW_ERROR("Spi bus request failed\n");
  } else if (!FlashChipReset() || !FlashChipReset()) {
    LW_ERROR("Flash reset failed\n");
  } else if (!ChangeSpiClk(3)) {
    LW_ERROR("Change spi clock failed\n");
  } else {
    result = RWConfigFromFlash(action, value);
    if (!result)
      LW_ERROR("read/write ecc mode failed\n");
  }

  int release = SpiBusRelease();
  if (release < 0) {
    LW_ERROR("Spi bus release failed\n");
    return false;
  }
  return result;
}

bool DeviceConfig::RWConfigFromFlash(RWAction action, int &value) {
  std::unique_ptr<char[]> buffer = NewAreaBuffer();
  if (!buffer)
    return false;
  is_new_umc_mode_ = false;
  if (!EnableRomCommand() || !ReadFlashData(buffer.get(), kAreaSize))
    return false;
  VTLB_DIR_ENTRY entry = {};
  if (!GetUmcParaEntry(buffer.get(), &entry))
    return false;
  if (entry.location > 0xFFFF) {
    is_new_umc_mode_ = true;
    memset(buffer.get(), 0, kAreaSize);
    if (!ReadFlashData(buffer.get(), kAreaSize))
      return false;
  }

  bool is_write = action == ECC_WRITE || action == VOL_WRITE;
  std::unique_ptr<char[]> original;
  if (is_write) {
    original = NewAreaBuffer();
    if (!original)
      return false;
    memcpy(original.get(), buffer.get(), kAreaSize);
  }
  if (!DoUmcPara(action, buffer.get(), entry, value))
    return false;
  if (!is_write)
    return true;
  if (memcmp(original.get(), buffer.get(), kAreaSize) == 0) {
    LW_INFO("The config value is not changed, the flash is not rewritten\n");
    return true;
  }

  // The buffer holds the whole new area: a program or verification that
  // fails is repeated from it, erase included.
  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    if (DisableFlashWrite() && EnableFlashHardwareUnprotected() && EraseFlashChip(BLOCK_64K) &&
        WriteFlashData(buffer.get()) && DisableFlashWrite() && WriteCheck(buffer.get(), kAreaSize))
      return true;
    if (attempt < kWriteAttempts)
      LW_WARNING("Write config area failed, try again (%d/%d)\n", attempt + 1, kWriteAttempts);
  }
  LW_ERROR("Write config area failed after %d attempts\n", kWriteAttempts);
  return false;
}

bool DeviceConfig::GetUmcParaEntry(const char *buffer, VTLB_DIR_ENTRY *entry) {
  if (buffer == nullptr || entry == nullptr) {
    LW_ERROR("The args of the %s function is invalid\n", "GetUmcParaEntry");
    return false;
  }
  uint32_t offset = 0;
  memcpy(&offset, buffer + 8, 4);
  if (offset > static_cast<uint32_t>(kAreaSize - sizeof(VTLB_DIR))) {
    LW_ERROR("The vtlb offset is invalid: %d\n", static_cast<int>(offset));
    return false;
  }
  VTLB_DIR dir;
  memcpy(&dir, buffer + offset, sizeof(dir));
  if (dir.header.psp_cookie != kVtlbCookie) {
    LW_ERROR("VBIOS CHECK FAIL: psp_cookie error: 0x%x != 0x%x\n", dir.header.psp_cookie,
             kVtlbCookie);
    return false;
  }
  if (dir.header.total_entries > static_cast<uint32_t>(kVtlbMaxEntries)) {
    LW_ERROR("VBIOS CHECK FAIL: total_entries: 0x%x > 0x%x\n", dir.header.total_entries,
             kVtlbMaxEntries);
    return false;
  }
  for (uint32_t i = 0; i < dir.header.total_entries; ++i) {
    if (dir.psp_entry[i].type == USER_ROM_UMC_PARA_ENTRY_TYPE) {
      *entry = dir.psp_entry[i];
      return true;
    }
  }
  return false;
}

bool DeviceConfig::DoUmcPara(RWAction action, char *buffer, VTLB_DIR_ENTRY entry, int &value) {
  uint32_t base = entry.location > 0xFFFF ? kNewUmcAreaBase : 0;
  uint32_t size = entry.size < sizeof(VTLB_UMC_PARA) ? entry.size : sizeof(VTLB_UMC_PARA);
  bool is_write = action == ECC_WRITE || action == VOL_WRITE;
  // The record, and for a write the byte it changes, must lie in the area.
  uint32_t needed = is_write && size < 4 ? 4 : size;
  if (entry.location < base || entry.location - base > static_cast<uint32_t>(kAreaSize) - needed) {
    LW_ERROR("The umc parameter record at 0x%x is outside the config area\n", entry.location);
    return false;
  }
  uint32_t offset = entry.location - base;
  VTLB_UMC_PARA para = {};
  memcpy(&para, buffer + offset, size);
  switch (action) {
    case ECC_READ:
      value = para.umc_ecc_val;
      LW_INFO("Read ecc value: %d\n", value);
      break;
    case VOL_READ:
      value = para.umc_memio_voltage;
      LW_INFO("Read memio voltage value: %d\n", value);
      break;
    case ECC_WRITE:
      if (value != para.umc_ecc_val)
        buffer[offset + 1] = static_cast<char>(value & 0xFF);
      break;
    case VOL_WRITE:
      if (value != para.umc_memio_voltage)
        buffer[offset + 3] = static_cast<char>(value & 0xFF);
      break;
  }
  return true;
}
