// Frame services: frame identities and the least frame chain, built
// lazily from a source of the innermost registers (the sentinel's
// unwinder) by sniffing each architecture's unwinders.

#include "vorn/defs.h"
#include "vorn/frame.h"

#include "vorn/blockframe.h"
#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"

const struct frame_id null_frame_id = {};

const struct frame_id sentinel_frame_id = [] ()
{
  frame_id id;
  id.stack_status = FID_STACK_SENTINEL;
  id.special_addr_p = 1;
  return id;
} ();

bool
frame_id::operator== (const frame_id &r) const
{
  /* Ids whose stack is unknown or unavailable never name one frame.  */
  if (stack_status == FID_STACK_INVALID || r.stack_status == FID_STACK_INVALID
      || stack_status == FID_STACK_UNAVAILABLE
      || r.stack_status == FID_STACK_UNAVAILABLE)
    return false;
  return (stack_status == r.stack_status
	  && stack_addr == r.stack_addr
	  && code_addr_p == r.code_addr_p
	  && (!code_addr_p || code_addr == r.code_addr)
	  && special_addr_p == r.special_addr_p
	  && (!special_addr_p || special_addr == r.special_addr)
	  && artificial_depth == r.artificial_depth);
}

frame_id
frame_id_build (CORE_ADDR stack_addr, CORE_ADDR code_addr)
{
  frame_id id;
  id.stack_addr = stack_addr;
  id.stack_status = FID_STACK_VALID;
  id.code_addr = code_addr;
  id.code_addr_p = 1;
  return id;
}

frame_id
frame_id_build_unavailable_stack (CORE_ADDR code_addr)
{
  frame_id id;
  id.stack_status = FID_STACK_UNAVAILABLE;
  id.code_addr = code_addr;
  id.code_addr_p = 1;
  return id;
}

/* One frame of the chain.  Level -1 is the sentinel, whose unwinder
   supplies the innermost registers.  */
struct frame_info
{
  frame_info (int level_, struct vornarch *arch_, frame_info *next_)
    : level (level_), arch (arch_), next (next_)
  {
  }

  int level;
  struct vornarch *arch;
  frame_info *next;
  frame_info *prev = nullptr;
  bool prev_p = false;
  const frame_unwind *unwind = nullptr;
  void *prologue_cache = nullptr;
  bool this_id_p = false;
  frame_id this_id;
  enum unwind_stop_reason stop_reason = UNWIND_NO_REASON;
};

/* Where the chain starts, and the chain built from it so far.  */
static struct vornarch *chain_arch;
static const frame_unwind *chain_sentinel_unwind;
static void *chain_sentinel_cache;
static frame_info *sentinel_frame;
static frame_info *selected_frame;
static auto_obstack frame_cache_obstack;

void *
frame_obstack_zalloc (unsigned long size)
{
  void *data = obstack_alloc (&frame_cache_obstack, size);
  memset (data, 0, size);
  return data;
}

void
reinit_frame_cache ()
{
  for (frame_info *fi = sentinel_frame; fi != nullptr; fi = fi->prev)
    if (fi->unwind != nullptr && fi->unwind->dealloc_cache != nullptr)
      fi->unwind->dealloc_cache (fi, fi->prologue_cache);
  for (frame_info *fi = sentinel_frame; fi != nullptr;)
    {
      frame_info *prev = fi->prev;
      delete fi;
      fi = prev;
    }
  sentinel_frame = nullptr;
  selected_frame = nullptr;
  obstack_free (&frame_cache_obstack, nullptr);
  obstack_init (&frame_cache_obstack);
}

void
set_frame_chain_source (struct vornarch *arch,
			const struct frame_unwind *sentinel_unwind,
			void *sentinel_cache)
{
  reinit_frame_cache ();
  chain_arch = arch;
  chain_sentinel_unwind = sentinel_unwind;
  chain_sentinel_cache = sentinel_cache;
}

/* The unwinder of FI, sniffed on first use.  */

const struct frame_unwind *
frame_unwind_find_by_frame (frame_info_ptr this_frame, void **this_cache)
{
  frame_info *fi = this_frame.get ();
  for (const frame_unwind *unwinder : frame_unwinders (fi->arch))
    {
      /* While it sniffs, the frame has the candidate's type.  */
      fi->unwind = unwinder;
      *this_cache = nullptr;
      bool accepted = false;
      try
	{
	  accepted = unwinder->sniffer (unwinder, this_frame, this_cache);
	}
      catch (...)
	{
	  fi->unwind = nullptr;
	  throw;
	}
      if (accepted)
	return unwinder;
      fi->unwind = nullptr;
    }
  error (_("No unwinder of this architecture accepts the frame at %s."),
	 hex_string (get_frame_pc (this_frame)));
}

static const frame_unwind *
frame_unwinder (frame_info *fi)
{
  if (fi->unwind == nullptr)
    fi->unwind = frame_unwind_find_by_frame (frame_info_ptr (fi),
					     &fi->prologue_cache);
  return fi->unwind;
}

frame_info_ptr
get_current_frame ()
{
  if (chain_sentinel_unwind == nullptr)
    error (_("No stack."));
  if (sentinel_frame == nullptr)
    {
      sentinel_frame = new frame_info (-1, chain_arch, nullptr);
      sentinel_frame->unwind = chain_sentinel_unwind;
      sentinel_frame->prologue_cache = chain_sentinel_cache;
      sentinel_frame->this_id_p = true;
      sentinel_frame->this_id = sentinel_frame_id;
    }
  if (sentinel_frame->prev == nullptr)
    {
      sentinel_frame->prev = new frame_info (0, chain_arch, sentinel_frame);
      sentinel_frame->prev_p = true;
    }
  return frame_info_ptr (sentinel_frame->prev);
}

enum frame_type
get_frame_type (frame_info_ptr frame)
{
  if (frame->level < 0)
    return SENTINEL_FRAME;
  return frame_unwinder (frame.get ())->type;
}

frame_info_ptr
get_next_frame_sentinel_okay (frame_info_ptr frame)
{
  vorn_assert (frame->next != nullptr);
  return frame_info_ptr (frame->next);
}

frame_info_ptr
get_next_frame (frame_info_ptr frame)
{
  if (frame->level > 0)
    return frame_info_ptr (frame->next);
  return nullptr;
}

struct vornarch *
frame_unwind_arch (frame_info_ptr frame)
{
  const frame_unwind *unwind = frame_unwinder (frame.get ());
  if (unwind->prev_arch != nullptr)
    return unwind->prev_arch (frame, &frame->prologue_cache);
  return frame->arch;
}

struct value *
frame_unwind_register_value (frame_info_ptr next_frame, int regnum)
{
  const frame_unwind *unwind = frame_unwinder (next_frame.get ());
  value *val = unwind->prev_register (next_frame, &next_frame->prologue_cache,
				      regnum);
  if (val == nullptr)
    error (_("The unwinder of a frame gave no value for register %d."),
	   regnum);
  return val;
}

ULONGEST
frame_unwind_register_unsigned (frame_info_ptr next_frame, int regnum)
{
  vornarch *arch = frame_unwind_arch (next_frame);
  int size = register_size (arch, regnum);
  value *val = frame_unwind_register_value (next_frame, regnum);
  if (value_optimized_out (val))
    throw_error (OPTIMIZED_OUT_ERROR, _("Register %d was not saved"), regnum);
  if (!value_entirely_available (val))
    throw_error (NOT_AVAILABLE_ERROR, _("Register %d is not available"),
		 regnum);
  return extract_unsigned_integer (value_contents_all (val).data (), size,
				   vornarch_byte_order (arch));
}

ULONGEST
get_frame_register_unsigned (frame_info_ptr frame, int regnum)
{
  return frame_unwind_register_unsigned (get_next_frame_sentinel_okay (frame),
					 regnum);
}

CORE_ADDR
address_from_register (int regnum, frame_info_ptr frame)
{
  vornarch *arch = get_frame_arch (frame);
  int regnum_max_excl = vornarch_num_cooked_regs (arch);
  if (regnum < 0 || regnum >= regnum_max_excl)
    error (_("Invalid register #%d, expecting 0 <= # < %d"), regnum,
	   regnum_max_excl);
  struct type *type = builtin_type (arch)->builtin_data_ptr;
  value *v = frame_unwind_register_value (get_next_frame_sentinel_okay (frame),
					  regnum);
  if (value_optimized_out (v))
    error_value_optimized_out ();
  if (!value_entirely_available (v))
    throw_error (NOT_AVAILABLE_ERROR, _("Register %d is not available"),
		 regnum);
  int len = std::min<int> (type->length (), value_type (v)->length ());
  return extract_unsigned_integer (value_contents (v).data (), len,
				   vornarch_byte_order (arch));
}

void
frame_register (frame_info_ptr frame, int regnum, int *optimizedp,
		int *unavailablep, int *lvalp, CORE_ADDR *addrp,
		int *realnump, vorn_byte *bufferp)
{
  value *v = frame_unwind_register_value (get_next_frame_sentinel_okay (frame),
					  regnum);
  if (value_lazy (v))
    value_fetch_lazy (v);
  *optimizedp = value_optimized_out (v);
  *unavailablep = !value_entirely_available (v);
  *lvalp = VALUE_LVAL (v);
  *addrp = VALUE_LVAL (v) == lval_memory ? value_address (v) : 0;
  *realnump = VALUE_LVAL (v) == lval_register ? VALUE_REGNUM (v) : -1;
  if (bufferp != nullptr && !*optimizedp && !*unavailablep)
    memcpy (bufferp, value_contents_all (v).data (),
	    value_type (v)->length ());
}

void
put_frame_register (frame_info_ptr frame, int regnum, const vorn_byte *buf)
{
  vornarch *arch = get_frame_arch (frame);
  int size = register_size (arch, regnum);
  value *v = frame_unwind_register_value (get_next_frame_sentinel_okay (frame),
					  regnum);
  if (value_optimized_out (v))
    error (_("Attempt to assign to a register that was not saved."));

  switch (VALUE_LVAL (v))
    {
    case lval_memory:
      write_memory (value_address (v), buf, size);
      break;
    case lval_register:
      {
	/* Saved in another register of a younger frame.  */
	frame_info_ptr next = frame_find_by_id (value_context (v).next_frame_id);
	vorn_assert (next != nullptr);
	put_frame_register (get_prev_frame_always (next), VALUE_REGNUM (v),
			    buf);
      }
      break;
    case lval_computed:
      if (value_computed_funcs (v)->write != nullptr)
	{
	  value_computed_funcs (v)->write (v, value_from_contents
						(value_type (v), buf));
	  break;
	}
      [[fallthrough]];
    default:
      error (_("Attempt to assign to an unmodifiable value."));
    }
}

void
read_frame_register_value (struct value *value, frame_info_ptr frame)
{
  vornarch *arch = get_frame_arch (frame);
  LONGEST offset = 0;
  LONGEST reg_offset = value_offset (value);
  int regnum = VALUE_REGNUM (value);
  int len = type_length_units (check_typedef (value_type (value)));

  /* Registers past REGNUM hold the rest of a wide value.  */
  while (len > 0)
    {
      vorn_assert (regnum < vornarch_num_cooked_regs (arch));
      struct value *regval = frame_unwind_register_value
	(get_next_frame_sentinel_okay (frame), regnum);
      int reg_len = type_length_units (value_type (regval)) - reg_offset;
      if (reg_len > len)
	reg_len = len;
      if (value_lazy (regval))
	value_fetch_lazy (regval);
      value_contents_copy (value, offset, regval, reg_offset, reg_len);
      offset += reg_len;
      len -= reg_len;
      reg_offset = 0;
      regnum++;
    }
}

CORE_ADDR
get_frame_pc (frame_info_ptr frame)
{
  vorn_assert (frame->next != nullptr);
  return vornarch_unwind_pc (frame_unwind_arch (frame_info_ptr (frame->next)),
			     frame_info_ptr (frame->next));
}

bool
get_frame_pc_if_available (frame_info_ptr frame, CORE_ADDR *pc)
{
  try
    {
      *pc = get_frame_pc (frame);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      throw;
    }
  return true;
}

CORE_ADDR
get_frame_address_in_block (frame_info_ptr frame)
{
  CORE_ADDR pc = get_frame_pc (frame);
  frame_info *next = frame->next;

  /* A caller's PC is the return address, which may be the first address
     of the next function; the call is one byte before it.  Below a
     signal trampoline the PC is where the signal struck.  */
  while (next->level >= 0 && get_frame_type (frame_info_ptr (next))
	 == INLINE_FRAME)
    next = next->next;
  if (next->level >= 0
      && get_frame_type (frame_info_ptr (next)) == NORMAL_FRAME
      && (get_frame_type (frame) == NORMAL_FRAME
	  || get_frame_type (frame) == TAILCALL_FRAME
	  || get_frame_type (frame) == INLINE_FRAME))
    return pc - 1;
  return pc;
}

bool
get_frame_address_in_block_if_available (frame_info_ptr frame, CORE_ADDR *pc)
{
  if (frame == nullptr)
    return false;
  try
    {
      *pc = get_frame_address_in_block (frame);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      throw;
    }
  return true;
}

bool
get_frame_func_if_available (frame_info_ptr frame, CORE_ADDR *func)
{
  CORE_ADDR pc;
  if (!get_frame_address_in_block_if_available (frame, &pc))
    return false;
  CORE_ADDR start;
  if (!find_pc_partial_function (pc, nullptr, &start, nullptr))
    return false;
  *func = start;
  return true;
}

CORE_ADDR
get_frame_func (frame_info_ptr frame)
{
  CORE_ADDR func;
  if (!get_frame_func_if_available (frame, &func))
    return 0;
  return func;
}

CORE_ADDR
get_frame_base (frame_info_ptr frame)
{
  return get_frame_id (frame).stack_addr;
}

enum unwind_stop_reason
get_frame_unwind_stop_reason (frame_info_ptr frame)
{
  /* Asking for the caller settles the reason.  */
  get_prev_frame_always (frame);
  return frame->stop_reason;
}

bool
frame_unwinder_is (frame_info_ptr frame, const struct frame_unwind *unwinder)
{
  return frame_unwinder (frame.get ()) == unwinder;
}

bool
frame_id_p (frame_id l)
{
  return l.stack_status != 0;
}

bool
has_stack_frames ()
{
  return chain_sentinel_unwind != nullptr;
}

int
frame_inlined_callees (frame_info_ptr frame)
{
  return 0;
}

frame_info_ptr
get_prev_frame (frame_info_ptr frame)
{
  frame_info_ptr prev = get_prev_frame_always (frame);
  /* A caller at PC 0 is the end of a corrupt or finished stack.  */
  if (prev != nullptr && frame->level >= 0)
    {
      CORE_ADDR pc;
      if (get_frame_pc_if_available (prev, &pc) && pc == 0)
	return nullptr;
    }
  return prev;
}

frame_info_ptr
deprecated_safe_get_selected_frame ()
{
  if (!has_stack_frames ())
    return nullptr;
  return get_selected_frame (nullptr);
}

enum language
get_frame_language (frame_info_ptr frame)
{
  return language_unknown;
}

frame_info_ptr
get_selected_frame (const char *message)
{
  if (selected_frame != nullptr)
    return frame_info_ptr (selected_frame);
  if (!has_stack_frames ())
    error (("%s"), message != nullptr ? message : _("No stack."));
  return get_current_frame ();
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
  return frame->arch;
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

/* Frame identity and the frame chain.  */

bool frame_debug = false;

frame_id
get_frame_id (frame_info_ptr frame)
{
  if (frame == nullptr)
    return null_frame_id;
  if (!frame->this_id_p)
    {
      const frame_unwind *unwind = frame_unwinder (frame.get ());
      frame_id id = null_frame_id;
      unwind->this_id (frame, &frame->prologue_cache, &id);
      frame->this_id = id;
      frame->this_id_p = true;
    }
  return frame->this_id;
}

frame_info_ptr
frame_find_by_id (frame_id id)
{
  if (!frame_id_p (id) || chain_sentinel_unwind == nullptr)
    return nullptr;
  if (id == sentinel_frame_id)
    {
      get_current_frame ();
      return frame_info_ptr (sentinel_frame);
    }
  for (frame_info_ptr frame = get_current_frame (); frame != nullptr;
       frame = get_prev_frame_always (frame))
    if (get_frame_id (frame) == id)
      return frame;
  return nullptr;
}

frame_info_ptr
get_prev_frame_always (frame_info_ptr this_frame)
{
  frame_info *fi = this_frame.get ();
  if (fi->prev_p)
    return frame_info_ptr (fi->prev);
  fi->prev_p = true;

  const frame_unwind *unwind = frame_unwinder (fi);
  fi->stop_reason = unwind->stop_reason (this_frame, &fi->prologue_cache);
  if (fi->stop_reason != UNWIND_NO_REASON)
    return nullptr;

  frame_id this_id = get_frame_id (this_frame);
  if (!frame_id_p (this_id))
    {
      fi->stop_reason = UNWIND_NULL_ID;
      return nullptr;
    }
  /* A caller with the id of its callee would make the chain loop.  */
  if (fi->next->level >= 0
      && get_frame_type (this_frame) == NORMAL_FRAME
      && get_frame_type (frame_info_ptr (fi->next)) == NORMAL_FRAME
      && this_id == get_frame_id (frame_info_ptr (fi->next)))
    {
      fi->stop_reason = UNWIND_SAME_ID;
      return nullptr;
    }

  fi->prev = new frame_info (fi->level + 1, frame_unwind_arch (this_frame),
			     fi);
  return frame_info_ptr (fi->prev);
}

void
select_frame (frame_info_ptr frame)
{
  selected_frame = frame.get ();
}

int
frame_relative_level (frame_info_ptr frame)
{
  return frame == nullptr ? 0 : frame->level;
}

/* Call FN (register, its bytes, offset in it, count, bytes done) for the
   registers from REGNUM on that hold LEN bytes from OFFSET, with each
   register's contents read in FRAME; stops when FN returns false.  */

template<typename F>
static bool
walk_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
		     size_t len, int *optimizedp, int *unavailablep, F fn)
{
  vornarch *arch = get_frame_arch (frame);
  size_t done = 0;
  *optimizedp = *unavailablep = 0;
  for (; done < len; regnum++)
    {
      if (regnum >= vornarch_num_cooked_regs (arch))
	error (_("Bad debug information detected: "
		 "Attempt to access %zu bytes of registers."), len);
      int size = register_size (arch, regnum);
      if (offset >= (CORE_ADDR) size)
	{
	  offset -= size;
	  continue;
	}
      std::vector<vorn_byte> reg (size);
      int lval, realnum;
      CORE_ADDR addr;
      frame_register (frame, regnum, optimizedp, unavailablep, &lval, &addr,
		      &realnum, reg.data ());
      if (*optimizedp || *unavailablep)
	return false;
      size_t n = std::min<size_t> (size - offset, len - done);
      fn (regnum, reg, offset, n, done);
      done += n;
      offset = 0;
    }
  return true;
}

bool
get_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<vorn_byte> buffer, int *optimizedp,
			  int *unavailablep)
{
  return walk_register_bytes
    (frame, regnum, offset, buffer.size (), optimizedp, unavailablep,
     [&] (int, std::vector<vorn_byte> &reg, CORE_ADDR at, size_t n,
	  size_t done)
     {
       memcpy (buffer.data () + done, reg.data () + at, n);
     });
}

void
put_frame_register_bytes (frame_info_ptr frame, int regnum, CORE_ADDR offset,
			  vorn::array_view<const vorn_byte> buffer)
{
  int optimized, unavailable;
  if (!walk_register_bytes
	(frame, regnum, offset, buffer.size (), &optimized, &unavailable,
	 [&] (int r, std::vector<vorn_byte> &reg, CORE_ADDR at, size_t n,
	      size_t done)
	 {
	   memcpy (reg.data () + at, buffer.data () + done, n);
	   put_frame_register (frame, r, reg.data ());
	 }))
    error (_("Attempt to assign to an unavailable register."));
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
