// The extractor's small helpers: files, the environment, text lines and
// child processes.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace utils {

using String = std::string;
using StrArray = std::vector<String>;

bool IsPathExists(const String& path);
String GetEnvVar(const String& name);
String GetCurrentPath();
// The last component of the path.
String GetFileName(const String& path);
// Runs argv[0] with the arguments as they are (no shell, no splitting),
// its standard output going to the file `spool` (replaced, never a link), and
// leaves that output in `output`; true when it ended with status 0.  A file
// spares a child that writes in small pieces the waits on a pipe.
bool Exec(const StrArray& argv, String& output, const String& spool);
String StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The last error of this thread, for the program to tell its user.
void SetLastError(const char* format, ...) __attribute__((format(printf, 1, 2)));
const String& GetLastError();
// Copies the line at `position` (up to `end`) into `line` and returns where
// the next one starts, or null when no line is left.
const char* GetLine(const char* position, const char* end, String& line);
String TrimString(const String& text, const String& characters);
// The pieces between occurrences of `separator`, empty ones included.
void SplitString(const String& text, const String& separator, StrArray& fields);
// Whether binary log records are written for the tool.
bool GetQxlogEnable();
// Writes the whole buffer to a new file (or replaces a regular one),
// never following a symbolic link at the path.
bool WriteFile(const String& path, const void* data, size_t size);

}  // namespace utils
