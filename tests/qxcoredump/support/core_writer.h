// Writes GPU core files for the reader's tests, fuzz corpus and benchmark:
// either header version, agents with active waves, queues with rings and
// context save areas, code objects with kernels, the environment.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxcoredump/src/core_dump_info.h"

namespace coretest {

// One saved wave of a context save area.
struct SavedWave {
  uint32_t hw_id = 0;
  uint64_t pc = 0;
  uint64_t exec = ~0ull;
  uint32_t status = 0;
  uint32_t trapsts = 0;
  uint32_t gpr_alloc = 0;
  uint64_t trap_pc = 0;      // stored in TTMP7 and TTMP11
  uint32_t vgpr_seed = 0;    // VGPR r of lane l holds seed + r * 64 + l
  bool first_in_group = false;
};

// A control stack entry: a state entry (VGPR, SGPR and LDS fields), an event
// entry, or a wave.
struct CsaEntry {
  enum Kind { kState, kEvent, kWave };
  explicit CsaEntry(Kind k = kWave) : kind(k) {}
  Kind kind;
  uint32_t vgpr_field = 0, sgpr_field = 0, lds_field = 0;  // state
  SavedWave wave;                                         // wave
};

// Builds a context save area; `granularity` sizes the VGPR blocks as the
// reader will decode them.
std::vector<uint8_t> BuildContextSaveArea(const std::vector<CsaEntry> &entries,
                                          unsigned granularity);

struct AgentSpec {
  _CoreDumpAgent record{};
  std::vector<std::unique_ptr<WaveInfo>> waves;  // active waves (signal dumps)
};

struct QueueSpec {
  _CoreDumpQueue record{};
  std::vector<uint8_t> ring;
  std::vector<uint32_t> backup_headers;  // written behind an AQL ring (1.1 and later)
  std::vector<uint8_t> context;
};

struct CodeObjectSpec {
  _CoreDumpCodeObject record{};
  std::vector<_KernelInfo> kernels;
  std::vector<uint8_t> elf;
};

struct CoreSpec {
  int version = 1;  // header layout 0 or 1
  uint32_t major = 1, minor = 1, patch = 0;
  CoreDumpReasonInfo reason{};
  std::string environment = "HOME=/root\nPATH=/usr/bin\n";
  std::vector<AgentSpec> agents;
  std::vector<QueueSpec> queues;
  std::vector<CodeObjectSpec> code_objects;
};

// Lays the records out and writes them; the file is at least `min_size` bytes
// (the rest stays a hole).  Offsets of the records are filled in.
bool WriteCoreFile(CoreSpec &spec, const std::string &path, uint64_t min_size = 0);
// The same layout in memory.
std::vector<uint8_t> BuildCoreFile(CoreSpec &spec);

// Small helpers.
_CoreDumpAgent MakeAgent(const std::string &name, uint32_t gpu_id, uint32_t node_id,
                         uint64_t handle, uint32_t chip_id = 0x66A1);
_KernelInfo MakeKernel(uint64_t loaded_addr, const std::string &name);
std::vector<uint8_t> ReadBytes(const std::string &path);
std::string ReadText(const std::string &path);

}  // namespace coretest

namespace coretest {

// The addresses of the standard fixture.
inline constexpr uint64_t kCodeBase = 0x7F0000000000;
inline constexpr uint64_t kKernelAdd = kCodeBase + 0x1800;
inline constexpr uint64_t kFaultPc = kCodeBase + 0x1808;
inline constexpr uint64_t kKernargAddress = 0x7F0000200010;
inline constexpr uint64_t kAqlRingAddress = 0x7E0000000000;

// Two agents ("ZmuGpu-906 ..." on node 1 and a maker-named one on node 2),
// an AQL queue 3 with a dispatch of kernel "add", an INVALID slot completed
// by its backup header and a context save area of two waves (one faulting in
// "add"), an SDMA queue 10 and a compute queue 4 on the second agent; code
// object 0 is `elf` with kernels "add" and "mul", code object 1 a stub.
CoreSpec StandardCore(int version, uint32_t minor, const std::vector<uint8_t> &elf);
// The process memory directory holding the kernel arguments of the dispatch.
void WriteMemoryDirectory(const std::string &dir);

}  // namespace coretest
