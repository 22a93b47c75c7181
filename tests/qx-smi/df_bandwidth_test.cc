// Data-fabric bandwidth against a model of the fabric's registers: every
// time-stamp read advances the clock and every monitor's count, so each
// pass of the measurement sees a known difference.
#include "qx-smi/smi/df_bandwidth/df_bandwidth.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"

namespace {

// The counters count `per_tick` transactions per time-stamp read; the time
// stamp moves by 100 per read.  Writes are recorded in order.
class FabricModel : public DfRegister {
 public:
  FabricModel(uint32_t per_tick, uint32_t clock_reg, uint32_t step = 100)
      : DfRegister(0x6210, 0), per_tick_(per_tick), clock_(clock_reg), step_(step) {}
  bool Load() override {
    loaded_ = true;
    return DfRegister::Load();
  }
  bool ReadRegister(long addr, uint32_t &value) override {
    if (!loaded_)
      return false;
    if (addr == 0x5C9C8) {
      value = clock_;
    } else if (addr == 0x1D5D0) {
      ++ticks_;
      value = static_cast<uint32_t>(ticks_ * step_);
    } else if (addr == 0x1D5D4) {
      value = 0;
    } else if (per_tick_ != 0 && IsCounterLow(addr)) {
      value = static_cast<uint32_t>(ticks_ * per_tick_);
    } else {
      value = regs_[addr];
    }
    return true;
  }
  bool WriteRegister(long addr, uint32_t value) override {
    writes_.push_back({addr, value});
    regs_[addr] = value;
    return loaded_;
  }
  std::vector<std::pair<long, uint32_t>> writes_;
  std::map<long, uint32_t> regs_;

 private:
  static bool IsCounterLow(long a) {
    const long lows[] = {0x1D448, 0x1D458, 0x1D468, 0x1D478, 0x1D790, 0x1D798, 0x1D7A0, 0x1D7A8};
    for (long l : lows)
      if (a == l)
        return true;
    return false;
  }
  uint64_t per_tick_;
  uint32_t clock_;
  uint32_t step_;
  uint64_t ticks_ = 0;
  bool loaded_ = false;
};

class Fabric : public qxtest::SmiMachine {
 protected:
  utils::LogLevel Level() override { return utils::kLogNone; }
};

TEST_F(Fabric, MonitorConfigurationAndCounters) {
  FabricModel df(0, 16000);
  ASSERT_TRUE(df.Load());
  EXPECT_EQ(df.dfclk(), 1600u);
  df.writes_.clear();
  df.DfPerformanceConfig(1, 0x08, 7, 13);
  // The counter pair is cleared first, then the two control words.
  std::vector<std::pair<long, uint32_t>> expected = {
      {0x1D458, 0}, {0x1D45C, 0}, {0x1D450, 0x400000u | 0x800u | 0x47u}, {0x1D454, 3}};
  EXPECT_EQ(df.writes_, expected);
  df.regs_[0x1D468] = 5;
  df.regs_[0x1D46C] = 2;
  EXPECT_EQ(df.DfGetPerfMonitorCounter(2), (2ull << 32) + 5);
  EXPECT_EQ(GetUnitMask(DF_READ), 0x10u);
  EXPECT_EQ(GetUnitMask(DF_WRITE), 0x08u);
  EXPECT_EQ(GetUnitMask(DF_READ_WRITE), 0x18u);
  df.writes_.clear();
  df.DfPerformanceConfig(8, 0x10, 7, 0);
  df.DfCleanPerfMonitorCounter(-1);
  EXPECT_TRUE(df.writes_.empty()) << "monitors past 7 are refused";
  EXPECT_EQ(df.DfGetPerfMonitorCounter(9), 0u);
  df.DfCleanPerfMonitorCounter(255);
  EXPECT_EQ(df.writes_.size(), 16u);
}

TEST_F(Fabric, BandwidthByMode) {
  // 8 monitors × 3 counts per tick × 1600 MHz × 64 bytes / 100 time units,
  // four passes per sample.
  const double per_pass = 8.0 * 3 * 1600 * 64 / 100;
  struct Case {
    int mode, samples;
    bool ok;
    double r, w, rw;
  };
  const Case cases[] = {
      {DF_READ, 2, true, 4 * per_pass, 0, 0},
      {DF_WRITE, 1, true, 0, 4 * per_pass, 0},
      {DF_READ_WRITE, 3, true, 0, 0, 4 * per_pass},
      {DF_ALL, 1, true, 4 * per_pass, 4 * per_pass, 4 * per_pass},
      {9, 1, true, 4 * per_pass, 4 * per_pass, 4 * per_pass},
      {DF_READ, -2, true, 0, 0, 0},
      {DF_READ, 0, false, -1, -1, -1},
  };
  for (const Case &c : cases) {
    FabricModel df(3, 16000);
    ASSERT_TRUE(df.Load());
    double r = -1, w = -1, rw = -1;
    EXPECT_EQ(df.GetDfBandWidth(c.samples, c.mode, r, w, rw), c.ok) << c.mode << " " << c.samples;
    EXPECT_DOUBLE_EQ(r, c.r) << c.mode;
    EXPECT_DOUBLE_EQ(w, c.w) << c.mode;
    EXPECT_DOUBLE_EQ(rw, c.rw) << c.mode;
  }
}

TEST_F(Fabric, DeviceWithoutRegisterFile) {
  double r = -1, w = -1, rw = -1;
  ::unlink(Path("/sys/kernel/debug/dri/0/amdgpu_regs").c_str());
  EXPECT_EQ(GetMemReadWrite(0, DF_READ, 1, r, w, rw), 1);
  EXPECT_EQ(r, -1);
  // The register file of the simulated machine counts: its fabric time
  // stamp runs and its monitors count, reads at twice the rate of writes.
  EXPECT_EQ(GetMemReadWrite(1, DF_ALL, 2, r, w, rw), 0);
  EXPECT_GT(r, 0.0);
  EXPECT_GT(w, 0.0);
  EXPECT_GT(rw, w);
}

TEST_F(Fabric, AStoppedTimeStampMeasuresNothing) {
  FabricModel df(3, 16000, 0);
  ASSERT_TRUE(df.Load());
  double r = -1, w = -1, rw = -1;
  utils::SetLogLevel(utils::kLogError);
  const qxtest::Captured got = qxtest::Capture([&] { EXPECT_FALSE(df.GetDfBandWidth(10, DF_ALL, r, w, rw)); });
  utils::SetLogLevel(Level());
  // One report for the whole measurement (120 passes), not one per pass,
  // and no figures.
  EXPECT_EQ(got.err, "\033[31mError\033[0m: DfFtscLo get error\n\033[31mError\033[0m: The data fabric time stamp did "
                     "not advance: no bandwidth was measured\n");
  EXPECT_EQ(r, -1);
}

}  // namespace
