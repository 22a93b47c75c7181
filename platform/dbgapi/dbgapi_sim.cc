// The device debugger library's entry points over the stand-in's model:
// argument and size checks, the test controls' failures, lists and
// strings made through the client's allocator.
#include "platform/dbgapi/dbgapi.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbgapi/isa.h"
#include "platform/dbgapi/sim.h"

using namespace platform::dbgapi::sim;
namespace isa = platform::dbgapi::isa;
namespace controls = platform::dbgapi::controls;

namespace {

// The status a test made this call fail with, checked first.
#define FAIL_POINT(name)                                                            \
  do {                                                                              \
    const amd_dbgapi_status_t forced_ = controls::FailureOf(name);                  \
    if (forced_ != AMD_DBGAPI_STATUS_SUCCESS) return forced_;                       \
  } while (0)

// The callbacks pointer doubles as the initialized flag: amd_dbgapi_initialize sets it and
// amd_dbgapi_finalize clears it. The macro returns from the function that uses it, and it follows
// FAIL_POINT, so a forced failure wins over this error. Calls without it rely on their handle
// lookup to reject bad input. The do/while wrapper makes the macro one statement that takes a
// semicolon.
#define REQUIRE_INITIALIZED()                                                       \
  do {                                                                              \
    if (TheLibrary().callbacks == nullptr) return AMD_DBGAPI_STATUS_ERROR_NOT_INITIALIZED; \
  } while (0)

// Memory handed to the client comes from here, so that the client can release it with its own
// allocator. Some queries, such as the architecture ones, do not require an initialized library,
// and for them malloc stands in while no callbacks are set.
void *Allocate(size_t size) {
  Library &lib = TheLibrary();
  // An empty list asks for 0 bytes, and an allocator may answer that with null. Callers read null
  // as failure, so at least one byte is requested.
  if (size == 0) size = 1;
  return lib.callbacks != nullptr && lib.callbacks->allocate_memory != nullptr ? lib.callbacks->allocate_memory(size)
                                                                               : malloc(size);
}

// Makes a copy that the receiver owns. The extra byte carries the terminating NUL. A null result
// means that the allocation failed, and callers turn it into a status.
char *Duplicate(const std::string &text) {
  char *copy = static_cast<char *>(Allocate(text.size() + 1));
  if (copy != nullptr) memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// A value of a query: exactly its size.
template <typename T>
amd_dbgapi_status_t Put(size_t value_size, void *value, const T &v) {
  // T is deduced from the argument, so the type the caller passes decides which value_size is
  // accepted. This is why constants are written as uint64_t{8} or size_t{4}: a plain 8 would be an
  // int and demand 4 bytes. The value is taken by reference, so an array keeps its array type and
  // the whole array is copied.
  if (value == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  if (value_size != sizeof(T)) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY;
  // The destination is an untyped client pointer, so memcpy is used rather than a typed store,
  // which would assume alignment.
  memcpy(value, &v, sizeof(T));
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Answers a query whose value is a string. The client's buffer receives a pointer to a fresh copy,
// not the characters, so value_size must be the size of a pointer whatever the length of the text.
// The client owns the copy.
amd_dbgapi_status_t PutString(size_t value_size, void *value, const std::string &text) {
  if (value == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  if (value_size != sizeof(char *)) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY;
  // Both argument checks come before the allocation, so a rejected call leaves no copy behind.
  char *copy = Duplicate(text);
  if (copy == nullptr) return AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK;
  memcpy(value, &copy, sizeof copy);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// Converts raw handles to an array of the API's handle structs. Id can be any struct with a handle
// member, and it is deduced from the list pointer the caller passes. The array belongs to the
// client.
template <typename Id>
amd_dbgapi_status_t PutList(const std::vector<uint64_t> &handles, size_t *count, Id **list) {
  if (count == nullptr || list == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // With no handles this still yields a pointer that is not null, because Allocate raises 0 to 1.
  // The client gets a count of 0 and a pointer it can release like any other list.
  Id *out = static_cast<Id *>(Allocate(sizeof(Id) * handles.size()));
  // The outputs are written after this check, so a failed allocation leaves count and list as the
  // caller had them.
  if (out == nullptr) return AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK;
  for (size_t i = 0; i < handles.size(); ++i) out[i].handle = handles[i];
  *count = handles.size();
  *list = out;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// A list call with a changed flag: an unchanged list is not returned.
template <typename Id>
amd_dbgapi_status_t ListOf(const std::vector<uint64_t> &handles, uint64_t generation, uint64_t *listed,
                           size_t *count, Id **list, int *changed) {
  // Passing null for changed asks for the full list unconditionally. Otherwise generation is
  // compared with the one last handed out. If generation is 5 and *listed is 5, *changed becomes 0
  // and the call succeeds without touching count or list, so a client must look at *changed before
  // it reads them.
  if (changed != nullptr) {
    *changed = generation != *listed;
    if (!*changed) return AMD_DBGAPI_STATUS_SUCCESS;
  }
  const amd_dbgapi_status_t status = PutList(handles, count, list);
  // The generation is recorded after the list was delivered. If it were recorded before a failed
  // allocation, the next call would report the list as unchanged and the client would miss the
  // update.
  if (status == AMD_DBGAPI_STATUS_SUCCESS) *listed = generation;
  return status;
}

// Code objects configured for a program whose kernels run as host code.
void AddOwnExecutable() {
  // Registers the running program as a code object in two steps: first with load address 0, then
  // with the address patched in from the memory map. If the map cannot be opened or parsed, the
  // object stays listed at address 0.
  char path[4096];
  // readlink does not terminate its result, so one byte of the buffer is held back for the NUL
  // written below. A result of -1 is an error and 0 an empty name; both leave the list unchanged.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = '\0';
  platform::dbgapi::AddCodeObject((std::string("file://") + path).c_str(), 0);
  // The executable's load base is its first mapping.
  FILE *maps = fopen("/proc/self/maps", "r");
  if (maps == nullptr) return;
  unsigned long long start;
  // The scan stops at the first character that is not a hex digit. A line that starts
  // "55d0a000-55d0b000" therefore yields 0x55d0a000, the start of the range. The object to patch
  // is the last one in the list because AddCodeObject has just appended it.
  if (fscanf(maps, "%llx", &start) == 1) TheLibrary().configured.back()->load_address = start;
  fclose(maps);
}

// QX_DBGAPI_CODE_OBJECTS, entries split at newlines: "<load address>=<URI>",
// or "exe" for the program's own executable.
void AddConfiguredCodeObjects() {
  const char *list = getenv("QX_DBGAPI_CODE_OBJECTS");
  if (list == nullptr) return;
  std::string rest = list;
  // Each pass cuts one entry off the front of rest. The last entry needs no newline: find then
  // returns npos, substr takes all that is left, and rest becomes empty, which ends the loop.
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    const std::string entry = rest.substr(0, nl);
    rest = nl == std::string::npos ? "" : rest.substr(nl + 1);
    if (entry == "exe") {
      AddOwnExecutable();
      continue;
    }
    // The split is at the first equals sign, so a URI may contain more of them. An entry without
    // one, including a blank line, is skipped and the entries after it are still read.
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    // Base 0 lets the address be written in decimal or with a 0x prefix. For "0x1000=U" the
    // address is 4096 and the URI is "U". Text that is not a number gives address 0.
    platform::dbgapi::AddCodeObject(entry.substr(eq + 1).c_str(),
                                    std::strtoull(entry.substr(0, eq).c_str(), nullptr, 0));
  }
}

// Collects what a process has loaded: for the process marked self, the configured objects first,
// then the objects recorded in the process itself. The pointers are borrowed from those two lists,
// so the result must be used before either list changes.
std::vector<const CodeObject *> CodeObjectsOf(const Process &p) {
  std::vector<const CodeObject *> out;
  if (p.self)
    for (auto &o : TheLibrary().configured) out.push_back(o.get());
  for (auto &o : p.code_objects) out.push_back(o.get());
  return out;
}

// Set once the test controls have been read. Both amd_dbgapi_get_version and amd_dbgapi_initialize
// can be a client's first call, so each of them checks it, and whichever runs first does the
// loading.
bool controls_loaded = false;

}  // namespace

namespace platform::dbgapi {

void SetRuntimeState(amd_dbgapi_runtime_state_t state) { TheLibrary().self_runtime_state = state; }

// Appends to the configured list, which serves the process marked self. Since
// amd_dbgapi_process_attach reads the environment only when this list is empty, objects added here
// before an attach replace those of the environment variable.
void AddCodeObject(const char *uri, amd_dbgapi_global_address_t load_address) {
  auto object = std::make_unique<CodeObject>();
  // The handle is the position in the list plus one: the first object gets 1, the second 2, and 0
  // is not given out. FailQueries matches on this number. It stays distinct within the list
  // because objects are appended and are removed only all together.
  object->handle = TheLibrary().configured.size() + 1;
  object->uri = uri;
  object->load_address = load_address;
  TheLibrary().configured.push_back(std::move(object));
}

// The numbering restarts too: after a clear, the next object added gets handle 1 again. An empty
// list also makes the next attach read the environment variable once more.
void ClearCodeObjects() { TheLibrary().configured.clear(); }

// Chooses which queries of one configured object fail in amd_dbgapi_code_object_get_info. All
// three flags are overwritten, so passing false turns an earlier failure off again. A handle that
// matches no configured object changes nothing, and objects held by a process are not searched.
void FailQueries(uint64_t handle, bool load_address, bool uri, bool process) {
  for (auto &o : TheLibrary().configured)
    if (o->handle == handle) {
      o->fail_load = load_address;
      o->fail_uri = uri;
      o->fail_process = process;
    }
}

}  // namespace platform::dbgapi

extern "C" {

/* Life.  */

void amd_dbgapi_get_version(uint32_t *major, uint32_t *minor, uint32_t *patch) {
  // The version comes from the test controls, and a client may ask for it before it initializes
  // the library, so the controls have to be loaded here as well.
  if (!controls_loaded) {
    controls::Load();
    controls_loaded = true;
  }
  // The version is read into locals first, which lets a caller pass null for any part it does not
  // want.
  uint32_t a, b, c;
  controls::Version(&a, &b, &c);
  if (major != nullptr) *major = a;
  if (minor != nullptr) *minor = b;
  if (patch != nullptr) *patch = c;
}

const char *amd_dbgapi_get_build_name(void) { return "qxsim"; }

// Looks the status up in a table of fixed strings. The text is static, not a copy from the
// client's allocator, so the client must not release it. No forced failure is checked here, so a
// test can still translate the status another call was made to fail with.
amd_dbgapi_status_t amd_dbgapi_get_status_string(amd_dbgapi_status_t status, const char **status_string) {
  static const struct {
    amd_dbgapi_status_t status;
    const char *text;
  } kTexts[] = {
      {AMD_DBGAPI_STATUS_SUCCESS, "success"},
      {AMD_DBGAPI_STATUS_ERROR, "generic error"},
      {AMD_DBGAPI_STATUS_FATAL, "fatal error"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT, "invalid argument"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY, "invalid argument compatibility"},
      {AMD_DBGAPI_STATUS_ERROR_NOT_SUPPORTED, "not supported"},
      {AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE, "not available"},
      {AMD_DBGAPI_STATUS_ERROR_RESTRICTION, "restriction error"},
      {AMD_DBGAPI_STATUS_ERROR_ALREADY_INITIALIZED, "library is already initialized"},
      {AMD_DBGAPI_STATUS_ERROR_NOT_INITIALIZED, "library is not initialized"},
      {AMD_DBGAPI_STATUS_ERROR_ALREADY_ATTACHED, "process is already attached"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID, "invalid architecture"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ELF_AMDGPU_MACHINE, "invalid ELF machine"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID, "invalid process"},
      {AMD_DBGAPI_STATUS_ERROR_PROCESS_EXITED, "process has exited"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_AGENT_ID, "invalid agent"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_QUEUE_ID, "invalid queue"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_DISPATCH_ID, "invalid dispatch"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID, "invalid wave"},
      {AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED, "wave is not stopped"},
      {AMD_DBGAPI_STATUS_ERROR_WAVE_STOPPED, "wave is stopped"},
      {AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_RESUMABLE, "wave cannot be resumed"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_DISPLACED_STEPPING_ID, "invalid displaced stepping"},
      {AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_BUFFER_NOT_AVAILABLE, "no displaced stepping buffer available"},
      {AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_ACTIVE, "displaced stepping is active"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_WATCHPOINT_ID, "invalid watchpoint"},
      {AMD_DBGAPI_STATUS_ERROR_NO_WATCHPOINT_AVAILABLE, "no watchpoint available"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_CLASS_ID, "invalid register class"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID, "invalid register"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_LANE_ID, "invalid lane"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID, "invalid address space"},
      {AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS, "memory access error"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_CONVERSION, "invalid address space conversion"},
      {AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION, "illegal instruction"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_CODE_OBJECT_ID, "invalid code object"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_EVENT_ID, "invalid event"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_BREAKPOINT_ID, "invalid breakpoint"},
      {AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK, "client callback error"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_CLIENT_PROCESS_ID, "invalid client process"},
      {AMD_DBGAPI_STATUS_ERROR_SYMBOL_NOT_FOUND, "symbol not found"},
      {AMD_DBGAPI_STATUS_ERROR_REGISTER_NOT_AVAILABLE, "register not available"},
      {AMD_DBGAPI_STATUS_ERROR_INVALID_WORKGROUP_ID, "invalid work-group"},
      {AMD_DBGAPI_STATUS_ERROR_INCOMPATIBLE_PROCESS_STATE, "incompatible process state"},
  };
  // On this error, and for a status that is not in the table, *status_string is left unwritten. A
  // status added to the API needs a row above, or it is reported as an invalid argument.
  if (status_string == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  for (const auto &t : kTexts)
    if (t.status == status) {
      *status_string = t.text;
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

void amd_dbgapi_set_log_level(amd_dbgapi_log_level_t level) { TheLibrary().log_level = level; }

// Starts the library by remembering the client's callbacks. The controls are loaded ahead of the
// forced-failure check, since otherwise a failure configured for this very call would not be known
// yet.
amd_dbgapi_status_t amd_dbgapi_initialize(amd_dbgapi_callbacks_t *callbacks) {
  if (!controls_loaded) {
    controls::Load();
    controls_loaded = true;
  }
  FAIL_POINT("amd_dbgapi_initialize");
  // These two callbacks are demanded up front, so later calls do not have to report them missing.
  // Because the arguments are checked first, a second call with bad callbacks gets the argument
  // error rather than the already-initialized one.
  if (callbacks == nullptr || callbacks->allocate_memory == nullptr || callbacks->get_os_pid == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  if (TheLibrary().callbacks != nullptr) return AMD_DBGAPI_STATUS_ERROR_ALREADY_INITIALIZED;
  // The pointer is stored, not a copy of the struct, so the client must keep the struct alive
  // until amd_dbgapi_finalize.
  TheLibrary().callbacks = callbacks;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_finalize(void) {
  FAIL_POINT("amd_dbgapi_finalize");
  REQUIRE_INITIALIZED();
  // Each pass detaches the first process in the map, so the loop ends only because Detach takes
  // the process out of that map. Iterating over the map instead would walk entries that are being
  // removed. The callbacks stay set until the processes and events are gone, then they are
  // cleared, which allows a new amd_dbgapi_initialize.
  Library &lib = TheLibrary();
  while (!lib.processes.empty()) Detach(*lib.processes.begin()->second);
  lib.events.clear();
  lib.callbacks = nullptr;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* Architectures.  */

amd_dbgapi_status_t amd_dbgapi_get_architecture(uint32_t elf_amdgpu_machine,
                                                amd_dbgapi_architecture_id_t *architecture_id) {
  FAIL_POINT("amd_dbgapi_get_architecture");
  REQUIRE_INITIALIZED();
  if (architecture_id == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // Maps the machine number of an ELF file to an architecture handle. A number the model does not
  // know is a distinct error from a null output pointer, so a client can tell an unsupported
  // device from a bad call.
  const Architecture *arch = ArchitectureByMachine(elf_amdgpu_machine);
  if (arch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ELF_AMDGPU_MACHINE;
  architecture_id->handle = arch->handle;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_architecture_get_info(amd_dbgapi_architecture_id_t architecture,
                                                     amd_dbgapi_architecture_info_t query, size_t value_size,
                                                     void *value) {
  FAIL_POINT("amd_dbgapi_architecture_get_info");
  // This query works from the handle alone and has no initialization check. Strings and
  // instruction bytes can therefore be asked for while no callbacks are set, in which case
  // Allocate uses malloc.
  const Architecture *arch = ArchitectureByHandle(architecture.handle);
  if (arch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  switch (query) {
    case AMD_DBGAPI_ARCHITECTURE_INFO_NAME: return PutString(value_size, value, arch->name);
    case AMD_DBGAPI_ARCHITECTURE_INFO_ELF_AMDGPU_MACHINE: return Put(value_size, value, arch->machine);
    // The sizes here are tied to code further down. amd_dbgapi_displaced_stepping_start gathers an
    // instruction in an 8-byte buffer, and the breakpoint size of 4 matches the bytes allocated
    // and copied for the breakpoint instruction. Change them together.
    case AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE: return Put(value_size, value, uint64_t{8});
    case AMD_DBGAPI_ARCHITECTURE_INFO_MINIMUM_INSTRUCTION_ALIGNMENT: return Put(value_size, value, uint64_t{4});
    case AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_SIZE: return Put(value_size, value, uint64_t{4});
    case AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION: {
      // Put makes the same check, but only after the allocation. Testing the size first keeps a
      // call with the wrong size from allocating bytes the client would not receive.
      if (value_size != sizeof(void *)) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY;
      void *bytes = Allocate(4);
      if (bytes == nullptr) return AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK;
      memcpy(bytes, &isa::kBreakpointWord, 4);
      // What is copied out is the pointer itself: T is void * here, and the client becomes the
      // owner of the 4 bytes.
      return Put(value_size, value, bytes);
    }
    case AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_PC_ADJUST: return Put(value_size, value, arch->pc_adjust);
    case AMD_DBGAPI_ARCHITECTURE_INFO_PC_REGISTER:
      // An architecture whose kernels run as host code offers no program counter register. For the
      // others it is the register at index 0, so the order of the register table matters.
      if (arch->host_code) return AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE;
      return Put(value_size, value, amd_dbgapi_register_id_t{RegisterId(*arch, 0)});
  }
  // The switch has no default, so a query outside the listed cases ends here. The other query
  // functions with a switch work the same way.
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

// Decodes one instruction from the caller's bytes. size goes in as the number of bytes available
// and comes back as the length of the instruction. A null instruction_text asks for the length
// alone, and then no text is allocated. The symbolizer is optional.
amd_dbgapi_status_t amd_dbgapi_disassemble_instruction(
    amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t address, amd_dbgapi_size_t *size,
    const void *memory, char **instruction_text, amd_dbgapi_symbolizer_id_t symbolizer_id,
    amd_dbgapi_status_t (*symbolizer)(amd_dbgapi_symbolizer_id_t, amd_dbgapi_global_address_t, char **)) {
  FAIL_POINT("amd_dbgapi_disassemble_instruction");
  const Architecture *arch = ArchitectureByHandle(architecture.handle);
  if (arch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  if (size == nullptr || memory == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // Wraps the client's callback so that a missing symbolizer, a failing one and one that gives no
  // name all look the same: an empty string. The isa code can then call it without knowing about
  // the C interface.
  auto symbolize = [&](uint64_t target) -> std::string {
    char *symbol = nullptr;
    if (symbolizer == nullptr || symbolizer(symbolizer_id, target, &symbol) != AMD_DBGAPI_STATUS_SUCCESS ||
        symbol == nullptr)
      return "";
    std::string out = symbol;
    // The name is copied first and then released with free, so a symbolizer has to return memory
    // that free accepts.
    free(symbol);
    return out;
  };
  std::string text;
  if (arch->host_code) {
    // Raw words: a word whose top byte is 0xBF is a branch, shown with
    // its target.
    if (*size < 4) return AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION;
    // memory points at raw bytes with no promised alignment, so the word is copied out rather than
    // read through a cast pointer.
    uint32_t word;
    memcpy(&word, memory, 4);
    *size = 4;
    // The text needs 15 characters plus the NUL: 7 for "s_op 0x" and 8 hex digits. The buffer of
    // 32 leaves room to spare.
    char raw[32];
    snprintf(raw, sizeof raw, "s_op 0x%08x", word);
    text = raw;
    if (word >> 24 == isa::kBranch && instruction_text != nullptr) {
      isa::Instruction insn;
      // The low 16 bits of a branch word are its displacement. For 0xBF820003 the top byte is 0xBF
      // and imm becomes 3, and isa::BranchTarget combines that with the address of the
      // instruction. The other fields of insn keep their defaults.
      insn.imm = word & 0xFFFF;
      const std::string where = symbolize(isa::BranchTarget(insn, address));
      // Without a name the raw word is left as the whole text, so a missing symbol is not an
      // error.
      if (!where.empty()) text += " " + where;
    }
  } else {
    isa::Instruction insn;
    // Decode is told how many bytes the caller has, so an instruction that is cut short can be
    // refused like an unknown one. *size is still the caller's value when that happens.
    if (!isa::Decode(static_cast<const uint8_t *>(memory), *size, &insn))
      return AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION;
    *size = insn.size;
    if (instruction_text != nullptr) text = isa::Text(insn, address, symbolize);
  }
  if (instruction_text != nullptr) {
    *instruction_text = Duplicate(text);
    // By this point *size already holds the instruction length, so a caller that sees this error
    // finds its size argument changed.
    if (*instruction_text == nullptr) return AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK;
  }
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* Registers.  */

amd_dbgapi_status_t amd_dbgapi_architecture_register_list(amd_dbgapi_architecture_id_t architecture,
                                                          size_t *register_count,
                                                          amd_dbgapi_register_id_t **registers) {
  FAIL_POINT("amd_dbgapi_architecture_register_list");
  const Architecture *arch = ArchitectureByHandle(architecture.handle);
  if (arch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  std::vector<uint64_t> ids;
  // A register handle combines the architecture with an index into its register table. SplitId
  // takes the two apart again in the register queries, so a handle needs no table of its own.
  for (size_t i = 0; i < Registers(*arch).size(); ++i) ids.push_back(RegisterId(*arch, i));
  return PutList(ids, register_count, registers);
}

amd_dbgapi_status_t amd_dbgapi_architecture_register_class_list(amd_dbgapi_architecture_id_t architecture,
                                                                size_t *register_class_count,
                                                                amd_dbgapi_register_class_id_t **register_classes) {
  FAIL_POINT("amd_dbgapi_architecture_register_class_list");
  const Architecture *arch = ArchitectureByHandle(architecture.handle);
  if (arch == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  std::vector<uint64_t> ids;
  // Class handles are built by the same function as register handles, so class 0 and register 0 of
  // an architecture share one number. Only the type of the handle struct tells them apart.
  for (size_t i = 0; i < RegisterClasses().size(); ++i) ids.push_back(RegisterId(*arch, i));
  return PutList(ids, register_class_count, register_classes);
}

amd_dbgapi_status_t amd_dbgapi_register_get_info(amd_dbgapi_register_id_t register_id,
                                                 amd_dbgapi_register_info_t query, size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_register_get_info");
  const Architecture *arch;
  size_t index;
  // The 0xFF given to SplitId is not the size of the register table, so the index is also compared
  // with the table of the architecture found. The order matters: arch and index have values only
  // once SplitId has succeeded.
  if (!SplitId(register_id.handle, &arch, &index, 0xFF) || index >= Registers(*arch).size())
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
  const RegisterDesc &r = Registers(*arch)[index];
  switch (query) {
    case AMD_DBGAPI_REGISTER_INFO_NAME: return PutString(value_size, value, r.name);
    case AMD_DBGAPI_REGISTER_INFO_SIZE: return Put(value_size, value, uint64_t{r.size});
    case AMD_DBGAPI_REGISTER_INFO_TYPE: return PutString(value_size, value, r.type);
    case AMD_DBGAPI_REGISTER_INFO_DWARF: return Put(value_size, value, r.dwarf);
    case AMD_DBGAPI_REGISTER_INFO_PROPERTIES:
      return Put(value_size, value, static_cast<amd_dbgapi_register_properties_t>(r.properties));
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_architecture_register_class_get_info(amd_dbgapi_register_class_id_t register_class_id,
                                                                    amd_dbgapi_register_class_info_t query,
                                                                    size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_architecture_register_class_get_info");
  const Architecture *arch;
  size_t index;
  // Classes are common to all architectures, so their count is passed to SplitId directly, and no
  // second check of the index follows as it does for registers.
  if (!SplitId(register_class_id.handle, &arch, &index, RegisterClasses().size()))
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_CLASS_ID;
  if (query != AMD_DBGAPI_REGISTER_CLASS_INFO_NAME) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  return PutString(value_size, value, RegisterClasses()[index]);
}

amd_dbgapi_status_t amd_dbgapi_register_is_in_register_class(amd_dbgapi_register_class_id_t register_class_id,
                                                             amd_dbgapi_register_id_t register_id,
                                                             amd_dbgapi_register_class_state_t *state) {
  FAIL_POINT("amd_dbgapi_register_is_in_register_class");
  const Architecture *class_arch, *arch;
  size_t class_index, index;
  if (!SplitId(register_class_id.handle, &class_arch, &class_index, RegisterClasses().size()))
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_CLASS_ID;
  // Both handles carry an architecture, and they have to agree. A register of one architecture
  // asked about with a class of another is reported as an invalid register, not as a register
  // outside the class.
  if (!SplitId(register_id.handle, &arch, &index, 0xFF) || index >= Registers(*arch).size() || arch != class_arch)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
  // The output pointer is checked after both handles, so a call with several bad arguments reports
  // the handle first. Below, classes is a bit mask with one bit per class index: with the value 5,
  // classes 0 and 2 contain the register and class 1 does not, since (5 >> 1) & 1 is 0.
  if (state == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *state = (Registers(*arch)[index].classes >> class_index) & 1 ? AMD_DBGAPI_REGISTER_CLASS_STATE_MEMBER
                                                                  : AMD_DBGAPI_REGISTER_CLASS_STATE_NOT_MEMBER;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* Address spaces.  */

amd_dbgapi_status_t amd_dbgapi_architecture_address_space_list(amd_dbgapi_architecture_id_t architecture,
                                                               size_t *address_space_count,
                                                               amd_dbgapi_address_space_id_t **address_spaces) {
  FAIL_POINT("amd_dbgapi_architecture_address_space_list");
  // The architecture is checked for validity and then plays no further part: every architecture
  // has the same address spaces.
  if (ArchitectureByHandle(architecture.handle) == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  std::vector<uint64_t> ids;
  for (const AddressSpace &s : AddressSpaces()) ids.push_back(s.handle);
  return PutList(ids, address_space_count, address_spaces);
}

amd_dbgapi_status_t amd_dbgapi_address_space_get_info(amd_dbgapi_address_space_id_t address_space,
                                                      amd_dbgapi_address_space_info_t query, size_t value_size,
                                                      void *value) {
  FAIL_POINT("amd_dbgapi_address_space_get_info");
  const AddressSpace *s = AddressSpaceByHandle(address_space.handle);
  if (s == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID;
  switch (query) {
    case AMD_DBGAPI_ADDRESS_SPACE_INFO_NAME: return PutString(value_size, value, s->name);
    case AMD_DBGAPI_ADDRESS_SPACE_INFO_ADDRESS_SIZE:
      // The size is in bits. Global and generic addresses take 64 and those of the other spaces
      // 32, the same split that amd_dbgapi_convert_address_space uses to tell flat spaces from the
      // rest.
      return Put(value_size, value, amd_dbgapi_size_t{s->handle == kGlobal || s->handle == kGeneric ? 64u : 32u});
    case AMD_DBGAPI_ADDRESS_SPACE_INFO_NULL_ADDRESS: return Put(value_size, value, amd_dbgapi_segment_address_t{0});
    case AMD_DBGAPI_ADDRESS_SPACE_INFO_DWARF: return Put(value_size, value, s->dwarf);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_dwarf_address_space_to_address_space(amd_dbgapi_architecture_id_t architecture,
                                                                    uint64_t dwarf_address_space,
                                                                    amd_dbgapi_address_space_id_t *address_space) {
  FAIL_POINT("amd_dbgapi_dwarf_address_space_to_address_space");
  if (ArchitectureByHandle(architecture.handle) == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID;
  if (address_space == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // DWARF numbers are searched in table order and the first match wins, so two spaces with the
  // same number would hide the later one. A number without a space is an invalid argument, since
  // there is no handle to blame.
  for (const AddressSpace &s : AddressSpaces())
    if (s.dwarf == dwarf_address_space) {
      address_space->handle = s.handle;
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

// The dependency is a property of the space, so the address is accepted but not looked at.
// MemoryAccess reads the same field to decide whether a lane is required.
amd_dbgapi_status_t amd_dbgapi_address_dependency(amd_dbgapi_address_space_id_t address_space,
                                                  amd_dbgapi_segment_address_t,
                                                  amd_dbgapi_segment_address_dependency_t *dependency) {
  FAIL_POINT("amd_dbgapi_address_dependency");
  const AddressSpace *s = AddressSpaceByHandle(address_space.handle);
  if (s == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID;
  if (dependency == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *dependency = s->dependency;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_convert_address_space(amd_dbgapi_wave_id_t, amd_dbgapi_lane_id_t,
                                                     amd_dbgapi_address_space_id_t source_space,
                                                     amd_dbgapi_segment_address_t source_address,
                                                     amd_dbgapi_address_space_id_t destination_space,
                                                     amd_dbgapi_segment_address_t *destination_address,
                                                     amd_dbgapi_size_t *size) {
  FAIL_POINT("amd_dbgapi_convert_address_space");
  if (AddressSpaceByHandle(source_space.handle) == nullptr || AddressSpaceByHandle(destination_space.handle) == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID;
  if (destination_address == nullptr || size == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // Global and generic count as flat, and an address can move between them. Any other pair of
  // different spaces is refused. Converting a space to itself is allowed for each space, since the
  // handles are then equal and the flat test is not reached.
  const bool flat = [](uint64_t h) { return h == kGlobal || h == kGeneric; }(source_space.handle);
  const bool to_flat = destination_space.handle == kGlobal || destination_space.handle == kGeneric;
  if (source_space.handle != destination_space.handle && !(flat && to_flat))
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_CONVERSION;
  // The address may still carry the debugger's address-space byte.
  *destination_address = source_address & 0x00FFFFFFFFFFFFFFull;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* Processes.  */

amd_dbgapi_status_t amd_dbgapi_process_attach(amd_dbgapi_client_process_id_t client_process_id,
                                              amd_dbgapi_process_id_t *process_id) {
  FAIL_POINT("amd_dbgapi_process_attach");
  REQUIRE_INITIALIZED();
  if (process_id == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // The environment is read on the first attach that finds no configured objects. This comes
  // before Attach so that the objects are in place when the process appears. A later attach finds
  // the list filled and does not add the entries a second time.
  if (TheLibrary().configured.empty()) AddConfiguredCodeObjects();
  return Attach(client_process_id, process_id);
}

amd_dbgapi_status_t amd_dbgapi_process_detach(amd_dbgapi_process_id_t process_id) {
  FAIL_POINT("amd_dbgapi_process_detach");
  REQUIRE_INITIALIZED();
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  // Detach releases the process, so p must not be used after this line. A second detach with the
  // same handle fails the lookup above.
  Detach(*p);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_get_info(amd_dbgapi_process_id_t process_id, amd_dbgapi_process_info_t query,
                                                size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_process_get_info");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  switch (query) {
    case AMD_DBGAPI_PROCESS_INFO_NOTIFIER: return Put(value_size, value, amd_dbgapi_notifier_t{p->notifier[0]});
    // This must agree with the limit of 4 in amd_dbgapi_set_watchpoint. A client that plans by
    // this count would otherwise be refused early or leave watchpoints unused.
    case AMD_DBGAPI_PROCESS_INFO_WATCHPOINT_COUNT: return Put(value_size, value, size_t{4});
    case AMD_DBGAPI_PROCESS_INFO_OS_ID: return Put(value_size, value, static_cast<amd_dbgapi_os_process_id_t>(p->pid));
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_process_set_progress(amd_dbgapi_process_id_t process_id,
                                                    amd_dbgapi_progress_t progress) {
  FAIL_POINT("amd_dbgapi_process_set_progress");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  // The process is looked up before the mode is checked, and a mode that is not one of the two
  // leaves the current setting alone.
  if (progress != AMD_DBGAPI_PROGRESS_NORMAL && progress != AMD_DBGAPI_PROGRESS_NO_FORWARD)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  p->progress = progress;
  // The waves are run right after the mode is stored, so the new mode takes effect within this
  // call and does not wait for the next request for an event.
  RunWaves(*p);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_set_wave_creation(amd_dbgapi_process_id_t process_id,
                                                         amd_dbgapi_wave_creation_t creation) {
  FAIL_POINT("amd_dbgapi_process_set_wave_creation");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  if (creation != AMD_DBGAPI_WAVE_CREATION_NORMAL && creation != AMD_DBGAPI_WAVE_CREATION_STOP)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // Unlike the progress setting, this does not run any waves. The mode is kept in the process for
  // later use, and waves that already exist are not changed here.
  p->creation = creation;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_set_memory_precision(amd_dbgapi_process_id_t process_id,
                                                    amd_dbgapi_memory_precision_t precision) {
  FAIL_POINT("amd_dbgapi_set_memory_precision");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  p->precision = precision;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

/* Code objects.  */

amd_dbgapi_status_t amd_dbgapi_process_code_object_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                        amd_dbgapi_code_object_id_t **code_objects, int *changed) {
  FAIL_POINT("amd_dbgapi_process_code_object_list");
  REQUIRE_INITIALIZED();
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  std::vector<uint64_t> ids;
  // The handles are gathered on every call, even when ListOf then finds the generation unchanged
  // and drops them. The process keeps the generation last listed, so each process tracks its own
  // changes.
  for (const CodeObject *o : CodeObjectsOf(*p)) ids.push_back(o->handle);
  return ListOf(ids, p->code_object_generation, &p->code_object_listed, count, code_objects, changed);
}

amd_dbgapi_status_t amd_dbgapi_code_object_get_info(amd_dbgapi_code_object_id_t code_object,
                                                    amd_dbgapi_code_object_info_t query, size_t value_size,
                                                    void *value) {
  FAIL_POINT("amd_dbgapi_code_object_get_info");
  CodeObject *o = FindCodeObject(code_object.handle);
  if (o == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_CODE_OBJECT_ID;
  switch (query) {
    case AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS:
      // A failure set through FailQueries is tested before the value pointer and size, so a test
      // sees the generic error whatever buffer it passes. Each of the three queries has its own
      // flag, so one can fail while the others answer.
      if (o->fail_load) return AMD_DBGAPI_STATUS_ERROR;
      return Put(value_size, value, o->load_address);
    case AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME:
      if (o->fail_uri) return AMD_DBGAPI_STATUS_ERROR;
      return PutString(value_size, value, o->uri);
    case AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS: {
      if (o->fail_process) return AMD_DBGAPI_STATUS_ERROR;
      // An object held by a process names its owner directly. A configured object has no owner, so
      // the attached process marked self is searched for. If none is attached, the answer stays
      // kOwnProcess.
      uint64_t process = kOwnProcess;
      if (o->process != nullptr) {
        process = o->process->handle;
      } else {
        for (auto &[h, p] : TheLibrary().processes)
          if (p->self) process = h;
      }
      return Put(value_size, value, amd_dbgapi_process_id_t{process});
    }
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

/* Agents, queues and dispatches.  */

amd_dbgapi_status_t amd_dbgapi_process_agent_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                  amd_dbgapi_agent_id_t **agents, int *changed) {
  FAIL_POINT("amd_dbgapi_process_agent_list");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  std::vector<uint64_t> ids;
  for (auto &a : p->agents) ids.push_back(a->handle);
  // The last listed generation is a local that starts at 0 on each call, so nothing is remembered
  // between calls. The list is returned whenever the process's queue_generation is not 0.
  uint64_t listed = 0;
  return ListOf(ids, p->queue_generation, &listed, count, agents, changed);
}

amd_dbgapi_status_t amd_dbgapi_process_queue_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                  amd_dbgapi_queue_id_t **queues, int *changed) {
  FAIL_POINT("amd_dbgapi_process_queue_list");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  std::vector<uint64_t> ids;
  for (auto &q : p->queues) ids.push_back(q->handle);
  return ListOf(ids, p->queue_generation, &p->queue_listed, count, queues, changed);
}

amd_dbgapi_status_t amd_dbgapi_process_dispatch_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                     amd_dbgapi_dispatch_id_t **dispatches, int *changed) {
  FAIL_POINT("amd_dbgapi_process_dispatch_list");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  std::vector<uint64_t> ids;
  // Dispatches are kept in a map keyed by handle, so the keys are the list and come out in the
  // map's order. The wave list is built the same way.
  for (auto &[h, d] : p->dispatches) ids.push_back(h);
  return ListOf(ids, p->dispatch_generation, &p->dispatch_listed, count, dispatches, changed);
}

amd_dbgapi_status_t amd_dbgapi_agent_get_info(amd_dbgapi_agent_id_t agent_id, amd_dbgapi_agent_info_t query,
                                              size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_agent_get_info");
  Process *p = nullptr;
  // The lookup also reports which process holds the agent. p is read only after the null check on
  // a, because an unknown handle leaves it without an owner.
  Agent *a = FindAgent(agent_id.handle, &p);
  if (a == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_AGENT_ID;
  switch (query) {
    case AMD_DBGAPI_AGENT_INFO_NAME: return PutString(value_size, value, a->name);
    case AMD_DBGAPI_AGENT_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{p->handle});
    case AMD_DBGAPI_AGENT_INFO_STATE: return Put(value_size, value, AMD_DBGAPI_AGENT_STATE_SUPPORTED);
    case AMD_DBGAPI_AGENT_INFO_ARCHITECTURE: return Put(value_size, value, amd_dbgapi_architecture_id_t{a->arch->handle});
    case AMD_DBGAPI_AGENT_INFO_PCI_SLOT: return Put(value_size, value, a->pci_slot);
    // The braces widen the stored number to the size_t that the client's buffer must have. Passing
    // the member itself would make its own type decide which value_size is accepted.
    case AMD_DBGAPI_AGENT_INFO_EXECUTION_UNIT_COUNT: return Put(value_size, value, size_t{a->execution_units});
    case AMD_DBGAPI_AGENT_INFO_MAX_WAVES_PER_EXECUTION_UNIT: return Put(value_size, value, size_t{a->waves_per_unit});
    case AMD_DBGAPI_AGENT_INFO_OS_ID: return Put(value_size, value, a->os_id);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_queue_get_info(amd_dbgapi_queue_id_t queue_id, amd_dbgapi_queue_info_t query,
                                              size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_queue_get_info");
  Process *p = nullptr;
  Queue *q = FindQueue(queue_id.handle, &p);
  if (q == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_QUEUE_ID;
  switch (query) {
    case AMD_DBGAPI_QUEUE_INFO_AGENT: return Put(value_size, value, amd_dbgapi_agent_id_t{q->agent->handle});
    case AMD_DBGAPI_QUEUE_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{p->handle});
    case AMD_DBGAPI_QUEUE_INFO_ARCHITECTURE:
      return Put(value_size, value, amd_dbgapi_architecture_id_t{q->agent->arch->handle});
    case AMD_DBGAPI_QUEUE_INFO_TYPE: return Put(value_size, value, AMD_DBGAPI_OS_QUEUE_TYPE_HSA_AQL);
    // The state is a fixed number, written as uint32_t so that Put expects a 4-byte buffer. The
    // error reason below is fixed as well, and takes 8 bytes.
    case AMD_DBGAPI_QUEUE_INFO_STATE: return Put(value_size, value, uint32_t{1});
    case AMD_DBGAPI_QUEUE_INFO_ERROR_REASON: return Put(value_size, value, uint64_t{0});
    case AMD_DBGAPI_QUEUE_INFO_ADDRESS: return Put(value_size, value, q->address);
    case AMD_DBGAPI_QUEUE_INFO_SIZE: return Put(value_size, value, q->size);
    case AMD_DBGAPI_QUEUE_INFO_OS_ID: return Put(value_size, value, q->os_id);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_queue_packet_list(amd_dbgapi_queue_id_t queue_id,
                                                 amd_dbgapi_os_queue_packet_id_t *read_packet_id,
                                                 amd_dbgapi_os_queue_packet_id_t *write_packet_id,
                                                 size_t *packets_byte_size, void **packets_bytes) {
  FAIL_POINT("amd_dbgapi_queue_packet_list");
  Queue *q = FindQueue(queue_id.handle);
  if (q == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_QUEUE_ID;
  // The two packet positions are required, while the size and bytes outputs are optional. No
  // packet contents are supplied: a caller that asks for them gets size 0 and a null pointer, so
  // there is nothing for it to release.
  if (read_packet_id == nullptr || write_packet_id == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *read_packet_id = q->read_packet;
  *write_packet_id = q->write_packet;
  if (packets_byte_size != nullptr) *packets_byte_size = 0;
  if (packets_bytes != nullptr) *packets_bytes = nullptr;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_dispatch_get_info(amd_dbgapi_dispatch_id_t dispatch_id,
                                                 amd_dbgapi_dispatch_info_t query, size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_dispatch_get_info");
  Process *p = nullptr;
  Dispatch *d = FindDispatch(dispatch_id.handle, &p);
  if (d == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_DISPATCH_ID;
  // Most answers come straight from the record the runtime gave for this dispatch. The queue,
  // agent and architecture are instead followed through the model's own links, from dispatch to
  // queue to agent.
  const rt_debug_dispatch &r = d->record;
  switch (query) {
    case AMD_DBGAPI_DISPATCH_INFO_QUEUE: return Put(value_size, value, amd_dbgapi_queue_id_t{d->queue->handle});
    case AMD_DBGAPI_DISPATCH_INFO_AGENT: return Put(value_size, value, amd_dbgapi_agent_id_t{d->queue->agent->handle});
    case AMD_DBGAPI_DISPATCH_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{p->handle});
    case AMD_DBGAPI_DISPATCH_INFO_ARCHITECTURE:
      return Put(value_size, value, amd_dbgapi_architecture_id_t{d->queue->agent->arch->handle});
    case AMD_DBGAPI_DISPATCH_INFO_OS_QUEUE_PACKET_ID:
      return Put(value_size, value, amd_dbgapi_os_queue_packet_id_t{r.packet_id});
    case AMD_DBGAPI_DISPATCH_INFO_BARRIER:
      return Put(value_size, value, r.barrier ? AMD_DBGAPI_DISPATCH_BARRIER_PRESENT : AMD_DBGAPI_DISPATCH_BARRIER_NONE);
    case AMD_DBGAPI_DISPATCH_INFO_ACQUIRE_FENCE:
      // The number in the record is passed on by a cast, so the runtime's numbering of fence
      // scopes has to match the API's enum. The release fence relies on the same match.
      return Put(value_size, value, static_cast<amd_dbgapi_dispatch_fence_scope_t>(r.acquire_fence));
    case AMD_DBGAPI_DISPATCH_INFO_RELEASE_FENCE:
      return Put(value_size, value, static_cast<amd_dbgapi_dispatch_fence_scope_t>(r.release_fence));
    case AMD_DBGAPI_DISPATCH_INFO_GRID_DIMENSIONS: return Put(value_size, value, uint32_t{r.dimensions});
    case AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES: return Put(value_size, value, r.workgroup);
    case AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES: return Put(value_size, value, r.grid);
    case AMD_DBGAPI_DISPATCH_INFO_GROUP_SEGMENT_SIZE: return Put(value_size, value, uint64_t{r.group_segment_size});
    case AMD_DBGAPI_DISPATCH_INFO_PRIVATE_SEGMENT_SIZE: return Put(value_size, value, uint64_t{r.private_segment_size});
    case AMD_DBGAPI_DISPATCH_INFO_KERNEL_ARGUMENT_SEGMENT_ADDRESS: return Put(value_size, value, r.kernarg);
    case AMD_DBGAPI_DISPATCH_INFO_KERNEL_DESCRIPTOR_ADDRESS: return Put(value_size, value, r.descriptor);
    case AMD_DBGAPI_DISPATCH_INFO_KERNEL_CODE_ENTRY_ADDRESS: return Put(value_size, value, r.entry);
    case AMD_DBGAPI_DISPATCH_INFO_KERNEL_COMPLETION_ADDRESS: return Put(value_size, value, r.completion);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

/* Waves.  */

amd_dbgapi_status_t amd_dbgapi_process_wave_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                 amd_dbgapi_wave_id_t **waves, int *changed) {
  FAIL_POINT("amd_dbgapi_process_wave_list");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  std::vector<uint64_t> ids;
  for (auto &[h, w] : p->waves) ids.push_back(h);
  return ListOf(ids, p->wave_generation, &p->wave_listed, count, waves, changed);
}

amd_dbgapi_status_t amd_dbgapi_wave_get_info(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_wave_info_t query,
                                             size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_wave_get_info");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  // Queries about where and why a wave stopped need a stopped wave, because those values change
  // while it runs. Its state, its place in the dispatch and its lane count can be read at any
  // time.
  const bool stopped = w->state == AMD_DBGAPI_WAVE_STATE_STOP;
  switch (query) {
    case AMD_DBGAPI_WAVE_INFO_STATE: return Put(value_size, value, w->state);
    case AMD_DBGAPI_WAVE_INFO_STOP_REASON:
      if (!stopped) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
      return Put(value_size, value, static_cast<amd_dbgapi_wave_stop_reasons_t>(w->stop_reason));
    case AMD_DBGAPI_WAVE_INFO_WATCHPOINTS: {
      if (!stopped) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
      // The checks that Put would make are repeated by hand here, because PutList allocates. Were
      // the buffer tested afterwards, a wrong size would strand a list that the client has no
      // pointer to.
      if (value == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      if (value_size != sizeof(amd_dbgapi_watchpoint_list_t))
        return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY;
      std::vector<uint64_t> ids;
      // The list is empty unless a watchpoint is among the stop reasons. The stop reason is a bit
      // mask, so this holds when other reasons are set beside it. An empty result is still a
      // success with a count of 0.
      if (w->stop_reason & AMD_DBGAPI_WAVE_STOP_REASON_WATCHPOINT) ids = w->triggered;
      amd_dbgapi_watchpoint_list_t list{};
      const amd_dbgapi_status_t status = PutList(ids, &list.count, &list.watchpoint_ids);
      // The struct is copied out only once the list exists, so after a failed allocation the
      // client's buffer is untouched. The array inside then belongs to the client.
      if (status == AMD_DBGAPI_STATUS_SUCCESS) memcpy(value, &list, sizeof list);
      return status;
    }
    case AMD_DBGAPI_WAVE_INFO_DISPATCH: return Put(value_size, value, amd_dbgapi_dispatch_id_t{w->dispatch->handle});
    case AMD_DBGAPI_WAVE_INFO_QUEUE: return Put(value_size, value, amd_dbgapi_queue_id_t{w->dispatch->queue->handle});
    case AMD_DBGAPI_WAVE_INFO_AGENT:
      return Put(value_size, value, amd_dbgapi_agent_id_t{w->dispatch->queue->agent->handle});
    case AMD_DBGAPI_WAVE_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{w->process->handle});
    case AMD_DBGAPI_WAVE_INFO_ARCHITECTURE: return Put(value_size, value, amd_dbgapi_architecture_id_t{w->arch->handle});
    case AMD_DBGAPI_WAVE_INFO_PC:
      if (!stopped) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
      return Put(value_size, value, w->pc);
    case AMD_DBGAPI_WAVE_INFO_EXEC_MASK:
      if (!stopped) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
      return Put(value_size, value, w->exec);
    case AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD: return Put(value_size, value, w->group);
    case AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP: return Put(value_size, value, w->number);
    case AMD_DBGAPI_WAVE_INFO_LANE_COUNT: return Put(value_size, value, size_t{w->arch->lanes});
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_wave_stop(amd_dbgapi_wave_id_t wave_id) {
  FAIL_POINT("amd_dbgapi_wave_stop");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  if (w->state == AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_STOPPED;
  // Lets a test play the race in which a wave finishes just as the debugger asks it to stop. The
  // client gets the same status as for a handle that was not known, and has to treat the wave as
  // ended.
  if (controls::TerminateOnStop()) {
    // The wave ends before the stop takes: it is gone.
    Process &p = *w->process;
    // The process reference was taken beforehand because w must not be used once the wave has been
    // removed.
    RemoveWave(p, *w);
    return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  }
  // The stop carries no reason bits, which is how a stop on request differs from one caused by a
  // breakpoint, a step or a watchpoint.
  StopWave(*w, AMD_DBGAPI_WAVE_STOP_REASON_NONE);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_wave_resume(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_resume_mode_t resume_mode,
                                           amd_dbgapi_exceptions_t exceptions) {
  FAIL_POINT("amd_dbgapi_wave_resume");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  // A wave that is running or in the middle of a step is refused, so a stop can be resumed once.
  // The mode is checked before anything changes, and a bad mode leaves the wave stopped with its
  // stop information intact.
  if (w->state != AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
  if (resume_mode != AMD_DBGAPI_RESUME_MODE_NORMAL && resume_mode != AMD_DBGAPI_RESUME_MODE_SINGLE_STEP)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  Process &p = *w->process;
  if (exceptions != AMD_DBGAPI_EXCEPTION_NONE) {
    // The trap handler ends a wave that takes an exception.
    RemoveWave(p, *w);
    return AMD_DBGAPI_STATUS_SUCCESS;
  }
  // The details of the last stop are cleared before the wave runs, not after. The run below may
  // stop the wave again within this call and record a new reason, which a later clearing would
  // wipe out.
  w->stop_reason = AMD_DBGAPI_WAVE_STOP_REASON_NONE;
  w->triggered.clear();
  w->status = 0;
  w->resumed_step = resume_mode == AMD_DBGAPI_RESUME_MODE_SINGLE_STEP;
  w->resumes++;
  // The state has to change before the run starts, as the wave would otherwise still count as
  // stopped. Both paths below may change it again before the call returns, so a client should ask
  // for the state and not assume it.
  w->state = w->resumed_step ? AMD_DBGAPI_WAVE_STATE_SINGLE_STEP : AMD_DBGAPI_WAVE_STATE_RUN;
  if (w->resumed_step) {
    // A single step is taken at once.
    RunWave(*w, 1);
  } else {
    // A normal resume runs the waves of the whole process rather than this one alone, whereas the
    // single step above moves just this wave.
    RunWaves(p);
  }
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_wave_register_exists(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_register_id_t register_id,
                                                    amd_dbgapi_register_exists_t *exists) {
  FAIL_POINT("amd_dbgapi_wave_register_exists");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  const Architecture *arch;
  size_t index;
  // A valid register of another architecture passes this check and is reported as absent below.
  // RegisterAccess is stricter and calls the same handle invalid. A register marked wave64_only is
  // absent too when the architecture has a lane count other than 64, such as 32.
  if (!SplitId(register_id.handle, &arch, &index, 0xFF) || index >= Registers(*arch).size())
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
  if (exists == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *exists = arch == w->arch && !(Registers(*arch)[index].wave64_only && arch->lanes != 64)
                ? AMD_DBGAPI_REGISTER_PRESENT
                : AMD_DBGAPI_REGISTER_ABSENT;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

namespace {

// Shared by the read and write calls, which each pass one of the two buffers and null for the
// other. The names are seen from the client's side: in receives the register's bytes on a read,
// and out supplies them on a write. The wave must be stopped.
amd_dbgapi_status_t RegisterAccess(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_register_id_t register_id,
                                   amd_dbgapi_size_t offset, amd_dbgapi_size_t value_size, void *in,
                                   const void *out) {
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  if (w->state != AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
  const Architecture *arch;
  size_t index;
  if (!SplitId(register_id.handle, &arch, &index, 0xFF) || arch != w->arch)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
  // The whole register is fetched even for a write, because the access may cover just a part of
  // it.
  std::vector<uint8_t> bytes;
  if (!ReadRegister(*w, index, &bytes)) return AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
  // The offset is tested first so that the subtraction after it cannot wrap, and subtracting
  // avoids the overflow that offset + value_size could have. For an 8-byte register, offset 4 with
  // size 4 passes since 4 > 4 is false; offset 4 with size 8 fails, and so does any size at offset
  // 8. A size of 0 is refused.
  if ((in == nullptr && out == nullptr) || offset > bytes.size() || value_size > bytes.size() - offset ||
      value_size == 0)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY;
  if (in != nullptr) {
    memcpy(in, bytes.data() + offset, value_size);
    return AMD_DBGAPI_STATUS_SUCCESS;
  }
  // The new bytes are laid over the old contents and the full register is written back, so bytes
  // outside the range keep their values.
  memcpy(bytes.data() + offset, out, value_size);
  return WriteRegister(*w, index, bytes) ? AMD_DBGAPI_STATUS_SUCCESS : AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID;
}

}  // namespace

amd_dbgapi_status_t amd_dbgapi_read_register(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_register_id_t register_id,
                                             amd_dbgapi_size_t offset, amd_dbgapi_size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_read_register");
  // The null check must be made here: RegisterAccess tells a read from a write by which pointer is
  // set, and would answer a missing buffer with the compatibility error instead.
  if (value == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  return RegisterAccess(wave_id, register_id, offset, value_size, value, nullptr);
}

amd_dbgapi_status_t amd_dbgapi_write_register(amd_dbgapi_wave_id_t wave_id, amd_dbgapi_register_id_t register_id,
                                              amd_dbgapi_size_t offset, amd_dbgapi_size_t value_size,
                                              const void *value) {
  FAIL_POINT("amd_dbgapi_write_register");
  if (value == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  return RegisterAccess(wave_id, register_id, offset, value_size, nullptr, value);
}

/* Memory.  */

namespace {

// Shared by the memory calls. It checks the process, pointers, space, wave and lane in that order,
// then leaves the transfer to AccessMemory. A wave handle of 0 means no wave, which is enough for
// a space whose addresses do not depend on a lane.
amd_dbgapi_status_t MemoryAccess(amd_dbgapi_process_id_t process_id, amd_dbgapi_wave_id_t wave_id,
                                 amd_dbgapi_lane_id_t lane, amd_dbgapi_address_space_id_t space,
                                 amd_dbgapi_segment_address_t address, amd_dbgapi_size_t *value_size, void *buffer,
                                 bool write) {
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  if (value_size == nullptr || buffer == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  const AddressSpace *s = AddressSpaceByHandle(space.handle);
  if (s == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID;
  Wave *w = nullptr;
  if (wave_id.handle != 0) {
    w = FindWave(wave_id.handle);
    // The wave must belong to the process named in the call, or the access would mix one process's
    // wave with another's memory. It must also be stopped, as for a register access.
    if (w == nullptr || w->process != p) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
    if (w->state != AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
  }
  // In a space that depends on the lane, the same address means different memory in each lane, so
  // both a wave and a lane are needed. A missing wave is reported as an invalid lane here, too.
  if (s->dependency == AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_LANE &&
      (w == nullptr || lane == AMD_DBGAPI_LANE_NONE))
    return AMD_DBGAPI_STATUS_ERROR_INVALID_LANE_ID;
  // AccessMemory works on a local copy of the size and may change it. The caller's value is
  // updated on success, and on a failure it still holds the size that was asked for.
  size_t size = *value_size;
  const amd_dbgapi_status_t status = AccessMemory(*p, w, lane, space.handle, address, buffer, &size, write);
  if (status == AMD_DBGAPI_STATUS_SUCCESS) *value_size = size;
  return status;
}

}  // namespace

amd_dbgapi_status_t amd_dbgapi_read_memory(amd_dbgapi_process_id_t process, amd_dbgapi_wave_id_t wave,
                                           amd_dbgapi_lane_id_t lane, amd_dbgapi_address_space_id_t address_space,
                                           amd_dbgapi_segment_address_t address, amd_dbgapi_size_t *value_size,
                                           void *value) {
  FAIL_POINT("amd_dbgapi_read_memory");
  return MemoryAccess(process, wave, lane, address_space, address, value_size, value, false);
}

amd_dbgapi_status_t amd_dbgapi_write_memory(amd_dbgapi_process_id_t process, amd_dbgapi_wave_id_t wave,
                                            amd_dbgapi_lane_id_t lane, amd_dbgapi_address_space_id_t address_space,
                                            amd_dbgapi_segment_address_t address, amd_dbgapi_size_t *value_size,
                                            const void *value) {
  FAIL_POINT("amd_dbgapi_write_memory");
  // The const is cast away so that one helper can serve both directions. The true passed with it
  // marks the buffer as a source, and the code behind it must keep from writing to it.
  return MemoryAccess(process, wave, lane, address_space, address, value_size, const_cast<void *>(value), true);
}

/* Events.  */

amd_dbgapi_status_t amd_dbgapi_process_next_pending_event(amd_dbgapi_process_id_t process_id,
                                                          amd_dbgapi_event_id_t *event_id,
                                                          amd_dbgapi_event_kind_t *kind) {
  FAIL_POINT("amd_dbgapi_process_next_pending_event");
  REQUIRE_INITIALIZED();
  if (event_id == nullptr || kind == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  // Null stands for every process, which is what a process handle of 0 asks for. Any other handle
  // must be known, or the call fails before a wave is run.
  Process *only = nullptr;
  if (process_id.handle != 0 && (only = FindProcess(process_id.handle)) == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  // Waves that ran out of their budget go on first.
  for (auto &[h, p] : TheLibrary().processes)
    if (only == nullptr || only == p.get()) RunWaves(*p);
  // Running the waves comes before this search, so an event that a run queues can be returned by
  // the same call. Events are taken in queue order. One that is returned is marked as reported and
  // stays in the list, so its details can be read until amd_dbgapi_event_processed removes it.
  for (auto &e : TheLibrary().events)
    if (!e->reported && (only == nullptr || e->process == only)) {
      e->reported = true;
      event_id->handle = e->handle;
      *kind = e->kind;
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
  // Having no event is a success, not an error: the client sees handle 0 and the kind NONE, and
  // can stop asking.
  event_id->handle = 0;
  *kind = AMD_DBGAPI_EVENT_KIND_NONE;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_event_get_info(amd_dbgapi_event_id_t event_id, amd_dbgapi_event_info_t query,
                                              size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_event_get_info");
  Event *e = FindEvent(event_id.handle);
  if (e == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_EVENT_ID;
  // The process and kind can be asked of any event, while each of the other queries fits certain
  // kinds. Asking a mismatched one, such as the queue of a wave stop, is an invalid argument
  // rather than a meaningless value.
  switch (query) {
    case AMD_DBGAPI_EVENT_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{e->process->handle});
    case AMD_DBGAPI_EVENT_INFO_KIND: return Put(value_size, value, e->kind);
    case AMD_DBGAPI_EVENT_INFO_WAVE:
      if (e->kind != AMD_DBGAPI_EVENT_KIND_WAVE_STOP && e->kind != AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED)
        return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      return Put(value_size, value, amd_dbgapi_wave_id_t{e->wave});
    case AMD_DBGAPI_EVENT_INFO_BREAKPOINT:
      if (e->kind != AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      return Put(value_size, value, amd_dbgapi_breakpoint_id_t{e->breakpoint});
    case AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE:
      if (e->kind != AMD_DBGAPI_EVENT_KIND_RUNTIME) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      return Put(value_size, value, e->runtime_state);
    case AMD_DBGAPI_EVENT_INFO_QUEUE:
      if (e->kind != AMD_DBGAPI_EVENT_KIND_QUEUE_ERROR) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      return Put(value_size, value, amd_dbgapi_queue_id_t{e->queue});
    case AMD_DBGAPI_EVENT_INFO_CLIENT_THREAD:
      if (e->kind != AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
      return Put(value_size, value, e->client_thread);
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_event_processed(amd_dbgapi_event_id_t event_id) {
  FAIL_POINT("amd_dbgapi_event_processed");
  auto &events = TheLibrary().events;
  auto it = std::find_if(events.begin(), events.end(),
                         [&](const std::unique_ptr<Event> &e) { return e->handle == event_id.handle; });
  // An event must have been handed out before it can be finished, so guessing the handle of a
  // queued event does not drop it. Finishing the same event twice fails, because the first call
  // erased it.
  if (it == events.end() || !(*it)->reported) return AMD_DBGAPI_STATUS_ERROR_INVALID_EVENT_ID;
  // The list owns its events, so erasing one destroys it, and its handle is unknown to
  // amd_dbgapi_event_get_info from here on.
  events.erase(it);
  TheLibrary().processed_events++;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_report_breakpoint_hit(amd_dbgapi_breakpoint_id_t breakpoint_id,
                                                     amd_dbgapi_client_thread_id_t client_thread_id,
                                                     amd_dbgapi_breakpoint_action_t *breakpoint_action) {
  FAIL_POINT("amd_dbgapi_report_breakpoint_hit");
  REQUIRE_INITIALIZED();
  if (breakpoint_action == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  return BreakpointHit(breakpoint_id.handle, client_thread_id, breakpoint_action);
}

/* Watchpoints.  */

amd_dbgapi_status_t amd_dbgapi_set_watchpoint(amd_dbgapi_process_id_t process_id, amd_dbgapi_global_address_t address,
                                              amd_dbgapi_size_t size, amd_dbgapi_watchpoint_kind_t kind,
                                              amd_dbgapi_watchpoint_id_t *watchpoint_id) {
  FAIL_POINT("amd_dbgapi_set_watchpoint");
  Process *p = FindProcess(process_id.handle);
  if (p == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID;
  // A size of 0 is refused because it would watch nothing at an aligned address: start and end
  // would be equal.
  if (watchpoint_id == nullptr || size == 0) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  if (kind != AMD_DBGAPI_WATCHPOINT_KIND_STORE_AND_RMW) return AMD_DBGAPI_STATUS_ERROR_NOT_SUPPORTED;
  // The limit is counted per process, and it is the number that amd_dbgapi_process_get_info
  // reports. Removing a watchpoint frees a place.
  if (p->watchpoints.size() >= 4) return AMD_DBGAPI_STATUS_ERROR_NO_WATCHPOINT_AVAILABLE;
  // The device watches aligned ranges of at least 8 bytes.
  const uint64_t start = address & ~uint64_t{7};
  // The start is rounded down and the end up to a multiple of 8. Address 0x1003 with size 6 ends
  // at 0x1009, so start is 0x1000, end is 0x1010 and 16 bytes are watched. Address 0x1000 with
  // size 1 gives 8 bytes.
  const uint64_t end = (address + size + 7) & ~uint64_t{7};
  // The initializers follow the order of the struct's fields: handle, process, address, size. The
  // handle comes from the library-wide counter that displaced steps also draw from, so the two
  // kinds do not share a number.
  Watchpoint wp{TheLibrary().next_handle++, p, start, end - start};
  p->watchpoints.emplace(wp.handle, wp);
  watchpoint_id->handle = wp.handle;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_remove_watchpoint(amd_dbgapi_watchpoint_id_t watchpoint_id) {
  FAIL_POINT("amd_dbgapi_remove_watchpoint");
  Watchpoint *wp = FindWatchpoint(watchpoint_id.handle);
  if (wp == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WATCHPOINT_ID;
  // The erase destroys the entry that wp points to. The key is therefore taken from the argument,
  // and wp is not used afterwards.
  wp->process->watchpoints.erase(watchpoint_id.handle);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_watchpoint_get_info(amd_dbgapi_watchpoint_id_t watchpoint_id,
                                                   amd_dbgapi_watchpoint_info_t query, size_t value_size, void *value) {
  FAIL_POINT("amd_dbgapi_watchpoint_get_info");
  Watchpoint *wp = FindWatchpoint(watchpoint_id.handle);
  if (wp == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WATCHPOINT_ID;
  switch (query) {
    case AMD_DBGAPI_WATCHPOINT_INFO_PROCESS: return Put(value_size, value, amd_dbgapi_process_id_t{wp->process->handle});
    // The address and size are those of the widened range, not what the client passed to
    // amd_dbgapi_set_watchpoint. A client should read them back to learn what is really watched.
    case AMD_DBGAPI_WATCHPOINT_INFO_ADDRESS: return Put(value_size, value, amd_dbgapi_global_address_t{wp->address});
    case AMD_DBGAPI_WATCHPOINT_INFO_SIZE: return Put(value_size, value, amd_dbgapi_size_t{wp->size});
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

/* Displaced stepping.  */

amd_dbgapi_status_t amd_dbgapi_displaced_stepping_start(amd_dbgapi_wave_id_t wave_id,
                                                        const void *saved_instruction_bytes,
                                                        amd_dbgapi_displaced_stepping_id_t *displaced_stepping) {
  FAIL_POINT("amd_dbgapi_displaced_stepping_start");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  if (saved_instruction_bytes == nullptr || displaced_stepping == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  if (w->state != AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
  // A wave holds one displaced step at a time, and w->displaced is its handle, with 0 meaning
  // none. A second start would take the slot's address for the original program counter.
  if (w->displaced != 0) return AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_ACTIVE;
  Process &p = *w->process;
  // The breakpoint covers the first word; the rest of a long instruction
  // is read from memory.
  uint8_t bytes[8] = {};
  // The client passes the 4 bytes its breakpoint replaced, because memory at the program counter
  // now holds the breakpoint. The buffer starts out zeroed, so the second half is defined even
  // when it cannot be read.
  memcpy(bytes, saved_instruction_bytes, 4);
  size_t rest = 4;
  // The second word may lie beyond readable memory. That is not an error by itself: with rest at
  // 0, Decode gets 4 bytes, which is enough for a short instruction at the very end of the code.
  if (ReadGlobal(p, w->pc + 4, bytes + 4, &rest) != AMD_DBGAPI_STATUS_SUCCESS) rest = 0;
  isa::Instruction insn;
  // Saved bytes that are themselves a breakpoint are refused. Stepping them from the slot would
  // hit a breakpoint again instead of getting past it.
  if (!isa::Decode(bytes, 4 + rest, &insn) || insn.op == isa::kBreakpoint)
    return AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION;
  // The count of buffers serves as the mark for none found, since valid indexes stop one below it.
  // The loop ends at the first free slot. Nothing has been changed up to here, so each error
  // return leaves the wave and process as they were.
  size_t buffer = kDisplacedBuffers;
  for (size_t i = 0; i < kDisplacedBuffers && buffer == kDisplacedBuffers; ++i)
    if (!p.buffer_used[i]) buffer = i;
  if (buffer == kDisplacedBuffers) return AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_BUFFER_NOT_AVAILABLE;
  DisplacedStep step;
  step.handle = TheLibrary().next_handle++;
  step.wave = w;
  step.buffer = buffer;
  step.original_pc = w->pc;
  // Only the bytes of the decoded instruction are kept. Their number is also used on completion to
  // recognize that the wave has moved past it.
  step.bytes.assign(bytes, bytes + insn.size);
  p.buffer_used[buffer] = true;
  p.displaced.emplace(step.handle, step);
  w->displaced = step.handle;
  // The wave now points at its slot: buffer 0 is at the base and buffer 2 is two strides further
  // on. It is still stopped, so the client has to resume it in single-step mode and then call
  // amd_dbgapi_displaced_stepping_complete.
  w->pc = kDisplacedBase + buffer * kDisplacedStride;
  displaced_stepping->handle = step.handle;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_displaced_stepping_complete(amd_dbgapi_wave_id_t wave_id,
                                                           amd_dbgapi_displaced_stepping_id_t displaced_stepping) {
  FAIL_POINT("amd_dbgapi_displaced_stepping_complete");
  Wave *w = FindWave(wave_id.handle);
  if (w == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID;
  Process &p = *w->process;
  auto it = p.displaced.find(displaced_stepping.handle);
  // The step must belong to the wave named in the call, so one wave cannot finish another's step
  // and release a slot that is still in use.
  if (it == p.displaced.end() || it->second.wave != w) return AMD_DBGAPI_STATUS_ERROR_INVALID_DISPLACED_STEPPING_ID;
  if (w->state != AMD_DBGAPI_WAVE_STATE_STOP) return AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED;
  const DisplacedStep &step = it->second;
  const uint64_t start = kDisplacedBase + step.buffer * kDisplacedStride;
  // Translates the program counter back out of the slot. For an 8-byte instruction from 0x1000, a
  // wave still at the slot's start did not execute it and returns to 0x1000, and one at start + 8
  // goes on at 0x1008. Any other value, such as the target of a taken branch, is kept.
  if (w->pc == start)
    w->pc = step.original_pc;
  else if (w->pc == start + step.bytes.size())
    w->pc = step.original_pc + step.bytes.size();
  // step refers to the map entry, so the slot is released before the erase ends that reference.
  // Clearing w->displaced afterwards allows the wave to start another displaced step.
  p.buffer_used[step.buffer] = false;
  p.displaced.erase(it);
  w->displaced = 0;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

}  // extern "C"
