// Frame unwinders: the per-architecture list of unwinders, the helpers
// that make the caller's register values, and the default unwinding of
// the PC and stack pointer.

#include "vorn/defs.h"
#include "vorn/frame-unwind.h"

#include <unordered_map>
#include <vector>

#include "vorn/dwarf2/frame-tailcall.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/regcache.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* The unwinders of each architecture, in the order they are tried.
   Architectures live as long as the debugger.  */
static std::unordered_map<vornarch *, std::vector<const frame_unwind *>> &
unwinder_lists ()
{
  static std::unordered_map<vornarch *, std::vector<const frame_unwind *>>
    lists;
  return lists;
}

/* ARCH's table, which starts with the unwinders every architecture
   has.  */
static std::vector<const frame_unwind *> &
unwinder_table (struct vornarch *arch)
{
  auto inserted = unwinder_lists ().try_emplace (arch);
  if (inserted.second)
    inserted.first->second.push_back (&dwarf2_tailcall_frame_unwind);
  return inserted.first->second;
}

enum unwind_stop_reason
default_frame_unwind_stop_reason (frame_info_ptr this_frame, void **this_cache)
{
  return UNWIND_NO_REASON;
}

void
frame_unwind_append_unwinder (struct vornarch *arch,
			      const struct frame_unwind *unwinder)
{
  unwinder_table (arch).push_back (unwinder);
}

const std::vector<const frame_unwind *> &
frame_unwinders (struct vornarch *arch)
{
  return unwinder_table (arch);
}

struct value *
frame_unwind_got_register (frame_info_ptr this_frame, int regnum,
			   int new_regnum)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *reg_val = allocate_value_lazy (register_type (arch, new_regnum));
  VALUE_LVAL (reg_val) = lval_register;
  VALUE_REGNUM (reg_val) = new_regnum;
  value_context (reg_val).next_frame_id
    = get_frame_id (get_next_frame_sentinel_okay (this_frame));
  VALUE_REGNUM (reg_val) = new_regnum;
  return reg_val;
}

struct value *
frame_unwind_got_optimized (frame_info_ptr this_frame, int regnum)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *val = allocate_optimized_out_value (register_type (arch, regnum));
  VALUE_LVAL (val) = lval_register;
  VALUE_REGNUM (val) = regnum;
  value_context (val).next_frame_id
    = get_frame_id (get_next_frame_sentinel_okay (this_frame));
  return val;
}

struct value *
frame_unwind_got_memory (frame_info_ptr this_frame, int regnum, CORE_ADDR addr)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *v = value_at_lazy (register_type (arch, regnum), addr);
  set_value_stack (v, 1);
  return v;
}

struct value *
frame_unwind_got_constant (frame_info_ptr this_frame, int regnum, ULONGEST val)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *v = allocate_value (register_type (arch, regnum));
  store_unsigned_integer (value_contents_writeable (v).data (),
			  register_size (arch, regnum),
			  vornarch_byte_order (arch), val);
  return v;
}

struct value *
frame_unwind_got_bytes (frame_info_ptr this_frame, int regnum,
			const vorn_byte *buf)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *v = allocate_value (register_type (arch, regnum));
  memcpy (value_contents_raw (v).data (), buf, register_size (arch, regnum));
  return v;
}

struct value *
frame_unwind_got_address (frame_info_ptr this_frame, int regnum,
			  CORE_ADDR addr)
{
  vornarch *arch = get_frame_arch (this_frame);
  value *v = allocate_value (register_type (arch, regnum));
  pack_long (value_contents_writeable (v).data (), register_type (arch, regnum),
	     addr);
  return v;
}

CORE_ADDR
default_unwind_pc (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  int pc_regnum = vornarch_pc_regnum (vornarch);
  if (pc_regnum < 0)
    error (_("This architecture has no PC register."));
  ULONGEST pc = frame_unwind_register_unsigned (next_frame, pc_regnum);
  return vornarch_addr_bits_remove (vornarch, pc);
}

CORE_ADDR
default_unwind_sp (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  int sp_regnum = vornarch_sp_regnum (vornarch);
  if (sp_regnum < 0)
    error (_("This architecture has no stack-pointer register."));
  return frame_unwind_register_unsigned (next_frame, sp_regnum);
}
