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
// Attaching to a process and the process's code-object list.
typedef uint64_t amd_dbgapi_client_process_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_event_id_t;
typedef enum {
  AMD_DBGAPI_EVENT_KIND_NONE = 0,
  AMD_DBGAPI_EVENT_KIND_RUNTIME = 8,
} amd_dbgapi_event_kind_t;
typedef enum { AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE = 5 } amd_dbgapi_event_info_t;
typedef enum {
  AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS = 1,
  AMD_DBGAPI_RUNTIME_STATE_UNLOADED = 2,
  AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION = 3,
} amd_dbgapi_runtime_state_t;
typedef enum {
  AMD_DBGAPI_LOG_LEVEL_NONE = 0,
  AMD_DBGAPI_LOG_LEVEL_FATAL_ERROR = 1,
  AMD_DBGAPI_LOG_LEVEL_WARNING = 2,
  AMD_DBGAPI_LOG_LEVEL_INFO = 3,
  AMD_DBGAPI_LOG_LEVEL_VERBOSE = 4,
} amd_dbgapi_log_level_t;
typedef uint32_t amd_dbgapi_os_process_id_t;
typedef struct {
  uint64_t handle;
} amd_dbgapi_breakpoint_id_t;
typedef struct {
  void *(*allocate_memory)(size_t byte_size);
  void (*deallocate_memory)(void *data);
  amd_dbgapi_status_t (*get_os_pid)(amd_dbgapi_client_process_id_t client_process_id,
                                    amd_dbgapi_os_process_id_t *os_pid);
  amd_dbgapi_status_t (*insert_breakpoint)(amd_dbgapi_client_process_id_t client_process_id,
                                           amd_dbgapi_global_address_t address,
                                           amd_dbgapi_breakpoint_id_t breakpoint_id);
  amd_dbgapi_status_t (*remove_breakpoint)(amd_dbgapi_client_process_id_t client_process_id,
                                           amd_dbgapi_breakpoint_id_t breakpoint_id);
  void (*log_message)(amd_dbgapi_log_level_t level, const char *message);
} amd_dbgapi_callbacks_t;

void amd_dbgapi_set_log_level(amd_dbgapi_log_level_t level);
amd_dbgapi_status_t amd_dbgapi_initialize(amd_dbgapi_callbacks_t *callbacks);
amd_dbgapi_status_t amd_dbgapi_finalize(void);
amd_dbgapi_status_t amd_dbgapi_process_attach(amd_dbgapi_client_process_id_t client_process_id,
                                              amd_dbgapi_process_id_t *process_id);
amd_dbgapi_status_t amd_dbgapi_process_detach(amd_dbgapi_process_id_t process_id);
amd_dbgapi_status_t amd_dbgapi_process_next_pending_event(amd_dbgapi_process_id_t process_id,
                                                          amd_dbgapi_event_id_t *event_id,
                                                          amd_dbgapi_event_kind_t *kind);
amd_dbgapi_status_t amd_dbgapi_event_get_info(amd_dbgapi_event_id_t event_id, amd_dbgapi_event_info_t query,
                                              size_t value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_event_processed(amd_dbgapi_event_id_t event_id);
// The array is allocated through the callbacks' allocate_memory.
amd_dbgapi_status_t amd_dbgapi_process_code_object_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                        amd_dbgapi_code_object_id_t **code_objects,
                                                        int *changed);
amd_dbgapi_status_t amd_dbgapi_get_architecture(uint32_t elf_amdgpu_machine,
                                                amd_dbgapi_architecture_id_t *architecture_id);
}

// Setting up the stand-in: the code objects it reports (their handles are
// 1, 2, ... in the order added), all of the calling process.
namespace platform::dbgapi {
void AddCodeObject(const char *uri, amd_dbgapi_global_address_t load_address);
void ClearCodeObjects();
// A code object whose queries fail: `load_address` or the URI.
void FailQueries(uint64_t handle, bool load_address, bool uri, bool process);
// The runtime state of the event that follows an attach.
void SetRuntimeState(amd_dbgapi_runtime_state_t state);
}  // namespace platform::dbgapi
