// The architecture vector: one record of sizes, formats, register layout
// and method hooks per target architecture, read through one accessor per
// member, and the registry of architecture families that make them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"

#include <dis-asm.h>

#include "vorn/osabi.h"
#include "vornsupport/array-view.h"
#include "vornsupport/function-view.h"
#include "vornsupport/registry.h"
#include "vornsupport/signals.h"

struct agent_expr;
struct axs_value;
struct bp_target_info;
struct displaced_step_copy_insn_closure;
struct dwarf2_frame_state;
struct floatformat;
struct frame_id;
struct inferior;
struct mem_range;
struct minimal_symbol;
struct obj_section;
struct objfile;
struct obstack;
struct ravenscar_arch_ops;
struct readable_regcache;
struct regcache;
struct reggroup;
struct regset;
struct stap_parse_info;
struct symbol;
struct syscalls_info;
struct target_desc;
struct target_ops;
struct target_so_ops;
struct thread_info;
struct type;
struct ui_file;
struct ui_out;
struct value;
struct vornarch;
struct bfd_build_id;
struct tdesc_arch_data;
class frame_info_ptr;
class ptid_t;

namespace expr
{
class operation;
typedef std::unique_ptr<operation> operation_up;
}

/* The qualifier bits of a type variant (see vorntypes.h).  */
typedef unsigned type_instance_flags;

/* The state of a register in a register cache.  */
enum register_status : signed char;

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

/* Who sees the same memory at an address.  */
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

/* Small enumerations of the hook signatures.  */

enum call_dummy_location_type
{
  ON_STACK = 0,
  AT_ENTRY_POINT = 1,
};

enum class memtag_type
{
  logical = 0,
  allocation = 1,
};

enum return_value_convention
{
  RETURN_VALUE_REGISTER_CONVENTION = 0,
  RETURN_VALUE_STRUCT_CONVENTION = 1,
  RETURN_VALUE_ABI_RETURNS_ADDRESS = 2,
  RETURN_VALUE_ABI_PRESERVES_ADDRESS = 3,
};

enum function_call_return_method
{
  return_method_normal = 0,
  return_method_hidden_param = 1,
  return_method_struct = 2,
};

enum displaced_step_prepare_status : int
{
  DISPLACED_STEP_PREPARE_STATUS_OK = 0,
  DISPLACED_STEP_PREPARE_STATUS_CANT = 1,
  DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE = 2,
};

enum displaced_step_finish_status : int
{
  DISPLACED_STEP_FINISH_STATUS_OK = 0,
  DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED = 1,
};

enum info_proc_what : int
{
  IP_MINIMAL = 0,
  IP_MAPPINGS = 1,
  IP_STATUS = 2,
  IP_STAT = 3,
  IP_CMDLINE = 4,
  IP_EXE = 5,
  IP_CWD = 6,
  IP_FILES = 7,
  IP_ALL = 8,
};

using displaced_step_copy_insn_closure_up
  = std::unique_ptr<displaced_step_copy_insn_closure>;

/* Callbacks of the hooks.  */

/* One register set section of a core file: its name, the size supplied,
   the size collected, the register set, a description and the caller's
   data.  */
typedef void (iterate_over_regset_sections_cb)
  (const char *sect_name, int supply_size, int collect_size,
   const struct regset *regset, const char *human_name, void *cb_data);

/* One memory region for gcore; non-zero stops the walk.  */
typedef int (*find_memory_region_ftype) (CORE_ADDR addr, unsigned long size,
					 int read, int write, int exec,
					 int modified, bool memory_tagged,
					 void *data);

/* True stops the walk.  */
typedef vorn::function_view<bool (objfile *)>
  iterate_over_objfiles_in_search_order_cb_ftype;

typedef vorn::function_view<void (ULONGEST count)>
  read_core_file_mappings_pre_loop_ftype;
typedef vorn::function_view<void (int num, ULONGEST start, ULONGEST end,
				  ULONGEST file_ofs, const char *filename,
				  const bfd_build_id *build_id)>
  read_core_file_mappings_loop_ftype;

/* The base of a family's private data.  */
struct vornarch_tdep_base
{
  virtual ~vornarch_tdep_base () = default;
};

using vornarch_tdep_up = std::unique_ptr<vornarch_tdep_base>;

/* What an architecture is looked up by.  */
struct vornarch_info
{
  const struct bfd_arch_info *bfd_arch_info = nullptr;
  enum bfd_endian byte_order = BFD_ENDIAN_UNKNOWN;
  enum bfd_endian byte_order_for_code = BFD_ENDIAN_UNKNOWN;
  bfd *abfd = nullptr;
  struct tdesc_arch_data *tdesc_data = nullptr;
  enum vorn_osabi osabi = VORN_OSABI_UNKNOWN;
  const struct target_desc *target_desc = nullptr;
};

/* A node of a family's list of vectors.  */
struct vornarch_list
{
  struct vornarch *vornarch;
  struct vornarch_list *next;
};

typedef struct vornarch *(vornarch_init_ftype) (struct vornarch_info info,
						 struct vornarch_list *arches);
typedef void (vornarch_dump_tdep_ftype) (struct vornarch *vornarch,
					 struct ui_file *file);
typedef bool (vornarch_supports_arch_info_ftype)
  (const struct bfd_arch_info *);

/* The per-architecture data slots.  */
template<>
struct registry_accessor<vornarch>
{
  static registry<vornarch> *get (vornarch *arch);
};

/* The members, generated from vornarch-components.py.  */
#include "vorn/vornarch-gen.h"

/* The header of the vector.  */
extern const struct bfd_arch_info *vornarch_bfd_arch_info
  (struct vornarch *vornarch);
extern enum bfd_endian vornarch_byte_order (struct vornarch *vornarch);
extern enum bfd_endian vornarch_byte_order_for_code
  (struct vornarch *vornarch);
extern enum vorn_osabi vornarch_osabi (struct vornarch *vornarch);
extern const struct target_desc *vornarch_target_desc
  (struct vornarch *vornarch);

/* The family's private data, checked to be of type T.  */
extern vornarch_tdep_base *vornarch_tdep_1 (struct vornarch *vornarch);

template<typename TDepType>
static inline TDepType *
vornarch_tdep (struct vornarch *vornarch)
{
  vornarch_tdep_base *tdep = vornarch_tdep_1 (vornarch);
  TDepType *result = dynamic_cast<TDepType *> (tdep);
  vorn_assert (tdep == nullptr || result != nullptr);
  return result;
}

/* Raw plus pseudo registers.  */
extern int vornarch_num_cooked_regs (struct vornarch *vornarch);

/* vornarch_skip_prologue, or PC unchanged when that raises an error.  */
extern CORE_ADDR vornarch_skip_prologue_noexcept (struct vornarch *vornarch,
						  CORE_ADDR pc) noexcept;

/* Memory with the lifetime of VORNARCH.  */
extern struct obstack *vornarch_obstack (struct vornarch *vornarch);

/* A copy of STRING in VORNARCH's pool.  */
extern char *vornarch_obstack_strdup (struct vornarch *vornarch,
				      const char *string);

/* Lifetime.  */

/* A new vector with the creation defaults, for a family's init
   function.  */
extern struct vornarch *vornarch_alloc (const struct vornarch_info *info,
					vornarch_tdep_up tdep);

/* Free a vector an init function made and decided not to return.  */
extern void vornarch_free (struct vornarch *vornarch);

/* Every header field and member of VORNARCH, one "vornarch_dump: " line
   each, then the family's own dump.  */
extern void vornarch_dump (struct vornarch *vornarch, struct ui_file *file);

/* The "set debug arch" level: 1 traces the registry, 2 every accessor.  */
extern unsigned int vornarch_debug;

/* The registry of families.  */

extern void vornarch_register (enum bfd_architecture bfd_architecture,
			       vornarch_init_ftype *init,
			       vornarch_dump_tdep_ftype *dump_tdep = nullptr,
			       vornarch_supports_arch_info_ftype
				 *supports_arch_info = nullptr);

/* The first node of ARCHES whose vector matches INFO's architecture,
   byte order, OS ABI and target description.  */
extern struct vornarch_list *vornarch_list_lookup_by_info
  (struct vornarch_list *arches, const struct vornarch_info *info);

/* Fill the unset fields of INFO from the settings, the file, the target
   description and the defaults.  */
extern void vornarch_info_fill (struct vornarch_info *info);

/* The vector for INFO, made and adopted when new; null when no family
   accepts it.  */
extern struct vornarch *vornarch_find_by_info (struct vornarch_info info);

extern struct vornarch *vornarch_from_bfd (bfd *abfd);

/* The printable names of every machine a registered family offers.  */
extern std::vector<const char *> vornarch_printable_names ();

/* The machine numbers of the device generations of our own GPU, beside
   the public ones BFD names.  */
#define bfd_mach_amdgcn_gfx9k1 0x100
#define bfd_mach_amdgcn_gfx9k2 0x101
#define bfd_mach_amdgcn_gfx9k3 0x102

/* BFD's architecture entries, and the GPU machines BFD does not know.  */
extern const struct bfd_arch_info *vorn_lookup_arch
  (enum bfd_architecture arch, unsigned long machine);
extern const struct bfd_arch_info *vorn_scan_arch (const char *string);
extern std::vector<const char *> vorn_arch_list ();
