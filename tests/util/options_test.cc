#include "util/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/misc.h"

namespace {

// Holds the argument strings for as long as the parser needs them.
struct Args {
  explicit Args(std::vector<std::string> words) : words_(std::move(words)) {
    for (const std::string &w : words_) argv_.push_back(w.c_str());
    argv_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  const char **argv() { return argv_.data(); }
  std::vector<std::string> words_;
  std::vector<const char *> argv_;
};

std::vector<std::string> Split(const std::string &line) {
  std::vector<std::string> words = {"prog"};
  util::SplitString(line, " ", words);
  return words;
}

TEST(UtilOptions, ServiceHelpTextLayout) {
  Args args({"qxmgr"});
  util::Options opts(args.argc(), args.argv());
  opts.SetDescription("Used to manage devices and compute.");
  opts.SetGroupTitle("Options:");
  std::string level = "info";
  bool version = false, help = false;
  ASSERT_TRUE(opts.Parse<std::string>("-l", "--log-level", "LEVEL",
                                      "Set the log level: info, debug, trace.", nullptr, nullptr,
                                      level, true));
  ASSERT_TRUE(opts.Parse("-v", "--version", "Print version information and exit.", nullptr,
                         version, true));
  ASSERT_TRUE(opts.Parse("-h", "--help", "Print available options and exit.", nullptr, help,
                         true));
  EXPECT_EQ(opts.GetHelpInfo(),
            "Usage: qxmgr [options] \n"
            "\n"
            "Description: Used to manage devices and compute.\n"
            "\n"
            "Options:\n"
            " -l, --log-level LEVEL          Set the log level: info, debug, trace.\n"
            " -v, --version                  Print version information and exit.\n"
            " -h, --help                     Print available options and exit.\n");
  EXPECT_EQ(level, "info");
  EXPECT_FALSE(version);
  EXPECT_FALSE(help);
  EXPECT_EQ(opts.GetErrorOptions(true), "");
}

TEST(UtilOptions, WrappingAndOffsets) {
  Args args({"tool"});
  util::Options opts(args.argc(), args.argv());
  opts.ClearDescription();
  EXPECT_EQ(opts.GetHelpInfo(), "Usage: tool [options] \n\n");
  opts.SetMessageOffset(0);
  opts.SetScreenWidth(-1);
  opts.SetOptionDesc(std::string(40, 'o'), "next line");
  opts.SetOptionDesc(std::string(32, 'e'), "glued");
  opts.SetOptionDesc(" -x", "two  blanks\nand a feed");
  EXPECT_EQ(opts.GetHelpInfo(), "Usage: tool [options] \n\n" + std::string(40, 'o') + "\n" +
                                    std::string(32, ' ') + "next line\n" +
                                    std::string(32, 'e') + "glued\n" + " -x" +
                                    std::string(29, ' ') + "two blanks and a feed\n");

  struct Case {
    const char *input, *first, *prefix;
    unsigned width;
    const char *expected;
  } cases[] = {
      // The counter starts at the prefix length; a broken line keeps its blank.
      {"aaa bbb ccc", "", "..", 7, "aaa \n..bbb ccc"},
      {"aaa bbb", "", "", 7, "aaa bbb"},   // equal to the width: no break
      {"aaaaaaaaaa b", "", "", 4, "\naaaaaaaaaa b"},
      {"one\t\ttwo\r\fthree", "> ", "", 80, "> one two three"},
      {"word ", "", "", 80, "word "},
      {"", "first", "p", 80, "first"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(opts.Format(c.input, c.first, c.prefix, c.width), c.expected) << c.input;

  Args text({"tool"});
  util::Options described(text.argc(), text.argv());
  described.SetScreenWidth(30);
  described.SetDescription("Reads the cards and writes the wave state of each one.");
  EXPECT_EQ(described.GetHelpInfo(),
            "Usage: tool [options] \n\nDescription: Reads the cards \n"
            "             and writes the wave \n"
            "             state of each one.\n");
}

TEST(UtilOptions, FlagLookupTable) {
  struct Case {
    const char *line;
    std::vector<std::string> finds;  // in order
    std::vector<bool> found;
    const char *left;                // GetErrorOptions(true)
  } cases[] = {
      {"-v -v", {"-v"}, {true}, ""},
      {"run -v", {"run", "-v"}, {true, true}, ""},
      {"-v run", {"run", "-v"}, {false, true}, "Unsupported option 'run'"},
      {"-v run", {"-v", "run"}, {true, true}, ""},
      {"-ab", {"-a"}, {false}, "Unsupported option '-ab'"},
      {"--he", {"--help"}, {false}, "Unsupported option '--he'"},
  };
  for (const Case &c : cases) {
    Args args(Split(c.line));
    util::Options opts(args.argc(), args.argv());
    for (size_t i = 0; i < c.finds.size(); ++i)
      EXPECT_EQ(opts.Find(c.finds[i]), c.found[i]) << c.line << " " << c.finds[i];
    EXPECT_EQ(opts.GetErrorOptions(true), c.left) << c.line;
  }
}

TEST(UtilOptions, ValuedLookupTable) {
  struct Case {
    const char *line;
    bool found;
    const char *value;
    const char *left;
  } cases[] = {
      {"-l debug", true, "debug", ""},
      {"--log-level=debug", true, "debug", ""},
      {"--log-level debug", true, "debug", ""},
      {"-l", false, "info", "Unsupported option '-l'"},
      {"-l -v", false, "info", "Unsupported option '-l -v'"},
      {"--log-level=", false, "info", "Unsupported option '--log-level='"},
      {"--log-level=a --log-level=b", true, "b", ""},
      {"--log-levels x", false, "info", "Unsupported option '--log-levels x'"},
      {"-l trace extra", true, "trace", "Unsupported option 'extra'"},
  };
  for (const Case &c : cases) {
    Args args(Split(c.line));
    util::Options opts(args.argc(), args.argv());
    std::string level = "info";
    bool found = true;
    ASSERT_TRUE(opts.Parse<std::string>("-l", "--log-level", "LEVEL", "d", nullptr, &found,
                                        level, false));
    EXPECT_EQ(found, c.found) << c.line;
    EXPECT_EQ(level, c.value) << c.line;
    EXPECT_EQ(opts.GetErrorOptions(true), c.left) << c.line;
  }

  struct IntCase {
    const char *line;
    bool found;
    int value;
  } int_cases[] = {
      {"-n 12x", true, 12},   {"-n x", true, 0},          {"--num=-5", true, -5},
      {"-n -5", false, 7},    {"-n 99999999999", true, 2147483647},
  };
  for (const IntCase &c : int_cases) {
    Args args(Split(c.line));
    util::Options opts(args.argc(), args.argv());
    int value = 7;
    bool found = false;
    ASSERT_TRUE(opts.Parse<int>("-n", "--num", "", "count", nullptr, &found, value, false));
    EXPECT_EQ(found, c.found) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }

  Args list_args(Split("--files a b -x --files=c d"));
  util::Options list(list_args.argc(), list_args.argv());
  std::vector<std::string> files = {"keep"};
  EXPECT_TRUE(list.Find("--files", files));
  EXPECT_EQ(files, (std::vector<std::string>{"keep", "a", "b", "c", "d"}));
  EXPECT_EQ(list.GetErrorOptions(true), "Unsupported option '-x'");
}

TEST(UtilOptions, DeclarationErrorsAndDependencies) {
  Args args(Split("-x --extra foo --gone=1"));
  util::Options opts(args.argc(), args.argv());
  bool id = false;
  std::string value;
  struct Case {
    const char *shorts, *longs, *error;
  } cases[] = {
      {"ab", "", "Option 'ab' is invalid"},
      {"--", "", "Option '--' is invalid"},
      {"l", "", "Short and long options are empty"},
      {"-", "--", "Short and long options are empty"},
      {"", "-long", "Option '-long' is invalid"},
      {"", "---x", "Option '---x' is invalid"},
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(opts.Parse<std::string>(c.shorts, c.longs, "", "", nullptr, nullptr, value,
                                         true));
    EXPECT_EQ(util::GetLastError(), c.error) << c.shorts << c.longs;
  }
  EXPECT_FALSE(opts.Parse("", "", "", nullptr, id, true));
  EXPECT_EQ(util::GetLastError(), "Short and long options are empty");

  bool allowed = false;
  EXPECT_FALSE(opts.Parse("-x", "--extra", "x", &allowed, id, true));
  EXPECT_EQ(util::GetLastError(), "Unsupported option '-x'");
  EXPECT_TRUE(id);
  bool found = false;
  EXPECT_FALSE(opts.Parse<std::string>("", "--gone", "", "", &allowed, &found, value, true));
  EXPECT_EQ(util::GetLastError(), "Unsupported option '--gone'");
  EXPECT_TRUE(found);
  EXPECT_EQ(value, "1");
  bool other = false;
  EXPECT_TRUE(opts.Parse("-q", "", "", &allowed, other, true));
  EXPECT_FALSE(other);

  EXPECT_EQ(opts.GetErrorOptions(false), "");
  EXPECT_EQ(opts.GetErrorOptions(true), "Unsupported option 'foo'");
  std::vector<std::string> words = {"w"};
  opts.GetNonoptions(words);
  EXPECT_EQ(words, (std::vector<std::string>{"w", "foo"}));

  Args left_args(Split("foo -x"));
  util::Options left(left_args.argc(), left_args.argv());
  EXPECT_EQ(left.GetErrorOptions(false), "Unsupported option '-x'");
  EXPECT_EQ(left.GetErrorOptions(true), "Unsupported option 'foo -x'");

  util::Options empty(0, nullptr);
  EXPECT_EQ(empty.GetHelpInfo(), "Usage:  [options] \n\nDescription: No description provided.\n");
}

}  // namespace
