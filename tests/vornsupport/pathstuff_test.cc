// Path joining, child paths, absolute and canonical forms, tilde
// expansion and the per-user directories.

#include "vornsupport/pathstuff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "tests/vornsupport/hooks-fixture.h"
#include "tests/vornsupport/temp-dir.h"
#include "vornsupport/scoped_restore.h"

namespace {

// Sets or unsets environment variables for one test.
class scoped_env
{
public:
  // A null VALUE unsets the variable. The old value is copied first, because the pointer from
  // getenv may not survive the setenv.
  scoped_env (const char *name, const char *value)
    : m_name (name)
  {
    const char *old = getenv (name);
    if (old != nullptr)
      m_old = old;
    // Tells an unset variable from an empty one, so the destructor can restore either state.
    m_had = old != nullptr;
    if (value != nullptr)
      setenv (name, value, 1);
    else
      unsetenv (name);
  }

  ~scoped_env ()
  {
    if (m_had)
      setenv (m_name.c_str (), m_old.c_str (), 1);
    else
      unsetenv (m_name.c_str ());
  }

private:
  std::string m_name, m_old;
  bool m_had;
};

class pathstuff_test : public hooks_fixture
{
protected:
  // The test framework builds a new fixture object for each test, so each one has its own
  // temp_dir.
  temp_dir tmp;
};

TEST_F (pathstuff_test, path_join)
{
  struct Case
  {
    std::string got;
    const char *expected;
  };
  // A slash is added only if the text so far is non-empty and doesn't already end in one. An empty
  // last component still gets its separator, so "a" and "" give "a/".
  const Case cases[] = {
    { path_join ("a", "b"), "a/b" },
    { path_join ("a/", "b"), "a/b" },
    { path_join ("", "b"), "b" },
    { path_join ("a", ""), "a/" },
    { path_join ("/", "x"), "/x" },
    { path_join ("/usr", "lib", "x.so"), "/usr/lib/x.so" },
  };
  for (const Case &c : cases)
    EXPECT_EQ (c.got, c.expected);

  // Only components after the first must be relative; an absolute first one is accepted, as with
  // "/usr" above.
  EXPECT_EQ (internal_error_message ([] { path_join ("a", "/b"); }),
	     "path_join: Assertion `strlen (path) == 0 || !IS_ABSOLUTE_PATH "
	     "(path)' failed.");
}

TEST_F (pathstuff_test, child_path)
{
  struct Case
  {
    const char *parent, *child, *expected;
  };
  // The parent must end at a component boundary, which rules out "/usrlib", and something must
  // follow it, which rules out "/usr//". Repeated slashes are skipped, so the result starts at a
  // name.
  static const Case cases[] = {
    { "/usr", "/usr/lib", "lib" },
    { "/usr", "/usr", nullptr },
    { "/usr", "/usrlib", nullptr },
    { "/usr/", "/usr//lib", "lib" },
    { "/usr", "/usr//", nullptr },
    { "/", "/etc", "etc" },
    { "", "/etc", "etc" },
    { "/usr/lib", "/usr", nullptr },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (testing::Message () << c.parent << " " << c.child);
      const char *got = child_path (c.parent, c.child);
      if (c.expected == nullptr)
	EXPECT_EQ (got, nullptr);
      else
	EXPECT_STREQ (got, c.expected);
    }
}

TEST_F (pathstuff_test, absolute_and_canonical_paths)
{
  // The global is later pointed at the local string cwd, so it must be put back before other tests
  // use it.
  auto restore = make_scoped_restore (&current_directory);
  current_directory = nullptr;
  EXPECT_EQ (vorn_abspath ("rel/x"), "rel/x");

  std::string cwd = tmp.path + "/cwd";
  current_directory = cwd.data ();
  // The path is only joined as text: ".." stays, and the directory need not exist; this one is
  // never created.
  EXPECT_EQ (vorn_abspath ("rel/../x"), cwd + "/rel/../x");
  EXPECT_EQ (vorn_abspath ("/abs"), "/abs");
  EXPECT_EQ (internal_error_message ([] { vorn_abspath (""); }),
	     "vorn_abspath: Assertion `path != NULL && path[0] != '\\0'' "
	     "failed.");

  // Links resolved by vorn_realpath; the last component kept by
  // vorn_realpath_keepfile.
  std::string target = tmp.file ("target", "x");
  // The layout is dirlink -> real, and real/flink -> target. Resolving dirlink/flink fully ends at
  // target, while keeping the last component gives real/flink.
  ASSERT_EQ (mkdir ((tmp.path + "/real").c_str (), 0700), 0);
  ASSERT_EQ (symlink ((tmp.path + "/real").c_str (),
		      (tmp.path + "/dirlink").c_str ()), 0);
  ASSERT_EQ (symlink (target.c_str (), (tmp.path + "/real/flink").c_str ()),
	     0);
  // The temporary directory may itself lie behind a link, so the expected paths are built from its
  // canonical form.
  vorn::unique_xmalloc_ptr<char> canon_tmp = vorn_realpath (tmp.path.c_str ());

  EXPECT_STREQ (vorn_realpath ((tmp.path + "/dirlink/flink").c_str ()).get (),
		(std::string (canon_tmp.get ()) + "/target").c_str ());
  // A path that can't be resolved comes back as it was given.
  EXPECT_STREQ (vorn_realpath ("/no/such/file").get (), "/no/such/file");
  EXPECT_EQ (vorn_realpath_keepfile ((tmp.path + "/dirlink/flink").c_str ()),
	     std::string (canon_tmp.get ()) + "/real/flink");
  EXPECT_EQ (vorn_realpath_keepfile ("bare-name"), "bare-name");

  EXPECT_TRUE (contains_dir_separator ("a/b"));
  EXPECT_FALSE (contains_dir_separator ("ab"));
}

TEST_F (pathstuff_test, tilde_expansion)
{
  scoped_env home ("HOME", tmp.path.c_str ());
  EXPECT_EQ (vorn_tilde_expand ("~/x"), tmp.path + "/x");
  EXPECT_EQ (vorn_tilde_expand ("~"), tmp.path);
  // Only the tilde part is expanded; wildcard characters after it are kept literally.
  EXPECT_EQ (vorn_tilde_expand ("~/*?[x"), tmp.path + "/*?[x");
  EXPECT_EQ (vorn_tilde_expand ("x/~"), "x/~");
  // The tilde is expanded first, so the path is already absolute and isn't joined to the current
  // directory.
  EXPECT_EQ (vorn_abspath ("~/y"), tmp.path + "/y");
  try
    {
      // The lookup takes the text up to the first slash, so the message names the user part
      // without "/x".
      vorn_tilde_expand ("~nosuchuser-vornsupport/x");
      ADD_FAILURE () << "expanded";
    }
  catch (const vorn_exception_error &ex)
    {
      EXPECT_STREQ (ex.what (),
		    "Could not find a match for '~nosuchuser-vornsupport'.");
    }
}

TEST_F (pathstuff_test, standard_directories)
{
  struct Case
  {
    const char *xdg_config, *xdg_cache, *home;
    const char *config_dir, *cache_dir, *config_file;
  };
  // An XDG variable wins over HOME, and an empty one counts as unset. If HOME is unusable too, the
  // results are empty. In the file name the leading dot is dropped, since the file sits in a
  // directory of its own: ".vorninit" becomes "/c/vorn/vorninit".
  static const Case cases[] = {
    { "/c", "/k", "/h", "/c/vorn", "/k/vorn", "/c/vorn/vorninit" },
    { "", "", "/h", "/h/.config/vorn", "/h/.cache/vorn",
      "/h/.config/vorn/vorninit" },
    { nullptr, nullptr, "/h", "/h/.config/vorn", "/h/.cache/vorn",
      "/h/.config/vorn/vorninit" },
    { nullptr, nullptr, nullptr, "", "", "" },
    { nullptr, nullptr, "", "", "", "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.config_dir);
      scoped_env e1 ("XDG_CONFIG_HOME", c.xdg_config);
      scoped_env e2 ("XDG_CACHE_HOME", c.xdg_cache);
      scoped_env e3 ("HOME", c.home);
      EXPECT_EQ (get_standard_config_dir (), c.config_dir);
      EXPECT_EQ (get_standard_cache_dir (), c.cache_dir);
      EXPECT_EQ (get_standard_config_filename (".vorninit"), c.config_file);
    }

  {
    scoped_env t ("TMPDIR", "/scratch");
    EXPECT_EQ (get_standard_temp_dir (), "/scratch");
  }
  {
    scoped_env t ("TMPDIR", nullptr);
    EXPECT_EQ (get_standard_temp_dir (), "/tmp");
  }
  {
    scoped_env s ("SHELL", nullptr);
    EXPECT_STREQ (get_shell (), "/bin/sh");
  }
  {
    scoped_env s ("SHELL", "/bin/zsh");
    EXPECT_STREQ (get_shell (), "/bin/zsh");
  }

  // The result is a writable buffer, as mkstemp needs to fill in the X characters. Its size
  // includes the terminating null, hence the + 1 below.
  std::vector<char> name = make_temp_filename ("/t/hist");
  EXPECT_STREQ (name.data (), "/t/hist-XXXXXX");
  EXPECT_EQ (name.size (), strlen ("/t/hist-XXXXXX") + 1);
}

TEST_F (pathstuff_test, home_config_file_lookup)
{
  // With this unset, the configuration directory is .config/vorn below HOME, so both places
  // searched lie in the temporary directory.
  scoped_env e1 ("XDG_CONFIG_HOME", nullptr);
  scoped_env e3 ("HOME", tmp.path.c_str ());
  struct stat st;

  EXPECT_EQ (find_vorn_home_config_file (".vorninit", &st), "");

  std::string in_home = tmp.file (".vorninit", "1");
  EXPECT_EQ (find_vorn_home_config_file (".vorninit", &st), in_home);
  // The two files differ in length, so the size shows which one st describes.
  EXPECT_EQ (st.st_size, 1);

  ASSERT_EQ (system (("mkdir -p " + tmp.path + "/.config/vorn").c_str ()), 0);
  std::string in_config = tmp.file (".config/vorn/vorninit", "22");
  // Both files exist now, and the one in the configuration directory is preferred to the one in
  // the home directory.
  EXPECT_EQ (find_vorn_home_config_file (".vorninit", &st), in_config);
  EXPECT_EQ (st.st_size, 2);

  EXPECT_EQ (internal_error_message ([&] {
	       find_vorn_home_config_file ("", &st);
	     }),
	     "find_vorn_home_config_file: Assertion `*name != '\\0'' "
	     "failed.");
}

} // namespace
