// A simulated machine for the partition manager's tests: the query-layer
// machine with the manager reset before and after each test, its private
// state reachable through a peer, and writers of the partition files.
#pragma once

#include <sys/stat.h>
#include <uuid/uuid.h>

#include <cstdio>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "qx-smi/mig/mig_manager.h"
#include "tests/qx-smi/support/capture.h"
#include "tests/qx-smi/support/smi_machine.h"

class MigManagerTestPeer {
 public:
  static MigManager &M() { return *MigManager::Instance(); }
  static void Reset() { M().iResetAllInfo(); }
  static bool Initialized() { return M().initialized_; }
  static std::string &ContainerId() { return M().container_id_; }
  static dmiMigMode &SystemMode() { return M().mig_mode_; }
  static std::list<dmiGpuDevice_struct> &Gpus() { return M().gpu_devices_; }
  static std::list<dmiGpuInstance_struct> &GpuInstances() { return M().gpu_instances_; }
  static std::list<dmiComputeInstance_struct> &ComputeInstances() { return M().compute_instances_; }
  static dmiStatus InitInstances(const std::string &dir) { return M().iInitInstances(dir); }
  static dmiStatus InitGpuDeviceMigMode() { return M().iInitGpuDeviceMigMode(); }
};

namespace qxtest {

// The records of a GPU instance of `slices` slices at `start` on a device
// of `cus` units and `slice_mib` MiB per slice, as the creation writes them.
inline dmiGpuInstance_struct GpuInstance(dmiDevice device, unsigned start, unsigned slices, unsigned cus,
                                         unsigned slice_mib) {
  dmiGpuInstance_struct gi;
  gi.gpu_device = device;
  for (unsigned p = start; p < start + slices; ++p)
    gi.gpu_slice_mask.set(3 - p);
  gi.pipe_mask = gi.gpu_slice_mask;
  gi.cu_mask = MigManager::CuMaskOfSlices(gi.gpu_slice_mask, cus, cus / 4);
  gi.profile_id = 4 / slices - 1;
  gi.gi_count_max = 4 / slices;
  gi.cu_count = static_cast<uint32_t>(gi.cu_mask.count());
  gi.gpu_slice_count = slices;
  gi.memory_size_MB = slice_mib * slices;
  gi.placement_start = start;
  gi.placement_size = slices;
  gi.id = start / slices + gi.profile_id;
  return gi;
}

// A compute instance of `slices` slices at the absolute slice `start`.
inline dmiComputeInstance_struct ComputeInstance(dmiGpuInstance_struct &gi, unsigned start, unsigned slices,
                                                 unsigned cus) {
  dmiComputeInstance_struct ci;
  ci.gpu_device = gi.gpu_device;
  ci.gpu_instance = &gi;
  for (unsigned p = start; p < start + slices; ++p)
    ci.gpu_slice_mask.set(3 - p);
  ci.pipe_mask = ci.gpu_slice_mask;
  ci.cu_mask = MigManager::CuMaskOfSlices(ci.gpu_slice_mask, cus, cus / 4);
  ci.profile_id = slices - 1;
  ci.ci_count_max = gi.gpu_slice_count / slices;
  ci.cu_count = static_cast<uint32_t>(ci.cu_mask.count());
  ci.gpu_slice_count = slices;
  ci.placement_start = start;
  ci.placement_size = slices;
  unsigned base = 0;
  for (unsigned i = 1; i < slices; ++i)
    if (i != 3)
      base += gi.gpu_slice_count / i;
  ci.id = base + (start - gi.placement_start) / slices;
  return ci;
}

// The manager's own lines of captured output: the lock file's and the
// driver layer's debug lines are dropped.
inline std::string ManagerLines(const std::string &out) {
  std::string kept;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    std::string line = out.substr(at, end - at);
    if (line.rfind("[FileLocker]", 0) != 0 && line.rfind("[dmkfd", 0) != 0)
      kept += line;
    at = end;
  }
  return kept;
}

class MigMachine : public SmiMachine {
 protected:
  using Peer = MigManagerTestPeer;

  utils::LogLevel Level() override { return utils::kLogDebug; }
  void SetUp() override {
    SmiMachine::SetUp();
    unsetenv("DMI_MIG_LOG_LEVEL");
    unsetenv("QXSMI_SIM_EUID");
    Peer::Reset();
  }
  void TearDown() override {
    Peer::Reset();
    unsetenv("DMI_MIG_LOG_LEVEL");
    unsetenv("QXSMI_SIM_EUID");
    SmiMachine::TearDown();
  }

  MigManager &M() { return Peer::M(); }
  // The manager's lines printed while fn runs.
  template <class Fn>
  std::string Said(Fn &&fn) {
    return ManagerLines(Capture(fn).out);
  }
  // Init with its messages captured: the manager's lines, and what went to
  // standard error.
  dmiStatus Init(std::string *out = nullptr, std::string *err = nullptr) {
    dmiStatus s = DMI_STATUS_SUCCESS;
    Captured c = Capture([&] { s = M().Init(); });
    if (out != nullptr)
      *out = ManagerLines(c.out);
    if (err != nullptr)
      *err = c.err;
    return s;
  }
  dmiGpuDevice_struct *Gpu(unsigned index) {
    for (dmiGpuDevice_struct &d : Peer::Gpus())
      if (d.index == index)
        return &d;
    return nullptr;
  }
  // The mode files of a partitioned node: the directory and dev<N> per
  // listed device, with the addresses the simulated machine gives them.
  void WriteModes(std::initializer_list<int> devices) {
    ::mkdir(Path("/etc").c_str(), 0755);
    ::mkdir(Path(kMigConfigDir).c_str(), 0755);
    for (int d : devices)
      Write(std::string(kMigConfigDir) + "dev" + std::to_string(d), platform::sim::SpecBusId(spec_, d) + "\n");
  }
  // A record of simulated device d as Init makes it (address, units, memory).
  dmiGpuDevice_struct Device(int d) const {
    dmiGpuDevice_struct g;
    unsigned domain = 0, bus = 0, dev = 0, fn = 0;
    std::sscanf(platform::sim::SpecBusId(spec_, d).c_str(), "%x:%x:%x.%x", &domain, &bus, &dev, &fn);
    g.index = static_cast<uint32_t>(d);
    g.pci_domain = domain;
    g.pci_bus = bus;
    g.pci_device = dev;
    g.pci_function = fn;
    g.cu_num = spec_.gpus[static_cast<size_t>(d)].cu_count;
    g.global_mem_size_MB = spec_.gpus[static_cast<size_t>(d)].vram_bytes >> 20;
    return g;
  }
  // The file contents the creation writes for a GPU instance, and for a
  // compute instance of it.
  std::string GiText(int dev, unsigned start, unsigned slices) const {
    dmiGpuDevice_struct g = Device(dev);
    dmiGpuInstance_struct gi = GpuInstance(&g, start, slices, g.cu_num, static_cast<unsigned>(g.global_mem_size_MB / 4));
    std::string text;
    MigManager::iGenerateGpuInstanceConfigInfo(&g, &gi, text, true);
    return text;
  }
  std::string CiText(int dev, unsigned gi_start, unsigned gi_slices, unsigned start, unsigned slices,
                     const char *uuid = "3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15") const {
    dmiGpuDevice_struct g = Device(dev);
    dmiGpuInstance_struct gi =
        GpuInstance(&g, gi_start, gi_slices, g.cu_num, static_cast<unsigned>(g.global_mem_size_MB / 4));
    dmiComputeInstance_struct ci = ComputeInstance(gi, start, slices, g.cu_num);
    dmiMigDevice_struct mig;
    uuid_parse(uuid, mig.uuid);
    std::string text;
    MigManager::iGenerateGpuInstanceConfigInfo(&g, &gi, text, true);
    MigManager::iGenerateComputeInstanceConfigInfo(&g, &gi, &ci, &mig, text, false);
    return text;
  }
  // Writes the files of a GPU instance and of one compute instance in it.
  void WriteGi(int dev, unsigned start, unsigned slices) {
    dmiGpuDevice_struct g = Device(dev);
    dmiGpuInstance_struct gi = GpuInstance(&g, start, slices, g.cu_num, 0);
    Write(GiFile(dev, static_cast<int>(gi.id)), GiText(dev, start, slices));
  }
  void WriteCi(int dev, unsigned gi_start, unsigned gi_slices, unsigned start, unsigned slices,
               const char *uuid = "3f2b8c1e-5d7a-4e09-9b61-0c4d2e8f7a15") {
    dmiGpuDevice_struct g = Device(dev);
    dmiGpuInstance_struct gi = GpuInstance(&g, gi_start, gi_slices, g.cu_num, 0);
    dmiComputeInstance_struct ci = ComputeInstance(gi, start, slices, g.cu_num);
    Write(CiFile(dev, static_cast<int>(gi.id), static_cast<int>(ci.id)), CiText(dev, gi_start, gi_slices, start, slices, uuid));
  }
  std::string GiFile(int dev, int gi) const {
    return std::string(kMigGpuInstanceDir) + "dev" + std::to_string(dev) + "gi" + std::to_string(gi) + ".conf";
  }
  std::string CiFile(int dev, int gi, int ci) const {
    return std::string(kMigComputeInstanceDir) + "dev" + std::to_string(dev) + "gi" + std::to_string(gi) + "ci" +
           std::to_string(ci) + ".conf";
  }
};

}  // namespace qxtest
