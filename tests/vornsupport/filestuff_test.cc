// Close-on-exec opening, descriptors kept for child programs, and
// whole-file helpers.

#include "vornsupport/filestuff.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/vornsupport/hooks-fixture.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

// Exercises the descriptor and whole-file helpers on real files, pipes and sockets, and on a
// forked child. Paths come from the fixture's temp_dir, and is_cloexec asks the kernel for the
// flag instead of relying on the helper that opened the descriptor. The fork test depends on its
// order of calls: note the open descriptors, open more, mark the ones to keep, then fork and close
// the rest in the child.
bool
is_cloexec (int fd)
{
  return (fcntl (fd, F_GETFD) & FD_CLOEXEC) != 0;
}

// GoogleTest builds a new fixture object for each test, so each has its own temp_dir and names
// such as "f" can be reused.
class filestuff_test : public hooks_fixture
{
protected:
  temp_dir tmp;
};

TEST_F (filestuff_test, everything_opens_close_on_exec)
{
  std::string path = tmp.file ("f", "data");

  scoped_fd fd = vorn_open_cloexec (path, O_RDONLY, 0);
  ASSERT_GE (fd.get (), 0);
  EXPECT_TRUE (is_cloexec (fd.get ()));

  scoped_fd missing = vorn_open_cloexec (tmp.path + "/none", O_RDONLY, 0);
  EXPECT_LT (missing.get (), 0);
  // errno still has to hold the value from the failed open, so a call added before this check
  // could spoil it.
  EXPECT_EQ (errno, ENOENT);

  // The "w+" pass truncates the file, which is harmless because nothing later in this test reads
  // its contents.
  for (const char *mode : { "r", "rb", "w+" })
    {
      vorn_file_up f = vorn_fopen_cloexec (path, mode);
      ASSERT_NE (f, nullptr) << mode;
      EXPECT_TRUE (is_cloexec (fileno (f.get ())));
    }
  EXPECT_EQ (vorn_fopen_cloexec (tmp.path + "/none/x", "r"), nullptr);

  int fds[2];
  ASSERT_EQ (vorn_pipe_cloexec (fds), 0);
  EXPECT_TRUE (is_cloexec (fds[0]) && is_cloexec (fds[1]));
  close (fds[0]);
  close (fds[1]);

  ASSERT_EQ (vorn_socketpair_cloexec (AF_UNIX, SOCK_STREAM, 0, fds), 0);
  EXPECT_TRUE (is_cloexec (fds[0]) && is_cloexec (fds[1]));
  close (fds[0]);
  close (fds[1]);

  int s = vorn_socket_cloexec (AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE (s, 0);
  EXPECT_TRUE (is_cloexec (s));
  close (s);
}

TEST_F (filestuff_test, scoped_fd_ownership)
{
  std::string path = tmp.file ("f", "abc");
  scoped_fd fd = vorn_open_cloexec (path, O_RDONLY, 0);
  int raw = fd.get ();
  scoped_fd moved (std::move (fd));
  // A moved-from scoped_fd holds -1, so the descriptor has one owner at a time.
  EXPECT_EQ (fd.get (), -1);
  EXPECT_EQ (moved.get (), raw);

  vorn_file_up f = moved.to_file ("r");
  ASSERT_NE (f, nullptr);
  EXPECT_EQ (moved.get (), -1);
  // Four bytes for three read: the initializer zeroes the last one, which terminates the string
  // for the comparison.
  char buf[4] = "";
  EXPECT_EQ (fread (buf, 1, 3, f.get ()), 3u);
  EXPECT_STREQ (buf, "abc");
}

TEST_F (filestuff_test, child_keeps_only_noted_and_marked_descriptors)
{
  // Must run before the opens below. What is open now counts as noted and stays open in the child,
  // so a later call would also keep extra.
  notice_open_fds ();

  int extra = open ("/dev/null", O_RDONLY);
  int kept = open ("/dev/null", O_RDONLY);
  ASSERT_GE (extra, 0);
  ASSERT_GE (kept, 0);
  mark_fd_no_cloexec (kept);

  int report[2];
  ASSERT_EQ (pipe (report), 0);
  // Without this mark close_most_fds would close the pipe's write end, and the child could not
  // report.
  mark_fd_no_cloexec (report[1]);

  pid_t pid = fork ();
  ASSERT_GE (pid, 0);
  if (pid == 0)
    {
      close_most_fds ();
      char result[3];
      // fcntl fails on a closed descriptor, giving 'c' for closed and 'o' for open.
      result[0] = fcntl (extra, F_GETFD) == -1 ? 'c' : 'o';
      result[1] = fcntl (kept, F_GETFD) == -1 ? 'c' : 'o';
      // Standard error was open at start-up.
      result[2] = fcntl (2, F_GETFD) == -1 ? 'c' : 'o';
      // _exit skips exit handlers and the flushing of stdio buffers copied from the parent, so the
      // child does not repeat the test program's output or cleanup.
      _exit (write (report[1], result, 3) == 3 ? 0 : 1);
    }
  // The parent drops its own write end so that the read below sees end of file, and does not
  // block, if the child dies before writing.
  close (report[1]);
  char result[4] = "";
  ASSERT_EQ (read (report[0], result, 3), 3);
  int status;
  waitpid (pid, &status, 0);
  // extra was neither noted nor marked, so it is closed; kept was marked and descriptor 2 was
  // noted, so both stay open.
  EXPECT_STREQ (result, "coo");

  // Marks are removed by hand before the descriptors are closed. A second removal of the same one
  // is an internal error.
  unmark_fd_no_cloexec (kept);
  unmark_fd_no_cloexec (report[1]);
  EXPECT_EQ (internal_error_message ([&] { unmark_fd_no_cloexec (kept); }),
	     "unmark_fd_no_cloexec: fd not found in open_fds");
  close (extra);
  close (kept);
  close (report[0]);
}

TEST_F (filestuff_test, is_regular_file)
{
  struct Case
  {
    std::string path;
    bool regular;
    int err;
  };
  std::string file = tmp.file ("f", "");
  ASSERT_EQ (mkfifo ((tmp.path + "/fifo").c_str (), 0600), 0);
  const Case cases[] = {
    { file, true, 0 },
    { tmp.path, false, EISDIR },
    { tmp.path + "/missing", false, ENOENT },
    { tmp.path + "/fifo", false, EINVAL },
    // Not ENOENT: the caller's open reports the real problem.
    { file + "/below-a-file", true, 0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.path);
      int err = 0;
      EXPECT_EQ (is_regular_file (c.path.c_str (), &err), c.regular);
      EXPECT_EQ (err, c.err);
    }
}

TEST_F (filestuff_test, mkdir_recursive)
{
  std::string dir = tmp.path + "/a/b/c";
  EXPECT_TRUE (mkdir_recursive (dir.c_str ()));
  struct stat st;
  ASSERT_EQ (stat (dir.c_str (), &st), 0);
  EXPECT_TRUE (S_ISDIR (st.st_mode));
  // 0700 has no group or other bits, so a usual umask such as 022 does not change the result.
  EXPECT_EQ (st.st_mode & 0777, 0700u);
  // Directories that already exist count as success, and repeated or trailing slashes are
  // accepted.
  EXPECT_TRUE (mkdir_recursive (dir.c_str ()));
  EXPECT_TRUE (mkdir_recursive ((tmp.path + "//a///b/").c_str ()));

  std::string file = tmp.file ("plain", "");
  EXPECT_FALSE (mkdir_recursive ((file + "/sub").c_str ()));
}

TEST_F (filestuff_test, read_text_file_to_string)
{
  // Sizes sit on and around 1024, plus one of several times that; size 0 must give an empty
  // string, not an empty optional.
  for (size_t size : { 0, 1, 1023, 1024, 1025, 5000 })
    {
      SCOPED_TRACE (size);
      std::string contents (size, 'z');
      // The letters repeat every 26, which does not divide 1024: index 1024 holds 'k', not 'a', so
      // a block lost or read twice shows up.
      for (size_t i = 0; i < size; i++)
	contents[i] = 'a' + i % 26;
      std::string path = tmp.file ("t" + std::to_string (size), contents);
      std::optional<std::string> got
	= read_text_file_to_string (path.c_str ());
      ASSERT_TRUE (got.has_value ());
      EXPECT_EQ (*got, contents);
    }
  EXPECT_FALSE (read_text_file_to_string ((tmp.path + "/none").c_str ())
		  .has_value ());
  // A directory opens but cannot be read.
  EXPECT_FALSE (read_text_file_to_string (tmp.path.c_str ()).has_value ());
}

TEST_F (filestuff_test, mmap_file)
{
  std::string path = tmp.file ("m", "mapped bytes");
  scoped_mmap m = mmap_file (path.c_str ());
  ASSERT_NE (m.get (), MAP_FAILED);
  EXPECT_EQ (m.size (), 12u);
  // The length is passed explicitly because the mapping is 12 bytes of file data with no
  // terminator counted.
  EXPECT_EQ (std::string ((const char *) m.get (), m.size ()),
	     "mapped bytes");

  // Turns the thrown error into text; the "<mapped>" marker makes a missing error show up as a
  // plain mismatch.
  auto message = [] (const std::string &p) {
    try
      {
	mmap_file (p.c_str ());
	return std::string ("<mapped>");
      }
    catch (const vorn_exception_error &ex)
      {
	return std::string (ex.what ());
      }
  };
  EXPECT_EQ (message (tmp.file ("empty", "")), "file to mmap is empty");
  EXPECT_EQ (message (tmp.path + "/none"),
	     "open: No such file or directory.");
}

} // namespace
