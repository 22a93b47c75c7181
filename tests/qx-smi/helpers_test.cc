// Text, path and child-process helpers of the tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qx-smi/utils/path.h"
#include "qx-smi/utils/process.h"
#include "qx-smi/utils/utils.h"

namespace {

// Checks the text, path and child-process helpers, mostly with tables of input and expected
// result. The split, format and path helpers are pure calls on strings, apart from a few lookups
// in the real file system. The process tests start real commands, so they need echo, false, sleep
// and ls on the machine. A Process goes through Create, Wait or Kill, and Execute does the whole
// run in one call with a time limit.
TEST(ToolHelpers, SplitStr) {
  struct Case {
    std::string str, del;
    bool rm_ws;
    std::vector<std::string> expected;
  };
  // Empty pieces are dropped, and with rm_ws a piece of blanks counts as empty: "a,  ,b" gives
  // only a and b. Only spaces are stripped, so the tab and the newline in the fifth row stay. An
  // empty delimiter yields nothing, not the whole text.
  const Case cases[] = {
      {"a,,b", ",", true, {"a", "b"}},
      {" a , b ", ",", true, {"a", "b"}},
      {" a , b ", ",", false, {" a ", " b "}},
      {"a,  ,b", ",", true, {"a", "b"}},
      {"a\t, b\n", ",", true, {"a\t", "b\n"}},
      {"qxzmu  123  0\nother 1 0 qxzmu\n", "\n", true, {"qxzmu  123  0", "other 1 0 qxzmu"}},
      {"a::b::", "::", false, {"a", "b"}},
      {"", ",", true, {}},
      {"abc", "", true, {}},
  };
  for (const Case &c : cases) {
    // The first element shows that results are appended and the vector is not cleared.
    std::vector<std::string> out = {"kept"};
    SplitStr(c.str, c.del, out, c.rm_ws);
    std::vector<std::string> expected = {"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(out, expected) << "'" << c.str << "'";
  }
}

TEST(ToolHelpers, StrFormatHasNoLengthLimit) {
  std::string big(5000, 'x');
  EXPECT_EQ(StrFormat("%s", big.c_str()).size(), 5000u);
  EXPECT_EQ(StrFormat("cu_mask: 0x%016lx\n", 0xffUL), "cu_mask: 0x00000000000000ff\n");
  EXPECT_EQ(StrFormat("%s", ""), "");
}

TEST(ToolHelpers, PathNames) {
  struct Case {
    const char *path;
    // In each pair the first value tells whether the path could be handled and the second is the
    // result.
    utils::BoolStrSet parent, last, ext;
  };
  // A trailing slash gives an empty last name, yet the parent still loses a whole component:
  // "/a/b/" has the parent "/a". The parent of "/a" is empty, not "/". A dot in a directory name,
  // as in "/x.d/a", makes no extension. Only the empty path is refused.
  const Case cases[] = {
      {"/a/b/c", {true, "/a/b"}, {true, "c"}, {true, ""}},
      {"/a/b/", {true, "/a"}, {true, ""}, {true, ""}},
      {"/a", {true, ""}, {true, "a"}, {true, ""}},
      {"a", {true, ""}, {true, "a"}, {true, ""}},
      {"/", {true, ""}, {true, ""}, {true, ""}},
      {"/x/a.tar.gz", {true, "/x"}, {true, "a.tar.gz"}, {true, "gz"}},
      {"/x/a.", {true, "/x"}, {true, "a."}, {true, ""}},
      {"/x.d/a", {true, "/x.d"}, {true, "a"}, {true, ""}},
      {"", {false, ""}, {false, ""}, {false, ""}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(utils::Path::GetParentPath(c.path), c.parent) << c.path;
    EXPECT_EQ(utils::Path::GetLastName(c.path), c.last) << c.path;
    EXPECT_EQ(utils::Path::GetExtension(c.path), c.ext) << c.path;
  }
  // The first flag says whether the path could be examined, the second holds the answer; "/" can
  // be examined but is no normal file.
  EXPECT_EQ(utils::Path::IsDirectory(""), (utils::BoolsSet{false, false}));
  EXPECT_EQ(utils::Path::IsDirectory("/"), (utils::BoolsSet{true, true}));
  EXPECT_EQ(utils::Path::IsNormalFile("/"), (utils::BoolsSet{true, false}));
  EXPECT_FALSE(utils::Path::GetAbsolutePath("/no/such/path/at/all").first);
  EXPECT_TRUE(utils::Path::GetCurrentPath().first);
}

TEST(ToolHelpers, ProcessRunsArgvWithoutAShell) {
  struct Case {
    const char *cmd;
    int timeout;
    utils::ProcessStatus status;
    const char *output;  // prefix of the captured output
  };
  // Runs of blanks separate arguments, so echo gets two words and joins them with one blank. A
  // time limit of 0 still lets the child finish. A command that cannot be started reports that in
  // the captured output.
  const Case cases[] = {
      {"echo  hello   world", 600000, utils::PROCESS_SUCCESS, "hello world\n"},
      {"/bin/echo $HOME;true", 0, utils::PROCESS_SUCCESS, "$HOME;true\n"},  // no shell expansion
      {"false", 0, utils::PROCESS_ERROR, ""},
      {"no-such-command-qx", 0, utils::PROCESS_ERROR, "failed to execute: no-such-command-qx\n"},
      {"sleep 10", 50, utils::PROCESS_TIMEOUT, ""},
      {"", 0, utils::PROCESS_ERROR, ""},
  };
  for (const Case &c : cases) {
    utils::Process p;
    EXPECT_EQ(p.Execute(c.cmd, c.timeout), c.status) << c.cmd;
    // rfind from position 0 matches only at the start, so this is a prefix test. Rows with an
    // empty output match anything and check the status alone.
    EXPECT_EQ(p.GetOutputString().rfind(c.output, 0), 0u) << c.cmd << ": " << p.GetOutputString();
  }
  utils::Process idle;
  // Waiting without a child returns an error at once instead of blocking.
  EXPECT_EQ(idle.Wait(0), utils::PROCESS_ERROR);
  EXPECT_TRUE(idle.Kill());  // nothing to kill; never signals anything else
}

TEST(ToolHelpers, ProcessCapturesErrorOutputAndRefusesSecondChild) {
  utils::Process p;
  // Create returns while the child runs, and five seconds leave enough time for the checks before
  // the kill.
  ASSERT_EQ(p.Create("sleep 5"), utils::PROCESS_SUCCESS);
  EXPECT_TRUE(p.IsRunning());
  // One object holds one child at a time; a second start is refused while the first still runs.
  EXPECT_EQ(p.Create("true"), utils::PROCESS_RUNNING);
  EXPECT_TRUE(p.Kill());
  EXPECT_EQ(p.Wait(0), utils::PROCESS_SUCCESS);  // killed by SIGKILL counts as ended
  utils::Process err;
  EXPECT_EQ(err.Execute("ls /no/such/dir/qx", 0), utils::PROCESS_ERROR);
  // ls writes its complaint to standard error, so finding the path here shows that this stream is
  // captured too.
  EXPECT_NE(err.GetOutputString().find("/no/such/dir/qx"), std::string::npos);
}

}  // namespace
