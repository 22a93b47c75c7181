// Requests of the driver's management device /dev/mkfd and their argument
// records.  The codes follow the Linux encoding _IOWR('M', nr, record): each
// record travels in both directions and its size is part of the code, so the
// static_asserts below pin both the code and the record layout.
#pragma once

#include <linux/ioctl.h>

#include <cstddef>
#include <cstdint>

// Lays out the data exchanged with the driver: a caller fills one record, passes its address to
// ioctl with the matching request code, and afterwards reads the fields marked out from the same
// record. Data of variable length, such as compute-unit masks and wave dumps, stays in a separate
// buffer whose address the record carries as a 64-bit integer. Groups can be looked up by
// indentifier or by group_id, while a vgpu is named by gpu_id together with vgpu_id. Nothing here
// runs; the checks are made at compile time, and the enumerations at the end give interface
// callers the same numbers under other names.
#define MKFD_IOCTL_BASE 'M'

// The fixed 32-bit underlying type matters because the enum is itself a field of the
// set-process-mode record, where it must take exactly four bytes.
enum kfd_process_run_mode : uint32_t {
  KFD_PROCESS_NONE_MODE = 0,
  KFD_PROCESS_GROUP_MODE = 1,
  KFD_PROCESS_VGPU_MODE = 2,
};

enum mkfd_update_vgpu_type : uint32_t {
  MKFD_UPDATE_VGPU_VRAM_LIMIT = 0,
  MKFD_UPDATE_VGPU_CU_MASK = 1,
};

struct mkfd_ioctl_set_process_mode_args {
  kfd_process_run_mode mode;
  // Fills bytes 4 to 7 so that the 64-bit field after it starts at offset 8; the other pad fields
  // placed before 64-bit members do the same.
  uint32_t pad0;
  uint64_t indentifier;
  uint32_t gpu_id;
  uint32_t pad1;
};

struct mkfd_ioctl_create_vgpu_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;       // pipe on the device
  uint64_t group_id;
  uint64_t indentifier;
  uint64_t vram_limit;    // bytes
  // Counts bits, not words or bytes: 64 here means two 32-bit words, so 8 bytes are read at
  // cu_mask_ptr.
  uint32_t num_cu_mask;   // bits at cu_mask_ptr, a positive multiple of 32
  uint32_t pad;
  // A user-space address held as an integer, which keeps the record 48 bytes long whatever the
  // caller's pointer size.
  uint64_t cu_mask_ptr;   // num_cu_mask / 32 words of 32 bits
};

struct mkfd_ioctl_destroy_vgpu_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;
};

// One record serves both kinds of update, with type telling the driver which is meant: the memory
// limit in vram_limit, or the mask described by num_cu_mask and cu_mask_ptr.
struct mkfd_ioctl_update_vgpu_args {
  uint32_t type;  // mkfd_update_vgpu_type
  uint32_t gpu_id;
  uint32_t vgpu_id;
  uint32_t pad0;
  uint64_t vram_limit;
  uint32_t num_cu_mask;
  uint32_t pad1;
  uint64_t cu_mask_ptr;
};

// Unlike the update and query records for groups, this one has no gpu_id, so creating a group
// names no device.
struct mkfd_ioctl_create_group_args {
  uint64_t indentifier;
  uint64_t vram_limit;
  uint64_t group_id;
};

struct mkfd_ioctl_destroy_group_args {
  uint64_t indentifier;
};

struct mkfd_ioctl_query_group_info_args {
  uint64_t indentifier;
  uint64_t vram_limit;  // out
  uint64_t vram_usage;  // out
  uint32_t gpu_id;
  // Shares the last eight bytes with gpu_id, so the record needs no padding. This is an answer
  // inside the record, separate from the return value of ioctl itself.
  int32_t result;       // out: non-zero when the group exists on the device
};

struct mkfd_ioctl_query_group_info_by_id_args {
  uint64_t group_id;
  uint64_t indentifier;  // out
  uint64_t vram_limit;   // out
  uint64_t vram_usage;   // out
  uint32_t gpu_id;
  int32_t result;        // out
};

// The compute units come back in two forms: a flat mask in the caller's buffer and a per-engine
// mask inside the record. The buffer's address and capacity must therefore be set before the call.
struct mkfd_ioctl_query_vgpu_info_args {
  uint32_t gpu_id;
  uint32_t vgpu_id;
  uint64_t vram_limit;   // out
  uint64_t vram_usage;   // out
  uint64_t group_id;     // out
  uint64_t indentifier;  // out
  uint32_t num_cu_mask;  // capacity of the buffer at cu_mask_ptr, in bits
  uint32_t pad;
  uint64_t cu_mask_ptr;  // filled by the driver
  // Holds up to 8 engines of 32 units each. Unit 5 of engine 2, for example, is se_mask[2] & (1u
  // << 5).
  uint32_t se_mask[8];   // out: bit c of word s = compute unit c of engine s
};

struct mkfd_ioctl_update_group_args {
  uint64_t indentifier;
  uint32_t gpu_id;
  uint32_t pad;
  uint64_t vram_limit;
};

struct mkfd_ioctl_get_wave_info_args {
  uint32_t gpu_id;
  uint32_t wave_count;    // out: records written
  uint64_t buffer;
  // One wave record takes 69696 bytes, so room for 10 waves means 696960 bytes here.
  uint64_t buffer_size;   // bytes
  uint32_t gpr;           // 1: include register contents
  uint32_t pad;
};

// One wave as the driver writes it into the buffer of GET_WAVE_INFO.
struct mkfd_wave_info_t {
  // Sixteen 32-bit fields run from here to exec_hi and fill 64 bytes, which is where vgprs begins.
  // All members are 32 bits wide, so the compiler inserts no gaps.
  uint32_t mode;
  uint32_t status;
  uint32_t trapsts;
  uint32_t hw_id;
  uint32_t gpr_alloc;
  uint32_t lds_alloc;
  uint32_t ib_sts;
  uint32_t pc_lo;
  uint32_t pc_hi;
  uint32_t inst_dw0;
  uint32_t inst_dw1;
  uint32_t ib_dbg0;
  uint32_t ib_dbg1;
  uint32_t m0;
  uint32_t exec_lo;
  uint32_t exec_hi;
  // Takes 65536 bytes, which puts sgprs at 65600; with 4096 bytes more the record reaches 69696.
  // At about 68 KiB each, arrays of these belong on the heap rather than the stack.
  uint32_t vgprs[16384];
  uint32_t sgprs[1024];
};

struct mkfd_ioctl_get_cu_busy_args {
  uint32_t gpu_id;
  // With no 64-bit member in the record, the array follows gpu_id directly at offset 4 and the
  // total is 36 bytes, not a multiple of 8.
  uint32_t se_mask[8];  // out: set bit = busy compute unit
};

struct mkfd_ioctl_get_available_mem_size_args {
  uint64_t available;  // out, bytes
  uint32_t gpu_id;
  uint32_t pad;
};

struct mkfd_ioctl_register_qxuds_space_args {
  uint32_t reserve;
};

struct mkfd_ioctl_create_qxuds_conn_args {
  // The descriptor belongs to the calling process and stays open until it is closed.
  int fd;  // out: descriptor of a socket connected to the device-manager service
};

struct mkfd_ioctl_atc_vmid_pasid_mapping_info_args {
  uint32_t gpu_id;
  uint8_t vmid;
  uint8_t pad;
  uint16_t pasid;  // out
};

struct mkfd_ioctl_regs_op_args {
  uint32_t gpu_id;
  // The four one-byte flags fill offsets 4 to 7 exactly. A fifth would push se_bank and everything
  // after it four bytes along.
  bool read;        // true: read into value; false: write value
  bool pm_pg_lock;
  bool use_bank;    // se_bank, sh_bank and instance_bank apply
  bool use_ring;    // me, pipe, queue and vmid apply
  uint32_t se_bank;
  uint32_t sh_bank;
  uint32_t instance_bank;
  uint32_t me;
  uint32_t pipe;
  uint32_t queue;
  uint32_t vmid;
  uint32_t reg;
  // Carries data in either direction: an input when read is false, the result when it is true.
  uint32_t value;
};

// Worked through: both directions give 0xC0000000, the 24-byte size adds 0x180000, 'M' adds 0x4D00
// and the number adds 1, making 0xC0184D01.
#define MKFD_IOC_SET_PROCESS_MODE _IOWR(MKFD_IOCTL_BASE, 0x01, struct mkfd_ioctl_set_process_mode_args)
#define MKFD_IOC_CREATE_VGPU _IOWR(MKFD_IOCTL_BASE, 0x02, struct mkfd_ioctl_create_vgpu_args)
#define MKFD_IOC_DESTROY_VGPU _IOWR(MKFD_IOCTL_BASE, 0x03, struct mkfd_ioctl_destroy_vgpu_args)
#define MKFD_IOC_UPDATE_VGPU _IOWR(MKFD_IOCTL_BASE, 0x04, struct mkfd_ioctl_update_vgpu_args)
#define MKFD_IOC_CREATE_GROUP _IOWR(MKFD_IOCTL_BASE, 0x05, struct mkfd_ioctl_create_group_args)
#define MKFD_IOC_DESTROY_GROUP _IOWR(MKFD_IOCTL_BASE, 0x06, struct mkfd_ioctl_destroy_group_args)
#define MKFD_IOC_QUERY_GROUP_INFO _IOWR(MKFD_IOCTL_BASE, 0x07, struct mkfd_ioctl_query_group_info_args)
#define MKFD_IOC_QUERY_VGPU_INFO _IOWR(MKFD_IOCTL_BASE, 0x08, struct mkfd_ioctl_query_vgpu_info_args)
#define MKFD_IOC_QUERY_GROUP_INFO_BY_ID \
  _IOWR(MKFD_IOCTL_BASE, 0x09, struct mkfd_ioctl_query_group_info_by_id_args)
// Request numbers are hexadecimal and not contiguous: the one after 0x09 is 0x10, which is 16, and
// 0x17 is not defined here either.
#define MKFD_IOC_UPDATE_GROUP _IOWR(MKFD_IOCTL_BASE, 0x10, struct mkfd_ioctl_update_group_args)
#define MKFD_IOC_GET_WAVE_INFO _IOWR(MKFD_IOCTL_BASE, 0x11, struct mkfd_ioctl_get_wave_info_args)
#define MKFD_IOC_GET_CU_BUSY _IOWR(MKFD_IOCTL_BASE, 0x12, struct mkfd_ioctl_get_cu_busy_args)
#define MKFD_IOC_GET_AVAILABLE_MEM_SIZE \
  _IOWR(MKFD_IOCTL_BASE, 0x13, struct mkfd_ioctl_get_available_mem_size_args)
#define MKFD_IOC_REGISTER_QXUDS_SPACE \
  _IOWR(MKFD_IOCTL_BASE, 0x14, struct mkfd_ioctl_register_qxuds_space_args)
#define MKFD_IOC_CREATE_QXUDS_CONN _IOWR(MKFD_IOCTL_BASE, 0x15, struct mkfd_ioctl_create_qxuds_conn_args)
#define MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO \
  _IOWR(MKFD_IOCTL_BASE, 0x16, struct mkfd_ioctl_atc_vmid_pasid_mapping_info_args)
#define MKFD_IOC_REGS_OP _IOWR(MKFD_IOCTL_BASE, 0x18, struct mkfd_ioctl_regs_op_args)

static_assert(sizeof(mkfd_ioctl_set_process_mode_args) == 24);
// Offsets are checked as well as sizes because swapping two members of equal width would leave
// both the size and the request code unchanged.
static_assert(offsetof(mkfd_ioctl_set_process_mode_args, indentifier) == 8);
static_assert(offsetof(mkfd_ioctl_set_process_mode_args, gpu_id) == 16);
static_assert(sizeof(mkfd_ioctl_create_vgpu_args) == 48);
static_assert(offsetof(mkfd_ioctl_create_vgpu_args, group_id) == 8);
static_assert(offsetof(mkfd_ioctl_create_vgpu_args, vram_limit) == 24);
static_assert(offsetof(mkfd_ioctl_create_vgpu_args, num_cu_mask) == 32);
static_assert(offsetof(mkfd_ioctl_create_vgpu_args, cu_mask_ptr) == 40);
static_assert(sizeof(mkfd_ioctl_destroy_vgpu_args) == 8);
static_assert(sizeof(mkfd_ioctl_update_vgpu_args) == 40);
static_assert(offsetof(mkfd_ioctl_update_vgpu_args, vgpu_id) == 8);
static_assert(offsetof(mkfd_ioctl_update_vgpu_args, vram_limit) == 16);
static_assert(offsetof(mkfd_ioctl_update_vgpu_args, num_cu_mask) == 24);
static_assert(offsetof(mkfd_ioctl_update_vgpu_args, cu_mask_ptr) == 32);
static_assert(sizeof(mkfd_ioctl_create_group_args) == 24);
static_assert(offsetof(mkfd_ioctl_create_group_args, group_id) == 16);
static_assert(sizeof(mkfd_ioctl_destroy_group_args) == 8);
static_assert(sizeof(mkfd_ioctl_query_group_info_args) == 32);
static_assert(offsetof(mkfd_ioctl_query_group_info_args, gpu_id) == 24);
static_assert(offsetof(mkfd_ioctl_query_group_info_args, result) == 28);
static_assert(sizeof(mkfd_ioctl_query_group_info_by_id_args) == 40);
static_assert(offsetof(mkfd_ioctl_query_group_info_by_id_args, vram_usage) == 24);
static_assert(offsetof(mkfd_ioctl_query_group_info_by_id_args, gpu_id) == 32);
static_assert(offsetof(mkfd_ioctl_query_group_info_by_id_args, result) == 36);
static_assert(sizeof(mkfd_ioctl_query_vgpu_info_args) == 88);
static_assert(offsetof(mkfd_ioctl_query_vgpu_info_args, indentifier) == 32);
static_assert(offsetof(mkfd_ioctl_query_vgpu_info_args, num_cu_mask) == 40);
static_assert(offsetof(mkfd_ioctl_query_vgpu_info_args, cu_mask_ptr) == 48);
static_assert(offsetof(mkfd_ioctl_query_vgpu_info_args, se_mask) == 56);
static_assert(sizeof(mkfd_ioctl_update_group_args) == 24);
static_assert(offsetof(mkfd_ioctl_update_group_args, gpu_id) == 8);
static_assert(offsetof(mkfd_ioctl_update_group_args, vram_limit) == 16);
static_assert(sizeof(mkfd_ioctl_get_wave_info_args) == 32);
static_assert(offsetof(mkfd_ioctl_get_wave_info_args, buffer) == 8);
static_assert(offsetof(mkfd_ioctl_get_wave_info_args, buffer_size) == 16);
static_assert(offsetof(mkfd_ioctl_get_wave_info_args, gpr) == 24);
static_assert(sizeof(mkfd_wave_info_t) == 69696);
static_assert(offsetof(mkfd_wave_info_t, exec_hi) == 60);
static_assert(offsetof(mkfd_wave_info_t, vgprs) == 64);
static_assert(offsetof(mkfd_wave_info_t, sgprs) == 65600);
static_assert(sizeof(mkfd_ioctl_get_cu_busy_args) == 36);
static_assert(sizeof(mkfd_ioctl_get_available_mem_size_args) == 16);
static_assert(offsetof(mkfd_ioctl_get_available_mem_size_args, gpu_id) == 8);
static_assert(sizeof(mkfd_ioctl_register_qxuds_space_args) == 4);
static_assert(sizeof(mkfd_ioctl_create_qxuds_conn_args) == 4);
static_assert(sizeof(mkfd_ioctl_atc_vmid_pasid_mapping_info_args) == 8);
static_assert(offsetof(mkfd_ioctl_atc_vmid_pasid_mapping_info_args, vmid) == 4);
static_assert(offsetof(mkfd_ioctl_atc_vmid_pasid_mapping_info_args, pasid) == 6);
static_assert(sizeof(mkfd_ioctl_regs_op_args) == 44);
static_assert(offsetof(mkfd_ioctl_regs_op_args, se_bank) == 8);
static_assert(offsetof(mkfd_ioctl_regs_op_args, reg) == 36);
static_assert(offsetof(mkfd_ioctl_regs_op_args, value) == 40);

static_assert(MKFD_IOC_SET_PROCESS_MODE == 0xC0184D01);
static_assert(MKFD_IOC_CREATE_VGPU == 0xC0304D02);
static_assert(MKFD_IOC_DESTROY_VGPU == 0xC0084D03);
static_assert(MKFD_IOC_UPDATE_VGPU == 0xC0284D04);
// This code, SET_PROCESS_MODE and UPDATE_GROUP all describe 24-byte records, so only the low byte
// tells them apart.
static_assert(MKFD_IOC_CREATE_GROUP == 0xC0184D05);
static_assert(MKFD_IOC_DESTROY_GROUP == 0xC0084D06);
static_assert(MKFD_IOC_QUERY_GROUP_INFO == 0xC0204D07);
static_assert(MKFD_IOC_QUERY_VGPU_INFO == 0xC0584D08);
static_assert(MKFD_IOC_QUERY_GROUP_INFO_BY_ID == 0xC0284D09);
static_assert(MKFD_IOC_UPDATE_GROUP == 0xC0184D10);
static_assert(MKFD_IOC_GET_WAVE_INFO == 0xC0204D11);
static_assert(MKFD_IOC_GET_CU_BUSY == 0xC0244D12);
static_assert(MKFD_IOC_GET_AVAILABLE_MEM_SIZE == 0xC0104D13);
static_assert(MKFD_IOC_REGISTER_QXUDS_SPACE == 0xC0044D14);
static_assert(MKFD_IOC_CREATE_QXUDS_CONN == 0xC0044D15);
static_assert(MKFD_IOC_ATC_VMID_PASID_MAPPING_INFO == 0xC0084D16);
static_assert(MKFD_IOC_REGS_OP == 0xC02C4D18);

// Interface-side enumerations; their values pass to the driver unchanged.
enum dmRunMode {
  // These values must stay equal to those of kfd_process_run_mode, with VDEV here standing where
  // VGPU stands there. C++ does not convert one enum to the other implicitly, so filling the mode
  // field takes a cast.
  DM_PROCESS_NONE_MODE = 0,
  DM_PROCESS_GROUP_MODE = 1,
  DM_PROCESS_VDEV_MODE = 2,
};

enum dmUpdateVdevType {
  // Numbered like mkfd_update_vgpu_type. The record's type field is a plain uint32_t, so these
  // convert to it without a cast.
  DM_UPDATE_VDEV_VRAM_LIMIT = 0,
  DM_UPDATE_VDEV_CU_MASK = 1,
};

enum DMKFD_HEAPTYPE : uint32_t {
  DM_HEAPTYPE_SYSTEM = 0,
  DM_HEAPTYPE_FRAME_BUFFER_PUBLIC = 1,
  DM_HEAPTYPE_FRAME_BUFFER_PRIVATE = 2,
  DM_HEAPTYPE_GPU_GDS = 3,
  DM_HEAPTYPE_GPU_LDS = 4,
  DM_HEAPTYPE_GPU_SCRATCH = 5,
  DM_HEAPTYPE_DEVICE_SVM = 6,
  DM_HEAPTYPE_MMIO_REMAP = 7,
  // The number of heap types above, 0 to 7, and not a type itself; a type added at the end takes 8
  // and moves this to 9.
  DM_HEAPTYPE_NUMHEAPTYPES = 8,
  // Not a count or a byte size but the largest 32-bit value, which fits because the underlying
  // type is unsigned.
  DM_HEAPTYPE_SIZE = 0xFFFFFFFF,
};
