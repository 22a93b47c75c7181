// The breakpoint settings, their show texts, and "save breakpoints" /
// "save tracepoints": a command script that makes the breakpoints again
// when "source" reads it.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-script.h"
#include "vorn/location.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-file.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/pathstuff.h"

/* Settings.  */

int can_use_hw_watchpoints = 1;
// AUTO makes create_breakpoint ask before it leaves a breakpoint pending. FALSE makes it pass the
// lookup error on, and any other value goes pending without a question.
enum auto_boolean pending_break_support = AUTO_BOOLEAN_AUTO;
bool automatic_hardware_breakpoints = true;
bool always_inserted_mode = false;

// These arrays are compared by address, not by text, so the mode variables must point at one of
// them. A copy of "auto" would fail the test in show_condition_evaluation_mode.
const char condition_evaluation_auto[] = "auto";
const char condition_evaluation_host[] = "host";
const char condition_evaluation_target[] = "target";
const char condition_evaluation_both[] = "host or target";
const char *condition_evaluation_mode_1 = condition_evaluation_auto;
const char *condition_evaluation_mode = condition_evaluation_auto;

const char dprintf_style_vorn[] = "vorn";
const char dprintf_style_call[] = "call";
const char dprintf_style_agent[] = "agent";
const char *dprintf_style = dprintf_style_vorn;
std::string dprintf_function = "printf";
std::string dprintf_channel;
bool disconnected_dprintf = true;

void
show_can_use_hw_watchpoints (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugger's willingness to use "
		 "watchpoint hardware is %s.\n"),
	       value);
}

void
show_pending_break_support (struct ui_file *file, int from_tty,
			    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Debugger's behavior regarding "
		 "pending breakpoints is %s.\n"),
	       value);
}

void
show_automatic_hardware_breakpoints (struct ui_file *file, int from_tty,
				     struct cmd_list_element *c,
				     const char *value)
{
  vorn_printf (file,
	       _("Automatic usage of hardware breakpoints is %s.\n"),
	       value);
}

void
show_always_inserted_mode (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Always inserted breakpoint mode is %s.\n"),
	       value);
}

// With "auto" the setting alone does not tell who evaluates, so the mode in effect is printed next
// to it.
void
show_condition_evaluation_mode (struct ui_file *file, int from_tty,
				struct cmd_list_element *c, const char *value)
{
  if (condition_evaluation_mode == condition_evaluation_auto)
    vorn_printf (file,
		 _("Breakpoint condition evaluation "
		   "mode is %s (currently %s).\n"),
		 value,
		 breakpoint_condition_evaluation_mode ());
  else
    vorn_printf (file, _("Breakpoint condition evaluation mode is %s.\n"),
		 value);
}

/* Saving.  */

static void
save_breakpoints (const char *filename, int from_tty,
		  bool (*filter) (const breakpoint *))
{
  // Walks the breakpoints twice. The first walk only finds out whether there is anything to write
  // and whether a tracepoint is among it; the second writes.
  bool any = false;
  int extra_trace_bits = 0;

  if (filename == 0 || *filename == 0)
    error (_("Argument required (file name in which to save)"));

  for (breakpoint *tp : all_breakpoints ())
    {
      if (!user_breakpoint_p (tp))
	continue;
      if (filter && !filter (tp))
	continue;

      any = true;

      if (is_tracepoint (tp))
	{
	  // One tracepoint settles both questions, since any is already set by now.
	  extra_trace_bits = 1;
	  break;
	}
    }

  // Returns before the file is opened, because opening with "w" would empty a script saved
  // earlier.
  if (!any)
    {
      warning (_("Nothing to save."));
      return;
    }

  std::string expanded_filename = vorn_tilde_expand (filename);

  stdio_file fp;

  if (!fp.open (expanded_filename.c_str (), "w"))
    error (_("Unable to open file '%s' for saving (%s)"),
	   expanded_filename.c_str (), safe_strerror (errno));

  // Trace state variables come first in the script, so they exist before the tracepoints that may
  // use them are made.
  if (extra_trace_bits)
    save_trace_state_variables (&fp);

  // Must skip exactly what the first walk skipped, or the "Nothing to save" answer and
  // extra_trace_bits would not match what is written.
  for (breakpoint *tp : all_breakpoints ())
    {
      if (!user_breakpoint_p (tp))
	continue;

      if (filter && !filter (tp))
	continue;

      tp->print_recreate (&fp);

      /* Numbers change when the script is read back; $bpnum names the
	 breakpoint just made.  */

      if (tp->cond_string)
	fp.printf ("  condition $bpnum %s\n", tp->cond_string.get ());

      if (tp->ignore_count)
	fp.printf ("  ignore $bpnum %d\n", tp->ignore_count);

      /* A dprintf's commands come from its format.  */
      if (tp->type != bp_dprintf && tp->commands)
	{
	  fp.puts ("  commands\n");

	  // print_command_lines writes to current_uiout, so that is pointed at the file until the end
	  // of this block.
	  ui_out_redirect_pop redir (current_uiout, &fp);
	  print_command_lines (current_uiout, tp->commands.get (), 2);

	  fp.puts ("  end\n");
	}

      if (tp->enable_state == bp_disabled)
	fp.puts ("disable $bpnum\n");

      /* Disabled locations of a breakpoint with several.  */
      if (!is_watchpoint (tp) && tp->loc && tp->loc->next)
	{
	  // Counts enabled locations too, since the number is the position in the list: with three
	  // locations and the second one off, the line is "disable $bpnum.2". A location that is off
	  // only through disabled_by_cond still has enabled set and is not written; the condition line
	  // finds that out again when read.
	  int n = 1;

	  for (bp_location *loc : tp->locations ())
	    {
	      if (!loc->enabled)
		fp.printf ("disable $bpnum.%d\n", n);

	      n++;
	    }
	}
    }

  if (extra_trace_bits
      && !default_collect.empty ())
    fp.printf ("set default-collect %s\n", default_collect.c_str ());

  /* A script cut short by a full disk would make fewer breakpoints than
     the user had.  */
  fp.flush ();
  // Asked after the flush, since a failure may show only when buffered text is really written.
  if (fp.write_error () != 0)
    error (_("Unable to write file '%s' (%s)"), expanded_filename.c_str (),
	   safe_strerror (fp.write_error ()));

  if (from_tty)
    vorn_printf (_("Saved to file '%s'.\n"), expanded_filename.c_str ());
}

void
save_breakpoints_command (const char *args, int from_tty)
{
  save_breakpoints (args, from_tty, nullptr);
}

static bool
is_tracepoint_filter (const breakpoint *b)
{
  return is_tracepoint (b);
}

void
save_tracepoints_command (const char *args, int from_tty)
{
  save_breakpoints (args, from_tty, is_tracepoint_filter);
}
