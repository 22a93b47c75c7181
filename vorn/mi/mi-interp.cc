// The machine-interface interpreters: record streams over the console's
// output, line input without editing, the prompt, logging, and the
// observers that turn the debugger's events into asynchronous records.

#include "vorn/defs.h"
#include "vorn/mi/mi-interp.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-interp.h"
#include "vorn/cli/cli-out.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-console.h"
#include "vorn/mi/mi-main.h"
#include "vorn/mi/mi-out.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/progspace.h"
#include "vorn/solist.h"
#include "vorn/stack.h"
#include "vorn/symfile.h"
#include "vorn/target.h"
#include "vorn/thread-fsm.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/print-utils.h"

// Presents the debugger to a front end as line records. An interpreter wraps the console's output
// in prefixed streams when initialised, installs them as the debugger's global streams when
// resumed, then passes input lines to mi_execute_command and prompts again. Events take another
// path: observers attached at the end look up the MI interpreters of the consoles and write
// notifications, or raw "*running" and "*stopped" records. Commands and events meet in the globals
// mi_proceeded and running_result_record_printed, which the dispatcher clears before it runs a
// parsed command and which decide who writes the result record.
mi_interp::mi_interp (const char *name)
  : interp (name)
{
}

mi_interp::~mi_interp ()
{
  // The log pointer is left out because init makes it equal to err, and deleting both would free
  // one stream twice. The raw stream is not deleted either; the logging holders free what they own
  // by themselves.
  delete out;
  delete err;
  delete targ;
  delete event_channel;
  delete mi_uiout;
  delete cli_uiout;
}

mi_interp *
as_mi_interp (struct interp *interp)
{
  // The cast gives null for a null pointer as well as for an interpreter of another kind, so
  // callers need only one test.
  return dynamic_cast<mi_interp *> (interp);
}

bool
current_interp_is_mi ()
{
  return as_mi_interp (current_interpreter ()) != nullptr;
}

mi_interp *
find_mi_interp ()
{
  mi_interp *mi = as_mi_interp (top_level_interpreter ());
  if (mi != nullptr)
    return mi;

  return as_mi_interp (command_interp ());
}

void
display_mi_prompt (mi_interp *mi)
{
  struct ui *ui = current_ui;

  // The prompt bypasses the prefixed streams, so it is neither quoted nor marked. PROMPTED then
  // keeps the input handler from prompting again, as that tests for PROMPT_NEEDED.
  mi->raw_stdout->puts ("(vorn) \n");
  mi->raw_stdout->flush ();
  ui->prompt_state = PROMPTED;
}

/* The notification "thread-group-added" for INF on MI's own stream.  */
static void
mi_notify_thread_group_added (mi_interp *mi, inferior *inf)
{
  // The program may own the terminal at this moment; its state comes back when the function
  // returns.
  target_terminal::scoped_restore_terminal_state term_state;
  target_terminal::ours_for_output ();

  vorn_printf (mi->event_channel, "thread-group-added,id=\"i%d\"",
	       inf->num);
  mi->event_channel->flush ();
}

void
mi_interp::init (bool top_level)
{
  // Taken while vorn_stdout is still the console's own stream. Once resume has pointed vorn_stdout
  // at out, reading it here would make out write into itself.
  raw_stdout = vorn_stdout;

  /* Errors and logs share one stream.  */
  out = new mi_console_file (raw_stdout, "~", '"');
  err = new mi_console_file (raw_stdout, "&", '"');
  log = err;
  targ = new mi_console_file (raw_stdout, "@", '"');
  // Quote 0 leaves out the surrounding quotes, since a notification is a class with fields, such
  // as thread-group-added,id="i1", and not one string.
  event_channel = new mi_console_file (raw_stdout, "=", 0);

  mi_interp *mi = this;
  mi->mi_uiout = mi_out_new (name ()).release ();
  vorn_assert (mi->mi_uiout != nullptr);
  // Built over the "~" stream, so text laid out for a person reaches the front end as console
  // records.
  cli_uiout = new cli_ui_out (out, ui_source_list);

  /* A front end attached to a new console learns of the inferiors that
     exist already; the general observer would tell every console.  */
  if (top_level)
    for (const auto &inf : inferior_list)
      mi_notify_thread_group_added (this, inf.get ());
}

/* Run one line read from the front end and prompt again unless the
   command blocked the prompt.  */
static void
mi_execute_command_input_handler (char *cmd)
{
  // This handler owns the line; the holder frees it even when an exception leaves the function.
  vorn::unique_xmalloc_ptr<char> holder (cmd);
  mi_interp *mi = as_mi_interp (top_level_interpreter ());
  struct ui *ui = current_ui;

  // Set before the command runs so that the command can override it. A synchronous one leaves the
  // prompt blocked, the test below then fails, and mi_on_sync_execution_done deals with the prompt
  // later.
  ui->prompt_state = PROMPT_NEEDED;

  mi_execute_command (cmd, ui->instream == ui->stdin_stream);

  /* The command may have ended the debugger's console, or replaced the
     interpreter.  */
  if (mi != nullptr && ui->prompt_state == PROMPT_NEEDED)
    display_mi_prompt (mi);
}

void
mi_interp::resume ()
{
  struct ui *ui = current_ui;

  /* Front ends send whole lines; there is no editing.  */
  vorn_setup_readline (0);

  ui->call_readline = vorn_readline_no_editing_callback;
  ui->input_handler = mi_execute_command_input_handler;
  ui->read_ahead = true;

  // From here on ordinary debugger output turns into records. Errors and log text both carry "&"
  // because log and err are one object, and the target's error text shares "@" with its normal
  // output.
  vorn_stdout = out;
  vorn_stderr = err;
  vorn_stdlog = log;
  vorn_stdtarg = targ;
  vorn_stdtargerr = targ;

  deprecated_show_load_progress = mi_load_progress;
}

void
mi_interp::suspend ()
{
  // Only the input side of resume is undone; the global output streams and the load progress hook
  // stay as resume set them.
  current_ui->read_ahead = false;
  vorn_disable_readline ();
}

vorn_exception
mi_interp::exec (const char *command)
{
  struct ui *ui = current_ui;

  // Errors in parsing or running the command are caught inside this call and written as "^error"
  // records, so the caller gets a default-constructed exception and not the failure.
  mi_execute_command (command, ui->instream == ui->stdin_stream);
  return vorn_exception ();
}

ui_out *
mi_interp::interp_ui_out ()
{
  return mi_uiout;
}

void
mi_interp::set_logging (ui_file_up logfile, bool logging_redirect,
			bool debug_redirect)
{
  // A file starts logging and null ends it. The end restores the stream saved at the start, so the
  // calls must alternate: a null without a start would leave raw_stdout null.
  if (logfile != nullptr)
    {
      saved_raw_stdout = raw_stdout;

      // The plain pointer is taken before the move, which leaves logfile empty.
      ui_file *logfile_p = logfile.get ();
      logfile_holder = std::move (logfile);

      /* With both redirections there is nothing to tee.  */
      if (!logging_redirect || !debug_redirect)
	{
	  // With logging_redirect false, records reach both the console and the file through the tee.
	  // With it true, raw_stdout is the file alone, whatever debug_redirect says.
	  stdout_holder.reset (new tee_file (raw_stdout, logfile_p));
	  raw_stdout = logging_redirect ? logfile_p : stdout_holder.get ();
	}
      else
	raw_stdout = logfile_p;
    }
  else
    {
      // Until set_raw has run below, the record streams still point at the file or tee freed here,
      // so nothing may print in between.
      logfile_holder.reset ();
      stdout_holder.reset ();
      raw_stdout = saved_raw_stdout;
      saved_raw_stdout = nullptr;
    }

  // Each stream holds its own raw pointer, so a change of raw_stdout alone would not reroute them.
  // The call on log repeats the one on err, as both name the same object.
  out->set_raw (raw_stdout);
  err->set_raw (raw_stdout);
  log->set_raw (raw_stdout);
  targ->set_raw (raw_stdout);
  event_channel->set_raw (raw_stdout);
}

void
mi_interp::pre_command_loop ()
{
  /* Front ends read records as seven-bit text.  */
  sevenbit_strings = true;

  // This first prompt, written before any command, tells the front end that it may start sending.
  display_mi_prompt (this);
}

/* The query hook while "-interpreter-exec" runs: every question is
   answered yes.  */
static int
mi_interp_query_hook (const char *ctlstr, va_list ap)
{
  return 1;
}

void
mi_cmd_interpreter_exec (const char *command, const char *const *argv,
			 int argc)
{
  struct interp *interp_to_use;

  if (argc < 2)
    error (_("-interpreter-exec: Usage: -interpreter-exec interp command"));

  interp_to_use = interp_lookup (current_ui, argv[0]);
  if (interp_to_use == nullptr)
    error (_("-interpreter-exec: could not find interpreter \"%s\""),
	   argv[0]);

  /* The other interpreter is not made current: its output still goes
     through the MI streams.  */
  scoped_restore restore_query_hook
    = make_scoped_restore (&deprecated_query_hook, mi_interp_query_hook);

  // Each argument after the interpreter's name is one whole command, so "console", "up", "list"
  // runs two. The first failure becomes this command's error and the rest are not run; the query
  // hook is restored on that path too.
  for (int i = 1; i < argc; i++)
    {
      vorn_exception e = interp_exec (interp_to_use, argv[i]);

      if (e.reason < 0)
	error ("%s", e.what ());
    }
}

/* The observers.  */

/* Call FUNC for each console whose top-level interpreter is MI, with that
   console current and the terminal in the debugger's output mode.  */
template<typename F>
static void
for_each_mi_top_level (F func)
{
  SWITCH_THRU_ALL_UIS ()
    {
      mi_interp *mi = as_mi_interp (top_level_interpreter ());
      if (mi == nullptr)
	continue;

      // Declared inside the loop body, so that one console's terminal state is restored before the
      // next console becomes current.
      target_terminal::scoped_restore_terminal_state term_state;
      target_terminal::ours_for_output ();

      func (mi);
    }
}

/* Write a notification with class CLASS_NAME whose fields FIELDS writes
   into MI's structured output.  */
template<typename F>
static void
mi_notify_with_fields (mi_interp *mi, const char *class_name, F fields)
{
  vorn_printf (mi->event_channel, "%s", class_name);

  {
    // The running command may already have put part of its result into mi_uiout. The redirection
    // keeps these fields apart from it, and current_uiout is switched as well for printing code
    // that writes there. Both are undone before the flush.
    ui_out_redirect_pop redir (mi->mi_uiout, mi->event_channel);
    scoped_restore save_uiout
      = make_scoped_restore (&current_uiout, (ui_out *) mi->mi_uiout);
    fields (mi->mi_uiout);
  }

  mi->event_channel->flush ();
}

static void
mi_on_signal_received (enum vorn_signal siggnal)
{
  SWITCH_THRU_ALL_UIS ()
    {
      // Unlike for_each_mi_top_level, this lookup also accepts an MI interpreter that is merely
      // running the current command on a console of another kind.
      mi_interp *mi = find_mi_interp ();
      if (mi == nullptr)
	continue;

      // The reason is given twice: as fields that wait in mi_uiout until a record such as
      // "*stopped" writes them out, and as readable text on the console stream.
      print_signal_received_reason (mi->mi_uiout, siggnal);
      print_signal_received_reason (mi->cli_uiout, siggnal);
    }
}

static void
mi_on_end_stepping_range ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      mi_interp *mi = find_mi_interp ();
      if (mi == nullptr)
	continue;

      print_end_stepping_range_reason (mi->mi_uiout);
      print_end_stepping_range_reason (mi->cli_uiout);
    }
}

static void
mi_on_signal_exited (enum vorn_signal siggnal)
{
  SWITCH_THRU_ALL_UIS ()
    {
      mi_interp *mi = find_mi_interp ();
      if (mi == nullptr)
	continue;

      print_signal_exited_reason (mi->mi_uiout, siggnal);
      print_signal_exited_reason (mi->cli_uiout, siggnal);
    }
}

static void
mi_on_exited (int exitstatus)
{
  SWITCH_THRU_ALL_UIS ()
    {
      mi_interp *mi = find_mi_interp ();
      if (mi == nullptr)
	continue;

      print_exited_reason (mi->mi_uiout, exitstatus);
      print_exited_reason (mi->cli_uiout, exitstatus);
    }
}

static void
mi_on_no_history ()
{
  SWITCH_THRU_ALL_UIS ()
    {
      mi_interp *mi = find_mi_interp ();
      if (mi == nullptr)
	continue;

      print_no_history_reason (mi->mi_uiout);
      print_no_history_reason (mi->cli_uiout);
    }
}

static void
mi_new_thread (struct thread_info *t)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      // The id is the global thread number, not one counted within the inferior. Global thread 3
      // in inferior 2 gives id="3",group-id="i2".
      vorn_printf (mi->event_channel,
		   "thread-created,id=\"%d\",group-id=\"i%d\"",
		   t->global_num, t->inf->num);
      mi->event_channel->flush ();
    });
}

static void
mi_thread_exit (struct thread_info *t, int silent)
{
  // The silent flag is not consulted, so the record is written for quiet exits too.
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      vorn_printf (mi->event_channel,
		   "thread-exited,id=\"%d\",group-id=\"i%d\"",
		   t->global_num, t->inf->num);
      mi->event_channel->flush ();
    });
}

static void
mi_record_changed (struct inferior *inferior, int started,
		   const char *method, const char *format)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      if (started)
	{
	  // A null format means that the method has none to name; the field is then left out, as "%s"
	  // needs a real string. A started recording must come with a method.
	  if (format != nullptr)
	    vorn_printf (mi->event_channel,
			 "record-started,thread-group=\"i%d\","
			 "method=\"%s\",format=\"%s\"",
			 inferior->num, method, format);
	  else
	    vorn_printf (mi->event_channel,
			 "record-started,thread-group=\"i%d\","
			 "method=\"%s\"",
			 inferior->num, method);
	}
      else
	vorn_printf (mi->event_channel,
		     "record-stopped,thread-group=\"i%d\"",
		     inferior->num);
      mi->event_channel->flush ();
    });
}

static void
mi_inferior_added (struct inferior *inf)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      vorn_printf (mi->event_channel, "thread-group-added,id=\"i%d\"",
		   inf->num);
      mi->event_channel->flush ();
    });
}

static void
mi_inferior_appeared (struct inferior *inf)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      // The pid appears here and not in "thread-group-added", since an inferior can exist before
      // it has a process.
      vorn_printf (mi->event_channel,
		   "thread-group-started,id=\"i%d\",pid=\"%d\"",
		   inf->num, inf->pid);
      mi->event_channel->flush ();
    });
}

/* An exit code the way records show it: octal with a leading 0, and "0"
   for zero.  */
static std::string
mi_exit_code_text (LONGEST code)
{
  // An exit code of 10 becomes "012", so readers of the record must take the digits as octal.
  return string_printf ("%s", int_string (code, 8, 0, 0, 1));
}

static void
mi_inferior_exit (struct inferior *inf)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      // An inferior that ended without an exit code gets no such field, which keeps "unknown"
      // distinct from an exit code of zero.
      if (inf->has_exit_code)
	vorn_printf (mi->event_channel,
		     "thread-group-exited,id=\"i%d\",exit-code=\"%s\"",
		     inf->num, mi_exit_code_text (inf->exit_code).c_str ());
      else
	vorn_printf (mi->event_channel,
		     "thread-group-exited,id=\"i%d\"", inf->num);
      mi->event_channel->flush ();
    });
}

static void
mi_inferior_removed (struct inferior *inf)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      vorn_printf (mi->event_channel, "thread-group-removed,id=\"i%d\"",
		   inf->num);
      mi->event_channel->flush ();
    });
}

/* The "*stopped" record on MI.  */
static void
mi_on_normal_stop_1 (mi_interp *mi, struct bpstat *bs, int print_frame)
{
  ui_out *mi_uiout = mi->mi_uiout;

  if (print_frame)
    {
      // The fields below describe the selected thread, so there must be one whenever print_frame
      // is set. Without print_frame the record holds only what mi_uiout had gathered before.
      thread_info *tp = inferior_thread ();

      // Only a completed command supplies its own reason. If something else stopped the thread
      // first, the reason comes from elsewhere, for example from mi_on_signal_received.
      if (tp->thread_fsm () != nullptr && tp->thread_fsm ()->finished_p ())
	{
	  enum async_reply_reason reason
	    = tp->thread_fsm ()->async_reply_reason ();
	  mi_uiout->field_string ("reason", async_reason_lookup (reason));
	}

      // The console interpreter is looked up only to decide whether the stop is also shown as "~"
      // text through cli_uiout.
      struct interp *console_interp = interp_lookup (current_ui,
						     INTERP_CONSOLE);
      bool console_print = should_print_stop_to_console (console_interp, tp);
      print_stop_event (mi_uiout, !console_print);
      if (console_print)
	print_stop_event (mi->cli_uiout);

      mi_uiout->field_signed ("thread-id", tp->global_num);
      if (tp->has_simd_lanes ())
	mi_uiout->field_signed ("lane-id", tp->current_simd_lane ());
      // In non-stop mode the field is a list with this one thread's id, otherwise the plain string
      // "all"; a reader must accept both shapes.
      if (non_stop)
	{
	  ui_out_emit_list list_emitter (mi_uiout, "stopped-threads");
	  mi_uiout->field_signed (nullptr, tp->global_num);
	}
      else
	mi_uiout->field_string ("stopped-threads", "all");

      // A core of -1 means that the target cannot tell, and the field is then absent.
      int core = target_core_of_thread (tp->ptid);
      if (core != -1)
	mi_uiout->field_signed ("core", core);
    }

  mi->raw_stdout->puts ("*stopped");
  mi_out_put (mi_uiout, mi->raw_stdout);
  mi_print_timing_maybe (mi->raw_stdout);
  mi->raw_stdout->puts ("\n");
  mi->raw_stdout->flush ();
}

static void
mi_on_normal_stop (struct bpstat *bs, int print_frame)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_on_normal_stop_1 (mi, bs, print_frame);
    });
}

static void
mi_about_to_proceed ()
{
  /* An inferior function call is not a resumption the front end asked
     for.  */
  if (inferior_ptid != null_ptid)
    {
      struct thread_info *tp = inferior_thread ();

      if (tp->control.in_infcall)
	return;
    }

  // mi_on_resume_1 writes "^running" only when this is set. Without the early return above,
  // evaluating an expression that calls a function in the program would be answered with
  // "^running" in place of its value.
  mi_proceeded = 1;
}

static void
mi_traceframe_changed (int tfnum, int tpnum)
{
  // Set while an MI command that makes this change itself is running; its front end already knows
  // of the change.
  if (mi_suppress_notification.traceframe)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      // A negative frame number means that no trace frame is selected any more, which is reported
      // as "end" without numbers.
      if (tfnum >= 0)
	vorn_printf (mi->event_channel,
		     "traceframe-changed,num=\"%d\",tracepoint=\"%d\"",
		     tfnum, tpnum);
      else
	vorn_printf (mi->event_channel, "traceframe-changed,end");
      mi->event_channel->flush ();
    });
}

/* The breakpoint tuple of B on MI's notification stream; an error while
   printing goes to the error stream, and the record is still ended.  */
static void
mi_print_breakpoint_for_event (mi_interp *mi, breakpoint *b)
{
  ui_out *mi_uiout = mi->mi_uiout;

  // Printing into mi_uiout and then copying its content would drag along whatever the running
  // command had already put there. The redirection sends just this breakpoint's fields to the
  // notification stream.
  ui_out_redirect_pop redir (mi_uiout, mi->event_channel);
  scoped_restore restore_uiout
    = make_scoped_restore (&current_uiout, mi_uiout);

  try
    {
      print_breakpoint (b);
    }
  catch (const vorn_exception_error &ex)
    {
      exception_print (vorn_stderr, ex);
    }
}

/* The breakpoint notifications of CLASS_NAME, for user breakpoints
   only.  */
static void
mi_breakpoint_notify (breakpoint *b, const char *class_name)
{
  if (mi_suppress_notification.breakpoint)
    return;

  // Numbers of zero and below mark breakpoints that the debugger keeps for itself.
  // mi_breakpoint_deleted uses the same test, so no deletion is announced for a breakpoint whose
  // creation was held back by it.
  if (b->number <= 0)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      vorn_printf (mi->event_channel, "%s", class_name);
      mi_print_breakpoint_for_event (mi, b);
      mi->event_channel->flush ();
    });
}

static void
mi_breakpoint_created (struct breakpoint *b)
{
  mi_breakpoint_notify (b, "breakpoint-created");
}

static void
mi_breakpoint_deleted (struct breakpoint *b)
{
  if (mi_suppress_notification.breakpoint)
    return;

  if (b->number <= 0)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      vorn_printf (mi->event_channel, "breakpoint-deleted,id=\"%d\"",
		   b->number);
      mi->event_channel->flush ();
    });
}

static void
mi_breakpoint_modified (struct breakpoint *b)
{
  mi_breakpoint_notify (b, "breakpoint-modified");
}

/* "*running,thread-id" for THREAD, unless it has exited.  */
static void
mi_output_running (mi_interp *mi, struct thread_info *thread)
{
  // Written on the raw stream, so the "*" and the newline are part of the format. No state is
  // checked here: the loop in mi_on_resume_1 passes only threads that have not exited.
  vorn_printf (mi->raw_stdout, "*running,thread-id=\"%d\"\n",
	       thread->global_num);
}

/* How many inferiors have a process.  */
static int
live_inferior_count ()
{
  // A pid of 0 marks an inferior without a process. With pids 100, 0 and 205 the count is 2,
  // enough for mi_on_resume_1 to list threads one by one.
  int count = 0;
  for (const auto &inf : inferior_list)
    if (inf->pid != 0)
      count++;
  return count;
}

static void
mi_on_resume_1 (mi_interp *mi, process_stratum_target *targ, ptid_t ptid)
{
  /* The "^running" of a synchronous command goes out before the
     "*running" records, as the result of the command that resumed.  */
  if (!running_result_record_printed && mi_proceeded)
    vorn_printf (mi->raw_stdout, "%s^running\n",
		 current_token != nullptr ? current_token : "");

  // A resumption of everything, or of a whole process, is one record with "all" while fewer than
  // two inferiors are live. With two, "all" could also cover threads that were not resumed, so
  // each matching thread gets its own record.
  if ((ptid == minus_one_ptid || ptid.is_pid ())
      && live_inferior_count () < 2)
    vorn_printf (mi->raw_stdout, "*running,thread-id=\"all\"\n");
  else
    for (thread_info *tp : all_non_exited_threads (targ, ptid))
      mi_output_running (mi, tp);

  // The condition repeats the one above, so the flag may be set only here; set earlier, it would
  // hide this block and its prompt. Once it is set, mi_finish_command writes no second result for
  // the command.
  if (!running_result_record_printed && mi_proceeded)
    {
      running_result_record_printed = 1;
      /* A synchronous command blocked the prompt; the front end still
	 wants one to know it may send more commands.  */
      if (current_ui->prompt_state == PROMPT_BLOCKED)
	mi->raw_stdout->puts ("(vorn) \n");
    }
  mi->raw_stdout->flush ();
}

static void
mi_on_resume (ptid_t ptid)
{
  struct thread_info *tp;

  // A ptid names a thread only together with its target. When the ptid covers a process or
  // everything, the selected thread stands in for the whole set in the function call test; with
  // none selected, tp is null and the records are written.
  process_stratum_target *target = current_inferior ()->process_target ();
  if (ptid == minus_one_ptid || ptid.is_pid ())
    tp = inferior_ptid != null_ptid ? inferior_thread () : nullptr;
  else
    tp = find_thread_ptid (target, ptid);

  /* The resumptions of inferior function calls are not shown.  */
  if (tp != nullptr && tp->control.in_infcall)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_on_resume_1 (mi, target, ptid);
    });
}

void
mi_output_solib_attribs (ui_out *uiout, const so_list &solib)
{
  vornarch *vornarch = target_vornarch ();

  uiout->field_string ("id", solib.so_original_name);
  uiout->field_string ("target-name", solib.so_original_name);
  uiout->field_string ("host-name", solib.so_name);
  uiout->field_signed ("symbols-loaded", solib.symbols_loaded);
  // When all inferiors share one library list, the library belongs to no single thread group and
  // the field is left out.
  if (!vornarch_has_global_solist (vornarch))
    uiout->field_fmt ("thread-group", "i%d", current_inferior ()->num);

  ui_out_emit_list list_emitter (uiout, "ranges");
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
  // A high address of 0 means that the range is not known. The list and its tuple are opened
  // regardless, so "ranges" is then present with one empty tuple.
  if (solib.addr_high != 0)
    {
      uiout->field_core_addr ("from", vornarch, solib.addr_low);
      uiout->field_core_addr ("to", vornarch, solib.addr_high);
    }
}

static void
mi_solib_loaded (struct so_list *solib)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_notify_with_fields (mi, "library-loaded", [&] (ui_out *uiout)
	{
	  mi_output_solib_attribs (uiout, *solib);
	});
    });
}

static void
mi_solib_unloaded (struct so_list *solib)
{
  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_notify_with_fields (mi, "library-unloaded", [&] (ui_out *uiout)
	{
	  // The id is built from the same name as in "library-loaded", which lets a front end match
	  // the two records. Address ranges and symbol state are not repeated.
	  uiout->field_string ("id", solib->so_original_name);
	  uiout->field_string ("target-name", solib->so_original_name);
	  uiout->field_string ("host-name", solib->so_name);
	  if (!vornarch_has_global_solist (target_vornarch ()))
	    uiout->field_fmt ("thread-group", "i%d",
			      current_inferior ()->num);
	});
    });
}

static void
mi_command_param_changed (const char *param, const char *value)
{
  if (mi_suppress_notification.cmd_param_changed)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_notify_with_fields (mi, "cmd-param-changed", [&] (ui_out *uiout)
	{
	  uiout->field_string ("param", param);
	  uiout->field_string ("value", value);
	});
    });
}

static void
mi_memory_changed (CORE_ADDR memaddr, ssize_t len, const vorn_byte *myaddr)
{
  if (mi_suppress_notification.memory)
    return;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      mi_notify_with_fields (mi, "memory-changed", [&] (ui_out *uiout)
	{
	  vornarch *arch = get_current_arch ();

	  // The same address value can name different memory in another lane or thread, so the record
	  // carries as much context as the address needs: thread and lane, thread alone, or just the
	  // thread group.
	  switch (vornarch_address_scope (arch, memaddr))
	    {
	    case ADDRESS_SCOPE_LANE:
	      uiout->field_signed ("thread-id", inferior_thread ()->global_num);
	      uiout->field_signed ("lane-id",
				   inferior_thread ()->current_simd_lane ());
	      break;
	    case ADDRESS_SCOPE_THREAD:
	      uiout->field_signed ("thread-id", inferior_thread ()->global_num);
	      break;
	    default:
	      uiout->field_fmt ("thread-group", "i%d",
				current_inferior ()->num);
	      break;
	    }

	  uiout->field_aspace_and_addr ("addr", arch, memaddr);
	  uiout->field_fmt ("len", "%s", hex_string (len));

	  /* Writes to code are of interest to a front end showing
	     disassembly.  */
	  struct obj_section *sec = find_pc_section (memaddr);
	  // Only the first address was looked up, so "type" tells where the write begins. It is absent
	  // when no section with an object file contains that address.
	  if (sec != nullptr && sec->objfile != nullptr)
	    {
	      flagword flags = bfd_section_flags (sec->the_bfd_section);

	      if (flags & SEC_CODE)
		uiout->field_string ("type", "code");
	    }
	});
    });
}

static void
mi_user_selected_context_changed (user_selected_what selection)
{
  if (mi_suppress_notification.user_selected_context)
    return;

  // The thread is read only when one is selected, because inferior_thread needs one; null then
  // skips the thread and frame part below.
  thread_info *tp = inferior_ptid != null_ptid ? inferior_thread () : nullptr;

  for_each_mi_top_level ([&] (mi_interp *mi)
    {
      ui_out *mi_uiout = mi->mi_uiout;

      ui_out_redirect_pop redirect_popper (mi_uiout, mi->event_channel);

      // A change of inferior alone produces console text but no "thread-selected" record.
      if (selection & USER_SELECTED_INFERIOR)
	print_selected_inferior (mi->cli_uiout);

      if (tp != nullptr
	  && (selection & (USER_SELECTED_THREAD | USER_SELECTED_FRAME)))
	{
	  print_selected_thread_frame (mi->cli_uiout, selection);

	  vorn_printf (mi->event_channel, "thread-selected,id=\"%d\"",
		       tp->global_num);
	  if (tp->has_simd_lanes ())
	    vorn_printf (mi->event_channel, ",lane-id=\"%d\"",
			 tp->current_simd_lane ());

	  // The frame can be read only while the thread is stopped and has a stack. Its fields go
	  // through the redirected mi_uiout and so continue the record begun above; for a running
	  // thread the record ends after the ids.
	  if (tp->state != THREAD_RUNNING && has_stack_frames ())
	    print_stack_frame_to_uiout (mi_uiout, get_selected_frame (nullptr),
					1, SRC_AND_LOC, 1);
	}

      mi->event_channel->flush ();
    });
}

static void
mi_on_command_error ()
{
  // An error that escapes the input handler also skips the prompt at its end, so the prompt is
  // written here.
  mi_interp *mi = as_mi_interp (top_level_interpreter ());
  if (mi != nullptr)
    display_mi_prompt (mi);
}

static void
mi_on_sync_execution_done ()
{
  mi_interp *mi = as_mi_interp (top_level_interpreter ());
  if (mi == nullptr)
    return;

  /* In asynchronous mode the prompt was written with "^running".  */
  if (!mi_async_p ())
    display_mi_prompt (mi);
}

static struct interp *
mi_interp_factory (const char *name)
{
  return new mi_interp (name);
}

void _initialize_mi_interp ();
void
_initialize_mi_interp ()
{
  // One factory serves all five names. The name is handed on to mi_out_new in init, so differences
  // between the versions come from the output object and not from this class.
  interp_factory_register (INTERP_MI1, mi_interp_factory);
  interp_factory_register (INTERP_MI2, mi_interp_factory);
  interp_factory_register (INTERP_MI3, mi_interp_factory);
  interp_factory_register (INTERP_MI4, mi_interp_factory);
  interp_factory_register (INTERP_MI, mi_interp_factory);

  // Observers are attached once and not per interpreter. They also run when no console uses MI, so
  // those that write must look up the interpreter at each event and accept finding none.
  vorn::observers::signal_received.attach (mi_on_signal_received,
					   "mi-interp");
  vorn::observers::end_stepping_range.attach (mi_on_end_stepping_range,
					      "mi-interp");
  vorn::observers::signal_exited.attach (mi_on_signal_exited, "mi-interp");
  vorn::observers::exited.attach (mi_on_exited, "mi-interp");
  vorn::observers::no_history.attach (mi_on_no_history, "mi-interp");
  vorn::observers::new_thread.attach (mi_new_thread, "mi-interp");
  vorn::observers::thread_exit.attach (mi_thread_exit, "mi-interp");
  vorn::observers::inferior_added.attach (mi_inferior_added, "mi-interp");
  vorn::observers::inferior_appeared.attach (mi_inferior_appeared,
					     "mi-interp");
  vorn::observers::inferior_exit.attach (mi_inferior_exit, "mi-interp");
  vorn::observers::inferior_removed.attach (mi_inferior_removed,
					    "mi-interp");
  vorn::observers::record_changed.attach (mi_record_changed, "mi-interp");
  vorn::observers::normal_stop.attach (mi_on_normal_stop, "mi-interp");
  vorn::observers::target_resumed.attach (mi_on_resume, "mi-interp");
  vorn::observers::solib_loaded.attach (mi_solib_loaded, "mi-interp");
  vorn::observers::solib_unloaded.attach (mi_solib_unloaded, "mi-interp");
  // This event has to come before target_resumed, or mi_on_resume_1 would find mi_proceeded still
  // 0 and write no "^running".
  vorn::observers::about_to_proceed.attach (mi_about_to_proceed,
					    "mi-interp");
  vorn::observers::traceframe_changed.attach (mi_traceframe_changed,
					      "mi-interp");
  vorn::observers::breakpoint_created.attach (mi_breakpoint_created,
					      "mi-interp");
  vorn::observers::breakpoint_deleted.attach (mi_breakpoint_deleted,
					      "mi-interp");
  vorn::observers::breakpoint_modified.attach (mi_breakpoint_modified,
					       "mi-interp");
  vorn::observers::command_param_changed.attach (mi_command_param_changed,
						 "mi-interp");
  vorn::observers::command_error.attach (mi_on_command_error, "mi-interp");
  vorn::observers::memory_changed.attach (mi_memory_changed, "mi-interp");
  vorn::observers::sync_execution_done.attach (mi_on_sync_execution_done,
					       "mi-interp");
  vorn::observers::user_selected_context_changed.attach
    (mi_user_selected_context_changed, "mi-interp");
}
