// The device debugger library's stand-in: configured code objects of the
// calling process, reads of its own memory, and a canned decoder: every
// instruction is 4 bytes, shown as "s_op 0x<word>", and a word whose top
// byte is 0xBF is a branch whose target (the next address plus four times
// its signed low half) goes through the symbolizer.
#include "platform/dbgapi/dbgapi.h"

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

}  // namespace

namespace platform::dbgapi {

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

}  // extern "C"
