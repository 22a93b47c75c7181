// The stand-in's processes: attaching (the runtime's record and notify
// function found in the program's executable, the breakpoint asked of the
// client there), reading the record again at each breakpoint hit, and the
// events that follow from what changed.
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "platform/dbgapi/sim.h"

namespace platform::dbgapi::sim {

namespace {

// Reads SIZE bytes at OFFSET of FD into a vector; false when the file is
// shorter.
bool ReadAt(int fd, uint64_t offset, uint64_t size, std::vector<char> *out) {
  // Symbol tables of a program are far below this; a larger size is a
  // damaged header.
  if (size > (uint64_t{1} << 30)) return false;
  out->resize(size);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, out->data() + done, size - done, static_cast<off_t>(offset + done));
    // An interrupted read is repeated, while an error or the end of the file gives up, so OUT is
    // complete whenever the result is true.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The values of the symbols NAMES in the ELF file PATH (symbol table,
// else dynamic symbols), reading only the headers and those tables;
// false when the file is no ELF file.
bool ElfSymbols(const std::string &path, const std::vector<std::string> &names, std::vector<uint64_t> *values,
                uint16_t *type, uint64_t *first_load) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Closes the file on each of the returns below.
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  std::vector<char> bytes;
  Elf64_Ehdr eh;
  if (!ReadAt(fd, 0, sizeof eh, &bytes)) return false;
  memcpy(&eh, bytes.data(), sizeof eh);
  if (memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return false;
  *type = eh.e_type;
  // Zero stands for a symbol that was not found; the search below relies on it, and so does
  // Attach.
  values->assign(names.size(), 0);
  *first_load = 0;
  if (eh.e_phentsize == sizeof(Elf64_Phdr) && ReadAt(fd, eh.e_phoff, uint64_t{eh.e_phnum} * sizeof(Elf64_Phdr), &bytes))
    for (int i = 0; i < eh.e_phnum; ++i) {
      Elf64_Phdr ph;
      memcpy(&ph, bytes.data() + i * sizeof ph, sizeof ph);
      // The first loadable segment, rounded down to a 4 KiB boundary: 0x1234 gives 0x1000. Attach
      // subtracts this from the mapped address to get the load bias.
      if (ph.p_type == PT_LOAD) {
        *first_load = ph.p_vaddr & ~uint64_t{0xFFF};
        break;
      }
    }
  // A file without usable section headers is still an ELF file, so the result is true with the
  // values left at zero.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) ||
      !ReadAt(fd, eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr), &bytes))
    return true;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  memcpy(sh.data(), bytes.data(), eh.e_shnum * sizeof(Elf64_Shdr));
  // The full table is searched first. The dynamic one then fills in only names whose value is
  // still zero.
  for (uint32_t kind : {uint32_t{SHT_SYMTAB}, uint32_t{SHT_DYNSYM}})
    for (const Elf64_Shdr &s : sh) {
      if (s.sh_type != kind || s.sh_link >= sh.size()) continue;
      std::vector<char> syms, strs;
      if (!ReadAt(fd, s.sh_offset, s.sh_size, &syms) ||
          !ReadAt(fd, sh[s.sh_link].sh_offset, sh[s.sh_link].sh_size, &strs))
        continue;
      for (size_t j = 0; j < syms.size() / sizeof(Elf64_Sym); ++j) {
        Elf64_Sym sym;
        memcpy(&sym, syms.data() + j * sizeof sym, sizeof sym);
        // An undefined symbol is a mere reference to one defined elsewhere and has no address to
        // offer.
        if (sym.st_name >= strs.size() || sym.st_shndx == SHN_UNDEF) continue;
        const char *name = strs.data() + sym.st_name;
        const size_t room = strs.size() - sym.st_name;
        for (size_t k = 0; k < names.size(); ++k)
          if ((*values)[k] == 0 && strnlen(name, room) == names[k].size() && names[k] == name)
            (*values)[k] = sym.st_value;
      }
    }
  return true;
}

// The address where the executable of PID is mapped from its start.
uint64_t ExecutableBase(pid_t pid) {
  char link[64], exe[4096];
  snprintf(link, sizeof link, "/proc/%d/exe", static_cast<int>(pid));
  const ssize_t n = readlink(link, exe, sizeof exe - 1);
  if (n <= 0) return 0;
  // readlink does not end its result with a zero byte; the buffer was passed one byte short to
  // leave room for it.
  exe[n] = '\0';
  char maps[64];
  snprintf(maps, sizeof maps, "/proc/%d/maps", static_cast<int>(pid));
  std::ifstream in(maps);
  std::string line;
  while (std::getline(in, line)) {
    unsigned long long start, end, offset;
    char perms[8];
    int path_at = 0;
    // %n is not counted in sscanf's result, so path_at staying 0 is the sign that the scan ended
    // before reaching the path column.
    if (sscanf(line.c_str(), "%llx-%llx %7s %llx %*s %*s %n", &start, &end, perms, &offset, &path_at) < 4 ||
        path_at == 0)
      continue;
    // Offset 0 picks the mapping of the file's start, not its later segments.
    if (offset == 0 && line.compare(path_at, std::string::npos, exe) == 0) return start;
  }
  return 0;
}

// True only for a complete record of the expected version; on false the contents of RECORD must
// not be used.
bool ReadRecord(Process &p, rt_debug *record) {
  size_t size = sizeof *record;
  return ReadGlobal(p, p.record_address, record, &size) == AMD_DBGAPI_STATUS_SUCCESS && size == sizeof *record &&
         record->version == RT_DEBUG_VERSION;
}


// Goes from the dependent objects to the ones they point at: waves point at dispatches, dispatches
// at queues, queues at agents. The generation counters move so that the emptied lists count as
// changed. Watchpoints and queued events are left alone.
void DropDevice(Process &p) {
  p.waves.clear();
  p.dispatches.clear();
  p.displaced.clear();
  std::fill(std::begin(p.buffer_used), std::end(p.buffer_used), false);
  p.queues.clear();
  p.agents.clear();
  p.code_objects.clear();
  p.wave_generation++, p.dispatch_generation++, p.queue_generation++, p.code_object_generation++;
}

// Brings the process's code objects and dispatches in line with RECORD;
// whether the code objects and whether the dispatches changed.
void Sync(Process &p, const rt_debug &record, bool *code_objects_changed, bool *new_dispatches) {
  Library &lib = TheLibrary();
  *code_objects_changed = *new_dispatches = false;
  for (int slot = 0; slot < RT_DEBUG_MAX_CODE_OBJECTS; ++slot) {
    const rt_debug_code_object &now = record.code_objects[slot];
    auto it = std::find_if(p.code_objects.begin(), p.code_objects.end(),
                           [&](const std::unique_ptr<CodeObject> &o) { return o->slot == slot; });
    const bool known = it != p.code_objects.end();
    // A slot is taken to hold the same object while its load address stays the same. If the
    // address differs, the old entry is erased and a new one with a new handle takes its place.
    const bool same = known && now.live && (*it)->load_address == now.load_address;
    if (same || (!known && !now.live)) continue;
    if (known) p.code_objects.erase(it);
    if (now.live) {
      auto object = std::make_unique<CodeObject>();
      object->handle = lib.next_code_object++;
      object->uri = CodeObjectUri(p, now);
      object->load_address = now.load_address;
      object->process = &p;
      object->slot = slot;
      p.code_objects.push_back(std::move(object));
    }
    *code_objects_changed = true;
  }
  if (*code_objects_changed) p.code_object_generation++;
  for (int slot = 0; slot < RT_DEBUG_MAX_DISPATCHES; ++slot) {
    const rt_debug_dispatch &d = record.dispatches[slot];
    // The agent number indexes the queues, which MakeAgents must have created in the same order.
    if (!d.live || d.agent >= p.queues.size()) continue;
    Queue &queue = *p.queues[d.agent];
    // The record still lists dispatches seen on earlier hits. Packet ids must rise within a queue:
    // once 5 is taken, 5 and below are skipped and 6 is new.
    if (d.packet_id <= queue.write_packet) continue;
    queue.write_packet = d.packet_id;
    auto dispatch = std::make_unique<Dispatch>();
    dispatch->handle = lib.next_handle++;
    dispatch->queue = &queue;
    dispatch->record = d;
    // The pointer is moved into the map next, so the object is reached through this reference from
    // then on.
    Dispatch &ref = *dispatch;
    p.dispatches.emplace(ref.handle, std::move(dispatch));
    p.dispatch_generation++;
    CreateWaves(p, ref);
    // An empty grid makes no waves, so RemoveWave never gets to complete this dispatch. Its
    // completion word is written here, or the program could wait for it forever.
    if (ref.live_waves == 0) {
      const uint64_t done = 1;
      size_t size = sizeof done;
      WriteGlobal(p, d.completion, &done, &size);
      p.dispatches.erase(ref.handle);
    }
    *new_dispatches = true;
    if (controls::QueueError() && !p.queue_error_sent) {
      p.queue_error_sent = true;
      QueueEvent(p, AMD_DBGAPI_EVENT_KIND_QUEUE_ERROR).queue = queue.handle;
    }
  }
}

// The event goes out for both outcomes, but agents and queues are made only on success.
// BreakpointHit and Attach check the same state before calling Sync.
void RuntimeLoaded(Process &p, const rt_debug &record) {
  p.runtime = controls::RestrictRuntime() ? AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION
                                          : AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS;
  QueueEvent(p, AMD_DBGAPI_EVENT_KIND_RUNTIME).runtime_state = p.runtime;
  if (p.runtime == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS) MakeAgents(p, record);
}

// Keeps letters, digits and the listed marks and writes other bytes as % and two hex digits, so
// "/tmp/a b.so" becomes "/tmp/a%20b.so". The bytes are taken as unsigned, which keeps those above
// 127 at two digits.
std::string PercentEncode(const std::string &path) {
  std::string out;
  for (unsigned char c : path) {
    if (isalnum(c) || strchr("/-._~", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

void MakeAgents(Process &p, const rt_debug &record) {
  Library &lib = TheLibrary();
  static const struct {
    uint32_t machine;
    const char *name;
    uint16_t slot;
    uint64_t units;
  } kAgents[RT_DEBUG_AGENTS] = {{RT_DEBUG_MACHINE_WAVE64, "Zmu Z64 (simulated)", 0x0300, 4},
                                {RT_DEBUG_MACHINE_WAVE32, "Zmu Z32 (simulated)", 0x0400, 2}};
  // Agent and queue number i belong together and match entry i of the record's queues, the number
  // that a dispatch carries in its agent field.
  for (int i = 0; i < RT_DEBUG_AGENTS; ++i) {
    auto agent = std::make_unique<Agent>();
    agent->handle = lib.next_handle++;
    agent->arch = ArchitectureByMachine(kAgents[i].machine);
    agent->os_id = 1001 + i;
    agent->name = kAgents[i].name;
    agent->pci_slot = kAgents[i].slot;
    agent->execution_units = kAgents[i].units;
    agent->waves_per_unit = 10;
    auto queue = std::make_unique<Queue>();
    queue->handle = lib.next_handle++;
    // The raw pointer outlives the move below, since only ownership of the agent changes hands.
    queue->agent = agent.get();
    queue->os_id = 1 + i;
    queue->address = record.queues[i].address;
    queue->size = record.queues[i].size;
    p.agents.push_back(std::move(agent));
    p.queues.push_back(std::move(queue));
  }
  p.queue_generation++;
}

std::string CodeObjectUri(const Process &p, const rt_debug_code_object &record) {
  char text[128];
  if (record.from_memory) {
    snprintf(text, sizeof text, "memory://%d#offset=0x%" PRIx64 "&size=%" PRIu64, static_cast<int>(p.pid),
             record.image, record.size);
    return text;
  }
  char path[RT_DEBUG_PATH_MAX + 1];
  // The recorded path may fill its whole field without a terminator, so it is copied and ended
  // here.
  memcpy(path, record.path, RT_DEBUG_PATH_MAX);
  path[RT_DEBUG_PATH_MAX] = '\0';
  uint64_t size = record.file_size;
  struct stat st;
  // A size of 0 means up to the end of the file: 5000 bytes with offset 4096 give 904. If the file
  // cannot be examined or ends before the offset, the size stays 0.
  if (size == 0 && stat(path, &st) == 0 && static_cast<uint64_t>(st.st_size) > record.file_offset)
    size = static_cast<uint64_t>(st.st_size) - record.file_offset;
  snprintf(text, sizeof text, "#offset=%" PRIu64 "&size=%" PRIu64, record.file_offset, size);
  return "file://" + PercentEncode(path) + text;
}

// Once the process is in the library's map, the call succeeds whatever follows: a program without
// the runtime, or one where the breakpoint cannot be set, stays attached but without a simulated
// device.
amd_dbgapi_status_t Attach(amd_dbgapi_client_process_id_t client, amd_dbgapi_process_id_t *id) {
  Library &lib = TheLibrary();
  if (controls::RestrictAttach()) return AMD_DBGAPI_STATUS_ERROR_RESTRICTION;
  amd_dbgapi_os_process_id_t pid = 0;
  const amd_dbgapi_status_t got = lib.callbacks->get_os_pid(client, &pid);
  if (got != AMD_DBGAPI_STATUS_SUCCESS)
    return got == AMD_DBGAPI_STATUS_ERROR_PROCESS_EXITED ? got : AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK;
  for (auto &[h, p] : lib.processes)
    if (p->pid == static_cast<pid_t>(pid)) return AMD_DBGAPI_STATUS_ERROR_ALREADY_ATTACHED;
  auto process = std::make_unique<Process>();
  Process &p = *process;
  p.handle = lib.next_handle++;
  p.client = client;
  p.pid = static_cast<pid_t>(pid);
  p.self = p.pid == getpid();
  char mem[64];
  snprintf(mem, sizeof mem, "/proc/%d/mem", static_cast<int>(p.pid));
  p.mem_fd = open(mem, O_RDWR | O_CLOEXEC);
  // Without write access the process can still be inspected; WriteGlobal then reports an error.
  if (p.mem_fd < 0) p.mem_fd = open(mem, O_RDONLY | O_CLOEXEC);
  if (p.mem_fd < 0 || pipe2(p.notifier, O_NONBLOCK | O_CLOEXEC) != 0) {
    if (p.mem_fd >= 0) close(p.mem_fd);
    return errno == ENOENT || errno == ESRCH ? AMD_DBGAPI_STATUS_ERROR_PROCESS_EXITED : AMD_DBGAPI_STATUS_ERROR;
  }
  lib.processes.emplace(p.handle, std::move(process));
  id->handle = p.handle;

  amd_dbgapi_log_level_t level;
  const std::string &message = controls::AttachLog(&level);
  if (!message.empty()) Log(level, message);

  // For the library's own process the runtime state is a given setting; no symbols are searched
  // and no breakpoint is asked for.
  if (p.self) {
    p.runtime = lib.self_runtime_state;
    QueueEvent(p, AMD_DBGAPI_EVENT_KIND_RUNTIME).runtime_state = p.runtime;
    return AMD_DBGAPI_STATUS_SUCCESS;
  }

  char exe[64];
  snprintf(exe, sizeof exe, "/proc/%d/exe", static_cast<int>(p.pid));
  std::vector<uint64_t> values;
  uint16_t type = 0;
  uint64_t first_load = 0;
  if (!ElfSymbols(exe, {"rt_debug_record", "rt_debug_notify"}, &values, &type, &first_load) || values[0] == 0 ||
      values[1] == 0)
    return AMD_DBGAPI_STATUS_SUCCESS;  // a program without the runtime
  // A position-independent program is loaded at an address picked at start. With base
  // 0x555555554000, first load 0 and symbol value 0x4010, the symbol is at 0x555555558010. Other
  // programs run at their linked addresses.
  const uint64_t bias = type == ET_DYN ? ExecutableBase(p.pid) - first_load : 0;
  p.record_address = values[0] + bias;
  p.notify_address = values[1] + bias;
  p.notify_breakpoint = lib.next_breakpoint++;
  if (lib.callbacks->insert_breakpoint(client, p.notify_address, {p.notify_breakpoint}) !=
      AMD_DBGAPI_STATUS_SUCCESS) {
    Log(AMD_DBGAPI_LOG_LEVEL_WARNING, "could not insert the runtime breakpoint");
    // Zero means no breakpoint, so Detach will not remove one and BreakpointHit will not match
    // this process.
    p.notify_breakpoint = 0;
    return AMD_DBGAPI_STATUS_SUCCESS;
  }
  // Read after the breakpoint is in place, so a runtime that loads later is noticed by
  // BreakpointHit.
  rt_debug record;
  if (ReadRecord(p, &record) && record.loaded) {
    // Attached to a program whose runtime runs already.
    RuntimeLoaded(p, record);
    if (p.runtime == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS) {
      bool changed, dispatched;
      Sync(p, record, &changed, &dispatched);
    }
    // The state that the next breakpoint hit is compared with.
    p.seen = record;
  }
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Destroys the process together with its waves, queues and other objects, so P must not be used
// after the call.
void Detach(Process &p) {
  Library &lib = TheLibrary();
  if (p.notify_breakpoint != 0 && lib.callbacks != nullptr)
    lib.callbacks->remove_breakpoint(p.client, {p.notify_breakpoint});
  // Detaching leaves the waves running.
  for (auto &[h, w] : p.waves) w->state = AMD_DBGAPI_WAVE_STATE_RUN;
  // Events hold a pointer to their process, so they have to go before it does.
  lib.events.erase(std::remove_if(lib.events.begin(), lib.events.end(),
                                  [&](const std::unique_ptr<Event> &e) { return e->process == &p; }),
                   lib.events.end());
  if (p.mem_fd >= 0) close(p.mem_fd);
  for (int fd : p.notifier)
    if (fd >= 0) close(fd);
  lib.processes.erase(p.handle);
}

// Compares the record with the one kept from the last hit and handles one of three cases: the
// runtime appeared, it went away, or it stayed and its code objects or dispatches may have
// changed. ACTION is set only after the record has been read.
amd_dbgapi_status_t BreakpointHit(uint64_t breakpoint, amd_dbgapi_client_thread_id_t thread,
                                  amd_dbgapi_breakpoint_action_t *action) {
  Process *found = nullptr;
  for (auto &[h, p] : TheLibrary().processes)
    if (p->notify_breakpoint != 0 && p->notify_breakpoint == breakpoint) found = p.get();
  if (found == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_BREAKPOINT_ID;
  Process &p = *found;
  rt_debug record;
  if (!ReadRecord(p, &record)) return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  *action = AMD_DBGAPI_BREAKPOINT_ACTION_RESUME;
  bool halt = false;
  if (!p.seen.loaded && record.loaded) {
    // Code objects are not looked at yet, and the thread resumes at once; a later hit brings them
    // in through Sync.
    RuntimeLoaded(p, record);
  } else if (p.seen.loaded && !record.loaded) {
    // Only a successful load created a device, so there is nothing to drop after a restricted one.
    if (p.runtime == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS) DropDevice(p);
    p.runtime = AMD_DBGAPI_RUNTIME_STATE_UNLOADED;
    QueueEvent(p, AMD_DBGAPI_EVENT_KIND_RUNTIME).runtime_state = p.runtime;
    halt = true;
  } else if (record.loaded && p.runtime == AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS) {
    bool changed, dispatched;
    const bool out_of_order = controls::EventsOutOfOrder();
    Sync(p, record, &changed, &dispatched);
    // In this mode the resume event is queued ahead of the code object event, the reverse of the
    // usual order below.
    if (changed && out_of_order) {
      Event &resume = QueueEvent(p, AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME);
      resume.breakpoint = breakpoint;
      resume.client_thread = thread;
      QueueEvent(p, AMD_DBGAPI_EVENT_KIND_CODE_OBJECT_LIST_UPDATED);
      *action = AMD_DBGAPI_BREAKPOINT_ACTION_HALT;
      p.seen = record;
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
    if (changed) QueueEvent(p, AMD_DBGAPI_EVENT_KIND_CODE_OBJECT_LIST_UPDATED);
    halt = changed || dispatched;
  }
  p.seen = record;
  // The client keeps the thread halted until it gets the resume event. Queued last, that event
  // comes after the news of the change, so the client can handle the change while the thread is
  // still held.
  if (halt) {
    Event &resume = QueueEvent(p, AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME);
    resume.breakpoint = breakpoint;
    resume.client_thread = thread;
    *action = AMD_DBGAPI_BREAKPOINT_ACTION_HALT;
  }
  return AMD_DBGAPI_STATUS_SUCCESS;
}

}  // namespace platform::dbgapi::sim
