// The GPU architecture: one vector per device generation, built from
// what the device debugger library reports of its registers, register
// types, instructions and address spaces.
#pragma once

#include <unordered_map>
#include <vector>

#include "vorn/defs.h"
#include "vorn/vornarch.h"
#include "platform/dbgapi/dbgapi.h"

struct type;

/* Core addresses carry the address space in their top byte.  */
#define AMDGPU_ADDRESS_SPACE_BIT_OFFSET 56
#define AMDGPU_ADDRESS_SPACE_MASK 0xFF00000000000000ull

/* DWARF address classes of pointer types.  */
enum
{
  DWARF_GLOBAL_ADDR_CLASS = 0,
  DWARF_GENERIC_ADDR_CLASS = 1,
  DWARF_LOCAL_ADDR_CLASS = 3,
  DWARF_PRIVATE_LANE_ADDR_CLASS = 5,
};

struct register_id_hash
{
  size_t operator() (const amd_dbgapi_register_id_t &id) const
  {
    return std::hash<uint64_t> () (id.handle);
  }
};

struct register_id_equal_to
{
  bool operator() (const amd_dbgapi_register_id_t &a,
		   const amd_dbgapi_register_id_t &b) const
  {
    return a.handle == b.handle;
  }
};

struct amdgpu_vornarch_tdep : vornarch_tdep_base
{
  ~amdgpu_vornarch_tdep () override;

  /* As the library returned them; freed with free.  */
  vorn_byte *breakpoint_instruction_bytes = nullptr;
  size_t breakpoint_instruction_size = 0;
  /* By register number.  */
  std::vector<amd_dbgapi_register_id_t> register_ids;
  std::unordered_map<amd_dbgapi_register_id_t, int, register_id_hash,
		     register_id_equal_to> regnum_map;
  std::unordered_map<std::string, amd_dbgapi_register_class_id_t>
    register_class_map;
  /* Made on first use; owned by the architecture's pool.  */
  std::vector<struct type *> register_types;
  std::vector<arch_addr_space> address_spaces;
  std::vector<amd_dbgapi_register_properties_t> register_properties;
  std::vector<int> dwarf_regnum_to_vorn_regnum;
  std::vector<std::string> register_names;
};

extern bool is_amdgpu_arch (struct vornarch *arch);
extern amdgpu_vornarch_tdep *get_amdgpu_vornarch_tdep (struct vornarch *arch);

/* The library's architecture of ARCH's machine, or false.  */
extern bool amdgpu_architecture_id (struct vornarch *arch,
				    amd_dbgapi_architecture_id_t *id);

/* Address spaces in core addresses.  */
extern CORE_ADDR amdgpu_segment_address_to_core_address
  (arch_addr_space_id address_space_id, CORE_ADDR address);
extern arch_addr_space_id amdgpu_address_space_id_from_core_address
  (CORE_ADDR addr);
extern CORE_ADDR amdgpu_segment_address_from_core_address (CORE_ADDR addr);

/* The register type hook and its parts.  */
extern struct type *amdgpu_register_type (struct vornarch *arch, int regnum);
extern ULONGEST try_strtoulst (std::string_view text);
/* The debugger type of the library's type string TEXT.  */
extern struct type *amdgpu_register_type_from_string (struct vornarch *arch,
						      std::string_view text);

/* The wave's lane counts and active lanes.  */
extern int amdgpu_supported_lanes_count (struct vornarch *arch,
					 thread_info *thread);
extern int amdgpu_used_lanes_count (struct vornarch *arch, thread_info *thread);
extern simd_lanes_mask_t amdgpu_active_lanes_mask (struct vornarch *arch,
						   thread_info *thread);
