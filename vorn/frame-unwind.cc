// Frame unwinders: the per-architecture table of unwinders with its three
// built-in entries, the choice of a frame's unwinder by sniffing the
// candidates in order, the default methods unwinders share, and the
// builders of the caller's register values.

#include "vorn/defs.h"
#include "vorn/frame-unwind.h"

#include <map>

#include "vorn/dummy-frame.h"
#include "vorn/dwarf2/frame-tailcall.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/inline-frame.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* The unwinders of one architecture: the built-in entries first, then
   the prepended ones (newest first), then the appended ones.  */
struct frame_unwind_table
{
  std::vector<const frame_unwind *> list;
  /* Where prepended unwinders go: just after the built-in entries.  */
  size_t osabi_head = 0;
};

/* Architectures live as long as the debugger.  */
static std::map<vornarch *, frame_unwind_table> &
unwind_tables ()
{
  static std::map<vornarch *, frame_unwind_table> tables;
  return tables;
}

static frame_unwind_table &
get_frame_unwind_table (struct vornarch *arch)
{
  // Search before indexing: operator[] would create an empty table, and a new architecture, which
  // still needs its built-in entries, would look like one already filled.
  auto it = unwind_tables ().find (arch);
  if (it != unwind_tables ().end ())
    return it->second;
  frame_unwind_table &table = unwind_tables ()[arch];
  table.list = { &dummy_frame_unwind, &dwarf2_tailcall_frame_unwind,
		 &inline_frame_unwind };
  table.osabi_head = table.list.size ();
  return table;
}

void
frame_unwind_prepend_unwinder (struct vornarch *arch,
			       const struct frame_unwind *unwinder)
{
  frame_unwind_table &table = get_frame_unwind_table (arch);
  // The head stays at 3 once the table is seeded, so prepending A, then B, and appending C gives
  // the three built-ins, B, A, C.
  table.list.insert (table.list.begin () + table.osabi_head, unwinder);
}

void
frame_unwind_append_unwinder (struct vornarch *arch,
			      const struct frame_unwind *unwinder)
{
  get_frame_unwind_table (arch).list.push_back (unwinder);
}

const std::vector<const frame_unwind *> &
frame_unwinders (struct vornarch *arch)
{
  // This is the live vector, not a copy: a later prepend or append can reallocate it and
  // invalidate iterators the caller holds.
  return get_frame_unwind_table (arch).list;
}

/* Try UNWINDER on THIS_FRAME; whether it claimed the frame.  */

static bool
frame_unwind_try_unwinder (frame_info_ptr this_frame, void **this_cache,
			   const struct frame_unwind *unwinder)
{
  // Taken before sniffing, which can flush the frame cache; the handler compares it to learn
  // whether the frame and its cache slot may still be touched.
  unsigned int entry_generation = get_frame_cache_generation ();
  // Each refusal below undoes this with frame_cleanup_after_sniffer, unless the cache was flushed;
  // a claim leaves it in place.
  frame_prepare_for_sniffer (this_frame, unwinder);

  int res = 0;
  frame_debug_printf ("trying unwinder \"%s\"",
		      unwinder->name != nullptr ? unwinder->name : "tramp");
  try
    {
      res = unwinder->sniffer (unwinder, this_frame, this_cache);
    }
  catch (const vorn_exception &ex)
    {
      frame_debug_printf ("caught exception: %s", ex.what ());

      /* A flushed cache took the frame and its slot with it.  */
      if (get_frame_cache_generation () == entry_generation)
	{
	  *this_cache = nullptr;
	  // The slot is emptied first, so the next candidate does not inherit a cache left half built
	  // by the throw.
	  frame_cleanup_after_sniffer (this_frame);
	}
      // Unavailable data counts as a refusal and the search moves on; any other error ends the
      // whole search.
      if (ex.error == NOT_AVAILABLE_ERROR)
	return false;
      throw;
    }

  if (res)
    {
      frame_debug_printf ("yes");
      return true;
    }
  frame_debug_printf ("no");
  // Unlike the handler, this path does not itself reset *THIS_CACHE, so a sniffer that returns 0
  // should leave nothing there.
  frame_cleanup_after_sniffer (this_frame);
  return false;
}

void
frame_unwind_find_by_frame (frame_info_ptr this_frame, void **this_cache)
{
  FRAME_SCOPED_DEBUG_ENTER_EXIT;
  frame_debug_printf ("this_frame=%d", frame_relative_level (this_frame));

  struct vornarch *arch = get_frame_arch (this_frame);
  // The reference survives tables being added for other architectures during sniffing, since
  // std::map does not move its elements.
  const frame_unwind_table &table = get_frame_unwind_table (arch);

  if (current_inferior () != nullptr
      && current_inferior ()->top_target () != nullptr)
    {
      target_ops *top = current_inferior ()->top_target ();
      // Null means the target offers no such unwinder. Both of its candidates come before even the
      // built-in entries.
      const struct frame_unwind *unwinder = top->get_unwinder ();
      if (unwinder != nullptr
	  && frame_unwind_try_unwinder (this_frame, this_cache, unwinder))
	return;
      unwinder = top->get_tailcall_unwinder ();
      if (unwinder != nullptr
	  && frame_unwind_try_unwinder (this_frame, this_cache, unwinder))
	return;
    }

  /* A sniffer may prepend to the table, so walk it by position.  */
  for (size_t i = 0; i < table.list.size (); i++)
    if (frame_unwind_try_unwinder (this_frame, this_cache, table.list[i]))
      return;

  // Reached when every candidate declined, so a table needs an entry that accepts whatever the
  // others refuse.
  internal_error (_("frame_unwind_find_by_frame failed"));
}

// An unwinder with this sniffer ends the walk, so entries behind it in the table are never tried.
int
default_frame_sniffer (const struct frame_unwind *self,
		       frame_info_ptr this_frame, void **this_prologue_cache)
{
  return 1;
}

enum unwind_stop_reason
default_frame_unwind_stop_reason (frame_info_ptr this_frame, void **this_cache)
{
  frame_id this_id = get_frame_id (this_frame);
  return this_id == outer_frame_id ? UNWIND_OUTERMOST : UNWIND_NO_REASON;
}

CORE_ADDR
default_unwind_pc (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  int pc_regnum = vornarch_pc_regnum (vornarch);
  CORE_ADDR pc = frame_unwind_register_unsigned (next_frame, pc_regnum);
  // A PC register may carry bits that are not part of the address, so the architecture strips
  // them; default_unwind_sp returns its register as read.
  return vornarch_addr_bits_remove (vornarch, pc);
}

CORE_ADDR
default_unwind_sp (struct vornarch *vornarch, frame_info_ptr next_frame)
{
  int sp_regnum = vornarch_sp_regnum (vornarch);
  return frame_unwind_register_unsigned (next_frame, sp_regnum);
}

/* Builders of the caller's register values.  */

struct value *
frame_unwind_got_optimized (frame_info_ptr frame, int regnum)
{
  struct vornarch *arch = frame_unwind_arch (frame);
  return allocate_optimized_out_value (register_type (arch, regnum));
}

struct value *
frame_unwind_got_register (frame_info_ptr frame, int regnum, int new_regnum)
{
  // REGNUM plays no part: the result stands for NEW_REGNUM in FRAME, and its contents are not
  // fetched here.
  return value_of_register_lazy (frame, new_regnum);
}

struct value *
frame_unwind_got_memory (frame_info_ptr frame, int regnum, CORE_ADDR addr)
{
  struct vornarch *arch = frame_unwind_arch (frame);
  // Lazy, so an unreadable ADDR shows up when the contents are fetched, not while unwinding.
  struct value *v = value_at_lazy (register_type (arch, regnum), addr);
  set_value_stack (v, 1);
  return v;
}

struct value *
frame_unwind_got_constant (frame_info_ptr frame, int regnum, ULONGEST val)
{
  struct vornarch *arch = frame_unwind_arch (frame);
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  struct value *reg_val = value_zero (register_type (arch, regnum), not_lval);
  // VAL is cut to the register's width: 0x1234567890 in a 4-byte register becomes 0x34567890,
  // stored little-endian as 90 78 56 34.
  store_unsigned_integer (value_contents_writeable (reg_val).data (),
			  register_size (arch, regnum), byte_order, val);
  return reg_val;
}

struct value *
frame_unwind_got_bytes (frame_info_ptr frame, int regnum, const vorn_byte *buf)
{
  struct vornarch *arch = frame_unwind_arch (frame);
  struct value *reg_val = value_zero (register_type (arch, regnum), not_lval);
  // BUF must hold at least register_size bytes, already in the target's byte order, because they
  // are copied unchanged.
  memcpy (value_contents_raw (reg_val).data (), buf,
	  register_size (arch, regnum));
  return reg_val;
}

struct value *
frame_unwind_got_address (frame_info_ptr frame, int regnum, CORE_ADDR addr)
{
  struct vornarch *arch = frame_unwind_arch (frame);
  struct value *reg_val = value_zero (register_type (arch, regnum), not_lval);
  // pack_long is given the register's type, so the type governs the encoding, where
  // frame_unwind_got_constant goes by size and byte order alone.
  pack_long (value_contents_writeable (reg_val).data (),
	     register_type (arch, regnum), addr);
  return reg_val;
}
