// Whole-file mappings: what maps, what is refused, and a file cut short
// while it is mapped ending the process with its status instead of a crash.
#include "qxcapture/src/file_map.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

class FileMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qxfilemap-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    unlink((dir_ + "/f").c_str());
    rmdir(dir_.c_str());
  }
  std::string Write(size_t size) {
    const std::string path = dir_ + "/f";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    const std::string bytes(size, 'x');
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(size));
    close(fd);
    return path;
  }
  std::string dir_;
};

TEST_F(FileMapTest, MapsWholeFilesAndRefusesTheRest) {
  void *ptr = nullptr;
  size_t size = 0;
  const std::string path = Write(5000);
  ASSERT_TRUE(MemoryMapFile(path.c_str(), &ptr, &size));
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(static_cast<const char *>(ptr)[4999], 'x');
  MemoryUnmapFile(ptr, size);

  Write(0);
  EXPECT_FALSE(MemoryMapFile(path.c_str(), &ptr, &size));
  EXPECT_FALSE(MemoryMapFile((dir_ + "/none").c_str(), &ptr, &size));
  EXPECT_FALSE(MemoryMapFile(path.c_str(), nullptr, &size));
}

TEST_F(FileMapTest, TruncationWhileMappedEndsWithTheStatus) {
  const long page = sysconf(_SC_PAGESIZE);
  const std::string path = Write(static_cast<size_t>(4 * page));
  EXPECT_EXIT(
      {
        void *ptr = nullptr;
        size_t size = 0;
        if (!MemoryMapFile(path.c_str(), &ptr, &size))
          _exit(2);
        ExitOnTruncatedMapping(255);
        if (truncate(path.c_str(), 0) != 0)
          _exit(3);
        volatile char c = static_cast<const char *>(ptr)[3 * page];
        (void)c;
        _exit(0);
      },
      ::testing::ExitedWithCode(255), "a mapped file was truncated while it was being read");
}

}  // namespace
