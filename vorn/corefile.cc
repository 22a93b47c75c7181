// The services between the target stack and the object files: hooks told
// of a new executable, the core-against-executable check, "core-file" and
// "set tolvtarget".

#include "vorn/defs.h"
#include "vorn/corefile.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/exec.h"
#include "vorn/inferior.h"
#include "vorn/progspace.h"
#include "vorn/target.h"
#include "vorn/utils.h"

/* The functions to call when the executable changes: the display hook
   alone, or, once a second one is installed, a function that runs the
   extra hooks in order.  */
static std::vector<void (*) (const char *)> exec_file_extra_hooks;
static int exec_file_hook_count;

/* The BFD target name used to open object files; null: recognise the
   format.  */
const char *tolvtarget;

/* "set tolvtarget" as typed.  */
static std::string tolvtarget_string;

/* The BFD target names and "auto", for completion; built once.  */
static std::vector<const char *> bfd_targets;

static void
call_extra_exec_file_hooks (const char *filename)
{
  for (auto hook : exec_file_extra_hooks)
    (*hook) (filename);
}

void
specify_exec_file_hook (void (*hook) (const char *))
{
  if (deprecated_exec_file_display_hook == nullptr)
    {
      deprecated_exec_file_display_hook = hook;
      return;
    }

  if (exec_file_hook_count == 0)
    {
      exec_file_extra_hooks.push_back (deprecated_exec_file_display_hook);
      deprecated_exec_file_display_hook = call_extra_exec_file_hooks;
      exec_file_hook_count = 1;
    }
  exec_file_extra_hooks.push_back (hook);
  exec_file_hook_count++;
}

void
validate_files ()
{
  bfd *ebfd = current_program_space->exec_bfd ();
  bfd *cbfd = current_program_space->core_bfd ();
  if (ebfd == nullptr || cbfd == nullptr)
    return;

  if (!core_file_matches_executable_p (cbfd, ebfd))
    warning (_("core file may not match specified executable file."));
  else if (bfd_get_mtime (ebfd) > bfd_get_mtime (cbfd))
    warning (_("exec file is newer than core file."));
}

/* "set tolvtarget".  */

/* Make the typed value current: trailing blanks go, "auto" means
   recognition.  */
static void
set_tolvtarget_command (const char *ignore, int from_tty,
			cmd_list_element *c)
{
  size_t end = tolvtarget_string.find_last_not_of (" \t\n\r\f\v");
  tolvtarget_string.erase (end == std::string::npos ? 0 : end + 1);

  if (tolvtarget_string == "auto")
    tolvtarget = nullptr;
  else
    tolvtarget = tolvtarget_string.c_str ();
}

void
set_tolvtarget (const char *newtarget)
{
  tolvtarget_string = newtarget;
  set_tolvtarget_command (nullptr, 0, nullptr);
}

static void
show_tolvtarget_string (ui_file *file, int from_tty, cmd_list_element *c,
			const char *value)
{
  vorn_printf (file, _("The current BFD target is \"%s\".\n"), value);
}

static void
complete_set_tolvtarget (cmd_list_element *cmd, completion_tracker &tracker,
			 const char *text, const char *word)
{
  if (bfd_targets.empty ())
    {
      const char **names = bfd_target_list ();
      for (const char **p = names; *p != nullptr; p++)
	bfd_targets.push_back (*p);
      /* The names belong to the library; only the array is ours.  */
      free (names);
      bfd_targets.push_back ("auto");
      bfd_targets.push_back (nullptr);
    }
  complete_on_enum (tracker, bfd_targets.data (), text, word);
}

static void
core_file_cli_command (const char *arg, int from_tty)
{
  core_file_command (arg, from_tty);
}

void _initialize_corefile ();
void
_initialize_corefile ()
{
  cmd_list_element *c = add_cmd ("core-file", class_files,
				 core_file_cli_command, _("\
Use FILE as core dump for examining memory and registers.\n\
Usage: core-file FILE\n\
No arg means have no core file.  This command has been superseded by the\n\
`target core' and `detach' commands."), &cmdlist);
  set_cmd_completer (c, filename_completer);

  set_show_commands set_show_tolvtarget
    = add_setshow_string_noescape_cmd ("tolvtarget", class_files,
				       &tolvtarget_string, _("\
Set the current BFD target."), _("\
Show the current BFD target."), _("\
Use `set tolvtarget auto' to specify automatic detection."),
				       set_tolvtarget_command,
				       show_tolvtarget_string,
				       &setlist, &showlist);
  set_cmd_completer (set_show_tolvtarget.set, complete_set_tolvtarget);
  add_alias_cmd ("t", set_show_tolvtarget.set, class_files, 1, &setlist);

  const char *env = getenv ("TOLVTARGET");
  set_tolvtarget (env != nullptr ? env : "auto");
}
