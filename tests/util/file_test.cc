/*
 * Checks the file, path and directory helpers against the real file system. Each test works in its
 * own new directory under /tmp, and helpers turn short relative names into paths inside it, so no
 * test sees another's files. Input is mostly prepared, and written bytes mostly verified, with
 * plain streams, so a helper is not judged only by its own counterpart. Failures are judged by the
 * return value and often by the exact text of util::GetLastError, read right after the failing
 * call.
 */
#include "util/file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "util/directory.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

// Bypasses util::File so that its writes are checked independently. A file that cannot be opened
// gives an empty string, so a comparison with non-empty text also catches a missing file.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class UtilFs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array, and it holds the real
    // name afterwards.
    char tmpl[] = "/tmp/qx_file_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  // Also a check in itself: whatever a test leaves behind, symbolic links included, must be
  // removable.
  void TearDown() override { ASSERT_TRUE(util::Directory::DeleteDirectory(root_)); }
  std::string P(const std::string &rel) const { return root_ + "/" + rel; }
  // Replaces the content of an existing file. The temporary stream closes at the end of the
  // statement, so the text is in the file before the next step reads it. Parent directories are
  // not created.
  void Touch(const std::string &rel, const std::string &text = "") {
    std::ofstream(P(rel), std::ios::binary) << text;
  }
  // A failed assertion here leaves only this helper; the calling test records the failure and runs
  // on.
  void Mkdir(const std::string &rel) { ASSERT_TRUE(util::Directory::CreateDirectory(P(rel))); }
  std::string root_;
};

TEST_F(UtilFs, TextReadWriteAppend) {
  util::File file(P("t.txt"));
  ASSERT_TRUE(file.WriteText("one\n", false));
  ASSERT_TRUE(file.WriteText("two\n", true));
  // ReadText appends to the string it is given, which is why the later reads clear it first.
  std::string text = "keep:";
  ASSERT_TRUE(file.ReadText(text));
  EXPECT_EQ(text, "keep:one\ntwo\n");
  ASSERT_TRUE(file.WriteText("new", false));
  text.clear();
  ASSERT_TRUE(file.ReadText(text));
  EXPECT_EQ(text, "new");

  // Longer than a common 4 or 8 KiB buffer, so a read that stops after one block would show.
  std::string big(10000, 'z');
  ASSERT_TRUE(file.WriteText(big, false));
  text.clear();
  ASSERT_TRUE(file.ReadText(text));
  EXPECT_EQ(text, big);

  // The parent directory does not exist either, so even a write, which would create the file, has
  // to fail.
  util::File missing(P("no/such"));
  EXPECT_FALSE(missing.ReadText(text));
  EXPECT_EQ(util::GetLastError(), "open file: No such file or directory");
  EXPECT_FALSE(missing.WriteText("x", false));
}

TEST_F(UtilFs, BinaryIsReadOnceAndKept) {
  // The explicit length keeps the bytes after the embedded zero; with the 9000 added below the
  // file has 9004 bytes.
  std::string bytes("a\0b\xff", 4);
  bytes += std::string(9000, 'q');
  Touch("b.bin", bytes);
  util::File file(P("b.bin"));
  uint8_t *first = nullptr;
  ASSERT_EQ(file.ReadBinary(first), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(std::string(reinterpret_cast<char *>(first), bytes.size()), bytes);
  // The file on disk shrinks to 7 bytes, yet the same object must still report 9004 and hand out
  // the same buffer. Fresh content needs a new File.
  Touch("b.bin", "changed");
  uint8_t *second = nullptr;
  EXPECT_EQ(file.ReadBinary(second), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(first, second);

  Touch("empty");
  util::File empty(P("empty"));
  uint8_t *none = nullptr;
  // An empty file is a success of size 0, distinct from the -1 of a failure.
  EXPECT_EQ(empty.ReadBinary(none), 0);

  util::File missing(P("missing"));
  EXPECT_EQ(missing.ReadBinary(none), -1);
  EXPECT_EQ(util::GetLastError(), "stat64: No such file or directory");
  // A failed read keeps nothing: the file appearing later is read.
  Touch("missing", "late");
  ASSERT_EQ(missing.ReadBinary(none), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(none), 4), "late");
}

TEST_F(UtilFs, WriteBinaryRules) {
  util::File file(P("w.bin"));
  const uint8_t data[] = {1, 2, 3};
  EXPECT_FALSE(file.WriteBinary(data, 0, false));
  EXPECT_EQ(util::GetLastError(), "invalid binary size");
  EXPECT_FALSE(file.WriteBinary(nullptr, 3, false));
  EXPECT_EQ(util::GetLastError(), "invalid binary pointer");
  // The first write starts the file anew and the second appends two bytes: 1 2 3, then 1 2, five
  // in all.
  ASSERT_TRUE(file.WriteBinary(data, 3, false));
  ASSERT_TRUE(file.WriteBinary(data, 2, true));
  EXPECT_EQ(ReadAll(P("w.bin")), std::string("\1\2\3\1\2", 5));
  EXPECT_EQ(util::File::GetFileSize(P("w.bin")), 5);
  EXPECT_EQ(util::File::GetFileSize(""), -1);
  EXPECT_EQ(util::GetLastError(), "the file string is empty");
}

TEST_F(UtilFs, DeleteAndCopy) {
  // A file that is already absent counts as deleted; only the empty name is refused here.
  EXPECT_TRUE(util::File::DeleteFile(P("missing")));
  EXPECT_FALSE(util::File::DeleteFile(""));
  EXPECT_EQ(util::GetLastError(), "invalid paramter");
  Touch("src", "payload");
  // The destination comes first, the source second.
  ASSERT_TRUE(util::File::CopyFile(P("dst"), P("src")));
  EXPECT_EQ(ReadAll(P("dst")), "payload");
  EXPECT_TRUE(util::File::DeleteFile(P("src")));
  EXPECT_FALSE(util::Path::IsPathExists(P("src")));

  // The source was deleted above. The copy has to notice that before it truncates the destination,
  // or the old payload would be lost.
  EXPECT_FALSE(util::File::CopyFile(P("dst"), P("src")));
  EXPECT_EQ(util::GetLastError(), "open file '" + P("src") + "': No such file or directory");
  EXPECT_EQ(ReadAll(P("dst")), "payload");
}

TEST_F(UtilFs, HandlerOwnsAndCreatesWithoutFollowingLinks) {
  util::FileHandler handler;
  // A mode string selects the overload returning a stream, with null on failure; open flags select
  // the one returning a descriptor, with -1.
  EXPECT_EQ(handler.Open("", "r"), nullptr);
  EXPECT_EQ(handler.GetError(), "invalid input paramters");
  EXPECT_EQ(handler.Open("", O_RDONLY), -1);
  EXPECT_EQ(handler.GetError(), "invalid input paramter");
  EXPECT_EQ(handler.Open(P("missing"), O_RDONLY), -1);
  EXPECT_EQ(handler.GetError(), "No such file or directory");

  // If the open followed the link, O_TRUNC would empty the file behind it. It must fail instead
  // and leave the target as it was.
  Touch("victim", "precious");
  ASSERT_EQ(symlink(P("victim").c_str(), P("lock").c_str()), 0);
  EXPECT_EQ(handler.Open(P("lock"), O_RDWR | O_CREAT | O_TRUNC), -1);
  EXPECT_EQ(ReadAll(P("victim")), "precious");

  int fd = handler.Open(P("run.lock"), O_RDWR | O_CREAT);
  ASSERT_GE(fd, 0);
  struct stat st = {};
  ASSERT_EQ(fstat(fd, &st), 0);
  // A newly created file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  handler.DestroyDescriptor();
  // F_GETFD fails on a closed descriptor, which proves that the handler really closed it.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST_F(UtilFs, CreateDirectoryTable) {
  // The working directory belongs to the whole process. It is restored before teardown deletes the
  // directory, and the checks in between do not abort the test, so the restore is reached.
  std::string saved = util::Path::GetCurrentPath();
  ASSERT_EQ(chdir(root_.c_str()), 0);
  EXPECT_TRUE(util::Directory::CreateDirectory("a/b/c"));
  EXPECT_TRUE(util::Path::IsDirectory(P("a/b/c")));
  ASSERT_EQ(chdir(saved.c_str()), 0);

  EXPECT_TRUE(util::Directory::CreateDirectory(P("x//y/")));
  EXPECT_TRUE(util::Path::IsDirectory(P("x/y")));
  // Success means that the path exists, not that it is a directory: a regular file there is left
  // alone. Going below that file fails.
  Touch("plain");
  EXPECT_TRUE(util::Directory::CreateDirectory(P("plain")));
  EXPECT_TRUE(util::Path::IsNormalFile(P("plain")));
  EXPECT_FALSE(util::Directory::CreateDirectory(P("plain/sub")));
  EXPECT_EQ(util::GetLastError(), "mkdir: Not a directory");
  EXPECT_FALSE(util::Directory::CreateDirectory(""));
  EXPECT_EQ(util::GetLastError(), "the directory string is empty");
}

TEST_F(UtilFs, Listings) {
  Mkdir("t/sub");
  Mkdir("t/card0");
  Mkdir("t/card1");
  Mkdir("t/renderD128/card9");
  Touch("t/a.log");
  Touch("t/b.txt");
  Touch("t/sub/c.log");
  Touch("t/cardfile");

  // The extension is given without its dot, so ".log" matches nothing, while an empty one accepts
  // every regular file. Directories are not listed.
  struct FileCase {
    bool recursive;
    const char *ext;
    std::vector<std::string> expected;
  } file_cases[] = {
      {true, "log", {"t/a.log", "t/sub/c.log"}},
      {false, "log", {"t/a.log"}},
      {true, ".log", {}},
      {false, "", {"t/a.log", "t/b.txt", "t/cardfile"}},
  };
  for (const FileCase &c : file_cases) {
    std::vector<std::string> files;
    ASSERT_TRUE(util::Directory::GetFiles(P("t"), c.recursive, c.ext, files));
    // Directory order is not defined, so both sides are compared sorted.
    std::sort(files.begin(), files.end());
    std::vector<std::string> expected;
    for (const std::string &e : c.expected) expected.push_back(P(e));
    EXPECT_EQ(files, expected) << c.ext << c.recursive;
  }

  // The prefix filters what is reported, not where the search descends: card9 is found below
  // renderD128, which does not match. The regular file cardfile is left out.
  struct DirCase {
    bool recursive;
    const char *prefix;
    std::vector<std::string> expected;
  } dir_cases[] = {
      {false, "card", {"t/card0", "t/card1"}},
      {true, "card", {"t/card0", "t/card1", "t/renderD128/card9"}},
      {false, "", {"t/card0", "t/card1", "t/renderD128", "t/sub"}},
  };
  for (const DirCase &c : dir_cases) {
    // Results are appended, so an entry already in the vector must survive at the front.
    std::vector<std::string> dirs = {"keep"};
    ASSERT_TRUE(util::Directory::GetDirectories(P("t"), c.recursive, c.prefix, dirs));
    EXPECT_EQ(dirs.front(), "keep");
    dirs.erase(dirs.begin());
    std::sort(dirs.begin(), dirs.end());
    std::vector<std::string> expected;
    for (const std::string &e : c.expected) expected.push_back(P(e));
    EXPECT_EQ(dirs, expected) << c.prefix << c.recursive;
  }
  // A parent is listed before what lies below it.
  std::vector<std::string> all;
  ASSERT_TRUE(util::Directory::GetDirectories(P("t"), true, "", all));
  auto parent = std::find(all.begin(), all.end(), P("t/renderD128"));
  auto child = std::find(all.begin(), all.end(), P("t/renderD128/card9"));
  EXPECT_LT(parent, child);

  // Counting stays on one level: card0 and card1 match, card9 deeper down does not. An empty
  // directory gives 0, an error -1.
  EXPECT_EQ(util::Directory::GetDirectoryCount(P("t"), "card"), 2);
  EXPECT_EQ(util::Directory::GetDirectoryCount(P("t"), ""), 4);
  EXPECT_EQ(util::Directory::GetDirectoryCount(P("t/sub"), ""), 0);
  EXPECT_EQ(util::Directory::GetDirectoryCount(P("t/a.log"), ""), -1);
  EXPECT_EQ(util::GetLastError(), "stat64: Not a directory");
  std::vector<std::string> none;
  EXPECT_FALSE(util::Directory::GetFiles(P("gone"), true, "", none));
  EXPECT_EQ(util::GetLastError(), "stat64: No such file or directory");
}

TEST_F(UtilFs, DeleteTreeRemovesLinksNotTargets) {
  Mkdir("outside");
  Touch("outside/keep", "k");
  Mkdir("tree/l1/l2/l3");
  Touch("tree/f");
  Touch("tree/l1/l2/l3/deep");
  // Following this link would delete outside/keep. The dangling link below must go too, although
  // its target cannot be examined, since otherwise its directory would not be empty.
  ASSERT_EQ(symlink(P("outside").c_str(), P("tree/l1/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(P("nothing").c_str(), P("tree/dangling").c_str()), 0);
  EXPECT_TRUE(util::Directory::DeleteDirectory(P("tree")));
  EXPECT_FALSE(util::Path::IsPathExists(P("tree")));
  EXPECT_EQ(ReadAll(P("outside/keep")), "k");
  // Deleting a tree that is already gone succeeds, but a regular file is refused.
  EXPECT_TRUE(util::Directory::DeleteDirectory(P("tree")));
  EXPECT_FALSE(util::Directory::DeleteDirectory(""));
  EXPECT_FALSE(util::Directory::DeleteDirectory(P("outside/keep")));
}

}  // namespace
