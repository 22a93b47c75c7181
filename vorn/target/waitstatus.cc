// Wait statuses: their payloads by kind and their text.

#include "vorn/defs.h"
#include "vorn/target/waitstatus.h"

#include "vornsupport/print-utils.h"

// The kind stored in a wait status decides which member of its value union is live. Setters and
// assignments first go through reset, which frees an owned exec path and leaves the kind at
// IGNORE, and then store the new kind and payload. Accessors assert a matching kind before they
// read the union. The remaining functions turn kinds, whole statuses and wait options into text.
const char *
target_waitkind_str (enum target_waitkind kind)
{
  // Indexed by the enum value, so the order must follow target_waitkind: entry 6 is "EXECD" and 15
  // is the last valid index.
  static const char *const names[] = {
    "EXITED", "STOPPED", "SIGNALLED", "LOADED", "FORKED", "VFORKED",
    "EXECD", "VFORK_DONE", "SYSCALL_ENTRY", "SYSCALL_RETURN", "SPURIOUS",
    "IGNORE", "NO_HISTORY", "NO_RESUMED", "THREAD_CREATED", "THREAD_EXITED",
  };
  // The unsigned cast lets one comparison cover both ends: -1 becomes a huge value and is rejected
  // just as 16 is.
  if ((unsigned) kind >= sizeof (names) / sizeof (names[0]))
    internal_error (_("%s: invalid target_waitkind value: %d"), __func__,
		    (int) kind);
  return names[kind];
}

// Only an EXECD status holds heap memory, so the kind is tested before it is overwritten. A second
// call frees nothing, because the first one left IGNORE behind.
void
target_waitstatus::reset ()
{
  if (m_kind == TARGET_WAITKIND_EXECD)
    xfree (m_value.execd_pathname);
  m_kind = TARGET_WAITKIND_IGNORE;
  m_value.execd_pathname = nullptr;
}

target_waitstatus &
target_waitstatus::operator= (const target_waitstatus &other)
{
  // Without this test, reset would free the path that is about to be copied.
  if (this == &other)
    return *this;
  reset ();
  m_kind = other.m_kind;
  // This copies the union as it is, pointer included. An EXECD status then needs its own
  // duplicate, or two destructors would free the same path.
  m_value = other.m_value;
  if (m_kind == TARGET_WAITKIND_EXECD)
    m_value.execd_pathname = xstrdup (other.m_value.execd_pathname);
  return *this;
}

target_waitstatus &
target_waitstatus::operator= (target_waitstatus &&other)
{
  if (this == &other)
    return *this;
  // Frees a path this status held before; the assignments below would otherwise overwrite the only
  // pointer to it.
  reset ();
  m_kind = other.m_kind;
  m_value = other.m_value;
  /* The path moves with the status.  */
  other.m_kind = TARGET_WAITKIND_IGNORE;
  other.m_value.execd_pathname = nullptr;
  return *this;
}

// KIND and FIELD must agree with the accessor that reads them, since only the kind records which
// union member is live.
#define WAITSTATUS_SETTER(NAME, KIND, TYPE, FIELD)		\
  target_waitstatus &						\
  target_waitstatus::NAME (TYPE v)				\
  {								\
    reset ();							\
    m_kind = KIND;						\
    m_value.FIELD = v;						\
    return *this;						\
  }

#define WAITSTATUS_SETTER0(NAME, KIND)				\
  target_waitstatus &						\
  target_waitstatus::NAME ()					\
  {								\
    reset ();							\
    m_kind = KIND;						\
    return *this;						\
  }

WAITSTATUS_SETTER (set_exited, TARGET_WAITKIND_EXITED, int, exit_status)
WAITSTATUS_SETTER (set_stopped, TARGET_WAITKIND_STOPPED, enum vorn_signal, sig)
WAITSTATUS_SETTER (set_signalled, TARGET_WAITKIND_SIGNALLED, enum vorn_signal,
		   sig)
WAITSTATUS_SETTER (set_forked, TARGET_WAITKIND_FORKED, ptid_t, child_ptid)
WAITSTATUS_SETTER (set_vforked, TARGET_WAITKIND_VFORKED, ptid_t, child_ptid)
WAITSTATUS_SETTER (set_syscall_entry, TARGET_WAITKIND_SYSCALL_ENTRY, int,
		   syscall_number)
WAITSTATUS_SETTER (set_syscall_return, TARGET_WAITKIND_SYSCALL_RETURN, int,
		   syscall_number)
WAITSTATUS_SETTER (set_thread_exited, TARGET_WAITKIND_THREAD_EXITED, int,
		   exit_status)
WAITSTATUS_SETTER0 (set_loaded, TARGET_WAITKIND_LOADED)
WAITSTATUS_SETTER0 (set_vfork_done, TARGET_WAITKIND_VFORK_DONE)
WAITSTATUS_SETTER0 (set_spurious, TARGET_WAITKIND_SPURIOUS)
WAITSTATUS_SETTER0 (set_ignore, TARGET_WAITKIND_IGNORE)
WAITSTATUS_SETTER0 (set_no_history, TARGET_WAITKIND_NO_HISTORY)
WAITSTATUS_SETTER0 (set_no_resumed, TARGET_WAITKIND_NO_RESUMED)
WAITSTATUS_SETTER0 (set_thread_created, TARGET_WAITKIND_THREAD_CREATED)

target_waitstatus &
target_waitstatus::set_execd (vorn::unique_xmalloc_ptr<char> pathname)
{
  reset ();
  m_kind = TARGET_WAITKIND_EXECD;
  // The unique pointer gives up ownership here; from now on reset is what frees the path.
  m_value.execd_pathname = pathname.release ();
  return *this;
}

int
target_waitstatus::exit_status () const
{
  vorn_assert (m_kind == TARGET_WAITKIND_EXITED
	       || m_kind == TARGET_WAITKIND_THREAD_EXITED);
  return m_value.exit_status;
}

enum vorn_signal
target_waitstatus::sig () const
{
  vorn_assert (m_kind == TARGET_WAITKIND_STOPPED
	       || m_kind == TARGET_WAITKIND_SIGNALLED);
  return m_value.sig;
}

ptid_t
target_waitstatus::child_ptid () const
{
  vorn_assert (m_kind == TARGET_WAITKIND_FORKED
	       || m_kind == TARGET_WAITKIND_VFORKED);
  return m_value.child_ptid;
}

// The status keeps ownership, so the pointer must not be used after a later setter call, an
// assignment to the status or its destruction.
const char *
target_waitstatus::execd_pathname () const
{
  vorn_assert (m_kind == TARGET_WAITKIND_EXECD);
  return m_value.execd_pathname;
}

int
target_waitstatus::syscall_number () const
{
  vorn_assert (m_kind == TARGET_WAITKIND_SYSCALL_ENTRY
	       || m_kind == TARGET_WAITKIND_SYSCALL_RETURN);
  return m_value.syscall_number;
}

std::string
target_waitstatus::to_string () const
{
  // An exit with code 3 gives "status->kind = EXITED, exit_status = 3".
  std::string str = string_printf ("status->kind = %s",
				   target_waitkind_str (m_kind));
  switch (m_kind)
    {
    case TARGET_WAITKIND_EXITED:
    case TARGET_WAITKIND_THREAD_EXITED:
      string_appendf (str, ", exit_status = %d", m_value.exit_status);
      break;
    case TARGET_WAITKIND_STOPPED:
    case TARGET_WAITKIND_SIGNALLED:
      string_appendf (str, ", sig = %s",
		      vorn_signal_to_symbol_string (m_value.sig));
      break;
    case TARGET_WAITKIND_FORKED:
    case TARGET_WAITKIND_VFORKED:
      string_appendf (str, ", child_ptid = %s",
		      m_value.child_ptid.to_string ().c_str ());
      break;
    case TARGET_WAITKIND_EXECD:
      string_appendf (str, ", execd_pathname = %s", m_value.execd_pathname);
      break;
    default:
      break;
    }
  return str;
}

std::string
target_options_to_string (target_wait_flags options)
{
  std::string ret;
  auto add = [&] (const char *elem)
    {
      if (!ret.empty ())
	ret += ", ";
      ret += elem;
    };
  if ((options & TARGET_WNOHANG) != 0)
    {
      add ("TARGET_WNOHANG");
      options &= ~TARGET_WNOHANG;
    }
  if (options != 0)
    add ("unknown???");
  return ret;
}
