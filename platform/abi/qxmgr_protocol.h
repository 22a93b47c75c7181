/*
 * The device-manager protocol between qxmgr and its clients (qx-smi, libqxdmi,
 * the thunk library's client and the fault-management client).
 *
 * Every message is a 16-byte Command header followed by exactly data_size
 * payload bytes; messages follow each other on an AF_UNIX stream socket bound
 * to the abstract name QXMGR_SOCKET_NAME.  All integers are little-endian.
 * The header compiles as C and as C++ so that every party shares one layout.
 */
#ifndef QXMGR_PROTOCOL_H_
#define QXMGR_PROTOCOL_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define QXMGR_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#define QXMGR_INLINE inline
extern "C" {
#else
#define QXMGR_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#define QXMGR_INLINE static inline
#endif

/* Abstract socket name: sun_path holds a zero byte, then these bytes. */
#define QXMGR_SOCKET_NAME "maravel_zmu_uds_abstract_socket"

/* First four bytes of every message (0x63 0x6D 0x78 0x71 on the stream). */
#define QXMGR_CMD_MAGIC 0x71786D63

/* Size of the header that precedes every payload. */
#define QXMGR_CMD_HEADER_SIZE 16
/* A client gives a reply up when no byte of it arrives for this long. */
#define QXMGR_REPLY_TIMEOUT_MS 120000

typedef enum FromType {
  FROM_TYPE_UNKNOWN = -1, /* never sent: a client that has not spoken yet */
  FROM_TYPE_COMPUTE = 0,  /* a GPU program; counted by the process limit */
  FROM_TYPE_CLI = 1,
  FROM_TYPE_SERVER = 2,   /* every reply and every pushed record */
  FROM_TYPE_SMI = 3,
  FROM_TYPE_QFM = 4,      /* the fault-management client */
} FromType;

/* Codes 3, 6 and 7 are not assigned. */
typedef enum CommandType {
  CTYPE_ERROR_COMMAND = 0,
  CTYPE_INVALID_COMMAND = 1,
  CTYPE_GET_TOPO_INFO = 2,
  CTYPE_SET_ECC_MODE = 4,
  CTYPE_GET_ECC_MODE = 5,
  CTYPE_LOAD_DRIVER = 8,
  CTYPE_UNLOAD_DRIVER = 9,
  CTYPE_SET_AUTO_LOAD_DRIVER = 10,
  CTYPE_GET_AUTO_LOAD_DRIVER = 11,
  CTYPE_SET_DRIVER_PARAMS = 12,
  CTYPE_GET_DRIVER_PARAMS = 13,
  CTYPE_GET_EXCEPTION_INFO = 14,
  CTYPE_CREATE_VGPU = 15,
  CTYPE_DESTROY_VGPU = 16,
  CTYPE_QUERY_VGPU = 17,
  CTYPE_SET_ECC_STATUS = 18,
  CTYPE_GET_ECC_STATUS = 19,
  CTYPE_CHECK_VERSION = 20,
  CTYPE_SET_MAX_PROCESS_COUNT = 21,
  CTYPE_SET_PROCESS_INFO = 22,
  CTYPE_GET_PROCESS_INFO = 23,
  CTYPE_GET_SYSTEM_MODE = 24,
  CTYPE_SET_MEMIO_VOLTAGE = 25,
  CTYPE_GET_MEMIO_VOLTAGE = 26,
} CommandType;

/* The largest assigned command code. */
#define QXMGR_CTYPE_MAX CTYPE_GET_MEMIO_VOLTAGE

typedef enum SrvStatus {
  SRV_STATUS_SUCCESS = 0,
  SRV_STATUS_TOPO_NOT_INIT = 1,
  SRV_STATUS_LOAD_CFG_ERROR = 2,
  SRV_STATUS_SAVE_CFG_ERROR = 3,
  SRV_STATUS_LOAD_DEV_ERROR = 4,
  SRV_STATUS_LOAD_DRIVER_ERROR = 5,
  SRV_STATUS_UNLOAD_DRIVER_ERROR = 6,
  SRV_STATUS_MALLOC_ERROR = 7,
  SRV_STATUS_NO_DEVICE_FOUND = 8,
  SRV_STATUS_DEVICE_USED = 9,
  SRV_STATUS_DEVICE_INCOMPATIBLE = 10,
  SRV_STATUS_ECC_INCOMPATIBLE = 11,
  SRV_STATUS_ECC_MODE_INVALID = 12,
  SRV_STATUS_ECC_NOT_SUPPORT = 13,
  SRV_STATUS_ECC_GET_ERROR = 14,
  SRV_STATUS_ECC_SET_ERROR = 15,
  SRV_STATUS_CREATE_VGPU_ERROR = 16,
  SRV_STATUS_DESTROY_VGPU_ERROR = 17,
  SRV_STATUS_QUERY_VGPU_ERROR = 18,
  SRV_STATUS_UNSUPPORT_OPERATION = 19,
  SRV_STATUS_VERSION_MISMATCH = 20,
  SRV_STATUS_NOT_FOUND_PROCESS = 21,
  SRV_STATUS_EXCEED_PROC_LIMIT = 22,
  SRV_STATUS_INVALID_VALUE = 23,
  SRV_STATUS_MEMIOVOL_SET_ERROR = 24,
  SRV_STATUS_MEMIOVOL_GET_ERROR = 25,
  SRV_STATUS_DEVICE_NUM_INVALID = 26,
} SrvStatus;

#define QXMGR_SRV_STATUS_MAX SRV_STATUS_DEVICE_NUM_INVALID

typedef enum SystemMode {
  SYSTEM_MODE_NONE = 0,
  SYSTEM_MODE_MIG = 1,
} SystemMode;

typedef enum EccMode {
  ECC_INVALID = -1,
  ECC_ON = 0,
  ECC_OFF = 1,
  ECC_OFF_STABLE = 2,
} EccMode;

typedef enum MemIOVol {
  MEMIO_INVALID = -1,
  MEMIO_1250MV = 1,
  MEMIO_1350MV = 2,
  MEMIO_DEFAULT = 255,
} MemIOVol;

/* Message header; cmd_data is the first of data_size payload bytes.  The
 * zero-length array (rather than a flexible one) lets a Command header be a
 * member of other records. */
typedef struct Command {
  int32_t header;    /* QXMGR_CMD_MAGIC */
  int32_t from_pid;  /* sender's getpid(); informational only */
  int16_t from_type; /* FromType */
  int16_t cmd_type;  /* CommandType */
  int32_t data_size; /* payload bytes that follow the header */
  char cmd_data[0];
} Command;

/* Request of CTYPE_CREATE_VGPU. */
typedef struct vgpu_create_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;
  uint64_t group_id;
  uint64_t indentifier;
  uint64_t vram_limit;
  uint32_t num_cu_mask; /* valid bits in cu_mask, a multiple of 32 */
  uint32_t cu_mask[4];
} vgpu_create_args;

/* Request of CTYPE_DESTROY_VGPU. */
typedef struct vgpu_destroy_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;
  uint32_t num_cu_mask;
  uint32_t cu_mask[4];
} vgpu_destroy_args;

/* Request and reply of CTYPE_QUERY_VGPU. */
typedef struct vgpu_query_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;
  uint64_t vram_limit;
  uint64_t vram_usage;
  uint64_t group_id;
  uint64_t indentifier;
  uint32_t num_cu_mask;
  uint32_t cu_mask[4];
  uint32_t se_mask[8]; /* one word per shader engine */
} vgpu_query_args;

/* The partition a process runs in; -1 in every field means "not set". */
typedef struct process_info {
  int32_t gpu_id;
  int32_t gi_id;
  int32_t ci_id;
} process_info;

/* One device exception record (reply of CTYPE_GET_EXCEPTION_INFO, and push). */
typedef struct ExceptionMsg {
  uint32_t gpu_id;
  int32_t xid;    /* -1 when the event has no exception number */
  char msg[128];  /* at most 127 characters, zero-terminated and zero-filled */
} ExceptionMsg;

/* Payload of CTYPE_SET_MEMIO_VOLTAGE; also one entry of the GET reply. */
typedef struct memio_voltage_args {
  int32_t dev_index;
  int32_t voltage; /* MemIOVol */
} memio_voltage_args;

QXMGR_STATIC_ASSERT(sizeof(Command) == QXMGR_CMD_HEADER_SIZE, "Command header is 16 bytes");
QXMGR_STATIC_ASSERT(offsetof(Command, header) == 0, "Command.header");
QXMGR_STATIC_ASSERT(offsetof(Command, from_pid) == 4, "Command.from_pid");
QXMGR_STATIC_ASSERT(offsetof(Command, from_type) == 8, "Command.from_type");
QXMGR_STATIC_ASSERT(offsetof(Command, cmd_type) == 10, "Command.cmd_type");
QXMGR_STATIC_ASSERT(offsetof(Command, data_size) == 12, "Command.data_size");
QXMGR_STATIC_ASSERT(offsetof(Command, cmd_data) == 16, "Command.cmd_data");

QXMGR_STATIC_ASSERT(sizeof(vgpu_create_args) == 56, "vgpu_create_args");
QXMGR_STATIC_ASSERT(offsetof(vgpu_create_args, group_id) == 8, "vgpu_create_args.group_id");
QXMGR_STATIC_ASSERT(offsetof(vgpu_create_args, indentifier) == 16, "vgpu_create_args.indentifier");
QXMGR_STATIC_ASSERT(offsetof(vgpu_create_args, vram_limit) == 24, "vgpu_create_args.vram_limit");
QXMGR_STATIC_ASSERT(offsetof(vgpu_create_args, num_cu_mask) == 32, "vgpu_create_args.num_cu_mask");
QXMGR_STATIC_ASSERT(offsetof(vgpu_create_args, cu_mask) == 36, "vgpu_create_args.cu_mask");

QXMGR_STATIC_ASSERT(sizeof(vgpu_destroy_args) == 28, "vgpu_destroy_args");
QXMGR_STATIC_ASSERT(offsetof(vgpu_destroy_args, num_cu_mask) == 8, "vgpu_destroy_args.num_cu_mask");
QXMGR_STATIC_ASSERT(offsetof(vgpu_destroy_args, cu_mask) == 12, "vgpu_destroy_args.cu_mask");

QXMGR_STATIC_ASSERT(sizeof(vgpu_query_args) == 96, "vgpu_query_args");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, vram_limit) == 8, "vgpu_query_args.vram_limit");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, vram_usage) == 16, "vgpu_query_args.vram_usage");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, group_id) == 24, "vgpu_query_args.group_id");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, indentifier) == 32, "vgpu_query_args.indentifier");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, num_cu_mask) == 40, "vgpu_query_args.num_cu_mask");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, cu_mask) == 44, "vgpu_query_args.cu_mask");
QXMGR_STATIC_ASSERT(offsetof(vgpu_query_args, se_mask) == 60, "vgpu_query_args.se_mask");

QXMGR_STATIC_ASSERT(sizeof(process_info) == 12, "process_info");
QXMGR_STATIC_ASSERT(sizeof(ExceptionMsg) == 136, "ExceptionMsg");
QXMGR_STATIC_ASSERT(offsetof(ExceptionMsg, xid) == 4, "ExceptionMsg.xid");
QXMGR_STATIC_ASSERT(offsetof(ExceptionMsg, msg) == 8, "ExceptionMsg.msg");
QXMGR_STATIC_ASSERT(sizeof(memio_voltage_args) == 8, "memio_voltage_args");
QXMGR_STATIC_ASSERT(sizeof(int) == 4, "int32 payloads are C ints");

/* Fixed text of a SrvStatus; the range test is unsigned, so negative values
 * fall through to the generic text. */
QXMGR_INLINE const char *GetQxmgrErrorString(SrvStatus status) {
  static const char *const kTexts[] = {
      "Success",
      "Topology is not initialized",
      "Load config failed",
      "Save config failed",
      "Load devices failed",
      "Load driver failed",
      "Unload driver failed",
      "Malloc failed",
      "No device is found",
      "Devices is used",
      "Devices incompatible",
      "Ecc mode incompatible",
      "Ecc mode is invalid",
      "Device is not support ecc set",
      "Get ecc failed",
      "Set ecc failed",
      "Create vgpu failed",
      "Destroy vgpu failed",
      "Query vgpu failed",
      "Unsupported operation",
      "Version mismatch",
      "Not found process",
      "Exceed maximum porcess limit",
      "Invalid value",
      "Set memio voltage failed",
      "Get memio voltage failed",
      "Device number is invalid",
  };
  QXMGR_STATIC_ASSERT(sizeof(kTexts) / sizeof(kTexts[0]) == QXMGR_SRV_STATUS_MAX + 1,
                      "one text per status");
  if ((uint32_t)status > (uint32_t)QXMGR_SRV_STATUS_MAX)
    return "A generic error has occurred";
  return kTexts[(uint32_t)status];
}

/* The requests the service takes only from a privileged client (root, or
 * a member of its configured admin group); others are answered with
 * SRV_STATUS_UNSUPPORT_OPERATION. */
QXMGR_INLINE int QxmgrIsPrivilegedCommand(int cmd_type) {
  switch (cmd_type) {
    case CTYPE_SET_ECC_MODE:
    case CTYPE_LOAD_DRIVER:
    case CTYPE_UNLOAD_DRIVER:
    case CTYPE_SET_AUTO_LOAD_DRIVER:
    case CTYPE_SET_DRIVER_PARAMS:
    case CTYPE_CREATE_VGPU:
    case CTYPE_DESTROY_VGPU:
    case CTYPE_SET_ECC_STATUS:
    case CTYPE_SET_MAX_PROCESS_COUNT:
    case CTYPE_SET_MEMIO_VOLTAGE:
      return 1;
    default:
      return 0;
  }
}

/* Log name of a command code; unassigned and negative codes are "unknown". */
QXMGR_INLINE const char *QxmgrCommandName(int cmd_type) {
  switch (cmd_type) {
    case CTYPE_ERROR_COMMAND: return "error";
    case CTYPE_INVALID_COMMAND: return "invalid";
    case CTYPE_GET_TOPO_INFO: return "get_topo_info";
    case CTYPE_SET_ECC_MODE: return "set_ecc_mode";
    case CTYPE_GET_ECC_MODE: return "get_ecc_mode";
    case CTYPE_LOAD_DRIVER: return "load_driver";
    case CTYPE_UNLOAD_DRIVER: return "unload_driver";
    case CTYPE_SET_AUTO_LOAD_DRIVER: return "set_auto_load_driver";
    case CTYPE_GET_AUTO_LOAD_DRIVER: return "get_auto_load_driver";
    case CTYPE_SET_DRIVER_PARAMS: return "set_driver_params";
    case CTYPE_GET_DRIVER_PARAMS: return "get_driver_params";
    case CTYPE_GET_EXCEPTION_INFO: return "get_exception_info";
    case CTYPE_CREATE_VGPU: return "create_vgpu";
    case CTYPE_DESTROY_VGPU: return "destroy_vgpu";
    case CTYPE_QUERY_VGPU: return "query_vgpu";
    case CTYPE_SET_ECC_STATUS: return "set_ecc_status";
    case CTYPE_GET_ECC_STATUS: return "get_ecc_status";
    case CTYPE_CHECK_VERSION: return "check_version";
    case CTYPE_SET_MAX_PROCESS_COUNT: return "set_max_process_count";
    case CTYPE_SET_PROCESS_INFO: return "set_process_info";
    case CTYPE_GET_PROCESS_INFO: return "get_process_info";
    case CTYPE_GET_SYSTEM_MODE: return "get_system_mode";
    case CTYPE_SET_MEMIO_VOLTAGE: return "set_memio_voltage";
    case CTYPE_GET_MEMIO_VOLTAGE: return "get_memio_voltage";
    default: return "unknown";
  }
}

/* True for the codes of the command table (0 to 26 without 3, 6 and 7). */
QXMGR_INLINE int QxmgrIsAssignedCommand(int cmd_type) {
  return cmd_type >= 0 && cmd_type <= QXMGR_CTYPE_MAX && cmd_type != 3 && cmd_type != 6 &&
         cmd_type != 7;
}

#ifdef __cplusplus
}  /* extern "C" */
#endif

#endif /* QXMGR_PROTOCOL_H_ */
