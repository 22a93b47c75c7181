// Frame services without a live program: no frames exist.

#include "vorn/defs.h"
#include "vorn/frame.h"

#include "vorn/symtab.h"

const struct frame_id null_frame_id = {};

bool
frame_id::operator== (const frame_id &r) const
{
  return (stack_status != 0 && r.stack_status != 0
	  && stack_addr == r.stack_addr
	  && code_addr_p == r.code_addr_p
	  && (!code_addr_p || code_addr == r.code_addr)
	  && special_addr_p == r.special_addr_p
	  && (!special_addr_p || special_addr == r.special_addr));
}

bool
frame_id_p (frame_id l)
{
  return l.stack_status != 0;
}

bool
has_stack_frames ()
{
  return false;
}

bool
get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc)
{
  /* No frames exist yet.  */
  return false;
}

bool
get_frame_address_in_block_if_available (frame_info_ptr frame, CORE_ADDR *pc)
{
  return false;
}

int
frame_inlined_callees (frame_info_ptr frame)
{
  return 0;
}

frame_info_ptr
get_prev_frame (frame_info_ptr frame)
{
  return nullptr;
}

frame_info_ptr
deprecated_safe_get_selected_frame ()
{
  return nullptr;
}

enum language
get_frame_language (frame_info_ptr frame)
{
  return language_unknown;
}

frame_info_ptr
get_selected_frame (const char *message)
{
  error (("%s"), message != nullptr ? message : _("No stack."));
}

const struct block *
get_selected_block (CORE_ADDR *pc)
{
  return nullptr;
}

int
user_reg_map_name_to_regnum (struct vornarch *arch, const char *name, int len)
{
  /* No architecture describes its registers yet.  */
  return -1;
}

struct value *
value_of_register (int regnum, frame_info_ptr frame)
{
  error (_("No registers."));
}

struct vornarch *
get_frame_arch (frame_info_ptr frame)
{
  /* No frame exists to be asked.  */
  vorn_assert_not_reached ("get_frame_arch without frames");
}

void
reinit_frame_cache ()
{
}

void
clear_last_displayed_sal ()
{
}

struct symtab *
get_last_displayed_symtab ()
{
  return nullptr;
}

/* Frame identity and the frame chain.  Without frames every id is
   unknown.  */

bool frame_debug = false;



frame_id
get_frame_id (frame_info_ptr frame)
{
  return null_frame_id;
}

frame_info_ptr
frame_find_by_id (frame_id id)
{
  return nullptr;
}

frame_info_ptr
get_prev_frame_always (frame_info_ptr frame)
{
  return nullptr;
}

void
select_frame (frame_info_ptr frame)
{
}


int
frame_relative_level (frame_info_ptr frame)
{
  return -1;
}

struct value *
frame_unwind_register_value (frame_info_ptr next_frame, int regnum)
{
  error (_("No registers."));
}

bool
get_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<vorn_byte> buffer, int *optimizedp,
			  int *unavailablep)
{
  error (_("No registers."));
}

void
put_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<const vorn_byte> buffer)
{
  error (_("No registers."));
}

const char *
user_reg_map_regnum_to_name (struct vornarch *arch, int regnum)
{
  return nullptr;
}

struct value *
read_var_value (struct symbol *var, const struct block *var_block,
		frame_info_ptr frame)
{
  return current_language->read_var_value (var, var_block, frame);
}

void
save_selected_frame (frame_id *frame_id, int *frame_level)
{
  *frame_id = null_frame_id;
  *frame_level = -1;
}

void
restore_selected_frame (frame_id frame_id, int frame_level)
{
}
