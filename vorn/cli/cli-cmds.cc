/* The global command lists, the help classes, and the general built-in
   commands of the command line: quit, help, info, show, complete,
   apropos, echo, pwd, cd, source and the version texts.  */

#include "vorn/defs.h"

#include "vorn/cli/cli-cmds.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <readline/tilde.h>

#include "vorn/arch-utils.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-setshow.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/completer.h"
#include "vorn/vorn-demangle.h"
#include <algorithm>
#include "vornsupport/filenames.h"
#include "vorn/valprint.h"
#include "vorn/symtab.h"
#include "vorn/language.h"
#include "vorn/block.h"
#include "vorn/overlay.h"
#include "vorn/linespec.h"
#include "vorn/blockframe.h"
#include "vorn/disasm.h"
#include "vorn/extension.h"
#include "vorn/frame.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/objfiles.h"
#include "vorn/source.h"
#include "vorn/top.h"
#include "vorn/tracepoint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_regex.h"
#include "vornsupport/scoped_restore.h"

cmd_list_element *cmdlist;
cmd_list_element *infolist;
cmd_list_element *showlist;
cmd_list_element *setlist;
cmd_list_element *unsetlist;
cmd_list_element *enablelist;
cmd_list_element *disablelist;
cmd_list_element *deletelist;
cmd_list_element *detachlist;
cmd_list_element *killlist;
cmd_list_element *save_cmdlist;
cmd_list_element *sethistlist;
cmd_list_element *showhistlist;
cmd_list_element *setdebuglist;
cmd_list_element *showdebuglist;
cmd_list_element *maintenancelist;
cmd_list_element *maintenanceinfolist;
cmd_list_element *maintenanceprintlist;
cmd_list_element *maintenancechecklist;
cmd_list_element *maintenanceflushlist;
cmd_list_element *maintenance_set_cmdlist;
cmd_list_element *maintenance_show_cmdlist;
cmd_list_element *setprintlist;
cmd_list_element *showprintlist;
cmd_list_element *setsourcelist;
cmd_list_element *showsourcelist;

bool user_wants_cli_suppress_notification = false;

struct cli_suppress_notification cli_suppress_notification;

const char script_ext_off[] = "off";
const char script_ext_soft[] = "soft";
const char script_ext_strict[] = "strict";

static const char *const script_ext_enums[] = {
  script_ext_off,
  script_ext_soft,
  script_ext_strict,
  nullptr
};

const char *script_ext_mode = script_ext_soft;

void
error_no_arg (const char *why)
{
  error ("Argument required (%s).", why);
}

/* quit, help, info, show.  */

void
quit_command (const char *args, int from_tty)
{
  int exit_code = 0;

  /* The value of the optional expression is the exit status.  */
  if (args != nullptr)
    {
      value *val = parse_and_eval (args);

      exit_code = (int) value_as_long (val);
    }

  if (!quit_confirm ())
    error ("Not confirmed.");

  try
    {
      query_if_trace_running (from_tty);
    }
  catch (const vorn_exception_error &ex)
    {
      /* A target that went away does not stop the quit.  */
      if (ex.error == TARGET_CLOSE_ERROR)
	exception_print (vorn_stderr, ex);
      else
	throw;
    }

  quit_force (args != nullptr ? &exit_code : nullptr, from_tty);
}

static void
help_command (const char *command, int from_tty)
{
  help_cmd (command, vorn_stdout);
}

/* complete.  */

static void
complete_command (const char *arg, int from_tty)
{
  dont_repeat ();

  if (max_completions == 0)
    {
      /* A machine-interface front end would not expect this.  */
      if (!current_uiout->is_mi_like_p ())
	printf_unfiltered ("max-completions is zero, completion is "
			   "disabled.\n");
      return;
    }

  if (arg == nullptr)
    arg = "";

  int quote_char = '\0';
  const char *word;

  completion_result result = complete (arg, &word, &quote_char);

  if (result.number_matches == 0)
    return;

  std::string arg_prefix (arg, word - arg);

  if (result.number_matches == 1)
    printf_unfiltered ("%s%s\n", arg_prefix.c_str (), result.match_list[0]);
  else
    {
      result.sort_match_list ();

      for (size_t i = 0; i < result.number_matches; i++)
	{
	  printf_unfiltered ("%s%s", arg_prefix.c_str (),
			     result.match_list[i + 1]);
	  if (quote_char)
	    printf_unfiltered ("%c", quote_char);
	  printf_unfiltered ("\n");
	}
    }

  if (max_completions >= 0
      && result.number_matches == (size_t) max_completions)
    {
      /* The prefix and the word make the note complete the line too.  */
      printf_unfiltered ("%s%s %s\n", arg_prefix.c_str (), word,
			 get_max_completions_reached_message ());
    }
}

bool
is_complete_command (cmd_list_element *c)
{
  return cmd_simple_func_eq (c, complete_command);
}

/* show version, configuration.  */

static void
show_version (const char *args, int from_tty)
{
  print_vorn_version (vorn_stdout, true);
  vorn_printf ("\n");
}

static void
show_configuration (const char *args, int from_tty)
{
  print_vorn_configuration (vorn_stdout);
}

/* apropos.  */

static void
apropos_command (const char *arg, int from_tty)
{
  bool verbose = arg != nullptr && check_for_argument (&arg, "-v", 2);

  if (arg == nullptr || *arg == '\0')
    error ("REGEXP string is empty");

  compiled_regex pattern (arg, REG_ICASE, "Error in regular expression");

  apropos_cmd (vorn_stdout, cmdlist, verbose, pattern, "");
}

/* echo.  */

static void
echo_command (const char *text, int from_tty)
{
  const char *p = text;
  int c;

  if (text != nullptr)
    while ((c = *p++) != '\0')
      {
	if (c == '\\')
	  {
	    /* A backslash at the end keeps the blanks before it and prints
	       nothing.  */
	    if (*p == '\0')
	      break;

	    c = parse_escape (get_current_arch (), &p);
	    if (c >= 0)
	      vorn_printf ("%c", c);
	  }
	else
	  vorn_printf ("%c", c);
      }

  vorn_stdout->reset_style ();

  /* The text appears now, not at the next newline.  */
  vorn_flush (vorn_stdout);
}

/* pwd and cd.  */

static void
pwd_command (const char *args, int from_tty)
{
  if (args != nullptr)
    error ("The \"pwd\" command does not take an argument: %s", args);

  char *cwd = getcwd (nullptr, 0);
  if (cwd == nullptr)
    error ("Error finding name of working directory: %s",
	   safe_strerror (errno));
  std::string canonical (cwd);
  free (cwd);

  const char *logical = (current_directory != nullptr
			 ? current_directory : canonical.c_str ());

  if (canonical != logical)
    vorn_printf ("Working directory %ps\n (canonically %ps).\n",
		 styled_string (file_name_style.style (), logical),
		 styled_string (file_name_style.style (), canonical.c_str ()));
  else
    vorn_printf ("Working directory %ps.\n",
		 styled_string (file_name_style.style (), logical));
}

/* Remove "/." and "/.." components of DIR textually, left to right.  A
   leading run of "/.." after the root stays.  */

static void
simplify_directory_name (std::string &dir)
{
  bool found_real_path = false;
  size_t p = 0;

  while (p < dir.size ())
    {
      auto at = [&] (size_t i) { return i < dir.size () ? dir[i] : '\0'; };

      if (dir[p] == '/' && at (p + 1) == '.'
	  && (at (p + 2) == '\0' || at (p + 2) == '/'))
	dir.erase (p, 2);
      else if (dir[p] == '/' && at (p + 1) == '.' && at (p + 2) == '.'
	       && (at (p + 3) == '\0' || at (p + 3) == '/'))
	{
	  if (found_real_path)
	    {
	      /* Remove the component before "/.." and the "/..".  */
	      size_t q = p;
	      while (q > 0 && dir[q - 1] != '/')
		--q;

	      if (q == 0)
		++p;
	      else
		{
		  dir.erase (q - 1, p + 3 - (q - 1));
		  p = q - 1;
		}
	    }
	  else
	    p += 3;
	}
      else
	{
	  found_real_path = true;
	  ++p;
	}
    }

  /* "/a/.." and "/." leave the root.  */
  if (dir.empty ())
    dir = "/";
}

void
cd_command (const char *dir, int from_tty)
{
  /* Repeating a relative "cd" is more likely a mistake than useful.  */
  dont_repeat ();

  char *expanded = tilde_expand (dir != nullptr ? dir : "~");
  std::string dir_name (expanded);
  free (expanded);

  if (chdir (dir_name.c_str ()) < 0)
    perror_with_name (dir_name.c_str ());

  /* One trailing slash goes, unless the name is the root.  */
  if (dir_name.size () > 1 && dir_name.back () == '/')
    dir_name.pop_back ();

  std::string new_dir;
  if (dir_name[0] == '/' || current_directory == nullptr)
    new_dir = dir_name;
  else
    {
      new_dir = current_directory;
      if (new_dir.empty () || new_dir.back () != '/')
	new_dir += '/';
      new_dir += dir_name;
    }

  simplify_directory_name (new_dir);

  xfree (current_directory);
  current_directory = savestring (new_dir.c_str (), new_dir.size ());

  forget_cached_source_info ();

  if (from_tty)
    pwd_command (nullptr, 1);
}

/* source.  */

open_script::~open_script ()
{
  if (stream != nullptr)
    fclose (stream);
}

std::optional<open_script>
find_and_open_script (const char *script_file, int search_path)
{
  vorn::unique_xmalloc_ptr<char> file (tilde_expand (script_file));
  openp_flags search_flags = OPF_TRY_CWD_FIRST | OPF_RETURN_REALPATH;

  if (search_path)
    search_flags |= OPF_SEARCH_IN_PATH;

  vorn::unique_xmalloc_ptr<char> full_path;
  int fd = openp (source_path.c_str (), search_flags, file.get (), O_RDONLY,
		  &full_path);
  if (fd == -1)
    return std::nullopt;

  FILE *result = fdopen (fd, "r");
  if (result == nullptr)
    {
      int save_errno = errno;

      close (fd);
      errno = save_errno;
      return std::nullopt;
    }

  return open_script (result, full_path != nullptr ? full_path.get () : "");
}

/* Run STREAM, the file FILE as typed, in the language its name asks for;
   FILE_TO_OPEN is the name an extension language gets.  */

static void
source_script_from_stream (FILE *stream, const char *file,
			   const char *file_to_open)
{
  if (script_ext_mode != script_ext_off)
    {
      const extension_language_defn *extlang = get_ext_lang_of_file (file);

      if (extlang != nullptr)
	{
	  if (ext_lang_present_p (extlang))
	    {
	      script_sourcer_func *sourcer = ext_lang_script_sourcer (extlang);

	      vorn_assert (sourcer != nullptr);
	      sourcer (extlang, stream, file_to_open);
	      return;
	    }
	  else if (script_ext_mode == script_ext_strict)
	    throw_ext_lang_unsupported (extlang);

	  /* "soft": read it as debugger commands.  */
	}
    }

  script_from_file (stream, file);
}

void
source_script_with_search (const char *file, int from_tty, int search_path)
{
  if (file == nullptr || *file == '\0')
    error ("source command requires file name of file to source.");

  std::optional<open_script> opened = find_and_open_script (file,
							    search_path);
  if (!opened)
    {
      /* A missing file stops an interactive "source" but only warns in
	 scripts.  */
      if (from_tty)
	perror_with_name (file);
      else
	{
	  perror_warning_with_name (file);
	  return;
	}
    }

  /* Extension languages reopen the file: give them the file actually
     found when the search path was used.  */
  std::string file_to_open;
  if (search_path)
    file_to_open = opened->full_path;
  else
    {
      char *expanded = tilde_expand (file);
      file_to_open = expanded;
      free (expanded);
    }

  source_script_from_stream (opened->stream, file, file_to_open.c_str ());
}

void
source_script (const char *file, int from_tty)
{
  source_script_with_search (file, from_tty, 0);
}

void
source_command (const char *args, int from_tty)
{
  const char *file = args;
  int search_path = 0;

  scoped_restore save_source_verbose = make_scoped_restore (&source_verbose);

  /* Options come before the name; the name is the rest of the line,
     blanks included.  */
  if (args != nullptr)
    {
      while (args[0] != '\0')
	{
	  args = skip_spaces (args);

	  if (args[0] != '-')
	    break;

	  if (args[1] == 'v' && isspace ((unsigned char) args[2]))
	    {
	      source_verbose = 1;
	      args = &args[3];
	    }
	  else if (args[1] == 's' && isspace ((unsigned char) args[2]))
	    {
	      search_path = 1;
	      args = &args[3];
	    }
	  else
	    break;
	}

      file = skip_spaces (args);
    }

  source_script_with_search (file, from_tty, search_path);
}

static void
show_script_ext_mode (ui_file *file, int from_tty, cmd_list_element *c,
		      const char *value)
{
  vorn_printf (file, "Script filename extension recognition is \"%s\".\n",
	       value);
}

/* Shell escapes and pipes.  */

void
exit_status_set_internal_vars (int exit_status)
{
  internalvar *var_code = lookup_internalvar ("_shell_exitcode");
  internalvar *var_signal = lookup_internalvar ("_shell_exitsignal");

  /* At most one of the two holds a value afterwards.  */
  clear_internalvar (var_code);
  clear_internalvar (var_signal);

  if (WIFEXITED (exit_status))
    set_internalvar_integer (var_code, WEXITSTATUS (exit_status));
  else if (WIFSIGNALED (exit_status))
    set_internalvar_integer (var_signal, WTERMSIG (exit_status));
  else
    warning ("unexpected shell command exit status %d", exit_status);
}

/* Run ARG through the user's shell, or the shell alone when ARG is null,
   and return its wait status.  */

static int
run_under_shell (const char *arg, int from_tty)
{
  const char *user_shell = get_shell ();
  const char *shell_name = strrchr (user_shell, '/');
  shell_name = shell_name != nullptr ? shell_name + 1 : user_shell;

  /* A full fork rather than vfork: the child closes descriptors through
     code that may allocate, which a vfork child sharing the debugger's
     memory must not do.  */
  pid_t pid = fork ();
  if (pid == 0)
    {
      close_most_fds ();

      if (arg == nullptr)
	execl (user_shell, shell_name, (char *) nullptr);
      else
	execl (user_shell, shell_name, "-c", arg, (char *) nullptr);

      fprintf (stderr, "Cannot execute %s: %s\n", user_shell,
	       safe_strerror (errno));
      fflush (stderr);
      _exit (0177);
    }

  if (pid == -1)
    error ("Fork failed");

  int status = 0;
  while (waitpid (pid, &status, 0) == -1 && errno == EINTR)
    ;
  return status;
}

void
shell_escape (const char *arg, int from_tty)
{
  /* What the debugger wrote so far comes before the shell's output.  */
  vorn_flush (vorn_stdout);
  vorn_flush (vorn_stderr);

  int status = run_under_shell (arg, from_tty);
  exit_status_set_internal_vars (status);
}

static void
shell_command (const char *arg, int from_tty)
{
  shell_escape (arg, from_tty);
}

static void
make_command (const char *arg, int from_tty)
{
  if (arg == nullptr)
    shell_escape ("make", from_tty);
  else
    {
      std::string cmd = std::string ("make ") + arg;

      shell_escape (cmd.c_str (), from_tty);
    }
}

/* Ignores SIGPIPE for the life of the object.  */

class scoped_ignore_sigpipe
{
public:
  scoped_ignore_sigpipe ()
  {
    struct sigaction ignore {};

    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    m_restore = sigaction (SIGPIPE, &ignore, &m_saved) == 0;
  }

  ~scoped_ignore_sigpipe ()
  {
    if (m_restore)
      sigaction (SIGPIPE, &m_saved, nullptr);
  }

  scoped_ignore_sigpipe (const scoped_ignore_sigpipe &) = delete;
  scoped_ignore_sigpipe &operator= (const scoped_ignore_sigpipe &) = delete;

private:
  struct sigaction m_saved;
  bool m_restore;
};

/* The options of "pipe".  */

struct pipe_cmd_opts
{
  /* Separates the debugger command from the shell command instead of
     "|" when not empty.  */
  std::string delimiter;
};

static const vorn::option::option_def pipe_cmd_option_defs[] = {
  vorn::option::string_option_def<pipe_cmd_opts> {
    "d",
    [] (pipe_cmd_opts *opts) { return &opts->delimiter; },
    nullptr,
    "Indicates to use the specified delimiter string to separate\n"
    "COMMAND from SHELL_COMMAND, in alternative to |.  This is useful in\n"
    "case COMMAND contains a | character.",
  },
};

static inline vorn::option::option_def_group
make_pipe_cmd_options_def_group (pipe_cmd_opts *opts)
{
  return {{pipe_cmd_option_defs}, opts};
}

static void
pipe_command (const char *arg, int from_tty)
{
  pipe_cmd_opts opts;

  auto grp = make_pipe_cmd_options_def_group (&opts);
  vorn::option::process_options
    (&arg, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp);

  const char *delim = "|";
  if (!opts.delimiter.empty ())
    delim = opts.delimiter.c_str ();

  const char *command = arg;
  if (command == nullptr)
    error ("Missing COMMAND");

  arg = strstr (arg, delim);

  if (arg == nullptr)
    error ("Missing delimiter before SHELL_COMMAND");

  /* The command keeps its blanks; an empty one repeats the previous
     line.  */
  std::string vorn_cmd (command, arg - command);

  arg += strlen (delim);

  if (vorn_cmd.empty ())
    vorn_cmd = repeat_previous ();

  const char *shell_command = skip_spaces (arg);
  if (*shell_command == '\0')
    error ("Missing SHELL_COMMAND");

  /* The shell's output goes after what the debugger printed so far.  */
  vorn_flush (vorn_stdout);

  FILE *to_shell_command = popen (shell_command, "w");

  if (to_shell_command == nullptr)
    error ("Error launching \"%s\"", shell_command);

  /* A shell command that stops reading must not kill the debugger: the
     output is then lost, and only the status counts.  Set after popen,
     so that the shell keeps the usual disposition.  */
  scoped_ignore_sigpipe ignore_sigpipe;

  try
    {
      stdio_file pipe_file (to_shell_command);

      execute_command_to_ui_file (&pipe_file, vorn_cmd.c_str (), from_tty);
    }
  catch (...)
    {
      pclose (to_shell_command);
      throw;
    }

  int exit_status = pclose (to_shell_command);

  if (exit_status < 0)
    error ("shell command \"%s\" failed: %s", shell_command,
	   safe_strerror (errno));
  exit_status_set_internal_vars (exit_status);
}

/* Options first; then the debugger command up to the delimiter; nothing
   after it, the shell command being the shell's business.  */

static void
pipe_command_completer (cmd_list_element *ignore, completion_tracker &tracker,
			const char *text, const char *word_ignored)
{
  pipe_cmd_opts opts;

  const char *org_text = text;
  auto grp = make_pipe_cmd_options_def_group (&opts);
  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp))
    return;

  const char *delimiter = "|";
  if (!opts.delimiter.empty ())
    delimiter = opts.delimiter.c_str ();

  /* Still inside an option's value.  */
  if (text > org_text && !isspace ((unsigned char) text[-1]))
    return;

  const char *delim = strstr (text, delimiter);

  if (delim == nullptr || delim == text)
    {
      complete_nested_command_line (tracker, text);
      return;
    }
}

/* list, edit and disassemble.  */

/* Order of positions for filter_sals: compilation directory (none first),
   file name, line.  */

static int
cmp_symtabs (const symtab_and_line &sala, const symtab_and_line &salb)
{
  const char *dira = sala.symtab->compunit ()->dirname ();
  const char *dirb = salb.symtab->compunit ()->dirname ();
  int r;

  if (dira == nullptr)
    {
      if (dirb != nullptr)
	return -1;
    }
  else if (dirb != nullptr)
    {
      r = filename_cmp (dira, dirb);
      if (r)
	return r;
    }
  else
    return 1;

  r = filename_cmp (sala.symtab->filename, salb.symtab->filename);
  if (r)
    return r;

  if (sala.line < salb.line)
    return -1;
  return sala.line == salb.line ? 0 : 1;
}

/* One position per file and line of the current program space.  */

static void
filter_sals (std::vector<symtab_and_line> &sals)
{
  auto from = std::remove_if (sals.begin (), sals.end (),
			      [&] (const symtab_and_line &sal)
			      {
				return (sal.pspace != current_program_space
					|| sal.symtab == nullptr);
			      });
  sals.erase (from, sals.end ());

  std::sort (sals.begin (), sals.end (),
	     [] (const symtab_and_line &sala, const symtab_and_line &salb)
	     {
	       return cmp_symtabs (sala, salb) < 0;
	     });

  sals.erase (std::unique (sals.begin (), sals.end (),
			   [] (const symtab_and_line &sala,
			       const symtab_and_line &salb)
			   {
			     return cmp_symtabs (sala, salb) == 0;
			   }),
	      sals.end ());
}

/* One line naming a candidate of an ambiguous location.  */

static void
print_sal_location (const symtab_and_line &sal)
{
  scoped_restore_current_program_space restore_pspace;
  set_current_program_space (sal.pspace);

  const char *sym_name = nullptr;
  if (sal.symbol != nullptr)
    sym_name = sal.symbol->print_name ();
  vorn_printf (_("file: \"%s\", line number: %d, symbol: \"%s\"\n"),
	       symtab_to_filename_for_display (sal.symtab),
	       sal.line, sym_name != nullptr ? sym_name : "???");
}

static void ATTRIBUTE_PRINTF (2, 3)
ambiguous_line_spec (vorn::array_view<const symtab_and_line> sals,
		     const char *format, ...)
{
  va_list ap;
  va_start (ap, format);
  vorn_vprintf (format, ap);
  va_end (ap);

  for (const auto &sal : sals)
    print_sal_location (sal);
}

/* The line of an address position: "ADDR is in FUNC (FILE:LINE)." or
   "ADDR is at FILE:LINE.".  */

static void
print_address_line (const symtab_and_line &sal)
{
  struct vornarch *vornarch = sal.symtab->compunit ()->objfile ()->arch ();
  struct symbol *sym = find_pc_function (sal.pc);

  if (sym != nullptr)
    vorn_printf ("%s is in %s (%s:%d).\n",
		 paddress (vornarch, sal.pc), sym->print_name (),
		 symtab_to_filename_for_display (sal.symtab), sal.line);
  else
    vorn_printf ("%s is at %s:%d.\n",
		 paddress (vornarch, sal.pc),
		 symtab_to_filename_for_display (sal.symtab), sal.line);
}

static void
list_command (const char *arg, int from_tty)
{
  const char *arg1;
  int no_end = 1;
  int dummy_end = 0;
  int dummy_beg = 0;
  int linenum_beg = 0;
  const char *p;

  /* No argument, "+" or "-": around or after the current position.  */
  if (arg == nullptr || ((arg[0] == '+' || arg[0] == '-') && arg[1] == '\0'))
    {
      set_default_source_symtab_and_line ();
      symtab_and_line cursal = get_current_source_symtab_and_line ();
      int listsize = get_lines_to_list ();

      if (get_first_line_listed () == 0)
	{
	  int first = std::max (cursal.line - listsize / 2, 1);

	  /* A one-line "list -" goes back one line.  */
	  if (arg != nullptr && arg[0] == '-' && listsize == 1 && first > 1)
	    first -= 1;

	  print_source_lines (cursal.symtab, source_lines_range (first), 0);
	}
      else if (arg == nullptr || arg[0] == '+')
	{
	  if (cursal.symtab == nullptr)
	    error (_("No default source file yet.  Do \"help list\"."));
	  print_source_lines (cursal.symtab,
			      source_lines_range (cursal.line), 0);
	}
      else
	{
	  if (get_first_line_listed () == 1)
	    error (_("Already at the start of %s."),
		   symtab_to_filename_for_display (cursal.symtab));
	  source_lines_range range (get_first_line_listed (),
				    source_lines_range::BACKWARD);
	  print_source_lines (cursal.symtab, range, 0);
	}

      return;
    }

  if (!have_full_symbols () && !have_partial_symbols ())
    error (_("No symbol table is loaded.  Use the \"file\" command."));

  std::vector<symtab_and_line> sals;
  symtab_and_line sal, sal_end;

  arg1 = arg;
  if (*arg1 == ',')
    dummy_beg = 1;
  else
    {
      location_spec_up locspec = string_to_location_spec (&arg1,
							  current_language);

      if (arg1 == arg)
	error (_("Junk at end of line specification."));

      sals = decode_line_1 (locspec.get (), DECODE_LINE_LIST_MODE,
			    nullptr, nullptr, 0);
      filter_sals (sals);
      if (sals.empty ())
	{
	  /* C++ */
	  return;
	}

      sal = sals[0];
    }

  /* Whether the first argument is a line number only.  */
  for (p = arg; p != arg1 && *p >= '0' && *p <= '9'; p++)
    ;
  linenum_beg = (p == arg1);

  arg1 = skip_spaces (arg1);

  if (*arg1 == ',')
    {
      no_end = 0;
      if (sals.size () > 1)
	{
	  ambiguous_line_spec (sals,
			       _("Specified first line '%.*s' is ambiguous:\n"),
			       (int) (arg1 - arg), arg);
	  return;
	}
      arg1++;
      arg1 = skip_spaces (arg1);
      if (*arg1 == 0)
	dummy_end = 1;
      else
	{
	  /* The last line is relative to the first one.  */
	  location_spec_up locspec
	    = string_to_location_spec (&arg1, current_language);

	  if (*arg1)
	    error (_("Junk at end of line specification."));

	  std::vector<symtab_and_line> sals_end
	    = (dummy_beg
	       ? decode_line_1 (locspec.get (), DECODE_LINE_LIST_MODE,
				nullptr, nullptr, 0)
	       : decode_line_1 (locspec.get (), DECODE_LINE_LIST_MODE,
				nullptr, sal.symtab, sal.line));

	  filter_sals (sals_end);
	  if (sals_end.empty ())
	    return;
	  if (sals_end.size () > 1)
	    {
	      ambiguous_line_spec (sals_end,
				   _("Specified last line '%s' is ambiguous:\n"),
				   arg);
	      return;
	    }
	  sal_end = sals_end[0];
	}
    }

  if (*arg1)
    error (_("Junk at end of line specification."));

  if (!no_end && !dummy_beg && !dummy_end
      && sal.symtab != sal_end.symtab)
    error (_("Specified first and last lines are in different files."));
  if (dummy_beg && dummy_end)
    error (_("Two empty args do not say what lines to list."));

  /* An address: say where it is.  */
  if (*arg == '*')
    {
      if (sal.symtab == nullptr)
	error (_("No source file for address %s."),
	       paddress (get_current_arch (), sal.pc));
      print_address_line (sal);
    }

  /* A function or file name without a line number cannot be listed.  */
  if (!linenum_beg && sal.symtab == nullptr)
    error (_("No line number known for %s."), arg);

  /* Enter continues the listing.  */
  if (from_tty)
    set_repeat_arguments ("");

  if (dummy_beg && sal_end.symtab == nullptr)
    error (_("No default source file yet.  Do \"help list\"."));
  if (dummy_beg)
    {
      source_lines_range range (sal_end.line + 1,
				source_lines_range::BACKWARD);
      print_source_lines (sal_end.symtab, range, 0);
    }
  else if (sal.symtab == nullptr)
    error (_("No default source file yet.  Do \"help list\"."));
  else if (no_end)
    {
      for (size_t i = 0; i < sals.size (); i++)
	{
	  sal = sals[i];
	  int first_line = std::max (sal.line - get_lines_to_list () / 2, 1);
	  if (sals.size () > 1)
	    print_sal_location (sal);
	  print_source_lines (sal.symtab, source_lines_range (first_line), 0);
	}
    }
  else if (dummy_end)
    print_source_lines (sal.symtab, source_lines_range (sal.line), 0);
  else
    print_source_lines (sal.symtab,
			source_lines_range (sal.line, (sal_end.line + 1)),
			0);
}

std::string
edit_shell_command (const char *editor, int line, const char *fullname)
{
  /* The name comes from debug information: quote it so that the shell
     takes it as one literal word.  */
  std::string quoted = "'";
  for (const char *p = fullname; *p != '\0'; ++p)
    {
      if (*p == '\'')
	quoted += "'\\''";
      else
	quoted += *p;
    }
  quoted += "'";

  return string_printf ("%s +%d %s", editor, line, quoted.c_str ());
}

static void
edit_command (const char *arg, int from_tty)
{
  struct symtab_and_line sal;

  if (arg == nullptr)
    {
      /* The file of the most recent listing.  */
      set_default_source_symtab_and_line ();
      sal = get_current_source_symtab_and_line ();

      if (sal.symtab == nullptr)
	error (_("No default source file yet."));
      sal.line += get_lines_to_list () / 2;
    }
  else
    {
      const char *arg1 = arg;
      location_spec_up locspec = string_to_location_spec (&arg1,
							  current_language);

      if (*arg1)
	error (_("Junk at end of line specification."));

      std::vector<symtab_and_line> sals
	= decode_line_1 (locspec.get (), DECODE_LINE_LIST_MODE, nullptr,
			 nullptr, 0);

      filter_sals (sals);
      if (sals.empty ())
	return;
      if (sals.size () > 1)
	{
	  ambiguous_line_spec (sals, _("Specified line is ambiguous:\n"));
	  return;
	}

      sal = sals[0];

      if (*arg == '*')
	{
	  if (sal.symtab == nullptr)
	    error (_("No source file for address %s."),
		   paddress (get_current_arch (), sal.pc));
	  print_address_line (sal);
	}

      if (sal.symtab == nullptr)
	error (_("No line number known for %s."), arg);
    }

  const char *editor = getenv ("EDITOR");
  if (editor == nullptr)
    editor = "/bin/ex";

  const char *fn = symtab_to_fullname (sal.symtab);
  std::string command = edit_shell_command (editor, sal.line, fn);
  shell_escape (command.c_str (), from_tty);
}

int
parse_disassemble_modifiers (const char **argp)
{
  const char *p = *argp;
  int flags = 0;

  if (p == nullptr || *p != '/')
    return 0;

  ++p;
  if (*p == '\0' || isspace ((unsigned char) *p))
    error ("Missing modifier.");

  while (*p != '\0' && !isspace ((unsigned char) *p))
    {
      switch (*p++)
	{
	case 'm':
	  flags |= DISASSEMBLY_SOURCE_DEPRECATED;
	  break;
	case 'r':
	  flags |= DISASSEMBLY_RAW_INSN;
	  break;
	case 'b':
	  flags |= DISASSEMBLY_RAW_BYTES;
	  break;
	case 's':
	  flags |= DISASSEMBLY_SOURCE;
	  break;
	default:
	  error ("Invalid disassembly modifier.");
	}
    }

  if ((flags & (DISASSEMBLY_SOURCE_DEPRECATED | DISASSEMBLY_SOURCE))
      == (DISASSEMBLY_SOURCE_DEPRECATED | DISASSEMBLY_SOURCE))
    error ("Cannot specify both /m and /s.");

  *argp = skip_spaces (p);
  return flags;
}

/* Disassemble LOW..HIGH as code of ARCH; a function whose code is in
   several ranges (BLOCK) is shown range by range.  */

static void
print_disassembly (vornarch *arch, const char *name, CORE_ADDR low,
		   CORE_ADDR high, const struct block *block, int flags)
{
  vorn_printf ("Dump of assembler code ");
  if (name != nullptr)
    vorn_printf ("for function %ps:\n",
		 styled_string (function_name_style.style (), name));

  if (block == nullptr || block->is_contiguous ())
    {
      if (name == nullptr)
	{
	  std::string low_text = paddress (arch, low);

	  vorn_printf ("from %ps to %ps:\n",
		       styled_string (address_style.style (),
				      low_text.c_str ()),
		       styled_string (address_style.style (),
				      paddress (arch, high)));
	}

      vorn_disassembly (arch, current_uiout, flags, -1, low, high);
    }
  else
    {
      for (const blockrange &range : block->ranges ())
	{
	  CORE_ADDR range_low = range.start ();
	  CORE_ADDR range_high = range.end ();
	  std::string low_text = paddress (arch, range_low);

	  vorn_printf (_("Address range %ps to %ps:\n"),
		       styled_string (address_style.style (),
				      low_text.c_str ()),
		       styled_string (address_style.style (),
				      paddress (arch, range_high)));
	  vorn_disassembly (arch, current_uiout, flags, -1,
			    range_low, range_high);
	}
    }

  vorn_printf ("End of assembler dump.\n");
}

/* The function around the selected frame's pc.  */

static void
disassemble_current_function (int flags)
{
  frame_info_ptr frame = get_selected_frame (_("No frame selected."));
  struct vornarch *vornarch = get_frame_arch (frame);
  CORE_ADDR pc = get_frame_address_in_block (frame);
  const char *name;
  CORE_ADDR low, high;
  const struct block *block;

  if (!find_pc_partial_function (pc, &name, &low, &high, &block))
    error (_("No function contains program counter for selected frame."));

  low += vornarch_deprecated_function_start_offset (vornarch);

  print_disassembly (vornarch, name, low, high, block,
		     flags | DISASSEMBLY_OMIT_FNAME);
}

static void
disassemble_command (const char *arg, int from_tty)
{
  const char *p = arg;
  int flags = parse_disassemble_modifiers (&p);

  if (p == nullptr || *p == '\0')
    {
      disassemble_current_function (flags);
      return;
    }

  CORE_ADDR pc = value_as_address (parse_to_comma_and_eval (&p));
  if (p[0] == ',')
    ++p;

  /* The architecture of the object file that holds the code.  */
  struct vornarch *vornarch = get_current_arch ();
  struct obj_section *section = find_pc_overlay (pc);
  if (section == nullptr)
    section = find_pc_section (pc);
  if (section != nullptr)
    vornarch = section->objfile->arch ();

  CORE_ADDR low, high;
  const char *name = nullptr;
  const struct block *block = nullptr;

  if (p[0] == '\0')
    {
      const general_symbol_info *symbol = nullptr;

      if (!find_pc_partial_function_sym (pc, &symbol, &low, &high, &block))
	error (_("No function contains specified address."));

      if (asm_demangle)
	name = symbol->print_name ();
      else
	name = symbol->linkage_name ();

      low += vornarch_deprecated_function_start_offset (vornarch);
      flags |= DISASSEMBLY_OMIT_FNAME;
    }
  else
    {
      /* "START,END" or "START,+LENGTH".  */
      low = pc;
      p = skip_spaces (p);
      if (p[0] == '+')
	{
	  ++p;
	  high = low + parse_and_eval_address (p);
	}
      else
	high = parse_and_eval_address (p);
    }

  print_disassembly (vornarch, name, low, high, block, flags);
}

/* alias.  */

/* The options of "alias".  */

struct alias_opts
{
  /* The alias is an abbreviation, left out of completion.  */
  bool abbrev_flag = false;
};

static const vorn::option::option_def alias_option_defs[] = {
  vorn::option::flag_option_def<alias_opts> {
    "a",
    [] (alias_opts *opts) { return &opts->abbrev_flag; },
    "Specify that ALIAS is an abbreviation of COMMAND.\n"
    "Abbreviations are not used in command completion.",
  },
};

static vorn::option::option_def_group
make_alias_options_def_group (alias_opts *a_opts)
{
  return {{alias_option_defs}, a_opts};
}

[[noreturn]] static void
alias_usage_error ()
{
  error ("Usage: alias [-a] [--] ALIAS = COMMAND [DEFAULT-ARGS...]");
}

/* The words of ARGV joined with single blanks.  */

static std::string
argv_to_string (char **argv, int n)
{
  std::string result;

  for (int i = 0; i < n; ++i)
    {
      if (i > 0)
	result += " ";
      result += argv[i];
    }

  return result;
}

static void
alias_command (const char *args, int from_tty)
{
  alias_opts a_opts;

  auto grp = make_alias_options_def_group (&a_opts);
  vorn::option::process_options
    (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp);

  if (args == nullptr || strchr (args, '=') == nullptr)
    alias_usage_error ();

  const char *equals = strchr (args, '=');
  std::string alias_text (args, equals - args);
  vorn_argv alias_argv (alias_text.c_str ());

  /* The command after "=" must exist; what follows its words are the
     default arguments.  */
  const char *default_args = equals + 1;
  lookup_cmd (&default_args, cmdlist, "", nullptr, 0, 1);
  std::string command_text (equals + 1, default_args - (equals + 1));
  vorn_argv command_argv (command_text.c_str ());
  default_args = skip_spaces (default_args);
  if (*default_args == '\0')
    default_args = nullptr;

  if (alias_argv.get () == nullptr || command_argv.get () == nullptr
      || alias_argv[0] == nullptr || command_argv[0] == nullptr
      || *alias_argv[0] == '\0' || *command_argv[0] == '\0')
    alias_usage_error ();

  int alias_argc = alias_argv.count ();
  int command_argc = command_argv.count ();

  for (int i = 0; i < alias_argc; ++i)
    if (!valid_user_defined_cmd_name_p (alias_argv[i]))
      {
	if (i == 0)
	  error ("Invalid command name: %s", alias_argv[i]);
	else
	  error ("Invalid command element name: %s", alias_argv[i]);
      }

  /* Joined again, so that extra blanks between the words do not show in
     messages.  */
  std::string command_string = argv_to_string (command_argv.get (),
					       command_argc);
  const char *command = command_string.c_str ();
  std::string target_default_args;
  const char *p = command;
  cmd_list_element *target_cmd
    = lookup_cmd_1 (&p, cmdlist, nullptr, &target_default_args, 1);
  if (target_cmd == nullptr || target_cmd == CMD_LIST_AMBIGUOUS
      || *skip_spaces (p) != '\0')
    error ("Invalid command to alias to: %s", command);
  if (!target_default_args.empty ())
    error ("Cannot define an alias of an alias that has default args");

  std::string alias_string = argv_to_string (alias_argv.get (), alias_argc);
  const char *alias = alias_string.c_str ();
  {
    cmd_list_element *alias_cmd, *prefix_cmd, *cmd;

    if (lookup_cmd_composition (alias, &alias_cmd, &prefix_cmd, &cmd))
      {
	const char *alias_name = alias_argv[alias_argc - 1];

	if (alias_cmd != nullptr
	    && alias_cmd->prefix == prefix_cmd
	    && strcmp (alias_name, alias_cmd->name) == 0)
	  error ("Alias already exists: %s", alias);

	if (cmd->prefix == prefix_cmd
	    && strcmp (alias_name, cmd->name) == 0)
	  error ("Alias %s is the name of an existing command", alias);
      }
  }

  cmd_list_element *alias_cmd;

  if (alias_argc == 1)
    alias_cmd = add_com_alias (xstrdup (alias_argv[0]), target_cmd,
			       class_alias, a_opts.abbrev_flag);
  else
    {
      if (alias_argc != command_argc)
	error ("Mismatched command length between ALIAS and COMMAND.");

      /* The words before the last must name the same prefix on both
	 sides.  */
      std::string alias_prefix_string = argv_to_string (alias_argv.get (),
							alias_argc - 1);
      std::string command_prefix_string
	= argv_to_string (command_argv.get (), command_argc - 1);
      const char *alias_prefix = alias_prefix_string.c_str ();
      const char *command_prefix = command_prefix_string.c_str ();

      cmd_list_element *c_command = lookup_cmd_1 (&command_prefix, cmdlist,
						  nullptr, nullptr, 1);
      vorn_assert (c_command != nullptr && c_command != CMD_LIST_AMBIGUOUS);
      vorn_assert (c_command->is_prefix ());
      cmd_list_element *c_alias = lookup_cmd_1 (&alias_prefix, cmdlist,
						nullptr, nullptr, 1);
      if (c_alias != c_command)
	error ("ALIAS and COMMAND prefixes do not match.");

      alias_cmd = add_alias_cmd (xstrdup (alias_argv[alias_argc - 1]),
				 target_cmd, class_alias, a_opts.abbrev_flag,
				 c_command->subcommands);
    }

  alias_cmd->name_allocated = 1;

  if (default_args != nullptr)
    alias_cmd->default_args = default_args;
}

/* Options first; after an "=" set off by blanks the text is a command
   with its default arguments, before it an alias, which may follow prefix
   words.  */

static void
alias_command_completer (cmd_list_element *ignore,
			 completion_tracker &tracker,
			 const char *text, const char *word)
{
  const auto grp = make_alias_options_def_group (nullptr);

  tracker.set_use_custom_word_point (true);

  if (vorn::option::complete_options
	(tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, grp))
    return;

  const char *delim = strchr (text, '=');

  if (delim != text
      && delim != nullptr
      && isspace ((unsigned char) delim[-1])
      && (isspace ((unsigned char) delim[1]) || delim[1] == '\0'))
    {
      std::string new_text = std::string (delim + 1);

      tracker.advance_custom_word_point_by (delim + 1 - text);
      complete_nested_command_line (tracker, new_text.c_str ());
      return;
    }

  complete_nested_command_line (tracker, text);
}

/* with.  */

void
with_command_1 (const char *set_cmd_prefix, cmd_list_element *setlist,
		const char *args, int from_tty)
{
  if (args == nullptr)
    error ("Missing arguments.");

  const char *delim = strstr (args, "--");
  const char *nested_cmd = nullptr;

  if (delim == args)
    error ("Missing setting before '--' delimiter");

  if (delim == nullptr || *skip_spaces (&delim[2]) == '\0')
    nested_cmd = repeat_previous ();

  cmd_list_element *set_cmd = lookup_cmd (&args, setlist, set_cmd_prefix,
					  nullptr, 0, 1);
  vorn_assert (set_cmd != nullptr);

  if (!set_cmd->var.has_value ())
    error ("Cannot use this setting with the \"with\" command");

  std::string temp_value
    = delim == nullptr ? args : std::string (args, delim - args);

  if (nested_cmd == nullptr)
    nested_cmd = skip_spaces (delim + 2);

  std::string org_value = get_setshow_command_value_string (*set_cmd->var);

  /* A value that cannot be set leaves nothing to restore.  */
  do_set_command (temp_value.c_str (), from_tty, set_cmd);

  try
    {
      scoped_restore save_async = make_scoped_restore (&current_ui->async, 0);

      execute_command (nested_cmd, from_tty);
    }
  catch (const vorn_exception &ex)
    {
      /* Restore first; a failed restore must not hide the command's own
	 error.  */
      try
	{
	  do_set_command (org_value.c_str (), from_tty, set_cmd);
	}
      catch (const vorn_exception &ex2)
	{
	  warning ("Couldn't restore setting: %s", ex2.what ());
	}

      throw;
    }

  do_set_command (org_value.c_str (), from_tty, set_cmd);
}

void
with_command_completer_1 (const char *set_cmd_prefix,
			  completion_tracker &tracker, const char *text)
{
  tracker.set_use_custom_word_point (true);

  const char *delim = strstr (text, "--");

  /* Before a "--" set off by blanks, the text is a setting and its value,
     completed as after "set".  */
  if (delim == text
      || delim == nullptr
      || !isspace ((unsigned char) delim[-1])
      || !(isspace ((unsigned char) delim[2]) || delim[2] == '\0'))
    {
      std::string new_text = std::string (set_cmd_prefix) + text;
      tracker.advance_custom_word_point_by (-(int) strlen (set_cmd_prefix));
      complete_nested_command_line (tracker, new_text.c_str ());
      return;
    }

  const char *nested_cmd = skip_spaces (delim + 2);
  tracker.advance_custom_word_point_by (nested_cmd - text);
  complete_nested_command_line (tracker, nested_cmd);
}

static void
with_command (const char *args, int from_tty)
{
  with_command_1 ("set ", setlist, args, from_tty);
}

static void
with_command_completer (cmd_list_element *ignore, completion_tracker &tracker,
			const char *text, const char *word)
{
  with_command_completer_1 ("set ", tracker, text);
}

/* The setting functions: $_vorn_setting and friends.  */

/* The "show" command of the setting named by the only argument in ARGV,
   looked up in LIST; FNNAME is the function's name for messages.  */

static cmd_list_element *
setting_cmd (const char *fnname, cmd_list_element *list, int argc,
	     value **argv)
{
  if (argc == 0)
    error ("You must provide an argument to %s", fnname);
  if (argc != 1)
    error ("You can only provide one argument to %s", fnname);

  struct type *type0 = check_typedef (value_type (argv[0]));

  if (type0->code () != TYPE_CODE_ARRAY
      && type0->code () != TYPE_CODE_STRING)
    error ("First argument of %s must be a string.", fnname);

  /* The name ends at a zero or at the end of the array, whichever comes
     first: an array made by a setting function has no terminating
     zero.  */
  vorn::array_view<const vorn_byte> contents = value_contents (argv[0]);
  const char *bytes = (const char *) contents.data ();
  std::string name (bytes, strnlen (bytes, contents.size ()));

  const char *a0 = name.c_str ();
  cmd_list_element *cmd = lookup_cmd (&a0, list, "", nullptr, -1, 0);

  if (cmd == nullptr || cmd->type != show_cmd)
    error ("First argument of %s must be a valid setting of the 'show' "
	   "command.", fnname);

  return cmd;
}

/* TEXT as an array of char without a terminating zero; an empty text
   gives a one-element array holding a zero character.  */

static value *
char_array_value (vornarch *arch, const std::string &text)
{
  struct type *char_type = builtin_type (arch)->builtin_char;

  if (text.empty ())
    return value_cstring ("", 1, char_type);
  return value_cstring (text.data (), text.size (), char_type);
}

/* The value of the setting of CMD, typed by its kind.  */

static value *
value_from_setting (const setting &var, vornarch *arch)
{
  const struct builtin_type *builtin = builtin_type (arch);

  switch (var.type ())
    {
    case var_boolean:
      return value_from_longest (builtin->builtin_int,
				 var.get<bool> () ? 1 : 0);

    case var_auto_boolean:
      {
	int val;

	switch (var.get<enum auto_boolean> ())
	  {
	  case AUTO_BOOLEAN_TRUE:
	    val = 1;
	    break;
	  case AUTO_BOOLEAN_FALSE:
	    val = 0;
	    break;
	  case AUTO_BOOLEAN_AUTO:
	    val = -1;
	    break;
	  default:
	    vorn_assert_not_reached ("invalid var_auto_boolean");
	  }
	return value_from_longest (builtin->builtin_int, val);
      }

    case var_uinteger:
      {
	unsigned int val = var.get<unsigned int> ();

	/* Unlimited is stored as all ones and read as 0.  */
	return value_from_ulongest (builtin->builtin_unsigned_int,
				    val == UINT_MAX ? 0 : val);
      }

    case var_integer:
      {
	int val = var.get<int> ();

	return value_from_longest (builtin->builtin_int,
				   val == INT_MAX ? 0 : val);
      }

    case var_zinteger:
    case var_zuinteger_unlimited:
      return value_from_longest (builtin->builtin_int, var.get<int> ());

    case var_zuinteger:
      return value_from_ulongest (builtin->builtin_unsigned_int,
				  var.get<unsigned int> ());

    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
      return char_array_value (arch, var.get<std::string> ());

    case var_enum:
      {
	const char *val = var.get<const char *> ();

	return char_array_value (arch, val != nullptr ? val : "");
      }

    default:
      vorn_assert_not_reached ("bad var_type");
    }
}

/* The value of the setting of CMD as "show" would print it, as an array
   of char.  */

static value *
str_value_from_setting (const setting &var, vornarch *arch)
{
  switch (var.type ())
    {
    case var_string:
    case var_string_noescape:
    case var_optional_filename:
    case var_filename:
    case var_enum:
      return value_from_setting (var, arch);

    default:
      return char_array_value (arch, get_setshow_command_value_string (var));
    }
}

/* One of the four setting functions: the list its argument is looked up
   in, and whether it returns the shown text.  */
struct setting_function
{
  const char *name;
  cmd_list_element **list;
  bool as_string;
};

static const setting_function vorn_setting_fn
  = { "$_vorn_setting", &showlist, false };
static const setting_function vorn_setting_str_fn
  = { "$_vorn_setting_str", &showlist, true };
static const setting_function vorn_maint_setting_fn
  = { "$_vorn_maint_setting", &maintenance_show_cmdlist, false };
static const setting_function vorn_maint_setting_str_fn
  = { "$_vorn_maint_setting_str", &maintenance_show_cmdlist, true };

/* The handler of the setting functions; COOKIE is the function's
   setting_function.  */

static value *
setting_internal_fn (vornarch *arch, const language_defn *language,
		     void *cookie, int argc, value **argv)
{
  const setting_function *fn = (const setting_function *) cookie;
  cmd_list_element *show_cmd = setting_cmd (fn->name, *fn->list, argc, argv);

  vorn_assert (show_cmd->var.has_value ());
  if (fn->as_string)
    return str_value_from_setting (*show_cmd->var, arch);
  return value_from_setting (*show_cmd->var, arch);
}

/* Settings of this module.  */

static void
show_history_expansion_p (ui_file *file, int from_tty, cmd_list_element *c,
			  const char *value)
{
  vorn_printf (file, "History expansion on command input is %s.\n", value);
}

static void
show_info_verbose (ui_file *file, int from_tty, cmd_list_element *c,
		   const char *value)
{
  if (info_verbose)
    vorn_printf (file, "Verbose printing of informational messages is %s.\n",
		 value);
  else
    vorn_printf (file, "Verbosity is %s.\n", value);
}

static void
set_suppress_cli_notifications (const char *args, int from_tty,
				cmd_list_element *c)
{
  cli_suppress_notification.user_selected_context
    = user_wants_cli_suppress_notification;
  cli_suppress_notification.normal_stop
    = user_wants_cli_suppress_notification;
}

static void
show_suppress_cli_notifications (ui_file *file, int from_tty,
				 cmd_list_element *c, const char *value)
{
  vorn_printf (file, "Suppression of printing CLI notifications is %s.\n",
	       value);
}

void _initialize_cli_cmds ();
void
_initialize_cli_cmds ()
{
  cmd_list_element *c;

  /* Help classes: entries without a handler that group commands.  */
  add_cmd ("internals", class_maintenance,
	   "Maintenance commands.\n"
	   "Some vorn commands are provided just for use by vorn maintainers.\n"
	   "These commands are subject to frequent change, and may not be as\n"
	   "well documented as user commands.",
	   &cmdlist);
  add_cmd ("obscure", class_obscure, "Obscure features.", &cmdlist);
  add_cmd ("aliases", class_alias,
	   "User-defined aliases of other commands.", &cmdlist);
  add_cmd ("user-defined", class_user,
	   "User-defined commands.\n"
	   "The commands in this class are those defined by the user.\n"
	   "Use the \"define\" command to define a command.", &cmdlist);
  add_cmd ("support", class_support, "Support facilities.", &cmdlist);
  add_cmd ("status", class_info, "Status inquiries.", &cmdlist);
  add_cmd ("files", class_files, "Specifying and examining files.",
	   &cmdlist);
  add_cmd ("breakpoints", class_breakpoint,
	   "Making program stop at certain points.", &cmdlist);
  add_cmd ("data", class_vars, "Examining data.", &cmdlist);
  add_cmd ("stack", class_stack,
	   "Examining the stack.\n"
	   "The stack is made of one frame for each active function call.\n"
	   "Frame zero is the innermost frame, that of the function running "
	   "now;\n"
	   "frame one is its caller's, and so on.  One frame is the selected "
	   "frame:\n"
	   "looking up variables and evaluating expressions use it.  When the\n"
	   "program stops, the innermost frame is selected.  The commands "
	   "below\n"
	   "select other frames by number or by address.",
	   &cmdlist);
  add_cmd ("text-user-interface", class_tui,
	   "TUI is the VORN text based interface.\n"
	   "In TUI mode, VORN can display several text windows showing\n"
	   "the source file, the processor registers, the program disassembly, "
	   "...",
	   &cmdlist);
  add_cmd ("running", class_run, "Running the program.", &cmdlist);

  /* Commands.  */

  c = add_com ("quit", class_support, quit_command,
	       "Exit vorn.\n"
	       "Usage: quit [EXPR] or exit [EXPR]\n"
	       "The value of the expression EXPR, if given, is the exit status "
	       "of vorn.");
  add_com_alias ("q", c, class_support, 1);
  add_com_alias ("exit", c, class_support, 1);

  c = add_com ("help", class_support, help_command,
	       "Print list of commands.\n"
	       "Usage: help [COMMAND|CLASS|all]\n"
	       "Without an argument, lists the classes of commands; with a "
	       "class name,\n"
	       "the commands of that class; with a command name, its "
	       "documentation.");
  set_cmd_completer (c, command_completer);
  add_com_alias ("h", c, class_support, 1);

  c = add_basic_prefix_cmd ("info", class_info,
			    "Generic command for showing things about the "
			    "program being debugged.",
			    &infolist, 0, &cmdlist);
  add_com_alias ("i", c, class_info, 1);
  add_com_alias ("inf", c, class_info, 1);

  cmd_list_element *show_cmd
    = add_show_prefix_cmd ("show", class_info,
			   "Generic command for showing things about the "
			   "debugger.",
			   &showlist, 0, &cmdlist);
  add_alias_cmd ("set", show_cmd, class_info, 0, &infolist);

  c = add_com ("complete", class_obscure, complete_command,
	       "List the completions for the rest of the line as a command.");

  c = add_com ("apropos", class_support, apropos_command,
	       "Search for commands matching a REGEXP.\n"
	       "Usage: apropos [-v] REGEXP\n"
	       "Flag -v indicates to produce a verbose output, showing full\n"
	       "documentation of the matching commands.");

  add_com ("echo", class_support, echo_command,
	   "Print a constant string.  Give string as argument.\n"
	   "C escape sequences may be used in the argument.\n"
	   "No newline is added at the end of the argument;\n"
	   "use \"\\n\" if you want a newline to be printed.\n"
	   "Since leading and trailing whitespace are ignored in command "
	   "arguments,\n"
	   "if you want to print some you must use \"\\\" before leading "
	   "whitespace\n"
	   "to be printed or after trailing whitespace.");

  add_com ("pwd", class_files, pwd_command,
	   "Print working directory.\n"
	   "This is used for your program as well.");

  c = add_cmd ("cd", class_files, cd_command,
	       "Set working directory to DIR for debugger.\n"
	       "Usage: cd [DIR]\n"
	       "The debugger's current working directory specifies where "
	       "scripts and other\n"
	       "files that can be loaded by the debugger are located.\n"
	       "Without DIR, the home directory is used.",
	       &cmdlist);
  set_cmd_completer (c, filename_completer);

  add_cmd ("commands", no_set_class, show_commands,
	   "Show the history of commands you typed.\n"
	   "You can supply a command number to start with, or a `+' to start "
	   "after\n"
	   "the previous command number shown.",
	   &showlist);

  add_cmd ("version", no_set_class, show_version,
	   "Show what version of VORN this is.", &showlist);

  add_cmd ("configuration", no_set_class, show_configuration,
	   "Show how VORN was configured at build time.", &showlist);

  c = add_com ("source", class_support, source_command,
	       xstrprintf ("Read commands from a file named FILE.\n"
			   "\n"
			   "Usage: source [-s] [-v] FILE\n"
			   "-s: search for the script in the source search "
			   "path,\n"
			   "    even if FILE contains directories.\n"
			   "-v: each command in FILE is echoed as it is "
			   "executed.\n"
			   "\n"
			   "Note that the file \"%s\" is read automatically in "
			   "this way\n"
			   "when VORN is started.", ".vorninit"));
  c->doc_allocated = 1;
  set_cmd_completer (c, filename_completer);

  add_setshow_enum_cmd ("script-extension", class_support, script_ext_enums,
			&script_ext_mode,
			"Set mode for script filename extension recognition.",
			"Show mode for script filename extension recognition.",
			"off  == no filename extension recognition (all "
			"sourced files are VORN scripts)\n"
			"soft == evaluate script according to filename "
			"extension, fallback to VORN script\n"
			"strict == evaluate script according to filename "
			"extension, error if not supported",
			nullptr, show_script_ext_mode, &setlist, &showlist);

  /* Shell escapes and pipes.  */

  c = add_com ("shell", class_support, shell_command,
	       "Execute the rest of the line as a shell command.\n"
	       "With no arguments, run an inferior shell.");
  set_cmd_completer (c, filename_completer);
  add_com_alias ("!", c, class_support, 0);

  c = add_com ("make", class_support, make_command,
	       "Run the ``make'' program using the rest of the line as "
	       "arguments.");
  set_cmd_completer (c, filename_completer);

  c = add_com ("pipe", class_support, pipe_command,
	       "Send the output of a vorn command to a shell command.\n"
	       "Usage: | [COMMAND] | SHELL_COMMAND\n"
	       "Usage: | -d DELIM COMMAND DELIM SHELL_COMMAND\n"
	       "Usage: pipe [COMMAND] | SHELL_COMMAND\n"
	       "Usage: pipe -d DELIM COMMAND DELIM SHELL_COMMAND\n"
	       "\n"
	       "Executes COMMAND and sends its output to SHELL_COMMAND.\n"
	       "\n"
	       "The -d option indicates to use the string DELIM to separate "
	       "COMMAND\n"
	       "from SHELL_COMMAND, in alternative to |.  This is useful in\n"
	       "case COMMAND contains a | character.\n"
	       "\n"
	       "With no COMMAND, repeat the last executed command\n"
	       "and send its output to SHELL_COMMAND.");
  set_cmd_completer_handle_brkchars (c, pipe_command_completer);
  add_com_alias ("|", c, class_support, 0);

  /* list, edit and disassemble.  */

  c = add_com ("list", class_files, list_command,
	       "List specified function or line.\n"
	       "With no argument, lists ten more lines after or around the "
	       "previous listing.\n"
	       "\"list -\" lists the ten lines before a previous ten-line "
	       "listing.\n"
	       "One argument specifies a line, and ten lines are listed around "
	       "that line.\n"
	       "Two arguments with a comma between them specify the first and "
	       "last lines to list.\n"
	       "Lines can be specified in these ways:\n"
	       "  LINENUM, to list around that line in the current file,\n"
	       "  FILE:LINENUM, to list around that line in that file,\n"
	       "  FUNCTION, to list around the beginning of that function,\n"
	       "  FILE:FUNCTION, to distinguish among like-named static "
	       "functions,\n"
	       "  *ADDRESS, to list around the line containing that address.\n"
	       "With two arguments, an empty one stands for ten lines away "
	       "from\n"
	       "the other.\n"
	       "\n"
	       "By default, when a single location is given, display ten "
	       "lines.\n"
	       "This can be changed using \"set listsize\", and the current "
	       "value\n"
	       "can be shown using \"show listsize\".");
  set_cmd_completer (c, location_completer);
  add_com_alias ("l", c, class_files, 1);

  c = add_com ("edit", class_files, edit_command,
	       "Edit specified file or function.\n"
	       "With no argument, edits the file containing the most recent "
	       "line listed.\n"
	       "Editing targets can be specified in these ways:\n"
	       "  FILE:LINENUM, to edit at that line in that file,\n"
	       "  FUNCTION, to edit at the beginning of that function,\n"
	       "  FILE:FUNCTION, to distinguish among like-named static "
	       "functions,\n"
	       "  *ADDRESS, to edit at the line containing that address.\n"
	       "Uses EDITOR environment variable contents as editor (or ex as "
	       "default).");
  set_cmd_completer (c, location_completer);

  c = add_com ("disassemble", class_vars, disassemble_command,
	       "Disassemble a specified section of memory.\n"
	       "Usage: disassemble[/m|/r|/s] START [, END]\n"
	       "Default is the function surrounding the pc of the selected "
	       "frame.\n"
	       "\n"
	       "With a /s modifier, source lines are included (if available).\n"
	       "The output is in address order, and the file names and lines "
	       "of all\n"
	       "relevant source files are shown.\n"
	       "\n"
	       "With a /m modifier, source lines are included (if available).\n"
	       "The output is in source line order, and only the main source "
	       "file\n"
	       "is shown.  This modifier is deprecated in favour of /s.\n"
	       "\n"
	       "With a /r modifier, raw instructions in hex are included.\n"
	       "\n"
	       "With a single argument, the function surrounding that address "
	       "is dumped.\n"
	       "Two arguments (separated by a comma) are taken as a range of "
	       "memory to dump,\n"
	       "  in the form of \"start,end\", or \"start,+length\".\n"
	       "\n"
	       "Note that the address is interpreted as an expression, not as "
	       "a location\n"
	       "like in the \"break\" command.");
  set_cmd_completer (c, location_completer);

  /* alias.  */

  {
    auto grp = make_alias_options_def_group (nullptr);

    static std::string alias_help
      = vorn::option::build_help
	  ("Define a new command that is an alias of an existing command.\n"
	   "Usage: alias [-a] [--] ALIAS = COMMAND [DEFAULT-ARGS...]\n"
	   "ALIAS is the name of the alias command to create.\n"
	   "COMMAND is the command being aliased to.\n"
	   "\n"
	   "Options:\n"
	   "%OPTIONS%\n"
	   "\n"
	   "VORN will automatically prepend the provided DEFAULT-ARGS to "
	   "the list\n"
	   "of arguments explicitly provided when using ALIAS.\n"
	   "Use \"help aliases\" to list all user defined aliases and their "
	   "default args.\n"
	   "\n"
	   "Examples:\n"
	   "Make \"spe\" an alias of \"set print elements\":\n"
	   "  alias spe = set print elements\n"
	   "Make \"elms\" an alias of \"elements\" in the \"set print\" "
	   "command:\n"
	   "  alias -a set print elms = set print elements\n"
	   "Make \"btf\" an alias of \"backtrace -full -past-entry "
	   "-past-main\":\n"
	   "  alias btf = backtrace -full -past-entry -past-main\n"
	   "Make \"wLapPeu\" an alias of 2 nested \"with\":\n"
	   "  alias wLapPeu = with language pascal -- with print elements "
	   "unlimited --",
	   grp);

    c = add_com ("alias", class_support, alias_command,
		 alias_help.c_str ());
    set_cmd_completer_handle_brkchars (c, alias_command_completer);
  }

  /* with.  */

  c = add_com ("with", class_vars, with_command,
	       "Temporarily set SETTING to VALUE, run COMMAND, and restore "
	       "SETTING.\n"
	       "Usage: with SETTING [VALUE] [-- COMMAND]\n"
	       "Usage: w SETTING [VALUE] [-- COMMAND]\n"
	       "With no COMMAND, repeats the last executed command.\n"
	       "\n"
	       "SETTING is any setting you can change with the \"set\" "
	       "subcommands.\n"
	       "E.g.:\n"
	       "  with language pascal -- print obj\n"
	       "  with print elements unlimited -- print obj\n"
	       "\n"
	       "You can change multiple settings using nested with, and use\n"
	       "abbreviations for commands and/or values.  E.g.:\n"
	       "  w la p -- w p el u -- p obj");
  set_cmd_completer_handle_brkchars (c, with_command_completer);
  add_com_alias ("w", c, class_vars, 1);

  /* The setting functions.  */

  add_internal_function ("_vorn_setting_str", "\
$_vorn_setting_str - returns the value of a VORN setting as a string.\n\
Usage: $_vorn_setting_str (setting)\n\
\n\
auto-boolean values are \"off\", \"on\", \"auto\".\n\
boolean values are \"off\", \"on\".\n\
Some integer settings accept an unlimited value, returned\n\
as \"unlimited\".",
			 setting_internal_fn,
			 (void *) &vorn_setting_str_fn);

  add_internal_function ("_vorn_setting", "\
$_vorn_setting - returns the value of a VORN setting.\n\
Usage: $_vorn_setting (setting)\n\
auto-boolean values are \"off\", \"on\", \"auto\".\n\
boolean values are \"off\", \"on\".\n\
Some integer settings accept an unlimited value, returned\n\
as 0 or -1 depending on the setting.",
			 setting_internal_fn,
			 (void *) &vorn_setting_fn);

  add_internal_function ("_vorn_maint_setting_str", "\
$_vorn_maint_setting_str - returns the value of a VORN maintenance setting \
as a string.\n\
Usage: $_vorn_maint_setting_str (setting)\n\
\n\
auto-boolean values are \"off\", \"on\", \"auto\".\n\
boolean values are \"off\", \"on\".\n\
Some integer settings accept an unlimited value, returned\n\
as \"unlimited\".",
			 setting_internal_fn,
			 (void *) &vorn_maint_setting_str_fn);

  add_internal_function ("_vorn_maint_setting", "\
$_vorn_maint_setting - returns the value of a VORN maintenance setting.\n\
Usage: $_vorn_maint_setting (setting)\n\
auto-boolean values are \"off\", \"on\", \"auto\".\n\
boolean values are \"off\", \"on\".\n\
Some integer settings accept an unlimited value, returned\n\
as 0 or -1 depending on the setting.",
			 setting_internal_fn,
			 (void *) &vorn_maint_setting_fn);

  /* Prefixes and settings.  */

  add_setshow_prefix_cmd ("history", class_support,
			  "Generic command for setting command history "
			  "parameters.",
			  "Generic command for showing command history "
			  "parameters.",
			  &sethistlist, &showhistlist, &setlist, &showlist);

  add_setshow_boolean_cmd ("expansion", no_class, &history_expansion_p,
			   "Set history expansion on command input.",
			   "Show history expansion on command input.",
			   "Without an argument, history expansion is enabled.",
			   nullptr, show_history_expansion_p,
			   &sethistlist, &showhistlist);

  add_setshow_prefix_cmd ("debug", no_class,
			  "Generic command for setting vorn debugging flags.",
			  "Generic command for showing vorn debugging flags.",
			  &setdebuglist, &showdebuglist, &setlist, &showlist);

  add_setshow_boolean_cmd ("verbose", class_support, &info_verbose,
			   "Set verbosity.", "Show verbosity.", nullptr,
			   set_verbose, show_info_verbose,
			   &setlist, &showlist);

  add_setshow_boolean_cmd ("suppress-cli-notifications", no_class,
			   &user_wants_cli_suppress_notification,
			   "Set whether printing notifications on CLI is "
			   "suppressed.",
			   "Show whether printing notifications on CLI is "
			   "suppressed.",
			   "When on, printing notifications (such as "
			   "inferior/thread switch)\n"
			   "on CLI is suppressed.",
			   set_suppress_cli_notifications,
			   show_suppress_cli_notifications,
			   &setlist, &showlist);
}
