// Run control as seen by the command frame: the printing of stops and
// exits that the console interpreter shows.  Without process targets none
// of these events happen yet.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"
#include "vorn/thread.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/signals.h"

class ui_out;

/* The direction the program executes in.  */
enum exec_direction_kind : int
{
  EXEC_FORWARD = 0,
  EXEC_REVERSE = 1,
};

/* What a family keeps about an instruction copied for a displaced step.  */
struct displaced_step_copy_insn_closure
{
  virtual ~displaced_step_copy_insn_closure () = default;
};

/* A closure that holds the copied instruction bytes.  */
struct buf_displaced_step_copy_insn_closure
  : public displaced_step_copy_insn_closure
{
  explicit buf_displaced_step_copy_insn_closure (int buf_size)
    : buf (buf_size)
  {
  }

  vorn::byte_vector buf;
};

/* The "set debug displaced" switch, and its debug lines.  */
extern bool debug_displaced;

#define displaced_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_displaced, "displaced", fmt, \
			      ##__VA_ARGS__)

/* BUF (LEN bytes) as lower-case hex pairs separated by blanks.  */
extern std::string displaced_step_dump_bytes (const vorn_byte *buf,
					      size_t len);

extern void print_stop_event (ui_out *uiout, bool displays = true);

/* Whether run control handles target events asynchronously, and its
   switch, which the targets' asynchronous mode follows.  */
extern bool infrun_is_async;
extern void infrun_async (int enable);

/* Forget $_exitcode and $_exitsignal of an earlier exit.  */
extern void clear_exit_convenience_vars ();
extern void print_end_stepping_range_reason (ui_out *uiout);
extern void print_signal_received_reason (ui_out *uiout,
					  enum vorn_signal siggnal);
extern void print_signal_exited_reason (ui_out *uiout,
					enum vorn_signal siggnal);
extern void print_exited_reason (ui_out *uiout, int exitstatus);
extern void print_no_history_reason (ui_out *uiout);
extern void print_selected_inferior (ui_out *uiout);
class readonly_detached_regcache;
class regcache;

/* The state of a thread saved before an inferior function call: its
   registers and stop PC.  */
struct infcall_suspend_state
{
  std::unique_ptr<readonly_detached_regcache> registers;
  CORE_ADDR stop_pc = 0;
};

/* The current thread's state, to be restored after a call.  */
extern infcall_suspend_state *save_infcall_suspend_state ();

/* Write STATE back into the current thread, then free it.  */
extern void restore_infcall_suspend_state (infcall_suspend_state *state);

/* Free STATE without restoring anything; nothing for null.  */
extern void discard_infcall_suspend_state (infcall_suspend_state *state);

extern readonly_detached_regcache *get_infcall_suspend_state_regcache
  (infcall_suspend_state *state);
