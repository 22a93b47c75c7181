// Path tests and text splitting of paths.
#include "util/path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "util/misc.h"

namespace util {

// A false result does not prove that nothing is there: access also fails for a dangling link or
// below a directory that cannot be searched.
bool Path::IsPathExists(const std::string &path) {
  if (path.empty()) return false;
  return access(path.c_str(), F_OK) == 0;
}

bool Path::IsDirectory(const std::string &path) {
  if (path.empty()) return false;
  struct stat st = {};
  if (stat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode);
}

bool Path::IsNormalFile(const std::string &path) {
  if (path.empty()) return false;
  struct stat st = {};
  if (stat(path.c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode);
}

// "/usr/lib" gives "lib", a path without a slash comes back whole, and "/usr/lib/" gives an empty
// string.
std::string Path::GetLastName(const std::string &path) {
  if (path.empty() || path.back() == '/') return std::string();
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Path::GetExtension(const std::string &path) {
  std::string name = GetLastName(path);
  // The dot is sought in the last component, so "a.d/file" has no extension; ".profile" has the
  // extension "profile" and an empty GetFileName.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::string();
  return name.substr(dot + 1);
}

std::string Path::GetFileName(const std::string &path) {
  std::string name = GetLastName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Path::GetParentPath(const std::string &path) {
  std::string copy = path;
  // Without this, "/usr/lib/" would give "/usr/lib" instead of "/usr".
  if (!copy.empty() && copy.back() == '/') copy.pop_back();
  size_t slash = copy.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::string();
  return copy.substr(0, slash);
}

std::string Path::GetAbsolutePath(const std::string &path) {
  if (path.empty()) {
    SetLastError("the path is empty");
    return std::string();
  }
  // With a null buffer realpath allocates the result, so it must be freed once copied. The path
  // has to exist, or the call fails.
  char *resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    SetLastError("realpath: %s", strerror(errno));
    return std::string();
  }
  std::string result(resolved);
  free(resolved);
  return result;
}

std::string Path::GetCurrentPath() {
  char buffer[1024] = {};
  // The size includes the terminator; a longer directory name makes getcwd fail rather than be
  // cut.
  if (getcwd(buffer, sizeof(buffer)) == nullptr) {
    SetLastError("getcwd: %s", strerror(errno));
    return std::string();
  }
  return std::string(buffer);
}

std::string Path::GetProcessPath() {
  char buffer[1024] = {};
  // readlink writes no terminator: the zeroed buffer and the byte held back supply it.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) {
    SetLastError("readlink: %s", strerror(errno));
    return std::string();
  }
  return std::string(buffer);
}

}  // namespace util
