// The path search that finds script, executable and source files.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vorn/source.h"
#include "vornsupport/pathstuff.h"

namespace {

/* A private tree: ROOT/cwd (the current directory), ROOT/src with a.c,
   ROOT/src/sub/b.c, ROOT/lib/dir/file, ROOT/cwd/dir/file, ROOT/cwd/here.c,
   a directory ROOT/src/notfile.c and a link ROOT/link -> src.  */

class OpenpTest : public ::testing::Test
{
protected:
  void SetUp () override
  {
    char tmpl[] = "/tmp/vorn-openp-XXXXXX";
    ASSERT_NE (mkdtemp (tmpl), nullptr);
    m_root = tmpl;
    for (const char *d : { "/cwd", "/cwd/dir", "/src", "/src/sub", "/lib",
			   "/lib/dir", "/src/notfile.c" })
      ASSERT_EQ (mkdir ((m_root + d).c_str (), 0700), 0);
    for (const char *f : { "/src/a.c", "/src/sub/b.c", "/lib/dir/file",
			   "/cwd/dir/file", "/cwd/here.c" })
      write_file (m_root + f);
    ASSERT_EQ (symlink ((m_root + "/src").c_str (),
			(m_root + "/link").c_str ()), 0);

    ASSERT_NE (getcwd (m_saved_cwd, sizeof m_saved_cwd), nullptr);
    ASSERT_EQ (chdir ((m_root + "/cwd").c_str ()), 0);
    m_saved_current_directory = current_directory;
    current_directory = strdup ((m_root + "/cwd").c_str ());
  }

  void TearDown () override
  {
    free (current_directory);
    current_directory = m_saved_current_directory;
    EXPECT_EQ (chdir (m_saved_cwd), 0);
    std::string cmd = "rm -rf '" + m_root + "'";
    EXPECT_EQ (system (cmd.c_str ()), 0);
  }

  static void write_file (const std::string &name)
  {
    FILE *f = fopen (name.c_str (), "w");
    ASSERT_NE (f, nullptr);
    fputs (name.c_str (), f);
    fclose (f);
  }

  /* Open NAME along PATH; the full name found, or "-1 <errno>".  */
  std::string find (const std::string &path, openp_flags opts,
		    const std::string &name)
  {
    vorn::unique_xmalloc_ptr<char> opened;
    errno = 0;
    int fd = openp (path.empty () ? nullptr : path.c_str (), opts,
		    name.c_str (), O_RDONLY, &opened);
    if (fd < 0)
      {
	EXPECT_EQ (opened, nullptr);
	return "-1 " + std::to_string (errno);
      }
    /* Close-on-exec, and really the file found.  */
    EXPECT_NE (fcntl (fd, F_GETFD) & FD_CLOEXEC, 0);
    char buf[256] = "";
    ssize_t n = read (fd, buf, sizeof buf - 1);
    close (fd);
    EXPECT_GT (n, 0);
    std::string full = opened.get ();
    std::string shown = full;
    if (shown.compare (0, m_root.size (), m_root) == 0)
      shown = "ROOT" + shown.substr (m_root.size ());
    /* The file's text is its real name.  */
    EXPECT_EQ (vorn_realpath (full.c_str ()).get (), std::string (buf))
      << full;
    return shown;
  }

  std::string m_root;
  char m_saved_cwd[4096];
  char *m_saved_current_directory;
};

TEST_F (OpenpTest, Search)
{
  const int cwd_first = OPF_TRY_CWD_FIRST;
  const int in_path = OPF_SEARCH_IN_PATH;
  const int real = OPF_RETURN_REALPATH;
  const std::string noent = "-1 " + std::to_string (ENOENT);
  struct Case
  {
    const char *path;		/* "@" stands for the root.  */
    int opts;
    const char *name;
    std::string expected;
  };
  const Case cases[] = {
    /* The default path is the current directory only ("." made absolute,
       not resolved).  */
    { "", 0, "here.c", "ROOT/cwd/./here.c" },
    { "", 0, "a.c", noent },
    /* Entries in order; trailing slashes do not double.  */
    { "@/lib:@/src///", 0, "a.c", "ROOT/src/a.c" },
    { "@/src:@/cwd", 0, "here.c", "ROOT/cwd/here.c" },
    /* "$cdir" is skipped, "$cwd" is the current directory.  */
    { "$cdir", 0, "here.c", noent },
    { "$cdir:$cwd", 0, "here.c", "ROOT/cwd/here.c" },
    /* A name with a directory part is searched as entry/dir/file ...  */
    { "@/src", 0, "sub/b.c", "ROOT/src/sub/b.c" },
    { "@/lib", 0, "dir/file", "ROOT/lib/dir/file" },
    /* ... but with the current directory first and no path search, only
       there.  */
    { "@/lib", cwd_first, "dir/file", "ROOT/cwd/dir/file" },
    { "@/src", cwd_first, "sub/b.c", noent },
    { "@/src", cwd_first | in_path, "sub/b.c", "ROOT/src/sub/b.c" },
    /* An absolute name is tried as it is, then, with the path search,
       under each entry without its leading slash.  */
    { "@/src", 0, "@/lib/dir/file", "ROOT/lib/dir/file" },
    { "@/lib", 0, "/dir/file", noent },
    { "@/lib", in_path, "/dir/file", "ROOT/lib/dir/file" },
    /* Leading "./" pairs are dropped for the path search.  */
    { "@/src", 0, "././a.c", "ROOT/src/a.c" },
    /* A directory is no file; the regular-file test says why.  */
    { "@/src", 0, "notfile.c", "-1 " + std::to_string (EISDIR) },
    /* Links are resolved only on request.  */
    { "@/link", 0, "a.c", "ROOT/link/a.c" },
    { "@/link", real, "a.c", "ROOT/src/a.c" },
    /* A relative entry is relative to the process's directory; the name
       is made absolute.  */
    { "dir", 0, "file", "ROOT/cwd/dir/file" },
  };
  for (const Case &c : cases)
    {
      std::string path = c.path;
      for (size_t pos = 0; (pos = path.find ('@', pos)) != std::string::npos;
	   pos += m_root.size ())
	path.replace (pos, 1, m_root);
      std::string name = c.name;
      if (name[0] == '@')
	name.replace (0, 1, m_root);
      EXPECT_EQ (find (path, c.opts, name), c.expected)
	<< "path " << c.path << ", name " << c.name << ", opts " << c.opts;
    }
}

TEST_F (OpenpTest, EmptyNameLeavesTheOutNameAlone)
{
  vorn::unique_xmalloc_ptr<char> opened (strdup ("kept"));
  errno = 0;
  EXPECT_EQ (openp (".", 0, "", O_RDONLY, &opened), -1);
  EXPECT_EQ (errno, ENOENT);
  EXPECT_STREQ (opened.get (), "kept");
}

TEST_F (OpenpTest, ErrorOfTheLastCandidate)
{
  /* A success in the first attempt leaves errno 0 ...  */
  errno = EINVAL;
  int fd = openp (nullptr, OPF_TRY_CWD_FIRST, "here.c", O_RDONLY, nullptr);
  EXPECT_GE (fd, 0);
  EXPECT_EQ (errno, 0);
  close (fd);

  /* ... and a file that exists but cannot be opened reports why.  */
  if (geteuid () == 0)
    GTEST_SKIP () << "root opens every file";
  std::string locked = m_root + "/src/locked.c";
  write_file (locked);
  ASSERT_EQ (chmod (locked.c_str (), 0), 0);
  errno = 0;
  EXPECT_EQ (openp ((m_root + "/src").c_str (), 0, "locked.c", O_RDONLY,
		    nullptr), -1);
  EXPECT_EQ (errno, EACCES);
}

} // namespace
