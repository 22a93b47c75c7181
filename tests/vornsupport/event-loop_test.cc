// The event loop in poll mode: file handlers on pipes, timers, async
// event handlers and the rotation between sources.

#include "vornsupport/event-loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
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

} // namespace
