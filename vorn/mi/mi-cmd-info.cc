// The MI introspection commands: whether an MI command exists, and the
// operating system's tables.

#include "vorn/defs.h"

#include "vorn/mi/mi-cmds.h"
#include "vorn/osdata.h"
#include "vorn/ui-out.h"

void
mi_cmd_info_vorn_mi_command (const char *command, const char *const *argv,
			     int argc)
{
  const char *cmd_name;
  struct ui_out *uiout = current_uiout;

  /* This command takes exactly one argument.  */
  if (argc != 1)
    error (_("Usage: -info-vorn-mi-command MI_COMMAND_NAME"));
  cmd_name = argv[0];

  /* Normally the front end types the command with a dash; accept it
     without one too.  */
  if (cmd_name[0] == '-')
    cmd_name++;

  mi_command *cmd = mi_cmd_lookup (cmd_name);

  ui_out_emit_tuple tuple_emitter (uiout, "command");
  uiout->field_string ("exists", cmd != nullptr ? "true" : "false");
}

void
mi_cmd_info_os (const char *command, const char *const *argv, int argc)
{
  switch (argc)
    {
    case 0:
      info_osdata (nullptr);
      break;
    case 1:
      info_osdata (argv[0]);
      break;
    default:
      error (_("Usage: -info-os [INFOTYPE]"));
      break;
    }
}
