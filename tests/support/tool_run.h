// Test helpers for the command-line tools: a private temporary directory and
// running a program with its output captured.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh directory below $TMPDIR (or /tmp), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ToolRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs argv[0] (a path) with its arguments in `cwd`, standard input empty
// (or `input`); `extra_env` entries (NAME=value) replace the inherited ones.
// The tool gets a process group of its own, killed after two minutes and
// once the tool has ended.
ToolRun RunTool(const std::vector<std::string> &argv, const std::string &cwd = "",
                const std::vector<std::string> &extra_env = {}, const std::string &input = "");

bool WriteFileText(const std::string &path, const std::string &text);
std::string FileText(const std::string &path);
bool FileExists(const std::string &path);

}  // namespace testsupport
