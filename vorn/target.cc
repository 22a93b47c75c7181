// The target stack with the dummy target at its bottom: memory reads go
// down the stack; without process targets there is no execution and the
// terminal always belongs to the debugger.

#include "vorn/defs.h"
#include "vorn/target.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/cli/cli-style.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/ui-out.h"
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

/* The target at the bottom of every stack: no memory, no files.  */

static const target_info dummy_target_info = {
  "None",
  N_("None"),
  "",
};

struct dummy_target final : public target_ops
{
  const target_info &info () const override { return dummy_target_info; }
  enum strata stratum () const override { return dummy_stratum; }

  enum target_xfer_status xfer_partial
    (enum target_object object, const char *annex, vorn_byte *readbuf,
     const vorn_byte *writebuf, ULONGEST offset, ULONGEST len,
     ULONGEST *xfered_len) override
  {
    return TARGET_XFER_E_IO;
  }

  const target_section_table *get_section_table () override
  {
    return nullptr;
  }
};

static dummy_target the_dummy_target;

const target_info &
target_ops::info () const
{
  static const target_info unnamed = { "unnamed", "Unnamed target", "" };
  return unnamed;
}

enum target_xfer_status
target_ops::xfer_partial (enum target_object object, const char *annex,
			  vorn_byte *readbuf, const vorn_byte *writebuf,
			  ULONGEST offset, ULONGEST len, ULONGEST *xfered_len)
{
  target_ops *beneath = current_inferior ()->find_target_beneath (this);
  return beneath->xfer_partial (object, annex, readbuf, writebuf, offset,
				len, xfered_len);
}

const target_section_table *
target_ops::get_section_table ()
{
  return current_inferior ()->find_target_beneath (this)->get_section_table ();
}

void
target_ops::load (const char *args, int from_tty)
{
  error (_("You can't do that when your target is `%s'"), shortname ());
}

void
target_load (const char *arg, int from_tty)
{
  target_dcache_invalidate ();
  current_inferior_top_target ()->load (arg, from_tty);
}

int
target_write_memory_blocks (const std::vector<memory_write_request> &requests,
			    enum flash_preserve_mode preserve_flash_p,
			    void (*progress_cb) (ULONGEST, void *))
{
  /* No target has flash memory yet: every block is plain memory.  */
  for (const memory_write_request &r : requests)
    {
      progress_cb (0, r.baton);
      if (target_write_memory (r.begin, r.data, r.end - r.begin) != 0)
	return -1;
      progress_cb (r.end - r.begin, r.baton);
    }
  return 0;
}

target_stack::target_stack ()
{
  m_stack[dummy_stratum] = &the_dummy_target;
}

void
target_stack::push (target_ops *target)
{
  m_stack[target->stratum ()] = target;
}

bool
target_stack::unpush (target_ops *target)
{
  enum strata stratum = target->stratum ();
  vorn_assert (stratum != dummy_stratum);
  if (m_stack[stratum] != target)
    return false;
  m_stack[stratum] = nullptr;
  return true;
}

target_ops *
target_stack::top () const
{
  for (int s = debug_stratum; s > dummy_stratum; s--)
    if (m_stack[s] != nullptr)
      return m_stack[s];
  return m_stack[dummy_stratum];
}

target_ops *
target_stack::find_beneath (enum strata stratum) const
{
  for (int s = (int) stratum - 1; s >= dummy_stratum; s--)
    if (m_stack[s] != nullptr)
      return m_stack[s];
  return nullptr;
}

target_ops *
current_inferior_top_target ()
{
  /* Before the first inferior exists only the dummy target does.  */
  inferior *inf = current_inferior ();
  return inf != nullptr ? inf->top_target () : &the_dummy_target;
}

const target_section_table *
target_get_section_table ()
{
  return current_inferior_top_target ()->get_section_table ();
}

/* "target" and its subcommands, one per target kind.  */
static cmd_list_element *targetlist;

void
add_target (const target_info &info, target_open_ftype *open_fn,
	    completer_ftype *completer)
{
  if (targetlist == nullptr)
    add_basic_prefix_cmd ("target", class_run, _("\
Connect to a target machine or process.\n\
The first argument is the type or protocol of the target machine.\n\
Remaining arguments are interpreted by the target protocol.  For more\n\
information on the arguments for a particular protocol, type\n\
`help target ' followed by the protocol name."),
			  &targetlist, 0, &cmdlist);
  cmd_list_element *c = add_cmd (info.shortname, no_class, open_fn, info.doc,
				 &targetlist);
  if (completer != nullptr)
    set_cmd_completer (c, completer);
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

  inferior *inf = current_inferior ();
  for (int s = debug_stratum; s > dummy_stratum; s--)
    {
      target_ops *t = inf->target_at ((enum strata) s);
      if (t == nullptr || !t->has_memory ())
	continue;
      vorn_printf ("%s:\n", t->longname ());
      t->files_info ();
    }
}

void
target_preopen (int from_tty)
{
  /* Without process targets there is nothing to kill or detach.  */
}

const char *tolvtarget;

bool
target_filesystem_is_local ()
{
  /* Every target that exists so far reads this machine's files.  */
  return true;
}

int
fileio_error_to_host (fileio_error errnum)
{
  switch (errnum)
    {
    case FILEIO_SUCCESS: return 0;
    case FILEIO_EPERM: return EPERM;
    case FILEIO_ENOENT: return ENOENT;
    case FILEIO_EIO: return EIO;
    case FILEIO_EBADF: return EBADF;
    case FILEIO_EACCES: return EACCES;
    case FILEIO_ENOSYS: return ENOSYS;
    }
  return EIO;
}

/* No target reads files remotely yet: file I/O is not supported.  */

int
target_fileio_open (inferior *inf, const char *filename, int flags, int mode,
		    bool warn_if_slow, fileio_error *target_errno)
{
  *target_errno = FILEIO_ENOSYS;
  return -1;
}

int
target_fileio_pread (int fd, vorn_byte *read_buf, int len, ULONGEST offset,
		     fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

int
target_fileio_fstat (int fd, struct stat *sb, fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

int
target_fileio_close (int fd, fileio_error *target_errno)
{
  *target_errno = FILEIO_EBADF;
  return -1;
}

const char *
target_pid_to_exec_file (int pid)
{
  return nullptr;
}

/* Memory, through the current inferior's target stack.  */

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
  target_ops *ops = current_inferior_top_target ();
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
      target_ops *ops = current_inferior_top_target ();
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
  return current_inferior_top_target ()->has_stack ();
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

CORE_ADDR
target_translate_tls_address (struct objfile *objfile, CORE_ADDR offset)
{
  /* Finding a thread's copy needs a live thread.  */
  error (_("Cannot access thread-local variables on this target"));
}

bool
target_supports_memory_tagging ()
{
  return false;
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
}
