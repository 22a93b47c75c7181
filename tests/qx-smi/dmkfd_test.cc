// The /dev/mkfd interface object against the simulated driver.
#include "qx-smi/mkfd/dmkfd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "platform/driver/driver_port.h"
#include "platform/abi/zmu_ids.h"
#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/test_server.h"
#include "qx-smi/utils/logger.h"

namespace {

namespace sim = platform::sim;

class Dmkfd : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sim::MakeTempRoot("qxsmi-dmkfd");
    ASSERT_FALSE(root_.empty());
    spec_ = sim::UniformMachine(2);
    ASSERT_TRUE(sim::BuildMachine(root_, spec_));
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
  }
  void TearDown() override {
    // Leave no reference behind for the next test.
    while (dmkfdCloseMkfd() == DMI_STATUS_SUCCESS) {
    }
    while (dmkfdShutDown() == DMI_STATUS_SUCCESS) {
    }
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    utils::SetLogLevel(utils::kLogInfo);
    sim::RemoveTree(root_);
  }
  void Open() {
    ASSERT_EQ(dmkfdInit(), DMI_STATUS_SUCCESS);
    ASSERT_EQ(dmkfdOpenMkfd(), DMI_STATUS_SUCCESS);
  }
  uint64_t Requests() { return sim::ReadState(root_).requests; }

  std::string root_;
  sim::SimMachineSpec spec_;
};

TEST_F(Dmkfd, EverythingButInitNeedsInit) {
  int count = 0;
  dmkfdVdevInfo info{};
  dmkfdCUInfo cu{};
  uint32_t u32 = 0, mask[4] = {1};
  uint64_t u64 = 0;
  int fd = -1;
  dmkfdNodeProperties props{};
  const std::function<dmiStatus()> calls[] = {
      [] { return dmkfdShutDown(); },
      [] { return dmkfdOpenMkfd(); },
      [] { return dmkfdCloseMkfd(); },
      [&] { return dmkfdGetNodeCount(&count); },
      [&] { return dmkfdGetNodeProperties(0, &props); },
      [] { return dmkfdSetRunMode(DM_PROCESS_NONE_MODE, 0, 0); },
      [&] { return dmkfdCreateVdev(0, 0, 0, 0, 0, 32, mask); },
      [] { return dmkfdDestroyVdev(0, 0); },
      [&] { return dmkfdUpdateVdev(0, DM_UPDATE_VDEV_VRAM_LIMIT, 0, 0, 0, mask); },
      [] { return dmkfdCreateGroup(1, 2, 3); },
      [] { return dmkfdDestroyGroup(2); },
      [] { return dmkfdUpdateGroup(0, 2, 3); },
      [&] { return dmkfdQueryGroupInfo(0, 2, &info); },
      [&] { return dmkfdQueryGroupInfoById(0, 1, &info); },
      [&] { return dmkfdQueryVdevInfo(0, 0, &info); },
      [&] { return dmkfdGetBusyCUInfo(0, &cu, 8); },
      [&] { return dmkfdGetDevWaveInfo(0, &info, sizeof info, &u32, false); },
      [&] { return dmkfdGetVmidPasid(0, 1, &u32); },
      [&] { return dmkfdGetAvailableMem(0, &u64); },
      [&] { return dmkfdConnectQxuds(&fd); },
  };
  for (size_t i = 0; i < std::size(calls); ++i)
    EXPECT_EQ(calls[i](), DMI_STATUS_ERROR_NOT_INITIALIZED) << "call " << i;
  // Init and shutdown nest; after the last shutdown the object is gone.
  EXPECT_EQ(dmkfdInit(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdInit(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdGetNodeCount(&count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 0);  // not opened yet
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdShutDown(), DMI_STATUS_ERROR_NOT_INITIALIZED);
  EXPECT_EQ(Requests(), 0u);
}

TEST_F(Dmkfd, OpensNestAndNodesSkipCpus) {
  ASSERT_EQ(dmkfdInit(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_MKFD_NOT_OPENED);
  EXPECT_EQ(dmkfdOpenMkfd(), DMI_STATUS_SUCCESS);
  auto warned = qxtest::Capture([] { EXPECT_EQ(dmkfdOpenMkfd(), DMI_STATUS_MKFD_ALREADY_OPENED); });
  EXPECT_EQ(warned.out, "\033[31mWarning\033[0m: mkfd has already openned.\n");
  int count = 0;
  ASSERT_EQ(dmkfdGetNodeCount(&count), DMI_STATUS_SUCCESS);
  EXPECT_EQ(count, 2);
  // User node 1 is sysfs node 2, the second device.
  uint32_t mask[2] = {0xff, 0};
  ASSERT_EQ(dmkfdCreateVdev(1, 3, 2, 0x77, 1 << 20, 64, mask), DMI_STATUS_SUCCESS);
  sim::SimState s = sim::ReadState(root_);
  ASSERT_EQ(s.vgpus.size(), 1u);
  EXPECT_EQ(s.vgpus[0].gpu_id, sim::SpecGpuId(spec_, 1));
  EXPECT_EQ(s.vgpus[0].vgpu_id, 2u);
  EXPECT_EQ(s.vgpus[0].group_id, 3u);
  EXPECT_EQ(s.vgpus[0].cu_mask[0], 0xffu);
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdDestroyVdev(1, 2), DMI_STATUS_SUCCESS);  // still open once
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdDestroyVdev(1, 2), DMI_STATUS_MKFD_NOT_OPENED);
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_MKFD_NOT_OPENED);
}

TEST_F(Dmkfd, OpenWithoutDriverOrTopology) {
  ASSERT_EQ(dmkfdInit(), DMI_STATUS_SUCCESS);
  ASSERT_EQ(::unlink((root_ + "/dev/mkfd").c_str()), 0);
  EXPECT_EQ(dmkfdOpenMkfd(), DMI_STATUS_OPEN_MKFD_FAILED);
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_MKFD_NOT_OPENED);
  sim::SimMachineSpec bare;
  bare.cpu_nodes = 0;
  ASSERT_TRUE(sim::RemoveTree(root_ + "/sys"));
  ASSERT_TRUE(sim::BuildMachine(root_, bare));
  ASSERT_TRUE(sim::RemoveTree(root_ + "/sys/devices/virtual/kfd/kfd/topology/nodes"));
  EXPECT_EQ(dmkfdOpenMkfd(), DMI_STATUS_SYS_NODE_NOT_EXIST);
  EXPECT_EQ(dmkfdSetRunMode(DM_PROCESS_NONE_MODE, 0, 0), DMI_STATUS_INVALID_ARGUMENTS);
  EXPECT_EQ(dmkfdCloseMkfd(), DMI_STATUS_SUCCESS);  // it stayed open
}

TEST_F(Dmkfd, ArgumentsAreCheckedBeforeTheDriver) {
  Open();
  uint32_t mask[4] = {1, 0, 0, 0};
  uint32_t waves = 0;
  dmkfdCUInfo cu{};
  char buf[16];
  struct Case {
    const char *what;
    std::function<dmiStatus()> call;
  };
  const Case cases[] = {
      {"node 2", [] { return dmkfdSetRunMode(DM_PROCESS_NONE_MODE, 2, 0); }},
      {"node -1", [] { return dmkfdDestroyVdev(static_cast<uint32_t>(-1), 0); }},
      {"mode 3", [] { return dmkfdSetRunMode(static_cast<dmRunMode>(3), 0, 0); }},
      {"type 2", [&] { return dmkfdUpdateVdev(0, static_cast<dmUpdateVdevType>(2), 0, 0, 32, mask); }},
      {"null vdev", [] { return dmkfdQueryVdevInfo(0, 0, nullptr); }},
      {"100 bits", [&] { return dmkfdCreateVdev(0, 0, 0, 0, 0, 100, mask); }},
      {"0 bits", [&] { return dmkfdCreateVdev(0, 0, 0, 0, 0, 0, mask); }},
      {"null mask", [] { return dmkfdCreateVdev(0, 0, 0, 0, 0, 32, nullptr); }},
      {"null buffer", [&] { return dmkfdGetDevWaveInfo(0, nullptr, 16, &waves, true); }},
      {"null entries", [&] { return dmkfdGetDevWaveInfo(0, buf, 16, nullptr, true); }},
      {"0 engines", [&] { return dmkfdGetBusyCUInfo(0, &cu, 0); }},
      {"9 engines", [&] { return dmkfdGetBusyCUInfo(0, &cu, 9); }},
      {"properties node 2", [] {
         dmkfdNodeProperties p{};
         return dmkfdGetNodeProperties(2, &p);
       }},
  };
  uint64_t before = Requests();
  for (const Case &c : cases)
    EXPECT_EQ(c.call(), DMI_STATUS_INVALID_ARGUMENTS) << c.what;
  EXPECT_EQ(Requests(), before);
  uint32_t mask96[3] = {1, 0, 0};
  EXPECT_EQ(dmkfdCreateVdev(0, 0, 0, 0, 1 << 20, 96, mask96), DMI_STATUS_SUCCESS);
}

TEST_F(Dmkfd, RequestsFillTheirRecords) {
  Open();
  uint32_t mask[4] = {0xffff, 0, 0, 0};
  ASSERT_EQ(dmkfdCreateVdev(0, 1, 0, 0xabc, 2ull << 30, 128, mask), DMI_STATUS_SUCCESS);
  ASSERT_TRUE(sim::SetVgpuUsage(root_, sim::SpecGpuId(spec_, 0), 0, 1000));
  dmkfdVdevInfo info;
  std::memset(&info, 0xee, sizeof info);
  ASSERT_EQ(dmkfdQueryVdevInfo(0, 0, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.vram_limit, 2ull << 30);
  EXPECT_EQ(info.vram_usage, 1000u);
  EXPECT_EQ(info.indentifier, 0xabcu);
  EXPECT_EQ(info.cu_mask[0], 0xffffu);
  EXPECT_EQ(info.cu_mask[4], 0u);  // the rest was cleared
  EXPECT_EQ(info.se_mask[0], 0xffffu);
  EXPECT_TRUE(info.isExist);
  // A failed query leaves the record cleared.
  std::memset(&info, 0xee, sizeof info);
  EXPECT_EQ(dmkfdQueryVdevInfo(0, 3, &info), DMI_STATUS_QUERY_VDEV_INFO_FAILED);
  EXPECT_EQ(info.vram_limit, 0u);
  EXPECT_FALSE(info.isExist);

  uint32_t mask2[4] = {0xff00, 0, 0, 0};
  EXPECT_EQ(dmkfdUpdateVdev(0, DM_UPDATE_VDEV_CU_MASK, 0, 0, 128, mask2), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdUpdateVdev(0, DM_UPDATE_VDEV_VRAM_LIMIT, 0, 1ull << 30, 0, nullptr), DMI_STATUS_SUCCESS);
  ASSERT_EQ(dmkfdQueryVdevInfo(0, 0, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.cu_mask[0], 0xff00u);
  EXPECT_EQ(info.vram_limit, 1ull << 30);
  EXPECT_EQ(dmkfdDestroyVdev(0, 0), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdDestroyVdev(0, 0), DMI_STATUS_DESTROY_VDEV_FAILED);

  EXPECT_EQ(dmkfdCreateGroup(0x3, 0xd0c, ~0ull), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdCreateGroup(0x3, 0xd0c, ~0ull), DMI_STATUS_SUCCESS);  // EBUSY: it exists
  EXPECT_EQ(dmkfdUpdateGroup(1, 0xd0c, 4ull << 30), DMI_STATUS_SUCCESS);
  ASSERT_EQ(dmkfdQueryGroupInfo(1, 0xd0c, &info), DMI_STATUS_SUCCESS);
  EXPECT_TRUE(info.isExist);
  EXPECT_EQ(info.vram_limit, 4ull << 30);
  EXPECT_EQ(info.indentifier, 0u);  // not filled by this query
  ASSERT_EQ(dmkfdQueryGroupInfoById(1, 0x3, &info), DMI_STATUS_SUCCESS);
  EXPECT_EQ(info.indentifier, 0xd0cu);
  ASSERT_EQ(dmkfdQueryGroupInfo(1, 0xbad, &info), DMI_STATUS_SUCCESS);
  EXPECT_FALSE(info.isExist);
  EXPECT_EQ(dmkfdDestroyGroup(0xd0c), DMI_STATUS_SUCCESS);
  EXPECT_EQ(dmkfdDestroyGroup(0xd0c), DMI_STATUS_DESTROY_VDEV_FAILED);
  ASSERT_TRUE(sim::InjectFault(root_, "CREATE_GROUP", "EIO"));
  EXPECT_EQ(dmkfdCreateGroup(0x3, 0xd0c, 0), DMI_STATUS_CREATE_VDEV_FAILED);

  const uint32_t busy[8] = {1, 3, 7, 15, 31, 63, 127, 255};
  ASSERT_TRUE(sim::SetBusyMask(root_, sim::SpecGpuId(spec_, 1), busy));
  dmkfdCUInfo cu;
  std::fill(std::begin(cu.se_mask), std::end(cu.se_mask), 0xdeadu);
  ASSERT_EQ(dmkfdGetBusyCUInfo(1, &cu, 4), DMI_STATUS_SUCCESS);
  EXPECT_EQ(cu.se_mask[3], 15u);
  EXPECT_EQ(cu.se_mask[4], 0xdeadu);  // exactly four words copied

  uint64_t avail = 0;
  ASSERT_TRUE(sim::SetAvailableMemory(root_, sim::SpecGpuId(spec_, 1), 4242));
  ASSERT_EQ(dmkfdGetAvailableMem(1, &avail), DMI_STATUS_SUCCESS);
  EXPECT_EQ(avail, 4242u);
  uint32_t pasid = 0;
  ASSERT_TRUE(sim::SetPasid(root_, sim::SpecGpuId(spec_, 0), 5, 0x8005));
  ASSERT_EQ(dmkfdGetVmidPasid(0, 0x105, &pasid), DMI_STATUS_SUCCESS);  // low 8 bits used
  EXPECT_EQ(pasid, 0x8005u);
  ASSERT_TRUE(sim::SetWaveCount(root_, sim::SpecGpuId(spec_, 0), 4));
  std::vector<mkfd_wave_info_t> waves(2);
  uint32_t entries = 0;
  ASSERT_EQ(dmkfdGetDevWaveInfo(0, waves.data(), waves.size() * sizeof(mkfd_wave_info_t), &entries, true),
            DMI_STATUS_SUCCESS);
  EXPECT_EQ(entries, 2u);
  EXPECT_EQ(dmkfdSetRunMode(DM_PROCESS_GROUP_MODE, 1, 0xd0c), DMI_STATUS_SUCCESS);
  EXPECT_EQ(sim::ReadState(root_).modes.at(0).gpu_id, sim::SpecGpuId(spec_, 1));
}

TEST_F(Dmkfd, InterruptedRequestsAreRepeated) {
  Open();
  ASSERT_TRUE(sim::InjectFault(root_, "SET_PROCESS_MODE", "EINTR", 3));
  ASSERT_TRUE(sim::InjectFault(root_, "SET_PROCESS_MODE", "EAGAIN", 2));
  uint64_t before = Requests();
  EXPECT_EQ(dmkfdSetRunMode(DM_PROCESS_VDEV_MODE, 0, 0x5), DMI_STATUS_SUCCESS);
  EXPECT_EQ(Requests(), before + 6);
  ASSERT_TRUE(sim::InjectFault(root_, "GET_AVAILABLE_MEM_SIZE", "EBADF"));
  uint64_t avail = 7;
  auto got = qxtest::Capture([&] { EXPECT_EQ(dmkfdGetAvailableMem(0, &avail), DMI_STATUS_ERROR); });
  EXPECT_EQ(got.err, "\033[31mError\033[0m: MKFD file descriptor not valid in this process\n");
  EXPECT_EQ(avail, 7u);
}

TEST_F(Dmkfd, ConnectQxudsHandsOutAServiceSocket) {
  std::string name = "qxsmi-dmkfd-" + std::to_string(getpid());
  setenv(platform::kSimSocketNameEnv, name.c_str(), 1);
  qxtest::TestServer server(name, [](const qxtest::Request &) {
    return qxtest::Reply{qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(SYSTEM_MODE_MIG))};
  });
  ASSERT_TRUE(server.ok());
  Open();
  int fd = -1;
  EXPECT_EQ(dmkfdConnectQxuds(&fd), DMI_STATUS_ERROR);  // the service has not registered
  EXPECT_EQ(fd, -1);
  mkfd_ioctl_register_qxuds_space_args reg{0};
  int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
  ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
  platform::Driver().Close(dev);
  ASSERT_EQ(dmkfdConnectQxuds(&fd), DMI_STATUS_SUCCESS);
  ASSERT_GE(fd, 0);
  std::string req = qxtest::Frame(CTYPE_GET_SYSTEM_MODE, "", FROM_TYPE_SMI);
  ASSERT_EQ(write(fd, req.data(), req.size()), static_cast<ssize_t>(req.size()));
  char reply[20];
  ASSERT_EQ(read(fd, reply, sizeof reply), 20);
  close(fd);
}

TEST_F(Dmkfd, NodePropertiesAndModelNames) {
  struct Case {
    uint32_t vendor, device, subsystem;
    const char *name;  // nullptr: the caller's text stays
  };
  const Case cases[] = {
      {ZMU_VENDOR_ID, 0x6210, 0, "QZ40_AI"},
      {ZMU_VENDOR_ID, 0x6210, 0x62B0, "QZ70SM_AI"},
      {ZMU_VENDOR_ID, 0x6211, 0x62A0, "QZ75_SM_AI"},
      {ZMU_VENDOR_ID, 0x61B7, 0x61C7, "QZ70SM_B"},
      {ZMU_VENDOR_ID, 0x55B7, 0x55D7, "RV30SM_A_S"},
      {0x1002, 0x66AF, 0, "Vega 20"},
      {0x1002, 0x1234, 0, nullptr},
      {0x10DE, 0x6210, 0, nullptr},
  };
  sim::SimMachineSpec spec;
  for (const Case &c : cases) {
    sim::SimGpuSpec g;
    g.vendor_id = c.vendor;
    g.device_id = c.device;
    g.subsystem_device = c.subsystem;
    g.cu_count = 60;
    g.location_id = 0x4318;
    g.vram_bytes = 8ull << 30;
    spec.gpus.push_back(g);
  }
  ASSERT_TRUE(sim::BuildMachine(root_, spec));
  // The later public frame-buffer bank wins.
  std::string banks = root_ + "/sys/devices/virtual/kfd/kfd/topology/nodes/1/mem_banks";
  ASSERT_EQ(::mkdir((banks + "/1").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((banks + "/2").c_str(), 0755), 0);
  std::ofstream(banks + "/1/properties") << "heap_type 1\nsize_in_bytes 1234\nwidth 64\n";
  std::ofstream(banks + "/2/properties") << "heap_type 2\nsize_in_bytes 99\n";
  Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    dmkfdNodeProperties p{};
    std::strcpy(p.MarketingName, "caller");
    ASSERT_EQ(dmkfdGetNodeProperties(static_cast<uint32_t>(i), &p), DMI_STATUS_SUCCESS) << i;
    EXPECT_STREQ(p.MarketingName, cases[i].name ? cases[i].name : "caller") << i;
    EXPECT_EQ(p.VendorId, cases[i].vendor);
    EXPECT_EQ(p.SimdCount, 240u);
    EXPECT_EQ(p.SimdPerCu, 4u);
    EXPECT_EQ(p.LocationId, 0x4318u);
    EXPECT_EQ(p.GlobalMemSize, i == 0 ? 1234u : 8ull << 30) << i;
  }
}

}  // namespace
