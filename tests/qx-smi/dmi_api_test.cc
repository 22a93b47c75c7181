// The dmi* API of libqxdmi.so.1 end to end: the probe program runs each
// step in a fresh process against the simulated driver, a small service and
// the virtual-device files of a fixture root.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <pwd.h>

#include <array>
#include <atomic>
#include <set>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/driver/driver_port.h"
#include "platform/mkfd-sim/machine.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "tests/qx-smi/support/fake_tools.h"
#include "tests/qx-smi/support/probe.h"
#include "tests/qx-smi/support/test_server.h"

namespace {

namespace sim = platform::sim;
using qxtest::EnvList;

// Tests the library through a probe program that takes commands such as "create:0:4" and prints a
// line with the call's status and values, 0 being success. RunSteps starts one process per Step
// and compares its lines in order. What outlives a process lies under the fixture root: the
// records in /etc/vdev, the driver's state and the sysfs files. A later step therefore sees what
// an earlier one left, and the order of steps matters. Tests prepare that state with Write and the
// sim functions, and check it with ReadText and sim::ReadState.
std::string ReadText(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The commands of one step share a process, and so the library's in-memory state and environment;
// a new step starts afresh from the files. The env entries apply to that step's process.
struct Step {
  std::vector<std::string> cmds;
  std::vector<std::string> expected;
  EnvList env = {};
};

class DmiApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values inherited from the shell that runs the tests would change which devices the library
    // binds or shows, so they are cleared first.
    for (const char *v : {"DMI_VDEV_MASK", "DMI_CONTAINER_ID", "DMI_LOG_LEVEL", "HIP_VISIBLE_DEVICES",
                          "CUDA_VISIBLE_DEVICES", "DMI_IGNORE_VISIBLE_DEVICES", "HSA_USERPTR_FOR_PAGED_MEM"})
      unsetenv(v);
    root_ = sim::MakeTempRoot("qxsmi-dmi");
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    sim::SimGpuSpec second;
    // The second GPU has sizes that do not divide evenly: 62 units and 16383 MiB, against 64 and
    // 16384 on the first. Splitting it by four leaves 2 units and 3 MiB over, which the creation
    // test relies on.
    second.cu_count = 62;
    second.vram_bytes = 16383ull << 20;
    second.device_id = 0x6211;
    spec_ = sim::UniformMachine(1);
    spec_.gpus.push_back(second);
    ASSERT_TRUE(sim::BuildMachine(root_, spec_));
    // The root must be in the environment before the driver is opened below, since that open is
    // resolved inside the simulated tree.
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    name_ = "qxsmi-dmi-" + std::to_string(getpid());
    setenv(platform::kSimSocketNameEnv, name_.c_str(), 1);
    server_ = std::make_unique<qxtest::TestServer>(name_, [this](const qxtest::Request &r) {
      // A request of another type gets the invalid-command reply, so a probe that asks for
      // anything but the system mode fails visibly.
      if (r.header.cmd_type != CTYPE_GET_SYSTEM_MODE)
        return qxtest::Reply{qxtest::Frame(CTYPE_INVALID_COMMAND, "")};
      return qxtest::Reply{qxtest::Frame(CTYPE_GET_SYSTEM_MODE, qxtest::Int32(system_mode_.load()))};
    });
    ASSERT_TRUE(server_->ok());
    lsmod_ = std::make_unique<qxtest::FakeLsmod>(root_);
    lsmod_->Loaded();
    int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
    mkfd_ioctl_register_qxuds_space_args reg{0};
    // The driver must know the service's socket space before a container probe can connect. Tests
    // that rebuild the machine repeat this step.
    ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
    platform::Driver().Close(dev);
    // Bare metal: no docker cgroup, a kernel worker in the process list.
    Write("/proc/self/cgroup", "0::/init.scope\n");
    // These two names stand for kernel threads, which a process list inside a container would not
    // show.
    Write("/proc/2/comm", "kthreadd\n");
    Write("/proc/9/comm", "kworker/0:0\n");
  }
  void TearDown() override {
    // The server and the fake lsmod go first, while the root they were set up with still exists.
    server_.reset();
    lsmod_.reset();
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    sim::RemoveTree(root_);
  }

  // Writes a file below the root, replacing its content and creating missing parent directories on
  // the way. The mkdir result is ignored because most parents exist already, and the stream closes
  // at the end of its statement, so a probe started next reads the full text.
  void Write(const std::string &path, const std::string &text) {
    std::string full = root_ + path;
    std::string dir = full.substr(0, full.rfind('/'));
    std::string cur;
    std::istringstream parts(dir);
    // The leading slash yields an empty first part, which is skipped.
    for (std::string part; std::getline(parts, part, '/');) {
      if (part.empty())
        continue;
      cur += "/" + part;
      ::mkdir(cur.c_str(), 0755);
    }
    std::ofstream(full) << text;
  }
  // A record as the writer makes it.
  std::string Record(uint64_t lo, uint64_t hi, int cus, int mib, int device, int vdev, int pipe, int enable = 1) {
    char text[512];
    // The two cu_mask lines form one mask: lo covers units 0 to 63 and hi units 64 to 127, so bit
    // 36 of hi is unit 100. The PCI address is fixed, even in records whose device_id is 1; those
    // are still reported under device 1.
    std::snprintf(text, sizeof text,
                  "PciBusId: 0000:10:00.0\ncu_mask: 0x%016llx\ncu_mask: 0x%016llx\ncu_count: %d\nmem: %d MiB\n"
                  "device_id: %d\nvdev_id: %d\npipe_id: %d\nenable: %d\n",
                  static_cast<unsigned long long>(lo), static_cast<unsigned long long>(hi), cus, mib, device, vdev,
                  pipe, enable);
    return text;
  }
  // Runs the commands in one new process and also demands a clean exit. Tests that kill the probe
  // on purpose call qxtest::RunProbe directly instead. A failed check does not stop the test, so
  // the caller still compares the lines.
  qxtest::ProbeRun Probe(const std::vector<std::string> &cmds, const EnvList &env = {},
                         uid_t uid = static_cast<uid_t>(-1)) {
    qxtest::ProbeRun run = qxtest::RunProbe(DMI_PROBE_PATH, cmds, env, uid, QXDMI_PATH);
    // The library's exit handlers still talk to the driver: a probe that
    // printed every line may still have failed on its way out.
    EXPECT_EQ(run.status, 0) << "the probe did not end cleanly\n" << run.err;
    return run;
  }
  // A failing step does not end the run; the later steps still go, and the index in the message
  // tells which one differed.
  void RunSteps(const std::vector<Step> &steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      qxtest::ProbeRun run = Probe(steps[i].cmds, steps[i].env);
      EXPECT_EQ(run.lines, steps[i].expected) << "step " << i << "\n" << run.err;
    }
  }
  // Driver requests and the sim functions name a GPU by this id, not by the index 0 or 1 used in
  // probe commands.
  uint32_t Gpu(int i) { return sim::SpecGpuId(spec_, i); }

  std::string root_, name_;
  sim::SimMachineSpec spec_;
  // Atomic because the server's handler reads it while a test may change it. It is read per
  // request, so a change takes effect for the next probe.
  std::atomic<int> system_mode_{SYSTEM_MODE_NONE};
  std::unique_ptr<qxtest::TestServer> server_;
  std::unique_ptr<qxtest::FakeLsmod> lsmod_;
};

TEST_F(DmiApi, PhysicalDevicesOnBareMetal) {
  // Usage is total minus available memory: 16 GiB less 15 GiB gives the 1073741824 expected for
  // device 0. Device 1 is left alone and shows 0.
  ASSERT_TRUE(sim::SetAvailableMemory(root_, Gpu(0), 15ull << 30));
  RunSteps({{{"count", "info:0", "info:1", "info:2", "maxv", "vcount", "remain:1", "text:999"},
             {"count 0 2", "info 0 QZ40_AI 64 17179869184 1073741824 0x0 0",
              "info 0 QZ40_LC_AI 62 17178820608 0 0x0 1", "info 10 - 0 0 0 0x0 0", "maxv 0 4", "vcount 0 0",
              "remain 0 62 17178820608", "text 0 An unknown error occurred."}}});
  // Without the free-memory answer the usage is 0.
  ASSERT_TRUE(sim::InjectFault(root_, "GET_AVAILABLE_MEM_SIZE", "EIO"));
  RunSteps({{{"info:0"}, {"info 0 QZ40_AI 64 17179869184 0 0x0 0"}}});
}

// Units and memory are split evenly and the last device gets the remainder. On GPU 1, 62 units
// become 15, 15, 15 and 17, and 16383 MiB become three times 4095 and once 4098. Ids run on across
// GPUs, so the second set is 4 to 7. When nothing is left, creating returns 11.
TEST_F(DmiApi, CreatingSplitsTheFreeResources) {
  RunSteps({
      {{"create:0:4", "vcount", "vinfo:0", "vinfo:3", "remain:0"},
       {"create 0", "vcount 0 4", "vinfo 0 QZ40_AI 16 4294967296 0 0x0 0", "vinfo 0 QZ40_AI 16 4294967296 0 0x0 0",
        "remain 0 0 0"}},  // nothing is left to hand out
      {{"create:1:4", "vinfo:4", "vinfo:5", "vinfo:6", "vinfo:7", "create:1:1"},
       {"create 0", "vinfo 0 QZ40_LC_AI 15 4293918720 0 0x0 1", "vinfo 0 QZ40_LC_AI 15 4293918720 0 0x0 1",
        "vinfo 0 QZ40_LC_AI 15 4293918720 0 0x0 1", "vinfo 0 QZ40_LC_AI 17 4297064448 0 0x0 1", "create 11"}},
  });
  // Units are handed out from the bottom: vdev 0 holds bits 0 to 15, so vdev 1 gets bits 16 to 31.
  EXPECT_EQ(ReadText(root_ + "/etc/vdev/vdev1.conf"),
            "PciBusId: 0000:10:00.0\ncu_mask: 0x00000000ffff0000\ncu_mask: 0x0000000000000000\ncu_count: 16\n"
            "mem: 4096 MiB\ndevice_id: 0\nvdev_id: 1\npipe_id: 1\nenable: 1\n");
  // Three devices of 15 units take bits 0 to 44, so the last one has bits 45 to 61. Its pipe is 3
  // although its id is 7, because pipes are counted per GPU.
  EXPECT_EQ(ReadText(root_ + "/etc/vdev/vdev7.conf"),
            "PciBusId: 0000:20:00.0\ncu_mask: 0x3fffe00000000000\ncu_mask: 0x0000000000000000\ncu_count: 17\n"
            "mem: 4098 MiB\ndevice_id: 1\nvdev_id: 7\npipe_id: 3\nenable: 1\n");
}

// The optional fields are unit counts and then MiB per device, with "-" for counts left out. A bad
// number of devices or GPU index gives 10, a mix of zero and non-zero counts 6, and a demand
// beyond the free resources 11: 40 + 40 units exceed 64, and 10000 + 10000 MiB exceed 16384. After
// two devices of 8 units, 48 units stay free but no memory.
TEST_F(DmiApi, CreateArgumentsAndLimits) {
  RunSteps({
      {{"create:0:5", "create:0:0", "create:2:1", "create:0:2:0,8", "create:0:2:8,0", "create:0:2:40,40",
        "create:0:2:-:10000,10000"},
       {"create 10", "create 10", "create 10", "create 6", "create 6", "create 11", "create 11"}},
      // Counts given, memory split evenly; then two more on the two free pipes only.
      {{"create:0:2:8,8", "vinfo:0", "vinfo:1", "create:0:3", "remain:0"},
       {"create 0", "vinfo 0 QZ40_AI 8 8589934592 0 0x0 0", "vinfo 0 QZ40_AI 8 8589934592 0 0x0 0", "create 11",
        "remain 0 48 0"}},
      // Sharing: every count 0 gives empty masks.
      {{"create:1:2:0,0:100,200", "vinfo:3"}, {"create 0", "vinfo 0 QZ40_LC_AI 0 209715200 0 0x0 1"}},
  });
  // Ids 0 and 1 are taken by the step before, so the two sharing devices are vdev 2 and vdev 3.
  EXPECT_NE(ReadText(root_ + "/etc/vdev/vdev2.conf").find("cu_mask: 0x0000000000000000\ncu_mask: "
                                                           "0x0000000000000000\ncu_count: 0\n"),
            std::string::npos);
}

TEST_F(DmiApi, ChangesNeedRoot) {
  // Let an unprivileged user reach the simulated device and the files.
  for (const char *p : {"", "/dev/mkfd", "/.qxsim", "/.qxsim/mkfd.lock", "/.qxsim/mkfd.state"})
    ::chmod((root_ + p).c_str(), 0777);
  // Written by the test itself, so the unprivileged probe has a device to read, start and try to
  // change.
  Write("/etc/vdev/vdev0.conf", Record(0xff, 0, 8, 1024, 0, 0, 0));
  // DMI_CONTAINER_ID does not make a user another container.
  qxtest::ProbeRun run = Probe({"vcount", "create:0:9", "create:0:1", "update:0:4:-1", "destroy:0", "destroy1:0",
                                "start:0", "spawn:vinfo:0"},
                               {{"DMI_CONTAINER_ID", "abc"}}, 65534);
  // Reading and starting work for a normal user, while each change gives 19. Asking for 9 devices
  // also gives 19, not the 10 of a bad count, so the privilege is checked before the arguments.
  // The started instance shows identifier 0x0 although the environment names abc; compare
  // RootNamesTheContainerThroughTheEnvironment, where root gets 0xabc.
  EXPECT_EQ(run.lines, (std::vector<std::string>{"vcount 0 1", "create 19", "create 19", "update 19", "destroy 19",
                                                 "destroy1 19", "start 0", "vinfo 0 QZ40_AI 8 1073741824 0 0x0 0",
                                                 "spawn 0"}))
      << run.err;
}

// An update takes a unit count and MiB, where -1 keeps the present value. Memory 0 or a count of
// -2 gives 10, an id outside 0 to 31 gives 1, and an id without a device 15.
TEST_F(DmiApi, UpdatingAndDestroying) {
  RunSteps({
      {{"create:0:2", "update:0:-1:-1", "update:0:-1:0", "update:0:-2:5", "update:32:1:1", "update:9:1:1"},
       {"create 0", "update 0", "update 10", "update 10", "update 1", "update 15"}},
      {{"update:0:-1:1000", "vinfo:0"}, {"update 0", "vinfo 0 QZ40_AI 32 1048576000 0 0x0 0"}},
  });
  // The memory alone keeps the mask.
  EXPECT_NE(ReadText(root_ + "/etc/vdev/vdev0.conf").find("cu_mask: 0x00000000ffffffff\n"), std::string::npos);
  // Setting vdev 0 to 0 units turns it into a sharing device and frees its 32, so vdev 1 can grow
  // to all 64 but not to 65. The memory left is 16384 - 1000 - 8192 = 7192 MiB, which is the
  // 7541358592 bytes expected.
  RunSteps({
      {{"update:0:0:-1", "vinfo:0", "update:1:64:-1", "update:1:65:-1", "remain:0"},
       {"update 0", "vinfo 0 QZ40_AI 0 1048576000 0 0x0 0", "update 0", "update 11", "remain 0 0 7541358592"}},
  });
  EXPECT_NE(ReadText(root_ + "/etc/vdev/vdev1.conf").find("cu_mask: 0xffffffffffffffff\n"), std::string::npos);
  // destroy takes a GPU index and destroy1 a virtual device id. Destroying on GPU 1, which has no
  // virtual devices, still succeeds.
  RunSteps({
      {{"destroy1:5", "destroy:1", "destroy1:32", "destroy1:1", "vcount", "destroy:0", "vcount", "vinfo:0"},
       {"destroy1 15", "destroy 0", "destroy1 1", "destroy1 0", "vcount 0 1", "destroy 0", "vcount 0 0",
        "vinfo 15 - 0 0 0 0x0 0"}},
  });
  EXPECT_FALSE(platform::sim::ReadState(root_).vgpus.size());
  struct stat st {};
  // stat must fail: a destroyed device leaves no record file behind.
  EXPECT_NE(::stat((root_ + "/etc/vdev/vdev0.conf").c_str(), &st), 0);
}

TEST_F(DmiApi, BusyDevicesCannotChange) {
  Write("/etc/vdev/vdev0.conf", Record(0xff, 0, 8, 1024, 0, 0, 0));
  Write("/etc/vdev/vdev1.conf", Record(0xff00, 0, 8, 1024, 0, 1, 1));
  Write("/etc/vdev/vdev2.conf", Record(0xff, 0, 8, 1024, 1, 2, 0));
  // The group id is a bit mask of virtual device ids: 4 has bit 2 set, so vdev 2 is the member.
  Write("/sys/devices/virtual/kfd/kfd/group/abc/entry", "Group Indentifier: 0xabc\nGroup Id: 4\n");
  // vdev 1 runs as an instance, vdev 2 belongs to a group.
  uint32_t words[4] = {0xff00, 0, 0, 0};
  // The instance is matched by GPU and pipe: vgpu_id 1 is the pipe_id in the record of vdev 1. The
  // mask length is given in bits, 128 for four 32-bit words, and the driver gets its address as a
  // number, so words must live until the call returns.
  mkfd_ioctl_create_vgpu_args a{};
  a.gpu_id = Gpu(0);
  a.vgpu_id = 1;
  a.indentifier = 0x77;
  a.vram_limit = 1 << 20;
  a.num_cu_mask = 128;
  a.cu_mask_ptr = reinterpret_cast<uintptr_t>(words);
  int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
  ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_CREATE_VGPU, &a), 0);
  platform::Driver().Close(dev);
  // Status 17 means busy, whether through a running instance or a group. As a group member vdev 2
  // reports the group's identifier and all 62 units of its GPU, not the 8 units in its record.
  RunSteps({{{"update:1:4:-1", "update:2:4:-1", "destroy1:1", "destroy1:2", "destroy:0", "vinfo:2", "start:0"},
             {"update 17", "update 17", "destroy1 17", "destroy1 17", "destroy 17", "vinfo 0 QZ40_LC_AI 62 1073741824 0 0xabc 1",
              "start 6"}}});
  // vdev 0 went before the busy vdev 1 stopped the loop.
  struct stat st {};
  EXPECT_NE(::stat((root_ + "/etc/vdev/vdev0.conf").c_str(), &st), 0);
}

TEST_F(DmiApi, RecordIdBeyondEveryGroupMask) {
  // A damaged file claims id 100; no group's 64-bit mask can hold it.  A
  // record naming another id than its file's is no device.
  Write("/etc/vdev/vdev5.conf", Record(0xff, 0, 8, 1024, 0, 100, 0));
  // A group must exist, or there would be no mask to test the record's id against.
  Write("/sys/devices/virtual/kfd/kfd/group/abc/entry", "Group Indentifier: 0xabc\nGroup Id: 4\n");
  RunSteps({{{"vcount", "destroy:0"}, {"vcount 0 0", "destroy 0"}}});
}

// Good and bad records lie side by side to show how far the damage reaches: vinfo:1 fails with 1
// while vinfo:2 still works, but the free resources of GPU 0 can no longer be told (11).
TEST_F(DmiApi, DamagedRecordsAndUsage) {
  Write("/etc/vdev/vdev0.conf", Record(0xff, 0, 8, 1024, 0, 0, 0, 0));                 // not enabled
  Write("/etc/vdev/vdev1.conf", Record(0xff, 0, 8, 1024, 0, 1, 1) + "cu_mask: 0x1\n");  // three masks
  // Numbers may be decimal, octal or hexadecimal: 255 is mask 0xff, 010 is 8 units and 0x400 is
  // 1024 MiB. The missing PCI address does no harm.
  Write("/etc/vdev/vdev2.conf", "cu_mask: 255\ncu_mask: 0\ncu_count: 010\nmem: 0x400 MiB\ndevice_id: 0\n"
                                "vdev_id: 2\npipe_id: 2\nenable: 1\n");
  Write("/etc/vdev/vdev3.conf", Record(0, 1ull << 36, 1, 16, 0, 3, 3));  // unit 100 of 64
  // Creating is refused while a damaged record is there (18, a file error):
  // the units it held are unknown, and its file is never written over.
  RunSteps({{{"vcount", "vinfo:1", "vinfo:2", "vinfo:-1", "vinfo:32", "remain:0", "create:0:1"},
             {"vcount 0 2", "vinfo 1 - 0 0 0 0x0 0", "vinfo 0 QZ40_AI 8 1073741824 0 0x0 0", "vinfo 10 - 0 0 0 0x0 0",
              "vinfo 10 - 0 0 0 0x0 0", "remain 11 0 0", "create 18"}}});
  // A file without a value makes the call fail, whatever it is.
  Write("/etc/vdev/vdev3.conf", "cu_mask:\nenable: 1\n");
  RunSteps({{{"vcount", "vinfo:3"}, {"vcount 1 0", "vinfo 1 - 0 0 0 0x0 0"}}});
}

TEST_F(DmiApi, StartingStoppingAndTheLauncher) {
  // Gives ids 0 to 3 on GPU 0 and 4 to 7 on GPU 1, which the steps below refer to.
  RunSteps({{{"create:0:4", "create:1:4"}, {"create 0", "create 0"}}});
  // Starting adds the device's bit to the process's own environment: 1 << 7 is 128. Stopping
  // leaves the variable as it is, and a failed start of id 12 does not change it.
  RunSteps({{{"start:7", "env:DMI_VDEV_MASK", "start:12", "stop:7", "stop:12", "env:DMI_VDEV_MASK"},
             {"start 0", "env DMI_VDEV_MASK=128", "start 15", "stop 0", "stop 15", "env DMI_VDEV_MASK=128"}}});
  // The instance of vdev 7 is gone from the driver once its process has ended.
  EXPECT_TRUE(sim::ReadState(root_).vgpus.empty());
  // The launcher's instance lives while it runs: its child binds to it
  // through DMI_VDEV_MASK; the instance goes when the launcher exits.
  RunSteps({{{"start:5", "spawn:init,env:HIP_VISIBLE_DEVICES,env:HSA_USERPTR_FOR_PAGED_MEM", "vbusy:5"},
             {"start 0", "init 0 15 4293918720", "env HIP_VISIBLE_DEVICES=1", "env HSA_USERPTR_FOR_PAGED_MEM=1",
              "spawn 0", "vbusy 0 0"}}});
  // The binding made by the child is still recorded after both processes have ended, so it can be
  // checked here. vdev 5 is the second device on GPU 1, so its pipe is 1 and the mask is 1 << 1 =
  // 0x2.
  sim::SimState s = sim::ReadState(root_);
  EXPECT_TRUE(s.vgpus.empty());
  ASSERT_EQ(s.modes.size(), 1u);  // the child set vdev mode with the pipe mask
  EXPECT_EQ(s.modes[0].gpu_id, Gpu(1));
  EXPECT_EQ(s.modes[0].identifier, 0x2u);
  EXPECT_EQ(s.modes[0].mode, static_cast<uint32_t>(KFD_PROCESS_VGPU_MODE));
  // Partitioned mode refuses starting.
  system_mode_ = SYSTEM_MODE_MIG;
  RunSteps({{{"start:0"}, {"start 6"}}});
  // The mask is set by hand, without a launcher. In normal mode that is enough to bind, as
  // VisibleDevicesNarrowTheBoundSet shows, so the 16 comes from the partitioned mode.
  RunSteps({{{"init"}, {"init 16 0 0"}, {{"DMI_VDEV_MASK", "1"}}}});
}

TEST_F(DmiApi, BusyPercentages) {
  sim::SimMachineSpec spec = sim::UniformMachine(1);
  spec.gpus[0].cu_count = 60;
  // The old topology nodes are removed first, so that the second GPU does not remain beside the
  // new one-GPU machine. The socket space is then registered again.
  ASSERT_TRUE(sim::RemoveTree(root_ + "/sys/devices/virtual/kfd/kfd/topology/nodes"));
  ASSERT_TRUE(sim::BuildMachine(root_, spec));
  int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
  mkfd_ioctl_register_qxuds_space_args reg{0};
  ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
  platform::Driver().Close(dev);
  // 15 owned units busy; bits above 15 of an engine do not count.
  const uint32_t busy[8] = {0xff, 0xf0000 | 0xf, 0x7, 0xf0000000u, 0, 0, 0, 0};
  // The counted bits are 8 + 4 + 3 = 15, and 15 of 60 units is the 25 percent expected for the
  // GPU.
  ASSERT_TRUE(sim::SetBusyMask(root_, sim::SpecGpuId(spec, 0), busy));
  Write("/etc/vdev/vdev0.conf", Record(0xffff, 0, 16, 1024, 0, 0, 0));
  // A virtual device has a busy figure only while it runs: 12 before the start, a percentage after
  // it. 56 is 9 of its 16 units, cut to a whole percent. GPU index 1 gives 10, as this machine has
  // one GPU.
  RunSteps({{{"busy:0", "busy:1", "vbusy:0", "start:0", "vbusy:0", "vbusy:-1"},
             {"busy 0 25", "busy 10 0", "vbusy 12 0", "start 0", "vbusy 0 56", "vbusy 10 0"}}});
  Write("/sys/devices/virtual/kfd/kfd/group/1/entry", "Group Indentifier: 0x1\nGroup Id: 1\n");
  // The group id 1 has bit 0 set, so vdev 0 is now a member, and its busy figure is refused with
  // 6.
  RunSteps({{{"vbusy:0"}, {"vbusy 6 0"}}});
}

TEST_F(DmiApi, EncryptedVmFlagFollowsTheRealHome) {
  // HOME points elsewhere on purpose: the flag must land in the home directory of the password
  // database, where the lines below look for it.
  RunSteps({{{"getenc", "setenc:1", "getenc"}, {"getenc 0 0", "setenc 0", "getenc 0 1"}, {{"HOME", "/elsewhere"}}}});
  struct passwd *pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  std::string flag = root_ + pw->pw_dir + "/.qxzmu/encryp.conf";
  EXPECT_EQ(ReadText(flag), "encryption: 1\n");
  // Without a bound device, init succeeds with zero units and memory and leaves the visible
  // devices unset. The flag turns HSA_USERPTR_FOR_PAGED_MEM to 0, against the 1 seen in the
  // launcher test.
  RunSteps({{{"init", "env:HSA_USERPTR_FOR_PAGED_MEM", "env:HIP_VISIBLE_DEVICES"},
             {"init 0 0 0", "env HSA_USERPTR_FOR_PAGED_MEM=0", "env HIP_VISIBLE_DEVICES=(unset)"}}});
  // A missing file counts as off, so removing it is enough to reset the flag.
  ASSERT_EQ(::unlink(flag.c_str()), 0);
  RunSteps({{{"getenc"}, {"getenc 0 0"}}});
}

TEST_F(DmiApi, InitialisationFailuresStick) {
  // Only a CPU node: the driver reports no device.
  ASSERT_TRUE(sim::RemoveTree(root_ + "/sys/devices/virtual/kfd/kfd/topology/nodes"));
  ASSERT_TRUE(sim::BuildMachine(root_, sim::SimMachineSpec{}));
  int dev = platform::Driver().Open("/dev/mkfd", O_RDWR);
  mkfd_ioctl_register_qxuds_space_args reg{0};
  ASSERT_EQ(platform::Driver().Ioctl(dev, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
  platform::Driver().Close(dev);
  // The first failure is kept: later calls in the same process return 5 as well, even setting the
  // log level. Reading the encryption flag still works, since it does not depend on the devices.
  RunSteps({{{"count", "vcount", "getenc", "level:debug"}, {"count 5 0", "vcount 5 0", "getenc 0 0", "level 5"}}});
  server_.reset();  // nobody answers the system-mode request
  // There is still no device, yet the status is now 13 and not 5, so the service's failure is the
  // one reported when both are missing.
  RunSteps({{{"count", "maxv"}, {"count 13 0", "maxv 13 0"}}});
}

TEST_F(DmiApi, LogLevelNames) {
  // "trace" and also "error" are refused with 10. Debug comes last because from then on the
  // library prints lines of its own.
  qxtest::ProbeRun names = Probe({"level:trace", "level:error", "level:none", "level:debug"});
  names.lines.resize(4);  // debug lines of the exit follow
  EXPECT_EQ(names.lines, (std::vector<std::string>{"level 10", "level 10", "level 0", "level 0"}));
  // Gives the library a changed configuration directory to notice, while a file that is not a
  // record must not be counted.
  Write("/etc/vdev/unrelated", "");
  qxtest::ProbeRun run = Probe({"level:debug", "vcount"});
  // Must stop the test when lines are missing, as front and back need a non-empty list.
  ASSERT_GE(run.lines.size(), 3u);
  EXPECT_EQ(run.lines.front(), "level 0");
  // The driver is closed by an exit handler, so this line comes after the output of the last
  // command.
  EXPECT_EQ(run.lines.back(), "[dmkfdShutDown]");
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "vcount 0 0"), run.lines.end());
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                      "[iCheckAndReinitVirtualDevice] The virtual configuration path is updated."),
            run.lines.end());
}

// A container whose virtual device is bound through /etc/vdev/docker.
TEST_F(DmiApi, ContainerWithBoundDevice) {
  // A 64-digit id like those of docker. The driver's identifier holds 64 bits, so the leading 16
  // digits are used, as checked below.
  std::string id(64, 'c');
  id.replace(0, 3, "abc");
  Write("/proc/self/cgroup", "0::/docker/" + id + "\n");
  Write("/etc/vdev/docker/vdev3.conf", Record(0xf0, 0, 4, 2048, 1, 3, 2));
  // Two busy units, bits 4 and 5, lie inside the record's mask 0xf0, so 2 of 4 units give the 50
  // percent expected.
  ASSERT_TRUE(sim::SetBusyMask(root_, Gpu(1), std::array<uint32_t, 8>{0x30, 0, 0, 0, 0, 0, 0, 0}.data()));
  // Inside a container the bound virtual device appears as device 0 with its own limits, though
  // HIP_VISIBLE_DEVICES names the real GPU, 1. There are no virtual devices to count, and create,
  // remain and start are refused with 6.
  RunSteps({{{"count", "info:0", "info:1", "maxv", "vcount", "create:0:1", "remain:0", "start:3", "init",
              "env:HIP_VISIBLE_DEVICES", "info:0", "busy:0"},
             {"count 0 1", "info 0 QZ40_LC_AI 4 2147483648 0 0x0 1", "info 10 - 0 0 0 0x0 0", "maxv 0 0", "vcount 0 0",
              "create 6", "remain 6 0 0", "start 6", "init 0 4 2147483648", "env HIP_VISIBLE_DEVICES=1",
              "info 0 QZ40_LC_AI 4 2147483648 0 0x0 1", "busy 0 50"}}});
  sim::SimState s = sim::ReadState(root_);
  ASSERT_EQ(s.vgpus.size(), 1u);  // made by the set-up, not destroyed at exit
  EXPECT_EQ(s.vgpus[0].identifier, 0xabccccccccccccccull);
  // The driver knows the instance by the record's pipe, 2, not by the virtual device id 3.
  EXPECT_EQ(s.vgpus[0].vgpu_id, 2u);
  EXPECT_EQ(s.vgpus[0].cu_mask[0], 0xf0u);
  // Another container's instance on that pipe makes the set-up fail.
  ASSERT_TRUE(sim::WithState(root_, [](sim::SimState &st) {
    st.vgpus[0].identifier = 0x999;
    return true;
  }));
  // The changed identifier makes the instance on pipe 2 belong to someone else, so init must fail
  // and not take it over.
  RunSteps({{{"init"}, {"init 16 0 0"}}});
}

TEST_F(DmiApi, ContainerSharingComputeUnits) {
  Write("/proc/self/cgroup", "0::/docker/00000000000000ab\n");
  // A unit count of 0 means shared units. The driver then gets a group with a memory limit instead
  // of an instance with a mask.
  Write("/etc/vdev/docker/vdev1.conf", Record(0, 0, 0, 4096, 0, 1, 1));
  RunSteps({{{"init", "env:CUDA_VISIBLE_DEVICES"}, {"init 0 0 4294967296", "env CUDA_VISIBLE_DEVICES=0"}}});
  sim::SimState s = sim::ReadState(root_);
  ASSERT_EQ(s.groups.size(), 1u);
  EXPECT_EQ(s.groups[0].identifier, 0xabu);
  // The group id is the mask of virtual device ids: vdev 1 gives 1 << 1 = 0x2.
  EXPECT_EQ(s.groups[0].group_id, 0x2u);
  EXPECT_EQ(s.groups[0].per_gpu.at(Gpu(0)).vram_limit, 4ull << 30);
  ASSERT_EQ(s.modes.size(), 1u);
  EXPECT_EQ(s.modes[0].mode, static_cast<uint32_t>(KFD_PROCESS_GROUP_MODE));
  EXPECT_EQ(s.modes[0].identifier, 0xabu);
  ASSERT_TRUE(sim::SetGroupUsage(root_, 0xab, Gpu(0), 12345));
  // The memory in use comes from the driver's figure for this group, not for the whole GPU.
  RunSteps({{{"info:0"}, {"info 0 QZ40_AI 0 4294967296 12345 0x0 0"}}});
  // A limit above the device's memory: the group is removed again.
  Write("/etc/vdev/docker/vdev1.conf", Record(0, 0, 0, 20000, 0, 1, 1));
  // Another container id makes init create a new group and not reuse 0xab. Its 20000 MiB exceed
  // the GPU's 16384, so init fails, and just the old group may remain.
  RunSteps({{{"init"}, {"init 16 0 0"}, {{"DMI_CONTAINER_ID", "cd"}}}});
  s = sim::ReadState(root_);
  ASSERT_EQ(s.groups.size(), 1u);
  EXPECT_EQ(s.groups[0].identifier, 0xabu);
}

TEST_F(DmiApi, RootNamesTheContainerThroughTheEnvironment) {
  // The identifier may be written with or without 0x; this step uses the prefix, the probe below
  // leaves it out.
  RunSteps({{{"create:0:1", "start:0"}, {"create 0", "start 0"}, {{"DMI_CONTAINER_ID", "0xabc"}}}});
  // The launcher has exited: look at the identifier the driver was given by
  // a launcher that keeps running.
  qxtest::ProbeRun run = Probe({"start:0", "spawn:vinfo:0"}, {{"DMI_CONTAINER_ID", "abc"}});
  // The child prints what the driver holds while the launcher still runs. The 0xabc proves that
  // root's setting was passed on.
  EXPECT_EQ(run.lines, (std::vector<std::string>{"start 0", "vinfo 0 QZ40_AI 64 17179869184 0 0xabc 0", "spawn 0"}))
      << run.err;
}

TEST_F(DmiApi, VisibleDevicesNarrowTheBoundSet) {
  // The virtual device lies on GPU 1, so GPU 1 is the one bound index that a visible-devices list
  // can keep or drop.
  Write("/etc/vdev/vdev0.conf", Record(0xff, 0, 8, 1024, 1, 0, 0));
  struct Case {
    EnvList env;
    std::vector<std::string> expected;
  };
  // A list counts only when DMI_IGNORE_VISIBLE_DEVICES is 0. Then "1,7,0" keeps the bound GPU 1,
  // while "0" leaves nothing: init still succeeds, with zero resources and an empty variable.
  // Without that setting the list is overwritten with the bound GPU. CUDA_VISIBLE_DEVICES narrows
  // in the same way.
  const Case cases[] = {
      {{{"DMI_VDEV_MASK", "1"}}, {"init 0 8 1073741824", "env HIP_VISIBLE_DEVICES=1"}},
      {{{"DMI_VDEV_MASK", "1"}, {"DMI_IGNORE_VISIBLE_DEVICES", "0"}, {"HIP_VISIBLE_DEVICES", "1,7,0"}},
       {"init 0 8 1073741824", "env HIP_VISIBLE_DEVICES=1"}},
      {{{"DMI_VDEV_MASK", "1"}, {"DMI_IGNORE_VISIBLE_DEVICES", "0"}, {"HIP_VISIBLE_DEVICES", "0"}},
       {"init 0 0 0", "env HIP_VISIBLE_DEVICES="}},
      {{{"DMI_VDEV_MASK", "1"}, {"HIP_VISIBLE_DEVICES", "0"}}, {"init 0 8 1073741824", "env HIP_VISIBLE_DEVICES=1"}},
      {{{"DMI_VDEV_MASK", "1"}, {"DMI_IGNORE_VISIBLE_DEVICES", "0"}, {"CUDA_VISIBLE_DEVICES", "0"}},
       {"init 0 0 0", "env HIP_VISIBLE_DEVICES="}},
  };
  for (const Case &c : cases) {
    qxtest::ProbeRun run = Probe({"init", "env:HIP_VISIBLE_DEVICES"}, c.env);
    EXPECT_EQ(run.lines, c.expected) << run.err;
  }
}

// Two processes creating at once end up with distinct ids, pipes and units.
TEST_F(DmiApi, ConcurrentCreatorsDoNotCollide) {
  std::vector<std::thread> threads;
  // Sized before the threads start, so each thread fills its own element and no lock is needed.
  std::vector<qxtest::ProbeRun> runs(4);
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] { runs[i] = Probe({"create:0:1:8:1024"}); });
  for (std::thread &t : threads)
    t.join();
  for (const qxtest::ProbeRun &r : runs)
    EXPECT_EQ(r.lines, std::vector<std::string>{"create 0"}) << r.err;
  qxtest::ProbeRun check = Probe({"vcount", "remain:0"});
  // Four devices of 8 units and 1024 MiB leave 32 of 64 units and 12288 MiB. Overlapping masks
  // would leave more units free.
  EXPECT_EQ(check.lines, (std::vector<std::string>{"vcount 0 4", "remain 0 32 12884901888"}));
  std::set<std::string> masks;
  for (int i = 0; i < 4; ++i) {
    std::string text = ReadText(root_ + "/etc/vdev/vdev" + std::to_string(i) + ".conf");
    // The first cu_mask line is 27 characters long, so 29 cover it. The second mask is not needed,
    // because the GPU's 64 units fit in the first.
    masks.insert(text.substr(text.find("cu_mask:"), 29));
  }
  EXPECT_EQ(masks.size(), 4u);
}

// A create killed at any step leaves the records as they were: the next
// change removes what it had written, and a re-run makes exactly its count.
TEST_F(DmiApi, ACreateKilledAtAnyStepLeavesTheRecordsAsTheyWere) {
  // Each entry names an operation, which occurrence of it to stop at, and the path it must
  // concern. Creating three devices renames four files, the list and then three records, and ends
  // with one unlink.
  const char *const steps[] = {
      "rename:1:/etc/vdev/",                 // the list of the ids to create
      "rename:2:/etc/vdev/",                 // each record
      "rename:3:/etc/vdev/",
      "rename:4:/etc/vdev/",
      "unlink:1:/etc/vdev/.create-pending",  // the list's removal, which makes them count
  };
  for (const char *step : steps) {
    // The preloaded library kills the process at the chosen step. RunProbe is called directly
    // because the fixture's Probe would count the unclean end as a failure.
    qxtest::ProbeRun killed =
        qxtest::RunProbe(DMI_PROBE_PATH, {"create:0:3"}, {{"LD_PRELOAD", KILL_AT_PATH}, {"KILL_AT", step}});
    EXPECT_EQ(killed.status, -1) << step << " did not kill the probe\n" << killed.err;
    // The process died inside the create call, so its line was never printed.
    EXPECT_EQ(killed.lines, std::vector<std::string>{}) << step;
    // Even when all three records are already in place, they do not count while the list of
    // pending ids exists: the count is 0 and all 64 units are free.
    RunSteps({{{"vcount", "remain:0"}, {"vcount 0 0", "remain 0 64 17179869184"}},
              {{"create:0:3", "vcount"}, {"create 0", "vcount 0 3"}}});
    std::set<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(root_ + "/etc/vdev"))
      names.insert(e.path().filename().string());
    // An exact comparison also catches a left-over pending list or temporary file.
    EXPECT_EQ(names, (std::set<std::string>{"vdev0.conf", "vdev1.conf", "vdev2.conf"})) << step;
    // Returns to an empty set, so the next kill point starts from the same state.
    RunSteps({{{"destroy:0", "vcount"}, {"destroy 0", "vcount 0 0"}}});
  }
}

TEST(LibQxdmi, ExportsExactlyTheDmiApi) {
  std::string cmd = std::string("readelf --dyn-syms -W ") + QXDMI_PATH;
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::set<std::string> defined;
  char line[1024];
  while (fgets(line, sizeof line, p) != nullptr) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;)
      w.push_back(word);
    // In readelf's table the first word is the number with a colon, the seventh the section and
    // the eighth the name. UND marks symbols that the library imports. The heading also starts
    // with a word ending in a colon, so it is dropped by its "Name" column, and DMI_1 alone is the
    // version's own entry.
    if (w.size() >= 8 && w[0].back() == ':' && w[6] != "UND" && w[7] != "DMI_1" && w[7] != "Name")
      defined.insert(w[7]);
  }
  pclose(p);
  const std::set<std::string> expected = {
      "dmiSetLogLevel@@DMI_1",          "dmiGetDeviceCount@@DMI_1",       "dmiGetDeviceInfo@@DMI_1",
      "dmiGetMaxVDeviceCount@@DMI_1",   "dmiGetVDeviceCount@@DMI_1",      "dmiGetDeviceRemainingInfo@@DMI_1",
      "dmiGetVDeviceInfo@@DMI_1",       "dmiInitDevice@@DMI_1",           "dmiCreateVDevices@@DMI_1",
      "dmiDestroyVDevices@@DMI_1",      "dmiDestroySingleVDevice@@DMI_1", "dmiUpdateSingleVDevice@@DMI_1",
      "dmiStartVDevice@@DMI_1",         "dmiStopVDevice@@DMI_1",          "dmiGetDevBusyPercent@@DMI_1",
      "dmiGetVDevBusyPercent@@DMI_1",   "dmiSetEncryptionVMStatus@@DMI_1", "dmiGetEncryptionVMStatus@@DMI_1",
      "dmiGetStatusString@@DMI_1",
  };
  // Comparing whole sets fails on a missing function as well as on an internal symbol that slips
  // out. "@@" marks the default version of a symbol.
  EXPECT_EQ(defined, expected);
}

}  // namespace
