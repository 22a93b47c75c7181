// The target stack: the dummy target at the bottom of every inferior's
// stack, counted references and closing, the registry of target kinds
// behind "target", the commands that show the stack, and the entry points
// that start at the current inferior's top target.

#include "vorn/defs.h"
#include "vorn/target.h"
#include "vorn/solib.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-style.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/inline-frame.h"
#include "vorn/infrun.h"
#include "vorn/exec.h"
#include "vorn/extension.h"
#include "vorn/memattr.h"
#include "vorn/overlay.h"
#include "vorn/dcache.h"
#include "vorn/target-dcache.h"
#include "vorn/target-descriptions.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/target-connection.h"
#include "vorn/target-debug.h"
#include "vorn/thread.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/scope-exit.h"
#include "vornsupport/search.h"

ptid_t inferior_ptid;

target_terminal_state target_terminal::m_terminal_state
  = target_terminal_state::is_ours;

target_terminal::scoped_restore_terminal_state::~scoped_restore_terminal_state ()
{
  switch (m_state)
    {
    case target_terminal_state::is_ours:
      target_terminal::ours ();
      break;
    case target_terminal_state::is_ours_for_output:
      target_terminal::ours_for_output ();
      break;
    case target_terminal_state::is_inferior:
      target_terminal::restore_inferior ();
      break;
    }
}

/* Whether the current user interface is the main one with a command
   running in the foreground: only then may an inferior have the
   terminal.  */

static bool
main_ui_blocked_p ()
{
  return (current_ui != nullptr && current_ui == main_ui
	  && current_ui->prompt_state == PROMPT_BLOCKED);
}

void
target_terminal::init ()
{
  current_inferior_top_target ()->terminal_init ();
  m_terminal_state = target_terminal_state::is_ours;
}

void
target_terminal::inferior ()
{
  if (!main_ui_blocked_p ())
    return;

  struct inferior *inf = current_inferior ();
  if (inf->terminal_state != target_terminal_state::is_inferior)
    {
      current_inferior_top_target ()->terminal_inferior ();
      inf->terminal_state = target_terminal_state::is_inferior;
    }
  m_terminal_state = target_terminal_state::is_inferior;

  /* A Ctrl-C typed before counts as typed now, at the inferior.  */
  if (check_quit_flag ())
    target_pass_ctrlc ();
}

void
target_terminal::restore_inferior ()
{
  if (!main_ui_blocked_p ())
    return;

  {
    scoped_restore_current_inferior restore_inferior;
    for (auto &inf : inferior_list)
      if (inf->terminal_state == target_terminal_state::is_ours_for_output)
	{
	  set_current_inferior (inf.get ());
	  current_inferior_top_target ()->terminal_inferior ();
	  inf->terminal_state = target_terminal_state::is_inferior;
	}
  }
  m_terminal_state = target_terminal_state::is_inferior;

  if (check_quit_flag ())
    target_pass_ctrlc ();
}

/* Take the terminal from every inferior into STATE: the terminal modes of
   inferiors that own it are saved first.  */

static void
target_terminal_is_ours_kind (target_terminal_state state)
{
  scoped_restore_current_inferior restore_inferior;

  for (auto &inf : inferior_list)
    if (inf->terminal_state == target_terminal_state::is_inferior)
      {
	set_current_inferior (inf.get ());
	current_inferior_top_target ()->terminal_save_inferior ();
      }

  for (auto &inf : inferior_list)
    if (inf->terminal_state != state
	&& inf->terminal_state != target_terminal_state::is_ours)
      {
	set_current_inferior (inf.get ());
	if (state == target_terminal_state::is_ours)
	  current_inferior_top_target ()->terminal_ours ();
	else
	  current_inferior_top_target ()->terminal_ours_for_output ();
	inf->terminal_state = state;
      }
}

void
target_terminal::ours ()
{
  if (current_ui == nullptr || current_ui != main_ui)
    return;
  if (m_terminal_state == target_terminal_state::is_ours)
    return;

  target_terminal_is_ours_kind (target_terminal_state::is_ours);
  m_terminal_state = target_terminal_state::is_ours;
}

void
target_terminal::ours_for_output ()
{
  if (current_ui == nullptr || current_ui != main_ui)
    return;
  /* A terminal the debugger owns is not downgraded.  */
  if (!is_inferior ())
    return;

  target_terminal_is_ours_kind (target_terminal_state::is_ours_for_output);
  m_terminal_state = target_terminal_state::is_ours_for_output;
}

void
target_terminal::info (const char *arg, int from_tty)
{
  current_inferior_top_target ()->terminal_info (arg, from_tty);
}

/* The dummy and debug targets.  */

static const target_info dummy_target_info = {
  "None",
  N_("None"),
  "",
};

/* Never destroyed: stacks of inferiors freed at exit still refer to it.  */
static dummy_target &the_dummy_target = *new dummy_target ();
debug_target &the_debug_target = *new debug_target ();

const target_info &
dummy_target::info () const
{
  return dummy_target_info;
}

const target_info &
debug_target::info () const
{
  return beneath ()->info ();
}

dummy_target *
get_dummy_target ()
{
  return &the_dummy_target;
}

target_ops::~target_ops ()
{
}

target_ops *
target_ops::beneath () const
{
  /* Before the first inferior exists the dummy target stands alone.  */
  inferior *inf = current_inferior ();
  return inf != nullptr ? inf->find_target_beneath (this) : nullptr;
}

/* Counted references and closing.  */

void
target_ops_ref_policy::decref (target_ops *t)
{
  t->decref ();
  if (t->refcount () == 0)
    {
      if (t->stratum () == process_stratum)
	connection_list_remove (as_process_stratum_target (t));
      target_close (t);
    }
}

/* Whether target debugging is on ("set debug target").  */
static unsigned int targetdebug = 0;

void
target_close (target_ops *targ)
{
  for (auto &inf : inferior_list)
    vorn_assert (!inf->target_is_pushed (targ));

  fileio_handles_invalidate_target (targ);

  targ->close ();

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_close ()\n");
}

void
target_unpusher::operator() (target_ops *ops) const
{
  current_inferior ()->unpush_target (ops);
}

/* The stack.  */

target_stack::target_stack ()
{
  m_stack[dummy_stratum] = target_ops_ref::new_reference (&the_dummy_target);
}

target_stack::~target_stack ()
{
  /* Top down, each slot emptied before its reference drops, so that a
     target closed here is on no stack.  */
  for (int stratum = debug_stratum; stratum > dummy_stratum; --stratum)
    {
      target_ops_ref ref = std::move (m_stack[stratum]);
      ref.reset ();
    }
  /* The dummy target is never closed.  */
  m_stack[dummy_stratum].release ()->decref ();
}

void
target_stack::push (target_ops *t)
{
  /* Hold T before its slot is emptied: it may be the target there.  */
  target_ops_ref ref = target_ops_ref::new_reference (t);

  enum strata stratum = t->stratum ();
  if (m_stack[stratum] != nullptr)
    unpush (m_stack[stratum].get ());

  m_stack[stratum] = std::move (ref);
  if (m_top < stratum)
    m_top = stratum;

  if (stratum == process_stratum)
    connection_list_add (as_process_stratum_target (t));
}

bool
target_stack::unpush (target_ops *t)
{
  vorn_assert (t != NULL);

  enum strata stratum = t->stratum ();
  if (stratum == dummy_stratum)
    internal_error (_("Attempt to unpush the dummy target"));

  if (m_stack[stratum] != t)
    return false;

  if (m_top == stratum)
    m_top = find_beneath (t)->stratum ();

  /* The slot is empty before the reference drops, so a target closed by
     the drop is on no stack.  */
  target_ops_ref ref = std::move (m_stack[stratum]);
  ref.reset ();
  return true;
}

target_ops *
target_stack::find_beneath (const target_ops *t) const
{
  for (int stratum = (int) t->stratum () - 1; stratum >= 0; --stratum)
    if (m_stack[stratum] != nullptr)
      return m_stack[stratum].get ();
  return nullptr;
}

target_ops *
current_inferior_top_target ()
{
  /* Before the first inferior exists only the dummy target does.  */
  inferior *inf = current_inferior ();
  return inf != nullptr ? inf->top_target () : &the_dummy_target;
}

target_ops *
find_target_at (enum strata stratum)
{
  return current_inferior ()->target_at (stratum);
}

/* Queries over the whole stack.  */

/* Whether some layer of the current inferior's stack, from the top down,
   answers true to QUERY.  */
static bool
any_layer_p (bool (target_ops::*query) ())
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if ((t->*query) ())
      return true;
  return false;
}

bool
target_has_memory ()
{
  return any_layer_p (&target_ops::has_memory);
}

bool
target_has_stack ()
{
  return any_layer_p (&target_ops::has_stack);
}

bool
target_has_registers ()
{
  return any_layer_p (&target_ops::has_registers);
}

bool
target_has_execution (inferior *inf)
{
  if (inf == nullptr)
    inf = current_inferior ();
  for (target_ops *t = inf->top_target (); t != nullptr;
       t = inf->find_target_beneath (t))
    if (t->has_execution (inf))
      return true;
  return false;
}

const char *
target_shortname ()
{
  return current_inferior_top_target ()->shortname ();
}

bool
target_can_run ()
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if (t->can_run ())
      return true;
  return false;
}

/* The registry of target kinds.  */

static std::unordered_map<const target_info *, target_open_ftype *>
  target_factories;

/* "target" and its subcommands.  */
static cmd_list_element *targetlist = nullptr;

/* The function of every "target NAME" command.  */

static void
open_target (const char *args, int from_tty, cmd_list_element *command)
{
  auto *ti = static_cast<const target_info *> (get_cmd_context (command));
  target_open_ftype *func = target_factories[ti];

  if (targetdebug)
    vorn_printf (vorn_stdlog, "-> %s->open (...)\n", ti->shortname);

  func (args, from_tty);

  if (targetdebug)
    vorn_printf (vorn_stdlog, "<- %s->open (%s, %d)\n", ti->shortname,
		 args != nullptr ? args : "(null)", from_tty);
}

cmd_list_element *
add_target (const target_info &t, target_open_ftype *func,
	    completer_ftype *completer)
{
  if (target_factories.count (&t) != 0)
    internal_error (_("target already added (\"%s\")."), t.shortname);
  target_factories[&t] = func;

  if (targetlist == nullptr)
    add_basic_prefix_cmd ("target", class_run, _("\
Connect to a target machine or process.\n\
The first argument is the type or protocol of the target machine.\n\
Remaining arguments are interpreted by the target protocol.  For more\n\
information on the arguments for a particular protocol, type\n\
`help target ' followed by the protocol name."),
			  &targetlist, 0, &cmdlist);
  cmd_list_element *c = add_cmd (t.shortname, no_class, t.doc, &targetlist);
  set_cmd_context (c, (void *) &t);
  c->func = open_target;
  if (completer != nullptr)
    set_cmd_completer (c, completer);
  return c;
}

void
add_deprecated_target_alias (const target_info &t, const char *alias)
{
  cmd_list_element *c = add_cmd (alias, no_class, t.doc, &targetlist);
  set_cmd_context (c, (void *) &t);
  c->func = open_target;
  std::string alt = string_printf ("target %s", t.shortname);
  deprecate_cmd (c, xstrdup (alt.c_str ()));
}

/* The native target and the targets that attach and run.  */

static target_ops *the_native_target;

/* "set auto-connect-native-target".  */
static bool auto_connect_native_target = true;

void
set_native_target (target_ops *target)
{
  if (the_native_target != nullptr)
    internal_error (_("native target already set (\"%s\")."),
		    the_native_target->longname ());
  the_native_target = target;
}

target_ops *
get_native_target ()
{
  return the_native_target;
}

/* The first layer from the top that overrides CAN and answers true, else
   the native target when allowed; an error naming DO_MESG otherwise.  */

static target_ops *
find_default_target (bool (target_ops::*can) (), const char *do_mesg)
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    if ((t->*can) ())
      return t;

  if (auto_connect_native_target && the_native_target != nullptr)
    return the_native_target;

  error (_("Don't know how to %s.  Try \"help target\"."), do_mesg);
}

target_ops *
find_attach_target ()
{
  return find_default_target (&target_ops::can_attach, "attach");
}

target_ops *
find_run_target ()
{
  return find_default_target (&target_ops::can_create_inferior, "run");
}

void
target_require_runnable ()
{
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    {
      if (t->can_create_inferior ())
	return;
      /* Layers above the process, such as the thread library, pass.  */
      if (t->stratum () > process_stratum)
	continue;
      error (_("The \"%s\" target does not support \"run\".  "
	       "Try \"help target\" or \"continue\"."),
	     t->shortname ());
    }
  internal_error (_("No targets found"));
}

bool
find_default_supports_disable_randomization (target_ops *self)
{
  if (auto_connect_native_target && the_native_target != nullptr)
    return the_native_target->supports_disable_randomization ();
  return false;
}

void
target_preopen (int from_tty)
{
  dont_repeat ();

  inferior *inf = current_inferior ();
  if (inf->pid != 0)
    {
      if (!from_tty
	  || !target_has_execution ()
	  || query (_("A program is being debugged already.  Kill it? ")))
	{
	  if (target_has_execution ())
	    target_kill ();
	  else
	    target_detach (inf, 0);
	}
      else
	error (_("Program not killed."));
    }

  inf->pop_all_targets_above (file_stratum);
  target_pre_inferior (from_tty);
}

void
target_pre_inferior (int from_tty)
{
  /* A new program has its own libraries, memory map and description.  */
  if (!vornarch_has_global_solist (target_vornarch ()))
    {
      no_shared_libraries (nullptr, from_tty);
      invalidate_target_mem_regions ();
      target_clear_description ();
    }

  inferior *inf = current_inferior ();
  inf->attach_flag = false;
  inf->set_prevent_new_threads (false);
  inf->highest_thread_num = 0;
}

void
target_announce_attach (int from_tty, int pid)
{
  if (!from_tty)
    return;

  const char *exec_file = current_program_space->exec_filename.get ();

  if (exec_file != nullptr)
    vorn_printf (_("Attaching to program: %s, %s\n"), exec_file,
		 target_pid_to_str (ptid_t (pid)).c_str ());
  else
    vorn_printf (_("Attaching to %s\n"),
		 target_pid_to_str (ptid_t (pid)).c_str ());
}

void
target_announce_detach (int from_tty)
{
  if (!from_tty)
    return;

  int pid = inferior_ptid.pid ();
  const char *exec_file = current_program_space->exec_filename.get ();
  if (exec_file != nullptr)
    vorn_printf (_("Detaching from program: %s, %s\n"), exec_file,
		 target_pid_to_str (ptid_t (pid)).c_str ());
  else
    vorn_printf (_("Detaching from pid %s\n"),
		 target_pid_to_str (ptid_t (pid)).c_str ());
}

void
generic_mourn_inferior ()
{
  inferior *inf = current_inferior ();
  switch_to_no_thread ();
  /* The process's threads go with it, and the observers of its exit are
     told.  */
  if (inf->pid != 0)
    exit_inferior_silent (inf);
  registers_changed ();
  reinit_frame_cache ();
}

std::string
normal_pid_to_str (ptid_t ptid)
{
  return string_printf ("process %d", ptid.pid ());
}

void
tcomplain ()
{
  error (_("You can't do that when your target is `%s'"),
	 current_inferior_top_target ()->shortname ());
}

void
noprocess ()
{
  error (_("You can't do that without a process to debug."));
}

/* The defaults of the bottom of the stack that compute their answer.  */

ptid_t
default_target_wait (ptid_t ptid, struct target_waitstatus *status,
		     target_wait_flags options)
{
  status->set_ignore ();
  return minus_one_ptid;
}

bool
default_watchpoint_addr_within_range (target_ops *target, CORE_ADDR addr,
				      CORE_ADDR start, int length)
{
  return addr >= start && addr < start + (CORE_ADDR) (LONGEST) length;
}

int
default_region_ok_for_hw_watchpoint (target_ops *self, CORE_ADDR addr,
				     int len)
{
  return len <= vornarch_ptr_bit (target_vornarch ()) / TARGET_CHAR_BIT;
}

void
default_terminal_info (target_ops *self, const char *args, int from_tty)
{
  vorn_printf (_("No saved terminal information.\n"));
}

std::string
default_lane_to_str (target_ops *self, thread_info *thr, int lane)
{
  return target_pid_to_str (thr->ptid);
}

void
default_target_pass_ctrlc (target_ops *ops)
{
  target_interrupt ();
}

const target_section_table *
default_get_section_table ()
{
  return &current_program_space->target_sections ();
}

void
generic_tls_error ()
{
  throw_error (TLS_GENERIC_ERROR,
	       _("Cannot find thread-local variables on this target"));
}

ptid_t
default_get_ada_task_ptid (long lwp, ULONGEST tid)
{
  return ptid_t (inferior_ptid.pid (), lwp, tid);
}

int
target_search_memory (CORE_ADDR start_addr, ULONGEST search_space_len,
		      const vorn_byte *pattern, ULONGEST pattern_len,
		      CORE_ADDR *found_addrp)
{
  return current_inferior_top_target ()->search_memory
    (start_addr, search_space_len, pattern, pattern_len, found_addrp);
}

int
default_search_memory (target_ops *self, CORE_ADDR start_addr,
		       ULONGEST search_space_len, const vorn_byte *pattern,
		       ULONGEST pattern_len, CORE_ADDR *found_addrp)
{
  auto read_memory = [] (CORE_ADDR addr, vorn_byte *result, size_t len)
    {
      return target_read (current_inferior_top_target (),
			  TARGET_OBJECT_MEMORY, nullptr, result, addr, len)
	     == (LONGEST) len;
    };
  return simple_search_memory (read_memory, start_addr, search_space_len,
			       pattern, pattern_len, found_addrp);
}

enum exec_direction_kind
default_execution_direction (target_ops *self)
{
  if (!target_can_execute_reverse ())
    return EXEC_FORWARD;
  else if (!target_can_async_p ())
    return EXEC_FORWARD;
  internal_error (_("%s: to_execution_direction must be implemented for "
		    "reverse async"),
		  "default_execution_direction");
}

int
default_verify_memory (target_ops *self, const vorn_byte *data,
		       CORE_ADDR lma, ULONGEST size)
{
  vorn_byte buf[1024];
  ULONGEST done = 0;
  target_ops *top = current_inferior_top_target ();

  while (done < size)
    {
      ULONGEST xfered = 0;
      ULONGEST howmuch = std::min<ULONGEST> (sizeof (buf), size - done);
      if (target_xfer_partial (top, TARGET_OBJECT_MEMORY, nullptr, buf,
			       nullptr, lma + done, howmuch, &xfered)
	  != TARGET_XFER_OK)
	return 0;
      if (memcmp (data + done, buf, xfered) != 0)
	return 0;
      QUIT;
      done += xfered;
    }
  return 1;
}

bool
default_supports_displaced_step (target_ops *target, thread_info *thread)
{
  /* Only the architecture can copy and fix up an instruction.  */
  struct vornarch *arch = get_thread_regcache (thread)->arch ();
  return vornarch_displaced_step_prepare_p (arch);
}

enum displaced_step_prepare_status
default_displaced_step_prepare (target_ops *target, thread_info *thread,
				CORE_ADDR &displaced_pc)
{
  struct vornarch *arch = get_thread_regcache (thread)->arch ();
  return vornarch_displaced_step_prepare (arch, thread, displaced_pc);
}

enum displaced_step_finish_status
default_displaced_step_finish (target_ops *target, thread_info *thread,
			       enum vorn_signal sig)
{
  struct vornarch *arch = get_thread_regcache (thread)->arch ();
  return vornarch_displaced_step_finish (arch, thread, sig);
}

/* Entry points: each starts at the current inferior's top target.  */

/* Running, waiting and stopping.  */

void
target_resume (ptid_t scope_ptid, int step, enum vorn_signal signal)
{
  process_stratum_target *curr_target
    = current_inferior ()->process_target ();
  vorn_assert (!curr_target->commit_resumed_state);
  vorn_assert (inferior_ptid != null_ptid);
  vorn_assert (inferior_ptid.matches (scope_ptid));

  /* Memory may change while the program runs.  */
  target_dcache_invalidate ();

  current_inferior_top_target ()->resume (scope_ptid, step, signal);

  registers_changed_ptid (curr_target, scope_ptid);
  /* Only the internal state: run control sets what users see.  */
  set_executing (curr_target, scope_ptid, true);
  /* The hidden inline frames are decided afresh at the next stop.  */
  clear_inline_frame_state (curr_target, scope_ptid);

  if (target_can_async_p ())
    target_async (true);
}

void
target_continue_no_signal (ptid_t ptid)
{
  target_resume (ptid, 0, VORN_SIGNAL_0);
}

void
target_continue (ptid_t ptid, enum vorn_signal signal)
{
  target_resume (ptid, 0, signal);
}

void
target_commit_resumed ()
{
  vorn_assert (current_inferior ()->process_target ()->commit_resumed_state);
  current_inferior_top_target ()->commit_resumed ();
}

void
target_prevent_new_threads (bool prevent)
{
  current_inferior ()->set_prevent_new_threads (prevent);
  current_inferior_top_target ()->prevent_new_threads (prevent);
}

bool
target_has_pending_events ()
{
  return current_inferior_top_target ()->has_pending_events ();
}

void
target_thread_events (int enable)
{
  current_inferior_top_target ()->thread_events (enable);
}

ptid_t
target_wait (ptid_t ptid, struct target_waitstatus *status,
	     target_wait_flags options)
{
  /* The observers may switch inferiors.  */
  target_ops *target = current_inferior_top_target ();
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();

  vorn_assert (!proc_target->commit_resumed_state);
  if (!target->can_async_p ())
    vorn_assert ((options & TARGET_WNOHANG) == 0);

  try
    {
      vorn::observers::target_pre_wait.notify (ptid);
      ptid_t event_ptid = target->wait (ptid, status, options);
      vorn::observers::target_post_wait.notify (event_ptid);
      return event_ptid;
    }
  catch (...)
    {
      vorn::observers::target_post_wait.notify (null_ptid);
      throw;
    }
}

void
target_stop (ptid_t ptid)
{
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  vorn_assert (!proc_target->commit_resumed_state);

  if (!may_stop)
    {
      warning (_("May not interrupt or stop the target, ignoring attempt"));
      return;
    }

  current_inferior_top_target ()->stop (ptid);
}

void
target_stop_and_wait (ptid_t ptid)
{
  struct target_waitstatus status;
  scoped_restore save_non_stop = make_scoped_restore (&non_stop, true);

  target_stop (ptid);
  target_wait (ptid, &status, 0);
}

void
target_mourn_inferior (ptid_t ptid)
{
  vorn_assert (ptid.pid () == inferior_ptid.pid ());
  current_inferior_top_target ()->mourn_inferior ();

  /* No file stays open while nothing is debugged.  */
  bfd_cache_close_all ();
}

void
target_follow_fork (inferior *child_inf, ptid_t child_ptid,
		    enum target_waitkind fork_kind, bool follow_child,
		    bool detach_fork)
{
  if (child_inf != nullptr)
    {
      vorn_assert (follow_child || !detach_fork);
      vorn_assert (child_inf->pid == child_ptid.pid ());
    }
  else
    vorn_assert (!follow_child && detach_fork);

  current_inferior_top_target ()->follow_fork (child_inf, child_ptid,
					       fork_kind, follow_child,
					       detach_fork);
}

int
target_insert_breakpoint (struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt)
{
  if (!may_insert_breakpoints)
    {
      warning (_("May not insert breakpoints"));
      return 1;
    }
  return current_inferior_top_target ()->insert_breakpoint (vornarch,
							     bp_tgt);
}

int
target_remove_breakpoint (struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt,
			  enum remove_bp_reason reason)
{
  /* A permission turned off after insertion leaves breakpoints in
     place.  */
  if (!may_insert_breakpoints)
    {
      warning (_("May not remove breakpoints"));
      return 1;
    }
  return current_inferior_top_target ()->remove_breakpoint (vornarch,
							     bp_tgt, reason);
}

bool
target_supports_terminal_ours ()
{
  /* Early in start-up there is no inferior yet.  */
  if (current_inferior () == nullptr)
    return false;
  return current_inferior_top_target ()->supports_terminal_ours ();
}

void
target_interrupt ()
{
  if (!may_stop)
    {
      warning (_("May not interrupt or stop the target, ignoring attempt"));
      return;
    }

  current_inferior_top_target ()->interrupt ();
}

void
target_pass_ctrlc ()
{
  /* The first inferior with a thread running (or executing an inferior
     call while stopped) gets it.  Only the inferior is switched: nothing
     is read from the target on the way.  */
  for (auto &inf : inferior_list)
    {
      if (inf->process_target () == nullptr)
	continue;
      for (thread_info *thr : inf->non_exited_threads ())
	if (thr->state == THREAD_RUNNING || thr->executing ())
	  {
	    scoped_restore_current_inferior restore_inferior;
	    set_current_inferior (inf.get ());
	    current_inferior_top_target ()->pass_ctrlc ();
	    return;
	  }
    }
}

void
target_log_command (const char *p)
{
  current_inferior_top_target ()->log_command (p);
}

/* "maintenance set target-async" and "maintenance set target-non-stop",
   with the shadows their "set" commands write.  */
bool target_async_permitted = true;
static bool target_async_permitted_1 = true;
enum auto_boolean target_non_stop_enabled = AUTO_BOOLEAN_AUTO;
static enum auto_boolean target_non_stop_enabled_1 = AUTO_BOOLEAN_AUTO;

bool
target_can_async_p ()
{
  return target_can_async_p (current_inferior_top_target ());
}

bool
target_can_async_p (target_ops *t)
{
  if (!target_async_permitted)
    return false;
  return t->can_async_p ();
}

bool
target_is_async_p ()
{
  bool result = current_inferior_top_target ()->is_async_p ();
  vorn_assert (target_async_permitted || !result);
  return result;
}

void
target_async (bool enable)
{
  vorn_assert (!enable || target_can_async_p ());

  infrun_async (enable);

  /* Every layer of every stack on the connection learns the mode, the
     device layer above the process among them.  A stack that cannot run
     asynchronously was never switched.  */
  scoped_restore_current_thread restore_thread;
  process_stratum_target *proc_target = current_inferior ()->process_target ();
  for (auto &inf : inferior_list)
    {
      if (proc_target != nullptr && inf->process_target () != proc_target)
	continue;
      switch_to_inferior_no_thread (inf.get ());
      target_ops *top = inf->top_target ();
      if (enable || top->can_async_p ())
	top->async (enable);
    }
}

bool
target_always_non_stop_p ()
{
  return current_inferior_top_target ()->always_non_stop_p ();
}

bool
target_is_non_stop_p ()
{
  return ((non_stop
	   || target_non_stop_enabled == AUTO_BOOLEAN_TRUE
	   || (target_non_stop_enabled == AUTO_BOOLEAN_AUTO
	       && target_always_non_stop_p ()))
	  && target_can_async_p ());
}

bool
exists_non_stop_target ()
{
  if (target_is_non_stop_p ())
    return true;

  scoped_restore_current_thread restore_thread;
  for (auto &inf : inferior_list)
    {
      switch_to_inferior_no_thread (inf.get ());
      if (target_is_non_stop_p ())
	return true;
    }
  return false;
}

static void
maint_set_target_async_command (const char *args, int from_tty,
				cmd_list_element *c)
{
  if (have_live_inferiors ())
    {
      target_async_permitted_1 = target_async_permitted;
      error (_("Cannot change this setting while the inferior is running."));
    }
  target_async_permitted = target_async_permitted_1;
}

static void
maint_show_target_async_command (ui_file *file, int from_tty,
				 cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Controlling the inferior in "
		       "asynchronous mode is %s.\n"), value);
}

static void
maint_set_target_non_stop_command (const char *args, int from_tty,
				   cmd_list_element *c)
{
  if (have_live_inferiors ())
    {
      target_non_stop_enabled_1 = target_non_stop_enabled;
      error (_("Cannot change this setting while the inferior is running."));
    }
  target_non_stop_enabled = target_non_stop_enabled_1;
}

static void
maint_show_target_non_stop_command (ui_file *file, int from_tty,
				    cmd_list_element *c, const char *value)
{
  if (target_non_stop_enabled == AUTO_BOOLEAN_AUTO)
    vorn_printf (file, _("Whether the target is always in non-stop mode "
			 "is %s (currently %s).\n"),
		 value, target_always_non_stop_p () ? "on" : "off");
  else
    vorn_printf (file, _("Whether the target is always in non-stop mode "
			 "is %s.\n"),
		 value);
}

bool
target_can_execute_reverse ()
{
  return current_inferior_top_target ()->can_execute_reverse ();
}

void
target_detach (inferior *inf, int from_tty)
{
  /* Resumptions held back during the detach are committed at its end.  */
  scoped_disable_commit_resumed disable_commit_resumed ("detaching");

  /* The target's detach clears the inferior's process id.  */
  ptid_t save_pid_ptid = ptid_t (inf->pid);

  vorn_assert (inf == current_inferior ());

  vorn::observers::inferior_pre_detach.notify (inf);

  /* The detach may unpush the target that serves it.  */
  process_stratum_target *proc_target = inf->process_target ();
  target_ops_ref hold = target_ops_ref::new_reference (proc_target);

  current_inferior_top_target ()->detach (inf, from_tty);

  if (proc_target != nullptr)
    registers_changed_ptid (proc_target, save_pid_ptid);
  reinit_frame_cache ();

  disable_commit_resumed.reset_and_commit ();
}

void
target_disconnect (const char *args, int from_tty)
{
  /* The breakpoints are not left behind in a program that runs on.  */
  remove_breakpoints ();
  current_inferior_top_target ()->disconnect (args, from_tty);
}

void
target_kill ()
{
  scoped_disable_commit_resumed disable_commit_resumed ("killing");
  current_inferior_top_target ()->kill ();
}

std::string
target_pid_to_str (ptid_t ptid)
{
  return current_inferior_top_target ()->pid_to_str (ptid);
}

const char *
target_thread_name (thread_info *info)
{
  vorn_assert (info->inf == current_inferior ());
  return current_inferior_top_target ()->thread_name (info);
}

const char *
target_extra_thread_info (thread_info *tp)
{
  return current_inferior_top_target ()->extra_thread_info (tp);
}

int
target_core_of_thread (ptid_t ptid)
{
  return current_inferior_top_target ()->core_of_thread (ptid);
}

std::string
target_dispatch_pos_str (thread_info *thr)
{
  return current_inferior_top_target ()->dispatch_pos_str (thr);
}

std::string
target_thread_workgroup_pos_str (thread_info *thr)
{
  return current_inferior_top_target ()->thread_workgroup_pos_str (thr);
}

std::string
target_lane_workgroup_pos_str (thread_info *thr, int lane)
{
  return current_inferior_top_target ()->lane_workgroup_pos_str (thr, lane);
}

std::string
target_lane_to_str (thread_info *thr, int lane)
{
  return current_inferior_top_target ()->lane_to_str (thr, lane);
}

const target_section_table *
target_get_section_table ()
{
  return current_inferior_top_target ()->get_section_table ();
}

void
target_fetch_registers (struct regcache *regcache, int regno)
{
  current_inferior_top_target ()->fetch_registers (regcache, regno);
  if (targetdebug)
    regcache->debug_print_register ("target_fetch_registers", regno);
}

void
target_store_registers (struct regcache *regcache, int regno)
{
  if (!may_write_registers)
    error (_("Writing to registers is not allowed (regno %d)"), regno);

  state_epoch_bump ();
  current_inferior_top_target ()->store_registers (regcache, regno);
  if (targetdebug)
    regcache->debug_print_register ("target_store_registers", regno);
}

void
target_prepare_to_store (struct regcache *regcache)
{
  current_inferior_top_target ()->prepare_to_store (regcache);
}

struct vornarch *
target_thread_architecture (ptid_t ptid)
{
  return current_inferior_top_target ()->thread_architecture (ptid);
}

struct address_space *
target_thread_address_space (ptid_t ptid)
{
  struct address_space *aspace
    = current_inferior_top_target ()->thread_address_space (ptid);
  vorn_assert (aspace != nullptr);
  return aspace;
}

void
target_files_info ()
{
  current_inferior_top_target ()->files_info ();
}

const struct target_desc *
target_read_description (target_ops *t)
{
  return t->read_description ();
}

bool
target_can_lock_scheduler ()
{
  return (current_inferior_top_target ()->get_thread_control_capabilities ()
	  & tc_schedlock) != 0;
}

void
target_update_thread_list ()
{
  current_inferior_top_target ()->update_thread_list ();
}

void
target_load (const char *arg, int from_tty)
{
  target_dcache_invalidate ();
  current_inferior_top_target ()->load (arg, from_tty);
}

bool
target_filesystem_is_local ()
{
  return current_inferior_top_target ()->filesystem_is_local ();
}

const char *
target_pid_to_exec_file (int pid)
{
  return current_inferior_top_target ()->pid_to_exec_file (pid);
}

bool
target_supports_memory_tagging ()
{
  return current_inferior_top_target ()->supports_memory_tagging ();
}

CORE_ADDR
target_translate_tls_address (struct objfile *objfile, CORE_ADDR offset)
{
  /* A separate debug file names the storage of the file it describes.  */
  if (objfile->separate_debug_objfile_backlink != nullptr)
    objfile = objfile->separate_debug_objfile_backlink;

  struct vornarch *arch = target_vornarch ();
  if (!vornarch_fetch_tls_load_module_address_p (arch))
    error (_("Cannot find thread-local variables on this target"));

  ptid_t ptid = inferior_ptid;
  bool objfile_is_library = (objfile->flags & OBJF_SHARED) != 0;

  try
    {
      CORE_ADDR lm_addr
	= vornarch_fetch_tls_load_module_address (arch, objfile);
      if (vornarch_get_thread_local_address_p (arch))
	return vornarch_get_thread_local_address (arch, ptid, lm_addr,
						  offset);
      return current_inferior_top_target ()->get_thread_local_address
	(ptid, lm_addr, offset);
    }
  catch (const vorn_exception &ex)
    {
      const char *name = objfile_name (objfile);
      switch (ex.error)
	{
	case TLS_NO_LIBRARY_SUPPORT_ERROR:
	  error (_("Cannot find thread-local variables "
		   "in this thread library."));
	case TLS_LOAD_MODULE_NOT_FOUND_ERROR:
	  if (objfile_is_library)
	    error (_("Cannot find shared library `%s' in dynamic"
		     " linker's load module list"), name);
	  else
	    error (_("Cannot find executable file `%s' in dynamic"
		     " linker's load module list"), name);
	case TLS_NOT_ALLOCATED_YET_ERROR:
	  if (objfile_is_library)
	    error (_("The inferior has not yet allocated storage for"
		     " thread-local variables in\n"
		     "the shared library `%s'\n"
		     "for %s"),
		   name, target_pid_to_str (ptid).c_str ());
	  else
	    error (_("The inferior has not yet allocated storage for"
		     " thread-local variables in\n"
		     "the executable `%s'\n"
		     "for %s"),
		   name, target_pid_to_str (ptid).c_str ());
	case TLS_GENERIC_ERROR:
	  if (objfile_is_library)
	    error (_("Cannot find thread-local storage for %s, "
		     "shared library %s:\n%s"),
		   target_pid_to_str (ptid).c_str (), name, ex.what ());
	  else
	    error (_("Cannot find thread-local storage for %s, "
		     "executable file %s:\n%s"),
		   target_pid_to_str (ptid).c_str (), name, ex.what ());
	default:
	  throw;
	}
    }
}

/* The process target of the current inferior, or, without one, the
   native target when it may be connected to automatically.  */

static target_ops *
process_or_native_target ()
{
  target_ops *t = find_target_at (process_stratum);
  if (t == nullptr && auto_connect_native_target)
    t = the_native_target;
  return t;
}

bool
target_info_proc (const char *args, enum info_proc_what what)
{
  for (target_ops *t = process_or_native_target (); t != nullptr;
       t = t->beneath ())
    if (t->info_proc (args, what))
      {
	if (targetdebug)
	  vorn_printf (vorn_stdlog, "target_info_proc (\"%s\", %d)\n", args,
		       (int) what);
	return true;
      }
  return false;
}

vorn::optional<std::vector<char>>
target_get_osdata (const char *type)
{
  target_ops *t = process_or_native_target ();
  if (t == nullptr)
    error (_("Don't know how to %s.  Try \"help target\"."),
	   "get OS data");
  return target_read_stralloc (t, TARGET_OBJECT_OSDATA, type);
}

void
target_rcmd (const char *command, struct ui_file *outbuf)
{
  current_inferior_top_target ()->rcmd (command, outbuf);
}

/* "monitor".  */

static void
do_monitor_command (const char *cmd, int from_tty)
{
  target_rcmd (cmd, vorn_stdtarg);
}

/* No target reads files remotely yet: file I/O is not supported.  */

/* Files on the target.  The debugger's descriptors index a table of
   (target, target descriptor) pairs, so that closing a target cuts its
   descriptors off and callers never see the target's numbers.  */

struct fileio_fh_t
{
  fileio_fh_t (target_ops *target_, int target_fd_)
    : target (target_), target_fd (target_fd_)
  {
  }

  /* Null once the target was closed.  */
  target_ops *target;
  /* -1: the slot is free.  */
  int target_fd;

  bool is_closed () const { return target_fd < 0; }
};

static std::vector<fileio_fh_t> fileio_fhandles;

/* No free slot lies below it.  */
static int lowest_closed_fd;

void
fileio_handles_invalidate_target (target_ops *targ)
{
  for (fileio_fh_t &fh : fileio_fhandles)
    if (fh.target == targ)
      fh.target = nullptr;
}

static int
acquire_fileio_fd (target_ops *target, int target_fd)
{
  for (; lowest_closed_fd < (int) fileio_fhandles.size (); lowest_closed_fd++)
    if (fileio_fhandles[lowest_closed_fd].is_closed ())
      break;

  if (lowest_closed_fd == (int) fileio_fhandles.size ())
    fileio_fhandles.emplace_back (target, target_fd);
  else
    fileio_fhandles[lowest_closed_fd] = fileio_fh_t (target, target_fd);

  return lowest_closed_fd++;
}

static void
release_fileio_fd (int fd, fileio_fh_t *fh)
{
  fh->target_fd = -1;
  lowest_closed_fd = std::min (lowest_closed_fd, fd);
}

/* The slot of FD, or null when FD names none.  */

static fileio_fh_t *
fileio_fd_to_fh (int fd)
{
  if (fd < 0 || fd >= (int) fileio_fhandles.size ()
      || fileio_fhandles[fd].is_closed ())
    return nullptr;
  return &fileio_fhandles[fd];
}

/* The target whose file system the name-based operations see.  */

static target_ops *
default_fileio_target ()
{
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  if (proc_target != nullptr)
    return proc_target;

  if (auto_connect_native_target && the_native_target != nullptr)
    return the_native_target;

  error (_("Don't know how to %s.  Try \"help target\"."), "file I/O");
}

/* Ask OP of each layer from the file I/O target down (the operations
   take INF, whose view of the file system is wanted): a layer without the
   operation (ENOSYS) is passed over, the first other answer is final.  */

static bool
fileio_failed (int ret)
{
  return ret == -1;
}

static bool
fileio_failed (const vorn::optional<std::string> &ret)
{
  return !ret.has_value ();
}

template<typename Result, typename Op>
static Result
fileio_walk (inferior *inf, Result failed, fileio_error *target_errno,
	     Op op, target_ops **answered = nullptr)
{
  for (target_ops *t = default_fileio_target (); t != nullptr;
       t = t->beneath ())
    {
      Result ret = op (t);
      if (fileio_failed (ret) && *target_errno == FILEIO_ENOSYS)
	continue;
      if (answered != nullptr)
	*answered = t;
      return ret;
    }

  *target_errno = FILEIO_ENOSYS;
  return failed;
}

int
target_fileio_open (inferior *inf, const char *filename, int flags, int mode,
		    bool warn_if_slow, fileio_error *target_errno)
{
  target_ops *t = nullptr;
  int fd = fileio_walk (inf, -1, target_errno, [&] (target_ops *layer)
    {
      return layer->fileio_open (inf, filename, flags, mode, warn_if_slow,
				 target_errno);
    }, &t);

  if (fd != -1)
    fd = acquire_fileio_fd (t, fd);

  if (targetdebug)
    vorn_printf (vorn_stdlog,
		 "target_fileio_open (%d,%s,0x%x,0%o,%d) = %d (%d)\n",
		 inf == nullptr ? 0 : inf->num, filename, flags, mode,
		 warn_if_slow, fd, fd != -1 ? 0 : *target_errno);
  return fd;
}

/* Run OP on the target and target descriptor of FD.  */

template<typename Op>
static int
fileio_on_fd (int fd, fileio_error *target_errno, Op op)
{
  fileio_fh_t *fh = fileio_fd_to_fh (fd);
  if (fh == nullptr)
    {
      *target_errno = FILEIO_EBADF;
      return -1;
    }
  if (fh->target == nullptr)
    {
      *target_errno = FILEIO_EIO;
      return -1;
    }
  return op (fh);
}

int
target_fileio_pwrite (int fd, const vorn_byte *write_buf, int len,
		      ULONGEST offset, fileio_error *target_errno)
{
  int ret = fileio_on_fd (fd, target_errno, [&] (fileio_fh_t *fh)
    {
      return fh->target->fileio_pwrite (fh->target_fd, write_buf, len,
					offset, target_errno);
    });

  if (targetdebug)
    vorn_printf (vorn_stdlog,
		 "target_fileio_pwrite (%d,...,%d,%s) = %d (%d)\n",
		 fd, len, pulongest (offset), ret,
		 ret != -1 ? 0 : *target_errno);
  return ret;
}

int
target_fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		     fileio_error *target_errno)
{
  int ret = fileio_on_fd (fd, target_errno, [&] (fileio_fh_t *fh)
    {
      return fh->target->fileio_pread (fh->target_fd, read_buf, len,
				       offset, target_errno);
    });

  if (targetdebug)
    vorn_printf (vorn_stdlog,
		 "target_fileio_pread (%d,...,%d,%s) = %d (%d)\n",
		 fd, len, pulongest (offset), ret,
		 ret != -1 ? 0 : *target_errno);
  return ret;
}

int
target_fileio_fstat (int fd, struct stat *sb, fileio_error *target_errno)
{
  int ret = fileio_on_fd (fd, target_errno, [&] (fileio_fh_t *fh)
    {
      return fh->target->fileio_fstat (fh->target_fd, sb, target_errno);
    });

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_fileio_fstat (%d) = %d (%d)\n",
		 fd, ret, ret != -1 ? 0 : *target_errno);
  return ret;
}

int
target_fileio_close (int fd, fileio_error *target_errno)
{
  fileio_fh_t *fh = fileio_fd_to_fh (fd);
  int ret;

  if (fh == nullptr)
    {
      *target_errno = FILEIO_EBADF;
      ret = -1;
    }
  else
    {
      /* A descriptor of a closed target only frees its slot.  */
      if (fh->target == nullptr)
	ret = 0;
      else
	ret = fh->target->fileio_close (fh->target_fd, target_errno);
      release_fileio_fd (fd, fh);
    }

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_fileio_close (%d) = %d (%d)\n",
		 fd, ret, ret != -1 ? 0 : *target_errno);
  return ret;
}

int
target_fileio_unlink (inferior *inf, const char *filename,
		      fileio_error *target_errno)
{
  int ret = fileio_walk (inf, -1, target_errno, [&] (target_ops *layer)
    {
      return layer->fileio_unlink (inf, filename, target_errno);
    });

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_fileio_unlink (%d,%s) = %d (%d)\n",
		 inf == nullptr ? 0 : inf->num, filename, ret,
		 ret != -1 ? 0 : *target_errno);
  return ret;
}

vorn::optional<std::string>
target_fileio_readlink (inferior *inf, const char *filename,
			fileio_error *target_errno)
{
  vorn::optional<std::string> ret
    = fileio_walk (inf, vorn::optional<std::string> (), target_errno,
		   [&] (target_ops *layer)
		     {
		       return layer->fileio_readlink (inf, filename,
						      target_errno);
		     });

  if (targetdebug)
    vorn_printf (vorn_stdlog, "target_fileio_readlink (%d,%s) = %s (%d)\n",
		 inf == nullptr ? 0 : inf->num, filename,
		 ret ? ret->c_str () : "(nil)",
		 ret ? 0 : *target_errno);
  return ret;
}

/* Read the whole of FILENAME into *BUF_P, keeping PADDING bytes free at
   its end: the length, or -1.  */

static LONGEST
target_fileio_read_alloc_1 (inferior *inf, const char *filename,
			    vorn_byte **buf_p, int padding)
{
  fileio_error target_errno;

  int fd = target_fileio_open (inf, filename, FILEIO_O_RDONLY, 0700, false,
			       &target_errno);
  if (fd == -1)
    return -1;

  SCOPE_EXIT
    {
      fileio_error ignored;
      target_fileio_close (fd, &ignored);
    };

  size_t buf_alloc = 4096;
  vorn_byte *buf = (vorn_byte *) xmalloc (buf_alloc);
  size_t buf_pos = 0;
  while (true)
    {
      int n = target_fileio_pread (fd, &buf[buf_pos],
				   buf_alloc - buf_pos - padding, buf_pos,
				   &target_errno);
      if (n < 0)
	{
	  xfree (buf);
	  return -1;
	}
      if (n == 0)
	{
	  if (buf_pos == 0)
	    xfree (buf);
	  else
	    *buf_p = buf;
	  return buf_pos;
	}

      buf_pos += n;

      /* Keep at least half the buffer free for the next read.  */
      if (buf_alloc < buf_pos * 2)
	{
	  buf_alloc *= 2;
	  buf = (vorn_byte *) xrealloc (buf, buf_alloc);
	}

      QUIT;
    }
}

LONGEST
target_fileio_read_alloc (inferior *inf, const char *filename,
			  vorn_byte **buf_p)
{
  return target_fileio_read_alloc_1 (inf, filename, buf_p, 0);
}

vorn::unique_xmalloc_ptr<char>
target_fileio_read_stralloc (inferior *inf, const char *filename)
{
  vorn_byte *buffer;
  LONGEST transferred
    = target_fileio_read_alloc_1 (inf, filename, &buffer, 1);
  if (transferred < 0)
    return vorn::unique_xmalloc_ptr<char> (nullptr);
  if (transferred == 0)
    return make_unique_xstrdup ("");

  char *bufstr = (char *) buffer;
  bufstr[transferred] = 0;

  /* Only trailing NULs are expected.  */
  for (LONGEST i = strlen (bufstr); i < transferred; i++)
    if (bufstr[i] != 0)
      {
	warning (_("target file %s "
		   "contained unexpected null characters"),
		 filename);
	break;
      }

  return vorn::unique_xmalloc_ptr<char> (bufstr);
}

/* "info target" and "info files": the symbol file, then the files of each
   layer that holds memory.  */

static void
info_target_command (const char *args, int from_tty)
{
  if (current_program_space->symfile_object_file != nullptr)
    {
      objfile *objf = current_program_space->symfile_object_file;
      vorn_printf (_("Symbols from \"%ps\".\n"),
		   styled_string (file_name_style.style (),
				  objfile_name (objf)));
    }

  bool has_all_mem = false;
  for (target_ops *t = current_inferior_top_target ();
       t != nullptr && t->stratum () != dummy_stratum; t = t->beneath ())
    {
      if (!t->has_memory ())
	continue;
      if (has_all_mem)
	vorn_printf (_("\tWhile running this, "
		       "VORN does not access memory from...\n"));
      vorn_printf ("%s:\n", t->longname ());
      t->files_info ();
      has_all_mem = t->has_all_memory ();
    }
}

/* "maintenance print target-stack".  */

static void
maintenance_print_target_stack (const char *cmd, int from_tty)
{
  vorn_printf (_("The current target stack is:\n"));
  for (target_ops *t = current_inferior_top_target (); t != nullptr;
       t = t->beneath ())
    {
      if (t->stratum () == debug_stratum)
	continue;
      vorn_printf ("  - %s (%s)\n", t->shortname (), t->longname ());
    }
}

static void
show_auto_connect_native_target (ui_file *file, int from_tty,
				 cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Whether VORN may automatically connect to the "
		       "native target is %s.\n"),
	       value);
}

/* "set debug target": the logging layer sits on the current inferior's
   stack while the value is not 0.  */

static void
set_targetdebug (const char *args, int from_tty, cmd_list_element *c)
{
  if (targetdebug)
    current_inferior ()->push_target (&the_debug_target);
  else
    current_inferior ()->unpush_target (&the_debug_target);
}

static void
show_targetdebug (ui_file *file, int from_tty, cmd_list_element *c,
		  const char *value)
{
  vorn_printf (file, _("Target debugging is %s.\n"), value);
}

/* The texts of the logging layer.  */

std::string
target_debug_arch_name (struct vornarch *arch)
{
  if (arch == nullptr)
    return host_address_to_string (arch);
  return vornarch_bfd_arch_info (arch)->printable_name;
}

std::string
target_debug_bp_address (struct bp_target_info *bp)
{
  return core_addr_to_string (bp->placed_address);
}

std::string
target_debug_signals (vorn::array_view<const unsigned char> sigs)
{
  std::string str = "{";
  for (size_t i = 0; i < sigs.size (); i++)
    if (sigs[i] != 0)
      {
	str += " ";
	str += vorn_signal_to_name ((enum vorn_signal) i);
      }
  str += " }";
  return str;
}

std::string
target_debug_bytes (const vorn::byte_vector &bytes)
{
  std::string str = "{";
  for (vorn_byte b : bytes)
    string_appendf (str, " %x", b);
  str += " }";
  return str;
}

/* Whether writes to memory are allowed ("set may-write-memory").  */
bool may_write_memory = true;

/* Whether reads of read-only sections come from the object files.  */
static bool trust_readonly = false;

/* Whether reads show inserted breakpoint instructions.  */
static int show_breakpoints_in_memory;

const struct target_section *
target_section_by_addr (target_ops *target, CORE_ADDR addr)
{
  const target_section_table *table = target->get_section_table ();
  if (table == nullptr)
    return nullptr;
  for (const target_section &secp : *table)
    if (addr >= secp.addr && addr < secp.endaddr)
      return &secp;
  return nullptr;
}

/* The region check: whether the region of MEMADDR allows the access,
   and how much of LEN lies in it.  */

static bool
memory_xfer_check_region (vorn_byte *readbuf, const vorn_byte *writebuf,
			  CORE_ADDR memaddr, ULONGEST len, ULONGEST *reg_len,
			  mem_region **region_p)
{
  mem_region *region = lookup_mem_region (memaddr);
  if (region_p != nullptr)
    *region_p = region;

  switch (region->attrib.mode)
    {
    case MEM_RO:
      if (writebuf != nullptr)
	return false;
      break;

    case MEM_WO:
      if (readbuf != nullptr)
	return false;
      break;

    case MEM_FLASH:
      if (writebuf != nullptr)
	error (_("Writing to flash memory forbidden in this context"));
      break;

    case MEM_NONE:
      return false;

    default:
      break;
    }

  if (region->hi == 0 || memaddr + len < region->hi)
    *reg_len = len;
  else
    *reg_len = region->hi - memaddr;
  return true;
}

enum target_xfer_status
raw_memory_xfer_partial (target_ops *ops, vorn_byte *readbuf,
			 const vorn_byte *writebuf, ULONGEST memaddr,
			 LONGEST len, ULONGEST *xfered_len)
{
  enum target_xfer_status res;
  do
    {
      res = ops->xfer_partial (TARGET_OBJECT_MEMORY, nullptr, readbuf,
			       writebuf, memaddr, len, xfered_len);
      if (res == TARGET_XFER_OK || res == TARGET_XFER_UNAVAILABLE)
	break;
      if (ops->has_all_memory ())
	break;
      ops = ops->beneath ();
    }
  while (ops != nullptr);

  if (writebuf != nullptr)
    {
      memory_snapshot_invalidate ();
      state_epoch_bump ();
    }

  /* The target was written first, so the cache never holds bytes the
     target refused.  */
  if (writebuf != nullptr && inferior_ptid != null_ptid
      && target_dcache_init_p ()
      && (stack_cache_enabled_p () || code_cache_enabled_p ()))
    dcache_update (target_dcache_get (), res, memaddr, writebuf,
		   res == TARGET_XFER_OK ? *xfered_len : len);

  return res;
}

static enum target_xfer_status
memory_xfer_partial_1 (target_ops *ops, enum target_object object,
		       vorn_byte *readbuf, const vorn_byte *writebuf,
		       ULONGEST memaddr, ULONGEST len, ULONGEST *xfered_len)
{
  if (readbuf != nullptr)
    {
      /* An unmapped overlay reads from its file section.  */
      if (overlay_debugging != ovly_off)
	{
	  obj_section *section = find_pc_overlay (memaddr);
	  if (section != nullptr && pc_in_unmapped_range (memaddr, section))
	    {
	      const target_section_table *table = ops->get_section_table ();
	      const char *section_name = section->the_bfd_section->name;
	      memaddr = overlay_mapped_address (memaddr, section);
	      if (table != nullptr)
		return section_table_xfer_memory_partial
		  (readbuf, writebuf, memaddr, len, xfered_len, *table,
		   [=] (const struct target_section *s)
		     {
		       return strcmp (section_name,
				      s->the_bfd_section->name) == 0;
		     });
	    }
	}

      if (trust_readonly)
	{
	  const target_section *secp = target_section_by_addr (ops, memaddr);
	  if (secp != nullptr
	      && (bfd_section_flags (secp->the_bfd_section) & SEC_READONLY))
	    {
	      const target_section_table *table = ops->get_section_table ();
	      return section_table_xfer_memory_partial
		(readbuf, writebuf, memaddr, len, xfered_len, *table);
	    }
	}
    }

  ULONGEST reg_len;
  mem_region *region;
  if (!memory_xfer_check_region (readbuf, writebuf, memaddr, len, &reg_len,
				 &region))
    return TARGET_XFER_E_IO;

  if (inferior_ptid != null_ptid && current_inferior () != nullptr
      && readbuf != nullptr
      && (region->attrib.cache
	  || (stack_cache_enabled_p () && object == TARGET_OBJECT_STACK_MEMORY)
	  || (code_cache_enabled_p () && object == TARGET_OBJECT_CODE_MEMORY)))
    {
      /* Cached bytes other than the stack's may have changed in the
	 process since; compared again, they would still look the same.  */
      if (object != TARGET_OBJECT_STACK_MEMORY || !stack_cache_enabled_p ())
	note_impure_evaluation ();
      return dcache_read_memory_partial (ops, target_dcache_get_or_init (),
					 memaddr, readbuf, reg_len,
					 xfered_len);
    }

  /* Only where no memory region may ask for every read to reach the
     target.  */
  if (readbuf != nullptr && region->number == 0 && region->lo == 0
      && region->hi == 0 && memory_snapshot_applies ())
    return memory_snapshot_read (ops, memaddr, readbuf, reg_len, xfered_len);

  return raw_memory_xfer_partial (ops, readbuf, writebuf, memaddr, reg_len,
				  xfered_len);
}

static void
log_xfer_partial (target_ops *ops, enum target_object object,
		  const char *annex, vorn_byte *readbuf,
		  const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		  enum target_xfer_status retval, ULONGEST *xfered_len)
{
  const vorn_byte *myaddr = writebuf != nullptr ? writebuf : readbuf;
  std::string line
    = string_printf ("%s:target_xfer_partial "
		     "(%d, %s, %s, %s, %s, %s) = %d, %s",
		     ops->shortname (), (int) object,
		     annex != nullptr ? annex : "(null)",
		     host_address_to_string (readbuf),
		     host_address_to_string (writebuf),
		     core_addr_to_string_nz (offset), pulongest (len),
		     retval, pulongest (*xfered_len));

  if (retval == TARGET_XFER_OK && myaddr != nullptr)
    {
      line += ", bytes =";
      for (ULONGEST i = 0; i < *xfered_len; i++)
	{
	  if ((((intptr_t) &myaddr[i]) & 0xf) == 0)
	    {
	      if (targetdebug < 2 && i > 0)
		{
		  line += " ...";
		  break;
		}
	      vorn_printf (vorn_stdlog, "%s\n", line.c_str ());
	      line.clear ();
	    }
	  string_appendf (line, " %02x", myaddr[i] & 0xff);
	}
    }
  vorn_printf (vorn_stdlog, "%s\n", line.c_str ());
}

enum target_xfer_status
target_xfer_partial (target_ops *ops, enum target_object object,
		     const char *annex, vorn_byte *readbuf,
		     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		     ULONGEST *xfered_len)
{
  enum target_xfer_status retval;

  if (len == 0)
    return TARGET_XFER_EOF;

  if (writebuf != nullptr && !may_write_memory)
    error (_("Writing to memory is not allowed (addr %s, len %s)"),
	   core_addr_to_string_nz (offset), plongest (len));

  *xfered_len = 0;

  /* Only stack memory read through the stack cache stays as it is while
     the process is stopped; anything else may change under the same
     epoch (a device or another process can write ordinary memory), so an
     evaluation records what it read of memory, to be compared again, or
     is not pure.  Reads made to answer a recorded read belong to it.  */
  vorn::optional<scoped_evaluation_read> recorded;
  if (writebuf != nullptr)
    state_epoch_bump ();
  else if (evaluation_read_under_way ())
    ;
  else if (object == TARGET_OBJECT_STACK_MEMORY && stack_cache_enabled_p ())
    ;
  else if (evaluation_read_recordable (ops, object))
    recorded.emplace ();
  else
    note_impure_evaluation ();

  if (object == TARGET_OBJECT_MEMORY || object == TARGET_OBJECT_STACK_MEMORY
      || object == TARGET_OBJECT_CODE_MEMORY)
    {
      CORE_ADDR memaddr
	= vornarch_remove_non_address_bits (target_vornarch (), offset);
      if (readbuf != nullptr)
	{
	  retval = memory_xfer_partial_1 (ops, object, readbuf, nullptr,
					  memaddr, len, xfered_len);
	  /* Readers see the program's own bytes, not the debugger's
	     breakpoints.  */
	  if (retval == TARGET_XFER_OK && !show_breakpoints_in_memory)
	    breakpoint_xfer_memory (readbuf, nullptr, nullptr, memaddr,
				    *xfered_len);
	}
      else
	{
	  /* Split to the target's limit before copying, so that a large
	     write is not copied whole for every piece.  */
	  len = std::min (len, ops->get_memory_xfer_limit ());
	  vorn::byte_vector buf (writebuf, writebuf + len);
	  /* Inserted breakpoints stay planted under the new bytes, which
	     become their shadows.  */
	  breakpoint_xfer_memory (nullptr, buf.data (), writebuf, memaddr,
				  len);
	  retval = memory_xfer_partial_1 (ops, object, nullptr, buf.data (),
					  memaddr, len, xfered_len);
	}
    }
  else if (object == TARGET_OBJECT_RAW_MEMORY)
    {
      ULONGEST reg_len;
      if (!memory_xfer_check_region (readbuf, writebuf, offset, len,
				     &reg_len, nullptr))
	return TARGET_XFER_E_IO;
      retval = raw_memory_xfer_partial (ops, readbuf, writebuf, offset,
					reg_len, xfered_len);
    }
  else
    retval = ops->xfer_partial (object, annex, readbuf, writebuf, offset,
				len, xfered_len);

  if (targetdebug)
    log_xfer_partial (ops, object, annex, readbuf, writebuf, offset, len,
		      retval, xfered_len);
  if (retval != TARGET_XFER_OK)
    {
      if (!evaluation_read_under_way () || recorded.has_value ())
	note_impure_evaluation ();
    }
  else if (recorded.has_value ())
    record_evaluation_read (ops, object, offset, readbuf, *xfered_len);

  /* A target that claims to have moved nothing would keep the callers'
     loops going forever.  */
  if (retval == TARGET_XFER_OK || retval == TARGET_XFER_UNAVAILABLE)
    vorn_assert (*xfered_len > 0);
  vorn_assert (*xfered_len <= len);

  return retval;
}

LONGEST
target_read (target_ops *ops, enum target_object object, const char *annex,
	     vorn_byte *buf, ULONGEST offset, LONGEST len)
{
  LONGEST xfered_total = 0;
  int unit_size = 1;

  if (object == TARGET_OBJECT_MEMORY || object == TARGET_OBJECT_STACK_MEMORY
      || object == TARGET_OBJECT_CODE_MEMORY
      || object == TARGET_OBJECT_RAW_MEMORY)
    unit_size = vornarch_addressable_memory_unit_size (target_vornarch ());

  while (xfered_total < len)
    {
      ULONGEST xfered_partial = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, object, annex,
			       buf + xfered_total * unit_size, nullptr,
			       offset + xfered_total, len - xfered_total,
			       &xfered_partial);

      if (status == TARGET_XFER_EOF)
	return xfered_total;
      if (status != TARGET_XFER_OK)
	return -1;
      xfered_total += xfered_partial;
      QUIT;
    }
  return len;
}

LONGEST
target_write_with_progress (target_ops *ops, enum target_object object,
			    const char *annex, const vorn_byte *buf,
			    ULONGEST offset, LONGEST len,
			    void (*progress) (ULONGEST, void *), void *baton)
{
  LONGEST xfered_total = 0;
  int unit_size = 1;

  if (object == TARGET_OBJECT_MEMORY || object == TARGET_OBJECT_STACK_MEMORY
      || object == TARGET_OBJECT_CODE_MEMORY
      || object == TARGET_OBJECT_RAW_MEMORY)
    unit_size = vornarch_addressable_memory_unit_size (target_vornarch ());

  /* The caller's progress display starts at once.  */
  if (progress != nullptr)
    (*progress) (0, baton);

  while (xfered_total < len)
    {
      ULONGEST xfered_partial = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, object, annex, nullptr,
			       buf + xfered_total * unit_size,
			       offset + xfered_total, len - xfered_total,
			       &xfered_partial);

      if (status == TARGET_XFER_EOF)
	return xfered_total;
      if (status != TARGET_XFER_OK)
	return -1;

      if (progress != nullptr)
	(*progress) (xfered_partial, baton);
      xfered_total += xfered_partial;
      QUIT;
    }
  return len;
}

LONGEST
target_write (target_ops *ops, enum target_object object,
	      const char *annex, const vorn_byte *buf,
	      ULONGEST offset, LONGEST len)
{
  return target_write_with_progress (ops, object, annex, buf, offset, len,
				     nullptr, nullptr);
}

/* Read all of OBJECT in blocks of 4096 units.  */

template<typename T>
static vorn::optional<std::vector<T>>
target_read_alloc_1 (target_ops *ops, enum target_object object,
		     const char *annex)
{
  vorn_assert (object != TARGET_OBJECT_MEMORY);

  std::vector<T> buf;
  const int chunk = 4096;
  ULONGEST pos = 0;
  while (true)
    {
      buf.resize (pos + chunk);
      ULONGEST xfered_len = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, object, annex,
			       (vorn_byte *) &buf[pos], nullptr, pos, chunk,
			       &xfered_len);
      if (status == TARGET_XFER_EOF)
	{
	  buf.resize (pos);
	  return buf;
	}
      if (status != TARGET_XFER_OK)
	return {};
      pos += xfered_len;
      QUIT;
    }
}

vorn::optional<vorn::byte_vector>
target_read_alloc (target_ops *ops, enum target_object object,
		   const char *annex)
{
  return target_read_alloc_1<vorn_byte> (ops, object, annex);
}

vorn::optional<std::vector<char>>
target_read_stralloc (target_ops *ops, enum target_object object,
		      const char *annex)
{
  vorn::optional<std::vector<char>> buf
    = target_read_alloc_1<char> (ops, object, annex);
  if (!buf.has_value ())
    return {};

  if (buf->empty () || buf->back () != '\0')
    buf->push_back ('\0');

  /* Only trailing NULs are expected.  */
  for (auto it = std::find (buf->begin (), buf->end (), '\0');
       it != buf->end (); it++)
    if (*it != '\0')
      {
	warning (_("target object %d, annex %s, "
		   "contained unexpected null characters"),
		 (int) object, annex ? annex : "(none)");
	break;
      }
  return buf;
}

std::string
memory_error_message (enum target_xfer_status status, struct vornarch *arch,
		      CORE_ADDR memaddr)
{
  switch (status)
    {
    case TARGET_XFER_UNAVAILABLE:
      return string_printf (_("Memory at address %s unavailable."),
			    paspace_and_addr (arch, memaddr).c_str ());
    default:
      return string_printf (_("Cannot access memory at address %s"),
			    paspace_and_addr (arch, memaddr).c_str ());
    }
}

void
memory_error (enum target_xfer_status status, CORE_ADDR memaddr)
{
  std::string str = memory_error_message (status, target_vornarch (),
					  memaddr);
  throw_error (status == TARGET_XFER_UNAVAILABLE
	       ? NOT_AVAILABLE_ERROR : MEMORY_ERROR,
	       ("%s"), str.c_str ());
}

/* Read or write LEN units of OBJECT at MEMADDR on the current inferior's
   top target as a whole: 0, or -1 when not everything moved.  */

static int
target_memory_whole (enum target_object object, CORE_ADDR memaddr,
		     vorn_byte *readbuf, const vorn_byte *writebuf,
		     ssize_t len)
{
  target_ops *ops = current_inferior_top_target ();
  LONGEST moved
    = (readbuf != nullptr
       ? target_read (ops, object, nullptr, readbuf, memaddr, len)
       : target_write (ops, object, nullptr, writebuf, memaddr, len));
  return moved == len ? 0 : -1;
}

int
target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_MEMORY, memaddr, myaddr,
			      nullptr, len);
}

int
target_read_raw_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_RAW_MEMORY, memaddr, myaddr,
			      nullptr, len);
}

int
target_read_stack (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_STACK_MEMORY, memaddr, myaddr,
			      nullptr, len);
}

int
target_read_code (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_CODE_MEMORY, memaddr, myaddr,
			      nullptr, len);
}

int
target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_MEMORY, memaddr, nullptr, myaddr,
			      len);
}

int
target_write_raw_memory (CORE_ADDR memaddr, const vorn_byte *myaddr,
			 ssize_t len)
{
  return target_memory_whole (TARGET_OBJECT_RAW_MEMORY, memaddr, nullptr,
			      myaddr, len);
}

int
target_read_uint32 (CORE_ADDR memaddr, uint32_t *result)
{
  vorn_byte buf[4];
  int r = target_read_memory (memaddr, buf, sizeof buf);
  if (r != 0)
    return r;
  *result = extract_unsigned_integer
    (buf, sizeof buf, vornarch_byte_order (target_vornarch ()));
  return 0;
}

void
get_target_memory (target_ops *ops, CORE_ADDR addr, vorn_byte *buf,
		   LONGEST len)
{
  if (target_read (ops, TARGET_OBJECT_RAW_MEMORY, nullptr, buf, addr, len)
      != len)
    memory_error (TARGET_XFER_E_IO, addr);
}

ULONGEST
get_target_memory_unsigned (target_ops *ops, CORE_ADDR addr, int len,
			    enum bfd_endian byte_order)
{
  vorn_byte buf[sizeof (ULONGEST)];
  vorn_assert (len <= (int) sizeof (buf));
  get_target_memory (ops, addr, buf, len);
  return extract_unsigned_integer (buf, len, byte_order);
}

/* Read LEN units of OBJECT at MEMADDR, raising the memory error at the
   first unit that could not be read.  */

static void
read_memory_object (enum target_object object, CORE_ADDR memaddr,
		    vorn_byte *myaddr, ssize_t len)
{
  ULONGEST xfered = 0;
  int unit_size = vornarch_addressable_memory_unit_size (target_vornarch ());

  while (xfered < (ULONGEST) len)
    {
      ULONGEST xfered_len;
      enum target_xfer_status status
	= target_xfer_partial (current_inferior_top_target (), object,
			       nullptr, myaddr + xfered * unit_size, nullptr,
			       memaddr + xfered, len - xfered, &xfered_len);
      if (status != TARGET_XFER_OK)
	memory_error (status == TARGET_XFER_EOF ? TARGET_XFER_E_IO : status,
		      memaddr + xfered);
      xfered += xfered_len;
      QUIT;
    }
}

void
read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  read_memory_object (TARGET_OBJECT_MEMORY, memaddr, myaddr, len);
}

void
read_stack (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  read_memory_object (TARGET_OBJECT_STACK_MEMORY, memaddr, myaddr, len);
}

void
read_code (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  read_memory_object (TARGET_OBJECT_CODE_MEMORY, memaddr, myaddr, len);
}

LONGEST
read_memory_integer (CORE_ADDR memaddr, int len, enum bfd_endian byte_order)
{
  vorn_byte buf[sizeof (LONGEST)];
  read_memory (memaddr, buf, len);
  return extract_signed_integer (buf, len, byte_order);
}

ULONGEST
read_memory_unsigned_integer (CORE_ADDR memaddr, int len,
			      enum bfd_endian byte_order)
{
  vorn_byte buf[sizeof (ULONGEST)];
  read_memory (memaddr, buf, len);
  return extract_unsigned_integer (buf, len, byte_order);
}

LONGEST
read_code_integer (CORE_ADDR memaddr, int len, enum bfd_endian byte_order)
{
  vorn_byte buf[sizeof (LONGEST)];
  read_code (memaddr, buf, len);
  return extract_signed_integer (buf, len, byte_order);
}

ULONGEST
read_code_unsigned_integer (CORE_ADDR memaddr, int len,
			    enum bfd_endian byte_order)
{
  vorn_byte buf[sizeof (ULONGEST)];
  read_code (memaddr, buf, len);
  return extract_unsigned_integer (buf, len, byte_order);
}

bool
safe_read_memory_integer (CORE_ADDR memaddr, int len,
			  enum bfd_endian byte_order, LONGEST *return_value)
{
  vorn_byte buf[sizeof (LONGEST)];
  if (target_read_memory (memaddr, buf, len) != 0)
    return false;
  *return_value = extract_signed_integer (buf, len, byte_order);
  return true;
}

bool
safe_read_memory_unsigned_integer (CORE_ADDR memaddr, int len,
				   enum bfd_endian byte_order,
				   ULONGEST *return_value)
{
  vorn_byte buf[sizeof (ULONGEST)];
  if (target_read_memory (memaddr, buf, len) != 0)
    return false;
  *return_value = extract_unsigned_integer (buf, len, byte_order);
  return true;
}

void
write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  if (target_write_memory (memaddr, myaddr, len) != 0)
    memory_error (TARGET_XFER_E_IO, memaddr);
}

void
write_memory_unsigned_integer (CORE_ADDR addr, int len,
			       enum bfd_endian byte_order, ULONGEST value)
{
  vorn_byte buf[sizeof (ULONGEST)];
  vorn_assert (len <= (int) sizeof (buf));
  store_unsigned_integer (buf, len, byte_order, value);
  write_memory (addr, buf, len);
}

void
write_memory_signed_integer (CORE_ADDR addr, int len,
			     enum bfd_endian byte_order, LONGEST value)
{
  vorn_byte buf[sizeof (LONGEST)];
  vorn_assert (len <= (int) sizeof (buf));
  store_signed_integer (buf, len, byte_order, value);
  write_memory (addr, buf, len);
}

/* Salvage the readable units of [BEGIN, END), which did not read as a
   whole, by bisecting towards the first unreadable unit from the end
   that reads.  */

static void
read_whatever_is_readable (target_ops *ops, ULONGEST begin, ULONGEST end,
			   int unit_size,
			   std::vector<memory_read_result> *result)
{
  if (end - begin <= 1)
    return;

  vorn::unique_xmalloc_ptr<vorn_byte> buf
    ((vorn_byte *) xmalloc ((end - begin) * unit_size));
  ULONGEST current_begin = begin;
  ULONGEST current_end = end;
  bool forward;

  if (target_read (ops, TARGET_OBJECT_MEMORY, nullptr, buf.get (), begin, 1)
      == 1)
    {
      forward = true;
      ++current_begin;
    }
  else if (target_read (ops, TARGET_OBJECT_MEMORY, nullptr,
			buf.get () + (end - begin - 1) * unit_size, end - 1, 1)
	   == 1)
    {
      forward = false;
      --current_end;
    }
  else
    return;

  /* The unreadable unit lies in [CURRENT_BEGIN, CURRENT_END).  */
  while (current_end - current_begin > 1)
    {
      ULONGEST first_half_begin, first_half_end;
      ULONGEST second_half_begin, second_half_end;
      ULONGEST middle = current_begin + (current_end - current_begin) / 2;

      if (forward)
	{
	  first_half_begin = current_begin;
	  first_half_end = middle;
	  second_half_begin = middle;
	  second_half_end = current_end;
	}
      else
	{
	  first_half_begin = middle;
	  first_half_end = current_end;
	  second_half_begin = current_begin;
	  second_half_end = middle;
	}

      LONGEST xfer = target_read (ops, TARGET_OBJECT_MEMORY, nullptr,
				  buf.get () + (first_half_begin - begin)
					       * unit_size,
				  first_half_begin,
				  first_half_end - first_half_begin);

      if (xfer == (LONGEST) (first_half_end - first_half_begin))
	{
	  current_begin = second_half_begin;
	  current_end = second_half_end;
	}
      else
	{
	  current_begin = first_half_begin;
	  current_end = first_half_end;
	}
    }

  if (forward)
    result->emplace_back (begin, current_begin, std::move (buf));
  else
    {
      ULONGEST region_len = end - current_end;
      vorn::unique_xmalloc_ptr<vorn_byte> data
	((vorn_byte *) xmalloc (region_len * unit_size));
      memcpy (data.get (), buf.get () + (current_end - begin) * unit_size,
	      region_len * unit_size);
      result->emplace_back (current_end, end, std::move (data));
    }
}

std::vector<memory_read_result>
read_memory_robust (target_ops *ops, const ULONGEST offset, const LONGEST len)
{
  std::vector<memory_read_result> result;
  int unit_size = vornarch_addressable_memory_unit_size (target_vornarch ());

  LONGEST xfered_total = 0;
  while (xfered_total < len)
    {
      mem_region *region = lookup_mem_region (offset + xfered_total);
      vorn_assert (region != nullptr);

      LONGEST region_len;
      if (region->hi == 0)
	region_len = len - xfered_total;
      else
	region_len = region->hi - (offset + xfered_total);

      if (region->attrib.mode == MEM_NONE || region->attrib.mode == MEM_WO)
	{
	  /* Nothing to read in this region.  */
	  xfered_total += region_len;
	}
      else
	{
	  LONGEST to_read = std::min (len - xfered_total, region_len);
	  vorn::unique_xmalloc_ptr<vorn_byte> buffer
	    ((vorn_byte *) xmalloc (to_read * unit_size));

	  LONGEST xfered_partial
	    = target_read (ops, TARGET_OBJECT_MEMORY, nullptr, buffer.get (),
			   offset + xfered_total, to_read);
	  if (xfered_partial <= 0)
	    {
	      read_whatever_is_readable (ops, offset + xfered_total,
					 offset + xfered_total + to_read,
					 unit_size, &result);
	      xfered_total += to_read;
	    }
	  else
	    {
	      result.emplace_back (offset + xfered_total,
				   offset + xfered_total + xfered_partial,
				   std::move (buffer));
	      xfered_total += xfered_partial;
	    }
	  QUIT;
	}
    }
  return result;
}

void
write_memory_with_notification (CORE_ADDR memaddr, const vorn_byte *myaddr,
				ssize_t len)
{
  write_memory (memaddr, myaddr, len);
  vorn::observers::memory_changed.notify (memaddr, len, myaddr);
}

/* Read LEN units at MEMADDR: the whole block, else unit by unit up to
   the first unit that fails.  Returns the count read, with *ERRPTR the
   error of the failed read (0 for none).  */

static int
partial_memory_read (CORE_ADDR memaddr, vorn_byte *myaddr, int len,
		     int *errptr)
{
  int errcode = target_read_memory (memaddr, myaddr, len);
  if (errcode == 0)
    {
      *errptr = 0;
      return len;
    }

  int nread = 0;
  for (errcode = 0; nread < len; nread++)
    {
      errcode = target_read_memory (memaddr + nread, myaddr + nread, 1);
      if (errcode != 0)
	break;
    }
  *errptr = errcode;
  return nread;
}

int
target_read_string (CORE_ADDR addr, int len, int width,
		    unsigned int fetchlimit,
		    vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
		    int *bytes_read)
{
  vorn_assert (width > 0);

  int errcode = 0;
  vorn_byte *bufptr;

  if (len > 0)
    {
      /* A known length: one read of what the limit allows.  */
      unsigned int fetchlen = std::min ((unsigned int) len, fetchlimit);
      buffer->reset ((vorn_byte *) xmalloc (std::max (1u,
						      fetchlen * width)));
      bufptr = buffer->get ();
      unsigned int nfetch
	= partial_memory_read (addr, bufptr, fetchlen * width, &errcode)
	  / width;
      bufptr += nfetch * width;
    }
  else if (len == -1)
    {
      /* Up to a zero character, in chunks of at most 8 characters.  */
      unsigned long bufsize = 0;
      unsigned int chunksize = std::min (8u, fetchlimit);
      bool found_nul = false;
      buffer->reset ((vorn_byte *) xmalloc (1));
      bufptr = buffer->get ();

      do
	{
	  QUIT;
	  unsigned int nfetch = std::min ((unsigned long) chunksize,
					  fetchlimit - bufsize);
	  buffer->reset ((vorn_byte *) xrealloc (buffer->release (),
						 std::max (1ul, (nfetch + bufsize)
								* width)));
	  bufptr = buffer->get () + bufsize * width;
	  bufsize += nfetch;

	  nfetch = partial_memory_read (addr, bufptr, nfetch * width,
					&errcode) / width;

	  /* BUFPTR ends after the zero character, or after the whole
	     characters read.  */
	  vorn_byte *limit = bufptr + nfetch * width;
	  while (bufptr < limit)
	    {
	      bool found_nonzero = false;
	      for (int i = 0; !found_nonzero && i < width; ++i)
		if (bufptr[i] != 0)
		  found_nonzero = true;
	      addr += width;
	      bufptr += width;
	      if (!found_nonzero)
		{
		  /* Errors after the terminator do not matter.  */
		  errcode = 0;
		  found_nul = true;
		  break;
		}
	    }
	}
      while (errcode == 0
	     && (unsigned long) (bufptr - buffer->get ())
		  < (unsigned long) fetchlimit * width
	     && !found_nul);
    }
  else
    {
      /* Nothing to read, but a buffer all the same.  */
      buffer->reset ((vorn_byte *) xmalloc (1));
      bufptr = buffer->get ();
    }

  *bytes_read = bufptr - buffer->get ();
  return errcode;
}

vorn::unique_xmalloc_ptr<char>
target_read_string (CORE_ADDR memaddr, int len, int *bytes_read)
{
  vorn::unique_xmalloc_ptr<vorn_byte> buffer;
  int ignore;
  if (bytes_read == nullptr)
    bytes_read = &ignore;

  int errcode = target_read_string (memaddr, -1, 1, len, &buffer,
				    bytes_read);
  if (errcode != 0)
    return {};

  /* A string cut at the limit gets its terminator here, so that callers
     never read past the buffer.  */
  if (*bytes_read == 0 || buffer.get ()[*bytes_read - 1] != 0)
    {
      buffer.reset ((vorn_byte *) xrealloc (buffer.release (),
					    *bytes_read + 1));
      buffer.get ()[*bytes_read] = 0;
    }
  return vorn::unique_xmalloc_ptr<char> ((char *) buffer.release ());
}

bool
target_get_trace_state_variable_value (int num, LONGEST *val)
{
  return current_inferior_top_target ()->get_trace_state_variable_value
    (num, val);
}


scoped_restore_tmpl<int>
make_scoped_restore_show_memory_breakpoints (int show)
{
  return make_scoped_restore (&show_breakpoints_in_memory, show);
}

/* The user's permissions.  The "set" commands write the shadows, which
   are copied into the variables only while nothing executes, except for
   memory writes, which may be forbidden at any time.  */

bool may_write_registers = true;
bool may_insert_breakpoints = true;
bool may_insert_tracepoints = true;
bool may_insert_fast_tracepoints = true;
bool may_stop = true;

static bool may_write_registers_1 = true;
static bool may_write_memory_1 = true;
static bool may_insert_breakpoints_1 = true;
static bool may_insert_tracepoints_1 = true;
static bool may_insert_fast_tracepoints_1 = true;
static bool may_stop_1 = true;

void
update_target_permissions ()
{
  may_write_registers_1 = may_write_registers;
  may_write_memory_1 = may_write_memory;
  may_insert_breakpoints_1 = may_insert_breakpoints;
  may_insert_tracepoints_1 = may_insert_tracepoints;
  may_insert_fast_tracepoints_1 = may_insert_fast_tracepoints;
  may_stop_1 = may_stop;
}

static void
set_target_permissions (const char *args, int from_tty,
			cmd_list_element *c)
{
  if (target_has_execution ())
    {
      update_target_permissions ();
      error (_("Cannot change this setting while the inferior is running."));
    }

  may_write_registers = may_write_registers_1;
  may_insert_breakpoints = may_insert_breakpoints_1;
  may_insert_tracepoints = may_insert_tracepoints_1;
  may_insert_fast_tracepoints = may_insert_fast_tracepoints_1;
  may_stop = may_stop_1;
}

static void
set_write_memory_permission (const char *args, int from_tty,
			     cmd_list_element *c)
{
  may_write_memory = may_write_memory_1;
}

static void
show_trust_readonly (ui_file *file, int from_tty, cmd_list_element *c,
		     const char *value)
{
  vorn_printf (file, _("Mode for reading from readonly sections is %s.\n"),
	       value);
}

void _initialize_target ();
void
_initialize_target ()
{
  add_info ("target", info_target_command, _("\
Names of targets and files being debugged.\n\
Shows the entire stack of targets currently in use (including the exec-file,\n\
core-file, and process, if any), as well as the symbol file name."));
  add_info ("files", info_target_command, _("\
Names of targets and files being debugged.\n\
Shows the entire stack of targets currently in use (including the exec-file,\n\
core-file, and process, if any), as well as the symbol file name."));

  add_cmd ("target-stack", class_maintenance, maintenance_print_target_stack,
	   _("\
Print the name of each layer of the internal target stack."),
	   &maintenanceprintlist);

  add_setshow_zuinteger_cmd ("target", class_maintenance, &targetdebug, _("\
Set target debugging."), _("\
Show target debugging."), _("\
When non-zero, target debugging is enabled.  Higher numbers are more\n\
verbose."),
			     set_targetdebug, show_targetdebug,
			     &setdebuglist, &showdebuglist);

  add_setshow_boolean_cmd ("trust-readonly-sections", class_support,
			   &trust_readonly, _("\
Set mode for reading from readonly sections."), _("\
Show mode for reading from readonly sections."), _("\
When this mode is on, memory reads from readonly sections (such as .text)\n\
will be read from the object file instead of from the target."),
			   nullptr, show_trust_readonly,
			   &setlist, &showlist);

  static const struct
  {
    const char *name;
    bool *shadow;
    const char *set_doc;
    const char *show_doc;
  } permissions[] = {
    { "may-write-registers", &may_write_registers_1,
      N_("Set permission to write into registers."),
      N_("Show permission to write into registers.") },
    { "may-write-memory", &may_write_memory_1,
      N_("Set permission to write into target memory."),
      N_("Show permission to write into target memory.") },
    { "may-insert-breakpoints", &may_insert_breakpoints_1,
      N_("Set permission to insert breakpoints in the target."),
      N_("Show permission to insert breakpoints in the target.") },
    { "may-insert-tracepoints", &may_insert_tracepoints_1,
      N_("Set permission to insert tracepoints in the target."),
      N_("Show permission to insert tracepoints in the target.") },
    { "may-insert-fast-tracepoints", &may_insert_fast_tracepoints_1,
      N_("Set permission to insert fast tracepoints in the target."),
      N_("Show permission to insert fast tracepoints in the target.") },
    { "may-interrupt", &may_stop_1,
      N_("Set permission to interrupt or signal the target."),
      N_("Show permission to interrupt or signal the target.") },
  };
  for (const auto &p : permissions)
    add_setshow_boolean_cmd (p.name, class_support, p.shadow, _(p.set_doc),
			     _(p.show_doc), _("\
When this permission is on, VORN may do so; when off, it refuses."),
			     (p.shadow == &may_write_memory_1
			      ? set_write_memory_permission
			      : set_target_permissions),
			     nullptr, &setlist, &showlist);

  add_com ("monitor", class_obscure, do_monitor_command,
	   _("Send a command to the remote monitor (remote targets only)."));

  add_setshow_boolean_cmd ("target-async", no_class,
			   &target_async_permitted_1, _("\
Set whether vorn controls the inferior in asynchronous mode."), _("\
Show whether vorn controls the inferior in asynchronous mode."), _("\
Tells vorn whether to control the inferior in asynchronous mode."),
			   maint_set_target_async_command,
			   maint_show_target_async_command,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  add_setshow_auto_boolean_cmd ("target-non-stop", no_class,
				&target_non_stop_enabled_1, _("\
Set whether vorn always controls the inferior in non-stop mode."), _("\
Show whether vorn always controls the inferior in non-stop mode."), _("\
Tells vorn whether to control the inferior in non-stop mode."),
				maint_set_target_non_stop_command,
				maint_show_target_non_stop_command,
				&maintenance_set_cmdlist,
				&maintenance_show_cmdlist);

  add_setshow_boolean_cmd ("auto-connect-native-target", class_support,
			   &auto_connect_native_target, _("\
Set whether VORN may automatically connect to the native target."), _("\
Show whether VORN may automatically connect to the native target."), _("\
When on, and VORN is not connected to a target yet, VORN\n\
attempts \"run\" and other commands with the native target."),
			   nullptr, show_auto_connect_native_target,
			   &setlist, &showlist);
}

bool
target_stopped_data_address (target_ops *target, CORE_ADDR *addr_p)
{
  return target->stopped_data_address (addr_p);
}
