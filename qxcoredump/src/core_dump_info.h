// The core-file reader's one object: everything read from a GPU core file
// (agents, queues, code objects, the fault record and the process memory
// index), and the reports written from it.  The file is mapped read-only for
// the whole run; every offset taken from it is checked against its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxcapture/src/gfx_common.h"

inline constexpr uint32_t kCoreMagicV0 = 0x20220519;
inline constexpr uint32_t kCoreMagicV1 = 0x51545256;  // "VRTQ"
inline constexpr uint64_t kDp4xVgprOffsetV0 = 0x1545000;
inline constexpr uint64_t kDp4xVgprOffsetV1 = 0x155A000;
// Files above this packed version carry a backup header per AQL slot.
inline constexpr uint32_t kBackupHeaderVersion = 0x100FF;

#pragma pack(push, 1)
struct _CoreDumpHeaderV0 {
  uint64_t magic_number;
  uint64_t fault_offset;
  uint64_t fault_size;
  uint64_t agent_offset;
  uint64_t agent_count;
  uint64_t queue_offset;
  uint64_t queue_count;
  uint64_t codeobject_offset;
  uint64_t codeobject_count;
  uint64_t env_offset;
  uint64_t env_size;
};

struct _CoreDumpHeaderV1 {
  uint32_t magic_number;
  uint32_t version_major;
  uint32_t version_minor;
  uint32_t version_patch;
  uint64_t fault_offset;
  uint64_t fault_size;
  uint64_t agent_offset;
  uint64_t agent_count;
  uint64_t queue_offset;
  uint64_t queue_count;
  uint64_t codeobject_offset;
  uint64_t codeobject_count;
  uint64_t env_offset;
  uint64_t env_size;
  uint64_t reserve[4];
};

enum CoreDumpReason : uint32_t {
  CORE_DUMP_QUEUE_ERROR = 0,
  CORE_DUMP_VM_FAULT = 1,
  CORE_DUMP_SIGNAL = 2,
};

struct _CoreDumpReasonInfo {
  uint32_t reason;
  char agent_name[64];
  uint32_t node_id;
  uint32_t fault_reason_mask;
  uint32_t pad0;
  uint64_t virtual_address;
  uint32_t status;
  uint32_t pad1;
  uint64_t ring_addr;
  int32_t sig;
  uint32_t pad2;
};
using CoreDumpReasonInfo = _CoreDumpReasonInfo;

struct agent_s {
  uint64_t handle;
};
using agent_t = agent_s;

struct _CoreDumpAgent {
  char name[1024];
  uint32_t gpu_id;
  uint32_t node_id;
  uint32_t drm_id;
  uint32_t location_id;
  int32_t pci_domain_id;
  int32_t pci_bus_id;
  int32_t pci_device_id;
  uint32_t chip_id;
  uint8_t is_dp4x;
  uint8_t pad0[3];
  uint32_t num_cus;
  uint32_t max_engine_freq;
  uint32_t max_memory_freq;
  uint32_t waves_per_cu;
  uint32_t num_simds_per_cu;
  uint32_t num_ses;
  uint32_t pad1;
  agent_t agent;
  uint64_t wave_offset;
  uint64_t wave_count;
};
using CoreDumpAgent = _CoreDumpAgent;

enum QueueType : uint32_t {
  QUEUE_TYPE_COMPUTE = 0,
  QUEUE_TYPE_SDMA = 1,
  QUEUE_TYPE_COMPUTE_AQL = 2,
  QUEUE_TYPE_SDMA_XGMI = 3,
};

struct _CoreDumpQueue {
  uint32_t queue_id;
  uint32_t is_suspended;
  uint32_t gpu_id;
  uint32_t queue_type;
  uint32_t queue_format;
  uint32_t pad0;
  uint64_t eop_address;
  uint64_t eop_size;
  uint64_t mqd_address;
  uint64_t doorbell_offset;
  uint64_t ring_address;
  uint64_t ring_size;
  uint64_t wptr_address;
  uint64_t rptr_address;
  uint64_t wptr_value;
  uint64_t rptr_value;
  uint64_t ring_offset;
  uint64_t context_sr_address;
  uint64_t context_sr_size;
  uint64_t control_stack_size;
  uint64_t context_offset;
};
using CoreDumpQueue = _CoreDumpQueue;

struct _CoreDumpCodeObject {
  uint64_t addr_loaded;
  uint64_t size_loaded;
  uint64_t addr_elf;
  uint64_t size_elf;
  agent_t agent;
  uint64_t kernel_offset;
  uint64_t kernel_count;
  uint64_t codeobject_offset;
};

struct _KernelInfo {
  uint64_t loaded_addr;
  char name[1024];
};
using KernelInfo = _KernelInfo;
#pragma pack(pop)

static_assert(sizeof(_CoreDumpHeaderV0) == 88);
static_assert(sizeof(_CoreDumpHeaderV1) == 128);
static_assert(sizeof(_CoreDumpReasonInfo) == 112);
static_assert(sizeof(_CoreDumpAgent) == 1112);
static_assert(sizeof(_CoreDumpQueue) == 144);
static_assert(sizeof(_CoreDumpCodeObject) == 64);
static_assert(sizeof(_KernelInfo) == 1032);

struct _CodeObjectInfo {
  uint64_t addr_loaded = 0;
  uint64_t size_loaded = 0;
  char name[1024] = {};
  _CoreDumpAgent *AgentInfo = nullptr;
  std::vector<std::unique_ptr<_KernelInfo>> kernel_list;
};
using CodeObjectInfo = _CodeObjectInfo;

struct MemInfo {
  uint64_t addr = 0;
  uint64_t size = 0;
  uint32_t flag = 0;
  std::string name;
  std::vector<uint32_t> gpu_ids;
};

enum full_gfx_versions : uint32_t {
  GFX_VERSION_VEGA20 = 0x90006,
  GFX_VERSION_ORVIK = 0x90106,
  GFX_VERSION_PELLAM = 0x90206,
  GFX_VERSION_TORVAN = 0x90208,
  GFX_VERSION_VQL = 0x90306,
  GFX_VERSION_RQL = 0x90308,
};

class CoreDumpInfo {
 public:
  CoreDumpInfo() = default;
  virtual ~CoreDumpInfo();
  CoreDumpInfo(const CoreDumpInfo &) = delete;
  CoreDumpInfo &operator=(const CoreDumpInfo &) = delete;

  // `core` and `core_size` are the mapping of the whole file.
  bool init(const void *core, size_t core_size, const char *output_dir, const char *vede_dir,
            const char *mem_dir, bool dis_all);
  bool dump();

  // Lookups over the loaded lists; each returns its first match.
  static uint32_t FindGfxIp(uint16_t device_id);
  _CoreDumpAgent *GetAgentInfo(agent_t agent);
  _CoreDumpQueue *GetQueueInfoByQueueId(uint32_t queue_id);
  uint32_t GetQueueIdByRing(uint64_t ring_address);
  void GetQueueInfoByGpuId(uint32_t gpu_id, std::vector<_CoreDumpQueue *> &out);
  _KernelInfo *GetKernelFromList(uint64_t loaded_addr);
  _CodeObjectInfo *GetCodeObjectFromList(uint64_t loaded_addr);
  _CodeObjectInfo *GetCodeObjectByPC(uint64_t pc);

  // Process memory (memory directory).
  bool initProcessMem();
  uint64_t getMemInfo(void *destination, uint64_t length, uint64_t address);

  // Reports.
  bool dumpReasonInfo();
  bool dumpQueueErrorInfo(CoreDumpReasonInfo reason);
  bool dumpVMFaultInfo(CoreDumpReasonInfo reason);
  bool dumpSignalInfo(CoreDumpReasonInfo reason);
  bool dumpAgent(_CoreDumpAgent *agent);
  bool DumpAgentWaves(_CoreDumpAgent *agent);
  bool DumpAgentActiveWaves(_CoreDumpAgent *agent);
  bool GenAgentOccupyInfo(const QueueWaveMap &waves, std::string &out);
  bool GenAgentOccupyInfo(const WaveInfo *waves, int count, std::string &out);
  bool dumpQueue(_CoreDumpQueue *queue);
  bool DumpPacket(_CoreDumpQueue *queue);
  bool dumpSdmaPacket(_CoreDumpQueue *queue);
  bool dumpAqlPacket(_CoreDumpQueue *queue);
  bool GenSdmaPacketInfo(const uint8_t *data, int size, std::string &info);
  bool GenAqlPacketInfo(const uint8_t *slot, unsigned backup_header, const std::string &save_dir,
                        std::string &info);
  bool GetQueuesWaveStates(_CoreDumpAgent *agent, QueueWaveMap &waves);
  bool GetQueueWaveStates(_CoreDumpAgent *agent, _CoreDumpQueue *queue, QueueWaveMap &waves);
  bool GenWaveInfo(uint32_t gfxv, bool is_dp4x, const WaveStateInfo *wave, std::string &info);
  bool GenActiveWaveInfo(bool is_dp4x, const WaveInfo &wave, std::string &info);

  // Code objects and disassembly.
  void AddErrorCodeObject(_CodeObjectInfo *code);
  bool DisFaultCodeObject(_CoreDumpAgent *agent, uint64_t fault_pc, std::string &dis_code);
  void DisAllCodeObject();

  // Read-only views of what init loaded (tests and the benchmark look at them).
  const std::vector<std::unique_ptr<_CoreDumpAgent>> &agents() const { return agent_lists; }
  const std::vector<std::unique_ptr<_CoreDumpQueue>> &queues() const { return queue_lists; }
  const std::vector<std::unique_ptr<_CodeObjectInfo>> &code_objects() const {
    return code_object_lists;
  }
  const std::vector<_CodeObjectInfo *> &error_code_objects() const { return err_code_lists; }
  uint32_t version() const { return full_version; }
  const CoreDumpReasonInfo &reason() const { return reason_info; }

 private:
  // The bytes [offset, offset + size) of the core file, or null when any of
  // them lies outside it.
  const uint8_t *FileBytes(uint64_t offset, uint64_t size) const;
  // The same check for a table of `count` records of `record` bytes.
  const uint8_t *FileTable(uint64_t offset, uint64_t count, uint64_t record) const;
  bool LoadFile();
  // The first kernel loaded at the address and its code object.
  std::pair<_CodeObjectInfo *, _KernelInfo *> FindKernel(uint64_t loaded_addr);
  bool LoadCodeObject(const _CoreDumpCodeObject &record);
  std::string QueueDir(uint32_t queue_id) const;
  void AppendCodeObjectText(uint64_t pc, const char *not_found, std::string &out);

 public:
  bool dis_all_code_object = false;
  uint64_t dp4x_vgpr_offset = 0;

 private:
  std::string dump_dir_;
  std::string dump_code_dir_;
  std::string dump_queue_dir_;
  std::string vede_dir_;
  std::string current_dir_;
  std::string mem_dir_;
  std::vector<std::unique_ptr<_CoreDumpAgent>> agent_lists;
  std::vector<std::unique_ptr<_CoreDumpQueue>> queue_lists;
  std::vector<std::unique_ptr<_CodeObjectInfo>> code_object_lists;
  std::vector<_CodeObjectInfo *> err_code_lists;
  std::map<uint64_t, MemInfo> mem_info_map;
  CoreDumpReasonInfo reason_info{};
  uint32_t full_version = 0;

  const uint8_t *core_ = nullptr;
  size_t core_size_ = 0;
};

// Disassembles the code-object file `code_object_name` in `dump_code_dir`,
// whole when `dis_offset` is -1, else the 64-byte window around it.
bool DisCodeObject(const std::string &agent_name, const std::string &code_object_name,
                   long dis_offset, std::string &dis_code, std::string vede_dir,
                   std::string dump_code_dir);

// The processors available, at least 1.
int ProcessorCount();
