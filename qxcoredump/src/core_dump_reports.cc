// CoreDumpInfo reports: the fault reason, the agents with their occupancy
// tables, the fault waves and the waves saved in each queue's context save
// area.
#include <cstring>
#include <set>
#include <tuple>

#include "qxcapture/src/wave_text.h"
#include "qxcoredump/src/core_dump_info.h"
#include "qxcoredump/src/file_manager.h"
#include "qxcoredump/src/logger.h"
#include "qxcoredump/src/utils.h"

using utils::kLogDebug;
using utils::kLogError;
using utils::kLogInfo;
using utils::kLogWarning;

namespace {

// The reader takes the SE field from HW_ID bits 14:13.
constexpr unsigned kReaderSeHighBit = 14;
constexpr uint32_t kFaultTrapMask = 0x900;

const char *QueueErrorText(uint32_t status) {
  switch (status) {
    case 41: return "Memory aperture violation;";
    case 42: return "Illegal instruction;";
    case 0x1001: return "Group is too large;";
    case 0x1003: return "Invalid group memor;";
    case 0x1008: return "Out of scratch;";
    case 0x1009: return "Invalid format;";
    case 0x100D: return "Invalid dim;";
    case 0x100F: return "Out of VGPRs;";
    case 0x1010: return "Invalid (or NULL) code;";
    case 0x1016: return "Debug trap;";
    default: return "Undefined code;";
  }
}

const struct {
  uint32_t bit;
  const char *text;
} kMemoryFaultTexts[] = {
    {0x1, "page not present;"},
    {0x2, "write access to a read-only page;"},
    {0x4, "execute access to a non-executable page;"},
    {0x8, "access to host access only;"},
    {0x10, "uncorrectable DRAM ECC failure;"},
    {0x20, "can't determine the exact fault address;"},
    {0x40, "SRAM ECC failure;"},
    {0x80000000, "GPU reset following unspecified hang;"},
};

std::string AgentFile(const _CoreDumpAgent *agent) {
  return "agent_" + std::to_string(agent->node_id);
}

// Wave counts by SE, SH, CU and SIMD; SH 1 is counted but never shown.
class OccupancyGrid {
 public:
  void Add(uint32_t hw_id) {
    ++cells_[HwIdSe(hw_id, kReaderSeHighBit)][HwIdSh(hw_id)][HwIdCu(hw_id)][HwIdSimd(hw_id)];
  }
  void Append(uint64_t total, std::string &out) const;

 private:
  unsigned cells_[4][2][16][4] = {};
};

void OccupancyGrid::Append(uint64_t total, std::string &out) const {
  const std::string dashes(85, '-'), equals(85, '=');
  std::set<unsigned> ses;
  std::set<std::pair<unsigned, unsigned>> cus;
  std::set<std::tuple<unsigned, unsigned, unsigned>> simds;
  out += dashes + "\n";
  out += "SIMD| ";
  for (int group = 0; group < 8; ++group)
    out += "0 1 2 3 | ";
  out += "\n";
  for (unsigned block = 0; block < 2; ++block) {
    out += dashes + "\n";
    out += "CU  |";
    for (unsigned cu = block * 8; cu < block * 8 + 8; ++cu)
      out += StrFormat("%5d%5s", cu, "|");
    out += "\n";
    for (unsigned se = 0; se < 4; ++se) {
      out += StrFormat("S%dH%d|", se, 0);
      for (unsigned cu = block * 8; cu < block * 8 + 8; ++cu) {
        for (unsigned simd = 0; simd < 4; ++simd) {
          const unsigned count = cells_[se][0][cu][simd];
          if (count > 0) {
            out += StrFormat("%2d", count);
            ses.insert(se);
            cus.insert({se, cu});
            simds.insert({se, cu, simd});
          } else {
            out += StrFormat("%2s", "-");
          }
        }
        out += " |";
      }
      out += "\n";
    }
  }
  out += equals + "\n";
  out += StrFormat("%-16s%-16s%-20s", "Used SEs(4)", "Used CUs(64)", "Used SIMDs(256)");
  out += StrFormat("%-18s%-18s\n", "Active Waves", "Waves Occupancy");
  out += StrFormat("%6d%16d%16d", static_cast<int>(ses.size()), static_cast<int>(cus.size()),
                   static_cast<int>(simds.size()));
  out += StrFormat("%20d%20.3f %%\n", static_cast<int>(total),
                   static_cast<double>(total) / 2560.0 * 100.0);
  out += equals + "\n";
}

}  // namespace

bool CoreDumpInfo::dumpReasonInfo() {
  utils::Print(kLogInfo, "CoreDump dump reason info.\n");
  switch (reason_info.reason) {
    case CORE_DUMP_QUEUE_ERROR: return dumpQueueErrorInfo(reason_info);
    case CORE_DUMP_VM_FAULT: return dumpVMFaultInfo(reason_info);
    case CORE_DUMP_SIGNAL: return dumpSignalInfo(reason_info);
    default: return false;
  }
}

namespace {

std::string FaultAgentName(const CoreDumpReasonInfo &reason) {
  return std::string(reason.agent_name, strnlen(reason.agent_name, sizeof reason.agent_name));
}

}  // namespace

bool CoreDumpInfo::dumpQueueErrorInfo(CoreDumpReasonInfo reason) {
  std::string text = "Queue error in GPU agent: " + FaultAgentName(reason) + "\n";
  text += StrFormat("GPU Node: %d\n", reason.node_id);
  text += StrFormat("Queue ID: %d (", static_cast<int32_t>(GetQueueIdByRing(reason.ring_addr)));
  text += QueueErrorText(reason.status);
  text += ")\n\n";
  return WriteTextFile(dump_dir_, "fault_info", text, false);
}

bool CoreDumpInfo::dumpVMFaultInfo(CoreDumpReasonInfo reason) {
  std::string text = "Memory access fault in GPU agent: " + FaultAgentName(reason) + "\n";
  text += StrFormat("GPU Node: %d\n", reason.node_id);
  text += StrFormat("Address: 0X%lXxxx (", reason.virtual_address >> 12);
  for (const auto &fault : kMemoryFaultTexts)
    if (reason.fault_reason_mask & fault.bit)
      text += fault.text;
  text += ")\n\n";
  return WriteTextFile(dump_dir_, "fault_info", text, false);
}

bool CoreDumpInfo::dumpSignalInfo(CoreDumpReasonInfo reason) {
  const char *text =
      reason.sig == 15 ? "Dumping info due to SIGTERM: kill -15\n\n"
                       : "Dumping info due to SIGUSR1: the cp might be in an unrecoverable state\n\n";
  return WriteTextFile(dump_dir_, "fault_info", text, false);
}

bool CoreDumpInfo::dumpAgent(_CoreDumpAgent *agent) {
  std::string text;
  text += StrFormat("Gpu id: %d\n", agent->gpu_id);
  text += StrFormat("Node id: %d\n", agent->node_id);
  text += StrFormat("Chip id: 0X%X\n", agent->chip_id);
  text += StrFormat("Drm id: 0X%X\n", agent->drm_id);
  text += StrFormat("Agent name: %s\n", agent->name);
  text += StrFormat("pci_busid: %04X:%02X:%02X.0\n", agent->pci_domain_id, agent->pci_bus_id,
                    agent->pci_device_id);
  text += StrFormat("Is dp4x: %d\n", agent->is_dp4x ? 1 : 0);
  text += StrFormat("Num SEs: %d\n", agent->num_ses);
  text += StrFormat("Num CUs: %d\n", agent->num_cus);
  text += StrFormat("Num simds per cu: %d\n", agent->num_simds_per_cu);
  text += StrFormat("Waves per cu: %d\n", agent->waves_per_cu);
  text += StrFormat("Max engine freq: %d\n", agent->max_engine_freq);
  text += StrFormat("Max memory freq: %d\n\n", agent->max_memory_freq);
  return WriteTextFile(dump_dir_, AgentFile(agent), text, false);
}

bool CoreDumpInfo::GenAgentOccupyInfo(const QueueWaveMap &waves, std::string &out) {
  OccupancyGrid grid;
  uint64_t total = 0;
  for (const auto &[queue_id, list] : waves)
    for (const WaveStateInfo &wave : list) {
      grid.Add(wave.regs.hw_id);
      ++total;
    }
  grid.Append(total, out);
  return true;
}

bool CoreDumpInfo::GenAgentOccupyInfo(const WaveInfo *waves, int count, std::string &out) {
  OccupancyGrid grid;
  for (int i = 0; i < count; ++i) {
    uint32_t hw_id;
    std::memcpy(&hw_id, reinterpret_cast<const uint8_t *>(waves + i) + offsetof(WaveInfo, hw_id),
                sizeof hw_id);
    grid.Add(hw_id);
  }
  grid.Append(count > 0 ? static_cast<uint64_t>(count) : 0, out);
  return true;
}

void CoreDumpInfo::AppendCodeObjectText(uint64_t pc, const char *not_found, std::string &out) {
  out += "Code Object: ";
  if (_CodeObjectInfo *code = GetCodeObjectByPC(pc)) {
    out += code->name;
    out += StrFormat("\nPC offset: 0X%lX\n", pc - code->addr_loaded);
  } else {
    out += not_found;
  }
}

bool CoreDumpInfo::GenWaveInfo(uint32_t gfxv, bool is_dp4x, const WaveStateInfo *wave,
                               std::string &info) {
  WaveTextOptions options;
  options.se_high_bit = kReaderSeHighBit;
  options.code_object = [this](uint64_t pc, std::string &out) {
    AppendCodeObjectText(pc, "\nNot fount code object!!\n", out);
  };
  if (is_dp4x && gfxv == GFX_VERSION_ORVIK && wave->vgprs != nullptr) {
    // The second VGPR half lies a fixed distance behind the record's VGPR
    // block inside the core file; only what the file holds is shown.
    const auto *vgprs = reinterpret_cast<const uint8_t *>(wave->vgprs);
    if (vgprs >= core_ && vgprs < core_ + core_size_) {
      const uint64_t at = static_cast<uint64_t>(vgprs - core_) + (dp4x_vgpr_offset & ~3ull);
      if (at < core_size_) {
        options.dp4x_vgprs = reinterpret_cast<const uint32_t *>(core_ + at);
        options.dp4x_words = (core_size_ - at) / 4;
      }
    }
  }
  AppendWaveStateText(*wave, options, info);
  return true;
}

bool CoreDumpInfo::GenActiveWaveInfo(bool is_dp4x, const WaveInfo &wave, std::string &info) {
  WaveTextOptions options;
  options.se_high_bit = kReaderSeHighBit;
  options.code_object = [this](uint64_t pc, std::string &out) {
    AppendCodeObjectText(pc, "\nNot fount code object!\n", out);
  };
  AppendActiveWaveText(wave, is_dp4x, options, info);
  return true;
}

bool CoreDumpInfo::DumpAgentWaves(_CoreDumpAgent *agent) {
  if (agent == nullptr) {
    utils::Print(kLogError, "Invlid agent info.\n");
    return false;
  }
  const uint32_t gfxv = FindGfxIp(static_cast<uint16_t>(agent->chip_id & 0xFFFF));
  if (utils::GetLogLevel() >= kLogDebug)
    utils::Print(kLogDebug, "%s gfx version: 0x%x\n", "DumpAgentWaves", gfxv);
  QueueWaveMap waves;
  if (!GetQueuesWaveStates(agent, waves)) {
    utils::Print(kLogError, "get queue wave states failed\n");
    return false;
  }
  std::string occupancy;
  if (!GenAgentOccupyInfo(waves, occupancy)) {
    utils::Print(kLogError, "get agent Occupy Info failed\n");
    return false;
  }
  if (!WriteTextFile(dump_dir_, AgentFile(agent), occupancy, true)) {
    utils::Print(kLogError, "write str_occupy failed\n");
    return false;
  }
  const bool is_dp4x = agent->is_dp4x != 0;
  for (auto &[queue_id, list] : waves) {
    _CoreDumpQueue *queue = GetQueueInfoByQueueId(queue_id);
    if (queue == nullptr) {
      utils::Print(kLogError, "Failed to get queue by id: 0X%X", queue_id);
      return false;
    }
    std::string fault_text, waves_text;
    unsigned fault_count = 0, wave_count = 0;
    for (WaveStateInfo &wave : list) {
      if (wave.regs.trapsts & kFaultTrapMask) {
        wave.regs.pc = wave.regs.trap_pc;
        fault_text += "Agent " + std::to_string(agent->node_id) + ", " + "Queue ID " +
                      std::to_string(queue->queue_id) + ": fault wave PC: " +
                      StrFormat("0X%016lX\n", wave.regs.pc);
        GenWaveInfo(gfxv, is_dp4x, &wave, fault_text);
        std::string code_text;
        if (!DisFaultCodeObject(agent, wave.regs.pc, code_text))
          return false;
        fault_text += code_text;
        ++fault_count;
      }
      ++wave_count;
      GenWaveInfo(gfxv, is_dp4x, &wave, waves_text);
    }
    if (!fault_text.empty()) {
      if (!WriteTextFile(dump_dir_, "fault_info",
                         std::to_string(fault_count) + " wavefronts found error.\n\n", true) ||
          !WriteTextFile(dump_dir_, "fault_info", fault_text, true))
        return false;
    }
    if (!waves_text.empty()) {
      const std::string text =
          "Total waves count: " + std::to_string(wave_count) + "\n" + waves_text;
      if (!WriteTextFile(QueueDir(queue->queue_id), "waves", text, false))
        return false;
    }
  }
  return true;
}

bool CoreDumpInfo::DumpAgentActiveWaves(_CoreDumpAgent *agent) {
  const int32_t n = static_cast<int32_t>(agent->wave_count & 0xFFFFFFFF);
  if (n <= 0) {
    utils::Print(kLogWarning, "agent:%s is no active wave!\n", agent->name);
    return true;
  }
  // init checked that the n records lie inside the file.
  const auto *waves = reinterpret_cast<const WaveInfo *>(core_ + agent->wave_offset);
  std::string occupancy;
  if (!GenAgentOccupyInfo(waves, n, occupancy))
    utils::Print(kLogError, "get agent Occupy Info failed\n");
  if (!WriteTextFile(dump_dir_, AgentFile(agent), occupancy, true))
    utils::Print(kLogError, "write str_occupy failed\n");
  std::string text;
  auto record = std::make_unique<WaveInfo>();
  for (int32_t i = 0; i < n; ++i) {
    std::memcpy(record.get(), core_ + agent->wave_offset + uint64_t(i) * sizeof(WaveInfo),
                sizeof(WaveInfo));
    GenActiveWaveInfo(agent->is_dp4x != 0, *record, text);
  }
  if (!WriteTextFile(dump_dir_, AgentFile(agent) + "_active_waves",
                     "Total active waves count: " + std::to_string(n) + "\n" + text, false))
    utils::Print(kLogError, "write wave failed\n");
  return true;
}

bool CoreDumpInfo::GetQueuesWaveStates(_CoreDumpAgent *agent, QueueWaveMap &waves) {
  std::vector<_CoreDumpQueue *> queues;
  GetQueueInfoByGpuId(agent->gpu_id, queues);
  for (_CoreDumpQueue *queue : queues)
    if (queue->queue_type == QUEUE_TYPE_COMPUTE_AQL && !GetQueueWaveStates(agent, queue, waves))
      return false;
  return true;
}

bool CoreDumpInfo::GetQueueWaveStates(_CoreDumpAgent *agent, _CoreDumpQueue *queue,
                                      QueueWaveMap &waves) {
  if (agent == nullptr || queue == nullptr) {
    utils::Print(kLogError, "invalid args for agent info or queue info.\n");
    return false;
  }
  const bool is_dp4x = agent->is_dp4x != 0;
  const uint32_t gfxv = FindGfxIp(static_cast<uint16_t>(agent->chip_id & 0xFFFF));
  // init checked that the area lies inside the file.
  const uint8_t *area = queue->context_sr_size != 0 ? core_ + queue->context_offset : nullptr;
  if (!WriteBinFile(QueueDir(queue->queue_id), "cwsr", area, queue->context_sr_size))
    return false;
  context_save_area_header_t header;
  if (ReadCwsrHeader(area, queue->context_sr_size, header) && !CwsrHeaderConsistent(header)) {
    utils::Print(kLogError, "Ctrl stack / context save address check fail\n");
    return false;
  }
  std::vector<WaveStateInfo> &list = waves[queue->queue_id];
  const int grain = is_dp4x && gfxv != GFX_VERSION_ORVIK ? 8 : 4;
  switch (WalkContextSaveArea(area, queue->context_sr_size, grain, list)) {
    case CwsrWalkStatus::kOk:
      return true;
    case CwsrWalkStatus::kBadHeader:
      utils::Print(kLogError, "Ctrl stack / context save address check fail\n");
      return false;
    case CwsrWalkStatus::kSizeMismatch:
      utils::Print(kLogError, "Context save size check fail\n");
      return false;
    case CwsrWalkStatus::kOutOfArea:
      utils::Print(kLogError, "Context save area of queue %u points outside its %lu bytes\n",
                   queue->queue_id, queue->context_sr_size);
      return false;
  }
  return false;
}
