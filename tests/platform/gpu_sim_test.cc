// The simulated device register space: banked SQ reads with auto-increment,
// the answer of absent units, recorded halts and resumes, the BAR windows
// and injected failures.
#include "platform/gpusim/gpu_sim.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::sim;

// SQ_IND_INDEX for one wave slot: INDEX, SIMD, WAVE, lane, AUTO_INCR.
uint32_t Index(uint32_t index, uint32_t simd, uint32_t wave, uint32_t lane, bool incr) {
  // The fields are joined without masking, so wave must stay below 16, simd below 4 and lane below
  // 64, or they spill into their neighbours. SIMD 2, wave 5, lane 7 with auto-increment gives
  // 0x11E5 in the low half.
  return index << 16 | (incr ? 1u << 12 : 0) | lane << 6 | simd << 4 | wave;
}

uint32_t Read(GpuSimulator &gpu, uint32_t offset) {
  uint32_t v = 0;
  EXPECT_TRUE(gpu.ReadRegister(offset, v));
  return v;
}

TEST(GpuSimulator, SqWindowOfTheSelectedCu) {
  GpuSimulator gpu(4, 1, 8);
  WaveSlot &slot = gpu.Wave(1, 0, 3, 2, 5);
  slot.words[kSqStatusIndex] = 0x10000;
  slot.sgprs = {10, 11, 12};
  // 64 lanes with two registers each; only lane 7 gets non-zero values, so a read of the wrong
  // lane shows up as 0.
  slot.vgprs.assign(64, std::vector<uint32_t>{0, 0});
  slot.vgprs[7] = {70, 71};
  // Broadcast selects no CU: nothing answers.
  EXPECT_EQ(Read(gpu, kSqIndData), kNothingAnswered);
  // Engine 1 goes in from bit 16 and unit 3 in the low bits, matching the slot filled above.
  gpu.WriteRegister(kGrbmGfxIndex, 1u << 16 | 3);
  gpu.WriteRegister(kSqIndIndex, Index(kSqBusyIndex, 0, 0, 0, false));
  EXPECT_EQ(Read(gpu, kSqIndData), 1u);
  gpu.WriteRegister(kSqIndIndex, Index(kSqSgprIndex, 2, 5, 0, true));
  EXPECT_EQ(Read(gpu, kSqIndData), 10u);
  EXPECT_EQ(Read(gpu, kSqIndData), 11u);
  EXPECT_EQ(Read(gpu, kSqIndData), 12u);
  // The fourth read runs past the three stocked registers and gives 0, not the answer of an absent
  // unit.
  EXPECT_EQ(Read(gpu, kSqIndData), 0u);
  gpu.WriteRegister(kSqIndIndex, Index(kSqVgprIndex, 2, 5, 7, true));
  EXPECT_EQ(Read(gpu, kSqIndData), 70u);
  EXPECT_EQ(Read(gpu, kSqIndData), 71u);
  // Another slot of the CU is empty; another CU answers nothing.
  gpu.WriteRegister(kSqIndIndex, Index(kSqStatusIndex, 0, 0, 0, false));
  EXPECT_EQ(Read(gpu, kSqIndData), 0u);
  gpu.WriteRegister(kGrbmGfxIndex, 1u << 16 | 4);
  EXPECT_EQ(Read(gpu, kSqIndData), kNothingAnswered);
  gpu.WriteRegister(kGrbmGfxIndex, 1u << 16 | 8);  // beyond the device
  EXPECT_EQ(Read(gpu, kSqIndData), kNothingAnswered);
}

TEST(GpuSimulator, HaltAndResumeAreRecorded) {
  GpuSimulator gpu(1, 1, 1);
  gpu.Wave(0, 0, 0, 0, 0).words[kSqStatusIndex] = 0x10000;
  gpu.WriteRegister(kSqCmd, 0x111);  // CMD 1, MODE 1, DATA 1: halt
  EXPECT_TRUE(gpu.halted());
  // A unit must be selected before the status read, since under broadcast nothing answers.
  gpu.WriteRegister(kGrbmGfxIndex, 0);
  gpu.WriteRegister(kSqIndIndex, Index(kSqStatusIndex, 0, 0, 0, false));
  // The stored 0x10000 comes back with 0x2000 added while the halt lasts.
  EXPECT_EQ(Read(gpu, kSqIndData), 0x12000u) << "a halted wave shows HALT";
  // Only bit 8, the DATA bit, differs from the halt command.
  gpu.WriteRegister(kSqCmd, 0x011);
  EXPECT_FALSE(gpu.halted());
  ASSERT_EQ(gpu.sq_commands().size(), 2u);
  EXPECT_TRUE(gpu.sq_commands()[0].halt);
  EXPECT_FALSE(gpu.sq_commands()[1].halt);
  EXPECT_LT(gpu.sq_commands()[0].access, gpu.sq_commands()[1].access);
}

TEST(GpuSimulator, BarWindowsAndFailures) {
  GpuSimulator gpu(1, 1, 1);
  SimBar bar(gpu);
  gpu.SetVmidPasid(3, 0x8003);
  // The mapping registers are four bytes apart, so VMID 3 sits at offset 12.
  bar.write32(kPcieIndex, kVmidPasidBase + 12);
  EXPECT_EQ(bar.read32(kPcieData), 0x8003u);
  bar.write32(kSmnIndex, 0x3B10000);
  bar.write32(kSmnData, 0xABCD);
  EXPECT_EQ(gpu.Smn(0x3B10000), 0xABCDu);
  EXPECT_EQ(bar.read32(kSmnData), 0xABCDu);
  bar.write32(0x9000, 5);
  EXPECT_EQ(gpu.Register(0x9000), 5u);
  EXPECT_EQ(bar.read32(bar.size()), 0xFFFFFFFFu);

  const uint64_t next = gpu.accesses() + 1;
  // With false only the numbered access fails; the default used further down keeps every later
  // access failing.
  gpu.FailFromAccess(next, false);
  uint32_t v = 0;
  EXPECT_FALSE(gpu.ReadRegister(0x9000, v));
  EXPECT_TRUE(gpu.ReadRegister(0x9000, v));
  gpu.FailFromAccess(gpu.accesses() + 1);
  EXPECT_FALSE(gpu.WriteRegister(0x9000, 1));
  EXPECT_FALSE(gpu.ReadRegister(0x9000, v));
}

}  // namespace
