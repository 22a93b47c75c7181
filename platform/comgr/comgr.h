// The code-object manager library as the profiler samples use it: byte
// data objects and the demangling of a symbol name.  This machine has no
// such library; comgr_sim.cc stands in for it over the C++ ABI demangler.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef enum {
  AMD_COMGR_STATUS_SUCCESS = 0,
  AMD_COMGR_STATUS_ERROR = 1,
  AMD_COMGR_STATUS_ERROR_INVALID_ARGUMENT = 2,
} amd_comgr_status_t;

typedef enum {
  AMD_COMGR_DATA_KIND_UNDEF = 0,
  AMD_COMGR_DATA_KIND_BYTES = 8,
} amd_comgr_data_kind_t;

typedef struct {
  uint64_t handle;
} amd_comgr_data_t;

amd_comgr_status_t amd_comgr_create_data(amd_comgr_data_kind_t kind, amd_comgr_data_t *data);
amd_comgr_status_t amd_comgr_set_data(amd_comgr_data_t data, size_t size, const char *bytes);
// A name that is not a mangled C++ name is returned as it stands.
amd_comgr_status_t amd_comgr_demangle_symbol_name(amd_comgr_data_t mangled, amd_comgr_data_t *demangled);
// With bytes null, stores the size; otherwise copies *size bytes out.
amd_comgr_status_t amd_comgr_get_data(amd_comgr_data_t data, size_t *size, char *bytes);
amd_comgr_status_t amd_comgr_release_data(amd_comgr_data_t data);
amd_comgr_status_t amd_comgr_status_string(amd_comgr_status_t status, const char **text);

}  // extern "C"
