// The context-save-area walk: allocations from state entries, LDS of a
// work-group, the header and size checks, and areas that point outside.
#include "qxcapture/src/gfx_common.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/qxcoredump/support/core_writer.h"

namespace {

using coretest::BuildContextSaveArea;
using coretest::CsaEntry;

CsaEntry State(uint32_t v, uint32_t s, uint32_t l) {
  CsaEntry e{CsaEntry::kState};
  e.vgpr_field = v, e.sgpr_field = s, e.lds_field = l;
  return e;
}
CsaEntry Wave(uint32_t hw_id, bool first = false, uint64_t pc = 0x1000) {
  CsaEntry e{CsaEntry::kWave};
  e.wave.hw_id = hw_id, e.wave.first_in_group = first, e.wave.pc = pc;
  e.wave.vgpr_seed = hw_id << 16;
  return e;
}
CsaEntry Event() { return CsaEntry{CsaEntry::kEvent}; }

TEST(ContextSaveArea, DecodesAllocationsAndRegisters) {
  const auto area = BuildContextSaveArea(
      {State(1, 2, 0), Wave(0x10, false, 0x7000123456), Event(), Wave(0x20), State(0, 1, 0),
       Wave(0x30)},
      4);
  std::vector<WaveStateInfo> waves;
  ASSERT_EQ(WalkContextSaveArea(area.data(), area.size(), 4, waves), CwsrWalkStatus::kOk);
  ASSERT_EQ(waves.size(), 3u);
  struct Expect {
    uint32_t vgprs, sgprs, hw_id;
  } expect[] = {{8, 32, 0x10}, {8, 32, 0x20}, {4, 16, 0x30}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(waves[i].num_vgprs, expect[i].vgprs);
    EXPECT_EQ(waves[i].num_sgprs, expect[i].sgprs);
    EXPECT_EQ(waves[i].num_vgpr_lanes, 64u);
    EXPECT_EQ(waves[i].regs.hw_id, expect[i].hw_id);
    EXPECT_EQ(waves[i].regs.m0, 0xA0u);
    EXPECT_EQ(waves[i].lds, nullptr);
    // VGPR r of lane l is word r * 64 + l.
    EXPECT_EQ(waves[i].vgprs[3 * 64 + 5], (expect[i].hw_id << 16) + 3 * 64 + 5);
    EXPECT_EQ(waves[i].sgprs[1], 0x5001u);
  }
  EXPECT_EQ(waves[0].regs.pc, 0x7000123456u);
}

TEST(ContextSaveArea, GranularityMovesEveryLaterRecord) {
  const auto area = BuildContextSaveArea({State(0, 0, 0), Wave(1), Wave(2)}, 8);
  std::vector<WaveStateInfo> waves;
  EXPECT_EQ(WalkContextSaveArea(area.data(), area.size(), 8, waves), CwsrWalkStatus::kOk);
  EXPECT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[1].regs.hw_id, 2u);
  waves.clear();
  // Decoded with the default granularity the records no longer fill the area.
  EXPECT_EQ(WalkContextSaveArea(area.data(), area.size(), 0, waves),
            CwsrWalkStatus::kSizeMismatch);
}

TEST(ContextSaveArea, WorkGroupLdsFollowsItsFirstWave) {
  const auto area = BuildContextSaveArea(
      {State(0, 0, 1), Wave(1, true), Wave(2), State(0, 0, 0), Wave(3, true), Wave(4)}, 4);
  std::vector<WaveStateInfo> waves;
  ASSERT_EQ(WalkContextSaveArea(area.data(), area.size(), 4, waves), CwsrWalkStatus::kOk);
  ASSERT_EQ(waves.size(), 4u);
  ASSERT_NE(waves[0].lds, nullptr);
  EXPECT_EQ(waves[0].lds_size_dw, 128u);
  EXPECT_EQ(waves[0].lds[5], 0x1D50005u);
  EXPECT_EQ(waves[1].lds, waves[0].lds);
  // A first wave with no LDS resets the pointer.
  EXPECT_EQ(waves[2].lds, nullptr);
  EXPECT_EQ(waves[3].lds, nullptr);
}

TEST(ContextSaveArea, LaterStateNeverWidensTheGroupsLds) {
  // The second state entry announces more LDS than the first wave saved.
  const auto area = BuildContextSaveArea({State(0, 0, 1), Wave(1, true), State(0, 0, 8), Wave(2)},
                                         4);
  std::vector<WaveStateInfo> waves;
  ASSERT_EQ(WalkContextSaveArea(area.data(), area.size(), 4, waves), CwsrWalkStatus::kOk);
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[1].lds, waves[0].lds);
  EXPECT_EQ(waves[1].lds_size_dw, 128u);
}

TEST(ContextSaveArea, TrapPcHasAtMost48Bits) {
  auto area = BuildContextSaveArea({State(0, 0, 0), Wave(1)}, 4);
  std::vector<WaveStateInfo> waves;
  ASSERT_EQ(WalkContextSaveArea(area.data(), area.size(), 4, waves), CwsrWalkStatus::kOk);
  // TTMP11 with every bit set, TTMP7 0x12345678.
  const uint64_t b = (reinterpret_cast<const uint8_t *>(waves[0].sgprs) - area.data()) / 4 +
                     waves[0].num_sgprs;
  const uint32_t ttmp7 = 0x12345678, ttmp11 = 0xFFFFFFFF;
  std::memcpy(area.data() + (b + 23) * 4, &ttmp7, 4);
  std::memcpy(area.data() + (b + 27) * 4, &ttmp11, 4);
  waves.clear();
  ASSERT_EQ(WalkContextSaveArea(area.data(), area.size(), 4, waves), CwsrWalkStatus::kOk);
  EXPECT_EQ(waves[0].regs.trap_pc, 0xFFFF12345678ull);
}

TEST(ContextSaveArea, MalformedAreas) {
  struct Case {
    const char *name;
    context_save_area_header_t header;
    std::vector<uint32_t> stack;  // at offset 16
    size_t size;
    CwsrWalkStatus expect;
  };
  const Case cases[] = {
      {"empty stack, empty area", {16, 8, 24, 0}, {0, 0}, 24, CwsrWalkStatus::kOk},
      {"empty stack, non-empty area", {16, 8, 24 + 64, 64}, {0, 0}, 88,
       CwsrWalkStatus::kSizeMismatch},
      {"inconsistent header", {16, 8, 100, 4}, {0, 0}, 100, CwsrWalkStatus::kBadHeader},
      {"control stack past the end", {16, 4000, 4016, 0}, {0, 0, 0}, 64,
       CwsrWalkStatus::kOutOfArea},
      {"records past the end", {16, 12, 28 + 4096, 4096}, {0, 0, 0}, 64,
       CwsrWalkStatus::kOutOfArea},
      {"one dword short", {16, 12, 28 + 48 * 4 - 4, 48 * 4 - 4}, {0, 0, 0}, 28 + 48 * 4,
       CwsrWalkStatus::kSizeMismatch},
      {"shorter than a header", {0, 0, 0, 0}, {}, 8, CwsrWalkStatus::kOutOfArea},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> area(c.size < 16 ? 16 : c.size, 0);
    std::memcpy(area.data(), &c.header, 16);
    for (size_t i = 0; i < c.stack.size() && 16 + 4 * i + 4 <= area.size(); ++i)
      std::memcpy(area.data() + 16 + 4 * i, &c.stack[i], 4);
    std::vector<WaveStateInfo> waves;
    EXPECT_EQ(WalkContextSaveArea(area.data(), c.size, 4, waves), c.expect);
  }
}

TEST(HwId, SeFieldDiffersBetweenTools) {
  const uint32_t hw_id = 0xE000;  // bits 15:13 set
  EXPECT_EQ(HwIdSe(hw_id, 15), 7u);
  EXPECT_EQ(HwIdSe(hw_id, 14), 3u);
  EXPECT_EQ(HwIdCu(0x6F10), 15u);
  EXPECT_EQ(HwIdSimd(0x6F10), 1u);
  EXPECT_EQ(HwIdSh(0x1000), 1u);
}

}  // namespace
