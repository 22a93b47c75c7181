// The simulated /dev/mkfd and /dev/kbox behind the driver port.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/driver/driver_port.h"
#include "platform/abi/kbox_ioctl.h"
#include "platform/mkfd-sim/machine.h"
#include "platform/mkfd-sim/sim_port.h"
#include "platform/abi/mkfd_ioctl.h"
#include "platform/paths/paths.h"
#include "platform/service/service.h"
#include "platform/uevent/uevent.h"

namespace {

using platform::Driver;
namespace sim = platform::sim;

// A file that can't be opened gives an empty string, so callers can't tell a missing file from an
// empty one.
std::string ReadText(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds a fresh two-GPU machine in a temporary root for each test and opens its /dev/mkfd. The
// tests send requests through fd_ and use the sim:: helpers on root_ to plant or inspect state
// behind the driver's back.
class SimDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = sim::MakeTempRoot("qxsim-test");
    ASSERT_FALSE(root_.empty());
    // The second GPU differs from the first in unit count and memory, so a request that lands on
    // the wrong device gives a visibly different answer.
    sim::SimGpuSpec small;
    small.cu_count = 60;
    small.vram_bytes = 8ull << 30;
    spec_ = sim::UniformMachine(1);
    spec_.gpus.push_back(small);
    ASSERT_TRUE(sim::BuildMachine(root_, spec_));
    // The root must be set before the first Driver() call, because that call picks the simulated
    // or the kernel port from this variable.
    setenv(platform::kSimRootEnv, root_.c_str(), 1);
    // The ids are derived from the spec, so both GPUs have to be in it by now.
    gpu0_ = sim::SpecGpuId(spec_, 0);
    gpu1_ = sim::SpecGpuId(spec_, 1);
    fd_ = Driver().Open("/dev/mkfd", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd_, 0) << strerror(errno);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed assertion, hence the check for -1. The
    // close comes before the root is unset, or Driver() would hand the descriptor to the kernel
    // port.
    if (fd_ >= 0)
      Driver().Close(fd_);
    unsetenv(platform::kSimRootEnv);
    unsetenv(platform::kSimSocketNameEnv);
    sim::RemoveTree(root_);
  }

  // ioctl result, with errno folded in: 0 or -errno.
  int Request(unsigned long request, void *arg) {
    // errno has to be read right after the call, before anything else can change it. Folding it
    // into the result lets a test compare one number, such as -EEXIST.
    errno = 0;
    int r = Driver().Ioctl(fd_, request, arg);
    return r < 0 ? -errno : r;
  }

  // Returns 0 or -errno like Request. The mask is passed by value, so its storage lives until the
  // ioctl has returned.
  int CreateVgpu(uint32_t gpu, uint32_t pipe, uint64_t ident, uint64_t vram, std::vector<uint32_t> mask) {
    mkfd_ioctl_create_vgpu_args a{};
    a.gpu_id = gpu;
    a.vgpu_id = pipe;
    // Each pipe gets its own group value: pipe 0 gives 1, which the lifecycle test reads back.
    a.group_id = 1u << pipe;
    a.indentifier = ident;
    a.vram_limit = vram;
    // The count is in bits, not words: one word gives 32, four words give 128.
    a.num_cu_mask = static_cast<uint32_t>(mask.size() * 32);
    a.cu_mask_ptr = reinterpret_cast<uintptr_t>(mask.data());
    return Request(MKFD_IOC_CREATE_VGPU, &a);
  }

  std::string root_;
  sim::SimMachineSpec spec_;
  uint32_t gpu0_ = 0, gpu1_ = 0;
  int fd_ = -1;
};

TEST(DriverPortChoice, FollowsTheSimulationRoot) {
  unsetenv(platform::kSimRootEnv);
  // Only the addresses of the ports are compared here; no request goes to the real driver.
  platform::DriverPort *kernel = &Driver();
  EXPECT_NE(kernel, &sim::SimPort::Instance());
  // The variable alone decides the port; the directory it names need not exist.
  setenv(platform::kSimRootEnv, "/nonexistent-root", 1);
  EXPECT_EQ(&Driver(), &sim::SimPort::Instance());
  struct Fake : platform::DriverPort {
    int Open(const char *, int) override { return 42; }
    int Ioctl(int, unsigned long, void *) override { return 0; }
    int Close(int) override { return 0; }
  } fake;
  // An explicitly set port wins over the variable, and nullptr brings the variable's choice back.
  // The fake is a local object, so it must be taken out before the test returns.
  platform::SetDriver(&fake);
  EXPECT_EQ(Driver().Open("/dev/mkfd", O_RDWR), 42);
  platform::SetDriver(nullptr);
  EXPECT_EQ(&Driver(), &sim::SimPort::Instance());
  // Without the device node the open fails like a missing driver.
  errno = 0;
  EXPECT_EQ(Driver().Open("/dev/mkfd", O_RDWR), -1);
  EXPECT_EQ(errno, ENOENT);
  unsetenv(platform::kSimRootEnv);
}

TEST_F(SimDevice, VgpuLifecycle) {
  // The mask is 128 bits wide though the device has 64 units; surplus words are accepted as long
  // as their bits are zero.
  EXPECT_EQ(CreateVgpu(gpu0_, 0, 0xabc, 1ull << 30, {0xffff, 0, 0, 0}), 0);
  // One slot per pipe; the mask must fit the device and the count be a multiple of 32.
  EXPECT_EQ(CreateVgpu(gpu0_, 0, 0xabc, 1ull << 30, {0xffff}), -EEXIST);
  // Pipe 4 is out of range, and this is refused even though no vGPU occupies it.
  EXPECT_EQ(CreateVgpu(gpu0_, 4, 0xabc, 1ull << 30, {0xffff}), -EINVAL);
  // Bit 28 of the second word is unit 32 + 28 = 60, one past the last unit, 59, of the smaller
  // GPU.
  EXPECT_EQ(CreateVgpu(gpu1_, 1, 0, 1ull << 30, {0, 0x10000000}), -EINVAL);  // unit 60 of 60
  EXPECT_EQ(CreateVgpu(0x1234, 1, 0, 1ull << 30, {1}), -EINVAL);
  EXPECT_TRUE(sim::SetVgpuUsage(root_, gpu0_, 0, 4096));

  uint32_t mask[4] = {};
  mkfd_ioctl_query_vgpu_info_args q{};
  q.gpu_id = gpu0_;
  q.vgpu_id = 0;
  // The caller states the room in its mask buffer: four words of 32 bits.
  q.num_cu_mask = 128;
  q.cu_mask_ptr = reinterpret_cast<uintptr_t>(mask);
  ASSERT_EQ(Request(MKFD_IOC_QUERY_VGPU_INFO, &q), 0);
  EXPECT_EQ(q.vram_limit, 1ull << 30);
  EXPECT_EQ(q.vram_usage, 4096u);
  EXPECT_EQ(q.indentifier, 0xabcu);
  EXPECT_EQ(q.group_id, 1u);
  EXPECT_EQ(mask[0], 0xffffu);
  // 64 units on 4 engines: units 0-15 are engine 0.
  EXPECT_EQ(q.se_mask[0], 0xffffu);
  EXPECT_EQ(q.se_mask[1], 0u);
  EXPECT_TRUE(platform::Resolve("/sys/devices/virtual/kfd/kfd/vgpu").find(root_) == 0);
  struct stat st {};
  EXPECT_EQ(::stat((root_ + "/sys/devices/virtual/kfd/kfd/vgpu/" + std::to_string(gpu0_) + "-0").c_str(), &st), 0);

  // Bits 16-31 are units 16-31, which belong to engine 1, so the engine masks read back below must
  // swap places.
  uint32_t new_mask[4] = {0xffff0000u, 0, 0, 0};
  mkfd_ioctl_update_vgpu_args u{};
  u.type = MKFD_UPDATE_VGPU_CU_MASK;
  u.gpu_id = gpu0_;
  u.vgpu_id = 0;
  u.num_cu_mask = 128;
  u.cu_mask_ptr = reinterpret_cast<uintptr_t>(new_mask);
  EXPECT_EQ(Request(MKFD_IOC_UPDATE_VGPU, &u), 0);
  // One update changes one property, chosen by type. The same struct still carries the mask
  // fields, and the query below must show both the new limit and the mask set before it.
  u.type = MKFD_UPDATE_VGPU_VRAM_LIMIT;
  u.vram_limit = 2ull << 30;
  EXPECT_EQ(Request(MKFD_IOC_UPDATE_VGPU, &u), 0);
  u.type = 2;
  EXPECT_EQ(Request(MKFD_IOC_UPDATE_VGPU, &u), -EINVAL);
  // q still points at mask, so this query overwrites the words read earlier.
  ASSERT_EQ(Request(MKFD_IOC_QUERY_VGPU_INFO, &q), 0);
  EXPECT_EQ(q.vram_limit, 2ull << 30);
  EXPECT_EQ(mask[0], 0xffff0000u);
  EXPECT_EQ(q.se_mask[0], 0u);
  EXPECT_EQ(q.se_mask[1], 0xffffu);

  mkfd_ioctl_destroy_vgpu_args d{gpu0_, 0};
  EXPECT_EQ(Request(MKFD_IOC_DESTROY_VGPU, &d), 0);
  // Destroying frees the slot at once: a second destroy and a query both find nothing.
  EXPECT_EQ(Request(MKFD_IOC_DESTROY_VGPU, &d), -ENOENT);
  EXPECT_EQ(Request(MKFD_IOC_QUERY_VGPU_INFO, &q), -ENOENT);
}

TEST_F(SimDevice, GroupLifecycleAndSysfsEntry) {
  mkfd_ioctl_create_group_args c{0x5eed, ~0ull, 0x5};
  EXPECT_EQ(Request(MKFD_IOC_CREATE_GROUP, &c), 0);
  // A second group with the same identifier gives EBUSY, where an occupied vGPU slot gives EEXIST.
  EXPECT_EQ(Request(MKFD_IOC_CREATE_GROUP, &c), -EBUSY);
  // The directory is named by the identifier in hex without a prefix, while the file prints it
  // with 0x and the group id in plain decimal.
  EXPECT_EQ(ReadText(root_ + "/sys/devices/virtual/kfd/kfd/group/5eed/entry"),
            "Group Indentifier: 0x5eed\nGroup Id: 5\n");

  // This sets a limit for the second GPU only; the first keeps the limit given at creation.
  mkfd_ioctl_update_group_args u{0x5eed, gpu1_, 0, 1ull << 30};
  EXPECT_EQ(Request(MKFD_IOC_UPDATE_GROUP, &u), 0);
  EXPECT_TRUE(sim::SetGroupUsage(root_, 0x5eed, gpu1_, 777));

  struct Case {
    uint64_t ident;
    uint32_t gpu;
    int result;
    uint64_t limit, usage;
  };
  const Case cases[] = {
      {0x5eed, gpu1_, 1, 1ull << 30, 777},
      {0x5eed, gpu0_, 1, ~0ull, 0},  // no per-device limit: the creation value
      {0x9999, gpu0_, 0, 0, 0},
  };
  for (const Case &k : cases) {
    mkfd_ioctl_query_group_info_args q{k.ident, 0, 0, k.gpu, 0};
    // Asking for an unknown group is not an error: the request succeeds and result is 0, with
    // limit and usage zero as well.
    ASSERT_EQ(Request(MKFD_IOC_QUERY_GROUP_INFO, &q), 0);
    EXPECT_EQ(q.result, k.result) << std::hex << k.ident;
    EXPECT_EQ(q.vram_limit, k.limit) << std::hex << k.ident;
    EXPECT_EQ(q.vram_usage, k.usage) << std::hex << k.ident;
  }
  // The reverse lookup starts from the group id and must return the identifier along with the same
  // usage.
  mkfd_ioctl_query_group_info_by_id_args b{};
  b.group_id = 5;
  b.gpu_id = gpu1_;
  ASSERT_EQ(Request(MKFD_IOC_QUERY_GROUP_INFO_BY_ID, &b), 0);
  EXPECT_EQ(b.result, 1);
  EXPECT_EQ(b.indentifier, 0x5eedu);
  EXPECT_EQ(b.vram_usage, 777u);

  mkfd_ioctl_destroy_group_args d{0x5eed};
  EXPECT_EQ(Request(MKFD_IOC_DESTROY_GROUP, &d), 0);
  EXPECT_EQ(Request(MKFD_IOC_DESTROY_GROUP, &d), -ENOENT);
  struct stat st {};
  // The sysfs directory has to disappear together with the group.
  EXPECT_NE(::stat((root_ + "/sys/devices/virtual/kfd/kfd/group/5eed").c_str(), &st), 0);
}

TEST_F(SimDevice, DeviceQueriesAndRegisters) {
  // All eight words are compared, with bits in the first, second and last, so a copy that is cut
  // short or shifted is noticed.
  const uint32_t busy[8] = {0xf, 0x10001, 0, 0, 0, 0, 0, 0x80000000u};
  ASSERT_TRUE(sim::SetBusyMask(root_, gpu0_, busy));
  mkfd_ioctl_get_cu_busy_args cb{};
  cb.gpu_id = gpu0_;
  ASSERT_EQ(Request(MKFD_IOC_GET_CU_BUSY, &cb), 0);
  EXPECT_EQ(0, std::memcmp(cb.se_mask, busy, sizeof busy));

  mkfd_ioctl_get_available_mem_size_args m{};
  m.gpu_id = gpu1_;
  ASSERT_EQ(Request(MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m), 0);
  // With nothing allocated and no value planted, all of the second GPU's 8 GiB is available.
  EXPECT_EQ(m.available, 8ull << 30);
  ASSERT_TRUE(sim::SetAvailableMemory(root_, gpu1_, 12345));
  ASSERT_EQ(Request(MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m), 0);
  EXPECT_EQ(m.available, 12345u);

  ASSERT_TRUE(sim::SetPasid(root_, gpu0_, 3, 0x8003));
  mkfd_ioctl_atc_vmid_pasid_mapping_info_args p{gpu0_, 3, 0, 0};
  ASSERT_EQ(Request(MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO, &p), 0);
  EXPECT_EQ(p.pasid, 0x8003);
  // VMIDs end at 15, so 16 is the first value refused.
  p.vmid = 16;
  EXPECT_EQ(Request(MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO, &p), -EINVAL);

  mkfd_ioctl_regs_op_args r{};
  r.gpu_id = gpu1_;
  r.read = false;
  r.reg = 0x381005C;
  r.value = 0x10000010;
  ASSERT_EQ(Request(MKFD_IOC_REGS_OP, &r), 0);
  // The struct is cleared between write and read, so the value checked below can only have come
  // from the device.
  r = {};
  r.gpu_id = gpu1_;
  r.read = true;
  r.reg = 0x381005C;
  ASSERT_EQ(Request(MKFD_IOC_REGS_OP, &r), 0);
  EXPECT_EQ(r.value, 0x10000010u);

  mkfd_ioctl_set_process_mode_args mode{KFD_PROCESS_GROUP_MODE, 0, 0x77, gpu0_, 0};
  EXPECT_EQ(Request(MKFD_IOC_SET_PROCESS_MODE, &mode), 0);
  // The value 3 is refused. The cast is needed because the field is an enum.
  mode.mode = static_cast<kfd_process_run_mode>(3);
  EXPECT_EQ(Request(MKFD_IOC_SET_PROCESS_MODE, &mode), -EINVAL);
  sim::SimState s = sim::ReadState(root_);
  // Two requests were sent but one record exists, so the refused mode left no trace in the state.
  ASSERT_EQ(s.modes.size(), 1u);
  EXPECT_EQ(s.modes[0].identifier, 0x77u);
  EXPECT_EQ(s.modes[0].mode, 1u);
  // A request code the device does not know gives ENOTTY, the usual answer to an unsupported
  // ioctl.
  EXPECT_EQ(Request(0xC0044D17, &mode), -ENOTTY);
}

// The board models no flash and no firmware: their register blocks are
// absent, while every other register keeps what was written.
TEST_F(SimDevice, FlashAndFirmwareRegistersAreAbsent) {
  // The cases sit on the edges of the absent blocks: 0x3B10FFF is refused and 0x3B11000 works,
  // while the other block runs from 0x5A380 to 0x5A4A7 with a working register on each side.
  struct Case {
    uint32_t reg;
    int result;
  } cases[] = {
      {0x3B10024, -ENODEV}, {0x3B1057C, -ENODEV}, {0x3B10FFF, -ENODEV}, {0x5A380, -ENODEV},
      {0x5A3A8, -ENODEV},   {0x5A4A7, -ENODEV},   {0x3B11000, 0},       {0x5A37C, 0},
      {0x5A4A8, 0},         {0x381005C, 0},
  };
  for (const Case &c : cases) {
    // The write pass comes first, so the register already holds 5 when the read pass reaches it.
    for (bool read : {false, true}) {
      mkfd_ioctl_regs_op_args r{};
      r.gpu_id = gpu0_;
      r.read = read;
      r.reg = c.reg;
      r.value = 5;
      EXPECT_EQ(Request(MKFD_IOC_REGS_OP, &r), c.result) << std::hex << c.reg << " read " << read;
      if (read && c.result == 0) {
        EXPECT_EQ(r.value, 5u) << std::hex << c.reg;
      }
    }
  }
}

// With a board, the flash controller and the firmware answer through the
// driver as they do through the register BAR: the efuse and firmware words
// of board.conf, and the flash behind the ROM mirror.
TEST(SimBoardThroughDriver, RegistersOfTheBoardAnswer) {
  std::string root = sim::MakeTempRoot("qxsim-board");
  sim::SimMachineSpec spec = sim::UniformMachine(2);
  // Boards have to be asked for before the machine is built, which is why this test makes its own
  // root and does not use the fixture.
  spec.boards = true;
  ASSERT_TRUE(sim::BuildMachine(root, spec));
  setenv(platform::kSimRootEnv, root.c_str(), 1);
  int fd = Driver().Open("/dev/mkfd", O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    int gpu;
    uint32_t reg;
    uint32_t value;
  } cases[] = {
      {0, 0x3B10024, 1},             // the power-management firmware runs
      {1, 0x5D5C4, 0x82850000},      // efuse OPN
      {0, 0x1100000 + 8, 0x3000},    // the image's configuration directory
      {1, 0x1100000 + 0x3000, 0x424C5456},
  };
  for (const Case &c : cases) {
    mkfd_ioctl_regs_op_args r{};
    r.gpu_id = sim::SpecGpuId(spec, c.gpu);
    r.read = true;
    r.reg = c.reg;
    ASSERT_EQ(Driver().Ioctl(fd, MKFD_IOC_REGS_OP, &r), 0) << std::hex << c.reg;
    EXPECT_EQ(r.value, c.value) << std::hex << c.reg;
  }
  // A register written through the driver is kept with the board.
  mkfd_ioctl_regs_op_args w{};
  // read stays false from the value initialisation, which makes this request a write.
  w.gpu_id = sim::SpecGpuId(spec, 0);
  w.reg = 0x5A39C;
  w.value = 0x70100;
  ASSERT_EQ(Driver().Ioctl(fd, MKFD_IOC_REGS_OP, &w), 0);
  // The state file belongs to the first GPU, found by its PCI address, and keeps the register as a
  // line of text. The newline in the pattern rules out a longer value that merely starts the same.
  EXPECT_NE(ReadText(root + "/sim/gpu/0000:10:00.0/state").find("smn 0x5A39C 0x70100\n"), std::string::npos);
  // Injected faults still apply.
  ASSERT_TRUE(sim::InjectFault(root, "REGS_OP", "EIO"));
  // The struct is reused as a read; the fault must hit although the board would answer this
  // register.
  w.read = true;
  EXPECT_EQ(Driver().Ioctl(fd, MKFD_IOC_REGS_OP, &w), -1);
  EXPECT_EQ(errno, EIO);
  Driver().Close(fd);
  unsetenv(platform::kSimRootEnv);
  sim::RemoveTree(root);
}

// The module-tool stand-ins act on the machine: insmod makes a module live
// with its parameters, rmmod takes it out, each announces the change in
// .qxsim/uevents, and lsmod lists what is live.
TEST(SimMachine, ModuleToolStandInsChangeTheModules) {
  std::string root = sim::MakeTempRoot("qxsim-modules");
  ASSERT_TRUE(sim::BuildMachine(root, sim::UniformMachine(1)));
  // The opening quote is closed inside args, right after the tool's name: "rmmod' qxzmu" becomes
  // '<root>/sbin/rmmod' qxzmu. Each run overwrites out, so it holds the output of the latest
  // command only.
  auto run = [&](const std::string &args) {
    std::string command = "'" + root + "/sbin/" + args + " >'" + root + "/out' 2>&1";
    return system(command.c_str());
  };
  ASSERT_EQ(run("rmmod' qxzmu"), 0);
  EXPECT_EQ(access((root + "/sys/module/qxzmu/initstate").c_str(), F_OK), -1);
  ASSERT_EQ(run("lsmod'"), 0);
  // The space after the name matters: without it, qxzmu would also match a line for qxzmu_sched.
  EXPECT_EQ(ReadText(root + "/out").find("qxzmu "), std::string::npos);
  EXPECT_NE(ReadText(root + "/out").find("qxkcl "), std::string::npos);
  ASSERT_EQ(run("insmod' /opt/qxhal/dkms/qxzmu.ko memory_mode=1 ../bad=2"), 0);
  EXPECT_EQ(ReadText(root + "/sys/module/qxzmu/initstate"), "live\n");
  EXPECT_EQ(ReadText(root + "/sys/module/qxzmu/parameters/memory_mode"), "1\n");
  EXPECT_EQ(access((root + "/sys/module/bad").c_str(), F_OK), -1);
  // The file name has a hyphen, but the module is listed and announced with an underscore, as
  // Linux does with module names.
  ASSERT_EQ(run("insmod' /opt/qxhal/dkms/qxzmu-sched.ko"), 0);
  ASSERT_EQ(run("lsmod'"), 0);
  EXPECT_NE(ReadText(root + "/out").find("qxzmu "), std::string::npos);
  EXPECT_NE(ReadText(root + "/out").find("qxzmu_sched "), std::string::npos);
  // The whole file is compared, so order counts, and the lsmod runs in between must not have
  // announced anything.
  EXPECT_EQ(ReadText(root + "/.qxsim/uevents"),
            "remove@/module/qxzmu\nadd@/module/qxzmu\nadd@/module/qxzmu_sched\n");
  sim::RemoveTree(root);
}

// Under a simulation root the module events are the lines announced in
// .qxsim/uevents after the source was opened, one message each.
TEST(SimMachine, ModuleEventsComeFromTheAnnouncements) {
  std::string root = sim::MakeTempRoot("qxsim-uevents");
  ASSERT_TRUE(sim::BuildMachine(root, sim::UniformMachine(1)));
  // This line is there before the source is opened and must not be delivered; the first message
  // expected below is qxkcl.
  std::ofstream(root + "/.qxsim/uevents") << "add@/module/old\n";
  setenv(platform::kSimRootEnv, root.c_str(), 1);
  const char *step = "";
  int fd = platform::OpenKernelEvents(&step);
  ASSERT_GE(fd, 0) << step << ": " << strerror(errno);
  // Append mode is needed, since a plain open would truncate the file under the reader.
  std::ofstream(root + "/.qxsim/uevents", std::ios::app) << "add@/module/qxkcl\nadd@/module/qxzmu\n";
  for (const char *want : {"add@/module/qxkcl", "add@/module/qxzmu"}) {
    // The timeout turns a lost event into a failed test instead of a hang.
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1) << want;
    char buf[1024] = {};
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    // Each message carries its terminating zero byte, hence the one extra. Two lines written
    // together must still arrive as two messages.
    ASSERT_EQ(n, static_cast<ssize_t>(strlen(want) + 1));
    EXPECT_STREQ(buf, want);
  }
  close(fd);
  unsetenv(platform::kSimRootEnv);
  sim::RemoveTree(root);
}

// What a machine holds beside the driver's state: the modules' initstate
// files follow the driver options, and the kernel-module tools are logging
// stand-ins.
TEST(SimMachine, ModulesAndToolStandIns) {
  struct Case {
    bool mkfd, kbox;
  } cases[] = {{true, true}, {false, true}, {true, false}};
  for (const Case &c : cases) {
    // Each case gets its own root, so module files and the tool log never carry over from the case
    // before.
    std::string root = sim::MakeTempRoot("qxsim-machine");
    sim::SimMachineSpec spec = sim::UniformMachine(2);
    spec.with_mkfd = c.mkfd;
    spec.with_kbox = c.kbox;
    ASSERT_TRUE(sim::BuildMachine(root, spec));
    EXPECT_EQ(ReadText(root + "/sys/module/qxzmu/initstate"), c.mkfd ? "live\n" : "");
    EXPECT_EQ(ReadText(root + "/sys/module/qxkcl/initstate"), c.kbox ? "live\n" : "");
    // Render nodes count from 128, so the second of the two GPUs is renderD129.
    EXPECT_EQ(access((root + "/dev/dri/renderD129").c_str(), F_OK), 0);
    EXPECT_EQ(access((root + "/sys/devices/system/node/node0/cpu0").c_str(), F_OK), 0);
    for (const char *tool : {"rmmod", "modprobe", "insmod"}) {
      std::string command = "'" + root + "/sbin/" + tool + "' a.ko x=1";
      EXPECT_EQ(system(command.c_str()), 0) << tool;
    }
    // Each tool appends one line with its name and arguments, in the order of the calls.
    EXPECT_EQ(ReadText(root + "/.qxsim/driver-tools.log"), "rmmod a.ko x=1\nmodprobe a.ko x=1\ninsmod a.ko x=1\n");
    sim::RemoveTree(root);
  }
}

TEST_F(SimDevice, WaveRecordsAreLimitedByTheBuffer) {
  ASSERT_TRUE(sim::SetWaveCount(root_, gpu0_, 3));
  struct Case {
    uint64_t buffer_records;
    uint32_t gpr;
    uint32_t expected;
  };
  const Case cases[] = {{5, 1, 3}, {2, 0, 2}, {0, 1, 0}};
  for (const Case &c : cases) {
    // The spare record backs the partial one counted in buffer_size and keeps the vector from
    // being empty when the case has room for none.
    std::vector<mkfd_wave_info_t> buf(c.buffer_records + 1);
    mkfd_ioctl_get_wave_info_args w{};
    w.gpu_id = gpu0_;
    w.buffer = reinterpret_cast<uintptr_t>(buf.data());
    // The size is one byte short of a further record, which must not be counted. Room for 5
    // returns the 3 waves there are, room for 2 cuts them to 2, and room for 0 gives none.
    w.buffer_size = c.buffer_records * sizeof(mkfd_wave_info_t) + sizeof(mkfd_wave_info_t) - 1;
    w.gpr = c.gpr;
    ASSERT_EQ(Request(MKFD_IOC_GET_WAVE_INFO, &w), 0);
    EXPECT_EQ(w.wave_count, c.expected);
    // Record 1 is filled only when at least two waves were returned.
    if (c.expected > 1) {
      EXPECT_EQ(buf[1].hw_id, 1u);
      // A planted register holds the wave number in the high half and the register number in the
      // low half: 0x10005 for register 5 of wave 1. Without gpr set it stays 0.
      EXPECT_EQ(buf[1].vgprs[5], c.gpr ? (1u << 16 | 5) : 0u);
    }
  }
}

TEST_F(SimDevice, InjectedFaultsAreConsumed) {
  // Faults are used up in the order they were injected. This one covers two requests, the wildcard
  // covers one by default, and the last is matched by its request code instead of a name.
  ASSERT_TRUE(sim::InjectFault(root_, "CREATE_GROUP", "EINTR", 2));
  ASSERT_TRUE(sim::InjectFault(root_, "*", "EAGAIN"));
  ASSERT_TRUE(sim::InjectFault(root_, "0xC0104D13", "EBADF", -1));
  mkfd_ioctl_create_group_args c{1, 0, 1};
  mkfd_ioctl_get_available_mem_size_args m{};
  m.gpu_id = gpu0_;
  struct Step {
    unsigned long request;
    void *arg;
    int expected;
  };
  const Step steps[] = {
      {MKFD_IOC_CREATE_GROUP, &c, -EINTR},
      {MKFD_IOC_CREATE_GROUP, &c, -EINTR},
      {MKFD_IOC_CREATE_GROUP, &c, -EAGAIN},  // the wildcard line comes next
      {MKFD_IOC_CREATE_GROUP, &c, 0},
      {MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m, -EBADF},
      {MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m, -EBADF},  // count -1 never runs out
  };
  // The order of the steps is part of the test: the third create uses up the wildcard, so the
  // memory queries reach the fault meant for them.
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(Request(steps[i].request, steps[i].arg), steps[i].expected) << "step " << i;
  // Only clearing gets rid of the endless fault; the same request then succeeds.
  ASSERT_TRUE(sim::ClearFaults(root_));
  EXPECT_EQ(Request(MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m), 0);
  // A closed descriptor is the kernel's EBADF.
  int fd = Driver().Open("/dev/mkfd", O_RDWR);
  Driver().Close(fd);
  EXPECT_EQ(Driver().Ioctl(fd, MKFD_IOC_GET_AVAILABLE_MEM_SIZE, &m), -1);
  EXPECT_EQ(errno, EBADF);
}

// Processes share one device: children create vGPUs on the inherited
// descriptor at the same time, the parent sees all of them.
TEST_F(SimDevice, StateIsSharedBetweenProcesses) {
  // Four children match the four pipes of one GPU, and each child keeps to its own pipe and mask
  // bit, so no request should collide with another's.
  constexpr int kChildren = 4;
  std::vector<pid_t> pids;
  for (int i = 0; i < kChildren; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int ok = 0;
      for (int round = 0; round < 10; ++round) {
        // Ten creates and nine destroys make 19 successes. The last round skips the destroy, so
        // each child leaves one vGPU behind for the parent to find.
        ok += CreateVgpu(gpu0_, static_cast<uint32_t>(i), 0x100 + i, 1 << 20, {1u << i}) == 0;
        mkfd_ioctl_destroy_vgpu_args d{gpu0_, static_cast<uint32_t>(i)};
        if (round < 9)
          ok += Request(MKFD_IOC_DESTROY_VGPU, &d) == 0;
      }
      // _exit ends the child without running TearDown, which would delete the root the other
      // processes still use.
      _exit(ok == 19 ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The state is read only after all children have been reaped. A lost update would show in the
  // request count, which must be 4 * 19 = 76.
  sim::SimState s = sim::ReadState(root_);
  ASSERT_EQ(s.vgpus.size(), static_cast<size_t>(kChildren));
  EXPECT_EQ(s.requests, static_cast<uint64_t>(kChildren * 19));
}

TEST_F(SimDevice, KboxHandsOutChunksAndWakes) {
  int kbox = Driver().Open("/dev/kbox", O_RDWR | O_CLOEXEC);
  ASSERT_GE(kbox, 0);
  ASSERT_TRUE(sim::AppendKboxLog(root_, "[  1.000000] first line\n[  2.000000] second\n"));
  // The chunk caps one read at 10 bytes, so the first read stops inside the timestamp and the next
  // one must go on from there.
  ASSERT_TRUE(sim::SetKboxChunk(root_, 10));
  char buf[64] = {};
  kbox_read_args a{buf, sizeof buf - 1, 0, true};
  ASSERT_EQ(Driver().Ioctl(kbox, KBOX_IOC_READ, &a), 0);
  EXPECT_EQ(std::string(buf, a.copy_len), "[  1.00000");
  // Zero lifts the cap: the next read returns all the rest at once, across the line break.
  ASSERT_TRUE(sim::SetKboxChunk(root_, 0));
  ASSERT_EQ(Driver().Ioctl(kbox, KBOX_IOC_READ, &a), 0);
  // The buffer is not cleared between reads, so the text must be cut at copy_len.
  EXPECT_EQ(std::string(buf, a.copy_len), "0] first line\n[  2.000000] second\n");

  // Nothing left: a non-blocking read returns at once, a blocking one waits
  // for a wake from another thread or for new text.
  a.is_sync = false;
  ASSERT_EQ(Driver().Ioctl(kbox, KBOX_IOC_READ, &a), 0);
  EXPECT_EQ(a.copy_len, 0u);
  a.is_sync = true;
  // Nothing orders the two threads, so the wake may come before the read has started to wait; the
  // read has to return in that case too.
  std::thread waker([&] {
    kbox_read_args unused{};
    Driver().Ioctl(kbox, KBOX_IOC_WAKEUP, &unused);
  });
  // The 99 makes sure that the zero checked below was written by the ioctl.
  a.copy_len = 99;
  ASSERT_EQ(Driver().Ioctl(kbox, KBOX_IOC_READ, &a), 0);
  EXPECT_EQ(a.copy_len, 0u);
  waker.join();
  // This time the blocked read must end with the new text and not with an empty result.
  std::thread writer([&] { sim::AppendKboxLog(root_, "[  3.000000] third\n"); });
  ASSERT_EQ(Driver().Ioctl(kbox, KBOX_IOC_READ, &a), 0);
  EXPECT_EQ(std::string(buf, a.copy_len), "[  3.000000] third\n");
  writer.join();
  // The two devices are told apart: a kbox code on mkfd is unknown.
  EXPECT_EQ(Driver().Ioctl(fd_, KBOX_IOC_READ, &a), -1);
  EXPECT_EQ(errno, ENOTTY);
  Driver().Close(kbox);
}

TEST_F(SimDevice, QxudsConnectionReachesTheService) {
  // The process id keeps test runs going on at the same time from meeting on one abstract socket
  // name.
  std::string name = "qxsim-test-" + std::to_string(getpid());
  setenv(platform::kSimSocketNameEnv, name.c_str(), 1);
  EXPECT_EQ(platform::ServiceSocketName(), name);
  mkfd_ioctl_create_qxuds_conn_args conn{0};
  EXPECT_EQ(Request(MKFD_IOC_CREATE_QXUDS_CONN, &conn), -ENOTCONN);  // not registered yet
  mkfd_ioctl_register_qxuds_space_args reg{0};
  // Registration only records that there is a service; the connection is attempted when asked for,
  // so the error changes from ENOTCONN to ECONNREFUSED.
  ASSERT_EQ(Request(MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
  EXPECT_EQ(Request(MKFD_IOC_CREATE_QXUDS_CONN, &conn), -ECONNREFUSED);  // nobody listens

  int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // An abstract address starts with a zero byte, and its name is not terminated. The length must
  // therefore be exact, as any extra byte would be part of the name.
  std::memcpy(addr.sun_path + 1, name.data(), name.size());
  socklen_t len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr *>(&addr), len), 0);
  ASSERT_EQ(listen(server, 4), 0);
  // The connection waits in the listen backlog, so one thread can connect first and accept
  // afterwards.
  ASSERT_EQ(Request(MKFD_IOC_CREATE_QXUDS_CONN, &conn), 0);
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // The driver returns the connected end in conn.fd, and the caller has to close it.
  ASSERT_EQ(write(conn.fd, "ping", 4), 4);
  char buf[4];
  ASSERT_EQ(read(peer, buf, 4), 4);
  EXPECT_EQ(std::string(buf, 4), "ping");
  close(peer);
  close(conn.fd);

  // A reloaded driver (a new device node) forgets the registration.
  ASSERT_EQ(unlink((root_ + "/dev/mkfd").c_str()), 0);
  // Building over the existing root puts the removed device node back. fd_ still belongs to the
  // old node, so a new descriptor is opened for the check.
  ASSERT_TRUE(sim::BuildMachine(root_, spec_));
  int fresh = Driver().Open("/dev/mkfd", O_RDWR);
  ASSERT_GE(fresh, 0);
  EXPECT_EQ(Driver().Ioctl(fresh, MKFD_IOC_CREATE_QXUDS_CONN, &conn), -1);
  EXPECT_EQ(errno, ENOTCONN);
  Driver().Close(fresh);
  close(server);
}

TEST(ServiceTrust, RootAlwaysOwnUidOnlySimulated) {
  unsetenv(platform::kSimRootEnv);
  // Without a simulation root this variable is ignored, and the fixed name is used.
  setenv(platform::kSimSocketNameEnv, "elsewhere", 1);
  EXPECT_EQ(platform::ServiceSocketName(), "maravel_zmu_uds_abstract_socket");
  EXPECT_TRUE(platform::IsTrustedUid(0));
  EXPECT_FALSE(platform::IsTrustedUid(12345));
  // Setting the root changes two things: the socket name may be overridden, and the process's own
  // uid is accepted beside root.
  setenv(platform::kSimRootEnv, "/nonexistent-root", 1);
  EXPECT_EQ(platform::ServiceSocketName(), "elsewhere");
  EXPECT_EQ(platform::IsTrustedUid(geteuid()), true);
  // The next uid is refused, unless adding one wraps around to 0, which is root and accepted in
  // any case.
  EXPECT_EQ(platform::IsTrustedUid(geteuid() + 1), geteuid() + 1 == 0);
  unsetenv(platform::kSimRootEnv);
  unsetenv(platform::kSimSocketNameEnv);
}

}  // namespace
