// The tools' logger: level words and values, prefixes, streams and the file.
#include "qx-smi/utils/logger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/mkfd-sim/machine.h"
#include "tests/qx-smi/support/capture.h"

namespace {

using qxtest::Capture;

// Checks which messages the logger lets through, what it puts in front of them and where they go.
// The level, the switch to standard error and the log file are settings that outlast a single
// call, so each test sets what it needs and captures both streams around its Print calls. TearDown
// restores only the level; a test that changes the stream switch has to set it back itself.
class ToolLogger : public ::testing::Test {
 protected:
  void TearDown() override { utils::SetLogLevel(utils::kLogInfo); }
};

TEST_F(ToolLogger, LevelWordsAndValues) {
  struct Word {
    const char *word;
    utils::LogLevel level;
  };
  // Words match in lower case only. Anything else, including "error", "Debug" and the empty word,
  // selects info.
  const Word words[] = {
      {"none", utils::kLogNone},   {"warning", utils::kLogWarning}, {"info", utils::kLogInfo},
      {"debug", utils::kLogDebug}, {"trace", utils::kLogTrace},     {"error", utils::kLogInfo},
      {"ERROR", utils::kLogInfo},  {"Debug", utils::kLogInfo},      {"", utils::kLogInfo},
  };
  for (const Word &w : words) {
    // Starting from none proves that an unknown word really sets info. Without this reset, info
    // left by the row before would hide a call that does nothing.
    utils::SetLogLevel(utils::kLogNone);
    utils::SetLogLevel(std::string(w.word));
    EXPECT_EQ(utils::GetLogLevel(), w.level) << w.word;
  }
  struct Value {
    int value;
    utils::LogLevel level;
  };
  // The numbers do not rise with the amount of output: 1 is info and 2 is warning. Values outside
  // the range, such as 6 and -1, become info.
  const Value values[] = {{0, utils::kLogNone},   {1, utils::kLogInfo},  {2, utils::kLogWarning},
                          {4, utils::kLogDebug},  {5, utils::kLogTrace}, {6, utils::kLogInfo},
                          {-1, utils::kLogInfo}};
  for (const Value &v : values) {
    utils::SetLogLevel(utils::kLogNone);
    utils::SetLogLevel(utils::LogLevelFromNumber(v.value));
    EXPECT_EQ(utils::GetLogLevel(), v.level) << v.value;
  }
}

TEST_F(ToolLogger, FilterPrefixAndStream) {
  struct Case {
    utils::LogLevel current;
    utils::LogLevel message;
    const char *out;
    const char *err;
  };
  // Warnings go to standard output and only errors to standard error. At level none even errors
  // are dropped, but a message that itself has level none is still printed. Info and debug
  // messages carry no prefix.
  const Case cases[] = {
      {utils::kLogInfo, utils::kLogDebug, "", ""},
      {utils::kLogInfo, utils::kLogWarning, "\033[31mWarning\033[0m: x\n", ""},
      {utils::kLogInfo, utils::kLogError, "", "\033[31mError\033[0m: x\n"},
      {utils::kLogInfo, utils::kLogInfo, "x\n", ""},
      {utils::kLogNone, utils::kLogError, "", ""},
      {utils::kLogNone, utils::kLogWarning, "", ""},
      {utils::kLogNone, utils::kLogNone, "x\n", ""},
      {utils::kLogDebug, utils::kLogDebug, "x\n", ""},
  };
  for (const Case &c : cases) {
    utils::SetLogLevel(c.current);
    auto got = Capture([&] { utils::Print(c.message, "x\n"); });
    EXPECT_EQ(got.out, c.out) << c.current << "/" << c.message;
    EXPECT_EQ(got.err, c.err) << c.current << "/" << c.message;
  }
}

TEST_F(ToolLogger, TextCollapsesDoubledPercentsAndFormatsAreFormatted) {
  auto got = Capture([] {
    // A lone string is text and not a format, so %d and %s come out unchanged.
    utils::Print(utils::kLogInfo, std::string("100%d %s\n"));
    // Pairs are collapsed from left to right: "%%%n" is a pair and a single sign and becomes
    // "%%n", "%%%%" becomes "%%", and the single sign at the end stays.
    utils::Print(utils::kLogInfo, std::string("42%% %%%n %%%%|%"));
    utils::Print(utils::kLogInfo, "\n%d-%s\n", 7, "seven");
  });
  EXPECT_EQ(got.out, "100%d %s\n42% %%n %%|%\n7-seven\n");
}

TEST_F(ToolLogger, MessagesCanBeKeptOffStandardOutput) {
  utils::SetMessagesToStderr(true);
  auto moved = Capture([] {
    utils::Print(utils::kLogWarning, "w\n");
    utils::Print(utils::kLogInfo, "i\n");
    utils::Print(utils::kLogError, "e\n");
  });
  // The switch is set back before the checks so that it cannot leak into later tests; the capture
  // after them confirms that warnings are on standard output again.
  utils::SetMessagesToStderr(false);
  EXPECT_EQ(moved.out, "");
  // All three messages share one stream in the order of the calls, with the same prefixes as
  // before.
  EXPECT_EQ(moved.err, "\033[31mWarning\033[0m: w\ni\n\033[31mError\033[0m: e\n");
  auto back = Capture([] { utils::Print(utils::kLogWarning, "w\n"); });
  EXPECT_EQ(back.out, "\033[31mWarning\033[0m: w\n");
  EXPECT_EQ(back.err, "");
}

TEST_F(ToolLogger, TracePrefixesTheSourcePosition) {
  utils::SetLogLevel(utils::kLogDebug);
  // At debug level the message has no source position; the same call at trace level gains one.
  auto debug = Capture([] { SMI_DEBUG("[%s] hello\n", "Fn"); });
  EXPECT_EQ(debug.out, "[Fn] hello\n");
  utils::SetLogLevel(utils::kLogTrace);
  // This has to stay directly above the capture, with SMI_DEBUG on the very next line, or the
  // computed number no longer matches the one in the message.
  int line = __LINE__ + 1;
  auto trace = Capture([] { SMI_DEBUG("[%s] hello\n", "Fn"); });
  EXPECT_EQ(trace.out, std::string("[") + __FILE__ + " : " + std::to_string(line) + "] [Fn] hello\n");
  auto err = Capture([] { SMI_ERROR("bad\n"); });
  // The level word comes before the source position, so the bracket follows the colon.
  EXPECT_EQ(err.err.rfind("\033[31mError\033[0m: [", 0), 0u) << err.err;
}

TEST_F(ToolLogger, FileCopyCarriesTheTime) {
  std::string dir = platform::sim::MakeTempRoot("qxsmi-log");
  std::string path = dir + "/smi.log";
  utils::SetLogFile(path);
  auto got = Capture([] {
    utils::Print(utils::kLogWarning, "w%d\n", 1);
    utils::Print(utils::kLogInfo, "plain\n");
  });
  // The console copy carries no time; only the file does.
  EXPECT_EQ(got.out, "\033[31mWarning\033[0m: w1\nplain\n");
  // The log file is read while it is still in use, so both lines must have reached it without
  // waiting for a close.
  std::ifstream in(path);
  std::string line1, line2;
  std::getline(in, line1);
  std::getline(in, line2);
  // "[2024-03-01_14-05-09] " is 22 characters.
  ASSERT_GE(line1.size(), 22u);
  // The bracket takes index 0, the date 1 to 10, the underscore 11 and the time 12 to 19. The
  // closing bracket is then at 20, where the comparisons below start, so they do not depend on the
  // clock.
  EXPECT_EQ(line1[0], '[');
  EXPECT_EQ(line1[11], '_');
  EXPECT_EQ(line1.substr(20), "] \033[31mWarning\033[0m: w1");
  EXPECT_EQ(line2.substr(20), "] plain");
  // A file that cannot be opened gives one warning and no file.
  auto bad = Capture([&] { utils::SetLogFile(dir + "/missing/dir/x.log"); });
  EXPECT_EQ(bad.out, "\033[31mWarning\033[0m: Open file: No such file or directory\n");
  // Console output goes on after the failed open, and the warning is not repeated.
  auto after = Capture([] { utils::Print(utils::kLogInfo, "still\n"); });
  EXPECT_EQ(after.out, "still\n");
  platform::sim::RemoveTree(dir);
}

}  // namespace
