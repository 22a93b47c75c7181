// The event loop in poll mode: file handlers on pipes, timers, async
// event handlers and the rotation between sources.

#include "vornsupport/event-loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/vornsupport/hooks-fixture.h"
#include "vornsupport/async-event.h"
#include "vornsupport/event-pipe.h"

namespace {

// A pipe whose read end is registered with the loop; its handler reads
// one byte and records the call.
struct loop_pipe
{
  loop_pipe (const char *name, std::string *log, bool is_ui = false)
    : name (name), log (log)
  {
    int fds[2];
    if (pipe2 (fds, O_NONBLOCK | O_CLOEXEC) != 0)
      abort ();
    rd = fds[0];
    wr = fds[1];
    add_file_handler (rd, handler, this, name, is_ui);
  }

  ~loop_pipe ()
  {
    delete_file_handler (rd);
    close (rd);
    if (wr >= 0)
      close (wr);
  }

  void poke ()
  {
    if (write (wr, "x", 1) != 1)
      abort ();
  }

  static void handler (int error, vorn_client_data data)
  {
    loop_pipe *self = (loop_pipe *) data;
    char c;
    ssize_t n = read (self->rd, &c, 1);
    *self->log += self->name;
    if (error)
      *self->log += "!";
    if (n == 0)
      *self->log += "<eof>";
  }

  std::string name;
  std::string *log;
  int rd, wr;
};

class event_loop_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    log.clear ();
    warning_pre_print = "warning: ";
  }

  void TearDown () override
  {
    debug_event_loop = debug_event_loop_kind::OFF;
    debug_vprintf_hook = nullptr;
    // Leave no event for the next test.
    while (vorn_do_one_event (0) > 0)
      ;
    hooks_fixture::TearDown ();
  }

  static void record_timer (vorn_client_data data)
  {
    log += (const char *) data;
  }

  static inline std::string log;
};

// Must run before anything stays registered.
TEST_F (event_loop_test, no_file_handlers_means_minus_one)
{
  EXPECT_EQ (vorn_do_one_event (-1), -1);
  EXPECT_EQ (vorn_do_one_event (0), 0);
}

TEST_F (event_loop_test, readable_pipe_calls_its_handler_once)
{
  loop_pipe p ("a", &log);
  EXPECT_EQ (vorn_do_one_event (0), 0);
  p.poke ();
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (log, "a");
  EXPECT_EQ (vorn_do_one_event (0), 0);
  EXPECT_EQ (log, "a");
}

TEST_F (event_loop_test, only_one_descriptor_per_call_and_none_starves)
{
  loop_pipe a ("a", &log), b ("b", &log), c ("c", &log);
  for (int i = 0; i < 3; i++)
    {
      a.poke ();
      b.poke ();
      c.poke ();
    }
  for (int i = 0; i < 9; i++)
    EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (vorn_do_one_event (0), 0);
  // Every round of three calls serves each pipe once.
  for (int round = 0; round < 3; round++)
    {
      std::string part = log.substr (round * 3, 3);
      std::sort (part.begin (), part.end ());
      EXPECT_EQ (part, "abc") << log;
    }
}

TEST_F (event_loop_test, updating_a_handler_replaces_its_callback)
{
  loop_pipe p ("a", &log);
  static std::string other;
  other.clear ();
  add_file_handler (p.rd, [] (int, vorn_client_data d) {
		      char c;
		      if (read (*(int *) d, &c, 1) == 1)
			other += "new";
		    }, &p.rd, "a2");
  p.poke ();
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (other, "new");
  EXPECT_EQ (log, "");
}

TEST_F (event_loop_test, deleting_unknown_descriptor_is_ignored)
{
  delete_file_handler (12345);
  loop_pipe p ("a", &log);
  delete_file_handler (p.rd);
  delete_file_handler (p.rd);
  p.poke ();
  EXPECT_EQ (vorn_do_one_event (0), 0);
  // Registered again for the destructor.
  add_file_handler (p.rd, loop_pipe::handler, &p, "a");
}

TEST_F (event_loop_test, hang_up_and_invalid_descriptor)
{
  {
    loop_pipe p ("h", &log);
    close (p.wr);
    p.wr = -1;
    EXPECT_EQ (vorn_do_one_event (0), 1);
    EXPECT_EQ (log, "h<eof>");
    EXPECT_EQ (stderr_text, "");
  }

  log.clear ();
  {
    // A descriptor closed after registration: poll reports it invalid;
    // the callback still runs, with the error flag.
    loop_pipe p ("n", &log);
    int fd = p.rd;
    close (fd);
    EXPECT_EQ (vorn_do_one_event (0), 1);
    EXPECT_EQ (log, "n!");
    EXPECT_EQ (stderr_text, "warning: Invalid or non-`poll'able fd "
			    + std::to_string (fd) + "\n");
    // Keep the destructor from closing a descriptor reused meanwhile.
    p.rd = open ("/dev/null", O_RDONLY | O_CLOEXEC);
    delete_file_handler (fd);
    add_file_handler (p.rd, loop_pipe::handler, &p, "n");
  }
}

TEST_F (event_loop_test, timers_fire_one_per_call_in_order)
{
  loop_pipe keep ("k", &log);
  int t1 = create_timer (0, record_timer, (void *) "1");
  int t2 = create_timer (0, record_timer, (void *) "2");
  int t3 = create_timer (0, record_timer, (void *) "3");
  EXPECT_LT (t1, t2);
  EXPECT_LT (t2, t3);
  delete_timer (t2);
  delete_timer (9999999);

  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (log, "1");
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (log, "13");
  EXPECT_EQ (vorn_do_one_event (0), 0);
}

TEST_F (event_loop_test, later_timer_after_earlier_regardless_of_creation)
{
  loop_pipe keep ("k", &log);
  create_timer (40, record_timer, (void *) "late");
  create_timer (0, record_timer, (void *) "early");
  while (log.size () < 9)
    vorn_do_one_event (-1);
  EXPECT_EQ (log, "earlylate");
}

TEST_F (event_loop_test, blocking_wait_ends_at_the_timer)
{
  loop_pipe keep ("k", &log);
  auto start = std::chrono::steady_clock::now ();
  create_timer (60, record_timer, (void *) "t");

  // The blocking wait times out when the timer is due; the timer fires
  // on a following call.
  int calls = 0;
  while (log.empty ())
    {
      vorn_do_one_event (-1);
      calls++;
    }
  // Not a busy loop.
  EXPECT_LE (calls, 5);
  EXPECT_GE (std::chrono::steady_clock::now () - start,
	     std::chrono::milliseconds (60));
}

TEST_F (event_loop_test, wait_with_time_out_leaves_no_timer_behind)
{
  loop_pipe keep ("k", &log);
  auto start = std::chrono::steady_clock::now ();
  EXPECT_EQ (vorn_do_one_event (20), 0);
  EXPECT_GE (std::chrono::steady_clock::now () - start,
	     std::chrono::milliseconds (20));
  // Its timer is gone: the next calls find nothing.
  EXPECT_EQ (vorn_do_one_event (0), 0);
  EXPECT_EQ (vorn_do_one_event (0), 0);

  // An event before the time-out ends the wait early.
  keep.poke ();
  EXPECT_EQ (vorn_do_one_event (10000), 1);
  EXPECT_EQ (log, "k");
}

TEST_F (event_loop_test, marked_async_event_handler_keeps_running)
{
  static int runs;
  runs = 0;
  async_event_handler *h
    = create_async_event_handler ([] (vorn_client_data) { runs++; },
				  nullptr, "sticky");
  EXPECT_FALSE (async_event_handler_marked (h));
  mark_async_event_handler (h);
  EXPECT_TRUE (async_event_handler_marked (h));

  for (int i = 0; i < 6; i++)
    EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (runs, 6);

  clear_async_event_handler (h);
  EXPECT_EQ (vorn_do_one_event (0), 0);
  EXPECT_EQ (runs, 6);
  delete_async_event_handler (&h);
  EXPECT_EQ (h, nullptr);
}

TEST_F (event_loop_test, first_marked_async_event_handler_runs_first)
{
  static std::string order;
  order.clear ();
  static async_event_handler *h1, *h2;
  h1 = create_async_event_handler ([] (vorn_client_data) {
				     order += "1";
				     clear_async_event_handler (h1);
				   }, nullptr, "one");
  h2 = create_async_event_handler ([] (vorn_client_data) {
				     order += "2";
				     clear_async_event_handler (h2);
				   }, nullptr, "two");
  mark_async_event_handler (h2);
  mark_async_event_handler (h1);
  while (vorn_do_one_event (0) > 0)
    ;
  EXPECT_EQ (order, "12");
  delete_async_event_handler (&h2);
  delete_async_event_handler (&h1);
}

TEST_F (event_loop_test, deleting_foreign_async_handler_is_internal_error)
{
  async_event_handler *h
    = create_async_event_handler ([] (vorn_client_data) {}, nullptr, "h");
  long not_a_handler;
  async_event_handler *bogus = (async_event_handler *) &not_a_handler;
  EXPECT_EQ (internal_error_message ([&] {
	       delete_async_event_handler (&bogus);
	     }),
	     "delete_async_event_handler: Assertion `prev_ptr' failed.");
  delete_async_event_handler (&h);
}

TEST_F (event_loop_test, debug_lines)
{
  static std::string text;
  text.clear ();
  debug_vprintf_hook = [] (const char *fmt, va_list args) {
    string_vappendf (text, fmt, args);
  };

  struct Case
  {
    debug_event_loop_kind kind;
    bool is_ui;
    const char *expected;
  };
  static const Case cases[] = {
    { debug_event_loop_kind::ALL, true,
      "[event-loop] handle_file_event: invoking fd file handler `p`\n" },
    { debug_event_loop_kind::ALL_EXCEPT_UI, false,
      "[event-loop] handle_file_event: invoking fd file handler `p`\n" },
    { debug_event_loop_kind::ALL_EXCEPT_UI, true, "" },
    { debug_event_loop_kind::OFF, false, "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.expected);
      text.clear ();
      loop_pipe p ("p", &log, c.is_ui);
      debug_event_loop = c.kind;
      p.poke ();
      EXPECT_EQ (vorn_do_one_event (0), 1);
      debug_event_loop = debug_event_loop_kind::OFF;
      EXPECT_EQ (text, c.expected);
    }

  text.clear ();
  debug_event_loop = debug_event_loop_kind::ALL;
  async_event_handler *h
    = create_async_event_handler ([] (vorn_client_data) {}, nullptr, "ev");
  mark_async_event_handler (h);
  vorn_do_one_event (0);
  clear_async_event_handler (h);
  debug_event_loop = debug_event_loop_kind::OFF;
  delete_async_event_handler (&h);
  EXPECT_EQ (text,
	     "[event-loop] mark_async_event_handler: marking async event "
	     "handler `ev` (previous state was 0)\n"
	     "[event-loop] check_async_event_handlers: invoking async event "
	     "handler `ev`\n"
	     "[event-loop] clear_async_event_handler: clearing async event "
	     "handler `ev`\n");
}

TEST (event_pipe_test, holds_at_most_one_byte)
{
  event_pipe p;
  EXPECT_FALSE (p.is_open ());
  EXPECT_EQ (p.event_fd (), -1);
  ASSERT_TRUE (p.open_pipe ());
  EXPECT_FALSE (p.open_pipe ());
  EXPECT_NE (fcntl (p.event_fd (), F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_NE (fcntl (p.event_fd (), F_GETFL) & O_NONBLOCK, 0);

  int pending = -1;
  p.mark ();
  p.mark ();
  ASSERT_EQ (ioctl (p.event_fd (), FIONREAD, &pending), 0);
  EXPECT_EQ (pending, 1);
  p.flush ();
  ASSERT_EQ (ioctl (p.event_fd (), FIONREAD, &pending), 0);
  EXPECT_EQ (pending, 0);
  p.flush ();

  p.close_pipe ();
  EXPECT_FALSE (p.is_open ());
  EXPECT_EQ (p.event_fd (), -1);
}

/* Bytes waiting in P's read end.  */

int
pipe_pending (const event_pipe &p)
{
  int pending = -1;
  if (ioctl (p.event_fd (), FIONREAD, &pending) != 0)
    return -1;
  return pending;
}

event_pipe *signal_pipe;

void
mark_signal_pipe (int)
{
  signal_pipe->mark ();
}

// Marks from ordinary code and from a signal handler, flushes and a
// reopened pipe, in every order: the read end is readable exactly when a
// mark came after the last flush.
TEST (event_pipe_test, readable_exactly_after_a_mark)
{
  struct Case
  {
    const char *ops; // m: mark, s: mark from a signal handler, f: flush,
		     // r: close and open again
    bool readable;
  };
  const Case cases[] = {
    { "", false },
    { "m", true },
    { "f", false },
    { "mf", false },
    { "fm", true },
    { "mfm", true },
    { "mmf", false },
    { "mfmf", false },
    { "s", true },
    { "ms", true },
    { "msf", false },
    { "mfs", true },
    { "fs", true },
    { "sfs", true },
    { "mr", false },
    { "mrm", true },
    { "mrf", false },
  };

  struct sigaction action = {};
  struct sigaction old_action;
  action.sa_handler = mark_signal_pipe;
  sigemptyset (&action.sa_mask);
  ASSERT_EQ (sigaction (SIGUSR1, &action, &old_action), 0);

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.ops);
      event_pipe p;
      ASSERT_TRUE (p.open_pipe ());
      signal_pipe = &p;
      for (const char *op = c.ops; *op != '\0'; op++)
	switch (*op)
	  {
	  case 'm':
	    p.mark ();
	    break;
	  case 's':
	    raise (SIGUSR1);
	    break;
	  case 'f':
	    p.flush ();
	    break;
	  case 'r':
	    p.close_pipe ();
	    ASSERT_TRUE (p.open_pipe ());
	    break;
	  }
      int pending = pipe_pending (p);
      EXPECT_EQ (pending > 0, c.readable) << pending << " bytes";
      /* Whatever came before, one flush empties the pipe.  */
      p.flush ();
      EXPECT_EQ (pipe_pending (p), 0);
      signal_pipe = nullptr;
    }

  sigaction (SIGUSR1, &old_action, nullptr);
}

/* A descriptor woken by SIGCHLD the way the native target's is: the
   signal handler marks a pipe, the pipe's handler reaps the children.  */

event_pipe *child_pipe;
int sigchld_runs;
int wake_calls;
std::string wake_log;

void
mark_child_pipe (int)
{
  sigchld_runs++;
  child_pipe->mark ();
}

void
child_pipe_handler (int, vorn_client_data)
{
  child_pipe->flush ();
  wake_log += "c";
  while (waitpid (-1, nullptr, WNOHANG) > 0)
    ;
}

/* A child of its own process group that exits after MS milliseconds.  */

pid_t
child_exiting_after (int ms)
{
  pid_t pid = fork ();
  if (pid == 0)
    {
      setpgid (0, 0);
      usleep (ms * 1000);
      _exit (0);
    }
  return pid;
}

bool
signal_blocked (int signo)
{
  sigset_t mask;
  pthread_sigmask (SIG_SETMASK, nullptr, &mask);
  return sigismember (&mask, signo);
}

// The wake signal of a sleeping loop: taken in the wait (no signal
// handler run, no byte through the pipe) when it comes during the sleep;
// left to the handler when it came before, when the caller had it
// blocked, or once the descriptor no longer asks for it.  Either way the
// descriptor's handler runs once, and the mask is as it was.
TEST_F (event_loop_test, wake_signal_taken_only_while_the_loop_sleeps)
{
  struct Case
  {
    const char *name;
    bool exit_before;	   // the child is gone before the loop is entered
    bool caller_blocks;	   // SIGCHLD blocked around the call
    bool wake;		   // the descriptor asks for SIGCHLD
    int handler_runs;	   // of the SIGCHLD handler, in the wait
    int taken;		   // signals taken by the loop
  };
  const Case cases[] = {
    { "during the sleep", false, false, true, 0, 1 },
    { "before the sleep", true, false, true, 1, 0 },
    { "blocked by the caller", false, true, true, 0, 0 },
    { "not asked for", false, false, false, 1, 0 },
  };

  struct sigaction action = {};
  struct sigaction old_action;
  action.sa_handler = mark_child_pipe;
  sigemptyset (&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ASSERT_EQ (sigaction (SIGCHLD, &action, &old_action), 0);

  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      event_pipe p;
      ASSERT_TRUE (p.open_pipe ());
      child_pipe = &p;
      sigchld_runs = 0;
      wake_calls = 0;
      wake_log.clear ();
      add_file_handler (p.event_fd (), child_pipe_handler, nullptr, "child");
      if (c.wake)
	set_file_handler_wake_signal (p.event_fd (), SIGCHLD,
				      [] () { wake_calls++; });

      sigset_t chld, old_mask;
      sigemptyset (&chld);
      sigaddset (&chld, SIGCHLD);
      if (c.caller_blocks)
	pthread_sigmask (SIG_BLOCK, &chld, &old_mask);

      pid_t pid = child_exiting_after (c.exit_before ? 0 : 100);
      ASSERT_GT (pid, 0);
      if (c.exit_before)
	{
	  siginfo_t info;
	  waitid (P_PID, pid, &info, WEXITED | WNOWAIT);
	}

      // A blocked signal wakes nothing: a timer ends that wait.
      int guard = create_timer (c.caller_blocks ? 300 : 10000,
				record_timer, (void *) "t");
      while (wake_log.empty () && log.empty ())
	vorn_do_one_event (-1);
      delete_timer (guard);

      EXPECT_EQ (signal_blocked (SIGCHLD), c.caller_blocks);
      EXPECT_EQ (sigchld_runs, c.handler_runs);
      EXPECT_EQ (wake_calls, c.taken);
      if (c.caller_blocks)
	{
	  // The signal waits for the caller's unblock, then marks the pipe
	  // the next call serves.
	  EXPECT_EQ (wake_log, "");
	  EXPECT_EQ (log, "t");
	  log.clear ();
	  waitid (P_PID, pid, nullptr, WEXITED | WNOWAIT);
	  pthread_sigmask (SIG_SETMASK, &old_mask, nullptr);
	  EXPECT_EQ (sigchld_runs, 1);
	  EXPECT_EQ (vorn_do_one_event (0), 1);
	}
      EXPECT_EQ (wake_log, "c");
      EXPECT_EQ (log, "");
      EXPECT_EQ (pipe_pending (p), 0);

      kill (pid, SIGKILL);
      waitpid (pid, nullptr, 0);
      delete_file_handler (p.event_fd ());
      child_pipe = nullptr;
    }

  sigaction (SIGCHLD, &old_action, nullptr);
}

// While the loop takes a wake signal it still serves every other
// descriptor and every other signal as before: a pipe written by another
// thread during the sleep, and a signal whose handler interrupts it.
TEST_F (event_loop_test, sleep_that_takes_a_wake_signal_serves_the_rest)
{
  event_pipe p;
  ASSERT_TRUE (p.open_pipe ());
  child_pipe = &p;
  wake_log.clear ();
  add_file_handler (p.event_fd (), child_pipe_handler, nullptr, "child");
  set_file_handler_wake_signal (p.event_fd (), SIGCHLD);

  // Another thread's write.
  loop_pipe other ("o", &log);
  std::thread writer ([&] ()
    {
      usleep (50 * 1000);
      other.poke ();
    });
  int guard = create_timer (10000, record_timer, (void *) "t");
  while (log.empty ())
    vorn_do_one_event (-1);
  writer.join ();
  EXPECT_EQ (log, "o");
  EXPECT_FALSE (signal_blocked (SIGCHLD));

  // A signal of another handler ends the sleep at once.
  static volatile sig_atomic_t usr1;
  usr1 = 0;
  struct sigaction action = {};
  struct sigaction old_action;
  action.sa_handler = [] (int) { usr1 = 1; };
  sigemptyset (&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ASSERT_EQ (sigaction (SIGUSR1, &action, &old_action), 0);
  pthread_t self = pthread_self ();
  std::thread signaller ([self] ()
    {
      usleep (50 * 1000);
      pthread_kill (self, SIGUSR1);
    });
  while (!usr1)
    vorn_do_one_event (-1);
  signaller.join ();
  sigaction (SIGUSR1, &old_action, nullptr);
  EXPECT_FALSE (signal_blocked (SIGCHLD));
  EXPECT_EQ (log, "o");
  EXPECT_EQ (wake_log, "");

  delete_timer (guard);
  delete_file_handler (p.event_fd ());
  child_pipe = nullptr;
}

// With nothing else to do the loop sleeps at once; a marked async event
// handler or a due timer is still run rather than slept past, and a
// descriptor, handler and timer all ready are each served in turn.
TEST_F (event_loop_test, sleep_at_once_only_when_nothing_else_is_due)
{
  static std::string order;
  loop_pipe fd ("f", &order);
  static async_event_handler *h;
  h = create_async_event_handler ([] (vorn_client_data) {
				    order += "a";
				    clear_async_event_handler (h);
				  }, nullptr, "a");
  auto ran = [] (vorn_client_data data) { order += (const char *) data; };

  struct Case
  {
    const char *name;
    bool poke, mark, timer;
    const char *served;	// sorted
  };
  const Case cases[] = {
    { "handler", false, true, false, "a" },
    { "timer", false, false, true, "t" },
    { "descriptor", true, false, false, "f" },
    { "all three", true, true, true, "aft" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.name);
      order.clear ();
      if (c.poke)
	fd.poke ();
      if (c.mark)
	mark_async_event_handler (h);
      if (c.timer)
	create_timer (0, ran, (void *) "t");
      int guard = create_timer (10000, ran, (void *) "!");
      for (size_t k = 0; k < strlen (c.served); k++)
	EXPECT_EQ (vorn_do_one_event (-1), 1);
      delete_timer (guard);
      std::string sorted = order;
      std::sort (sorted.begin (), sorted.end ());
      EXPECT_EQ (sorted, c.served);
    }
  delete_async_event_handler (&h);
}

} // namespace
