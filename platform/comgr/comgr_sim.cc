// The code-object manager's stand-in: data objects are strings in a table
// keyed by handle; demangling is the C++ ABI's.
#include "platform/comgr/comgr.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// Implements the data-object calls over a process-wide table of byte strings and lends them the
// C++ ABI demangler. A caller creates an object, fills it, demangles it into a second object, then
// reads that one twice, first for its size and then for its bytes. Both objects stay in the table
// until they are released. Each call that touches the table holds the one mutex throughout.
struct Data {
  amd_comgr_data_kind_t kind;
  std::string bytes;
};

std::mutex g_mutex;
std::map<uint64_t, Data> g_data;
// Counts up from 1 and is not reused, so a released handle stays invalid and 0 names no object.
uint64_t g_next_handle = 1;

// Callers must hold g_mutex for as long as they use the pointer, since a concurrent release would
// erase the entry under it.
Data *Find(amd_comgr_data_t data) {
  auto it = g_data.find(data.handle);
  return it == g_data.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" {

amd_comgr_status_t amd_comgr_create_data(amd_comgr_data_kind_t kind, amd_comgr_data_t *data) {
  if (data == nullptr || kind != AMD_COMGR_DATA_KIND_BYTES) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  std::lock_guard lock(g_mutex);
  data->handle = g_next_handle++;
  g_data[data->handle] = {kind, {}};
  return AMD_COMGR_STATUS_SUCCESS;
}

amd_comgr_status_t amd_comgr_set_data(amd_comgr_data_t data, size_t size, const char *bytes) {
  std::lock_guard lock(g_mutex);
  Data *d = Find(data);
  if (d == nullptr || (bytes == nullptr && size != 0)) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  d->bytes.assign(bytes == nullptr ? "" : bytes, size);
  return AMD_COMGR_STATUS_SUCCESS;
}

amd_comgr_status_t amd_comgr_demangle_symbol_name(amd_comgr_data_t mangled, amd_comgr_data_t *demangled) {
  std::lock_guard lock(g_mutex);
  Data *d = Find(mangled);
  if (d == nullptr || demangled == nullptr) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  int status = 0;
  char *text = abi::__cxa_demangle(d->bytes.c_str(), nullptr, nullptr, &status);
  // When the demangler rejects a name, status is nonzero and the name's own bytes become the
  // result; free accepts the null text of that case.
  std::string result = status == 0 && text != nullptr ? std::string(text) : d->bytes;
  std::free(text);
  demangled->handle = g_next_handle++;
  g_data[demangled->handle] = {AMD_COMGR_DATA_KIND_BYTES, std::move(result)};
  return AMD_COMGR_STATUS_SUCCESS;
}

amd_comgr_status_t amd_comgr_get_data(amd_comgr_data_t data, size_t *size, char *bytes) {
  std::lock_guard lock(g_mutex);
  Data *d = Find(data);
  if (d == nullptr || size == nullptr) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  if (bytes == nullptr) {
    *size = d->bytes.size();
    return AMD_COMGR_STATUS_SUCCESS;
  }
  // Asking for fewer bytes than are stored copies a prefix; asking for more fails with nothing
  // copied. No terminating zero is added.
  if (*size > d->bytes.size()) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(bytes, d->bytes.data(), *size);
  return AMD_COMGR_STATUS_SUCCESS;
}

amd_comgr_status_t amd_comgr_release_data(amd_comgr_data_t data) {
  std::lock_guard lock(g_mutex);
  return g_data.erase(data.handle) == 1 ? AMD_COMGR_STATUS_SUCCESS : AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
}

amd_comgr_status_t amd_comgr_status_string(amd_comgr_status_t status, const char **text) {
  if (text == nullptr) return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  switch (status) {
    case AMD_COMGR_STATUS_SUCCESS: *text = "SUCCESS"; break;
    case AMD_COMGR_STATUS_ERROR: *text = "ERROR"; break;
    case AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT: *text = "INVALID_ARGUMENT"; break;
    default: return AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT;
  }
  return AMD_COMGR_STATUS_SUCCESS;
}

}  // extern "C"
