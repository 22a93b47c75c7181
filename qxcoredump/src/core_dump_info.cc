// CoreDumpInfo: loading a GPU core file, the order of the reports, the
// lookups over the loaded lists and the process memory of the memory
// directory.
#include "qxcoredump/src/core_dump_info.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "qxcapture/src/aql_packets.h"
#include "qxcoredump/src/file_manager.h"
#include "qxcoredump/src/logger.h"
#include "qxcoredump/src/utils.h"

using utils::kLogDebug;
using utils::kLogError;
using utils::kLogInfo;
using utils::kLogWarning;

namespace {

// Loads a GPU core image into lists of agents, queues, code objects and kernels, and drives the
// reports made from them. init sets the directories and calls LoadFile, which picks the header
// layout by magic, checks that tables lie inside the image, copies their records and writes the
// code images, kernel lists and environment to files as it goes. dump then walks the lists. The
// lookups scan them in load order and return borrowed pointers. The image itself is not copied, so
// it must outlive the uses of core_.
struct hsa_gfxip_table {
  uint16_t device_id;
  uint8_t major, minor, stepping;
  const char *qx_name;
};

// FindGfxIp takes the first row with a matching device id, so an id needs just one row.
const hsa_gfxip_table gfxip_lookup_table[] = {
    {0x66A0, 9, 0, 6, "Vega20"}, {0x66A1, 9, 0, 6, "Vega20"}, {0x66A2, 9, 0, 6, "Vega20"},
    {0x66A3, 9, 0, 6, "Vega20"}, {0x66A4, 9, 0, 6, "Vega20"}, {0x66A7, 9, 0, 6, "Vega20"},
    {0x66AF, 9, 0, 6, "Vega20"}, {0x51B7, 9, 1, 6, "Vega20"}, {0x52B7, 9, 1, 6, "Vega20"},
    {0x53B7, 9, 1, 6, "Vega20"}, {0x54B7, 9, 1, 6, "Vega20"}, {0x55B7, 9, 1, 6, "Vega20"},
    {0x56B7, 9, 1, 6, "Vega20"}, {0x57B7, 9, 1, 6, "Vega20"}, {0x58B7, 9, 1, 6, "Orvik"},
    {0x59B7, 9, 1, 6, "Orvik"},  {0x61B7, 9, 2, 6, "Pellam"}, {0x62B7, 9, 2, 6, "Pellam"},
    {0x6210, 9, 2, 8, "Torvan"}, {0x6310, 9, 3, 6, "VQL"},    {0x6410, 9, 3, 8, "RQL"},
};

bool LogsAt(utils::LogLevel level) { return utils::GetLogLevel() >= level; }

// C base detection, stopping at the first character that is no digit.
uint64_t ParseNumber(const std::string &text) { return std::strtoull(text.c_str(), nullptr, 0); }

}  // namespace

CoreDumpInfo::~CoreDumpInfo() {
  agent_lists.clear();
  queue_lists.clear();
  for (auto &code : code_object_lists)
    code->kernel_list.clear();
  code_object_lists.clear();
  mem_info_map.clear();
}

// Turns an offset and size from the file into a pointer, or null when the range does not fit. The
// size is compared with what is left after the offset, since a sum of two file values could wrap:
// in a 100-byte image, offset 90 with size 20 fails because only 10 bytes remain. Size 0 at the
// very end is accepted.
const uint8_t *CoreDumpInfo::FileBytes(uint64_t offset, uint64_t size) const {
  if (core_ == nullptr || offset > core_size_ || size > core_size_ - offset)
    return nullptr;
  return core_ + offset;
}

const uint8_t *CoreDumpInfo::FileTable(uint64_t offset, uint64_t count, uint64_t record) const {
  // Dividing first keeps count * record from overflowing: 1000 bytes hold at most 15 records of 64
  // bytes, so a count of 16 is refused before the product is formed. An empty table still needs an
  // offset inside the image.
  if (count != 0 && count > core_size_ / record)
    return nullptr;
  return FileBytes(offset, count * record);
}

bool CoreDumpInfo::init(const void *core, size_t core_size, const char *output_dir,
                        const char *vede_dir, const char *mem_dir, bool dis_all) {
  char cwd[1024];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    utils::Print(kLogError, "[init] get cwd failed\n");
    return false;
  }
  current_dir_ = cwd;
  // A null argument selects the default: the working directory for output, /opt/vede for the
  // toolchain and "mems" under the working directory for process memory. The paths must be set
  // before LoadFile, which already writes and reads files through them.
  dump_dir_ = output_dir != nullptr ? output_dir : current_dir_;
  dump_code_dir_ = dump_dir_ + "/codes";
  dump_queue_dir_ = dump_dir_ + "/queues";
  vede_dir_ = vede_dir != nullptr ? vede_dir : "/opt/vede";
  mem_dir_ = mem_dir != nullptr ? mem_dir : current_dir_ + "/mems";
  dis_all_code_object = dis_all;
  if (LogsAt(kLogDebug)) {
    utils::Print(kLogDebug, "CoreDump init dump_dir_: %s\n", dump_dir_.c_str());
    utils::Print(kLogDebug, "CoreDump init dump_code_dir_: %s\n", dump_code_dir_.c_str());
    utils::Print(kLogDebug, "CoreDump init dump_queue_dir_: %s\n", dump_queue_dir_.c_str());
    utils::Print(kLogDebug, "CoreDump init vede_dir_: %s\n", vede_dir_.c_str());
    utils::Print(kLogDebug, "CoreDump init mem_dir_: %s\n", mem_dir_.c_str());
    utils::Print(kLogDebug, "CoreDump init dis_all_code_object: %d\n", dis_all_code_object);
  }
  core_ = static_cast<const uint8_t *>(core);
  core_size_ = core_size;
  return LoadFile();
}

bool CoreDumpInfo::LoadFile() {
  uint32_t magic = 0;
  if (core_size_ < sizeof magic) {
    utils::Print(kLogError, "[init] core file of %zu bytes has no header\n", core_size_);
    return false;
  }
  std::memcpy(&magic, core_, sizeof magic);
  full_version = 0;
  uint64_t fault_offset, fault_size, agent_offset, agent_count, queue_offset, queue_count,
      code_offset, code_count, env_offset;
  if (magic == kCoreMagicV0 || magic == kCoreMagicV1) {
    const bool v0 = magic == kCoreMagicV0;
    // `take` copies a whole header, so the image must hold one of the size that goes with its
    // magic.
    if (core_size_ < (v0 ? sizeof(_CoreDumpHeaderV0) : sizeof(_CoreDumpHeaderV1))) {
      utils::Print(kLogError, "[init] core file of %zu bytes has no header\n", core_size_);
      return false;
    }
    utils::Print(kLogInfo, v0 ? "Current core dump version is v0.\n"
                              : "Current core dump version is v1.\n");
    // The argument only selects the header layout; its content is overwritten by the copy. The
    // offsets and counts go to the enclosing variables, and the header is returned for the fields
    // only the newer layout has.
    auto take = [&](auto h) {
      std::memcpy(&h, core_, sizeof h);
      fault_offset = h.fault_offset, fault_size = h.fault_size;
      agent_offset = h.agent_offset, agent_count = h.agent_count;
      queue_offset = h.queue_offset, queue_count = h.queue_count;
      code_offset = h.codeobject_offset, code_count = h.codeobject_count;
      env_offset = h.env_offset;
      return h;
    };
    if (v0) {
      take(_CoreDumpHeaderV0{});
      dp4x_vgpr_offset = kDp4xVgprOffsetV0;
    } else {
      const _CoreDumpHeaderV1 h = take(_CoreDumpHeaderV1{});
      dp4x_vgpr_offset = kDp4xVgprOffsetV1;
      // Packed so that versions compare as plain numbers while minor and patch fit in eight bits:
      // 1.2.3 becomes 0x010203. A v0 file keeps 0.
      full_version = (h.version_major << 16) | (h.version_minor << 8) | h.version_patch;
    }
  } else {
    utils::Print(kLogError, "[init] not supprt magic: 0x%x\n", magic);
    return false;
  }

  // A null from these calls is acted on only after the debug output, in the chain of tests below.
  const uint8_t *agents = FileTable(agent_offset, agent_count, sizeof(_CoreDumpAgent));
  const uint8_t *queues = FileTable(queue_offset, queue_count, sizeof(_CoreDumpQueue));
  const uint8_t *codes = FileTable(code_offset, code_count, sizeof(_CoreDumpCodeObject));
  if (LogsAt(kLogDebug)) {
    utils::Print(kLogDebug, "Agent: %p count: %ld\n", static_cast<const void *>(agents),
                 static_cast<long>(agent_count));
    utils::Print(kLogDebug, "Queue: %p count: %ld\n", static_cast<const void *>(queues),
                 static_cast<long>(queue_count));
    utils::Print(kLogDebug, "CodeObject: %p count: %ld\n", static_cast<const void *>(codes),
                 static_cast<long>(code_count));
    utils::Print(kLogDebug, "Dp4x_vgpr_offset: 0x%lx\n", dp4x_vgpr_offset);
    utils::Print(kLogDebug, "Core dump version: 0x%x\n", full_version);
  }
  // The first part that fails is the one named in the message, and no record has been loaded by
  // then. The environment is tested with size 0 because its length is unknown until its NUL is
  // found.
  const char *bad = nullptr;
  // Only the bytes this reader knows are needed, so a longer fault record is accepted and its tail
  // ignored.
  const uint64_t fault_bytes = fault_size < sizeof reason_info ? fault_size : sizeof reason_info;
  const uint8_t *fault = FileBytes(fault_offset, fault_bytes);
  if (fault == nullptr)
    bad = "fault record";
  else if (agents == nullptr)
    bad = "agent table";
  else if (queues == nullptr)
    bad = "queue table";
  else if (codes == nullptr)
    bad = "code-object table";
  else if (FileBytes(env_offset, 0) == nullptr)
    bad = "environment";
  if (bad != nullptr) {
    utils::Print(kLogError, "[init] %s lies outside the core file of %zu bytes\n", bad,
                 core_size_);
    return false;
  }
  // A shorter fault record leaves the rest of the record zero.
  std::memset(&reason_info, 0, sizeof reason_info);
  std::memcpy(&reason_info, fault, fault_bytes);

  utils::Print(kLogInfo, "CoreDump init agent.\n");
  for (uint64_t i = 0; i < agent_count; ++i) {
    auto agent = std::make_unique<_CoreDumpAgent>();
    std::memcpy(agent.get(), agents + i * sizeof(_CoreDumpAgent), sizeof(_CoreDumpAgent));
    // The name comes from the file and is later used as a C string, so it is terminated here.
    agent->name[sizeof agent->name - 1] = '\0';
    // The low 32 bits are taken as a signed count: 0xFFFFFFFF becomes -1 and is refused.
    const int32_t waves = static_cast<int32_t>(agent->wave_count & 0xFFFFFFFF);
    if (waves < 0 || FileTable(agent->wave_offset, static_cast<uint64_t>(waves),
                               sizeof(WaveInfo)) == nullptr) {
      utils::Print(kLogError, "[init] waves of agent %s lie outside the core file\n",
                   agent->name);
      return false;
    }
    agent_lists.push_back(std::move(agent));
  }

  utils::Print(kLogInfo, "CoreDump init queue.\n");
  for (uint64_t i = 0; i < queue_count; ++i) {
    auto queue = std::make_unique<_CoreDumpQueue>();
    std::memcpy(queue.get(), queues + i * sizeof(_CoreDumpQueue), sizeof(_CoreDumpQueue));
    // Only the parts a report reads must lie in the file: the ring of SDMA
    // and AQL queues (with the backup headers behind an AQL ring), and the
    // context save area of AQL queues.
    uint64_t ring_bytes = 0;
    // Queues of other types keep 0 and pass without a check of their ring, so code that starts
    // reading those rings must add one here.
    if (queue->queue_type == QUEUE_TYPE_SDMA)
      ring_bytes = queue->ring_size;
    // Newer files have four more bytes per slot behind the ring: a ring of 64 slots needs 256
    // bytes on top of ring_size.
    if (queue->queue_type == QUEUE_TYPE_COMPUTE_AQL)
      ring_bytes = queue->ring_size +
                   (full_version > kBackupHeaderVersion ? queue->ring_size / kAqlSlotSize * 4 : 0);
    // A total below ring_size means that the addition above wrapped. An empty ring passes whatever
    // its offset is.
    const bool ring_ok = ring_bytes == 0 ||
                         (ring_bytes >= queue->ring_size &&
                          FileBytes(queue->ring_offset, ring_bytes) != nullptr);
    // A size of 0 means that no context was saved, and the offset is then ignored.
    const bool context_ok = queue->queue_type != QUEUE_TYPE_COMPUTE_AQL ||
                            queue->context_sr_size == 0 ||
                            FileBytes(queue->context_offset, queue->context_sr_size) != nullptr;
    if (!ring_ok || !context_ok) {
      utils::Print(kLogError, "[init] %s of queue %u lies outside the core file\n",
                   context_ok ? "ring" : "context save area", queue->queue_id);
      return false;
    }
    queue_lists.push_back(std::move(queue));
  }

  utils::Print(kLogInfo, "CoreDump init code object.\n");
  // This must follow the agent loop, because LoadCodeObject looks up the owning agent in
  // agent_lists.
  for (uint64_t i = 0; i < code_count; ++i) {
    _CoreDumpCodeObject record;
    std::memcpy(&record, codes + i * sizeof record, sizeof record);
    if (!LoadCodeObject(record))
      return false;
  }

  // The environment ends at its first NUL; a file that ends before it was
  // cut short, and the text would silently lose its tail.
  const char *env = reinterpret_cast<const char *>(core_ + env_offset);
  // env_offset was found to lie within the image above, so the remaining length cannot wrap.
  const size_t env_length = strnlen(env, core_size_ - env_offset);
  // A length equal to the limit means that no NUL was found. An offset exactly at the end of the
  // image gives 0 == 0 and is refused as well.
  if (env_length == core_size_ - env_offset) {
    utils::Print(kLogError, "[init] environment is cut short by the end of the core file of %zu bytes\n",
                 core_size_);
    return false;
  }
  WriteTextFile(dump_dir_, "environment", std::string(env, env_length), false);

  // The memory directory is optional: without it the load still succeeds, and getMemInfo returns 0
  // for addresses it has no entry for.
  if (!initProcessMem())
    utils::Print(kLogWarning, "[init] init process mem info failed\n");
  return true;
}

bool CoreDumpInfo::LoadCodeObject(const _CoreDumpCodeObject &record) {
  // Both ranges are checked before anything is created, so a bad record adds nothing to the list
  // and writes no file.
  const uint8_t *kernels = FileTable(record.kernel_offset, record.kernel_count,
                                     sizeof(_KernelInfo));
  const uint8_t *image = FileBytes(record.codeobject_offset, record.size_elf);
  if (kernels == nullptr || image == nullptr) {
    utils::Print(kLogError, "[init] %s of code object %zu lies outside the core file\n",
                 kernels == nullptr ? "kernel table" : "image", code_object_lists.size());
    return false;
  }
  auto code = std::make_unique<_CodeObjectInfo>();
  code->addr_loaded = record.addr_loaded;
  code->size_loaded = record.size_loaded;
  // Numbered by the list size before the insertion, so the first object is code_object_0. The name
  // is also its file name in dump_code_dir_, where DisCodeObject looks for it.
  std::snprintf(code->name, sizeof code->name, "code_object_%zu", code_object_lists.size());
  // Null when no loaded agent has this handle; users of AgentInfo must allow for that.
  code->AgentInfo = GetAgentInfo(record.agent);
  std::string info = StrFormat("Object load addr: 0x%lx\n", record.addr_loaded);
  info += StrFormat("Object load size: 0x%lx\n", record.size_loaded);
  for (uint64_t k = 0; k < record.kernel_count; ++k) {
    auto kernel = std::make_unique<_KernelInfo>();
    std::memcpy(kernel.get(), kernels + k * sizeof(_KernelInfo), sizeof(_KernelInfo));
    // Terminated for the same reason as the agent names: the text below reads it as a C string.
    kernel->name[sizeof kernel->name - 1] = '\0';
    info += kernel->name;
    info += ":\n";
    info += StrFormat("\tkernel loaded addr: 0x%lx\n", kernel->loaded_addr);
    code->kernel_list.push_back(std::move(kernel));
  }
  // Moving the unique_ptr hands over ownership but leaves the object in place, so this pointer
  // stays valid after the push.
  _CodeObjectInfo *raw = code.get();
  code_object_lists.push_back(std::move(code));
  // A failed write ends the whole load, although the object is already in the list at this point.
  if (!WriteBinFile(dump_code_dir_, raw->name, image, record.size_elf)) {
    utils::Print(kLogError, "[init] Write bin failed, dump dir: %s name : %s\n",
                 dump_code_dir_.c_str(), raw->name);
    return false;
  }
  if (!WriteTextFile(dump_code_dir_, std::string(raw->name) + ".info", info, false)) {
    utils::Print(kLogError, "[init] write: %s info failed\n", raw->name);
    return false;
  }
  return true;
}

bool CoreDumpInfo::dump() {
  // Failures here and below are logged and the walk goes on, so one bad record does not cost the
  // other reports. The result is true in any case.
  if (!dumpReasonInfo())
    utils::Print(kLogError, "dump reason info failed\n");
  utils::Print(kLogInfo, "CoreDump dump agent.\n");
  for (auto &agent : agent_lists) {
    if (!dumpAgent(agent.get()))
      utils::Print(kLogError, "dump agent: %s failed\n", agent->name);
    // The reason in the fault record decides which of the two wave reports an agent gets.
    if (reason_info.reason == CORE_DUMP_SIGNAL)
      DumpAgentActiveWaves(agent.get());
    else
      DumpAgentWaves(agent.get());
  }
  utils::Print(kLogInfo, "CoreDump dump queue.\n");
  for (auto &queue : queue_lists) {
    if (!dumpQueue(queue.get()))
      utils::Print(kLogError, "dump queue: %d failed\n", queue->queue_id);
    if (!DumpPacket(queue.get()))
      utils::Print(kLogError, "dump packet: %d failed\n", queue->queue_id);
  }
  // Kept last because, unless all objects are wanted, it works from err_code_lists, which
  // DisFaultCodeObject fills.
  DisAllCodeObject();
  utils::Print(kLogInfo, "CoreDump end!\n");
  return true;
}

uint32_t CoreDumpInfo::FindGfxIp(uint16_t device_id) {
  // The version is packed one byte per part: device 0x6210 is 9, 2, 8 and gives 0x090208. An id
  // that is not in the table gives 0.
  for (const hsa_gfxip_table &row : gfxip_lookup_table)
    if (row.device_id == device_id)
      return (uint32_t{row.major} << 16) | (uint32_t{row.minor} << 8) | row.stepping;
  return 0;
}

// Agents are matched by handle value. The pointer belongs to agent_lists and must not be freed by
// the caller.
_CoreDumpAgent *CoreDumpInfo::GetAgentInfo(agent_t agent) {
  for (auto &a : agent_lists)
    if (a->agent.handle == agent.handle)
      return a.get();
  return nullptr;
}

_CoreDumpQueue *CoreDumpInfo::GetQueueInfoByQueueId(uint32_t queue_id) {
  for (auto &q : queue_lists)
    if (q->queue_id == queue_id)
      return q.get();
  return nullptr;
}

uint32_t CoreDumpInfo::GetQueueIdByRing(uint64_t ring_address) {
  for (auto &q : queue_lists)
    if (q->ring_address == ring_address)
      return q->queue_id;
  // Stands for "no queue", as the result is an id and not a pointer.
  return 0xFFFFFFFF;
}

void CoreDumpInfo::GetQueueInfoByGpuId(uint32_t gpu_id, std::vector<_CoreDumpQueue *> &out) {
  // Matches are appended and `out` is not cleared, so a caller can gather several GPUs in one
  // vector.
  for (auto &q : queue_lists)
    if (q->gpu_id == gpu_id)
      out.push_back(q.get());
}

// Only the exact load address of a kernel matches; an address inside its code does not. The two
// pointers are either both set or both null, which GetKernelFromList and GetCodeObjectFromList
// rely on.
std::pair<_CodeObjectInfo *, _KernelInfo *> CoreDumpInfo::FindKernel(uint64_t loaded_addr) {
  for (auto &code : code_object_lists)
    for (auto &kernel : code->kernel_list)
      if (kernel->loaded_addr == loaded_addr)
        return {code.get(), kernel.get()};
  return {nullptr, nullptr};
}

_KernelInfo *CoreDumpInfo::GetKernelFromList(uint64_t loaded_addr) {
  return FindKernel(loaded_addr).second;
}

_CodeObjectInfo *CoreDumpInfo::GetCodeObjectFromList(uint64_t loaded_addr) {
  return FindKernel(loaded_addr).first;
}

_CodeObjectInfo *CoreDumpInfo::GetCodeObjectByPC(uint64_t pc) {
  // The end is exclusive: an object at 0x1000 of size 0x200 covers 0x1000 to 0x11FF. Subtracting
  // after the first comparison avoids a sum that could wrap.
  for (auto &code : code_object_lists)
    if (code->addr_loaded <= pc && pc - code->addr_loaded < code->size_loaded)
      return code.get();
  return nullptr;
}

bool CoreDumpInfo::initProcessMem() {
  utils::Print(kLogInfo, "CoreDump init process mem.\n");
  const std::string path = mem_dir_ + "/process_mem_info";
  std::ifstream in(path);
  if (!in) {
    utils::Print(kLogWarning, "Can not Open: %s.\n", path.c_str());
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // Lines with too few fields are skipped.
    if (line.find("alloc") != std::string::npos) {
      std::vector<std::string> fields;
      SplitStr(line, " ", fields);
      // The first character of field 0 is skipped before the address. Address 0x1000 with size
      // 0x200 gives the file name 0X1000-0X1200-512, which must match the files in mem_dir_
      // exactly.
      if (fields.size() >= 5 && !fields[0].empty()) {
        MemInfo &mem = mem_info_map[ParseNumber(fields[0].substr(1))];
        mem.addr = ParseNumber(fields[0].substr(1));
        mem.size = ParseNumber(fields[1]);
        mem.flag = static_cast<uint32_t>(ParseNumber(fields[4]));
        mem.name = mem_dir_ + "/" +
                   StrFormat("0X%lX-0X%lX-%ld", mem.addr, mem.addr + mem.size,
                             static_cast<long>(mem.size));
        // A repeated address reuses its entry, so the ids of the earlier line are dropped.
        mem.gpu_ids.clear();
      }
    }
    if (line.find("gpu:") != std::string::npos) {
      std::vector<std::string> fields;
      SplitStr(line, " ", fields);
      // The id joins the entry with the same address. The alloc line must come first, since it
      // clears the ids gathered so far.
      if (fields.size() >= 6 && !fields[0].empty())
        mem_info_map[ParseNumber(fields[0].substr(1))].gpu_ids.push_back(
            static_cast<uint32_t>(ParseNumber(fields[5])));
    }
  }
  return true;
}

// Copies up to `length` bytes of saved process memory and returns how many were copied. The count
// may be smaller than asked, as a read does not run on into the next allocation; 0 covers a null
// destination, an unknown address and a file that cannot be mapped.
uint64_t CoreDumpInfo::getMemInfo(void *destination, uint64_t length, uint64_t address) {
  if (destination == nullptr || mem_info_map.empty())
    return 0;
  for (auto &[start, mem] : mem_info_map) {
    if (!(mem.addr <= address && address - mem.addr < mem.size))
      continue;
    // This is the rest of the allocation: with 0x200 bytes at 0x1000, a read of 0x100 at 0x1180 is
    // cut to 0x80.
    uint64_t n = mem.addr + mem.size - address;
    if (length < n)
      n = length;
    if (n == 0)
      return 0;
    void *map = nullptr;
    size_t map_length = 0;
    if (!MemoryMapFile(mem.name, &map, &map_length)) {
      utils::Print(kLogError, "mem_name:%s failed\n", mem.name.c_str());
      return 0;
    }
    // A memory file shorter than its allocation is read to its end only.
    const uint64_t offset = address - mem.addr;
    // Testing the offset first keeps the subtraction below from wrapping. If the file in that
    // example holds only 0x1A0 bytes, offset 0x180 leaves 0x20 to copy.
    if (offset >= map_length)
      n = 0;
    else if (n > map_length - offset)
      n = map_length - offset;
    if (n != 0)
      std::memcpy(destination, static_cast<const uint8_t *>(map) + offset, n);
    // Reached with n at 0 as well, so a successful mapping is released on each path.
    MemoryUnmapFile(map, map_length);
    return n;
  }
  return 0;
}

// Only builds the path; it does not create the directory.
std::string CoreDumpInfo::QueueDir(uint32_t queue_id) const {
  return dump_queue_dir_ + "/" + std::to_string(queue_id);
}
