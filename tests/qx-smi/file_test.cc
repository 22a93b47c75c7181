// File helpers and lock files.
#include "qx-smi/utils/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/mkfd-sim/machine.h"

namespace {

// Exercises the file helpers and FileLocker on real files in a fresh temporary directory for each
// test. The helper test writes, reads back through ReadText and lists what it made. The lock tests
// start from a lock path whose directory does not exist yet, check how it is created and which
// paths are refused, and then play several lock holders against each other, in one process and
// across a fork. ReadText gives an empty string for a file that cannot be opened.
std::string ReadText(const std::string &path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ToolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = platform::sim::MakeTempRoot("qxsmi-files");
    // With an empty name the paths built below would start at the real root, for example
    // /run/qxsmi.
    ASSERT_FALSE(dir_.empty());
    ::chmod(dir_.c_str(), 0755);
    // Only the names are set here; the directory is left for FileLocker to create.
    lock_dir_ = dir_ + "/run/qxsmi";
    lock_ = lock_dir_ + "/.dmi_virtual.lock";
  }
  void TearDown() override { platform::sim::RemoveTree(dir_); }
  std::string dir_, lock_dir_, lock_;
};

TEST_F(ToolFiles, DirectoriesAndTextFiles) {
  EXPECT_TRUE(CreateDirectory(dir_ + "/a/b/c"));
  EXPECT_TRUE(IsDirectoryExist(dir_ + "/a/b/c"));
  EXPECT_TRUE(CreateDirectory(dir_ + "/a/b/c"));
  // The last argument chooses between replacing (false) and appending (true), which is why "one"
  // and "two" add up and "three" then stands alone.
  ASSERT_TRUE(WriteTextFile(dir_ + "/a", "f.conf", "one\n", false));
  EXPECT_TRUE(CreateDirectory(dir_ + "/a/f.conf"));  // an existing file counts
  ASSERT_TRUE(WriteTextFile(dir_ + "/a", "f.conf", "two\n", true));
  EXPECT_EQ(ReadText(dir_ + "/a/f.conf"), "one\ntwo\n");
  ASSERT_TRUE(WriteTextFile(dir_ + "/a", "f.conf", "three\n", false));
  EXPECT_EQ(ReadText(dir_ + "/a/f.conf"), "three\n");
  // Missing parent directories are created on the way.
  ASSERT_TRUE(WriteTextFile(dir_ + "/new/deep", "g", "x", false));
  EXPECT_FALSE(WriteTextFile("", "g", "x", false));
  EXPECT_FALSE(WriteTextFile(dir_, "", "x", false));

  std::vector<std::string> names = {"untouched"};
  // A failed listing leaves the vector as it was, while a successful one replaces its content:
  // "untouched" is gone from the next result.
  EXPECT_FALSE(GetFileNamesInDirectory(dir_ + "/a/f.conf", names));
  EXPECT_EQ(names, std::vector<std::string>{"untouched"});
  ASSERT_TRUE(GetFileNamesInDirectory(dir_ + "/a", names));
  // Directory order is not specified, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "f.conf"}));

  // Each of the three time pointers may be null, even all at once.
  EXPECT_TRUE(GetTimestamp(dir_ + "/a/f.conf", nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetTimestamp(dir_ + "/missing", nullptr, nullptr, nullptr));
  time_t mtime = 0;
  ASSERT_TRUE(GetTimestamp(dir_ + "/a/f.conf", nullptr, &mtime, nullptr));
  EXPECT_GT(mtime, 0);
  EXPECT_TRUE(IsFileExist(dir_ + "/a"));
  EXPECT_FALSE(IsFileExist(""));
}

TEST_F(ToolFiles, LockFileIsCreatedSafely) {
  // On Linux 3 is LOCK_SH and LOCK_EX together and 0 is neither; exactly one of them has to be
  // given.
  EXPECT_THROW(FileLocker(lock_, 3, false), FileLocker::LockTypeError);
  EXPECT_THROW(FileLocker(lock_, 0, false), FileLocker::LockTypeError);
  EXPECT_FALSE(IsDirectoryExist(lock_dir_));  // refused before the file system is touched
  // This mask would cut 0644 to 0600 and 0755 to 0700, so the modes expected below show that the
  // locker does not depend on the caller's umask. The mask is process-wide and is restored right
  // after.
  mode_t old = ::umask(0077);
  { FileLocker lock(lock_, LOCK_EX, false); }
  ::umask(old);
  struct stat st {};
  ASSERT_EQ(::stat(lock_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_EQ(::stat(lock_dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // A planted symlink is neither followed nor its target truncated.
  std::string victim = dir_ + "/victim";
  std::ofstream(victim) << "precious";
  std::string planted = lock_dir_ + "/planted.lock";
  ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
  EXPECT_THROW(FileLocker(planted, LOCK_EX, false), FileLocker::OpenLockFileError);
  EXPECT_EQ(ReadText(victim), "precious");

  // A directory others may write is refused.
  std::string open_dir = dir_ + "/tmp";
  ASSERT_EQ(::mkdir(open_dir.c_str(), 0777), 0);
  // mkdir is subject to the umask, so chmod sets the exact mode. The sticky bit does not make the
  // directory acceptable.
  ASSERT_EQ(::chmod(open_dir.c_str(), 01777), 0);
  EXPECT_THROW(FileLocker(open_dir + "/.dmi_virtual.lock", LOCK_SH, false), FileLocker::OpenLockFileError);
}

TEST_F(ToolFiles, ExclusiveLocksExcludeEachOther) {
  FileLocker held(lock_, LOCK_EX, true);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The exit code carries the result to the parent: 0 for the expected refusal, 1 if the lock
    // was granted, 2 for another text, 3 for another exception.
    int code = 1;
    try {
      FileLocker second(lock_, LOCK_EX, true);
    } catch (const FileLocker::AquireLockFail &e) {
      code = std::string(e.what()) == "the lock on file " + lock_ + " has been already aquired by another process"
                 ? 0
                 : 2;
    } catch (...) {
      code = 3;
    }
    // _exit skips destructors, so the child neither runs that of its inherited held nor goes on
    // with the remaining tests.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Two objects in one process exclude each other too.
  EXPECT_THROW(FileLocker(lock_, LOCK_SH, true), FileLocker::AquireLockFail);
  // Changing the exclusive lock to a shared one is what lets the reader in.
  held.ChangeLockType(LOCK_SH, false);
  FileLocker reader(lock_, LOCK_SH, true);
  EXPECT_THROW(reader.ChangeLockType(LOCK_EX, true), FileLocker::AquireLockFail);
  EXPECT_THROW(reader.ChangeLockType(7, true), FileLocker::LockTypeError);
  // The reader could not become exclusive while held still shared the file. Once held lets go the
  // same request succeeds, which also shows that the refused changes left the reader usable.
  held.Unlock();
  reader.ChangeLockType(LOCK_EX, true);
}

}  // namespace
