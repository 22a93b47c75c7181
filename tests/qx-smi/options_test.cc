// qx-smi's option tables: which option takes which words, the defaults, the
// sub-command tables and the help texts they build.
#include "qx-smi/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/qx-smi/support/argv.h"

namespace {

using qxtest::Argv;

// Puts brackets round each word so that the borders stay visible in a failure message: {"-d", "0"}
// gives "[-d][0]", and an empty word or one that holds a blank can still be told apart.
std::string Describe(const std::vector<std::string> &words) {
  std::string line;
  for (const std::string &w : words)
    line += "[" + w + "]";
  return line;
}

// Reads the structs straight after construction, with no parser run. The numeric options checked
// in the loop use -1 for "not given" because 0 is a real value for some of them, such as --index
// 0. The price is that a typed -1 looks the same as no option, which the --setpoweroverdrive=-1
// row below relies on.
TEST(SmiOptions, DefaultsMeanNotGiven) {
  SmiOptions o;
  EXPECT_EQ(o.loglevel, "info");
  EXPECT_EQ(o.setdrvprm, "Unknown");
  // The fields are copied into a list, so a failure prints the wrong number but not which field
  // held it.
  for (int n : {o.pwrwatt, o.low_pwr_enable, o.low_pwr_time, o.idmon, o.cdmon, o.ddmon, o.index,
                o.time, o.mig_on_off_ctl, o.setautoloaddriver, o.seteccstatus, o.count,
                o.setmaxprocess, o.setmemiovol})
    EXPECT_EQ(n, -1);
  EXPECT_TRUE(o.devices.empty() && o.set_mclk.empty() && o.set_fan.empty() && !o.print_help);
  VirtualOptions v;
  // The indexes start at -1 since "-d 0" names a real device. The count starts at 0 instead, and
  // vdev_cnt_found tells a parsed count from an absent one.
  EXPECT_EQ(v.dev_idx, -1);
  EXPECT_EQ(v.vdev_idx, -1);
  EXPECT_EQ(v.vdev_cnt, 0);
  EXPECT_EQ(v.log_level, "info");
  MigOptions m;
  EXPECT_EQ(m.log_level, "info");
}

// Runs every row through a fresh Argv, Arguments and SmiOptions, so no row sees what an earlier
// one set. A row passes only when both the parsed fields and the text about refused words are as
// expected.
TEST(SmiOptions, TopLevelTableTakesItsWords) {
  // A row holds the words after the program name, a predicate over the parsed options, and the
  // full error text. That text is compared exactly, down to the blank after each refused word, and
  // is empty when every word was taken.
  struct Case {
    std::vector<std::string> words;
    // The fixed parameter type lets the rows write generic lambdas: auto deduces to a const
    // SmiOptions, so a predicate can't alter what it checks.
    std::function<bool(const SmiOptions &)> check;
    std::string error;
  };
  // The rows come in contrasting pairs. A flag between an option and its value does not break them
  // apart (--setfan -h 50), yet --loglevel -h has no value left, so it is refused and keeps
  // "info". A negative number is taken after an equals sign but refused as a separate word,
  // together with its option. 4294967296 is 2 to the power 32 and does not fit the int list of
  // --setmclk, while --setsclk keeps 99999999999 as text. An unknown word is reported without
  // stopping the words after it.
  const Case cases[] = {
      {{"--setfan", "-h", "50"}, [](auto &o) { return o.print_help && o.set_fan == "50"; }, ""},
      {{"--setfan", "50%"}, [](auto &o) { return o.set_fan == "50%"; }, ""},
      {{"-v", "-version"}, [](auto &o) { return o.showvbios && o.print_version; }, ""},
      {{"-i", "-idmon", "3"}, [](auto &o) { return o.showid && o.idmon == 3; }, ""},
      {{"-ddmon", "2", "-d", "1", "3"},
       [](auto &o) { return o.ddmon == 2 && o.devices == StringArray{"1", "3"}; }, ""},
      {{"--seteccstatus=1", "--geteccstatus"},
       [](auto &o) { return o.seteccstatus == 1 && o.geteccstatus && o.seteccmode.empty(); }, ""},
      {{"--setecc", "on"}, [](auto &o) { return o.seteccmode == "on" && o.seteccstatus == -1; }, ""},
      {{"--showmeminfo", "vram", "virtual"},
       [](auto &o) { return o.mem_type == StringArray{"vram", "virtual"} && !o.use_virtual_opt; }, ""},
      // The device list takes every bare word after it, a sub-command word too.
      {{"-d", "0", "virtual"},
       [](auto &o) { return o.devices == StringArray{"0", "virtual"} && !o.use_virtual_opt; }, ""},
      {{"stray", "virtual"}, [](auto &o) { return o.use_virtual_opt; }, "Invlaid arguments: stray "},
      {{"--showid", "mig"}, [](auto &o) { return o.showid && o.use_mig_opt; }, ""},
      {{"virtual", "mig"}, [](auto &o) { return o.use_virtual_opt && o.use_mig_opt; }, ""},
      {{"--loglevel", "-h"}, [](auto &o) { return o.print_help && o.loglevel == "info"; },
       "Invlaid arguments: --loglevel "},
      {{"--loglevel", "debug", "-h"}, [](auto &o) { return o.print_help && o.loglevel == "debug"; }, ""},
      {{"--setpoweroverdrive=-1"}, [](auto &o) { return o.pwrwatt == -1; }, ""},
      {{"--setpoweroverdrive", "-5"}, [](auto &o) { return o.pwrwatt == -1; },
       "Invlaid arguments: --setpoweroverdrive -5 "},
      {{"--setmclk", "1", "2", "--setsocclk", "3"},
       [](auto &o) { return o.set_mclk == IntArray{1, 2} && o.set_socclk == IntArray{3}; }, ""},
      {{"--setsclk", "99999999999"}, [](auto &o) { return o.set_sclk == StringArray{"99999999999"}; }, ""},
      {{"--setmclk", "4294967296"}, [](auto &o) { return o.set_mclk.empty(); },
       "Invlaid arguments: --setmclk 4294967296 "},
      {{"--time=-3", "--index", "0", "--filename", "out.xlsx"},
       [](auto &o) { return o.time == -3 && o.index == 0 && o.file_name == "out.xlsx"; }, ""},
      {{"-mig", "1", "--rasinject", "umc", "ue"},
       [](auto &o) { return o.mig_on_off_ctl == 1 && o.rasinject == StringArray{"umc", "ue"}; }, ""},
      {{"--showmemiovol", "--setmemiovol", "1250"},
       [](auto &o) { return o.getmemiovol && o.setmemiovol == 1250; }, ""},
      {{"-a", "--json", "--csv", "--finegrain"},
       [](auto &o) { return o.showallinfo && o.json && o.csv && o.finegrain; }, ""},
      {{"stray", "--showidx"}, [](auto &) { return true; }, "Invlaid arguments: stray --showidx "},
  };
  // Rows have no names, so the words themselves are streamed into the message to show which one
  // failed.
  for (const Case &c : cases) {
    // The Arguments object is given pointers obtained from a, so a is declared first and is
    // destroyed last.
    Argv a(c.words);
    utils::Arguments args(a.argc(), a.argv());
    SmiOptions o;
    ParseSmiOptions(args, o);
    EXPECT_TRUE(c.check(o)) << Describe(c.words);
    EXPECT_EQ(args.GetErrorMessage(true), c.error) << Describe(c.words);
  }
}

// Parses an empty command line and then asks the same Arguments object for its help, since the
// help is made from the option table that the parse used. The empty name selects the top-level
// text.
TEST(SmiOptions, TopLevelHelpText) {
  Argv a({});
  utils::Arguments args(a.argc(), a.argv());
  SmiOptions o;
  ParseSmiOptions(args, o);
  std::string help = args.GetHelpInfo("");
  // rfind with position 0 can match only at the start, so a result of 0 means that help begins
  // with this text. The blanks bring descriptions to column 40: "Description: " is 13 characters
  // plus 27 blanks, and " -version --version" is 19 plus 21.
  EXPECT_EQ(help.rfind("Usage: qx-smi [options] \n\nDescription: " + std::string(27, ' ') +
                           "The smi is maravel zmu system management interface.\n\nOptional Arguments:\n"
                           " -version --version" + std::string(21, ' ') +
                           "Print version information of smi and exit.\n",
                       0),
            0u)
      << help;
  // These pieces may stand anywhere in the text, but a leading line break ties an option to the
  // start of its line. The --device entry is the tight case: its names and values fill 39
  // characters, so a single blank reaches column 40.
  for (const char *line : {
           "\n -d --device DEVICE [DEVICE DEVICE ...] Execute command on specified device.\n",
           "\n --setfan LEVEL                         Set ZMU Fan Speed (Level or %).\n",
           // Runs of blanks in a help text print as one.
           "\n --loglevel LEVEL                       How much output will be printed for what "
           "program is doing, \n                                        one of debug / info / "
           "warning / error / critical\n",
           "\n\nConsole Options:\n --index INDEX ",
           " --filename FILE                        Appoint the save file name.\n\nVirtual ZMUs:\n"
           " virtual                                Displays Virtual ZMUs information. Use 'qx-smi "
           "virtual -h' \n",
       })
    EXPECT_NE(help.find(line), std::string::npos) << line;
  // The --seteccstatus and --geteccstatus options are parsed, as the table test shows, but the
  // help must not list them.
  EXPECT_EQ(help.find("eccstatus"), std::string::npos);
  const std::string last = "Use 'qx-smi mig -h' \n" + std::string(40, ' ') + "for more information.\n";
  // Comparing the tail shows that the mig entry comes last and that nothing follows its final line
  // break.
  EXPECT_EQ(help.substr(help.size() - last.size()), last);
}

// Sends the same Arguments object through the top-level table and then the virtual table. The
// leading "virtual" is not reported, but a second one is, and so is a top-level option such as
// --showid when it follows the sub-command.
TEST(SubcommandOptions, VirtualTable) {
  struct Case {
    std::vector<std::string> words;
    std::function<bool(const VirtualOptions &)> check;
    std::string error;
  };
  // Letters change meaning here: -v takes a device number instead of asking for the version. The
  // count is accepted after one dash, or after two with an equals sign. With "x" it stays 0 and
  // vdev_cnt_found stays false, and both the option and the word are reported. Values such as
  // "2,2" and "*,512" are kept as text.
  const Case cases[] = {
      {{"virtual", "-d", "0", "-v", "1", "--show-vdevice-info"},
       [](auto &o) { return o.dev_idx == 0 && o.vdev_idx == 1 && o.show_virtual_device && !o.print_version; }, ""},
      {{"virtual", "-create-vdevices", "4"}, [](auto &o) { return o.vdev_cnt == 4 && o.vdev_cnt_found; }, ""},
      {{"virtual", "--create-vdevices=4"}, [](auto &o) { return o.vdev_cnt == 4 && o.vdev_cnt_found; }, ""},
      {{"virtual", "--create-vdevices", "x"}, [](auto &o) { return o.vdev_cnt == 0 && !o.vdev_cnt_found; },
       "Invlaid arguments: --create-vdevices x "},
      {{"virtual", "--showid"}, [](auto &) { return true; }, "Invlaid arguments: --showid "},
      {{"virtual", "virtual"}, [](auto &) { return true; }, "Invlaid arguments: virtual "},
      {{"virtual", "-destroy-vdevices", "-disable-encrypted", "--vdevice-compute-units", "2,2"},
       [](auto &o) {
         // The indexes are checked too because -destroy-vdevices and -disable-encrypted begin with
         // the same letter as -d. They must match as whole words and not as -d with a value glued
         // to it.
         return o.destroy_vdev && o.disable_encryption && o.vdev_cus == "2,2" && o.dev_idx == -1 &&
                o.vdev_idx == -1;
       },
       ""},
      {{"virtual", "-d=-1", "--update-vdevice", "*,512", "-log-level", "debug"},
       [](auto &o) { return o.dev_idx == -1 && o.update_vdev == "*,512" && o.log_level == "debug"; }, ""},
  };
  for (const Case &c : cases) {
    Argv a(c.words);
    utils::Arguments args(a.argc(), a.argv());
    SmiOptions top;
    // The result in top is not examined. The call is there so that the virtual table meets the
    // arguments in the state the top-level parse leaves them.
    ParseSmiOptions(args, top);
    VirtualOptions o;
    ParseVirtualOptions(args, o);
    EXPECT_TRUE(c.check(o)) << Describe(c.words);
    EXPECT_EQ(args.GetErrorMessage(true), c.error) << Describe(c.words);
  }
}

TEST(SubcommandOptions, MigTable) {
  struct Case {
    std::vector<std::string> words;
    std::function<bool(const MigOptions &)> check;
    std::string error;
  };
  // The names -lgi, -lgip and -lgipp are prefixes of one another, so the rows check that the short
  // one does not switch on the longer one's flag. The device and instance ids are strings here,
  // which is how "0,1" can name two devices.
  const Case cases[] = {
      {{"mig", "-i", "0,1", "-lgi"}, [](auto &o) { return o.device_id == "0,1" && o.list_gi && !o.list_gi_p; }, ""},
      {{"mig", "-lgip", "-lgipp", "-l", "debug"},
       [](auto &o) { return o.list_gi_p && o.list_gi_pp && o.log_level == "debug"; }, ""},
      {{"mig", "-v"}, [](auto &o) { return o.print_version; }, ""},
      {{"mig", "-cgi", "1g.6gb:0,2", "-C", "-gi", "1"},
       [](auto &o) { return o.create_gi == "1g.6gb:0,2" && o.create_default_ci && o.gi_id == "1"; }, ""},
      {{"mig", "-t"}, [](auto &) { return true; }, "Invlaid arguments: -t "},
  };
  for (const Case &c : cases) {
    Argv a(c.words);
    utils::Arguments args(a.argc(), a.argv());
    MigOptions o;
    // No top-level parse comes first in this test, and the leading "mig" must still go unreported.
    ParseMigOptions(args, o);
    EXPECT_TRUE(c.check(o)) << Describe(c.words);
    EXPECT_EQ(args.GetErrorMessage(true), c.error) << Describe(c.words);
  }
}

// Parses one Arguments object with three tables in turn and checks that the help follows the
// latest sub-command, with nothing left over from the tables before it.
TEST(SubcommandOptions, HelpTextsHoldOnlyTheirOwnTable) {
  Argv a({"virtual", "-h"});
  utils::Arguments args(a.argc(), a.argv());
  SmiOptions top;
  ParseSmiOptions(args, top);
  VirtualOptions v;
  ParseVirtualOptions(args, v);
  std::string help = args.GetHelpInfo("virtual");
  EXPECT_EQ(help.rfind("Usage: qx-smi virtual [options] \n\nDescription: " + std::string(27, ' ') +
                           "The virtual is maravel zmu software virtualization.\n\nOptions:\n"
                           " -d --device <number> " + std::string(18, ' ') +
                           "Execute command on specified device.\n",
                       0),
            0u)
      << help;
  // The names and value take 44 characters, which is past column 40, so the description moves to a
  // line of its own behind 40 blanks.
  EXPECT_NE(help.find(" -create-vdevices --create-vdevices <number> \n" + std::string(40, ' ') +
                      "Create a specified number of virtual devices.\n"),
            std::string::npos);
  EXPECT_EQ(help.find("showid"), std::string::npos);

  MigOptions m;
  // The arguments still hold the words "virtual -h". Only the table changes, so a trace of
  // "virtual" in the next help text would have come from the earlier table.
  ParseMigOptions(args, m);
  help = args.GetHelpInfo("mig");
  EXPECT_EQ(help.rfind("Usage: qx-smi mig [options] \n\nDescription: " + std::string(27, ' ') +
                           "The mig is maravel ZMU multi-instance management tool.\n\nOptions Include:\n"
                           " -v --version" + std::string(27, ' ') + "Print version information of mig and exit.\n",
                       0),
            0u)
      << help;
  EXPECT_EQ(help.find("virtual"), std::string::npos);
}

// Only digits count: a sign or a blank makes the answer false, while leading zeros are fine. The
// empty text is false as well, although it holds no wrong character, so a search for a non-digit
// alone would not be enough.
TEST(SubcommandOptions, IsAllDigit) {
  const std::pair<const char *, bool> cases[] = {
      {"", false}, {"-1", false}, {"+1", false}, {" ", false}, {"1 ", false}, {"007", true}, {"42", true}};
  for (auto [text, expected] : cases)
    EXPECT_EQ(IsAllDigit(text), expected) << "[" << text << "]";
}

}  // namespace
