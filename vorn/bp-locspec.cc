// From places to locations: a code breakpoint's locations made from the
// positions its location spec resolves to, made again after symbols
// change (keeping the user's per-location choices), and switched off
// when the code they are in goes away; dprintf command lists.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include <unordered_set>

#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-style.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/overlay.h"
#include "vorn/parse.h"
#include "vorn/probe.h"
#include "vorn/progspace.h"
#include "vorn/solib.h"
#include "vorn/solist.h"
#include "vorn/source.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"


/* Addresses.  */

void
breakpoint_adjustment_warning (CORE_ADDR from_addr, CORE_ADDR to_addr,
			       int bnum, bool have_bnum)
{
  std::string astr1 = hex_string_custom ((ULONGEST) from_addr, 8);
  std::string astr2 = hex_string_custom ((ULONGEST) to_addr, 8);
  // The two wordings separate two moments: with a number, an adjustment made earlier is being
  // recalled; without one, it has just been made. adjust_breakpoint_address uses the second form,
  // as it is handed no breakpoint number.
  if (have_bnum)
    warning (_("Breakpoint %d address previously adjusted from %s to %s."),
	     bnum, astr1.c_str (), astr2.c_str ());
  else
    warning (_("Breakpoint address adjusted from %s to %s."),
	     astr1.c_str (), astr2.c_str ());
}

// Returns the address where a breakpoint asked for at BPADDR is to go. Two steps can move it,
// first the architecture's hook and then the removal of non-address bits. The warning compares the
// final result with BPADDR, so two changes give one message.
CORE_ADDR
adjust_breakpoint_address (struct vornarch *arch, CORE_ADDR bpaddr,
			   enum bptype bptype, struct program_space *pspace)
{
  vorn_assert (pspace != nullptr);

  // A watchpoint's address is data, which a rule about code placement must not move. These types
  // also skip the bit removal and the warning below.
  if (bptype == bp_watchpoint || bptype == bp_hardware_watchpoint
      || bptype == bp_read_watchpoint || bptype == bp_access_watchpoint
      || bptype == bp_catchpoint || bptype == bp_single_step)
    return bpaddr;

  CORE_ADDR adjusted_bpaddr = bpaddr;
  if (vornarch_adjust_breakpoint_address_p (arch))
    {
      /* The hook may read the program's memory.  */
      vorn::optional<scoped_restore_current_thread> restore_thread;
      vorn::optional<scoped_restore_current_program_space> restore_pspace;
      // The restorers are filled before the switch, so leaving this block puts the old thread and
      // program space back even if the hook throws. When PSPACE is already current they stay empty
      // and cost nothing.
      if (pspace != current_program_space)
	{
	  restore_thread.emplace ();
	  restore_pspace.emplace ();
	  switch_to_program_space_and_thread (pspace);
	}
      adjusted_bpaddr = vornarch_adjust_breakpoint_address (arch, bpaddr);
    }

  // This applies with or without an adjustment hook, and to the hook's result rather than to
  // BPADDR.
  adjusted_bpaddr = vornarch_remove_non_address_bits (arch, adjusted_bpaddr);

  if (adjusted_bpaddr != bpaddr)
    breakpoint_adjustment_warning (bpaddr, adjusted_bpaddr, 0, false);

  return adjusted_bpaddr;
}

// Records the name of the function LOC is in. update_breakpoint_locations uses that name to find a
// location again after a re-set, and an old location without a name does not pass on its disabled
// state.
void
set_breakpoint_location_function (bp_location *loc)
{
  vorn_assert (loc->owner != nullptr);

  if (loc->owner->type != bp_breakpoint
      && loc->owner->type != bp_hardware_breakpoint
      && !is_tracepoint (loc->owner))
    return;

  const char *function_name;

  if (loc->msymbol != nullptr
      && (loc->msymbol->type () == mst_text_gnu_ifunc
	  || loc->msymbol->type () == mst_data_gnu_ifunc))
    {
      struct breakpoint *b = loc->owner;

      function_name = loc->msymbol->linkage_name ();
      // The conversion changes the type of the whole breakpoint, so it is limited to one whose
      // sole location is LOC and which is linked to no other breakpoint (related_breakpoint points
      // back to itself).
      if (b->type == bp_breakpoint && b->loc == loc && loc->next == nullptr
	  && b->related_breakpoint == b)
	{
	  /* The breakpoint is on the resolver, not on the function it
	     picks; the ifunc support follows it from here.  */
	  b->type = bp_gnu_ifunc_resolver;
	  loc->related_address = loc->address;
	}
    }
  else
    find_pc_partial_function (loc->address, &function_name, nullptr,
			      nullptr);

  // The name is copied, so the location does not depend on the lifetime of the symbol tables. With
  // no function at the address, function_name stays unset.
  if (function_name != nullptr)
    loc->function_name = make_unique_xstrdup (function_name);
}

// Makes a location for SAL, links it into this breakpoint's list and returns it. Both addresses
// are kept: if SAL.pc is 0x1002 and the architecture moves it to 0x1000, requested_address is
// 0x1002 and address is 0x1000, and the list is sorted by the latter.
bp_location *
code_breakpoint::add_location (const symtab_and_line &sal)
{
  // Locations of one breakpoint can differ in architecture, so the position's own is preferred and
  // the breakpoint's is the fallback.
  struct vornarch *loc_arch = get_sal_arch (sal);
  if (loc_arch == nullptr)
    loc_arch = vornarch;

  /* Adjusting may read memory, and the memory layer must not meet a
     half-made location in the list.  */
  CORE_ADDR adjusted_address
    = adjust_breakpoint_address (loc_arch, sal.pc, type, sal.pspace);

  bp_location *new_loc = allocate_location ();

  /* Keep the list sorted; a new one goes after those at its address.  */
  bp_location **tmp = &loc;
  // TMP points at a link, not at a node, so inserting at the head needs no special case. With
  // 0x1000 and 0x2000 in the list, a new 0x1000 passes the first (equal counts as before) and
  // lands between the two.
  while (*tmp != nullptr && (*tmp)->address <= adjusted_address)
    tmp = &((*tmp)->next);
  new_loc->next = *tmp;
  *tmp = new_loc;

  new_loc->requested_address = sal.pc;
  new_loc->address = adjusted_address;
  new_loc->pspace = sal.pspace;
  new_loc->probe.prob = sal.prob;
  new_loc->probe.objfile = sal.objfile;
  vorn_assert (new_loc->pspace != nullptr);
  new_loc->section = sal.section;
  new_loc->vornarch = loc_arch;
  new_loc->line_number = sal.line;
  new_loc->symtab = sal.symtab;
  new_loc->symbol = sal.symbol;
  new_loc->msymbol = sal.msymbol;
  new_loc->objfile = sal.objfile;

  // This must come after the linking and the assignments above: it reads the address and msymbol,
  // and its ifunc test compares the breakpoint's first location with this one.
  set_breakpoint_location_function (new_loc);

  /* The program's own breakpoint instruction is stepped over, not
     replaced; the debugger still plants its own.  */
  if (new_loc->loc_type != bp_loc_other)
    {
      /* The memory read is the location's program space's.  */
      vorn::optional<scoped_restore_current_thread> restore_thread;
      vorn::optional<scoped_restore_current_program_space> restore_pspace;
      if (new_loc->pspace != current_program_space)
	{
	  restore_thread.emplace ();
	  restore_pspace.emplace ();
	  switch_to_program_space_and_thread (new_loc->pspace);
	}
      if (vornarch_program_breakpoint_here_p (loc_arch, new_loc->address))
	new_loc->permanent = true;
    }

  return new_loc;
}

/* Positions from location specs.  */

std::vector<symtab_and_line>
code_breakpoint::decode_location_spec (location_spec *locspec,
				       struct program_space *search_pspace)
{
  // Probes are resolved by their own parser. No canonical form is requested, since the breakpoint
  // already has its spec.
  if (locspec->type () == PROBE_LOCATION_SPEC)
    {
      std::vector<symtab_and_line> sals
	= parse_probes (locspec, search_pspace, nullptr);
      if (sals.empty ())
	error (_("probe not found"));
      return sals;
    }

  struct linespec_result canonical;
  // No default symtab or line is passed, so the result does not depend on what the user last
  // listed. multiple_symbols_all takes every match without a menu, and the breakpoint's own filter
  // is handed on to limit them.
  decode_line_full (locspec, DECODE_LINE_FUNFIRSTLINE, search_pspace,
		    nullptr, 0, &canonical, multiple_symbols_all,
		    filter.get ());

  /* Only the menu makes several groups, and it is not asked here.  */
  vorn_assert (canonical.lsals.size () < 2);

  if (!canonical.lsals.empty ())
    return std::move (canonical.lsals[0].sals);
  // Finding no group is an empty result here, not an error; update_breakpoint_locations then
  // decides whether the old locations stay.
  return {};
}

/* The markers with the id at *ARG_P ("-m ID"); *ARG_P moves past it.  */

static std::vector<symtab_and_line>
decode_static_tracepoint_spec (const char **arg_p)
{
  // Index 3 steps over "-m " without checking it, so the caller must have recognised the prefix.
  // For "-m foo/bar if x", P ends up at "foo/bar", ENDP at the space after it, the id is "foo/bar"
  // and *ARG_P is left at " if x".
  const char *p = &(*arg_p)[3];
  p = skip_spaces (p);
  const char *endp = skip_to_space (p);
  std::string marker_str (p, endp - p);

  std::vector<static_tracepoint_marker> markers
    = target_static_tracepoint_markers_by_strid (marker_str.c_str ());
  if (markers.empty ())
    error (_("No known static tracepoint marker named %s"),
	   marker_str.c_str ());

  std::vector<symtab_and_line> sals;
  for (const static_tracepoint_marker &marker : markers)
    {
      // The line lookup supplies symtab and line, but its pc is the start of the line. The
      // marker's own address is put back, as the probe belongs exactly there.
      symtab_and_line sal = find_pc_line (marker.address, 0);
      sal.pc = marker.address;
      sals.push_back (sal);
    }

  *arg_p = endp;
  return sals;
}

// Resolves a "-m ID" spec to the one marker this tracepoint stands for. S is a local copy of the
// pointer, so the parser's advance leaves the stored spec unchanged.
std::vector<symtab_and_line>
static_marker_tracepoint::decode_location_spec (location_spec *locspec,
						struct program_space *)
{
  const char *s = as_linespec_location_spec (locspec)->spec_string;
  std::vector<symtab_and_line> sals = decode_static_tracepoint_spec (&s);
  // Several markers can share an id, and the index says which one is meant. With index 1 and three
  // matches the second is returned; if just one match is left after a re-set, the index is out of
  // range and the error below is raised.
  if (static_trace_marker_id_idx >= 0
      && (size_t) static_trace_marker_id_idx < sals.size ())
    return { sals[static_trace_marker_id_idx] };
  error (_("marker %s not found"), static_trace_marker_id.c_str ());
}

// Completes SAL in two steps: a pc from symtab and line, then a section from that pc. A pc of 0
// counts as not yet known. Without a symtab neither step applies and SAL is left as it was.
void
resolve_sal_pc (symtab_and_line *sal)
{
  CORE_ADDR pc;

  if (sal->pc == 0 && sal->symtab != nullptr)
    {
      if (!find_line_pc (sal->symtab, sal->line, &pc))
	error (_("No line %d in file \"%s\"."),
	       sal->line, symtab_to_filename_for_display (sal->symtab));
      sal->pc = pc;

      /* A line given as a number starts after the prologue, like a
	 function.  */
      if (sal->explicit_line)
	skip_prologue_sal (sal);
    }

  if (sal->section == nullptr && sal->symtab != nullptr)
    {
      const struct blockvector *bv;
      const struct block *b;
      struct symbol *sym;

      // The lookup is by sal->pc, so this has to follow the step above, which may have set the pc
      // and moved it past the prologue.
      bv = blockvector_for_pc_sect (sal->pc, nullptr, &b,
				    sal->symtab->compunit ());
      if (bv != nullptr)
	{
	  sym = block_linkage_function (b);
	  if (sym != nullptr)
	    sal->section
	      = sym->obj_section (sal->symtab->compunit ()->objfile ());
	  else
	    {
	      /* Assembly with line numbers but no functions.  */
	      scoped_restore_current_thread restore_thread;
	      scoped_restore_current_program_space restore_pspace;
	      // The minimal symbol lookup takes just a pc and no program space, so the right one must
	      // be selected first; the two restorers undo this at the end of the block.
	      switch_to_program_space_and_thread (sal->pspace);

	      bound_minimal_symbol msym = lookup_minimal_symbol_by_pc (sal->pc);
	      if (msym.minsym != nullptr)
		sal->section = msym.obj_section ();
	    }
	}
    }
}

/* Other breakpoints at one pc.  */

void
describe_other_breakpoints (struct vornarch *arch,
			    struct program_space *pspace, CORE_ADDR pc,
			    struct obj_section *section, int thread)
{
  // Two passes over the breakpoints are needed: the first counts, because the wording (singular or
  // plural, or no note at all) depends on the total, and the second prints.
  int others = 0;

  auto here = [&] (breakpoint *b)
    {
      if (!user_breakpoint_p (b))
	return false;
      // The first matching location settles it, so a breakpoint with several locations at PC is
      // still counted and printed once. Sections matter just when overlay debugging is on, as
      // overlays can share an address.
      for (bp_location *loc : b->locations ())
	if (loc->pspace == pspace && loc->address == pc
	    && (overlay_debugging == ovly_off || loc->section == section))
	  return true;
      return false;
    };

  for (breakpoint *b : all_breakpoints ())
    others += here (b);

  if (others == 0)
    return;

  if (others == 1)
    vorn_printf (_("Note: breakpoint "));
  else
    vorn_printf (_("Note: breakpoints "));
  for (breakpoint *b : all_breakpoints ())
    if (here (b))
      {
	// Counting down before printing makes OTHERS the number still to come, which picks the
	// separator. For breakpoints 1, 2 and 3 it is 2, 1 and 0, giving "1, 2 and 3".
	others--;
	vorn_printf ("%d", b->number);
	// An existing breakpoint for all threads is marked as such when the new one is for a single
	// thread, where the difference matters. If neither has a thread, nothing is added.
	if (b->thread == -1 && thread != -1)
	  vorn_printf (" (all threads)");
	else if (b->thread != -1)
	  vorn_printf (" (thread %d)", b->thread);
	vorn_printf ("%s%s ",
		     ((b->enable_state == bp_disabled
		       || b->enable_state == bp_call_disabled)
		      ? " (disabled)" : ""),
		     (others > 1) ? "," : ((others == 1) ? " and" : ""));
      }
  current_uiout->message (_("also set at pc %ps.\n"),
			  styled_string (address_style.style (),
					 paddress (arch, pc)));
}

/* Replacing locations.  */

/* Detach B's locations in PSPACE (all when null) and return them.  */

static bp_location *
hoist_existing_locations (breakpoint *b, struct program_space *pspace)
{
  if (pspace == nullptr)
    {
      bp_location *all = b->loc;
      b->loc = nullptr;
      return all;
    }

  // The list is split in place, and both parts keep their order, so what remains in B is still
  // sorted by address. HOISTED_TAIL is the link where the next detached location goes.
  bp_location *hoisted = nullptr;
  bp_location **hoisted_tail = &hoisted;
  bp_location **i_link = &b->loc;
  while (*i_link != nullptr)
    {
      bp_location *i = *i_link;
      if (i->pspace == pspace)
	{
	  *i_link = i->next;
	  // The old link leads back into B's list, so it is cut before the location joins the hoisted
	  // chain; otherwise that chain would not end.
	  i->next = nullptr;
	  *hoisted_tail = i;
	  hoisted_tail = &i->next;
	}
      else
	i_link = &i->next;
    }
  return hoisted;
}

/* Whether the two location lists differ in what the user sees.  */

static bool
locations_are_equal (bp_location *a, bp_location *b)
{
  // Locations are compared pairwise by position, which works because add_location keeps lists
  // sorted by address. A new line number or function name alone does not count as a difference.
  while (a != nullptr && b != nullptr)
    {
      if (a->address != b->address || a->shlib_disabled != b->shlib_disabled
	  || a->enabled != b->enabled
	  || a->disabled_by_cond != b->disabled_by_cond)
	return false;
      a = a->next;
      b = b->next;
    }
  // Both lists must run out together; otherwise one is just the beginning of the other, and
  // locations were added or lost.
  return a == nullptr && b == nullptr;
}

// Replaces B's locations in FILTER_PSPACE (all when null) with ones made from SALS. The old ones
// are hoisted out, new ones are added with their conditions parsed again, the user's choices are
// copied across, and observers hear of a visible change. The two early returns leave the list as
// it was. The program space is switched for each sal and not switched back, so a caller that cares
// must restore it.
void
update_breakpoint_locations (code_breakpoint *b,
			     struct program_space *filter_pspace,
			     vorn::array_view<const symtab_and_line> sals,
			     vorn::array_view<const symtab_and_line> sals_end)
{
  bp_location *existing_locations;

  // This comes before the hoisting, so a range that cannot be reset keeps its old locations. With
  // SALS_END empty any number of starts is accepted.
  if (!sals_end.empty () && (sals.size () != 1 || sals_end.size () != 1))
    {
      /* A range needs one start and one end.  */
      b->enable_state = bp_disabled;
      vorn_printf (vorn_stderr,
		   _("Could not reset ranged breakpoint %d: "
		     "multiple locations found\n"),
		   b->number);
      return;
    }

  /* Nothing found, and every location is in a library that is gone:
     keep them, with the user's choices, for when it comes back.  */
  if (sals.empty ())
    {
      bool all_pending = true;
      // One location in the filtered space whose library is present, in a program past its
      // startup, is enough to go on. With one such location and one in a missing library, both are
      // dropped. A breakpoint with no locations counts as all pending, and there is nothing to do.
      for (bp_location *loc : b->locations ())
	if ((filter_pspace == nullptr || loc->pspace == filter_pspace)
	    && !(loc->shlib_disabled || loc->pspace->executing_startup))
	  {
	    all_pending = false;
	    break;
	  }
      if (all_pending)
	return;
    }

  // Locations in other program spaces stay in B's list, and the new ones are sorted in among them.
  existing_locations = hoist_existing_locations (b, filter_pspace);

  for (const auto &sal : sals)
    {
      bp_location *new_loc;

      switch_to_program_space_and_thread (sal.pspace);

      new_loc = b->add_location (sal);

      /* The condition is parsed again in the scope of each location.  */
      if (b->cond_string != nullptr)
	{
	  // The parser advances the pointer it is given, so each location starts from a fresh copy and
	  // cond_string stays whole.
	  const char *s = b->cond_string.get ();
	  try
	    {
	      new_loc->cond = parse_exp_1 (&s, sal.pc,
					   block_for_pc (sal.pc), 0);
	    }
	  catch (const vorn_exception_error &e)
	    {
	      // A condition can make sense at one location and not at another, for instance when it
	      // names a local variable of one function. The location is kept and marked, and the
	      // remaining ones are still processed.
	      new_loc->disabled_by_cond = true;
	    }
	}

      if (!sals_end.empty ())
	{
	  CORE_ADDR end = find_breakpoint_range_end (sals_end[0]);
	  // END is the last address inside the range, hence the + 1: a start of 0x1000 and an end of
	  // 0x100f give a length of 0x10. Using sals[0] is right because the check at the top allows
	  // just one start with a range.
	  new_loc->length = end - sals[0].pc + 1;
	}
    }

  /* The user's disabled locations stay disabled: matched by function
     name when names are unique, by address otherwise.  */
  {
    // One name seen twice among the new locations, as when a function is inlined in two places,
    // makes names useless for telling them apart. The whole breakpoint then falls back to matching
    // by address.
    bool have_ambiguous_names = false;
    std::unordered_set<std::string> names;
    for (bp_location *l : b->locations ())
      if (l->function_name != nullptr
	  && !names.insert (l->function_name.get ()).second)
	{
	  have_ambiguous_names = true;
	  break;
	}

    for (bp_location *e = existing_locations; e != nullptr; e = e->next)
      if ((!e->enabled || e->disabled_by_cond) && e->function_name != nullptr)
	for (bp_location *l : b->locations ())
	  {
	    // Matching by name lets a choice survive code that moved: a location in f disabled at
	    // 0x1000 still finds its successor when f is now at 0x1040. Matching by address would lose
	    // it.
	    bool match = (have_ambiguous_names
			  ? breakpoint_locations_match (e, l, true)
			  : (l->function_name != nullptr
			     && strcmp (e->function_name.get (),
					l->function_name.get ()) == 0));
	    if (match)
	      {
		l->enabled = e->enabled;
		l->disabled_by_cond = e->disabled_by_cond;
		break;
	      }
	  }
  }

  // The comparison has to wait until the disabled state has been copied; before that, each
  // disabled location would look like a change.
  if (!locations_are_equal (existing_locations, b->loc))
    vorn::observers::breakpoint_modified.notify (b);

  /* The hoisted locations are dropped by the next rebuild of the global
     list, which still holds them.  */
}

// Resolves LOCSPEC for B, and is used both for the main spec and for the end of a range. *FOUND is
// 1 when resolving worked and 0 when the spec names nothing for now and that is acceptable. Other
// failures disable B and are thrown on to the caller. Work that had to wait for symbols, such as
// splitting off a pending condition, is done here too.
std::vector<symtab_and_line>
location_spec_to_sals (code_breakpoint *b, location_spec *locspec,
		       struct program_space *search_pspace, int *found)
{
  std::vector<symtab_and_line> sals;

  vorn_exception exception;

  try
    {
      sals = b->decode_location_spec (locspec, search_pspace);
    }
  catch (vorn_exception_error &e)
    {
      int not_found_and_ok = false;

      /* A spec that names nothing yet is what pending breakpoints are
	 about; so is one whose library is not there now.  */
      if (e.error == NOT_FOUND_ERROR
	  && (b->condition_not_parsed
	      || (b->loc != nullptr && search_pspace != nullptr
		  && b->loc->pspace != search_pspace)
	      || (b->loc != nullptr && b->loc->shlib_disabled)
	      || (b->loc != nullptr && b->loc->pspace->executing_startup)
	      || b->enable_state == bp_disabled))
	not_found_and_ok = true;

      if (!not_found_and_ok)
	{
	  /* The same failure would be reported at every re-set.  */
	  b->enable_state = bp_disabled;
	  throw;
	}

      // The acceptable failure is carried out of the handler so that the test below can tell it
      // from success, where the reason is still 0.
      exception = std::move (e);
    }

  if (exception.reason == 0 || exception.error != NOT_FOUND_ERROR)
    {
      for (auto &sal : sals)
	resolve_sal_pc (&sal);
      // While a breakpoint is pending, text such as "if x > 3 thread 2" cannot be split, since
      // parsing the condition needs the scope of a resolved position. It is done the first time
      // the spec resolves; clearing the flag keeps later re-sets from doing it again.
      if (b->condition_not_parsed && b->extra_string != nullptr)
	{
	  vorn::unique_xmalloc_ptr<char> cond_string, extra_string;
	  int thread, task;

	  find_condition_and_thread_for_sals (sals, b->extra_string.get (),
					      &cond_string, &thread,
					      &task, &extra_string);
	  vorn_assert (b->cond_string == nullptr);
	  if (cond_string)
	    b->cond_string = std::move (cond_string);
	  b->thread = thread;
	  b->task = task;
	  if (extra_string)
	    b->extra_string = std::move (extra_string);
	  b->condition_not_parsed = 0;
	}

      if (b->type == bp_static_tracepoint)
	{
	  tracepoint *t = static_cast<tracepoint *> (b);
	  symtab_and_line &sal = sals[0];
	  static_tracepoint_marker marker;
	  CORE_ADDR pc = sal.pc;
	  // With a line known, the marker is looked for at the address the line table gives. sal.pc
	  // may differ, because resolve_sal_pc moves an explicit line past the prologue.
	  if (sal.line)
	    find_line_pc (sal.symtab, sal.line, &pc);

	  if (target_static_tracepoint_marker_at (pc, &marker))
	    {
	      // There is still a marker at the old place, so the tracepoint stays with the place and
	      // takes over whatever id is there, with a warning if it changed.
	      if (marker.str_id != t->static_trace_marker_id)
		warning (_("static tracepoint %d changed probed marker "
			   "from %s to %s"),
			 b->number, t->static_trace_marker_id.c_str (),
			 marker.str_id.c_str ());
	      t->static_trace_marker_id = std::move (marker.str_id);
	    }
	  else if (!sal.explicit_pc && sal.line != 0 && sal.symtab != nullptr
		   && !t->static_trace_marker_id.empty ())
	    {
	      // No marker is at the old line any more, so the tracepoint follows its id instead, and
	      // the first marker with that id is taken. A position given as an exact pc does not come
	      // here.
	      std::vector<static_tracepoint_marker> markers
		= target_static_tracepoint_markers_by_strid
		    (t->static_trace_marker_id.c_str ());
	      if (!markers.empty ())
		{
		  struct symbol *sym;
		  struct static_tracepoint_marker *tpmarker;
		  struct ui_out *uiout = current_uiout;

		  tpmarker = &markers[0];
		  t->static_trace_marker_id = std::move (tpmarker->str_id);

		  warning (_("marker for static tracepoint %d (%s) not "
			     "found at previous line number"),
			   b->number, t->static_trace_marker_id.c_str ());

		  symtab_and_line sal2 = find_pc_line (tpmarker->address, 0);
		  sym = find_pc_sect_function (tpmarker->address, nullptr);
		  uiout->text ("Now in ");
		  if (sym != nullptr)
		    {
		      uiout->field_string ("func", sym->print_name (),
					   function_name_style.style ());
		      uiout->text (" at ");
		    }
		  uiout->field_string ("file",
				       symtab_to_filename_for_display
					 (sal2.symtab),
				       file_name_style.style ());
		  uiout->text (":");
		  if (uiout->is_mi_like_p ())
		    uiout->field_string ("fullname",
					 symtab_to_fullname (sal2.symtab));
		  uiout->field_signed ("line", sal2.line);
		  uiout->text ("\n");

		  b->loc->line_number = sal2.line;
		  b->loc->symtab = sym != nullptr ? sal2.symtab : nullptr;

		  std::unique_ptr<explicit_location_spec> els
		    (new explicit_location_spec ());
		  els->source_filename
		    = xstrdup (symtab_to_filename_for_display (sal2.symtab));
		  els->line_offset.offset = b->loc->line_number;
		  els->line_offset.sign = LINE_OFFSET_NONE;
		  b->locspec = std::move (els);
		}
	    }
	}

      *found = 1;
    }
  else
    *found = 0;

  return sals;
}

// Resolves B's specs again in the current program space and replaces the locations there; those in
// other program spaces are untouched. When nothing is found EXPANDED stays empty, and
// update_breakpoint_locations chooses between keeping and dropping the old ones.
void
re_set_default (code_breakpoint *b)
{
  struct program_space *filter_pspace = current_program_space;
  std::vector<symtab_and_line> expanded, expanded_end;

  int found;
  std::vector<symtab_and_line> sals
    = location_spec_to_sals (b, b->locspec.get (), filter_pspace, &found);
  if (found)
    expanded = std::move (sals);

  // A ranged breakpoint has a second spec for its end, resolved in the same way. FOUND is reused,
  // as the first answer has already been acted on.
  if (b->locspec_range_end != nullptr)
    {
      std::vector<symtab_and_line> sals_end
	= location_spec_to_sals (b, b->locspec_range_end.get (),
				 filter_pspace, &found);
      if (found)
	expanded_end = std::move (sals_end);
    }

  update_breakpoint_locations (b, filter_pspace, expanded, expanded_end);
}

// Fills CANONICAL with the positions LOCSPEC names. The cases differ in the default they use: the
// exact pc last shown, the line last shown, or the current source line.
void
parse_breakpoint_sals (location_spec *locspec,
		       struct linespec_result *canonical)
{
  if (locspec->type () == LINESPEC_LOCATION_SPEC)
    {
      const char *spec = as_linespec_location_spec (locspec)->spec_string;

      if (spec == nullptr)
	{
	  /* "break" alone: the pc of the frame last printed, exactly, not
	     the whole of its line.  */
	  if (last_displayed_sal_is_valid ())
	    {
	      symtab_and_line sal = get_last_displayed_sal ();
	      CORE_ADDR pc = sal.pc;

	      // The lookup yields the symtab and line but sets the pc to the start of the line, so the
	      // saved pc is restored. Stopped at 0x1008 in a line that begins at 0x1000, the
	      // breakpoint goes to 0x1008.
	      sal = find_pc_line (pc, 0);
	      sal.pc = pc;
	      sal.explicit_pc = true;

	      linespec_sals lsal;
	      lsal.sals = { sal };
	      lsal.canonical = nullptr;
	      canonical->lsals.push_back (std::move (lsal));
	      return;
	    }
	  else
	    error (_("No default breakpoint address now."));
	}
    }

  symtab_and_line cursal = get_current_source_symtab_and_line ();
  if (last_displayed_sal_is_valid ())
    {
      const char *spec = nullptr;
      if (locspec->type () == LINESPEC_LOCATION_SPEC)
	spec = as_linespec_location_spec (locspec)->spec_string;

      // An offset such as "+3" counts from the line last displayed, not from the current source
      // line. The test for '[' keeps out Objective-C method names, such as "-[Class method]",
      // which begin with the same signs.
      if (!cursal.symtab
	  || (spec != nullptr
	      && strchr ("+-", spec[0]) != nullptr
	      && spec[1] != '['))
	{
	  decode_line_full (locspec, DECODE_LINE_FUNFIRSTLINE, nullptr,
			    get_last_displayed_symtab (),
			    get_last_displayed_line (),
			    canonical, nullptr, nullptr);
	  return;
	}
    }

  decode_line_full (locspec, DECODE_LINE_FUNFIRSTLINE, nullptr,
		    cursal.symtab, cursal.line, canonical, nullptr, nullptr);
}

// Returns the last address that belongs to the range, inclusive. A position given as an exact pc
// is its own end; a line extends to its last byte.
CORE_ADDR
find_breakpoint_range_end (const symtab_and_line &sal)
{
  CORE_ADDR end;

  if (sal.explicit_pc)
    end = sal.pc;
  else
    {
      CORE_ADDR start;
      int ret = find_line_pc_range (sal, &start, &end);
      if (!ret)
	error (_("Could not find location of the end of the range."));
      // The line's range ends at the first address after it, so one is taken off: a line covering
      // 0x1000 up to 0x1010 ends at 0x100f.
      end--;
    }
  return end;
}

/* Code that goes away.  */

void
disable_breakpoints_in_shlibs ()
{
  // Just the flag is set: no observer is told and the inserted state stays. The flag makes
  // update_breakpoint_locations treat the location as pending, so it is kept while its library is
  // absent.
  for (bp_location *loc : all_bp_locations ())
    {
      struct breakpoint *b = loc->owner;
      if (loc->pspace == current_program_space && !loc->shlib_disabled
	  && (b->type == bp_breakpoint || b->type == bp_jit_event
	      || b->type == bp_hardware_breakpoint || is_tracepoint (b)
	      /* Its code locations live in the C++ runtime library.  */
	      || is_exception_catchpoint (b))
	  && solib_name_from_address (loc->pspace, loc->address) != nullptr)
	loc->shlib_disabled = true;
    }
}

// Switches off the locations of PSPACE that lie in SOLIB. Unlike disable_breakpoints_in_shlibs,
// this tells observers and warns the user.
void
disable_breakpoints_in_unloaded_shlib (program_space *pspace,
				       struct so_list *solib)
{
  bool disabled_shlib_breaks = false;

  for (bp_location *loc : all_bp_locations ())
    {
      struct breakpoint *b = loc->owner;

      // Tracepoints qualify whatever their location type, while the other kinds need a software or
      // hardware breakpoint location. Locations already switched off are passed over, so a second
      // call for the same library does not repeat the warning.
      if (pspace == loc->pspace && !loc->shlib_disabled
	  && (((b->type == bp_breakpoint || b->type == bp_jit_event
		|| b->type == bp_hardware_breakpoint
		|| is_exception_catchpoint (b))
	       && (loc->loc_type == bp_loc_hardware_breakpoint
		   || loc->loc_type == bp_loc_software_breakpoint))
	      || is_tracepoint (b))
	  && solib_contains_address_p (solib, loc->address))
	{
	  loc->shlib_disabled = true;
	  /* The library's memory is gone with it.  */
	  loc->inserted = false;

	  vorn::observers::breakpoint_modified.notify (b);

	  // One warning covers the whole library, however many locations are in it. The terminal is
	  // taken for output first, since the program may be holding it.
	  if (!disabled_shlib_breaks)
	    {
	      target_terminal::ours_for_output ();
	      warning (_("Temporarily disabling breakpoints "
			 "for unloaded shared library \"%s\""),
		       solib->so_name);
	    }
	  disabled_shlib_breaks = true;
	}
    }
}

// Switches off the breakpoint and tracepoint locations in OBJFILE's code when the user removes it.
// A null OBJFILE, or one not both shared and loaded by the user, is ignored.
void
disable_breakpoints_in_freed_objfile (struct objfile *objfile)
{
  if (objfile == nullptr)
    return;

  /* Libraries the program loads are handled by the unloaded-library
     observer; this is for those the user loaded and removes.  */
  if ((objfile->flags & OBJF_SHARED) == 0
      || (objfile->flags & OBJF_USERLOADED) == 0)
    return;

  for (breakpoint *b : all_breakpoints ())
    {
      bool bp_modified = false;

      if (!is_breakpoint (b) && !is_tracepoint (b))
	continue;

      for (bp_location *loc : b->locations ())
	{
	  CORE_ADDR loc_addr = loc->address;

	  if (loc->loc_type != bp_loc_hardware_breakpoint
	      && loc->loc_type != bp_loc_software_breakpoint)
	    continue;
	  if (loc->shlib_disabled)
	    continue;
	  if (objfile->pspace != loc->pspace)
	    continue;

	  if (is_addr_in_objfile (loc_addr, objfile))
	    {
	      // The inserted state is left alone here, in contrast to an unloaded library: dropping a
	      // symbol file does not show that its code has left memory.
	      loc->shlib_disabled = true;
	      mark_breakpoint_location_modified (loc);
	      bp_modified = true;
	    }
	}

      // Observers are told once per breakpoint, after all its locations have been looked at.
      if (bp_modified)
	vorn::observers::breakpoint_modified.notify (b);
    }
}

/* Dynamic printf.  */

void
update_dprintf_command_list (breakpoint *b)
{
  // Builds the command that does the printing from the text after the dprintf's location, in the
  // form the current style asks for. It runs at creation, at each re-set and from
  // update_dprintf_commands, and it replaces the earlier list.
  const char *dprintf_args = b->extra_string.get ();
  std::string printf_line;

  if (dprintf_args == nullptr)
    return;

  dprintf_args = skip_spaces (dprintf_args);

  /* Allow a comma, as it may have terminated a location, but don't
     insist on it.  */
  if (*dprintf_args == ',')
    ++dprintf_args;
  // Spaces may stand on either side of the comma, so they are skipped again. From ` , "x=%d\n", x`
  // what remains starts at the quote, which the next check insists on.
  dprintf_args = skip_spaces (dprintf_args);

  if (*dprintf_args != '"')
    error (_("Bad format string, missing '\"'."));

  if (strcmp (dprintf_style, dprintf_style_vorn) == 0)
    printf_line = string_printf ("printf %s", dprintf_args);
  else if (strcmp (dprintf_style, dprintf_style_call) == 0)
    {
      if (dprintf_function.empty ())
	error (_("No function supplied for dprintf call"));

      // The channel, if there is one, becomes the first argument. With function fprintf, channel
      // stderr and arguments "x=%d\n",x the command is: call (void) fprintf (stderr,"x=%d\n",x).
      if (!dprintf_channel.empty ())
	printf_line = string_printf ("call (void) %s (%s,%s)",
				  dprintf_function.c_str (),
				  dprintf_channel.c_str (),
				  dprintf_args);
      else
	printf_line = string_printf ("call (void) %s (%s)",
				  dprintf_function.c_str (),
				  dprintf_args);
    }
  else if (strcmp (dprintf_style, dprintf_style_agent) == 0)
    {
      // The answer depends on the target connected now, so a list built for one target may not
      // suit the next; the fallback keeps the dprintf working through the debugger's own printf.
      if (target_can_run_breakpoint_commands ())
	printf_line = string_printf ("agent-printf %s", dprintf_args);
      else
	{
	  warning (_("Target cannot run dprintf commands, falling back to "
		     "VORN printf"));
	  printf_line = string_printf ("printf %s", dprintf_args);
	}
    }
  else
    internal_error (_("Invalid dprintf style."));

  vorn_assert (!printf_line.empty ());

  /* A command list of exactly one plain line.  */
  counted_command_line printf_cmd_line
    (new struct command_line (simple_control, xstrdup (printf_line.c_str ())),
     command_lines_deleter ());
  breakpoint_set_commands (b, std::move (printf_cmd_line));
}

// Rebuilds the command list of each dprintf, since they share the style, function and channel
// settings. The arguments are not used.
void
update_dprintf_commands (const char *args, int from_tty,
			 struct cmd_list_element *c)
{
  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_dprintf)
      update_dprintf_command_list (b);
}

// Besides new locations, a re-set gives the dprintf a new command list, because the agent style
// depends on what the target can do. The format must be known by then, hence the assertion.
void
dprintf_breakpoint::re_set ()
{
  re_set_default (this);

  vorn_assert (extra_string != nullptr);

  update_dprintf_command_list (this);
}

/* The code breakpoint constructor.  */

code_breakpoint::code_breakpoint (struct vornarch *vornarch_, bptype type_,
				  const std::vector<symtab_and_line> &sals,
				  location_spec_up &&locspec_,
				  vorn::unique_xmalloc_ptr<char> filter_,
				  vorn::unique_xmalloc_ptr<char> cond_string_,
				  vorn::unique_xmalloc_ptr<char> extra_string_,
				  enum bpdisp disposition_, int thread_,
				  int task_, int ignore_count_, int from_tty,
				  int enabled_, unsigned flags,
				  int display_canonical_)
  : breakpoint (vornarch_, type_)
{
  int i;

  if (type == bp_hardware_breakpoint)
    {
      int target_resources_ok;

      // The target is asked whether it could hold one more than the hardware breakpoints now in
      // use. Zero means no support at all, and a negative answer means too many.
      i = hw_breakpoint_used_count ();
      target_resources_ok
	= target_can_use_hardware_watchpoint (bp_hardware_breakpoint,
					      i + 1, 0);
      if (target_resources_ok == 0)
	error (_("No hardware breakpoint support in the target."));
      else if (target_resources_ok < 0)
	error (_("Hardware breakpoints used exceeds limit."));
    }

  vorn_assert (!sals.empty ());

  // These fields are set before the loop below because it reads some of them: the thread for the
  // note about other breakpoints, and extra_string for the dprintf format.
  thread = thread_;
  task = task_;

  cond_string = std::move (cond_string_);
  extra_string = std::move (extra_string_);
  ignore_count = ignore_count_;
  enable_state = enabled_ ? bp_enabled : bp_disabled;
  disposition = disposition_;

  /* A failure below leaves no location behind: the breakpoint is never
     made.  */
  try
    {
      for (const auto &sal : sals)
	{
	  if (from_tty)
	    {
	      struct vornarch *loc_arch = get_sal_arch (sal);
	      if (loc_arch == nullptr)
		loc_arch = vornarch;
	      // The note is for a user at the terminal, so it is skipped when FROM_TTY is zero.
	      describe_other_breakpoints (loc_arch, sal.pspace, sal.pc,
					  sal.section, thread);
	    }

	  bp_location *new_loc = add_location (sal);
	  if ((flags & CREATE_BREAKPOINT_FLAGS_INSERTED) != 0)
	    new_loc->inserted = true;

	  /* The format, not a condition, follows a dprintf's location.  */
	  if (type == bp_dprintf)
	    {
	      if (extra_string != nullptr)
		update_dprintf_command_list (this);
	      else
		error (_("Format string required"));
	    }
	  else if (extra_string != nullptr)
	    error (_("Garbage '%s' at end of command"), extra_string.get ());
	}

      /* The locations' order is settled now, so their numbers are.  */
      if (cond_string != nullptr)
	{
	  // Numbers start at 1 and follow the sorted list, not the order of SALS: positions 0x2000 and
	  // 0x1000 make 0x1000 location 1. That is why conditions are set in a second loop, once all
	  // locations are in.
	  int loc_num = 1;
	  for (bp_location *bl : locations ())
	    {
	      set_breakpoint_location_condition (cond_string.get (), bl,
						 number, loc_num);
	      ++loc_num;
	    }
	}
    }
  catch (...)
    {
      // The list is detached first and each owner cleared, so a location that someone else still
      // holds a reference to does not point at a breakpoint that was never finished.
      bp_location *l = loc;
      loc = nullptr;
      while (l != nullptr)
	{
	  // The next pointer is read before the reference is dropped, as that may free the location.
	  bp_location *next = l->next;
	  l->owner = nullptr;
	  bp_location_ref_policy::decref (l);
	  l = next;
	}
      throw;
    }

  display_canonical = display_canonical_;
  // Without a spec, one is made from the address of the first location, the lowest in the list, so
  // a later re-set has something to resolve. The assertion above makes sure that location exists.
  if (locspec_ != nullptr)
    locspec = std::move (locspec_);
  else
    locspec = new_address_location_spec (this->loc->address, nullptr, 0);
  filter = std::move (filter_);
}

// The base class does the common work of making locations and setting conditions. What is added
// here is finding the marker id of a static tracepoint, which later re-sets compare with or search
// by.
tracepoint::tracepoint (struct vornarch *vornarch_, bptype type_,
			const std::vector<symtab_and_line> &sals,
			location_spec_up &&locspec_,
			vorn::unique_xmalloc_ptr<char> filter_,
			vorn::unique_xmalloc_ptr<char> cond_string_,
			vorn::unique_xmalloc_ptr<char> extra_string_,
			enum bpdisp disposition_, int thread_, int task_,
			int ignore_count_, int from_tty, int enabled_,
			unsigned flags, int display_canonical_)
  : code_breakpoint (vornarch_, type_, sals, std::move (locspec_),
		     std::move (filter_), std::move (cond_string_),
		     std::move (extra_string_), disposition_, thread_, task_,
		     ignore_count_, from_tty, enabled_, flags,
		     display_canonical_)
{
  if (type == bp_static_tracepoint || type == bp_static_marker_tracepoint)
    {
      struct static_tracepoint_marker marker;

      if (type == bp_static_marker_tracepoint)
	{
	  // The base constructor has already stored the spec, whose text begins with "-m "; the id is
	  // the word after those three characters. For "-m foo/bar" it is "foo/bar".
	  const char *p = &locspec->to_string ()[3];
	  const char *endp;

	  p = skip_spaces (p);
	  endp = skip_to_space (p);
	  static_trace_marker_id.assign (p, endp - p);

	  vorn_printf (_("Probed static tracepoint marker \"%s\"\n"),
		       static_trace_marker_id.c_str ());
	}
      else if (target_static_tracepoint_marker_at (sals[0].pc, &marker))
	{
	  // For a plain static tracepoint the id comes from the target, by asking which marker is at
	  // the first position. If there is none the tracepoint is still made, with an empty id and a
	  // warning.
	  static_trace_marker_id = std::move (marker.str_id);
	  vorn_printf (_("Probed static tracepoint marker \"%s\"\n"),
		       static_trace_marker_id.c_str ());
	}
      else
	warning (_("Couldn't determine the static tracepoint marker "
		   "to probe"));
    }
}
