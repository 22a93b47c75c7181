// The thunk units against the device-manager service running on a
// simulated machine: the socket comes from /dev/kfd, the system mode follows
// the partition directory, and choosing an instance creates its virtual
// device at the driver and switches the process's run mode.
#include <fcntl.h>

#include "platform/abi/kfd_ioctl.h"
#include "platform/driver/driver_port.h"
#include "tests/qxmgr/server_harness_test.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/thunk/ci_files.h"
#include "tests/thunk/service_topology.h"
#include "thunk/qxmgr.h"

extern "C" {
extern int kfd_fd;
extern bool thunk_enable_qxlog;
extern int thunk_qxlog_level;
void free_mig_config();
int check_avaliable_memory(uint32_t gpu_id, uint64_t *size);
}

namespace {

using thunktest::Instance;

class ThunkServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ready());
    setenv("QXSIM_ROOT", root_.path().c_str(), 1);
    setenv("QXSIM_SOCKET_NAME", server_.name().c_str(), 1);
    setenv("QXLOG_DISABLE_ERROR_LOG", "1", 1);
    unsetenv("DMI_MIG_VISIBLE_DEVICE");
    // Errors of the thunk units reach the test's output when it runs with
    // QXLOG_ECHO=1.
    thunk_enable_qxlog = true;
    thunk_qxlog_level = 1;
    // The service registers its socket with the driver as it starts; the
    // registration is made here too, so the test does not race it.
    mkfd_ = platform::Driver().Open("/dev/mkfd", O_RDWR | O_CLOEXEC);
    ASSERT_GE(mkfd_, 0);
    mkfd_ioctl_register_qxuds_space_args reg{};
    ASSERT_EQ(platform::Driver().Ioctl(mkfd_, MKFD_IOC_REGISTER_QXUDS_SPACE, &reg), 0);
    kfd_fd = platform::Driver().Open("/dev/kfd", O_RDWR | O_CLOEXEC);
    ASSERT_GE(kfd_fd, 0);
  }
  void TearDown() override {
    free_mig_config();
    disconnect_server();
    platform::Driver().Close(kfd_fd);
    platform::Driver().Close(mkfd_);
    kfd_fd = -1;
  }

  qxtest::SimRoot root_{2};
  qxtest::ForkedServer server_{root_};
  int mkfd_ = -1;
};

TEST_F(ThunkServiceTest, TalksToTheServiceThroughTheDriversSocket) {
  ASSERT_EQ(connect_server(), 0);
  SystemMode mode = SYSTEM_MODE_MIG;
  ASSERT_EQ(get_system_mode(&mode), 0);
  EXPECT_EQ(mode, SYSTEM_MODE_NONE);
  thunktest::MakeCiDir(root_.path());
  ASSERT_EQ(get_system_mode(&mode), 0);
  EXPECT_EQ(mode, SYSTEM_MODE_MIG);
  // The service knows no commit id for the thunk library here: a warning,
  // and the exchange still counts.
  bool ok = false;
  std::string err = qxtest::Capture([&] { ok = check_version(); }).err;
  EXPECT_TRUE(ok);
  EXPECT_NE(err.find(", WARNING]: Version mismatch\n"), std::string::npos) << err;
}

TEST_F(ThunkServiceTest, ChosenInstanceBecomesAVirtualDeviceOfTheService) {
  platform::sim::SimMachineSpec spec = platform::sim::UniformMachine(2);
  thunktest::MakeCiDir(root_.path());
  Instance inst;  // device 0 of the machine: bus 0x10, 64 CUs, 16 GiB
  inst.pci = "0000:10:00.0";
  inst.mem_per_slice_mb = 4096;
  thunktest::WriteText(thunktest::CiDir(root_.path()) + thunktest::CiName(0, inst), thunktest::CiFile(inst));

  uint32_t gpus[2] = {platform::sim::SpecGpuId(spec, 0), platform::sim::SpecGpuId(spec, 1)};
  ASSERT_EQ(connect_server(), 0);
  uint32_t kept = 0, kept_gpu = 0;
  ASSERT_EQ(SurfaceOnMachine(gpus, 2, &kept, &kept_gpu), 0);
  EXPECT_EQ(kept, 2u);
  uint32_t gpu = gpus[0];
  EXPECT_EQ(kept_gpu, gpu);

  platform::sim::SimState state = platform::sim::ReadState(root_.path());
  const platform::sim::SimVgpu *vgpu = nullptr;
  for (const auto &v : state.vgpus)
    if (v.gpu_id == gpu && v.vgpu_id == 0)
      vgpu = &v;
  ASSERT_NE(vgpu, nullptr);
  EXPECT_EQ(vgpu->vram_limit, 8192ull << 20);
  EXPECT_EQ(vgpu->cu_mask[0], 0xFFFFFFFFu);  // slices 2 and 3: CUs 0-31
  EXPECT_EQ(vgpu->cu_mask[1], 0u);
  bool switched = false;
  for (const auto &m : state.modes)
    switched |= m.gpu_id == gpu && m.identifier == 1 && m.mode == KFD_PROCESS_VGPU_MODE;
  EXPECT_TRUE(switched);

  platform::sim::SetVgpuUsage(root_.path(), gpu, 0, 1ull << 30);
  uint64_t left = 0;
  EXPECT_EQ(check_avaliable_memory(gpu, &left), 1);
  EXPECT_EQ(left, (8192ull << 20) - (1ull << 30));

}

}  // namespace
