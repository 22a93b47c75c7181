// The partition manager's slice rules (the slice string, the free-run scan
// with its capacity counts, the automatic choice of a start, the compute
// units a set of slices stands for), its configuration files, which the
// thunk library's reader must accept, and its start-up over a simulated
// machine.
#include <uuid/uuid.h>

#include <bitset>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/abi/zmu_ids.h"
#include "qx-smi/mig/mig_manager.h"
#include "qx-smi/common/qxmgr_client.h"
#include "tests/qx-smi/support/fake_tools.h"
#include "tests/qx-smi/support/mig_example.h"
#include "tests/qx-smi/support/mig_machine.h"
#include "tests/qx-smi/support/test_server.h"
#include "thunk/mig.h"

namespace {

// std::bitset reads its text from the highest bit down, so the first character lands in bit 3, the
// bit of slice 0. "0011" sets bits 1 and 0, which are slices 2 and 3.
std::bitset<4> Mask(const std::string &slice_string) { return std::bitset<4>(slice_string); }

TEST(MigSlices, SliceStringListsSliceZeroFirst) {
  // Slice s is bit 3 - s.
  EXPECT_EQ(MigManager::SliceString(std::bitset<4>(0b0110)), "0110");
  EXPECT_EQ(MigManager::SliceString(std::bitset<4>(0b1000)), "1000");  // slice 0 alone
}

// '0' is a free slice, and the runs FreeRunStarts gives do not overlap. An empty device therefore
// has two starts for a pair, not the three an overlapping scan would find.
TEST(MigSlices, CapacityCountsRunsWhateverTheirAlignment) {
  struct Case {
    const char *s;
    unsigned k1, k2, k4;
  };
  // In "1000" slices 1 to 3 are free: three starts for one slice, one for a pair, since pairs at 1
  // and at 2 would share slice 2, and none for four.
  const Case cases[] = {
      {"0000", 4, 2, 1}, {"1100", 2, 1, 0}, {"0010", 3, 1, 0},
      {"1001", 2, 1, 0}, {"1000", 3, 1, 0}, {"1111", 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 1).size(), c.k1) << c.s;
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 2).size(), c.k2) << c.s;
    EXPECT_EQ(MigManager::FreeRunStarts(c.s, 4).size(), c.k4) << c.s;
  }
  // The free pair at slices 1 and 2 counts as capacity although it starts at an odd slice.
  // AutomaticStart gives -1 for the same string, so a capacity above zero does not promise an
  // automatic place.
  EXPECT_EQ(MigManager::FreeRunStarts("1001", 2), std::vector<unsigned>{1});
}

TEST(MigSlices, AutomaticChoiceOfEverySliceString) {
  // -1: no place.  "1000" and "1001" with two slices hold only an unaligned
  // run; the choice takes the aligned free pair, or reports no place.
  struct Case {
    const char *s;
    int k1, k2, k4;
  };
  // A single slice is tried at 2, 3, 0 and then 1, which keeps the lower pair whole while the
  // upper one fills: "0010" gives 3 and "0011" gives 0. A pair is tried at 0 before 2, and four
  // slices need "0000".
  const Case cases[] = {
      {"0000", 2, 0, 0},   {"0001", 2, 0, -1},  {"0010", 3, 0, -1},  {"0011", 0, 0, -1},
      {"0100", 2, 2, -1},  {"0101", 2, -1, -1}, {"0110", 3, -1, -1}, {"0111", 0, -1, -1},
      {"1000", 2, 2, -1},  {"1001", 2, -1, -1}, {"1010", 3, -1, -1}, {"1011", 1, -1, -1},
      {"1100", 2, 2, -1},  {"1101", 2, -1, -1}, {"1110", 3, -1, -1}, {"1111", -1, -1, -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 1), c.k1) << c.s;
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 2), c.k2) << c.s;
    EXPECT_EQ(MigManager::AutomaticStart(c.s, 4), c.k4) << c.s;
  }
  // Successive one-slice instances on an empty device: slices 2, 3, 0, 1.
  std::bitset<4> used;
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    int start = MigManager::AutomaticStart(MigManager::SliceString(used), 1);
    order.push_back(start);
    // The start is turned back into a bit: start 2 sets bit 1, so the next round asks about
    // "0010". Using the start itself as the bit would mark the wrong slice.
    used.set(static_cast<size_t>(3 - start));
  }
  EXPECT_EQ(order, (std::vector<int>{2, 3, 0, 1}));
}

// Slice s owns the block of units that begins at (3 - s) times the units per slice. With 30 per
// slice, slice 0 has units 90 to 119 and slice 3 has units 0 to 29.
TEST(MigSlices, SliceZeroOwnsTheHighestComputeUnits) {
  // 120 compute units, 30 per slice.
  std::bitset<128> s0 = MigManager::CuMaskOfSlices(Mask("1000"), 120, 30);
  std::bitset<128> s3 = MigManager::CuMaskOfSlices(Mask("0001"), 120, 30);
  EXPECT_EQ(s0.count(), 30u);
  // The neighbours of both ends are tested as well, because a count of 30 would also fit a block
  // in another place. Bit 120 is the first one past the device's units.
  EXPECT_TRUE(s0.test(90) && s0.test(119) && !s0.test(89) && !s0.test(120));
  EXPECT_EQ(s3.count(), 30u);
  EXPECT_TRUE(s3.test(0) && s3.test(29) && !s3.test(30));
  // The two-slice instance of the file example: 64 units, slices 2 and 3.
  EXPECT_EQ(MigManager::CuMaskOfSlices(Mask("0011"), 64, 16).to_string().substr(96), std::string(32, '1'));
}

// The example of the file format: device 0 at 0000:43:00.0 with 64 compute
// units, a two-slice GPU instance at slices 2 and 3 and a one-slice compute
// instance at slice 3.
struct Example {
  dmiGpuDevice_struct gpu;
  dmiGpuInstance_struct gi;
  dmiComputeInstance_struct ci;
  dmiMigDevice_struct mig;

  Example() {
    gpu.pci_bus = 0x43;
    gpu.cu_num = 64;
    // The instances point at members of this same object, so an Example has to be used where it
    // was built. A copy's pointers would still lead into the original.
    gi.gpu_device = &gpu;
    gi.id = 2;
    gi.pipe_mask = gi.gpu_slice_mask = Mask("0011");
    // Derived from the slice mask, so it is set after it. 64 units over four slices are 16 per
    // slice, and the two slices here give the 32 of cu_count.
    gi.cu_mask = MigManager::CuMaskOfSlices(gi.gpu_slice_mask, 64, 16);
    gi.profile_id = 1;
    gi.gi_count_max = 2;
    gi.cu_count = 32;
    gi.gpu_slice_count = 2;
    gi.memory_size_MB = 32768;
    gi.placement_start = 2;
    gi.placement_size = 2;
    ci.gpu_device = &gpu;
    ci.gpu_instance = &gi;
    ci.id = 1;
    ci.pipe_mask = ci.gpu_slice_mask = Mask("0001");
    ci.cu_mask = MigManager::CuMaskOfSlices(ci.gpu_slice_mask, 64, 16);
    ci.profile_id = 0;
    ci.ci_count_max = 2;
    ci.cu_count = 16;
    ci.gpu_slice_count = 1;
    ci.placement_start = 3;
    ci.placement_size = 1;
    uuid_parse("3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15", mig.uuid);
  }
  // The text of a compute instance opens with the section of its GPU instance. The first call
  // truncates, which drops "stale", and the second appends; truncating in the second would lose
  // the first section.
  std::string CiFileText() {
    std::string text = "stale";
    MigManager::iGenerateGpuInstanceConfigInfo(&gpu, &gi, text, true);
    MigManager::iGenerateComputeInstanceConfigInfo(&gpu, &gi, &ci, &mig, text, false);
    return text;
  }
};

TEST(MigFiles, WritesTheExampleFilesExactly) {
  Example e;
  std::string text = "stale";
  MigManager::iGenerateGpuInstanceConfigInfo(&e.gpu, &e.gi, text, true);
  EXPECT_EQ(text, qxtest::kExampleGpuInstance);
  EXPECT_EQ(e.CiFileText(), std::string(qxtest::kExampleGpuInstance) + qxtest::kExampleComputeInstance);
  // Without truncation the text grows.
  MigManager::iGenerateGpuInstanceConfigInfo(&e.gpu, &e.gi, text, false);
  EXPECT_EQ(text, std::string(qxtest::kExampleGpuInstance) + qxtest::kExampleGpuInstance);
}

TEST(MigFiles, TheThunkReaderAcceptsWhatTheManagerWrites) {
  Example e;
  std::string text = e.CiFileText();
  // The stream reads straight out of the string's buffer, so text must stay alive and unchanged
  // until fclose.
  FILE *f = fmemopen(text.data(), text.size(), "r");
  ASSERT_NE(f, nullptr);
  mig_device_t rec{};
  // The record carries the same three numbers as the file name passed below and as the ids set in
  // Example.
  rec.gpu_index = 0;
  rec.gi_id = 2;
  rec.ci_id = 1;
  EXPECT_EQ(read_mig_config_file(f, &rec, "dev0gi2ci1.conf"), 0);
  std::fclose(f);
  // The first word holds units 0 to 31. Slices 2 and 3 fill it, while the compute instance at
  // slice 3 has its low 16 bits.
  EXPECT_EQ(rec.gi_cu_mask[0], 0xFFFFFFFFu);
  EXPECT_EQ(rec.ci_cu_mask[0], 0xFFFFu);
  EXPECT_STREQ(rec.mig_uuid, "3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15");
}

TEST(MigRecords, PartitionDevicesSortByDeviceInstanceAndComputeInstance) {
  // (1, 0, 1), (0, 2, 0) and (1, 0, 0) sort to indexes 2, 0 and 1.
  std::list<dmiGpuDevice_struct> gpus(2);
  // Lists are used because the records point at one another: emplace_back moves no earlier
  // element, and sort relinks the nodes, so a, b and c still name the same records afterwards.
  std::list<dmiGpuInstance_struct> gis;
  std::list<dmiComputeInstance_struct> cis;
  std::list<dmiMigDevice_struct> devs;
  gpus.back().index = 1;
  auto add = [&](dmiGpuDevice_struct &g, uint32_t gi, uint32_t ci) {
    dmiGpuInstance_struct &i = gis.emplace_back();
    i.id = gi;
    dmiComputeInstance_struct &c = cis.emplace_back();
    c.id = ci;
    dmiMigDevice_struct &d = devs.emplace_back();
    d.gpu_device = &g;
    d.gpu_instance = &i;
    d.compute_instance = &c;
    return &d;
  };
  // The device outweighs the GPU instance: b comes first through device 0 although its GPU
  // instance is 2. a and c agree in both, so the compute instance decides between them.
  dmiMigDevice_struct *a = add(gpus.back(), 0, 1), *b = add(gpus.front(), 2, 0), *c = add(gpus.back(), 0, 0);
  devs.sort();
  uint32_t next = 0;
  for (dmiMigDevice_struct &d : devs)
    d.index = next++;
  EXPECT_EQ(a->index, 2u);
  EXPECT_EQ(b->index, 0u);
  EXPECT_EQ(c->index, 1u);
  // A GPU instance's pipe is its lowest pipe bit; none gives -1.
  dmiGpuInstance_struct gi;
  EXPECT_EQ(gi.GetPipeId(), -1);
  gi.pipe_mask = Mask("0110");
  // "0110" has bits 2 and 1 set and the lower one is the answer. It is a bit position, not a slice
  // number: bit 1 belongs to slice 2.
  EXPECT_EQ(gi.GetPipeId(), 1);
}

}  // namespace

// ---- Start-up over a simulated machine

namespace {

class MigStartUp : public qxtest::MigMachine {
 protected:
  platform::sim::SimMachineSpec Spec() override { return platform::sim::UniformMachine(3); }
  // In this machine the node numbers run one ahead of the device indexes: nodes 1 to 3 are devices
  // 0 to 2.
  std::string NodeFile(int sys_node, const char *name) const {
    return "/sys/devices/virtual/kfd/kfd/topology/nodes/" + std::to_string(sys_node) + "/" + name;
  }
};

TEST_F(MigStartUp, FindsTheDevicesAtTheDriver) {
  std::string out;
  ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS) << out;
  EXPECT_NE(out.find("[iCheckContainerEnv] The process is running in \033[34mbare-metal\033[0m environment.\n"),
            std::string::npos);
  ASSERT_EQ(Peer::Gpus().size(), 3u);
  const dmiGpuDevice_struct &d = *Gpu(2);
  EXPECT_EQ(d.pci_bus, 0x30u);
  EXPECT_EQ(d.cu_num, 64u);
  EXPECT_EQ(d.simd_per_cu, 4u);
  EXPECT_EQ(d.global_mem_size_MB, 16384u);
  EXPECT_EQ(d.se_count, 4u);
  EXPECT_EQ(d.vendor_id, static_cast<uint32_t>(ZMU_VENDOR_ID));
  EXPECT_STREQ(d.serial.get(), "ZS00001002");
  EXPECT_TRUE(d.mig_capability);
  // No mode directory has been written yet, so the device starts disabled, with no change pending.
  EXPECT_EQ(d.mig_mode, DMI_MIG_MODE_DISABLE);
  EXPECT_EQ(d.mig_pending_mode, DMI_MIG_MODE_NONE);
  // A second Init reads nothing again, not even a damaged file.
  WriteModes({});
  Write(std::string(kMigConfigDir) + "dev0", "damaged\n");
  EXPECT_EQ(Init(), DMI_STATUS_SUCCESS);
}

TEST_F(MigStartUp, ANodeWhosePropertiesCannotBeReadLeavesAGap) {
  ::unlink(Path(NodeFile(2, "properties")).c_str());  // device 1
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  std::vector<uint32_t> indexes;
  for (const dmiGpuDevice_struct &d : Peer::Gpus())
    indexes.push_back(d.index);
  EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 2}));
  uint32_t count = 0;
  ASSERT_EQ(M().GetGpuDeviceCount(&count), DMI_STATUS_SUCCESS);
  // The count is the number of devices found, not the highest index plus one. A loop from 0 up to
  // the count meets the hole at 1 and does not reach device 2.
  EXPECT_EQ(count, 2u);
  dmiDevice d = nullptr;
  EXPECT_EQ(M().GetGpuDeviceHandleByIndex(0, &d), DMI_STATUS_SUCCESS);
  // Index 1 is inside the count but names no device.
  EXPECT_EQ(Said([&] { EXPECT_EQ(M().GetGpuDeviceHandleByIndex(1, &d), DMI_STATUS_INVALID_ARGUMENTS); }), "");
}

// The cases share one manager with no Reset between them, so a failed Init has to drop what it had
// gathered; otherwise the next case would start from leftovers of the one before.
TEST_F(MigStartUp, FailuresLeaveTheManagerAsNew) {
  struct Case {
    const char *what;
    std::function<void()> damage;
    dmiStatus status;
    std::string message;
  };
  const Case cases[] = {
      {"no device node",
       [&] {
         for (int n = 1; n <= 3; ++n)
           ::unlink(Path(NodeFile(n, "gpu_id")).c_str());
       },
       DMI_STATUS_SYS_NODE_NOT_EXIST, "[iInitGpuDevices] \033[31mNo\033[0m gpu node in system.\n"},
      {"one device of another maker",
       [&] {
         std::string p = Read(NodeFile(3, "properties"));
         size_t at = p.find("vendor_id ");
         // The replaced stretch ends before the newline, so the lines after it keep their form.
         // Node 3 is one device of three, and its maker alone is enough to fail the whole
         // start-up.
         p.replace(at, p.find('\n', at) - at, "vendor_id 4318");
         Write(NodeFile(3, "properties"), p);
       },
       DMI_STATUS_NOT_SUPPORTED, "[iInitGpuDevices] MIG is \033[31mnot\033[0m supported on device "},
      {"no container check", [&] { ::unlink(Path("/proc/self/cgroup").c_str()); }, DMI_STATUS_ERROR_NOT_INITIALIZED,
       "[Init] Check container environment \033[31mfailed\033[0m.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    std::string out;
    EXPECT_EQ(Init(&out), c.status);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(Peer::Initialized());
    EXPECT_TRUE(Peer::Gpus().empty());
    uint32_t count = 9;
    EXPECT_EQ(M().GetGpuDeviceCount(&count), DMI_STATUS_ERROR_NOT_INITIALIZED);
    ASSERT_TRUE(platform::sim::BuildMachine(root_, spec_));  // repaired for the next case
  }
}

TEST_F(MigStartUp, InitSetsThePrintLevel) {
  struct Case {
    utils::LogLevel before;
    const char *env;  // DMI_MIG_LOG_LEVEL, or null
    utils::LogLevel after;
  };
  // Without the variable, warning and debug are kept while none, error and trace become info. The
  // variable is taken as a number ("4" is debug) or as a name ("none"), and "9" ends at info.
  const Case cases[] = {
      {utils::kLogNone, nullptr, utils::kLogInfo},   {utils::kLogError, nullptr, utils::kLogInfo},
      {utils::kLogWarning, nullptr, utils::kLogWarning}, {utils::kLogDebug, nullptr, utils::kLogDebug},
      {utils::kLogTrace, nullptr, utils::kLogInfo},  {utils::kLogInfo, "4", utils::kLogDebug},
      {utils::kLogDebug, "none", utils::kLogNone},   {utils::kLogInfo, "9", utils::kLogInfo},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " " + (c.env ? c.env : "-"));
    // Init does its work once, so the manager is reset to make each case run the start-up in full.
    Peer::Reset();
    utils::SetLogLevel(c.before);
    // Setting or removing the variable in each round keeps the value of one case out of the next.
    if (c.env != nullptr)
      setenv("DMI_MIG_LOG_LEVEL", c.env, 1);
    else
      unsetenv("DMI_MIG_LOG_LEVEL");
    EXPECT_EQ(Init(), DMI_STATUS_SUCCESS);
    EXPECT_EQ(utils::GetLogLevel(), c.after);
  }
}

// In a container the service tells the system mode, and the compute-instance
// files alone are read: no mode file, no GPU-instance file.
TEST_F(MigStartUp, InAContainerTheServiceGivesTheSystemMode) {
  qxtest::FakeLsmod lsmod(root_);
  lsmod.Loaded();
  const std::string id(64, 'c');
  // The last part of this path is what ContainerId must return, whole, once Init has run.
  Write("/proc/self/cgroup", "0::/docker/" + id + "\n");
  WriteCi(1, 0, 4, 0, 2);
  // The process id keeps the names of test processes running at the same time apart.
  const std::string name = "qxsmi-query-" + std::to_string(::getpid());
  for (int mode : {SYSTEM_MODE_MIG, SYSTEM_MODE_NONE}) {
    SCOPED_TRACE(mode);
    // The handler also checks the request: one for anything but the system mode fails the test.
    // The mode is captured by value, so the reply belongs to this round.
    qxtest::TestServer server(name, [mode](const qxtest::Request &r) -> qxtest::Reply {
      EXPECT_EQ(r.header.cmd_type, CTYPE_GET_SYSTEM_MODE);
      return {qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(mode))};
    });
    ASSERT_TRUE(server.ok());
    int fd = -1;
    ASSERT_EQ(ConnectServerQuiet(&fd, false, true), 0);
    Peer::Reset();
    // The socket is handed over after the Reset and before Init, because Init asks the service for
    // the mode over it.
    M().SetQxmgrSocket(fd);
    std::string out;
    ASSERT_EQ(Init(&out), DMI_STATUS_SUCCESS) << out;
    EXPECT_EQ(Peer::ContainerId(), id);
    dmiMigMode cur = DMI_MIG_MODE_NONE, pending = DMI_MIG_MODE_NONE;
    ASSERT_EQ(M().GetSystemMigMode(&cur, &pending), DMI_STATUS_SUCCESS);
    EXPECT_EQ(cur, mode == SYSTEM_MODE_MIG ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE);
    // The compute-instance file is there in both rounds. With SYSTEM_MODE_NONE it yields no
    // partition device, and device 1 stays disabled.
    EXPECT_EQ(M().GetMigDevicesList().size(), mode == SYSTEM_MODE_MIG ? 1u : 0u);
    EXPECT_EQ(Gpu(1)->mig_mode, mode == SYSTEM_MODE_MIG ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE);
    dmiStatus activation = DMI_STATUS_SUCCESS;
    EXPECT_EQ(M().SetSystemMigMode(DMI_MIG_MODE_DISABLE, &activation), DMI_STATUS_PERMISSION);
    EXPECT_EQ(activation, DMI_STATUS_PERMISSION);
    ::close(fd);
    // The manager must not keep the number of a closed descriptor; the start without a service
    // below also relies on this.
    M().SetQxmgrSocket(-1);
  }
  // Without the service the manager cannot start in a container.
  Peer::Reset();
  std::string out;
  EXPECT_EQ(Init(&out), DMI_STATUS_ERROR_NOT_INITIALIZED);
  EXPECT_NE(out.find("[Init] Get system mode via qxmgr \033[31mfailed\033[0m.\n"), std::string::npos) << out;
}

TEST_F(MigStartUp, AForkedChildStartsUninitialised) {
  ASSERT_EQ(Init(), DMI_STATUS_SUCCESS);
  pid_t child = ::fork();
  if (child == 0) {
    // The child reports through its exit code, since a failed expectation here would not reach the
    // parent's result. _exit also skips the exit handlers and destructors that belong to the
    // parent.
    uint32_t count = 0;
    if (M().GetGpuDeviceCount(&count) != DMI_STATUS_ERROR_NOT_INITIALIZED)
      _exit(1);
    if (M().Init() != DMI_STATUS_SUCCESS || M().GetGpuDeviceCount(&count) != DMI_STATUS_SUCCESS || count != 3)
      _exit(2);
    _exit(0);
  }
  int st = 0;
  ASSERT_EQ(::waitpid(child, &st, 0), child);
  // The raw wait status is printed on failure: exit code 1 shows as 256 and exit code 2 as 512.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  uint32_t count = 0;
  EXPECT_EQ(M().GetGpuDeviceCount(&count), DMI_STATUS_SUCCESS);  // the parent keeps its state
}

}  // namespace
