// Planting locations in the target: when a location should be in, the
// shadows that keep planted instructions out of memory transfers, the
// here-queries of run control, and the global location list that is
// rebuilt after every change and brings the target in line with it.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include <algorithm>
#include <functional>
#include <string.h>

#include "vorn/breakpoint.h"
#include "vorn/arch-utils.h"
#include "vorn/ax-vorn.h"
#include "vorn/block.h"
#include "vorn/infrun.h"
#include "vorn/inferior.h"
#include "vorn/memattr.h"
#include "vorn/memrange.h"
#include "vorn/regcache.h"
#include "vorn/mem-break.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/process-stratum-target.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

std::vector<bp_location *> bp_locations;
std::vector<bp_location *> moribund_locations;
CORE_ADDR bp_locations_placed_address_before_address_max;
CORE_ADDR bp_locations_shadow_len_after_address_max;

const std::vector<bp_location *> &
all_bp_locations ()
{
  return bp_locations;
}

/* Target-side conditions.  */

const char *
translate_condition_evaluation_mode (const char *mode)
{
  if (mode == condition_evaluation_auto)
    return (target_supports_evaluation_of_breakpoint_conditions ()
	    ? condition_evaluation_target : condition_evaluation_host);
  return mode;
}

const char *
breakpoint_condition_evaluation_mode ()
{
  return translate_condition_evaluation_mode (condition_evaluation_mode);
}

bool
target_evaluates_conditions ()
{
  return (breakpoint_condition_evaluation_mode () != condition_evaluation_host
	  && target_supports_evaluation_of_breakpoint_conditions ());
}

void
mark_breakpoint_location_modified (bp_location *loc)
{
  if (!target_evaluates_conditions ())
    return;
  if (loc->owner == nullptr || !is_breakpoint (loc->owner))
    return;
  loc->condition_changed = condition_modified;
}

void
mark_breakpoint_modified (breakpoint *b)
{
  if (!target_evaluates_conditions () || !is_breakpoint (b))
    return;
  for (bp_location *loc : b->locations ())
    loc->condition_changed = condition_modified;
}

std::pair<std::vector<bp_location *>::iterator,
	  std::vector<bp_location *>::iterator>
bp_locations_at_addr_range (CORE_ADDR addr)
{
  auto lo = std::lower_bound (bp_locations.begin (), bp_locations.end (), addr,
			      [] (const bp_location *l, CORE_ADDR a)
			      { return l->address < a; });
  auto hi = std::upper_bound (lo, bp_locations.end (), addr,
			      [] (CORE_ADDR a, const bp_location *l)
			      { return a < l->address; });
  return { lo, hi };
}

void
force_breakpoint_reinsertion (bp_location *bl)
{
  if (!target_evaluates_conditions ())
    return;

  auto range = bp_locations_at_addr_range (bl->address);
  for (auto it = range.first; it != range.second; ++it)
    {
      bp_location *loc = *it;
      if (loc->owner == nullptr || !is_breakpoint (loc->owner)
	  || loc->pspace->num != bl->pspace->num)
	continue;
      /* Marked as handled: the inserter sends this address's list
	 once.  */
      loc->condition_changed = condition_updated;
      loc->cond_bytecode.reset ();
    }
}

/* When a location should be planted.  */

bool
should_be_inserted (bp_location *bl)
{
  if (bl->owner == nullptr || bl->owner->enable_state != bp_enabled
      || bl->owner->disposition == disp_del_at_next_stop)
    return false;
  if (!bl->enabled || bl->disabled_by_cond || bl->shlib_disabled
      || bl->duplicate)
    return false;
  if (user_breakpoint_p (bl->owner) && bl->pspace->executing_startup)
    return false;
  if (bl->pspace->breakpoints_not_allowed)
    return false;

  /* A thread stepping over this address must not meet its own trap;
     its single-step breakpoint is the one exception.  */
  if ((bl->loc_type == bp_loc_software_breakpoint
       || bl->loc_type == bp_loc_hardware_breakpoint)
      && stepping_past_instruction_at (bl->pspace->aspace, bl->address)
      && !(bl->owner->type == bp_single_step
	   && thread_is_stepping_over_breakpoint (bl->owner->thread)))
    {
      infrun_debug_printf ("skipping breakpoint: stepping past insn at: %s",
			   paddress (bl->vornarch, bl->address));
      return false;
    }

  if (bl->loc_type == bp_loc_hardware_watchpoint
      && stepping_past_nonsteppable_watchpoint ())
    {
      infrun_debug_printf ("stepping past non-steppable watchpoint. "
			   "skipping watchpoint at %s:%d",
			   paddress (bl->vornarch, bl->address), bl->length);
      return false;
    }

  return true;
}

bool
unduplicated_should_be_inserted (bp_location *bl)
{
  scoped_restore restore = make_scoped_restore (&bl->duplicate, false);
  return should_be_inserted (bl);
}

int
breakpoints_should_be_inserted_now ()
{
  struct vornarch *arch = target_vornarch ();
  if (arch != nullptr && vornarch_has_global_breakpoints (arch))
    return 1;
  if (always_inserted_mode)
    return 1;

  for (auto &inf : inferior_list)
    if (target_has_execution (inf.get ())
	&& inf->process_target () != nullptr
	&& threads_are_executing (inf->process_target ()))
      return 1;

  /* Events still to be processed come from threads that ran.  */
  for (thread_info *tp : all_non_exited_threads ())
    if (tp->resumed () && tp->has_pending_waitstatus ())
      return 1;

  return 0;
}

/* Planting code locations.  */

/* A probe's semaphore tells the program that someone listens at the
   probe; the probe counts the locations planted on it.  */

static void
probe_set_semaphore (struct probe *prob, struct objfile *objfile,
		     struct vornarch *arch)
{
  prob->set_semaphore (objfile, arch);
}

static void
probe_clear_semaphore (struct probe *prob, struct objfile *objfile,
		       struct vornarch *arch)
{
  prob->clear_semaphore (objfile, arch);
}

int
code_breakpoint::insert_location (bp_location *bl)
{
  CORE_ADDR addr = bl->target_info.reqstd_address;

  if (type == bp_single_step)
    {
      thread_info *tp = find_thread_global_id (thread);
      vorn_assert (tp != nullptr);
      bl->target_info.kind = vornarch_breakpoint_kind_from_current_state
	(bl->vornarch, get_thread_regcache (tp), &addr);
    }
  else
    bl->target_info.kind
      = vornarch_breakpoint_kind_from_pc (bl->vornarch, &addr);
  bl->target_info.placed_address = addr;

  int result;
  if (bl->loc_type == bp_loc_hardware_breakpoint)
    result = target_insert_hw_breakpoint (bl->vornarch, &bl->target_info);
  else
    result = target_insert_breakpoint (bl->vornarch, &bl->target_info);

  if (result == 0 && bl->probe.prob != nullptr)
    probe_set_semaphore (bl->probe.prob, bl->probe.objfile, bl->vornarch);

  return result;
}

int
code_breakpoint::remove_location (bp_location *bl,
				  enum remove_bp_reason reason)
{
  if (bl->probe.prob != nullptr)
    probe_clear_semaphore (bl->probe.prob, bl->probe.objfile, bl->vornarch);

  if (bl->loc_type == bp_loc_hardware_breakpoint)
    return target_remove_hw_breakpoint (bl->vornarch, &bl->target_info);
  return target_remove_breakpoint (bl->vornarch, &bl->target_info, reason);
}

bool
section_is_unmapped_overlay (const bp_location *bl)
{
  return (overlay_debugging != ovly_off && bl->section != nullptr
	  && section_is_overlay (bl->section)
	  && !section_is_mapped (bl->section));
}

/* Whether a failed removal of BL is explained by its library having gone
   before the debugger saw the event.  */

static bool
removal_failure_is_forgiven (bp_location *bl)
{
  if (bl->loc_type != bp_loc_software_breakpoint)
    return false;
  return (bl->shlib_disabled
	  || solib_name_from_address (bl->pspace, bl->address) != nullptr
	  || shared_objfile_contains_address_p (bl->pspace, bl->address));
}

static int
remove_breakpoint_1 (bp_location *bl, enum remove_bp_reason reason)
{
  breakpoint *b = bl->owner;
  vorn_assert (bl->owner != NULL);
  vorn_assert (bl->owner->type != bp_none);

  if (bl->loc_type == bp_loc_software_breakpoint
      || bl->loc_type == bp_loc_hardware_breakpoint)
    {
      int val;
      bool overlay = (overlay_debugging != ovly_off && bl->section != nullptr
		      && section_is_overlay (bl->section));
      if (overlay)
	{
	  /* The copy planted at the overlay's load address goes first.  */
	  if (!overlay_events_enabled)
	    {
	      if (bl->loc_type == bp_loc_hardware_breakpoint)
		target_remove_hw_breakpoint (bl->vornarch,
					     &bl->overlay_target_info);
	      else
		target_remove_breakpoint (bl->vornarch,
					  &bl->overlay_target_info, reason);
	    }
	  if (bl->inserted
	      && (bl->loc_type == bp_loc_hardware_breakpoint
		  || section_is_mapped (bl->section)))
	    val = b->remove_location (bl, reason);
	  else
	    val = 0;
	}
      else if (bl->shlib_disabled && bl->target_info.shadow_len != 0
	       && !memory_validate_breakpoint (bl->vornarch, &bl->target_info))
	/* The library's memory is gone, and the instruction with it.  */
	val = 0;
      else
	{
	  val = b->remove_location (bl, reason);
	  if (val != 0 && removal_failure_is_forgiven (bl))
	    val = 0;
	}

      if (val != 0)
	return val;
      bl->inserted = (reason == DETACH_BREAKPOINT);
    }
  else if (bl->loc_type == bp_loc_hardware_watchpoint)
    {
      bl->inserted = (reason == DETACH_BREAKPOINT);
      int val = b->remove_location (bl, reason);
      if (reason == REMOVE_BREAKPOINT && val != 0)
	warning (_("Could not remove hardware watchpoint %d."), b->number);
    }
  else if (b->type == bp_catchpoint && b->enable_state == bp_enabled
	   && !bl->duplicate)
    {
      int val = b->remove_location (bl, reason);
      if (val != 0)
	return val;
      bl->inserted = (reason == DETACH_BREAKPOINT);
    }

  return 0;
}

int
remove_breakpoint (bp_location *bl)
{
  vorn_assert (bl->owner != NULL);
  vorn_assert (bl->owner->type != bp_none);

  scoped_restore_current_thread restore_thread;
  scoped_restore_current_program_space restore_pspace;
  switch_to_program_space_and_thread (bl->pspace);
  return remove_breakpoint_1 (bl, REMOVE_BREAKPOINT);
}

int
remove_breakpoints ()
{
  int val = 0;
  for (bp_location *bl : bp_locations)
    if (bl->inserted && !is_tracepoint (bl->owner))
      val |= remove_breakpoint (bl);
  return val;
}

void
remove_breakpoints_inf (inferior *inf)
{
  for (bp_location *bl : bp_locations)
    {
      if (bl->pspace != inf->pspace)
	continue;
      if (bl->inserted && !bl->target_info.persist)
	if (remove_breakpoint (bl) != 0)
	  return;
    }
}

int
detach_breakpoints (ptid_t ptid)
{
  int val = 0;
  if (ptid.pid () == inferior_ptid.pid ())
    error (_("Cannot detach breakpoints of inferior_ptid"));

  /* The locations are taken out of another process through the current
     inferior's target.  */
  scoped_restore save_inferior_ptid = make_scoped_restore (&inferior_ptid);
  inferior_ptid = ptid;
  for (bp_location *bl : bp_locations)
    {
      if (bl->pspace != current_program_space)
	continue;
      if (bl->loc_type == bp_loc_software_watchpoint
	  || bl->loc_type == bp_loc_other)
	continue;
      if (bl->inserted)
	val |= remove_breakpoint_1 (bl, DETACH_BREAKPOINT);
    }
  return val;
}

void
mark_breakpoints_out ()
{
  for (bp_location *bl : bp_locations)
    if (bl->pspace == current_program_space)
      bl->inserted = false;
}

/* Shadows.  */

/* Whether BL has a planted instruction whose replaced bytes it keeps.  */

static bool
bp_location_has_shadow (const bp_location *bl)
{
  return (bl->loc_type == bp_loc_software_breakpoint && bl->inserted
	  && bl->target_info.shadow_len != 0);
}

/* Patch the part of [MEMADDR, MEMADDR + LEN) that TARGET_INFO covers.  */

static void
one_breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			    const vorn_byte *writebuf_org, ULONGEST memaddr,
			    LONGEST len, struct bp_target_info *target_info,
			    struct vornarch *arch)
{
  CORE_ADDR bp_addr = target_info->placed_address;
  int bp_size = target_info->shadow_len;
  int bptoffset = 0;

  if (bp_addr + bp_size <= memaddr || bp_addr >= memaddr + len)
    return;

  if (bp_addr < memaddr)
    {
      bp_size -= memaddr - bp_addr;
      bptoffset = memaddr - bp_addr;
      bp_addr = memaddr;
    }
  if (bp_addr + bp_size > memaddr + len)
    bp_size -= (bp_addr + bp_size) - (memaddr + len);

  if (readbuf != nullptr)
    {
      vorn_assert (target_info->shadow_contents >= readbuf + len
		   || readbuf >= (target_info->shadow_contents
				  + target_info->shadow_len));
      memcpy (readbuf + bp_addr - memaddr,
	      target_info->shadow_contents + bptoffset, bp_size);
    }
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

void
breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
			const vorn_byte *writebuf_org, ULONGEST memaddr,
			LONGEST len)
{
  /* The first location that can reach MEMADDR: every shadow ends at most
     SHADOW_LEN_AFTER_ADDRESS_MAX past its address.  */
  size_t bc_l = 0;
  size_t bc_r = bp_locations.size ();
  while (bc_l + 1 < bc_r)
    {
      size_t bc = (bc_l + bc_r) / 2;
      bp_location *bl = bp_locations[bc];
      if ((bl->address + bp_locations_shadow_len_after_address_max
	   >= bl->address)
	  && (bl->address + bp_locations_shadow_len_after_address_max
	      <= memaddr))
	bc_l = bc;
      else
	bc_r = bc;
    }

  /* The planted one of several locations at one address may come before
     the one the search landed on.  */
  while (bc_l > 0
	 && bp_locations[bc_l]->address == bp_locations[bc_l - 1]->address)
    bc_l--;

  for (size_t bc = bc_l; bc < bp_locations.size (); bc++)
    {
      bp_location *bl = bp_locations[bc];

      if (bl->owner->type == bp_none)
	warning (_("reading through apparently deleted breakpoint #%d?"),
		 bl->owner->number);

      if (bl->address >= bp_locations_placed_address_before_address_max
	  && (memaddr + len
	      <= (bl->address
		  - bp_locations_placed_address_before_address_max)))
	break;

      if (!bp_location_has_shadow (bl))
	continue;

      if (bl->target_info.placed_address_space
	    != current_program_space->aspace
	  && (target_vornarch () == nullptr
	      || !vornarch_has_global_breakpoints (target_vornarch ())))
	continue;

      one_breakpoint_xfer_memory (readbuf, writebuf, writebuf_org, memaddr,
				  len, &bl->target_info, bl->vornarch);
    }
}

/* Queries of run control.  */

int
breakpoint_address_match (const address_space *aspace1, CORE_ADDR addr1,
			  const address_space *aspace2, CORE_ADDR addr2)
{
  return ((vornarch_has_global_breakpoints (target_vornarch ())
	   || aspace1 == aspace2)
	  && addr1 == addr2);
}

/* The range form of the address match, for ranged breakpoints.  */

static int
breakpoint_address_match_range (const address_space *aspace1,
				CORE_ADDR addr1, int len1,
				const address_space *aspace2, CORE_ADDR addr2)
{
  return ((vornarch_has_global_breakpoints (target_vornarch ())
	   || aspace1 == aspace2)
	  && addr2 >= addr1 && addr2 < addr1 + len1);
}

bool
breakpoint_location_address_match (const bp_location *bl,
				   const address_space *aspace,
				   CORE_ADDR addr)
{
  return (breakpoint_address_match (bl->pspace->aspace, bl->address, aspace,
				    addr)
	  || (bl->length != 0
	      && breakpoint_address_match_range (bl->pspace->aspace,
						 bl->address, bl->length,
						 aspace, addr)));
}

enum breakpoint_here
breakpoint_here_p (const address_space *aspace, CORE_ADDR pc)
{
  bool any_breakpoint_here = false;

  for (bp_location *bl : bp_locations)
    {
      if (bl->loc_type != bp_loc_software_breakpoint
	  && bl->loc_type != bp_loc_hardware_breakpoint)
	continue;
      if ((bl->owner->enable_state == bp_enabled || bl->permanent)
	  && breakpoint_location_address_match (bl, aspace, pc))
	{
	  if (section_is_unmapped_overlay (bl))
	    continue;
	  if (bl->permanent)
	    return permanent_breakpoint_here;
	  any_breakpoint_here = true;
	}
    }

  return any_breakpoint_here ? ordinary_breakpoint_here : no_breakpoint_here;
}

int
breakpoint_in_range_p (const address_space *aspace, CORE_ADDR addr,
		       ULONGEST len)
{
  for (bp_location *bl : bp_locations)
    {
      if (bl->loc_type != bp_loc_software_breakpoint
	  && bl->loc_type != bp_loc_hardware_breakpoint)
	continue;
      if ((bl->owner->enable_state == bp_enabled || bl->permanent)
	  && (bl->pspace->aspace == aspace
	      || vornarch_has_global_breakpoints (target_vornarch ())))
	{
	  if (section_is_unmapped_overlay (bl))
	    continue;
	  int length = bl->length != 0 ? bl->length : 1;
	  if (mem_ranges_overlap (addr, len, bl->address, length))
	    return 1;
	}
    }
  return 0;
}

int
moribund_breakpoint_here_p (const address_space *aspace, CORE_ADDR pc)
{
  for (bp_location *loc : moribund_locations)
    if (breakpoint_location_address_match (loc, aspace, pc))
      return 1;
  return 0;
}

/* Whether BL is planted at PC of ASPACE.  */

static bool
bp_location_inserted_here_p (const bp_location *bl,
			     const address_space *aspace, CORE_ADDR pc)
{
  if (bl->inserted
      && breakpoint_address_match (bl->pspace->aspace, bl->address, aspace,
				   pc))
    return !section_is_unmapped_overlay (bl);
  return false;
}

/* Whether a location of one of the two code types is planted at PC.  */

static int
code_location_inserted_here_p (const address_space *aspace, CORE_ADDR pc,
			       bool software, bool hardware)
{
  auto range = bp_locations_at_addr_range (pc);
  for (auto it = range.first; it != range.second; ++it)
    {
      bp_location *bl = *it;
      if ((software && bl->loc_type == bp_loc_software_breakpoint)
	  || (hardware && bl->loc_type == bp_loc_hardware_breakpoint))
	if (bp_location_inserted_here_p (bl, aspace, pc))
	  return 1;
    }
  return 0;
}

int
breakpoint_inserted_here_p (const address_space *aspace, CORE_ADDR pc)
{
  return code_location_inserted_here_p (aspace, pc, true, true);
}

int
software_breakpoint_inserted_here_p (const address_space *aspace,
				     CORE_ADDR pc)
{
  return code_location_inserted_here_p (aspace, pc, true, false);
}

int
hardware_breakpoint_inserted_here_p (const address_space *aspace,
				     CORE_ADDR pc)
{
  return code_location_inserted_here_p (aspace, pc, false, true);
}

int
breakpoint_has_location_inserted_here (breakpoint *bp,
				       const address_space *aspace,
				       CORE_ADDR pc)
{
  for (bp_location *loc : bp->locations ())
    if (loc->inserted && breakpoint_location_address_match (loc, aspace, pc))
      return 1;
  return 0;
}

int
single_step_breakpoint_inserted_here_p (const address_space *aspace,
					CORE_ADDR pc)
{
  for (breakpoint *bpt : all_breakpoints ())
    if (bpt->type == bp_single_step
	&& breakpoint_has_location_inserted_here (bpt, aspace, pc))
      return 1;
  return 0;
}

bool
need_moribund_for_location_type (const bp_location *loc)
{
  return ((loc->loc_type == bp_loc_software_breakpoint
	   && !target_supports_stopped_by_sw_breakpoint ())
	  || (loc->loc_type == bp_loc_hardware_breakpoint
	      && !target_supports_stopped_by_hw_breakpoint ()));
}

void
breakpoint_retire_moribund ()
{
  for (size_t ix = 0; ix < moribund_locations.size (); )
    {
      bp_location *loc = moribund_locations[ix];
      if (--(loc->events_till_retirement) == 0)
	{
	  bp_location_ref_policy::decref (loc);
	  moribund_locations[ix] = moribund_locations.back ();
	  moribund_locations.pop_back ();
	}
      else
	++ix;
    }
}

/* Order and matching.  */

bool
bp_location_is_less_than (const bp_location *a, const bp_location *b)
{
  if (a->address != b->address)
    return a->address < b->address;

  if (a->pspace->num != b->pspace->num)
    return a->pspace->num < b->pspace->num;

  /* The permanent one is the one that counts at an address.  */
  if (a->permanent != b->permanent)
    return a->permanent > b->permanent;

  if (a->loc_type < b->loc_type)
    return true;
  if (b->loc_type < a->loc_type)
    return false;

  if (a->loc_type == bp_loc_hardware_breakpoint
      && b->loc_type == bp_loc_hardware_breakpoint
      && a->length != b->length)
    return a->length < b->length;

  if (a->owner->number != b->owner->number)
    return a->owner->number < b->owner->number;

  return a < b;
}

bool
breakpoint_locations_match (const bp_location *loc1, const bp_location *loc2,
			    bool sw_hw_bps_match)
{
  vorn_assert (loc1->owner != NULL);
  vorn_assert (loc2->owner != NULL);

  int hw_point1 = is_hardware_watchpoint (loc1->owner);
  int hw_point2 = is_hardware_watchpoint (loc2->owner);

  if (hw_point1 != hw_point2)
    return false;
  if (hw_point1)
    return watchpoint_locations_match (loc1, loc2);
  if (is_tracepoint (loc1->owner) || is_tracepoint (loc2->owner))
    return (is_tracepoint (loc1->owner) && is_tracepoint (loc2->owner)
	    && loc1->address == loc2->address
	    && loc1->owner == loc2->owner);
  return (breakpoint_address_match (loc1->pspace->aspace, loc1->address,
				    loc2->pspace->aspace, loc2->address)
	  && (loc1->loc_type == loc2->loc_type || sw_hw_bps_match)
	  && loc1->length == loc2->length);
}

void
swap_insertion (bp_location *left, bp_location *right)
{
  const bool left_inserted = left->inserted;
  const bool left_duplicate = left->duplicate;
  const bool left_needs_update = left->needs_update;
  const bp_target_info left_target_info = left->target_info;

  if (is_tracepoint (left->owner))
    vorn_assert (!left->duplicate);
  if (is_tracepoint (right->owner))
    vorn_assert (!right->duplicate);

  left->inserted = right->inserted;
  left->duplicate = right->duplicate;
  left->needs_update = right->needs_update;
  left->target_info = right->target_info;
  right->inserted = left_inserted;
  right->duplicate = left_duplicate;
  right->needs_update = left_needs_update;
  right->target_info = left_target_info;
}

/* Inserting one location.  */

/* Whether LOC is a breakpoint location in the program space of BL, one
   of the group at BL's address whose conditions and commands go to the
   target together.  */

static bool
in_target_group (const bp_location *loc, const bp_location *bl)
{
  return (loc->owner != nullptr && is_breakpoint (loc->owner)
	  && loc->pspace->num == bl->pspace->num);
}

/* Whether LOC's condition and commands apply now.  */

static bool
target_side_active (const bp_location *loc)
{
  return (loc->owner->enable_state == bp_enabled && loc->enabled
	  && !loc->disabled_by_cond);
}

/* The bytecode of COND at SCOPE, or none when it has no condition or
   the condition cannot be compiled: then the debugger evaluates it.  */

static agent_expr_up
parse_cond_to_aexpr (CORE_ADDR scope, struct expression *cond)
{
  if (cond == nullptr)
    return nullptr;

  agent_expr_up aexpr;
  try
    {
      aexpr = gen_eval_for_expr (scope, cond);
    }
  catch (const vorn_exception_error &)
    {
    }
  return aexpr;
}

/* The bytecode of the dprintf arguments CMD at SCOPE, or none when they
   cannot be compiled.  */

static agent_expr_up
parse_cmd_to_aexpr (CORE_ADDR scope, const char *cmd)
{
  if (cmd == nullptr)
    return nullptr;

  /* A comma may have ended the location.  */
  if (*cmd == ',')
    ++cmd;

  std::string format;
  std::vector<expression_up> exprs;
  parse_agent_printf (cmd, _("No format string following the location"),
		      scope, block_for_pc (scope), &format, &exprs);

  agent_expr_up aexpr;
  try
    {
      aexpr = gen_printf_exprs (scope, get_current_arch (), format, exprs);
    }
  catch (const vorn_exception_error &)
    {
    }
  return aexpr;
}

/* Compile with COMPILE the bytecode BYTECODE of each location of the
   group at BL's address when BL changed; when one gets none the target
   must report every hit, so the group keeps no bytecode.  Whether every
   location of the group has bytecode.  */

static bool
compile_target_group (bp_location *bl, agent_expr_up bp_location::*bytecode,
		      const std::function<agent_expr_up (bp_location *)>
			&compile)
{
  auto range = bp_locations_at_addr_range (bl->address);

  bool missing = false;
  if (bl->needs_update)
    for (auto it = range.first; it != range.second && !missing; ++it)
      if (in_target_group (*it, bl))
	{
	  (*it)->*bytecode = compile (*it);
	  missing = (*it)->*bytecode == nullptr;
	}

  if (!missing)
    for (auto it = range.first; it != range.second; ++it)
      if (in_target_group (*it, bl) && (*it)->*bytecode == nullptr)
	missing = true;

  if (missing)
    for (auto it = range.first; it != range.second; ++it)
      if (in_target_group (*it, bl))
	((*it)->*bytecode).reset ();

  return !missing;
}

/* The conditions of every breakpoint location at BL's address, for a
   target that evaluates them.  */

static void
build_target_condition_list (bp_location *bl)
{
  bl->target_info.conditions.clear ();

  if (!target_evaluates_conditions ())
    return;

  if (!compile_target_group (bl, &bp_location::cond_bytecode,
			     [bl] (bp_location *loc)
			       {
				 return parse_cond_to_aexpr (bl->address,
							     loc->cond.get ());
			       }))
    return;

  /* Software and hardware locations at one address share the list.  */
  auto range = bp_locations_at_addr_range (bl->address);
  for (auto it = range.first; it != range.second; ++it)
    {
      bp_location *loc = *it;
      if (loc->cond != nullptr && in_target_group (loc, bl)
	  && target_side_active (loc))
	bl->target_info.conditions.push_back (loc->cond_bytecode.get ());
    }
}

/* The dprintf commands of the locations at BL's address, for a target
   that runs them itself.  */

static void
build_target_command_list (bp_location *bl)
{
  bl->target_info.tcommands.clear ();
  bl->target_info.persist = 0;

  if (!target_can_run_breakpoint_commands ())
    return;
  if (strcmp (dprintf_style, dprintf_style_agent) != 0)
    return;

  /* Anything but a dprintf here must still be reported by the target.  */
  auto range = bp_locations_at_addr_range (bl->address);
  for (auto it = range.first; it != range.second; ++it)
    if (in_target_group (*it, bl) && (*it)->owner->type != bp_dprintf)
      return;

  if (!compile_target_group (bl, &bp_location::cmd_bytecode,
			     [bl] (bp_location *loc)
			       {
				 return parse_cmd_to_aexpr
				   (bl->address,
				    loc->owner->extra_string.get ());
			       }))
    return;

  for (auto it = range.first; it != range.second; ++it)
    {
      bp_location *loc = *it;
      if (loc->owner->extra_string != nullptr && in_target_group (loc, bl)
	  && breakpoint_locations_match (bl, loc, false)
	  && target_side_active (loc))
	bl->target_info.tcommands.push_back (loc->cmd_bytecode.get ());
    }

  if (bl->owner->type == bp_dprintf && disconnected_dprintf)
    bl->target_info.persist = 1;
}

/* Plant BL; failures are described in TMP_ERROR_STREAM and answer 1.  */

static int
insert_bp_location (bp_location *bl, struct ui_file *tmp_error_stream,
		    int *disabled_breaks, int *hw_breakpoint_error,
		    int *hw_bp_error_explained_already)
{
  vorn_exception bp_excpt;

  if (!should_be_inserted (bl) || (bl->inserted && !bl->needs_update))
    return 0;

  /* A location still planted keeps its shadow.  */
  bl->target_info.reqstd_address = bl->address;
  bl->target_info.placed_address_space = bl->pspace->aspace;
  bl->target_info.length = bl->length;

  if (is_breakpoint (bl->owner))
    {
      build_target_condition_list (bl);
      build_target_command_list (bl);
      bl->needs_update = false;
    }

  if (bl->loc_type == bp_loc_software_breakpoint
      && !automatic_hardware_breakpoints)
    {
      mem_region *mr = lookup_mem_region (bl->address);
      if (mr != nullptr && mr->attrib.mode != MEM_RW)
	{
	  vorn_printf (tmp_error_stream,
		       _("Cannot insert breakpoint %d.\n"
			 "Cannot set software breakpoint "
			 "at read-only address %s\n"),
		       bl->owner->number, paddress (bl->vornarch,
						    bl->address));
	  return 1;
	}
    }

  if (bl->loc_type == bp_loc_software_breakpoint
      || bl->loc_type == bp_loc_hardware_breakpoint)
    {
      if (overlay_debugging == ovly_off || bl->section == nullptr
	  || !section_is_overlay (bl->section))
	{
	  try
	    {
	      int val = bl->owner->insert_location (bl);
	      if (val)
		bp_excpt = vorn_exception (RETURN_ERROR, GENERIC_ERROR);
	    }
	  catch (vorn_exception &e)
	    {
	      if (e.error == TARGET_CLOSE_ERROR)
		throw;
	      bp_excpt = std::move (e);
	    }
	}
      else
	{
	  /* Overlay debugging: plant it at the load address too, so that
	     it is there when the overlay is mapped.  */
	  if (!overlay_events_enabled)
	    {
	      if (bl->loc_type == bp_loc_hardware_breakpoint)
		warning (_("hardware breakpoint %d not supported in overlay!"),
			 bl->owner->number);
	      else
		{
		  CORE_ADDR addr = overlay_unmapped_address (bl->address,
							     bl->section);
		  bl->overlay_target_info = bl->target_info;
		  bl->overlay_target_info.reqstd_address = addr;
		  bl->overlay_target_info.placed_address = addr;
		  bl->overlay_target_info.kind
		    = vornarch_breakpoint_kind_from_pc (bl->vornarch, &addr);
		  int val = target_insert_breakpoint (bl->vornarch,
						      &bl->overlay_target_info);
		  if (val)
		    vorn_printf (tmp_error_stream,
				 "Overlay breakpoint %d failed: in ROM?\n",
				 bl->owner->number);
		}
	    }
	  if (section_is_mapped (bl->section))
	    {
	      try
		{
		  int val = bl->owner->insert_location (bl);
		  if (val)
		    bp_excpt = vorn_exception (RETURN_ERROR, GENERIC_ERROR);
		}
	      catch (vorn_exception &e)
		{
		  if (e.error == TARGET_CLOSE_ERROR)
		    throw;
		  bp_excpt = std::move (e);
		}
	    }
	  else
	    return 0;
	}

      if (bp_excpt.reason != 0)
	{
	  /* A library unloaded before the debugger saw the event: its
	     breakpoints wait for it to come back.  */
	  if ((bp_excpt.error == GENERIC_ERROR
	       || bp_excpt.error == MEMORY_ERROR)
	      && bl->loc_type == bp_loc_software_breakpoint
	      && (solib_name_from_address (bl->pspace, bl->address) != nullptr
		  || shared_objfile_contains_address_p (bl->pspace,
							bl->address)))
	    {
	      bl->shlib_disabled = true;
	      vorn::observers::breakpoint_modified.notify (bl->owner);
	      if (!*disabled_breaks)
		{
		  vorn_printf (tmp_error_stream,
			       "Cannot insert breakpoint %d.\n",
			       bl->owner->number);
		  vorn_printf (tmp_error_stream,
			       "Temporarily disabling shared "
			       "library breakpoints:\n");
		}
	      *disabled_breaks = 1;
	      vorn_printf (tmp_error_stream, "breakpoint #%d\n",
			   bl->owner->number);
	      return 0;
	    }

	  if (bl->loc_type == bp_loc_hardware_breakpoint)
	    {
	      *hw_breakpoint_error = 1;
	      *hw_bp_error_explained_already = bp_excpt.message != nullptr;
	      vorn_printf (tmp_error_stream,
			   "Cannot insert hardware breakpoint %d%s",
			   bl->owner->number,
			   bp_excpt.message ? ":" : ".\n");
	      if (bp_excpt.message != nullptr)
		vorn_printf (tmp_error_stream, "%s.\n", bp_excpt.what ());
	    }
	  else if (bp_excpt.message == nullptr)
	    {
	      std::string message
		= memory_error_message (TARGET_XFER_E_IO, bl->vornarch,
					bl->address);
	      vorn_printf (tmp_error_stream,
			   "Cannot insert breakpoint %d.\n%s\n",
			   bl->owner->number, message.c_str ());
	    }
	  else
	    vorn_printf (tmp_error_stream, "Cannot insert breakpoint %d: %s\n",
			 bl->owner->number, bp_excpt.what ());
	  return 1;
	}

      bl->inserted = true;
      return 0;
    }

  if (bl->loc_type == bp_loc_hardware_watchpoint
      && bl->owner->disposition != disp_del_at_next_stop)
    {
      int val = bl->owner->insert_location (bl);

      /* A target without read watchpoints may still watch accesses.  */
      if (val == 1 && bl->watchpoint_type == hw_read)
	{
	  for (bp_location *loc : bp_locations)
	    if (loc != bl && loc->watchpoint_type == hw_access
		&& loc->owner != nullptr
		&& is_hardware_watchpoint (loc->owner)
		&& watchpoint_locations_match (bl, loc))
	      {
		bl->duplicate = true;
		bl->inserted = true;
		bl->target_info = loc->target_info;
		bl->watchpoint_type = hw_access;
		val = 0;
		break;
	      }

	  if (val == 1)
	    {
	      bl->watchpoint_type = hw_access;
	      val = bl->owner->insert_location (bl);
	      if (val)
		bl->watchpoint_type = hw_read;
	    }
	}

      bl->inserted = (val == 0);
      return 0;
    }

  if (bl->owner->type == bp_catchpoint)
    {
      int val = bl->owner->insert_location (bl);
      if (val)
	{
	  bl->owner->enable_state = bp_disabled;
	  if (val == 1)
	    warning (_("\
Error inserting catchpoint %d: Your system does not support this type\n\
of catchpoint."), bl->owner->number);
	  else
	    warning (_("Error inserting catchpoint %d."), bl->owner->number);
	}
      bl->inserted = (val == 0);
      return 0;
    }

  return 0;
}

/* Plant every location that should be in and is not, or needs its
   conditions sent again.  */

static void
insert_breakpoint_locations ()
{
  int error_flag = 0;
  int disabled_breaks = 0;
  int hw_breakpoint_error = 0;
  int hw_bp_error_explained_already = 0;

  string_file tmp_error_stream;
  tmp_error_stream.puts ("Warning:\n");

  scoped_restore_current_thread restore_thread;
  scoped_restore_current_program_space restore_pspace;

  for (bp_location *bl : bp_locations)
    {
      if (!should_be_inserted (bl) || (bl->inserted && !bl->needs_update))
	continue;

      /* The thread this breakpoint belongs to is gone.  */
      if (bl->owner->thread != -1
	  && !valid_global_thread_id (bl->owner->thread))
	continue;

      switch_to_program_space_and_thread (bl->pspace);

      if (!vornarch_has_global_breakpoints (target_vornarch ())
	  && (inferior_ptid == null_ptid || !target_has_execution ()))
	continue;

      int val = insert_bp_location (bl, &tmp_error_stream, &disabled_breaks,
				    &hw_breakpoint_error,
				    &hw_bp_error_explained_already);
      if (val)
	error_flag = val;
    }

  /* A hardware watchpoint is all or nothing: a value watched in part
     would miss changes.  */
  for (breakpoint *bpt : all_breakpoints ())
    {
      if (!is_hardware_watchpoint (bpt) || bpt->enable_state != bp_enabled
	  || bpt->disposition == disp_del_at_next_stop)
	continue;

      bp_location *missing = nullptr;
      for (bp_location *loc : bpt->locations ())
	if (!loc->inserted && should_be_inserted (loc))
	  {
	    missing = loc;
	    break;
	  }
      if (missing == nullptr)
	continue;

      for (bp_location *loc : bpt->locations ())
	if (loc->inserted)
	  remove_breakpoint (loc);

      hw_breakpoint_error = 1;
      tmp_error_stream.printf ("Could not insert hardware watchpoint %d.\n",
			       bpt->number);
      error_flag = -1;
    }

  if (error_flag)
    {
      if (hw_breakpoint_error && !hw_bp_error_explained_already)
	tmp_error_stream.printf ("Could not insert hardware breakpoints:\n\
You may have requested too many hardware breakpoints/watchpoints.\n");
      target_terminal::ours_for_output ();
      error (("%s"), tmp_error_stream.c_str ());
    }
}

/* Send again the conditions of planted locations that changed.  */

static void
update_inserted_breakpoint_locations ()
{
  int error_flag = 0;
  int disabled_breaks = 0;
  int hw_breakpoint_error = 0;
  int hw_bp_details_reported = 0;

  string_file tmp_error_stream;
  tmp_error_stream.puts ("Warning:\n");

  scoped_restore_current_thread restore_thread;
  scoped_restore_current_program_space restore_pspace;

  for (bp_location *bl : bp_locations)
    {
      if (!is_breakpoint (bl->owner) || !bl->inserted || !bl->needs_update)
	continue;

      switch_to_program_space_and_thread (bl->pspace);

      if (!vornarch_has_global_breakpoints (target_vornarch ())
	  && (inferior_ptid == null_ptid || !target_has_execution ()))
	continue;

      int val = insert_bp_location (bl, &tmp_error_stream, &disabled_breaks,
				    &hw_breakpoint_error,
				    &hw_bp_details_reported);
      if (val)
	error_flag = val;
    }

  if (error_flag)
    {
      target_terminal::ours_for_output ();
      error (("%s"), tmp_error_stream.c_str ());
    }
}

/* Tracepoints are planted by a tracing target only.  */

static void
download_tracepoint_locations ()
{
  tribool can_download_tracepoint = tribool::UNKNOWN;

  scoped_restore_current_program_space restore_pspace;

  for (breakpoint *b : all_tracepoints ())
    {
      bool bp_location_downloaded = false;

      if ((b->type == bp_fast_tracepoint
	   ? !may_insert_fast_tracepoints : !may_insert_tracepoints))
	continue;

      if (can_download_tracepoint == tribool::UNKNOWN)
	can_download_tracepoint = (target_can_download_tracepoint ()
				   ? tribool::TRUE_VALUE : tribool::FALSE_VALUE);
      if (can_download_tracepoint == tribool::FALSE_VALUE)
	break;

      for (bp_location *bl : b->locations ())
	{
	  if (!should_be_inserted (bl) || bl->inserted)
	    continue;
	  set_current_program_space (bl->pspace);
	  target_download_tracepoint (bl);
	  bl->inserted = true;
	  bp_location_downloaded = true;
	}

      tracepoint *t = static_cast<tracepoint *> (b);
      t->number_on_target = b->number;
      if (bp_location_downloaded)
	vorn::observers::breakpoint_modified.notify (b);
    }
}

/* The global location list.  */

/* Make read-only code use hardware breakpoints when allowed.  */

static void
handle_automatic_hardware_breakpoints (bp_location *bl)
{
  static bool said = false;

  if (bl->inserted || !should_be_inserted (bl)
      || bl->owner->type == bp_hardware_breakpoint
      || (bl->loc_type != bp_loc_software_breakpoint
	  && bl->loc_type != bp_loc_hardware_breakpoint))
    return;

  if (!automatic_hardware_breakpoints)
    return;

  mem_region *mr = lookup_mem_region (bl->address);
  if (mr == nullptr)
    return;

  enum bp_loc_type new_type = (mr->attrib.mode != MEM_RW
			       ? bp_loc_hardware_breakpoint
			       : bp_loc_software_breakpoint);
  if (new_type != bl->loc_type)
    {
      if (!said)
	{
	  vorn_printf (_("Note: automatically using hardware breakpoints "
			 "for read-only addresses.\n"));
	  said = true;
	}
      bl->loc_type = new_type;
    }
}

/* The number of threads a moribund location waits for.  */

static int
moribund_countdown (program_space *pspace)
{
  for (auto &inf : inferior_list)
    if (inf->pspace == pspace)
      {
	process_stratum_target *proc = inf->process_target ();
	if (proc == nullptr)
	  return 1;
	return 3 * (thread_count (proc) + 1);
      }
  return 1;
}

void
update_global_location_list (enum ugll_insert_mode insert_mode)
{
  /* The last address and program space whose conditions were marked for
     sending, so that a group is marked once.  */
  CORE_ADDR last_addr = 0;
  int last_pspace_num = -1;

  /* This runs at every resume: the storage of the list it replaces is
     kept for the next call's list instead of being freed.  */
  static std::vector<bp_location *> spare_locations;
  std::vector<bp_location *> old_locations = std::move (bp_locations);
  bp_locations = std::move (spare_locations);
  bp_locations.clear ();
  bp_locations.reserve (old_locations.size ());

  for (breakpoint *b : all_breakpoints ())
    for (bp_location *loc : b->locations ())
      bp_locations.push_back (loc);

  for (bp_location *loc : bp_locations)
    handle_automatic_hardware_breakpoints (loc);

  std::sort (bp_locations.begin (), bp_locations.end (),
	     bp_location_is_less_than);

  /* The extents of the shadows around their addresses.  */
  bp_locations_placed_address_before_address_max = 0;
  bp_locations_shadow_len_after_address_max = 0;
  for (bp_location *bl : bp_locations)
    {
      if (!bp_location_has_shadow (bl))
	continue;
      CORE_ADDR start = bl->target_info.placed_address;
      CORE_ADDR end = start + bl->target_info.shadow_len;
      vorn_assert (bl->address >= start);
      bp_locations_placed_address_before_address_max
	= std::max (bp_locations_placed_address_before_address_max,
		    bl->address - start);
      vorn_assert (bl->address < end);
      bp_locations_shadow_len_after_address_max
	= std::max (bp_locations_shadow_len_after_address_max,
		    end - bl->address);
    }

  /* Locations that went away leave the target, unless a location that
     stays plants the same thing and can take their planted state.  */
  auto loc_first = bp_locations.begin ();
  for (bp_location *old_loc : old_locations)
    {
      bool found_object = false;
      bool keep_in_target = false;
      bool removed = false;

      while (loc_first != bp_locations.end ()
	     && (*loc_first)->address < old_loc->address)
	loc_first++;

      for (auto it = loc_first;
	   it != bp_locations.end () && (*it)->address == old_loc->address;
	   ++it)
	{
	  bp_location *loc = *it;
	  if (loc->condition_changed == condition_modified
	      && (last_addr != old_loc->address
		  || last_pspace_num != old_loc->pspace->num))
	    {
	      force_breakpoint_reinsertion (loc);
	      last_pspace_num = old_loc->pspace->num;
	    }
	  if (loc == old_loc)
	    found_object = true;
	}

      last_addr = old_loc->address;

      if (!found_object)
	force_breakpoint_reinsertion (old_loc);

      if (old_loc->inserted)
	{
	  if (found_object && should_be_inserted (old_loc))
	    keep_in_target = true;
	  else
	    {
	      if (old_loc->loc_type != bp_loc_other)
		for (auto it = loc_first;
		     (it != bp_locations.end ()
		      && (*it)->address == old_loc->address);
		     ++it)
		  {
		    bp_location *loc2 = *it;
		    if (loc2 == old_loc
			|| !breakpoint_locations_match (loc2, old_loc))
		      continue;
		    if (loc2->loc_type == bp_loc_hardware_watchpoint)
		      {
			vorn_assert (is_hardware_watchpoint (loc2->owner));
			loc2->watchpoint_type = old_loc->watchpoint_type;
		      }
		    if (unduplicated_should_be_inserted (loc2))
		      {
			swap_insertion (old_loc, loc2);
			keep_in_target = true;
			break;
		      }
		  }
	    }

	  if (!keep_in_target)
	    {
	      if (remove_breakpoint (old_loc) != 0)
		vorn_printf (_("warning: Error removing breakpoint %d\n"),
			     old_loc->owner->number);
	      removed = true;
	    }
	}

      if (!found_object)
	{
	  if (removed && target_is_non_stop_p ()
	      && need_moribund_for_location_type (old_loc))
	    {
	      /* A stop event may still come from it; keep it long enough
		 to explain that event.  */
	      old_loc->events_till_retirement
		= moribund_countdown (old_loc->pspace);
	      old_loc->owner = nullptr;
	      moribund_locations.push_back (old_loc);
	    }
	  else
	    {
	      old_loc->owner = nullptr;
	      bp_location_ref_policy::decref (old_loc);
	    }
	}
    }

  old_locations.clear ();
  spare_locations = std::move (old_locations);

  /* Of the locations that plant the same thing, the first plants it.
     Hardware, read and access watchpoints each keep their own first.  */
  bp_location *bp_loc_first = nullptr;
  bp_location *wp_loc_first = nullptr;
  bp_location *awp_loc_first = nullptr;
  bp_location *rwp_loc_first = nullptr;
  for (bp_location *loc : bp_locations)
    {
      breakpoint *b = loc->owner;

      if (!unduplicated_should_be_inserted (loc)
	  || loc->loc_type == bp_loc_other || is_tracepoint (b))
	{
	  loc->condition_changed = condition_unchanged;
	  continue;
	}

      bp_location **loc_first_p;
      if (b->type == bp_hardware_watchpoint)
	loc_first_p = &wp_loc_first;
      else if (b->type == bp_read_watchpoint)
	loc_first_p = &rwp_loc_first;
      else if (b->type == bp_access_watchpoint)
	loc_first_p = &awp_loc_first;
      else
	loc_first_p = &bp_loc_first;

      if (*loc_first_p == nullptr
	  || (overlay_debugging != ovly_off
	      && loc->section != (*loc_first_p)->section)
	  || !breakpoint_locations_match (loc, *loc_first_p))
	{
	  *loc_first_p = loc;
	  loc->duplicate = false;
	  if (is_breakpoint (loc->owner) && loc->condition_changed)
	    {
	      loc->needs_update = true;
	      loc->condition_changed = condition_unchanged;
	    }
	  continue;
	}

      /* The planted state goes to the first, so that it is the one that
	 is in the target.  */
      if (loc->inserted)
	swap_insertion (loc, *loc_first_p);
      loc->duplicate = true;
      loc->condition_changed = condition_unchanged;
    }

  if (insert_mode == UGLL_INSERT || breakpoints_should_be_inserted_now ())
    {
      if (insert_mode != UGLL_DONT_INSERT)
	insert_breakpoint_locations ();
      else
	update_inserted_breakpoint_locations ();
    }

  if (insert_mode != UGLL_DONT_INSERT)
    download_tracepoint_locations ();
}

void
update_global_location_list_nothrow (enum ugll_insert_mode insert_mode)
{
  try
    {
      update_global_location_list (insert_mode);
    }
  catch (const vorn_exception_error &e)
    {
      /* Insertion problems are only reported here: the caller must not
	 be interrupted.  */
      exception_print (vorn_stderr, e);
    }
}

void
insert_breakpoints ()
{
  for (breakpoint *bpt : all_breakpoints ())
    if (is_hardware_watchpoint (bpt))
      update_watchpoint (static_cast<watchpoint *> (bpt), false);

  update_global_location_list (UGLL_INSERT);
}
