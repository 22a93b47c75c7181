// Making user breakpoints: the one road from a location spec and the
// text after it to numbered breakpoints (pending ones included), the
// break family of commands, dprintf, ranged and trace breakpoints.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/annotate.h"
#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-style.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/probe.h"
#include "vorn/tracepoint.h"
#include "vornsupport/print-utils.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"


/* The kinds creation makes.  */

breakpoint_up
new_breakpoint_from_type (struct vornarch *arch, enum bptype type)
{
  // Makes an object without positions, as create_breakpoint needs for a pending breakpoint, whose
  // fields it then fills in itself. A kind not listed here is an internal error.
  breakpoint *b;

  switch (type)
    {
    case bp_breakpoint:
    case bp_hardware_breakpoint:
      b = new ordinary_breakpoint (arch, type);
      break;
    case bp_fast_tracepoint:
    case bp_static_tracepoint:
    case bp_tracepoint:
      b = new tracepoint (arch, type);
      break;
    case bp_static_marker_tracepoint:
      b = new static_marker_tracepoint (arch, type);
      break;
    case bp_dprintf:
      b = new dprintf_breakpoint (arch, type);
      break;
    default:
      internal_error (_("%s: invalid type"), "new_breakpoint_from_type");
    }

  return breakpoint_up (b);
}

/* The same through the code breakpoint constructor.  */

static breakpoint_up
new_breakpoint_from_type (struct vornarch *arch, bptype type,
			  const std::vector<symtab_and_line> &sals,
			  location_spec_up &&locspec,
			  vorn::unique_xmalloc_ptr<char> filter,
			  vorn::unique_xmalloc_ptr<char> cond_string,
			  vorn::unique_xmalloc_ptr<char> extra_string,
			  enum bpdisp disposition, int thread, int task,
			  int ignore_count, int from_tty, int enabled,
			  unsigned flags, int display_canonical)
{
  // Must map each type to the same class as the switch above, so that a breakpoint made pending
  // and one resolved at once behave alike.
  code_breakpoint *b;

// The classes share one constructor signature, so the argument list is written once. Only one case
// runs, so each moved argument is used up once.
#define MAKE(CLASS)							\
  new CLASS (arch, type, sals, std::move (locspec), std::move (filter),	\
	     std::move (cond_string), std::move (extra_string),		\
	     disposition, thread, task, ignore_count, from_tty, enabled,	\
	     flags, display_canonical)

  switch (type)
    {
    case bp_breakpoint:
    case bp_hardware_breakpoint:
      b = MAKE (ordinary_breakpoint);
      break;
    case bp_fast_tracepoint:
    case bp_static_tracepoint:
    case bp_tracepoint:
      b = MAKE (tracepoint);
      break;
    case bp_static_marker_tracepoint:
      b = MAKE (static_marker_tracepoint);
      break;
    case bp_dprintf:
      b = MAKE (dprintf_breakpoint);
      break;
    default:
      internal_error (_("%s: invalid type"), "new_breakpoint_from_type");
    }
#undef MAKE

  return breakpoint_up (b);
}

/* The text of a kind in the pending query.  */

static const char *
bptype_query_text (enum bptype type)
{
  return bptype_string (type);
}

/* Installation.  */

static void
set_breakpoint_number (bool internal, breakpoint *b)
{
  // Internal breakpoints count downwards on a counter of their own and leave breakpoint_count and
  // $bpnum alone, so the user sees no gaps in the numbers.
  if (internal)
    b->number = internal_breakpoint_number--;
  else
    {
      // The count before this breakpoint is kept so that "commands" without an argument can tell
      // what is new. After number 4 is made, the pair is 3 and 4.
      prev_breakpoint_count = breakpoint_count;
      breakpoint_count++;
      // Scripts written by save_breakpoints refer to the breakpoint just made through this
      // variable.
      set_internalvar_integer (lookup_internalvar ("bpnum"), breakpoint_count);
      b->number = breakpoint_count;
    }
}

breakpoint *
install_breakpoint (int internal, breakpoint_up &&arg, int update_gll)
{
  // The chain becomes the owner, and b stays usable as a plain pointer. The number has to be set
  // before mention and the observers run, since they may show it.
  breakpoint *b = add_to_breakpoint_chain (std::move (arg));
  set_breakpoint_number (internal, b);
  if (is_tracepoint (b))
    {
      // Tracepoints draw on the same numbers as breakpoints, so tracepoint_count is the number of
      // the latest one and not how many there are.
      tracepoint_count = breakpoint_count;
      set_internalvar_integer (lookup_internalvar ("tpnum"),
			       tracepoint_count);
    }
  if (!internal)
    mention (b);
  vorn::observers::breakpoint_created.notify (b);

  // Callers that install several breakpoints pass 0 and update the list once at the end.
  if (update_gll)
    update_global_location_list (UGLL_MAY_INSERT);

  return b;
}

/* The operations of location specs.  */

static void
create_sals_from_location_spec_default (location_spec *locspec,
					struct linespec_result *canonical)
{
  parse_breakpoint_sals (locspec, canonical);
}

static void
create_breakpoints_sal (struct vornarch *vornarch,
			struct linespec_result *canonical,
			vorn::unique_xmalloc_ptr<char> cond_string,
			vorn::unique_xmalloc_ptr<char> extra_string,
			enum bptype type, enum bpdisp disposition,
			int thread, int task, int ignore_count,
			int from_tty, int enabled, int internal, unsigned flags)
{
  // Each entry of lsals becomes one breakpoint, and all the positions in that entry become its
  // locations. A pre-expanded spec has to end up as a single breakpoint, hence the check.
  if (canonical->pre_expanded)
    vorn_assert (canonical->lsals.size () == 1);

  for (const auto &lsal : canonical->lsals)
    {
      /* Only the first breakpoint gets the condition and extra text.  */
      location_spec_up locspec = (canonical->locspec != nullptr
				  ? canonical->locspec->clone () : nullptr);
      // The entry's canonical text serves as the filter, which ties the breakpoint to its own
      // share of the spec when several are made from one.
      vorn::unique_xmalloc_ptr<char> filter_string
	(lsal.canonical != nullptr ? xstrdup (lsal.canonical) : nullptr);

      breakpoint_up b = new_breakpoint_from_type
	(vornarch, type, lsal.sals, std::move (locspec),
	 std::move (filter_string), std::move (cond_string),
	 std::move (extra_string), disposition, thread, task, ignore_count,
	 from_tty, enabled, flags, canonical->special_display);

      install_breakpoint (internal, std::move (b), 0);
    }
}

static void
bkpt_probe_create_sals_from_location_spec (location_spec *locspec,
					   struct linespec_result *canonical)
{
  struct linespec_sals lsal;
  // Has to run first, because it fills in canonical->locspec, which the next line reads.
  lsal.sals = parse_probes (locspec, nullptr, canonical);
  lsal.canonical = xstrdup (canonical->locspec->to_string ());
  canonical->lsals.push_back (std::move (lsal));
}

// The two steps that create_breakpoint calls in this order: the first turns the spec into
// positions in the linespec_result, and the second turns that result into installed breakpoints.
const struct breakpoint_ops code_breakpoint_ops =
{
  create_sals_from_location_spec_default,
  create_breakpoints_sal,
};

const struct breakpoint_ops bkpt_probe_breakpoint_ops =
{
  bkpt_probe_create_sals_from_location_spec,
  create_breakpoints_sal,
};

const struct breakpoint_ops tracepoint_probe_breakpoint_ops =
{
  bkpt_probe_create_sals_from_location_spec,
  create_breakpoints_sal,
};

/* Static tracepoints by marker id.  */

static void
strace_marker_create_sals_from_location_spec
  (location_spec *locspec, struct linespec_result *canonical)
{
  const char *arg_start, *arg;

  arg = arg_start = as_linespec_location_spec (locspec)->spec_string;
  std::vector<symtab_and_line> sals;
  {
    // Index 3 is just past "-m" and one blank. strace_command chooses these operations only when
    // that blank is there, so the index does not go beyond the string's end.
    const char *p = &arg[3];
    p = skip_spaces (p);
    const char *endp = skip_to_space (p);
    std::string marker_str (p, endp - p);
    std::vector<static_tracepoint_marker> markers
      = target_static_tracepoint_markers_by_strid (marker_str.c_str ());
    // One id can name several markers, and all of them are taken. Having none is an error here and
    // does not lead to a pending tracepoint.
    if (markers.empty ())
      error (_("No known static tracepoint marker named %s"),
	     marker_str.c_str ());
    for (const static_tracepoint_marker &marker : markers)
      {
	symtab_and_line sal = find_pc_line (marker.address, 0);
	// The line lookup supplies the symtab and line, but the tracepoint has to sit at the marker
	// itself, so the pc is set to the exact address.
	sal.pc = marker.address;
	sals.push_back (sal);
      }
    arg = endp;
  }

  // Keeps only the marker part of the text: from "-m foo if x" the new spec is made from "-m foo",
  // so the condition does not become part of the location.
  std::string str (arg_start, arg - arg_start);
  const char *ptr = str.c_str ();
  canonical->locspec
    = new_linespec_location_spec (&ptr, symbol_name_match_type::FULL);

  struct linespec_sals lsal;
  lsal.canonical = xstrdup (canonical->locspec->to_string ());
  lsal.sals = std::move (sals);
  canonical->lsals.push_back (std::move (lsal));
}

static void
strace_marker_create_breakpoints_sal (struct vornarch *vornarch,
				      struct linespec_result *canonical,
				      vorn::unique_xmalloc_ptr<char> cond_string,
				      vorn::unique_xmalloc_ptr<char> extra_string,
				      enum bptype type_wanted,
				      enum bpdisp disposition, int thread,
				      int task, int ignore_count,
				      int from_tty, int enabled, int internal,
				      unsigned flags)
{
  // The function above puts exactly one entry in lsals, so the first is all there is.
  const linespec_sals &lsal = canonical->lsals[0];

  /* One tracepoint per marker, so that a re-set finds its marker among
     those of the id again.  */
  for (size_t i = 0; i < lsal.sals.size (); i++)
    {
      location_spec_up locspec = canonical->locspec->clone ();

      tracepoint *t
	= new tracepoint (vornarch, type_wanted, { lsal.sals[i] },
			  std::move (locspec), nullptr, std::move (cond_string),
			  std::move (extra_string), disposition, thread, task,
			  ignore_count, from_tty, enabled, flags,
			  canonical->special_display);
      breakpoint_up tp (t);

      // Set through the plain pointer while tp still owns the object; the next step gives it to
      // the chain.
      t->static_trace_marker_id_idx = i;

      install_breakpoint (internal, std::move (tp), 0);
    }
}

static const struct breakpoint_ops strace_marker_breakpoint_ops =
{
  strace_marker_create_sals_from_location_spec,
  strace_marker_create_breakpoints_sal,
};

/* Creation.  */

int
create_breakpoint (struct vornarch *vornarch, location_spec *locspec,
		   const char *cond_string, int thread,
		   const char *extra_string, bool force_condition,
		   int parse_extra, int tempflag, enum bptype type_wanted,
		   int ignore_count, enum auto_boolean pending_break_support,
		   const struct breakpoint_ops *ops, int from_tty,
		   int enabled, int internal, unsigned flags)
{
  // Resolves the spec, then either makes breakpoints at the positions found or leaves one pending
  // breakpoint. Returns 1 when something was made, and 0 when the user declined a pending one or
  // there were no positions. Other failures are thrown, and the checks come before the first
  // breakpoint is installed.
  struct linespec_result canonical;
  bool pending = false;
  int task = 0;
  // Kept from before anything is made, since each installation moves prev_breakpoint_count.
  int prev_bkpt_count = breakpoint_count;

  vorn_assert (ops != nullptr);

  /* An empty text after the location is no text.  */
  if (extra_string != nullptr && *extra_string == '\0')
    extra_string = nullptr;

  try
    {
      ops->create_sals_from_location_spec (locspec, &canonical);
    }
  catch (const vorn_exception_error &e)
    {
      /* Only a name that does not exist offers a pending breakpoint;
	 anything else is an error of the command.  */
      if (e.error == NOT_FOUND_ERROR)
	{
	  if (pending_break_support == AUTO_BOOLEAN_FALSE)
	    throw;

	  // The error goes no further from here, so it is printed to tell the user why the question
	  // follows.
	  exception_print (vorn_stderr, e);

	  if (pending_break_support == AUTO_BOOLEAN_AUTO
	      && !nquery (_("Make %s pending on future shared library load? "),
			  bptype_query_text (type_wanted)))
	    return 0;

	  pending = true;
	}
      else
	throw;
    }

  // Resolving can succeed and still give nothing. That is not an error, but there is nothing to
  // make.
  if (!pending && canonical.lsals.empty ())
    return 0;

  vorn::unique_xmalloc_ptr<char> cond_string_copy;
  vorn::unique_xmalloc_ptr<char> extra_string_copy;

  if (!pending)
    {
      // Fills in the addresses first, since the fast tracepoint check and the parsing of
      // conditions both read sal.pc.
      for (auto &lsal : canonical.lsals)
	for (auto &sal : lsal.sals)
	  resolve_sal_pc (&sal);

      if (type_wanted == bp_fast_tracepoint)
	for (const auto &lsal : canonical.lsals)
	  for (const auto &sal : lsal.sals)
	    {
	      // A position without an architecture of its own is judged by the one passed in. Every
	      // position is checked before any tracepoint is made, so one bad address refuses the
	      // whole command.
	      struct vornarch *sarch = get_sal_arch (sal);
	      if (sarch == nullptr)
		sarch = vornarch;
	      std::string msg;
	      if (!vornarch_fast_tracepoint_valid_at (sarch, sal.pc, &msg))
		error (_("May not have a fast tracepoint at %s%s"),
		       paddress (sarch, sal.pc), msg.c_str ());
	    }

      if (parse_extra)
	{
	  vorn::unique_xmalloc_ptr<char> rest;
	  vorn::unique_xmalloc_ptr<char> cond;

	  const linespec_sals &lsal = canonical.lsals[0];

	  // Also overwrites the thread and task. The break commands pass 0 as the thread, and without
	  // a thread clause this turns it into -1.
	  find_condition_and_thread_for_sals (lsal.sals, extra_string,
					      &cond, &thread, &task, &rest);
	  cond_string_copy = std::move (cond);
	  extra_string_copy = std::move (rest);
	}
      else
	{
	  // When the caller has already split the text, only a dprintf may have some left over, namely
	  // its format.
	  if (type_wanted != bp_dprintf
	      && extra_string != nullptr && *extra_string != '\0')
	    error (_("Garbage '%s' at end of location"), extra_string);

	  /* The condition must be valid at one position at least.  */
	  if (cond_string != nullptr && !force_condition)
	    {
	      const linespec_sals &lsal = canonical.lsals[0];
	      int num_failures = 0;
	      for (const auto &sal : lsal.sals)
		{
		  // A fresh pointer for each position, because the parser moves it. The expression is
		  // dropped; only whether it parses counts, and the first success is enough.
		  const char *cond = cond_string;
		  try
		    {
		      parse_exp_1 (&cond, sal.pc, block_for_pc (sal.pc), 0);
		      break;
		    }
		  catch (const vorn_exception_error &e)
		    {
		      num_failures++;
		      if (num_failures == (int) lsal.sals.size ())
			throw;
		    }
		}
	    }

	  // The breakpoint takes ownership of its strings, while the caller keeps the ones passed in.
	  if (cond_string != nullptr)
	    cond_string_copy.reset (xstrdup (cond_string));
	  if (extra_string != nullptr)
	    extra_string_copy.reset (xstrdup (extra_string));
	}

      ops->create_breakpoints_sal (vornarch, &canonical,
				   std::move (cond_string_copy),
				   std::move (extra_string_copy),
				   type_wanted,
				   tempflag ? disp_del : disp_donttouch,
				   thread, task, ignore_count,
				   from_tty, enabled, internal, flags);
    }
  else
    {
      breakpoint_up b = new_breakpoint_from_type (vornarch, type_wanted);
      // Cloned because the caller keeps its spec, and kept because the breakpoint has to be
      // resolved from it later.
      b->locspec = locspec->clone ();

      if (parse_extra)
	b->cond_string = nullptr;
      else
	{
	  /* The caller parsed the clauses already.  */
	  if (cond_string != nullptr)
	    b->cond_string.reset (xstrdup (cond_string));
	  b->thread = thread;
	}

      /* The clauses are parsed once the spec resolves.  */
      b->extra_string = (extra_string != nullptr
			 ? make_unique_xstrdup (extra_string) : nullptr);
      b->ignore_count = ignore_count;
      b->disposition = tempflag ? disp_del : disp_donttouch;
      // Marks extra_string as still holding clauses that nobody has split.
      // set_breakpoint_condition clears it when the user gives a condition before that.
      b->condition_not_parsed = 1;
      b->enable_state = enabled ? bp_enabled : bp_disabled;
      if ((type_wanted != bp_breakpoint
	   && type_wanted != bp_hardware_breakpoint) || thread != -1)
	b->pspace = current_program_space;

      install_breakpoint (internal, std::move (b), 0);
    }

  if (canonical.lsals.size () > 1)
    {
      warning (_("Multiple breakpoints were set.\nUse the "
		 "\"delete\" command to delete unwanted breakpoints."));
      // Makes "commands" cover the whole set. If the count was 3 and three breakpoints were made,
      // the last installation left this at 5; set back to 3, the range becomes "4-6".
      prev_breakpoint_count = prev_bkpt_count;
    }

  // The one update for everything installed above with an update_gll of 0.
  update_global_location_list (UGLL_MAY_INSERT);

  return 1;
}

/* The break family.  */

enum
{
  // Separate bits, so that thbreak can ask for both at once.
  BP_TEMPFLAG = 1,
  BP_HARDWAREFLAG = 2,
};

static void
break_command_1 (const char *arg, int flag, int from_tty)
{
  int tempflag = flag & BP_TEMPFLAG;
  enum bptype type_wanted = (flag & BP_HARDWAREFLAG
			     ? bp_hardware_breakpoint
			     : bp_breakpoint);

  // Moves arg past the location. What is left, such as "if x > 1", is passed on as the extra text.
  location_spec_up locspec = string_to_location_spec (&arg, current_language);
  const struct breakpoint_ops *ops
    = breakpoint_ops_for_location_spec (locspec.get (), false);

  // No ready-made condition is passed and parse_extra is 1, so create_breakpoint splits the
  // clauses out of arg itself.
  create_breakpoint (get_current_arch (), locspec.get (), nullptr, 0, arg,
		     false, 1, tempflag, type_wanted, 0,
		     pending_break_support, ops, from_tty, 1, 0, 0);
}

void
break_command (const char *arg, int from_tty)
{
  break_command_1 (arg, 0, from_tty);
}

void
tbreak_command (const char *arg, int from_tty)
{
  break_command_1 (arg, BP_TEMPFLAG, from_tty);
}

void
hbreak_command (const char *arg, int from_tty)
{
  break_command_1 (arg, BP_HARDWAREFLAG, from_tty);
}

void
thbreak_command (const char *arg, int from_tty)
{
  break_command_1 (arg, (BP_TEMPFLAG | BP_HARDWAREFLAG), from_tty);
}

void
dprintf_command (const char *arg, int from_tty)
{
  location_spec_up locspec = string_to_location_spec (&arg, current_language);

  /* Past the location comes a comma and the format.  */
  if (arg != nullptr && *arg != '\0')
    {
      // A comma with nothing after it has no format. Once the comma is skipped, the text normally
      // starts with a quote, which find_condition_and_thread recognizes and hands back whole as
      // the format.
      if (arg[0] != ',' || arg[1] == '\0')
	error (_("Format string required"));
      else
	{
	  /* Skip the comma.  */
	  ++arg;
	}
    }

  create_breakpoint (get_current_arch (), locspec.get (), nullptr, 0, arg,
		     false, 1, 0, bp_dprintf, 0, pending_break_support,
		     &code_breakpoint_ops, from_tty, 1, 0, 0);
}

/* Ranged breakpoints.  */

ranged_breakpoint::ranged_breakpoint (struct vornarch *vornarch_,
				      const symtab_and_line &sal_start,
				      int length,
				      location_spec_up start_locspec,
				      location_spec_up end_locspec)
  : ordinary_breakpoint (vornarch_, bp_hardware_breakpoint)
{
  // The whole range is a single location with a length, not one location per address. The other
  // methods assert or rely on that.
  bp_location *bl = add_location (sal_start);
  bl->length = length;

  disposition = disp_donttouch;

  locspec = std::move (start_locspec);
  locspec_range_end = std::move (end_locspec);
}

int
ranged_breakpoint::breakpoint_hit (const struct bp_location *bl,
				   const address_space *aspace,
				   CORE_ADDR bp_addr,
				   const target_waitstatus &ws)
{
  // Only a trap can come from a breakpoint; any other stop inside the range is not a hit.
  if (ws.kind () != TARGET_WAITKIND_STOPPED
      || ws.sig () != VORN_SIGNAL_TRAP)
    return 0;

  // The end is exclusive: with a start of 0x1000 and a length of 16, 0x100f is a hit and 0x1010 is
  // not. The address space has to match too, unless breakpoints are global on this target.
  return ((vornarch_has_global_breakpoints (target_vornarch ())
	   || bl->pspace->aspace == aspace)
	  && bp_addr >= bl->address && bp_addr < bl->address + bl->length);
}

int
ranged_breakpoint::resources_needed (const struct bp_location *bl)
{
  // The cost depends on the target and not on the length. break_range_command adds the same figure
  // when it checks for free registers.
  return target_ranged_break_num_registers ();
}

enum print_stop_action
ranged_breakpoint::print_it (const bpstat *bs) const
{
  struct bp_location *bl = loc;
  struct ui_out *uiout = current_uiout;

  vorn_assert (type == bp_hardware_breakpoint);
  // A range that had several locations could not be described by one start and one length.
  vorn_assert (bl && bl->next == nullptr);

  annotate_breakpoint (number);

  maybe_print_thread_hit_breakpoint (uiout);

  if (disposition == disp_del)
    uiout->text ("Temporary ranged breakpoint ");
  else
    uiout->text ("Ranged breakpoint ");
  if (uiout->is_mi_like_p ())
    {
      uiout->field_string ("reason", "breakpoint-hit");
      uiout->field_string ("disp", bpdisp_text (disposition));
    }
  print_num_locno (bs, uiout);
  uiout->text (", ");

  return PRINT_SRC_AND_LOC;
}

bool
ranged_breakpoint::print_one (bp_location **last_loc) const
{
  struct bp_location *bl = loc;
  struct value_print_options opts;
  struct ui_out *uiout = current_uiout;

  vorn_assert (bl && bl->next == nullptr);

  get_user_print_options (&opts);

  // A range has no single address for this column, so it is left empty, and print_one_detail
  // prints both ends on a line of their own.
  if (opts.addressprint)
    uiout->field_skip ("addr");
  annotate_field (5);
  print_breakpoint_location (this, bl);
  *last_loc = bl;

  return true;
}

void
ranged_breakpoint::print_one_detail (struct ui_out *uiout) const
{
  CORE_ADDR address_start, address_end;
  struct bp_location *bl = loc;
  string_file stb;

  vorn_assert (bl);

  address_start = bl->address;
  // Shows the last address inside the range, hence the minus one: 0x1000 with a length of 16
  // prints as [0x1000, 0x100f].
  address_end = address_start + bl->length - 1;

  uiout->text ("\taddress range: ");
  stb.printf ("[%s, %s]",
	      print_core_address (bl->vornarch, address_start),
	      print_core_address (bl->vornarch, address_end));
  uiout->field_stream ("addr", stb);
  uiout->text ("\n");
}

void
ranged_breakpoint::print_mention () const
{
  struct bp_location *bl = loc;
  struct ui_out *uiout = current_uiout;

  vorn_assert (bl);
  vorn_assert (type == bp_hardware_breakpoint);

  uiout->message (_("Hardware assisted ranged breakpoint %d from %s to %s."),
		  number, paddress (bl->vornarch, bl->address),
		  paddress (bl->vornarch, bl->address + bl->length - 1));
}

void
ranged_breakpoint::print_recreate (struct ui_file *fp) const
{
  // Writes the two specs and not the addresses, so the range is worked out anew when the script is
  // read. The form is the one break_range_command parses.
  vorn_printf (fp, "break-range %s, %s",
	       locspec->to_string (),
	       locspec_range_end->to_string ());
  print_recreate_thread (fp);
}

void
break_range_command (const char *arg, int from_tty)
{
  const char *arg_start;
  struct linespec_result canonical_start, canonical_end;
  int bp_count, can_use_bp, length;
  CORE_ADDR end;

  // A negative number of registers is how the target says that it has no ranged breakpoints.
  if (target_ranged_break_num_registers () < 0)
    error (_("This target does not support hardware ranged breakpoints."));

  // The registers in use plus those for the new range are put to the target before anything is
  // parsed, so a full target is reported at once.
  bp_count = hw_breakpoint_used_count ();
  bp_count += target_ranged_break_num_registers ();
  can_use_bp = target_can_use_hardware_watchpoint (bp_hardware_breakpoint,
						   bp_count, 0);
  if (can_use_bp < 0)
    error (_("Hardware breakpoints used exceeds limit."));

  arg = skip_spaces (arg);
  if (arg == nullptr || arg[0] == '\0')
    error (_("No address range specified."));

  // Remembered so that the text of the start can be cut out after the parser has moved arg.
  arg_start = arg;
  location_spec_up start_locspec
    = string_to_location_spec (&arg, current_language);
  parse_breakpoint_sals (start_locspec.get (), &canonical_start);

  // The parser stops at the comma between the two locations. Anything else there means that the
  // end is missing.
  if (arg[0] != ',')
    error (_("Too few arguments."));
  else if (canonical_start.lsals.empty ())
    error (_("Could not find location of the beginning of the range."));

  const linespec_sals &lsal_start = canonical_start.lsals[0];

  // A range needs one definite start, so a spec that matches several places is refused. The end
  // gets the same test below.
  if (canonical_start.lsals.size () > 1 || lsal_start.sals.size () != 1)
    error (_("Cannot create a ranged breakpoint with multiple locations."));

  const symtab_and_line &sal_start = lsal_start.sals[0];
  // The text up to the comma, needed only if the range turns out to be a single byte.
  std::string addr_string_start (arg_start, arg - arg_start);

  arg++;	/* Skip the comma.  */
  arg = skip_spaces (arg);

  /* The end counts from the start: "foo.c:27, +14".  */
  location_spec_up end_locspec
    = string_to_location_spec (&arg, current_language);
  decode_line_full (end_locspec.get (), DECODE_LINE_FUNFIRSTLINE, nullptr,
		    sal_start.symtab, sal_start.line,
		    &canonical_end, nullptr, nullptr);

  if (canonical_end.lsals.empty ())
    error (_("Could not find location of the end of the range."));

  const linespec_sals &lsal_end = canonical_end.lsals[0];
  if (canonical_end.lsals.size () > 1 || lsal_end.sals.size () != 1)
    error (_("Cannot create a ranged breakpoint with multiple locations."));

  const symtab_and_line &sal_end = lsal_end.sals[0];

  // The result is the last address that belongs to the range, not the one after it, which is why 1
  // is added for the length below. From 0x1000 to 0x100f the length is 16.
  end = find_breakpoint_range_end (sal_end);
  if (sal_start.pc > end)
    error (_("Invalid address range, end precedes start."));

  length = end - sal_start.pc + 1;
  if (length < 0)
    error (_("Address range too large."));
  else if (length == 1)
    {
      /* One byte is an ordinary hardware breakpoint.  */
      hbreak_command (&addr_string_start[0], 1);
      return;
    }

  breakpoint_up br (new ranged_breakpoint (get_current_arch (), sal_start,
					   length, std::move (start_locspec),
					   std::move (end_locspec)));

  // This command makes just one breakpoint, so the location list is updated right away.
  install_breakpoint (false, std::move (br), true);
}

/* Tracepoints.  */

void
trace_command (const char *arg, int from_tty)
{
  // As in break_command_1, arg is left at the clauses. The true passed below asks for the
  // tracepoint variant of the operations.
  location_spec_up locspec = string_to_location_spec (&arg, current_language);
  const struct breakpoint_ops *ops
    = breakpoint_ops_for_location_spec (locspec.get (), true);

  create_breakpoint (get_current_arch (), locspec.get (), nullptr, 0, arg,
		     false, 1, 0, bp_tracepoint, 0, pending_break_support,
		     ops, from_tty, 1, 0, 0);
}

/* A tracepoint made from the description UTP a target or a trace file
   gave; null when it cannot be made.  */

tracepoint *
create_tracepoint_from_upload (struct uploaded_tp *utp)
{
  /* The source text of the location when it came with the tracepoint,
     else the address; the condition is only known as bytecode without
     its source.  */
  std::string addr_str;
  if (utp->at_string)
    addr_str = *utp->at_string;
  else
    {
      warning (_("Uploaded tracepoint %d has no "
		 "source location, using raw address"),
	       utp->number);
      /* Without its prefix the address would be read as a decimal
	 number, or as no number at all.  */
      addr_str = string_printf ("*%s", hex_string (utp->addr));
    }

  /* There's not much we can do with a sequence of bytecodes.  */
  if (utp->cond && !utp->cond_string)
    warning (_("Uploaded tracepoint %d condition "
	       "has no source form, ignoring it"),
	     utp->number);

  // create_breakpoint gets whatever the parser leaves of this text as extra text. Since
  // parse_extra is 0, a remainder is refused as garbage and not read as clauses.
  const char *addr_text = addr_str.c_str ();
  location_spec_up locspec = string_to_location_spec (&addr_text,
						      current_language);
  if (!create_breakpoint (get_current_arch (),
			  locspec.get (),
			  utp->cond_string ? utp->cond_string->c_str ()
					   : nullptr,
			  -1, addr_text,
			  false /* force_condition */,
			  0 /* parse cond/thread */,
			  0 /* tempflag */,
			  (enum bptype) utp->type /* type_wanted */,
			  0 /* Ignore count */,
			  pending_break_support,
			  &code_breakpoint_ops,
			  0 /* from_tty */,
			  utp->enabled /* enabled */,
			  0 /* internal */,
			  CREATE_BREAKPOINT_FLAGS_INSERTED))
    return nullptr;

  /* Get the tracepoint we just created.  */
  tracepoint *tp = get_tracepoint (tracepoint_count);
  // install_breakpoint has just set tracepoint_count to the new number, so the lookup finds the
  // tracepoint made above.
  vorn_assert (tp != nullptr);

  tp->pass_count = utp->pass;
  tp->step_count = utp->step;

  /* The source form of the actions, when the target kept it.  */
  if (!utp->cmd_strings.empty ())
    {
      // Feeds the stored lines to the command reader one at a time; a null ends the list. The
      // strings belong to UTP, which outlives the reading.
      size_t next = 0;
      counted_command_line cmd_list
	= read_command_lines_1 ([&] (std::string &) -> const char *
				  {
				    if (next == utp->cmd_strings.size ())
				      return nullptr;
				    return utp->cmd_strings[next++].c_str ();
				  },
				1, nullptr);

      // The uploaded lines get the same validation as typed ones, so an action that is not allowed
      // for this kind of tracepoint raises an error.
      breakpoint_set_commands (tp, std::move (cmd_list));
    }
  else if (!utp->actions.empty () || !utp->step_actions.empty ())
    warning (_("Uploaded tracepoint %d actions "
	       "have no source form, ignoring them"),
	     utp->number);

  /* Copy any status information that might be available.  */
  tp->hit_count = utp->hit_count;
  tp->traceframe_usage = utp->traceframe_usage;

  return tp;
}

void
ftrace_command (const char *arg, int from_tty)
{
  // The type passed below makes create_breakpoint ask the architecture about each address, since
  // not every place can take a fast tracepoint.
  location_spec_up locspec = string_to_location_spec (&arg, current_language);
  create_breakpoint (get_current_arch (), locspec.get (), nullptr, 0, arg,
		     false, 1, 0, bp_fast_tracepoint, 0,
		     pending_break_support, &code_breakpoint_ops, from_tty,
		     1, 0, 0);
}

void
strace_command (const char *arg, int from_tty)
{
  const struct breakpoint_ops *ops;
  location_spec_up locspec;
  enum bptype type;

  /* The marker form: "-m MARKER_ID".  */
  if (arg && startswith (arg, "-m") && isspace ((unsigned char) arg[2]))
    {
      // The spec keeps its leading "-m", because the marker operations find the id by its place
      // after it. The blank required above keeps a text like "-main" out of this branch.
      ops = &strace_marker_breakpoint_ops;
      locspec = new_linespec_location_spec (&arg,
					    symbol_name_match_type::FULL);
      type = bp_static_marker_tracepoint;
    }
  else
    {
      // Without the marker form, the location is parsed like that of a breakpoint, and the
      // ordinary operations make the tracepoints.
      ops = &code_breakpoint_ops;
      locspec = string_to_location_spec (&arg, current_language);
      type = bp_static_tracepoint;
    }

  create_breakpoint (get_current_arch (), locspec.get (), nullptr, 0, arg,
		     false, 1, 0, type, 0, pending_break_support, ops,
		     from_tty, 1, 0, 0);
}
