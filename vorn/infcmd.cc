// The execution commands and the checks they share, the settings of the
// process the next "run" starts, and the register listings.

#include "vorn/defs.h"
#include "vorn/infcmd.h"

#include <ctype.h>

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/reggroups.h"
#include "vorn/solib.h"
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

void
post_create_inferior (int from_tty)
{
  /* The frames of a new process are unknown.  */
  reinit_frame_cache ();

  /* The target may describe registers the executable's architecture
     lacks (an XSAVE feature mask, say).  */
  target_find_description ();

  solib_create_inferior_hook (from_tty);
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
  target_ops_ref proc_target
    = target_ops_ref::new_reference (current_inferior ()->process_target ());

  target_detach (current_inferior (), from_tty);

  if (!vornarch_has_global_solist (current_inferior ()->vornarch))
    no_shared_libraries (nullptr, from_tty);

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

void
attach_command (const char *args, int from_tty)
{
  if (args == nullptr || *args == '\0')
    error (_("Argument required (process-id to attach)."));
  /* No process target is available to attach with.  */
  error (_("Don't know how to attach.  Try \"help target\"."));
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

/* Run control's needs until the execution commands exist.  */

void
setup_inferior (int from_tty)
{
  current_inferior ()->needs_setup = false;
}

void
print_return_value (ui_out *uiout, struct return_value_info *rv)
{
}
