// Explaining a stop: the chain of records of the locations that claim
// it, the condition, scope and count checks (once per SIMD lane of a GPU
// wave), run control's decision, the printing of the reason and the
// running of the breakpoints' commands afterwards.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/elfread.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/jit.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vornsupport/print-utils.h"

/* Records.  */

bpstat::bpstat () = default;

// Appends the new record to the chain being built. BS_LINK_POINTER points at the caller's cursor,
// which holds the address of the last next field, or of the head for an empty chain. The record is
// stored there and the cursor moves on to its own next, so records stay in creation order without
// a walk to the tail. The location is held by a counted reference, but breakpoint_at is a plain
// pointer that bpstat_remove_breakpoint_callback must clear.
bpstat::bpstat (struct bp_location *bl, bpstat ***bs_link_pointer)
  : bp_location_at (bp_location_ref_ptr::new_reference (bl)),
    breakpoint_at (bl->owner)
{
  **bs_link_pointer = this;
  *bs_link_pointer = &next;
}

// The copy starts unlinked: next is null rather than the other record's successor, because
// bpstat_copy does the linking itself and two chains sharing a tail would both delete it.
bpstat::bpstat (const bpstat &other)
  : next (nullptr),
    bp_location_at (other.bp_location_at),
    breakpoint_at (other.breakpoint_at),
    commands (other.commands),
    print (other.print),
    stop (other.stop),
    print_it (other.print_it),
    simd_lane_mask (other.simd_lane_mask)
{
  // The old value is duplicated, not shared, so clearing one record's old_val leaves the other's
  // intact. release_value hands ownership of the duplicate to this record.
  if (other.old_val != nullptr)
    old_val = release_value (value_copy (other.old_val.get ()));
}

bpstat::~bpstat () = default;

// Copies the whole chain in order and returns the new head, or null for an empty chain. The caller
// owns the result and frees it with bpstat_clear.
bpstat *
bpstat_copy (bpstat *bs)
{
  bpstat *retval = nullptr;
  bpstat *p = nullptr;

  for (; bs != nullptr; bs = bs->next)
    {
      bpstat *tmp = new bpstat (*bs);
      // P is the last copy made. It is null just for the first record, which becomes the head;
      // later ones are hung on P.
      if (p == nullptr)
	retval = tmp;
      else
	p->next = tmp;
      p = tmp;
    }
  return retval;
}

// Deletes every record and nulls the caller's pointer, so a second call does nothing. A null BSP
// is accepted as well as an empty chain.
void
bpstat_clear (bpstat **bsp)
{
  if (bsp == nullptr)
    return;

  bpstat *p = *bsp;
  while (p != nullptr)
    {
      // The successor is read before the delete, since next lives inside the record being freed.
      bpstat *q = p->next;
      delete p;
      p = q;
    }
  *bsp = nullptr;
}

bpstat *
bpstat_find_breakpoint (bpstat *bsp, breakpoint *breakpoint)
{
  for (; bsp != nullptr; bsp = bsp->next)
    if (bsp->breakpoint_at == breakpoint)
      return bsp;
  return nullptr;
}

// Iterator over the breakpoint numbers of a chain: advances *BSP by one record per call. Returns 0
// at the end of the chain, 1 with *NUM set, or -1 when the record's breakpoint has been deleted.
// In the -1 case *NUM is left untouched, but *BSP has already moved, so the caller can go on.
int
bpstat_num (bpstat **bsp, int *num)
{
  if ((*bsp) == nullptr)
    return 0;

  struct breakpoint *b = (*bsp)->breakpoint_at;
  *bsp = (*bsp)->next;
  if (b == nullptr)
    return -1;
  *num = b->number;
  return 1;
}

// True as soon as one record accounts for SIG. The stop flags are not consulted, so a breakpoint
// whose condition failed can still explain the signal.
bool
bpstat_explains_signal (bpstat *bsp, enum vorn_signal sig)
{
  for (; bsp != nullptr; bsp = bsp->next)
    {
      if (bsp->breakpoint_at == nullptr)
	{
	  /* A moribund location can only explain a trap.  */
	  if (sig == VORN_SIGNAL_TRAP)
	    return true;
	}
      else if (bsp->breakpoint_at->explains_signal (sig))
	return true;
    }
  return false;
}

bool
bpstat_causes_stop (bpstat *bs)
{
  for (; bs != nullptr; bs = bs->next)
    if (bs->stop)
      return true;
  return false;
}

// Tells whether some enabled software watchpoint needs the program single-stepped. bp_watchpoint
// is the software kind; hardware ones have types of their own. One without a location does not
// count.
bool
bpstat_should_step ()
{
  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_watchpoint && b->enable_state == bp_enabled
	&& b->loc != nullptr)
      return true;
  return false;
}

// Detaches B from TH's stop chain when B goes away. The record itself stays, with its location and
// commands, so bpstat_do_actions can still run the commands of a breakpoint deleted by its own
// hit. Code that walks a chain must therefore expect a null breakpoint_at.
void
bpstat_remove_breakpoint_callback (thread_info *th, breakpoint *b)
{
  for (bpstat *bs = th->control.stop_bpstat; bs != nullptr; bs = bs->next)
    if (bs->breakpoint_at == b)
      {
	bs->breakpoint_at = nullptr;
	bs->old_val = nullptr;
      }
}

/* Which locations claim the stop.  */

int
code_breakpoint::breakpoint_hit (const bp_location *bl,
				 const address_space *aspace,
				 CORE_ADDR bp_addr,
				 const target_waitstatus &ws)
{
  if (ws.kind () != TARGET_WAITKIND_STOPPED
      || ws.sig () != VORN_SIGNAL_TRAP)
    return 0;
  // The address spaces are compared along with the addresses, because the same address in another
  // program space is a different place.
  if (!breakpoint_address_match (bl->pspace->aspace, bl->address, aspace,
				 bp_addr))
    return 0;
  // An overlay section that is not mapped shares its address with whatever is mapped there now, so
  // the trap belongs to that other code.
  if (section_is_unmapped_overlay (bl))
    return 0;
  return 1;
}

int
dprintf_breakpoint::breakpoint_hit (const bp_location *bl,
				    const address_space *aspace,
				    CORE_ADDR bp_addr,
				    const target_waitstatus &ws)
{
  /* The target prints an agent dprintf itself and never stops for it; a
     trap there belongs to another breakpoint.  */
  if (dprintf_style == dprintf_style_agent
      && target_can_run_breakpoint_commands ())
    return 0;
  return this->code_breakpoint::breakpoint_hit (bl, aspace, bp_addr, ws);
}

static bool
bpstat_check_location (const bp_location *bl, const address_space *aspace,
		       CORE_ADDR bp_addr, const target_waitstatus &ws)
{
  breakpoint *b = bl->owner;
  vorn_assert (b != nullptr);
  return b->breakpoint_hit (bl, aspace, bp_addr, ws) != 0;
}

// Builds one record for each location that claims the stop, in breakpoint order, with moribund
// locations last. It runs no conditions: live records start with stop and print set, and
// bpstat_stop_status clears them later. Returns null if nothing claims the stop; otherwise the
// caller owns the chain.
bpstat *
build_bpstat_chain (const address_space *aspace, CORE_ADDR bp_addr,
		    const target_waitstatus &ws)
{
  bpstat *bs_head = nullptr;
  bpstat **bs_link = &bs_head;

  for (breakpoint *b : all_breakpoints ())
    {
      if (b->enable_state != bp_enabled)
	continue;

      for (bp_location *bl : b->locations ())
	{
	  /* A hardware watchpoint's expression is evaluated as a whole, so
	     its first location stands for all of them.  */
	  if (b->type == bp_hardware_watchpoint && bl != b->loc)
	    break;

	  if (!bl->enabled || bl->disabled_by_cond || bl->shlib_disabled)
	    continue;

	  // Each breakpoint class decides through its breakpoint_hit whether this location explains
	  // the event, so several breakpoints at one address each get a record.
	  if (!bpstat_check_location (bl, aspace, bp_addr, ws))
	    continue;

	  bpstat *bs = new bpstat (bl, &bs_link);
	  bs->stop = 1;
	  bs->print = 1;

	  /* The watchpoint notices at its check that it went out of
	     scope.  */
	  if (b->type == bp_watchpoint_scope && b->related_breakpoint != b)
	    {
	      // A scope breakpoint is paired with its watchpoint through related_breakpoint; one that
	      // points to itself has no partner, and the cast would then be wrong.
	      watchpoint *w = static_cast<watchpoint *> (b->related_breakpoint);
	      w->watchpoint_triggered = watch_triggered_yes;
	    }
	}
    }

  /* A breakpoint removed a moment ago still explains its trap when the
     target cannot tell what caused a stop.  */
  if (!target_supports_stopped_by_sw_breakpoint ()
      || !target_supports_stopped_by_hw_breakpoint ())
    for (bp_location *loc : moribund_locations)
      if (breakpoint_location_address_match (loc, aspace, bp_addr)
	  && need_moribund_for_location_type (loc))
	{
	  // These records have a null breakpoint_at. With stop and print off they neither halt the
	  // program nor print anything, but bpstat_explains_signal can still use them to account for a
	  // trap.
	  bpstat *bs = new bpstat (loc, &bs_link);
	  bs->stop = 0;
	  bs->print = 0;
	  bs->print_it = print_it_noop;
	}

  return bs_head;
}

// Records in each hardware watchpoint whether this stop was its doing. The marks must be set
// before the chain is built, since build_bpstat_chain may itself set one to yes for a scope
// breakpoint, and a later call here would overwrite it. Returns 1 if the target reports a
// watchpoint stop, even when it cannot say which, and 0 otherwise.
int
watchpoints_triggered (const target_waitstatus &ws)
{
  bool stopped_by_watchpoint = target_stopped_by_watchpoint ();
  CORE_ADDR addr;

  if (!stopped_by_watchpoint)
    {
      // Marks left from an earlier stop are reset, or an old yes would be taken for a hit now.
      for (breakpoint *b : all_breakpoints ())
	if (is_hardware_watchpoint (b))
	  static_cast<watchpoint *> (b)->watchpoint_triggered
	    = watch_triggered_no;
      return 0;
    }

  if (!current_inferior ()->top_target ()->stopped_data_address (&addr))
    {
      // The target knows that a watchpoint fired but not the data address, so none of them can be
      // ruled out.
      for (breakpoint *b : all_breakpoints ())
	if (is_hardware_watchpoint (b))
	  static_cast<watchpoint *> (b)->watchpoint_triggered
	    = watch_triggered_unknown;
      return 1;
    }

  for (breakpoint *b : all_breakpoints ())
    if (is_hardware_watchpoint (b))
      {
	watchpoint *w = static_cast<watchpoint *> (b);
	w->watchpoint_triggered = watch_triggered_no;
	for (bp_location *loc : b->locations ())
	  {
	    bool hit;
	    // A masked watchpoint compares just the bits set in its mask. With mask 0xffffff00 and
	    // location 0x1000, a data address of 0x1040 masks to 0x1000 and hits, while 0x1140 masks
	    // to 0x1100 and does not.
	    if (is_masked_watchpoint (b))
	      hit = ((addr & w->hw_wp_mask)
		     == (loc->address & w->hw_wp_mask));
	    else
	      hit = current_inferior ()->top_target ()
		      ->watchpoint_addr_within_range (addr, loc->address,
						      loc->length);
	    if (hit)
	      {
		w->watchpoint_triggered = watch_triggered_yes;
		// One matching location is enough; going on could not change the answer.
		break;
	      }
	  }
      }

  return 1;
}

/* The decision.  */

struct bpstat_what
bpstat_what (bpstat *bs_head)
{
  struct bpstat_what retval;

  retval.main_action = BPSTAT_WHAT_KEEP_CHECKING;
  retval.call_dummy = STOP_NONE;
  retval.is_longjmp = false;

  for (bpstat *bs = bs_head; bs != nullptr; bs = bs->next)
    {
      enum bpstat_what_main_action this_action = BPSTAT_WHAT_KEEP_CHECKING;
      enum bptype bptype;

      if (bs->breakpoint_at == nullptr)
	continue;
      bptype = bs->breakpoint_at->type;

      switch (bptype)
	{
	case bp_none:
	case bp_gnu_ifunc_resolver_return:
	  break;
	case bp_breakpoint:
	case bp_hardware_breakpoint:
	case bp_single_step:
	case bp_until:
	case bp_finish:
	case bp_shlib_event:
	  // A breakpoint that was hit but does not stop still sits at the current address, so it asks
	  // for a single step past it. Ending a stop noisily or silently depends on the print flag.
	  if (bs->stop)
	    this_action = bs->print ? BPSTAT_WHAT_STOP_NOISY
				    : BPSTAT_WHAT_STOP_SILENT;
	  else
	    this_action = BPSTAT_WHAT_SINGLE;
	  break;
	case bp_watchpoint:
	case bp_hardware_watchpoint:
	case bp_read_watchpoint:
	case bp_access_watchpoint:
	  // Unlike a breakpoint, a watchpoint that does not stop proposes nothing: it has no
	  // instruction planted at the current address to step over.
	  if (bs->stop)
	    this_action = bs->print ? BPSTAT_WHAT_STOP_NOISY
				    : BPSTAT_WHAT_STOP_SILENT;
	  break;
	case bp_longjmp:
	case bp_longjmp_call_dummy:
	case bp_exception:
	  if (bs->stop)
	    {
	      this_action = BPSTAT_WHAT_SET_LONGJMP_RESUME;
	      // Tells the longjmp family from exceptions, which share the same two actions. If several
	      // such records stop, the last one in the chain sets the flag.
	      retval.is_longjmp = bptype != bp_exception;
	    }
	  else
	    this_action = BPSTAT_WHAT_SINGLE;
	  break;
	case bp_longjmp_resume:
	case bp_exception_resume:
	  if (bs->stop)
	    {
	      this_action = BPSTAT_WHAT_CLEAR_LONGJMP_RESUME;
	      retval.is_longjmp = bptype == bp_longjmp_resume;
	    }
	  else
	    this_action = BPSTAT_WHAT_SINGLE;
	  break;
	case bp_step_resume:
	  /* Not stopping: the wrong frame hit it.  */
	  this_action = bs->stop ? BPSTAT_WHAT_STEP_RESUME : BPSTAT_WHAT_SINGLE;
	  break;
	case bp_hp_step_resume:
	  this_action = (bs->stop ? BPSTAT_WHAT_HP_STEP_RESUME
			 : BPSTAT_WHAT_SINGLE);
	  break;
	case bp_watchpoint_scope:
	case bp_thread_event:
	case bp_overlay_event:
	case bp_longjmp_master:
	case bp_std_terminate_master:
	case bp_exception_master:
	case bp_jit_event:
	case bp_gnu_ifunc_resolver:
	  // These kinds serve the debugger itself: the program is stepped on whatever the stop flag
	  // says, and the work for some of them is done in bpstat_run_callbacks.
	  this_action = BPSTAT_WHAT_SINGLE;
	  break;
	case bp_catchpoint:
	  if (bs->stop)
	    this_action = bs->print ? BPSTAT_WHAT_STOP_NOISY
				    : BPSTAT_WHAT_STOP_SILENT;
	  else
	    {
	      /* A catchpoint planted as a breakpoint must be stepped
		 over.  */
	      bp_location *bl = bs->bp_location_at.get ();
	      if (bl->loc_type == bp_loc_software_breakpoint
		  || bl->loc_type == bp_loc_hardware_breakpoint)
		this_action = BPSTAT_WHAT_SINGLE;
	    }
	  break;
	case bp_call_dummy:
	  // The stop flag is not looked at here: reaching the dummy's return address ends the called
	  // function in any case, and call_dummy tells the caller why.
	  this_action = BPSTAT_WHAT_STOP_SILENT;
	  retval.call_dummy = STOP_STACK_DUMMY;
	  break;
	case bp_std_terminate:
	  this_action = BPSTAT_WHAT_STOP_SILENT;
	  retval.call_dummy = STOP_STD_TERMINATE;
	  break;
	case bp_tracepoint:
	case bp_fast_tracepoint:
	case bp_static_tracepoint:
	case bp_static_marker_tracepoint:
	  internal_error (_("bpstat_what: tracepoint encountered"));
	  break;
	case bp_dprintf:
	  this_action = (bs->stop ? BPSTAT_WHAT_STOP_SILENT
			 : BPSTAT_WHAT_SINGLE);
	  break;
	default:
	  internal_error (_("bpstat_what: unhandled bptype %d"), (int) bptype);
	}

      // For example, one record asking for a single step and another for a noisy stop at the same
      // address give whichever has the larger enumerator.
      retval.main_action = std::max (retval.main_action, this_action);
    }

  return retval;
}

/* Printing the reason.  */

void
print_solib_event (bool is_catchpoint)
{
  bool any_deleted = !current_program_space->deleted_solibs.empty ();
  bool any_added = current_program_space->added_solibs.size () > 0;
  struct ui_out *uiout = current_uiout;

  if (!is_catchpoint)
    {
      if (any_added || any_deleted)
	uiout->text (_("Stopped due to shared library event:\n"));
      else
	uiout->text (_("Stopped due to shared library event (no "
		       "libraries added or removed)\n"));
    }

  if (uiout->is_mi_like_p ())
    uiout->field_string ("reason", "solib-event");

  if (any_deleted)
    {
      uiout->text (_("  Inferior unloaded "));
      ui_out_emit_list list_emitter (uiout, "removed");
      for (size_t ix = 0;
	   ix < current_program_space->deleted_solibs.size (); ix++)
	{
	  const std::string &name = current_program_space->deleted_solibs[ix];
	  // The first name follows the heading on its line; later ones start a line of their own and
	  // need the indent.
	  if (ix > 0)
	    uiout->text ("    ");
	  uiout->field_string ("library", name);
	  uiout->text ("\n");
	}
    }

  if (any_added)
    {
      uiout->text (_("  Inferior loaded "));
      ui_out_emit_list list_emitter (uiout, "added");
      bool first = true;
      for (so_list *iter : current_program_space->added_solibs)
	{
	  if (!first)
	    uiout->text ("    ");
	  first = false;
	  uiout->field_string ("library", iter->so_name);
	  uiout->text ("\n");
	}
    }
}

// Begins the stop line and leaves it open for the breakpoint's own text, as in: Thread 2 "worker"
// hit Breakpoint 3.1, where the last part comes from print_it. Machine interfaces get nothing from
// here. When the thread is not to be shown, only the newline is written.
void
maybe_print_thread_hit_breakpoint (struct ui_out *uiout)
{
  if (uiout->is_mi_like_p ())
    return;

  uiout->text ("\n");

  if (show_thread_that_caused_stop ())
    {
      struct thread_info *thr = inferior_thread ();

      uiout->text ("Thread ");
      uiout->field_string ("thread-id", print_thread_id (thr));

      const char *name = thread_name (thr);
      if (name != nullptr)
	{
	  uiout->text (" \"");
	  uiout->field_string ("name", name);
	  uiout->text ("\"");
	}

      uiout->text (" hit ");
    }
}

// One-based position of the record's location within its breakpoint. Returns 0 when there is no
// number worth showing: the breakpoint is deleted, or has fewer than two locations.
int
bpstat_locno (const bpstat *bs)
{
  const struct breakpoint *b = bs->breakpoint_at;
  const struct bp_location *bl = bs->bp_location_at.get ();

  if (b == nullptr || b->loc == nullptr || b->loc->next == nullptr)
    return 0;

  int locno = 1;
  for (bp_location *loc : b->locations ())
    {
      if (loc == bl)
	return locno;
      ++locno;
    }
  // The record's reference can outlive the location's place in the breakpoint's list, for instance
  // when the locations were recomputed since the stop. That is reported, and 0 makes callers fall
  // back to the bare breakpoint number.
  warning (_("location number not found for breakpoint %d address %s."),
	   b->number, paddress (bl->vornarch, bl->address));
  return 0;
}

// Prints "3.2" for the second location of breakpoint 3, but plain "3" if it has a single location.
void
print_num_locno (const bpstat *bs, struct ui_out *uiout)
{
  struct breakpoint *b = bs->breakpoint_at;

  if (b == nullptr)
    uiout->text (_("deleted breakpoint"));
  else
    {
      uiout->field_signed ("bkptno", b->number);
      int locno = bpstat_locno (bs);
      if (locno != 0)
	uiout->message (".%pF", signed_field ("locno", locno));
    }
}

/* The lanes of MASK as runs "first-last" joined by blanks.  */

static std::string
lanes_text (simd_lanes_mask_t mask)
{
  std::vector<int> lanes;
  for (int i = 0; i < 64; i++)
    if ((mask >> i) & 1)
      lanes.push_back (i);
  return make_ranges_from_sorted_vector (lanes, false);
}

// Prints the head of the stop line, then asks the caller for source line and location through
// PRINT_SRC_AND_LOC. The lanes shown are those left in simd_lane_mask after the condition check,
// so lanes where the condition was false do not appear.
enum print_stop_action
ordinary_breakpoint::print_it (const bpstat *bs) const
{
  const struct bp_location *bl = bs->bp_location_at.get ();
  struct ui_out *uiout = current_uiout;

  if (bl->address != bl->requested_address)
    breakpoint_adjustment_warning (bl->requested_address, bl->address,
				   number, true);
  annotate_breakpoint (number);
  maybe_print_thread_hit_breakpoint (uiout);

  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason", "breakpoint-hit");
      uiout->field_string ("disp", bpdisp_text (disposition));
    }

  if (disposition == disp_del)
    uiout->text ("Temporary breakpoint ");
  else
    uiout->text ("Breakpoint ");
  print_num_locno (bs, uiout);
  uiout->text (", ");

  if (bs->simd_lane_mask != 0 && inferior_ptid != null_ptid
      && inferior_thread ()->has_simd_lanes ())
    {
      // Clearing the lowest set bit leaves something over only if two or more are set: 0x6 & 0x5
      // is 0x4, so several lanes; 0x4 & 0x3 is 0, so one.
      bool several = (bs->simd_lane_mask & (bs->simd_lane_mask - 1)) != 0;
      uiout->text (several ? "with lanes " : "with lane ");
      // Mask 0x17 has lanes 0, 1, 2 and 4 and gives "0-2 4", shown in brackets to a person and
      // without them to a machine reader.
      std::string lanes = lanes_text (bs->simd_lane_mask);
      if (several && !uiout->is_mi_like_p ())
	lanes = "[" + lanes + "]";
      uiout->field_string ("hit-lanes", lanes);
      uiout->text (", ");
    }

  return PRINT_SRC_AND_LOC;
}

// Runs before the condition check in bpstat_stop_status. Clearing stop here skips conditions,
// counts and commands for the record, and its print_it then becomes print_it_noop.
void
internal_breakpoint::check_status (bpstat *bs)
{
  if (type == bp_shlib_event)
    {
      /* The library lists are current now; whether to show the user is
	 the setting's choice.  */
      bs->stop = stop_on_solib_events != 0;
      bs->print = bs->stop;
    }
  else
    bs->stop = 0;
}

// Apart from the shared library event, check_status clears stop for these types, so their messages
// show up only if that rule was broken.
enum print_stop_action
internal_breakpoint::print_it (const bpstat *bs) const
{
  switch (type)
    {
    case bp_shlib_event:
      print_solib_event (false);
      break;
    case bp_thread_event:
      vorn_printf (_("Thread Event Breakpoint: vorn should not stop!\n"));
      break;
    case bp_overlay_event:
      vorn_printf (_("Overlay Event Breakpoint: vorn should not stop!\n"));
      break;
    case bp_longjmp_master:
      vorn_printf (_("Longjmp Master Breakpoint: vorn should not stop!\n"));
      break;
    case bp_std_terminate_master:
      vorn_printf (_("std::terminate Master Breakpoint: "
		     "vorn should not stop!\n"));
      break;
    case bp_exception_master:
      vorn_printf (_("Exception Master Breakpoint: "
		     "vorn should not stop!\n"));
      break;
    default:
      break;
    }
  return PRINT_NOTHING;
}

// Asks the records in order and returns the first decisive answer; a record that gives some other
// answer passes the question on to the next. If none decides, a library load event is reported
// here, and any other KIND yields PRINT_UNKNOWN so that the caller picks a default.
enum print_stop_action
bpstat_print (bpstat *bs, int kind)
{
  for (; bs != nullptr; bs = bs->next)
    {
      switch (bs->print_it)
	{
	case print_it_noop:
	  // This continues the for loop, not the switch: a silenced record leaves the reason to a
	  // later one.
	  continue;
	case print_it_done:
	  return PRINT_SRC_AND_LOC;
	case print_it_normal:
	  {
	    if (bs->breakpoint_at == nullptr)
	      continue;
	    enum print_stop_action val = bs->breakpoint_at->print_it (bs);
	    if (val == PRINT_SRC_ONLY || val == PRINT_SRC_AND_LOC
		|| val == PRINT_NOTHING)
	      return val;
	  }
	  break;
	default:
	  internal_error (_("print_bp_stop_message: unrecognized enum value"));
	}
    }

  if (kind == TARGET_WAITKIND_LOADED)
    {
      print_solib_event (false);
      return PRINT_NOTHING;
    }
  return PRINT_UNKNOWN;
}

/* Conditions, scope and counts.  */

static void
bpstat_check_breakpoint_conditions (bpstat *bs, thread_info *thread)
{
  const struct bp_location *bl = bs->bp_location_at.get ();
  struct breakpoint *b = bs->breakpoint_at;

  vorn_assert (bs->stop);
  vorn_assert (bl != nullptr);
  vorn_assert (b != nullptr);

  if (debug_infrun)
    {
      int locno = -1, n = 1;
      for (bp_location *loc : b->locations ())
	{
	  if (loc == bl)
	    {
	      locno = n;
	      break;
	    }
	  n++;
	}
      infrun_debug_printf ("thread = %s, breakpoint %d.%d",
			   thread->ptid.to_string ().c_str (), b->number,
			   locno);
    }

  // A breakpoint tied to a frame must not stop in another activation of the same function, such as
  // a deeper recursive call that reaches the same address.
  if (frame_id_p (b->frame_id)
      && b->frame_id != get_stack_frame_id (get_current_frame ()))
    {
      infrun_debug_printf ("incorrect frame %s not %s, not stopping",
			   get_stack_frame_id
			     (get_current_frame ()).to_string ().c_str (),
			   b->frame_id.to_string ().c_str ());
      bs->stop = 0;
      return;
    }

  bs->simd_lane_mask = thread->active_simd_lanes_mask ();
  // A wave can run through code with every lane switched off. With divergence support on, such a
  // hit has no lane to report and does not stop.
  if (maint_lane_divergence_support && bs->simd_lane_mask == 0)
    {
      bs->stop = 0;
      return;
    }

  if ((b->thread != -1 && b->thread != thread->global_num)
      || (b->task != 0 && b->task != ada_get_task_number (thread)))
    {
      infrun_debug_printf ("incorrect thread or task, not stopping");
      bs->stop = 0;
      return;
    }

  // The extension language's verdict comes first but does not end the check: a condition below can
  // still clear stop, though it cannot set it again.
  bs->stop = breakpoint_ext_lang_cond_says_stop (b);

  const expression *cond;
  struct watchpoint *w = nullptr;
  if (is_watchpoint (b))
    {
      // A watchpoint keeps its condition in the watchpoint itself, whereas other breakpoints have
      // one parsed for each location, since names may mean different things at each.
      w = static_cast<watchpoint *> (b);
      cond = w->cond_exp.get ();
    }
  else
    cond = bl->cond.get ();

  if (cond != nullptr && b->disposition != disp_del_at_next_stop)
    {
      bool within_current_scope = true;

      // Values made while testing the condition are freed when the mark goes out of scope, or they
      // would pile up over many hits.
      scoped_value_mark mark;

      if (w != nullptr && w->cond_exp_valid_block != nullptr)
	{
	  // A condition using locals is valid only in a frame of its block, so that frame is selected
	  // first. If there is none, the condition is not tested and the untouched lane mask lets the
	  // stop go ahead with a warning.
	  frame_info_ptr frame = block_innermost_frame (w->cond_exp_valid_block);
	  if (frame != nullptr)
	    select_frame (frame);
	  else
	    within_current_scope = false;
	}
      else
	select_frame (get_current_frame ());

      if (within_current_scope)
	{
	  /* The condition runs once per active lane, each with its lane
	     made current; the mask keeps the lanes where it holds.  */
	  int saved_lane = thread->current_simd_lane ();
	  // Built apart from the record's mask, which keeps its old lanes if an evaluation throws.
	  // With active mask 0xb, lanes 0, 1 and 3 are tested; if the condition holds in 1 and 3, the
	  // result is 0xa.
	  simd_lanes_mask_t result_mask = 0;
	  try
	    {
	      for (int lane = 0; lane < 64; lane++)
		{
		  if (((bs->simd_lane_mask >> lane) & 1) == 0)
		    continue;
		  thread->set_current_simd_lane (lane);
		  scoped_value_mark lane_mark;
		  struct value *v = evaluate_expression
		    (const_cast<expression *> (cond));
		  if (!value_logical_not (v))
		    result_mask |= (simd_lanes_mask_t) 1 << lane;
		}
	      thread->set_current_simd_lane (saved_lane);
	      bs->simd_lane_mask = result_mask;
	    }
	  catch (const vorn_exception_error &ex)
	    {
	      // The lane is put back on this path too. The record's mask is still the full active set,
	      // so a condition that fails to evaluate stops the program instead of being passed over
	      // silently.
	      thread->set_current_simd_lane (saved_lane);
	      exception_fprintf (vorn_stderr, ex,
				 "Error in testing breakpoint condition:\n");
	    }
	}
      else
	warning (_("Watchpoint condition cannot be tested "
		   "in the current scope"));

      // An empty mask means that no lane met the condition. A nonzero mask lets the wave stop even
      // if just one lane met it.
      if (bs->simd_lane_mask == 0)
	{
	  infrun_debug_printf ("condition_result = false, not stopping");
	  bs->stop = 0;
	  return;
	}
    }

  // An ignored hit still counts as a hit. With an ignore count of 2, the first two hits raise
  // hit_count to 1 and 2 without stopping, and the third stops. The count for a real stop is
  // raised in bpstat_stop_status, so no hit is counted twice.
  if (bs->stop && b->ignore_count > 0)
    {
      infrun_debug_printf ("ignore count %d, not stopping", b->ignore_count);
      b->ignore_count--;
      bs->stop = 0;
      ++(b->hit_count);
      vorn::observers::breakpoint_modified.notify (b);
      return;
    }

  if (bs->stop)
    infrun_debug_printf ("stopping at this breakpoint");
  else
    infrun_debug_printf ("not stopping at this breakpoint");
}

/* Whether the first line of CMDS is "silent".  */

static bool
command_line_is_silent (struct command_line *cmd)
{
  return cmd != nullptr && cmd->line != nullptr
	 && strcmp (cmd->line, "silent") == 0;
}

// Turns an event into a finished stop chain: takes STOP_CHAIN or builds one, lets each breakpoint
// check its status, applies conditions, then records counts, commands and print choices. Returns
// the chain, which may be null. Hardware watchpoint marks must already be current when it is
// called.
bpstat *
bpstat_stop_status (const address_space *aspace, CORE_ADDR bp_addr,
		    thread_info *thread, const target_waitstatus &ws,
		    bpstat *stop_chain)
{
  struct breakpoint *b = nullptr;
  bpstat *bs_head = stop_chain;
  bpstat *bs;
  int removed_any = 0;

  if (bs_head == nullptr)
    bs_head = build_bpstat_chain (aspace, bp_addr, ws);

  /* The library lists must be current before load and unload
     catchpoints look at them.  */
  for (bs = bs_head; bs != nullptr; bs = bs->next)
    if (bs->breakpoint_at != nullptr
	&& bs->breakpoint_at->type == bp_shlib_event)
      {
	// The lists are brought up to date once, however many shared library locations were hit.
	handle_solib_event ();
	break;
      }

  for (bs = bs_head; bs != nullptr; bs = bs->next)
    {
      // Moribund records are passed over here, which also keeps the null breakpoint_at from being
      // used below.
      if (!bs->stop)
	continue;

      b = bs->breakpoint_at;
      // This may clear stop, for instance for internal breakpoints, so the flag is tested again
      // before the conditions.
      b->check_status (bs);
      if (bs->stop)
	{
	  bpstat_check_breakpoint_conditions (bs, thread);

	  if (bs->stop)
	    {
	      ++(b->hit_count);

	      if (b->disposition == disp_disable)
		{
		  // With an enable count of 2, the first stop leaves 1 and the breakpoint stays enabled;
		  // the second leaves 0 and disables it. A count that was already 0 disables it at once.
		  --(b->enable_count);
		  if (b->enable_count <= 0)
		    b->enable_state = bp_disabled;
		  removed_any = 1;
		}
	      vorn::observers::breakpoint_modified.notify (b);
	      if (b->silent)
		bs->print = 0;
	      // The record takes its own hold on the commands, so they can run after the stop even if
	      // the breakpoint has been deleted by then.
	      bs->commands = b->commands;
	      if (command_line_is_silent (bs->commands
					  ? bs->commands.get () : nullptr))
		bs->print = 0;

	      b->after_condition_true (bs);
	    }
	}

      // Settles printing for bpstat_print: a record that does not stop, or was silenced by the
      // breakpoint or a "silent" first command, gives no reason.
      if (!bs->stop || !bs->print)
	bs->print_it = print_it_noop;
    }

  /* The memory a hardware watchpoint watches through intermediate values
     may have moved.  */
  if (!bpstat_causes_stop (bs_head))
    {
      bool need_remove_insert = false;
      for (bs = bs_head; bs != nullptr; bs = bs->next)
	if (!bs->stop && bs->breakpoint_at != nullptr
	    && is_hardware_watchpoint (bs->breakpoint_at))
	  {
	    update_watchpoint (static_cast<watchpoint *> (bs->breakpoint_at),
			       false);
	    // The update may have changed which addresses are watched, so the target's inserted
	    // locations must be brought in line before the program runs on.
	    need_remove_insert = true;
	  }
      if (need_remove_insert)
	update_global_location_list (UGLL_MAY_INSERT);
    }
  else if (removed_any)
    update_global_location_list (UGLL_DONT_INSERT);

  return bs_head;
}

// For callers that know no watchpoint caused the stop. watchpoints_triggered then takes its first
// branch and resets the hardware watchpoints' marks, which has to happen before the chain is built
// from them.
bpstat *
bpstat_stop_status_nowatch (const address_space *aspace, CORE_ADDR bp_addr,
			    thread_info *thread, const target_waitstatus &ws)
{
  vorn_assert (!target_stopped_by_watchpoint ());
  watchpoints_triggered (ws);
  return bpstat_stop_status (aspace, bp_addr, thread, ws);
}

// Returns 1 if a shared library event breakpoint accounts for a stop at PC. Other breakpoint types
// are skipped, and no record is made.
int
pc_at_non_inline_function (const address_space *aspace, CORE_ADDR pc,
			   const target_waitstatus &ws)
{
  for (breakpoint *b : all_breakpoints ())
    {
      if (b->type != bp_shlib_event)
	continue;
      for (bp_location *bl : b->locations ())
	if (!bl->shlib_disabled && bpstat_check_location (bl, aspace, pc, ws))
	  return 1;
    }
  return 0;
}

/* Callbacks of internal breakpoints.  */

void
handle_jit_event (CORE_ADDR address)
{
  infrun_debug_printf ("handling bp_jit_event");

  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  struct vornarch *arch = (has_stack_frames ()
			   ? get_frame_arch (get_current_frame ())
			   : target_vornarch ());
  bound_minimal_symbol jit_bp_sym = lookup_minimal_symbol_by_pc (address);
  vorn_assert (jit_bp_sym.objfile != nullptr);

  objfile *objfile = jit_bp_sym.objfile;
  // The symbol may have been found in a separate debug file; the handler is given the main object
  // file it belongs to.
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  jit_event_handler (arch, objfile);
}

// Does the debugger's own work for internal breakpoints in the chain. It goes by type alone,
// ignoring the stop flag, which check_status clears for internal breakpoints.
void
bpstat_run_callbacks (bpstat *bs_head)
{
  for (bpstat *bs = bs_head; bs != nullptr; bs = bs->next)
    {
      struct breakpoint *b = bs->breakpoint_at;
      if (b == nullptr)
	continue;
      switch (b->type)
	{
	case bp_jit_event:
	  handle_jit_event (bs->bp_location_at->address);
	  break;
	case bp_gnu_ifunc_resolver:
	  gnu_ifunc_resolver_stop (static_cast<code_breakpoint *> (b));
	  break;
	case bp_gnu_ifunc_resolver_return:
	  gnu_ifunc_resolver_return_stop (static_cast<code_breakpoint *> (b));
	  break;
	default:
	  break;
	}
    }
}

/* Breakpoint commands after a stop.  */

void
breakpoint_about_to_proceed ()
{
  if (inferior_ptid != null_ptid)
    {
      struct thread_info *tp = inferior_thread ();

      /* An inferior call returns to the same breakpoint and must not end
	 its command list.  */
      if (tp->control.in_infcall)
	return;
    }

  breakpoint_proceeded = true;
}

// Drops the pending commands and old values of the current thread's chain while keeping the
// records themselves. bpstat_do_actions uses it when a command throws, so that the remaining
// commands are not run later.
void
bpstat_clear_actions ()
{
  if (inferior_ptid == null_ptid)
    return;

  thread_info *tp = inferior_thread ();
  for (bpstat *bs = tp->control.stop_bpstat; bs != nullptr; bs = bs->next)
    {
      bs->commands = nullptr;
      bs->old_val = nullptr;
    }
}

static void
set_hit_convenience_vars (int bpnum, int locno)
{
  set_internalvar_integer (lookup_internalvar ("_hit_bpnum"), bpnum);
  // bpstat_locno gives 0 for a breakpoint with a single location; the variable then reads 1, so
  // that number and location together always name a location.
  set_internalvar_integer (lookup_internalvar ("_hit_locno"),
			   locno > 0 ? locno : 1);
}

/* Run the commands of THREAD's stop chain: true when they resumed the
   program and a synchronous interface must run those of the new
   stop.  */

static bool
bpstat_do_actions_1 (bpstat **bsp)
{
  bpstat *bs;
  bool again = false;

  // A command can lead back here; the nested call does nothing, and the outer loop goes on with
  // its own list.
  if (executing_breakpoint_commands)
    return false;

  scoped_restore save_executing
    = make_scoped_restore (&executing_breakpoint_commands, 1);
  scoped_prevent_dont_repeat save_dont_repeat;

  thread_info *tp = inferior_thread ();
  int saved_lane = tp->current_simd_lane ();
  SCOPE_EXIT
    {
      /* The thread may be gone when the commands resumed it.  */
      if (inferior_ptid != null_ptid && inferior_thread () == tp
	  && tp->state != THREAD_EXITED)
	tp->set_current_simd_lane (saved_lane);
    };

  // Cleared before the first command, so a flag left by an earlier resume does not end the list at
  // once.
  breakpoint_proceeded = false;
  bs = *bsp;

  int printed_bpnum = -1;
  int printed_locno = -1;

  for (; bs != nullptr; bs = bs->next)
    {
      if (bs->breakpoint_at != nullptr)
	{
	  int locno = bpstat_locno (bs);
	  set_hit_convenience_vars (bs->breakpoint_at->number, locno);
	  // Remembers the first record that was printed. The variables are set anew for each record's
	  // commands, and are put back to this one at the end so that they match the stop the user
	  // saw.
	  if (printed_bpnum == -1 && bs->print)
	    {
	      printed_bpnum = bs->breakpoint_at->number;
	      printed_locno = locno;
	    }
	}

      /* The record no longer holds the list: a command that stops again
	 must not find it there.  */
      counted_command_line ccmd = std::move (bs->commands);
      bs->commands = nullptr;
      struct command_line *cmd = ccmd.get ();
      if (command_line_is_silent (cmd))
	cmd = cmd->next;

      // Commands run with the first lane that hit made current, so their expressions see that
      // lane's values. For mask 0xa that is lane 1.
      if (cmd != nullptr && tp->has_simd_lanes () && bs->simd_lane_mask != 0)
	tp->set_current_simd_lane (find_first_active_simd_lane
				   (bs->simd_lane_mask));

      while (cmd != nullptr)
	{
	  execute_control_command (cmd);
	  // Tested after every command: once the program has been resumed, the chain behind BS may be
	  // gone, so neither the rest of this list nor bs->next may be used.
	  if (breakpoint_proceeded)
	    break;
	  cmd = cmd->next;
	}

      if (breakpoint_proceeded)
	{
	  // An asynchronous interface returns to its event loop, and the new stop runs its commands
	  // from there. A synchronous one has already seen the new stop, so the caller must loop.
	  if (current_ui->async)
	    ;
	  else
	    again = true;
	  break;
	}
    }

  if (printed_bpnum != -1)
    set_hit_convenience_vars (printed_bpnum, printed_locno);

  return again;
}

/* The thread whose commands are to run, or null.  */

static thread_info *
get_bpstat_thread ()
{
  if (inferior_ptid == null_ptid || !target_has_execution ())
    return nullptr;

  thread_info *tp = inferior_thread ();
  if (tp->state == THREAD_EXITED || tp->executing ())
    return nullptr;
  return tp;
}

// Runs the commands of the current stop, and of further stops those commands lead to. The thread
// is looked up again each time round, because a resumed program may stop in a different thread or
// end.
void
bpstat_do_actions ()
{
  auto cleanup_if_error = make_scope_exit (bpstat_clear_actions);
  thread_info *tp;

  while ((tp = get_bpstat_thread ()) != nullptr)
    if (!bpstat_do_actions_1 (&tp->control.stop_bpstat))
      break;

  // Reached only without an exception; releasing the guard keeps the normal path from clearing the
  // chain's actions and old values.
  cleanup_if_error.release ();
}
