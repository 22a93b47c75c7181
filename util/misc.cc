// Last-error text, string, environment and time helpers of the support library.
#include "util/misc.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/time.h>

namespace util {

namespace {

constexpr size_t kErrorBufferSize = 4096;

// Thread-local: a failure in one thread never shows in another.
thread_local std::string s_error_msg;

}  // namespace

void SetLastError(const char *fmt, ...) {
  char buffer[kErrorBufferSize] = {};
  va_list args;
  va_start(args, fmt);
  vsnprintf(buffer, sizeof(buffer), fmt, args);
  va_end(args);
  s_error_msg.assign(buffer);
}

std::string GetLastError() { return s_error_msg; }

std::string StrFormat(const char *format, va_list args) {
  if (format == nullptr) return std::string();
  // Short texts take one pass through a stack buffer.
  char small[256];
  va_list first;
  va_copy(first, args);
  int length = vsnprintf(small, sizeof(small), format, first);
  va_end(first);
  // An encoding error gives no text rather than a partial one.
  if (length < 0) return std::string();
  if (static_cast<size_t>(length) < sizeof(small)) return std::string(small);
  size_t size = static_cast<size_t>(length) + 1;
  std::unique_ptr<char[]> buffer(new char[size]());
  vsnprintf(buffer.get(), size, format, args);
  return std::string(buffer.get());
}

std::string StrFormat(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = StrFormat(format, args);
  va_end(args);
  return result;
}

std::string StrFormat(const std::string &format, va_list args) {
  return StrFormat(format.c_str(), args);
}

std::string GetEnvVar(const std::string &var_name) {
  const char *value = getenv(var_name.c_str());
  return value == nullptr ? std::string() : std::string(value);
}

bool SetEnvVar(const std::string &var_name, const std::string &var_value) {
  if (setenv(var_name.c_str(), var_value.c_str(), 1) != 0) {
    SetLastError("setenv: %s\n", strerror(errno));
    return false;
  }
  return true;
}

std::string GetCallStack() { return std::string(); }

bool IsSupportCallStack() { return false; }

bool IsIntegerDigit(const std::string &str) {
  if (str.empty()) return false;
  size_t pos = 0;
  bool hex = false;
  if (str.compare(0, 2, "0x") == 0 || str.compare(0, 2, "0X") == 0) {
    pos = 2;
    hex = true;
  }
  if (str.compare(pos, 2, "0b") == 0 || str.compare(pos, 2, "0B") == 0) pos += 2;
  for (; pos < str.size(); ++pos) {
    char c = str[pos];
    if (c >= '0' && c <= '9') continue;
    if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) continue;
    return false;
  }
  return true;
}

std::string RightTrim(const std::string &src, const std::string &drop) {
  if (drop.empty()) return src;
  size_t end = src.find_last_not_of(drop);
  return end == std::string::npos ? std::string() : src.substr(0, end + 1);
}

std::string LeftTrim(const std::string &src, const std::string &drop) {
  if (drop.empty()) return src;
  size_t begin = src.find_first_not_of(drop);
  return begin == std::string::npos ? std::string() : src.substr(begin);
}

std::string TrimString(const std::string &src, const std::string &drop) {
  return LeftTrim(RightTrim(src, drop), drop);
}

void SplitString(const std::string &split_str, const std::string &delimiter,
                 std::vector<std::string> &out_strs) {
  if (split_str.empty() || delimiter.empty()) return;
  std::string work = split_str + delimiter;
  size_t start = 0;
  for (;;) {
    size_t pos = work.find(delimiter, start);
    if (pos == std::string::npos) break;
    if (pos > start) out_strs.push_back(work.substr(start, pos - start));
    start = pos + delimiter.size();
  }
}

std::string ReplaceAll(const std::string &str, const std::string &old_str,
                       const std::string &new_str) {
  std::string result = str;
  if (old_str.empty()) return result;
  if (new_str.find(old_str) != std::string::npos) {
    // Rescanning would find old_str inside every inserted new_str for ever.
    size_t pos = 0;
    while ((pos = result.find(old_str, pos)) != std::string::npos) {
      result.replace(pos, old_str.size(), new_str);
      pos += new_str.size();
    }
    return result;
  }
  // Searching again from the beginning: the text before the first
  // occurrence held none, so a new one can start at most old_str.size() - 1
  // characters before the replaced spot.
  size_t pos = result.find(old_str);
  while (pos != std::string::npos) {
    result.replace(pos, old_str.size(), new_str);
    size_t from = pos >= old_str.size() - 1 ? pos - (old_str.size() - 1) : 0;
    pos = result.find(old_str, from);
  }
  return result;
}

const char *GetLine(const char *buffer, std::string &line) {
  if (buffer == nullptr || *buffer == '\0') return nullptr;
  const char *p = buffer;
  while (*p != '\0' && *p != '\r' && *p != '\n') ++p;
  if (*p == '\0') return nullptr;
  line.assign(buffer, p);
  line.push_back('\n');
  if (p[0] == '\r' && p[1] == '\n') return p + 2;
  return p + 1;
}

int64_t GetTimestamp() {
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

namespace {

std::string FormatLocalTime(time_t seconds, const char *format) {
  struct tm local = {};
  localtime_r(&seconds, &local);
  char buffer[1024] = {};
  strftime(buffer, sizeof(buffer), format, &local);
  return std::string(buffer);
}

}  // namespace

std::string ConvertTimestamp(int64_t timestamp, bool with_usec) {
  std::string text =
      FormatLocalTime(static_cast<time_t>(timestamp / 1000000), "%Y/%m/%d_%H:%M:%S");
  if (with_usec) text += StrFormat(".%ld", static_cast<long>(timestamp % 1000000));
  return text;
}

std::string GetSystemTime(bool with_usec) {
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  std::string text = FormatLocalTime(tv.tv_sec, "%Y%m%d_%H%M%S");
  if (with_usec) text += StrFormat(".%ld", static_cast<long>(tv.tv_usec));
  return text;
}

void MicroSleep(int64_t microseconds) {
  struct timespec request = {};
  request.tv_sec = static_cast<time_t>(microseconds / 1000000);
  request.tv_nsec = static_cast<long>((microseconds % 1000000) * 1000);
  struct timespec remaining = {};
  while (nanosleep(&request, &remaining) != 0) {
    if (errno != EINTR) return;
    request = remaining;
  }
}

}  // namespace util

namespace util {

const uint16_t *Crc16Table() {
  static const auto table = [] {
    struct Table {
      uint16_t v[256];
    } t = {};
    for (int i = 0; i < 256; ++i) {
      uint16_t crc = static_cast<uint16_t>(i << 8);
      for (int b = 0; b < 8; ++b)
        crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
      t.v[i] = crc;
    }
    return t;
  }();
  return table.v;
}

uint16_t Crc16(uint16_t crc, const void *data, size_t len) {
  const uint16_t *table = Crc16Table();
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  for (size_t i = 0; i < len; ++i)
    crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ bytes[i]) & 0xFF]);
  return crc;
}

}  // namespace util
