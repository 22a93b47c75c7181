// The dummy target: no execution, no memory, and the terminal always
// belongs to the debugger.

#include "vorn/defs.h"
#include "vorn/target.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/thread.h"
#include "vorn/utils.h"

ptid_t inferior_ptid;

target_terminal::terminal_state target_terminal::m_terminal_state
  = target_terminal::is_ours_state;

target_terminal::scoped_restore_terminal_state::~scoped_restore_terminal_state ()
{
  switch (m_state)
    {
    case is_ours_state:
      target_terminal::ours ();
      break;
    case is_ours_for_output_state:
      target_terminal::ours_for_output ();
      break;
    case is_inferior_state:
      target_terminal::restore_inferior ();
      break;
    }
}

void
target_terminal::ours ()
{
  m_terminal_state = is_ours_state;
}

void
target_terminal::ours_for_output ()
{
  /* Only an inferior that owns the terminal lends it for output.  */
  if (m_terminal_state == is_inferior_state)
    m_terminal_state = is_ours_for_output_state;
}

void
target_terminal::restore_inferior ()
{
  if (m_terminal_state == is_ours_for_output_state)
    m_terminal_state = is_inferior_state;
}

bool
target_supports_terminal_ours ()
{
  return false;
}

void
target_pass_ctrlc ()
{
}

void
target_log_command (const char *p)
{
}

void
target_dcache_invalidate ()
{
}

bool
target_is_async_p ()
{
  return false;
}

void
target_async (bool enable)
{
}

bool
target_has_execution (inferior *inf)
{
  return false;
}

void
target_detach (inferior *inf, int from_tty)
{
  noprocess ();
}

void
target_kill ()
{
  noprocess ();
}

std::string
target_pid_to_str (ptid_t ptid)
{
  return "process " + std::to_string (ptid.pid ());
}

thread_info *
inferior_thread ()
{
  /* No target creates threads yet.  */
  internal_error (_("%s: no current thread"), __func__);
}

thread_info *
any_thread_of_inferior (inferior *inf)
{
  return nullptr;
}

void
switch_to_thread (thread_info *thr)
{
}

void
noprocess ()
{
  error (_("You can't do that without a process to debug."));
}

const std::vector<target_section> *
target_get_section_table ()
{
  /* Only the dummy target exists, which maps no sections.  */
  return nullptr;
}

/* Memory.  */

/* The target below all others: it maps nothing, so every transfer fails
   with an input/output error.  */
class dummy_target final : public target_ops
{
public:
  enum strata stratum () const override { return dummy_stratum; }

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex, vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override
  {
    *xfered_len = 0;
    return TARGET_XFER_E_IO;
  }
};

static dummy_target the_dummy_target;

target_ops *
inferior::top_target () const
{
  if (m_target_stack.empty ())
    return &the_dummy_target;
  return m_target_stack.back ();
}

void
inferior::push_target (target_ops *target)
{
  m_target_stack.push_back (target);
}

void
inferior::unpush_target (target_ops *target)
{
  auto it = std::find (m_target_stack.begin (), m_target_stack.end (),
		       target);
  if (it != m_target_stack.end ())
    m_target_stack.erase (it);
}

void
inferior::pop_all_targets_above (enum strata stratum)
{
  while (!m_target_stack.empty ()
	 && m_target_stack.back ()->stratum () > stratum)
    m_target_stack.pop_back ();
}

enum target_xfer_status
target_xfer_partial (target_ops *ops, enum target_object object,
		     const char *annex, vorn_byte *readbuf,
		     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
		     ULONGEST *xfered_len)
{
  *xfered_len = 0;
  if (len == 0)
    return TARGET_XFER_EOF;

  enum target_xfer_status status
    = ops->xfer_partial (object, annex, readbuf, writebuf, offset, len,
			 xfered_len);

  /* A target that claims success must have moved something, or the
     callers' loops would not end.  */
  if (status == TARGET_XFER_OK && *xfered_len == 0)
    internal_error (_("target transferred nothing but reported success"));
  vorn_assert (*xfered_len <= len);
  return status;
}

/* Transfer LEN bytes at MEMADDR as a whole; the status of the first
   transfer that failed, or TARGET_XFER_OK.  */

static enum target_xfer_status
target_xfer_memory (vorn_byte *readbuf, const vorn_byte *writebuf,
		    CORE_ADDR memaddr, ULONGEST len, CORE_ADDR *failed_at)
{
  target_ops *ops = current_inferior ()->top_target ();
  ULONGEST done = 0;

  while (done < len)
    {
      ULONGEST xfered = 0;
      enum target_xfer_status status
	= target_xfer_partial (ops, TARGET_OBJECT_MEMORY, nullptr,
			       readbuf != nullptr ? readbuf + done : nullptr,
			       writebuf != nullptr ? writebuf + done : nullptr,
			       memaddr + done, len - done, &xfered);
      if (status != TARGET_XFER_OK)
	{
	  if (failed_at != nullptr)
	    *failed_at = memaddr + done;
	  return status == TARGET_XFER_EOF ? TARGET_XFER_E_IO : status;
	}
      done += xfered;
    }
  return TARGET_XFER_OK;
}

int
target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return 0;
  return (target_xfer_memory (myaddr, nullptr, memaddr, len, nullptr)
	  == TARGET_XFER_OK ? 0 : -1);
}

int
target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return 0;
  return (target_xfer_memory (nullptr, myaddr, memaddr, len, nullptr)
	  == TARGET_XFER_OK ? 0 : EIO);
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

void
read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return;
  CORE_ADDR failed_at = memaddr;
  enum target_xfer_status status
    = target_xfer_memory (myaddr, nullptr, memaddr, len, &failed_at);
  if (status != TARGET_XFER_OK)
    memory_error (status, failed_at);
}

void
write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  if (len <= 0)
    return;
  CORE_ADDR failed_at = memaddr;
  if (target_xfer_memory (nullptr, myaddr, memaddr, len, &failed_at)
      != TARGET_XFER_OK)
    memory_error (TARGET_XFER_E_IO, failed_at);
}

void
write_memory_with_notification (CORE_ADDR memaddr, const vorn_byte *myaddr,
				ssize_t len)
{
  write_memory (memaddr, myaddr, len);
  vorn::observers::memory_changed.notify (memaddr, len, myaddr);
}

int
target_read_string (CORE_ADDR addr, int len, int width,
		    unsigned int fetchlimit,
		    vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
		    int *bytes_read)
{
  vorn_assert (width > 0);

  *bytes_read = 0;

  if (len >= 0)
    {
      /* A known length: one read of what the limit allows.  */
      unsigned int count = std::min ((unsigned int) len, fetchlimit);
      buffer->reset ((vorn_byte *) xmalloc (std::max (1u, count * width)));
      ULONGEST done = 0;
      target_ops *ops = current_inferior ()->top_target ();
      while (done < (ULONGEST) count * width)
	{
	  ULONGEST xfered = 0;
	  enum target_xfer_status status
	    = target_xfer_partial (ops, TARGET_OBJECT_MEMORY, nullptr,
				   buffer->get () + done, nullptr,
				   addr + done, count * width - done,
				   &xfered);
	  if (status != TARGET_XFER_OK)
	    {
	      *bytes_read = done - done % width;
	      return EIO;
	    }
	  done += xfered;
	}
      *bytes_read = done;
      return 0;
    }

  /* Up to a zero character, in chunks of at most 8 characters.  */
  const unsigned int chunk = 8;
  std::vector<vorn_byte> data;
  vorn::byte_vector piece (chunk * width);
  unsigned int read_chars = 0;
  int errcode = 0;

  while (read_chars < fetchlimit)
    {
      unsigned int n = std::min (chunk, fetchlimit - read_chars);
      bool found_zero = false;

      for (unsigned int i = 0; i < n; i++)
	{
	  if (target_read_memory (addr + (CORE_ADDR) read_chars * width,
				  piece.data (), width) != 0)
	    {
	      errcode = EIO;
	      break;
	    }
	  data.insert (data.end (), piece.begin (), piece.begin () + width);
	  read_chars++;
	  if (std::all_of (piece.begin (), piece.begin () + width,
			   [] (vorn_byte b) { return b == 0; }))
	    {
	      found_zero = true;
	      break;
	    }
	}
      if (errcode != 0 || found_zero)
	break;
      QUIT;
    }

  buffer->reset ((vorn_byte *) xmalloc (std::max<size_t> (1, data.size ())));
  if (!data.empty ())
    memcpy (buffer->get (), data.data (), data.size ());
  *bytes_read = data.size ();
  return errcode;
}

bool
target_has_stack ()
{
  return current_inferior ()->top_target ()->has_stack ();
}

bool
target_get_trace_state_variable_value (int num, LONGEST *val)
{
  /* No target collects trace data yet.  */
  return false;
}

/* Whether reads show inserted breakpoints; none are inserted yet.  */
static int show_breakpoints_in_memory;

scoped_restore_tmpl<int>
make_scoped_restore_show_memory_breakpoints (int show)
{
  return make_scoped_restore (&show_breakpoints_in_memory, show);
}
