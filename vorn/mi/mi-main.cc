// The MI dispatcher: one input line parsed, its context selected, its
// handler run and exactly one result or error record written; and the
// commands of the main module (features, inferiors, completion, exit).

#include "vorn/defs.h"
#include "vorn/mi/mi-main.h"

#include <chrono>
#include <map>
#include <set>
#include <sys/resource.h>

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-interp.h"
#include "vorn/mi/mi-out.h"
#include "vorn/mi/mi-parse.h"
#include "vorn/observable.h"
#include "vorn/osdata.h"
#include "vorn/parse.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/tracefile.h"
#include "vorn/tracepoint-encode.h"
#include "vorn/tracepoint.h"
#include "vorn/typeprint.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vorn/event-top.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/rsp-low.h"
#include "vornsupport/scoped_restore.h"

const char *current_token;
int mi_proceeded;
int running_result_record_printed = 1;
struct mi_parse *current_context;
int do_timings = 0;
struct mi_timestamp *current_command_ts;

/* "set mi-async": the value in force, and the one the setting command
   writes first.  */
bool mi_async = false;
static bool mi_async_1 = false;

bool
mi_async_p ()
{
  return mi_async && target_can_async_p ();
}

static void
set_mi_async_command (const char *args, int from_tty,
		      struct cmd_list_element *c)
{
  if (have_live_inferiors ())
    {
      mi_async_1 = mi_async;
      error (_("Cannot change this setting while the inferior is running."));
    }

  mi_async = mi_async_1;
}

static void
show_mi_async_command (struct ui_file *file, int from_tty,
		       struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether MI is in asynchronous mode is %s.\n"),
	       value);
}

/* Timings.  */

/* The current times.  */
static void
timestamp (struct mi_timestamp *tv)
{
  using namespace std::chrono;

  tv->wallclock = duration_cast<nanoseconds>
    (steady_clock::now ().time_since_epoch ()).count ();

  struct rusage rusage;
  getrusage (RUSAGE_SELF, &rusage);
  tv->utime = (LONGEST) rusage.ru_utime.tv_sec * 1000000
	      + rusage.ru_utime.tv_usec;
  tv->stime = (LONGEST) rusage.ru_stime.tv_sec * 1000000
	      + rusage.ru_stime.tv_usec;
}

void
mi_print_timing_maybe (struct ui_file *file)
{
  /* The timestamp of the last timed command stays valid, so that a later
     "*stopped" measures from it.  */
  if (do_timings && current_command_ts != nullptr)
    {
      struct mi_timestamp now;
      timestamp (&now);
      vorn_printf (file,
		   ",time={wallclock=\"%0.5f\",user=\"%0.5f\","
		   "system=\"%0.5f\"}",
		   (now.wallclock - current_command_ts->wallclock)
		   / 1000000000.0,
		   (now.utime - current_command_ts->utime) / 1000000.0,
		   (now.stime - current_command_ts->stime) / 1000000.0);
    }
}

void
mi_cmd_enable_timings (const char *command, const char *const *argv,
		       int argc)
{
  if (argc == 0)
    do_timings = 1;
  else if (argc == 1)
    {
      if (strcmp (argv[0], "yes") == 0)
	do_timings = 1;
      else if (strcmp (argv[0], "no") == 0)
	do_timings = 0;
      else
	goto usage_error;
    }
  else
    goto usage_error;

  return;

 usage_error:
  error (_("-enable-timings: Usage: %s {yes|no}"), command);
}

/* Records.  */

/* The raw output stream of the current MI interpreter.  */
static ui_file *
mi_raw_stdout ()
{
  mi_interp *mi = as_mi_interp (command_interp ());
  if (mi == nullptr)
    mi = find_mi_interp ();
  vorn_assert (mi != nullptr);
  return mi->raw_stdout;
}

void
mi_print_exception (const char *token, const struct vorn_exception &exception)
{
  ui_file *raw_stdout = mi_raw_stdout ();

  /* Console text the command left without a newline is its own, so it
     goes out before the result, not with the next command's.  */
  vorn_stdout->flush ();

  raw_stdout->puts (token);
  raw_stdout->puts ("^error,msg=\"");
  if (exception.message == nullptr)
    raw_stdout->puts ("unknown error");
  else
    raw_stdout->putstr (exception.what (), '"');
  raw_stdout->puts ("\"");

  switch (exception.error)
    {
    case UNDEFINED_COMMAND_ERROR:
      raw_stdout->puts (",code=\"undefined-command\"");
      break;
    default:
      break;
    }

  raw_stdout->puts ("\n");
}

/* The result record of a command that ended without error, unless it
   reported "^running" already.  */
static void
mi_finish_command (struct mi_parse *context, const char *result_class)
{
  ui_file *raw_stdout = mi_raw_stdout ();
  ui_out *uiout = current_uiout;

  if (running_result_record_printed)
    {
      mi_out_rewind (uiout);
      return;
    }

  /* As for errors: a command's unfinished console line precedes its
     result.  */
  vorn_stdout->flush ();

  raw_stdout->puts (context->token.c_str ());
  raw_stdout->puts ("^");
  raw_stdout->puts (result_class);
  mi_out_put (uiout, raw_stdout);
  mi_out_rewind (uiout);
  mi_print_timing_maybe (raw_stdout);
  raw_stdout->puts ("\n");
  raw_stdout->flush ();
}

void
mi_execute_cli_command (const char *cmd, bool args_p, const char *args)
{
  if (cmd == nullptr)
    return;

  std::string run (cmd);

  if (args_p)
    run = run + " " + args;
  else
    vorn_assert (args == nullptr);

  execute_command (run.c_str (), 0);
}

/* What of the user's selection a command may change, for comparing
   before and after.  */
struct user_selected_context
{
  user_selected_context ()
    : m_previous_ptid (inferior_ptid)
  {
    if (inferior_ptid != null_ptid)
      {
	m_thread = inferior_thread ();
	m_lane = m_thread->current_simd_lane ();
      }

    frame_info_ptr frame = deprecated_safe_get_selected_frame ();
    if (frame != nullptr)
      {
	m_previous_frame_id = get_frame_id (frame);
	m_previous_frame_level = frame_relative_level (frame);
      }
  }

  bool has_changed () const
  {
    thread_info *thread = nullptr;
    int lane = -1;
    if (inferior_ptid != null_ptid)
      {
	thread = inferior_thread ();
	lane = thread->current_simd_lane ();
      }

    if (m_thread != nullptr && thread != nullptr && m_thread != thread)
      return true;
    if (m_thread == thread && m_lane != lane)
      return true;

    frame_id current_frame_id {};
    int current_frame_level = -1;
    frame_info_ptr frame = deprecated_safe_get_selected_frame ();
    if (frame != nullptr)
      {
	current_frame_id = get_frame_id (frame);
	current_frame_level = frame_relative_level (frame);
      }

    if (current_frame_level != m_previous_frame_level)
      return true;
    if (current_frame_level != -1
	&& current_frame_id != m_previous_frame_id)
      return true;

    return false;
  }

private:
  ptid_t m_previous_ptid;
  thread_info *m_thread = nullptr;
  int m_lane = -1;
  frame_id m_previous_frame_id {};
  int m_previous_frame_level = -1;
};

void
mi_cmd_execute (struct mi_parse *parse)
{
  scoped_value_mark cleanup;

  if (parse->all)
    {
      if (parse->thread_group != -1)
	error (_("Cannot specify --thread-group together with --all"));
      if (parse->thread != -1)
	error (_("Cannot specify --thread together with --all"));
      if (parse->lane != -1)
	error (_("Cannot specify --lane together with --all"));
      if (parse->frame != -1)
	error (_("Cannot specify --frame without --thread"));
    }
  else if (parse->thread_group != -1)
    {
      if (parse->thread != -1)
	error (_("Cannot specify --thread together with --thread-group"));
      if (parse->frame != -1)
	error (_("Cannot specify --frame without --thread"));

      struct inferior *inf = find_inferior_id (parse->thread_group);
      if (inf == nullptr)
	error (_("Invalid thread group for the --thread-group option"));

      set_current_inferior (inf);
      thread_info *tp = nullptr;
      if (inf->pid != 0)
	tp = any_live_thread_of_inferior (inf);
      if (tp != nullptr)
	switch_to_thread (tp);
      else
	switch_to_no_thread ();
      set_current_program_space (inf->pspace);
    }
  else if (parse->frame != -1 && parse->thread == -1)
    error (_("Cannot specify --frame without --thread"));

  user_selected_context current_user_selected_context;

  vorn::optional<scoped_restore_current_thread> thread_saver;
  if (parse->thread != -1)
    {
      thread_info *tp = find_thread_global_id (parse->thread);

      if (tp == nullptr)
	error (_("Invalid thread id: %d"), parse->thread);

      if (tp->state == THREAD_EXITED)
	error (_("Thread id: %d has terminated"), parse->thread);

      if (parse->cmd->preserve_user_selected_context ())
	thread_saver.emplace ();

      switch_to_thread (tp);
    }

  if (parse->lane != -1)
    switch_to_lane (parse->lane);

  vorn::optional<scoped_restore_selected_frame> frame_saver;
  if (parse->frame != -1)
    {
      frame_info_ptr fid;
      int frame = parse->frame;

      fid = find_relative_frame (get_current_frame (), &frame);
      if (frame == 0)
	{
	  if (parse->cmd->preserve_user_selected_context ())
	    frame_saver.emplace ();

	  select_frame (fid);
	}
      else
	error (_("Invalid frame id: %d"), frame);
    }

  vorn::optional<scoped_restore_current_language> lang_saver;
  if (parse->language != language_unknown)
    {
      lang_saver.emplace ();
      set_language (parse->language);
    }

  current_context = parse;

  vorn_assert (parse->cmd != nullptr);

  vorn::optional<scoped_restore_tmpl<int>> restore_suppress_notification
    = parse->cmd->do_suppress_notification ();

  parse->cmd->invoke (parse);

  if (!parse->cmd->preserve_user_selected_context ()
      && current_user_selected_context.has_changed ())
    vorn::observers::user_selected_context_changed.notify
      (USER_SELECTED_THREAD | USER_SELECTED_FRAME);
}

void
mi_execute_command (const char *cmd, int from_tty)
{
  std::string token;
  std::unique_ptr<struct mi_parse> command;

  /* End of input quits, as the quit command does.  */
  if (cmd == nullptr)
    quit_force (nullptr, from_tty);

  target_log_command (cmd);

  try
    {
      command = mi_parse_line (cmd, &token);
    }
  catch (const vorn_exception &exception)
    {
      mi_print_exception (token.c_str (), exception);
      return;
    }

  command->token = token;

  if (do_timings)
    {
      command->cmd_start = new mi_timestamp ();
      timestamp (command->cmd_start);
    }

  scoped_restore_tmpl<const char *> save_token (&current_token,
						command->token.c_str ());
  if (do_timings)
    current_command_ts = command->cmd_start;

  running_result_record_printed = 0;
  mi_proceeded = 0;

  try
    {
      switch (command->op)
	{
	case MI_COMMAND:
	  mi_cmd_execute (command.get ());
	  mi_finish_command (command.get (),
			     command->command == "target-select"
			     ? "connected" : "done");
	  break;

	case CLI_COMMAND:
	  {
	    /* The line is echoed on the log stream, so the front end sees
	       what was run.  */
	    vorn_printf (vorn_stdlog, "%s\n", command->command.c_str ());

	    const char *argv[2];
	    argv[0] = "console";
	    argv[1] = command->command.c_str ();
	    mi_cmd_interpreter_exec ("-interpreter-exec", argv, 2);

	    /* A command such as "interpreter-exec" may have switched to
	       another interpreter; then it prints its own results.  */
	    if (current_interp_is_mi ())
	      mi_finish_command (command.get (), "done");
	    break;
	  }
	}
    }
  catch (const vorn_exception &result)
    {
      /* Errors of the command are this command's result; the input loop
	 goes on.  */
      async_enable_stdin ();
      current_ui->prompt_state = PROMPT_NEEDED;

      mi_print_exception (command->token.c_str (), result);
      mi_out_rewind (current_uiout);
    }

  bpstat_do_actions ();
}

/* The commands of the main module.  */

void
mi_cmd_vorn_exit (const char *command, const char *const *argv, int argc)
{
  ui_file *raw_stdout = mi_raw_stdout ();

  if (current_token != nullptr)
    raw_stdout->puts (current_token);
  raw_stdout->puts ("^exit\n");
  mi_out_put (current_uiout, raw_stdout);
  raw_stdout->flush ();
  quit_force (nullptr, 0);
}

/* The tracepoint commands.  */

void
mi_cmd_trace_define_variable (const char *command, const char *const *argv,
			      int argc)
{
  if (argc != 1 && argc != 2)
    error (_("Usage: -trace-define-variable VARIABLE [VALUE]"));

  const char *name = argv[0];
  if (*name++ != '$')
    error (_("Name of trace variable should start with '$'"));

  validate_trace_state_variable_name (name);

  trace_state_variable *tsv = find_trace_state_variable (name);
  if (tsv == nullptr)
    tsv = create_trace_state_variable (name);

  LONGEST initval = 0;
  if (argc == 2)
    initval = value_as_long (parse_and_eval (argv[1]));
  tsv->initial_value = initval;
}

void
mi_cmd_trace_list_variables (const char *command, const char *const *argv,
			     int argc)
{
  if (argc != 0)
    error (_("-trace-list-variables: no arguments allowed"));

  tvariables_info_1 ();
}

void
mi_cmd_trace_save (const char *command, const char *const *argv, int argc)
{
  enum opt
  {
    TARGET_SAVE_OPT, CTF_OPT
  };
  static const struct mi_opt opts[] =
    {
      {"r", TARGET_SAVE_OPT, 0},
      {"ctf", CTF_OPT, 0},
      { 0, 0, 0 }
    };
  int target_saves = 0;
  int generate_ctf = 0;
  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-trace-save", argc, argv, opts, &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case TARGET_SAVE_OPT:
	  target_saves = 1;
	  break;
	case CTF_OPT:
	  generate_ctf = 1;
	  break;
	}
    }

  if (argc - oind != 1)
    error (_("Exactly one argument required "
	     "(file in which to save trace data)"));

  const char *filename = argv[oind];
  if (generate_ctf)
    trace_save_ctf (filename, target_saves);
  else
    trace_save_tfile (filename, target_saves);
}

void
mi_cmd_trace_start (const char *command, const char *const *argv, int argc)
{
  start_tracing (nullptr);
}

void
mi_cmd_trace_status (const char *command, const char *const *argv, int argc)
{
  trace_status_mi (0);
}

void
mi_cmd_trace_stop (const char *command, const char *const *argv, int argc)
{
  stop_tracing (nullptr);
  trace_status_mi (1);
}

/* The address range of the line LOCATION names, as its start and its
   last address.  */

static void
mi_trace_find_line (const char *location, CORE_ADDR *start, CORE_ADDR *last)
{
  std::vector<symtab_and_line> sals
    = decode_line_with_current_source (location, DECODE_LINE_FUNFIRSTLINE);
  const symtab_and_line &sal = sals[0];
  CORE_ADDR start_pc, end_pc;

  if (sal.symtab == nullptr || sal.line <= 0
      || !find_line_pc_range (sal, &start_pc, &end_pc))
    error (_("Could not find the specified line"));

  *start = start_pc;
  *last = end_pc - 1;
}

void
mi_cmd_trace_find (const char *command, const char *const *argv, int argc)
{
  if (argc == 0)
    error (_("trace selection mode is required"));

  const char *mode = argv[0];

  if (strcmp (mode, "none") == 0)
    {
      tfind_1 (tfind_number, -1, 0, 0, 0);
      return;
    }

  check_trace_running (current_trace_status ());

  if (strcmp (mode, "frame-number") == 0)
    {
      if (argc != 2)
	error (_("frame number is required"));
      tfind_1 (tfind_number, atoi (argv[1]), 0, 0, 0);
    }
  else if (strcmp (mode, "tracepoint-number") == 0)
    {
      if (argc != 2)
	error (_("tracepoint number is required"));
      tfind_1 (tfind_tp, atoi (argv[1]), 0, 0, 0);
    }
  else if (strcmp (mode, "pc") == 0)
    {
      if (argc != 2)
	error (_("PC is required"));
      tfind_1 (tfind_pc, 0, parse_and_eval_address (argv[1]), 0, 0);
    }
  else if (strcmp (mode, "pc-inside-range") == 0
	   || strcmp (mode, "pc-outside-range") == 0)
    {
      if (argc != 3)
	error (_("Start and end PC are required"));
      bool inside = strcmp (mode, "pc-inside-range") == 0;
      tfind_1 (inside ? tfind_range : tfind_outside, 0,
	       parse_and_eval_address (argv[1]),
	       parse_and_eval_address (argv[2]), 0);
    }
  else if (strcmp (mode, "line") == 0)
    {
      if (argc != 2)
	error (_("Line is required"));
      CORE_ADDR start, last;
      mi_trace_find_line (argv[1], &start, &last);
      tfind_1 (tfind_range, 0, start, last, 0);
    }
  else
    error (_("Invalid mode '%s'"), mode);

  if (has_stack_frames () || get_traceframe_number () >= 0)
    print_stack_frame (get_selected_frame (nullptr), 1, LOC_AND_ADDRESS);
}

/* Write EXPRESSION and, as PRINT_VALUES asks, its type and value: a
   bare name result when no values are wanted, a tuple otherwise.  */

static void
print_variable_or_computed (const char *expression,
			    enum print_values print_values)
{
  struct ui_out *uiout = current_uiout;
  expression_up expr = parse_expression (expression);
  struct value *val = (print_values == PRINT_SIMPLE_VALUES
		       ? evaluate_type (expr.get ())
		       : evaluate_expression (expr.get ()));

  vorn::optional<ui_out_emit_tuple> tuple_emitter;
  if (print_values != PRINT_NO_VALUES)
    tuple_emitter.emplace (uiout, nullptr);
  uiout->field_string ("name", expression);
  if (print_values == PRINT_NO_VALUES)
    return;

  string_file stb;
  if (print_values == PRINT_SIMPLE_VALUES)
    {
      type_print (value_type (val), "", &stb, -1);
      uiout->field_stream ("type", stb);
      if (!mi_simple_type_p (value_type (val)))
	return;
    }

  struct value_print_options opts;
  get_no_prettyformat_print_options (&opts);
  opts.deref_ref = 1;
  common_val_print (val, &stb, 0, &opts, current_language);
  uiout->field_stream ("value", stb);
}

void
mi_cmd_trace_frame_collected (const char *command, const char *const *argv,
			      int argc)
{
  enum print_values var_print_values = PRINT_ALL_VALUES;
  enum print_values comp_print_values = PRINT_ALL_VALUES;
  int registers_format = 'x';
  bool memory_contents = false;
  enum opt
  {
    VAR_PRINT_VALUES,
    COMP_PRINT_VALUES,
    REGISTERS_FORMAT,
    MEMORY_CONTENTS,
  };
  static const struct mi_opt opts[] =
    {
      {"-var-print-values", VAR_PRINT_VALUES, 1},
      {"-comp-print-values", COMP_PRINT_VALUES, 1},
      {"-registers-format", REGISTERS_FORMAT, 1},
      {"-memory-contents", MEMORY_CONTENTS, 0},
      { 0, 0, 0 }
    };
  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-trace-frame-collected", argc, argv, opts,
			   &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case VAR_PRINT_VALUES:
	  var_print_values = mi_parse_print_values (oarg);
	  break;
	case COMP_PRINT_VALUES:
	  comp_print_values = mi_parse_print_values (oarg);
	  break;
	case REGISTERS_FORMAT:
	  registers_format = oarg[0];
	  break;
	case MEMORY_CONTENTS:
	  memory_contents = true;
	  break;
	}
    }

  if (oind != argc)
    error (_("Usage: -trace-frame-collected "
	     "[--var-print-values PRINT_VALUES] "
	     "[--comp-print-values PRINT_VALUES] "
	     "[--registers-format FORMAT]"
	     "[--memory-contents]"));

  int stepping_frame;
  struct bp_location *tloc = get_traceframe_location (&stepping_frame);

  /* What was collected belongs to the trace frame itself, whatever frame
     the user selected since.  */
  scoped_restore_current_thread restore_thread;
  select_frame (get_current_frame ());

  collection_list tracepoint_list, stepping_list;
  encode_actions (tloc, &tracepoint_list, &stepping_list);
  collection_list &clist = stepping_frame ? stepping_list : tracepoint_list;

  struct ui_out *uiout = current_uiout;
  {
    ui_out_emit_list list_emitter (uiout, "explicit-variables");
    for (const std::string &var : clist.wholly_collected ())
      print_variable_or_computed (var.c_str (), var_print_values);
  }

  {
    ui_out_emit_list list_emitter (uiout, "computed-expressions");
    for (const std::string &exp : clist.computed ())
      print_variable_or_computed (exp.c_str (), comp_print_values);
  }

  {
    ui_out_emit_list list_emitter (uiout, "registers");
    output_named_registers (get_selected_frame (nullptr), registers_format,
			    1);
  }

  /* A target that does not describe its frames has no variables or
     memory to list.  */
  struct traceframe_info *tinfo = get_traceframe_info ();

  {
    ui_out_emit_list list_emitter (uiout, "tvars");
    if (tinfo != nullptr)
      for (int tvar : tinfo->tvars)
	{
	  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	  trace_state_variable *tsv
	    = find_trace_state_variable_by_number (tvar);
	  if (tsv == nullptr)
	    continue;
	  uiout->field_fmt ("name", "$%s", tsv->name.c_str ());
	  tsv->value_known
	    = target_get_trace_state_variable_value (tsv->number,
						     &tsv->value);
	  uiout->field_signed ("current", tsv->value);
	}
  }

  {
    ui_out_emit_list list_emitter (uiout, "memory");
    if (tinfo != nullptr)
      for (const mem_range &r : tinfo->memory)
	{
	  ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	  uiout->field_core_addr ("address", target_vornarch (), r.start);
	  uiout->field_signed ("length", r.length);
	  if (!memory_contents)
	    continue;
	  vorn::byte_vector data (r.length);
	  if (target_read_memory (r.start, data.data (), r.length) == 0)
	    uiout->field_string ("contents",
				 bin2hex (data.data (), r.length));
	}
  }
}

void
mi_cmd_ada_task_info (const char *command, const char *const *argv, int argc)
{
  if (argc > 1)
    error (_("Invalid MI command"));

  print_ada_task_info (current_uiout, argc == 1 ? argv[0] : nullptr,
		       current_inferior ());
}

void
mi_cmd_list_features (const char *command, const char *const *argv,
		      int argc)
{
  if (argc != 0)
    error (_("-list-features should be passed no arguments"));

  struct ui_out *uiout = current_uiout;
  ui_out_emit_list list_emitter (uiout, "features");
  static const char *const features[] =
    {
      "frozen-varobjs",
      "pending-breakpoints",
      "thread-info",
      "data-read-memory-bytes",
      "breakpoint-notifications",
      "ada-task-info",
      "language-option",
      "info-vorn-mi-command",
      "undefined-command-error-code",
      "exec-run-start-option",
      "data-disassemble-a-option",
    };
  for (const char *feature : features)
    uiout->field_string (nullptr, feature);

  if (ext_lang_initialized_p (get_ext_lang_defn (EXT_LANG_PYTHON)))
    uiout->field_string (nullptr, "python");
}

void
mi_cmd_list_target_features (const char *command, const char *const *argv,
			     int argc)
{
  if (argc != 0)
    error (_("-list-target-features should be passed no arguments"));

  struct ui_out *uiout = current_uiout;
  ui_out_emit_list list_emitter (uiout, "features");
  if (mi_async_p ())
    uiout->field_string (nullptr, "async");
  if (target_can_execute_reverse ())
    uiout->field_string (nullptr, "reverse");
}

void
mi_cmd_fix_multi_location_breakpoint_output (const char *command,
					     const char *const *argv,
					     int argc)
{
  fix_multi_location_breakpoint_output_globally = true;
}

void
mi_cmd_fix_breakpoint_script_output (const char *command,
				     const char *const *argv, int argc)
{
  fix_breakpoint_script_output_globally = true;
}

void
mi_cmd_add_inferior (const char *command, const char *const *argv, int argc)
{
  bool no_connection = false;

  enum opt
  {
    NO_CONNECTION_OPT,
  };
  static const struct mi_opt opts[] =
    {
      {"-no-connection", NO_CONNECTION_OPT, 0},
      { 0, 0, 0 },
    };

  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-add-inferior", argc, argv, opts, &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case NO_CONNECTION_OPT:
	  no_connection = true;
	  break;
	}
    }

  scoped_restore_current_thread restore_thread;
  scoped_restore_current_program_space restore_pspace;

  inferior *inf = add_inferior_with_spaces ();

  switch_to_inferior_and_push_target (inf, no_connection,
				      current_inferior ());

  current_uiout->field_fmt ("inferior", "i%d", inf->num);

  process_stratum_target *proc_target = inf->process_target ();

  if (proc_target != nullptr)
    {
      ui_out_emit_tuple tuple_emitter (current_uiout, "connection");
      current_uiout->field_unsigned ("number", proc_target->connection_number);
      current_uiout->field_string ("name", proc_target->shortname ());
    }
}

void
mi_cmd_remove_inferior (const char *command, const char *const *argv,
			int argc)
{
  int id;
  struct inferior *inf_to_remove;

  if (argc != 1)
    error (_("-remove-inferior should be passed a single argument"));

  if (sscanf (argv[0], "i%d", &id) != 1)
    error (_("the thread group id is syntactically invalid"));

  inf_to_remove = find_inferior_id (id);
  if (inf_to_remove == nullptr)
    error (_("the specified thread group does not exist"));

  if (inf_to_remove->pid != 0)
    error (_("cannot remove an active inferior"));

  if (inf_to_remove == current_inferior ())
    {
      struct thread_info *tp = nullptr;
      struct inferior *new_inferior = nullptr;

      for (const auto &inf : inferior_list)
	if (inf.get () != inf_to_remove)
	  new_inferior = inf.get ();

      if (new_inferior == nullptr)
	error (_("Cannot remove last inferior"));

      set_current_inferior (new_inferior);
      if (new_inferior->pid != 0)
	tp = any_thread_of_inferior (new_inferior);
      if (tp != nullptr)
	switch_to_thread (tp);
      else
	switch_to_no_thread ();
      set_current_program_space (new_inferior->pspace);
    }

  delete_inferior (inf_to_remove);
}

/* Read the number of a thread-group id after its "i": hexadecimal after
   "0x", octal after a leading "0", decimal otherwise; -1 when anything
   follows the number.  */
static long
parse_group_number (const char *text)
{
  char *end;
  errno = 0;
  long num = strtol (text, &end, 0);
  if (end == text || *end != '\0' || errno != 0 || num < 0)
    return -1;
  return num;
}

/* The distinct processor cores the live threads of INF last ran on.  */
static std::set<int>
inferior_cores (inferior *inf)
{
  std::set<int> cores;
  for (thread_info *tp : inf->non_exited_threads ())
    {
      int core = target_core_of_thread (tp->ptid);
      if (core != -1)
	cores.insert (core);
    }
  return cores;
}

/* One tuple of the thread-group listing: INF with its threads when
   RECURSE.  */
static void
print_one_inferior (inferior *inferior, bool recurse)
{
  struct ui_out *uiout = current_uiout;

  ui_out_emit_tuple tuple_emitter (uiout, nullptr);

  uiout->field_fmt ("id", "i%d", inferior->num);
  uiout->field_string ("type", "process");
  if (inferior->has_exit_code)
    uiout->field_string ("exit-code",
			 int_string (inferior->exit_code, 8, 0, 0, 1));
  if (inferior->pid != 0)
    uiout->field_signed ("pid", inferior->pid);

  if (inferior->pspace->exec_filename != nullptr)
    uiout->field_string ("executable", inferior->pspace->exec_filename.get ());

  if (inferior->pid != 0)
    {
      std::set<int> cores = inferior_cores (inferior);
      if (!cores.empty ())
	{
	  ui_out_emit_list list_emitter (uiout, "cores");
	  for (int b : cores)
	    uiout->field_signed (nullptr, b);
	}
    }

  if (recurse)
    print_thread_info (uiout, nullptr, inferior->pid);
}

/* The processes the target reports ("--available"), those in IDS only
   when it is not empty.  */
static void
list_available_thread_groups (const std::set<int> &ids, int recurse)
{
  struct ui_out *uiout = current_uiout;

  std::unique_ptr<osdata> data = get_osdata ("processes");

  /* The threads by process, when recursing.  */
  std::map<int, std::vector<const osdata_item *>> tree;
  std::unique_ptr<osdata> threads;
  if (recurse)
    {
      threads = get_osdata ("threads");
      for (const osdata_item &item : threads->items)
	{
	  const std::string *pid = get_osdata_column (item, "pid");
	  if (pid == nullptr)
	    continue;
	  tree[atoi (pid->c_str ())].push_back (&item);
	}
    }

  ui_out_emit_list list_emitter (uiout, "groups");

  for (const osdata_item &item : data->items)
    {
      const std::string *pid = get_osdata_column (item, "pid");
      const std::string *cmd = get_osdata_column (item, "command");
      const std::string *user = get_osdata_column (item, "user");
      const std::string *cores = get_osdata_column (item, "cores");

      if (pid == nullptr)
	continue;
      int pid_i = atoi (pid->c_str ());

      if (!ids.empty () && ids.find (pid_i) == ids.end ())
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      uiout->field_string ("id", *pid);
      uiout->field_string ("type", "process");
      if (cmd != nullptr)
	uiout->field_string ("description", *cmd);
      if (user != nullptr)
	uiout->field_string ("user", *user);

      if (cores != nullptr)
	{
	  ui_out_emit_list core_list (uiout, "cores");
	  std::string all = *cores;
	  size_t start = 0;
	  while (start <= all.size ())
	    {
	      size_t comma = all.find (',', start);
	      if (comma == std::string::npos)
		comma = all.size ();
	      if (comma > start)
		uiout->field_string (nullptr,
				     all.substr (start, comma - start));
	      start = comma + 1;
	    }
	}

      if (recurse)
	{
	  auto n = tree.find (pid_i);
	  if (n != tree.end () && !n->second.empty ())
	    {
	      ui_out_emit_list thread_list_emitter (uiout, "threads");

	      for (const osdata_item *child : n->second)
		{
		  ui_out_emit_tuple inner_tuple (uiout, nullptr);
		  const std::string *tid = get_osdata_column (*child, "tid");
		  const std::string *tcore
		    = get_osdata_column (*child, "core");

		  if (tid != nullptr)
		    uiout->field_string ("id", *tid);
		  if (tcore != nullptr)
		    uiout->field_string ("core", *tcore);
		}
	    }
	}
    }
}

void
mi_cmd_list_thread_groups (const char *command, const char *const *argv,
			   int argc)
{
  struct ui_out *uiout = current_uiout;
  int available = 0;
  int recurse = 0;
  std::set<int> ids;

  enum opt
  {
    AVAILABLE_OPT, RECURSE_OPT
  };
  static const struct mi_opt opts[] =
    {
      {"-available", AVAILABLE_OPT, 0},
      {"-recurse", RECURSE_OPT, 1},
      { 0, 0, 0 }
    };

  int oind = 0;
  const char *oarg;

  while (1)
    {
      int opt = mi_getopt ("-list-thread-groups", argc, argv, opts,
			   &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case AVAILABLE_OPT:
	  available = 1;
	  break;
	case RECURSE_OPT:
	  if (strcmp (oarg, "0") == 0)
	    ;
	  else if (strcmp (oarg, "1") == 0)
	    recurse = 1;
	  else
	    error (_("only '0' and '1' are valid values "
		     "for the '--recurse' option"));
	  break;
	}
    }

  for (; oind < argc; ++oind)
    {
      long inf = -1;

      if (*(argv[oind]) == 'i')
	inf = parse_group_number (argv[oind] + 1);
      if (inf < 0 || inf > INT_MAX)
	error (_("invalid syntax of group id '%s'"), argv[oind]);
      ids.insert ((int) inf);
    }

  if (available)
    list_available_thread_groups (ids, recurse);
  else if (ids.size () == 1)
    {
      /* Local thread groups, one id: its threads.  */
      int id = *(ids.begin ());
      struct inferior *inf = find_inferior_id (id);
      if (inf == nullptr)
	error (_("Non-existent thread group id '%d'"), id);

      print_thread_info (uiout, nullptr, inf->pid);
    }
  else
    {
      /* Local thread groups: the inferiors.  */
      update_thread_list ();

      ui_out_emit_list list_emitter (uiout, "groups");

      for (const auto &inf : inferior_list)
	if (ids.empty () || ids.find (inf->num) != ids.end ())
	  print_one_inferior (inf.get (), recurse);
    }
}

void
mi_cmd_complete (const char *command, const char *const *argv, int argc)
{
  if (argc != 1)
    error (_("Usage: -complete COMMAND"));

  if (max_completions == 0)
    error (_("max-completions is zero, completion is disabled."));

  int quote_char = '\0';
  const char *word;

  completion_result result = complete (argv[0], &word, &quote_char);

  std::string arg_prefix (argv[0], word - argv[0]);

  struct ui_out *uiout = current_uiout;

  if (result.number_matches > 0)
    uiout->field_fmt ("completion", "%s%s",
		      arg_prefix.c_str (), result.match_list[0]);

  {
    ui_out_emit_list completions_emitter (uiout, "matches");

    if (result.number_matches == 1)
      uiout->field_fmt (nullptr, "%s%s",
			arg_prefix.c_str (), result.match_list[0]);
    else
      {
	result.sort_match_list ();
	for (size_t i = 0; i < result.number_matches; i++)
	  uiout->field_fmt (nullptr, "%s%s",
			    arg_prefix.c_str (), result.match_list[i + 1]);
      }
  }
  uiout->field_string ("max_completions_reached",
		       (int) result.number_matches == max_completions ? "1" : "0");
}

/* Load progress.  */

void
mi_load_progress (const char *section_name, unsigned long sent_so_far,
		  unsigned long total_section, unsigned long total_sent,
		  unsigned long grand_total)
{
  using namespace std::chrono;
  static steady_clock::time_point last_update;
  static std::string previous_sect_name;
  bool new_section;
  struct ui_out *saved_uiout;

  /* Only an MI interpreter shows progress records.  */
  if (!current_interp_is_mi ())
    return;

  std::unique_ptr<ui_out> uiout
    (mi_out_new (current_interpreter ()->name ()).release ());
  if (uiout == nullptr)
    return;

  saved_uiout = current_uiout;
  current_uiout = uiout.get ();
  SCOPE_EXIT { current_uiout = saved_uiout; };

  ui_file *raw_stdout = mi_raw_stdout ();

  new_section = previous_sect_name != section_name;
  if (new_section)
    {
      previous_sect_name = section_name;

      if (current_token != nullptr)
	raw_stdout->puts (current_token);
      raw_stdout->puts ("+download");
      {
	ui_out_emit_tuple tuple_emitter (uiout.get (), nullptr);
	uiout->field_string ("section", section_name);
	uiout->field_signed ("section-size", total_section);
	uiout->field_signed ("total-size", grand_total);
      }
      mi_out_put (uiout.get (), raw_stdout);
      raw_stdout->puts ("\n");
      raw_stdout->flush ();
    }

  steady_clock::time_point time_now = steady_clock::now ();
  if (time_now - last_update > milliseconds (500))
    {
      last_update = time_now;
      if (current_token != nullptr)
	raw_stdout->puts (current_token);
      raw_stdout->puts ("+download");
      {
	ui_out_emit_tuple tuple_emitter (uiout.get (), nullptr);
	uiout->field_string ("section", section_name);
	uiout->field_signed ("section-sent", sent_so_far);
	uiout->field_signed ("section-size", total_section);
	uiout->field_signed ("total-sent", total_sent);
	uiout->field_signed ("total-size", grand_total);
      }
      mi_out_put (uiout.get (), raw_stdout);
      raw_stdout->puts ("\n");
      raw_stdout->flush ();
    }
}

void _initialize_mi_main ();
void
_initialize_mi_main ()
{
  set_show_commands mi_async_cmds
    = add_setshow_boolean_cmd ("mi-async", class_run,
			       &mi_async_1, _("\
Set whether MI asynchronous mode is enabled."), _("\
Show whether MI asynchronous mode is enabled."), _("\
Tells VORN whether MI should be in asynchronous mode."),
			       set_mi_async_command,
			       show_mi_async_command,
			       &setlist, &showlist);

  /* The old name of the setting.  */
  cmd_list_element *set_target_async_cmd
    = add_alias_cmd ("target-async", mi_async_cmds.set, class_run, 0,
		     &setlist);
  deprecate_cmd (set_target_async_cmd, "set mi-async");

  cmd_list_element *show_target_async_cmd
    = add_alias_cmd ("target-async", mi_async_cmds.show, class_run, 0,
		     &showlist);
  deprecate_cmd (show_target_async_cmd, "show mi-async");
}
