// The dummy target: no execution, no memory, and the terminal always
// belongs to the debugger.

#include "vorn/defs.h"
#include "vorn/target.h"

#include <cerrno>

#include "vorn/arch-utils.h"
#include "vorn/inferior.h"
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

/* Memory.  The dummy target maps nothing: every read and write of a byte
   fails.  */

int
target_read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  return len == 0 ? 0 : -1;
}

int
target_write_memory (CORE_ADDR memaddr, const vorn_byte *myaddr, ssize_t len)
{
  return len == 0 ? 0 : EIO;
}

void
memory_error (CORE_ADDR memaddr)
{
  throw_error (MEMORY_ERROR, _("Cannot access memory at address %s"),
	       paddress (target_vornarch (), memaddr));
}

void
read_memory (CORE_ADDR memaddr, vorn_byte *myaddr, ssize_t len)
{
  if (target_read_memory (memaddr, myaddr, len) != 0)
    memory_error (memaddr);
}

/* Whether reads show inserted breakpoints; none are inserted yet.  */
static int show_breakpoints_in_memory;

scoped_restore_tmpl<int>
make_scoped_restore_show_memory_breakpoints (int show)
{
  return make_scoped_restore (&show_breakpoints_in_memory, show);
}
