#include "util/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "util/misc.h"

namespace {

TEST(UtilPathSplit, Table) {
  struct Case {
    const char *path, *last, *ext, *file, *parent;
  } cases[] = {
      {"/a/b/c", "c", "", "c", "/a/b"},
      {"dir/", "", "", "", ""},
      {"file.", "file.", "", "file", ""},
      {"noext", "noext", "", "noext", ""},
      {"a.b/c", "c", "", "c", "a.b"},
      {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", ""},
      {"dir/a.tar.gz", "a.tar.gz", "gz", "a.tar", "dir"},
      {".profile", ".profile", "profile", "", ""},
      {"/usr", "usr", "", "usr", ""},
      {"usr/lib/", "", "", "", "usr"},
      {"a//b", "b", "", "b", "a/"},
      {"/", "", "", "", ""},
      {"", "", "", "", ""},
      {"/var/log/qxmgr/x.log", "x.log", "log", "x", "/var/log/qxmgr"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(util::Path::GetLastName(c.path), c.last) << c.path;
    EXPECT_EQ(util::Path::GetExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(util::Path::GetFileName(c.path), c.file) << c.path;
    EXPECT_EQ(util::Path::GetParentPath(c.path), c.parent) << c.path;
  }
}

class UtilPathFs : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_path_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/dir").c_str(), 0755), 0);
    std::ofstream(root_ + "/file") << "x";
    ASSERT_EQ(symlink((root_ + "/dir").c_str(), (root_ + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((root_ + "/gone").c_str(), (root_ + "/dangling").c_str()), 0);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string root_;
};

TEST_F(UtilPathFs, Tests) {
  struct Case {
    std::string path;
    bool exists, dir, file;
  } cases[] = {
      {root_ + "/dir", true, true, false},
      {root_ + "/dirlink", true, true, false},
      {root_ + "/file", true, false, true},
      {root_ + "/missing", false, false, false},
      {root_ + "/dangling", false, false, false},
      {"", false, false, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(util::Path::IsPathExists(c.path), c.exists) << c.path;
    EXPECT_EQ(util::Path::IsDirectory(c.path), c.dir) << c.path;
    EXPECT_EQ(util::Path::IsNormalFile(c.path), c.file) << c.path;
  }
}

TEST_F(UtilPathFs, Queries) {
  EXPECT_EQ(util::Path::GetAbsolutePath(root_ + "/dirlink/../file"), root_ + "/file");
  EXPECT_EQ(util::Path::GetAbsolutePath(root_ + "/missing"), "");
  EXPECT_EQ(util::GetLastError(), "realpath: No such file or directory");
  EXPECT_EQ(util::Path::GetAbsolutePath(""), "");
  EXPECT_EQ(util::GetLastError(), "the path is empty");

  std::string saved = util::Path::GetCurrentPath();
  ASSERT_FALSE(saved.empty());
  ASSERT_EQ(chdir((root_ + "/dir").c_str()), 0);
  EXPECT_EQ(util::Path::GetCurrentPath(), root_ + "/dir");
  ASSERT_EQ(chdir(saved.c_str()), 0);

  std::string self = util::Path::GetProcessPath();
  EXPECT_EQ(util::Path::GetLastName(self), "util_path_test");
  EXPECT_EQ(self[0], '/');
}

}  // namespace
