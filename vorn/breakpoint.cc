// The breakpoint services that command execution calls: the list of
// requested breakpoints (their locations are not resolved yet), the
// internal breakpoints that follow symbols, and the stop chain, which
// stays empty.

#include "vorn/defs.h"
#include "vorn/breakpoint.h"

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/jit.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/target.h"
#include "vorn/vornarch.h"

static std::vector<std::unique_ptr<breakpoint>> breakpoint_chain;
static int breakpoint_count;
static int internal_breakpoint_number = -1;

const std::vector<std::unique_ptr<breakpoint>> &
all_breakpoints ()
{
  return breakpoint_chain;
}

void
break_command (const char *arg, int from_tty)
{
  /* Locations are resolved when the breakpoint layer exists; the request
     is kept with its number.  */
  auto b = std::make_unique<breakpoint> ();
  b->number = ++breakpoint_count;
  b->locspec = arg != nullptr ? arg : "";
  breakpoint_chain.push_back (std::move (b));
}

struct breakpoint *
create_jit_event_breakpoint (struct vornarch *arch, CORE_ADDR address)
{
  auto b = std::make_unique<breakpoint> ();
  b->number = internal_breakpoint_number--;
  b->type = bp_jit_event;
  b->locations.push_back ({ address, current_program_space });
  breakpoint_chain.push_back (std::move (b));
  return breakpoint_chain.back ().get ();
}

/* The dynamic linker's library events.  */

struct breakpoint *
create_solib_event_breakpoint (struct vornarch *arch, CORE_ADDR address)
{
  auto b = std::make_unique<breakpoint> ();
  b->number = internal_breakpoint_number--;
  b->type = bp_shlib_event;
  b->locations.push_back ({ address, current_program_space });
  b->locations.back ().vornarch = arch;
  breakpoint_chain.push_back (std::move (b));
  vorn::observers::breakpoint_created.notify (breakpoint_chain.back ().get ());
  return breakpoint_chain.back ().get ();
}

void
remove_solib_event_breakpoints ()
{
  std::vector<breakpoint *> doomed;
  for (auto &b : breakpoint_chain)
    if (b->type == bp_shlib_event && !b->locations.empty ()
	&& b->locations.front ().pspace == current_program_space)
      doomed.push_back (b.get ());
  for (breakpoint *b : doomed)
    delete_breakpoint (b);
}

void
disable_breakpoints_in_shlibs ()
{
  for (auto &b : breakpoint_chain)
    {
      if (b->type != bp_breakpoint && b->type != bp_jit_event)
	continue;
      for (bp_location &loc : b->locations)
	if (loc.pspace == current_program_space && !loc.shlib_disabled
	    && solib_name_from_address (loc.pspace, loc.address) != nullptr)
	  loc.shlib_disabled = true;
    }
}

void
delete_breakpoint (struct breakpoint *b)
{
  vorn::observers::breakpoint_deleted.notify (b);
  for (auto it = breakpoint_chain.begin (); it != breakpoint_chain.end ();
       ++it)
    if (it->get () == b)
      {
	breakpoint_chain.erase (it);
	break;
      }
}

scoped_rbreak_breakpoints::scoped_rbreak_breakpoints () = default;

scoped_rbreak_breakpoints::~scoped_rbreak_breakpoints () = default;

struct bpstat_what
bpstat_what (bpstat *bs)
{
  struct bpstat_what retval;
  retval.main_action = BPSTAT_WHAT_KEEP_CHECKING;
  return retval;
}

void
bpstat_do_actions ()
{
}

void
bpstat_clear_actions ()
{
}

/* User breakpoints are only requests yet, so only the internal ones that
   follow symbols have locations to recompute.  */

void
breakpoint_re_set ()
{
  jit_breakpoint_re_set ();
}

void
handle_jit_event (CORE_ADDR address)
{
  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  struct vornarch *arch = (has_stack_frames ()
			   ? get_frame_arch (get_current_frame ())
			   : target_vornarch ());
  bound_minimal_symbol jit_bp_sym = lookup_minimal_symbol_by_pc (address);
  vorn_assert (jit_bp_sym.objfile != nullptr);

  objfile *objfile = jit_bp_sym.objfile;
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  jit_event_handler (arch, objfile);
}

void
breakpoint_free_objfile (struct objfile *objfile)
{
}

void
breakpoint_program_space_exit (struct program_space *pspace)
{
}

/* The prefixes other modules hang their "enable", "disable", "delete"
   and "save" sub-commands on; without breakpoints they only list them.  */

void _initialize_breakpoint ();
void
_initialize_breakpoint ()
{
  add_basic_prefix_cmd ("enable", class_breakpoint, _("\
Enable all or some breakpoints."), &enablelist, 1, &cmdlist);
  add_basic_prefix_cmd ("disable", class_breakpoint, _("\
Disable all or some breakpoints."), &disablelist, 1, &cmdlist);
  add_basic_prefix_cmd ("delete", class_breakpoint, _("\
Delete all or some breakpoints."), &deletelist, 1, &cmdlist);
  add_basic_prefix_cmd ("save", class_breakpoint, _("\
Save breakpoint definitions as a script."), &save_cmdlist, 0, &cmdlist);
}

/* Software breakpoints as memory transfers see them.  */

/* Patch the part of [MEMADDR, MEMADDR + LEN) that the breakpoint planted
   as TARGET_INFO covers.  */

static void
one_breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			    const vorn_byte *writebuf_org, ULONGEST memaddr,
			    LONGEST len, struct bp_target_info *target_info,
			    struct vornarch *arch)
{
  CORE_ADDR bp_addr = target_info->placed_address;
  int bp_size = target_info->shadow_len;
  int bptoffset = 0;

  /* A target that plants breakpoints itself keeps no shadow.  */
  if (bp_size == 0)
    return;
  if (bp_addr + bp_size <= memaddr || bp_addr >= memaddr + len)
    return;

  /* Clip the shadow to the transfer.  */
  if (bp_addr < memaddr)
    {
      bp_size -= memaddr - bp_addr;
      bptoffset = memaddr - bp_addr;
      bp_addr = memaddr;
    }
  if (bp_addr + bp_size > memaddr + len)
    bp_size -= (bp_addr + bp_size) - (memaddr + len);

  if (readbuf != nullptr)
    memcpy (readbuf + bp_addr - memaddr,
	    target_info->shadow_contents + bptoffset, bp_size);
  else
    {
      memcpy (target_info->shadow_contents + bptoffset,
	      writebuf_org + bp_addr - memaddr, bp_size);

      CORE_ADDR addr = target_info->reqstd_address;
      int placed_size;
      const vorn_byte *bp = vornarch_breakpoint_from_pc (arch, &addr,
							  &placed_size);
      memcpy (writebuf + bp_addr - memaddr, bp + bptoffset, bp_size);
    }
}

/* Call FUNC on every inserted software breakpoint location of the current
   program space.  */

template<typename Func>
static void
for_each_inserted_sw_location (Func func)
{
  for (auto &b : breakpoint_chain)
    for (bp_location &bl : b->locations)
      if (bl.inserted && bl.loc_type == bp_loc_software_breakpoint
	  && bl.pspace == current_program_space)
	func (bl);
}

void
breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			const vorn_byte *writebuf_org, ULONGEST memaddr,
			LONGEST len)
{
  for_each_inserted_sw_location ([&] (bp_location &bl)
    {
      struct vornarch *arch = (bl.vornarch != nullptr
			       ? bl.vornarch : target_vornarch ());
      one_breakpoint_xfer_memory (readbuf, writebuf, writebuf_org, memaddr,
				  len, &bl.target_info, arch);
    });
}

void
remove_breakpoints ()
{
  for_each_inserted_sw_location ([] (bp_location &bl)
    {
      struct vornarch *arch = (bl.vornarch != nullptr
			       ? bl.vornarch : target_vornarch ());
      if (target_remove_breakpoint (arch, &bl.target_info,
				    REMOVE_BREAKPOINT) == 0)
	bl.inserted = false;
    });
}
