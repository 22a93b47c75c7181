// The device debugger library's stand-in: configured code objects of the
// calling process, reads of its own memory, and a canned decoder: every
// instruction is 4 bytes, shown as "s_op 0x<word>", and a word whose top
// byte is 0xBF is a branch whose target (the next address plus four times
// its signed low half) goes through the symbolizer.
#include "platform/dbgapi/dbgapi.h"

#include <link.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CodeObject {
  std::string uri;
  amd_dbgapi_global_address_t load_address;
  bool fail_load = false, fail_uri = false, fail_process = false;
};

std::vector<CodeObject> &Objects() {
  static std::vector<CodeObject> objects;
  return objects;
}

CodeObject *Find(amd_dbgapi_code_object_id_t id) {
  if (id.handle == 0 || id.handle > Objects().size())
    return nullptr;
  return &Objects()[id.handle - 1];
}

// The library's session: the client's callbacks, the one process attached
// and whether its runtime event is still pending.
struct Session {
  amd_dbgapi_callbacks_t *callbacks = nullptr;
  bool attached = false;
  bool event_pending = false;
  amd_dbgapi_runtime_state_t runtime_state = AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS;
};

Session &TheSession() {
  static Session session;
  return session;
}

// The program's own executable at its load base: a program whose kernels
// run as host code has its GPU code there.
void AddOwnExecutable() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return;
  path[n] = '\0';
  amd_dbgapi_global_address_t base = 0;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) {
        *static_cast<amd_dbgapi_global_address_t *>(data) = info->dlpi_addr;
        return 1;  // the first object is the executable
      },
      &base);
  Objects().push_back({std::string("file://") + path, base});
}

// Code objects named by QX_DBGAPI_CODE_OBJECTS, entries split at newlines:
// "<load address>=<URI>", or "exe" for the program's own executable, so a
// whole program can be run over chosen objects.
void AddConfiguredCodeObjects() {
  const char *list = getenv("QX_DBGAPI_CODE_OBJECTS");
  if (list == nullptr) return;
  std::string rest = list;
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    const std::string entry = rest.substr(0, nl);
    rest = nl == std::string::npos ? "" : rest.substr(nl + 1);
    if (entry == "exe") {
      AddOwnExecutable();
      continue;
    }
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    Objects().push_back({entry.substr(eq + 1), std::strtoull(entry.substr(0, eq).c_str(), nullptr, 0)});
  }
}

}  // namespace

namespace platform::dbgapi {

void SetRuntimeState(amd_dbgapi_runtime_state_t state) { TheSession().runtime_state = state; }

void AddCodeObject(const char *uri, amd_dbgapi_global_address_t load_address) {
  Objects().push_back({uri, load_address});
}

void ClearCodeObjects() { Objects().clear(); }

void FailQueries(uint64_t handle, bool load_address, bool uri, bool process) {
  if (CodeObject *o = Find({handle})) {
    o->fail_load = load_address;
    o->fail_uri = uri;
    o->fail_process = process;
  }
}

}  // namespace platform::dbgapi

extern "C" {

amd_dbgapi_status_t amd_dbgapi_code_object_get_info(amd_dbgapi_code_object_id_t code_object,
                                                    amd_dbgapi_code_object_info_t query,
                                                    size_t value_size, void *value) {
  CodeObject *o = Find(code_object);
  if (o == nullptr || value == nullptr || value_size != 8)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  switch (query) {
    case AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS:
      if (o->fail_load)
        return AMD_DBGAPI_STATUS_ERROR;
      memcpy(value, &o->load_address, 8);
      return AMD_DBGAPI_STATUS_SUCCESS;
    case AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME: {
      if (o->fail_uri)
        return AMD_DBGAPI_STATUS_ERROR;
      char *text = strdup(o->uri.c_str());
      memcpy(value, &text, sizeof text);
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
    case AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS: {
      if (o->fail_process)
        return AMD_DBGAPI_STATUS_ERROR;
      const amd_dbgapi_process_id_t process{static_cast<uint64_t>(getpid())};
      memcpy(value, &process, 8);
      return AMD_DBGAPI_STATUS_SUCCESS;
    }
  }
  return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_dbgapi_status_t amd_dbgapi_architecture_get_info(amd_dbgapi_architecture_id_t,
                                                     amd_dbgapi_architecture_info_t query,
                                                     size_t value_size, void *value) {
  if (query != AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE || value_size != 8)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  const uint64_t largest = 8;
  memcpy(value, &largest, 8);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

// The process's own memory, read so that an unmapped address is an error
// rather than a fault.
amd_dbgapi_status_t amd_dbgapi_read_memory(amd_dbgapi_process_id_t, amd_dbgapi_wave_id_t,
                                           amd_dbgapi_lane_id_t, amd_dbgapi_address_space_id_t,
                                           amd_dbgapi_global_address_t address,
                                           amd_dbgapi_size_t *value_size, void *value) {
  iovec local{value, *value_size};
  iovec remote{reinterpret_cast<void *>(static_cast<uintptr_t>(address)), *value_size};
  const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  if (n <= 0)
    return AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS;
  *value_size = static_cast<amd_dbgapi_size_t>(n);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_disassemble_instruction(
    amd_dbgapi_architecture_id_t, amd_dbgapi_global_address_t address, amd_dbgapi_size_t *size,
    const void *memory, char **instruction_text, amd_dbgapi_symbolizer_id_t symbolizer_id,
    amd_dbgapi_status_t (*symbolizer)(amd_dbgapi_symbolizer_id_t, amd_dbgapi_global_address_t, char **)) {
  if (size == nullptr || *size < 4 || memory == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION;
  uint32_t word;
  memcpy(&word, memory, 4);
  *size = 4;
  if (instruction_text == nullptr)
    return AMD_DBGAPI_STATUS_SUCCESS;
  char text[64];
  snprintf(text, sizeof text, "s_op 0x%08x", word);
  std::string out = text;
  if (word >> 24 == 0xBF && symbolizer != nullptr) {
    const int16_t offset = static_cast<int16_t>(word & 0xFFFF);
    char *symbol = nullptr;
    if (symbolizer(symbolizer_id, address + 4 + 4 * static_cast<int64_t>(offset), &symbol) ==
            AMD_DBGAPI_STATUS_SUCCESS &&
        symbol != nullptr) {
      out += " ";
      out += symbol;
      free(symbol);
    }
  }
  *instruction_text = strdup(out.c_str());
  return AMD_DBGAPI_STATUS_SUCCESS;
}

void amd_dbgapi_set_log_level(amd_dbgapi_log_level_t) {}

amd_dbgapi_status_t amd_dbgapi_initialize(amd_dbgapi_callbacks_t *callbacks) {
  if (callbacks == nullptr || callbacks->allocate_memory == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  TheSession().callbacks = callbacks;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_finalize(void) {
  if (TheSession().callbacks == nullptr) return AMD_DBGAPI_STATUS_ERROR;
  TheSession().callbacks = nullptr;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_attach(amd_dbgapi_client_process_id_t client_process_id,
                                              amd_dbgapi_process_id_t *process_id) {
  Session &session = TheSession();
  if (session.callbacks == nullptr || process_id == nullptr) return AMD_DBGAPI_STATUS_ERROR;
  amd_dbgapi_os_process_id_t pid = 0;
  if (session.callbacks->get_os_pid(client_process_id, &pid) != AMD_DBGAPI_STATUS_SUCCESS ||
      pid != static_cast<amd_dbgapi_os_process_id_t>(getpid()))
    return AMD_DBGAPI_STATUS_ERROR;
  if (!session.attached && Objects().empty()) AddConfiguredCodeObjects();
  session.attached = true;
  session.event_pending = true;
  process_id->handle = 1;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_detach(amd_dbgapi_process_id_t process_id) {
  if (!TheSession().attached || process_id.handle != 1) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  TheSession().attached = false;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_next_pending_event(amd_dbgapi_process_id_t process_id,
                                                          amd_dbgapi_event_id_t *event_id,
                                                          amd_dbgapi_event_kind_t *kind) {
  Session &session = TheSession();
  if (!session.attached || process_id.handle != 1 || event_id == nullptr || kind == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *kind = session.event_pending ? AMD_DBGAPI_EVENT_KIND_RUNTIME : AMD_DBGAPI_EVENT_KIND_NONE;
  event_id->handle = session.event_pending ? 1 : 0;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_event_get_info(amd_dbgapi_event_id_t event_id, amd_dbgapi_event_info_t query,
                                              size_t value_size, void *value) {
  if (event_id.handle != 1 || query != AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE ||
      value_size != sizeof(amd_dbgapi_runtime_state_t) || value == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(value, &TheSession().runtime_state, value_size);
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_event_processed(amd_dbgapi_event_id_t event_id) {
  if (event_id.handle != 1 || !TheSession().event_pending) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  TheSession().event_pending = false;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_process_code_object_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                        amd_dbgapi_code_object_id_t **code_objects, int *) {
  Session &session = TheSession();
  if (!session.attached || process_id.handle != 1 || count == nullptr || code_objects == nullptr)
    return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  *count = Objects().size();
  *code_objects = static_cast<amd_dbgapi_code_object_id_t *>(
      session.callbacks->allocate_memory(sizeof(amd_dbgapi_code_object_id_t) * (*count == 0 ? 1 : *count)));
  if (*code_objects == nullptr) return AMD_DBGAPI_STATUS_ERROR;
  for (size_t i = 0; i < *count; ++i) (*code_objects)[i].handle = i + 1;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

amd_dbgapi_status_t amd_dbgapi_get_architecture(uint32_t elf_amdgpu_machine,
                                                amd_dbgapi_architecture_id_t *architecture_id) {
  if (architecture_id == nullptr) return AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT;
  architecture_id->handle = elf_amdgpu_machine + 1;
  return AMD_DBGAPI_STATUS_SUCCESS;
}

}  // extern "C"
