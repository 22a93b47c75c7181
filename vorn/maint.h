// Maintenance commands: the "maintenance" prefix and its sub-prefixes, and
// the per-command statistics.
#pragma once

#include <chrono>

#include "vorn/defs.h"

#include "vorn/cli/cli-cmds.h"

extern void set_per_command_time (int);
extern void set_per_command_space (int);

/* The symbol tables (file tables), compunit symbol tables and blocks of
   the current program space; all 0 before it exists.  */
extern void count_symtabs_and_blocks (int *nr_symtabs,
				      int *nr_compunit_symtabs,
				      int *nr_blocks);

/* Measures the time, space and symbol tables a command (or start-up)
   costs, and reports them when it ends.  */
class scoped_command_stats
{
public:
  explicit scoped_command_stats (bool msg_type);
  ~scoped_command_stats ();

  DISABLE_COPY_AND_ASSIGN (scoped_command_stats);

private:
  void print_time (const char *msg);

  /* False for start-up, true for a command.  */
  bool m_msg_type;

  unsigned m_time_enabled : 1;
  unsigned m_space_enabled : 1;
  unsigned m_symtab_enabled : 1;
  std::chrono::microseconds m_start_cpu_time;
  std::chrono::steady_clock::time_point m_start_wall_time;
  long m_start_space;
  int m_start_nr_symtabs;
  int m_start_nr_compunit_symtabs;
  int m_start_nr_blocks;
};

/* The program break at start, for the space statistics.  */
extern void *lim_at_start;
