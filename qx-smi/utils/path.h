// Path queries of the management tools; results carry a success flag.
#pragma once

#include <string>
#include <utility>

namespace utils {

using BoolsSet = std::pair<bool, bool>;           // (exists, is of the asked kind)
using BoolStrSet = std::pair<bool, std::string>;  // (carried out, text)

class Path {
 public:
  static bool IsPathExists(const std::string &path);
  static BoolsSet IsDirectory(const std::string &path);
  static BoolsSet IsNormalFile(const std::string &path);
  static BoolStrSet GetParentPath(const std::string &path);
  static BoolStrSet GetExtension(const std::string &path);
  static BoolStrSet GetLastName(const std::string &path);
  static BoolStrSet GetAbsolutePath(const std::string &path);
  static BoolStrSet GetCurrentPath();
};

}  // namespace utils
