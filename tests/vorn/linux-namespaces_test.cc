// Files of a process in another mount namespace: opened, read as links
// and removed through the helper process in that namespace, and directly
// for processes that share the debugger's.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/vorn/inferior_harness.h"
#include "vorn/defs.h"
#include "vorn/nat/linux-namespaces.h"

namespace {

class LinuxNamespacesTest : public inferior_harness::InferiorTest
{
};

TEST_F (LinuxNamespacesTest, OwnNamespaceIsDirect)
{
  EXPECT_TRUE (linux_ns_same (getpid (), LINUX_NS_MNT));

  char tmpl[] = "/tmp/linux-ns-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string file = std::string (tmpl) + "/f";
  int fd = linux_mntns_open_cloexec (getpid (), file.c_str (),
				     O_CREAT | O_WRONLY, 0600);
  ASSERT_GE (fd, 0);
  EXPECT_NE (fcntl (fd, F_GETFD) & FD_CLOEXEC, 0);
  close (fd);
  EXPECT_EQ (linux_mntns_unlink (getpid (), file.c_str ()), 0);
  EXPECT_EQ (linux_mntns_unlink (getpid (), file.c_str ()), -1);
  EXPECT_EQ (errno, ENOENT);
  rmdir (tmpl);

  /* No helper was needed.  */
  EXPECT_TRUE (inferior_harness::descendants ().empty ());
}

TEST_F (LinuxNamespacesTest, ForeignNamespaceThroughTheHelper)
{
  char tmpl[] = "/tmp/linux-ns-test-XXXXXX";
  ASSERT_NE (mkdtemp (tmpl), nullptr);
  std::string dir = tmpl;

  int ready[2];
  ASSERT_EQ (pipe (ready), 0);
  pid_t child = fork ();
  if (child == 0)
    {
      char ok = 0;
      if (unshare (CLONE_NEWNS) == 0
	  && mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
	  && mount ("tmpfs", dir.c_str (), "tmpfs", 0, nullptr) == 0)
	{
	  int fd = open ((dir + "/secret").c_str (), O_CREAT | O_WRONLY,
			 0600);
	  ok = fd >= 0 && write (fd, "inside", 6) == 6
	       && symlink ("target-text", (dir + "/link").c_str ()) == 0;
	  close (fd);
	}
      if (write (ready[1], &ok, 1) != 1)
	_exit (1);
      for (;;)
	pause ();
    }
  char ok = 0;
  ASSERT_EQ (read (ready[0], &ok, 1), 1);
  close (ready[0]);
  close (ready[1]);
  if (!ok)
    {
      kill (child, SIGKILL);
      waitpid (child, nullptr, 0);
      rmdir (tmpl);
      GTEST_SKIP () << "no private mount namespace here";
    }

  EXPECT_FALSE (linux_ns_same (child, LINUX_NS_MNT));

  /* Our namespace has no such file.  */
  std::string secret = dir + "/secret";
  EXPECT_NE (access (secret.c_str (), F_OK), 0);

  int fd = linux_mntns_open_cloexec (child, secret.c_str (), O_RDONLY, 0);
  ASSERT_GE (fd, 0);
  EXPECT_NE (fcntl (fd, F_GETFD) & FD_CLOEXEC, 0);
  char text[16] = {};
  EXPECT_EQ (read (fd, text, sizeof text), 6);
  EXPECT_STREQ (text, "inside");
  close (fd);

  char link[64];
  memset (link, 'x', sizeof link);
  ssize_t len = linux_mntns_readlink (child, (dir + "/link").c_str (), link,
				      sizeof link);
  ASSERT_EQ (len, 11);
  EXPECT_EQ (std::string (link, len), "target-text");
  /* Not terminated.  */
  EXPECT_EQ (link[11], 'x');

  EXPECT_EQ (linux_mntns_open_cloexec (child, (dir + "/none").c_str (),
				       O_RDONLY, 0), -1);
  EXPECT_EQ (errno, ENOENT);

  EXPECT_EQ (linux_mntns_unlink (child, secret.c_str ()), 0);
  EXPECT_EQ (linux_mntns_open_cloexec (child, secret.c_str (), O_RDONLY, 0),
	     -1);
  EXPECT_EQ (errno, ENOENT);

  /* A path the helper cannot take is refused, and the helper serves the
     next request.  */
  std::string longpath = dir + "/" + std::string (4100, 'a');
  EXPECT_EQ (linux_mntns_unlink (child, longpath.c_str ()), -1);
  len = linux_mntns_readlink (child, (dir + "/link").c_str (), link,
			      sizeof link);
  EXPECT_EQ (len, 11);

  /* The helper lives as long as the debugger: end it with the test.  */
  kill (child, SIGKILL);
  waitpid (child, nullptr, 0);
  inferior_harness::kill_descendants ();
  rmdir (tmpl);
}

} // namespace
