// The assembler's logger and its failure texts.
#include <gtest/gtest.h>

#include <string>

#include "qxptxas/src/logger.h"
#include "qxptxas/src/utils.h"

namespace {

// The logger is one object for the whole process, so level and assist flag carry over from test to
// test. The tests rely on running in the order written.
util::Logger& Log() { return util::Logger::GetLogger(); }

TEST(LoggerTest, LevelsAndStreams) {
  // Holds only while nothing has changed the level yet.
  EXPECT_EQ(Log().GetLogLevel(), util::kLogInfo);
  struct Case {
    util::LogLevel level;
    const char* out;
    const char* err;
  };
  // Debug lies below the info level and is dropped. Up to warning the text goes to stdout, from
  // error on to stderr; info has no prefix.
  const Case cases[] = {
      {util::kLogDebug, "", ""},
      {util::kLogInfo, "note\n", ""},
      {util::kLogWarning, "warning: note\n", ""},
      {util::kLogError, "", "error: note\n"},
      {util::kLogFatal, "", "fatal: note\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Log().Write(c.level, 12, "src/x.cc", "note\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // An empty message writes nothing, not even the "fatal: " prefix.
  Log().Write(util::kLogFatal, 1, "f", "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LoggerTest, LevelNames) {
  Log().SetLogLevel("trace");
  EXPECT_EQ(Log().GetLogLevel(), util::kLogTrace);
  // Unknown names leave the level as it was, and case matters: "Debug" is not accepted.
  for (const char* ignored : {"", "Debug", "none", "end", "7"}) {
    Log().SetLogLevel(ignored);
    EXPECT_EQ(Log().GetLogLevel(), util::kLogTrace) << ignored;
  }
  testing::internal::CaptureStdout();
  PTX_LOG_DEBUG("value " << 42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "value 42\n");
  // Back to the default, which also shows that the macro is now filtered.
  Log().SetLogLevel("info");
  testing::internal::CaptureStdout();
  PTX_LOG_DEBUG("value " << 42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(LoggerTest, FailureTexts) {
  try {
    PTX_ASSERT(1 + 1 == 3);
    FAIL();
  } catch (const util::Exception& e) {
    const std::string text = e.what();
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(text.rfind("internal error, assert '1 + 1 == 3' failed at ", 0), 0u) << text;
    EXPECT_NE(text.find("logger_test.cc:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
  }
  try {
    PTX_FAIL("Opcode " << "tld4" << " not supported");
    // Reached only if the macro did not throw.
    FAIL();
  } catch (const std::exception& e) {
    const std::string text = e.what();
    // The caller's message comes first, on its own line, before the assertion text.
    EXPECT_EQ(text.rfind("Opcode tld4 not supported\ninternal error, assert 'false' failed at ", 0),
              0u)
        << text;
  }
  util::Exception empty;
  EXPECT_STREQ(empty.what(), "");
}

// Last: the assist flag cannot be switched off again.
TEST(LoggerTest, AssistInfoPrefixesFileAndLine) {
  Log().SetLogAssistInfo();
  testing::internal::CaptureStderr();
  Log().Write(util::kLogError, 77, "src/parser/ptx.y", "bad\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[src/parser/ptx.y:77] error: bad\n");
}

}  // namespace
