// Recording as seen by the rest of the debugger: the recording methods,
// the record commands' settings and the services every record target shares.
#pragma once

#include "vorn/defs.h"
#include "vorn/thread.h"

struct address_space;
struct cmd_list_element;
struct inferior;
class target_ops;
struct vornarch;

enum record_method : int
{
  RECORD_METHOD_NONE,
  RECORD_METHOD_FULL,
  RECORD_METHOD_BTRACE,
};

enum record_print_flag
{
  RECORD_PRINT_SRC_LINE = (1 << 0),
  RECORD_PRINT_INSN_RANGE = (1 << 1),
  RECORD_PRINT_INDENT_CALLS = (1 << 2),
};
typedef unsigned record_print_flags;

/* "set debug record": 0 off, 1 the main lines, above 1 every entry.  */
extern unsigned int record_debug;

/* Lines printed by the two history commands.  */
extern unsigned int record_insn_history_size;
extern unsigned int record_call_history_size;

extern struct cmd_list_element *record_cmdlist;
extern struct cmd_list_element *set_record_cmdlist;
extern struct cmd_list_element *show_record_cmdlist;
extern struct cmd_list_element *info_record_cmdlist;

/* The record target of the current inferior, or null.  */
extern target_ops *find_record_target ();

/* Start recording with METHOD ("full", "btrace" or null) and FORMAT
   ("bts", "pt" or null), as the record commands would.  */
extern void record_start (const char *method, const char *format,
			  int from_tty);

/* "record stop", its output captured.  */
extern void record_stop (int from_tty);

/* Fail when a record target is pushed already; every record target's open
   calls it first.  */
extern void record_preopen ();

/* Let T stop recording; then take it off the current inferior's stack.  */
extern void record_stop (target_ops *t);
extern void record_unpush (target_ops *t);

/* target_read_memory for a recorder; 0 on success.  */
extern int record_read_memory (struct vornarch *arch, CORE_ADDR memaddr,
			       vorn_byte *myaddr, ssize_t len);

/* Whether a breakpoint is inserted at PC in ASPACE; sets *REASON to how
   the stop was caused.  */
extern int record_check_stopped_by_breakpoint
  (const address_space *aspace, CORE_ADDR pc,
   enum target_stop_reason *reason);

/* What the record targets do when the program goes away: stop recording,
   leave the stack, then pass the request down.  */
extern void record_detach (target_ops *t, inferior *inf, int from_tty);
extern void record_disconnect (target_ops *t, const char *args,
			       int from_tty);
extern void record_mourn_inferior (target_ops *t);
extern void record_kill (target_ops *t);

/* Go to the instruction whose number the expression ARG gives.  */
extern void record_goto (const char *arg);

/* The numbers of the history arguments: an unsigned instruction number,
   and a size that counts as unlimited beyond the largest int.  Both skip
   leading spaces and move *ARG past what they read.  */
extern ULONGEST get_insn_number (const char **arg);
extern int get_context_size (const char **arg);

/* Fail unless ARG is used up.  */
extern void no_chunk (const char *arg);
