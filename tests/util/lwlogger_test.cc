/*
 * Drives a logger through real descriptors and files and compares the exact text that arrives. The
 * usual path is Capture(), then a TestLogger with its settings, then writes, then Out(), Err() or
 * Logs() to read the result back. The first Out() or Err() ends the capture, so console lines
 * meant for a check have to be written before it. The singleton and full-file tests fork, because
 * they need a process that can exit or live under a file-size limit. The rate limit test at the
 * end stands apart from the fixture and depends on real time passing.
 */
#include "util/lwlogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "util/directory.h"
#include "util/misc.h"
#include "util/path.h"

namespace {

// A fresh logger per test; the singleton's settings cannot be undone.
class TestLogger : public util::LwLogger {
 public:
  using util::LwLogger::GetLogFileName;
  using util::LwLogger::RollLogFile;
  using util::LwLogger::SetRollFileSize;
};

// A file that cannot be opened reads as an empty string, so an empty result does not prove that
// the file exists.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// '#' in pattern stands for a run of one or more decimal digits.
bool MatchDigits(const std::string &text, const std::string &pattern) {
  size_t t = 0;
  for (char p : pattern) {
    // The run is taken greedily, so a digit right after '#' in a pattern cannot match: "#5" fails
    // on "125" because '#' has already consumed the 5.
    if (p == '#') {
      size_t start = t;
      while (t < text.size() && isdigit(static_cast<unsigned char>(text[t]))) ++t;
      if (t == start) return false;
    } else if (t >= text.size() || text[t++] != p) {
      return false;
    }
  }
  // Text left over after the pattern is a mismatch, so the whole text has to fit, not just its
  // start.
  return t == text.size();
}

std::vector<std::string> ListDir(const std::string &dir) {
  std::vector<std::string> files;
  util::Directory::GetFiles(dir, false, "", files);
  // Sorting by name gives a fixed starting order, which Logs() relies on when two change times are
  // equal.
  std::sort(files.begin(), files.end());
  return files;
}

// Gives a test a private directory with an empty "logs" folder in it, plus a way to divert
// standard output and error. Captured text lands beside "logs", not inside it, so it does not show
// up in Logs().
class UtilLogger : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qx_logger_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_EQ(mkdir((root_ + "/logs").c_str(), 0755), 0);
  }
  void TearDown() override {
    // A failed ASSERT can leave a test before Out() or Err(); restoring here lets later output
    // reach the real streams again before the capture files are deleted.
    Release();
    util::Directory::DeleteDirectory(root_);
  }
  // Sends fds 1 and 2 to files until the first Out() or Err().
  void Capture() {
    // Text already buffered belongs to the real streams; without these flushes it would come out
    // later, inside the capture files.
    fflush(stdout);
    fflush(stderr);
    saved_out_ = dup(1);
    saved_err_ = dup(2);
    // O_TRUNC lets one test capture several times, as the table of long lines does, without seeing
    // text from the row before.
    int out = open((root_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((root_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    // Descriptors 1 and 2 now keep the files open, so the first descriptors are no longer needed.
    close(out);
    close(err);
  }
  void Release() {
    // Makes a second call harmless, which is what allows Out(), Err() and TearDown() to follow one
    // another in any order.
    if (saved_out_ < 0) return;
    // Flush while 1 and 2 still point at the files; after the dup2 calls the buffered text would
    // go to the real streams and be absent from the check.
    fflush(stdout);
    fflush(stderr);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    saved_out_ = saved_err_ = -1;
  }
  std::string Out() {
    Release();
    return ReadAll(root_ + "/stdout");
  }
  std::string Err() {
    Release();
    return ReadAll(root_ + "/stderr");
  }
  // Log files oldest first.  Their names carry unpadded microseconds, so
  // only the change time orders them.
  std::vector<std::string> Logs() {
    std::vector<std::string> files = ListDir(root_ + "/logs");
    auto ctime_of = [](const std::string &f) {
      // Zeroed first, so a file that vanishes before stat sorts as the oldest instead of by
      // garbage.
      struct stat st = {};
      stat(f.c_str(), &st);
      return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    // A stable sort keeps the name order for files changed within the same clock tick. Tests that
    // depend on age therefore sleep between writes.
    std::stable_sort(files.begin(), files.end(),
                     [&](const std::string &a, const std::string &b) { return ctime_of(a) < ctime_of(b); });
    return files;
  }

  std::string root_;
  // Copies of the real descriptors while a capture is running, -1 otherwise.
  int saved_out_ = -1, saved_err_ = -1;
};

TEST_F(UtilLogger, LevelFilterAndNames) {
  Capture();
  TestLogger log;
  EXPECT_EQ(log.GetLogLevel(), util::kLogInfo);
  // Below the default info level, so it is dropped. The three calls after it pass the level but
  // have no text to print, and they must not leave even a prefix or a newline.
  log.WriteSync(util::kLogDebug, 1, "f.cc", "debug\n");
  log.WriteSync(util::kLogInfo, 1, "f.cc", nullptr);
  log.WriteSync(util::kLogInfo, 1, "f.cc", "%s", "");
  log.Write(util::kLogInfo, 1, "f.cc", std::string());
  EXPECT_EQ(Out(), "");

  struct Case {
    const char *name;
    util::LogLevel expected;
  } cases[] = {
      {"trace", util::kLogTrace}, {"TRACE", util::kLogTrace}, {"loud", util::kLogTrace},
      {"fatal", util::kLogFatal}, {"", util::kLogFatal},       {"warning", util::kLogWarning},
      {"error", util::kLogError}, {"debug", util::kLogDebug},  {"info", util::kLogInfo},
  };
  // One logger goes through the table from top to bottom, so a row can depend on the one before
  // it: "loud" is not a level name and is expected to read trace right after "TRACE". Keep the
  // order when adding rows.
  for (const Case &c : cases) {
    log.SetLogLevel(c.name);
    EXPECT_EQ(log.GetLogLevel(), c.expected) << c.name;
  }
  EXPECT_EQ(util::LwLogger::log_level_map_.size(), 6u);
  EXPECT_EQ(util::LwLogger::log_level_map_.at(util::kLogWarning), "warning");
}

TEST_F(UtilLogger, TraceWritesEveryLevelToTheFirstStream) {
  Capture();
  TestLogger log;
  log.SetLogLevel("trace");
  // Trace and info lines come out bare, while warning, error and fatal lines get their level name
  // and a colon in front.
  log.WriteSync(util::kLogTrace, 1, "f.cc", "t%d ", 6);
  log.WriteSync(util::kLogFatal, 1, "f.cc", "f\n");
  log.WriteSync(util::kLogError, 1, "f.cc", "e\n");
  log.WriteSync(util::kLogWarning, 1, "f.cc", "w\n");
  log.WriteSync(util::kLogInfo, 1, "f.cc", "i\n");
  // The first console line was not an error, so everything stays on stdout;
  // the trace line had no "\n" and runs into the next one.
  EXPECT_EQ(Out(), "t6 fatal: f\nerror: e\nwarning: w\ni\n");
  EXPECT_EQ(Err(), "");
}

// The mirror case of the test above: the stream is settled by the first line written, so an error
// first sends the later info line to standard error too.
TEST_F(UtilLogger, FirstErrorLineKeepsStderr) {
  Capture();
  TestLogger log;
  log.WriteSync(util::kLogError, 1, "f.cc", "bad\n");
  log.WriteSync(util::kLogInfo, 1, "f.cc", "later\n");
  EXPECT_EQ(Err(), "error: bad\nlater\n");
  EXPECT_EQ(Out(), "");
}

TEST_F(UtilLogger, NoneWritesNothing) {
  Capture();
  TestLogger log;
  // At the strictest level a fatal line still gets through, and being first it picks standard
  // error.
  log.SetLogLevel("fatal");
  log.WriteSync(util::kLogFatal, 1, "f.cc", "x\n");
  EXPECT_EQ(Err(), "fatal: x\n");
}

TEST_F(UtilLogger, HeaderProjectPathAndProcessName) {
  Capture();
  TestLogger log;
  log.SetLogAssistInfo();
  log.SetLogProcessName();
  // The project path and the slash after it are cut from source names below it, giving
  // "qxmgr/main.cc"; a file outside the tree keeps its full path. The process name and level
  // prefix appear on the warning but not on the info line.
  log.SetLogProjectPath("/src/tree");
  log.WriteSync(util::kLogWarning, 42, "/src/tree/qxmgr/main.cc", "low %s\n", "disk");
  log.WriteSync(util::kLogInfo, 7, "/other/x.cc", "plain\n");
  std::string text = Out();
  EXPECT_TRUE(MatchDigits(text,
                          "[#_#.# # warning qxmgr/main.cc:42] util_lwlogger_test warning: low disk\n"
                          "[#_#.# # info /other/x.cc:7] plain\n"))
      << text;
  // MatchDigits accepts any number of digits, so the widths are checked by position: '[' is at 0,
  // eight date digits fill 1 to 8, '_' is at 9, six time digits fill 10 to 15 and '.' is at 16.
  EXPECT_EQ(text.find('_'), 9u);  // "[YYYYmmdd_HHMMSS."
  EXPECT_EQ(text.find('.'), 16u);
  // The thread id is the kernel's.
  EXPECT_NE(text.find(" " + std::to_string(gettid()) + " warning"), std::string::npos) << text;
}

// Lines longer than any internal buffer come out whole; a header is cut at
// 4095 bytes; a zero byte ends the line.
TEST_F(UtilLogger, LongLinesHeadersAndZeroBytes) {
  const std::string long_text(5000, 'x');
  const std::string long_source = "/" + std::string(5000, 's') + ".cc";
  struct Case {
    const char *name;
    bool header;
    std::string source;
    std::string fmt;
    std::string arg;
    size_t header_size;  // 0 without a header
    std::string message;
  } cases[] = {
      {"long message", false, "f.cc", "%s!\n", long_text, 0, long_text + "!\n"},
      {"long message after a header", true, "f.cc", "%s\n", long_text, 0, long_text + "\n"},
      {"long header", true, long_source, "m%s\n", "", 4095, "m\n"},
      {"zero byte", false, "f.cc", "a%cb\n", "", 0, "a"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Capture();
    TestLogger log;
    if (c.header) log.SetLogAssistInfo();
    // This row's format takes an int, so it needs its own call; a string pointer would not match
    // %c. The zero lands between "a" and "b", and the rest of the line, newline included, is
    // dropped.
    if (c.fmt.find("%c") != std::string::npos)
      log.WriteSync(util::kLogInfo, 1, c.source.c_str(), c.fmt.c_str(), 0);
    else
      log.WriteSync(util::kLogInfo, 1, c.source.c_str(), c.fmt.c_str(), c.arg.c_str());
    std::string out = Out();
    // Guards the subtraction below, which would wrap around for output shorter than the message
    // and make substr throw.
    ASSERT_GE(out.size(), c.message.size());
    EXPECT_EQ(out.substr(out.size() - c.message.size()), c.message);
    // The row with a header and a size of 0 has a header whose length varies with the microseconds
    // and the thread id, so just the end of its output is compared.
    if (c.header_size != 0) {
      // For the long header that is 4095 + 2 = 4097 bytes: the message is added after the cut and
      // does not count towards it.
      EXPECT_EQ(out.size(), c.header_size + c.message.size());
      // The header's last ten bytes are still path letters, so the cut fell inside the path and
      // removed ".cc", the line number and the closing bracket.
      EXPECT_EQ(out.substr(c.header_size - 10, 10), std::string(10, 's'));
    } else if (!c.header) {
      EXPECT_EQ(out, c.message);
    }
  }
}

TEST_F(UtilLogger, WriteTakesStringsAndPlainText) {
  Capture();
  TestLogger log;
  std::string name = "dev0";
  // A std::string can be passed straight to %s here, without c_str().
  log.Write(util::kLogInfo, 1, "f.cc", "%s has %d%%\n", name, 50);
  // A lone std::string is printed as it stands: its %s and %d are text, not conversions that would
  // look for arguments.
  log.Write(util::kLogInfo, 1, "f.cc", std::string("100%s %d\n"));
  std::string fmt = "[%s]\n";
  log.Write(util::kLogInfo, 1, "f.cc", fmt, name);
  int evaluated = 0;
  // The macro checks the level before it evaluates its arguments, so a filtered line costs no
  // formatting and its side effects do not happen. The counter stays 0 here and becomes 1 on the
  // info line.
  LW_LOG_TO(log, util::kLogDebug, "%d\n", ++evaluated);
  EXPECT_EQ(evaluated, 0);
  LW_LOG_TO(log, util::kLogInfo, "%d\n", ++evaluated);
  EXPECT_EQ(evaluated, 1);
  EXPECT_EQ(Out(), "dev0 has 50%\n100%s %d\n[dev0]\n1\n");
}

TEST_F(UtilLogger, FileNameAndContents) {
  Capture();
  TestLogger log;
  log.SetLogToFile();
  log.SetLogDirectory(root_ + "/logs");
  log.SetLogFileNamePrefix("kernel");
  log.WriteSync(util::kLogError, 1, "f.cc", "one\n");
  log.WriteSync(util::kLogInfo, 1, "f.cc", "two\n");
  std::vector<std::string> logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  // Zero-filled and passed one byte short, so the name stays terminated even if gethostname
  // truncates it.
  char host[1024] = {};
  gethostname(host, sizeof(host) - 1);
  EXPECT_TRUE(MatchDigits(logs[0], root_ + "/logs/kernel.#_#.#." + host + "." +
                                        std::to_string(getpid()) + ".log"))
      << logs[0];
  EXPECT_EQ(ReadAll(logs[0]), "error: one\ntwo\n");
  // With a file in use nothing may reach the console, not even the error line.
  EXPECT_EQ(Out() + Err(), "");
}

TEST_F(UtilLogger, MissingDirectoryIsIgnoredAndFailedOpenFallsBackForGood) {
  Capture();
  TestLogger log;
  log.SetLogDirectory(root_ + "/nowhere");
  // The directory does not exist yet at this call; the same call is repeated once it does, and
  // that one is accepted.
  log.SetLogDirectory(root_ + "/logs/gone");
  ASSERT_EQ(mkdir((root_ + "/logs/gone").c_str(), 0755), 0);
  log.SetLogDirectory(root_ + "/logs/gone");
  // Removing the accepted directory makes the open fail at the first write, which is when the file
  // is created.
  ASSERT_EQ(rmdir((root_ + "/logs/gone").c_str()), 0);
  log.SetLogToFile();
  log.WriteSync(util::kLogInfo, 1, "f.cc", "first\n");
  // The directory is back before the second line, yet that line must also go to standard output:
  // after one failed open the logger does not try again.
  ASSERT_EQ(mkdir((root_ + "/logs/gone").c_str(), 0755), 0);
  log.WriteSync(util::kLogInfo, 1, "f.cc", "second\n");
  EXPECT_EQ(Out(), "first\nsecond\n");
  EXPECT_TRUE(ListDir(root_ + "/logs/gone").empty());
}

TEST_F(UtilLogger, RollsAfterTheLimitAndKeepsCount) {
  TestLogger log;
  log.SetLogToFile();
  log.SetLogDirectory(root_ + "/logs");
  // Each line is 14 bytes and so passes the limit of 10 alone. It stays whole in its file and the
  // next line opens a new one, so six writes make six files, of which three are kept.
  log.SetRollFileSize(10);
  log.SetKeepFileCount(3);
  for (int i = 0; i < 6; ++i) {
    log.WriteSync(util::kLogInfo, 1, "f.cc", "line %d 123456\n", i);
    util::MicroSleep(12000);  // change times are tick-grained
  }
  std::vector<std::string> logs = Logs();
  ASSERT_EQ(logs.size(), 3u);
  // The newest three lines survive, one per file.
  EXPECT_EQ(ReadAll(logs[0]), "line 3 123456\n");
  EXPECT_EQ(ReadAll(logs[1]), "line 4 123456\n");
  EXPECT_EQ(ReadAll(logs[2]), "line 5 123456\n");
}

TEST_F(UtilLogger, PruneOnlyOwnLogFiles) {
  std::string dir = root_ + "/logs";
  struct Case {
    int keep;
    // Pruning leaves room for the file about to be opened: keep 5 leaves 4 and keep 1 leaves 0.
    // Keep 0 also leaves none, and keep 10 leaves all 7.
    size_t own_left;
  } cases[] = {{5, 4}, {1, 0}, {0, 0}, {10, 7}};
  for (const Case &c : cases) {
    for (int i = 0; i < 7; ++i) {
      std::ofstream(dir + "/qxmgr.old" + std::to_string(i) + ".log") << i;
      util::MicroSleep(12000);
    }
    // Three entries that pruning must spare: a log with another prefix, a file with the right
    // prefix but a different ending, and a directory whose name fits both.
    std::ofstream(dir + "/kernel.1.log") << "other logger";
    std::ofstream(dir + "/qxmgr.notes.txt") << "not a log";
    mkdir((dir + "/qxmgr.dir.log").c_str(), 0755);

  TestLogger log;
    log.SetLogFileNamePrefix("qxmgr");
    log.RollLogFile(dir, c.keep);
    std::vector<std::string> own;
    for (const std::string &f : Logs())
      if (f.find("/qxmgr.old") != std::string::npos) own.push_back(f);
    // With keep 5 the four survivors must be old3 to old6, since the index below starts at 7 - 4 =
    // 3.
    ASSERT_EQ(own.size(), c.own_left) << c.keep;
    // The oldest go first.
    for (size_t i = 0; i < own.size(); ++i)
      EXPECT_EQ(own[i], dir + "/qxmgr.old" + std::to_string(7 - own.size() + i) + ".log");
    EXPECT_TRUE(util::Path::IsNormalFile(dir + "/kernel.1.log"));
    EXPECT_TRUE(util::Path::IsNormalFile(dir + "/qxmgr.notes.txt"));
    EXPECT_TRUE(util::Path::IsDirectory(dir + "/qxmgr.dir.log"));
    // Clears the survivors so the next row starts with seven fresh files. The other entries stay
    // and are simply written again, and the repeated mkdir fails without effect.
    for (const std::string &f : own) unlink(f.c_str());
  }
}

TEST_F(UtilLogger, SignalSafeLinesFollowOrdinaryOutput) {
  Capture();
  TestLogger log;
  log.WriteSignalSafe(util::kLogInfo, "*** Catch signal : %s, value = %d ***\n", "SIGTERM", 15);
  // The signal-safe formatter handles %s, %d and %%; for an unknown conversion such as %q it drops
  // the percent sign and prints the letter.
  log.WriteSignalSafe(util::kLogError, "neg %d %% %q\n", -42);
  log.WriteSignalSafe(util::kLogDebug, "hidden\n");
  // No ordinary line was written before, so each signal-safe line picks its own stream: info goes
  // to standard output, error to standard error.
  EXPECT_EQ(Out(), "*** Catch signal : SIGTERM, value = 15 ***\n");
  EXPECT_EQ(Err(), "error: neg -42 % q\n");

  TestLogger file_log;
  file_log.SetLogToFile();
  file_log.SetLogDirectory(root_ + "/logs");
  file_log.WriteSync(util::kLogInfo, 1, "f.cc", "before\n");
  // Goes into the file that the ordinary write opened. Its place between the other two shows that
  // "before" was not still waiting in a buffer.
  file_log.WriteSignalSafe(util::kLogWarning, "sig %d\n", 2);
  file_log.WriteSync(util::kLogInfo, 1, "f.cc", "after\n");
  std::vector<std::string> logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(ReadAll(logs[0]), "before\nwarning: sig 2\nafter\n");
}

}  // namespace

namespace {

// Logs from its destructor, which for a static object runs during exit().
struct LateLogger {
  ~LateLogger() { LW_INFO("late %s\n", "line"); }
};

// No other test of this program touches the singleton, so in the child the
// static below is built before the logger.
TEST(UtilLoggerSingleton, OutlivesStaticObjects) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Static destructors run once, at process exit, so they are observed from outside through a
  // pipe.
  pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    // Statics are destroyed in reverse order of construction. Built before the first LW_INFO, this
    // object dies after anything the logger registers for destruction, so its line arrives only if
    // the logger is still usable then.
    static LateLogger late;
    LW_INFO("early\n");
    // exit and not _exit, because _exit would skip the destructor under test.
    exit(0);
  }
  // The parent has to drop its own write end, or read would wait forever instead of reporting the
  // end.
  close(fds[1]);
  std::string out;
  char buffer[256];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out, "early\nlate line\n");
  EXPECT_EQ(&util::LwLogger::GetLogger(), &util::LwLogger::GetLogger());
}

}  // namespace

namespace {

// A file that stops taking lines (here at the file-size limit, as on a full
// file system) is said once on standard error, and the lines go on to the
// console instead of being lost.
TEST_F(UtilLogger, AFileThatStopsTakingLinesIsSaidOnceAndLinesGoOn) {
  int out[2], err[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(err), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG,
    // whose text "File too large" is expected in the notice.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {200, 200};
    setrlimit(RLIMIT_FSIZE, &limit);
    dup2(out[1], 1);
    dup2(err[1], 2);
    TestLogger log;
    log.SetLogDirectory(root_ + "/logs");
    log.SetLogToFile();
    for (int i = 0; i < 8; ++i) log.WriteSync(util::kLogInfo, 1, "f.cc", "line %d of forty bytes, more or less\n", i);
    // Leaves without running the parent's exit handlers or flushing copied buffers, so console
    // lines have to be in the pipe already.
    _exit(0);
  }
  close(out[1]);
  close(err[1]);
  auto drain = [](int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
  };
  // Read to the end before waitpid, so the child cannot block on a full pipe while the parent
  // waits for it.
  const std::string console = drain(out[0]);
  const std::string notice = drain(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::vector<std::string> logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  // Comparing the whole text also proves that the notice appears once, although several lines fail
  // to reach the file.
  EXPECT_EQ(notice, "The log file " + logs[0] + " cannot be written (File too large): log lines go to the console "
                    "from now on\n");
  // Every line is somewhere whole: in the file, or on the console from the
  // one the file could not take.
  const std::string file = ReadAll(logs[0]);
  for (int i = 0; i < 8; ++i) {
    const std::string line = "line " + std::to_string(i) + " of forty bytes, more or less\n";
    EXPECT_TRUE(file.find(line) != std::string::npos || console.find(line) != std::string::npos) << line;
  }
  // The last line is on the console, so the switch holds and is not just for the line that failed.
  EXPECT_NE(console.find("line 7 "), std::string::npos) << console;
}

}  // namespace

namespace {

TEST(UtilLogRate, ABurstThenTheRateAndTheRefusedAreCounted) {
  util::LogRateLimit rate(1000, 5);
  // A value the limiter would not produce here, so the later checks show that Admit writes to it.
  uint64_t skipped = 99;
  int admitted = 0;
  for (int i = 0; i < 50; ++i) admitted += rate.Admit(&skipped) ? 1 : 0;
  // The burst, and perhaps a line or two the rate gave back meanwhile.
  EXPECT_GE(admitted, 5);
  EXPECT_LT(admitted, 10);
  util::MicroSleep(20000);  // at 1000 a second, room for 5 again
  ASSERT_TRUE(rate.Admit(&skipped));
  // The first admitted call after refusals reports how many were refused and resets the count:
  // with 5 of 50 admitted it gives 45, and the next call gives 0.
  EXPECT_EQ(skipped, static_cast<uint64_t>(50 - admitted));
  ASSERT_TRUE(rate.Admit(&skipped));
  EXPECT_EQ(skipped, 0u);
}

}  // namespace
