// The simulated device: waves of a dispatch, their registers, and their
// execution of the instruction set, one instruction at a time, until a
// breakpoint, a watchpoint, a trap, a fault, a single step or the end of
// the program.
#include <algorithm>
#include <cstring>

#include "platform/dbgapi/isa.h"
#include "platform/dbgapi/sim.h"

namespace platform::dbgapi::sim {

namespace {

// Creates the waves of a dispatch, runs them one decoded instruction at a time, and gives access
// to their registers. CreateWaves enters them in the process's map and counts them in the
// dispatch's live_waves. RunWaves hands the running ones to RunWave, which repeats Execute until
// the wave stops, ends or uses up its budget. Stops pass through StopWave, which queues an event;
// an ended program passes through RemoveWave, which destroys the wave and, with the last one,
// completes the dispatch.
uint32_t GroupItems(const rt_debug_dispatch &r, const uint32_t group[3]) {
  uint64_t items = 1;
  for (int i = 0; i < 3; ++i) {
    // Groups at the far edge of the grid are clipped: with a grid side of 100 and a workgroup side
    // of 64, group 1 runs from 64 to min(128, 100) and has 36 items on that side.
    const uint64_t start = uint64_t{group[i]} * r.workgroup[i];
    const uint64_t end = std::min<uint64_t>(start + r.workgroup[i], r.grid[i]);
    items *= end > start ? end - start : 0;
  }
  return static_cast<uint32_t>(items);
}

}  // namespace

// Items fill the waves of a group in order, one bit per lane with an item. With 32 lanes and 36
// items, wave 0 gets 0xFFFFFFFF, wave 1 has 4 items left and gets 0xF, and wave 2 gets 0.
uint64_t ExecMaskOfUsedLanes(const Wave &wave) {
  const uint32_t items = GroupItems(wave.dispatch->record, wave.group);
  const uint64_t first = uint64_t{wave.number} * wave.arch->lanes;
  const uint64_t used = items > first ? std::min<uint64_t>(items - first, wave.arch->lanes) : 0;
  // Shifting a 64-bit value by 64 is undefined in C++, so a full 64-lane wave needs its own case.
  return used >= 64 ? ~uint64_t{0} : (uint64_t{1} << used) - 1;
}

void CreateWaves(Process &process, Dispatch &dispatch) {
  Library &lib = TheLibrary();
  const rt_debug_dispatch &r = dispatch.record;
  const Architecture *arch = dispatch.queue->agent->arch;
  uint32_t groups[3];
  // Rounds up so that a partly filled last group counts: 100 items in groups of 64 give (100 + 63)
  // / 64 = 2. A zero side gives no waves.
  for (int i = 0; i < 3; ++i)
    groups[i] = r.grid[i] == 0 ? 0 : (r.grid[i] + r.workgroup[i] - 1) / r.workgroup[i];
  const uint32_t group_items = uint32_t{r.workgroup[0]} * r.workgroup[1] * r.workgroup[2];
  const uint32_t waves_per_group = (group_items + arch->lanes - 1) / arch->lanes;
  for (uint32_t z = 0; z < groups[2]; ++z)
    for (uint32_t y = 0; y < groups[1]; ++y)
      for (uint32_t x = 0; x < groups[0]; ++x)
        for (uint32_t n = 0; n < waves_per_group; ++n) {
          auto wave = std::make_unique<Wave>();
          Wave &w = *wave;
          w.handle = lib.next_handle++;
          w.process = &process;
          w.dispatch = &dispatch;
          w.arch = arch;
          w.group[0] = x, w.group[1] = y, w.group[2] = z;
          w.number = n;
          w.v.assign(8 * arch->lanes, 0);
          w.exec = ExecMaskOfUsedLanes(w);
          w.mode = 0x105;  // EN, LEVEL 2 and a bit the debugger cannot change
          // A clipped group can leave its last waves without items. They are dropped before
          // live_waves counts them, since that count must fall to 0 for the dispatch to complete.
          if (w.exec == 0) continue;
          w.pc = r.entry;
          w.s[0] = r.kernarg;
          w.s[1] = x, w.s[2] = y, w.s[3] = z;
          for (uint32_t lane = 0; lane < arch->lanes; ++lane) {
            // The item's number within its group: lane 5 of wave 1 with 32 lanes is 37.
            const uint32_t flat = n * arch->lanes + lane;
            w.V(0, lane) = flat;
            w.V(1, lane) = x * r.workgroup[0] + flat % r.workgroup[0];
          }
          w.state = AMD_DBGAPI_WAVE_STATE_RUN;
          dispatch.live_waves++;
          process.waves.emplace(w.handle, std::move(wave));
          // A wave created halted reports its stop like one asked to stop:
          // the client sees it in the wave list as running and waits for it.
          if (process.creation == AMD_DBGAPI_WAVE_CREATION_STOP) StopWave(w, AMD_DBGAPI_WAVE_STOP_REASON_NONE);
        }
  process.wave_generation++;
}

// State, reason and status are set before the event is queued, because QueueEvent already wakes
// the client. The pc is not touched, so a caller that wants it moved does that first.
void StopWave(Wave &wave, uint32_t reason) {
  wave.state = AMD_DBGAPI_WAVE_STATE_STOP;
  wave.stop_reason = reason;
  wave.status = (reason & (AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT | AMD_DBGAPI_WAVE_STOP_REASON_TRAP)) ? 2 : 1;
  Event &e = QueueEvent(*wave.process, AMD_DBGAPI_EVENT_KIND_WAVE_STOP);
  e.wave = wave.handle;
}

void RemoveWave(Process &process, Wave &wave) {
  // Taken now, because the wave holding this pointer is erased before the dispatch is used.
  Dispatch *dispatch = wave.dispatch;
  // Displaced steps point at their wave, so they go before it does, and their buffers become free
  // for reuse.
  for (auto it = process.displaced.begin(); it != process.displaced.end();)
    if (it->second.wave == &wave) {
      process.buffer_used[it->second.buffer] = false;
      it = process.displaced.erase(it);
    } else {
      ++it;
    }
  process.waves.erase(wave.handle);
  process.wave_generation++;
  if (dispatch != nullptr && --dispatch->live_waves == 0) {
    // The dispatch is complete: its completion word, then it is gone.
    const uint64_t done = 1;
    size_t size = sizeof done;
    if (dispatch->record.completion != 0) WriteGlobal(process, dispatch->record.completion, &done, &size);
    // Dispatches can finish out of order; after packet 7, the end of packet 5 leaves the read
    // position at 7.
    dispatch->queue->read_packet = std::max(dispatch->queue->read_packet, dispatch->record.packet_id);
    process.dispatches.erase(dispatch->handle);
    process.dispatch_generation++;
  }
}

namespace {

enum class Step { kRun, kStopped, kEnded };

// Gives the wave's displaced step only while the pc lies within the copied bytes; a set handle
// alone is not enough.
DisplacedStep *DisplacedAt(Wave &w) {
  if (w.displaced == 0) return nullptr;
  auto it = w.process->displaced.find(w.displaced);
  if (it == w.process->displaced.end()) return nullptr;
  const uint64_t start = kDisplacedBase + it->second.buffer * kDisplacedStride;
  return w.pc >= start && w.pc < start + it->second.bytes.size() ? &it->second : nullptr;
}

// Codes below 16 are scalar registers, cut to their low 32 bits; 0x20 to 0x27 are the eight vector
// registers; other codes yield the lane number.
uint32_t Source(Wave &w, uint8_t r, uint32_t lane) {
  if (r < 16) return static_cast<uint32_t>(w.s[r]);
  if (r >= 0x20 && r < 0x28) return w.V(r - 0x20u, lane);
  return lane;
}

// Carries out one instruction. The pc normally moves at the end, so a memory fault leaves it on
// the faulting instruction. Lanes run in rising order, and the results of lanes before a faulting
// one stay.
Step Execute(Wave &w) {
  Process &p = *w.process;
  uint8_t bytes[8] = {};
  size_t got = sizeof bytes;
  DisplacedStep *step = DisplacedAt(w);
  uint64_t at = w.pc;
  if (step != nullptr) {
    memcpy(bytes, step->bytes.data(), std::min(sizeof bytes, step->bytes.size()));
    got = step->bytes.size();
    // Branch targets are computed from the instruction's place in the program, not from the
    // address of its copy.
    at = step->original_pc;
  } else if (ReadGlobal(p, w.pc, bytes, &got) != AMD_DBGAPI_STATUS_SUCCESS) {
    StopWave(w, AMD_DBGAPI_WAVE_STOP_REASON_MEMORY_VIOLATION);
    return Step::kStopped;
  }
  isa::Instruction insn;
  if (!isa::Decode(bytes, got, &insn)) {
    StopWave(w, AMD_DBGAPI_WAVE_STOP_REASON_ILLEGAL_INSTRUCTION);
    return Step::kStopped;
  }
  w.clock++;
  uint64_t next = at + insn.size;
  std::vector<uint64_t> triggered;
  const uint32_t lanes = w.arch->lanes;
  auto active = [&](uint32_t lane) { return (w.exec >> lane) & 1; };
  auto fault = [&](uint32_t reason) {
    StopWave(w, reason);
    return Step::kStopped;
  };
  switch (insn.op) {
    case isa::kBreakpoint:
      w.pc += w.arch->pc_adjust;
      return fault(AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT);
    case isa::kEndpgm:
      return Step::kEnded;
    case isa::kSmovImm: w.s[insn.d] = insn.imm; break;
    case isa::kVmovImm:
      for (uint32_t l = 0; l < lanes; ++l) if (active(l)) w.V(insn.d - 0x20u, l) = insn.imm;
      break;
    case isa::kVmov:
      for (uint32_t l = 0; l < lanes; ++l) if (active(l)) w.V(insn.d - 0x20u, l) = Source(w, insn.a, l);
      break;
    case isa::kVadd:
      for (uint32_t l = 0; l < lanes; ++l)
        if (active(l)) w.V(insn.d - 0x20u, l) = Source(w, insn.a, l) + Source(w, insn.b, l);
      break;
    case isa::kVaddImm:
      for (uint32_t l = 0; l < lanes; ++l) if (active(l)) w.V(insn.d - 0x20u, l) = Source(w, insn.a, l) + insn.imm;
      break;
    case isa::kVlshl:
      for (uint32_t l = 0; l < lanes; ++l)
        if (active(l)) w.V(insn.d - 0x20u, l) = Source(w, insn.a, l) << (insn.imm & 31);
      break;
    // Active lanes that fail the test are switched off. With exec 0xF and lane values 0 to 3
    // compared with 2, vcc and exec both become 0x3.
    case isa::kVcmpLt: {
      uint64_t mask = 0;
      for (uint32_t l = 0; l < lanes; ++l)
        if (active(l) && Source(w, insn.a, l) < insn.imm) mask |= uint64_t{1} << l;
      w.vcc = mask;
      w.exec &= mask;
      break;
    }
    case isa::kSsaveExec: w.s[insn.d] = w.exec; break;
    case isa::kSrestoreExec: w.exec = w.s[insn.a]; break;
    case isa::kSload: {
      uint64_t value = 0;
      size_t size = sizeof value;
      // ReadGlobal reports success for a shortened read, so the size is checked as well before the
      // register changes.
      if (ReadGlobal(p, w.s[insn.a] + insn.imm, &value, &size) != AMD_DBGAPI_STATUS_SUCCESS || size != 8)
        return fault(AMD_DBGAPI_WAVE_STOP_REASON_MEMORY_VIOLATION);
      w.s[insn.d] = value;
      break;
    }
    case isa::kGlobalLoad:
    case isa::kGlobalStore:
      for (uint32_t l = 0; l < lanes; ++l) {
        if (!active(l)) continue;
        const uint64_t address = w.s[insn.a] + w.V(insn.b - 0x20u, l);
        uint32_t &value = w.V(insn.d - 0x20u, l);
        size_t size = 4;
        const amd_dbgapi_status_t status = insn.op == isa::kGlobalLoad ? ReadGlobal(p, address, &value, &size)
                                                                      : WriteGlobal(p, address, &value, &size);
        if (status != AMD_DBGAPI_STATUS_SUCCESS || size != 4)
          return fault(AMD_DBGAPI_WAVE_STOP_REASON_MEMORY_VIOLATION);
        // Ranges are half-open: for a watchpoint at 0x1000 of size 4, a store at 0xFFE ends at
        // 0x1002 and hits, while one at 0xFFC ends at 0x1000 and misses. Several lanes can hit the
        // same watchpoint, so its handle is added once.
        if (insn.op == isa::kGlobalStore)
          for (auto &[h, wp] : p.watchpoints)
            if (address < wp.address + wp.size && wp.address < address + 4 &&
                std::find(triggered.begin(), triggered.end(), h) == triggered.end())
              triggered.push_back(h);
      }
      break;
    case isa::kScratchLoad:
    case isa::kScratchStore:
    case isa::kDsRead:
    case isa::kDsWrite: {
      const bool scratch = insn.op == isa::kScratchLoad || insn.op == isa::kScratchStore;
      const bool write = insn.op == isa::kScratchStore || insn.op == isa::kDsWrite;
      for (uint32_t l = 0; l < lanes; ++l) {
        if (!active(l)) continue;
        const uint64_t address = w.V(insn.b - 0x20u, l) + (scratch ? insn.imm : 0);
        size_t size = 4;
        if (AccessMemory(p, &w, l, scratch ? kPrivateLane : kLocal, address, &w.V(insn.d - 0x20u, l), &size,
                         write) != AMD_DBGAPI_STATUS_SUCCESS ||
            size != 4)
          return fault(AMD_DBGAPI_WAVE_STOP_REASON_APERTURE_VIOLATION);
      }
      break;
    }
    case isa::kTrap:
      // The pc is moved past the trap before the stop, so resuming from there does not run it
      // again.
      w.pc = step != nullptr ? kDisplacedBase + step->buffer * kDisplacedStride + insn.size : next;
      return fault(AMD_DBGAPI_WAVE_STOP_REASON_TRAP);
    case isa::kBranch:
      next = isa::BranchTarget(insn, at);
      break;
    case isa::kCbranchExecz:
      if (w.exec == 0) next = isa::BranchTarget(insn, at);
      break;
  }
  // A displaced instruction that falls through leaves the pc right behind its copy, still in the
  // buffer. A taken branch leaves the buffer for its target in the program.
  if (step != nullptr && next == at + insn.size)
    w.pc = kDisplacedBase + step->buffer * kDisplacedStride + insn.size;
  else
    w.pc = next;
  // The store is done and the pc already moved, so this stop is reported behind the storing
  // instruction.
  if (!triggered.empty()) {
    w.triggered = triggered;
    return fault(AMD_DBGAPI_WAVE_STOP_REASON_WATCHPOINT);
  }
  return Step::kRun;
}

}  // namespace

// False means the wave has ended and no longer exists; true means it is still there, stopped or
// not.
bool RunWave(Wave &wave, unsigned budget) {
  // A scripted wave stays as it is until its test stops it.
  if (wave.scripted) return true;
  Process &process = *wave.process;
  const bool single = wave.resumed_step;
  for (unsigned n = 0; n < budget; ++n) {
    switch (Execute(wave)) {
      case Step::kEnded:
        if (single) {
          // The command ran the wave to its end: the wave is gone.
          Event &e = QueueEvent(process, AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED);
          e.wave = wave.handle;
        }
        RemoveWave(process, wave);
        return false;
      case Step::kStopped:
        // A stepped wave that hits a breakpoint or faults keeps that reason; no single-step stop
        // is added.
        return true;
      case Step::kRun:
        if (single) {
          StopWave(wave, AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP);
          return true;
        }
        break;
    }
  }
  return true;
}

void RunWaves(Process &process) {
  if (process.progress != AMD_DBGAPI_PROGRESS_NORMAL) return;
  // Collected first because RunWave can erase a wave from the map, which would break an iteration
  // over it. A run erases no wave but its own, so the other pointers stay valid.
  std::vector<Wave *> running;
  for (auto &[h, w] : process.waves)
    if (w->state == AMD_DBGAPI_WAVE_STATE_RUN && !w->scripted) running.push_back(w.get());
  bool more = false;
  for (Wave *w : running)
    if (RunWave(*w, kStepBudget) && w->state == AMD_DBGAPI_WAVE_STATE_RUN) more = true;
  if (more) Kick(process);
}

bool ReadRegister(Wave &w, size_t index, std::vector<uint8_t> *bytes) {
  const std::vector<RegisterDesc> &regs = Registers(*w.arch);
  if (index >= regs.size() || (regs[index].wave64_only && w.arch->lanes != 64)) return false;
  const std::string &name = regs[index].name;
  bytes->assign(regs[index].size, 0);
  auto put = [&](const void *p) { memcpy(bytes->data(), p, bytes->size()); };
  uint32_t word;
  if (name == "pc") {
    put(&w.pc);
  } else if (name == "exec") {
    put(&w.exec);
  } else if (name == "vcc_lo" || name == "vcc_hi") {
    word = static_cast<uint32_t>(name == "vcc_lo" ? w.vcc : w.vcc >> 32);
    put(&word);
  } else if (name[0] == 's' && name != "status") {
    put(&w.s[std::stoi(name.substr(1))]);
  } else if (name[0] == 'v') {
    // The lanes of a vector register lie side by side: v3 with 32 lanes starts at element 96 and
    // spans 128 bytes.
    put(&w.v[std::stoul(name.substr(1)) * w.arch->lanes]);
  } else if (name == "mode") {
    put(&w.mode);
  } else if (name == "status") {
    put(&w.status);
  } else if (name == "clock") {
    // Counts on every read as well: a volatile register.
    w.clock++;
    put(&w.clock);
  }
  return true;
}

bool WriteRegister(Wave &w, size_t index, const std::vector<uint8_t> &bytes) {
  const std::vector<RegisterDesc> &regs = Registers(*w.arch);
  if (index >= regs.size() || (regs[index].wave64_only && w.arch->lanes != 64) ||
      bytes.size() != regs[index].size)
    return false;
  const std::string &name = regs[index].name;
  auto get = [&](void *p) { memcpy(p, bytes.data(), bytes.size()); };
  uint32_t word;
  if (name == "pc") {
    get(&w.pc);
  } else if (name == "exec") {
    get(&w.exec);
  } else if (name == "vcc_lo" || name == "vcc_hi") {
    get(&word);
    // Replaces one half and keeps the other: writing 5 to vcc_lo turns 0x1111111122222222 into
    // 0x1111111100000005.
    w.vcc = name == "vcc_lo" ? (w.vcc & ~uint64_t{0xFFFFFFFF}) | word
                             : (w.vcc & 0xFFFFFFFF) | uint64_t{word} << 32;
  } else if (name[0] == 's' && name != "status") {
    get(&w.s[std::stoi(name.substr(1))]);
  } else if (name[0] == 'v') {
    get(&w.v[std::stoul(name.substr(1)) * w.arch->lanes]);
  } else if (name == "mode") {
    // Only the low four bits can change.
    get(&word);
    w.mode = (w.mode & ~0xFu) | (word & 0xFu);
  } else if (name == "status") {
    get(&w.status);
    // Writing status restarts the clock, in line with the INVALIDATE_VOLATILE property in its
    // description.
    w.clock = 0;
  } else if (name == "clock") {
    get(&w.clock);
  }
  return true;
}

}  // namespace platform::dbgapi::sim
