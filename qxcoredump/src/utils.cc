// Text, time and memory-mapping helpers of the core-file reader.
#include "qxcoredump/src/utils.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "qxcapture/src/file_map.h"

extern char **environ;

std::string StrFormatV(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0)
    return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string StrFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = StrFormatV(format, args);
  va_end(args);
  return text;
}

void SplitStr(const std::string &text, const std::string &separator,
              std::vector<std::string> &parts) {
  if (text.empty() || separator.empty())
    return;
  const std::string work = text + separator;
  size_t start = 0;
  for (size_t at = work.find(separator); at != std::string::npos;
       at = work.find(separator, start)) {
    std::string part = work.substr(start, at - start);
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string::npos)
      part.clear();
    else
      part = part.substr(first, part.find_last_not_of(' ') - first + 1);
    parts.push_back(part);
    start = at + separator.size();
  }
}

std::string SystemTimeFormat(const struct timeval &time) {
  struct tm local;
  time_t seconds = time.tv_sec;
  localtime_r(&seconds, &local);
  return StrFormat("%04d/%02d/%02d %02d:%02d:%02d %06ld", local.tm_year + 1900,
                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<long>(time.tv_usec));
}

std::string GetSystemTime(bool with_microseconds) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  if (with_microseconds)
    return SystemTimeFormat(now);
  struct tm local;
  time_t seconds = now.tv_sec;
  localtime_r(&seconds, &local);
  return StrFormat("%04d%02d%02d%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                   local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

std::string getAppFileName(std::string &name) {
  char path[1025];
  const ssize_t n = readlink("/proc/self/exe", path, 1024);
  if (n <= 0) {
    name.clear();
    return name;
  }
  path[n] = '\0';
  std::string full(path);
  const size_t slash = full.rfind('/');
  name = slash == std::string::npos ? full : full.substr(slash + 1);
  return name;
}

void GetEnvironment(std::string &text) {
  for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    text += *entry;
    text += '\n';
  }
}

bool MemoryMapFile(const std::string &path, void **address, size_t *length) {
  return ::MemoryMapFile(path.c_str(), address, length);
}

bool MemoryUnmapFile(void *address, size_t length) { return munmap(address, length) == 0; }
