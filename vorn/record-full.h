// Full recording as the instruction recorders and run control see it: the
// callbacks that describe one instruction's changes, and the switch that
// keeps the debugger's own changes out of the log.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"
#include "vornsupport/scoped_restore.h"

struct regcache;

/* "set record full memory-query": ask when a memory change of the next
   instruction cannot be recorded.  */
extern bool record_full_memory_query;

/* While an instruction is being recorded: its change of register REGNUM,
   of LEN bytes of memory at ADDR, and its end.  add_mem returns -1 when
   the memory cannot be read; the others always 0.  */
extern int record_full_arch_list_add_reg (struct regcache *regcache,
					  int regnum);
extern int record_full_arch_list_add_mem (CORE_ADDR addr, int len);
extern int record_full_arch_list_add_end ();

/* Whether the current inferior is recorded (or replayed from a core) by
   the full-record targets.  */
extern bool record_full_is_used ();

/* Keeps what the debugger itself changes in registers and memory out of
   the log until the scope ends.  */
extern scoped_restore_tmpl<int> record_full_vorn_operation_disable_set ();

/* Read a saved log section (SIZE bytes at DATA) as restoring does, for an
   architecture of NUM_REGS raw registers of the sizes REG_SIZE gives;
   throws what restoring would report.  */
extern void record_full_check_log (const vorn_byte *data, size_t size,
				   int num_regs,
				   vorn::function_view<int (int)> reg_size);
