// A model of the x86 debug registers DR0-DR3, DR6 and DR7 kept per
// process: watched regions are split into aligned pieces of 1, 2, 4 or 8
// bytes, pieces share registers by reference counts, and the mirror holds
// what every thread of the process is to get.
#pragma once

#include "vorn/defs.h"

enum target_hw_bp_type : int;

/* The number of debug address registers.  */
#define DR_NADDR 4

/* DR7: the local slowdown flag, set whenever a register is in use, and
   the reserved bits, always clear.  */
#define DR_LOCAL_SLOWDOWN 0x100
#define DR_CONTROL_RESERVED 0xFC00

/* The RW fields of DR7.  */
#define DR_RW_EXECUTE 0x0
#define DR_RW_WRITE 0x1
#define DR_RW_READ 0x3

/* The LEN fields of DR7, already shifted left by 2 to combine with RW
   into DR7's 4-bit field of a register.  */
#define DR_LEN_1 0x0
#define DR_LEN_2 0x4
#define DR_LEN_4 0xC
#define DR_LEN_8 0x8

/* The wanted debug registers of one process.  */
struct x86_debug_reg_state
{
  /* DR0-DR3.  */
  CORE_ADDR dr_mirror[DR_NADDR];
  /* DR6, for debug output only.  */
  unsigned dr_status_mirror;
  /* DR7.  */
  unsigned dr_control_mirror;
  /* Inserted pieces per address register; 0: vacant.  */
  int dr_ref_count[DR_NADDR];
  /* DR7 has enabled a register at some time: until then no thread's DR6
     can show a hit, and stops need not read it.  */
  bool dr_control_ever_set;
};

/* How the registers of the current thread are read and written.  */
struct x86_dr_low_type
{
  void (*set_control) (unsigned long);
  void (*set_addr) (int, CORE_ADDR);
  CORE_ADDR (*get_addr) (int);
  unsigned long (*get_status) ();
  unsigned long (*get_control) ();
  /* Bytes per register: 4 or 8.  */
  int debug_register_length;
};

extern struct x86_dr_low_type x86_dr_low;

/* "maintenance set show-debug-regs".  */
extern bool show_debug_regs;

/* A state with every register vacant.  */
extern void x86_low_init_dregs (struct x86_debug_reg_state *state);

/* DR7's LEN | RW field of a piece of LEN bytes watched for TYPE.  */
extern unsigned x86_length_and_rw_bits (int len, enum target_hw_bp_type type);

/* Insert a watchpoint of [ADDR, ADDR + LEN) for TYPE: 0 on success, 1 for
   read watchpoints (not supported), -1 when the registers do not suffice
   (nothing is inserted then).  */
extern int x86_dr_insert_watchpoint (struct x86_debug_reg_state *state,
				     enum target_hw_bp_type type,
				     CORE_ADDR addr, int len);

/* Remove it: 0, or -1 when a piece was not found.  */
extern int x86_dr_remove_watchpoint (struct x86_debug_reg_state *state,
				     enum target_hw_bp_type type,
				     CORE_ADDR addr, int len);

/* 1 when [ADDR, ADDR + LEN) needs at most four pieces, else 0.  */
extern int x86_dr_region_ok_for_watchpoint
  (struct x86_debug_reg_state *state, CORE_ADDR addr, int len);

/* Whether the current thread stopped for a data watchpoint (with its
   address) or an execute breakpoint, from its hardware registers.  */
extern bool x86_dr_stopped_data_address (struct x86_debug_reg_state *state,
					 CORE_ADDR *addr_p);
extern bool x86_dr_stopped_by_watchpoint (struct x86_debug_reg_state *state);
extern bool x86_dr_stopped_by_hw_breakpoint
  (struct x86_debug_reg_state *state);
