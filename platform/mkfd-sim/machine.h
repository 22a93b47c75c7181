// Builds a simulated machine under a root directory (the KFD topology, the
// driver's device nodes and sysfs directories) and sets the values that the
// simulated driver reports.  Used by tests and by the qxsim tool.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/mkfd-sim/model.h"

namespace platform::sim {

struct SimGpuSpec {
  uint32_t gpu_id = 0;  // 0: 0x4A10 + index
  uint32_t cu_count = 64;
  uint32_t simd_per_cu = 4;
  uint32_t shader_engines = 4;
  uint64_t vram_bytes = 16ull << 30;
  uint32_t vendor_id = 0;  // 0: ZMU_VENDOR_ID
  uint32_t device_id = 0x6210;
  uint32_t subsystem_device = 0;
  uint32_t location_id = 0;  // 0: bus 0x10 + 0x10 * index, device 0, function 0
  uint32_t domain = 0;
  uint32_t max_waves_per_simd = 10;
  uint32_t drm_render_minor = 0;  // 0: 128 + index
  int drm_card = -1;              // -1: the index (the DRM folder card<n>)
  bool link_down = false;         // configuration space reads all ones
  bool pci_absent = false;        // the device no longer appears on the bus
  // Further "name value" lines of the node's properties file.
  std::vector<std::pair<std::string, uint64_t>> extra_properties;
};

struct SimMachineSpec {
  int cpu_nodes = 1;
  std::vector<SimGpuSpec> gpus;
  bool with_mkfd = true;     // /dev/mkfd (the compute driver is loaded)
  bool with_kbox = true;     // /dev/kbox and /sys/module/qxkcl
  uint64_t generation_id = 1;
  // proc/self/cgroup of a host and a kernel worker thread in proc/, so the
  // container checks find a host.
  bool host_proc = false;
  // A board per GPU under sim/gpu/<pci name>/ (flash, firmware mailboxes),
  // reached through the register BAR and the driver's register requests.
  bool boards = false;
};

// Writes the tree; an existing tree is extended, the driver state reset.
// Beside the topology it writes, per GPU, the PCI function directory with
// its attribute files, the DRM card folder that links to it, the debugfs
// instance and the system-management fixture (sim/rsmi.json).
bool BuildMachine(const std::string &root, const SimMachineSpec &spec);

// Makes gpus copies of one spec.
SimMachineSpec UniformMachine(int gpus, const SimGpuSpec &gpu = {});

// gpu id of the n-th device of a spec (after defaults are applied).
uint32_t SpecGpuId(const SimMachineSpec &spec, int index);

// Appends "<request|*> <errno> [count]" to the fault list of the root;
// request is a request name (CREATE_GROUP, KBOX_READ, ...), a code or "*",
// errno a name (EINTR, EAGAIN, EBADF, EBUSY, ...) or number; count -1 never
// runs out.
bool InjectFault(const std::string &root, const std::string &request, const std::string &err,
                 int count = 1);
bool ClearFaults(const std::string &root);

bool SetBusyMask(const std::string &root, uint32_t gpu_id, const uint32_t se_mask[8]);
bool SetAvailableMemory(const std::string &root, uint32_t gpu_id, uint64_t bytes);
bool SetVgpuUsage(const std::string &root, uint32_t gpu_id, uint32_t pipe, uint64_t bytes);
bool SetGroupUsage(const std::string &root, uint64_t identifier, uint32_t gpu_id, uint64_t bytes);
bool SetWaveCount(const std::string &root, uint32_t gpu_id, uint32_t waves);
bool SetPasid(const std::string &root, uint32_t gpu_id, uint32_t vmid, uint32_t pasid);
bool SetRegister(const std::string &root, uint32_t gpu_id, uint32_t reg, uint32_t value);

// Appends text to the log that /dev/kbox hands out; chunk limits one read.
bool AppendKboxLog(const std::string &root, const std::string &text);
bool SetKboxChunk(const std::string &root, uint64_t chunk);

// A fresh directory under $TMPDIR (or /tmp) for a simulation root, and the
// removal of such a tree (symlinks are removed, never followed).
std::string MakeTempRoot(const std::string &tag);
bool RemoveTree(const std::string &path);

// The PCI bus id text (0000:10:00.0) of the n-th device of a spec.
std::string SpecBusId(const SimMachineSpec &spec, int index);

// Sets a wave record template of a device: the GET_WAVE_INFO request then
// hands out these status words instead of the generated ones.
struct SimWave {
  uint32_t status = 0, hw_id = 0, gpr_alloc = 0, lds_alloc = 0;
};
bool SetWaves(const std::string &root, uint32_t gpu_id, const std::vector<SimWave> &waves);

// The driver state as it is now.
SimState ReadState(const std::string &root);

}  // namespace platform::sim
