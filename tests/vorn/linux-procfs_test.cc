// What /proc tells the native target: process states, signal sets, thread
// and executable names, wait-status texts, and why an attach fails (on a
// zombie and a process traced by another).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/vorn/inferior_harness.h"
#include "vorn/defs.h"
#include "vorn/nat/linux-procfs.h"
#include "vorn/nat/linux-ptrace.h"
#include "vorn/nat/linux-waitpid.h"

namespace {

// The newline is part of the match: "T (stopped)\n" gives PROC_STATE_STOPPED, while the same text
// without its newline falls back to PROC_STATE_TRACING_STOP, as does a bare "T\n".
TEST (LinuxProcfs, StateText)
{
  struct Case
  {
    const char *text;
    enum proc_state state;
  } cases[] = {
    { "T (stopped)\n", PROC_STATE_STOPPED },
    { "T (tracing stop)\n", PROC_STATE_TRACING_STOP },
    { "T (stopped)", PROC_STATE_TRACING_STOP },
    { "T\n", PROC_STATE_TRACING_STOP },
    { "t (tracing stop)\n", PROC_STATE_TRACING_STOP },
    { "X (dead)\n", PROC_STATE_DEAD },
    { "Z (zombie)\n", PROC_STATE_ZOMBIE },
    { "S (sleeping)\n", PROC_STATE_UNKNOWN },
    { "R (running)\n", PROC_STATE_UNKNOWN },
  };
  for (const Case &c : cases)
    EXPECT_EQ (linux_proc_parse_state (c.text), c.state) << c.text;
}

// The mask is hexadecimal with signal N at bit N-1. 0x1000 is bit 12, so signal 13; a lone "a" is
// binary 1010, bits 1 and 3, so signals 2 and 4. An empty mask adds nothing.
TEST (LinuxProcfs, SignalSetLines)
{
  struct Case
  {
    const char *line;
    std::vector<int> signals;
  } cases[] = {
    { "SigPnd:\t0000000000000002\n", { 2 } },
    { "SigPnd:\t0000000000000001\n", { 1 } },
    { "SigBlk:\t8000000000000000\n", { 64 } },
    { "SigIgn:\t0000000000001000\n", { 13 } },
    { "SigPnd:\t0000000000000000\n", {} },
    { "SigPnd:\ta\n", { 2, 4 } },
    { "SigPnd:\t\n", {} },
  };
  for (const Case &c : cases)
    {
      sigset_t set;
      // The loop below checks 64 signal numbers, so a bit left over from uninitialized memory
      // would count as a wrong result.
      sigemptyset (&set);
      add_line_to_sigset (c.line, &set);
      for (int sig = 1; sig <= 64; sig++)
	{
	  bool expected = std::find (c.signals.begin (), c.signals.end (),
				     sig) != c.signals.end ();
	  EXPECT_EQ (sigismember (&set, sig) == 1, expected)
	    << c.line << " signal " << sig;
	}
    }

  // In turn: an upper-case digit, a missing newline, a letter that is no hex digit, and a blank
  // where the tab belongs.
  for (const char *bad : { "SigPnd:\t000000000000000A\n",
			   "SigPnd:\t0000000000000002",
			   "SigPnd:\t00000000000000g2\n",
			   "SigPnd: 2\n" })
    {
      sigset_t set;
      sigemptyset (&set);
      try
	{
	  add_line_to_sigset (bad, &set);
	  // Reached only if nothing was thrown; the failure is recorded and the remaining lines are
	  // still tried.
	  ADD_FAILURE () << "accepted " << bad;
	}
      catch (const vorn_exception_error &e)
	{
	  EXPECT_EQ (std::string (e.what ()),
		     std::string ("Could not parse signal set: ") + bad);
	}
    }
}

TEST (LinuxProcfs, OwnProcess)
{
  EXPECT_EQ (linux_proc_get_tgid (getpid ()), getpid ());
  EXPECT_TRUE (linux_proc_task_list_dir_exists (getpid ()));
  EXPECT_FALSE (linux_proc_pid_is_gone (getpid ()));

  // Fifteen characters and the terminator fill the 16 bytes that Linux keeps for a thread name, so
  // this is the longest name that is not cut.
  char name[16] = "exactly15chars_";
  ASSERT_EQ (strlen (name), 15u);
  char old[17] = {};
  prctl (PR_GET_NAME, old);
  prctl (PR_SET_NAME, name);
  const char *got = linux_proc_tid_get_name (ptid_t (getpid ()));
  // The old name goes back before the first check, since a failing ASSERT returns at once and
  // would leave the process renamed.
  prctl (PR_SET_NAME, old);
  ASSERT_NE (got, nullptr);
  EXPECT_STREQ (got, name);

  std::string exe = linux_proc_pid_to_exec_file (getpid ());
  char self[4096];
  ssize_t len = readlink ("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT (len, 0);
  // readlink writes no terminator, which is why one byte of the buffer was held back.
  self[len] = '\0';
  EXPECT_EQ (exe, self);

  sigset_t pending, blocked, ignored, mask;
  sigemptyset (&mask);
  sigaddset (&mask, SIGUSR2);
  sigprocmask (SIG_BLOCK, &mask, nullptr);
  // SIGUSR2 must be blocked by now: its default action would end the test process instead of
  // leaving the signal pending.
  raise (SIGUSR2);
  linux_proc_pending_signals (getpid (), &pending, &blocked, &ignored);
  EXPECT_TRUE (sigismember (&pending, SIGUSR2));
  EXPECT_TRUE (sigismember (&blocked, SIGUSR2));
  /* Take the signal back before unblocking it.  */
  int sig;
  sigwait (&mask, &sig);
  sigprocmask (SIG_UNBLOCK, &mask, nullptr);
}

TEST (LinuxProcfs, MissingProcess)
{
  /* Above the kernel's largest pid.  */
  const int pid = 99999999;
  EXPECT_STREQ (linux_proc_pid_to_exec_file (pid), "/proc/99999999/exe");
  EXPECT_TRUE (linux_proc_pid_is_gone (pid));
  EXPECT_EQ (linux_proc_get_tracerpid_nowarn (pid), -1);
  EXPECT_EQ (linux_proc_tid_get_name (ptid_t (pid)), nullptr);
  EXPECT_EQ (linux_ptrace_attach_fail_reason (pid), "");
}

// An exit code sits in bits 8 to 15, so exit 3 is 0x300; a stop puts the signal there over a low
// byte of 0x7f. Bit 0x80 on SIGTRAP marks a system call stop and must not spoil the signal's name.
TEST (LinuxWaitpid, StatusTexts)
{
  struct Case
  {
    int status;
    const char *text;
  } cases[] = {
    { W_EXITCODE (3, 0), "3 (exited)" },
    { W_EXITCODE (0, 0), "0 (exited)" },
    { W_EXITCODE (0, SIGKILL), "SIGKILL - Killed (terminated)" },
    { W_STOPCODE (SIGTRAP), "SIGTRAP - Trace/breakpoint trap (stopped)" },
    { W_STOPCODE (SIGTRAP | 0x80),
      "SIGTRAP - Trace/breakpoint trap (stopped at syscall)" },
    { W_STOPCODE (SIGSTOP), "SIGSTOP - Stopped (signal) (stopped)" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (status_to_str (c.status), c.text);
}

class AttachFailTest : public inferior_harness::InferiorTest
{
};

TEST_F (AttachFailTest, ZombieAndTracedReasons)
{
  /* A zombie: a child that exited and is not reaped yet.  */
  pid_t zombie = fork ();
  if (zombie == 0)
    _exit (0);
  ASSERT_GT (zombie, 0);
  // Polls for at most 500 times 2 ms, about a second. The child stays a zombie because nothing
  // waits for it until the reason has been checked.
  for (int i = 0; i < 500 && !linux_proc_pid_is_zombie_nowarn (zombie); i++)
    usleep (2000);
  EXPECT_EQ (linux_ptrace_attach_fail_reason (zombie),
	     string_printf ("process %d is a zombie - the process has "
			    "already terminated", zombie));
  waitpid (zombie, nullptr, 0);

  /* A process traced by its parent.  */
  int ready[2];
  // The tracee is a grandchild, so its pid has to come back through this pipe.
  ASSERT_EQ (pipe (ready), 0);
  pid_t tracer = fork ();
  if (tracer == 0)
    {
      pid_t tracee = fork ();
      if (tracee == 0)
	{
	  // Makes the parent the tracer; the SIGSTOP then holds the process, as the tracer never
	  // resumes it.
	  ptrace (PTRACE_TRACEME, 0, nullptr, nullptr);
	  raise (SIGSTOP);
	  _exit (0);
	}
      int status;
      // Waiting for the stop first means the pid is sent only once tracing is in place.
      waitpid (tracee, &status, 0);
      if (write (ready[1], &tracee, sizeof tracee) != sizeof tracee)
	_exit (1);
      // The tracer has to stay alive, because its exit would end the tracing that the checks look
      // for.
      for (;;)
	pause ();
    }
  pid_t tracee;
  ASSERT_EQ (read (ready[0], &tracee, sizeof tracee),
	     (ssize_t) sizeof tracee);
  EXPECT_EQ (linux_ptrace_attach_fail_reason (tracee),
	     string_printf ("process %d is already traced by process %d",
			    tracee, tracer));
  EXPECT_EQ (linux_ptrace_attach_fail_reason_string (ptid_t (tracee, tracee),
						     EPERM),
	     string_printf ("Operation not permitted (1), process %d is "
			    "already traced by process %d", tracee, tracer));
  close (ready[0]);
  close (ready[1]);

  /* The tracee is ours again once its tracer is gone.  */
  kill (tracee, SIGKILL);
  kill (tracer, SIGKILL);
  waitpid (tracer, nullptr, 0);
  // waitpid returns 0 only while a child of ours is still running; once it is reaped, or if it is
  // not our child, the loop ends. The limit is about two seconds.
  for (int i = 0; i < 1000 && waitpid (tracee, nullptr, WNOHANG) == 0; i++)
    usleep (2000);
}

TEST_F (AttachFailTest, PtraceOptionsProbe)
{
  linux_check_ptrace_features ();
  EXPECT_EQ (supported_ptrace_options & 0x3f, 0x3f);
  /* The kernel here has the exit-kill option.  */
  EXPECT_NE (supported_ptrace_options & VORN_PTRACE_O_EXITKILL, 0);
}

} // namespace
