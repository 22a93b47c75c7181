// The architecture vector: one record of sizes, formats and method hooks
// per target architecture, read through one accessor per member, and the
// registry of architecture families that make them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vornsupport/array-view.h"
#include "vornsupport/registry.h"

struct floatformat;
struct obstack;
struct type;
struct ui_file;
struct vornarch;

/* The qualifier bits of a type variant (see vorntypes.h).  */
typedef unsigned type_instance_flags;

/* GPU address spaces and SIMD lanes.  */

/* An address-space number; 0 is the default space.  */
typedef ULONGEST arch_addr_space_id;

struct arch_addr_space
{
  arch_addr_space (arch_addr_space_id id_, std::string name_)
    : id (id_), name (std::move (name_))
  {
  }

  const arch_addr_space_id id;
  std::string name;
};

enum address_scope
{
  ADDRESS_SCOPE_PROCESS = 0,
  ADDRESS_SCOPE_THREAD = 1,
  ADDRESS_SCOPE_LANE = 2,
};

/* Bit N set for lane N.  */
typedef uint64_t simd_lanes_mask_t;

/* An address range of a watched object.  */
struct addr_range
{
  CORE_ADDR start;
  size_t length;
};

/* What an architecture is looked up by.  */
struct vornarch_info
{
  const struct bfd_arch_info *bfd_arch_info = nullptr;
  enum bfd_endian byte_order = BFD_ENDIAN_UNKNOWN;
  enum bfd_endian byte_order_for_code = BFD_ENDIAN_UNKNOWN;
  bfd *abfd = nullptr;
};

/* The base of a family's private data.  */
struct vornarch_tdep_base
{
  virtual ~vornarch_tdep_base () = default;
};

using vornarch_tdep_up = std::unique_ptr<vornarch_tdep_base>;

/* A new vector with the creation defaults, for a family's init
   function.  */
extern struct vornarch *vornarch_alloc (const struct vornarch_info *info,
					vornarch_tdep_up tdep);

/* The per-architecture data slots.  */
template<>
struct registry_accessor<vornarch>
{
  static registry<vornarch> *get (vornarch *arch);
};

/* Memory with the lifetime of ARCH.  */
extern struct obstack *vornarch_obstack (struct vornarch *arch);

/* A copy of STRING in ARCH's pool.  */
extern char *vornarch_obstack_strdup (struct vornarch *arch,
				      const char *string);

/* The header of the vector.  */
extern const struct bfd_arch_info *vornarch_bfd_arch_info
  (struct vornarch *arch);
extern enum bfd_endian vornarch_byte_order (struct vornarch *arch);
extern enum bfd_endian vornarch_byte_order_for_code (struct vornarch *arch);

/* Type sizes and formats.  */
extern int vornarch_short_bit (struct vornarch *arch);
extern int vornarch_int_bit (struct vornarch *arch);
extern int vornarch_long_bit (struct vornarch *arch);
extern int vornarch_long_long_bit (struct vornarch *arch);
extern int vornarch_bfloat16_bit (struct vornarch *arch);
extern const struct floatformat **vornarch_bfloat16_format
  (struct vornarch *arch);
extern int vornarch_half_bit (struct vornarch *arch);
extern const struct floatformat **vornarch_half_format
  (struct vornarch *arch);
extern int vornarch_float_bit (struct vornarch *arch);
extern const struct floatformat **vornarch_float_format
  (struct vornarch *arch);
extern int vornarch_double_bit (struct vornarch *arch);
extern const struct floatformat **vornarch_double_format
  (struct vornarch *arch);
extern int vornarch_long_double_bit (struct vornarch *arch);
extern const struct floatformat **vornarch_long_double_format
  (struct vornarch *arch);
extern int vornarch_wchar_bit (struct vornarch *arch);
extern int vornarch_wchar_signed (struct vornarch *arch);
extern const struct floatformat **vornarch_floatformat_for_type
  (struct vornarch *arch, const char *name, int length);
extern int vornarch_ptr_bit (struct vornarch *arch);
extern int vornarch_addr_bit (struct vornarch *arch);
extern int vornarch_dwarf2_addr_size (struct vornarch *arch);
extern int vornarch_char_signed (struct vornarch *arch);

/* Address spaces.  */
extern arch_addr_space_id vornarch_address_space_id_from_core_address
  (struct vornarch *arch, CORE_ADDR address);
extern CORE_ADDR vornarch_segment_address_from_core_address
  (struct vornarch *arch, CORE_ADDR address);
extern bool vornarch_address_spaces_p (struct vornarch *arch);
extern vorn::array_view<const arch_addr_space> vornarch_address_spaces
  (struct vornarch *arch);

/* Type support.  */
extern bool vornarch_address_class_type_flags_to_name_p
  (struct vornarch *arch);
extern const char *vornarch_address_class_type_flags_to_name
  (struct vornarch *arch, type_instance_flags type_flags);
extern bool vornarch_address_class_name_to_type_flags_p
  (struct vornarch *arch);
extern bool vornarch_address_class_name_to_type_flags
  (struct vornarch *arch, const char *name,
   type_instance_flags *type_flags_ptr);
extern int vornarch_addressable_memory_unit_size (struct vornarch *arch);
extern ULONGEST vornarch_type_align (struct vornarch *arch, struct type *type);

/* Setters, for a family's init function.  */
extern void set_vornarch_ptr_bit (struct vornarch *arch, int ptr_bit);
extern void set_vornarch_addr_bit (struct vornarch *arch, int addr_bit);

typedef arch_addr_space_id (vornarch_address_space_id_from_core_address_ftype)
  (CORE_ADDR address);
extern void set_vornarch_address_space_id_from_core_address
  (struct vornarch *arch,
   vornarch_address_space_id_from_core_address_ftype *hook);
typedef CORE_ADDR (vornarch_segment_address_from_core_address_ftype)
  (CORE_ADDR address);
extern void set_vornarch_segment_address_from_core_address
  (struct vornarch *arch,
   vornarch_segment_address_from_core_address_ftype *hook);
typedef vorn::array_view<const arch_addr_space>
  (vornarch_address_spaces_ftype) (struct vornarch *arch);
extern void set_vornarch_address_spaces (struct vornarch *arch,
					 vornarch_address_spaces_ftype *hook);

/* Every method and constant of ARCH, one "vornarch_dump: " line each.  */
extern void vornarch_dump (struct vornarch *arch, ui_file *file);
