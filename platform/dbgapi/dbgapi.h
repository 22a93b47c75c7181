// The device debugger library as the code-printing sample uses it: code
// objects of a process with their load address and URI, reads of the
// process's global memory, the largest instruction size of an
// architecture, and instruction decoding with a symbolizer callback.
// This machine has no such library; dbgapi_sim.cc stands in for it.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

typedef uint64_t amd_dbgapi_global_address_t;
typedef uint64_t amd_dbgapi_size_t;

typedef enum {
  AMD_DBGAPI_STATUS_SUCCESS = 0,
  AMD_DBGAPI_STATUS_ERROR = -1,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT = -3,
  AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS = -31,
  AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION = -33,
} amd_dbgapi_status_t;

typedef struct {
  uint64_t handle;
} amd_dbgapi_code_object_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_process_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_architecture_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_wave_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_address_space_id_t;
typedef struct amd_dbgapi_symbolizer_id_s *amd_dbgapi_symbolizer_id_t;
typedef uint32_t amd_dbgapi_lane_id_t;

typedef enum {
  AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS = 1,
  AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME = 2,
  AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS = 3,
} amd_dbgapi_code_object_info_t;

typedef enum {
  AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE = 3,
} amd_dbgapi_architecture_info_t;

#define AMD_DBGAPI_WAVE_NONE ((amd_dbgapi_wave_id_t){0})
#define AMD_DBGAPI_LANE_NONE ((amd_dbgapi_lane_id_t)(-1))
#define AMD_DBGAPI_ADDRESS_SPACE_GLOBAL ((amd_dbgapi_address_space_id_t){1})

amd_dbgapi_status_t amd_dbgapi_code_object_get_info(amd_dbgapi_code_object_id_t code_object,
                                                    amd_dbgapi_code_object_info_t query,
                                                    size_t value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_architecture_get_info(amd_dbgapi_architecture_id_t architecture,
                                                     amd_dbgapi_architecture_info_t query,
                                                     size_t value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_read_memory(amd_dbgapi_process_id_t process, amd_dbgapi_wave_id_t wave,
                                           amd_dbgapi_lane_id_t lane,
                                           amd_dbgapi_address_space_id_t address_space,
                                           amd_dbgapi_global_address_t address,
                                           amd_dbgapi_size_t *value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_disassemble_instruction(
    amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t address,
    amd_dbgapi_size_t *size, const void *memory, char **instruction_text,
    amd_dbgapi_symbolizer_id_t symbolizer_id,
    amd_dbgapi_status_t (*symbolizer)(amd_dbgapi_symbolizer_id_t symbolizer_id,
                                      amd_dbgapi_global_address_t address, char **symbol_text));
}

// Setting up the stand-in: the code objects it reports (their handles are
// 1, 2, ... in the order added), all of the calling process.
namespace platform::dbgapi {
void AddCodeObject(const char *uri, amd_dbgapi_global_address_t load_address);
void ClearCodeObjects();
// A code object whose queries fail: `load_address` or the URI.
void FailQueries(uint64_t handle, bool load_address, bool uri, bool process);
}  // namespace platform::dbgapi
