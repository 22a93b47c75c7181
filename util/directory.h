// Creating, listing, counting and deleting directory trees.
#pragma once

#include <dirent.h>
#include <string>
#include <vector>

namespace util {

// Owns one open directory stream.
class DirHandler {
 public:
  explicit DirHandler(const std::string &dir);
  ~DirHandler();
  DirHandler(const DirHandler &) = delete;
  DirHandler &operator=(const DirHandler &) = delete;

  DIR *GetHandle() const { return dp_; }
  const std::string &GetErrorMsg() const { return errmsg; }

 private:
  DIR *dp_ = nullptr;
  std::string errmsg;
};

class Directory {
 public:
  Directory() = delete;

  // Creates every missing component with mode 0755; an existing path of any
  // kind counts as created.
  static bool CreateDirectory(const std::string &dir);
  // Appends the paths of non-directories (links count as their targets)
  // whose extension equals ext (without the dot; empty: all).
  static bool GetFiles(const std::string &dir, bool recursive, const std::string &ext,
                       std::vector<std::string> &files);
  // Appends directories whose names begin with prefix, each before the
  // directories below it.
  static bool GetDirectories(const std::string &dir, bool recursive, const std::string &prefix,
                             std::vector<std::string> &dirs);
  // Directories directly in dir whose names begin with prefix; -1 on failure.
  static int GetDirectoryCount(const std::string &dir, const std::string &prefix);
  // Removes the tree; a missing path counts as deleted.
  static bool DeleteDirectory(const std::string &dir);
};

}  // namespace util
