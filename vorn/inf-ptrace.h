// A plain ptrace native target for one single-threaded process: creation,
// attach, detach, kill, resume, wait and word-wise memory access, and the
// event pipe through which asynchronous native targets wake the event
// loop.
#pragma once

#include "vorn/inf-child.h"
#include "vornsupport/event-pipe.h"

class inf_ptrace_target : public inf_child_target
{
public:
  ~inf_ptrace_target () override = 0;

  void close () override;

  void attach (const char *args, int from_tty) override;
  void detach (inferior *inf, int from_tty) override;

  void resume (ptid_t scope_ptid, int step, enum vorn_signal signo)
    override;
  ptid_t wait (ptid_t ptid, struct target_waitstatus *ourstatus,
	       target_wait_flags options) override;

  void files_info () override;

  void kill () override;

  void create_inferior (const char *exec_file, const std::string &allargs,
			char **env, int from_tty) override;

  void mourn_inferior () override;

  bool thread_alive (ptid_t ptid) override;

  std::string pid_to_str (ptid_t ptid) override;

  bool is_async_p () override { return m_event_pipe.is_open (); }
  int async_wait_fd () override { return m_event_pipe.event_fd (); }

  enum target_xfer_status xfer_partial (enum target_object object,
					const char *annex,
					vorn_byte *readbuf,
					const vorn_byte *writebuf,
					ULONGEST offset, ULONGEST len,
					ULONGEST *xfered_len) override;

  /* A created process has reached its program.  */
  virtual void post_startup_inferior (ptid_t ptid) = 0;

  /* The event pipe; marking it is safe in a signal handler.  */
  static bool async_file_open () { return m_event_pipe.open_pipe (); }
  static void async_file_close () { m_event_pipe.close_pipe (); }
  static void async_file_flush () { m_event_pipe.flush (); }
  static void async_file_mark () { m_event_pipe.mark (); }
  /* Mark the pipe only when it is open.  */
  static void async_file_mark_if_open ()
  {
    if (m_event_pipe.is_open ())
      m_event_pipe.mark ();
  }

protected:
  /* The inferior is detached: no thread, no process, and the target
     leaves the stack unless opened explicitly.  */
  void detach_success (inferior *inf);

private:
  /* Open while the native target runs asynchronously.  */
  static event_pipe m_event_pipe;
};

/* The id ptrace requests on PTID go to: its LWP, or its process.  */
extern pid_t get_ptrace_pid (ptid_t ptid);

/* In the forked child: ask to be traced by the debugger.  */
extern void inf_ptrace_me ();
