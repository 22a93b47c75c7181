// The driverless back end on a fake PCI tree: discovery past functions whose
// config space can't be read, the BAR found in the resource file, decoding
// switched on, and registers reached through the index/data window of the
// function's mapped resource5 file.
#include "qxcapture/src/register/reg_smn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/abi/zmu_ids.h"
#include "tests/qxcapture/support/fake_tree.h"

namespace {

using capturetest::WriteTreeFile;

constexpr uint64_t kBarBase = 0x10000, kBarSize = 0x1000;

class PciTree : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QXSIM_ROOT", dir_.path().c_str(), 1); }
  void TearDown() override { unsetenv("QXSIM_ROOT"); }
  // A function with this vendor and device id and a command byte.
  void Function(const std::string &bus_id, uint16_t vendor, uint16_t device, uint8_t command,
                int resource_lines = 6) {
    std::string config(64, '\0');
    std::memcpy(&config[0], &vendor, 2);
    std::memcpy(&config[2], &device, 2);
    config[4] = static_cast<char>(command);
    WriteTreeFile(dir_.path(), "sys/bus/pci/devices/" + bus_id + "/config", config);
    std::string resource;
    for (int i = 0; i < resource_lines; ++i) {
      char line[128];
      const unsigned long start = i == 5 ? kBarBase : 0, end = i == 5 ? kBarBase + kBarSize - 1 : 0;
      std::snprintf(line, sizeof line, "0x%016lx 0x%016lx 0x%016lx\n", start, end, 0x40200ul);
      resource += line;
    }
    WriteTreeFile(dir_.path(), "sys/bus/pci/devices/" + bus_id + "/resource", resource);
    const std::string bar = "sys/bus/pci/devices/" + bus_id + "/resource5";
    WriteTreeFile(dir_.path(), bar, "");
    std::filesystem::resize_file(dir_ / bar, kBarSize);
  }
  uint8_t Command(const std::string &bus_id) {
    const std::string config = testsupport::FileText(dir_ / ("sys/bus/pci/devices/" + bus_id + "/config"));
    return static_cast<uint8_t>(config[4]);
  }
  // A register of the BAR of 0000:3b:00.0, by its offset in the BAR.
  uint32_t Bar(uint64_t offset) {
    const int fd = open((dir_ / "sys/bus/pci/devices/0000:3b:00.0/resource5").c_str(), O_RDONLY);
    uint32_t v = 0;
    pread(fd, &v, 4, static_cast<off_t>(offset));
    close(fd);
    return v;
  }
  testsupport::TempDir dir_;
};

TEST_F(PciTree, FindsDevicesAndUsesTheWindow) {
  Function("0000:00:00.0", 0x8086, 0x1234, 0x7);
  Function("0000:3b:00.0", ZMU_VENDOR_ID, 0x6210, 0x0);
  WriteTreeFile(dir_.path(), "sys/bus/pci/devices/0000:3c:00.0/placeholder", "");  // no config
  RegSmn smn;
  ASSERT_TRUE(smn.Initialize());
  ASSERT_EQ(smn.GetDeviceCount(), 1);
  EXPECT_EQ(smn.GetDeviceId(0), 0x6210);
  EXPECT_EQ(smn.GetSECount(0), 8);
  EXPECT_EQ(smn.GetCUCountPerSH(0), 16);
  EXPECT_EQ(smn.GetInstance(0), -1);
  EXPECT_EQ(Command("0000:3b:00.0") & 0x3, 0x3);
  ASSERT_TRUE(smn.Write(0x8DE0, 0x12345));
  EXPECT_EQ(Bar(0x30), 0x8DE0u);
  EXPECT_EQ(Bar(0x34), 0x12345u);
  int value = 0;
  ASSERT_TRUE(smn.Read(0x8DE4, value));
  EXPECT_EQ(Bar(0x30), 0x8DE4u);
  EXPECT_EQ(value, 0x12345);
}

TEST_F(PciTree, Failures) {
  struct Case {
    const char *name;
    int resource_lines;
    bool supported;
  } cases[] = {{"no supported function", 6, false}, {"five resource lines", 5, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "sys");
    Function("0000:3b:00.0", c.supported ? ZMU_VENDOR_ID : 0x8086, 0x6210, 0x3, c.resource_lines);
    RegSmn smn;
    EXPECT_FALSE(smn.Initialize());
    int v = 0;
    EXPECT_FALSE(smn.Read(0, v));
  }
}

}  // namespace
