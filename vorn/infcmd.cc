// The execution commands and the checks they share, the settings of the
// process the next "run" starts, and the register listings.

#include "vorn/defs.h"
#include "vorn/infcmd.h"

#include <ctype.h>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/exec.h"
#include "vorn/event-top.h"
#include "vorn/typeprint.h"
#include "vorn/tid-parse.h"
#include "vorn/thread-fsm.h"
#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/parse.h"
#include "vorn/overlay.h"
#include "vorn/minsyms.h"
#include "vorn/linespec.h"
#include "vorn/interps.h"
#include "vorn/inline-frame.h"
#include "vorn/inf-loop.h"
#include "vorn/infrun.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symfile.h"
#include "vorn/target-descriptions.h"
#include "vorn/ui-out.h"
#include "vornsupport/scope-exit.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/reggroups.h"
#include "vorn/solib.h"
#include "vorn/skip.h"
#include "vorn/source.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-file.h"
#include "vorn/user-regs.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

/* The checks every execution command makes.  */

#define ERROR_NO_INFERIOR \
  if (!target_has_execution ()) \
    error (_("The program is not being run."));

vorn::unique_xmalloc_ptr<char>
strip_bg_char (const char *args, int *bg_char_p)
{
  const char *p;

  if (args == nullptr || *args == '\0')
    {
      *bg_char_p = 0;
      return nullptr;
    }

  p = args + strlen (args);
  if (p[-1] == '&')
    {
      p--;
      while (p > args && isspace (p[-1]))
	p--;

      *bg_char_p = 1;
      if (p != args)
	return vorn::unique_xmalloc_ptr<char> (savestring (args, p - args));
      else
	return vorn::unique_xmalloc_ptr<char> (nullptr);
    }

  *bg_char_p = 0;
  return make_unique_xstrdup (args);
}

void
ensure_not_tfind_mode ()
{
  if (get_traceframe_number () >= 0)
    error (_("Cannot execute this command while looking at trace frames."));
}

void
ensure_valid_thread ()
{
  if (inferior_ptid == null_ptid
      || inferior_thread ()->state == THREAD_EXITED)
    error (_("Cannot execute this command without a live selected thread."));
}

void
ensure_not_running ()
{
  if (inferior_thread ()->state == THREAD_RUNNING)
    error (_("Cannot execute this command while "
	     "the selected thread is running."));
}

/* The process the next "run" starts: arguments, working directory,
   terminal and environment, all held by the current inferior.  */

const std::string &
get_inferior_cwd ()
{
  return current_inferior ()->cwd ();
}

static void
set_args_value (const std::string &args)
{
  current_inferior ()->set_args (args);
}

static const std::string &
get_args_value ()
{
  return current_inferior ()->args ();
}

static void
set_cwd_value (const std::string &args)
{
  current_inferior ()->set_cwd (args);
}

static const std::string &
get_cwd_value ()
{
  return current_inferior ()->cwd ();
}

static void
show_cwd_command (struct ui_file *file, int from_tty,
		  struct cmd_list_element *c, const char *value)
{
  if (*value == '\0')
    vorn_printf (file,
		 _("\
You have not set the inferior's current working directory.\n\
The inferior will inherit VORN's cwd if native debugging, or the remote\n\
server's cwd if remote debugging.\n"));
  else
    vorn_printf (file,
		 _("Current working directory that will be used "
		   "when starting the inferior is \"%s\".\n"),
		 value);
}

static void
set_tty_value (const std::string &tty)
{
  current_inferior ()->set_tty (tty);
}

static const std::string &
get_tty_value ()
{
  return current_inferior ()->tty ();
}

static void
show_inferior_tty_command (struct ui_file *file, int from_tty,
			   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file,
	       _("Terminal for future runs of program being debugged "
		 "is \"%s\".\n"), value);
}

static void
environment_info (const char *var, int from_tty)
{
  if (var != nullptr)
    {
      const char *val = current_inferior ()->environment.get (var);

      if (val != nullptr)
	{
	  vorn_puts (var);
	  vorn_puts (" = ");
	  vorn_puts (val);
	  vorn_puts ("\n");
	}
      else
	{
	  vorn_puts ("Environment variable \"");
	  vorn_puts (var);
	  vorn_puts ("\" not defined.\n");
	}
    }
  else
    {
      char **envp = current_inferior ()->environment.envp ();

      for (int idx = 0; envp[idx] != nullptr; ++idx)
	{
	  vorn_puts (envp[idx]);
	  vorn_puts ("\n");
	}
    }
}

environment_assignment
parse_environment_assignment (const char *arg)
{
  if (arg == nullptr)
    error_no_arg (_("environment variable and value"));

  /* A blank ends the name only where no "=" follows right after the
     blanks: "FOO bar=baz" sets FOO, "FOO = bar" sets FOO too.  */
  const char *p = strchr (arg, '=');
  const char *val = strchr (arg, ' ');

  if (p != nullptr && val != nullptr)
    {
      if (val < p)
	{
	  while (*val == ' ')
	    val++;

	  if (p > val)
	    p = val - 1;
	}
    }
  else if (val != nullptr && p == nullptr)
    p = val;

  if (p == arg)
    error_no_arg (_("environment variable to set"));

  environment_assignment result;
  if (p == nullptr || p[1] == '\0')
    {
      result.null_value = true;
      if (p == nullptr)
	p = arg + strlen (arg);
    }
  else
    {
      result.null_value = false;
      val = p + 1;
      while (*val == ' ' || *val == '\t')
	val++;
      result.value = val;
    }

  while (p != arg && (p[-1] == ' ' || p[-1] == '\t'))
    p--;
  result.name.assign (arg, p - arg);
  return result;
}

static void
set_environment_command (const char *arg, int from_tty)
{
  environment_assignment assign = parse_environment_assignment (arg);

  if (assign.null_value)
    {
      vorn_printf (_("Setting environment variable "
		     "\"%s\" to null value.\n"),
		   assign.name.c_str ());
      current_inferior ()->environment.set (assign.name.c_str (), "");
    }
  else
    current_inferior ()->environment.set (assign.name.c_str (),
					  assign.value.c_str ());
}

static void
unset_environment_command (const char *var, int from_tty)
{
  if (var == nullptr)
    {
      /* Asked only of a user at a terminal; a script empties it.  */
      if (!from_tty || query (_("Delete all environment variables? ")))
	current_inferior ()->environment.clear ();
    }
  else
    current_inferior ()->environment.unset (var);
}

static const char path_var_name[] = "PATH";

static void
path_info (const char *args, int from_tty)
{
  vorn_puts ("Executable and object file path: ");
  const char *path = current_inferior ()->environment.get (path_var_name);
  vorn_puts (path != nullptr ? path : "");
  vorn_puts ("\n");
}

static void
path_command (const char *dirname, int from_tty)
{
  dont_repeat ();

  const char *env = current_inferior ()->environment.get (path_var_name);
  std::string exec_path = env != nullptr ? env : "";
  mod_path (dirname, exec_path);
  current_inferior ()->environment.set (path_var_name, exec_path.c_str ());
  if (from_tty)
    path_info (nullptr, from_tty);
}

/* The register listings.  */

/* Blanks after the text of BUF up to COLUMN, and at least one.  */

static void
pad_to_column (string_file &stream, int col)
{
  stream.putc (' ');
  const int size = stream.size ();
  if (size < col)
    stream.puts (n_spaces (col - size));
}

void
default_print_one_register_info (struct ui_file *file, const char *name,
				 struct value *val)
{
  struct type *regtype = value_type (val);
  int print_raw_format;
  string_file format_stream;
  enum tab_stops
    {
      value_column_1 = 15,
      value_column_2 = value_column_1 + 2 + 16 + 2,
    };

  format_stream.puts (name);
  pad_to_column (format_stream, value_column_1);

  print_raw_format = (value_entirely_available (val)
		      && !value_optimized_out (val));

  if (regtype->code () == TYPE_CODE_FLT
      || regtype->code () == TYPE_CODE_DECFLOAT)
    {
      struct value_print_options opts;
      vorn::array_view<const vorn_byte> valaddr
	= value_contents_for_printing (val);
      enum bfd_endian byte_order = type_byte_order (regtype);

      get_user_print_options (&opts);
      opts.deref_ref = true;

      common_val_print (val, &format_stream, 0, &opts, current_language);

      if (print_raw_format)
	{
	  pad_to_column (format_stream, value_column_2);
	  format_stream.puts ("(raw ");
	  print_hex_chars (&format_stream, valaddr.data (),
			   regtype->length (), byte_order, true);
	  format_stream.putc (')');
	}
    }
  else
    {
      struct value_print_options opts;

      get_formatted_print_options (&opts, 'x');
      opts.deref_ref = true;
      common_val_print (val, &format_stream, 0, &opts, current_language);

      if (print_raw_format && !regtype->is_vector ())
	{
	  pad_to_column (format_stream, value_column_2);
	  get_user_print_options (&opts);
	  opts.deref_ref = true;
	  common_val_print (val, &format_stream, 0, &opts, current_language);
	}
    }

  vorn_puts (format_stream.c_str (), file);
  vorn_printf (file, "\n");
}

void
default_print_registers_info (struct vornarch *vornarch,
			      struct ui_file *file, frame_info_ptr frame,
			      int regnum, int print_all)
{
  const int numregs = vornarch_num_cooked_regs (vornarch);

  for (int i = 0; i < numregs; i++)
    {
      if (regnum == -1)
	{
	  if (print_all)
	    {
	      if (!vornarch_register_reggroup_p (vornarch, i, all_reggroup))
		continue;
	    }
	  else if (!vornarch_register_reggroup_p (vornarch, i,
						  general_reggroup))
	    continue;
	}
      else if (i != regnum)
	continue;

      const char *name = vornarch_register_name (vornarch, i);
      /* A register without a name does not exist on this processor.  */
      if (name == nullptr || *name == '\0')
	continue;

      default_print_one_register_info (file, name,
				       value_of_register (i, frame));
    }
}

void
registers_info (const char *addr_exp, int fpregs)
{
  if (!target_has_registers ())
    error (_("The program has no registers now."));

  frame_info_ptr frame = get_selected_frame (nullptr);
  struct vornarch *vornarch = get_frame_arch (frame);

  if (addr_exp == nullptr)
    {
      vornarch_print_registers_info (vornarch, vorn_stdout, frame, -1,
				     fpregs);
      return;
    }

  while (*addr_exp != '\0')
    {
      const char *start;
      const char *end;

      addr_exp = skip_spaces (addr_exp);
      if (*addr_exp == '$')
	addr_exp++;
      if (isspace (*addr_exp) || *addr_exp == '\0')
	error (_("Missing register name"));

      start = addr_exp;
      while (*addr_exp != '\0' && !isspace (*addr_exp))
	addr_exp++;
      end = addr_exp;

      /* A register name, raw, pseudo or user.  */
      {
	int regnum = user_reg_map_name_to_regnum (vornarch, start,
						  end - start);

	if (regnum >= 0)
	  {
	    /* User registers never reach the architecture's listing.  */
	    if (regnum >= vornarch_num_cooked_regs (vornarch))
	      {
		struct value *regval = value_of_user_reg (regnum, frame);
		const char *regname
		  = user_reg_map_regnum_to_name (vornarch, regnum);

		default_print_one_register_info (vorn_stdout, regname,
						 regval);
	      }
	    else
	      vornarch_print_registers_info (vornarch, vorn_stdout, frame,
					     regnum, fpregs);
	    continue;
	  }
      }

      /* A register group, by the first group the word begins.  */
      {
	const struct reggroup *group = nullptr;
	for (const struct reggroup *g : vornarch_reggroups (vornarch))
	  if (strncmp (start, g->name (), end - start) == 0)
	    {
	      group = g;
	      break;
	    }

	if (group != nullptr)
	  {
	    for (int regnum = 0;
		 regnum < vornarch_num_cooked_regs (vornarch);
		 regnum++)
	      if (vornarch_register_reggroup_p (vornarch, regnum, group))
		vornarch_print_registers_info (vornarch, vorn_stdout, frame,
					       regnum, fpregs);
	    continue;
	  }
      }

      error (_("Invalid register `%.*s'"), (int) (end - start), start);
    }
}

static void
info_all_registers_command (const char *addr_exp, int from_tty)
{
  registers_info (addr_exp, 1);
}

static void
info_registers_command (const char *addr_exp, int from_tty)
{
  registers_info (addr_exp, 0);
}

/* Print every register of GROUP with the architecture's listing; false
   when the group has none.  */

static bool
print_reggroup_registers (struct vornarch *vornarch, frame_info_ptr frame,
			  const struct reggroup *group)
{
  bool printed_something = false;

  for (int regnum = 0; regnum < vornarch_num_cooked_regs (vornarch);
       regnum++)
    if (vornarch_register_reggroup_p (vornarch, regnum, group))
      {
	printed_something = true;
	vornarch_print_registers_info (vornarch, vorn_stdout, frame, regnum,
				       1);
      }
  return printed_something;
}

void
default_print_float_info (struct vornarch *vornarch, struct ui_file *file,
			  frame_info_ptr frame, const char *args)
{
  if (!print_reggroup_registers (vornarch, frame, float_reggroup))
    vorn_printf (file, "No floating-point info available for this "
		 "processor.\n");
}

static void
info_float_command (const char *args, int from_tty)
{
  if (!target_has_registers ())
    error (_("The program has no registers now."));

  frame_info_ptr frame = get_selected_frame (nullptr);
  struct vornarch *vornarch = get_frame_arch (frame);
  vornarch_print_float_info (vornarch, vorn_stdout, frame, args);
}

static void
info_vector_command (const char *args, int from_tty)
{
  if (!target_has_registers ())
    error (_("The program has no registers now."));

  frame_info_ptr frame = get_selected_frame (nullptr);
  struct vornarch *vornarch = get_frame_arch (frame);

  if (vornarch_print_vector_info_p (vornarch))
    vornarch_print_vector_info (vornarch, vorn_stdout, frame, args);
  else if (!print_reggroup_registers (vornarch, frame, vector_reggroup))
    vorn_printf (vorn_stdout, "No vector information\n");
}

/* Starting the program.  */

/* How run_command_1 starts the program.  */
enum run_how
{
  /* Run until something stops it.  */
  RUN_NORMAL,
  /* Stop at the beginning of the main procedure.  */
  RUN_STOP_AT_MAIN,
  /* Stop before the first instruction.  */
  RUN_STOP_AT_FIRST_INSN,
};

void
prepare_execution_command (struct target_ops *target, int background)
{
  if (background)
    {
      if (!target_can_async_p (target))
	error (_("Asynchronous execution not supported on this target."));
    }
  else
    {
      /* Standard input is not read until the command is done.  */
      all_uis_on_sync_execution_starting ();
    }
}

/* The breakpoint "start" stops at: the main procedure, in the started
   inferior only, with the current language's equality operator.  */

std::string
start_breakpoint_spec (const char *main, enum language lang, int infnum)
{
  const char *op = (lang == language_m2 || lang == language_pascal
		    || lang == language_ada) ? "=" : "==";
  return string_printf ("-qualified %s if $_inferior %s %d", main, op,
			infnum);
}

/* The old process of the current inferior goes before a new one starts;
   only a user at a terminal is asked.  */

static void
kill_if_already_running (int from_tty)
{
  if (inferior_ptid != null_ptid && target_has_execution ())
    {
      target_require_runnable ();

      if (from_tty
	  && !query (_("The program being debugged has been started already.\n"
		      "Start it from the beginning? ")))
	error (_("Program not restarted."));
      target_kill ();
    }
}

static void
run_command_1 (const char *args, int from_tty, enum run_how run_how)
{
  struct ui_out *uiout = current_uiout;
  int async_exec;

  dont_repeat ();

  scoped_disable_commit_resumed disable_commit_resumed ("running");

  kill_if_already_running (from_tty);

  init_wait_for_inferior ();
  clear_breakpoint_hit_counts ();

  /* The old process's state goes, and files that changed on disk are
     read again.  */
  target_pre_inferior (from_tty);
  reopen_exec_file ();
  reread_symbols (from_tty);

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (args, &async_exec);
  args = stripped.get ();

  target_ops *run_target = find_run_target ();

  prepare_execution_command (run_target, async_exec);

  if (non_stop && !run_target->supports_non_stop ())
    error (_("The target does not support running in non-stop mode."));

  if (run_how == RUN_STOP_AT_MAIN)
    {
      /* The condition keeps other inferiors that run the same program
	 from stopping there.  */
      std::string arg
	= start_breakpoint_spec (main_name (), current_language->la_language,
				 current_inferior ()->num);
      tbreak_command (arg.c_str (), 0);
    }

  const char *exec_file = get_exec_file (0);

  if (args != nullptr)
    current_inferior ()->set_args (args);

  if (from_tty)
    {
      uiout->field_string (nullptr, "Starting program");
      uiout->text (": ");
      if (exec_file != nullptr)
	uiout->field_string ("execfile", exec_file, file_name_style.style ());
      uiout->spaces (1);
      uiout->field_string ("infargs", current_inferior ()->args ());
      uiout->text ("\n");
      uiout->flush ();
    }

  run_target->create_inferior (exec_file, current_inferior ()->args (),
			       current_inferior ()->environment.envp (),
			       from_tty);
  /* From here on the inferior's own process target serves it.  */
  run_target = nullptr;

  infrun_debug_show_threads ("immediately after create_process");

  /* Should the set-up fail, the new threads are shown stopped, so that
     the user can go on from there.  */
  inferior *inf = current_inferior ();
  process_stratum_target *finish_target
    = non_stop ? inf->process_target () : nullptr;
  ptid_t finish_ptid = non_stop ? ptid_t (inf->pid) : minus_one_ptid;
  auto finish_state = make_scope_exit ([&] ()
    {
      finish_thread_state (finish_target, finish_ptid);
    });

  post_create_inferior (0);

  if (run_how == RUN_STOP_AT_FIRST_INSN)
    {
      /* The first resume reports this stop at once, before any
	 instruction runs.  */
      thread_info *thr = inferior_thread ();
      target_waitstatus ws;
      ws.set_stopped (VORN_SIGNAL_0);
      thr->set_pending_waitstatus (ws);
    }

  proceed (regcache_read_pc (get_current_regcache ()), VORN_SIGNAL_0);

  finish_state.release ();

  disable_commit_resumed.reset_and_commit ();
}

static void
run_command (const char *args, int from_tty)
{
  run_command_1 (args, from_tty, RUN_NORMAL);
}

static void
start_command (const char *args, int from_tty)
{
  /* Without symbols there is no main procedure; nothing is killed.  */
  if (!have_minimal_symbols ())
    error (_("No symbol table loaded.  Use the \"file\" command."));

  run_command_1 (args, from_tty, RUN_STOP_AT_MAIN);
}

static void
starti_command (const char *args, int from_tty)
{
  run_command_1 (args, from_tty, RUN_STOP_AT_FIRST_INSN);
}

void
post_create_inferior (int from_tty)
{
  /* The debugger prints again while the program is set up.  */
  target_terminal::ours_for_output ();

  infrun_debug_show_threads ("threads in the newly created inferior");

  /* The target may describe registers the executable's architecture
     lacks (an XSAVE feature mask, say).  */
  target_find_description ();

  /* The frames of a new process are unknown.  */
  reinit_frame_cache ();

  if (inferior_ptid != null_ptid)
    {
      thread_info *thr = inferior_thread ();

      thr->clear_stop_pc ();
      try
	{
	  regcache *rc = get_thread_regcache (thr);
	  thr->set_stop_pc (regcache_read_pc (rc));
	}
      catch (const vorn_exception_error &ex)
	{
	  /* A core file may have no registers.  */
	  if (ex.error != NOT_AVAILABLE_ERROR)
	    throw;
	}
    }

  if (current_program_space->exec_bfd () != nullptr)
    {
      const unsigned solib_add_generation
	= current_program_space->solib_add_generation;

      scoped_restore restore_in_initial_library_scan
	= make_scoped_restore (&current_inferior ()->in_initial_library_scan,
			       true);

      solib_create_inferior_hook (from_tty);

      /* A hook that read no libraries (a core file) leaves it to us.  */
      if (current_program_space->solib_add_generation
	  == solib_add_generation)
	{
	  if (info_verbose)
	    warning (_("platform-specific solib_create_inferior_hook did "
		       "not load initial shared libraries."));

	  if (!vornarch_has_global_solist (target_vornarch ()))
	    solib_add (nullptr, 0, auto_solib_add);
	}
    }

  /* Watchpoints set before the program ran may become hardware ones
     now.  */
  breakpoint_re_set ();

  vorn::observers::inferior_created.notify (current_inferior ());
}

/* Killing and detaching.  */

static void
kill_command (const char *arg, int from_tty)
{
  if (inferior_ptid == null_ptid)
    error (_("The program is not being run."));
  if (!query (_("Kill the program being debugged? ")))
    error (_("Not confirmed."));

  /* Named before the process is gone.  */
  inferior *inf = current_inferior ();
  int infnum = inf->num;
  std::string pid_str = target_pid_to_str (ptid_t (inf->pid));

  target_kill ();
  bfd_cache_close_all ();

  if (print_inferior_events)
    vorn_printf (_("[Inferior %d (%s) killed]\n"), infnum, pid_str.c_str ());
}

void
detach_command (const char *args, int from_tty)
{
  dont_repeat ();

  if (inferior_ptid == null_ptid)
    error (_("The program is not being run."));

  scoped_disable_commit_resumed disable_commit_resumed ("detaching");

  query_if_trace_running (from_tty);
  disconnect_tracing ();

  /* The detach may pop the target; the reference keeps it alive until
     the command is done with it.  */
  process_stratum_target *proc_target_ptr
    = current_inferior ()->process_target ();
  target_ops_ref proc_target = target_ops_ref::new_reference (proc_target_ptr);

  /* Read before the target may go.  */
  const bool was_non_stop_p = target_is_non_stop_p ();

  target_detach (current_inferior (), from_tty);

  /* The breakpoint state of the detached process goes here, not in the
     target's detach, which also lets fork children go whose breakpoints
     move to them.  */
  breakpoint_init_inferior (inf_exited);

  if (!vornarch_has_global_solist (current_inferior ()->vornarch))
    no_shared_libraries (nullptr, from_tty);

  /* The threads of the target that the user had left running run on.  */
  if (!was_non_stop_p)
    restart_after_all_stop_detach (proc_target_ptr);

  disable_commit_resumed.reset_and_commit ();
}

static void
disconnect_command (const char *args, int from_tty)
{
  dont_repeat ();
  query_if_trace_running (from_tty);
  disconnect_tracing ();
  target_disconnect (args, from_tty);
  no_shared_libraries (nullptr, from_tty);
  init_thread_list ();
}

/* Stepping and continuing.  */

/* The state machine of "step", "next", "stepi" and "nexti": each stop at
   the end of a stepping range uses up one of COUNT, and the next step is
   prepared until none is left.  */

struct step_command_fsm : public thread_fsm
{
  /* Steps still to make, the current one included.  */
  int count = 0;

  /* Step over calls ("next", "nexti").  */
  int skip_subroutines = 0;

  /* Step by instruction ("stepi", "nexti").  */
  int single_inst = 0;

  explicit step_command_fsm (struct interp *cmd_interp)
    : thread_fsm (cmd_interp)
  {
  }

  void clean_up (struct thread_info *thread) override;
  bool should_stop (struct thread_info *thread) override;
  enum async_reply_reason do_async_reply_reason () override;
};

static void
step_command_fsm_prepare (struct step_command_fsm *sm, int skip_subroutines,
			  int single_inst, int count, struct thread_info *thread)
{
  sm->skip_subroutines = skip_subroutines;
  sm->single_inst = single_inst;
  sm->count = count;

  /* A longjmp out of the stepped code is caught, except by "stepi",
     which stops after one instruction anyway.  */
  if (!single_inst || skip_subroutines)
    set_longjmp_breakpoint (thread, get_frame_id (get_current_frame ()));

  thread->control.stepping_command = 1;
}

static int prepare_one_step (thread_info *, struct step_command_fsm *sm);

static void
step_1 (int skip_subroutines, int single_inst, const char *count_string)
{
  int count;
  int async_exec;
  struct thread_info *thr;
  struct step_command_fsm *step_sm;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  vorn::unique_xmalloc_ptr<char> stripped
    = strip_bg_char (count_string, &async_exec);
  count_string = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  count = count_string != nullptr ? parse_and_eval_long (count_string) : 1;

  clear_proceed_status (1);

  thr = inferior_thread ();
  step_sm = new step_command_fsm (command_interp ());
  thr->set_thread_fsm (std::unique_ptr<thread_fsm> (step_sm));

  step_command_fsm_prepare (step_sm, skip_subroutines,
			    single_inst, count, thr);

  if (!prepare_one_step (thr, step_sm))
    proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
  else
    {
      /* Nothing to resume: the count was not positive, or the step only
	 entered an inlined function.  */
      int proceeded;

      thr->thread_fsm ()->clean_up (thr);
      proceeded = normal_stop ();
      if (!proceeded)
	inferior_event_handler (INF_EXEC_COMPLETE);
      all_uis_check_sync_execution_done ();
    }
}

bool
step_command_fsm::should_stop (struct thread_info *tp)
{
  if (tp->control.stop_step)
    {
      /* One step done; prepare the next, if any.  */
      --count;
      if (count > 0)
	return prepare_one_step (tp, this);

      set_finished ();
    }

  /* A breakpoint, a signal or the like ends the command unfinished.  */
  return true;
}

void
step_command_fsm::clean_up (struct thread_info *thread)
{
  if (!single_inst || skip_subroutines)
    delete_longjmp_breakpoint (thread->global_num);
}

enum async_reply_reason
step_command_fsm::do_async_reply_reason ()
{
  return EXEC_ASYNC_END_STEPPING_RANGE;
}

/* Record in TP, the current thread, where a step starts: the frame, its
   line and its function.  */

static void
set_step_frame (thread_info *tp)
{
  vorn_assert (inferior_ptid == tp->ptid);

  frame_info_ptr frame = get_current_frame ();

  symtab_and_line sal = find_frame_sal (frame);
  set_step_info (tp, frame, sal);

  CORE_ADDR pc = get_frame_pc (frame);
  tp->control.step_start_function = find_pc_function (pc);
}

/* Set up the next step of SM on TP: false when the thread must be
   resumed for it, true when the command is finished without resuming.  */

static int
prepare_one_step (thread_info *tp, struct step_command_fsm *sm)
{
  vorn_assert (inferior_ptid == tp->ptid);

  if (sm->count > 0)
    {
      frame_info_ptr frame = get_current_frame ();

      set_step_frame (tp);

      if (!sm->single_inst)
	{
	  CORE_ADDR pc;

	  /* Stepping into an inlined call site that is hidden at this pc
	     enters it without running the program.  */
	  if (!sm->skip_subroutines
	      && inline_skipped_frames (tp) > 0)
	    {
	      ptid_t resume_ptid;
	      const char *fn = nullptr;
	      symtab_and_line sal;
	      struct symbol *sym;

	      /* The program counts as having run.  */
	      resume_ptid = user_visible_resume_ptid (1);
	      set_running (tp->inf->process_target (), resume_ptid, true);

	      step_into_inline_frame (tp);

	      frame = get_current_frame ();
	      sal = find_frame_sal (frame);
	      sym = get_frame_function (frame);

	      if (sym != nullptr)
		fn = sym->print_name ();

	      if (sal.line == 0
		  || !function_name_is_marked_for_skip (fn, sal))
		{
		  sm->count--;
		  return prepare_one_step (tp, sm);
		}
	    }

	  pc = get_frame_pc (frame);
	  find_pc_line_pc_range (pc,
				 &tp->control.step_range_start,
				 &tp->control.step_range_end);

	  /* An inlined function still hidden here ends the range at its
	     block's end.  */
	  if (inline_skipped_frames (tp) > 0)
	    {
	      symbol *sym = inline_skipped_symbol (tp);
	      if (sym != nullptr && sym->aclass () == LOC_BLOCK)
		{
		  const block *block = sym->value_block ();
		  if (block->end () < tp->control.step_range_end)
		    tp->control.step_range_end = block->end ();
		}
	    }

	  tp->control.may_range_step = 1;

	  /* No line information: with "step-mode" on, one instruction;
	     otherwise the whole function.  */
	  if (tp->control.step_range_end == 0 && step_stop_if_no_debug)
	    {
	      tp->control.step_range_start = tp->control.step_range_end = 1;
	      tp->control.may_range_step = 0;
	    }
	  else if (tp->control.step_range_end == 0)
	    {
	      const char *name;

	      if (!find_pc_partial_function (pc, &name,
					     &tp->control.step_range_start,
					     &tp->control.step_range_end))
		error (_("Cannot find bounds of current function"));

	      target_terminal::ours_for_output ();
	      vorn_printf (_("Single stepping until exit from function %s,"
			     "\nwhich has no line number information.\n"),
			   name);
	    }
	}
      else
	{
	  /* One instruction.  */
	  tp->control.step_range_start = tp->control.step_range_end = 1;
	  if (!sm->skip_subroutines)
	    /* Not even functions without line numbers are stepped
	       over.  */
	    tp->control.step_over_calls = STEP_OVER_NONE;
	}

      if (sm->skip_subroutines)
	tp->control.step_over_calls = STEP_OVER_ALL;

      return 0;
    }

  /* Done.  */
  sm->set_finished ();
  return 1;
}

static void
step_command (const char *count_string, int from_tty)
{
  step_1 (0, 0, count_string);
}

static void
next_command (const char *count_string, int from_tty)
{
  step_1 (1, 0, count_string);
}

static void
stepi_command (const char *count_string, int from_tty)
{
  step_1 (0, 1, count_string);
}

static void
nexti_command (const char *count_string, int from_tty)
{
  step_1 (1, 1, count_string);
}

/* Resume one stopped thread of the "continue -a" walk.  */

static int
proceed_thread_callback (struct thread_info *thread, void *arg)
{
  /* Running and exited threads are left alone.  */
  if (thread->state != THREAD_STOPPED)
    return 0;

  if (!thread->inf->has_execution ())
    return 0;

  switch_to_thread (thread);
  clear_proceed_status (0);
  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
  return 0;
}

static void
ensure_process_is_running ()
{
  ERROR_NO_INFERIOR;
}

void
continue_1 (int all_threads)
{
  ensure_process_is_running ();
  ensure_not_tfind_mode ();

  if (non_stop && all_threads)
    {
      /* Every stopped thread of every inferior.  */
      scoped_restore_current_thread restore_thread;
      scoped_disable_commit_resumed disable_commit_resumed
	("continue all threads in non-stop");

      iterate_over_threads (proceed_thread_callback, nullptr);

      if (current_ui->prompt_state == PROMPT_BLOCKED)
	{
	  /* The command waits: the program gets the terminal.  */
	  target_terminal::inferior ();
	}

      disable_commit_resumed.reset_and_commit ();
    }
  else
    {
      ensure_valid_thread ();
      ensure_not_running ();
      clear_proceed_status (0);
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
    }
}

/* "continue [N]", "continue -a".  */

static void
continue_command (const char *args, int from_tty)
{
  int async_exec;
  bool all_threads_p = false;

  ERROR_NO_INFERIOR;

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (args, &async_exec);
  args = stripped.get ();

  if (args != nullptr && startswith (args, "-a"))
    {
      all_threads_p = true;
      args += sizeof ("-a") - 1;
      if (*args == '\0')
	args = nullptr;
    }

  if (!non_stop && all_threads_p)
    error (_("`-a' is meaningless in all-stop mode."));

  if (args != nullptr && all_threads_p)
    error (_("Can't resume all threads and specify "
	     "proceed count simultaneously."));

  /* The count is an ignore count of the breakpoints the thread stopped
     at.  */
  if (args != nullptr)
    {
      bpstat *bs = nullptr;
      int num, stat;
      int stopped = 0;
      struct thread_info *tp;

      if (non_stop)
	tp = inferior_thread ();
      else
	{
	  process_stratum_target *last_target;
	  ptid_t last_ptid;

	  get_last_target_status (&last_target, &last_ptid, nullptr);
	  tp = last_target != nullptr
	       ? find_thread_ptid (last_target, last_ptid) : nullptr;
	}
      if (tp != nullptr)
	bs = tp->control.stop_bpstat;

      while ((stat = bpstat_num (&bs, &num)) != 0)
	if (stat > 0)
	  {
	    set_ignore_count (num,
			      parse_and_eval_long (args) - 1,
			      from_tty);
	    /* "Continuing." follows on the same line.  */
	    if (from_tty)
	      vorn_printf ("  ");
	    stopped = 1;
	  }

      if (!stopped && from_tty)
	vorn_printf
	  ("Not stopped at any breakpoint; argument ignored.\n");
    }

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();

  if (!non_stop || !all_threads_p)
    {
      ensure_valid_thread ();
      ensure_not_running ();
    }

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  if (from_tty)
    vorn_printf (_("Continuing.\n"));

  continue_1 (all_threads_p);
}

/* Stop the threads PTID of the current inferior's process target, as a
   requested stop.  */

static void
stop_current_target_threads_ns (ptid_t ptid)
{
  target_stop (ptid);

  set_stop_requested (current_inferior ()->process_target (), ptid, true);
}

void
interrupt_target_1 (bool all_threads)
{
  scoped_disable_commit_resumed disable_commit_resumed ("interrupting");

  if (non_stop)
    {
      if (all_threads)
	{
	  scoped_restore_current_thread restore_thread;

	  for (auto &inf : inferior_list)
	    {
	      switch_to_inferior_no_thread (inf.get ());
	      stop_current_target_threads_ns (minus_one_ptid);
	    }
	}
      else
	stop_current_target_threads_ns (inferior_ptid);
    }
  else
    target_interrupt ();

  disable_commit_resumed.reset_and_commit ();
}

static void
interrupt_command (const char *args, int from_tty)
{
  if (target_can_async_p ())
    {
      int all_threads = 0;

      dont_repeat ();

      if (args != nullptr && startswith (args, "-a"))
	all_threads = 1;

      interrupt_target_1 (all_threads);
    }
}

/* Finish, until, advance, jump and signal.  */

/* "set print finish".  */
static bool print_finish = true;

static void
show_print_finish (struct ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("\
Printing of return value after `finish' is %s.\n"),
	       value);
}

/* The state machine of "finish".  */

struct finish_command_fsm : public thread_fsm
{
  /* The momentary breakpoint at the return address.  */
  breakpoint_up breakpoint;

  /* The function being finished; null when none covers the frame's pc,
     and for an inlined frame.  */
  symbol *function = nullptr;

  /* The returned value, once finished.  */
  struct return_value_info return_value_info {};

  /* Where the function's structure return buffer is, or 0.  */
  CORE_ADDR return_buf = 0;

  explicit finish_command_fsm (struct interp *cmd_interp)
    : thread_fsm (cmd_interp)
  {
  }

  bool should_stop (struct thread_info *thread) override;
  void clean_up (struct thread_info *thread) override;
  struct return_value_info *return_value () override;
  enum async_reply_reason do_async_reply_reason () override;
};

struct value *
get_return_value (struct symbol *func_symbol, struct value *function)
{
  regcache *stop_regs = get_current_regcache ();
  struct vornarch *vornarch = stop_regs->arch ();
  struct value *value;

  struct type *func_type = check_typedef (value_type (function));

  struct type *value_type
    = check_typedef (func_symbol->type ()->target_type ());
  vorn_assert (value_type->code () != TYPE_CODE_VOID);

  if (is_nocall_function (func_type))
    {
      warning (_("Function '%s' does not follow the target calling "
		 "convention, cannot determine its returned value."),
	       func_symbol->print_name ());

      return nullptr;
    }

  switch (vornarch_return_value (vornarch, function, value_type,
				 nullptr, nullptr, nullptr))
    {
    case RETURN_VALUE_REGISTER_CONVENTION:
    case RETURN_VALUE_ABI_RETURNS_ADDRESS:
    case RETURN_VALUE_ABI_PRESERVES_ADDRESS:
      value = allocate_value (value_type);
      vornarch_return_value (vornarch, function, value_type, stop_regs,
			     value_contents_raw (value).data (), nullptr);
      break;
    case RETURN_VALUE_STRUCT_CONVENTION:
      value = nullptr;
      break;
    default:
      internal_error (_("bad switch"));
    }

  return value;
}

static void
print_return_value_1 (struct ui_out *uiout, struct return_value_info *rv)
{
  if (rv->type == nullptr
      || check_typedef (rv->type)->code () == TYPE_CODE_VOID)
    return;

  try
    {
      if (rv->value != nullptr)
	{
	  uiout->text ("Value returned is ");
	  uiout->field_fmt ("vorn-result-var", "$%d",
			    rv->value_history_index);
	  uiout->text (" = ");

	  if (print_finish)
	    {
	      struct value_print_options opts;
	      string_file stb;

	      get_user_print_options (&opts);
	      value_print (rv->value, &stb, &opts);
	      uiout->field_stream ("return-value", stb);
	    }
	  else
	    uiout->field_string ("return-value", _("<not displayed>"),
				 metadata_style.style ());
	  uiout->text ("\n");
	}
      else
	{
	  std::string type_name = type_to_string (rv->type);
	  uiout->text ("Value returned has type: ");
	  uiout->field_string ("return-type", type_name);
	  uiout->text (".");
	  uiout->text (" Cannot determine contents\n");
	}
    }
  catch (const vorn_exception &ex)
    {
      /* The stop report goes on.  */
      exception_print (vorn_stdout, ex);
    }
}

void
print_return_value (struct ui_out *uiout, struct return_value_info *rv)
{
  print_return_value_1 (uiout, rv);
}

bool
finish_command_fsm::should_stop (struct thread_info *tp)
{
  struct return_value_info *rv = &return_value_info;

  if (function != nullptr
      && bpstat_find_breakpoint (tp->control.stop_bpstat,
				 breakpoint.get ()) != nullptr)
    {
      /* The function returned.  */
      set_finished ();

      rv->type = function->type ()->target_type ();
      if (rv->type == nullptr)
	internal_error (_("finish_command: function has no target type"));

      if (check_typedef (rv->type)->code () != TYPE_CODE_VOID)
	{
	  struct value *func;

	  func = read_var_value (function, nullptr, get_current_frame ());

	  if (return_buf != 0)
	    /* The returned object is where the caller's buffer is.  */
	    rv->value = value_at (rv->type, return_buf);
	  else
	    rv->value = get_return_value (function, func);

	  if (rv->value != nullptr)
	    rv->value_history_index = record_latest_value (rv->value);
	}
    }
  else if (tp->control.stop_step)
    {
      /* An inlined frame finished, or a backward finish arrived.  */
      set_finished ();
    }

  return true;
}

void
finish_command_fsm::clean_up (struct thread_info *thread)
{
  breakpoint.reset ();
  delete_longjmp_breakpoint (thread->global_num);
}

struct return_value_info *
finish_command_fsm::return_value ()
{
  return &return_value_info;
}

enum async_reply_reason
finish_command_fsm::do_async_reply_reason ()
{
  if (execution_direction == EXEC_REVERSE)
    return EXEC_ASYNC_END_STEPPING_RANGE;
  else
    return EXEC_ASYNC_FUNCTION_FINISHED;
}

/* Run back to the call of the selected frame's function.  */

static void
finish_backward (struct finish_command_fsm *sm)
{
  struct symtab_and_line sal;
  struct thread_info *tp = inferior_thread ();
  frame_info_ptr frame = get_selected_frame (nullptr);
  CORE_ADDR pc;
  CORE_ADDR func_addr;

  pc = get_frame_pc (frame);

  if (find_pc_partial_function (pc, nullptr, &func_addr, nullptr) == 0)
    error (_("Cannot find bounds of current function"));

  sal = find_pc_line (func_addr, 0);

  tp->control.proceed_to_finish = 1;

  if (sal.pc != pc)
    {
      struct vornarch *vornarch = get_frame_arch (frame);

      /* To the function's start, from which one more step back reaches
	 the caller.  The start is bound to the selected frame: the run
	 backward meets the starts of the frames below it, and of calls
	 it made earlier, a recursion of the same function among them,
	 first.  */
      symtab_and_line sr_sal;
      sr_sal.pc = sal.pc;
      sr_sal.pspace = get_frame_program_space (frame);
      insert_step_resume_breakpoint_at_sal (vornarch, sr_sal,
					    get_stack_frame_id (frame));

      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
    }
  else
    {
      /* At the start already: one instruction back into the caller.  */
      tp->control.step_range_start = tp->control.step_range_end = 1;
      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
    }
}

/* Run until FRAME, the caller, is reached again.  */

static void
finish_forward (struct finish_command_fsm *sm, frame_info_ptr frame)
{
  struct frame_id frame_id = get_frame_id (frame);
  struct vornarch *vornarch = get_frame_arch (frame);
  struct symtab_and_line sal;
  struct thread_info *tp = inferior_thread ();

  sal = find_pc_line (get_frame_pc (frame), 0);
  sal.pc = get_frame_pc (frame);

  sm->breakpoint = set_momentary_breakpoint (vornarch, sal,
					     get_stack_frame_id (frame),
					     bp_finish);

  set_longjmp_breakpoint (tp, frame_id);

  /* The stepping decisions read it.  */
  tp->control.proceed_to_finish = 1;

  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
}

/* FRAME, or the first frame above it whose return address can take a
   breakpoint and that is not a tail call.  */

static frame_info_ptr
skip_finish_frames (frame_info_ptr frame)
{
  frame_info_ptr start;

  do
    {
      start = frame;

      frame = skip_tailcall_frames (frame);
      if (frame == nullptr)
	break;

      frame = skip_unwritable_frames (frame);
      if (frame == nullptr)
	break;
    }
  while (start != frame);

  return frame;
}

static void
finish_command (const char *arg, int from_tty)
{
  frame_info_ptr frame;
  int async_exec;
  struct finish_command_fsm *sm;
  struct thread_info *tp;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (arg, &async_exec);
  arg = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  if (arg != nullptr)
    error (_("The \"finish\" command does not take any arguments."));

  frame = get_prev_frame (get_selected_frame (_("No selected frame.")));
  if (frame == nullptr)
    error (_("\"finish\" not meaningful in the outermost frame."));

  clear_proceed_status (0);

  tp = inferior_thread ();

  sm = new finish_command_fsm (command_interp ());

  tp->set_thread_fsm (std::unique_ptr<thread_fsm> (sm));

  /* Finishing an inlined frame is a step to its caller.  */
  if (get_frame_type (get_selected_frame (_("No selected frame.")))
      == INLINE_FRAME)
    {
      struct symtab_and_line empty_sal;

      set_step_info (tp, frame, empty_sal);
      tp->control.step_range_start = get_frame_pc (frame);
      tp->control.step_range_end = tp->control.step_range_start;
      tp->control.step_over_calls = STEP_OVER_ALL;

      if (from_tty)
	{
	  vorn_printf (_("Run till exit from "));
	  print_stack_frame (get_selected_frame (_("No selected frame.")), 1,
			     LOCATION);
	}

      proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
      return;
    }

  sm->function = find_pc_function (get_frame_pc (get_selected_frame (nullptr)));

  if (sm->function != nullptr)
    {
      /* The return convention tells where a structure comes back.  */
      struct type *val_type
	= check_typedef (sm->function->type ()->target_type ());

      if (val_type != nullptr && val_type->code () != TYPE_CODE_VOID)
	{
	  frame_info_ptr selected = get_selected_frame (nullptr);
	  struct value *func = read_var_value (sm->function, nullptr,
					      selected);
	  struct vornarch *arch = get_frame_arch (selected);

	  if (vornarch_return_value (arch, func, val_type, nullptr, nullptr,
				     nullptr)
	      == RETURN_VALUE_STRUCT_CONVENTION)
	    sm->return_buf = vornarch_get_return_buf_addr (arch, val_type,
							   selected);
	}
    }

  if (from_tty)
    {
      if (execution_direction == EXEC_REVERSE)
	vorn_printf (_("Run back to call of "));
      else
	{
	  if (sm->function != nullptr && TYPE_NO_RETURN (sm->function->type ())
	      && !query (_("warning: Function %s does not return normally.\n"
			   "Try to finish anyway? "),
			 sm->function->print_name ()))
	    error (_("Not confirmed."));
	  vorn_printf (_("Run till exit from "));
	}

      print_stack_frame (get_selected_frame (_("No selected frame.")), 1,
			 LOCATION);
    }

  if (execution_direction == EXEC_REVERSE)
    finish_backward (sm);
  else
    {
      frame = skip_finish_frames (frame);

      if (frame == nullptr)
	error (_("Cannot find the caller frame."));

      finish_forward (sm, frame);
    }
}

/* The state machine of "until" without an argument.  */

struct until_next_fsm : public thread_fsm
{
  /* The global number of the thread.  */
  int thread;

  until_next_fsm (struct interp *cmd_interp, int thread)
    : thread_fsm (cmd_interp),
      thread (thread)
  {
  }

  bool should_stop (struct thread_info *thr) override;
  void clean_up (struct thread_info *thread) override;
  enum async_reply_reason do_async_reply_reason () override;
};

bool
until_next_fsm::should_stop (struct thread_info *tp)
{
  if (tp->control.stop_step)
    set_finished ();

  return true;
}

void
until_next_fsm::clean_up (struct thread_info *thread)
{
  delete_longjmp_breakpoint (thread->global_num);
}

enum async_reply_reason
until_next_fsm::do_async_reply_reason ()
{
  return EXEC_ASYNC_END_STEPPING_RANGE;
}

/* Step past the current line, stepping over calls and not going back to
   the function's earlier lines (the head of a loop).  */

static void
until_next_command (int from_tty)
{
  frame_info_ptr frame;
  CORE_ADDR pc;
  struct symbol *func;
  struct symtab_and_line sal;
  struct thread_info *tp = inferior_thread ();
  int thread = tp->global_num;

  clear_proceed_status (0);
  set_step_frame (tp);

  frame = get_current_frame ();

  pc = get_frame_pc (frame);
  func = find_pc_function (pc);

  if (func == nullptr)
    {
      bound_minimal_symbol msymbol = lookup_minimal_symbol_by_pc (pc);

      if (msymbol.minsym == nullptr)
	error (_("Execution is not within a known function."));

      tp->control.step_range_start = msymbol.value_address ();
      /* The end is exclusive.  */
      tp->control.step_range_end = pc + 1;
    }
  else
    {
      sal = find_pc_line (pc, 0);

      tp->control.step_range_start = func->value_block ()->entry_pc ();
      tp->control.step_range_end = sal.end;

      /* Entries of the same line that are no statement boundaries still
	 belong to it.  */
      const struct linetable *linetable
	= sal.symtab != nullptr ? sal.symtab->linetable () : nullptr;
      if (linetable != nullptr)
	for (int i = 0; i < linetable->nitems; i++)
	  {
	    const linetable_entry &entry = linetable->item[i];
	    if (entry.pc != tp->control.step_range_end)
	      continue;
	    if (entry.line != sal.line || entry.is_stmt)
	      break;

	    /* This entry ends where the next one starts.  */
	    CORE_ADDR next_end = 0;
	    for (int j = i + 1; j < linetable->nitems; j++)
	      if (linetable->item[j].pc > entry.pc)
		{
		  next_end = linetable->item[j].pc;
		  break;
		}
	    if (next_end == 0)
	      break;
	    tp->control.step_range_end = next_end;
	  }
    }

  tp->control.may_range_step = 1;

  tp->control.step_over_calls = STEP_OVER_ALL;

  set_longjmp_breakpoint (tp, get_frame_id (frame));
  auto lj_deleter = make_scope_exit ([thread] ()
    {
      delete_longjmp_breakpoint (thread);
    });

  tp->set_thread_fsm (std::unique_ptr<thread_fsm>
		      (new until_next_fsm (command_interp (), tp->global_num)));
  lj_deleter.release ();

  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
}

static void
until_command (const char *arg, int from_tty)
{
  int async_exec;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (arg, &async_exec);
  arg = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  if (arg != nullptr)
    until_break_command (arg, from_tty, 0);
  else
    until_next_command (from_tty);
}

static void
advance_command (const char *arg, int from_tty)
{
  int async_exec;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  if (arg == nullptr)
    error_no_arg (_("a location"));

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (arg, &async_exec);
  arg = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  /* A lone "&" leaves no location: the breakpoint layer reports it.  */
  until_break_command (arg, from_tty, 1);
}

static void
jump_command (const char *arg, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();
  CORE_ADDR addr;
  struct symbol *fn;
  struct symbol *sfn;
  int async_exec;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (arg, &async_exec);
  arg = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  if (!arg)
    error_no_arg (_("starting address"));

  std::vector<symtab_and_line> sals
    = decode_line_with_last_displayed (arg, DECODE_LINE_FUNFIRSTLINE);
  if (sals.size () != 1)
    error (_("Unreasonable jump request"));

  symtab_and_line &sal = sals[0];

  if (sal.symtab == nullptr && sal.pc == 0)
    error (_("No source file has been specified."));

  /* A line without an address yet gets its first.  */
  if (sal.pc == 0 && sal.symtab != nullptr
      && !find_line_pc (sal.symtab, sal.line, &sal.pc))
    error (_("Line %d is out of range for \"%s\"."), sal.line,
	   symtab_to_filename_for_display (sal.symtab));

  /* Leaving the current function is asked first.  */
  fn = get_frame_function (get_current_frame ());
  sfn = find_pc_function (sal.pc);
  if (fn != nullptr && sfn != fn)
    {
      if (!query (_("Line %d is not in `%s'.  Jump anyway? "), sal.line,
		  fn->print_name ()))
	error (_("Not confirmed."));
    }

  if (sfn != nullptr)
    {
      struct obj_section *section;

      section = sfn->obj_section (sfn->objfile ());
      if (section_is_overlay (section)
	  && !section_is_mapped (section))
	{
	  if (!query (_("WARNING!!!  Destination is in "
			"unmapped overlay!  Jump anyway? ")))
	    error (_("Not confirmed."));
	}
    }

  addr = sal.pc;

  if (from_tty)
    {
      vorn_printf (_("Continuing at "));
      vorn_puts (paddress (vornarch, addr));
      vorn_printf (".\n");
    }

  clear_proceed_status (0);
  proceed (addr, VORN_SIGNAL_0);
}

/* The signal SIGNUM_EXP names: a name, or a number where 0 means
   none.  */

static enum vorn_signal
parse_signal_argument (const char *signum_exp)
{
  enum vorn_signal oursig = vorn_signal_from_name (signum_exp);

  if (oursig == VORN_SIGNAL_UNKNOWN)
    {
      /* Not a name: a number.  */
      int num = parse_and_eval_long (signum_exp);

      if (num == 0)
	oursig = VORN_SIGNAL_0;
      else
	oursig = vorn_signal_from_command (num);
    }
  return oursig;
}

static void
signal_command (const char *signum_exp, int from_tty)
{
  enum vorn_signal oursig;
  int async_exec;

  dont_repeat ();

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  vorn::unique_xmalloc_ptr<char> stripped
    = strip_bg_char (signum_exp, &async_exec);
  signum_exp = stripped.get ();

  prepare_execution_command (current_inferior ()->top_target (), async_exec);

  if (!signum_exp)
    error_no_arg (_("signal number"));

  oursig = parse_signal_argument (signum_exp);

  /* The threads that resume too still get the signals they stopped
     with: the user is told first.  */
  if (!non_stop)
    {
      int must_confirm = 0;

      ptid_t resume_ptid = user_visible_resume_ptid (0);
      process_stratum_target *resume_target
	= user_visible_resume_target (resume_ptid);

      thread_info *current = inferior_thread ();

      for (thread_info *tp : all_non_exited_threads (resume_target,
						     resume_ptid))
	{
	  if (tp == current)
	    continue;

	  if (tp->stop_signal () != VORN_SIGNAL_0
	      && signal_pass_state (tp->stop_signal ()))
	    {
	      if (!must_confirm)
		vorn_printf (_("Note:\n"));
	      vorn_printf (_("  Thread %s previously stopped with signal %s, %s.\n"),
			   print_thread_id (tp),
			   vorn_signal_to_name (tp->stop_signal ()),
			   vorn_signal_to_string (tp->stop_signal ()));
	      must_confirm = 1;
	    }
	}

      if (must_confirm
	  && !query (_("Continuing thread %s (the current thread) with "
		       "specified signal will\n"
		       "still deliver the signals noted above to their "
		       "respective threads.\n"
		       "Continue anyway? "),
		     print_thread_id (inferior_thread ())))
	error (_("Not confirmed."));
    }

  if (from_tty)
    {
      if (oursig == VORN_SIGNAL_0)
	vorn_printf (_("Continuing with no signal.\n"));
      else
	vorn_printf (_("Continuing with signal %s.\n"),
		     vorn_signal_to_name (oursig));
    }

  clear_proceed_status (0);
  proceed ((CORE_ADDR) -1, oursig);
}

static void
queue_signal_command (const char *signum_exp, int from_tty)
{
  enum vorn_signal oursig;
  struct thread_info *tp;

  ERROR_NO_INFERIOR;
  ensure_not_tfind_mode ();
  ensure_valid_thread ();
  ensure_not_running ();

  if (signum_exp == nullptr)
    error_no_arg (_("signal number"));

  oursig = parse_signal_argument (signum_exp);

  if (oursig != VORN_SIGNAL_0
      && !signal_pass_state (oursig))
    error (_("Signal handling set to not pass this signal to the program."));

  tp = inferior_thread ();
  tp->set_stop_signal (oursig);
}

/* Attaching.  */

/* What attach_post_wait does once an attached or noticed process has
   stopped.  */
enum attach_post_wait_mode
{
  /* Leave the threads as they are.  */
  ATTACH_POST_WAIT_NOTHING,
  /* Resume the threads that stopped without a signal.  */
  ATTACH_POST_WAIT_RESUME,
  /* Leave the process stopped and report the stop.  */
  ATTACH_POST_WAIT_STOP,
};

void
setup_inferior (int from_tty)
{
  struct inferior *inferior = current_inferior ();

  inferior->needs_setup = false;

  /* The program the process runs: the one loaded, re-read when it
     changed, or the one the process says.  */
  if (get_exec_file (0) != nullptr)
    {
      reopen_exec_file ();
      reread_symbols (from_tty);
    }
  else if (inferior->pid != 0)
    exec_file_locate_attach (inferior->pid, 1, from_tty);

  target_post_attach (inferior_ptid.pid ());

  post_create_inferior (from_tty);
}

/* The thread to report after stopping an attached process: its lowest
   numbered live thread.  */

static thread_info *
lowest_numbered_thread (inferior *inf)
{
  thread_info *lowest = inferior_thread ();

  for (thread_info *thr : inf->non_exited_threads ())
    {
      if (thr->inf->num < lowest->inf->num
	  || thr->per_inf_num < lowest->per_inf_num)
	lowest = thr;
    }
  return lowest;
}

static void
attach_post_wait (int from_tty, enum attach_post_wait_mode mode)
{
  struct inferior *inferior = current_inferior ();

  inferior->control.stop_soon = NO_STOP_QUIETLY;

  if (inferior->needs_setup)
    setup_inferior (from_tty);

  if (mode == ATTACH_POST_WAIT_RESUME)
    {
      /* A thread that stopped with a signal stays stopped.  */
      if (non_stop)
	{
	  scoped_restore_current_thread restore_thread;

	  for (thread_info *thread : inferior->non_exited_threads ())
	    {
	      if (!thread->executing ()
		  && !thread->stop_requested
		  && thread->stop_signal () == VORN_SIGNAL_0)
		{
		  switch_to_thread (thread);
		  clear_proceed_status (0);
		  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
		}
	    }
	}
      else if (inferior_thread ()->stop_signal () == VORN_SIGNAL_0)
	{
	  clear_proceed_status (0);
	  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
	}
    }
  else if (mode == ATTACH_POST_WAIT_STOP)
    {
      if (non_stop)
	target_stop (ptid_t (inferior->pid));
      else if (target_is_non_stop_p ())
	{
	  stop_all_threads ("attaching");
	  switch_to_thread (lowest_numbered_thread (inferior));
	}

      normal_stop ();
    }
}

void
attach_command (const char *args, int from_tty)
{
  int async_exec;
  struct target_ops *attach_target;
  struct inferior *inferior = current_inferior ();

  dont_repeat ();

  scoped_disable_commit_resumed disable_commit_resumed ("attaching");

  /* With one library list for all processes, the new one joins the
     others.  */
  if (!vornarch_has_global_solist (target_vornarch ())
      && target_has_execution ())
    {
      if (query (_("A program is being debugged already.  Kill it? ")))
	target_kill ();
      else
	error (_("Not killed."));
    }

  target_pre_inferior (from_tty);

  vorn::unique_xmalloc_ptr<char> stripped = strip_bg_char (args, &async_exec);
  args = stripped.get ();

  attach_target = find_attach_target ();

  prepare_execution_command (attach_target, async_exec);

  if (non_stop && !attach_target->supports_non_stop ())
    error (_("Cannot attach to this target in non-stop mode"));

  attach_target->attach (args, from_tty);
  /* The attach pushed the process target; ATTACH_TARGET is not used
     again.  */
  attach_target = nullptr;

  infrun_debug_show_threads ("immediately after attach");

  if (target_can_async_p ())
    target_async (true);

  /* The terminal goes to the program before its first stop arrives.  */
  target_terminal::init ();
  target_terminal::inferior ();

  init_wait_for_inferior ();

  inferior->needs_setup = true;

  if (target_is_non_stop_p ())
    {
      if (async_exec)
	target_stop (inferior_ptid);
      else
	target_stop (ptid_t (inferior_ptid.pid ()));
    }

  /* The user may mend a mismatch of the loaded program and the
     process's.  */
  validate_exec_file (from_tty);

  enum attach_post_wait_mode mode
    = async_exec ? ATTACH_POST_WAIT_RESUME : ATTACH_POST_WAIT_STOP;

  if (target_attach_no_wait ())
    {
      attach_post_wait (from_tty, mode);
      disable_commit_resumed.reset_and_commit ();
      return;
    }

  /* The attach stop is not a signal to report: the rest is done when
     it arrives.  */
  inferior->control.stop_soon = STOP_QUIETLY_NO_SIGSTOP;

  inferior->add_continuation ([=] ()
    {
      attach_post_wait (from_tty, mode);
    });

  process_stratum_target *proc_target = inferior->process_target ();
  proc_target->threads_executing = true;

  if (!target_is_async_p ())
    mark_infrun_async_event_handler ();
}

void
notice_new_inferior (thread_info *thr, bool leave_running, int from_tty)
{
  enum attach_post_wait_mode mode
    = leave_running ? ATTACH_POST_WAIT_RESUME : ATTACH_POST_WAIT_NOTHING;

  vorn::optional<scoped_restore_current_thread> restore_thread;

  if (inferior_ptid != null_ptid)
    restore_thread.emplace ();

  /* No target description is known yet: no registers are read.  */
  switch_to_thread_no_regs (thr);

  if (thr->executing ())
    {
      struct inferior *inferior = current_inferior ();

      target_stop (inferior_ptid);

      inferior->control.stop_soon = STOP_QUIETLY_REMOTE;

      inferior->add_continuation ([=] ()
	{
	  attach_post_wait (from_tty, mode);
	});

      return;
    }

  attach_post_wait (from_tty, mode);
}

void _initialize_infcmd ();
void
_initialize_infcmd ()
{
  struct cmd_list_element *c = nullptr;

  /* The process the next "run" starts.  */
  add_setshow_optional_filename_cmd ("inferior-tty", class_run, _("\
Set terminal for future runs of program being debugged."), _("\
Show terminal for future runs of program being debugged."), _("\
Usage: set inferior-tty [TTY]\n\n\
If TTY is omitted, the default behavior of using the same terminal as VORN\n\
is restored."),
				     set_tty_value, get_tty_value,
				     show_inferior_tty_command,
				     &setlist, &showlist);
  cmd_list_element *tty_cmd
    = lookup_cmd_exact ("inferior-tty", setlist);
  vorn_assert (tty_cmd != nullptr);
  add_alias_cmd ("tty", tty_cmd, class_run, 0, &cmdlist);

  auto args_set_show
    = add_setshow_string_noescape_cmd ("args", class_run, _("\
Set argument list to give program being debugged when it is started."), _("\
Show argument list to give program being debugged when it is started."), _("\
Follow this command with any number of args, to be passed to the program."),
				       set_args_value, get_args_value,
				       nullptr, &setlist, &showlist);
  set_cmd_completer (args_set_show.set, filename_completer);

  auto cwd_set_show
    = add_setshow_string_noescape_cmd ("cwd", class_run, _("\
Set the current working directory to be used when the inferior is started.\n\
Changing this setting does not have any effect on inferiors that are\n\
already running."), _("\
Show the current working directory that is used when the inferior is started."),
				       _("\
Use this command to change the current working directory that will be used\n\
when the inferior is started.  This setting does not affect VORN's current\n\
working directory."),
				       set_cwd_value, get_cwd_value,
				       show_cwd_command, &setlist, &showlist);
  set_cmd_completer (cwd_set_show.set, filename_completer);

  c = add_cmd ("environment", no_class, environment_info, _("\
The environment to give the program, or one variable's value.\n\
With an argument VAR, prints the value of environment variable VAR to\n\
give the program being debugged.  With no arguments, prints the entire\n\
environment to be given to the program."), &showlist);
  set_cmd_completer (c, noop_completer);

  add_basic_prefix_cmd ("unset", no_class, _("\
Complement to certain \"set\" commands."),
			&unsetlist, 0, &cmdlist);

  c = add_cmd ("environment", class_run, unset_environment_command, _("\
Cancel environment variable VAR for the program.\n\
This does not affect the program until the next \"run\" command."),
	       &unsetlist);
  set_cmd_completer (c, noop_completer);

  c = add_cmd ("environment", class_run, set_environment_command, _("\
Set environment variable value to give the program.\n\
Arguments are VAR VALUE where VAR is variable name and VALUE is value.\n\
VALUES of environment variables are uninterpreted strings.\n\
This does not affect the program until the next \"run\" command."),
	       &setlist);
  set_cmd_completer (c, noop_completer);

  c = add_com ("path", class_files, path_command, _("\
Add directory DIR(s) to beginning of search path for object files.\n\
$cwd in the path means the current working directory.\n\
This path is equivalent to the $PATH shell variable.  It is a list of\n\
directories, separated by colons.  These directories are searched to find\n\
fully linked executable files and separately compiled object files as \
needed."));
  set_cmd_completer (c, filename_completer);

  c = add_cmd ("paths", no_class, path_info, _("\
Current search path for finding object files.\n\
$cwd in the path means the current working directory.\n\
This path is equivalent to the $PATH shell variable.  It is a list of\n\
directories, separated by colons.  These directories are searched to find\n\
fully linked executable files and separately compiled object files as \
needed."),
	       &showlist);
  set_cmd_completer (c, noop_completer);

  /* Giving the inferior a process.  */
#define RUN_ARGS_HELP \
"You may specify arguments to give it.\n\
Args may include \"*\", or \"[...]\"; they are expanded using the\n\
shell that will start the program (specified by the \"$SHELL\" environment\n\
variable).  Input and output redirection with \">\", \"<\", or \">>\"\n\
are also allowed.\n\
\n\
With no arguments, uses arguments last specified (with \"run\" or \n\
\"set args\").  To cancel previous arguments and run with no arguments,\n\
use \"set args\" without arguments.\n\
\n\
To start the inferior without using a shell, use \"set startup-with-shell off\"."

  c = add_com ("run", class_run, run_command, _("\
Start debugged program.\n"
RUN_ARGS_HELP));
  set_cmd_completer (c, filename_completer);
  add_com_alias ("r", c, class_run, 1);

  c = add_com ("start", class_run, start_command, _("\
Start the debugged program stopping at the beginning of the main procedure.\n\
Run the debugged program until the beginning of the main procedure.\n"
RUN_ARGS_HELP));
  set_cmd_completer (c, filename_completer);

  c = add_com ("starti", class_run, starti_command, _("\
Start the debugged program stopping at the first instruction.\n\
Run the debugged program until the beginning of the first instruction.\n"
RUN_ARGS_HELP));
  set_cmd_completer (c, filename_completer);
#undef RUN_ARGS_HELP

  /* Stepping and continuing.  */
  c = add_com ("step", class_run, step_command, _("\
Step program until it reaches a different source line.\n\
Usage: step [N]\n\
Argument N means step N times (or till program stops for another \
reason)."));
  add_com_alias ("s", c, class_run, 1);

  c = add_com ("next", class_run, next_command, _("\
Step program, proceeding through subroutine calls.\n\
Usage: next [N]\n\
Unlike \"step\", if the current source line calls a subroutine,\n\
this command does not enter the subroutine, but instead steps over\n\
the call, in effect treating it as a single source line."));
  add_com_alias ("n", c, class_run, 1);

  c = add_com ("stepi", class_run, stepi_command, _("\
Step one instruction exactly.\n\
Usage: stepi [N]\n\
Argument N means step N times (or till program stops for another \
reason)."));
  add_com_alias ("si", c, class_run, 0);

  c = add_com ("nexti", class_run, nexti_command, _("\
Step one instruction, but proceed through subroutine calls.\n\
Usage: nexti [N]\n\
Argument N means step N times (or till program stops for another \
reason)."));
  add_com_alias ("ni", c, class_run, 0);

  c = add_com ("continue", class_run, continue_command, _("\
Continue program being debugged, after signal or breakpoint.\n\
Usage: continue [N]\n\
If proceeding from breakpoint, a number N may be used as an argument,\n\
which means to set the ignore count of that breakpoint to N - 1 (so that\n\
the breakpoint won't break until the Nth time it is reached).\n\
\n\
If non-stop mode is enabled, continue only the current thread,\n\
otherwise all the threads in the program are continued.  To \n\
continue all stopped threads in non-stop mode, use the -a option.\n\
Specifying -a and an ignore count simultaneously is an error."));
  add_com_alias ("c", c, class_run, 1);
  add_com_alias ("fg", c, class_run, 1);

  add_com ("interrupt", class_run, interrupt_command,
	   _("Interrupt the execution of the debugged program.\n\
If non-stop mode is enabled, interrupt only the current thread,\n\
otherwise all the threads in the program are stopped.  To \n\
interrupt all running threads in non-stop mode, use the -a option."));

  /* Finish, until, advance, jump and signal.  */
  add_setshow_boolean_cmd ("finish", class_support,
			   &print_finish, _("\
Set whether `finish' prints the return value."), _("\
Show whether `finish' prints the return value."), nullptr,
			   nullptr,
			   show_print_finish,
			   &setprintlist, &showprintlist);

  c = add_com ("finish", class_run, finish_command, _("\
Execute until selected stack frame returns.\n\
Usage: finish\n\
Upon return, the value returned is printed and put in the value history."));
  add_com_alias ("fin", c, class_run, 1);

  c = add_com ("until", class_run, until_command, _("\
Execute until past the current line or past a LOCATION.\n\
Execute until the program reaches a source line greater than the current\n\
or a specified location (same args as break command) within the current \
frame."));
  set_cmd_completer (c, location_completer);
  add_com_alias ("u", c, class_run, 1);

  c = add_com ("advance", class_run, advance_command, _("\
Continue the program up to the given location (same form as args for break \
command).\n\
Execution will also stop upon exit from the current stack frame."));
  set_cmd_completer (c, location_completer);

  c = add_com ("jump", class_run, jump_command, _("\
Continue program being debugged at specified line or address.\n\
Usage: jump LOCATION\n\
Give as argument either LINENUM or *ADDR, where ADDR is an expression\n\
for an address to start at."));
  set_cmd_completer (c, location_completer);
  add_com_alias ("j", c, class_run, 1);

  c = add_com ("signal", class_run, signal_command, _("\
Continue program with the specified signal.\n\
Usage: signal SIGNAL\n\
The SIGNAL argument is processed the same as the handle command.\n\
\n\
An argument of \"0\" means continue the program without sending it a signal.\n\
This is useful in cases where the program stopped because of a signal,\n\
and you want to resume the program while discarding the signal.\n\
\n\
In a multi-threaded program the signal is delivered to, or discarded from,\n\
the current thread only."));
  set_cmd_completer (c, signal_completer);

  c = add_com ("queue-signal", class_run, queue_signal_command, _("\
Queue a signal to be delivered to the current thread when it is resumed.\n\
Usage: queue-signal SIGNAL\n\
The SIGNAL argument is processed the same as the handle command.\n\
It is an error if the handling state of SIGNAL is \"nopass\".\n\
\n\
An argument of \"0\" means remove any currently queued signal from\n\
the current thread.  This is useful in cases where the program stopped\n\
because of a signal, and you want to resume it while discarding the signal.\n\
\n\
In a multi-threaded program the signal is queued with, or discarded from,\n\
the current thread only."));
  set_cmd_completer (c, signal_completer);

  /* Taking a process away.  */
  add_prefix_cmd ("kill", class_run, kill_command,
		  _("Kill execution of program being debugged."),
		  &killlist, 0, &cmdlist);

  add_com ("attach", class_run, attach_command, _("\
Attach to a process or file outside of VORN.\n\
This command attaches to another target, of the same type as your last\n\
\"target\" command (\"info files\" will show your target stack).\n\
The command may take as argument a process id or a device file.\n\
For a process id, you must have permission to send the process a signal,\n\
and it must have the same effective uid as the debugger.\n\
When using \"attach\" with a process id, the debugger finds the\n\
program running in the process, looking first in the current working\n\
directory, or (if not found there) using the source file search path\n\
(see the \"directory\" command).  You can also use the \"file\" command\n\
to specify the program, and to load its symbol table."));

  add_prefix_cmd ("detach", class_run, detach_command, _("\
Detach a process or file previously attached.\n\
If a process, it is no longer traced, and it continues its execution.  If\n\
you were debugging a file, the file is closed and the debugger no longer\n\
accesses it."),
		  &detachlist, 0, &cmdlist);

  add_com ("disconnect", class_run, disconnect_command, _("\
Disconnect from a target.\n\
The target will wait for another debugger to connect.  Not all targets\n\
support this command."));

  /* The register listings.  */
  c = add_info ("registers", info_registers_command, _("\
List of integer registers and their contents, for selected stack frame.\n\
One or more register names as argument means describe the given registers.\n\
One or more register group names as argument means describe the registers\n\
in the named register groups."));
  add_info_alias ("r", c, 1);
  set_cmd_completer (c, reg_or_group_completer);

  c = add_info ("all-registers", info_all_registers_command, _("\
List of all registers and their contents, for selected stack frame.\n\
One or more register names as argument means describe the given registers.\n\
One or more register group names as argument means describe the registers\n\
in the named register groups."));
  set_cmd_completer (c, reg_or_group_completer);

  add_info ("float", info_float_command,
	    _("Print the status of the floating point unit."));

  add_info ("vector", info_vector_command,
	    _("Print the status of the vector unit."));
}
