// The board-configuration flash of one device: the SPI ROM controller's
// flash commands, the power-management firmware's SPI-bus hand-shake, the
// VTLB directory with its UMC parameter record, and the ECC mode and
// memory-I/O voltage kept in that record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/abi/qxmgr_protocol.h"

class DeviceBase;

typedef uint32_t PSP_UINT32;
typedef uint8_t PSP_UINT8;

enum _VTLB_ENTRY_TYPE {
  USER_ROM_VBIOS_INFO_ENTRY_TYPE = 1,
  USER_ROM_VBIOS_PARA_ENTRY_TYPE = 2,
  USER_ROM_UMC_PARA_ENTRY_TYPE = 3,
  USER_ROM_TEST_NV_ENTRY_TYPE = 78,
};

#pragma pack(push, 1)
struct VTLB_DIR_HEADER {
  PSP_UINT32 psp_cookie;
  PSP_UINT32 check_sum;
  PSP_UINT32 total_entries;
  PSP_UINT32 reserved;
};

struct VTLB_DIR_ENTRY {
  PSP_UINT32 type;
  PSP_UINT32 size;
  PSP_UINT32 location;
  PSP_UINT32 reserved;
};

struct VTLB_DIR {
  VTLB_DIR_HEADER header;
  VTLB_DIR_ENTRY psp_entry[15];
};

struct VTLB_UMC_PARA {
  PSP_UINT8 umc_board_val;
  PSP_UINT8 umc_ecc_val;
  PSP_UINT8 umc_rate_val;
  PSP_UINT8 umc_memio_voltage;
  PSP_UINT32 umc_reserved_1;
  PSP_UINT32 umc_reserved_2;
  PSP_UINT32 umc_reserved_3;
};
#pragma pack(pop)

static_assert(sizeof(VTLB_DIR) == 256);
static_assert(sizeof(VTLB_UMC_PARA) == 16);

enum ERASE_SIZE {
  BLOCK_64K = 0,
  BLOCK_32K = 1,
  SECTOR_4K = 2,
  ALL_CHIP = 3,
};

class DeviceConfig {
 public:
  enum RWAction {
    ECC_READ = 0,
    ECC_WRITE = 1,
    VOL_READ = 2,
    VOL_WRITE = 3,
  };

  // SPI ROM controller registers.
  static constexpr int64_t kSpiClockReg = 0x5A380;
  static constexpr int64_t kRomAccessReg = 0x5A384;
  static constexpr int64_t kCommandReg = 0x5A39C;
  static constexpr int64_t kDoneReg = 0x5A3A0;
  static constexpr int64_t kOpcodeAddrReg = 0x5A3A4;
  static constexpr int64_t kDataReg = 0x5A3A8;  // 64 registers
  static constexpr int kDataRegCount = 64;
  static constexpr uint32_t kRomAccessEnable = 0x04000000;
  // Power-management firmware.
  static constexpr int64_t kPmfwStateReg = 0x3B10024;
  static constexpr int64_t kSmuMsgReg = 0x3B10530;
  static constexpr int64_t kSmuRespReg = 0x3B1057C;
  static constexpr int64_t kSmuArgReg = 0x3B109C4;
  static constexpr int64_t kUnitMsgReg = 0x3B10A30;
  static constexpr int64_t kUnitRespReg = 0x3B109A8;
  static constexpr int64_t kUnitArgReg = 0x3B109A4;
  static constexpr uint32_t kMsgGetVersion = 2;
  static constexpr uint32_t kMsgSpiBus = 0x50;
  // Newest firmware that drives no SPI bus of its own.
  static constexpr uint32_t kLastPmfwWithoutBus = 0x030401;
  // The configuration area.
  static constexpr int kAreaSize = 0x10000;
  static constexpr uint32_t kNewUmcAreaBase = 0xB0000;
  static constexpr uint32_t kVtlbCookie = 0x424C5456;
  static constexpr int kVtlbMaxEntries = 15;
  // Erase-and-program rounds of one configuration write before giving up.
  static constexpr int kWriteAttempts = 3;

  explicit DeviceConfig(DeviceBase *device);
  virtual ~DeviceConfig();
  DeviceConfig(const DeviceConfig &) = delete;
  DeviceConfig &operator=(const DeviceConfig &) = delete;

  // ECC mode and memory-I/O voltage.
  bool SetEccMode(EccMode mode);
  bool GetEccMode(EccMode &mode);
  bool SetMemIOVoltage(MemIOVol vol);
  bool GetMemIOVoltage(MemIOVol &vol);
  static std::string ToString(EccMode mode);
  static std::string ToString(MemIOVol vol);

  // The board configuration area.
  bool RWConfig(RWAction action, int &value);
  bool RWConfigFromFlash(RWAction action, int &value);
  bool GetUmcParaEntry(const char *buffer, VTLB_DIR_ENTRY *entry);
  bool DoUmcPara(RWAction action, char *buffer, VTLB_DIR_ENTRY entry, int &value);
  int WaitPmfwDone(int64_t resp_reg);
  int SendSmuMsg(uint32_t msg, uint32_t arg);
  int SendUnitMsg(uint32_t msg, uint32_t arg);
  int CheckPmfwVersion();
  int CheckAndDisablePmfw();
  int SpiBusRequest();
  int SpiBusRelease();

  // SPI flash commands.
  bool ReadRegister(int64_t addr, uint32_t &value);
  bool WriteRegister(int64_t addr, uint32_t value);
  bool WaitDone();
  bool EnableRomCommand();
  bool EnableFlashWrite();
  bool DisableFlashWrite();
  bool FlashReadStatus(uint32_t &value);
  bool FlashReadStatus2(uint32_t &value);
  bool FlashWriteStatus();
  bool EnableFlashHardwareUnprotected();
  bool FlashEnableReset();
  bool FlashReset();
  bool FlashChipReset();
  bool FlashWaitBusy(int interval_us, int limit);
  bool ReadFlashData(char *buffer, int size);
  bool WriteFlashData(char *buffer);
  bool EraseFlashChip(int granularity);
  bool WriteCheck(char *buffer, int size);
  static uint16_t GetChecksum(const char *buffer, int size);
  bool ChangeSpiClk(int divider);

  bool IsNewUmcMode() const { return is_new_umc_mode_; }
  bool IsPmfwDisabled() const { return is_pmfw_disable_; }
  // Replaces the pauses of the flash and firmware sequences (microseconds);
  // a simulated device advances its clock instead of sleeping.
  void SetSleepFunction(std::function<void(int64_t)> sleep) { sleep_ = std::move(sleep); }

 private:
  bool IssueCommand(uint32_t opcode_addr, uint32_t command);
  int SendMsg(int64_t msg_reg, int64_t resp_reg, int64_t arg_reg, uint32_t msg, uint32_t arg);
  int CheckVersionReply(int64_t arg_reg);
  uint32_t AreaBase() const { return is_new_umc_mode_ ? kNewUmcAreaBase : 0; }
  void Sleep(int64_t us);

  bool is_pmfw_disable_ = false;
  bool is_new_umc_mode_ = false;
  DeviceBase *device_;
  std::function<void(int64_t)> sleep_;
};
