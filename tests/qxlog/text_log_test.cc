// The error text log under a simulation root: line format, file names, the
// switch, rotation at 10 MiB, the clean-up that keeps 100 of its own files,
// the fallback directory and forked children.  The log's state is
// process-wide, so every scenario runs in a child process of its own.
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/mkfd-sim/machine.h"
#include "qxlog/qxlog.h"

namespace {

// Each test prepares directories under a fresh temporary root, lets a forked child write log lines
// there, and inspects the files from the parent once the child has ended. The log's state
// therefore dies with the child and cannot reach the next scenario. The log directory itself is
// not created here: a test either makes it in the shape it needs or expects the log to do so.
class TextLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = platform::sim::MakeTempRoot("qxlog");
    ASSERT_FALSE(root_.empty());
    log_dir_ = root_ + "/var/log/qxlog";
    tmp_dir_ = root_ + "/tmp/qxlog";
    mkdir((root_ + "/var").c_str(), 0755);
    mkdir((root_ + "/var/log").c_str(), 0755);
    mkdir((root_ + "/tmp").c_str(), 01777);
  }
  void TearDown() override { platform::sim::RemoveTree(root_); }

  // Runs fn in a child with the root and the environment given.
  void InChild(const std::function<void()> &fn, const char *disable = nullptr) {
    pid_t pid = fork();
    if (pid == 0) {
      setenv("QXSIM_ROOT", root_.c_str(), 1);
      if (disable != nullptr)
        setenv("QXLOG_DISABLE_ERROR_LOG", disable, 1);
      else
        unsetenv("QXLOG_DISABLE_ERROR_LOG");
      fn();
      // _exit skips the exit handlers and static destructors inherited from the test runner. A
      // child killed by a signal fails the status check below.
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // Returns the names sorted and leaves out those starting with a dot. A directory that cannot be
  // opened gives an empty list, so a missing directory and an empty one look alike to the tests.
  static std::vector<std::string> Files(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
      while (struct dirent *e = readdir(d))
        if (e->d_name[0] != '.')
          names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::string root_, log_dir_, tmp_dir_;
};

TEST_F(TextLogTest, LinesAndFileName) {
  pid_t child = 0;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The file name holds the writer's pid, which the parent learns through the pipe. The few bytes
  // fit in the pipe's buffer, so the child can end before they are read.
  InChild([&] {
    pid_t me = getpid();
    (void)!write(fds[1], &me, sizeof me);
    hsa_ext_log_write_error("src/a.cc", 7, "abc %d", 1);
    hsa_ext_log_write_error("src/a.cc", 8, "ends\n");
    hsa_ext_log_write_error("src/a.cc", -1, "%s", "");
  });
  ASSERT_EQ(read(fds[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(fds[0]);
  close(fds[1]);
  auto files = Files(log_dir_);
  ASSERT_EQ(files.size(), 1u);
  // A newline is added where the message lacks one and not doubled where it has one; line -1 is
  // printed as unsigned, giving 4294967295.
  EXPECT_EQ(Read(log_dir_ + "/" + files[0]),
            "[src/a.cc:7, ERROR] abc 1\n[src/a.cc:8, ERROR] ends\n[src/a.cc:4294967295, ERROR] \n");
  std::string user = getpwuid(getuid())->pw_name;
  std::regex name(user + "_qxlog_text_log_test_[0-9]{8}_[0-9]{6}\\.[0-9]{6}_" + std::to_string(child) + "\\.log");
  EXPECT_TRUE(std::regex_match(files[0], name)) << files[0];
  struct stat st {};
  ASSERT_EQ(stat(log_dir_.c_str(), &st), 0);
  // The mask keeps the sticky bit in the comparison, and the write bits for group and others must
  // be there whatever the umask.
  EXPECT_EQ(st.st_mode & 07777, 01777u);
  ASSERT_EQ(stat((log_dir_ + "/" + files[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);  // nobody else writes into this process's file
}

TEST_F(TextLogTest, SwitchIsReadOnceFromTheEnvironment) {
  struct Case {
    const char *value;
    bool on;
  };
  // Of these values "1" alone turns the log off. Each case starts without the directory, so that
  // no file of the previous one is counted.
  for (const Case &c : {Case{"1", false}, Case{"0", true}, Case{"2", true}, Case{"x", true}}) {
    platform::sim::RemoveTree(log_dir_);
    InChild([] {
      hsa_ext_log_write_error("f", 1, "one");
      // Changing the variable later changes nothing.
      setenv("QXLOG_DISABLE_ERROR_LOG", "0", 1);
      // In the case of "1" this call must stay silent too, although the variable now says "0": the
      // first call has fixed the answer.
      hsa_ext_log_write_error("f", 2, "two");
    }, c.value);
    EXPECT_EQ(Files(log_dir_).size(), c.on ? 1u : 0u) << c.value;
  }
}

TEST_F(TextLogTest, RotatesAfterTenMiB) {
  InChild([] {
    std::string mib(1 << 20, 'a');
    // Each of the first ten lines is 1048576 bytes of text, 13 of prefix and a newline. Nine make
    // 9437310 bytes, below the limit of 10485760; the tenth makes 10485900, and so the eleventh
    // opens the second file.
    for (int i = 0; i < 11; ++i)
      hsa_ext_log_write_error("f", i, "%s", mib.c_str());
  });
  auto files = Files(log_dir_);
  ASSERT_EQ(files.size(), 2u);
  std::string first = Read(log_dir_ + "/" + files[0]);
  std::string second = Read(log_dir_ + "/" + files[1]);
  // The tenth line crossed the limit and still went whole into the old file.
  EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 10);
  EXPECT_NE(first.find("[f:9, ERROR] aaaa"), std::string::npos);
  EXPECT_EQ(second.rfind("[f:10, ERROR] ", 0), 0u);
  EXPECT_NE(files[0], files[1]);
}

TEST_F(TextLogTest, CleanUpKeepsHundredOfItsOwnFiles) {
  struct Case {
    int existing;
    int removed;
  };
  // The new file counts towards the hundred: 102 existing files and the new one make 103, so the
  // three oldest go.
  for (const Case &c : {Case{99, 0}, Case{100, 1}, Case{102, 3}}) {
    platform::sim::RemoveTree(log_dir_);
    mkdir(log_dir_.c_str(), 01777);
    std::vector<std::string> made;
    for (int i = 0; i < c.existing; ++i) {
      char name[96];
      std::snprintf(name, sizeof name, "u_prog_20240102_030405.%06d_%d.log", i, 100 + i);
      std::ofstream(log_dir_ + "/" + name) << "x";
      made.push_back(name);
      usleep(11000);  // distinct status-change times, past a 100 Hz clock tick
    }
    // Not its own: another name, a directory and a link, and what it names.
    std::string outside = root_ + "/outside.log";
    std::ofstream(outside) << "keep";
    std::ofstream(log_dir_ + "/notes.txt") << "keep";
    mkdir((log_dir_ + "/u_prog_20240102_030405.000000_1.log.d").c_str(), 0755);
    // The link's name has the form of a log file's and an early date, so the name alone would make
    // it a candidate; it must survive all the same.
    ASSERT_EQ(symlink(outside.c_str(), (log_dir_ + "/u_prog_19990102_030405.000000_9.log").c_str()), 0);
    InChild([] { hsa_ext_log_write_error("f", 1, "new"); });
    auto left = Files(log_dir_);
    for (int i = 0; i < c.existing; ++i) {
      bool present = std::find(left.begin(), left.end(), made[static_cast<size_t>(i)]) != left.end();
      EXPECT_EQ(present, i >= c.removed) << c.existing << " " << made[static_cast<size_t>(i)];
    }
    // The four are the new log file, notes.txt, the directory and the link.
    EXPECT_EQ(left.size(), static_cast<size_t>(c.existing - c.removed) + 4);
    EXPECT_EQ(Read(outside), "keep");
  }
}

TEST_F(TextLogTest, FilesOfTheSameAgeAreEachCounted) {
  // Made without pauses, many share their status-change time.
  mkdir(log_dir_.c_str(), 01777);
  for (int i = 0; i < 104; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "u_prog_20240102_030405.%06d_%d.log", i, 100 + i);
    std::ofstream(log_dir_ + "/" + name) << "x";
  }
  InChild([] { hsa_ext_log_write_error("f", 1, "new"); });
  // The 104 files and the new one make 105, of which five must go; treating equal times as a
  // single entry would miscount.
  EXPECT_EQ(Files(log_dir_).size(), 100u);
}

TEST_F(TextLogTest, FallsBackToTmpWithoutFollowingLinks) {
  std::string elsewhere = root_ + "/elsewhere";
  mkdir(elsewhere.c_str(), 0755);
  struct Case {
    std::function<void()> make;
  };
  const Case cases[] = {
      {[&] { std::ofstream(log_dir_) << "a file, not a directory"; }},
      {[&] { ASSERT_EQ(symlink(elsewhere.c_str(), log_dir_.c_str()), 0); }},
  };
  for (const Case &c : cases) {
    platform::sim::RemoveTree(log_dir_);
    platform::sim::RemoveTree(tmp_dir_);
    c.make();
    InChild([] { hsa_ext_log_write_error("f", 1, "to tmp"); });
    EXPECT_EQ(Files(tmp_dir_).size(), 1u);
    EXPECT_TRUE(Files(elsewhere).empty());
  }
}

TEST_F(TextLogTest, LeavesOthersDirectoriesAsTheyAre) {
  mkdir(log_dir_.c_str(), 0777);
  // mkdir is subject to the umask, so chmod sets the full 0777.
  chmod(log_dir_.c_str(), 0777);
  // Handing the directory to another owner needs the privilege to do so; without it the test stops
  // here.
  ASSERT_EQ(chown(log_dir_.c_str(), 65534, 65534), 0);
  InChild([] { hsa_ext_log_write_error("f", 1, "x"); });
  struct stat st {};
  ASSERT_EQ(stat(log_dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0777u);
  EXPECT_EQ(Files(log_dir_).size(), 1u);
}

TEST_F(TextLogTest, ForkedChildWritesItsOwnFile) {
  InChild([] {
    hsa_ext_log_write_error("f", 1, "parent");
    pid_t pid = fork();
    if (pid == 0) {
      hsa_ext_log_write_error("f", 2, "child");
      _exit(0);
    }
    waitpid(pid, nullptr, 0);
    hsa_ext_log_write_error("f", 3, "parent again");
  });
  auto files = Files(log_dir_);
  ASSERT_EQ(files.size(), 2u);
  std::string a = Read(log_dir_ + "/" + files[0]), b = Read(log_dir_ + "/" + files[1]);
  // The order of the names is not relied on: the text tells which file belongs to which process.
  std::string parent = a.find("parent") != std::string::npos ? a : b;
  std::string child = a.find("parent") != std::string::npos ? b : a;
  EXPECT_EQ(parent, "[f:1, ERROR] parent\n[f:3, ERROR] parent again\n");
  EXPECT_EQ(child, "[f:2, ERROR] child\n");
}

}  // namespace
