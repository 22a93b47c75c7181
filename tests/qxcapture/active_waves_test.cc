// The active-wave capture over the simulated device: the halt window always
// closed by a resume, the wave reads, the targets, the report and the dumps.
#include "qxcapture/src/active_waves.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>

#include "tests/qxcapture/support/reg_sim.h"
#include "tests/support/tool_run.h"

namespace {

using capturetest::SimulatedDevice;
using platform::sim::WaveSlot;
using testsupport::TempDir;

bool Has(const std::string &text, const std::string &piece) {
  return text.find(piece) != std::string::npos;
}

// Two waves of two processes, a slot that answers nothing, and the driver's
// client and memory files.
class Capture : public ::testing::Test {
 protected:
  Capture() : dev_(4, 1, 10) {}
  void SetUp() override {
    WaveSlot &a = dev_.gpu.Wave(0, 0, 1, 2, 3);
    a.words = {{0x12, 0x10060}, {0x14, 0x100123}, {0x15, 0x100}, {0x16, 0x2000},
               {0x18, 0x1000}, {0x19, 0x7F}, {0x27E, 0xFFFFFFFF}};
    a.sgprs.assign(16, 0);
    for (uint32_t i = 0; i < 16; ++i)
      a.sgprs[i] = 0x500 + i;
    a.ttmps.assign(16, 0xD0);
    a.vgprs.assign(64, std::vector<uint32_t>(8));
    for (uint32_t lane = 0; lane < 64; ++lane)
      for (uint32_t r = 0; r < 8; ++r)
        a.vgprs[lane][r] = lane << 8 | r;
    WaveSlot &b = dev_.gpu.Wave(1, 0, 0, 0, 0);
    b.words = {{0x12, 0x2000}, {0x14, 0x202000}, {0x15, 0x0}};
    dev_.gpu.Wave(2, 0, 0, 0, 0).words = {{0x12, 0xBEBEBEEF}};
    dev_.gpu.SetVmidPasid(1, 0x8001);
    dev_.gpu.SetVmidPasid(2, 0x8002);
    root_ = dir_.path();
    setenv("QXSIM_ROOT", root_.c_str(), 1);
    Write("sys/kernel/debug/dri/0/clients",
          "command pid dev master a uid magic\nhipapp 1234 128 y y 1000 0\n"
          "hipapp 1234 128 n y 1000 0\nother 99 128 n y 0 0\n");
    Write("sys/kernel/debug/kfd/process/1234/proc_info",
          "PASID : 0x8001\nProcess vram usage : 2500000\n");
    Write("sys/kernel/debug/kfd/process/99/proc_info", "PASID : 0x8003\nProcess vram usage : 1\n");
    Write("sys/kernel/debug/dri/0/amdgpu_vram_mm",
          "  size: 1000\n  usage: 250\nfree for app: 0\n");
  }
  void TearDown() override { unsetenv("QXSIM_ROOT"); }
  void Write(const std::string &rel, const std::string &text) {
    const std::string path = root_ + "/" + rel;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testsupport::WriteFileText(path, text);
  }
  bool Run(bool top, bool waves, std::string &out, const std::string &targets = "",
           bool no_halt = false, bool no_gprs = false) {
    ActiveWaves capture;
    testing::internal::CaptureStdout();
    const bool ok = capture.Capture(0, false, no_halt, top, waves, no_gprs, targets);
    out = testing::internal::GetCapturedStdout();
    return ok;
  }

  SimulatedDevice dev_;
  TempDir dir_;
  std::string root_;
};

TEST_F(Capture, NothingAskedTouchesNothing) {
  std::string out;
  EXPECT_TRUE(Run(false, false, out));
  EXPECT_EQ(dev_.backends_made, 0);
  EXPECT_EQ(dev_.gpu.accesses(), 0u);
}

TEST_F(Capture, TopReport) {
  std::string out;
  ASSERT_TRUE(Run(true, false, out));
  ASSERT_EQ(dev_.gpu.sq_commands().size(), 2u);
  EXPECT_TRUE(dev_.gpu.sq_commands()[0].halt);
  EXPECT_FALSE(dev_.gpu.sq_commands()[1].halt);
  EXPECT_FALSE(dev_.gpu.halted());
  const char *pieces[] = {
      "|SIMD| 0 1 2 3 | 0 1 2 3 |",
      "|CU  |    0    |    1    |    2    |",
      "|S0H0| - - - - | - - 1 - | - - - - |",
      "|S1H0| 1 - - - | - - - - |",
      "|S3H0| - - - - |",
      "|SEs          CUs          SIMDs        Waves        SGprs        VGprs        LDS   |",
      "|2            2            2            2            ",
      "|VRam                              FVRam                             ZMU             |",
      "|25.00%                           0.00%                            ",
      "|PID     UID     Waves     SGprs     VGprs     LDS       VRam        ZMU       Name  |",
      "|1234    1000    1         ",
      "2.50MB      ",
      "hipapp|",
  };
  for (const char *piece : pieces)
    EXPECT_TRUE(Has(out, piece)) << piece << "\n---\n" << out;
  // One row per process, from its first client line; no row for a PASID
  // that no VMID carries.
  EXPECT_EQ(out.find("|1234 "), out.rfind("|1234 "));
  EXPECT_FALSE(Has(out, "|99 "));
  EXPECT_FALSE(Has(out, "S4H0"));
}

TEST_F(Capture, WaveDumps) {
  std::string out;
  ASSERT_TRUE(Run(false, true, out));
  const char *pieces[] = {
      "se0.sh0.cu1.simd2.wave3\nPC_LO:     0x00001000 PC_HI:     0x0000007F INST_DW0: 0x00000000",
      "EXEC_LO:   0xFFFFFFFF ",
      "MODE:      0x00000000 STATUS:    0x00012060 TRAPSTS:  0x00000000 HW_ID:    0x00100123\n",
      "\nSGPR:\n    s0:0x00000500         s1:0x00000501         s2:0x00000502         s3:0x00000503     \n",
      "   s15:0x0000050F     \nTTMP:\n  s108:0x000000D0     ",
      "\n\nVGPR:\nLane 0\n    v0:0x00000000         v1:0x00000001",
      "Lane 63\n    v0:0x00003F00 ",
      "v7:0x00003F07     \n",
      "se1.sh0.cu0.simd0.wave0\n",
  };
  for (const char *piece : pieces)
    EXPECT_TRUE(Has(out, piece)) << piece << "\n---\n" << out;
  EXPECT_FALSE(Has(out, "se2.sh0")) << "a slot that answers nothing holds no wave";
  EXPECT_FALSE(Has(out, "v8:"));
}

TEST_F(Capture, TargetsAndNoGprs) {
  std::string out;
  ASSERT_TRUE(Run(false, true, out, "0:1:*:3", false, true));
  EXPECT_TRUE(Has(out, "se0.sh0.cu1.simd2.wave3\n"));
  EXPECT_FALSE(Has(out, "se1.sh0"));
  EXPECT_FALSE(Has(out, "SGPR:"));
  ASSERT_TRUE(Run(false, true, out, "3:0:0:0"));
  EXPECT_TRUE(Has(out, "No active waves!\n"));
  // Bad targets fail before anything is halted.
  EXPECT_FALSE(Run(false, true, out, "0:1:4:0"));
  EXPECT_EQ(dev_.gpu.sq_commands().size(), 4u);
}

TEST_F(Capture, NoHaltSendsNoCommand) {
  std::string out;
  ASSERT_TRUE(Run(true, true, out, "", true));
  EXPECT_TRUE(dev_.gpu.sq_commands().empty());
}

TEST_F(Capture, EveryFailureAfterTheHaltResumes) {
  // Find how many accesses a whole run makes, then fail each one in turn.
  std::string out;
  ASSERT_TRUE(Run(true, true, out));
  const uint64_t total = dev_.gpu.accesses();
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(n);
    SimulatedDevice dev(4, 1, 10);
    dev.gpu.Wave(0, 0, 1, 2, 3) = dev_.gpu.Wave(0, 0, 1, 2, 3);
    dev.gpu.Wave(1, 0, 0, 0, 0) = dev_.gpu.Wave(1, 0, 0, 0, 0);
    dev.gpu.FailFromAccess(n, false);
    ActiveWaves capture;
    testing::internal::CaptureStdout();
    capture.Capture(0, false, false, true, true, false, "");
    testing::internal::GetCapturedStdout();
    const auto &cmds = dev.gpu.sq_commands();
    if (!cmds.empty()) {
      EXPECT_TRUE(cmds.front().halt);
      EXPECT_FALSE(cmds.back().halt) << "the device was left halted";
    }
  }
}

std::vector<size_t> g_commands_at_signal;
const platform::sim::GpuSimulator *g_gpu = nullptr;

TEST_F(Capture, SignalsWaitForTheResume) {
  struct sigaction action {}, old {};
  action.sa_handler = [](int) { g_commands_at_signal.push_back(g_gpu->sq_commands().size()); };
  sigaction(SIGTERM, &action, &old);
  g_gpu = &dev_.gpu;
  g_commands_at_signal.clear();
  bool raised = false;
  dev_.gpu.SetAccessHook([&](uint64_t) {
    if (!raised && dev_.gpu.halted()) {
      raised = true;
      raise(SIGTERM);
    }
  });
  std::string out;
  EXPECT_TRUE(Run(true, true, out));
  sigaction(SIGTERM, &old, nullptr);
  ASSERT_TRUE(raised);
  // The signal arrived only once the halt and the resume had both been sent.
  ASSERT_EQ(g_commands_at_signal.size(), 1u);
  EXPECT_EQ(g_commands_at_signal[0], 2u);
}

TEST(WaveTargets, Parse) {
  struct Case {
    const char *text;
    bool ok;
    std::vector<std::tuple<int, int, int, std::vector<int>>> expect;
  } cases[] = {
      {"1:2:*:1", true, {{1, 2, 0, {1}}, {1, 2, 1, {1}}, {1, 2, 2, {1}}, {1, 2, 3, {1}}}},
      {"0:0:0:3,0:0:0:1", true, {{0, 0, 0, {1, 3}}}},
      {",1::2:3:3,", true, {{1, 2, 3, {3}}}},
      {"0:010:0:08", true, {{0, 8, 0, {0}}}},
      {",,,", true, {}},
      {"1:2:3", false, {}},
      {"1:2:4:0", false, {}},
      {"1:2:0:10", false, {}},
      {"a:0:0:0", false, {}},
      {"-1:0:0:0", false, {}},
      {"4:0:0:0", false, {}},
      {"0:10:0:0", false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    TargetMap map;
    EXPECT_EQ(ActiveWaves::ParseTargets(c.text, 4, 10, map), c.ok);
    if (!c.ok)
      continue;
    size_t simds = 0;
    for (const auto &[se, cus] : map)
      for (const auto &[cu, simd_map] : cus)
        simds += simd_map.size();
    EXPECT_EQ(simds, c.expect.size());
    for (const auto &[se, cu, simd, slots] : c.expect)
      EXPECT_EQ(map[se][cu][simd], slots);
  }
  TargetMap all;
  ASSERT_TRUE(ActiveWaves::ParseTargets("*:*:*:*", 2, 3, all));
  EXPECT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1][2][3].size(), 10u);
}

}  // namespace
