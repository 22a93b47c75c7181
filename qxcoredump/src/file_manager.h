// Directory and report-file helpers of the core-file reader.
#pragma once

#include <cstddef>
#include <string>

bool IsFileExist(const std::string &path);
bool IsDirectoryExist(const std::string &path);
// Creates every missing directory of the path; a relative path stays
// relative to the working directory.
bool CreateDirectory(const std::string &path);
// False for an empty dir or name, a directory that can't be made, no data or
// a length of 0, or a file that can't be opened.
bool WriteBinFile(const std::string &dir, const std::string &name, const void *bytes,
                  size_t length);
bool WriteTextFile(const std::string &dir, const std::string &name, const std::string &text,
                   bool append);
bool CopyFile(const std::string &destination, const std::string &source);
bool ReadFile(const std::string &path, std::string &text);
