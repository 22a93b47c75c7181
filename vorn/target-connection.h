// Process targets as numbered connections.
#pragma once

#include <string>

class process_stratum_target;

/* Give TARGET a connection number unless it has one.  */
extern void connection_list_add (process_stratum_target *target);
/* Take TARGET out of the list, telling the connection_removed observers
   while its number is still valid.  */
extern void connection_list_remove (process_stratum_target *target);

/* "NUMBER (SHORTNAME CONNECTION)" as the connection lists show it.  */
extern std::string make_target_connection_string
  (process_stratum_target *target);
