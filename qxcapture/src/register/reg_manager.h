// The capture tool's one path to device registers: a lazily created back
// end, a lock around each access, register banks carried in the upper half
// of a 64-bit address, and values composed from the catalogue's fields.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "qxcapture/src/register/reg_base.h"

enum RegRWMode {
  REGRW_SMN = 0,
  REGRW_DRV = 1,
};

inline constexpr int kDefaultBank = 0x1FFFFFF;
inline constexpr int kBankFlag = 0x1000000;

// Bank value of one CU: flag, SE, SH and instance (the CU).
constexpr int64_t BankedAddress(int64_t offset, int se, int sh, int inst) {
  const int64_t bank = kBankFlag | (int64_t{se & 0xFF} << 16) | (int64_t{sh & 0xFF} << 8) |
                       int64_t{inst & 0xFF};
  return (bank << 32) | (offset & 0xFFFFFFFF);
}

class RegManager {
 public:
  // Makes the back end of a mode; tests put a simulated device here.
  using Factory = std::function<std::unique_ptr<RegBase>(RegRWMode)>;
  static void SetBackendFactory(Factory factory);

  explicit RegManager(RegRWMode mode) : regrw_mode_(mode) {}
  virtual ~RegManager();
  RegManager(const RegManager &) = delete;
  RegManager &operator=(const RegManager &) = delete;

  bool SetRWMode(RegRWMode mode);
  bool SetDevice(int n);
  int GetInstance(int n);
  int GetDeviceId(int n);
  int GetSECount(int n);
  int GetSHCountPerSE(int n);
  int GetCUCountPerSH(int n);
  ChipFamily GetChipFamily(int device_id);
  int GetDeviceCount();
  std::unique_ptr<RegBase> CreateRegisterObject();

  bool ReadRegister(int64_t addr, int &value);
  bool WriteRegister(int64_t addr, int value);
  bool Read(int64_t addr, int &value);
  bool Write(int64_t addr, int value);
  bool SetRegisterBank(int bank);

  static const Register *GetRegister(int64_t addr);
  static bool GenRegisterValue(int64_t addr, const char *field, int field_value, int &value);
  static bool GenRegisterValue(int64_t addr, int field_index, int field_value, int &value);
  static bool GetRegisterDefaultValue(int64_t addr, int &value);
  bool SetRegisterDefaultValue(int64_t addr);

 private:
  static const RegBitfield *FieldTable(int64_t addr);
  bool EnsureBackend();
  // Bank selection with the manager's lock held.
  bool SelectBank(int bank);
  bool Access(int64_t addr, bool write, int &value);

  RegRWMode regrw_mode_;
  std::unique_ptr<RegBase> base_reg_;
  std::mutex access_lock_;
};
