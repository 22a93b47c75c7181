// Wave state records shared by the capture tool and the core-file reader:
// the live wave record, the context-save-area layout and its walk, and the
// bit fields of the wave status registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/abi/mkfd_ioctl.h"

// One live wave as read through the SQ indirect registers: the record the
// driver fills for its wave-info request, and also the record of a core
// file's active-wave array (69,696 bytes, little-endian, no padding).
// VGPRs are lane-major: word lane * 256 + r.
using WaveInfo = mkfd_wave_info_t;
static_assert(sizeof(WaveInfo) == 69696, "WaveInfo is a file record");

inline constexpr unsigned kWaveFrontSize = 64;
inline constexpr unsigned kWaveInfoVgprsPerLane = 256;

// One wave decoded from a context save area.  The pointers borrow into the
// area that was walked and are valid only while it stays mapped.
struct WaveStateInfo {
  uint32_t num_sgprs = 0;
  const uint32_t *sgprs = nullptr;
  uint32_t num_vgprs = 0;
  uint32_t num_vgpr_lanes = 0;
  const uint32_t *vgprs = nullptr;  // register-major: word r * lanes + lane
  uint32_t lds_size_dw = 0;
  const uint32_t *lds = nullptr;
  struct {
    uint64_t pc, trap_pc, exec, xnack_mask, tba, tma;
    uint32_t status, trapsts, m0, mode, hw_id, gpr_alloc, lds_alloc, ib_sts;
  } regs{};
};
using _WaveStateInfo = WaveStateInfo;

// The first 16 bytes of a context save area; offsets from its first byte.
struct context_save_area_header_t {
  uint32_t ctrl_stack_offset;
  uint32_t ctrl_stack_size;
  uint32_t wave_state_offset;  // end (exclusive) of the wave state area
  uint32_t wave_state_size;
};
using CwsrHeader = context_save_area_header_t;
static_assert(sizeof(context_save_area_header_t) == 16, "file record");

// Queue id to the waves saved in its context save area, in control-stack order.
using QueueWaveMap = std::map<uint32_t, std::vector<WaveStateInfo>>;

// Control stack entry bits.
inline constexpr uint32_t kCtlIsState = 1u << 31;
inline constexpr uint32_t kCtlIsEvent = 1u << 30;
inline constexpr uint32_t kCtlFirstWaveInGroup = 1u << 17;

// Extracts bits [lo, hi] of a register word.
constexpr uint32_t Bits(uint32_t word, unsigned hi, unsigned lo) {
  return (word >> lo) & ((hi - lo == 31) ? 0xFFFFFFFFu : ((1u << (hi - lo + 1)) - 1));
}

// Fields of GPR_ALLOC that size a live wave's register arrays.
constexpr uint32_t GprAllocVgprSize(uint32_t gpr_alloc) { return Bits(gpr_alloc, 13, 8); }
constexpr uint32_t GprAllocSgprSize(uint32_t gpr_alloc) { return Bits(gpr_alloc, 27, 24); }

// HW_ID position fields.  The SE field ends at bit 15 in the capture tool and
// at bit 14 in the core-file reader.
constexpr uint32_t HwIdSimd(uint32_t hw_id) { return Bits(hw_id, 5, 4); }
constexpr uint32_t HwIdCu(uint32_t hw_id) { return Bits(hw_id, 11, 8); }
constexpr uint32_t HwIdSh(uint32_t hw_id) { return Bits(hw_id, 12, 12); }
constexpr uint32_t HwIdSe(uint32_t hw_id, unsigned se_high_bit) {
  return Bits(hw_id, se_high_bit, 13);
}

// Why a walk of a context save area stopped.
enum class CwsrWalkStatus {
  kOk,
  kBadHeader,     // control stack does not end where the wave state area begins
  kSizeMismatch,  // the records do not fill the wave state area exactly
  kOutOfArea,     // the header or control stack points outside the area
};

// Walks the context save area of `size` bytes at `area` and appends each
// saved wave to `waves` as soon as it is decoded.  Every read stays inside
// [area, area + size); a granularity of 0 or less means 4.
CwsrWalkStatus WalkContextSaveArea(const uint8_t *area, size_t size, int vgpr_granularity,
                                   std::vector<WaveStateInfo> &waves);

// Reads the header; false when the area is shorter than one.
bool ReadCwsrHeader(const uint8_t *area, size_t size, context_save_area_header_t &header);

// The consistency rule of a header: the wave state area begins where the
// control stack ends (unsigned 32-bit arithmetic).
constexpr bool CwsrHeaderConsistent(const context_save_area_header_t &h) {
  return static_cast<uint32_t>(h.ctrl_stack_offset + h.ctrl_stack_size) ==
         static_cast<uint32_t>(h.wave_state_offset - h.wave_state_size);
}
