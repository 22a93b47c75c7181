// Scripted waves, a test control: waves that run no instruction and stop
// where a test says, with the lanes it says, so that a client's run
// control meets positions and lane masks a running program cannot give
// deterministically.  They live in the dispatches of real agents, so
// every query of a wave answers as for any other.
#include <algorithm>

#include "platform/dbgapi/sim.h"

namespace platform::dbgapi::sim {

namespace {

Process *ProcessOf(int pid) {
  for (auto &[h, p] : TheLibrary().processes)
    if (p->pid == pid) return p.get();
  return nullptr;
}

// The scripted dispatch of GROUP_ITEMS work-items on AGENT's queue, made
// on first use.
Dispatch &ScriptedDispatch(Process &p, size_t agent, uint32_t group_items) {
  Queue &queue = *p.queues[agent];
  for (auto &[h, d] : p.dispatches)
    if (d->queue == &queue && d->record.grid[0] == group_items) return *d;
  auto dispatch = std::make_unique<Dispatch>();
  Dispatch &d = *dispatch;
  d.handle = TheLibrary().next_handle++;
  d.queue = &queue;
  d.record.live = 1;
  d.record.agent = static_cast<uint32_t>(agent);
  d.record.packet_id = ++queue.write_packet;
  d.record.grid[0] = group_items, d.record.grid[1] = 1, d.record.grid[2] = 1;
  d.record.workgroup[0] = static_cast<uint16_t>(group_items), d.record.workgroup[1] = 1, d.record.workgroup[2] = 1;
  d.record.dimensions = 1;
  p.dispatches.emplace(d.handle, std::move(dispatch));
  p.dispatch_generation++;
  return d;
}

}  // namespace

}  // namespace platform::dbgapi::sim

using namespace platform::dbgapi::sim;

extern "C" {

uint64_t qxsim_dbgapi_add_wave(int pid, uint32_t machine, uint32_t group_items, uint32_t wave_number, uint64_t pc,
                               uint64_t exec) {
  Process *p = ProcessOf(pid);
  const Architecture *arch = ArchitectureByMachine(machine);
  // A work-group's items fit the dispatch record's 16-bit size.
  if (p == nullptr || arch == nullptr || arch->host_code || group_items > 0xFFFF ||
      (group_items == 0 ? wave_number != 0 : uint64_t{wave_number} * arch->lanes >= group_items))
    return 0;
  if (p->agents.empty()) MakeAgents(*p, rt_debug{});
  size_t agent = 0;
  while (agent < p->agents.size() && p->agents[agent]->arch != arch) ++agent;
  if (agent == p->agents.size()) return 0;
  Dispatch &dispatch = ScriptedDispatch(*p, agent, group_items);
  auto wave = std::make_unique<Wave>();
  Wave &w = *wave;
  w.handle = TheLibrary().next_handle++;
  w.process = p;
  w.dispatch = &dispatch;
  w.arch = arch;
  w.group[0] = w.group[1] = w.group[2] = 0;
  w.number = wave_number;
  w.v.assign(8 * arch->lanes, 0);
  w.pc = pc;
  w.exec = exec;
  w.scripted = true;
  w.state = AMD_DBGAPI_WAVE_STATE_STOP;
  dispatch.live_waves++;
  p->waves.emplace(w.handle, std::move(wave));
  p->wave_generation++;
  return w.handle;
}

int qxsim_dbgapi_stop_wave(uint64_t wave, uint64_t pc, uint64_t exec, uint32_t reasons) {
  Wave *w = FindWave(wave);
  if (w == nullptr || !w->scripted || w->state == AMD_DBGAPI_WAVE_STATE_STOP) return -1;
  w->pc = pc;
  w->exec = exec;
  StopWave(*w, reasons);
  return 0;
}

int qxsim_dbgapi_stop_wave_at_store(uint64_t wave, uint64_t pc, uint64_t exec, uint64_t address) {
  Wave *w = FindWave(wave);
  if (w == nullptr || !w->scripted || w->state == AMD_DBGAPI_WAVE_STATE_STOP) return -1;
  w->triggered.clear();
  for (auto &[h, wp] : w->process->watchpoints)
    if (address >= wp.address && address - wp.address < wp.size) w->triggered.push_back(h);
  return qxsim_dbgapi_stop_wave(wave, pc, exec, AMD_DBGAPI_WAVE_STOP_REASON_WATCHPOINT);
}

int qxsim_dbgapi_end_wave(uint64_t wave) {
  Wave *w = FindWave(wave);
  if (w == nullptr || !w->scripted) return -1;
  RemoveWave(*w->process, *w);
  return 0;
}

int qxsim_dbgapi_wave_resumes(uint64_t wave, int *last_mode) {
  Wave *w = FindWave(wave);
  if (w == nullptr) return -1;
  if (last_mode != nullptr) *last_mode = w->resumed_step ? 1 : 0;
  return static_cast<int>(w->resumes);
}

int qxsim_dbgapi_wave_creation_stopped(int pid) {
  Process *p = ProcessOf(pid);
  if (p == nullptr) return -1;
  return p->creation == AMD_DBGAPI_WAVE_CREATION_STOP ? 1 : 0;
}

}  // extern "C"
