// Following the program's forks, vforks and execs: which process the
// debugger stays with, which inferior each process belongs to, and when
// a vfork parent may run again.

#include "vorn/defs.h"

#include "vorn/arch-utils.h"
#include "vorn/breakpoint.h"
#include "vorn/exec.h"
#include "vorn/infcmd.h"
#include "vorn/inferior.h"
#include "vorn/inflow.h"
#include "vorn/infrun-internal.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/solib.h"
#include "vorn/symfile.h"
#include "vorn/target-descriptions.h"
#include "vorn/target.h"
#include "vorn/top.h"
#include "vorn/utils.h"


/* Set up the inferiors of a fork of the current thread; true when the
   resumption must not happen.  */

static bool
follow_fork_inferior (bool follow_child, bool detach_fork)
{
  target_waitkind fork_kind = inferior_thread ()->pending_follow.kind ();
  vorn_assert (fork_kind == TARGET_WAITKIND_FORKED
	       || fork_kind == TARGET_WAITKIND_VFORKED);
  bool has_vforked = fork_kind == TARGET_WAITKIND_VFORKED;
  ptid_t parent_ptid = inferior_ptid;
  ptid_t child_ptid = inferior_thread ()->pending_follow.child_ptid ();

  if (has_vforked
      && !non_stop
      && current_ui->prompt_state == PROMPT_BLOCKED
      && !(follow_child || detach_fork || sched_multi))
    {
      /* The parent cannot run while the child it shares memory with is
	 held stopped.  */
      vorn_printf (vorn_stderr, _("\
Can not resume the parent process over vfork in the foreground while\n\
holding the child stopped.  Try \"set detach-on-fork\" or \
\"set schedule-multiple\".\n"));
      return true;
    }

  inferior *parent_inf = current_inferior ();
  inferior *child_inf = nullptr;

  vorn_assert (parent_inf->thread_waiting_for_vfork_done == nullptr);

  if (!follow_child)
    {
      if (detach_fork)
	{
	  /* The child shares the parent's memory: the breakpoints must
	     not trap it.  */
	  if (has_vforked)
	    remove_breakpoints_inf (current_inferior ());

	  if (print_inferior_events)
	    {
	      target_terminal::ours_for_output ();
	      vorn_printf (_("[Detaching after %s from child %s]\n"),
			   has_vforked ? "vfork" : "fork",
			   target_pid_to_str (ptid_t (child_ptid.pid ()))
			     .c_str ());
	    }
	}
      else
	{
	  child_inf = add_inferior (child_ptid.pid ());

	  child_inf->attach_flag = parent_inf->attach_flag;
	  copy_terminal_info (child_inf, parent_inf);
	  child_inf->vornarch = parent_inf->vornarch;
	  copy_inferior_target_desc_info (child_inf, parent_inf);

	  child_inf->symfile_flags = SYMFILE_NO_READ;

	  if (has_vforked)
	    {
	      child_inf->pspace = parent_inf->pspace;
	      child_inf->aspace = parent_inf->aspace;

	      exec_on_vfork (child_inf);

	      child_inf->vfork_parent = parent_inf;
	      child_inf->pending_detach = false;
	      parent_inf->vfork_child = child_inf;
	      parent_inf->pending_detach = false;
	    }
	  else
	    {
	      child_inf->aspace = new address_space ();
	      child_inf->pspace = new program_space (child_inf->aspace);
	      child_inf->removable = true;
	      clone_program_space (child_inf->pspace, parent_inf->pspace);
	    }
	}

      if (has_vforked)
	{
	  /* With a detached child, no breakpoint goes into the shared
	     memory until the child is done with it.  */
	  parent_inf->thread_waiting_for_vfork_done
	    = detach_fork ? inferior_thread () : nullptr;
	  parent_inf->pspace->breakpoints_not_allowed = detach_fork;
	}
    }
  else
    {
      if (print_inferior_events)
	{
	  std::string parent_pid = target_pid_to_str (parent_ptid);
	  std::string child_pid = target_pid_to_str (child_ptid);

	  target_terminal::ours_for_output ();
	  vorn_printf (_("[Attaching after %s %s to child %s]\n"),
		       parent_pid.c_str (),
		       has_vforked ? "vfork" : "fork",
		       child_pid.c_str ());
	}

      child_inf = add_inferior (child_ptid.pid ());

      child_inf->attach_flag = parent_inf->attach_flag;
      copy_terminal_info (child_inf, parent_inf);
      child_inf->vornarch = parent_inf->vornarch;
      copy_inferior_target_desc_info (child_inf, parent_inf);

      if (has_vforked)
	{
	  child_inf->aspace = parent_inf->aspace;
	  child_inf->pspace = parent_inf->pspace;

	  exec_on_vfork (child_inf);
	}
      else if (detach_fork)
	{
	  /* The child takes the parent's spaces; the parent, about to be
	     detached, gets copies.  */
	  remove_breakpoints_inf (parent_inf);

	  child_inf->aspace = parent_inf->aspace;
	  child_inf->pspace = parent_inf->pspace;
	  parent_inf->aspace = new address_space ();
	  parent_inf->pspace = new program_space (parent_inf->aspace);
	  clone_program_space (parent_inf->pspace, child_inf->pspace);

	  set_current_program_space (parent_inf->pspace);
	}
      else
	{
	  child_inf->aspace = new address_space ();
	  child_inf->pspace = new program_space (child_inf->aspace);
	  child_inf->removable = true;
	  child_inf->symfile_flags = SYMFILE_NO_READ;
	  clone_program_space (child_inf->pspace, parent_inf->pspace);
	}
    }

  vorn_assert (current_inferior () == parent_inf);

  target_follow_fork (child_inf, child_ptid, fork_kind, follow_child,
		      detach_fork);

  vorn::observers::inferior_forked.notify (parent_inf, child_inf, fork_kind);

  vorn_assert (current_inferior () == parent_inf);
  vorn_assert (child_inf == nullptr || !child_inf->thread_list.empty ());

  /* Before the parent may be detached: detaching a process whose thread
     still has a pending fork would release the child too.  */
  thread_info *parent_thread = find_thread_ptid (parent_inf, parent_ptid);
  vorn_assert (parent_thread != nullptr);
  parent_thread->pending_follow.set_spurious ();

  if (follow_child)
    {
      if (has_vforked)
	{
	  vorn_assert (child_inf->vfork_parent == nullptr);
	  vorn_assert (parent_inf->vfork_child == nullptr);

	  child_inf->vfork_parent = parent_inf;
	  child_inf->pending_detach = false;
	  parent_inf->vfork_child = child_inf;
	  /* The parent is detached once the child has executed or
	     exited.  */
	  parent_inf->pending_detach = detach_fork;
	}
      else if (detach_fork)
	{
	  if (print_inferior_events)
	    {
	      target_terminal::ours_for_output ();
	      vorn_printf (_("[Detaching after fork from parent %s]\n"),
			   target_pid_to_str (ptid_t (parent_ptid.pid ()))
			     .c_str ());
	    }

	  target_detach (parent_inf, 0);
	}
    }

  if (child_inf != nullptr)
    {
      vorn::optional<scoped_restore_current_thread> maybe_restore;

      if (!follow_child)
	maybe_restore.emplace ();

      switch_to_thread (*child_inf->threads ().begin ());
      post_create_inferior (0);
    }

  return false;
}

bool
follow_fork ()
{
  bool follow_child = (follow_fork_mode_string == follow_fork_mode_child);
  bool should_resume = true;

  if (!non_stop)
    {
      process_stratum_target *wait_target;
      ptid_t wait_ptid;
      target_waitstatus wait_status;

      get_last_target_status (&wait_target, &wait_ptid, &wait_status);

      if (wait_status.kind () != TARGET_WAITKIND_FORKED
	  && wait_status.kind () != TARGET_WAITKIND_VFORKED)
	return true;

      /* The user switched threads after the fork: follow it, but do not
	 resume.  */
      if (wait_ptid != minus_one_ptid
	  && (current_inferior ()->process_target () != wait_target
	      || inferior_ptid != wait_ptid))
	{
	  switch_to_thread (wait_target, wait_ptid);
	  should_resume = false;
	}
    }

  thread_info *tp = inferior_thread ();

  switch (tp->pending_follow.kind ())
    {
    case TARGET_WAITKIND_FORKED:
    case TARGET_WAITKIND_VFORKED:
      {
	ptid_t parent, child;
	std::unique_ptr<struct thread_fsm> thread_fsm;

	/* A step over the fork goes on in the child.  */
	breakpoint *step_resume_breakpoint = nullptr;
	breakpoint *exception_resume_breakpoint = nullptr;
	CORE_ADDR step_range_start = 0;
	CORE_ADDR step_range_end = 0;
	int current_line = 0;
	symtab *current_symtab = nullptr;
	frame_id step_frame_id {};

	if (follow_child && should_resume)
	  {
	    step_resume_breakpoint = clone_momentary_breakpoint
	      (tp->control.step_resume_breakpoint);
	    step_range_start = tp->control.step_range_start;
	    step_range_end = tp->control.step_range_end;
	    current_line = tp->current_line;
	    current_symtab = tp->current_symtab;
	    step_frame_id = tp->control.step_frame_id;
	    exception_resume_breakpoint
	      = clone_momentary_breakpoint
		  (tp->control.exception_resume_breakpoint);
	    thread_fsm = tp->release_thread_fsm ();

	    /* The parent forgets the step.  */
	    delete_step_resume_breakpoint (tp);
	    tp->control.step_range_start = 0;
	    tp->control.step_range_end = 0;
	    tp->control.step_frame_id = null_frame_id;
	    delete_exception_resume_breakpoint (tp);
	  }

	parent = inferior_ptid;
	child = tp->pending_follow.child_ptid ();

	/* The parent's other threads must not run while the child shares
	   their memory.  */
	if (tp->pending_follow.kind () == TARGET_WAITKIND_VFORKED
	    && target_is_non_stop_p ())
	  stop_all_threads ("handling vfork", tp->inf);

	process_stratum_target *parent_targ = tp->inf->process_target ();

	if (follow_fork_inferior (follow_child, detach_fork))
	  should_resume = false;
	else
	  {
	    nullify_last_target_wait_ptid ();

	    if (follow_child)
	      {
		switch_to_thread (parent_targ, child);

		if (should_resume)
		  {
		    tp = inferior_thread ();
		    tp->control.step_resume_breakpoint
		      = step_resume_breakpoint;
		    tp->control.step_range_start = step_range_start;
		    tp->control.step_range_end = step_range_end;
		    tp->current_line = current_line;
		    tp->current_symtab = current_symtab;
		    tp->control.step_frame_id = step_frame_id;
		    tp->control.exception_resume_breakpoint
		      = exception_resume_breakpoint;
		    tp->set_thread_fsm (std::move (thread_fsm));
		  }
		else
		  warning (_("Not resuming: switched threads "
			     "before following fork child."));

		tp = inferior_thread ();
		if (tp->control.step_resume_breakpoint != nullptr)
		  {
		    breakpoint_re_set_thread (tp->control.step_resume_breakpoint);
		    tp->control.step_resume_breakpoint->loc->enabled
		      = true;
		  }

		if (tp->control.exception_resume_breakpoint != nullptr)
		  {
		    breakpoint_re_set_thread
		      (tp->control.exception_resume_breakpoint);
		    tp->control.exception_resume_breakpoint->loc->enabled = true;
		  }

		breakpoint_re_set ();
		insert_breakpoints ();
	      }
	  }

	/* A machine not given to the child ends here.  */
	thread_fsm.reset ();
      }
      break;
    case TARGET_WAITKIND_SPURIOUS:
      break;
    default:
      internal_error ("Unexpected pending_follow.kind %d\n",
		      (int) tp->pending_follow.kind ());
      break;
    }

  return should_resume;
}

/* In non-stop mode, resume the vfork parent's threads that were stopped
   while the child held its memory.  */

static void
proceed_after_vfork_done (inferior *inf)
{
  for (thread_info *thread : inf->non_exited_threads ())
    {
      if (thread->state == THREAD_RUNNING
	  && !thread->executing ()
	  && !thread->stop_requested
	  && thread->stop_signal () == VORN_SIGNAL_0)
	{
	  infrun_debug_printf ("resuming vfork parent thread %s",
			       thread->ptid.to_string ().c_str ());

	  switch_to_thread (thread);
	  clear_proceed_status (0);
	  proceed ((CORE_ADDR) -1, VORN_SIGNAL_DEFAULT);
	}
    }
}

void
handle_vfork_child_exec_or_exit (int exec)
{
  inferior *inf = current_inferior ();

  if (inf->vfork_parent == nullptr)
    return;

  inferior *resume_parent = nullptr;
  inferior *vfork_parent = inf->vfork_parent;

  inf->vfork_parent->vfork_child = nullptr;
  inf->vfork_parent = nullptr;

  if (vfork_parent->pending_detach)
    {
      /* follow-fork-mode child with detach-on-fork: the parent goes now
	 that the child no longer uses its memory.  */
      vfork_parent->pending_detach = false;

      scoped_restore_current_program_space restore_pspace;
      scoped_restore_current_thread restore_thread;

      thread_info *tp = any_live_thread_of_inferior (vfork_parent);
      switch_to_thread (tp);

      /* The parent's detach must not touch the spaces the child keeps.  */
      program_space *pspace = inf->pspace;
      address_space *aspace = inf->aspace;
      inf->pspace = nullptr;
      inf->aspace = nullptr;

      if (print_inferior_events)
	{
	  std::string pidstr
	    = target_pid_to_str (ptid_t (vfork_parent->pid));

	  target_terminal::ours_for_output ();

	  if (exec)
	    vorn_printf (_("[Detaching vfork parent %s after child exec]\n"),
			 pidstr.c_str ());
	  else
	    vorn_printf (_("[Detaching vfork parent %s after child exit]\n"),
			 pidstr.c_str ());
	}

      target_detach (vfork_parent, 0);

      inf->pspace = pspace;
      inf->aspace = aspace;
    }
  else if (exec)
    {
      /* The child stays, with a program space of its own.  */
      inf->aspace = maybe_new_address_space ();
      if (inf->aspace == nullptr)
	inf->aspace = vfork_parent->aspace;
      inf->pspace = new program_space (inf->aspace);
      inf->removable = true;
      set_current_program_space (inf->pspace);

      resume_parent = vfork_parent;
    }
  else
    {
      /* The child exits: it gets its own copy of the parent's spaces, so
	 the mourning does not take the parent's.  */
      scoped_restore_current_thread restore_thread;

      switch_to_no_thread ();

      inf->aspace = maybe_new_address_space ();
      if (inf->aspace == nullptr)
	inf->aspace = vfork_parent->aspace;
      inf->pspace = new program_space (inf->aspace);
      set_current_program_space (inf->pspace);
      inf->removable = true;
      inf->symfile_flags = SYMFILE_NO_READ;
      clone_program_space (inf->pspace, vfork_parent->pspace);

      resume_parent = vfork_parent;
    }

  vorn_assert (current_program_space == inf->pspace);

  if (non_stop && resume_parent != nullptr)
    {
      scoped_restore_current_thread restore_thread;

      infrun_debug_printf ("resuming vfork parent process %d",
			   resume_parent->pid);

      proceed_after_vfork_done (resume_parent);
    }
}

void
follow_exec (ptid_t ptid, const char *exec_file_target)
{
  int pid = ptid.pid ();
  ptid_t process_ptid;

  target_terminal::ours_for_output ();

  /* The breakpoint instructions went away with the old image.  */
  mark_breakpoints_out ();

  /* Only the exec'ing thread is left.  */
  thread_info *th = inferior_thread ();
  for (thread_info *tp : all_threads_safe ())
    if (tp->ptid.pid () == pid && tp != th)
      delete_thread (tp);

  /* Its momentary breakpoints were of the old image too; they are
     deleted with it at the next stop.  */
  th->control.step_resume_breakpoint = nullptr;
  th->control.exception_resume_breakpoint = nullptr;
  th->control.single_step_breakpoints = nullptr;
  th->control.step_range_start = 0;
  th->control.step_range_end = 0;

  th->stop_requested = 0;

  update_breakpoints_after_exec ();

  process_ptid = ptid_t (pid);
  vorn_printf (_("%s is executing new program: %s\n"),
	       target_pid_to_str (process_ptid).c_str (),
	       exec_file_target);

  breakpoint_init_inferior (inf_execd);

  vorn::unique_xmalloc_ptr<char> exec_file_host
    = exec_file_find (exec_file_target, nullptr);

  if (exec_file_host == nullptr)
    warning (_("Could not load symbols for executable %s.\n"
	       "Do you need \"set sysroot\"?"),
	     exec_file_target);

  no_shared_libraries (nullptr, 0);

  inferior *execing_inferior = current_inferior ();
  inferior *following_inferior;

  if (follow_exec_mode_string == follow_exec_mode_new)
    {
      /* The old program can be restarted in its own inferior.  */
      following_inferior = add_inferior_with_spaces ();

      swap_terminal_info (following_inferior, execing_inferior);
      exit_inferior_silent (execing_inferior);

      following_inferior->pid = pid;
    }
  else
    {
      following_inferior = execing_inferior;
      target_clear_description ();
    }

  target_follow_exec (following_inferior, ptid, exec_file_target);

  vorn_assert (current_inferior () == following_inferior);
  vorn_assert (current_program_space == following_inferior->pspace);

  if (exec_file_host != nullptr)
    try_open_exec_file (exec_file_host.get (), following_inferior,
			SYMFILE_DEFER_BP_RESET);

  /* Reading the new program may leave no thread selected; the new
     description is read from the exec'ing thread.  */
  if (thread_info *exec_thread = find_thread_ptid (following_inferior, ptid))
    switch_to_thread_no_regs (exec_thread);

  target_find_description ();

  vorn::observers::inferior_execd.notify (execing_inferior,
					  following_inferior);

  breakpoint_re_set ();

  insert_breakpoints ();
}
