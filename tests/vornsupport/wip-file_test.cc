// Files written under a temporary name: what is left when a write is
// finished, when it is abandoned, and which names are refused.

#include "vornsupport/wip-file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "tests/vornsupport/hooks-fixture.h"
#include "tests/vornsupport/temp-dir.h"

namespace {

class wip_file_test : public hooks_fixture
{
protected:
  std::string contents (const std::string &path)
  {
    std::ifstream in (path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf ();
    return text.str ();
  }

  mode_t mode_of (const std::string &path)
  {
    struct stat st;
    EXPECT_EQ (stat (path.c_str (), &st), 0);
    return st.st_mode & 07777;
  }

  size_t entries ()
  {
    size_t n = 0;
    for (const auto &e : std::filesystem::directory_iterator (tmp.path))
      {
	(void) e;
	n++;
      }
    return n;
  }

  temp_dir tmp;
};

/* Finished or abandoned, over an existing file or not: the old bytes stay
   until the new ones are complete, and no temporary file is left.  */
TEST_F (wip_file_test, only_a_finished_file_takes_the_name)
{
  struct Case
  {
    const char *what;
    bool existing;
    bool finish;
    const char *expected;
  };
  const Case cases[] = {
    { "new, finished", false, true, "new" },
    { "new, abandoned", false, false, nullptr },
    { "replacing, finished", true, true, "new" },
    { "replacing, abandoned", true, false, "old" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      std::string path = tmp.path + "/f";
      std::filesystem::remove (path);
      if (c.existing)
	tmp.file ("f", "old");
      {
	wip_file file;
	ASSERT_TRUE (file.open (path, true));
	fputs ("new", file.get ());
	ASSERT_TRUE (file.flush ());
	EXPECT_EQ (contents (path), c.existing ? "old" : "");
	if (c.finish)
	  {
	    EXPECT_TRUE (file.finalize ());
	  }
      }
      if (c.expected == nullptr)
	EXPECT_FALSE (std::filesystem::exists (path));
      else
	EXPECT_EQ (contents (path), c.expected);
      EXPECT_EQ (entries (), c.expected == nullptr ? 0u : 1u);
    }
}

/* Written as fopen would write: the replaced file's permissions, those of
   the umask for a new one; a private file otherwise.  */
TEST_F (wip_file_test, permissions)
{
  std::string kept = tmp.file ("kept", "old");
  chmod (kept.c_str (), 0640);
  mode_t mask = umask (022);
  struct Case
  {
    std::string path;
    bool like_fopen;
    mode_t expected;
  };
  const Case cases[] = {
    { kept, true, 0640 },
    { tmp.path + "/new", true, 0644 },
    { tmp.path + "/private", false, 0600 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.path);
      wip_file file;
      ASSERT_TRUE (file.open (c.path, c.like_fopen));
      ASSERT_TRUE (file.finalize ());
      EXPECT_EQ (mode_of (c.path), c.expected);
    }
  umask (mask);
}

/* What fopen would refuse to write is refused, before any temporary file
   is made; a device is written where it is, not replaced.  */
TEST_F (wip_file_test, what_is_not_a_plain_writable_file)
{
  std::string ro = tmp.file ("ro", "old");
  chmod (ro.c_str (), 0444);
  if (access (ro.c_str (), W_OK) != 0)
    {
      wip_file file;
      EXPECT_FALSE (file.open (ro, true));
      EXPECT_EQ (errno, EACCES);
    }
  {
    wip_file file;
    EXPECT_FALSE (file.open (tmp.path, true));
    EXPECT_EQ (errno, EISDIR);
  }
  {
    wip_file file;
    EXPECT_FALSE (file.open (tmp.path + "/missing/f", true));
    EXPECT_EQ (errno, ENOENT);
  }
  EXPECT_EQ (entries (), 1u);

  wip_file null;
  ASSERT_TRUE (null.open ("/dev/null", true));
  fputs ("gone", null.get ());
  EXPECT_TRUE (null.finalize ());
  struct stat st;
  ASSERT_EQ (stat ("/dev/null", &st), 0);
  EXPECT_TRUE (S_ISCHR (st.st_mode));
}

}
