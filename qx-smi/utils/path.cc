// Path queries.
#include "qx-smi/utils/path.h"

#include <sys/stat.h>

#include "util/path.h"

namespace utils {

// The queries the support library answers alike; the flag says whether
// there was a path to ask about, or whether the call succeeded.
bool Path::IsPathExists(const std::string &path) { return util::Path::IsPathExists(path); }

BoolsSet Path::IsDirectory(const std::string &path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return {false, false};
  return {true, S_ISDIR(st.st_mode)};
}

BoolsSet Path::IsNormalFile(const std::string &path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0)
    return {false, false};
  return {true, S_ISREG(st.st_mode)};
}

BoolStrSet Path::GetParentPath(const std::string &path) {
  return {!path.empty(), util::Path::GetParentPath(path)};
}

BoolStrSet Path::GetLastName(const std::string &path) {
  return {!path.empty(), util::Path::GetLastName(path)};
}

BoolStrSet Path::GetExtension(const std::string &path) {
  return {!path.empty(), util::Path::GetExtension(path)};
}

BoolStrSet Path::GetAbsolutePath(const std::string &path) {
  std::string absolute = util::Path::GetAbsolutePath(path);
  return {!absolute.empty(), absolute};
}

BoolStrSet Path::GetCurrentPath() {
  std::string current = util::Path::GetCurrentPath();
  return {!current.empty(), current};
}

}  // namespace utils
