// Guile scripting is not provided; its commands are placeholders that say
// so.

#include "vorn/defs.h"

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-script.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"

/* "guile-repl".  */

static void
guile_repl_command (const char *arg, int from_tty)
{
  arg = skip_spaces (arg);

  /* This explicitly checks that the command has no arguments.  */
  if (arg && *arg)
    error (_("guile-repl currently does not take any arguments."));

  error (_("Guile scripting is not supported in this copy of VORN."));
}

/* "guile": without an argument a block up to "end" is read first.  */

static void
guile_command (const char *arg, int from_tty)
{
  arg = skip_spaces (arg);
  if (arg && *arg)
    error (_("Guile scripting is not supported in this copy of VORN."));
  else
    {
      /* Even if Guile isn't enabled, we still have to slurp the command
	 list to the corresponding "end".  */
      counted_command_line l = get_command_line (guile_control, "");

      execute_control_command_untraced (l.get ());
    }
}

static cmd_list_element *set_guile_list;
static cmd_list_element *show_guile_list;
static cmd_list_element *info_guile_list;

static const char guile_print_excp_none[] = "none";
static const char guile_print_excp_full[] = "full";
static const char guile_print_excp_message[] = "message";

static const char *const guile_print_excp_enums[] =
{
  guile_print_excp_none,
  guile_print_excp_full,
  guile_print_excp_message,
  NULL
};

/* The value is kept for scripts that set it; nothing reads it.  */
static const char *guile_print_excp = guile_print_excp_message;

void _initialize_guile ();
void
_initialize_guile ()
{
  cmd_list_element *guile_repl_cmd
    = add_com ("guile-repl", class_obscure, guile_repl_command,
	       _("\
Start a Guile interactive prompt.\n\
\n\
Guile scripting is not supported in this copy of VORN.\n\
This command is only a placeholder."));
  add_com_alias ("gr", guile_repl_cmd, class_obscure, 1);

  cmd_list_element *guile_cmd_element
    = add_com ("guile", class_obscure, guile_command,
	       _("\
Evaluate a Guile expression.\n\
\n\
Guile scripting is not supported in this copy of VORN.\n\
This command is only a placeholder."));
  add_com_alias ("gu", guile_cmd_element, class_obscure, 1);

  set_show_commands setshow_guile_cmds
    = add_setshow_prefix_cmd ("guile", class_obscure,
			      _("Prefix command for Guile preference "
				"settings."),
			      _("Prefix command for Guile preference "
				"settings."),
			      &set_guile_list, &show_guile_list,
			      &setlist, &showlist);

  add_alias_cmd ("gu", setshow_guile_cmds.set, class_obscure, 1, &setlist);
  add_alias_cmd ("gu", setshow_guile_cmds.show, class_obscure, 1, &showlist);

  cmd_list_element *info_guile_cmd
    = add_basic_prefix_cmd ("guile", class_obscure,
			    _("Prefix command for Guile info displays."),
			    &info_guile_list, 0, &infolist);
  add_info_alias ("gu", info_guile_cmd, 0);

  add_setshow_enum_cmd ("print-stack", no_class, guile_print_excp_enums,
			&guile_print_excp, _("\
Set mode for Guile exception printing on error."), _("\
Show the mode of Guile exception printing on error."), _("\
none  == no stack or message will be printed.\n\
full == a message and a stack will be printed.\n\
message == an error message without a stack will be printed."),
			NULL, NULL,
			&set_guile_list,
			&show_guile_list);
}
