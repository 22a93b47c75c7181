// The driver back end on fake trees: node discovery, instance matching and
// the register file's direct and indexed accesses.
#include "qxcapture/src/register/reg_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/abi/zmu_ids.h"
#include "tests/qxcapture/support/fake_tree.h"

namespace {

using capturetest::AddDriInstance;
using capturetest::AddGpuNode;
using capturetest::WriteTreeFile;

// Builds a fake driver tree in a temporary directory and checks what RegDriver makes of it. SetUp
// points QXSIM_ROOT at that directory before the test body runs, so a test writes its nodes and
// instances first and calls Initialize afterwards; TearDown clears the variable again for the
// tests that follow. The checks compare the driver's answers with the numbers put into the tree,
// and open the register file directly to see where writes landed.
class DriverTree : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QXSIM_ROOT", dir_.path().c_str(), 1); }
  void TearDown() override { unsetenv("QXSIM_ROOT"); }
  void CpuNode(int n) {
    WriteTreeFile(dir_.path(), "sys/devices/virtual/kfd/kfd/topology/nodes/" + std::to_string(n) +
                                   "/gpu_id", "0\n");
  }
  testsupport::TempDir dir_;
};

TEST_F(DriverTree, FindsSupportedGpusPastUnsupportedOnes) {
  CpuNode(0);
  AddGpuNode(dir_.path(), 1, 1111, 0x10DE, 0x1234, 0x10);       // another vendor
  AddGpuNode(dir_.path(), 2, 2222, ZMU_VENDOR_ID, 0x9999, 0x20);  // unknown device
  AddGpuNode(dir_.path(), 3, 3333, ZMU_VENDOR_ID, 0x6210, 0x3B);
  AddDriInstance(dir_.path(), 1, 0x20, 16);
  // Bus 0x3B ties this instance to node 3. The file is 0x100000 bytes long, which leaves room for
  // the direct access at 0x7FFFC.
  AddDriInstance(dir_.path(), 2, 0x3B, 0x100000);
  WriteTreeFile(dir_.path(), "sys/kernel/debug/dri/7/name", "lonely\n");
  RegDriver driver;
  ASSERT_TRUE(driver.Initialize());
  ASSERT_EQ(driver.GetDeviceCount(), 1);
  EXPECT_EQ(driver.GetDeviceId(0), 0x6210);
  // No SetDevice call has been made yet, and -1 still leads to the instance on the GPU's bus.
  EXPECT_EQ(driver.GetInstance(-1), 2);
  // The node's properties say array_count 4 and simd_arrays_per_engine 1, which agrees with 4 / 1
  // = 4.
  EXPECT_EQ(driver.GetSECount(0), 4);
  EXPECT_EQ(driver.GetCUCountPerSH(0), 16);
  EXPECT_EQ(driver.GetChipFamily(0x6210), CHIPF_PELLAM);
  EXPECT_FALSE(driver.SetDevice(1));
  EXPECT_EQ(driver.GetDeviceId(1), -1);

  // Registers below 0x80000 sit at their offset; above it they go through
  // the index at 0x30 and the data at 0x34.
  ASSERT_TRUE(driver.Write(0x7FFFC, 0x11223344));
  // This is the first offset past the direct range. In a plain file the index and data words
  // simply stay where they were written, so both can be read back below.
  ASSERT_TRUE(driver.Write(0x80000, 0x55667788));
  const std::string regs = dir_ / "sys/kernel/debug/dri/2/amdgpu_regs";
  const int fd = open(regs.c_str(), O_RDONLY);
  uint32_t at = 0, index = 0, data = 0;
  pread(fd, &at, 4, 0x7FFFC);
  pread(fd, &index, 4, 0x30);
  pread(fd, &data, 4, 0x34);
  close(fd);
  EXPECT_EQ(at, 0x11223344u);
  EXPECT_EQ(index, 0x80000u);
  EXPECT_EQ(data, 0x55667788u);
  int value = 0;
  ASSERT_TRUE(driver.Read(0x7FFFC, value));
  EXPECT_EQ(static_cast<uint32_t>(value), 0x11223344u);
}

TEST_F(DriverTree, Failures) {
  struct Case {
    const char *name;
    void (*build)(const std::string &root);
  } cases[] = {
      {"only CPU nodes",
       [](const std::string &root) {
         WriteTreeFile(root, "sys/devices/virtual/kfd/kfd/topology/nodes/0/gpu_id", "0\n");
         std::filesystem::create_directories(root + "/sys/kernel/debug/dri");
       }},
      {"no matching instance",
       [](const std::string &root) {
         AddGpuNode(root, 0, 5, 0x1002, 0x66A1, 0x3B);
         AddDriInstance(root, 0, 0x3C, 16);
       }},
      {"single-word name",
       [](const std::string &root) {
         AddGpuNode(root, 0, 5, 0x1002, 0x66A1, 0x3B);
         // With a single word there is no dev= part to compare with the GPU on bus 0x3B.
         WriteTreeFile(root, "sys/kernel/debug/dri/0/name", "qxzmu\n");
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one temporary directory, so a node or instance left by the case before could
    // make this one succeed.
    std::filesystem::remove_all(dir_.path() + "/sys");
    c.build(dir_.path());
    RegDriver driver;
    EXPECT_FALSE(driver.Initialize());
    EXPECT_EQ(driver.GetDeviceCount(), 0);
    int v;
    EXPECT_FALSE(driver.Read(0, v));
  }
}

}  // namespace
