// The option registry: consumption of flags, values and lists, conversion,
// the left-over report and the help text layout.
#include "qx-smi/utils/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/qx-smi/support/argv.h"

namespace {

using qxtest::Argv;

struct Fields {
  bool sub = false, help = false, showid = false, ddmon = false;
  std::vector<unsigned> devices;
  int count = -1;
  int overdrive = -1;
  std::string load;
  std::vector<unsigned> mclk;
  std::vector<std::string> names;
  std::string error;

  bool operator==(const Fields &o) const {
    return sub == o.sub && help == o.help && showid == o.showid && ddmon == o.ddmon &&
           devices == o.devices && count == o.count && overdrive == o.overdrive &&
           load == o.load && mclk == o.mclk && names == o.names && error == o.error;
  }
};

std::ostream &operator<<(std::ostream &os, const Fields &f) {
  os << "sub=" << f.sub << " help=" << f.help << " showid=" << f.showid << " ddmon=" << f.ddmon
     << " devices=";
  for (unsigned d : f.devices)
    os << d << ",";
  os << " count=" << f.count << " overdrive=" << f.overdrive << " load=" << f.load << " mclk=";
  for (unsigned m : f.mclk)
    os << m << ",";
  os << " names=";
  for (const std::string &n : f.names)
    os << "[" << n << "]";
  return os << " error=[" << f.error << "]";
}

// One table of registrations, in the order a tool's table would make them.
Fields ParseWords(const std::vector<std::string> &words) {
  Argv a(words);
  utils::Arguments args(a.argc(), a.argv());
  Fields f;
  args.Parse("", "virtual", f.sub, "", false);
  args.Parse("-h", "--help", f.help, "help", true);
  args.Parse("-d", "--device", f.devices, "<number>", "devices", true);
  args.Parse("", "--showid", f.showid, "ids", true);
  args.Parse("", "-ddmon", f.ddmon, "dmon", true);
  args.Parse("", "--count", f.count, "<n>", "count", true);
  args.Parse("", "--setpoweroverdrive", f.overdrive, "<w>", "overdrive", true);
  args.Parse("", "--load", f.load, "<file>", "load", true);
  args.Parse("", "--setmclk", f.mclk, "<levels>", "mclk", true);
  args.Parse("-n", "--name", f.names, "<names>", "names", true);
  f.error = args.GetErrorMessage(true);
  return f;
}

TEST(Arguments, ConsumesWordsAndConvertsValues) {
  auto with = [](auto set) {
    Fields f;
    set(f);
    return f;
  };
  struct Case {
    std::vector<std::string> words;
    Fields expected;
  };
  const Case cases[] = {
      {{"-d", "0", "1", "2", "--showid"},
       with([](Fields &f) { f.devices = {0, 1, 2}, f.showid = true; })},
      {{"--device=3", "4"}, with([](Fields &f) { f.devices = {3, 4}; })},
      {{"-d", "1", "--device", "2", "-d", "3"}, with([](Fields &f) { f.devices = {1, 3, 2}; })},
      {{"-ddmon", "-d", "5"}, with([](Fields &f) { f.ddmon = true, f.devices = {5}; })},
      {{"-h", "-h"}, with([](Fields &f) { f.help = true; })},
      {{"-h", "--help"}, with([](Fields &f) { f.help = true; })},
      {{"--showid=1"}, with([](Fields &f) { f.error = "Invlaid arguments: --showid=1 "; })},
      {{"--showidx"}, with([](Fields &f) { f.error = "Invlaid arguments: --showidx "; })},
      {{"--count", "5", "--count", "7"}, with([](Fields &f) { f.count = 7; })},
      {{"--count=7"}, with([](Fields &f) { f.count = 7; })},
      {{"--count", "7x"}, with([](Fields &f) { f.error = "Invlaid arguments: --count 7x "; })},
      {{"--count", "x"}, with([](Fields &f) { f.error = "Invlaid arguments: --count x "; })},
      {{"--count", " 12"}, with([](Fields &f) { f.count = 12; })},
      {{"--count", "12 "}, with([](Fields &f) { f.error = "Invlaid arguments: --count 12  "; })},
      {{"--count="}, with([](Fields &f) { f.error = "Invlaid arguments: --count= "; })},
      {{"--count"}, with([](Fields &f) { f.error = "Invlaid arguments: --count "; })},
      {{"--count", "-"}, with([](Fields &f) { f.error = "Invlaid arguments: --count - "; })},
      {{"--count=-"}, with([](Fields &f) { f.error = "Invlaid arguments: --count=- "; })},
      {{"--count=+"}, with([](Fields &f) { f.error = "Invlaid arguments: --count=+ "; })},
      {{"--count", ""}, with([](Fields &) {})},
      {{"--setpoweroverdrive", "-5"},
       with([](Fields &f) { f.error = "Invlaid arguments: --setpoweroverdrive -5 "; })},
      {{"--setpoweroverdrive=-5"}, with([](Fields &f) { f.overdrive = -5; })},
      {{"--count=+9"}, with([](Fields &f) { f.count = 9; })},
      // Numbers beyond their type are refused rather than clamped or wrapped.
      {{"--count=2147483647"}, with([](Fields &f) { f.count = 2147483647; })},
      {{"--count=-2147483648"}, with([](Fields &f) { f.count = -2147483647 - 1; })},
      {{"--count", "99999999999"},
       with([](Fields &f) { f.error = "Invlaid arguments: --count 99999999999 "; })},
      {{"--count=2147483648"}, with([](Fields &f) { f.error = "Invlaid arguments: --count=2147483648 "; })},
      {{"--count=-2147483649"}, with([](Fields &f) { f.error = "Invlaid arguments: --count=-2147483649 "; })},
      {{"--count=99999999999999999999999"},
       with([](Fields &f) { f.error = "Invlaid arguments: --count=99999999999999999999999 "; })},
      {{"--setmclk", "4294967295"}, with([](Fields &f) { f.mclk = {4294967295u}; })},
      {{"--setmclk", "4294967296"},
       with([](Fields &f) { f.error = "Invlaid arguments: --setmclk 4294967296 "; })},
      {{"--setmclk=-1"}, with([](Fields &f) { f.error = "Invlaid arguments: --setmclk=-1 "; })},
      {{"--setmclk", "1", "x", "2"}, with([](Fields &f) { f.mclk = {1, 2}, f.error = "Invlaid arguments: x "; })},
      {{"--setmclk", "x", "2"},
       with([](Fields &f) { f.mclk = {2}, f.error = "Invlaid arguments: --setmclk x "; })},
      {{"--setmclk", "1", "", "2"}, with([](Fields &f) { f.mclk = {1, 2}; })},
      {{"--setmclk=0x1"}, with([](Fields &f) { f.error = "Invlaid arguments: --setmclk=0x1 "; })},
      {{"-n", "a", "", "b", "--name", "c"}, with([](Fields &f) { f.names = {"a", "", "b", "c"}; })},
      {{"--load=FILE"}, with([](Fields &f) { f.load = "FILE"; })},
      {{"--load", "FILE"}, with([](Fields &f) { f.load = "FILE"; })},
      {{"--load", "a b"}, with([](Fields &f) { f.error = "Invlaid arguments: --load a b "; })},
      {{"--load", "a", "--load=b"}, with([](Fields &f) { f.load = "b"; })},
      // A list swallows every bare word up to the next dashed one.
      {{"-d", "1", "2", "extra", "--count", "3", "stray"},
       with([](Fields &f) { f.devices = {1, 2}, f.count = 3, f.error = "Invlaid arguments: extra stray "; })},
      // A sub-command word counts only ahead of the first dashed word.
      {{"virtual", "-h"}, with([](Fields &f) { f.sub = true, f.help = true; })},
      {{"-h", "virtual"},
       with([](Fields &f) { f.help = true, f.error = "Invlaid arguments: virtual "; })},
      {{"virtual", "virtual"}, with([](Fields &f) { f.sub = true, f.error = "Invlaid arguments: virtual "; })},
      {{"--unknown", "-x"}, with([](Fields &f) { f.error = "Invlaid arguments: --unknown -x "; })},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &w : c.words)
      line += "[" + w + "]";
    EXPECT_EQ(ParseWords(c.words), c.expected) << line;
  }
}

TEST(Arguments, ShortNamesOfOneByteAndLongNamesOfTwoAreIgnored) {
  Argv a({"-", "1", "--", "2", "-q", "3"});
  utils::Arguments args(a.argc(), a.argv());
  int value = -1;
  EXPECT_FALSE(args.Parse("-", "--", value, "", "", false));
  EXPECT_TRUE(args.Parse("-q", "--", value, "", "", false));
  EXPECT_EQ(value, 3);
  EXPECT_EQ(args.GetErrorMessage(true), "Invlaid arguments: - 1 -- 2 ");
}

TEST(Arguments, LeftOversAndNonOptions) {
  Argv a({"one", "-x", "two"});
  utils::Arguments args(a.argc(), a.argv());
  EXPECT_EQ(args.GetErrorMessage(false), "Invlaid arguments: -x ");
  EXPECT_EQ(args.GetErrorMessage(true), "Invlaid arguments: one -x two ");
  std::vector<std::string> nonoptions = {"kept"};
  args.GetNonoptions(nonoptions);
  EXPECT_EQ(nonoptions, (std::vector<std::string>{"kept", "one", "two"}));

  Argv bare({"one"});
  utils::Arguments quiet(bare.argc(), bare.argv());
  EXPECT_EQ(quiet.GetErrorMessage(false), "");

  Argv none({});
  utils::Arguments empty(none.argc(), none.argv());
  EXPECT_EQ(empty.GetErrorMessage(true), "");
}

TEST(Arguments, ResetMakesEveryWordPendingAgain) {
  Argv a({"virtual", "-h"});
  utils::Arguments args(a.argc(), a.argv());
  bool help = false, sub = false;
  args.Parse("-h", "--help", help, "Help.", true);
  EXPECT_EQ(args.GetErrorMessage(true), "Invlaid arguments: virtual ");
  args.Reset();
  EXPECT_EQ(args.GetHelpInfo("virtual"), "Usage: qx-smi virtual [options] \n\n");
  EXPECT_EQ(args.GetErrorMessage(true), "Invlaid arguments: virtual -h ");
  EXPECT_TRUE(args.Parse("", "virtual", sub, "", false));
  EXPECT_TRUE(args.Parse("-h", "--help", help, "", false));
  EXPECT_EQ(args.GetErrorMessage(true), "");
}

// The help text of a small table, byte for byte: descriptions start in
// column 40 and wrap before column 100 with 40 blanks of indentation.
TEST(Arguments, HelpTextLayout) {
  Argv a({});
  utils::Arguments args(a.argc(), a.argv());
  EXPECT_EQ(args.GetHelpInfo(""),
            "Usage: qx-smi [options] \n\nDescription: " + std::string(27, ' ') +
                "No description provided.\n");

  bool flag = false;
  int number = 0;
  std::vector<unsigned> list;
  std::string text;
  args.SetDescription("The virtual is maravel zmu software virtualization.");
  args.SetGroupTitle("Options:");
  args.Parse("-h", "--help", flag, "Print available options and exit.", true);
  args.Parse("-d", "--device", number, "<number>", "Execute command on specified device.", true);
  args.Parse("-q", "--quiet", flag, "Hidden.", false);
  args.Parse("", "--only-long", flag, "", true);
  args.SetGroupTitle("Lists:");
  args.Parse("", "--list", list, "", "Levels.", true);
  args.Parse("", "--option-text-of-forty-bytes-total", text, "<v>", "Fits.", true);
  args.Parse("", "--option-text-of-forty-one-bytes-ab", text, "<v>", "Wraps.", true);
  const std::string pad40(40, ' ');
  const std::string expected =
      "Usage: qx-smi virtual [options] \n\n"
      "Description: " + std::string(27, ' ') + "The virtual is maravel zmu software virtualization.\n"
      "\nOptions:\n"
      " -h --help" + std::string(30, ' ') + "Print available options and exit.\n"
      " -d --device <number> " + std::string(18, ' ') + "Execute command on specified device.\n"
      " --only-long" + std::string(28, ' ') + "\n"
      "\nLists:\n"
      " --list <value> " + std::string(24, ' ') + "Levels.\n"
      " --option-text-of-forty-bytes-total <v> Fits.\n"
      " --option-text-of-forty-one-bytes-ab <v> \n" + pad40 + "Wraps.\n";
  EXPECT_EQ(args.GetHelpInfo("virtual"), expected);
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  if (start < text.size())
    lines.push_back(text.substr(start));
  return lines;
}

// The option block of one entry.
std::string Entry(const std::string &opt, const std::string &desc) {
  Argv a({});
  utils::Arguments args(a.argc(), a.argv());
  args.ClearDescription();
  args.SetOptionDesc(opt, desc);
  std::string help = args.GetHelpInfo("");
  return help.substr(std::string("Usage: qx-smi [options] \n\n").size());
}

TEST(Arguments, DescriptionsFillWholeWords) {
  const std::string pad40(40, ' ');
  const std::string long_word(61, 'w');
  struct Case {
    std::string desc;
    std::string expected;  // after the 40-byte option text
  };
  const Case cases[] = {
      {"", "\n"},
      {"one  two\tthree", "one two three\n"},
      {"first\nsecond", "\n" + pad40 + "first second\n"},
      {"a\n\nb", "\n" + pad40 + "a \n" + pad40 + "b\n"},
      {"\n\nb", "\n" + pad40 + "\n" + pad40 + "b\n"},
      {"end ", "end \n"},
      {long_word + " x", "\n" + pad40 + long_word + " \n" + pad40 + "x\n"},
      {"v\vt", "v\vt\n"},
      // A word may end in column 99 at the latest.
      {std::string(58, 'a') + " b", std::string(58, 'a') + " b\n"},
      {std::string(59, 'a') + " b", std::string(59, 'a') + " \n" + pad40 + "b\n"},
  };
  const std::string opt(40, '-');
  for (const Case &c : cases)
    EXPECT_EQ(Entry(opt, c.desc), opt + c.expected) << c.desc;

  // A long description: the worked example of the virtual sub-command.
  std::string entry = Entry(
      " -update-vdevice --update-vdevice <cu>,<memory> ",
      "Update virtual device's configuration with comma-seperated compute units and memory "
      "size(MiB), * means do not update corresponding field, must specify the target virtual "
      "device by '-v/--vdevice' parameter.");
  std::vector<std::string> lines = Lines(entry);
  ASSERT_EQ(lines.size(), 5u) << entry;
  EXPECT_EQ(lines[0].size(), 48u);
  const size_t lengths[] = {99, 98, 100, 68};
  const char *last_words[] = {"comma-seperated ", "update ", "device ", "parameter."};
  for (size_t i = 0; i < 4; ++i) {
    const std::string &line = lines[i + 1];
    EXPECT_EQ(line.size(), lengths[i]) << line;
    EXPECT_EQ(line.compare(0, 40, pad40), 0) << line;
    std::string last = last_words[i];
    EXPECT_EQ(line.substr(line.size() - last.size()), last) << line;
  }
}

}  // namespace
