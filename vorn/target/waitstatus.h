// What a target's wait reports: the kind of event with its payload, and
// the flags a wait is called with.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vornsupport/signals.h"

/* What made a thread stop, as far as the target can tell.  */
enum target_stop_reason
{
  TARGET_STOPPED_BY_NO_REASON,
  TARGET_STOPPED_BY_SW_BREAKPOINT,
  TARGET_STOPPED_BY_HW_BREAKPOINT,
  TARGET_STOPPED_BY_WATCHPOINT,
  TARGET_STOPPED_BY_SINGLE_STEP,
};

enum target_waitkind : int
{
  TARGET_WAITKIND_EXITED = 0,
  TARGET_WAITKIND_STOPPED = 1,
  TARGET_WAITKIND_SIGNALLED = 2,
  TARGET_WAITKIND_LOADED = 3,
  TARGET_WAITKIND_FORKED = 4,
  TARGET_WAITKIND_VFORKED = 5,
  TARGET_WAITKIND_EXECD = 6,
  TARGET_WAITKIND_VFORK_DONE = 7,
  TARGET_WAITKIND_SYSCALL_ENTRY = 8,
  TARGET_WAITKIND_SYSCALL_RETURN = 9,
  TARGET_WAITKIND_SPURIOUS = 10,
  TARGET_WAITKIND_IGNORE = 11,
  TARGET_WAITKIND_NO_HISTORY = 12,
  TARGET_WAITKIND_NO_RESUMED = 13,
  TARGET_WAITKIND_THREAD_CREATED = 14,
  TARGET_WAITKIND_THREAD_EXITED = 15,
};

/* The name of KIND ("EXITED", ...).  */
extern const char *target_waitkind_str (enum target_waitkind kind);

/* One event.  An EXECD status owns its path text.  */
struct target_waitstatus
{
  target_waitstatus () = default;
  ~target_waitstatus () { reset (); }
  target_waitstatus (const target_waitstatus &other) { *this = other; }
  target_waitstatus (target_waitstatus &&other) { *this = std::move (other); }
  target_waitstatus &operator= (const target_waitstatus &other);
  target_waitstatus &operator= (target_waitstatus &&other);

  target_waitstatus &set_exited (int exit_status);
  target_waitstatus &set_stopped (enum vorn_signal sig);
  target_waitstatus &set_signalled (enum vorn_signal sig);
  target_waitstatus &set_loaded ();
  target_waitstatus &set_forked (ptid_t child_ptid);
  target_waitstatus &set_vforked (ptid_t child_ptid);
  target_waitstatus &set_execd (vorn::unique_xmalloc_ptr<char> pathname);
  target_waitstatus &set_vfork_done ();
  target_waitstatus &set_syscall_entry (int syscall_number);
  target_waitstatus &set_syscall_return (int syscall_number);
  target_waitstatus &set_spurious ();
  target_waitstatus &set_ignore ();
  target_waitstatus &set_no_history ();
  target_waitstatus &set_no_resumed ();
  target_waitstatus &set_thread_created ();
  target_waitstatus &set_thread_exited (int exit_status);

  enum target_waitkind kind () const { return m_kind; }

  int exit_status () const;
  enum vorn_signal sig () const;
  ptid_t child_ptid () const;
  const char *execd_pathname () const;
  int syscall_number () const;

  /* "status->kind = ..." with the payload.  */
  std::string to_string () const;

private:
  void reset ();

  enum target_waitkind m_kind = TARGET_WAITKIND_IGNORE;
  union
  {
    int exit_status;
    enum vorn_signal sig;
    ptid_t child_ptid;
    char *execd_pathname;
    int syscall_number;
  } m_value {};
};

enum target_wait_flag
{
  TARGET_WNOHANG = 1,
};
typedef int target_wait_flags;

/* "TARGET_WNOHANG" and "unknown???" for any other bits, joined by ", ".  */
extern std::string target_options_to_string (target_wait_flags options);
