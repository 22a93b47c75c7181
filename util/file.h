// Whole-file reads and writes, and a handler that owns one open stream and
// one open descriptor and closes them on every path out of a scope.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace util {

class FileHandler {
 public:
  FileHandler() = default;
  ~FileHandler();
  FileHandler(const FileHandler &) = delete;
  FileHandler &operator=(const FileHandler &) = delete;

  // Opens a stream (closing one held before); null on failure.
  FILE *Open(const std::string &file, const char *mode);
  // Opens a descriptor (closing one held before); -1 on failure.  A
  // creating open never follows a link at the last component and makes the
  // file 0600.
  int Open(const std::string &file, int flag);
  void DestroyHandle();
  void DestroyDescriptor();
  const std::string &GetError() const { return error_msg; }

 private:
  FILE *fp_ = nullptr;
  int fd_ = -1;
  std::string error_msg;
};

class File {
 public:
  explicit File(const std::string &file) : file_(file) {}
  ~File();
  File(const File &) = delete;
  File &operator=(const File &) = delete;

  // Appends the file's text to text.
  bool ReadText(std::string &text);
  bool WriteText(const std::string &text, bool append);
  // The bytes are read once and kept by this object: bin points into it
  // until the object is destroyed.  Returns the size or -1.
  int64_t ReadBinary(uint8_t *&bin);
  bool WriteBinary(const uint8_t *bin, int64_t size, bool append);

  // A path that does not exist counts as deleted.
  static bool DeleteFile(const std::string &file);
  // Destination first.
  static bool CopyFile(const std::string &dst, const std::string &src);
  static int64_t GetFileSize(const std::string &file);

 private:
  std::string file_;
  uint8_t *binary_ = nullptr;
  int64_t bin_size_ = 0;
};

}  // namespace util
