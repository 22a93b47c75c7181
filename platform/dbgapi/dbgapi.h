// The device debugger library's C interface, as the debugger and the
// code-printing sample use it: processes, their agents, queues,
// dispatches, waves and code objects; events; registers, memory,
// watchpoints and displaced stepping of waves; architectures and their
// instruction decoder.  Objects are 64-bit handles (0 is none); every call
// answers a status, 0 for success and negative for a failure.  Lists and
// strings the library returns come from the client's allocate callback.
// This machine has no such library; dbgapi_sim.cc and its neighbours
// stand in for it, with a simulated device inside.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Declares the contract between a debugger and the library that controls device waves. The client
// hands over callbacks at initialisation, attaches to a process, and walks from that process id to
// agents, queues, dispatches, waves and code objects through list calls and info queries. Stops
// and other changes arrive as events, which the client fetches, inspects and acknowledges.
// Registers and memory are reached through a wave or a process, and an architecture describes the
// registers, address spaces and instructions. The C++ tail lets a test set up the simulated side.
typedef uint64_t amd_dbgapi_global_address_t;
typedef uint64_t amd_dbgapi_segment_address_t;
typedef uint64_t amd_dbgapi_size_t;
typedef int amd_dbgapi_notifier_t;
typedef uint32_t amd_dbgapi_os_process_id_t;
typedef uint64_t amd_dbgapi_os_agent_id_t;
typedef uint64_t amd_dbgapi_os_queue_id_t;
typedef uint64_t amd_dbgapi_os_queue_packet_id_t;
typedef uint64_t amd_dbgapi_client_process_id_t;
typedef uint64_t amd_dbgapi_client_thread_id_t;
typedef uint32_t amd_dbgapi_lane_id_t;
// Opaque to the library: the value given to the disassembler comes back as the symbolizer's first
// argument, so the client can point it at its own lookup state.
typedef struct amd_dbgapi_symbolizer_id_s *amd_dbgapi_symbolizer_id_t;

// Only 0 is success, and the failures run from -1 to -42 without a gap. The test control
// QXSIM_DBGAPI_FAIL takes these numbers, so an entry ending in "=-14" yields the process-exited
// status; renumbering would change what such settings mean.
typedef enum {
  AMD_DBGAPI_STATUS_SUCCESS = 0,
  AMD_DBGAPI_STATUS_ERROR = -1,
  AMD_DBGAPI_STATUS_FATAL = -2,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT = -3,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ARGUMENT_COMPATIBILITY = -4,
  AMD_DBGAPI_STATUS_ERROR_NOT_SUPPORTED = -5,
  AMD_DBGAPI_STATUS_ERROR_NOT_AVAILABLE = -6,
  AMD_DBGAPI_STATUS_ERROR_RESTRICTION = -7,
  AMD_DBGAPI_STATUS_ERROR_ALREADY_INITIALIZED = -8,
  AMD_DBGAPI_STATUS_ERROR_NOT_INITIALIZED = -9,
  AMD_DBGAPI_STATUS_ERROR_ALREADY_ATTACHED = -10,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ARCHITECTURE_ID = -11,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ELF_AMDGPU_MACHINE = -12,
  AMD_DBGAPI_STATUS_ERROR_INVALID_PROCESS_ID = -13,
  AMD_DBGAPI_STATUS_ERROR_PROCESS_EXITED = -14,
  AMD_DBGAPI_STATUS_ERROR_INVALID_AGENT_ID = -15,
  AMD_DBGAPI_STATUS_ERROR_INVALID_QUEUE_ID = -16,
  AMD_DBGAPI_STATUS_ERROR_INVALID_DISPATCH_ID = -17,
  AMD_DBGAPI_STATUS_ERROR_INVALID_WAVE_ID = -18,
  AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_STOPPED = -19,
  AMD_DBGAPI_STATUS_ERROR_WAVE_STOPPED = -20,
  AMD_DBGAPI_STATUS_ERROR_WAVE_NOT_RESUMABLE = -21,
  AMD_DBGAPI_STATUS_ERROR_INVALID_DISPLACED_STEPPING_ID = -22,
  AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_BUFFER_NOT_AVAILABLE = -23,
  AMD_DBGAPI_STATUS_ERROR_DISPLACED_STEPPING_ACTIVE = -24,
  AMD_DBGAPI_STATUS_ERROR_INVALID_WATCHPOINT_ID = -25,
  AMD_DBGAPI_STATUS_ERROR_NO_WATCHPOINT_AVAILABLE = -26,
  AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_CLASS_ID = -27,
  AMD_DBGAPI_STATUS_ERROR_INVALID_REGISTER_ID = -28,
  AMD_DBGAPI_STATUS_ERROR_INVALID_LANE_ID = -29,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_ID = -30,
  AMD_DBGAPI_STATUS_ERROR_MEMORY_ACCESS = -31,
  AMD_DBGAPI_STATUS_ERROR_INVALID_ADDRESS_SPACE_CONVERSION = -32,
  AMD_DBGAPI_STATUS_ERROR_ILLEGAL_INSTRUCTION = -33,
  AMD_DBGAPI_STATUS_ERROR_INVALID_CODE_OBJECT_ID = -34,
  AMD_DBGAPI_STATUS_ERROR_INVALID_EVENT_ID = -35,
  AMD_DBGAPI_STATUS_ERROR_INVALID_BREAKPOINT_ID = -36,
  AMD_DBGAPI_STATUS_ERROR_CLIENT_CALLBACK = -37,
  AMD_DBGAPI_STATUS_ERROR_INVALID_CLIENT_PROCESS_ID = -38,
  AMD_DBGAPI_STATUS_ERROR_SYMBOL_NOT_FOUND = -39,
  AMD_DBGAPI_STATUS_ERROR_REGISTER_NOT_AVAILABLE = -40,
  AMD_DBGAPI_STATUS_ERROR_INVALID_WORKGROUP_ID = -41,
  AMD_DBGAPI_STATUS_ERROR_INCOMPATIBLE_PROCESS_STATE = -42,
} amd_dbgapi_status_t;

// Each expansion makes a struct type of its own, so passing a wave id where a queue id is expected
// does not compile, which plain uint64_t typedefs would let through. The structs have no equality
// operator in C or C++, so compare their handle members.
#define AMD_DBGAPI_HANDLE(name) \
  typedef struct {              \
    uint64_t handle;            \
  } name

AMD_DBGAPI_HANDLE(amd_dbgapi_process_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_code_object_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_architecture_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_agent_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_queue_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_dispatch_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_wave_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_address_space_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_register_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_register_class_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_event_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_breakpoint_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_watchpoint_id_t);
AMD_DBGAPI_HANDLE(amd_dbgapi_displaced_stepping_id_t);

#undef AMD_DBGAPI_HANDLE

#define AMD_DBGAPI_PROCESS_NONE ((amd_dbgapi_process_id_t){0})
#define AMD_DBGAPI_WAVE_NONE ((amd_dbgapi_wave_id_t){0})
#define AMD_DBGAPI_EVENT_NONE ((amd_dbgapi_event_id_t){0})
// All bits set, 4294967295 in the 32-bit type, because lanes are numbered from 0 and zero could
// not mean none here.
#define AMD_DBGAPI_LANE_NONE ((amd_dbgapi_lane_id_t)(-1))
// A fixed handle lets a client name global memory before it has listed an architecture's address
// spaces, so an implementation must keep 1 for that space.
#define AMD_DBGAPI_ADDRESS_SPACE_GLOBAL ((amd_dbgapi_address_space_id_t){1})

/* Life.  */

typedef enum {
  // Ordered from silence to most detail. controls.cc finds a level by its index in a list of
  // names, so reordering or inserting values here means changing that list too.
  AMD_DBGAPI_LOG_LEVEL_NONE = 0,
  AMD_DBGAPI_LOG_LEVEL_FATAL_ERROR = 1,
  AMD_DBGAPI_LOG_LEVEL_WARNING = 2,
  AMD_DBGAPI_LOG_LEVEL_INFO = 3,
  AMD_DBGAPI_LOG_LEVEL_TRACE = 4,
  AMD_DBGAPI_LOG_LEVEL_VERBOSE = 5,
} amd_dbgapi_log_level_t;

typedef struct {
  // Memory for returned lists and strings comes from here and ends up owned by the client, so it
  // must match the way the client later frees it.
  void *(*allocate_memory)(size_t byte_size);
  void (*deallocate_memory)(void *data);
  amd_dbgapi_status_t (*get_os_pid)(amd_dbgapi_client_process_id_t client_process_id,
                                    amd_dbgapi_os_process_id_t *os_pid);
  // The library picks breakpoint_id. The client must remember which address belongs to it, because
  // removal and the later hit report name only the id.
  amd_dbgapi_status_t (*insert_breakpoint)(amd_dbgapi_client_process_id_t client_process_id,
                                           amd_dbgapi_global_address_t address,
                                           amd_dbgapi_breakpoint_id_t breakpoint_id);
  amd_dbgapi_status_t (*remove_breakpoint)(amd_dbgapi_client_process_id_t client_process_id,
                                           amd_dbgapi_breakpoint_id_t breakpoint_id);
  void (*log_message)(amd_dbgapi_log_level_t level, const char *message);
} amd_dbgapi_callbacks_t;

void amd_dbgapi_get_version(uint32_t *major, uint32_t *minor, uint32_t *patch);
const char *amd_dbgapi_get_build_name(void);
amd_dbgapi_status_t amd_dbgapi_get_status_string(amd_dbgapi_status_t status, const char **status_string);
void amd_dbgapi_set_log_level(amd_dbgapi_log_level_t level);
amd_dbgapi_status_t amd_dbgapi_initialize(amd_dbgapi_callbacks_t *callbacks);
amd_dbgapi_status_t amd_dbgapi_finalize(void);

/* Architectures.  */

typedef enum {
  AMD_DBGAPI_ARCHITECTURE_INFO_NAME = 1,
  AMD_DBGAPI_ARCHITECTURE_INFO_ELF_AMDGPU_MACHINE = 2,
  AMD_DBGAPI_ARCHITECTURE_INFO_LARGEST_INSTRUCTION_SIZE = 3,
  AMD_DBGAPI_ARCHITECTURE_INFO_MINIMUM_INSTRUCTION_ALIGNMENT = 4,
  AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_SIZE = 5,
  AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION = 6,
  // The amount to take off the pc of a wave stopped by a breakpoint to get the breakpoint's
  // address: with an adjustment of 4, a pc of 0x1004 means a breakpoint at 0x1000.
  AMD_DBGAPI_ARCHITECTURE_INFO_BREAKPOINT_INSTRUCTION_PC_ADJUST = 7,
  AMD_DBGAPI_ARCHITECTURE_INFO_PC_REGISTER = 8,
} amd_dbgapi_architecture_info_t;

amd_dbgapi_status_t amd_dbgapi_get_architecture(uint32_t elf_amdgpu_machine,
                                                amd_dbgapi_architecture_id_t *architecture_id);
// The shape shared by the info queries: query selects what is asked, and with it the type value
// must point to, while value_size states that object's size. The untyped pointer gives the
// compiler nothing to check, so query, type and size must be changed together.
amd_dbgapi_status_t amd_dbgapi_architecture_get_info(amd_dbgapi_architecture_id_t architecture,
                                                     amd_dbgapi_architecture_info_t query,
                                                     size_t value_size, void *value);
// size goes in as the bytes readable at memory and comes back as the length of the decoded
// instruction, so a listing advances by it: 0x1000 with a length of 8 leads to 0x1008. address is
// passed apart from memory because the bytes may be a copy, while branch targets are relative to
// where the code really lies.
amd_dbgapi_status_t amd_dbgapi_disassemble_instruction(
    amd_dbgapi_architecture_id_t architecture, amd_dbgapi_global_address_t address,
    amd_dbgapi_size_t *size, const void *memory, char **instruction_text,
    amd_dbgapi_symbolizer_id_t symbolizer_id,
    amd_dbgapi_status_t (*symbolizer)(amd_dbgapi_symbolizer_id_t symbolizer_id,
                                      amd_dbgapi_global_address_t address, char **symbol_text));

/* Registers.  */

typedef enum {
  // These are bits that can be combined: 5 is readonly-bits plus invalidate-volatile. A client
  // that caches registers depends on them: after writing one marked invalidate-volatile, it must
  // drop its copies of those marked volatile. Where some bits are read-only, a value may not read
  // back as it was written.
  AMD_DBGAPI_REGISTER_PROPERTY_NONE = 0,
  AMD_DBGAPI_REGISTER_PROPERTY_READONLY_BITS = 1,
  AMD_DBGAPI_REGISTER_PROPERTY_VOLATILE = 2,
  AMD_DBGAPI_REGISTER_PROPERTY_INVALIDATE_VOLATILE = 4,
} amd_dbgapi_register_properties_t;

typedef enum {
  AMD_DBGAPI_REGISTER_INFO_NAME = 1,
  AMD_DBGAPI_REGISTER_INFO_SIZE = 2,
  AMD_DBGAPI_REGISTER_INFO_TYPE = 3,
  AMD_DBGAPI_REGISTER_INFO_DWARF = 4,
  AMD_DBGAPI_REGISTER_INFO_PROPERTIES = 5,
} amd_dbgapi_register_info_t;

typedef enum {
  AMD_DBGAPI_REGISTER_CLASS_INFO_NAME = 1,
} amd_dbgapi_register_class_info_t;

typedef enum {
  AMD_DBGAPI_REGISTER_ABSENT = 0,
  AMD_DBGAPI_REGISTER_PRESENT = 1,
} amd_dbgapi_register_exists_t;

typedef enum {
  AMD_DBGAPI_REGISTER_CLASS_STATE_NOT_MEMBER = 0,
  AMD_DBGAPI_REGISTER_CLASS_STATE_MEMBER = 1,
} amd_dbgapi_register_class_state_t;

// Lists what the architecture defines, which can be more than a given wave has;
// amd_dbgapi_wave_register_exists answers for one wave. The array is the client's to free, while
// the ids in it need no release.
amd_dbgapi_status_t amd_dbgapi_architecture_register_list(amd_dbgapi_architecture_id_t architecture,
                                                          size_t *register_count,
                                                          amd_dbgapi_register_id_t **registers);
amd_dbgapi_status_t amd_dbgapi_architecture_register_class_list(
    amd_dbgapi_architecture_id_t architecture, size_t *register_class_count,
    amd_dbgapi_register_class_id_t **register_classes);
amd_dbgapi_status_t amd_dbgapi_register_get_info(amd_dbgapi_register_id_t register_id,
                                                 amd_dbgapi_register_info_t query, size_t value_size,
                                                 void *value);
amd_dbgapi_status_t amd_dbgapi_architecture_register_class_get_info(
    amd_dbgapi_register_class_id_t register_class_id, amd_dbgapi_register_class_info_t query,
    size_t value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_register_is_in_register_class(
    amd_dbgapi_register_class_id_t register_class_id, amd_dbgapi_register_id_t register_id,
    amd_dbgapi_register_class_state_t *register_class_state);

/* Address spaces.  */

typedef enum {
  AMD_DBGAPI_ADDRESS_SPACE_INFO_NAME = 1,
  AMD_DBGAPI_ADDRESS_SPACE_INFO_ADDRESS_SIZE = 2,
  // Queried because null is not zero in every AMDGPU address space; local and private memory use
  // an all-ones value.
  AMD_DBGAPI_ADDRESS_SPACE_INFO_NULL_ADDRESS = 3,
  AMD_DBGAPI_ADDRESS_SPACE_INFO_DWARF = 4,
} amd_dbgapi_address_space_info_t;

// Apart from none, the values go from the narrowest sharing to the widest. They say what
// identifies an address: for a lane-dependent one, the same number in lanes 0 and 1 is different
// memory, so a client's cache must include wave and lane in its key.
typedef enum {
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_NONE = 0,
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_LANE = 1,
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WAVE = 2,
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_WORKGROUP = 3,
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_AGENT = 4,
  AMD_DBGAPI_SEGMENT_ADDRESS_DEPENDENCE_PROCESS = 5,
} amd_dbgapi_segment_address_dependency_t;

amd_dbgapi_status_t amd_dbgapi_architecture_address_space_list(
    amd_dbgapi_architecture_id_t architecture, size_t *address_space_count,
    amd_dbgapi_address_space_id_t **address_spaces);
amd_dbgapi_status_t amd_dbgapi_address_space_get_info(amd_dbgapi_address_space_id_t address_space,
                                                      amd_dbgapi_address_space_info_t query,
                                                      size_t value_size, void *value);
// DWARF numbers address spaces per architecture, so the architecture is needed to read the number.
// This is the step from debug information to an id that the memory calls take.
amd_dbgapi_status_t amd_dbgapi_dwarf_address_space_to_address_space(
    amd_dbgapi_architecture_id_t architecture, uint64_t dwarf_address_space,
    amd_dbgapi_address_space_id_t *address_space);
amd_dbgapi_status_t amd_dbgapi_address_dependency(amd_dbgapi_address_space_id_t address_space,
                                                  amd_dbgapi_segment_address_t segment_address,
                                                  amd_dbgapi_segment_address_dependency_t *dependency);
/* *SIZE goes in as the bytes wanted from SOURCE_ADDRESS on and comes back
   as the bytes that convert contiguously.  */
amd_dbgapi_status_t amd_dbgapi_convert_address_space(
    amd_dbgapi_wave_id_t wave, amd_dbgapi_lane_id_t lane, amd_dbgapi_address_space_id_t source_space,
    amd_dbgapi_segment_address_t source_address, amd_dbgapi_address_space_id_t destination_space,
    amd_dbgapi_segment_address_t *destination_address, amd_dbgapi_size_t *size);

/* Processes.  */

typedef enum {
  // An amd_dbgapi_notifier_t for the client to wait on in its own event loop. It signals only that
  // events may be pending; the client then fetches them until none is left.
  AMD_DBGAPI_PROCESS_INFO_NOTIFIER = 1,
  AMD_DBGAPI_PROCESS_INFO_WATCHPOINT_COUNT = 2,
  AMD_DBGAPI_PROCESS_INFO_OS_ID = 3,
} amd_dbgapi_process_info_t;

// No-forward lets the library hold waves back while the client makes many changes in a row, which
// saves halting and restarting the device for each. Normal has to be restored before the client
// waits for waves to make progress.
typedef enum {
  AMD_DBGAPI_PROGRESS_NORMAL = 0,
  AMD_DBGAPI_PROGRESS_NO_FORWARD = 1,
} amd_dbgapi_progress_t;

// Stop makes new waves start halted, so a client that is stopping everything does not have to
// chase waves created meanwhile.
typedef enum {
  AMD_DBGAPI_WAVE_CREATION_NORMAL = 0,
  AMD_DBGAPI_WAVE_CREATION_STOP = 1,
} amd_dbgapi_wave_creation_t;

// Without precise, a wave may run on past the instruction that caused a memory fault or watchpoint
// hit before it stops, so the reported pc can lie beyond it.
typedef enum {
  AMD_DBGAPI_MEMORY_PRECISION_NONE = 0,
  AMD_DBGAPI_MEMORY_PRECISION_PRECISE = 1,
} amd_dbgapi_memory_precision_t;

// Takes the client's own id for the process, not the OS pid, which the library asks for through
// the get_os_pid callback. The id stored here is the one the other process calls take.
amd_dbgapi_status_t amd_dbgapi_process_attach(amd_dbgapi_client_process_id_t client_process_id,
                                              amd_dbgapi_process_id_t *process_id);
amd_dbgapi_status_t amd_dbgapi_process_detach(amd_dbgapi_process_id_t process_id);
amd_dbgapi_status_t amd_dbgapi_process_get_info(amd_dbgapi_process_id_t process_id,
                                                amd_dbgapi_process_info_t query, size_t value_size,
                                                void *value);
amd_dbgapi_status_t amd_dbgapi_process_set_progress(amd_dbgapi_process_id_t process_id,
                                                    amd_dbgapi_progress_t progress);
amd_dbgapi_status_t amd_dbgapi_process_set_wave_creation(amd_dbgapi_process_id_t process_id,
                                                         amd_dbgapi_wave_creation_t creation);
amd_dbgapi_status_t amd_dbgapi_set_memory_precision(amd_dbgapi_process_id_t process_id,
                                                    amd_dbgapi_memory_precision_t precision);

/* Code objects.  */

typedef enum {
  AMD_DBGAPI_CODE_OBJECT_INFO_PROCESS = 1,
  AMD_DBGAPI_CODE_OBJECT_INFO_URI_NAME = 2,
  AMD_DBGAPI_CODE_OBJECT_INFO_LOAD_ADDRESS = 3,
} amd_dbgapi_code_object_info_t;

/* CHANGED, when given, says whether the list differs from the one this
   call returned last; an unchanged list is not returned.  */
amd_dbgapi_status_t amd_dbgapi_process_code_object_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                        amd_dbgapi_code_object_id_t **code_objects,
                                                        int *changed);
amd_dbgapi_status_t amd_dbgapi_code_object_get_info(amd_dbgapi_code_object_id_t code_object,
                                                    amd_dbgapi_code_object_info_t query,
                                                    size_t value_size, void *value);

/* Agents, queues and dispatches.  */

typedef enum {
  AMD_DBGAPI_AGENT_INFO_NAME = 1,
  AMD_DBGAPI_AGENT_INFO_PROCESS = 2,
  AMD_DBGAPI_AGENT_INFO_STATE = 3,
  AMD_DBGAPI_AGENT_INFO_ARCHITECTURE = 4,
  AMD_DBGAPI_AGENT_INFO_PCI_SLOT = 5,
  AMD_DBGAPI_AGENT_INFO_EXECUTION_UNIT_COUNT = 6,
  AMD_DBGAPI_AGENT_INFO_MAX_WAVES_PER_EXECUTION_UNIT = 7,
  AMD_DBGAPI_AGENT_INFO_OS_ID = 8,
} amd_dbgapi_agent_info_t;

typedef enum {
  AMD_DBGAPI_AGENT_STATE_SUPPORTED = 1,
  AMD_DBGAPI_AGENT_STATE_NOT_SUPPORTED = 2,
} amd_dbgapi_agent_state_t;

typedef enum {
  AMD_DBGAPI_QUEUE_INFO_AGENT = 1,
  AMD_DBGAPI_QUEUE_INFO_PROCESS = 2,
  AMD_DBGAPI_QUEUE_INFO_ARCHITECTURE = 3,
  AMD_DBGAPI_QUEUE_INFO_TYPE = 4,
  AMD_DBGAPI_QUEUE_INFO_STATE = 5,
  AMD_DBGAPI_QUEUE_INFO_ERROR_REASON = 6,
  AMD_DBGAPI_QUEUE_INFO_ADDRESS = 7,
  AMD_DBGAPI_QUEUE_INFO_SIZE = 8,
  AMD_DBGAPI_QUEUE_INFO_OS_ID = 9,
} amd_dbgapi_queue_info_t;

typedef enum {
  // The values above 1 are grouped by 256: 257 is 1 * 256 + 1, while 513 and 514 are 2 * 256 + 1
  // and 2 * 256 + 2. HSA_AQL is an alias of 1, so a switch cannot have a case for both names.
  AMD_DBGAPI_OS_QUEUE_TYPE_UNKNOWN = 0,
  AMD_DBGAPI_OS_QUEUE_TYPE_HSA_KERNEL_DISPATCH_MULTIPLE_PRODUCER = 1,
  AMD_DBGAPI_OS_QUEUE_TYPE_HSA_AQL = AMD_DBGAPI_OS_QUEUE_TYPE_HSA_KERNEL_DISPATCH_MULTIPLE_PRODUCER,
  AMD_DBGAPI_OS_QUEUE_TYPE_AMD_PM4 = 257,
  AMD_DBGAPI_OS_QUEUE_TYPE_AMD_SDMA = 513,
  AMD_DBGAPI_OS_QUEUE_TYPE_AMD_SDMA_XGMI = 514,
} amd_dbgapi_os_queue_type_t;

typedef enum {
  AMD_DBGAPI_DISPATCH_INFO_QUEUE = 1,
  AMD_DBGAPI_DISPATCH_INFO_AGENT = 2,
  AMD_DBGAPI_DISPATCH_INFO_PROCESS = 3,
  AMD_DBGAPI_DISPATCH_INFO_ARCHITECTURE = 4,
  AMD_DBGAPI_DISPATCH_INFO_OS_QUEUE_PACKET_ID = 5,
  AMD_DBGAPI_DISPATCH_INFO_BARRIER = 6,
  AMD_DBGAPI_DISPATCH_INFO_ACQUIRE_FENCE = 7,
  AMD_DBGAPI_DISPATCH_INFO_RELEASE_FENCE = 8,
  AMD_DBGAPI_DISPATCH_INFO_GRID_DIMENSIONS = 9,
  AMD_DBGAPI_DISPATCH_INFO_WORKGROUP_SIZES = 10,
  AMD_DBGAPI_DISPATCH_INFO_GRID_SIZES = 11,
  AMD_DBGAPI_DISPATCH_INFO_GROUP_SEGMENT_SIZE = 12,
  AMD_DBGAPI_DISPATCH_INFO_PRIVATE_SEGMENT_SIZE = 13,
  AMD_DBGAPI_DISPATCH_INFO_KERNEL_ARGUMENT_SEGMENT_ADDRESS = 14,
  AMD_DBGAPI_DISPATCH_INFO_KERNEL_DESCRIPTOR_ADDRESS = 15,
  AMD_DBGAPI_DISPATCH_INFO_KERNEL_CODE_ENTRY_ADDRESS = 16,
  AMD_DBGAPI_DISPATCH_INFO_KERNEL_COMPLETION_ADDRESS = 17,
} amd_dbgapi_dispatch_info_t;

typedef enum {
  AMD_DBGAPI_DISPATCH_BARRIER_NONE = 0,
  AMD_DBGAPI_DISPATCH_BARRIER_PRESENT = 1,
} amd_dbgapi_dispatch_barrier_t;

// The same numbers as the fence scopes in an HSA packet header, where system reaches further than
// agent.
typedef enum {
  AMD_DBGAPI_DISPATCH_FENCE_SCOPE_NONE = 0,
  AMD_DBGAPI_DISPATCH_FENCE_SCOPE_AGENT = 1,
  AMD_DBGAPI_DISPATCH_FENCE_SCOPE_SYSTEM = 2,
} amd_dbgapi_dispatch_fence_scope_t;

amd_dbgapi_status_t amd_dbgapi_process_agent_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                  amd_dbgapi_agent_id_t **agents, int *changed);
amd_dbgapi_status_t amd_dbgapi_process_queue_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                  amd_dbgapi_queue_id_t **queues, int *changed);
amd_dbgapi_status_t amd_dbgapi_process_dispatch_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                     amd_dbgapi_dispatch_id_t **dispatches, int *changed);
amd_dbgapi_status_t amd_dbgapi_agent_get_info(amd_dbgapi_agent_id_t agent, amd_dbgapi_agent_info_t query,
                                              size_t value_size, void *value);
amd_dbgapi_status_t amd_dbgapi_queue_get_info(amd_dbgapi_queue_id_t queue, amd_dbgapi_queue_info_t query,
                                              size_t value_size, void *value);
/* The read and write packet ids of QUEUE; the packets' bytes only when
   MEMORY is given.  */
amd_dbgapi_status_t amd_dbgapi_queue_packet_list(amd_dbgapi_queue_id_t queue,
                                                 amd_dbgapi_os_queue_packet_id_t *read_packet_id,
                                                 amd_dbgapi_os_queue_packet_id_t *write_packet_id,
                                                 size_t *packets_byte_size, void **packets_bytes);
amd_dbgapi_status_t amd_dbgapi_dispatch_get_info(amd_dbgapi_dispatch_id_t dispatch,
                                                 amd_dbgapi_dispatch_info_t query, size_t value_size,
                                                 void *value);

/* Waves.  */

typedef enum {
  AMD_DBGAPI_WAVE_INFO_STATE = 1,
  AMD_DBGAPI_WAVE_INFO_STOP_REASON = 2,
  AMD_DBGAPI_WAVE_INFO_WATCHPOINTS = 3,
  AMD_DBGAPI_WAVE_INFO_DISPATCH = 4,
  AMD_DBGAPI_WAVE_INFO_QUEUE = 5,
  AMD_DBGAPI_WAVE_INFO_AGENT = 6,
  AMD_DBGAPI_WAVE_INFO_PROCESS = 7,
  AMD_DBGAPI_WAVE_INFO_ARCHITECTURE = 8,
  AMD_DBGAPI_WAVE_INFO_PC = 9,
  AMD_DBGAPI_WAVE_INFO_EXEC_MASK = 10,
  AMD_DBGAPI_WAVE_INFO_WORKGROUP_COORD = 11,
  AMD_DBGAPI_WAVE_INFO_WAVE_NUMBER_IN_WORKGROUP = 12,
  AMD_DBGAPI_WAVE_INFO_LANE_COUNT = 13,
} amd_dbgapi_wave_info_t;

// Numbered apart from amd_dbgapi_resume_mode_t: single step is 2 here and 1 there, so convert by
// name and not by cast.
typedef enum {
  AMD_DBGAPI_WAVE_STATE_RUN = 1,
  AMD_DBGAPI_WAVE_STATE_SINGLE_STEP = 2,
  AMD_DBGAPI_WAVE_STATE_STOP = 3,
} amd_dbgapi_wave_state_t;

// Bits, since one stop can have several causes: a breakpoint met while single-stepping can give 1
// + 4 = 5. Test with & and not with ==, and handle the remaining bits too.
typedef enum {
  AMD_DBGAPI_WAVE_STOP_REASON_NONE = 0,
  AMD_DBGAPI_WAVE_STOP_REASON_BREAKPOINT = 1u << 0,
  AMD_DBGAPI_WAVE_STOP_REASON_WATCHPOINT = 1u << 1,
  AMD_DBGAPI_WAVE_STOP_REASON_SINGLE_STEP = 1u << 2,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_INPUT_DENORMAL = 1u << 3,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_DIVIDE_BY_0 = 1u << 4,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_OVERFLOW = 1u << 5,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_UNDERFLOW = 1u << 6,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_INEXACT = 1u << 7,
  AMD_DBGAPI_WAVE_STOP_REASON_FP_INVALID_OPERATION = 1u << 8,
  AMD_DBGAPI_WAVE_STOP_REASON_INT_DIVIDE_BY_0 = 1u << 9,
  AMD_DBGAPI_WAVE_STOP_REASON_DEBUG_TRAP = 1u << 10,
  AMD_DBGAPI_WAVE_STOP_REASON_ASSERT_TRAP = 1u << 11,
  AMD_DBGAPI_WAVE_STOP_REASON_TRAP = 1u << 12,
  AMD_DBGAPI_WAVE_STOP_REASON_MEMORY_VIOLATION = 1u << 13,
  AMD_DBGAPI_WAVE_STOP_REASON_APERTURE_VIOLATION = 1u << 14,
  AMD_DBGAPI_WAVE_STOP_REASON_ILLEGAL_INSTRUCTION = 1u << 15,
  AMD_DBGAPI_WAVE_STOP_REASON_ECC_ERROR = 1u << 16,
  AMD_DBGAPI_WAVE_STOP_REASON_FATAL_HALT = 1u << 17,
} amd_dbgapi_wave_stop_reasons_t;

typedef enum {
  AMD_DBGAPI_RESUME_MODE_NORMAL = 0,
  AMD_DBGAPI_RESUME_MODE_SINGLE_STEP = 1,
} amd_dbgapi_resume_mode_t;

// The exceptions to deliver when a wave is resumed. The bits do not line up with the stop reasons:
// a memory violation is bit 13 there and bit 4 here, so a stop reason has to be translated before
// it goes to amd_dbgapi_wave_resume. In C++, two values joined by | need a cast back to the enum.
typedef enum {
  AMD_DBGAPI_EXCEPTION_NONE = 0,
  AMD_DBGAPI_EXCEPTION_WAVE_ABORT = 1u << 0,
  AMD_DBGAPI_EXCEPTION_WAVE_TRAP = 1u << 1,
  AMD_DBGAPI_EXCEPTION_WAVE_MATH_ERROR = 1u << 2,
  AMD_DBGAPI_EXCEPTION_WAVE_ILLEGAL_INSTRUCTION = 1u << 3,
  AMD_DBGAPI_EXCEPTION_WAVE_MEMORY_VIOLATION = 1u << 4,
  AMD_DBGAPI_EXCEPTION_WAVE_APERTURE_VIOLATION = 1u << 5,
} amd_dbgapi_exceptions_t;

typedef struct {
  size_t count;
  amd_dbgapi_watchpoint_id_t *watchpoint_ids;
} amd_dbgapi_watchpoint_list_t;

// A running wave can end right after it is listed, so a client must expect the invalid-wave status
// from later calls on a listed id and treat that wave as gone.
amd_dbgapi_status_t amd_dbgapi_process_wave_list(amd_dbgapi_process_id_t process_id, size_t *count,
                                                 amd_dbgapi_wave_id_t **waves, int *changed);
amd_dbgapi_status_t amd_dbgapi_wave_get_info(amd_dbgapi_wave_id_t wave, amd_dbgapi_wave_info_t query,
                                             size_t value_size, void *value);
// A request and not a wait: the stop itself is announced later by a wave-stop event. If the wave
// ends first, a command-terminated event comes instead, so a client must be ready for either.
amd_dbgapi_status_t amd_dbgapi_wave_stop(amd_dbgapi_wave_id_t wave);
// The wave must be stopped and its stop event acknowledged; statuses -19 and -21 stand for the two
// ways to miss that. Passing exceptions hands them on to the program's runtime, while none
// continues without raising them.
amd_dbgapi_status_t amd_dbgapi_wave_resume(amd_dbgapi_wave_id_t wave, amd_dbgapi_resume_mode_t resume_mode,
                                           amd_dbgapi_exceptions_t exceptions);
amd_dbgapi_status_t amd_dbgapi_wave_register_exists(amd_dbgapi_wave_id_t wave,
                                                    amd_dbgapi_register_id_t register_id,
                                                    amd_dbgapi_register_exists_t *exists);
// offset and value_size count bytes within the register: 4 and 4 pick the upper half of a 64-bit
// one, as the device is little-endian. The size goes in by value, so unlike the memory calls there
// is no partial count to look at.
amd_dbgapi_status_t amd_dbgapi_read_register(amd_dbgapi_wave_id_t wave, amd_dbgapi_register_id_t register_id,
                                             amd_dbgapi_size_t offset, amd_dbgapi_size_t value_size,
                                             void *value);
amd_dbgapi_status_t amd_dbgapi_write_register(amd_dbgapi_wave_id_t wave, amd_dbgapi_register_id_t register_id,
                                              amd_dbgapi_size_t offset, amd_dbgapi_size_t value_size,
                                              const void *value);

/* Memory.  */

amd_dbgapi_status_t amd_dbgapi_read_memory(amd_dbgapi_process_id_t process, amd_dbgapi_wave_id_t wave,
                                           amd_dbgapi_lane_id_t lane,
                                           amd_dbgapi_address_space_id_t address_space,
                                           amd_dbgapi_segment_address_t address,
                                           amd_dbgapi_size_t *value_size, void *value);
// value_size is also an output: it comes back as the bytes actually written, which can be fewer
// than asked, so a client must check it before counting the write as complete. wave and lane
// matter only as far as the address space depends on them.
amd_dbgapi_status_t amd_dbgapi_write_memory(amd_dbgapi_process_id_t process, amd_dbgapi_wave_id_t wave,
                                            amd_dbgapi_lane_id_t lane,
                                            amd_dbgapi_address_space_id_t address_space,
                                            amd_dbgapi_segment_address_t address,
                                            amd_dbgapi_size_t *value_size, const void *value);

/* Events.  */

typedef enum {
  AMD_DBGAPI_EVENT_KIND_NONE = 0,
  AMD_DBGAPI_EVENT_KIND_WAVE_STOP = 1,
  AMD_DBGAPI_EVENT_KIND_WAVE_COMMAND_TERMINATED = 2,
  AMD_DBGAPI_EVENT_KIND_CODE_OBJECT_LIST_UPDATED = 3,
  // Pairs with a HALT answer from amd_dbgapi_report_breakpoint_hit: the thread held there may now
  // go on, and the client-thread query names it.
  AMD_DBGAPI_EVENT_KIND_BREAKPOINT_RESUME = 4,
  AMD_DBGAPI_EVENT_KIND_RUNTIME = 8,
  AMD_DBGAPI_EVENT_KIND_QUEUE_ERROR = 9,
} amd_dbgapi_event_kind_t;

// Which queries apply depends on the event's kind: the wave query suits wave events and the
// runtime-state query suits runtime events. Look at the kind first, and expect the others to fail.
typedef enum {
  AMD_DBGAPI_EVENT_INFO_PROCESS = 1,
  AMD_DBGAPI_EVENT_INFO_KIND = 2,
  AMD_DBGAPI_EVENT_INFO_WAVE = 3,
  AMD_DBGAPI_EVENT_INFO_BREAKPOINT = 4,
  AMD_DBGAPI_EVENT_INFO_RUNTIME_STATE = 5,
  AMD_DBGAPI_EVENT_INFO_QUEUE = 6,
  AMD_DBGAPI_EVENT_INFO_CLIENT_THREAD = 7,
} amd_dbgapi_event_info_t;

typedef enum {
  AMD_DBGAPI_RUNTIME_STATE_LOADED_SUCCESS = 1,
  AMD_DBGAPI_RUNTIME_STATE_UNLOADED = 2,
  AMD_DBGAPI_RUNTIME_STATE_LOADED_ERROR_RESTRICTION = 3,
} amd_dbgapi_runtime_state_t;

/* PROCESS_ID none asks every attached process.  */
amd_dbgapi_status_t amd_dbgapi_process_next_pending_event(amd_dbgapi_process_id_t process_id,
                                                          amd_dbgapi_event_id_t *event_id,
                                                          amd_dbgapi_event_kind_t *kind);
amd_dbgapi_status_t amd_dbgapi_event_get_info(amd_dbgapi_event_id_t event_id, amd_dbgapi_event_info_t query,
                                              size_t value_size, void *value);
// The last step for each fetched event. Read its details before this call, as the id is no longer
// valid afterwards. Some actions wait for it, resuming a stopped wave among them, so an event left
// unacknowledged can hold the program up.
amd_dbgapi_status_t amd_dbgapi_event_processed(amd_dbgapi_event_id_t event_id);

/* Breakpoints the library asked the client for.  */

typedef enum {
  AMD_DBGAPI_BREAKPOINT_ACTION_RESUME = 1,
  AMD_DBGAPI_BREAKPOINT_ACTION_HALT = 2,
} amd_dbgapi_breakpoint_action_t;

// For a thread that hits a breakpoint placed through insert_breakpoint. RESUME lets the thread go
// on at once; HALT means it must be kept stopped until the matching breakpoint-resume event
// arrives.
amd_dbgapi_status_t amd_dbgapi_report_breakpoint_hit(amd_dbgapi_breakpoint_id_t breakpoint_id,
                                                     amd_dbgapi_client_thread_id_t client_thread_id,
                                                     amd_dbgapi_breakpoint_action_t *breakpoint_action);

/* Watchpoints.  */

typedef enum {
  // Not bits: 3 is read-modify-write alone and not load plus store, and all is 4, so kinds cannot
  // be joined with |.
  AMD_DBGAPI_WATCHPOINT_KIND_LOAD = 1,
  AMD_DBGAPI_WATCHPOINT_KIND_STORE_AND_RMW = 2,
  AMD_DBGAPI_WATCHPOINT_KIND_RMW = 3,
  AMD_DBGAPI_WATCHPOINT_KIND_ALL = 4,
} amd_dbgapi_watchpoint_kind_t;

typedef enum {
  AMD_DBGAPI_WATCHPOINT_INFO_PROCESS = 1,
  // Together with the size, this gives the range really watched. If 4 bytes at 0x1006 were widened
  // to 16 bytes at 0x1000, a write at 0x100c would stop the wave although it lies outside the
  // request, so a client has to compare the two ranges.
  AMD_DBGAPI_WATCHPOINT_INFO_ADDRESS = 2,
  AMD_DBGAPI_WATCHPOINT_INFO_SIZE = 3,
} amd_dbgapi_watchpoint_info_t;

/* The library may widen the range; the watched one is read back.  */
amd_dbgapi_status_t amd_dbgapi_set_watchpoint(amd_dbgapi_process_id_t process_id,
                                              amd_dbgapi_global_address_t address, amd_dbgapi_size_t size,
                                              amd_dbgapi_watchpoint_kind_t kind,
                                              amd_dbgapi_watchpoint_id_t *watchpoint_id);
// Gives the slot back. Watchpoints are a limited hardware resource: the process query for their
// count tells how many there are, and status -26 stands for none being free.
amd_dbgapi_status_t amd_dbgapi_remove_watchpoint(amd_dbgapi_watchpoint_id_t watchpoint_id);
amd_dbgapi_status_t amd_dbgapi_watchpoint_get_info(amd_dbgapi_watchpoint_id_t watchpoint_id,
                                                   amd_dbgapi_watchpoint_info_t query, size_t value_size,
                                                   void *value);

/* Displaced stepping.  */

amd_dbgapi_status_t amd_dbgapi_displaced_stepping_start(amd_dbgapi_wave_id_t wave,
                                                        const void *saved_instruction_bytes,
                                                        amd_dbgapi_displaced_stepping_id_t *displaced_stepping);
// For use once the wave has stopped again after stepping the copied instruction. It puts the pc
// where the original instruction would have left it and gives up the stepping buffer, which other
// waves may be short of.
amd_dbgapi_status_t amd_dbgapi_displaced_stepping_complete(amd_dbgapi_wave_id_t wave,
                                                           amd_dbgapi_displaced_stepping_id_t displaced_stepping);
}

// Setting up the stand-in from a test in the same process: the code
// objects it reports besides the runtime's (their handles count up from 1
// in the order added), all of the calling process.
namespace platform::dbgapi {
// The order of calls matters to a test that also uses FailQueries, which picks its object by
// handle: the second one added is handle 2.
void AddCodeObject(const char *uri, amd_dbgapi_global_address_t load_address);
void ClearCodeObjects();
// A code object whose queries fail: `load_address` or the URI.
void FailQueries(uint64_t handle, bool load_address, bool uri, bool process);
// The runtime state of the event that follows an attach to the calling
// process itself.
void SetRuntimeState(amd_dbgapi_runtime_state_t state);
}  // namespace platform::dbgapi
