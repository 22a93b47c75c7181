/*
 * Pins down the small text, error, environment, time and sleep helpers, largely through tables of
 * literal inputs and expected results. Most tests are independent of each other, but the last
 * error is per-thread state that outlives a call, so tests plant or overwrite it before judging
 * it. The time texts assume UTC, and the sleep test uses a real interval timer with SIGALRM to
 * interrupt the call it measures.
 */
#include "util/misc.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(UtilLastError, IsPerThreadAndCutAt4095Bytes) {
  std::string other;
  // Read in a new thread, because this one may already hold an error from another test. The join
  // makes it safe to look at the result afterwards.
  std::thread([&] { other = util::GetLastError(); }).join();
  EXPECT_EQ(other, "");

  util::SetLastError("open %s: %d", "x", 5);
  EXPECT_EQ(util::GetLastError(), "open x: 5");
  // Reading does not clear it.
  EXPECT_EQ(util::GetLastError(), "open x: 5");

  std::thread([] { util::SetLastError("other thread"); }).join();
  EXPECT_EQ(util::GetLastError(), "open x: 5");

  std::string long_text(5000, 'e');
  // The excess is dropped without any mark: 5000 bytes go in and the first 4095 come back.
  util::SetLastError("%s", long_text.c_str());
  EXPECT_EQ(util::GetLastError(), std::string(4095, 'e'));
}

TEST(UtilStrFormat, AllForms) {
  EXPECT_EQ(util::StrFormat("%d-%s", 7, "x"), "7-x");
  std::string fmt = "%s=%d";
  EXPECT_EQ(util::StrFormat(fmt, "k", 3), "k=3");
  EXPECT_EQ(util::StrFormat("plain"), "plain");
  // Unlike the last error, a formatted string has no length cap: all 10001 characters are
  // expected.
  std::string big(10000, 'b');
  EXPECT_EQ(util::StrFormat("%s!", big.c_str()), big + "!");
}

TEST(UtilIsIntegerDigit, Table) {
  // Signs and blanks are refused, and a bare "0x" or "0b" passes. After "0b" decimal digits are
  // accepted, so "0b19" is true and "0bA" false; in "0x0b1f" the b is just a hex digit.
  struct Case {
    const char *text;
    bool expected;
  } cases[] = {
      {"", false},     {"123", true},   {"-5", false},   {"+5", false},
      {" 5", false},   {"0x1fA", true}, {"0xg", false},  {"0x", true},
      {"0b101", true}, {"12a", false},  {"0b", true},    {"0x0b1f", true},
      {"0b19", true},  {"0bA", false},  {"0XFF", true},  {"1 ", false},
  };
  for (const Case &c : cases) EXPECT_EQ(util::IsIntegerDigit(c.text), c.expected) << c.text;
}

TEST(UtilTrim, Table) {
  struct Case {
    // A whole run at the end goes, not one character: "abc\n\n" loses both newlines. Matches
    // inside the text stay.
    const char *src, *drop, *right, *left, *both;
  } cases[] = {
      {"abc\n\n", "\n", "abc", "abc\n\n", "abc"},
      {"\n\n", "\n", "", "", ""},
      {" x ", " ", " x", "x ", "x"},
      {"; a; ", "; ", "; a", "a; ", "a"},
      {"abc", "", "abc", "abc", "abc"},
      {"", "x", "", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(util::RightTrim(c.src, c.drop), c.right) << c.src;
    EXPECT_EQ(util::LeftTrim(c.src, c.drop), c.left) << c.src;
    EXPECT_EQ(util::TrimString(c.src, c.drop), c.both) << c.src;
  }
}

TEST(UtilSplitString, Table) {
  struct Case {
    // Empty pieces are dropped, so "/a//b/" gives two parts. A longer delimiter counts as a whole:
    // in "a:b::c" the single colon stays part of "a:b".
    const char *text, *delimiter;
    std::vector<std::string> expected;
  } cases[] = {
      {"/a//b/", "/", {"a", "b"}},
      {"a::b", "::", {"a", "b"}},
      {"a:b::c", "::", {"a:b", "c"}},
      {"", "/", {}},
      {"abc", "", {}},
      {"abc", "/", {"abc"}},
      {"///", "/", {}},
      {"ps  -aux", " ", {"ps", "-aux"}},
  };
  for (const Case &c : cases) {
    // Starts non-empty to show that SplitString appends and leaves earlier elements alone.
    std::vector<std::string> out = {"keep"};
    util::SplitString(c.text, c.delimiter, out);
    std::vector<std::string> expected = {"keep"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << c.text;
  }
}

TEST(UtilReplaceAll, Table) {
  struct Case {
    // Results are searched again: "aab" becomes "ab" and then "b", and "aaaa" ends as "a" where
    // one pass would leave "aa". A new_str that contains old_str would keep matching forever, so
    // that case stops after one pass.
    const char *text, *old_str, *new_str, *expected;
  } cases[] = {
      {"aab", "ab", "b", "b"},           // the replacement forms a new match
      {"a.b.c", ".", "/", "a/b/c"},
      {"xyz", "q", "r", "xyz"},
      {"abc", "", "zz", "abc"},          // empty pattern: unchanged, no loop
      {"a-a", "a", "aa", "aa-aa"},       // pattern inside replacement: one pass
      {"%%d%%", "%%", "%", "%d%"},
      {"aaaa", "aa", "a", "a"},
      {"", "a", "b", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(util::ReplaceAll(c.text, c.old_str, c.new_str), c.expected) << c.text;
}

TEST(UtilGetLine, EndingsAndUnterminatedRest) {
  const char *text = "ab\r\ncd\nef";
  std::string line = "untouched";
  // The return value points at the rest of the text, so a caller loops by passing it back in. The
  // line is stored with a plain "\n" whatever ending it had.
  const char *p = util::GetLine(text, line);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(line, "ab\n");
  EXPECT_STREQ(p, "cd\nef");
  p = util::GetLine(p, line);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(line, "cd\n");
  EXPECT_STREQ(p, "ef");
  // "ef" has no line ending: the call returns null and leaves the line as it was, so the caller
  // must take the rest from its own pointer.
  EXPECT_EQ(util::GetLine(p, line), nullptr);
  EXPECT_EQ(line, "cd\n");

  // A lone carriage return ends a line too.
  p = util::GetLine("x\ry", line);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(line, "x\n");
  EXPECT_STREQ(p, "y");

  // Only "\r\n" is one ending; a "\n" before it is a line of its own, and the pair is left for the
  // next call.
  p = util::GetLine("\n\r\nz", line);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(line, "\n");
  EXPECT_STREQ(p, "\r\nz");

  line = "same";
  EXPECT_EQ(util::GetLine("", line), nullptr);
  EXPECT_EQ(util::GetLine(nullptr, line), nullptr);
  EXPECT_EQ(line, "same");
}

TEST(UtilEnvironment, GetAndSet) {
  EXPECT_EQ(util::GetEnvVar("QX_UTIL_TEST_UNSET_VARIABLE"), "");
  ASSERT_TRUE(util::SetEnvVar("QX_UTIL_TEST_VAR", "one"));
  ASSERT_TRUE(util::SetEnvVar("QX_UTIL_TEST_VAR", "two"));
  EXPECT_EQ(util::GetEnvVar("QX_UTIL_TEST_VAR"), "two");
  // Planted so that the check below proves the failing call replaced the text. A name with '=' in
  // it is refused by setenv.
  util::SetLastError("before");
  EXPECT_FALSE(util::SetEnvVar("BAD=NAME", "x"));
  EXPECT_EQ(util::GetLastError().rfind("setenv: ", 0), 0u);
  EXPECT_EQ(util::GetLastError().back(), '\n');
  EXPECT_FALSE(util::IsSupportCallStack());
  EXPECT_EQ(util::GetCallStack(), "");
}

// The test program runs with TZ=UTC.
TEST(UtilTimeText, Formats) {
  // This is 1 second and 5 microseconds. The fraction is not padded, so ".5" means 5 microseconds
  // and not half a second.
  EXPECT_EQ(util::ConvertTimestamp(1000005, true), "1970/01/01_00:00:01.5");
  EXPECT_EQ(util::ConvertTimestamp(1000005, false), "1970/01/01_00:00:01");
  // The 64-bit type is needed because the product does not fit in a 32-bit int.
  EXPECT_EQ(util::ConvertTimestamp(int64_t{1727437867} * 1000000 + 123456, true),
            "2024/09/27_11:51:07.123456");

  std::string now = util::GetSystemTime(false);
  ASSERT_EQ(now.size(), 15u);  // YYYYmmdd_HHMMSS
  EXPECT_EQ(now[8], '_');
  std::string with_usec = util::GetSystemTime(true);
  // Compares just the date and the underscore, as the seconds may move on between the two calls.
  EXPECT_EQ(with_usec.compare(0, 9, now, 0, 9), 0);
  EXPECT_EQ(with_usec[15], '.');

  // time() drops the fraction, so the stamp may be almost a second ahead of it even with no delay;
  // the two-second window allows for that.
  int64_t before = static_cast<int64_t>(time(nullptr)) * 1000000;
  int64_t stamp = util::GetTimestamp();
  EXPECT_GE(stamp, before);
  EXPECT_LT(stamp, before + 2000000);
}

// Does nothing, but having a handler makes SIGALRM interrupt a sleep instead of ending the
// program.
void NoteAlarm(int) {}

// Microseconds MicroSleep(duration) took, with SIGALRM arriving after
// alarm_after microseconds (0: none).
int64_t TimedSleep(int64_t duration, int64_t alarm_after) {
  struct sigaction action = {}, previous = {};
  action.sa_handler = NoteAlarm;
  sigaction(SIGALRM, &action, &previous);
  struct itimerval timer = {};
  // Zero leaves the timer disarmed. The field holds less than a second, so larger delays would
  // need tv_sec.
  timer.it_value.tv_usec = alarm_after;
  setitimer(ITIMER_REAL, &timer, nullptr);
  auto start = std::chrono::steady_clock::now();
  util::MicroSleep(duration);
  auto took = std::chrono::steady_clock::now() - start;
  // Disarm before the old handler returns, or a late alarm could meet the default action and end
  // the program.
  timer = {};
  setitimer(ITIMER_REAL, &timer, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  return std::chrono::duration_cast<std::chrono::microseconds>(took).count();
}

TEST(UtilMicroSleep, SleepsTheWholeDurationAcrossSignals) {
  struct Case {
    // Bounds in microseconds. With an alarm at 2000, a sleep of 30000 that ended on the signal
    // would fall far short of at_least; the wide upper bound leaves room for a busy machine.
    int64_t duration, alarm_after, at_least, below;
  } cases[] = {
      {0, 0, 0, 1000000},          // returns
      {-5, 0, 0, 1000000},         // a negative duration does not wrap into a long sleep
      {-1500000, 0, 0, 1000000},
      {3000, 0, 3000, 1000000},
      {30000, 2000, 30000, 1000000},  // a signal does not cut the sleep short
  };
  for (const Case &c : cases) {
    int64_t took = TimedSleep(c.duration, c.alarm_after);
    EXPECT_GE(took, c.at_least) << c.duration;
    EXPECT_LT(took, c.below) << c.duration;
  }
}

}  // namespace
