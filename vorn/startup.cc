// Program start-up: the command line, the installation directories, the
// init files, loading the program to debug, the commands given on the
// command line, and the command loop that runs until the program quits.

#include "vorn/defs.h"
#include "vorn/main.h"

#include <fcntl.h>
#include <getopt.h>
#include <locale.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <dirent.h>

#include <bfd.h>
#include <libiberty.h>

#include "vorn/annotate.h"
#include "vorn/auto-load.h"
#include "vorn/breakpoint.h"
#include "vorn/bt-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/event-top.h"
#include "vorn/extension.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/interps.h"
#include "vorn/maint.h"
#include "vorn/observable.h"
#include "vorn/exec.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/serial.h"
#include "vorn/source.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/version.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/event-loop.h"
#include "vornsupport/filestuff.h"
#include "vornsupport/pathstuff.h"

/* Start-up state.  */

int batch_flag = 0;
int batch_silent = 0;
int return_child_result = 0;
std::string interpreter_p;
std::string vorn_sysroot;
std::string vorn_datadir;
std::string python_libdir;

/* Set when --data-directory was given.  */
static int vorn_datadir_provided = 0;

/* A copy of argv[0].  */
static char *vorn_program_name;

/* --nx: read no init file at all.  */
static int inhibit_vorninit = 0;

const char *
get_vorn_program_name ()
{
  return vorn_program_name;
}

/* The size of the main thread's alternate signal stack.  The fatal-signal
   report runs on it and walks the debugger's own stack with the
   backtrace library, which needs far more than a minimal stack.  */
static const size_t main_alt_stack_size = 256 * 1024;

/* Install the alternate signal stack for the life of the process: a stack
   overflow anywhere on the main thread must still reach the report.  */

static void
install_main_alternate_signal_stack ()
{
  void *mem = mmap (nullptr, main_alt_stack_size, PROT_READ | PROT_WRITE,
		    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mem == MAP_FAILED)
    return;

  stack_t stack;
  stack.ss_sp = mem;
  stack.ss_size = main_alt_stack_size;
  stack.ss_flags = 0;
  if (sigaltstack (&stack, nullptr) != 0)
    munmap (mem, main_alt_stack_size);
}

/* Directory relocation.  */

/* The configured directory of the program itself.  */
static const char vorn_bindir[] = VORN_BINDIR;

/* PATH re-rooted from the configured program directory to the one the
   program was started from, when RELOCATABLE.  */

static std::string
relocate_path (const char *progname, const char *initial, bool relocatable)
{
  if (relocatable)
    {
      char *r = make_relative_prefix (progname, vorn_bindir, initial);
      if (r == nullptr)
	return std::string ();
      std::string result = r;
      free (r);
      return result;
    }
  return initial;
}

std::string
relocate_vorn_directory (const char *initial, bool relocatable)
{
  std::string dir = relocate_path (vorn_program_name, initial, relocatable);
  if (!dir.empty ())
    {
      struct stat s;

      if (stat (dir.c_str (), &s) != 0 || !S_ISDIR (s.st_mode))
	dir.clear ();
    }
  if (dir.empty ())
    dir = initial;

  /* Canonicalize the directory.  */
  if (!dir.empty ())
    {
      char *canon_sysroot = lrealpath (dir.c_str ());

      if (canon_sysroot)
	{
	  dir = canon_sysroot;
	  free (canon_sysroot);
	}
    }

  return dir;
}

/* FILE relocated like a directory, or re-rooted under the data directory
   given on the command line when FILE lies below the configured one.  */

static std::string
relocate_file_path_maybe_in_datadir (const std::string &file,
				     bool relocatable)
{
  size_t datadir_len = strlen (VORN_DATADIR);

  std::string relocated_path;

  /* A file below the configured data directory is looked for below the
     one given on the command line.  */
  if (vorn_datadir_provided
      && datadir_len < file.length ()
      && strncmp (file.c_str (), VORN_DATADIR, datadir_len) == 0
      && file[datadir_len] == '/')
    {
      size_t start = datadir_len;
      for (; file[start] == '/'; ++start)
	;
      relocated_path = vorn_datadir + "/" + file.substr (start);
    }
  else
    {
      relocated_path = relocate_path (vorn_program_name,
				      file.c_str (),
				      relocatable);
    }
  return relocated_path;
}

void
set_vorn_data_directory (const char *new_datadir)
{
  struct stat st;

  if (stat (new_datadir, &st) < 0)
    {
      int save_errno = errno;

      vorn_printf (vorn_stderr, "Warning: ");
      print_sys_errmsg (new_datadir, save_errno);
    }
  else if (!S_ISDIR (st.st_mode))
    warning (_("%ps is not a directory."),
	     styled_string (file_name_style.style (), new_datadir));

  vorn_datadir = vorn_realpath (new_datadir).get ();

  /* The directory itself is resolved, and made absolute.  */
  if (!IS_ABSOLUTE_PATH (vorn_datadir.c_str ()))
    {
      std::string abs_datadir = vorn_abspath (vorn_datadir.c_str ());

      vorn_datadir = abs_datadir;
    }
}

/* Init files.  */

/* The init files that exist for one init-file name.  */

class vorn_initfile_finder
{
public:
  vorn_initfile_finder (const char *filename,
			const char *system_filename,
			bool system_filename_relocatable,
			const char *system_dirname,
			bool system_dirname_relocatable,
			bool lookup_local_file)
  {
    struct stat s;

    if (system_filename != nullptr && system_filename[0] != '\0')
      {
	std::string relocated_filename
	  = relocate_file_path_maybe_in_datadir (system_filename,
						 system_filename_relocatable);
	if (!relocated_filename.empty ()
	    && stat (relocated_filename.c_str (), &s) == 0)
	  m_system_files.push_back (relocated_filename);
      }

    if (system_dirname != nullptr && system_dirname[0] != '\0')
      {
	std::string relocated_dirname
	  = relocate_file_path_maybe_in_datadir (system_dirname,
						 system_dirname_relocatable);
	if (!relocated_dirname.empty ())
	  {
	    DIR *dir = opendir (relocated_dirname.c_str ());
	    if (dir != nullptr)
	      {
		std::vector<std::string> files;
		while (true)
		  {
		    struct dirent *ent = readdir (dir);
		    if (ent == nullptr)
		      break;
		    std::string name (ent->d_name);
		    if (name == "." || name == "..")
		      continue;
		    std::string tmp_filename
		      = relocated_dirname + "/" + ent->d_name;
		    if (stat (tmp_filename.c_str (), &s) != 0
			|| !S_ISREG (s.st_mode))
		      continue;
		    const struct extension_language_defn *extlang
		      = get_ext_lang_of_file (tmp_filename.c_str ());
		    /* System init files go by their suffix whatever
		       "set script-extension" says.  */
		    if (extlang != nullptr && ext_lang_present_p (extlang))
		      files.push_back (std::move (tmp_filename));
		  }
		closedir (dir);
		std::sort (files.begin (), files.end ());
		m_system_files.insert (m_system_files.end (),
				       files.begin (), files.end ());
	      }
	  }
      }

    /* The local file is skipped when it is the home file itself.  The
       records start zeroed, so that a failed stat never matches.  */

    struct stat homebuf, cwdbuf;
    memset (&homebuf, 0, sizeof (struct stat));
    memset (&cwdbuf, 0, sizeof (struct stat));

    m_home_file = find_vorn_home_config_file (filename, &homebuf);

    if (lookup_local_file && stat (filename, &cwdbuf) == 0)
      {
	if (m_home_file.empty ()
	    || memcmp ((char *) &homebuf, (char *) &cwdbuf,
		       sizeof (struct stat)) != 0)
	  m_local_file = filename;
      }
  }

  DISABLE_COPY_AND_ASSIGN (vorn_initfile_finder);

  const std::vector<std::string> &system_files () const
  { return m_system_files; }

  const std::string &home_file () const
  { return m_home_file; }

  const std::string &local_file () const
  { return m_local_file; }

private:
  std::vector<std::string> m_system_files;
  std::string m_home_file;
  std::string m_local_file;
};

void
get_init_files (std::vector<std::string> *system_files,
		std::string *home_file, std::string *local_file)
{
  /* This configuration has no system-wide init file or directory.  */
  static std::optional<vorn_initfile_finder> init_files;
  if (!init_files.has_value ())
    init_files.emplace (".vorninit", "", false, "", false, true);

  *system_files = init_files->system_files ();
  *home_file = init_files->home_file ();
  *local_file = init_files->local_file ();
}

void
get_earlyinit_files (std::string *home_file)
{
  static std::optional<vorn_initfile_finder> init_files;
  if (!init_files.has_value ())
    init_files.emplace (".vornearlyinit", nullptr, false, nullptr, false,
			false);

  *home_file = init_files->home_file ();
}

/* Start-up steps.  */

/* One command or command file of the command line.  */

enum cmdarg_kind
{
  /* -x */
  CMDARG_FILE,
  /* -ex */
  CMDARG_COMMAND,
  /* -ix */
  CMDARG_INIT_FILE,
  /* -iex */
  CMDARG_INIT_COMMAND,
  /* -eix */
  CMDARG_EARLYINIT_FILE,
  /* -eiex */
  CMDARG_EARLYINIT_COMMAND
};

struct cmdarg
{
  cmdarg (cmdarg_kind type_, char *string_)
    : type (type_), string (string_)
  {}

  cmdarg_kind type;

  /* The option's argument, not copied: it is the process's own argv.  */
  char *string;
};

int
catch_command_errors (void (*command) (const char *, int), const char *arg,
		      int from_tty, bool do_bp_actions)
{
  try
    {
      int was_sync = current_ui->prompt_state == PROMPT_BLOCKED;

      command (arg, from_tty);

      maybe_wait_sync_command_done (was_sync);
      if (do_bp_actions)
	bpstat_do_actions ();
    }
  catch (const vorn_exception &e)
    {
      exception_print (vorn_stderr, e);
      async_enable_stdin ();
      return 0;
    }

  return 1;
}

/* Run the entries of CMDARG_VEC of kind FILE_TYPE as command files and of
   kind CMD_TYPE as commands, in order; each sets *RET.  */

static void
execute_cmdargs (const std::vector<struct cmdarg> *cmdarg_vec,
		 cmdarg_kind file_type, cmdarg_kind cmd_type,
		 int *ret)
{
  for (const auto &cmdarg_p : *cmdarg_vec)
    {
      if (cmdarg_p.type == file_type)
	*ret = catch_command_errors (source_script, cmdarg_p.string,
				     !batch_flag);
      else if (cmdarg_p.type == cmd_type)
	*ret = catch_command_errors (execute_command, cmdarg_p.string,
				     !batch_flag, true);
    }
}

/* Load the main symbol file, announcing it when FROM_TTY.  */

static void
symbol_file_add_main_adapter (const char *arg, int from_tty)
{
  symfile_add_flags add_flags = 0;

  if (from_tty)
    add_flags |= SYMFILE_VERBOSE;

  symbol_file_add_main (arg, add_flags);
}

/* The command loop of the current console, until input ends.  */

static void
captured_command_loop ()
{
  struct ui *ui = current_ui;

  /* From here on execution commands may run in the background.  */
  current_ui->async = 1;

  /* If the console is blocked while a synchronous command runs, the
     prompt comes when it ends.  */
  if (ui->prompt_state != PROMPT_BLOCKED)
    interp_pre_command_loop (top_level_interpreter ());

  while (1)
    {
      int result;

      try
	{
	  result = vorn_do_one_event ();
	}
      catch (const vorn_exception &ex)
	{
	  exception_print (vorn_stderr, ex);

	  /* A command that disabled input and then threw would leave the
	     console deaf.  */
	  SWITCH_THRU_ALL_UIS ()
	    {
	      async_enable_stdin ();
	    }

	  current_ui->prompt_state = PROMPT_NEEDED;
	  vorn::observers::command_error.notify ();
	  /* The hook did not run after the failed command's line; it must
	     run after the new prompt.  */
	  if (after_char_processing_hook)
	    (*after_char_processing_hook) ();
	}

      if (result < 0)
	break;
    }

  /* No event source left: the console's input ended.  */
  quit_command (NULL, ui->instream == ui->stdin_stream);
}

/* --help.  */

static void
print_vorn_help (struct ui_file *stream)
{
  std::vector<std::string> system_vorninit;
  std::string home_vorninit;
  std::string local_vorninit;
  std::string home_vornearlyinit;

  get_init_files (&system_vorninit, &home_vorninit, &local_vorninit);
  get_earlyinit_files (&home_vornearlyinit);

  vorn_puts (_("\
This is the TOLV debugger.  Usage:\n\n\
    vorn [options] [executable-file [core-file or process-id]]\n\
    vorn [options] --args executable-file [inferior-arguments ...]\n\n\
"), stream);
  vorn_puts (_("\
Selection of debuggee and its files:\n\n\
  --args             Arguments after executable-file are passed to inferior.\n\
  --core=COREFILE    Analyze the core dump COREFILE.\n\
  --exec=EXECFILE    Use EXECFILE as the executable.\n\
  --pid=PID          Attach to running process PID.\n\
  --directory=DIR    Search for source files in DIR.\n\
  --se=FILE          Use FILE as symbol file and executable file.\n\
  --symbols=SYMFILE  Read symbols from SYMFILE.\n\
  --readnow          Fully read symbol files on first access.\n\
  --readnever        Do not read symbol files.\n\
  --write            Set writing into executable and core files.\n\n\
"), stream);
  vorn_puts (_("\
Initial commands and command files:\n\n\
  --command=FILE, -x Execute VORN commands from FILE.\n\
  --init-command=FILE, -ix\n\
		     Like -x but execute commands before loading inferior.\n\
  --eval-command=COMMAND, -ex\n\
		     Execute a single VORN command.\n\
		     May be used multiple times and in conjunction\n\
		     with --command.\n\
  --init-eval-command=COMMAND, -iex\n\
		     Like -ex but before loading inferior.\n\
  --nh               Do not read ~/.vorninit.\n\
  --nx               Do not read any .vorninit files in any directory.\n\n\
"), stream);
  vorn_puts (_("\
Output and user interface control:\n\n\
  --fullname         Output information used by emacs-VORN interface.\n\
  --interpreter=INTERP\n\
		     Select a specific interpreter / user interface.\n\
  --tty=TTY          Use TTY for input/output by the program being debugged.\n\
  -w                 Use the GUI interface.\n\
  --nw               Do not use the GUI interface.\n\
"), stream);
  vorn_puts (_("\
  --tui              Use a terminal user interface.\n\
"), stream);
  vorn_puts (_("\
  -q, --quiet, --silent\n\
		     Do not print version number on startup.\n\n\
"), stream);
  vorn_puts (_("\
Operating modes:\n\n\
  --batch            Exit after processing options.\n\
  --batch-silent     Like --batch, but suppress all vorn stdout output.\n\
  --return-child-result\n\
		     VORN exit code will be the child's exit code.\n\
  --configuration    Print details about VORN configuration and then exit.\n\
  --help             Print this message and then exit.\n\
  --version          Print version information and then exit.\n\n\
Remote debugging options:\n\n\
  -b BAUDRATE        Set serial port baud rate used for remote debugging.\n\
  -l TIMEOUT         Set timeout in seconds for remote debugging.\n\n\
Other options:\n\n\
  --cd=DIR           Change current directory to DIR.\n\
  --data-directory=DIR, -D\n\
		     Set VORN's data-directory to DIR.\n\
"), stream);
  vorn_puts (_("\n\
At startup, VORN reads the following early init files and executes their\n\
commands:\n\
"), stream);
  if (!home_vornearlyinit.empty ())
    vorn_printf (stream, _("\
   * user-specific early init file: %s\n\
"), home_vornearlyinit.c_str ());
  if (home_vornearlyinit.empty ())
    vorn_printf (stream, _("\
   None found.\n"));
  vorn_puts (_("\n\
At startup, VORN reads the following init files and executes their commands:\n\
"), stream);
  if (!system_vorninit.empty ())
    {
      std::string output;
      for (size_t idx = 0; idx < system_vorninit.size (); ++idx)
	{
	  output += system_vorninit[idx];
	  if (idx < system_vorninit.size () - 1)
	    output += ", ";
	}
      vorn_printf (stream, _("\
   * system-wide init files: %s\n\
"), output.c_str ());
    }
  if (!home_vorninit.empty ())
    vorn_printf (stream, _("\
   * user-specific init file: %s\n\
"), home_vorninit.c_str ());
  if (!local_vorninit.empty ())
    vorn_printf (stream, _("\
   * local init file (see also 'set auto-load local-vorninit'): ./%s\n\
"), local_vorninit.c_str ());
  if (system_vorninit.empty () && home_vorninit.empty ()
      && local_vorninit.empty ())
    vorn_printf (stream, _("\
   None found.\n"));
  vorn_puts (_("\n\
For more information, type \"help\" from within VORN, or consult the\n\
VORN manual (available as on-line info or a printed manual).\n\
"), stream);
  vorn_printf (stream, _("\n\
Report bugs to %ps.\n\
"), styled_string (file_name_style.style (), VORN_REPORT_BUGS_TO));
  vorn_printf (stream, _("\
You can ask VORN-related questions on the users' mailing list\n\
(%s) or on the %s channel.\n"),
	       VORN_MAILING_LIST, VORN_CHAT_CHANNEL);
}

/* Start-up itself.  */

/* Set *VAR to the number in the text ARG of an option; a text that does
   not start with a number leaves it and warns that WHAT could not be
   set.  */

static void
set_number_option (const char *arg, const char *what, int *var)
{
  char *p;
  int value = strtol (arg, &p, 0);

  if (value == 0 && p == arg)
    warning (_("could not set %s to `%s'."), what, arg);
  else
    *var = value;
}

/* Open each standard descriptor that the debugger was started without on
   /dev/null, before anything else opens a file: the first pipe or file
   would take its number otherwise, and the console would read the event
   loop's wake-up pipe as its input or print into a log file.  */

static void
open_closed_standard_fds ()
{
  for (int fd = 0; fd <= 2; fd++)
    {
      if (fcntl (fd, F_GETFD) != -1 || errno != EBADF)
	continue;
      int null_fd = open ("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null_fd >= 0 && null_fd != fd)
	{
	  dup2 (null_fd, fd);
	  close (null_fd);
	}
    }
}

static void
captured_main_1 (struct captured_main_args *context)
{
  int argc = context->argc;
  char **argv = context->argv;

  static int quiet = 0;
  static int set_args = 0;
  static int inhibit_home_vorninit = 0;

  char *symarg = NULL;
  char *execarg = NULL;
  char *pidarg = NULL;
  char *corearg = NULL;
  char *pid_or_core_arg = NULL;
  char *cdarg = NULL;
  char *ttyarg = NULL;

  /* Static, for their addresses in the option table.  */
  static int print_help;
  static int print_version;
  static int print_configuration;

  /* The -x, -ex and early and init entries, in command-line order.  */
  std::vector<struct cmdarg> cmdarg_vec;

  std::vector<char *> dirarg;

  int save_auto_load;
  int ret = 1;

  open_closed_standard_fds ();

  lim_at_start = (void *) sbrk (0);

  scoped_command_stats stat_reporter (false);

  setlocale (LC_MESSAGES, "");
  setlocale (LC_CTYPE, "");

  notice_open_fds ();

  main_ui = new ui (stdin, stdout, stderr);
  current_ui = main_ui;

  vorn_stdtargerr = vorn_stderr;
  vorn_stdtarg = vorn_stderr;
  vorn_stdtargin = vorn_stdin;

  if (bfd_init () != BFD_INIT_MAGIC)
    error (_("fatal error: libbfd ABI mismatch"));

  vorn_program_name = xstrdup (argv[0]);

  char *tmp_warn_preprint = xstrprintf ("%s: warning: ", vorn_program_name);
  warning_pre_print = tmp_warn_preprint;

  current_directory = getcwd (NULL, 0);
  if (current_directory == NULL)
    perror_warning_with_name (_("error finding working directory"));

  vorn_sysroot = relocate_vorn_directory (VORN_SYSROOT, false);

  if (vorn_sysroot.empty ())
    vorn_sysroot = "target:";

  /* The distribution's debug packages install their files below
     /usr/lib/debug; it is searched after the toolkit's own directory.  */
  debug_file_directory = (relocate_vorn_directory (VORN_DEBUGDIR, true)
			  + ":" + VORN_SYSTEM_DEBUGDIR);

  vorn_datadir = relocate_vorn_directory (VORN_DATADIR, true);

  python_libdir = relocate_vorn_directory (VORN_PYTHON_LIBDIR, false);

  interpreter_p = context->interpreter_p;

  {
    int c;
    /* Codes of options without a one-letter equivalent.  */
    enum {
      OPT_SE = 10,
      OPT_CD,
      OPT_ANNOTATE,
      OPT_STATISTICS,
      OPT_TUI,
      OPT_NOWINDOWS,
      OPT_WINDOWS,
      OPT_IX,
      OPT_IEX,
      OPT_EIX,
      OPT_EIEX,
      OPT_READNOW,
      OPT_READNEVER
    };
    /* The option table needs an int; write_files is a bool.  */
    int write_files_1 = 0;
    static struct option long_options[] =
    {
      {"tui", no_argument, 0, OPT_TUI},
      {"readnow", no_argument, NULL, OPT_READNOW},
      {"readnever", no_argument, NULL, OPT_READNEVER},
      {"r", no_argument, NULL, OPT_READNOW},
      {"quiet", no_argument, &quiet, 1},
      {"q", no_argument, &quiet, 1},
      {"silent", no_argument, &quiet, 1},
      {"nh", no_argument, &inhibit_home_vorninit, 1},
      {"nx", no_argument, &inhibit_vorninit, 1},
      {"n", no_argument, &inhibit_vorninit, 1},
      {"batch-silent", no_argument, 0, 'B'},
      {"batch", no_argument, &batch_flag, 1},

      /* The same as "--annotate=1".  */
      {"fullname", no_argument, 0, 'f'},
      {"f", no_argument, 0, 'f'},

      {"annotate", required_argument, 0, OPT_ANNOTATE},
      {"help", no_argument, &print_help, 1},
      {"se", required_argument, 0, OPT_SE},
      {"symbols", required_argument, 0, 's'},
      {"s", required_argument, 0, 's'},
      {"exec", required_argument, 0, 'e'},
      {"e", required_argument, 0, 'e'},
      {"core", required_argument, 0, 'c'},
      {"c", required_argument, 0, 'c'},
      {"pid", required_argument, 0, 'p'},
      {"p", required_argument, 0, 'p'},
      {"command", required_argument, 0, 'x'},
      {"eval-command", required_argument, 0, 'X'},
      {"version", no_argument, &print_version, 1},
      {"configuration", no_argument, &print_configuration, 1},
      {"x", required_argument, 0, 'x'},
      {"ex", required_argument, 0, 'X'},
      {"init-command", required_argument, 0, OPT_IX},
      {"init-eval-command", required_argument, 0, OPT_IEX},
      {"ix", required_argument, 0, OPT_IX},
      {"iex", required_argument, 0, OPT_IEX},
      {"early-init-command", required_argument, 0, OPT_EIX},
      {"early-init-eval-command", required_argument, 0, OPT_EIEX},
      {"eix", required_argument, 0, OPT_EIX},
      {"eiex", required_argument, 0, OPT_EIEX},
      {"ui", required_argument, 0, 'i'},
      {"interpreter", required_argument, 0, 'i'},
      {"i", required_argument, 0, 'i'},
      {"directory", required_argument, 0, 'd'},
      {"d", required_argument, 0, 'd'},
      {"data-directory", required_argument, 0, 'D'},
      {"D", required_argument, 0, 'D'},
      {"cd", required_argument, 0, OPT_CD},
      {"tty", required_argument, 0, 't'},
      {"baud", required_argument, 0, 'b'},
      {"b", required_argument, 0, 'b'},
      {"nw", no_argument, NULL, OPT_NOWINDOWS},
      {"nowindows", no_argument, NULL, OPT_NOWINDOWS},
      {"w", no_argument, NULL, OPT_WINDOWS},
      {"windows", no_argument, NULL, OPT_WINDOWS},
      {"statistics", no_argument, 0, OPT_STATISTICS},
      {"write", no_argument, &write_files_1, 1},
      {"args", no_argument, &set_args, 1},
      {"l", required_argument, 0, 'l'},
      {"return-child-result", no_argument, &return_child_result, 1},
      {0, no_argument, 0, 0}
    };

    while (1)
      {
	int option_index;

	c = getopt_long_only (argc, argv, "",
			      long_options, &option_index);
	if (c == EOF || set_args)
	  break;

	if (c == 0 && long_options[option_index].flag == 0)
	  c = long_options[option_index].val;

	switch (c)
	  {
	  case 0:
	    break;
	  case OPT_SE:
	    symarg = optarg;
	    execarg = optarg;
	    break;
	  case OPT_CD:
	    cdarg = optarg;
	    break;
	  case OPT_ANNOTATE:
	    annotation_level = atoi (optarg);
	    break;
	  case OPT_STATISTICS:
	    set_per_command_time (1);
	    set_per_command_space (1);
	    break;
	  case OPT_TUI:
	    interpreter_p = INTERP_TUI;
	    break;
	  case OPT_WINDOWS:
	    /* -w is accepted and changes nothing.  */
	    break;
	  case OPT_NOWINDOWS:
	    interpreter_p = INTERP_CONSOLE;
	    break;
	  case 'f':
	    annotation_level = 1;
	    break;
	  case 's':
	    symarg = optarg;
	    break;
	  case 'e':
	    execarg = optarg;
	    break;
	  case 'c':
	    corearg = optarg;
	    break;
	  case 'p':
	    pidarg = optarg;
	    break;
	  case 'x':
	    cmdarg_vec.emplace_back (CMDARG_FILE, optarg);
	    break;
	  case 'X':
	    cmdarg_vec.emplace_back (CMDARG_COMMAND, optarg);
	    break;
	  case OPT_IX:
	    cmdarg_vec.emplace_back (CMDARG_INIT_FILE, optarg);
	    break;
	  case OPT_IEX:
	    cmdarg_vec.emplace_back (CMDARG_INIT_COMMAND, optarg);
	    break;
	  case OPT_EIX:
	    cmdarg_vec.emplace_back (CMDARG_EARLYINIT_FILE, optarg);
	    break;
	  case OPT_EIEX:
	    cmdarg_vec.emplace_back (CMDARG_EARLYINIT_COMMAND, optarg);
	    break;
	  case 'B':
	    batch_flag = batch_silent = 1;
	    delete main_ui->m_vorn_stdout;
	    main_ui->m_vorn_stdout = new null_file ();
	    break;
	  case 'D':
	    if (optarg[0] == '\0')
	      error (_("%s: empty path for `--data-directory'"),
		     vorn_program_name);
	    set_vorn_data_directory (optarg);
	    vorn_datadir_provided = 1;
	    break;
	  case 'i':
	    interpreter_p = optarg;
	    break;
	  case 'd':
	    dirarg.push_back (optarg);
	    break;
	  case 't':
	    ttyarg = optarg;
	    break;
	  case 'q':
	    quiet = 1;
	    break;
	  case 'b':
	    set_number_option (optarg, _("baud rate"), &baud_rate);
	    break;
	  case 'l':
	    set_number_option (optarg, _("timeout limit"), &remote_timeout);
	    break;

	  case OPT_READNOW:
	    {
	      readnow_symbol_files = 1;
	      if (readnever_symbol_files)
		error (_("%s: '--readnow' and '--readnever' cannot be "
			 "specified simultaneously"),
		       vorn_program_name);
	    }
	    break;

	  case OPT_READNEVER:
	    {
	      readnever_symbol_files = 1;
	      if (readnow_symbol_files)
		error (_("%s: '--readnow' and '--readnever' cannot be "
			 "specified simultaneously"),
		       vorn_program_name);
	    }
	    break;

	  case '?':
	    error (_("Use `%s --help' for a complete list of options."),
		   vorn_program_name);
	  }
      }

    write_files = write_files_1 != 0;

    if (batch_flag)
      {
	quiet = 1;

	cli_styling = 0;
      }
  }

  save_original_signals_state (quiet);

  /* The alternate signal stack stays for the life of the process.  */
  install_main_alternate_signal_stack ();

  vorn_init ();

  if (!inhibit_vorninit)
    {
      std::string home_vornearlyinit;
      get_earlyinit_files (&home_vornearlyinit);
      if (!home_vornearlyinit.empty () && !inhibit_home_vorninit)
	ret = catch_command_errors (source_script,
				    home_vornearlyinit.c_str (), 0);
    }
  execute_cmdargs (&cmdarg_vec, CMDARG_EARLYINIT_FILE,
		   CMDARG_EARLYINIT_COMMAND, &ret);

  ext_lang_initialization ();

  /* An early init file may have asked for a quiet start.  */
  if (!quiet)
    quiet = check_quiet_mode ();

  if (set_args)
    {
      /* The program, then its arguments.  */
      if (optind >= argc)
	error (_("%s: `--args' specified but no program specified"),
	       vorn_program_name);

      symarg = argv[optind];
      execarg = argv[optind];
      ++optind;
      set_inferior_args_vector (argc - optind, &argv[optind]);
    }
  else
    {
      /* The program, then a process id or a core file.  */
      if (optind < argc)
	{
	  symarg = argv[optind];
	  execarg = argv[optind];
	  optind++;
	}

      if (pidarg == NULL && corearg == NULL && optind < argc)
	{
	  pid_or_core_arg = argv[optind];
	  optind++;
	}

      if (optind < argc)
	vorn_printf (vorn_stderr,
		     _("Excess command line arguments ignored. (%s%s)\n"),
		     argv[optind],
		     (optind == argc - 1) ? "" : " ...");
    }

  std::vector<std::string> system_vorninit;
  std::string home_vorninit;
  std::string local_vorninit;
  get_init_files (&system_vorninit, &home_vorninit, &local_vorninit);

  /* Before the interpreter is installed, which could take over the
     output.  */

  if (print_version)
    {
      print_vorn_version (vorn_stdout, false);
      vorn_printf ("\n");
      exit (flush_console_output (0));
    }

  if (print_help)
    {
      print_vorn_help (vorn_stdout);
      exit (flush_console_output (0));
    }

  if (print_configuration)
    {
      print_vorn_configuration (vorn_stdout);
      vorn_printf ("\n");
      exit (flush_console_output (0));
    }

  /* For "mi1" the banner comes before the interpreter is installed.  */
  if (!quiet && interpreter_p == INTERP_MI1)
    {
      /* ".." says that a symbol file is about to be read.  */
      print_vorn_version (vorn_stdout, true);
      if (symarg)
	vorn_printf ("..");
      vorn_printf ("\n");
      vorn_flush (vorn_stdout);
    }

  set_top_level_interpreter (interpreter_p.c_str ());

  /* With the other interpreters the banner comes after installation, so
     that it goes through the interpreter's output.  */
  if (!quiet && !current_interp_named_p (INTERP_MI1))
    {
      print_vorn_version (vorn_stdout, true);
      if (symarg)
	vorn_printf ("..");
      vorn_printf ("\n");
      vorn_flush (vorn_stdout);
    }

  /* Warnings of the init files start on a new line.  */
  warning_pre_print = _("\nwarning: ");
  xfree (tmp_warn_preprint);

  /* The system-wide and home init files set global parameters, before
     the program is loaded.  */
  if (!system_vorninit.empty () && !inhibit_vorninit)
    {
      for (const std::string &file : system_vorninit)
	ret = catch_command_errors (source_script, file.c_str (), 0);
    }

  if (!home_vorninit.empty () && !inhibit_vorninit && !inhibit_home_vorninit)
    ret = catch_command_errors (source_script, home_vorninit.c_str (), 0);

  execute_cmdargs (&cmdarg_vec, CMDARG_INIT_FILE, CMDARG_INIT_COMMAND, &ret);

  if (cdarg != NULL)
    {
      ret = catch_command_errors (cd_command, cdarg, 0);
    }

  for (char *dir : dirarg)
    ret = catch_command_errors (directory_command, dir, 0);

  /* No object-file scripts run until the local init file (which often
     extends the source path) has been read.  */
  save_auto_load = global_auto_load;
  global_auto_load = 0;

  if (execarg != NULL
      && symarg != NULL
      && strcmp (execarg, symarg) == 0)
    {
      /* One file for both: when it cannot be opened, say so once.  */
      ret = catch_command_errors (exec_file_attach, execarg,
				  !batch_flag);
      if (ret != 0)
	ret = catch_command_errors (symbol_file_add_main_adapter,
				    symarg, !batch_flag);
    }
  else
    {
      if (execarg != NULL)
	ret = catch_command_errors (exec_file_attach, execarg,
				    !batch_flag);
      if (symarg != NULL)
	ret = catch_command_errors (symbol_file_add_main_adapter,
				    symarg, !batch_flag);
    }

  if (corearg && pidarg)
    error (_("Can't attach to process and specify "
	     "a core file at the same time."));

  if (corearg != NULL)
    {
      ret = catch_command_errors (core_file_command, corearg,
				  !batch_flag);
    }
  else if (pidarg != NULL)
    {
      ret = catch_command_errors (attach_command, pidarg, !batch_flag);
    }
  else if (pid_or_core_arg)
    {
      /* A word starting with a digit is tried as a process id first.  */

      if (isdigit (pid_or_core_arg[0]))
	{
	  ret = catch_command_errors (attach_command, pid_or_core_arg,
				      !batch_flag);
	  if (ret == 0)
	    ret = catch_command_errors (core_file_command,
					pid_or_core_arg,
					!batch_flag);
	}
      else
	{
	  ret = catch_command_errors (core_file_command,
				      pid_or_core_arg,
				      !batch_flag);
	}
    }

  if (ttyarg != NULL)
    current_inferior ()->set_tty (std::string (ttyarg));

  warning_pre_print = _("warning: ");

  if (!local_vorninit.empty ())
    {
      auto_load_local_vorninit_pathname
	= vorn_realpath (local_vorninit.c_str ()).release ();

      if (!inhibit_vorninit && auto_load_local_vorninit)
	{
	  if (debug_auto_load)
	    debug_prefixed_printf ("auto-load", "captured_main_1",
				   "Loading .vorninit file \"%s\".",
				   local_vorninit.c_str ());
	  if (file_is_auto_load_safe (local_vorninit.c_str ()))
	    {
	      auto_load_local_vorninit_loaded = 1;

	      ret = catch_command_errors (source_script,
					  local_vorninit.c_str (), 0);
	    }
	}
    }

  global_auto_load = save_auto_load;
  /* Like every other start-up step, a failing script is reported and
     start-up goes on.  A script may load or drop object files: walk a
     copy of the list.  */
  std::vector<objfile *> objfiles = current_program_space->objfiles_safe ();
  for (objfile *objfile : objfiles)
    try
      {
	load_auto_scripts_for_objfile (objfile);
      }
    catch (const vorn_exception &ex)
      {
	exception_print (vorn_stderr, ex);
      }

  execute_cmdargs (&cmdarg_vec, CMDARG_FILE, CMDARG_COMMAND, &ret);

  init_history ();

  if (batch_flag)
    {
      int error_status = EXIT_FAILURE;
      int *exit_arg = ret == 0 ? &error_status : NULL;

      quit_force (exit_arg, 0);
    }
}

int
vorn_main (struct captured_main_args *args)
{
  try
    {
      captured_main_1 (args);
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);

      /* Start-up failed.  */
      return 1;
    }

  /* The command loop runs until the program exits.  */
  while (1)
    {
      try
	{
	  captured_command_loop ();
	}
      catch (const vorn_exception &ex)
	{
	  exception_print (vorn_stderr, ex);
	}
    }
}
