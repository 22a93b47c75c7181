// The scratch buffers of displaced stepping: choosing a free one, saving
// its contents, copying the instruction there and, when the step is done,
// restoring the buffer and fixing up the thread's registers.

#include "vorn/defs.h"
#include "vorn/displaced-stepping.h"

#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/scope-exit.h"

bool debug_displaced = false;

static void
show_debug_displaced (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("Displace stepping debugging is %s.\n"), value);
}

std::string
displaced_step_dump_bytes (const vorn_byte *buf, size_t len)
{
  std::string ret;

  for (size_t i = 0; i < len; i++)
    {
      if (i == 0)
	ret += string_printf ("%02x", buf[i]);
      else
	ret += string_printf (" %02x", buf[i]);
    }

  return ret;
}

/* Write memory as PTID sees it.  */

static void
write_memory_ptid (ptid_t ptid, CORE_ADDR memaddr, const vorn_byte *myaddr,
		   int len)
{
  scoped_restore save_inferior_ptid = make_scoped_restore (&inferior_ptid);

  inferior_ptid = ptid;
  write_memory (memaddr, myaddr, len);
}

displaced_step_prepare_status
displaced_step_buffers::prepare (thread_info *thread, CORE_ADDR &displaced_pc)
{
  vorn_assert (!thread->displaced_step_state.in_progress ());

  for (const displaced_step_buffer &buf : m_buffers)
    vorn_assert (buf.current_thread != thread);

  regcache *regcache = get_thread_regcache (thread);
  const address_space *aspace = regcache->aspace ();
  struct vornarch *arch = regcache->arch ();
  ULONGEST len = vornarch_max_insn_length (arch);

  /* A buffer is usable when it is free and no breakpoint sits in it.  */
  displaced_step_prepare_status fail_status
    = DISPLACED_STEP_PREPARE_STATUS_CANT;
  displaced_step_buffer *buffer = nullptr;

  for (displaced_step_buffer &candidate : m_buffers)
    {
      bool bp_in_range = breakpoint_in_range_p (aspace, candidate.addr, len);
      bool is_free = candidate.current_thread == nullptr;

      if (!bp_in_range)
	{
	  if (is_free)
	    {
	      buffer = &candidate;
	      break;
	    }
	  else
	    {
	      /* It frees up once its step is done.  */
	      fail_status = DISPLACED_STEP_PREPARE_STATUS_UNAVAILABLE;
	    }
	}
      else
	displaced_debug_printf ("breakpoint set in displaced stepping "
				"buffer at %s, can't use.",
				paddress (arch, candidate.addr));
    }

  if (buffer == nullptr)
    return fail_status;

  displaced_debug_printf ("selected buffer at %s",
			  paddress (arch, buffer->addr));

  buffer->original_pc = regcache_read_pc (regcache);
  displaced_pc = buffer->addr;

  buffer->saved_copy.resize (len);

  int status = target_read_memory (buffer->addr, buffer->saved_copy.data (),
				   len);
  if (status != 0)
    throw_error (MEMORY_ERROR,
		 _("Error accessing memory address %s (%s) for "
		   "displaced-stepping scratch space."),
		 paddress (arch, buffer->addr), safe_strerror (status));

  displaced_debug_printf ("saved %s: %s",
			  paddress (arch, buffer->addr),
			  displaced_step_dump_bytes
			    (buffer->saved_copy.data (), len).c_str ());

  displaced_step_copy_insn_closure_up copy_insn_closure
    = vornarch_displaced_step_copy_insn (arch, buffer->original_pc,
					 buffer->addr, regcache);

  /* The architecture does not want to displace this instruction.  */
  if (copy_insn_closure == nullptr)
    return DISPLACED_STEP_PREPARE_STATUS_CANT;

  buffer->current_thread = thread;
  buffer->copy_insn_closure = std::move (copy_insn_closure);

  /* A failed write releases the buffer again.  */
  try
    {
      regcache_write_pc (regcache, buffer->addr);
    }
  catch (const vorn_exception &)
    {
      buffer->current_thread = nullptr;
      buffer->copy_insn_closure.reset ();
      throw;
    }

  thread->inf->displaced_step_state.unavailable = true;
  for (const displaced_step_buffer &candidate : m_buffers)
    if (candidate.current_thread == nullptr)
      {
	thread->inf->displaced_step_state.unavailable = false;
	break;
      }

  return DISPLACED_STEP_PREPARE_STATUS_OK;
}

displaced_step_finish_status
displaced_step_buffers::finish (struct vornarch *arch, thread_info *thread,
				vorn_signal sig)
{
  vorn_assert (thread->displaced_step_state.in_progress ());

  displaced_step_buffer *buffer = nullptr;
  for (displaced_step_buffer &candidate : m_buffers)
    if (candidate.current_thread == thread)
      {
	buffer = &candidate;
	break;
      }

  vorn_assert (buffer != nullptr);
  vorn_assert (buffer->copy_insn_closure != nullptr);

  /* Destroyed when this ends, also on error.  */
  displaced_step_copy_insn_closure_up copy_insn_closure
    = std::move (buffer->copy_insn_closure);

  /* Free before anything that can fail.  */
  buffer->current_thread = nullptr;
  thread->inf->displaced_step_state.unavailable = false;

  ULONGEST len = vornarch_max_insn_length (arch);

  write_memory_ptid (thread->ptid, buffer->addr,
		     buffer->saved_copy.data (), len);

  displaced_debug_printf ("restored %s %s",
			  thread->ptid.to_string ().c_str (),
			  paddress (arch, buffer->addr));

  regcache *rc = get_thread_regcache (thread);

  bool instruction_executed_successfully
    = (sig == VORN_SIGNAL_TRAP
       && !(target_stopped_by_watchpoint ()
	    && (vornarch_have_nonsteppable_watchpoint (arch)
		|| target_have_steppable_watchpoint ())));

  if (instruction_executed_successfully)
    {
      vornarch_displaced_step_fixup (arch, copy_insn_closure.get (),
				     buffer->original_pc, buffer->addr, rc);
      return DISPLACED_STEP_FINISH_STATUS_OK;
    }
  else
    {
      /* Back into the program's own code, as far as the copy got.  */
      CORE_ADDR pc = regcache_read_pc (rc);
      pc = buffer->original_pc + (pc - buffer->addr);
      regcache_write_pc (rc, pc);
      return DISPLACED_STEP_FINISH_STATUS_NOT_EXECUTED;
    }
}

const displaced_step_copy_insn_closure *
displaced_step_buffers::copy_insn_closure_by_addr (CORE_ADDR addr)
{
  for (const displaced_step_buffer &buffer : m_buffers)
    {
      if (addr == buffer.addr)
	{
	  vorn_assert (buffer.copy_insn_closure.get () != nullptr);
	  return buffer.copy_insn_closure.get ();
	}
    }

  return nullptr;
}

void
displaced_step_buffers::restore_in_ptid (ptid_t ptid)
{
  for (const displaced_step_buffer &buffer : m_buffers)
    {
      if (buffer.current_thread == nullptr)
	continue;

      regcache *regcache = get_thread_regcache (buffer.current_thread);
      struct vornarch *arch = regcache->arch ();
      ULONGEST len = vornarch_max_insn_length (arch);

      write_memory_ptid (ptid, buffer.addr, buffer.saved_copy.data (), len);

      displaced_debug_printf ("restored in ptid %s %s",
			      ptid.to_string ().c_str (),
			      paddress (arch, buffer.addr));
    }
}

void _initialize_displaced_stepping ();
void
_initialize_displaced_stepping ()
{
  add_setshow_boolean_cmd ("displaced", class_maintenance,
			   &debug_displaced, _("\
Set displaced stepping debugging."), _("\
Show displaced stepping debugging."), _("\
When non-zero, displaced stepping specific debugging is enabled."),
			   nullptr,
			   show_debug_displaced,
			   &setdebuglist, &showdebuglist);
}
