// Path tests and text splitting of paths.  The splitting functions look at
// the characters only; the tests and the queries ask the operating system.
#pragma once

#include <string>

namespace util {

class Path {
 public:
  Path() = delete;

  // Empty paths are false for all three tests; links are followed.
  static bool IsPathExists(const std::string &path);
  static bool IsDirectory(const std::string &path);
  static bool IsNormalFile(const std::string &path);

  // Text after the last '.' of the last component ("gz" of "a.tar.gz").
  static std::string GetExtension(const std::string &path);
  // The last component; empty for a path ending in '/'.
  static std::string GetLastName(const std::string &path);
  // The last component without its last extension.
  static std::string GetFileName(const std::string &path);
  // Text before the last '/' (one trailing '/' ignored); empty when that
  // '/' is the first character or there is none.
  static std::string GetParentPath(const std::string &path);

  // These store a last-error text and return an empty string on failure.
  static std::string GetAbsolutePath(const std::string &path);
  static std::string GetCurrentPath();
  static std::string GetProcessPath();
};

}  // namespace util
