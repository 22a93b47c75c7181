// The virtual-device file format: writer and reader.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/mkfd-sim/machine.h"
#include "qx-smi/virtual/dmvirtual.h"

namespace {

// Gives each test an empty directory of its own, so a record name that the test has not written is
// truly absent.
class VdevRecord : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = platform::sim::MakeTempRoot("qxsmi-vdev"); }
  void TearDown() override { platform::sim::RemoveTree(dir_); }
  dmiStatus Read(const std::string &text, virtual_device_info *out) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the reader opens the file. Each call replaces the previous record.
    std::ofstream(dir_ + "/vdev0.conf") << text;
    return ReadVirtualDeviceFile(dir_, "vdev0.conf", out);
  }
  std::string dir_;
};

TEST_F(VdevRecord, WrittenRecordsReadBack) {
  virtual_device_info r{};
  // The bits at both ends of each 64-bit half: 0 and 63 give 0x8000000000000001, and 64 and 127
  // give the same value for the second cu_mask line.
  r.cuMask.set(0).set(63).set(64).set(127);
  r.cuCount = 4;
  r.memLimit = 4095;
  r.device_id = 1;
  r.vdev_id = 9;
  r.pipe_id = 3;
  device_info d{};
  d.pciDomainID = 1;
  d.pciBus = 0x3d;
  d.pciDevice = 2;
  d.pciFunction = 1;
  std::string text = FormatVirtualDeviceFile(r, d);
  EXPECT_EQ(text,
            "PciBusId: 0001:3d:02.1\ncu_mask: 0x8000000000000001\ncu_mask: 0x8000000000000001\ncu_count: 4\n"
            "mem: 4095 MiB\ndevice_id: 1\nvdev_id: 9\npipe_id: 3\nenable: 1\n");
  virtual_device_info back{};
  ASSERT_EQ(Read(text, &back), DMI_STATUS_SUCCESS);
  EXPECT_EQ(back.cuMask, r.cuMask);
  EXPECT_EQ(back.cuCount, 4);
  EXPECT_EQ(back.memLimit, 4095);
  EXPECT_EQ(back.device_id, 1);
  EXPECT_EQ(back.vdev_id, 9);
  EXPECT_EQ(back.pipe_id, 3);
  // The modification time is not part of the text; the reader fills it in itself.
  EXPECT_GT(back.mtime, 0);
}

TEST_F(VdevRecord, ReaderRules) {
  struct Case {
    const char *what;
    std::string text;
    dmiStatus result;
    int cu_count, mem;
  };
  // Numbers follow the C prefixes: 010 is 8 and 0x10 is 16. Unknown lines are skipped, and enable:
  // 2 counts as enabled, while 0 or no enable line makes the read fail.
  const Case cases[] = {
      {"decimal and octal", "cu_mask: 255\ncu_mask: 0\ncu_count: 010\nmem: 0x10 MiB\nenable: 1\n", DMI_STATUS_SUCCESS, 8, 16},
      {"tabs and unknown lines", "PciBusId: zz\nhello\ncu_count:\t5\nmem:  7  MiB\nenable: 2\n", DMI_STATUS_SUCCESS, 5, 7},
      {"not enabled", "cu_count: 1\nenable: 0\n", DMI_STATUS_ERROR, 0, 0},
      {"no enable line", "cu_count: 1\n", DMI_STATUS_ERROR, 0, 0},
      {"three masks", "cu_mask: 1\ncu_mask: 1\ncu_mask: 1\nenable: 1\n", DMI_STATUS_ERROR, 0, 0},
  };
  for (const Case &c : cases) {
    virtual_device_info r{};
    EXPECT_EQ(Read(c.text, &r), c.result) << c.what;
    if (c.result == DMI_STATUS_SUCCESS) {
      EXPECT_EQ(r.cuCount, c.cu_count) << c.what;
      EXPECT_EQ(r.memLimit, c.mem) << c.what;
    }
  }
  virtual_device_info r{};
  // A key with nothing after it and a value that is not a number end in different exceptions, not
  // in a status, so callers must be ready for both.
  EXPECT_THROW(Read("cu_count:\nenable: 1\n", &r), std::out_of_range);
  EXPECT_THROW(Read("mem: lots\nenable: 1\n", &r), std::invalid_argument);
  // A missing file and a missing directory give the same status.
  EXPECT_EQ(ReadVirtualDeviceFile(dir_, "vdev31.conf", &r), DMI_STATUS_VDEV_NOT_EXIST);
  EXPECT_EQ(ReadVirtualDeviceFile(dir_ + "/missing", "vdev0.conf", &r), DMI_STATUS_VDEV_NOT_EXIST);
}

}  // namespace
