// ActiveWaves: SQ wave access, wave targets, and the capture report.
#include "qxcapture/src/active_waves.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/paths/paths.h"
#include "util/file.h"
#include "util/lwlogger.h"
#include "util/misc.h"
#include "util/path.h"

using util::kLogDebug;
using util::kLogError;
using util::kLogInfo;

namespace {

// The wave registers are reached indirectly: a selector goes to kSqIndIndex and the result comes
// back through kSqIndData.
constexpr int64_t kSqIndIndex = 0x8DE0;
constexpr int64_t kSqIndData = 0x8DE4;
constexpr int64_t kSqCmd = 0x8DEC;
constexpr int64_t kVmidPasid = 0x30B0;
// A read that gives this value counts as no answer. It needs its own test because the pattern has
// bit 13 and bit 0 set: without the test it would pass for a halted wave in HoldsWave and for a
// busy SQ in IsSQBusy. Bit 16 is clear in it, so the valid test needs no such guard.
constexpr uint32_t kNothingAnswered = 0xBEBEBEEF;
constexpr uint32_t kStatusValid = 1u << 16;
constexpr uint32_t kStatusHalt = 1u << 13;
// Two status bits; either one being set makes GetWave read the 16 extra registers at 0x26C and
// PrintWaves show them as TTMP.
constexpr uint32_t kStatusTrapRegs = 0x60;
constexpr int kCuSlots = 16, kSimds = 4, kWaveSlots = 10;
const char kDri[] = "/sys/kernel/debug/dri";
const char kKfdProcess[] = "/sys/kernel/debug/kfd/process";

// A slot counts as occupied when its valid bit is set, or when only the halt bit is set and the
// word is a real answer. For example 0x00010000 and 0x00002000 both hold a wave, while 0 and
// 0xBEBEBEEF do not.
bool HoldsWave(uint32_t status) {
  return (status & kStatusValid) || ((status & kStatusHalt) && status != kNothingAnswered);
}

// Keeps the signals that end the tool pending while the device's waves are
// halted, so that the resume always runs first.
class SignalHold {
 public:
  // Blocks the signals for the calling thread only and stores the previous mask, so a signal that
  // was already blocked before stays blocked afterwards. SIGTSTP is in the list because a
  // suspended tool would leave the waves halted for as long as it sleeps.
  SignalHold() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM})
      sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  // Restoring the mask delivers whatever became pending meanwhile, so this must come after the
  // resume.
  ~SignalHold() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalHold(const SignalHold &) = delete;
  SignalHold &operator=(const SignalHold &) = delete;

 private:
  sigset_t saved_;
};

// Resumes the halted waves on every way out of the halt window; a resume
// that fails is tried again on the way out.
class HaltWindow {
 public:
  explicit HaltWindow(ActiveWaves &waves) : waves_(waves) {}
  // Does nothing unless a halt succeeded and no resume has yet. The limit of three attempts keeps
  // a device that refuses the write from holding up the exit forever.
  ~HaltWindow() {
    for (int attempt = 0; halted_ && attempt < 3; ++attempt)
      halted_ = !waves_.ExecuteSQCommand(SQCMD_RESUME);
  }
  // The single = is intended: the result is both stored and returned. After a failed halt halted_
  // stays false, so the destructor sends no resume.
  bool Halt() { return halted_ = waves_.ExecuteSQCommand(SQCMD_HALT); }
  // On failure halted_ remains true, which is what makes the destructor try again after the caller
  // has returned with an error.
  bool Resume() {
    halted_ = !waves_.ExecuteSQCommand(SQCMD_RESUME);
    return !halted_;
  }

 private:
  ActiveWaves &waves_;
  // Blocked on construction, before Halt can be called. Members are destroyed after the destructor
  // body, so the resume in ~HaltWindow runs while the signals are still held; moving the resume
  // elsewhere would lose that order.
  SignalHold signals_;
  bool halted_ = false;
};

// Formats a share of a capacity, capped at 100. Use 1 of 8 gives "12.50%", and 9 of 8 gives
// "100.0%". With a capacity of 0, no use gives "0.00%" and any positive use gives "100.0%",
// without a division by zero.
std::string Percent(double use, double capacity) {
  double p = capacity > 0 ? use / capacity * 100.0 : 0.0;
  if (use > capacity)
    p = 100.0;
  return p >= 100.0 ? util::StrFormat("%.1f%%", p) : util::StrFormat("%.2f%%", p);
}

// The same clamped share as in Percent, left as a number so that shares of different resources can
// be compared.
double PercentValue(double use, double capacity) {
  if (use > capacity)
    return 100.0;
  return capacity > 0 ? use / capacity * 100.0 : 0.0;
}

}  // namespace

// All state of one capture. Capture fills in the device facts and targets, the Scan* methods add
// what they read inside the halt window, and BuildReport and PrintWaves only read it once the
// waves run again.
struct ActiveWaves::Scan {
  int se_cnt = 0, cu_cnt = 0, vgpr_grain = 4;
  ChipFamily family = CHIPF_INVALID;
  bool is_no_gprs = false;
  // Wave slots to dump, nested as se, cu, simd. An empty map means no restriction.
  TargetMap target_map;
  // A position gets an entry only when a wave is found there, so a missing key means an idle SIMD.
  std::map<Position, std::vector<TopWave>> top_waves;
  std::map<Position, std::vector<DataWave>> data_waves;
  // Keyed by VMID, the same key BuildReport takes from each wave's hw_id, which is how waves and
  // processes are matched.
  std::map<int, ClientInfo> clients_map;
  std::map<int, int> pasid_vmid_map;
};

// Builds the selector word. A simd, wave or thread of -1 leaves that field out, as for reads that
// concern the whole CU or the whole wave. Returns false as soon as one field cannot be encoded.
bool ActiveWaves::ComposeIndex(int simd, int wave, int thread, int addr, bool auto_increment,
                               int &value) {
  value = 0;
  return RegManager::GenRegisterValue(kSqIndIndex, "INDEX", addr, value) &&
         RegManager::GenRegisterValue(kSqIndIndex, "FORCE_READ", 1, value) &&
         (simd == -1 || RegManager::GenRegisterValue(kSqIndIndex, "SIMD_ID", simd, value)) &&
         (wave == -1 || RegManager::GenRegisterValue(kSqIndIndex, "WAVE_ID", wave, value)) &&
         (thread == -1 || RegManager::GenRegisterValue(kSqIndIndex, "THREAD_ID", thread, value)) &&
         (!auto_increment || RegManager::GenRegisterValue(kSqIndIndex, "AUTO_INCR", 1, value));
}

// Reads count consecutive registers into value, which must have room for that many ints. With
// count above 1 the selector carries AUTO_INCR, so one index write serves the whole run and each
// data read moves on to the next register. On failure the values read so far stay in the buffer.
bool ActiveWaves::SQIndirectRead(int se, int sh, int cu, int simd, int wave, int thread, int addr,
                                 int *value, int count) {
  int index = 0;
  if (!ComposeIndex(simd, wave, thread, addr, count > 1, index))
    return false;
  // The index write and the data reads must go to the same se/sh/cu bank, since each bank is
  // addressed separately. Another index write in between would redirect the remaining reads.
  if (!reg_mgr_.WriteRegister(BankedAddress(kSqIndIndex, se, sh, cu), index))
    return false;
  for (int i = 0; i < count; ++i)
    if (!reg_mgr_.ReadRegister(BankedAddress(kSqIndData, se, sh, cu), value[i]))
      return false;
  return true;
}

// Sends halt (DATA 1) or resume (DATA 0) as a single register write. Unlike the indirect reads it
// names no particular se, sh or cu.
bool ActiveWaves::ExecuteSQCommand(SQCommand cmd) {
  int value = 0;
  if (!RegManager::GenRegisterValue(kSqCmd, "DATA", cmd == SQCMD_HALT ? 1 : 0, value) ||
      !RegManager::GenRegisterValue(kSqCmd, "CMD", 1, value) ||
      !RegManager::GenRegisterValue(kSqCmd, "MODE", 1, value))
    return false;
  // The bank selector sits in the upper 32 bits of the address and the register offset in the
  // lower 32, hence the widening to int64_t before the shift.
  return reg_mgr_.WriteRegister((int64_t{kDefaultBank} << 32) | kSqCmd, value);
}

// Tests bit 0 of a register that belongs to the CU rather than to a wave, so simd and wave are -1.
// A failed read is reported as not busy, and the scans then skip the CU.
bool ActiveWaves::IsSQBusy(int se, int sh, int cu) {
  int word = 0;
  if (!SQIndirectRead(se, sh, cu, -1, -1, 0x08, &word))
    return false;
  return (word & 1) && static_cast<uint32_t>(word) != kNothingAnswered;
}

// Reads one wave slot into winfo. The return value tells only whether the register reads worked;
// an empty slot returns true with is_active false and winfo untouched. Callers must therefore
// check both before they use the record.
bool ActiveWaves::GetWave(int se, int sh, int cu, int simd, int wave, bool is_no_gprs,
                          int vgpr_grain, bool &is_active, WaveInfo &winfo) {
  is_active = false;
  int status = 0;
  if (!SQIndirectRead(se, sh, cu, simd, wave, 0x12, &status))
    return false;
  if (!HoldsWave(static_cast<uint32_t>(status)))
    return true;
  // Clearing the record first means that registers not read below, such as the VGPRs past the
  // wave's allocation, hold zero.
  std::memset(&winfo, 0, sizeof winfo);
  winfo.status = static_cast<uint32_t>(status);
  struct Word {
    int index;
    uint32_t WaveInfo::*field;
  };
  // Pairs each register index with the field that receives it, so a further register needs just
  // one more row. Status (0x12) is absent because it was read above to decide whether the slot is
  // in use.
  static const Word kWords[] = {
      {0x11, &WaveInfo::mode},     {0x13, &WaveInfo::trapsts},  {0x14, &WaveInfo::hw_id},
      {0x15, &WaveInfo::gpr_alloc}, {0x16, &WaveInfo::lds_alloc}, {0x17, &WaveInfo::ib_sts},
      {0x18, &WaveInfo::pc_lo},    {0x19, &WaveInfo::pc_hi},    {0x1A, &WaveInfo::inst_dw0},
      {0x1B, &WaveInfo::inst_dw1}, {0x1C, &WaveInfo::ib_dbg0},  {0x1D, &WaveInfo::ib_dbg1},
      {0x27C, &WaveInfo::m0},      {0x27E, &WaveInfo::exec_lo}, {0x27F, &WaveInfo::exec_hi},
  };
  for (const Word &w : kWords) {
    int value = 0;
    if (!SQIndirectRead(se, sh, cu, simd, wave, w.index, &value))
      return false;
    winfo.*w.field = static_cast<uint32_t>(value);
  }
  if (!is_no_gprs) {
    auto *sgprs = reinterpret_cast<int *>(winfo.sgprs);
    // The allocation field counts blocks of 16, less one: a field value of 5 means (5 + 1) * 16 =
    // 96 registers.
    const int sgpr_count = (static_cast<int>(GprAllocSgprSize(winfo.gpr_alloc)) + 1) * 16;
    if (!SQIndirectRead(se, sh, cu, simd, wave, -1, 0x200, sgprs, sgpr_count))
      return false;
    // These 16 registers go to entries 108 to 123 of the same array, where PrintWaves looks for
    // them. They are read after the ordinary SGPRs, so they win if the ranges overlap.
    if ((winfo.status & kStatusTrapRegs) &&
        !SQIndirectRead(se, sh, cu, simd, wave, -1, 0x26C, sgprs + 108, 16))
      return false;
    // The record holds 256 VGPRs per lane; a larger allocation reads those.
    const int vgpr_count = std::min<int>(
        (static_cast<int>(GprAllocVgprSize(winfo.gpr_alloc)) + 1) * vgpr_grain,
        kWaveInfoVgprsPerLane);
    // Each lane is selected through the thread field. Lanes start kWaveInfoVgprsPerLane entries
    // apart however few registers are in use, and PrintWaves relies on the same spacing.
    for (int lane = 0; lane < 64; ++lane)
      if (!SQIndirectRead(se, sh, cu, simd, wave, lane, 0x400,
                          reinterpret_cast<int *>(winfo.vgprs + lane * kWaveInfoVgprsPerLane),
                          vgpr_count))
        return false;
  }
  // Set last, so that a record cut short by a failed read is not reported as an active wave.
  is_active = true;
  return true;
}

// Returns how many VGPRs one allocation step stands for, 4 or 8, or -1 when a register read fails.
// Only two families can have 8: CHIPF_ORVIK needs two mode bits set, CHIPF_PELLAM a third one as
// well. GetWave, BuildReport and PrintWaves all scale by this value.
int ActiveWaves::GetVgprGrain(ChipFamily family) {
  if (family != CHIPF_ORVIK && family != CHIPF_PELLAM)
    return 4;
  int a = 0, b = 0, c = 0;
  if (!reg_mgr_.ReadRegister(0x8C00, a) || !reg_mgr_.ReadRegister(0x31108, b))
    return -1;
  if (family == CHIPF_ORVIK)
    return (a & 0x40) && (b & 0x100) ? 8 : 4;
  if (!reg_mgr_.ReadRegister(0x86DC, c))
    return -1;
  return (a & 0x40) && (b & 0x100) && (c & 1) ? 8 : 4;
}

// Parses comma-separated se:cu:simd:wave entries, where * stands for the full range of a field.
// "0:3:*:1,0:3:2:0" selects wave 1 on SIMDs 0, 1 and 3 of CU 3, and waves 0 and 1 on SIMD 2.
// Entries before a bad one are already in target_map when this returns false, so the map must not
// be used then.
bool ActiveWaves::ParseTargets(const std::string &targets, int se_cnt, int cu_cnt,
                               TargetMap &target_map) {
  std::vector<std::string> pieces;
  util::SplitString(targets, ",", pieces);
  struct FieldRule {
    const char *syntax, *range;
    int limit;
  };
  // In field order, with exclusive upper limits. The se and cu limits come from the device; 4 and
  // 10 match kSimds and kWaveSlots.
  const FieldRule rules[4] = {{"Targets se syntax error: %s\n", "Invalid se number: %s\n", se_cnt},
                              {"Targets cu syntax error: %s\n", "Invalid cu number: %s\n", cu_cnt},
                              {"Targets simd syntax error: %s\n", "Invalid simd number: %s\n", 4},
                              {"Targets wave syntax error: %s\n", "Invalid wave number: %s\n", 10}};
  for (const std::string &piece : pieces) {
    std::vector<std::string> fields;
    util::SplitString(piece, ":", fields);
    if (fields.size() != 4) {
      LW_LOG(kLogError, "Targets syntax error: %s\n", targets);
      return false;
    }
    std::vector<int> values[4];
    for (int f = 0; f < 4; ++f) {
      if (fields[f] == "*") {
        for (int v = 0; v < rules[f].limit; ++v)
          values[f].push_back(v);
        continue;
      }
      if (!util::IsIntegerDigit(fields[f])) {
        LW_LOG(kLogError, rules[f].syntax, targets);
        return false;
      }
      // Base 0 makes strtol take a leading 0 as octal, so 010 would mean 8.
      const long v = std::strtol(fields[f].c_str(), nullptr, 0);
      if (v < 0 || v >= rules[f].limit) {
        LW_LOG(kLogError, rules[f].range, targets);
        return false;
      }
      values[f].push_back(static_cast<int>(v));
    }
    for (int se : values[0])
      for (int cu : values[1])
        for (int simd : values[2]) {
          // The slots are kept sorted and free of duplicates, so overlapping targets do not dump a
          // wave twice and the output follows slot order.
          std::vector<int> &slots = target_map[se][cu][simd];
          for (int wave : values[3])
            if (std::find(slots.begin(), slots.end(), wave) == slots.end())
              slots.insert(std::upper_bound(slots.begin(), slots.end(), wave), wave);
        }
  }
  return true;
}

// Collects for the report just four words per wave, far less than GetWave reads, which shortens
// the time the waves stand still. Any failed wave register read ends the scan with false.
bool ActiveWaves::ScanResources(Scan &scan) {
  for (int se = 0; se < scan.se_cnt; ++se)
    for (int cu = 0; cu < kCuSlots; ++cu) {
      // CUs the device does not have are skipped without a register access, and an idle CU costs
      // one read instead of 40 slot reads.
      if (cu >= scan.cu_cnt || !IsSQBusy(se, 0, cu))
        continue;
      for (int simd = 0; simd < kSimds; ++simd)
        for (int wave = 0; wave < kWaveSlots; ++wave) {
          int status = 0;
          if (!SQIndirectRead(se, 0, cu, simd, wave, 0x12, &status))
            return false;
          if (!HoldsWave(static_cast<uint32_t>(status)))
            continue;
          int hw_id = 0, gpr = 0, lds = 0;
          if (!SQIndirectRead(se, 0, cu, simd, wave, 0x14, &hw_id) ||
              !SQIndirectRead(se, 0, cu, simd, wave, 0x15, &gpr) ||
              !SQIndirectRead(se, 0, cu, simd, wave, 0x16, &lds))
            return false;
          scan.top_waves[{se, cu, simd}].push_back(
              {static_cast<uint32_t>(status), static_cast<uint32_t>(hw_id),
               static_cast<uint32_t>(gpr), static_cast<uint32_t>(lds)});
        }
    }
  return true;
}

// Links processes to VMIDs in three steps: the clients file gives the pid, that process's
// proc_info gives its PASID, and the VMID registers give the VMID holding that PASID. Unreadable
// files only leave rows out of the report; a failed register read is an error.
bool ActiveWaves::ScanClients(Scan &scan) {
  const int instance = reg_mgr_.GetInstance(-1);
  std::string clients;
  const std::string path = std::string(kDri) + "/" + std::to_string(instance) + "/clients";
  if (instance < 0 || !util::File(platform::Resolve(path)).ReadText(clients))
    return true;
  // One register per VMID, 4 bytes apart, so VMID 3 is at 0x30B0 + 12 = 0x30BC. The low 16 bits
  // hold the PASID, and 0 marks a VMID with no process.
  for (int vmid = 0; vmid < 16; ++vmid) {
    int value = 0;
    if (!reg_mgr_.ReadRegister(kVmidPasid + 4 * vmid, value))
      return false;
    const int pasid = value & 0xFFFF;
    if (pasid != 0)
      scan.pasid_vmid_map.emplace(pasid, vmid);
  }
  std::vector<std::string> lines;
  util::SplitString(clients, "\n", lines);
  // Starts at 1 because the first line holds the column titles.
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    util::SplitString(lines[i], " ", fields);
    if (fields.size() < 7)
      continue;
    ClientInfo client;
    client.name = fields[0];
    client.pid = static_cast<int>(std::strtol(fields[1].c_str(), nullptr, 0));
    client.uid = static_cast<int>(std::strtol(fields[5].c_str(), nullptr, 0));
    std::string info;
    const std::string proc = std::string(kKfdProcess) + "/" + std::to_string(client.pid) + "/proc_info";
    // A client without a readable proc_info has no PASID to match, so it is passed over rather
    // than treated as a failure.
    if (!util::File(platform::Resolve(proc)).ReadText(info))
      continue;
    std::vector<std::string> info_lines;
    util::SplitString(info, "\n", info_lines);
    if (info_lines.size() < 2)
      continue;
    const size_t pasid_at = info_lines[0].find("PASID : ");
    const size_t vram_at = info_lines[1].find("Process vram usage : ");
    if (pasid_at == std::string::npos || vram_at == std::string::npos)
      continue;
    // 8 and 21 on the next line are the lengths of the two labels searched for above; they must
    // change together with the labels.
    client.pasid = static_cast<int>(std::strtol(info_lines[0].c_str() + pasid_at + 8, nullptr, 0));
    client.vram_used = std::strtoll(info_lines[1].c_str() + vram_at + 21, nullptr, 0);
    auto vmid = scan.pasid_vmid_map.find(client.pasid);
    // Processes whose PASID has no VMID at the moment are dropped. emplace keeps the first client
    // for a VMID, so a process that is listed several times gets one row.
    if (vmid != scan.pasid_vmid_map.end())
      scan.clients_map.emplace(vmid->second, client);
  }
  return true;
}

// Reads the full record of each active wave, either on the whole device or only at the chosen
// targets. A target on an idle CU or in an empty slot is passed over without an error.
bool ActiveWaves::ScanWaves(Scan &scan) {
  const bool targeted = !scan.target_map.empty();
  for (int se = 0; se < scan.se_cnt; ++se) {
    if (targeted && !scan.target_map.count(se))
      continue;
    for (int cu = 0; cu < kCuSlots; ++cu) {
      // Indexing with [] adds nothing here, because the check above has shown that se is present;
      // the same holds for cu further down.
      if (targeted && !scan.target_map[se].count(cu))
        continue;
      if (cu >= scan.cu_cnt || !IsSQBusy(se, 0, cu))
        continue;
      for (int simd = 0; simd < kSimds; ++simd) {
        std::vector<int> slots;
        if (targeted) {
          auto it = scan.target_map[se][cu].find(simd);
          if (it == scan.target_map[se][cu].end())
            continue;
          slots = it->second;
        } else {
          for (int w = 0; w < kWaveSlots; ++w)
            slots.push_back(w);
        }
        for (int wave : slots) {
          // The record has room for 64 lanes of VGPRs, so it lives on the heap. It moves into
          // data_waves if the slot is active and is freed at the end of the pass otherwise.
          auto record = std::make_unique<WaveInfo>();
          bool active = false;
          if (!GetWave(se, 0, cu, simd, wave, scan.is_no_gprs, scan.vgpr_grain, active, *record))
            return false;
          if (active)
            scan.data_waves[{se, cu, simd}].push_back({wave, std::move(record)});
        }
      }
    }
  }
  return true;
}

// Turns the driver's memory listing into used and free percentages. A missing file, or one without
// a size, yields "N/A" and still succeeds; only a file that exists but cannot be read is a
// failure.
bool ActiveWaves::GetVRamInfo(int instance, std::string &vram, std::string &fvram) {
  const std::string path =
      std::string(kDri) + "/" + std::to_string(instance) + "/amdgpu_vram_mm";
  if (!util::Path::IsPathExists(platform::Resolve(path))) {
    vram = fvram = "N/A";
    return true;
  }
  std::string text;
  if (!util::File(platform::Resolve(path)).ReadText(text)) {
    LW_LOG(kLogError, "Open '%s' failed: %s\n", path, util::GetLastError());
    return false;
  }
  int64_t total = 0, used = 0, free_app = 0;
  std::string line;
  for (const char *p = util::GetLine(text.c_str(), line); p != nullptr;
       p = util::GetLine(p, line)) {
    // The offsets 7, 8 and 13 are the label lengths, so they fit lines that begin with the label.
    // The free figure is scaled from MiB to bytes to match the other two.
    if (line.find("  size:") != std::string::npos && line.size() > 7)
      total = std::strtoll(line.c_str() + 7, nullptr, 0);
    else if (line.find("  usage:") != std::string::npos && line.size() > 8)
      used = std::strtoll(line.c_str() + 8, nullptr, 0);
    else if (line.find("free for app:") != std::string::npos && line.size() > 13)
      free_app = std::strtoll(line.c_str() + 13, nullptr, 0) * 1048576;
  }
  // Also keeps the divisions below from dividing by zero.
  if (total == 0) {
    vram = fvram = "N/A";
    return true;
  }
  // With a size of 8589934592 and 2048 free for app, the free share is 2048 * 1048576 /
  // 8589934592, shown as "25.00%".
  vram = util::StrFormat("%.2f%%", static_cast<double>(used) / total * 100.0);
  fvram = util::StrFormat("%.2f%%", static_cast<double>(free_app) / total * 100.0);
  return true;
}

// Builds the whole report as one string: a grid of wave counts per SIMD, the device totals, then a
// row per client. It needs no register access, so it can run after the resume.
std::string ActiveWaves::BuildReport(const Scan &scan, const std::string &vram,
                                     const std::string &fvram) {
  // 86 is the width of a grid row: 6 characters of label plus 8 CUs of 10 characters each.
  const std::string equals(86, '='), dashes(86, '-');
  std::string out = equals + "\n|SIMD| ";
  for (int g = 0; g < 8; ++g)
    out += "0 1 2 3 | ";
  out += "\n";
  // Two blocks of 8 CUs cover the kCuSlots columns. CUs beyond the device's count were not scanned
  // and show "-".
  for (int block = 0; block < 2; ++block) {
    out += dashes + "\n|CU  |";
    for (int cu = block * 8; cu < block * 8 + 8; ++cu)
      out += util::StrFormat("%5d%5s", cu, "|");
    out += "\n";
    for (int se = 0; se < scan.se_cnt; ++se) {
      out += util::StrFormat("|S%dH%d|", se, 0);
      for (int cu = block * 8; cu < block * 8 + 8; ++cu) {
        for (int simd = 0; simd < kSimds; ++simd) {
          auto it = scan.top_waves.find({se, cu, simd});
          if (it != scan.top_waves.end() && !it->second.empty())
            out += util::StrFormat("%2d", static_cast<int>(it->second.size()));
          else
            out += util::StrFormat("%2s", "-");
        }
        out += " |";
      }
      out += "\n";
    }
  }
  out += equals + "\n";

  struct ProcUsed {
    int used_sgprs = 0, used_vgprs = 0, used_lds = 0, active_saves = 0;
  };
  // The sets count each busy SE, CU and SIMD once, however many waves it runs.
  std::set<int> ses;
  std::set<std::pair<int, int>> cus;
  std::set<Position> simds;
  int64_t waves = 0, sgprs = 0, vgprs = 0, lds = 0;
  std::map<int, ProcUsed> proc_used;
  std::map<int, std::map<int, std::vector<TopWave>>> proc_lds;
  for (const auto &[pos, list] : scan.top_waves) {
    if (list.empty())
      continue;
    const auto [se, cu, simd] = pos;
    ses.insert(se);
    cus.insert({se, cu});
    simds.insert(pos);
    for (const TopWave &w : list) {
      ++waves;
      const int s = (static_cast<int>(GprAllocSgprSize(w.gpr_alloc)) + 2) * 16;
      // Counted over all 64 lanes to match vgpr_cap: a field value of 7 with a grain of 4 gives 8
      // * 4 * 64 = 2048.
      const int v = (static_cast<int>(GprAllocVgprSize(w.gpr_alloc)) + 1) * scan.vgpr_grain * 64;
      sgprs += s;
      vgprs += v;
      const int vmid = static_cast<int>(Bits(w.hw_id, 23, 20));
      ProcUsed &p = proc_used[vmid];
      p.used_sgprs += s;
      p.used_vgprs += v;
      ++p.active_saves;
      // Packs two hw_id fields into one key, so that group numbers are compared only among waves
      // in the same place: 2 and 5 give 0x20005.
      const int key = (static_cast<int>(Bits(w.hw_id, 15, 13)) << 16) |
                      static_cast<int>(Bits(w.hw_id, 11, 8));
      proc_lds[vmid][key].push_back(w);
    }
  }
  for (auto &[vmid, by_cu] : proc_lds)
    for (auto &[key, list] : by_cu) {
      // Waves of one group share their LDS, so it is added only for the first wave seen of each
      // group. Four waves of a group with a field value of 8 add 8 * 256 = 2048 bytes, not 8192.
      std::set<uint32_t> groups;
      for (const TopWave &w : list)
        if (groups.insert(Bits(w.hw_id, 19, 16)).second) {
          const int bytes = static_cast<int>(Bits(w.lds_alloc, 20, 12)) * 256;
          proc_used[vmid].used_lds += bytes;
          lds += bytes;
        }
    }
  // Capacities are per-CU figures times the CUs of the device. For VGPRs, 65536 is 4 SIMDs * 256
  // registers * 64 lanes.
  const double cus_total = static_cast<double>(scan.se_cnt) * scan.cu_cnt;
  const double sgpr_cap = 3200 * cus_total;
  double vgpr_cap = 65536 * cus_total;
  // The two cases cannot meet, since GetVgprGrain returns 8 only for families other than
  // CHIPF_NESTA.
  if (scan.vgpr_grain == 8)
    vgpr_cap *= 2;
  else if (scan.family == CHIPF_NESTA)
    vgpr_cap *= 3;
  const double lds_cap = 65536 * cus_total, wave_cap = 32 * cus_total;

  out += util::StrFormat("|%-13s%-13s%-13s%-13s%-13s%-13s%-6s|\n", "SEs", "CUs", "SIMDs",
                         "Waves", "SGprs", "VGprs", "LDS");
  out += util::StrFormat("|%-13d%-13d%-13d%-13d%-13s%-13s%-6s|\n", static_cast<int>(ses.size()),
                         static_cast<int>(cus.size()), static_cast<int>(simds.size()),
                         static_cast<int>(waves), Percent(sgprs, sgpr_cap).c_str(),
                         Percent(vgprs, vgpr_cap).c_str(), Percent(lds, lds_cap).c_str());
  out += dashes + "\n";

  // Overall load is that of the fullest resource, not an average: shares of 10, 40, 0 and 25 give
  // 40.
  const double occ = std::max({0.0, PercentValue(sgprs, sgpr_cap), PercentValue(vgprs, vgpr_cap),
                               PercentValue(lds, lds_cap), PercentValue(waves, wave_cap)});
  const bool both = vram != "N/A" && fvram != "N/A";
  out += util::StrFormat(both ? "|%-34s%-34s%-16s|\n" : "|%-33s%-33s%-16s|\n", "VRam", "FVRam",
                         "ZMU");
  out += util::StrFormat("|%-33s%-33s%-16s|\n", vram.c_str(), fvram.c_str(),
                         Percent(occ, 100.0).c_str());
  out += equals + "\n";

  out += util::StrFormat("|%-8s%-8s%-10s%-10s%-10s%-10s%-12s%-10s%-6s|\n", "PID", "UID", "Waves",
                         "SGprs", "VGprs", "LDS", "VRam", "ZMU", "Name");
  // A client without waves gets a row with 0 waves and "N/A" for its shares. Waves whose VMID has
  // no client count in the totals above but have no row here.
  for (const auto &[vmid, client] : scan.clients_map) {
    auto used = proc_used.find(vmid);
    const bool has = used != proc_used.end();
    const ProcUsed p = has ? used->second : ProcUsed{};
    const std::string na = "N/A";
    const double vocc = std::max({PercentValue(p.used_sgprs, sgpr_cap),
                                  PercentValue(p.used_vgprs, vgpr_cap),
                                  PercentValue(p.used_lds, lds_cap),
                                  PercentValue(p.active_saves, wave_cap)});
    // The c_str() pointers refer to temporaries that live until the end of this statement, so the
    // formatting has to stay in the same expression. VRam is in decimal megabytes: 5242880 bytes
    // print as 5.24MB.
    out += util::StrFormat(
        "|%-8d%-8d%-10d%-10s%-10s%-10s%-12s%-10s%-6s|\n", client.pid, client.uid, p.active_saves,
        has ? Percent(p.used_sgprs, sgpr_cap).c_str() : na.c_str(),
        has ? Percent(p.used_vgprs, vgpr_cap).c_str() : na.c_str(),
        has ? Percent(p.used_lds, lds_cap).c_str() : na.c_str(),
        util::StrFormat("%.2fMB", client.vram_used / 1000.0 / 1000.0).c_str(),
        has ? Percent(vocc, 100.0).c_str() : na.c_str(), client.name.c_str());
  }
  out += equals + "\n";
  return out;
}

// Logs each wave as one message, in order of se, cu, simd and slot.
void ActiveWaves::PrintWaves(const Scan &scan) {
  bool printed = false;
  for (const auto &[pos, list] : scan.data_waves) {
    const auto [se, cu, simd] = pos;
    for (const DataWave &dw : list) {
      const WaveInfo &w = *dw.info;
      std::string out(85, '-');
      out += util::StrFormat("\nse%d.sh%d.cu%d.simd%d.wave%d\n", se, 0, cu, simd, dw.slot);
      // Widens to unsigned long, the type that %lX expects.
      auto word = [](uint32_t v) { return static_cast<unsigned long>(v); };
      out += util::StrFormat("PC_LO:     0x%08lX PC_HI:     0x%08lX INST_DW0: 0x%08lX INST_DW1: "
                             "0x%08lX\n",
                             word(w.pc_lo), word(w.pc_hi), word(w.inst_dw0), word(w.inst_dw1));
      out += util::StrFormat("EXEC_LO:   0x%08lX EXEC_HI:   0x%08lX IB_DBG0:  0x%08lX IB_DBG1:  "
                             "0x%08lX\n",
                             word(w.exec_lo), word(w.exec_hi), word(w.ib_dbg0), word(w.ib_dbg1));
      out += util::StrFormat("MODE:      0x%08lX STATUS:    0x%08lX TRAPSTS:  0x%08lX HW_ID:    "
                             "0x%08lX\n",
                             word(w.mode), word(w.status), word(w.trapsts), word(w.hw_id));
      out += util::StrFormat("GPR_ALLOC: 0x%08lX LDS_ALLOC: 0x%08lX IB_STS:   0x%08lX M0:       "
                             "0x%08lX\n",
                             word(w.gpr_alloc), word(w.lds_alloc), word(w.ib_sts), word(w.m0));
      if (!scan.is_no_gprs) {
        // Prints four registers per line. The break after the last one is left to the caller, so a
        // count of 16 gives breaks after 4, 8 and 12 only.
        auto entries = [&](const char *format, char kind, int first, int count,
                           const uint32_t *values) {
          for (int j = 0; j < count; ++j) {
            out += util::StrFormat(format, util::StrFormat("%c%d", kind, first + j).c_str(),
                                   word(values[j]));
            if ((j + 1) % 4 == 0 && j != count - 1)
              out += "\n";
          }
        };
        out += "\nSGPR:\n";
        entries("  %4s:0x%08lX     ", 's', 0,
                (static_cast<int>(GprAllocSgprSize(w.gpr_alloc)) + 1) * 16, w.sgprs);
        if (w.status & kStatusTrapRegs) {
          out += "\nTTMP:\n";
          entries("  %s:0x%08lX     ", 's', 108, 16, w.sgprs + 108);
        }
        out += "\n\nVGPR:\n";
        // Must stay the same calculation as in GetWave; a larger count would print entries that
        // were not read.
        const int per_lane = std::min<int>(
            (static_cast<int>(GprAllocVgprSize(w.gpr_alloc)) + 1) * scan.vgpr_grain,
            kWaveInfoVgprsPerLane);
        for (int lane = 0; lane < 64; ++lane) {
          out += util::StrFormat("Lane %d\n", lane);
          entries("  %4s:0x%08lX     ", 'v', 0, per_lane, w.vgprs + lane * kWaveInfoVgprsPerLane);
          out += "\n";
        }
      }
      LW_LOG(kLogInfo, out);
      printed = true;
    }
  }
  if (!printed)
    LW_LOG(kLogInfo, "No active waves!\n");
}

// Runs one capture: select the device, parse the targets, halt, scan, resume, then print. With
// neither output requested it succeeds without touching the device.
bool ActiveWaves::Capture(int zmu_num, bool is_no_driver, bool is_no_halt_waves, bool is_show_top,
                          bool is_show_waves, bool is_no_gprs, const std::string &targets) {
  if (!is_show_top && !is_show_waves)
    return true;
  reg_mgr_.SetRWMode(is_no_driver ? REGRW_SMN : REGRW_DRV);
  if (!reg_mgr_.SetDevice(zmu_num))
    return false;
  Scan scan;
  scan.is_no_gprs = is_no_gprs;
  const int device_id = reg_mgr_.GetDeviceId(zmu_num);
  scan.se_cnt = reg_mgr_.GetSECount(zmu_num);
  scan.cu_cnt = reg_mgr_.GetCUCountPerSH(zmu_num);
  // A negative value from any of these lookups means failure; the scans use the counts as loop
  // limits.
  if (device_id < 0 || scan.se_cnt < 0 || scan.cu_cnt < 0)
    return false;
  scan.family = reg_mgr_.GetChipFamily(device_id);
  scan.vgpr_grain = GetVgprGrain(scan.family);
  if (scan.vgpr_grain < 0)
    return false;
  const int dp4x = scan.vgpr_grain == 8 ? 1 : 0;
  // Done before the halt, so a mistyped target ends the call without disturbing the device.
  if (is_show_waves && !targets.empty() &&
      !ParseTargets(targets, scan.se_cnt, scan.cu_cnt, scan.target_map))
    return false;
  LW_LOG(kLogInfo, "Capture zmu num: %d, device id: 0x%x, dp4x: %d\n", zmu_num, device_id, dp4x);

  const auto start = std::chrono::steady_clock::now();
  {
    // Every way out of this block, a failure, an exception or a signal
    // that arrives meanwhile, lets the halted waves run on first.
    HaltWindow window(*this);
    // With is_no_halt_waves the waves keep running, so the registers of one record may come from
    // different moments. The signals are held in that mode too, since the window exists either
    // way.
    if (!is_no_halt_waves && !window.Halt())
      return false;
    // Only gathering happens while the waves are halted; formatting and logging wait until after
    // the block to keep the stop short.
    if (is_show_top && (!ScanResources(scan) || !ScanClients(scan)))
      return false;
    if (is_show_waves && !ScanWaves(scan))
      return false;
    // Resumed explicitly, although the destructor would do it, because a destructor cannot report
    // a failure to the caller.
    if (!is_no_halt_waves && !window.Resume())
      return false;
  }
  const double ms = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                             start).count() / 1000000.0;
  LW_LOG(kLogDebug, "Capture time: %.2f ms\n", ms);

  if (is_show_top) {
    std::string vram = "N/A", fvram = "N/A";
    // Without the driver its memory listing is not consulted, and both figures stay "N/A".
    if (!is_no_driver) {
      const int instance = reg_mgr_.GetInstance(zmu_num);
      if (instance < 0 || !GetVRamInfo(instance, vram, fvram))
        return false;
    }
    LW_LOG(kLogInfo, BuildReport(scan, vram, fvram));
  }
  if (is_show_waves)
    PrintWaves(scan);
  return true;
}
