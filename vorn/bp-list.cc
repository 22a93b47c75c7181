// The breakpoint table: "info breakpoints", "info watchpoints", "info
// tracepoints" and "maint info breakpoints", one row per breakpoint and
// N.M rows for its locations, as console text or machine-interface
// records.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/ada-lang.h"
#include "vorn/annotate.h"
#include "vorn/parse.h"
#include "vornsupport/print-utils.h"
#include "vorn/arch-utils.h"
#include "vorn/top.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/inferior.h"
#include "vorn/location.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/thread.h"
#include "vorn/tid-parse.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* Set by the machine-interface commands that ask for the fixed forms of
   multi-location rows and scripts.  */
bool fix_multi_location_breakpoint_output_globally;
// Either this flag or the output object's own fix_breakpoint_script_output flag is enough to have
// a breakpoint's commands sent as a list instead of a tuple.
bool fix_breakpoint_script_output_globally;

// Adds the default collection, if one is set, after a finished table. It is called even when the
// table was empty, and an empty setting prints nothing at all.
static void
default_collect_info ()
{
  struct ui_out *uiout = current_uiout;

  if (default_collect.empty ())
    return;

  uiout->text ("default collect ");
  uiout->field_string ("default-collect", default_collect);
  uiout->text (" \n");
}

/* Whether B's header row stands for several rows of locations.  */

static bool
header_of_multiple_p (const breakpoint *b)
{
  // A single location that is switched off counts as multiple too. The header's Enb column shows
  // the state of the breakpoint, so a disabled location needs its own row to show its "n". Thus
  // breakpoint 2 with one enabled location gives one row, and with that location disabled it gives
  // rows 2 and 2.1. Without locations the answer is false.
  return (b->loc != nullptr
	  && (b->loc->next != nullptr || !b->loc->enabled
	      || b->loc->disabled_by_cond));
}

/* Whether B, unless a catchpoint, or a catchpoint of C++ or Ada
   exceptions (which break on run-time functions), shows its code
   locations as a breakpoint does.  */

static bool
shows_code_locations_p (breakpoint *b)
{
  // A watchpoint is no catchpoint and so passes this test. Callers have to deal with watchpoints
  // themselves, as both uses below do before they ask.
  return (!is_catchpoint (b) || is_exception_catchpoint (b)
	  || is_ada_exception_catchpoint (b));
}

/* The inferiors whose program space LOC is in.  */

static void
output_thread_groups (struct ui_out *uiout, const char *field_name,
		      const std::vector<int> &inf_nums, int mi_only)
{
  int is_mi = uiout->is_mi_like_p ();

  /* The console only shows them when several inferiors make it
     useful.  */
  if (!is_mi && mi_only)
    return;

  // Opened even when INF_NUMS is empty, so a front end then receives an empty list instead of no
  // field. The emitter closes the list when the function returns.
  ui_out_emit_list list_emitter (uiout, field_name);

  for (size_t i = 0; i < inf_nums.size (); i++)
    {
      if (is_mi)
	{
	  // Room for the "i", up to eight digits and the terminating null; inferior 3 becomes "i3".
	  char mi_group[10];

	  xsnprintf (mi_group, sizeof (mi_group), "i%d", inf_nums[i]);
	  uiout->field_string (nullptr, mi_group);
	}
      else
	{
	  // The first number gets the lead-in and later ones a comma, so inferiors 1 and 3 read " inf
	  // 1, 3".
	  if (i == 0)
	    uiout->text (" inf ");
	  else
	    uiout->text (", ");

	  uiout->text (plongest (inf_nums[i]));
	}
    }
}

// LOC must not be null, since its program space picks the inferiors. The choice between console
// and front end is made here, which is why output_thread_groups is called with 0 for MI_ONLY.
static void
print_inferiors_list (const breakpoint *b, const bp_location *loc,
		      bool allflag)
{
  struct ui_out *uiout = current_uiout;

  // A list, because several inferiors may share one program space.
  std::vector<int> inf_nums;
  for (auto &inf : inferior_list)
    if (inf->pspace == loc->pspace)
      inf_nums.push_back (inf->num);

  /* The console shows them only where several inferiors make them
     tell something.  */
  if (uiout->is_mi_like_p ()
      || allflag
      || (!vornarch_has_global_breakpoints (target_vornarch ())
	  && (program_spaces.size () > 1 || inferior_list.size () > 1)
	  && !is_catchpoint (b)))
    output_thread_groups (uiout, "thread-groups", inf_nums, 0);
}

/* One row: the header (LOC null, LOC_NUMBER 0) or location LOC_NUMBER.  */

static bool
print_one_breakpoint_location (breakpoint *b, bp_location *loc,
			       int loc_number, bp_location **last_loc,
			       int allflag, bool raw_loc)
{
  struct command_line *l;
  // Indexed by enable_state: 0 gives "n", 1 gives "y" and 2 gives "n". Index 3 is the terminating
  // null, so a further state would need a letter here.
  static char bpenables[] = "nyn";

  struct ui_out *uiout = current_uiout;
  bool header_of_multiple = false;
  // Taken before LOC is replaced by the first location below. Set any later, it would make a
  // header look like a location row.
  bool part_of_multiple = (loc != nullptr);
  struct value_print_options opts;

  get_user_print_options (&opts);

  // Location rows are numbered from 1, so 0 is valid only for the header.
  vorn_assert (!loc || loc_number != 0);
  if (loc == nullptr && header_of_multiple_p (b))
    header_of_multiple = true;
  // A header describes the first location. LOC stays null if the breakpoint has none, so later
  // uses must test it or be out of reach in that case.
  if (loc == nullptr)
    loc = b->loc;

  annotate_record ();

  /* 1 */
  annotate_field (0);
  // Location 1 of breakpoint 2 is numbered "2.1".
  if (part_of_multiple)
    uiout->field_fmt ("number", "%d.%d", b->number, loc_number);
  else
    uiout->field_signed ("number", b->number);

  /* 2 */
  annotate_field (1);
  // A column with nothing to say is skipped, not left out, because the table expects its fields in
  // the order of its headers.
  if (part_of_multiple)
    uiout->field_skip ("type");
  else
    uiout->field_string ("type", bptype_string (b->type));

  /* 3 */
  annotate_field (2);
  if (part_of_multiple)
    uiout->field_skip ("disp");
  else
    uiout->field_string ("disp", bpdisp_text (b->disposition));

  /* 4 */
  annotate_field (3);
  // The star points to the footnote that breakpoint_1 prints on the console alone, so front ends
  // get a bare "N".
  if (part_of_multiple)
    {
      /* "N*": the condition does not parse here.  */
      if (uiout->is_mi_like_p ())
	uiout->field_string ("enabled", (loc->disabled_by_cond ? "N"
					 : (loc->enabled ? "y" : "n")));
      else
	uiout->field_fmt ("enabled", "%s",
			  (loc->disabled_by_cond ? "N*"
			   : (loc->enabled ? "y" : "n")));
    }
  else
    uiout->field_fmt ("enabled", "%c", bpenables[(int) b->enable_state]);

  /* 5 and 6 */
  bool printed_by_kind = false;
  // A true result from print_one means that the kind has filled the address and what columns
  // itself. RAW_LOC bypasses it, so that the generic columns appear even for such a kind.
  if (!raw_loc && b->print_one (last_loc))
    printed_by_kind = true;
  else
    {
      if (is_watchpoint (b))
	{
	  watchpoint *w = static_cast<watchpoint *> (b);

	  // The address column exists only if addressprint is set, so the skip depends on the same
	  // option as the column count in breakpoint_1.
	  if (opts.addressprint)
	    uiout->field_skip ("addr");
	  annotate_field (5);
	  uiout->field_string ("what", w->exp_string.get ());
	}
      else if (shows_code_locations_p (b))
	{
	  if (opts.addressprint)
	    {
	      annotate_field (4);
	      // The order matters: a header over several rows has no single address, and a missing
	      // location must be caught before LOC is read. In this branch LOC is null exactly when
	      // b->loc is.
	      if (header_of_multiple)
		uiout->field_string ("addr", "<MULTIPLE>",
				     metadata_style.style ());
	      else if (b->loc == nullptr || loc->shlib_disabled)
		uiout->field_string ("addr", "<PENDING>",
				     metadata_style.style ());
	      else
		uiout->field_core_addr ("addr", loc->vornarch, loc->address);
	    }
	  annotate_field (5);
	  if (!header_of_multiple)
	    print_breakpoint_location (b, loc);
	  // Records the breakpoint's first location even when a later one is being printed, so after
	  // row 2.3 it still refers to 2.1. breakpoint_1 uses the final value for the next address.
	  if (b->loc)
	    *last_loc = b->loc;
	}
    }

  // A header over several rows leaves the inferiors to those rows, as their locations may lie in
  // different program spaces.
  if (loc != nullptr && !header_of_multiple)
    print_inferiors_list (b, loc, allflag);

  if (!part_of_multiple)
    {
      // -1 means no thread and 0 means no task. If both were set, the thread alone would be shown
      // here.
      if (b->thread != -1)
	{
	  uiout->text (" thread ");
	  uiout->field_signed ("thread", b->thread);
	}
      else if (b->task != 0)
	{
	  uiout->text (" task ");
	  uiout->field_signed ("task", b->task);
	}
    }

  // Ends the row of columns; what follows goes on lines of its own, indented by a tab.
  uiout->text ("\n");

  if (!part_of_multiple)
    b->print_one_detail (uiout);

  if (part_of_multiple && frame_id_p (b->frame_id))
    {
      annotate_field (6);
      uiout->text ("\tstop only in stack frame at ");
      uiout->field_core_addr ("frame", b->vornarch,
			      b->frame_id.stack_addr);
      uiout->text ("\n");
    }

  if (!part_of_multiple && b->cond_string)
    {
      annotate_field (7);
      if (is_tracepoint (b))
	uiout->text ("\ttrace only if ");
      else
	uiout->text ("\tstop only if ");
      uiout->field_string ("cond", b->cond_string.get ());

      // Says who evaluates the condition only when the mode in effect is the target one. The
      // comparison is of addresses, which works because the mode points at the shared constant.
      if (is_breakpoint (b)
	  && (breakpoint_condition_evaluation_mode ()
	      == condition_evaluation_target))
	{
	  uiout->message (" (%pF evals)",
			  string_field ("evaluated-by",
					bp_condition_evaluator (b)));
	}
      uiout->text ("\n");
    }

  if (!part_of_multiple && b->thread != -1)
    {
      uiout->text ("\tstop only in thread ");
      if (uiout->is_mi_like_p ())
	uiout->field_signed ("thread", b->thread);
      else
	{
	  // Front ends get the global number, while users get the identifier that print_thread_id
	  // makes. If the thread can no longer be found, the stored global number is printed instead.
	  struct thread_info *thr = find_thread_global_id (b->thread);

	  uiout->field_string ("thread",
			       thr != nullptr ? print_thread_id (thr)
			       : plongest (b->thread));
	}
      uiout->text ("\n");
    }

  if (!part_of_multiple)
    {
      if (b->hit_count)
	{
	  if (is_catchpoint (b))
	    uiout->text ("\tcatchpoint");
	  else if (is_tracepoint (b))
	    uiout->text ("\ttracepoint");
	  else
	    uiout->text ("\tbreakpoint");
	  uiout->text (" already hit ");
	  uiout->field_signed ("times", b->hit_count);
	  if (b->hit_count == 1)
	    uiout->text (" time\n");
	  else
	    uiout->text (" times\n");
	}
      else
	{
	  /* Front ends always get the count.  */
	  if (uiout->is_mi_like_p ())
	    uiout->field_signed ("times", b->hit_count);
	}
    }

  if (!part_of_multiple && b->ignore_count)
    {
      annotate_field (8);
      uiout->message ("\tignore next %pF hits\n",
		      signed_field ("ignore", b->ignore_count));
    }

  // A count of 1 prints nothing. The word "additional" tells that ignored hits come first: an
  // ignore count of 2 with an enable count of 3 gives "ignore next 2 hits", then "disable after
  // additional 3 hits".
  if (!part_of_multiple && b->enable_count > 1)
    {
      annotate_field (8);
      uiout->text ("\tdisable after ");
      if (b->ignore_count)
	uiout->text ("additional ");
      else
	uiout->text ("next ");
      uiout->field_signed ("enable", b->enable_count);
      uiout->text (" hits\n");
    }

  if (!part_of_multiple && is_tracepoint (b))
    {
      tracepoint *tp = static_cast<tracepoint *> (b);

      if (tp->traceframe_usage)
	{
	  uiout->text ("\ttrace buffer usage ");
	  uiout->field_signed ("traceframe-usage", tp->traceframe_usage);
	  uiout->text (" bytes\n");
	}
    }

  l = b->commands ? b->commands.get () : nullptr;
  if (!part_of_multiple && l)
    {
      annotate_field (9);

      bool use_fixed_output
	= (uiout->test_flags (fix_breakpoint_script_output)
	   || fix_breakpoint_script_output_globally);

      // Both are optional and declared outside the choice, so that the one picked stays open while
      // the commands are printed and closes at the end of the block.
      vorn::optional<ui_out_emit_tuple> tuple_emitter;
      vorn::optional<ui_out_emit_list> list_emitter;

      if (use_fixed_output)
	list_emitter.emplace (uiout, "script");
      else
	tuple_emitter.emplace (uiout, "script");

      print_command_lines (uiout, l, 4);
    }

  if (is_tracepoint (b))
    {
      tracepoint *t = static_cast<tracepoint *> (b);

      if (!part_of_multiple && t->pass_count)
	{
	  annotate_field (10);
	  uiout->text ("\tpass count ");
	  uiout->field_signed ("pass", t->pass_count);
	  uiout->text (" \n");
	}

      /* Only one location is "installed" or not.  */
      if (!header_of_multiple && loc != nullptr && !loc->shlib_disabled)
	{
	  annotate_field (11);

	  if (uiout->is_mi_like_p ())
	    uiout->field_string ("installed", loc->inserted ? "y" : "n");
	  else
	    {
	      if (loc->inserted)
		uiout->text ("\t");
	      else
		uiout->text ("\tnot ");
	      uiout->text ("installed on target\n");
	    }
	}
    }

  // Gives front ends the text the breakpoint was made from: the expression for a watchpoint, the
  // location specification for others. The field is missing if there is no specification or it has
  // no string form.
  if (uiout->is_mi_like_p () && !part_of_multiple)
    {
      if (is_watchpoint (b))
	{
	  watchpoint *w = static_cast<watchpoint *> (b);

	  uiout->field_string ("original-location", w->exp_string.get ());
	}
      else if (b->locspec != nullptr)
	{
	  const char *str = b->locspec->to_string ();
	  if (str != nullptr)
	    uiout->field_string ("original-location", str);
	}
    }

  // Tells print_one_breakpoint whether the kind filled the columns itself; for a raw row this is
  // false.
  return printed_by_kind;
}

/* One breakpoint with its location rows.  */

static void
print_one_breakpoint (breakpoint *b, bp_location **last_loc, int allflag)
{
  struct ui_out *uiout = current_uiout;
  bool use_fixed_output
    = (uiout->test_flags (fix_multi_location_breakpoint_output)
       || fix_multi_location_breakpoint_output_globally);

  // Optional so that the tuple can be closed before the end of the function. In the fixed form it
  // stays open and the locations list nests inside it; otherwise it is closed right after the
  // header and the location tuples follow as its siblings.
  vorn::optional<ui_out_emit_tuple> bkpt_tuple_emitter;
  bkpt_tuple_emitter.emplace (uiout, "bkpt");
  bool printed = print_one_breakpoint_location (b, nullptr, 0, last_loc,
					       allflag, false);

  /* Older front ends get the locations after the breakpoint's tuple.  */
  if (!use_fixed_output)
    bkpt_tuple_emitter.reset ();

  /* The header was all when the kind printed it, unless raw rows are
     asked for.  */
  if (!printed || allflag)
    {
      /* Watchpoints (apart from software ones that are only values) and
	 catchpoints other than exception ones have no location rows.  */
      if (!is_hardware_watchpoint (b)
	  && shows_code_locations_p (b)
	  && (allflag || header_of_multiple_p (b)))
	{
	  // Stays empty unless a front end wants the fixed form; the location tuples then have no
	  // enclosing list.
	  vorn::optional<ui_out_emit_list> locations_list;

	  if (uiout->is_mi_like_p () && use_fixed_output)
	    locations_list.emplace (uiout, "locations");

	  // Counts all locations, disabled ones included, so the N.M numbers follow a location's place
	  // in the chain and do not shift when one is switched off.
	  int n = 1;
	  for (bp_location *loc : b->locations ())
	    {
	      ui_out_emit_tuple loc_tuple_emitter (uiout, nullptr);
	      // The last argument repeats ALLFLAG as RAW_LOC: in the maintenance listing the location
	      // rows bypass the kind's own printing, though the header did not.
	      print_one_breakpoint_location (b, loc, n, last_loc,
					     allflag, allflag);
	      n++;
	    }
	}
    }
}

// Prints a single breakpoint outside any table. The last location is thrown away, so the next
// address is left as it was.
void
print_breakpoint (breakpoint *b)
{
  bp_location *dummy_loc = nullptr;
  print_one_breakpoint (b, &dummy_loc, 0);
}

/* The widest address of B's locations, in bits.  */

static int
breakpoint_address_bits (breakpoint *b)
{
  // Remains 0 if no location counts, as for a breakpoint that is still pending; breakpoint_1 then
  // uses the narrow address column.
  int print_address_bits = 0;

  /* A tracepoint's locations are of no breakpoint kind, but they have
     addresses, printed in the column like any other.  */
  for (bp_location *loc : b->locations ())
    {
      if (loc->loc_type == bp_loc_other && !is_tracepoint (b))
	continue;
      int addr_bit = vornarch_addr_bit (loc->vornarch);
      if (addr_bit > print_address_bits)
	print_address_bits = addr_bit;
    }

  return print_address_bits;
}

/* Whether B is listed for BP_NUM_LIST.  */

static bool
breakpoint_listed_p (breakpoint *b, const char *bp_num_list,
		     bool show_internal, bool (*filter) (const breakpoint *))
{
  if (filter != nullptr && !filter (b))
    return false;

  // A null list and an empty one both accept all numbers.
  if (bp_num_list != nullptr && *bp_num_list != '\0')
    {
      // For the maintenance listing the text is evaluated as one expression, so "-3" picks
      // breakpoint -3; it is evaluated again for each breakpoint that passes the filter. The
      // ordinary listings take a list of numbers instead.
      if (show_internal && parse_and_eval_long (bp_num_list) != b->number)
	return false;
      if (!show_internal && !number_is_in_list (bp_num_list, b->number))
	return false;
    }

  return show_internal || user_breakpoint_p (b);
}

// Walks the chain twice, because the table needs its row count and column widths before the first
// row. Both walks must use the same test, or the announced count would not fit what is printed.
// The result counts breakpoints, not the N.M rows, and callers with a filter use a zero to print
// their own message.
int
breakpoint_1 (const char *bp_num_list, bool show_internal,
	      bool (*filter) (const breakpoint *))
{
  bp_location *last_loc = nullptr;
  int nr_printable_breakpoints;
  struct value_print_options opts;
  int print_address_bits = 0;
  // The least width of the type column; a longer type name among the listed breakpoints widens it.
  int print_type_col_width = 14;
  struct ui_out *uiout = current_uiout;
  bool has_disabled_by_cond_location = false;

  get_user_print_options (&opts);

  nr_printable_breakpoints = 0;
  for (breakpoint *b : all_breakpoints ())
    if (breakpoint_listed_p (b, bp_num_list, show_internal, filter))
      {
	int addr_bit = breakpoint_address_bits (b);
	if (addr_bit > print_address_bits)
	  print_address_bits = addr_bit;

	int type_len = strlen (bptype_string (b->type));
	if (type_len > print_type_col_width)
	  print_type_col_width = type_len;

	nr_printable_breakpoints++;
      }

  {
    // The column count must agree with the headers added below, where the address is the optional
    // sixth. The table closes at the end of this block, before the messages that follow it.
    ui_out_emit_table table_emitter (uiout,
				     opts.addressprint ? 6 : 5,
				     nr_printable_breakpoints,
				     "BreakpointTable");

    // The header annotations are left out for an empty table.
    if (nr_printable_breakpoints > 0)
      annotate_breakpoints_headers ();
    if (nr_printable_breakpoints > 0)
      annotate_field (0);
    uiout->table_header (7, ui_left, "number", "Num");
    if (nr_printable_breakpoints > 0)
      annotate_field (1);
    uiout->table_header (print_type_col_width, ui_left, "type", "Type");
    if (nr_printable_breakpoints > 0)
      annotate_field (2);
    uiout->table_header (4, ui_left, "disp", "Disp");
    if (nr_printable_breakpoints > 0)
      annotate_field (3);
    uiout->table_header (3, ui_left, "enabled", "Enb");
    if (opts.addressprint)
      {
	if (nr_printable_breakpoints > 0)
	  annotate_field (4);
	// "0x" and 8 digits make 10 characters for addresses of up to 32 bits; "0x" and 16 digits make
	// 18 for wider ones. One wide location among the listed breakpoints widens the column for the
	// whole table.
	if (print_address_bits <= 32)
	  uiout->table_header (10, ui_left, "addr", "Address");
	else
	  uiout->table_header (18, ui_left, "addr", "Address");
      }

    if (nr_printable_breakpoints > 0)
      annotate_field (5);
    uiout->table_header (40, ui_noalign, "what", "What");
    uiout->table_body ();
    if (nr_printable_breakpoints > 0)
      annotate_breakpoints_table ();

    for (breakpoint *b : all_breakpoints ())
      {
	// Lets the user interrupt a long listing between breakpoints.
	QUIT;
	if (!breakpoint_listed_p (b, bp_num_list, show_internal, filter))
	  continue;

	// SHOW_INTERNAL serves as ALLFLAG, so the maintenance listing also shows location rows where a
	// header alone would do.
	print_one_breakpoint (b, &last_loc, show_internal);
	for (bp_location *loc : b->locations ())
	  if (loc->disabled_by_cond)
	    has_disabled_by_cond_location = true;
      }
  }

  if (nr_printable_breakpoints == 0)
    {
      /* With a filter the command prints its own message.  */
      if (filter == nullptr)
	{
	  if (bp_num_list == nullptr || *bp_num_list == '\0')
	    uiout->message ("No breakpoints or watchpoints.\n");
	  else
	    uiout->message ("No breakpoint or watchpoint matching '%s'.\n",
			    bp_num_list);
	}
    }
  else
    {
      // last_loc is still null if no row recorded a location, for example when the table held just
      // watchpoints. Commands run as server commands leave the next address alone.
      if (last_loc && !server_command)
	set_next_address (last_loc->vornarch, last_loc->address);

      if (has_disabled_by_cond_location && !uiout->is_mi_like_p ())
	uiout->message (_("(*): Breakpoint condition is invalid at this "
			  "location.\n"));
    }

  annotate_breakpoints_table_end ();

  return nr_printable_breakpoints;
}

// Passes no filter, so breakpoint_1 itself prints the message for an empty listing.
void
info_breakpoints_command (const char *args, int from_tty)
{
  breakpoint_1 (args, false, nullptr);
  default_collect_info ();
}

static bool
is_watchpoint_filter (const breakpoint *b)
{
  return is_watchpoint (b);
}

static bool
is_tracepoint_filter (const breakpoint *b)
{
  return is_tracepoint (b);
}

// The filter keeps breakpoint_1 quiet when nothing matches, so the message that names watchpoints
// comes from here, and just once.
void
info_watchpoints_command (const char *args, int from_tty)
{
  int num_printed = breakpoint_1 (args, false, is_watchpoint_filter);
  struct ui_out *uiout = current_uiout;

  if (num_printed == 0)
    {
      if (args == nullptr || *args == '\0')
	uiout->message ("No watchpoints.\n");
      else
	uiout->message ("No watchpoint matching '%s'.\n", args);
    }
}

void
info_tracepoints_command (const char *args, int from_tty)
{
  int num_printed = breakpoint_1 (args, false, is_tracepoint_filter);
  struct ui_out *uiout = current_uiout;

  if (num_printed == 0)
    {
      if (args == nullptr || *args == '\0')
	uiout->message ("No tracepoints.\n");
      else
	uiout->message ("No tracepoint matching '%s'.\n", args);
    }

  // Printed whether or not a tracepoint matched.
  default_collect_info ();
}

// Passing true lists internal breakpoints, shows raw location rows and makes ARGS an expression
// for one number.
void
maintenance_info_breakpoints (const char *args, int from_tty)
{
  breakpoint_1 (args, true, nullptr);
  default_collect_info ();
}
