// Path queries.
#include "qx-smi/utils/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace utils {

bool Path::IsPathExists(const std::string &path) {
  return !path.empty() && ::access(path.c_str(), F_OK) == 0;
}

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
  if (path.empty())
    return {false, ""};
  std::string copy = path;
  if (copy.back() == '/')
    copy.pop_back();
  size_t slash = copy.rfind('/');
  if (slash == std::string::npos || slash == 0)
    return {true, ""};
  return {true, copy.substr(0, slash)};
}

BoolStrSet Path::GetLastName(const std::string &path) {
  if (path.empty())
    return {false, ""};
  if (path.back() == '/')
    return {true, ""};
  size_t slash = path.rfind('/');
  return {true, slash == std::string::npos ? path : path.substr(slash + 1)};
}

BoolStrSet Path::GetExtension(const std::string &path) {
  if (path.empty())
    return {false, ""};
  std::string name = GetLastName(path).second;
  size_t dot = name.rfind('.');
  return {true, dot == std::string::npos ? "" : name.substr(dot + 1)};
}

BoolStrSet Path::GetAbsolutePath(const std::string &path) {
  if (path.empty())
    return {false, ""};
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr)
    return {false, ""};
  return {true, buf};
}

BoolStrSet Path::GetCurrentPath() {
  char buf[1024];
  if (::getcwd(buf, sizeof buf) == nullptr)
    return {false, ""};
  return {true, buf};
}

}  // namespace utils
