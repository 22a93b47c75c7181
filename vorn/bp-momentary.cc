// The breakpoints the user never sees: momentary ones for one command of
// one thread (until, advance, finish, step-resume, longjmp and
// std::terminate catchers), internal event breakpoints, the per-thread
// breakpoints of software single-stepping, and the until/advance core.

#include "vorn/defs.h"
#include "vorn/bp-internal.h"

#include "vorn/breakpoint.h"
#include "vorn/dummy-frame.h"
#include "vorn/frame.h"
#include "vorn/interps.h"
#include "vorn/inferior.h"
#include "vorn/language.h"
#include "vorn/linespec.h"
#include "vorn/location.h"
#include "vorn/overlay.h"
#include "vorn/progspace.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/thread.h"
#include "vorn/thread-fsm.h"
#include "vorn/vornarch.h"

/* Momentary breakpoints.  */

breakpoint_up
set_momentary_breakpoint (struct vornarch *vornarch,
			  const symtab_and_line &sal,
			  struct frame_id frame_id, enum bptype type)
{
  /* A made-up frame id cannot be found again.  */
  vorn_assert (!frame_id_artificial_p (frame_id));

  // The breakpoint is tied to the selected thread through its global number, so an inferior thread
  // must be selected when this is called.
  breakpoint_up b = new_momentary_breakpoint (vornarch, type, sal.pspace,
					      frame_id,
					      inferior_thread ()->global_num);

  static_cast<momentary_breakpoint *> (b.get ())->add_location (sal);

  // The chain takes over the object, and the handle returned below wraps that same chained
  // breakpoint. The caller must therefore keep the handle for as long as the breakpoint is wanted,
  // as until_break_fsm does with its vector.
  breakpoint *added = add_to_breakpoint_chain (std::move (b));
  // Internal numbers count down: with the counter at -5 this breakpoint becomes -5 and the next
  // one -6, so they never use up numbers from an upward count.
  added->number = internal_breakpoint_number--;
  breakpoint_up bp (added);

  update_global_location_list_nothrow (UGLL_MAY_INSERT);

  return bp;
}

// A null frame id is passed on, so the stop is not limited to one frame. The thread is still the
// selected one.
breakpoint_up
set_momentary_breakpoint_at_pc (struct vornarch *vornarch, CORE_ADDR pc,
				enum bptype type)
{
  symtab_and_line sal;

  sal = find_pc_line (pc, 0);
  // The line lookup serves for symtab and line; its pc may be the start of that line. For PC
  // 0x1008 in a line that begins at 0x1000, the breakpoint must land on 0x1008.
  sal.pc = pc;
  sal.section = find_pc_overlay (pc);
  sal.explicit_pc = true;
  // The program space is handed on to the new breakpoint, so it is filled in before the call.
  if (sal.pspace == nullptr)
    sal.pspace = current_program_space;

  return set_momentary_breakpoint (vornarch, sal, null_frame_id, type);
}

/* A copy of ORIG's kind, thread and first location, the location
   switched LOC_ENABLED.  */

static breakpoint *
momentary_breakpoint_from_master (breakpoint *orig, enum bptype type,
				  int loc_enabled, int thread)
{
  // Frame and program space come from ORIG, but the thread comes from the caller: masters belong
  // to no particular thread, while their copies do.
  breakpoint_up copy = new_momentary_breakpoint (orig->vornarch, type,
						 orig->pspace, orig->frame_id,
						 thread);
  bp_location *loc = copy->allocate_location ();
  copy->loc = loc;
  set_breakpoint_location_function (loc);

  // ORIG must have a location, since it is read without a test. Only the first one is copied; any
  // further locations of ORIG are ignored.
  loc->vornarch = orig->loc->vornarch;
  loc->requested_address = orig->loc->requested_address;
  loc->address = orig->loc->address;
  loc->section = orig->loc->section;
  loc->pspace = orig->loc->pspace;
  loc->probe = orig->loc->probe;
  loc->line_number = orig->loc->line_number;
  loc->symtab = orig->loc->symtab;
  loc->enabled = loc_enabled;

  breakpoint *b = add_to_breakpoint_chain (std::move (copy));
  b->number = internal_breakpoint_number--;
  // The copy is only registered here. Planting it in the program is left to a later update of the
  // location list.
  update_global_location_list_nothrow (UGLL_DONT_INSERT);
  return b;
}

// The clone starts with its location disabled, so it cannot stop anything until its user enables
// that location. A null ORIG gives null, which lets callers clone an optional breakpoint without
// testing it first.
breakpoint *
clone_momentary_breakpoint (breakpoint *orig)
{
  if (orig == nullptr)
    return nullptr;

  return momentary_breakpoint_from_master (orig, orig->type, 0,
					   orig->thread);
}

/* Longjmp and std::terminate catchers.  */

void
set_longjmp_breakpoint (struct thread_info *tp, struct frame_id frame)
{
  int thread = tp->global_num;

  // The chain grows during this walk, but the copies have type bp_longjmp or bp_exception and so
  // are not taken for masters and copied again.
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->pspace == current_program_space
	&& (b->type == bp_longjmp_master || b->type == bp_exception_master))
      {
	enum bptype type = b->type == bp_longjmp_master ? bp_longjmp
							: bp_exception;
	momentary_breakpoint_from_master (b, type, 1, thread);
      }

  tp->initiating_frame = frame;
}

// Only the per-thread copies go. The masters have other types and stay ready for the next command,
// as do the copies made for other threads.
void
delete_longjmp_breakpoint (int thread)
{
  for (breakpoint *b : all_breakpoints_safe ())
    if ((b->type == bp_longjmp || b->type == bp_exception)
	&& b->thread == thread)
      delete_breakpoint (b);
}

// Makes one breakpoint per longjmp master of the current program space and returns one member of
// their ring, or null when there is no master. The rest can be reached through related_breakpoint.
breakpoint *
set_longjmp_breakpoint_for_call_dummy ()
{
  breakpoint *retval = nullptr;

  for (breakpoint *b : all_breakpoints ())
    if (b->pspace == current_program_space && b->type == bp_longjmp_master)
      {
	int thread = inferior_thread ()->global_num;
	breakpoint *new_b
	  = momentary_breakpoint_from_master (b, bp_longjmp_call_dummy, 1,
					      thread);

	/* One ring holds them all.  */
	if (retval != nullptr)
	  {
	    // The new breakpoint points at the last one made, then the loop finds the member that
	    // closes the ring there and redirects it. With B2 -> B1 -> B2 and a new B3: B3 points to
	    // B2, the walk stops at B1, and B1 is pointed to B3, giving B3 -> B2 -> B1 -> B3.
	    new_b->related_breakpoint = retval;
	    while (retval->related_breakpoint != new_b->related_breakpoint)
	      retval = retval->related_breakpoint;
	    retval->related_breakpoint = new_b;
	  }

	retval = new_b;
      }

  return retval;
}

void
check_longjmp_breakpoint_for_call_dummy (struct thread_info *tp)
{
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->type == bp_longjmp_call_dummy && b->thread == tp->global_num)
      {
	// The ring is searched for the bp_call_dummy breakpoint, whose frame id names the dummy frame.
	// Without one the walk comes back to B, and the type test below then skips it.
	breakpoint *dummy_b = b->related_breakpoint;

	while (dummy_b != b && dummy_b->type != bp_call_dummy)
	  dummy_b = dummy_b->related_breakpoint;
	// A dummy frame that can still be found means the called function is still running, so its
	// breakpoints have to stay.
	if (dummy_b->type != bp_call_dummy
	    || frame_find_by_id (dummy_b->frame_id) != nullptr)
	  continue;

	/* An unwind broken for now proves nothing.  */
	frame_info_ptr frame = get_current_frame ();
	frame_info_ptr prev;
	// Walks out to the last frame the unwinder can reach. Its stop reason tells a stack that
	// really ends there from one where unwinding failed, in which case the dummy frame may merely
	// be out of sight.
	while ((prev = get_prev_frame (frame)) != nullptr)
	  frame = prev;
	enum unwind_stop_reason reason = get_frame_unwind_stop_reason (frame);
	if (reason != UNWIND_NO_REASON && reason != UNWIND_OUTERMOST)
	  continue;

	/* The longjmp went past the dummy frame.  */
	dummy_frame_discard (dummy_b->frame_id, tp);

	while (b->related_breakpoint != b)
	  delete_breakpoint (b->related_breakpoint);
	delete_breakpoint (b);
      }
}

void
set_std_terminate_breakpoint ()
{
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->pspace == current_program_space
	&& b->type == bp_std_terminate_master)
      momentary_breakpoint_from_master (b, bp_std_terminate, 1,
					inferior_thread ()->global_num);
}

void
delete_std_terminate_breakpoint ()
{
  // No thread is compared here, unlike in delete_longjmp_breakpoint: the std::terminate catchers
  // of all threads go at once.
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->type == bp_std_terminate)
      delete_breakpoint (b);
}

/* Internal event breakpoints.  */

breakpoint *
create_thread_event_breakpoint (struct vornarch *vornarch, CORE_ADDR address)
{
  breakpoint *b = create_internal_breakpoint (vornarch, address,
					      bp_thread_event);

  b->enable_state = bp_enabled;
  b->locspec = new_address_location_spec (b->loc->address, nullptr, 0);

  update_global_location_list_nothrow (UGLL_MAY_INSERT);

  return b;
}

breakpoint *
create_solib_event_breakpoint (struct vornarch *vornarch, CORE_ADDR address)
{
  breakpoint *b = create_internal_breakpoint (vornarch, address,
					      bp_shlib_event);
  update_global_location_list_nothrow (UGLL_MAY_INSERT);
  return b;
}

breakpoint *
create_and_insert_solib_event_breakpoint (struct vornarch *vornarch,
					  CORE_ADDR address)
{
  breakpoint *b = create_internal_breakpoint (vornarch, address,
					      bp_shlib_event);
  // Insertion is demanded here, not just allowed, because the test below needs to know at once
  // whether the location went in. Null tells the caller that it did not.
  update_global_location_list_nothrow (UGLL_INSERT);

  /* A breakpoint that is not in the program would only pretend to catch
     the library events.  */
  if (b->loc == nullptr || !b->loc->inserted)
    {
      delete_breakpoint (b);
      return nullptr;
    }
  return b;
}

/* Delete every breakpoint of kind TYPE whose first location is in the
   current program space.  */

static void
remove_event_breakpoints (enum bptype type)
{
  // A breakpoint without a location has no program space to compare and is left alone.
  for (breakpoint *b : all_breakpoints_safe ())
    if (b->type == type && b->loc != nullptr
	&& b->loc->pspace == current_program_space)
      delete_breakpoint (b);
}

void
remove_solib_event_breakpoints ()
{
  remove_event_breakpoints (bp_shlib_event);
}

void
remove_jit_event_breakpoints ()
{
  remove_event_breakpoints (bp_jit_event);
}

void
enable_overlay_breakpoints ()
{
  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_overlay_event)
      {
	b->enable_state = bp_enabled;
	update_global_location_list (UGLL_MAY_INSERT);
	// The flag changes only when an overlay event breakpoint exists; with none in the chain, both
	// this function and its counterpart leave it as it was.
	overlay_events_enabled = 1;
      }
}

void
disable_overlay_breakpoints ()
{
  for (breakpoint *b : all_breakpoints ())
    if (b->type == bp_overlay_event)
      {
	b->enable_state = bp_disabled;
	update_global_location_list (UGLL_DONT_INSERT);
	overlay_events_enabled = 0;
      }
}

void
breakpoint_auto_delete (bpstat *bs)
{
  // A temporary breakpoint is deleted only if its own entry in the stop chain has stop set; one
  // that was reached without causing a stop survives. The second walk does not look at BS at all
  // and takes whatever was marked for the next stop.
  for (; bs != nullptr; bs = bs->next)
    if (bs->breakpoint_at != nullptr
	&& bs->breakpoint_at->disposition == disp_del && bs->stop)
      delete_breakpoint (bs->breakpoint_at);

  for (breakpoint *b : all_breakpoints_safe ())
    if (b->disposition == disp_del_at_next_stop)
      delete_breakpoint (b);
}

/* Software single-step.  */

void
insert_single_step_breakpoint (struct vornarch *vornarch,
			       const address_space *aspace, CORE_ADDR next_pc)
{
  struct thread_info *tp = inferior_thread ();
  symtab_and_line sal;
  CORE_ADDR pc = next_pc;

  /* One breakpoint per thread collects every next pc.  */
  if (tp->control.single_step_breakpoints == nullptr)
    {
      // The breakpoint starts without a location and is remembered in the thread, so later calls
      // for the same step add to it. A conditional branch with successors 0x1004 and 0x1040 ends
      // up as one breakpoint with two locations.
      breakpoint_up b (new momentary_breakpoint (vornarch, bp_single_step,
						 current_program_space,
						 null_frame_id,
						 tp->global_num));
      breakpoint *bp = add_to_breakpoint_chain (std::move (b));
      bp->number = internal_breakpoint_number--;
      tp->control.single_step_breakpoints = bp;
    }

  sal = find_pc_line (pc, 0);
  // As in set_momentary_breakpoint_at_pc, the exact address replaces the one from the line lookup;
  // a step must stop at the next instruction, not at the start of its line.
  sal.pc = pc;
  sal.section = find_pc_overlay (pc);
  sal.explicit_pc = true;
  sal.pspace = current_program_space;

  auto *ss_bp
    = static_cast<momentary_breakpoint *> (tp->control.single_step_breakpoints);
  ss_bp->add_location (sal);

  update_global_location_list (UGLL_INSERT);
}

// Returns 1 when at least one breakpoint was placed. 0 means that the architecture has no software
// single-step or gave no next pc, and the caller must step some other way.
int
insert_single_step_breakpoints (struct vornarch *vornarch)
{
  struct regcache *regcache = get_current_regcache ();
  std::vector<CORE_ADDR> next_pcs;

  if (!vornarch_software_single_step_p (vornarch))
    return 0;
  next_pcs = vornarch_software_single_step (vornarch, regcache);

  if (!next_pcs.empty ())
    {
      frame_info_ptr frame = get_current_frame ();
      const address_space *aspace = get_frame_address_space (frame);

      for (CORE_ADDR pc : next_pcs)
	insert_single_step_breakpoint (vornarch, aspace, pc);

      return 1;
    }
  return 0;
}

/* until and advance.  */

/* Deletes the longjmp breakpoints of a thread unless released.  */

struct delete_longjmp_breakpoint_cleanup
{
  explicit delete_longjmp_breakpoint_cleanup (int thread)
    : m_thread (thread)
  {
  }

  ~delete_longjmp_breakpoint_cleanup ()
  {
    if (m_thread != -1)
      delete_longjmp_breakpoint (m_thread);
  }

  // Called once someone else is responsible for the breakpoints; -1 then keeps the destructor from
  // touching them.
  void release () { m_thread = -1; }

private:
  int m_thread;
};

/* The state of an "until LOCATION" or "advance" command of one
   thread.  */

struct until_break_fsm : public thread_fsm
{
  until_break_fsm (struct interp *cmd_interp, int thread,
		   std::vector<breakpoint_up> &&breakpoints)
    : thread_fsm (cmd_interp), thread (thread),
      breakpoints (std::move (breakpoints))
  {
  }

  void clean_up (struct thread_info *thread) override;
  bool should_stop (struct thread_info *thread) override;
  enum async_reply_reason do_async_reply_reason () override
  {
    return EXEC_ASYNC_LOCATION_REACHED;
  }

  // Kept as a global number because clean_up ignores the thread it is passed and deletes by this
  // one.
  int thread;
  std::vector<breakpoint_up> breakpoints;
};

// Each stop ends the command, but it counts as finished only if one of its own breakpoints is in
// the thread's stop chain. Another breakpoint or a signal stops without set_finished.
bool
until_break_fsm::should_stop (struct thread_info *tp)
{
  for (const breakpoint_up &bp : breakpoints)
    if (bpstat_find_breakpoint (tp->control.stop_bpstat, bp.get ()) != nullptr)
      {
	set_finished ();
	break;
      }

  return true;
}

void
until_break_fsm::clean_up (struct thread_info *)
{
  // Dropping the handles removes the caller and location breakpoints. The longjmp ones are not in
  // the vector and must be deleted by thread.
  breakpoints.clear ();
  delete_longjmp_breakpoint (thread);
}

/* The frame work is done before any breakpoint is made, since making
   breakpoints may invalidate frames.  */

void
until_break_command (const char *arg, int from_tty, int anywhere)
{
  frame_info_ptr frame;
  struct vornarch *frame_arch;
  struct frame_id stack_frame_id;
  struct frame_id caller_frame_id;
  int thread;
  struct thread_info *tp;

  clear_proceed_status (0);

  location_spec_up locspec = string_to_location_spec (&arg, current_language);

  // The last displayed source line, if there is one, serves as the default for a location that
  // names no file.
  std::vector<symtab_and_line> sals
    = (last_displayed_sal_is_valid ()
       ? decode_line_1 (locspec.get (), DECODE_LINE_FUNFIRSTLINE, nullptr,
			get_last_displayed_symtab (),
			get_last_displayed_line ())
       : decode_line_1 (locspec.get (), DECODE_LINE_FUNFIRSTLINE,
			nullptr, nullptr, 0));

  if (sals.empty ())
    error (_("Couldn't get information on specified line."));

  // Parsing moves ARG past what it understood, so anything left over is an error. Nothing has been
  // planted yet at this point.
  if (*arg)
    error (_("Junk at end of arguments."));

  tp = inferior_thread ();
  thread = tp->global_num;

  frame = get_selected_frame (nullptr);
  frame_arch = get_frame_arch (frame);
  stack_frame_id = get_stack_frame_id (frame);
  caller_frame_id = frame_unwind_caller_id (frame);

  // Until the state machine takes them over, these locals own all that is planted: an error in the
  // loop below destroys both and so removes every breakpoint made so far.
  std::vector<breakpoint_up> breakpoints;

  vorn::optional<delete_longjmp_breakpoint_cleanup> lj_deleter;

  // The outermost frame has no caller to return to; then only the named locations can end the
  // command.
  if (frame_id_p (caller_frame_id))
    {
      struct symtab_and_line sal2;
      struct vornarch *caller_arch;

      sal2 = find_pc_line (frame_unwind_caller_pc (frame), 0);
      // Execution resumes in the middle of the caller's line, right after the call, so the return
      // address replaces the address from the lookup. The caller's frame id keeps a return inside
      // a deeper recursion from stopping here.
      sal2.pc = frame_unwind_caller_pc (frame);
      if (sal2.pspace == nullptr)
	sal2.pspace = current_program_space;
      caller_arch = frame_unwind_caller_arch (frame);

      breakpoint_up caller_breakpoint
	= set_momentary_breakpoint (caller_arch, sal2, caller_frame_id,
				    bp_until);
      breakpoints.emplace_back (caller_breakpoint.release ());

      /* A longjmp out of the frame stops too.  */
      set_longjmp_breakpoint (tp, stack_frame_id);
      // Built in place, because a temporary would delete the new longjmp breakpoints in its own
      // destructor.
      lj_deleter.emplace (thread);
    }

  /* In any frame with "advance", in this one (or its caller) with
     "until".  */
  struct frame_id stop_frame_id = anywhere ? null_frame_id : stack_frame_id;

  // One location can resolve to several addresses, and each gets its own breakpoint; whichever is
  // reached first ends the command.
  for (symtab_and_line &sal : sals)
    {
      resolve_sal_pc (&sal);

      breakpoint_up location_breakpoint
	= set_momentary_breakpoint (frame_arch, sal, stop_frame_id, bp_until);
      breakpoints.emplace_back (location_breakpoint.release ());
    }

  // Must be in place before the thread is resumed, since it decides about the stop and cleans up
  // afterwards.
  tp->set_thread_fsm
    (std::unique_ptr<thread_fsm>
     (new until_break_fsm (command_interp (), tp->global_num,
			   std::move (breakpoints))));

  // From here on clean_up deletes the longjmp breakpoints. Without the release they would vanish
  // when this function returns; released earlier, they would be left behind by an error.
  if (lj_deleter)
    lj_deleter->release ();

  proceed (-1, VORN_SIGNAL_DEFAULT);
}
