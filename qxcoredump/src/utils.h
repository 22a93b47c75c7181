// Text, time and memory-mapping helpers of the core-file reader.
#pragma once

#include <sys/time.h>

#include <cstdarg>
#include <cstddef>
#include <string>
#include <vector>

std::string StrFormat(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string StrFormatV(const char *format, va_list args);
// Splits at every occurrence of `separator`; each part is stripped of blanks
// at both ends and kept even when empty.
void SplitStr(const std::string &text, const std::string &separator,
              std::vector<std::string> &parts);
std::string GetSystemTime(bool with_microseconds);
std::string SystemTimeFormat(const struct timeval &time);
std::string getAppFileName(std::string &name);
void GetEnvironment(std::string &text);
// Maps the whole file read-only; false for an empty file.
bool MemoryMapFile(const std::string &path, void **address, size_t *length);
bool MemoryUnmapFile(void *address, size_t length);
