// A simulated machine for the instance operations of the partition
// manager: every device in partition mode, the manager started on it, and
// readers of what the driver and the partition files hold.
#pragma once

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/mkfd-sim/machine.h"
#include "platform/paths/paths.h"
#include "qx-smi/mkfd/dmkfd.h"
#include "qx-smi/utils/file.h"
#include "tests/qx-smi/support/mig_machine.h"

namespace qxtest {

class MigInstanceMachine : public MigMachine {
 protected:
  // Every device: 64 compute units (16 a slice) unless Cus() says
  // otherwise, 64 GiB (16384 MiB a slice), 8 shader engines.
  static constexpr uint32_t kShaderEngines = 8;
  static constexpr uint64_t kMemoryMB = 65536;
  virtual int Devices() { return 2; }
  virtual uint32_t Cus() { return 64; }

  platform::sim::SimMachineSpec Spec() override {
    platform::sim::SimGpuSpec gpu;
    gpu.cu_count = Cus();
    gpu.shader_engines = kShaderEngines;
    gpu.vram_bytes = kMemoryMB << 20;
    return platform::sim::UniformMachine(Devices(), gpu);
  }
  void SetUp() override {
    MigMachine::SetUp();
    for (int i = 0; i < Devices(); ++i)
      WriteModes({i});
    std::string said;
    ASSERT_EQ(Init(&said), DMI_STATUS_SUCCESS) << said;
    for (int i = 0; i < Devices(); ++i)
      devices_.push_back(Handle(i));
  }

  // Device `index` of this process's manager.
  dmiDevice Handle(int index) {
    dmiDevice d = nullptr;
    M().GetGpuDeviceHandleByIndex(static_cast<uint32_t>(index), &d);
    return d;
  }
  // A further physical device, as Init would record it.
  dmiDevice AddDevice(uint32_t index, uint32_t cus, uint64_t memory_MB, bool partitioned = true) {
    dmiGpuDevice_struct &d = Peer::Gpus().emplace_back();
    d.index = index;
    d.cu_num = cus;
    d.simd_per_cu = 4;
    d.simd_num = cus * 4;
    d.global_mem_size_MB = memory_MB;
    d.se_count = kShaderEngines;
    d.AllocateName();
    d.mig_capability = true;
    d.mig_mode = partitioned ? DMI_MIG_MODE_ENABLE : DMI_MIG_MODE_DISABLE;
    if (partitioned) {
      d.mig_info = std::make_unique<dmiGpuDevice_struct::MigInfoContainer>();
      d.mig_info->gpu_slice_info = {cus / 4, static_cast<uint32_t>(memory_MB / 4)};
    }
    return &d;
  }
  size_t GpuInstanceCount() { return Peer::GpuInstances().size(); }
  size_t ComputeInstanceCount() { return Peer::ComputeInstances().size(); }
  static std::string LockFile() { return platform::Resolve(kDmiMigLockFile); }

  bool Exists(const std::string &p) const { return ::access(Path(p).c_str(), F_OK) == 0; }
  // The names in a directory under the root (temporary files too), sorted.
  std::vector<std::string> Files(const std::string &dir) const {
    std::vector<std::string> names;
    if (DIR *d = ::opendir(Path(dir).c_str())) {
      while (dirent *e = ::readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          names.emplace_back(e->d_name);
      ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  uint32_t GpuId(int index) const { return platform::sim::SpecGpuId(spec_, index); }
  platform::sim::SimState Driver() const { return platform::sim::ReadState(root_); }
  // The driver's virtual device (device index, pipe), none when absent.
  std::optional<platform::sim::SimVgpu> Vgpu(int index, uint32_t pipe) const {
    for (const platform::sim::SimVgpu &v : Driver().vgpus)
      if (v.gpu_id == GpuId(index) && v.vgpu_id == pipe)
        return v;
    return std::nullopt;
  }

  // Forks `processes` children that each start the manager and, once all
  // have read the same files, call `creation` `times` times at once; the
  // successes of all.  A forked child's manager starts anew, so creation
  // finds its handles itself.
  int CreatedByProcesses(int processes, int times, const std::function<dmiStatus()> &creation) {
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
      return -1;
    std::vector<pid_t> children;
    for (int c = 0; c < processes; ++c) {
      pid_t pid = ::fork();
      if (pid == 0) {
        utils::SetLogLevel(utils::kLogNone);
        ::close(go[1]);
        bool started = M().Init() == DMI_STATUS_SUCCESS;
        char byte = 0;
        ssize_t n = ::write(ready[1], &byte, 1);
        n += ::read(go[0], &byte, 1);  // end of file: every child has read
        int made = 0;
        for (int i = 0; started && n >= 1 && i < times; ++i)
          made += creation() == DMI_STATUS_SUCCESS;
        ::_exit(started ? made : 100);
      }
      if (pid > 0)
        children.push_back(pid);
    }
    for (size_t c = 0; c < children.size(); ++c) {
      char byte;
      if (::read(ready[0], &byte, 1) != 1)
        break;
    }
    ::close(go[1]);
    int total = 0;
    for (pid_t pid : children) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      total += WIFEXITED(status) ? WEXITSTATUS(status) : 100;
    }
    ::close(go[0]);
    ::close(ready[0]);
    ::close(ready[1]);
    return total;
  }

  // Creates an instance and expects success.
  dmiGpuInstance Gi(int device, unsigned profile_id, int placement = -1) {
    dmiGpuInstance gi = nullptr;
    EXPECT_EQ(M().CreateGpuInstance(devices_[static_cast<size_t>(device)], profile_id, &gi, placement),
              DMI_STATUS_SUCCESS);
    return gi;
  }
  dmiComputeInstance Ci(dmiGpuInstance gi, unsigned profile_id, int placement = -1) {
    dmiComputeInstance ci = nullptr;
    EXPECT_EQ(M().CreateComputeInstance(gi, profile_id, &ci, placement), DMI_STATUS_SUCCESS);
    return ci;
  }

  std::vector<dmiDevice> devices_;
};

}  // namespace qxtest
