// The extractor's helpers over POSIX.
#include "qxobjdump/src/utils.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace utils {

bool IsPathExists(const String& path) { return !path.empty() && access(path.c_str(), F_OK) == 0; }

String GetEnvVar(const String& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

String GetCurrentPath() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

String GetFileName(const String& path) {
  const size_t slash = path.rfind('/');
  return slash == String::npos ? path : path.substr(slash + 1);
}

bool Exec(const StrArray& argv, String& output, const String& spool) {
  output.clear();
  if (argv.empty()) return false;
  const int fd = open(spool.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::vector<char*> args;
  for (const String& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd);
    return false;
  }
  if (pid == 0) {
    if (dup2(fd, STDOUT_FILENO) < 0) _exit(127);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      close(fd);
      return false;
    }
  }
  char buffer[1 << 16];
  ssize_t n;
  while ((n = pread(fd, buffer, sizeof(buffer), static_cast<off_t>(output.size()))) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

String StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  String text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

namespace {
thread_local String last_error;
}  // namespace

void SetLastError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  String text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  last_error = text;
}

const String& GetLastError() { return last_error; }

const char* GetLine(const char* position, const char* end, String& line) {
  if (position == nullptr || position >= end) return nullptr;
  const void* found = std::memchr(position, '\n', static_cast<size_t>(end - position));
  const char* stop = found != nullptr ? static_cast<const char*>(found) + 1 : end;
  line.assign(position, static_cast<size_t>(stop - position));
  return stop;
}

String TrimString(const String& text, const String& characters) {
  const size_t first = text.find_first_not_of(characters);
  if (first == String::npos) return "";
  const size_t last = text.find_last_not_of(characters);
  return text.substr(first, last - first + 1);
}

void SplitString(const String& text, const String& separator, StrArray& fields) {
  if (separator.empty()) {
    fields.push_back(text);
    return;
  }
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == String::npos) {
      fields.push_back(text.substr(start));
      return;
    }
    fields.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

bool GetQxlogEnable() { return true; }

bool WriteFile(const String& path, const void* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* at = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    const ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return false;
    }
    at += n;
    left -= static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

}  // namespace utils
