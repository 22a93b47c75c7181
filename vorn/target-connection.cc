// The list of process targets, each a numbered connection.

#include "vorn/defs.h"
#include "vorn/target-connection.h"

#include <algorithm>
#include <map>

#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/ui-out.h"

/* The connections by number.  Numbers are never reused.  */
static std::map<int, process_stratum_target *> process_targets;
static int highest_target_connection_num;

void
connection_list_add (process_stratum_target *target)
{
  if (target->connection_number == 0)
    {
      target->connection_number = ++highest_target_connection_num;
      process_targets[target->connection_number] = target;
    }
}

void
connection_list_remove (process_stratum_target *target)
{
  if (target->connection_number == 0)
    return;
  vorn::observers::connection_removed.notify (target);
  process_targets.erase (target->connection_number);
  target->connection_number = 0;
}

std::string
make_target_connection_string (process_stratum_target *target)
{
  if (target->connection_string () != nullptr)
    return string_printf ("%s %s", target->shortname (),
			  target->connection_string ());
  return target->shortname ();
}

/* Whether connection NUM is one of those the command asks for.  */

static bool
connection_asked (const char *requested, int num)
{
  return requested == nullptr || *requested == '\0'
	 || number_is_in_list (requested, num);
}

/* "info connections [ID]...".  */

static void
info_connections_command (const char *args, int from_tty)
{
  struct ui_out *uiout = current_uiout;

  size_t what_len = 0;
  int count = 0;
  for (const auto &it : process_targets)
    if (connection_asked (args, it.first))
      {
	++count;
	what_len = std::max (what_len,
			     make_target_connection_string (it.second).size ());
      }

  if (count == 0)
    {
      uiout->message (_("No connections.\n"));
      return;
    }

  ui_out_emit_table table_emitter (uiout, 4, process_targets.size (),
				   "connections");
  uiout->table_header (1, ui_left, "current", "");
  uiout->table_header (4, ui_left, "number", "Num");
  uiout->table_header (what_len + 1, ui_left, "what", "What");
  uiout->table_header (17, ui_left, "description", "Description");
  uiout->table_body ();

  process_stratum_target *current = current_inferior ()->process_target ();
  for (const auto &it : process_targets)
    {
      if (!connection_asked (args, it.first))
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);
      if (it.second == current)
	uiout->field_string ("current", "*");
      else
	uiout->field_skip ("current");
      uiout->field_signed ("number", it.first);
      uiout->field_string ("what",
			   make_target_connection_string (it.second));
      uiout->field_string ("description", it.second->longname ());
      uiout->text ("\n");
    }
}

void _initialize_target_connection ();
void
_initialize_target_connection ()
{
  add_info ("connections", info_connections_command,
	    _("Target connections in use.\n\
Shows the list of target connections currently in use."));
}
