// Breakpoints as seen by the command frame: the commands of the stop chain
// and its combined decision.  No breakpoints exist yet.
#pragma once

#include "vorn/defs.h"

#include <memory>
#include <string>
#include <vector>

struct bpstat;

/* A breakpoint, watchpoint or catchpoint; internal ones have numbers of 0
   or below.  */
struct breakpoint
{
  int number = 0;
  /* The location as the user gave it.  */
  std::string locspec;
};

/* The user breakpoints, in creation order.  */
extern const std::vector<std::unique_ptr<breakpoint>> &all_breakpoints ();

/* Set a breakpoint at the location ARG as the "break" command does.  */
extern void break_command (const char *arg, int from_tty);

/* While one lives, the notifications of new breakpoints are batched.  */
struct scoped_rbreak_breakpoints
{
  scoped_rbreak_breakpoints ();
  ~scoped_rbreak_breakpoints ();
  DISABLE_COPY_AND_ASSIGN (scoped_rbreak_breakpoints);
};

enum bpstat_what_main_action
{
  BPSTAT_WHAT_KEEP_CHECKING,
  BPSTAT_WHAT_SINGLE,
  BPSTAT_WHAT_SET_LONGJMP_RESUME,
  BPSTAT_WHAT_CLEAR_LONGJMP_RESUME,
  BPSTAT_WHAT_STEP_RESUME,
  BPSTAT_WHAT_STOP_SILENT,
  BPSTAT_WHAT_STOP_NOISY,
  BPSTAT_WHAT_HP_STEP_RESUME,
};

struct bpstat_what
{
  enum bpstat_what_main_action main_action;
};

extern struct bpstat_what bpstat_what (bpstat *bs);

/* Run the command lists of the breakpoints of the last stop.  */
extern void bpstat_do_actions ();

/* Drop the pending breakpoint command lists of all threads.  */
extern void bpstat_clear_actions ();
