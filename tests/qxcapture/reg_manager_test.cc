// The register layer: catalogue composition, banked accesses on the
// simulated device, chip families and the lazily made back end.
#include "qxcapture/src/register/reg_manager.h"

#include <gtest/gtest.h>

#include "tests/qxcapture/support/reg_sim.h"

namespace {

using capturetest::SimulatedDevice;
using platform::sim::kGrbmGfxIndex;

// Checks how RegManager builds register values from named fields and how it surrounds register
// accesses with bank selection. The catalogue tests use static calls and need no device. The bank
// tests create a SimulatedDevice before the manager, because the manager gets its back end from
// the factory installed at that moment, and then compare the simulator's log of writes with the
// expected order. The back-end tests count factory calls to show when one is made.
TEST(RegisterCatalogue, Composition) {
  int v = 0;
  // SE_INDEX starts at bit 16, so 2 becomes 2 << 16 = 0x20000.
  ASSERT_TRUE(RegManager::GenRegisterValue(0x30800, "SE_INDEX", 2, v));
  EXPECT_EQ(v, 0x20000);
  // The value v is both input and output: it enters as 0x20000, the field is cleared first, and 1
  // << 16 is left. ORing would have given 0x30000.
  ASSERT_TRUE(RegManager::GenRegisterValue(0x30800, "SE_INDEX", 1, v));
  EXPECT_EQ(v, 0x10000) << "a field is replaced, not ORed";
  // 0x1FF is cut to the field's 8 bits, 0xFF, and the SE_INDEX bits already in v stay: 0x10000 |
  // 0xFF = 0x100FF.
  ASSERT_TRUE(RegManager::GenRegisterValue(0x30800, 0, 0x1FF, v));  // INSTANCE_INDEX, 8 bits
  EXPECT_EQ(v, 0x100FF);
  // The bank half of an address is ignored.
  v = 0;
  // INDEX also starts at bit 16 here: 0x12 << 16 = 0x120000.
  ASSERT_TRUE(RegManager::GenRegisterValue((int64_t{0x1FFFFFF} << 32) | 0x8DE0, "INDEX", 0x12, v));
  EXPECT_EQ(static_cast<uint32_t>(v), 0x120000u);

  struct Default {
    int64_t addr;
    uint32_t expect;
  } defaults[] = {
      {0x30800, 0xE0000000},
      {0x4A14, (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 6) | (1u << 8) | (1u << 10) |
                   (1u << 13) | (1u << 14) | (1u << 15) | (1u << 17) | (1u << 18) | (1u << 19) |
                   (1u << 20) | (1u << 22) | (1u << 23) | (1u << 25) | (1u << 26) | (1u << 30)},
      {0x36E00, 0xFFFFF},
  };
  for (const Default &d : defaults) {
    int value = 0;
    ASSERT_TRUE(RegManager::GetRegisterDefaultValue(d.addr, value)) << d.addr;
    EXPECT_EQ(static_cast<uint32_t>(value), d.expect) << d.addr;
  }
}

TEST(RegisterCatalogue, Refusals) {
  int v = 0;
  EXPECT_FALSE(RegManager::GenRegisterValue(0x1234, "X", 1, v));      // no such register
  EXPECT_FALSE(RegManager::GenRegisterValue(0x30, "X", 1, v));        // no field table
  EXPECT_FALSE(RegManager::GenRegisterValue(0x30800, "se_index", 1, v));  // case matters
  EXPECT_FALSE(RegManager::GenRegisterValue(0x30800, nullptr, 1, v));
  EXPECT_FALSE(RegManager::GenRegisterValue(0x30800, -1, 1, v));
  // Field indexes count from 0, so 6 lies past the last field of this register.
  EXPECT_FALSE(RegManager::GenRegisterValue(0x30800, 6, 1, v));
  EXPECT_EQ(RegManager::GetRegister(0), nullptr);
  ASSERT_NE(RegManager::GetRegister(0x9520), nullptr);
  EXPECT_STREQ(RegManager::GetRegister(0x9520)->bits[0].name, "FG_PFIFO_EMPTYb");
  // None of the refused calls above may have changed the output.
  EXPECT_EQ(v, 0);
}

TEST(RegisterBanks, SelectionAroundEachAccess) {
  SimulatedDevice dev(4, 1, 16);
  RegManager mgr(REGRW_DRV);
  dev.gpu.SetRegister(0x9000, 0x55);
  int v = 0;
  ASSERT_TRUE(mgr.ReadRegister(BankedAddress(0x9000, 2, 0, 5), v));
  EXPECT_EQ(v, 0x55);
  // This is a reference to the live log, so the later size checks see new writes without fetching
  // it again. Reads don't appear in it.
  const auto &w = dev.gpu.writes();
  ASSERT_EQ(w.size(), 2u);
  // The bank word holds SE 2 at bit 16, SH 0 and CU 5 in the low byte: 0x00020005. The second
  // write returns to broadcast, so later accesses aren't left on this one CU.
  EXPECT_EQ(w[0], std::make_pair(kGrbmGfxIndex, 0x00020005u));
  EXPECT_EQ(w[1], std::make_pair(kGrbmGfxIndex, 0xE0000000u));

  // The broadcast bank selects once and does not come back.
  ASSERT_TRUE(mgr.WriteRegister((int64_t{kDefaultBank} << 32) | 0x9004, 7));
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[2], std::make_pair(kGrbmGfxIndex, 0xE0000000u));
  EXPECT_EQ(w[3], std::make_pair(0x9004u, 7u));

  struct Bad {
    int64_t addr;
  } bad[] = {{int64_t{0x20005} << 32 | 0x9000},          // no bank flag
             {BankedAddress(0x9000, 4, 0, 0)},           // SE equal to the SE count
             {BankedAddress(0x9000, 0, 1, 0)},           // SH beyond the device
             {BankedAddress(0x9000, 0, 0, 16)}};         // CU beyond the device
  // A refusal has to come before the bank is selected; otherwise a rejected address would still
  // leave a write in the log.
  for (const Bad &b : bad) {
    const size_t before = w.size();
    EXPECT_FALSE(mgr.ReadRegister(b.addr, v));
    EXPECT_EQ(w.size(), before) << "no register is touched";
  }
  // 0xFF is accepted for SE, SH and CU although it is larger than the device's counts, unlike the
  // values above.
  EXPECT_TRUE(mgr.ReadRegister(BankedAddress(0x9000, 0xFF, 0xFF, 0xFF), v));
}

TEST(RegisterBanks, FailedReturnToBroadcastFailsTheAccess) {
  SimulatedDevice dev(4, 1, 16);
  RegManager mgr(REGRW_DRV);
  int v = 0;
  dev.gpu.FailFromAccess(3);  // bank write, read, then the return fails
  // The read itself succeeded, but the result is still reported as a failure because the bank
  // selection was not restored.
  EXPECT_FALSE(mgr.ReadRegister(BankedAddress(0x9000, 1, 0, 1), v));
}

TEST(RegisterManager, BackendIsMadeLazilyAndRetried) {
  int attempts = 0;
  RegManager::SetBackendFactory([&](RegRWMode) -> std::unique_ptr<RegBase> {
    ++attempts;
    return nullptr;
  });
  RegManager mgr(REGRW_SMN);
  EXPECT_EQ(attempts, 0);
  // Each of the three calls below needs a back end and gets null from the factory, so each asks
  // again: a failed attempt is not remembered, and attempts ends at 3.
  EXPECT_EQ(mgr.GetDeviceCount(), -1);
  EXPECT_FALSE(mgr.SetDevice(0));
  EXPECT_EQ(mgr.GetChipFamily(0x66A1), CHIPF_INVALID);
  EXPECT_EQ(attempts, 3);
  // The installed lambda refers to the local attempts, so it must be removed before this function
  // returns.
  RegManager::SetBackendFactory(nullptr);
}

TEST(RegisterManager, ChipFamilies) {
  SimulatedDevice dev(4, 1, 16);
  RegManager mgr(REGRW_DRV);
  struct Case {
    int id;
    ChipFamily family;
  } cases[] = {{0x66A1, CHIPF_VEGA20}, {0x5AB7, CHIPF_ORVIK},  {0x6220, CHIPF_PELLAM},
               {0x6420, CHIPF_NESTA},  {0x66A2, CHIPF_INVALID}, {0, CHIPF_INVALID}};
  for (const Case &c : cases)
    EXPECT_EQ(mgr.GetChipFamily(c.id), c.family) << std::hex << c.id;
  // Six lookups share the back end made by the first one.
  EXPECT_EQ(dev.backends_made, 1);
}

}  // namespace
