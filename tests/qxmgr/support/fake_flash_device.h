// A device model of a board's SPI flash path for tests: the SPI ROM
// controller with its command, done and data registers, a NOR flash with
// status registers, write enable and block protection, and the
// power-management firmware with its two mailboxes and its claim on the SPI
// bus.  Time is virtual: it advances only through Advance, which the
// device's DeviceConfig calls instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "qxmgr/device/device_base.h"

namespace qxtest {

class FakeFlashDevice : public DeviceBase {
 public:
  static constexpr uint32_t kFlashSize = 0x100000;

  struct Firmware {
    uint32_t state = 1;            // the firmware state register
    uint32_t version = 0x030402;   // answered on either mailbox
    bool main_answers = true;      // false: the main response stays 0
    bool unit_answers = true;
    uint32_t main_response = 1;    // written when the main mailbox answers
    bool answers_bus_release = true;  // false: message 0x50 goes unanswered
  };

  struct Message {
    bool unit;
    uint32_t msg;
    uint32_t arg;
  };

  struct Stats {
    int commands = 0;          // SPI commands started
    int erases = 0;            // erase commands carried out
    int programs = 0;          // page programs carried out
    int status_writes = 0;
    int resets = 0;
    int bits_set_by_program = 0;  // 0 bits a program tried to turn into 1
    int ignored_while_busy = 0;
    int ignored_without_wel = 0;
    int ignored_protected = 0;
    int bus_conflicts = 0;     // commands while the firmware drives the bus
  };

  FakeFlashDevice(int vendor_id, int device_id);
  ~FakeFlashDevice() override;

  bool Load() override { return true; }
  void UnLoad() override {}
  int GetDeviceId() override { return device_id_; }
  DeviceFamily GetDeviceFamily() override;
  bool ReadRegister(int64_t addr, uint32_t &value) override;
  bool WriteRegister(int64_t addr, uint32_t value) override;

  std::vector<uint8_t> &Flash() { return flash_; }
  // A VTLB directory at dir_offset of the first 64 KiB (its offset stored
  // at byte 8) with the given entries; total is the header's entry count.
  void WriteVtlbDirectory(uint32_t dir_offset, const std::vector<VTLB_DIR_ENTRY> &entries,
                          uint32_t total, uint32_t cookie = DeviceConfig::kVtlbCookie);
  // A whole image: directory at 0xF000 with entries of types 1, 2 and 3,
  // the UMC record (16 bytes) at location with the two setting bytes.
  void InstallImage(uint32_t location, uint8_t ecc, uint8_t voltage);

  Firmware &Pmfw() { return firmware_; }
  const std::vector<Message> &Messages() const { return messages_; }
  const Stats &GetStats() const { return stats_; }
  // Opcode-and-address words of the SPI commands started, in order.
  const std::vector<uint32_t> &CommandLog() const { return command_log_; }
  void ClearLogs();
  // Register accesses of any kind.
  int RegisterAccesses() const { return accesses_; }

  uint8_t Status1() const { return status1_; }
  void SetStatus(uint8_t status1, uint8_t status2) { status1_ = status1, status2_ = status2; }
  // The done flag never sets.
  void SetDoneNeverSets(bool never) { done_never_ = never; }
  // The next `pages` page programs store their data with one bit flipped.
  void CorruptNextPrograms(int pages) { corrupt_programs_ = pages; }
  // Registers whose accesses fail (return false).
  void SetAccessFault(std::function<bool(bool is_write, int64_t addr)> fault) {
    fault_ = std::move(fault);
  }
  // Any other register: plain storage.
  void SetRegister(int64_t addr, uint32_t value) { regs_[addr] = value; }
  uint32_t GetRegister(int64_t addr) const;

  int64_t Now() const { return now_us_; }
  void Advance(int64_t us) { now_us_ += us; }

  // Busy times of the flash, in microseconds.
  static constexpr int64_t kProgramUs = 300;
  static constexpr int64_t kEraseUs = 40000;
  static constexpr int64_t kResetUs = 50;

 private:
  bool Busy() const { return now_us_ < busy_until_; }
  bool FirmwareOwnsBus() const;
  // The register cells that a read returns and a write stores; null for the
  // registers with rules of their own and for plain storage.
  uint32_t *Cell(int64_t addr);
  // A program or an erase needs write enable and no block protection; a
  // refused one is counted, and a protected one also drops write enable.
  bool WriteAllowed();
  void StartCommand(uint32_t command);
  void HandleMailbox(bool unit, uint32_t msg);
  uint8_t DataByteSent(int index) const;

  int vendor_id_;
  int device_id_;
  std::vector<uint8_t> flash_;
  uint32_t data_[DeviceConfig::kDataRegCount] = {};
  uint32_t opcode_addr_ = 0;
  uint32_t done_ = 0;
  uint32_t spi_clock_ = 0x02000555;
  uint32_t rom_access_ = 0;
  uint8_t status1_ = 0x9C;  // status-register protect and block protect set
  uint8_t status2_ = 0;
  bool wel_ = false;
  bool reset_enabled_ = false;
  bool done_never_ = false;
  bool bus_released_ = false;
  int corrupt_programs_ = 0;
  int64_t now_us_ = 0;
  int64_t busy_until_ = 0;
  int accesses_ = 0;
  Firmware firmware_;
  uint32_t main_resp_ = 0, main_arg_ = 0, unit_resp_ = 0, unit_arg_ = 0;
  std::vector<Message> messages_;
  std::vector<uint32_t> command_log_;
  Stats stats_;
  std::map<int64_t, uint32_t> regs_;
  std::function<bool(bool, int64_t)> fault_;
};

}  // namespace qxtest
