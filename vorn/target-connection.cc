// The list of process targets, each a numbered connection.

#include "vorn/defs.h"
#include "vorn/target-connection.h"

#include <map>

#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"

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
