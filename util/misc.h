// Free helpers of the device tools' support library: the per-thread
// last-error text, printf-style formatting, string trimming, splitting and
// replacing, a line reader, environment access, wall-clock time texts and
// the CRC-16 that firmware flash contents are checked with.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace util {

// Replaces the calling thread's last-error text (at most 4095 bytes kept).
void SetLastError(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The calling thread's last-error text; empty when none was ever stored.
// Reading does not clear it.
std::string GetLastError();

std::string StrFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormat(const char *format, va_list args);
std::string StrFormat(const std::string &format, va_list args);
// The std::string format form; constrained so that a literal format always
// picks the checked C-string form above.
template <typename S, typename... Args>
  requires std::is_same_v<std::remove_cvref_t<S>, std::string>
std::string StrFormat(const S &format, Args... args) {
  static_assert((std::is_trivially_copyable_v<Args> && ...),
                "printf arguments must be plain values");
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
  return StrFormat(format.c_str(), args...);
#pragma GCC diagnostic pop
}

std::string GetEnvVar(const std::string &var_name);
bool SetEnvVar(const std::string &var_name, const std::string &var_value);

// Call stacks are not supported: callers ask IsSupportCallStack first.
std::string GetCallStack();
bool IsSupportCallStack();

// Unsigned decimal, "0x"/"0X" hexadecimal and "0b"/"0B" prefixed digit
// strings; no sign, no blanks.
bool IsIntegerDigit(const std::string &str);

std::string RightTrim(const std::string &src, const std::string &drop);
std::string LeftTrim(const std::string &src, const std::string &drop);
std::string TrimString(const std::string &src, const std::string &drop);

// Appends the non-empty pieces of split_str between whole occurrences of
// delimiter; out_strs is never cleared.
void SplitString(const std::string &split_str, const std::string &delimiter,
                 std::vector<std::string> &out_strs);

// Replaces old_str by new_str until old_str no longer occurs, also where a
// replacement forms a new occurrence with its neighbours.  When that cannot
// end (old_str empty, or contained in new_str) a single left-to-right pass
// is made instead.
std::string ReplaceAll(const std::string &str, const std::string &old_str,
                       const std::string &new_str);

// Reads one line ending in CR, LF or CRLF from buffer into line (with a
// single "\n" as its ending) and returns the position after the ending.
// Returns null, leaving line untouched, at the end of the text or when the
// rest has no line ending.
const char *GetLine(const char *buffer, std::string &line);

// Microseconds since the Unix epoch, from the wall clock.
int64_t GetTimestamp();
// "%Y/%m/%d_%H:%M:%S" in local time, with ".<usec>" when with_usec.
std::string ConvertTimestamp(int64_t timestamp, bool with_usec);
// "%Y%m%d_%H%M%S" of now in local time, with ".<usec>" when with_usec.
std::string GetSystemTime(bool with_usec);

// CRC-16 with polynomial 0x1021, most significant bit first, continued from
// `crc` (from 0 it is the XMODEM form: no reflection, no final XOR), and its
// 256-entry table.
uint16_t Crc16(uint16_t crc, const void *data, size_t len);
const uint16_t *Crc16Table();

// Sleeps, resuming after signals; a negative duration returns at once.
void MicroSleep(int64_t microseconds);

}  // namespace util
