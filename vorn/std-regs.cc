// The standard user registers "fp", "pc", "sp" and "ps": the
// architecture's own register where it has one, else a value computed
// from the frame.

#include "vorn/defs.h"

#include "vorn/frame.h"
#include "vorn/user-regs.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* A new value of TYPE holding the address ADDR.  */

static struct value *
address_value (struct vornarch *arch, struct type *type, CORE_ADDR addr)
{
  struct value *val = allocate_value (type);
  // The address goes through the architecture's own conversion because a target pointer may differ
  // from CORE_ADDR in size or representation.
  vornarch_address_to_pointer (arch, type, value_contents_raw (val).data (),
			       addr);
  return val;
}

// The baton is unused here and in the three functions below, which work from the frame alone.
static struct value *
value_of_builtin_frame_fp_reg (frame_info_ptr frame, const void *baton)
{
  struct vornarch *arch = get_frame_arch (frame);
  // Register numbers start at 0, so 0 passes this test and only a negative number leads to the
  // fallback.
  if (vornarch_deprecated_fp_regnum (arch) >= 0)
    return value_of_register (vornarch_deprecated_fp_regnum (arch), frame);
  // The fallback is typed as a data pointer, whereas the one for "pc" is a function pointer, since
  // it holds a code address.
  return address_value (arch, builtin_type (arch)->builtin_data_ptr,
			get_frame_base_address (frame));
}

static struct value *
value_of_builtin_frame_pc_reg (frame_info_ptr frame, const void *baton)
{
  struct vornarch *arch = get_frame_arch (frame);
  if (vornarch_pc_regnum (arch) >= 0)
    return value_of_register (vornarch_pc_regnum (arch), frame);
  return address_value (arch, builtin_type (arch)->builtin_func_ptr,
			get_frame_pc (frame));
}

// Unlike "fp" and "pc", this has no computed fallback: without a register number it raises an
// error.
static struct value *
value_of_builtin_frame_sp_reg (frame_info_ptr frame, const void *baton)
{
  struct vornarch *arch = get_frame_arch (frame);
  if (vornarch_sp_regnum (arch) >= 0)
    return value_of_register (vornarch_sp_regnum (arch), frame);
  // error throws and does not return, so no return statement is needed after it.
  error (_("Standard register ``$sp'' is not available for this target"));
}

static struct value *
value_of_builtin_frame_ps_reg (frame_info_ptr frame, const void *baton)
{
  struct vornarch *arch = get_frame_arch (frame);
  if (vornarch_ps_regnum (arch) >= 0)
    return value_of_register (vornarch_ps_regnum (arch), frame);
  error (_("Standard register ``$ps'' is not available for this target"));
}

void _initialize_frame_reg ();
void
_initialize_frame_reg ()
{
  // Only the function is registered here; the value is worked out later, for whichever frame is
  // passed in.
  user_reg_add_builtin ("fp", value_of_builtin_frame_fp_reg, nullptr);
  user_reg_add_builtin ("pc", value_of_builtin_frame_pc_reg, nullptr);
  user_reg_add_builtin ("sp", value_of_builtin_frame_sp_reg, nullptr);
  user_reg_add_builtin ("ps", value_of_builtin_frame_ps_reg, nullptr);
}
