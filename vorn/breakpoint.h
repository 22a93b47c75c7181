// Breakpoints as seen by the command frame: the commands of the stop chain
// and its combined decision.  No breakpoints exist yet.
#pragma once

#include "vorn/defs.h"

#include <memory>
#include <string>
#include <vector>

struct bpstat;
struct program_space;
struct vornarch;

/* The kinds of breakpoints the symbol side makes or asks about.  */
enum bptype : int
{
  bp_none = 0,
  bp_breakpoint = 1,
  bp_shlib_event = 20,
  bp_jit_event = 32,
  bp_gnu_ifunc_resolver = 33,
  bp_gnu_ifunc_resolver_return = 34,
};

/* Why a breakpoint location is removed from the target.  */
enum remove_bp_reason : int
{
  REMOVE_BREAKPOINT,
  DETACH_BREAKPOINT,
};

/* The access a hardware watchpoint or breakpoint triggers on.  */
enum target_hw_bp_type : int
{
  hw_write = 0,
  hw_read = 1,
  hw_access = 2,
  hw_execute = 3,
};

/* What the target needs to plant one breakpoint location.  */
struct bp_target_info
{
  /* The address asked for, and the address the target planted at.  */
  CORE_ADDR reqstd_address = 0;
  CORE_ADDR placed_address = 0;
  /* The program's own bytes under the breakpoint.  */
  vorn_byte shadow_contents[16] = {};
  int shadow_len = 0;
  int kind = 0;
};

/* What a breakpoint location plants.  */
enum bp_loc_type
{
  bp_loc_software_breakpoint,
  bp_loc_hardware_breakpoint,
  bp_loc_software_watchpoint,
  bp_loc_hardware_watchpoint,
  bp_loc_tracepoint,
  bp_loc_other,
};

/* Where a breakpoint is planted.  */
struct bp_location
{
  bp_location () = default;
  bp_location (CORE_ADDR address_, struct program_space *pspace_)
    : address (address_), pspace (pspace_)
  {
  }

  CORE_ADDR address = 0;
  struct program_space *pspace = nullptr;
  enum bp_loc_type loc_type = bp_loc_software_breakpoint;
  /* Whether it is in the program now, and how the target planted it.  */
  bool inserted = false;
  /* Its shared library is not loaded: the location is not planted.  */
  bool shlib_disabled = false;
  struct vornarch *vornarch = nullptr;
  bp_target_info target_info;
};

/* Whether a breakpoint takes part.  */
enum enable_state
{
  bp_disabled,
  bp_enabled,
  bp_call_disabled,
};

/* A breakpoint, watchpoint or catchpoint; internal ones have numbers of 0
   or below.  */
struct breakpoint
{
  int number = 0;
  enum bptype type = bp_breakpoint;
  enum enable_state enable_state = bp_enabled;
  /* The location as the user gave it.  */
  std::string locspec;
  /* The resolved locations.  */
  std::vector<bp_location> locations;
};

/* The breakpoints, in creation order.  */
extern const std::vector<std::unique_ptr<breakpoint>> &all_breakpoints ();

/* An internal breakpoint of kind bp_shlib_event at ADDRESS of the current
   program space: its hits are the dynamic linker's library events.  */
extern struct breakpoint *create_solib_event_breakpoint
  (struct vornarch *arch, CORE_ADDR address);

/* Delete the bp_shlib_event breakpoints of the current program space.  */
extern void remove_solib_event_breakpoints ();

/* Mark the locations in shared libraries of the current program space as
   disabled until their library is loaded again.  */
extern void disable_breakpoints_in_shlibs ();

/* An internal breakpoint of kind bp_jit_event at ADDRESS of the current
   program space.  */
extern struct breakpoint *create_jit_event_breakpoint (struct vornarch *arch,
						      CORE_ADDR address);

/* Remove and free B, after telling the breakpoint-deleted observers.  */
extern void delete_breakpoint (struct breakpoint *b);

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

struct objfile;
struct program_space;

/* Recompute every breakpoint's locations from the current symbols, and
   move the internal breakpoints that follow symbols.  */
extern void breakpoint_re_set ();

/* The stop at ADDRESS hit an internal breakpoint of kind bp_jit_event:
   hand the event to the object file that defines the registration
   function there.  */
extern void handle_jit_event (CORE_ADDR address);

/* Drop the breakpoint locations' references to OBJFILE, about to go.  */
extern void breakpoint_free_objfile (struct objfile *objfile);

/* Remove the breakpoint locations of PSPACE, about to go.  */
extern void breakpoint_program_space_exit (struct program_space *pspace);

/* Hide the inserted software breakpoints of [MEMADDR, MEMADDR + LEN) from
   a transfer.  A read (READBUF) gets the program's own bytes saved under
   them.  A write keeps them planted: the bytes of WRITEBUF_ORG under them
   go into their saved bytes, and WRITEBUF, a copy of WRITEBUF_ORG, gets
   their instructions there.  */
extern void breakpoint_xfer_memory (vorn_byte *readbuf, vorn_byte *writebuf,
				    const vorn_byte *writebuf_org,
				    ULONGEST memaddr, LONGEST len);

/* Take every inserted breakpoint location out of the program.  */
extern void remove_breakpoints ();
