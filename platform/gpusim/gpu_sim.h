// A simulated device register space for the device tools' tests: banked
// registers selected through GRBM_GFX_INDEX, the SQ indirect wave window
// with scripted wave slots, the VMID-to-PASID registers, plain registers
// (MEC, SPI, SDMA status) and the BAR's index/data windows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gpusim/board_sim.h"
#include "platform/mmio/mmio.h"

namespace platform::sim {

inline constexpr uint32_t kGrbmGfxIndex = 0x30800;
inline constexpr uint32_t kSqIndIndex = 0x8DE0;
inline constexpr uint32_t kSqIndData = 0x8DE4;
inline constexpr uint32_t kSqCmd = 0x8DEC;
inline constexpr uint32_t kVmidPasidBase = 0x30B0;
inline constexpr uint32_t kNothingAnswered = 0xBEBEBEEF;
// Index/data windows of the register BAR: 0x30/0x34 reach the register
// space, 0x38/0x3C the SMN space.
inline constexpr uint32_t kPcieIndex = 0x30, kPcieData = 0x34;
inline constexpr uint32_t kSmnIndex = 0x38, kSmnData = 0x3C;

// SQ indirect indexes of a wave slot.
inline constexpr uint32_t kSqBusyIndex = 0x08;
inline constexpr uint32_t kSqStatusIndex = 0x12;
inline constexpr uint32_t kSqSgprIndex = 0x200;
inline constexpr uint32_t kSqTtmpIndex = 0x26C;
inline constexpr uint32_t kSqVgprIndex = 0x400;

// One scripted wave slot: its status words by SQ index, its SGPRs and the
// VGPRs of each lane.
struct WaveSlot {
  std::map<uint32_t, uint32_t> words;
  std::vector<uint32_t> sgprs;             // SGPR i; indexes 0x200 + i
  std::vector<uint32_t> ttmps;             // TTMP i; indexes 0x26C + i
  std::vector<std::vector<uint32_t>> vgprs;  // [lane][register]
};

struct SqCommand {
  bool halt;            // DATA 1 halts, 0 resumes
  uint32_t raw;         // the written SQ_CMD value
  uint64_t access;      // the access number at which it was written
};

class GpuSimulator {
 public:
  GpuSimulator(int se_count, int sh_count, int cu_count);

  // The register space: reads and writes by byte offset.  False when an
  // injected failure hits this access.
  bool ReadRegister(uint32_t offset, uint32_t &value);
  bool WriteRegister(uint32_t offset, uint32_t value);

  // Scripting.  A CU with a wave slot (or marked busy) answers; every other
  // CU answers 0xBEBEBEEF.
  WaveSlot &Wave(int se, int sh, int cu, int simd, int wave);
  void SetCuBusy(int se, int sh, int cu, bool busy);
  void SetRegister(uint32_t offset, uint32_t value);
  void SetVmidPasid(int vmid, uint32_t pasid) { SetRegister(kVmidPasidBase + 4 * vmid, pasid); }
  // The access with this number (counting from 1) fails, and with
  // `and_later` every later one too.
  void FailFromAccess(uint64_t access, bool and_later = true) {
    fail_from_ = access;
    fail_later_ = and_later;
  }
  // Called (without the simulator's lock) before each access, with its number.
  void SetAccessHook(std::function<void(uint64_t)> hook) { hook_ = std::move(hook); }
  uint64_t accesses() const { return accesses_; }
  // Puts a board around the device: the addresses it claims are answered
  // by it instead of plain storage.  The board outlives the simulator's use.
  void AttachBoard(BoardSim *board);

  // What happened.
  const std::vector<SqCommand> &sq_commands() const { return sq_commands_; }
  // Every register write in order: offset and value.
  const std::vector<std::pair<uint32_t, uint32_t>> &writes() const { return writes_; }
  bool halted() const { return halted_; }
  uint32_t gfx_index() const { return gfx_index_; }
  uint32_t Register(uint32_t offset) const;
  uint32_t Smn(uint32_t address) const;

  int se_count() const { return se_count_; }
  int sh_count() const { return sh_count_; }
  int cu_count() const { return cu_count_; }

 private:
  using CuKey = std::tuple<int, int, int>;
  struct Cu {
    bool busy = false;
    uint32_t index = 0;  // last SQ_IND_INDEX value
    std::map<std::pair<int, int>, WaveSlot> slots;
  };
  bool Access();
  // The CU that the current GRBM_GFX_INDEX selects, or null for broadcast
  // or an index beyond the device.
  Cu *SelectedCu();
  uint32_t ReadSqData(Cu &cu);

  int se_count_, sh_count_, cu_count_;
  std::map<CuKey, Cu> cus_;
  std::map<uint32_t, uint32_t> registers_;
  std::map<uint32_t, uint32_t> smn_;
  uint32_t gfx_index_ = 0xE0000000;
  uint32_t pcie_index_ = 0, smn_index_ = 0;
  std::vector<SqCommand> sq_commands_;
  std::vector<std::pair<uint32_t, uint32_t>> writes_;
  bool halted_ = false;
  uint64_t accesses_ = 0;
  uint64_t fail_from_ = 0;
  bool fail_later_ = true;
  std::function<void(uint64_t)> hook_;
  BoardSim *board_ = nullptr;
  BoardSim::Space plain_;
  mutable std::mutex lock_;

  friend class SimBar;
};

// The register BAR of a simulated device: offsets 0x30/0x34 and 0x38/0x3C
// are the index/data windows, every other offset a register of that offset.
class SimBar : public Mmio {
 public:
  SimBar(GpuSimulator &gpu, uint64_t size = 0x80000) : gpu_(gpu), size_(size) {}
  uint32_t read32(uint64_t offset) override;
  void write32(uint64_t offset, uint32_t value) override;
  uint64_t size() const override { return size_; }

 private:
  GpuSimulator &gpu_;
  uint64_t size_;
};

}  // namespace platform::sim
