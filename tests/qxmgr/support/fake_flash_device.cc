// The simulated SPI flash path of one board.
#include "tests/qxmgr/support/fake_flash_device.h"

#include <cstring>

namespace qxtest {

namespace {

constexpr uint32_t kCmdBytesMask = 0xFFFF;
constexpr uint32_t kCmdReceive = 1u << 18;

}  // namespace

FakeFlashDevice::FakeFlashDevice(int vendor_id, int device_id)
    : vendor_id_(vendor_id), device_id_(device_id), flash_(kFlashSize, 0xFF) {
  device_config_.SetSleepFunction([this](int64_t us) { Advance(us); });
}

FakeFlashDevice::~FakeFlashDevice() = default;

DeviceFamily FakeFlashDevice::GetDeviceFamily() {
  return DeviceBase::GetDeviceFamily(vendor_id_, device_id_);
}

void FakeFlashDevice::ClearLogs() {
  messages_.clear();
  command_log_.clear();
  stats_ = Stats{};
  accesses_ = 0;
}

uint32_t FakeFlashDevice::GetRegister(int64_t addr) const {
  auto it = regs_.find(addr);
  return it == regs_.end() ? 0 : it->second;
}

bool FakeFlashDevice::FirmwareOwnsBus() const {
  return firmware_.state == 1 && firmware_.version > DeviceConfig::kLastPmfwWithoutBus &&
         !bus_released_;
}

void FakeFlashDevice::WriteVtlbDirectory(uint32_t dir_offset,
                                         const std::vector<VTLB_DIR_ENTRY> &entries,
                                         uint32_t total, uint32_t cookie) {
  memcpy(&flash_[8], &dir_offset, 4);
  VTLB_DIR dir = {};
  dir.header.psp_cookie = cookie;
  dir.header.total_entries = total;
  for (size_t i = 0; i < entries.size() && i < 15; ++i)
    dir.psp_entry[i] = entries[i];
  if (dir_offset + sizeof(dir) <= flash_.size())
    memcpy(&flash_[dir_offset], &dir, sizeof(dir));
}

void FakeFlashDevice::InstallImage(uint32_t location, uint8_t ecc, uint8_t voltage) {
  WriteVtlbDirectory(0xF000,
                     {{USER_ROM_VBIOS_INFO_ENTRY_TYPE, 64, 0x1000, 0},
                      {USER_ROM_VBIOS_PARA_ENTRY_TYPE, 64, 0x1800, 0},
                      {USER_ROM_UMC_PARA_ENTRY_TYPE, 16, location, 0}},
                     3);
  VTLB_UMC_PARA para = {};
  para.umc_board_val = 0x5A;
  para.umc_ecc_val = ecc;
  para.umc_rate_val = 0x33;
  para.umc_memio_voltage = voltage;
  para.umc_reserved_1 = 0xDEADBEEF;
  memcpy(&flash_[location], &para, sizeof(para));
}

uint32_t *FakeFlashDevice::Cell(int64_t addr) {
  if (addr >= DeviceConfig::kDataReg &&
      addr < DeviceConfig::kDataReg + 4 * DeviceConfig::kDataRegCount)
    return &data_[(addr - DeviceConfig::kDataReg) / 4];
  switch (addr) {
    case DeviceConfig::kSpiClockReg:
      return &spi_clock_;
    case DeviceConfig::kRomAccessReg:
      return &rom_access_;
    case DeviceConfig::kDoneReg:
      return &done_;
    case DeviceConfig::kOpcodeAddrReg:
      return &opcode_addr_;
    case DeviceConfig::kSmuRespReg:
      return &main_resp_;
    case DeviceConfig::kSmuArgReg:
      return &main_arg_;
    case DeviceConfig::kUnitRespReg:
      return &unit_resp_;
    case DeviceConfig::kUnitArgReg:
      return &unit_arg_;
    default:
      return nullptr;
  }
}

bool FakeFlashDevice::ReadRegister(int64_t addr, uint32_t &value) {
  ++accesses_;
  if (fault_ && fault_(false, addr))
    return false;
  if (uint32_t *cell = Cell(addr))
    value = *cell;
  else if (addr == DeviceConfig::kCommandReg)
    value = 0;
  else if (addr == DeviceConfig::kPmfwStateReg)
    value = firmware_.state;
  else
    value = GetRegister(addr);
  return true;
}

bool FakeFlashDevice::WriteRegister(int64_t addr, uint32_t value) {
  ++accesses_;
  if (fault_ && fault_(true, addr))
    return false;
  if (uint32_t *cell = Cell(addr))
    *cell = value;
  else if (addr == DeviceConfig::kCommandReg)
    StartCommand(value);
  else if (addr == DeviceConfig::kSmuMsgReg)
    HandleMailbox(false, value);
  else if (addr == DeviceConfig::kUnitMsgReg)
    HandleMailbox(true, value);
  else
    regs_[addr] = value;
  return true;
}

void FakeFlashDevice::HandleMailbox(bool unit, uint32_t msg) {
  uint32_t &resp = unit ? unit_resp_ : main_resp_;
  uint32_t &arg = unit ? unit_arg_ : main_arg_;
  messages_.push_back({unit, msg, arg});
  if (!(unit ? firmware_.unit_answers : firmware_.main_answers))
    return;
  if (!unit && firmware_.main_response != 1) {
    resp = firmware_.main_response;
    return;
  }
  if (msg == DeviceConfig::kMsgGetVersion) {
    arg = firmware_.version;
  } else if (msg == DeviceConfig::kMsgSpiBus) {
    if (!firmware_.answers_bus_release)
      return;
    bus_released_ = arg == 0;
  }
  resp = 1;
}

// Byte i of the data window as sent: the first byte of each word is its most
// significant one.
uint8_t FakeFlashDevice::DataByteSent(int index) const {
  return static_cast<uint8_t>(data_[index / 4] >> (24 - 8 * (index % 4)));
}

bool FakeFlashDevice::WriteAllowed() {
  if (!wel_) {
    ++stats_.ignored_without_wel;
    return false;
  }
  if (status1_ & 0x7C) {
    ++stats_.ignored_protected;
    wel_ = false;
    return false;
  }
  return true;
}

void FakeFlashDevice::StartCommand(uint32_t command) {
  ++stats_.commands;
  command_log_.push_back(opcode_addr_);
  if (FirmwareOwnsBus())
    ++stats_.bus_conflicts;
  uint32_t opcode = opcode_addr_ & 0xFF;
  uint32_t addr = opcode_addr_ >> 8;
  uint32_t bytes = command & kCmdBytesMask;
  bool receive = (command & kCmdReceive) != 0;
  bool is_status_read = opcode == 0x05 || opcode == 0x35;

  if (Busy() && !is_status_read) {
    ++stats_.ignored_while_busy;
  } else {
    switch (opcode) {
      case 0x06:
        wel_ = true;
        break;
      case 0x04:
        wel_ = false;
        break;
      case 0x05:
      case 0x35: {
        uint8_t status = opcode == 0x05 ? static_cast<uint8_t>((status1_ & ~1u) | (Busy() ? 1 : 0) |
                                                               (wel_ ? 2 : 0))
                                        : status2_;
        if (receive && bytes >= 1)
          data_[0] = status;
        break;
      }
      case 0x01:
        if (!wel_) {
          ++stats_.ignored_without_wel;
          break;
        }
        status1_ = DataByteSent(0) & 0xFC;
        ++stats_.status_writes;
        wel_ = false;
        break;
      case 0x66:
        reset_enabled_ = true;
        break;
      case 0x99:
        if (reset_enabled_) {
          ++stats_.resets;
          wel_ = false;
          busy_until_ = now_us_ + kResetUs;
        }
        reset_enabled_ = false;
        break;
      case 0x03:
        for (uint32_t i = 0; receive && i < bytes && i / 4 < DeviceConfig::kDataRegCount; i += 4) {
          uint32_t word = 0;
          for (uint32_t b = 0; b < 4; ++b)
            word |= static_cast<uint32_t>(flash_[(addr + i + b) % kFlashSize]) << (8 * b);
          data_[i / 4] = word;
        }
        break;
      case 0x02: {
        if (!WriteAllowed())
          break;
        for (uint32_t i = 0; i < bytes && i < 256; ++i) {
          uint8_t byte = DataByteSent(static_cast<int>(i));
          if (corrupt_programs_ > 0 && i == 7)
            byte ^= 0x10;
          uint8_t &cell = flash_[(addr & ~0xFFu) + ((addr + i) & 0xFF)];
          stats_.bits_set_by_program += __builtin_popcount(byte & ~cell & 0xFF);
          cell &= byte;
        }
        if (corrupt_programs_ > 0)
          --corrupt_programs_;
        ++stats_.programs;
        wel_ = false;
        busy_until_ = now_us_ + kProgramUs;
        break;
      }
      case 0xD8:
      case 0x52:
      case 0x20: {
        if (!WriteAllowed())
          break;
        uint32_t size = opcode == 0xD8 ? 0x10000 : opcode == 0x52 ? 0x8000 : 0x1000;
        uint32_t start = addr & ~(size - 1);
        for (uint32_t i = 0; i < size; ++i)
          flash_[(start + i) % kFlashSize] = 0xFF;
        ++stats_.erases;
        wel_ = false;
        busy_until_ = now_us_ + kEraseUs;
        break;
      }
      default:
        break;
    }
  }
  if (!done_never_)
    done_ = 1;
}

}  // namespace qxtest
