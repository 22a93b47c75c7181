// The MI introspection commands: whether an MI command exists, the
// operating system's tables and the program's Ada exceptions.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/arch-utils.h"
#include "vorn/mi/mi-cmds.h"
#include "vorn/osdata.h"
#include "vorn/ui-out.h"

void
mi_cmd_info_ada_exceptions (const char *command, const char *const *argv,
			    int argc)
{
  struct ui_out *uiout = current_uiout;
  struct vornarch *vornarch = get_current_arch ();
  const char *regexp;

  switch (argc)
    {
    case 0:
      regexp = nullptr;
      break;
    case 1:
      regexp = argv[0];
      break;
    default:
      error (_("Usage: -info-ada-exceptions [REGEXP]"));
      break;
    }

  std::vector<ada_exc_info> exceptions = ada_exceptions_list (regexp);

  ui_out_emit_table table_emitter (uiout, 2, exceptions.size (),
				   "ada-exceptions");
  uiout->table_header (1, ui_left, "name", "Name");
  uiout->table_header (1, ui_left, "address", "Address");
  uiout->table_body ();

  for (const ada_exc_info &info : exceptions)
    {
      ui_out_emit_tuple tuple_emitter (uiout, nullptr);
      uiout->field_string ("name", info.name);
      uiout->field_core_addr ("address", vornarch, info.addr);
    }
}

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
