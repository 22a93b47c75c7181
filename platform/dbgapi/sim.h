// The stand-in's model: the simulated device of each attached process
// (its agents, queues, dispatches and waves, the waves' registers and
// their local and private memory), the events the library has for the
// client, and the process's global memory, which is the process's own
// memory read and written through /proc/<pid>/mem.
#pragma once

#include <sys/types.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbgapi/dbgapi.h"
#include "platform/dbgapi/qxsim.h"
#include "platform/dbgapi/rt_debug.h"

namespace platform::dbgapi::sim {

// Architectures: machine 0 is host code (a program whose kernels run as
// host code has its GPU code there), decoded as raw words; the two
// simulated devices run the instruction set of isa.h.
struct Architecture {
  uint64_t handle;
  uint32_t machine;
  const char *name;
  uint32_t lanes;
  uint64_t pc_adjust;
  bool host_code;
};
const Architecture *ArchitectureByHandle(uint64_t handle);
const Architecture *ArchitectureByMachine(uint32_t machine);

// Registers of an architecture, in list order.  A register id is the
// architecture's handle times 0x100 plus the index plus 1.
struct RegisterDesc {
  std::string name, type;
  uint64_t dwarf;
  uint32_t properties;
  uint32_t size;
  unsigned classes;  // bit per RegisterClasses() entry
  bool wave64_only;
};
const std::vector<RegisterDesc> &Registers(const Architecture &arch);
const std::vector<std::string> &RegisterClasses();
// The architecture and index of a register or class id, or false.
bool SplitId(uint64_t id, const Architecture **arch, size_t *index, size_t count);
uint64_t RegisterId(const Architecture &arch, size_t index);

// Address spaces, the same handles for both devices.
struct AddressSpace {
  uint64_t handle;
  const char *name;
  uint64_t dwarf;
  amd_dbgapi_segment_address_dependency_t dependency;
};
const std::vector<AddressSpace> &AddressSpaces();
const AddressSpace *AddressSpaceByHandle(uint64_t handle);
enum SpaceHandle : uint64_t { kGlobal = 1, kGeneric = 2, kLocal = 3, kPrivateLane = 4, kPrivateWave = 5 };

constexpr uint32_t kPrivateLaneSize = 256;
constexpr uint32_t kPrivateWaveSize = 4096;
constexpr uint32_t kLocalSize = 1024;
constexpr size_t kDisplacedBuffers = 4;
// Displaced-stepping buffers are device memory outside any process
// mapping.
constexpr uint64_t kDisplacedBase = 0x100000000000ull;
constexpr uint64_t kDisplacedStride = 0x100;
// How many instructions a wave runs before the others get their turn.
constexpr unsigned kStepBudget = 4096;

struct Process;
struct Dispatch;

struct Agent {
  uint64_t handle;
  const Architecture *arch;
  amd_dbgapi_os_agent_id_t os_id;
  std::string name;
  uint16_t pci_slot;
  uint64_t execution_units, waves_per_unit;
};

struct Queue {
  uint64_t handle;
  Agent *agent;
  amd_dbgapi_os_queue_id_t os_id;
  uint64_t address, size;
  uint64_t read_packet = 0, write_packet = 0;
};

struct Dispatch {
  uint64_t handle;
  Queue *queue;
  rt_debug_dispatch record;
  size_t live_waves = 0;
  // Local memory per work-group, by flat group number; made on first use.
  std::map<uint64_t, std::vector<uint8_t>> local;
};

struct Wave {
  uint64_t handle;
  Process *process;
  Dispatch *dispatch;
  const Architecture *arch;
  uint32_t group[3];
  uint32_t number;
  uint64_t pc = 0, exec = 0, vcc = 0, s[16] = {};
  std::vector<uint32_t> v;  // 8 registers of `lanes` each
  uint32_t mode = 0, status = 0;
  uint64_t clock = 0;
  amd_dbgapi_wave_state_t state = AMD_DBGAPI_WAVE_STATE_STOP;
  bool resumed_step = false;
  uint32_t stop_reason = AMD_DBGAPI_WAVE_STOP_REASON_NONE;
  std::vector<uint64_t> triggered;  // watchpoint handles of the last stop
  bool stop_event_pending = false;  // a stop that the client was not told of yet
  uint64_t displaced = 0;           // displaced-stepping handle in use
  std::vector<uint8_t> private_lane, private_wave;
  uint32_t exceptions = 0;
  // A scripted wave runs no instruction; it stops where a test says.
  bool scripted = false;
  unsigned resumes = 0;
  uint32_t &V(unsigned reg, unsigned lane) { return v[reg * arch->lanes + lane]; }
};

struct CodeObject {
  uint64_t handle;
  std::string uri;
  amd_dbgapi_global_address_t load_address;
  bool fail_load = false, fail_uri = false, fail_process = false;
  Process *process = nullptr;  // null: a configured object of the library's own process
  int slot = -1;               // the runtime's record slot
};

struct Watchpoint {
  uint64_t handle;
  Process *process;
  uint64_t address, size;
};

struct DisplacedStep {
  uint64_t handle;
  Wave *wave;
  size_t buffer;
  uint64_t original_pc;
  std::vector<uint8_t> bytes;
};

struct Event {
  uint64_t handle;
  amd_dbgapi_event_kind_t kind;
  Process *process;
  uint64_t wave = 0, breakpoint = 0, queue = 0;
  amd_dbgapi_runtime_state_t runtime_state = AMD_DBGAPI_RUNTIME_STATE_UNLOADED;
  amd_dbgapi_client_thread_id_t client_thread = 0;
  bool reported = false;
};

struct Process {
  uint64_t handle;
  amd_dbgapi_client_process_id_t client;
  pid_t pid;
  bool self = false;
  int mem_fd = -1;
  int notifier[2] = {-1, -1};
  amd_dbgapi_runtime_state_t runtime = AMD_DBGAPI_RUNTIME_STATE_UNLOADED;
  amd_dbgapi_progress_t progress = AMD_DBGAPI_PROGRESS_NORMAL;
  amd_dbgapi_wave_creation_t creation = AMD_DBGAPI_WAVE_CREATION_NORMAL;
  amd_dbgapi_memory_precision_t precision = AMD_DBGAPI_MEMORY_PRECISION_NONE;
  // The runtime's record and notify function in the process, 0 when the
  // program has no runtime.
  uint64_t record_address = 0, notify_address = 0;
  uint64_t notify_breakpoint = 0;
  rt_debug seen{};  // the record as read last
  std::vector<std::unique_ptr<Agent>> agents;
  std::vector<std::unique_ptr<Queue>> queues;
  std::map<uint64_t, std::unique_ptr<Dispatch>> dispatches;
  std::map<uint64_t, std::unique_ptr<Wave>> waves;
  std::vector<std::unique_ptr<CodeObject>> code_objects;
  std::map<uint64_t, Watchpoint> watchpoints;
  std::map<uint64_t, DisplacedStep> displaced;
  bool buffer_used[kDisplacedBuffers] = {};
  // Generations of the lists, and the generation each list call saw.
  uint64_t wave_generation = 1, wave_listed = 0;
  uint64_t code_object_generation = 1, code_object_listed = 0;
  uint64_t dispatch_generation = 1, dispatch_listed = 0;
  uint64_t queue_generation = 1, queue_listed = 0;
  bool queue_error_sent = false;
};

// The library's state.
struct Library {
  amd_dbgapi_callbacks_t *callbacks = nullptr;
  amd_dbgapi_log_level_t log_level = AMD_DBGAPI_LOG_LEVEL_NONE;
  std::map<uint64_t, std::unique_ptr<Process>> processes;
  std::deque<std::unique_ptr<Event>> events;
  std::vector<std::unique_ptr<CodeObject>> configured;  // of the library's own process
  amd_dbgapi_runtime_state_t self_runtime_state = AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS;
  uint64_t next_handle = 1;
  uint64_t next_code_object = 0x100;
  uint64_t next_breakpoint = 1;
  uint64_t processed_events = 0;
};
Library &TheLibrary();

// The library's log, through the client's callback at LEVEL or above.
void Log(amd_dbgapi_log_level_t level, const std::string &message);

// Memory.
amd_dbgapi_status_t ReadGlobal(Process &process, uint64_t address, void *buffer, size_t *size);
amd_dbgapi_status_t WriteGlobal(Process &process, uint64_t address, const void *buffer, size_t *size);
// Device memory of a wave's lane in SPACE.
amd_dbgapi_status_t AccessMemory(Process &process, Wave *wave, uint32_t lane, uint64_t space,
                                 uint64_t address, void *buffer, size_t *size, bool write);

// Objects by handle.  The library's own process answers to kOwnProcess
// without being attached: the configured code objects are of it.
constexpr uint64_t kOwnProcess = ~uint64_t{0};
Process &OwnProcess();
Process *FindProcess(uint64_t handle);
Wave *FindWave(uint64_t handle);
Dispatch *FindDispatch(uint64_t handle, Process **process = nullptr);
Queue *FindQueue(uint64_t handle, Process **process = nullptr);
Agent *FindAgent(uint64_t handle, Process **process = nullptr);
CodeObject *FindCodeObject(uint64_t handle);
Watchpoint *FindWatchpoint(uint64_t handle);
Event *FindEvent(uint64_t handle);

// Events: queued at the back, one notifier byte each.
Event &QueueEvent(Process &process, amd_dbgapi_event_kind_t kind);
void Kick(Process &process);

// The process side: attaching, the runtime's record, code objects.
amd_dbgapi_status_t Attach(amd_dbgapi_client_process_id_t client, amd_dbgapi_process_id_t *id);
void Detach(Process &process);
amd_dbgapi_status_t BreakpointHit(uint64_t breakpoint, amd_dbgapi_client_thread_id_t thread,
                                  amd_dbgapi_breakpoint_action_t *action);
std::string CodeObjectUri(const Process &process, const rt_debug_code_object &record);
// The agents of the two devices and their queues, at the queue places of
// RECORD.
void MakeAgents(Process &process, const rt_debug &record);

// The device side: running waves.
void CreateWaves(Process &process, Dispatch &dispatch);
// Runs the process's resumed waves when it may make progress; kicks the
// notifier when some are still running afterwards.
void RunWaves(Process &process);
// Runs one wave until it stops or ends; false when it ended.
bool RunWave(Wave &wave, unsigned budget);
void StopWave(Wave &wave, uint32_t reason);
void RemoveWave(Process &process, Wave &wave);
uint64_t ExecMaskOfUsedLanes(const Wave &wave);

// Register access of a wave: the register's bytes at its full size.
bool ReadRegister(Wave &wave, size_t index, std::vector<uint8_t> *bytes);
bool WriteRegister(Wave &wave, size_t index, const std::vector<uint8_t> &bytes);

}  // namespace platform::dbgapi::sim

// The test controls, read from the environment at initialisation, and
// settable from tests in the same process.
namespace platform::dbgapi::controls {
void Load();
// The version reported, from QXSIM_DBGAPI_VERSION ("0.69", "1.0").
void Version(uint32_t *major, uint32_t *minor, uint32_t *patch);
// The status a call named NAME must fail with (QXSIM_DBGAPI_FAIL=
// "name=status,..."), or SUCCESS.
amd_dbgapi_status_t FailureOf(const char *name);
// QXSIM_DBGAPI_RESTRICTION: "attach" or "runtime".
bool RestrictAttach();
bool RestrictRuntime();
// QXSIM_DBGAPI_QUEUE_ERROR: a queue error after the first dispatch.
bool QueueError();
// QXSIM_DBGAPI_TERMINATE: waves asked to stop end instead.
bool TerminateOnStop();
// QXSIM_DBGAPI_LOG: "level:message" logged at every attach.
const std::string &AttachLog(amd_dbgapi_log_level_t *level);
// QXSIM_DBGAPI_EVENTS_OUT_OF_ORDER: a wave's stop event is queued before
// its wave appears in the wave list.
bool EventsOutOfOrder();
}  // namespace platform::dbgapi::controls

