// The simulated kernel driver behind /dev/mkfd and /dev/kbox.  Its state is a
// text file under the simulation root, read and rewritten under an exclusive
// flock for every request, so all processes of one root share one device.
#pragma once

#include <cstdint>
#include <functional>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace platform::sim {

struct SimVgpu {
  uint32_t gpu_id = 0;
  uint32_t vgpu_id = 0;  // pipe
  uint64_t group_id = 0;
  uint64_t identifier = 0;
  uint64_t vram_limit = 0;
  uint64_t vram_usage = 0;
  uint32_t num_cu_mask = 0;
  uint32_t cu_mask[4] = {};
};

struct SimGroupLimit {
  uint64_t vram_limit = 0;
  uint64_t vram_usage = 0;
};

struct SimGroup {
  uint64_t identifier = 0;
  uint64_t group_id = 0;
  uint64_t vram_limit = 0;                       // default for every device
  std::map<uint32_t, SimGroupLimit> per_gpu;     // by gpu id
};

struct SimRunMode {
  uint32_t gpu_id = 0;
  uint64_t identifier = 0;
  uint32_t mode = 0;
};

// Per-device values that tests set and requests report.
struct SimGpuState {
  uint32_t busy[8] = {};
  bool has_available = false;
  uint64_t available = 0;
  uint32_t waves = 0;
  std::map<uint32_t, uint32_t> regs;
  std::map<uint32_t, uint32_t> pasids;  // vmid -> pasid
  // Wave records set by the tests: status, hw_id, gpr_alloc, lds_alloc.
  // When set they replace the generated records.
  std::vector<std::array<uint32_t, 4>> wave_words;
};

struct SimState {
  bool qxuds_registered = false;
  uint64_t qxuds_device_ino = 0;  // /dev/mkfd inode at registration
  std::vector<SimRunMode> modes;
  std::vector<SimVgpu> vgpus;
  std::vector<SimGroup> groups;
  std::map<uint32_t, SimGpuState> gpus;
  uint64_t kbox_pos = 0;     // bytes of the fixture log already handed out
  uint64_t kbox_chunk = 0;   // largest copy per read, 0 = no limit
  bool kbox_wake = false;    // a wake request not yet seen by a reader
  uint64_t requests = 0;     // requests answered, faults included
};

// A device as the topology fixture describes it.
struct SimGpuInfo {
  uint32_t gpu_id = 0;
  uint32_t cu_count = 0;
  uint32_t shader_engines = 1;
  uint64_t vram_bytes = 0;
  std::string pci_name;  // domain:bus:dev.func, as sysfs names the function
};

// Files of the model under a root.
std::string StateDir(const std::string &root);   // <root>/.qxsim
std::string StatePath(const std::string &root);  // <root>/.qxsim/mkfd.state
std::string FaultPath(const std::string &root);  // <root>/.qxsim/faults
std::string KboxLogPath(const std::string &root);  // <root>/.qxsim/kbox.log

// Parses and formats the state file (unknown or malformed lines are skipped).
SimState ParseState(const std::string &text);
std::string FormatState(const SimState &state);

// The devices of the KFD topology fixture under root (CPU nodes skipped).
std::vector<SimGpuInfo> ReadTopologyGpus(const std::string &root);

// Runs fn on the state under the root's exclusive lock and saves the state
// when fn returns true.  False when the lock or the state file is unusable.
bool WithState(const std::string &root, const std::function<bool(SimState &)> &fn);

// Consumes one matching injected fault.  Returns 0 when none applies, else
// the errno to fail the request with.
int TakeFault(const std::string &root, unsigned long request);

// Answers one /dev/mkfd request on the state of root: 0, or -1 with errno.
int MkfdRequest(const std::string &root, unsigned long request, void *arg);

// Answers one /dev/kfd request: the service connection (0xC0044BA4) and the
// process run mode (0xC0184BA5, recorded like the /dev/mkfd one).
int KfdRequest(const std::string &root, unsigned long request, void *arg);

// Answers one /dev/kbox request; a synchronous read blocks until the fixture
// log grows or a wake request arrives.
int KboxRequest(const std::string &root, unsigned long request, void *arg);

}  // namespace platform::sim
