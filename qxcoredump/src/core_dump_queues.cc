// CoreDumpInfo queue reports: each queue's facts, its decoded SDMA or AQL
// packets with kernel names and kernel-argument files, and the ring copy.
#include <cstring>
#include <vector>

#include "qxcapture/src/aql_packets.h"
#include "qxcapture/src/sdma_packets.h"
#include "qxcoredump/src/core_dump_info.h"
#include "qxcoredump/src/file_manager.h"
#include "qxcoredump/src/logger.h"
#include "qxcoredump/src/utils.h"

using utils::kLogDebug;
using utils::kLogError;

namespace {

const char *const g_queue_type[] = {"compute", "sdma", "compute_aql", "sdma_xgmi"};
const char *const g_queue_format[] = {"PM4", "AQL"};

template <size_t N>
const char *Name(const char *const (&table)[N], uint32_t index) {
  return index < N ? table[index] : "unknown";
}

constexpr size_t kKernargBytes = 4096;
constexpr size_t kMaxArgsName = 200;

}  // namespace

// A kernel name from the core file becomes a file name in the queue's
// directory: no directory separators, no leading dots, bounded length.
std::string KernelArgsFileName(const std::string &kernel_name) {
  std::string name = kernel_name.substr(0, kMaxArgsName);
  for (char &c : name)
    if (c == '/')
      c = '_';
  const size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? std::string() : name.substr(first);
  if (name.empty())
    name = "kernel";
  return name + "_args";
}

bool CoreDumpInfo::dumpQueue(_CoreDumpQueue *q) {
  std::string text;
  text += StrFormat("Queue id: 0X%lX\n", static_cast<unsigned long>(q->queue_id));
  text += StrFormat("Gpu id: %d\n", q->gpu_id);
  text += StrFormat("Queue type: %s\n", Name(g_queue_type, q->queue_type));
  text += StrFormat("Queue format: %s\n", Name(g_queue_format, q->queue_format));
  text += StrFormat("Queue eop address: 0X%lX\n", q->eop_address);
  text += StrFormat("Queue eop size: 0X%lX\n", q->eop_size);
  text += StrFormat("Queue mqd address: 0X%lX\n", q->mqd_address);
  text += StrFormat("Queue doorbell offset: 0X%lX\n", q->doorbell_offset);
  text += "Queue ring info: \n";
  text += StrFormat("\tring address: 0X%lX\n", q->ring_address);
  text += StrFormat("\tring size: 0X%lX\n", q->ring_size);
  text += StrFormat("\twptr address: 0X%lX\n", q->wptr_address);
  text += StrFormat("\trptr address: 0X%lX\n", q->rptr_address);
  text += StrFormat("\twptr value: %ld\n", static_cast<long>(q->wptr_value));
  text += StrFormat("\trptr value: %ld\n", static_cast<long>(q->rptr_value));
  if (q->queue_type == QUEUE_TYPE_COMPUTE_AQL) {
    text += "Queue context info: \n";
    text += StrFormat("\tcontext save restore base: 0X%lX\n", q->context_sr_address);
    text += StrFormat("\tcontext save restore total size: 0X%X\n",
                      static_cast<uint32_t>(q->context_sr_size));
    text += StrFormat("\tcontext stack size: 0X%X\n",
                      static_cast<uint32_t>(q->control_stack_size));
  }
  return WriteTextFile(QueueDir(q->queue_id), "queue", text, false);
}

bool CoreDumpInfo::DumpPacket(_CoreDumpQueue *queue) {
  if (queue->queue_type == QUEUE_TYPE_COMPUTE_AQL) {
    if (!dumpAqlPacket(queue)) {
      utils::Print(kLogError, "dump aql packet failed\n");
      return false;
    }
  } else if (queue->queue_type == QUEUE_TYPE_SDMA) {
    if (!dumpSdmaPacket(queue)) {
      utils::Print(kLogError, "dump sdma packet failed\n");
      return false;
    }
  }
  return true;
}

bool CoreDumpInfo::GenSdmaPacketInfo(const uint8_t *data, int size, std::string &info) {
  if (size < 1 || data == nullptr) {
    info += "\n";
    return true;
  }
  AppendSdmaPackets(data, static_cast<size_t>(size), info);
  return true;
}

bool CoreDumpInfo::dumpSdmaPacket(_CoreDumpQueue *queue) {
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "dumpSdmaPacket queu id: %d\n", queue->queue_id);
  // init checked that the ring lies inside the file.
  const uint8_t *ring = queue->ring_size != 0 ? core_ + queue->ring_offset : nullptr;
  std::string text;
  GenSdmaPacketInfo(ring, static_cast<int32_t>(queue->ring_size & 0xFFFFFFFF), text);
  const std::string dir = QueueDir(queue->queue_id);
  if (!WriteTextFile(dir, "packets", text, true))
    return false;
  return WriteBinFile(dir, "sdma_rb", ring, queue->ring_size);
}

bool CoreDumpInfo::GenAqlPacketInfo(const uint8_t *slot, unsigned backup_header,
                                    const std::string &save_dir, std::string &info) {
  uint16_t header = AqlSlotHeader(slot);
  bool complete = false;
  if ((header & 0xF) == AQL_TYPE_INVALID) {
    if (full_version > kBackupHeaderVersion) {
      if (backup_header != 0) {
        header = static_cast<uint16_t>(backup_header & 0xFFFF);
        complete = true;
      }
    } else {
      uint32_t reserved2;
      std::memcpy(&reserved2, slot + 48, sizeof reserved2);
      if (reserved2 != 0) {
        header = static_cast<uint16_t>(reserved2 & 0xFFFF);
        complete = true;
      }
    }
  }
  AppendAqlSlot(slot, header, complete, info);
  if (AqlLimitedType(header) != AQL_TYPE_KERNEL_DISPATCH)
    return true;
  const uint64_t kernel_object = AqlKernelObject(slot);
  if (_KernelInfo *kernel = GetKernelFromList(kernel_object)) {
    info += "kernel_name: ";
    info += kernel->name;
    info += "\n";
    std::vector<uint8_t> args(kKernargBytes);
    const uint64_t n = getMemInfo(args.data(), args.size(), AqlKernargAddress(slot));
    if (n > 0)
      WriteBinFile(save_dir, KernelArgsFileName(kernel->name), args.data(), n);
  }
  if (_CodeObjectInfo *code = GetCodeObjectFromList(kernel_object)) {
    info += "object_name: ";
    info += code->name;
    info += "\n";
  }
  return true;
}

bool CoreDumpInfo::dumpAqlPacket(_CoreDumpQueue *queue) {
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "dumpAqlPacket queu id: %d\n", queue->queue_id);
  // init checked that the ring and its backup headers lie inside the file.
  const uint8_t *ring = queue->ring_size != 0 ? core_ + queue->ring_offset : nullptr;
  const int32_t slots = static_cast<int32_t>(queue->ring_size / kAqlSlotSize);
  const bool has_backup = full_version > kBackupHeaderVersion;
  const std::string dir = QueueDir(queue->queue_id);
  std::string text;
  for (int32_t i = 0; i < slots; ++i) {
    text += "\npacket index: " + std::to_string(i) + "\n";
    uint32_t backup = 0;
    if (has_backup)
      std::memcpy(&backup, ring + queue->ring_size + 4 * uint64_t(i), sizeof backup);
    GenAqlPacketInfo(ring + uint64_t(i) * kAqlSlotSize, backup, dir, text);
  }
  if (!WriteTextFile(dir, "packets", text, true))
    return false;
  return WriteBinFile(dir, "aql_rb", ring, queue->ring_size);
}
