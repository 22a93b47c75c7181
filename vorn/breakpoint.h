// Breakpoints as seen by the command frame: the commands of the stop chain
// and its combined decision.  No breakpoints exist yet.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vorn/ptid.h"
#include "vorn/vornarch.h"
#include "vornsupport/signals.h"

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
  bp_hardware_breakpoint = 2,
  bp_single_step = 3,
  bp_until = 4,
  bp_finish = 5,
  bp_longjmp = 11,
  bp_longjmp_resume = 12,
  bp_exception_resume = 14,
  bp_step_resume = 15,
  bp_hp_step_resume = 16,
  bp_call_dummy = 17,
  bp_std_terminate = 18,
  bp_shlib_event = 19,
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
  bool enabled = true;
  /* The program's own breakpoint instruction is at the address.  */
  bool permanent = false;
  /* Whether it is in the program now, and how the target planted it.  */
  bool inserted = false;
  struct vornarch *vornarch = nullptr;
  bp_target_info target_info;
};

/* A breakpoint, watchpoint or catchpoint; internal ones have numbers of 0
   or below.  */
/* What happens to a breakpoint after it is hit.  */
enum bpdisp
{
  disp_del,
  disp_del_at_next_stop,
  disp_disable,
  disp_donttouch,
};

struct breakpoint
{
  int number = 0;
  enum bptype type = bp_breakpoint;
  enum bpdisp disposition = disp_donttouch;
  bool enable_state = true;
  /* A momentary breakpoint stops only in this frame, unless null.  */
  struct frame_id frame_id {};
  /* The global number of the only thread it stops, or -1.  */
  int thread = -1;
  /* The location as the user gave it.  */
  std::string locspec;
  /* The resolved locations.  */
  std::vector<bp_location> locations;
};

/* The breakpoints, in creation order.  */
extern const std::vector<std::unique_ptr<breakpoint>> &all_breakpoints ();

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

/* Why the last stop happened in a dummy frame.  */
enum stop_stack_kind
{
  STOP_NONE = 0,
  STOP_STACK_DUMMY = 1,
  STOP_STD_TERMINATE = 2,
};

struct bpstat_what
{
  enum bpstat_what_main_action main_action;
  enum stop_stack_kind call_dummy;
  /* A longjmp rather than an exception unwind.  */
  bool is_longjmp;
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

/* Take every inserted breakpoint location out of the program; non-zero
   when one could not be removed.  */
extern int remove_breakpoints ();

/* What run control needs of the breakpoints.  */

struct address_space;
struct inferior;
struct symtab_and_line;
struct target_waitstatus;
struct thread_info;

/* One breakpoint that explains a stop, in the chain of a stop.  */
struct bpstat
{
  bpstat *next = nullptr;
  struct breakpoint *breakpoint_at = nullptr;
  int breakpoint_number = 0;
  /* The hit stops the program, and is printed.  */
  bool stop = false;
  bool print = false;
  /* The lanes for which the hit counts.  */
  simd_lanes_mask_t simd_lane_mask = ~(simd_lanes_mask_t) 0;
};

struct breakpoint_deleter
{
  void operator() (struct breakpoint *b) const
  {
    delete_breakpoint (b);
  }
};
typedef std::unique_ptr<struct breakpoint, breakpoint_deleter> breakpoint_up;

enum breakpoint_here
{
  no_breakpoint_here = 0,
  ordinary_breakpoint_here = 1,
  permanent_breakpoint_here = 2,
};

enum print_stop_action
{
  PRINT_UNKNOWN = -1,
  PRINT_SRC_AND_LOC = 0,
  PRINT_SRC_ONLY = 1,
  PRINT_NOTHING = 2,
};

enum inf_context
{
  inf_starting,
  inf_running,
  inf_exited,
  inf_execd,
};

extern enum breakpoint_here breakpoint_here_p (const address_space *aspace,
					       CORE_ADDR pc);
extern int breakpoint_inserted_here_p (const address_space *aspace,
				       CORE_ADDR pc);
extern int software_breakpoint_inserted_here_p (const address_space *aspace,
						CORE_ADDR pc);
extern int hardware_breakpoint_inserted_here_p (const address_space *aspace,
						CORE_ADDR pc);
extern int moribund_breakpoint_here_p (const address_space *aspace,
				       CORE_ADDR pc);
extern int single_step_breakpoint_inserted_here_p (const address_space *aspace,
						   CORE_ADDR pc);
extern int breakpoint_in_range_p (const address_space *aspace,
				  CORE_ADDR addr, ULONGEST len);
extern int breakpoint_address_match (const address_space *aspace1,
				     CORE_ADDR addr1,
				     const address_space *aspace2,
				     CORE_ADDR addr2);

/* Plant every location that should be in the program now; throws when
   one cannot be planted.  */
extern void insert_breakpoints ();
extern void remove_breakpoints_inf (inferior *inf);
/* The program lost its breakpoints (an exec): mark them out.  */
extern void mark_breakpoints_out ();
extern void breakpoint_init_inferior (enum inf_context context);
extern void update_breakpoints_after_exec ();
/* Take the breakpoint instructions out of a fork child's memory.  */
extern int detach_breakpoints (ptid_t ptid);
extern void breakpoint_retire_moribund ();
extern bool breakpoints_should_be_inserted_now ();

extern breakpoint_up set_momentary_breakpoint (struct vornarch *vornarch,
					       struct symtab_and_line sal,
					       struct frame_id frame_id,
					       enum bptype type);
extern breakpoint_up set_momentary_breakpoint_at_pc (struct vornarch *vornarch,
						     CORE_ADDR pc,
						     enum bptype type);
extern struct breakpoint *clone_momentary_breakpoint (struct breakpoint *b);
extern void breakpoint_re_set_thread (struct breakpoint *b);

/* A software single-step breakpoint of the current thread at PC.  */
extern void insert_single_step_breakpoint (struct vornarch *vornarch,
					   const address_space *aspace,
					   CORE_ADDR pc);
/* The architecture's single-step breakpoints for the current thread;
   non-zero when some were inserted.  */
extern int insert_single_step_breakpoints (struct vornarch *vornarch);

extern bpstat *build_bpstat_chain (const address_space *aspace, CORE_ADDR pc,
				   const target_waitstatus &ws);
extern bpstat *bpstat_stop_status (const address_space *aspace, CORE_ADDR pc,
				   thread_info *thread,
				   const target_waitstatus &ws,
				   bpstat *stop_chain = nullptr);
extern bpstat *bpstat_stop_status_nowatch (const address_space *aspace,
					   CORE_ADDR pc, thread_info *thread,
					   const target_waitstatus &ws);
extern bool bpstat_explains_signal (bpstat *chain, enum vorn_signal sig);
extern bool bpstat_causes_stop (bpstat *chain);
extern void bpstat_clear (bpstat **chain);
extern bpstat *bpstat_copy (bpstat *chain);
/* 0 at the end, -1 for a deleted breakpoint, 1 with *NUM set; advances
   *CHAIN.  */
extern int bpstat_num (bpstat **chain, int *num);
extern enum print_stop_action bpstat_print (bpstat *chain, int kind);
extern void bpstat_run_callbacks (bpstat *chain);
extern bool bpstat_should_step ();
extern void breakpoint_auto_delete (bpstat *chain);
extern int watchpoints_triggered (const target_waitstatus &ws);
extern bool pc_at_non_inline_function (const address_space *aspace,
				       CORE_ADDR pc,
				       const target_waitstatus &ws);
extern void check_longjmp_breakpoint_for_call_dummy (thread_info *tp);
extern int catch_syscall_enabled ();
extern bool catching_syscall_number (int syscall_number);
