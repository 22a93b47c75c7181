#include "util/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "util/directory.h"
#include "util/misc.h"

namespace {

class UtilProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qx_process_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { util::Directory::DeleteDirectory(root_); }
  // A small script under the temporary root.
  std::string Script(const std::string &name, const std::string &body) {
    std::string path = root_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }
  std::string root_;
};

TEST_F(UtilProcess, ExitStatusesTable) {
  struct Case {
    const char *cmd;
    uint64_t timeout;
    util::ProcessStatus status;
    const char *output;
    const char *error;
  } cases[] = {
      {"true", 1000, util::PROCESS_SUCCESS, "", nullptr},
      {"false", 1000, util::PROCESS_ERROR, "", "The child process exits unexpectedly"},
      {"echo  a   b", 0, util::PROCESS_SUCCESS, "a b\n", nullptr},
      {"echo \"q r\"", 1000, util::PROCESS_SUCCESS, "\"q r\"\n", nullptr},
      {"echo $HOME;id", 1000, util::PROCESS_SUCCESS, "$HOME;id\n", nullptr},
      {"qx-no-such-program-here x", 1000, util::PROCESS_ERROR,
       "error: qx-no-such-program-here: No such file or directory\n",
       "The child process exits unexpectedly"},
      {"sleep 5", 200, util::PROCESS_TIMEOUT, "", nullptr},
  };
  for (const Case &c : cases) {
    util::SetLastError("none");
    util::Process process;
    EXPECT_EQ(process.Execute(c.cmd, c.timeout), c.status) << c.cmd;
    EXPECT_EQ(process.GetOutputString(), c.output) << c.cmd;
    EXPECT_EQ(util::GetLastError(), c.error ? c.error : "none") << c.cmd;
    EXPECT_FALSE(process.IsRunning());
  }
}

TEST_F(UtilProcess, SilenceNotTotalTimeAndStderrIsCaptured) {
  std::string chatty = Script("chatty", "for i in 1 2 3 4 5 6; do echo line$i; sleep 0.1; done\n"
                                        "echo to-err >&2\n");
  util::Process process;
  EXPECT_EQ(process.Execute(chatty, 400), util::PROCESS_SUCCESS);
  EXPECT_EQ(process.GetOutputString(), "line1\nline2\nline3\nline4\nline5\nline6\nto-err\n");
}

TEST_F(UtilProcess, StatesAndMisuse) {
  util::Process process;
  EXPECT_EQ(process.Wait(1000), util::PROCESS_ERROR);
  EXPECT_EQ(util::GetLastError(), "invalid pid or pipe id");
  EXPECT_EQ(process.Create("   "), util::PROCESS_ERROR);
  EXPECT_EQ(util::GetLastError(), "command is empty");
  EXPECT_EQ(process.Create(""), util::PROCESS_ERROR);

  ASSERT_EQ(process.Create("sleep 5"), util::PROCESS_SUCCESS);
  EXPECT_TRUE(process.IsRunning());
  EXPECT_EQ(process.Create("true"), util::PROCESS_RUNNING);
  EXPECT_TRUE(process.Kill());
  // Killed by SIGKILL counts as an ended child, not an unexpected exit.
  EXPECT_EQ(process.Wait(0), util::PROCESS_SUCCESS);
  EXPECT_TRUE(process.Kill());

  // The object is reusable and forgets earlier output.
  ASSERT_EQ(process.Execute("echo again", 1000), util::PROCESS_SUCCESS);
  EXPECT_EQ(process.GetOutputString(), "again\n");
}

TEST_F(UtilProcess, DeathBySignalsOfOthersIsAnError) {
  struct Case {
    const char *script;
    util::ProcessStatus status;
  } cases[] = {
      {"kill -KILL $$\n", util::PROCESS_ERROR},
      {"kill -TERM $$\n", util::PROCESS_ERROR},
      {"exit 0\n", util::PROCESS_SUCCESS},
  };
  int n = 0;
  for (const Case &c : cases) {
    util::Process process;
    std::string script = Script("signal" + std::to_string(n++), c.script);
    EXPECT_EQ(process.Execute(script, 2000), c.status) << c.script;
  }
}

TEST_F(UtilProcess, ArgumentVectorsStayWhole) {
  util::Process process;
  ASSERT_EQ(process.Execute(std::vector<std::string>{"printf", "[%s]", "a b", "-output=/x y"}, 1000),
            util::PROCESS_SUCCESS);
  EXPECT_EQ(process.GetOutputString(), "[a b][-output=/x y]");
  EXPECT_EQ(process.Execute(std::vector<std::string>{}, 1000), util::PROCESS_ERROR);
  EXPECT_EQ(util::GetLastError(), "command is empty");
}

TEST_F(UtilProcess, LargeOutputIsCollectedWhole) {
  std::string big = Script("big", "head -c 300000 /dev/zero | tr '\\0' x\n");
  util::Process process;
  ASSERT_EQ(process.Execute(big, 2000), util::PROCESS_SUCCESS);
  EXPECT_EQ(process.GetOutputString(), std::string(300000, 'x'));
}

}  // namespace
