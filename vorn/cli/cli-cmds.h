/* The global command lists and the general built-in commands of the
   command line.  */

#ifndef VORN_CLI_CLI_CMDS_H
#define VORN_CLI_CLI_CMDS_H

#include <optional>
#include <string>

#include "vorn/command.h"

/* The standing command lists.  Each prefix command points at its list.  */

/* The top level.  */
extern cmd_list_element *cmdlist;

/* "info", "show", "set" and "unset".  */
extern cmd_list_element *infolist;
extern cmd_list_element *showlist;
extern cmd_list_element *setlist;
extern cmd_list_element *unsetlist;

/* "enable", "disable", "delete", "detach" and "kill".  */
extern cmd_list_element *enablelist;
extern cmd_list_element *disablelist;
extern cmd_list_element *deletelist;
extern cmd_list_element *detachlist;
extern cmd_list_element *killlist;

/* "save".  */
extern cmd_list_element *save_cmdlist;

/* "set history" and "show history".  */
extern cmd_list_element *sethistlist;
extern cmd_list_element *showhistlist;

/* "set debug" and "show debug".  */
extern cmd_list_element *setdebuglist;
extern cmd_list_element *showdebuglist;

/* "maintenance" and its "info", "print", "check", "flush", "set" and
   "show".  */
extern cmd_list_element *maintenancelist;
extern cmd_list_element *maintenanceinfolist;
extern cmd_list_element *maintenanceprintlist;
extern cmd_list_element *maintenancechecklist;
extern cmd_list_element *maintenanceflushlist;
extern cmd_list_element *maintenance_set_cmdlist;
extern cmd_list_element *maintenance_show_cmdlist;

/* "set print" and "show print".  */
extern cmd_list_element *setprintlist;
extern cmd_list_element *showprintlist;

/* "set source" and "show source".  */
extern cmd_list_element *setsourcelist;
extern cmd_list_element *showsourcelist;

/* The setting "suppress-cli-notifications".  */
extern bool user_wants_cli_suppress_notification;

/* The setting "script-extension": "off", "soft" or "strict".  */
extern const char script_ext_off[];
extern const char script_ext_soft[];
extern const char script_ext_strict[];
extern const char *script_ext_mode;

/* Commands other modules run directly.  */
extern void quit_command (const char *args, int from_tty);
extern void cd_command (const char *dir, int from_tty);
extern void source_command (const char *args, int from_tty);

/* Run ARG through the user's shell (an interactive shell when ARG is
   null) and record its status in $_shell_exitcode or
   $_shell_exitsignal.  */
extern void shell_escape (const char *arg, int from_tty);

/* Record the wait status EXIT_STATUS of a shell command in the two
   convenience variables, clearing both first.  */
extern void exit_status_set_internal_vars (int exit_status);

/* Set the setting named at the start of ARGS in SETLIST (SET_CMD_PREFIX,
   "set " or "maintenance set ", names the list in messages) to the value
   that follows, run the command after "--" (the previous command line
   when there is none), and restore the setting, also when the command
   fails.  */
extern void with_command_1 (const char *set_cmd_prefix,
			    cmd_list_element *setlist, const char *args,
			    int from_tty);

/* Complete the argument TEXT of a "with"-like command over the settings
   that SET_CMD_PREFIX names, and the command after "--".  */
extern void with_command_completer_1 (const char *set_cmd_prefix,
				      completion_tracker &tracker,
				      const char *text);

/* The shell command of "edit": EDITOR, "+LINE" and FULLNAME quoted so
   that the shell takes it as one literal word.  */
extern std::string edit_shell_command (const char *editor, int line,
				       const char *fullname);

/* The flags of the "/" modifiers at *ARGP ("/m", "/r", "/b", "/s"), *ARGP
   moving past them and the blanks after them; 0 without modifiers.  */
extern int parse_disassemble_modifiers (const char **argp);

/* Whether C is the "complete" command, whose argument keeps its trailing
   blanks.  */
extern bool is_complete_command (cmd_list_element *c);

/* An opened script file.  */
struct open_script
{
  open_script (FILE *stream_, std::string full_path_)
    : stream (stream_), full_path (std::move (full_path_))
  {
  }

  ~open_script ();

  open_script (open_script &&other) noexcept
    : stream (other.stream), full_path (std::move (other.full_path))
  {
    other.stream = nullptr;
  }

  open_script (const open_script &) = delete;
  open_script &operator= (const open_script &) = delete;

  /* Opened for reading in text mode; closed with the record.  */
  FILE *stream;

  /* The absolute, link-free path under which it was found.  */
  std::string full_path;
};

/* Open FILE, along the source path as well when SEARCH_PATH; empty when
   it cannot be opened (errno says why).  */
extern std::optional<open_script> find_and_open_script (const char *file,
							int search_path);

extern void source_script (const char *file, int from_tty);
extern void source_script_with_search (const char *file, int from_tty,
				       int search_path);

#endif /* VORN_CLI_CLI_CMDS_H */
