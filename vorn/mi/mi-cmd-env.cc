// The MI commands around the program's environment: working directory,
// executable and source search paths, and the program's terminal.

#include "vorn/defs.h"

#include "vorn/inferior.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/mi/mi-out.h"
#include "vorn/source.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/environ.h"
#include "vornsupport/pathstuff.h"

/* PATH as it was when the debugger started, for "-environment-path
   -r".  */
static std::string orig_path;

/* Run the command line CMD, with a space and ARGS when ARGS is given.  */
static void
env_execute_cli_command (const char *cmd, const char *args)
{
  // A null CMD makes the call do nothing. Otherwise "cd" with "/tmp" runs as the single line "cd
  // /tmp", with no quoting added.
  if (cmd != nullptr)
    {
      std::string run (cmd);

      if (args != nullptr)
	run = run + " " + args;
      execute_command (run.c_str (), 0);
    }
}

void
mi_cmd_env_pwd (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;

  if (argc > 0)
    error (_("-environment-pwd: No arguments allowed"));

  // Older MI versions get the output of the CLI command; from version 2 on the result is a named
  // field.
  if (mi_version (uiout) < 2)
    {
      env_execute_cli_command ("pwd", nullptr);
      return;
    }

  // With a null buffer and size 0, getcwd allocates the result itself, so the smart pointer has to
  // free it.
  vorn::unique_xmalloc_ptr<char> cwd (getcwd (nullptr, 0));
  if (cwd == nullptr)
    error (_("-environment-pwd: error finding name of working directory: %s"),
	   safe_strerror (errno));

  uiout->field_string ("cwd", cwd.get ());
}

void
mi_cmd_env_cd (const char *command, const char *const *argv, int argc)
{
  if (argc == 0 || argc > 1)
    error (_("-environment-cd: Usage DIRECTORY"));

  env_execute_cli_command ("cd", argv[0]);
}

// Builds the new PATH in a local string and stores it in the current inferior's environment only
// at the end. The debugger's own PATH is not touched.
void
mi_cmd_env_path (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  const char *env;
  int reset = 0;
  int oind = 0;
  int i;
  const char *oarg;
  enum opt
    {
      RESET_OPT
    };
  static const struct mi_opt opts[] =
  {
    {"r", RESET_OPT, 0},
    { 0, 0, 0 }
  };

  dont_repeat ();

  if (mi_version (uiout) < 2)
    {
      // This branch returns before any option parsing, so "-r" would be passed to "path" like a
      // directory. Without arguments it runs nothing.
      for (i = argc - 1; i >= 0; --i)
	env_execute_cli_command ("path", argv[i]);
      return;
    }

  while (1)
    {
      int opt = mi_getopt ("-environment-path", argc, argv, opts,
			   &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case RESET_OPT:
	  reset = 1;
	  break;
	}
    }
  argv += oind;
  argc -= oind;

  std::string exec_path;
  if (reset)
    exec_path = orig_path;
  else
    {
      // The variable may be unset, in which case exec_path stays empty; a null pointer must not be
      // assigned to a std::string.
      env = current_inferior ()->environment.get ("PATH");
      if (env != nullptr)
	exec_path = env;
    }

  // Directories are added from last to first, so for "/a /b" add_path sees "/b" and then "/a".
  // Empty arguments are skipped.
  for (i = argc - 1; i >= 0; --i)
    if (*argv[i] != '\0')
      add_path (argv[i], exec_path, 0);

  current_inferior ()->environment.set ("PATH", exec_path.c_str ());
  // Read back after the store, so the reply shows what the environment now holds.
  env = current_inferior ()->environment.get ("PATH");
  uiout->field_string ("path", env != nullptr ? env : "");
}

// Follows the same steps as mi_cmd_env_path, but changes the global source_path in place instead
// of a local copy.
void
mi_cmd_env_dir (const char *command, const char *const *argv, int argc)
{
  struct ui_out *uiout = current_uiout;
  int i;
  int oind = 0;
  int reset = 0;
  const char *oarg;
  enum opt
    {
      RESET_OPT
    };
  static const struct mi_opt opts[] =
  {
    {"r", RESET_OPT, 0},
    { 0, 0, 0 }
  };

  dont_repeat ();

  if (mi_version (uiout) < 2)
    {
      for (i = argc - 1; i >= 0; --i)
	env_execute_cli_command ("dir", argv[i]);
      return;
    }

  while (1)
    {
      int opt = mi_getopt ("-environment-directory", argc, argv, opts,
			   &oind, &oarg);

      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case RESET_OPT:
	  reset = 1;
	  break;
	}
    }
  argv += oind;
  argc -= oind;

  // The reset has to come before the additions, or it would discard the directories given in the
  // same command.
  if (reset)
    {
      /* Reset implies resetting to the default path.  */
      init_source_path ();
    }

  for (i = argc - 1; i >= 0; --i)
    if (*argv[i] != '\0')
      add_path (argv[i], source_path, 0);

  uiout->field_string ("source-path", source_path);
  // Source information cached under the previous path may no longer match, so it is dropped even
  // when no directory was given.
  forget_cached_source_info ();
}

// Without an argument the terminal is set to the empty string, which mi_cmd_inferior_tty_show
// takes as no terminal set.
void
mi_cmd_inferior_tty_set (const char *command, const char *const *argv,
			 int argc)
{
  if (argc > 0)
    current_inferior ()->set_tty (argv[0]);
  else
    current_inferior ()->set_tty ("");
}

void
mi_cmd_inferior_tty_show (const char *command, const char *const *argv,
			  int argc)
{
  if ( !mi_valid_noargs ("-inferior-tty-show", argc, argv))
    error (_("-inferior-tty-show: Usage: No args"));

  const std::string &inferior_tty = current_inferior ()->tty ();
  // When no terminal is set the reply has no such field at all, rather than an empty one.
  if (!inferior_tty.empty ())
    current_uiout->field_string ("inferior_tty_terminal", inferior_tty);
}

void _initialize_mi_cmd_env ();
void
_initialize_mi_cmd_env ()
{
  const char *env;

  /* The debugger's own PATH is the default of the program's; keep it for
     resetting.  */
  env = getenv ("PATH");

  if (env != nullptr)
    orig_path = env;
  else
    orig_path = "";
}
