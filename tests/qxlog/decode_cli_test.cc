// qxlog-decode as a user runs it: a log file the logger wrote, and the
// arguments that are not one (help, a directory, a missing file, options).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/tool_run.h"

namespace {

TEST(QxlogDecode, ArgumentsAndFiles) {
  testsupport::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_has, err_has;
  } cases[] = {
      {{"--help"}, 0, "usage: qxlog-decode FILE\n", ""},
      {{"-h"}, 0, "usage: qxlog-decode FILE\n", ""},
      {{dir.path()}, 1, "", "qxlog-decode: " + dir.path() + " is not a regular file\n"},
      {{dir / "none"}, 1, "", "qxlog-decode: cannot open " + dir.path() + "/none: No such file or directory\n"},
      {{"--bogus"}, 2, "", "usage: qxlog-decode FILE\n"},
      {{}, 2, "", "usage: qxlog-decode FILE\n"},
      {{QXT_CORPUS "/records"}, 0, "tests/qxlog/corpus_gen.cc:20 NOTICE: plain\n", ""},
  };
  for (const Case &c : cases) {
    std::vector<std::string> argv = {QXT_DECODE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const testsupport::ToolRun run = testsupport::RunTool(argv);
    const std::string what = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
    EXPECT_NE(run.out.find(c.out_has), std::string::npos) << what << "\n" << run.out;
    EXPECT_NE(run.err.find(c.err_has), std::string::npos) << what << "\n" << run.err;
  }
}

}  // namespace
