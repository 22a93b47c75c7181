// The context-save-area walk: control stack entries to wave save records.
#include "qxcapture/src/gfx_common.h"

#include <cstring>

namespace {

uint32_t Word(const uint32_t *record, uint64_t index) {
  uint32_t value;
  std::memcpy(&value, record + index, sizeof value);
  return value;
}

uint64_t Pair(const uint32_t *record, uint64_t low_index) {
  return (static_cast<uint64_t>(Word(record, low_index + 1)) << 32) | Word(record, low_index);
}

}  // namespace

bool ReadCwsrHeader(const uint8_t *area, size_t size, context_save_area_header_t &header) {
  if (area == nullptr || size < sizeof header)
    return false;
  std::memcpy(&header, area, sizeof header);
  return true;
}

CwsrWalkStatus WalkContextSaveArea(const uint8_t *area, size_t size, int vgpr_granularity,
                                   std::vector<WaveStateInfo> &waves) {
  context_save_area_header_t header;
  if (!ReadCwsrHeader(area, size, header))
    return CwsrWalkStatus::kOutOfArea;
  if (!CwsrHeaderConsistent(header))
    return CwsrWalkStatus::kBadHeader;
  const uint64_t grain = vgpr_granularity > 0 ? static_cast<uint64_t>(vgpr_granularity) : 4;
  const uint32_t ctl_stack_ndw = header.ctrl_stack_size / 4;
  if (ctl_stack_ndw > 2 &&
      static_cast<uint64_t>(header.ctrl_stack_offset) + uint64_t{ctl_stack_ndw} * 4 > size)
    return CwsrWalkStatus::kOutOfArea;

  // Byte positions inside the area; the records are stacked downwards from
  // wave_state_offset and must end exactly at the area's floor.
  const int64_t floor = int64_t{header.wave_state_offset} - int64_t{header.wave_state_size};
  int64_t cursor = header.wave_state_offset;
  uint64_t vgprs = 0, sgprs = 0, lds_dw = 0;
  const uint32_t *lds = nullptr;
  uint64_t lds_in_force_dw = 0;  // words behind `lds` that belong to its record

  for (uint32_t i = 2; i < ctl_stack_ndw; ++i) {
    uint32_t entry;
    std::memcpy(&entry, area + header.ctrl_stack_offset + uint64_t{i} * 4, sizeof entry);
    if (entry & kCtlIsEvent)
      continue;
    if (entry & kCtlIsState) {
      vgprs = grain * ((entry & 0x3F) + 1);
      sgprs = (entry >> 2) & 0x70;
      lds_dw = (entry >> 2) & 0xFF80;
      continue;
    }
    const bool first = (entry & kCtlFirstWaveInGroup) != 0;
    const uint64_t b = 64 * vgprs + sgprs;
    const uint64_t record_dw = b + 48 + (first ? lds_dw : 0);
    if (cursor > static_cast<int64_t>(size))
      return CwsrWalkStatus::kOutOfArea;
    const int64_t start = cursor - static_cast<int64_t>(record_dw * 4);
    if (start < floor)
      return CwsrWalkStatus::kSizeMismatch;
    if (start < 0)
      return CwsrWalkStatus::kOutOfArea;
    cursor = start;
    // The writer need not align the area, so every word behind these
    // pointers is read with memcpy (here and in the wave text).
    const uint32_t *record = reinterpret_cast<const uint32_t *>(area + start);
    if (first) {
      lds = lds_dw != 0 ? record + b + 32 : nullptr;
      lds_in_force_dw = lds_dw;
    }
    WaveStateInfo wave;
    wave.num_sgprs = static_cast<uint32_t>(sgprs);
    wave.sgprs = record + 64 * vgprs;
    wave.num_vgprs = static_cast<uint32_t>(vgprs);
    wave.num_vgpr_lanes = kWaveFrontSize;
    wave.vgprs = record;
    // A later state entry may announce more LDS than the group's first wave
    // saved; the text never reads past what that record holds.
    wave.lds_size_dw = static_cast<uint32_t>(lds != nullptr && lds_dw > lds_in_force_dw
                                                 ? lds_in_force_dw
                                                 : lds_dw);
    wave.lds = lds;
    wave.regs.m0 = Word(record, b + 0);
    wave.regs.pc = Pair(record, b + 1);
    wave.regs.exec = Pair(record, b + 3);
    wave.regs.status = Word(record, b + 5);
    wave.regs.trapsts = Word(record, b + 6);
    wave.regs.xnack_mask = Pair(record, b + 7);
    wave.regs.mode = Word(record, b + 9);
    wave.regs.hw_id = Word(record, b + 10);
    wave.regs.gpr_alloc = Word(record, b + 11);
    wave.regs.lds_alloc = Word(record, b + 12);
    wave.regs.ib_sts = Word(record, b + 13);
    wave.regs.tba = Pair(record, b + 14) << 8;
    wave.regs.tma = Pair(record, b + 16) << 8;
    const uint32_t ttmp7 = Word(record, b + 23);
    const uint32_t ttmp11 = Word(record, b + 27);
    wave.regs.trap_pc = (static_cast<uint64_t>((ttmp11 >> 7) & 0xFFFF) << 32) | ttmp7;
    waves.push_back(wave);
  }
  return cursor == floor ? CwsrWalkStatus::kOk : CwsrWalkStatus::kSizeMismatch;
}
