// Deleting, clearing, enabling and disabling breakpoints and single
// locations of them: the one road by which every breakpoint leaves, and
// the commands delete, clear, enable and disable.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include <algorithm>

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/frame.h"
#include "vorn/linespec.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/source.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/tracepoint.h"
#include "vornsupport/filenames.h"

/* A running trace of the target: its tracepoints are switched there
   too.  */
static bool
tracing_now ()
{
  return current_trace_status ()->running;
}

// The order of the steps matters: ring unlinked, observers told while the object is still whole,
// chain unlinked, stop records cleared, locations updated, and only then the storage freed. BPT is
// invalid for the caller afterwards, so code that needs its number or its ring must read them
// first.
void
delete_breakpoint (breakpoint *bpt)
{
  vorn_assert (bpt != nullptr);

  /* Already being deleted.  */
  if (bpt->type == bp_none)
    return;

  /* A watchpoint and its scope breakpoint go together, at the next stop
     for the one not deleted now.  */
  if (bpt->related_breakpoint != bpt)
    {
      struct breakpoint *related;
      struct watchpoint *w;

      if (bpt->type == bp_watchpoint_scope)
	w = static_cast<watchpoint *> (bpt->related_breakpoint);
      else if (bpt->related_breakpoint->type == bp_watchpoint_scope)
	w = static_cast<watchpoint *> (bpt);
      else
	w = nullptr;
      // W is the watchpoint of the pair whichever half is being deleted; it stays null when
      // neither BPT nor the next ring member is a scope breakpoint.
      if (w != nullptr)
	watchpoint_del_at_next_stop (w);

      // The ring is singly linked, so the predecessor of BPT is found by going all the way round.
      // In a ring A, B, C with B deleted, the walk ends at A, A is linked to C, and B is left
      // pointing at itself, which is how a breakpoint without relatives looks.
      for (related = bpt; related->related_breakpoint != bpt;
	   related = related->related_breakpoint);
      related->related_breakpoint = bpt->related_breakpoint;
      bpt->related_breakpoint = bpt;
    }

  /* A half-made breakpoint was never announced.  One hidden for deletion
     has lost its number but may still be bound to an extension
     language's object, which must let go of it now.  */
  if (bpt->number || bpt->py_bp_object != nullptr)
    vorn::observers::breakpoint_deleted.notify (bpt);

  // Tells an installed breakpoint from one given up early; only the latter has its locations
  // released by hand below.
  bool was_in_chain = false;
  if (breakpoint_chain == bpt)
    {
      // The head has no predecessor whose link could be patched, so it is handled apart from the
      // search below. In both cases BPT is out of the chain before the location list is updated,
      // and later walks of the chain no longer meet it.
      breakpoint_chain = bpt->next;
      was_in_chain = true;
    }
  else
    for (breakpoint *b : all_breakpoints ())
      if (b->next == bpt)
	{
	  b->next = bpt->next;
	  was_in_chain = true;
	  break;
	}

  /* A breakpoint given up before it was installed owns locations the
     global list never saw.  */
  if (!was_in_chain)
    {
      // The list is detached from BPT before it is taken apart, so BPT never points at locations
      // already given up.
      bp_location *loc = bpt->loc;
      bpt->loc = nullptr;
      while (loc != nullptr)
	{
	  // The link is read first because dropping the reference may free the location.
	  bp_location *next = loc->next;
	  // Someone else may still hold a reference to this location. A null owner tells them that the
	  // breakpoint is gone; enable_disable_bp_location checks for it.
	  loc->owner = nullptr;
	  bp_location_ref_policy::decref (loc);
	  loc = next;
	}
    }

  /* No stop record may name the freed object.  */
  for (thread_info *th : all_threads ())
    bpstat_remove_breakpoint_callback (th, bpt);

  /* The locations leave the target with the list update.  */
  update_global_location_list (UGLL_DONT_INSERT);

  bpt->type = bp_none;
  delete bpt;
}

// A scope breakpoint is skipped silently, so callers may pass a whole list of breakpoints without
// filtering it.
void
disable_breakpoint (breakpoint *bpt)
{
  /* Its watchpoint decides when it goes.  */
  if (bpt->type == bp_watchpoint_scope)
    return;

  bpt->enable_state = bp_disabled;

  mark_breakpoint_modified (bpt);

  if (target_supports_enable_disable_tracepoint ()
      && tracing_now () && is_tracepoint (bpt))
    for (bp_location *location : bpt->locations ())
      target_disable_tracepoint (location);

  // The new state is set before this call, and the observers are told last, when state, target and
  // location list have all been dealt with.
  update_global_location_list (UGLL_DONT_INSERT);

  vorn::observers::breakpoint_modified.notify (bpt);
}

// Common road of all the enabling commands. DISPOSITION and COUNT replace what the breakpoint had
// before. A shortage of hardware raises an error and so ends the whole command, while a watchpoint
// that cannot be set up again is only reported, and the caller goes on to its next breakpoint.
void
enable_breakpoint_disp (breakpoint *bpt, enum bpdisp disposition, int count)
{
  if (bpt->type == bp_hardware_breakpoint)
    {
      // The target is asked about the total it would have to carry: with three hardware
      // breakpoints in use the question is put for four. Zero means that the kind is unsupported,
      // a negative answer that there are too many. Nothing has been changed yet when either error
      // is raised.
      int i = hw_breakpoint_used_count ();
      int target_resources_ok
	= target_can_use_hardware_watchpoint (bp_hardware_breakpoint,
					      i + 1, 0);
      if (target_resources_ok == 0)
	error (_("No hardware breakpoint support in the target."));
      else if (target_resources_ok < 0)
	error (_("Hardware breakpoints used exceeds limit."));
    }

  if (is_watchpoint (bpt))
    {
      /* The watchpoint is checked again while marked enabled: it may not
	 fit the hardware any more.  */
      enum enable_state orig_enable_state = bpt->enable_state;

      try
	{
	  watchpoint *w = static_cast<watchpoint *> (bpt);

	  bpt->enable_state = bp_enabled;
	  update_watchpoint (w, true);
	}
      catch (const vorn_exception_error &e)
	{
	  // The state from before the attempt is put back, and the return skips the rest: disposition
	  // and count keep their old values and no observer is notified.
	  bpt->enable_state = orig_enable_state;
	  exception_fprintf (vorn_stderr, e, _("Cannot enable watchpoint %d: "),
			     bpt->number);
	  return;
	}
    }

  bpt->enable_state = bp_enabled;

  mark_breakpoint_modified (bpt);

  if (target_supports_enable_disable_tracepoint ()
      && tracing_now () && is_tracepoint (bpt))
    for (bp_location *location : bpt->locations ())
      target_enable_tracepoint (location);

  // Both are set after the checks that can fail, so a refused breakpoint keeps its old disposition
  // and count.
  bpt->disposition = disposition;
  bpt->enable_count = count;
  update_global_location_list (UGLL_MAY_INSERT);

  vorn::observers::breakpoint_modified.notify (bpt);
}

void
enable_breakpoint (breakpoint *bpt)
{
  // A plain enable keeps the disposition but sets the count to zero, so a count left by an earlier
  // "enable count" does not survive it.
  enable_breakpoint_disp (bpt, bpt->disposition, 0);
}

/* Breakpoint and location numbers.  */

enum extract_bp_kind
{
  // The kind selects only the wording of the error messages; both kinds are parsed alike.
  extract_bp_number = 0,
  extract_bp_location = 1,
};

/* A breakpoint or location number at START, up to TRAILER.  */

static int
extract_bp_num (extract_bp_kind kind, const char *start, int trailer,
		const char **end_out = nullptr)
{
  const char *end = start;
  // END moves past the text that was read, so the messages below can quote exactly that part of
  // START. Zero counts as a bad number, hence callers only ever get a positive one.
  int num = get_number_trailer (&end, trailer);
  if (num < 0)
    error (kind == extract_bp_number
	   ? _("Negative breakpoint number '%.*s'")
	   : _("Negative breakpoint location number '%.*s'"),
	   int (end - start), start);
  if (num == 0)
    error (kind == extract_bp_number
	   ? _("Bad breakpoint number '%.*s'")
	   : _("Bad breakpoint location number '%.*s'"),
	   int (end - start), start);

  if (end_out != nullptr)
    *end_out = end;
  return num;
}

// Parses ARG from ARG_OFFSET on, as a single number or as N-M. A single number gives a range with
// equal ends, so callers need no separate case. For "2.1-3" with offset 2, the dash is found at
// index 3 and the result is the pair 1, 3.
static std::pair<int, int>
extract_bp_or_bp_range (extract_bp_kind kind, const std::string &arg,
			std::string::size_type arg_offset)
{
  std::pair<int, int> range;
  const char *bp_loc = &arg[arg_offset];
  std::string::size_type dash = arg.find ('-', arg_offset);
  if (dash != std::string::npos)
    {
      /* A range "N-M".  */
      if (dash + 1 == arg.size ())
	error (kind == extract_bp_number
	       ? _("Bad breakpoint number at or near: '%s'")
	       : _("Bad breakpoint location number at or near: '%s'"),
	       bp_loc);

      const char *end;
      const char *start_first = bp_loc;
      const char *start_second = &arg[dash + 1];
      range.first = extract_bp_num (kind, start_first, '-');
      range.second = extract_bp_num (kind, start_second, '\0', &end);

      // Equal ends are accepted: "4-4" means the same as "4".
      if (range.first > range.second)
	error (kind == extract_bp_number
	       ? _("Inverted breakpoint range at '%.*s'")
	       : _("Inverted breakpoint location range at '%.*s'"),
	       int (end - start_first), start_first);
    }
  else
    {
      range.first = extract_bp_num (kind, bp_loc, '\0');
      range.second = range.first;
    }
  return range;
}

/* BP_LOC of the form N.L or N.L-M: the breakpoint range and the location
   range.  */

static void
extract_bp_number_or_range (const std::string &arg,
			    std::pair<int, int> &bp_num_range,
			    std::pair<int, int> &bp_loc_range)
{
  std::string::size_type dot = arg.find ('.');

  if (dot != std::string::npos)
    {
      // Refuses ".1" and "2.", where one side of the dot is empty.
      if (dot == 0 || dot == arg.size () - 1)
	error (_("Bad breakpoint number at or near: '%s'"), arg.c_str ());

      const char *end;
      const char *bp_loc = arg.c_str ();
      bp_num_range.first = extract_bp_num (extract_bp_number, bp_loc, '.',
					   &end);
      // Only one breakpoint may stand before a dot, so the breakpoint range has equal ends
      // whenever locations are named.
      bp_num_range.second = bp_num_range.first;

      bp_loc_range = extract_bp_or_bp_range (extract_bp_location, arg,
					     dot + 1);
    }
  else
    {
      bp_num_range = extract_bp_or_bp_range (extract_bp_number, arg, 0);
      // The pair 0, 0 marks that no location was given. It cannot be mistaken for user input,
      // since extract_bp_num rejects a typed zero.
      bp_loc_range.first = 0;
      bp_loc_range.second = 0;
    }
}

/* Location LOC_NUM of breakpoint BP_NUM.  */

static bp_location *
find_location_by_number (int bp_num, int loc_num)
{
  breakpoint *b = get_breakpoint (bp_num);

  if (!b || b->number != bp_num)
    error (_("Bad breakpoint number '%d'"), bp_num);

  if (loc_num == 0)
    error (_("Bad breakpoint location number '%d'"), loc_num);

  // Location numbers are not stored but are positions in the breakpoint's list, counted from 1.
  // The function never returns null: a number past the end falls through to the error.
  int n = 0;
  for (bp_location *loc : b->locations ())
    if (++n == loc_num)
      return loc;

  error (_("Bad breakpoint location number '%d'"), loc_num);
}

/* Switch one location, keeping the target in step.  */

static void
enable_disable_bp_num_loc (int bp_num, int loc_num, bool enable)
{
  bp_location *loc = find_location_by_number (bp_num, loc_num);
  if (loc != nullptr)
    {
      // A location whose condition is invalid there may be disabled but not enabled. The check
      // comes before any change, so the error leaves the location as it was.
      if (loc->disabled_by_cond && enable)
	error (_("Breakpoint %d's condition is invalid at location %d, "
		 "cannot enable."), bp_num, loc_num);

      // Only a real change marks the location modified; the target and the observers are told even
      // when the flag already had the wanted value.
      if (loc->enabled != enable)
	{
	  loc->enabled = enable;
	  mark_breakpoint_location_modified (loc);
	}
      if (target_supports_enable_disable_tracepoint ()
	  && tracing_now () && is_tracepoint (loc->owner))
	{
	  if (enable)
	    target_enable_tracepoint (loc);
	  else
	    target_disable_tracepoint (loc);
	}
    }
  update_global_location_list (UGLL_DONT_INSERT);

  vorn::observers::breakpoint_modified.notify (loc->owner);
}

// Does for a location already in hand what enable_disable_bp_num_loc does for one named by
// numbers.
void
enable_disable_bp_location (bp_location *loc, bool enable)
{
  if (loc == nullptr)
    error (_("Breakpoint location is invalid."));

  if (loc->owner == nullptr)
    error (_("Breakpoint location does not have an owner breakpoint."));

  if (loc->disabled_by_cond && enable)
    {
      // The number is worked out only for the error message, by counting up to LOC in its owner's
      // list.
      int loc_num = 1;
      bool found = false;
      for (bp_location *it : loc->owner->locations ())
	{
	  if (it == loc)
	    {
	      found = true;
	      break;
	    }
	  loc_num++;
	}
      if (!found)
	error (_("Breakpoint location LOC_NUM could not be found."));

      error (_("Breakpoint %d's condition is invalid at location %d, "
	       "cannot enable."), loc->owner->number, loc_num);
    }

  if (loc->enabled != enable)
    {
      loc->enabled = enable;
      mark_breakpoint_location_modified (loc);
    }

  if (target_supports_enable_disable_tracepoint ()
      && tracing_now () && is_tracepoint (loc->owner))
    {
      if (enable)
	target_enable_tracepoint (loc);
      else
	target_disable_tracepoint (loc);
    }

  update_global_location_list (UGLL_DONT_INSERT);
  vorn::observers::breakpoint_modified.notify (loc->owner);
}

/* Whether breakpoint BP_NUM has at most one location.  */

static bool
at_most_one_location (int bp_num)
{
  breakpoint *b = get_breakpoint (bp_num);
  // An unknown number also yields true. The command then takes the whole-breakpoint road, and the
  // number is dealt with there.
  return b == nullptr || b->loc == nullptr || b->loc->next == nullptr;
}

extern void map_breakpoint_number_range_public
  (std::pair<int, int> range, vorn::function_view<void (breakpoint *)> f);

// Without arguments every user breakpoint is switched. Otherwise the arguments are taken one at a
// time, each being N, N-M, N.L or N.L-M. Each is acted on before the next is parsed, so an error
// in a later one leaves the earlier ones switched.
static void
enable_disable_command (const char *args, int from_tty, bool enable)
{
  if (args == 0)
    {
      for (breakpoint *bpt : all_breakpoints ())
	if (user_breakpoint_p (bpt))
	  {
	    if (enable)
	      enable_breakpoint (bpt);
	    else
	      disable_breakpoint (bpt);
	  }
    }
  else
    {
      std::string num = extract_arg (&args);

      while (!num.empty ())
	{
	  std::pair<int, int> bp_num_range, bp_loc_range;

	  extract_bp_number_or_range (num, bp_num_range, bp_loc_range);

	  // "2.1" means breakpoint 2 itself when that has at most one location; the breakpoint's own
	  // state changes then, not the location's flag. With two or more locations, "2.1" switches
	  // just the first.
	  if (bp_loc_range.first == bp_loc_range.second
	      && (bp_loc_range.second == 0
		  || (bp_loc_range.second == 1
		      && at_most_one_location (bp_num_range.first))))
	    {
	      /* The whole breakpoint.  */
	      map_breakpoint_number_range_public
		(bp_num_range,
		 enable
		 ? [] (breakpoint *b) { enable_breakpoint (b); }
		 : [] (breakpoint *b) { disable_breakpoint (b); });
	    }
	  else
	    {
	      // A range past the last location fails midway: "2.1-5" on a breakpoint with three
	      // locations switches those three, then raises the error for number 4.
	      for (int i = bp_loc_range.first; i <= bp_loc_range.second; i++)
		enable_disable_bp_num_loc (bp_num_range.first, i, enable);
	    }
	  num = extract_arg (&args);
	}
    }
}

void
disable_command (const char *args, int from_tty)
{
  enable_disable_command (args, from_tty, false);
}

void
enable_command (const char *args, int from_tty)
{
  enable_disable_command (args, from_tty, true);
}

/* Enable B and every breakpoint of its ring.  */

static void
enable_related (breakpoint *b, enum bpdisp disposition, int count)
{
  breakpoint *related = b;
  do
    {
      // The link is read before the call, so the walk does not depend on what enabling does to the
      // ring. A breakpoint without relatives is its own ring and is handled once.
      struct breakpoint *next = related->related_breakpoint;
      enable_breakpoint_disp (related, disposition, count);
      related = next;
    }
  while (related != b);
}

void
enable_once_command (const char *args, int from_tty)
{
  map_breakpoint_numbers
    (args, [&] (breakpoint *b) { enable_related (b, disp_disable, 1); });
}

void
enable_count_command (const char *args, int from_tty)
{
  int count;

  if (args == nullptr)
    error_no_arg (_("hit count"));

  // Reading the count moves ARGS past it, and what is left is the breakpoint list: "3 5 6" gives a
  // count of 3 for breakpoints 5 and 6.
  count = get_number (&args);

  map_breakpoint_numbers
    (args, [&] (breakpoint *b) { enable_related (b, disp_disable, count); });
}

void
enable_delete_command (const char *args, int from_tty)
{
  map_breakpoint_numbers
    (args, [&] (breakpoint *b) { enable_related (b, disp_del, 1); });
}

/* Delete B and every breakpoint of its ring.  */

static void
delete_ring (breakpoint *b)
{
  /* The ring is walked from B; every member but B goes first.  */
  std::vector<breakpoint *> members;
  // The members are collected before anything is deleted, because delete_breakpoint unlinks and
  // frees its argument and the ring could not be followed afterwards.
  for (breakpoint *r = b->related_breakpoint; r != b;
       r = r->related_breakpoint)
    members.push_back (r);
  delete_breakpoint (b);
  for (breakpoint *r : members)
    delete_breakpoint (r);
}

void
delete_command (const char *arg, int from_tty)
{
  dont_repeat ();

  if (arg == 0)
    {
      int breaks_to_delete = 0;

      // This pass only finds out whether there is anything to ask about. From a terminal with no
      // user breakpoints, the command neither asks nor deletes.
      for (breakpoint *b : all_breakpoints ())
	if (user_breakpoint_p (b))
	  {
	    breaks_to_delete = 1;
	    break;
	  }

      /* Ask only from a terminal.  */
      if (!from_tty
	  || (breaks_to_delete && query (_("Delete all breakpoints? "))))
	for (breakpoint *b : all_breakpoints_safe ())
	  if (user_breakpoint_p (b))
	    delete_breakpoint (b);
    }
  else
    map_breakpoint_numbers (arg, [&] (breakpoint *br) { delete_ring (br); });
}

void
delete_trace_command (const char *arg, int from_tty)
{
  dont_repeat ();

  if (arg == 0)
    {
      int breaks_to_delete = 0;

      for (breakpoint *tp : all_tracepoints ())
	if (is_tracepoint (tp) && user_breakpoint_p (tp))
	  {
	    breaks_to_delete = 1;
	    break;
	  }

      // As in delete_command, the question is skipped when the command does not come from a
      // terminal. The walk below covers all breakpoints in the form that allows deletion, so the
      // tracepoint test is repeated there.
      if (!from_tty
	  || (breaks_to_delete && query (_("Delete all tracepoints? "))))
	for (breakpoint *b : all_breakpoints_safe ())
	  if (is_tracepoint (b) && user_breakpoint_p (b))
	    delete_breakpoint (b);
    }
  else
    map_breakpoint_numbers (arg, [&] (breakpoint *br) { delete_ring (br); });
}

/* clear.  */

void
clear_command (const char *arg, int from_tty)
{
  int default_match;

  std::vector<symtab_and_line> decoded_sals;
  symtab_and_line last_sal;
  vorn::array_view<symtab_and_line> sals;
  if (arg)
    {
      decoded_sals
	= decode_line_with_current_source (arg,
					   (DECODE_LINE_FUNFIRSTLINE
					    | DECODE_LINE_LIST_MODE));
      // With an argument, a sal with an explicit line matches by line only, and any other sal by
      // address only. Without one, a line match is allowed as well, even though the sal may carry
      // no explicit line.
      default_match = 0;
      sals = decoded_sals;
    }
  else
    {
      /* The line last shown.  */
      last_sal = get_last_displayed_sal ();
      if (last_sal.symtab == 0)
	error (_("No source file specified."));

      default_match = 1;
      sals = last_sal;
    }

  std::vector<struct breakpoint *> found;
  for (const auto &sal : sals)
    {
      const char *sal_fullname;

      // Files are compared by full name, not by symtab, so two symtabs of the same source file
      // still match. A sal without a symtab can match by address only.
      sal_fullname = (sal.symtab == nullptr
		      ? nullptr : symtab_to_fullname (sal.symtab));

      for (breakpoint *b : all_breakpoints ())
	{
	  int match = 0;
	  // Watchpoints and internal breakpoints are never cleared by place.
	  if (b->type == bp_none || is_watchpoint (b) || !user_breakpoint_p (b))
	    continue;

	  for (bp_location *loc : b->locations ())
	    {
	      /* By address unless a line was given; by line when one was,
		 or by default.  */
	      int pc_match = (!sal.explicit_line
			      && sal.pc
			      && (loc->pspace == sal.pspace)
			      && (loc->address == sal.pc)
			      && (!section_is_overlay (loc->section)
				  || loc->section == sal.section));
	      int line_match = 0;

	      if ((default_match || sal.explicit_line)
		  && loc->symtab != nullptr
		  && sal_fullname != nullptr
		  && sal.pspace == loc->pspace
		  && loc->line_number == sal.line
		  && filename_cmp (symtab_to_fullname (loc->symtab),
				   sal_fullname) == 0)
		line_match = 1;

	      if (pc_match || line_match)
		{
		  // One matching location is enough, and the whole breakpoint goes, with its other
		  // locations too.
		  match = 1;
		  break;
		}
	    }

	  if (match)
	    found.push_back (b);
	}
    }

  if (found.empty ())
    {
      if (arg)
	error (_("No breakpoint at %s."), arg);
      else
	error (_("No breakpoint at this line."));
    }

  // Several sals may find the same breakpoint, and deleting it twice would touch freed memory.
  // Sorting brings equal pointers together so that unique can drop the repeats, and it also makes
  // the list print in number order. The pointer comparison keeps repeats adjacent even among
  // breakpoints that share a number.
  std::sort (found.begin (), found.end (),
	     [] (const breakpoint *bp_a, const breakpoint *bp_b)
	     {
	       if (bp_a->number != bp_b->number)
		 return bp_a->number < bp_b->number;
	       return bp_a < bp_b;
	     });
  found.erase (std::unique (found.begin (), found.end ()), found.end ());

  // More than one deletion is always reported, even when the command did not come from a terminal.
  if (found.size () > 1)
    from_tty = 1;
  if (from_tty)
    {
      if (found.size () == 1)
	vorn_printf (_("Deleted breakpoint "));
      else
	vorn_printf (_("Deleted breakpoints "));
    }

  for (breakpoint *b : found)
    {
      // The number is printed before the deletion, which frees B.
      if (from_tty)
	vorn_printf ("%d ", b->number);
      delete_breakpoint (b);
    }
  if (from_tty)
    vorn_putc ('\n');
}
