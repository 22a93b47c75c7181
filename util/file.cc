// Whole-file reads and writes over a scope-owned stream or descriptor.
#include "util/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "util/misc.h"
#include "util/path.h"

namespace util {

FileHandler::~FileHandler() {
  DestroyHandle();
  DestroyDescriptor();
}

FILE *FileHandler::Open(const std::string &file, const char *mode) {
  DestroyHandle();
  if (file.empty() || mode == nullptr) {
    error_msg = "invalid input paramters";
    return nullptr;
  }
  fp_ = fopen(file.c_str(), mode);
  if (fp_ == nullptr) error_msg = strerror(errno);
  return fp_;
}

int FileHandler::Open(const std::string &file, int flag) {
  DestroyDescriptor();
  if (file.empty()) {
    error_msg = "invalid input paramter";
    return -1;
  }
  if (flag & O_CREAT) {
    // Lock and pid files are made this way: a planted link is refused
    // rather than followed (and truncated).
    fd_ = open(file.c_str(), flag | O_NOFOLLOW, 0600);
  } else {
    fd_ = open(file.c_str(), flag);
  }
  if (fd_ < 0) error_msg = strerror(errno);
  return fd_;
}

void FileHandler::DestroyHandle() {
  error_msg.clear();
  if (fp_ != nullptr) {
    fclose(fp_);
    fp_ = nullptr;
  }
}

void FileHandler::DestroyDescriptor() {
  error_msg.clear();
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

File::~File() { delete[] binary_; }

bool File::ReadText(std::string &text) {
  FileHandler handler;
  FILE *fp = handler.Open(file_, "r");
  if (fp == nullptr) {
    SetLastError("open file: %s", handler.GetError().c_str());
    return false;
  }
  for (;;) {
    char buffer[4096] = {};
    size_t n = fread(buffer, 1, sizeof(buffer) - 1, fp);
    if (n == 0) break;
    text.append(buffer);
  }
  return true;
}

bool File::WriteText(const std::string &text, bool append) {
  FileHandler handler;
  FILE *fp = handler.Open(file_, append ? "a" : "w");
  if (fp == nullptr) {
    SetLastError("open file: %s", handler.GetError().c_str());
    return false;
  }
  fwrite(text.data(), 1, text.size(), fp);
  return true;
}

int64_t File::ReadBinary(uint8_t *&bin) {
  if (binary_ != nullptr) {
    bin = binary_;
    return bin_size_;
  }
  int64_t size = GetFileSize(file_);
  if (size < 0) return -1;
  FileHandler handler;
  FILE *fp = handler.Open(file_, "rb");
  if (fp == nullptr) {
    SetLastError("open file: %s", handler.GetError().c_str());
    return -1;
  }
  // Allocated only once the file opened, so a failed read keeps no buffer
  // and a later call tries again.  At least one byte, so that an empty
  // file still yields a valid pointer.
  uint8_t *buffer = new (std::nothrow) uint8_t[size > 0 ? size : 1];
  if (buffer == nullptr) {
    SetLastError("malloc size: %ld", static_cast<long>(size));
    return -1;
  }
  int64_t total = 0;
  // A file that grew since its size was taken is cut at that size.
  while (total < size) {
    size_t want = static_cast<size_t>(std::min<int64_t>(4096, size - total));
    size_t n = fread(buffer + total, 1, want, fp);
    if (n == 0) break;
    total += static_cast<int64_t>(n);
  }
  binary_ = buffer;
  bin_size_ = total;
  bin = binary_;
  return bin_size_;
}

bool File::WriteBinary(const uint8_t *bin, int64_t size, bool append) {
  if (size <= 0) {
    SetLastError("invalid binary size");
    return false;
  }
  if (bin == nullptr) {
    SetLastError("invalid binary pointer");
    return false;
  }
  FileHandler handler;
  FILE *fp = handler.Open(file_, append ? "ab" : "wb");
  if (fp == nullptr) {
    SetLastError("open file: %s", handler.GetError().c_str());
    return false;
  }
  fwrite(bin, 1, static_cast<size_t>(size), fp);
  return true;
}

bool File::DeleteFile(const std::string &file) {
  if (file.empty()) {
    SetLastError("invalid paramter");
    return false;
  }
  if (Path::IsPathExists(file) && remove(file.c_str()) != 0) {
    SetLastError("remove: %s", strerror(errno));
    return false;
  }
  return true;
}

bool File::CopyFile(const std::string &dst, const std::string &src) {
  FileHandler in;
  FILE *src_fp = in.Open(src, "rb");
  if (src_fp == nullptr) {
    SetLastError("open file '%s': %s", src.c_str(), in.GetError().c_str());
    return false;
  }
  FileHandler out;
  FILE *dst_fp = out.Open(dst, "wb");
  if (dst_fp == nullptr) {
    SetLastError("open file '%s': %s", dst.c_str(), out.GetError().c_str());
    return false;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof(buffer), src_fp)) > 0) fwrite(buffer, 1, n, dst_fp);
  return true;
}

int64_t File::GetFileSize(const std::string &file) {
  if (file.empty()) {
    SetLastError("the file string is empty");
    return -1;
  }
  struct stat64 st = {};
  if (stat64(file.c_str(), &st) != 0) {
    SetLastError("stat64: %s", strerror(errno));
    return -1;
  }
  return static_cast<int64_t>(st.st_size);
}

}  // namespace util
