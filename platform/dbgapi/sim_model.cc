// The stand-in's fixed tables (architectures, registers, address spaces),
// its object lookups, events and memory access.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dbgapi/sim.h"

namespace platform::dbgapi::sim {

namespace {

// Describes the simulated architectures, registers and address spaces, finds objects by handle,
// queues events and moves bytes to and from memory. The lookups go through the one Library that
// TheLibrary returns, and mostly scan its attached processes. QueueEvent adds to the library's
// event list and uses Kick to wake the client through the process's pipe. AccessMemory picks the
// storage for an address space: the process's own memory through ReadGlobal and WriteGlobal, or
// buffers kept with the dispatch or the wave.
const Architecture kArchitectures[] = {
    {1, 0, "host-code", 1, 0, true},
    {2, RT_DEBUG_MACHINE_WAVE64, "gfx906", 64, 4, false},
    {3, RT_DEBUG_MACHINE_WAVE32, "gfx1030", 32, 0, false},
};

enum ClassBit : unsigned { kGeneral = 1, kVector = 2, kSystem = 4, kTrap = 8 };

// The position in this list is the register's index, from which RegisterId makes its id, so
// inserting or reordering entries changes the ids. Both lane counts use the same order.
std::vector<RegisterDesc> MakeRegisters(uint32_t lanes) {
  // Vector registers are numbered apart for the two lane counts: v3 is 2563 with 64 lanes and 1539
  // with 32.
  const uint64_t vbase = lanes == 64 ? 2560 : 1536;
  std::vector<RegisterDesc> r;
  r.push_back({"pc", "void (*)()", 16, 0, 8, kGeneral, false});
  r.push_back({"exec", "uint64_t", 17, AMD_DBGAPI_REGISTER_PROPERTY_NONE, 8, kGeneral | kSystem, false});
  r.push_back({"vcc_lo", "uint32_t", 106, 0, 4, kGeneral, false});
  // Marked as existing with 64 lanes only. It keeps its place in the 32-lane table too, where
  // ReadRegister and WriteRegister refuse it, so later indexes do not shift.
  r.push_back({"vcc_hi", "uint32_t", 107, 0, 4, kGeneral, true});
  for (int i = 0; i < 16; ++i)
    r.push_back({"s" + std::to_string(i), "uint64_t", 32u + i, 0, 8, kGeneral, false});
  const std::string vtype = "uint32_t[" + std::to_string(lanes) + "]";
  for (int i = 0; i < 8; ++i)
    r.push_back({"v" + std::to_string(i), vtype, vbase + i, 0, 4 * lanes, kVector, false});
  r.push_back({"mode", "flags32_t mode { bool EN @0; uint32_t LEVEL @1-3; }", 18,
               AMD_DBGAPI_REGISTER_PROPERTY_READONLY_BITS, 4, kSystem, false});
  r.push_back({"status", "enum status { RUNNING = 0, HALTED = 1, TRAPPED = 2 }", 19,
               AMD_DBGAPI_REGISTER_PROPERTY_INVALIDATE_VOLATILE, 4, kSystem | kTrap, false});
  r.push_back({"clock", "uint64_t", 20, AMD_DBGAPI_REGISTER_PROPERTY_VOLATILE, 8, kSystem, false});
  return r;
}

}  // namespace

const Architecture *ArchitectureByHandle(uint64_t handle) {
  for (const Architecture &a : kArchitectures)
    if (a.handle == handle) return &a;
  return nullptr;
}

const Architecture *ArchitectureByMachine(uint32_t machine) {
  for (const Architecture &a : kArchitectures)
    if (a.machine == machine) return &a;
  return nullptr;
}

const std::vector<RegisterDesc> &Registers(const Architecture &arch) {
  static const std::vector<RegisterDesc> none;
  static const std::vector<RegisterDesc> wave64 = MakeRegisters(64);
  static const std::vector<RegisterDesc> wave32 = MakeRegisters(32);
  // Has to come first: the host entry does not have 64 lanes and would otherwise get the 32-lane
  // table.
  if (arch.host_code) return none;
  return arch.lanes == 64 ? wave64 : wave32;
}

const std::vector<std::string> &RegisterClasses() {
  static const std::vector<std::string> classes = {"general", "vector", "system", "trap"};
  return classes;
}

// Takes apart an id with the architecture handle above the low byte and the index plus one in it,
// the form RegisterId builds: handle 2 and index 3 give 0x204. A low byte of 0 is therefore
// invalid. The outputs are set only on success.
bool SplitId(uint64_t id, const Architecture **arch, size_t *index, size_t count) {
  const Architecture *a = ArchitectureByHandle(id >> 8);
  if (a == nullptr || (id & 0xFF) == 0 || (id & 0xFF) > count) return false;
  *arch = a;
  *index = (id & 0xFF) - 1;
  return true;
}

uint64_t RegisterId(const Architecture &arch, size_t index) { return arch.handle << 8 | (index + 1); }

const std::vector<AddressSpace> &AddressSpaces() {
  static const std::vector<AddressSpace> spaces = {
      {kGlobal, "global", 0, AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_PROCESS},
      {kGeneric, "generic", 1, AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_PROCESS},
      {kLocal, "local", 3, AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WORKGROUP},
      {kPrivateLane, "private_lane", 5, AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_LANE},
      {kPrivateWave, "private_wave", 6, AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WAVE},
  };
  return spaces;
}

const AddressSpace *AddressSpaceByHandle(uint64_t handle) {
  for (const AddressSpace &s : AddressSpaces())
    if (s.handle == handle) return &s;
  return nullptr;
}

// Never destroyed: clients detach from their own static destructors.
Library &TheLibrary() {
  static Library *library = new Library;
  return *library;
}

void Log(amd_dbgapi_log_level_t level, const std::string &message) {
  Library &lib = TheLibrary();
  // A message is dropped when the client gave no log function or set a lower level.
  if (lib.callbacks != nullptr && lib.callbacks->log_message != nullptr && level <= lib.log_level &&
      level != AMD_DBGAPI_LOG_LEVEL_NONE)
    lib.callbacks->log_message(level, message.c_str());
}

// Built on first use and kept for the life of the program. It is not in the library's process map,
// so the lookups that walk the map do not see it. Its memory is opened for reading only, so
// WriteGlobal on it fails.
Process &OwnProcess() {
  static Process *own = [] {
    Process *p = new Process;
    p->handle = kOwnProcess;
    p->pid = getpid();
    p->self = true;
    p->mem_fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    return p;
  }();
  return *own;
}

Process *FindProcess(uint64_t handle) {
  if (handle == kOwnProcess) return &OwnProcess();
  auto it = TheLibrary().processes.find(handle);
  return it == TheLibrary().processes.end() ? nullptr : it->second.get();
}

// Handles come from one counter shared by all processes, so at most one process holds a match. The
// pointer is good until RemoveWave or the loss of the process's device.
Wave *FindWave(uint64_t handle) {
  for (auto &[h, p] : TheLibrary().processes) {
    auto it = p->waves.find(handle);
    if (it != p->waves.end()) return it->second.get();
  }
  return nullptr;
}

// The owning process is stored only on a match and only if the caller asks for it.
Dispatch *FindDispatch(uint64_t handle, Process **process) {
  for (auto &[h, p] : TheLibrary().processes) {
    auto it = p->dispatches.find(handle);
    if (it != p->dispatches.end()) {
      if (process != nullptr) *process = p.get();
      return it->second.get();
    }
  }
  return nullptr;
}

Queue *FindQueue(uint64_t handle, Process **process) {
  for (auto &[h, p] : TheLibrary().processes)
    for (auto &q : p->queues)
      if (q->handle == handle) {
        if (process != nullptr) *process = p.get();
        return q.get();
      }
  return nullptr;
}

Agent *FindAgent(uint64_t handle, Process **process) {
  for (auto &[h, p] : TheLibrary().processes)
    for (auto &a : p->agents)
      if (a->handle == handle) {
        if (process != nullptr) *process = p.get();
        return a.get();
      }
  return nullptr;
}

// Searches the library's configured objects before those of the attached processes.
CodeObject *FindCodeObject(uint64_t handle) {
  for (auto &o : TheLibrary().configured)
    if (o->handle == handle) return o.get();
  for (auto &[h, p] : TheLibrary().processes)
    for (auto &o : p->code_objects)
      if (o->handle == handle) return o.get();
  return nullptr;
}

Watchpoint *FindWatchpoint(uint64_t handle) {
  for (auto &[h, p] : TheLibrary().processes) {
    auto it = p->watchpoints.find(handle);
    if (it != p->watchpoints.end()) return &it->second;
  }
  return nullptr;
}

Event *FindEvent(uint64_t handle) {
  for (auto &e : TheLibrary().events)
    if (e->handle == handle) return e.get();
  return nullptr;
}

void Kick(Process &process) {
  // A process without a pipe has nobody to wake.
  if (process.notifier[1] < 0) return;
  const char byte = 1;
  // A full pipe already wakes the client.
  while (write(process.notifier[1], &byte, 1) < 0 && errno == EINTR) {
  }
}

// Callers fill in the wave, queue or runtime state through the returned reference. It stays valid
// while the list grows, because the list holds pointers to the events, and ends when the event is
// removed.
Event &QueueEvent(Process &process, amd_dbgapi_event_kind_t kind) {
  Library &lib = TheLibrary();
  auto event = std::make_unique<Event>();
  event->handle = lib.next_handle++;
  event->kind = kind;
  event->process = &process;
  lib.events.push_back(std::move(event));
  Kick(process);
  return *lib.events.back();
}

// SIZE goes in as the bytes wanted and comes out as the bytes read. If 8 are asked for and 6 can
// be read, the result is success with a size of 6, so callers that need all of them must compare.
// Only a read that gets nothing fails, and then SIZE is unchanged.
amd_dbgapi_status_t ReadGlobal(Process &process, uint64_t address, void *buffer, size_t *size) {
  if (process.mem_fd < 0) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  size_t done = 0;
  while (done < *size) {
    const ssize_t n = pread(process.mem_fd, static_cast<char *>(buffer) + done, *size - done,
                            static_cast<off_t>(address + done));
    // A signal that interrupts the call is no error; the same stretch is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == 0 && *size != 0) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  *size = done;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Follows the same size rule as ReadGlobal. It also fails when the process's memory could be
// opened for reading only.
amd_dbgapi_status_t WriteGlobal(Process &process, uint64_t address, const void *buffer, size_t *size) {
  if (process.mem_fd < 0) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  size_t done = 0;
  while (done < *size) {
    const ssize_t n = pwrite(process.mem_fd, static_cast<const char *>(buffer) + done, *size - done,
                             static_cast<off_t>(address + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == 0 && *size != 0) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  *size = done;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

namespace {

// Copies between BUFFER and the device memory STORE of LIMIT bytes, made
// on first write.
amd_dbgapi_status_t Copy(std::vector<uint8_t> &store, size_t limit, uint64_t address, void *buffer,
                         size_t *size, bool write) {
  // Also keeps the subtraction below from wrapping around.
  if (address >= limit) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  const size_t n = std::min<size_t>(*size, limit - address);
  if (write) {
    if (store.empty()) store.assign(limit, 0);
    memcpy(store.data() + address, buffer, n);
  } else if (store.empty()) {
    // Memory that was never written reads as zeros, without being allocated for it.
    memset(buffer, 0, n);
  } else {
    memcpy(buffer, store.data() + address, n);
  }
  *size = n;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

}  // namespace

amd_dbgapi_status_t AccessMemory(Process &process, Wave *wave, uint32_t lane, uint64_t space,
                                 uint64_t address, void *buffer, size_t *size, bool write) {
  switch (space) {
    case kGlobal:
    case kGeneric:
      // Addresses in this window belong to displaced copies, not to the process's memory. A read
      // is served from the step whose copy covers the address and cut at the end of that copy;
      // writes, and addresses that no copy covers, are refused.
      if (address >= kDisplacedBase && address < kDisplacedBase + kDisplacedBuffers * kDisplacedStride) {
        for (auto &[h, step] : process.displaced) {
          const uint64_t start = kDisplacedBase + step.buffer * kDisplacedStride;
          if (address >= start && address < start + step.bytes.size() && !write) {
            const size_t n = std::min<size_t>(*size, start + step.bytes.size() - address);
            memcpy(buffer, step.bytes.data() + (address - start), n);
            *size = n;
            return AMD_DBGAPI_STATUS_SUCCESS;
          }
        }
        return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
      }
      return write ? WriteGlobal(process, address, buffer, size) : ReadGlobal(process, address, buffer, size);
    case kLocal: {
      if (wave == nullptr || wave->dispatch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
      const rt_debug_dispatch &r = wave->dispatch->record;
      // The sizes are divisors below, so zero is turned away first.
      if (r.workgroup[0] == 0 || r.workgroup[1] == 0) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
      const uint64_t groups_x = (r.grid[0] + r.workgroup[0] - 1) / r.workgroup[0];
      const uint64_t groups_y = (r.grid[1] + r.workgroup[1] - 1) / r.workgroup[1];
      // Numbers the groups with x running fastest, so waves of one group share one store. In a
      // grid of 4 by 3 groups, group (1, 2, 0) is 1 + 4 * (2 + 3 * 0) = 9.
      const uint64_t flat = wave->group[0] + groups_x * (wave->group[1] + groups_y * wave->group[2]);
      return Copy(wave->dispatch->local[flat], kLocalSize, address, buffer, size, write);
    }
    case kPrivateLane: {
      if (wave == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
      if (lane >= wave->arch->lanes) return AMD_DBGAPI_STATUS_ERROR_INVALID_LANE_ID;
      if (address >= kPrivateLaneSize) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
      // One block holds all lanes in turn and is made on the first write by any of them.
      if (wave->private_lane.empty() && write) wave->private_lane.assign(kPrivateLaneSize * wave->arch->lanes, 0);
      // Cut at the end of this lane's part, so an access cannot run into the next lane.
      const size_t n = std::min<size_t>(*size, kPrivateLaneSize - address);
      // Null is possible for reads only, as a write has just made the block.
      uint8_t *at = wave->private_lane.empty() ? nullptr
                                               : wave->private_lane.data() + lane * kPrivateLaneSize + address;
      if (write)
        memcpy(at, buffer, n);
      else if (at == nullptr)
        memset(buffer, 0, n);
      else
        memcpy(buffer, at, n);
      *size = n;
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
    case kPrivateWave:
      if (wave == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
      return Copy(wave->private_wave, kPrivateWaveSize, address, buffer, size, write);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID;
}

}  // namespace platform::dbgapi::sim
