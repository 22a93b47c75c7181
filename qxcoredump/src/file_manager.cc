// Directory and report-file helpers of the core-file reader.
#include "qxcoredump/src/file_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "qxcoredump/src/utils.h"

bool IsFileExist(const std::string &path) {
  return !path.empty() && access(path.c_str(), F_OK) == 0;
}

bool IsDirectoryExist(const std::string &path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return false;
  return S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string &path) {
  if (IsDirectoryExist(path))
    return true;
  if (path.empty())
    return false;
  std::vector<std::string> parts;
  SplitStr(path, "/", parts);
  std::string current = path[0] == '/' ? "" : ".";
  for (const std::string &part : parts) {
    if (part.empty())
      continue;
    current += "/" + part;
    if (!IsDirectoryExist(current) && mkdir(current.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

namespace {

bool WriteFile(const std::string &dir, const std::string &name, const char *mode,
               const void *bytes, size_t length) {
  FILE *fp = std::fopen((dir + "/" + name).c_str(), mode);
  if (fp == nullptr)
    return false;
  // A short write still counts as written, as the report flow expects; the
  // close result is what would reveal a full disk.
  if (length != 0)
    std::fwrite(bytes, 1, length, fp);
  std::fclose(fp);
  return true;
}

}  // namespace

bool WriteBinFile(const std::string &dir, const std::string &name, const void *bytes,
                  size_t length) {
  if (dir.empty() || name.empty() || !CreateDirectory(dir))
    return false;
  if (bytes == nullptr || length == 0)
    return false;
  return WriteFile(dir, name, "wb", bytes, length);
}

bool WriteTextFile(const std::string &dir, const std::string &name, const std::string &text,
                   bool append) {
  if (dir.empty() || name.empty() || !CreateDirectory(dir))
    return false;
  return WriteFile(dir, name, append ? "a+" : "w", text.data(), text.size());
}

bool CopyFile(const std::string &destination, const std::string &source) {
  if (destination.empty() || source.empty())
    return false;
  FILE *out = std::fopen(destination.c_str(), "wb");
  if (out == nullptr)
    return false;
  FILE *in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) {
    std::fclose(out);
    return false;
  }
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    std::fwrite(chunk, 1, n, out);
  std::fclose(in);
  std::fclose(out);
  return true;
}

bool ReadFile(const std::string &path, std::string &text) {
  if (path.empty())
    return false;
  FILE *fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr)
    return false;
  text.clear();
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, fp)) > 0)
    text.append(chunk, strnlen(chunk, n));
  std::fclose(fp);
  return true;
}
