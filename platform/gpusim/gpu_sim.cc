// The simulated device register space.
#include "platform/gpusim/gpu_sim.h"

namespace platform::sim {

namespace {

// Takes `width` bits starting at bit `lo`. `width` must stay below 32, since the mask is built by
// a 32-bit shift. Field(0x00020103, 8, 8) gives 1.
uint32_t Field(uint32_t word, unsigned lo, unsigned width) {
  return (word >> lo) & ((1u << width) - 1);
}

}  // namespace

GpuSimulator::GpuSimulator(int se_count, int sh_count, int cu_count)
    : se_count_(se_count), sh_count_(sh_count), cu_count_(cu_count) {}

// Needs lock_ held. Refused accesses count as well, and fail_from_ 0 means no failure is scripted.
// With fail_from_ 5, access 5 fails; access 6 then succeeds only if fail_later_ is false.
bool GpuSimulator::Access() {
  ++accesses_;
  if (fail_from_ == 0 || accesses_ < fail_from_)
    return true;
  return !(accesses_ == fail_from_ || fail_later_);
}

GpuSimulator::Cu *GpuSimulator::SelectedCu() {
  // GRBM_GFX_INDEX: instance 0-7, SH 8-15, SE 16-23, broadcast bits 29-31.
  if (gfx_index_ & 0xE0000000)
    return nullptr;
  const int inst = static_cast<int>(Field(gfx_index_, 0, 8));
  const int sh = static_cast<int>(Field(gfx_index_, 8, 8));
  const int se = static_cast<int>(Field(gfx_index_, 16, 8));
  if (se >= se_count_ || sh >= sh_count_ || inst >= cu_count_)
    return nullptr;
  // Looks up without creating, so probing an unscripted CU does not make it start answering.
  auto it = cus_.find({se, sh, inst});
  if (it == cus_.end())
    return nullptr;
  return &it->second;
}

uint32_t GpuSimulator::ReadSqData(Cu &cu) {
  // SQ_IND_INDEX: WAVE_ID 0-3, SIMD_ID 4-5, THREAD_ID 6-11, AUTO_INCR 12,
  // INDEX 16-31.
  const uint32_t index = Field(cu.index, 16, 16);
  const int wave = static_cast<int>(Field(cu.index, 0, 4));
  const int simd = static_cast<int>(Field(cu.index, 4, 2));
  const unsigned lane = Field(cu.index, 6, 6);
  // `index` was taken before this step, so the current read uses the old value and the next read
  // the following one. 0x02001000 reads index 0x200 and leaves 0x02011000; the kept low half still
  // has the auto-increment bit set.
  if (Field(cu.index, 12, 1))
    cu.index = (cu.index & 0xFFFF) | ((index + 1) << 16);
  // Busy belongs to the CU and not to a wave, so it is answered before the slot lookup. A CU with
  // a slot reads 1 even if its busy flag is false.
  if (index == kSqBusyIndex)
    return cu.busy || !cu.slots.empty() ? 1 : 0;
  auto it = cu.slots.find({simd, wave});
  if (it == cu.slots.end())
    return 0;
  const WaveSlot &slot = it->second;
  // Open-ended range, so it is tested first: index 0x405 with lane 3 reads vgprs[3][5].
  if (index >= kSqVgprIndex) {
    const uint32_t r = index - kSqVgprIndex;
    if (lane < slot.vgprs.size() && r < slot.vgprs[lane].size())
      return slot.vgprs[lane][r];
    return 0;
  }
  if (index >= kSqTtmpIndex && index < kSqTtmpIndex + 16) {
    const uint32_t t = index - kSqTtmpIndex;
    return t < slot.ttmps.size() ? slot.ttmps[t] : 0;
  }
  // SGPRs end where the TTMPs begin: 0x200 to 0x26B, 108 registers.
  if (index >= kSqSgprIndex && index < kSqTtmpIndex) {
    const uint32_t s = index - kSqSgprIndex;
    return s < slot.sgprs.size() ? slot.sgprs[s] : 0;
  }
  auto word = slot.words.find(index);
  uint32_t value = word != slot.words.end() ? word->second : 0;
  // A halted device shows its waves halted.
  if (index == kSqStatusIndex && halted_ && value != 0)
    value |= 1u << 13;
  return value;
}

bool GpuSimulator::ReadRegister(uint32_t offset, uint32_t &value) {
  // Runs before lock_ is taken because the mutex is not recursive; a hook may therefore call the
  // simulator's own locking methods.
  if (hook_)
    hook_(accesses_ + 1);
  std::lock_guard<std::mutex> hold(lock_);
  if (!Access())
    return false;
  // The SQ window and the bank select are decoded ahead of the board, so an attached board is not
  // asked for these offsets.
  if (offset == kSqIndData) {
    Cu *cu = SelectedCu();
    value = cu != nullptr ? ReadSqData(*cu) : kNothingAnswered;
    return true;
  }
  if (offset == kGrbmGfxIndex) {
    value = gfx_index_;
    return true;
  }
  if (offset == kSqIndIndex) {
    Cu *cu = SelectedCu();
    value = cu != nullptr ? cu->index : 0;
    return true;
  }
  if (board_ != nullptr && board_->Read(offset, value, plain_))
    return true;
  auto it = registers_.find(offset);
  value = it != registers_.end() ? it->second : 0;
  return true;
}

void GpuSimulator::AttachBoard(BoardSim *board) {
  std::lock_guard<std::mutex> hold(lock_);
  board_ = board;
  // Called with the lock held, from inside an access.
  plain_.read = [this](uint32_t a) {
    // Must not take lock_ again. These callbacks reach registers_ even when the board was entered
    // through the SMN window, so such values show up in Register() and not in Smn().
    auto it = registers_.find(a);
    return it != registers_.end() ? it->second : 0u;
  };
  plain_.write = [this](uint32_t a, uint32_t v) { registers_[a] = v; };
}

bool GpuSimulator::WriteRegister(uint32_t offset, uint32_t value) {
  if (hook_)
    hook_(accesses_ + 1);
  std::lock_guard<std::mutex> hold(lock_);
  if (!Access())
    return false;
  // Logged only after Access() agrees, so a write refused by an injected failure leaves no trace
  // and changes nothing.
  writes_.push_back({offset, value});
  switch (offset) {
    case kGrbmGfxIndex:
      gfx_index_ = value;
      return true;
    case kSqIndIndex: {
      // Each CU keeps its own index. With broadcast or an unscripted CU selected the value is
      // dropped, yet the write succeeds.
      if (Cu *cu = SelectedCu())
        cu->index = value;
      return true;
    }
    case kSqCmd: {
      // SQ_CMD: CMD 0-2, MODE 4-6, DATA 8-11.
      const bool halt = Field(value, 8, 4) == 1;
      // Only CMD 1 changes the halt state, for the whole device whatever CU is selected: 0x101
      // halts, 0x001 resumes.
      if (Field(value, 0, 3) == 1) {
        sq_commands_.push_back({halt, value, accesses_});
        halted_ = halt;
      }
      return true;
    }
    default:
      if (board_ == nullptr || !board_->Write(offset, value, plain_))
        registers_[offset] = value;
      return true;
  }
}

// Creates the CU and the slot on first use. Map nodes do not move, so the reference stays valid as
// more slots are added.
WaveSlot &GpuSimulator::Wave(int se, int sh, int cu, int simd, int wave) {
  std::lock_guard<std::mutex> hold(lock_);
  return cus_[{se, sh, cu}].slots[{simd, wave}];
}

// The entry is created whatever the flag, so a CU set to false answers from then on.
void GpuSimulator::SetCuBusy(int se, int sh, int cu, bool busy) {
  std::lock_guard<std::mutex> hold(lock_);
  cus_[{se, sh, cu}].busy = busy;
}

void GpuSimulator::SetRegister(uint32_t offset, uint32_t value) {
  std::lock_guard<std::mutex> hold(lock_);
  registers_[offset] = value;
}

uint32_t GpuSimulator::Register(uint32_t offset) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = registers_.find(offset);
  return it != registers_.end() ? it->second : 0;
}

uint32_t GpuSimulator::Smn(uint32_t address) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = smn_.find(address);
  return it != smn_.end() ? it->second : 0;
}

uint32_t SimBar::read32(uint64_t offset) {
  if (offset + 4 > size_)
    return 0xFFFFFFFF;
  uint32_t value = 0;
  switch (offset) {
    // Index registers are plain latches: touching them is not counted and cannot hit an injected
    // failure, unlike the access through kPcieData.
    case kPcieIndex:
      return gpu_.pcie_index_;
    case kSmnIndex:
      return gpu_.smn_index_;
    case kPcieData:
      return gpu_.ReadRegister(gpu_.pcie_index_, value) ? value : 0xFFFFFFFF;
    // SMN accesses bypass ReadRegister, so they skip the hook, the count and injected failures,
    // and the lock has to be taken here.
    case kSmnData: {
      std::lock_guard<std::mutex> hold(gpu_.lock_);
      if (gpu_.board_ != nullptr && gpu_.board_->Read(gpu_.smn_index_, value, gpu_.plain_))
        return value;
      auto it = gpu_.smn_.find(gpu_.smn_index_);
      return it != gpu_.smn_.end() ? it->second : 0;
    }
    default:
      return gpu_.ReadRegister(static_cast<uint32_t>(offset), value) ? value : 0xFFFFFFFF;
  }
}

void SimBar::write32(uint64_t offset, uint32_t value) {
  if (offset + 4 > size_)
    return;
  switch (offset) {
    case kPcieIndex:
      gpu_.pcie_index_ = value;
      return;
    case kSmnIndex:
      gpu_.smn_index_ = value;
      return;
    case kPcieData:
      // The result is dropped because write32 has no way to report a failure.
      gpu_.WriteRegister(gpu_.pcie_index_, value);
      return;
    case kSmnData: {
      std::lock_guard<std::mutex> hold(gpu_.lock_);
      if (gpu_.board_ == nullptr || !gpu_.board_->Write(gpu_.smn_index_, value, gpu_.plain_))
        gpu_.smn_[gpu_.smn_index_] = value;
      return;
    }
    default:
      gpu_.WriteRegister(static_cast<uint32_t>(offset), value);
      return;
  }
}

}  // namespace platform::sim
