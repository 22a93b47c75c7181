// The event loop after poll has rejected a descriptor: select mode for
// every descriptor, old and new.

#include "vornsupport/event-loop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/vornsupport/hooks-fixture.h"

namespace {

std::string log_text;

void
read_and_log (int error, vorn_client_data data)
{
  int fd = *(int *) data;
  char c;
  ssize_t n = read (fd, &c, 1);
  log_text += std::to_string (fd) + (n == 1 ? "+" : "-") + (error ? "!" : "")
	      + ";";
}

class select_mode_test : public hooks_fixture
{
protected:
  void SetUp () override
  {
    hooks_fixture::SetUp ();
    log_text.clear ();
  }
};

int
make_pipe (int fds[2])
{
  if (pipe2 (fds, O_NONBLOCK | O_CLOEXEC) != 0)
    abort ();
  return fds[0];
}

TEST_F (select_mode_test, closed_descriptor_switches_all_to_select)
{
  int a[2], b[2];
  make_pipe (a);
  add_file_handler (a[0], read_and_log, &a[0], "a");
  ASSERT_TRUE (event_loop_uses_poll ());

  // A descriptor that is not open: poll rejects it.
  int closed = open ("/dev/null", O_RDONLY | O_CLOEXEC);
  close (closed);
  add_file_handler (closed, read_and_log, &closed, "closed");
  EXPECT_FALSE (event_loop_uses_poll ());
  // Select would fail on it.
  delete_file_handler (closed);

  // The descriptor registered in poll mode is served by select now.
  ASSERT_EQ (write (a[1], "x", 1), 1);
  EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (log_text, std::to_string (a[0]) + "+;");

  // New descriptors too, and they take turns.
  make_pipe (b);
  add_file_handler (b[0], read_and_log, &b[0], "b");
  log_text.clear ();
  for (int i = 0; i < 2; i++)
    {
      ASSERT_EQ (write (a[1], "x", 1), 1);
      ASSERT_EQ (write (b[1], "x", 1), 1);
    }
  for (int i = 0; i < 4; i++)
    EXPECT_EQ (vorn_do_one_event (0), 1);
  EXPECT_EQ (vorn_do_one_event (0), 0);
  std::string sa = std::to_string (a[0]) + "+;";
  std::string sb = std::to_string (b[0]) + "+;";
  EXPECT_TRUE (log_text == sa + sb + sa + sb || log_text == sb + sa + sb + sa)
    << log_text;

  // A timer still bounds the blocking wait.
  static bool fired;
  fired = false;
  create_timer (10, [] (vorn_client_data) { fired = true; }, nullptr);
  while (!fired)
    vorn_do_one_event (-1);

  // A wait on a descriptor closed behind the loop's back fails as an
  // error.
  close (b[0]);
  try
    {
      vorn_do_one_event (-1);
      ADD_FAILURE () << "no error";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (), "select: Bad file descriptor.");
    }
  delete_file_handler (b[0]);

  // Descriptors fd_set cannot hold are refused, not written past the
  // set.
  struct rlimit rl;
  getrlimit (RLIMIT_NOFILE, &rl);
  if (rl.rlim_cur <= FD_SETSIZE + 1 && rl.rlim_max > FD_SETSIZE + 1)
    {
      rl.rlim_cur = FD_SETSIZE + 2;
      setrlimit (RLIMIT_NOFILE, &rl);
      getrlimit (RLIMIT_NOFILE, &rl);
    }
  if (rl.rlim_cur > FD_SETSIZE + 1)
    {
      int big = dup2 (a[0], FD_SETSIZE + 1);
      ASSERT_EQ (big, FD_SETSIZE + 1);
      try
	{
	  add_file_handler (big, read_and_log, &big, "big");
	  ADD_FAILURE () << "accepted";
	}
      catch (const vorn_exception_error &ex)
	{
	  EXPECT_EQ (std::string (ex.what ()),
		     "File descriptor " + std::to_string (big)
		     + " cannot be waited for with select");
	}
      close (big);
    }

  delete_file_handler (a[0]);
  close (a[0]);
  close (a[1]);
  close (b[1]);
  EXPECT_EQ (vorn_do_one_event (0), 0);
  EXPECT_EQ (vorn_do_one_event (-1), -1);
}

} // namespace
