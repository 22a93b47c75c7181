/*
 * Checks named shared memory segments and the spin lock kept in a word of such a segment. Several
 * objects open or create the same name, while plain shm_open calls show the permissions and when
 * the name disappears. The lock is then contended by two threads and by two forked children, which
 * inherit the shared mappings. Waiting on a word that nobody releases must end in an error rather
 * than hang.
 */
#include "util/ipc_shm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "util/misc.h"

namespace {

// Segment names are visible to the whole system: the process id separates parallel test runs, the
// counter separates calls within one.
std::string UniqueName(const char *tag) {
  static int counter = 0;
  return std::string("qx_util_shm_") + tag + "_" + std::to_string(getpid()) + "_" +
         std::to_string(counter++);
}

bool NameExists(const std::string &name) {
  int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(UtilShareMemory, CreateOpenResizeAndRemove) {
  std::string name = UniqueName("seg");
  {
    util::ShareMemory creator;
    auto *bytes = static_cast<char *>(creator.Create(name, 4096));
    ASSERT_NE(bytes, nullptr) << util::GetLastError();
    EXPECT_EQ(creator.GetShareMemory(), bytes);
    EXPECT_EQ(creator.GetShareMemorySize(), 4096);
    EXPECT_EQ(bytes[100], 0);
    strcpy(bytes, "snapshot");

    struct stat st = {};
    int fd = shm_open(name.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fstat(fd, &st), 0);
    close(fd);
    // No bits beyond 0644 may be set. Fewer are accepted, because the umask can clear some.
    EXPECT_EQ(st.st_mode & 0777 & ~0644u, 0u) << std::oct << st.st_mode;
    EXPECT_EQ(st.st_size, 4096);

    {
      util::ShareMemory reader;
      auto *view = static_cast<char *>(reader.Open(name, 4096));
      ASSERT_NE(view, nullptr);
      EXPECT_STREQ(view, "snapshot");
      // Written through the second mapping and read back below through the first, so both must
      // share the same memory.
      view[0] = 'S';
    }
    // Only the creator removes the name.
    EXPECT_TRUE(NameExists(name));
    EXPECT_EQ(bytes[0], 'S');

    // Creating an existing name with a larger size keeps its content; byte 8000 lies in the added
    // part and must read as zero.
    util::ShareMemory again;
    auto *grown = static_cast<char *>(again.Create(name, 8192));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "Snapshot");
    EXPECT_EQ(grown[8000], 0);
  }
  EXPECT_FALSE(NameExists(name));
}

TEST(UtilShareMemory, Failures) {
  util::ShareMemory missing;
  EXPECT_EQ(missing.Open(UniqueName("missing"), 16), nullptr);
  EXPECT_EQ(util::GetLastError(), "shm_open: No such file or directory");

  std::string name = UniqueName("zero");
  util::ShareMemory zero;
  // The name is created before mmap refuses the zero length, so the failure comes from mmap, and
  // the object must then report no memory and size 0.
  EXPECT_EQ(zero.Create(name, 0), nullptr);
  EXPECT_EQ(util::GetLastError(), "mmap: Invalid argument");
  EXPECT_EQ(zero.GetShareMemory(), nullptr);
  EXPECT_EQ(zero.GetShareMemorySize(), 0);
  // A retry on the same object works and the name is still removed at the end.
  EXPECT_NE(zero.Create(name, 4), nullptr);
}

TEST(UtilSpinLock, ExcludesThreadsAndProcesses) {
  std::string name = UniqueName("lock");
  util::ShareMemory segment;
  auto *word = static_cast<int32_t *>(segment.Create(name, 4));
  ASSERT_NE(word, nullptr);

  util::MemSpinLock unbound;
  EXPECT_FALSE(unbound.Lock());
  EXPECT_EQ(util::GetLastError(), "lock memory is null");

  util::MemSpinLock holder(word);
  util::MemSpinLock waiter(word);
  ASSERT_TRUE(holder.Lock());
  EXPECT_TRUE(holder.IsLocked());
  EXPECT_EQ(*word, 1);
  util::MemSpinLock late(word);  // binding while held changes nothing
  EXPECT_EQ(*word, 1);

  std::atomic<bool> got{false};
  std::thread other([&] {
    ASSERT_TRUE(waiter.Lock());
    got = true;
    waiter.UnLock();
  });
  // Gives the other thread time to reach the lock; it must still be waiting while the holder keeps
  // the word.
  usleep(50000);
  EXPECT_FALSE(got.load());
  holder.UnLock();
  other.join();
  EXPECT_TRUE(got.load());
  EXPECT_FALSE(holder.IsLocked());

  {
    // Never unlocked explicitly: the destructor has to set the word back to 0.
    util::MemSpinLock scoped(word);
    ASSERT_TRUE(scoped.Lock());
  }
  EXPECT_EQ(*word, 0);

  // Processes mapping the same word count under it without losing updates.
  auto *counter = word + 0;
  std::string data_name = UniqueName("data");
  util::ShareMemory data;
  auto *total = static_cast<int64_t *>(data.Create(data_name, 8));
  ASSERT_NE(total, nullptr);
  pid_t children[2];
  for (pid_t &child : children) {
    child = fork();
    if (child == 0) {
      for (int i = 0; i < 20000; ++i) {
        // A new lock object each round, released by its destructor. Without it the separate read
        // and write of the total would lose updates; with it two children of 20000 rounds give
        // exactly 40000.
        util::MemSpinLock lock(counter);
        if (!lock.Lock()) _exit(1);
        int64_t v = *total;
        *total = v + 1;
      }
      // _exit skips the destructors of the inherited segment objects, so a child does not remove
      // names the parent still uses.
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(*total, 40000);
}

TEST(UtilSpinLock, AbandonedWordFailsAfterTheBound) {
  int32_t word = 1;  // left held by a holder that is gone
  util::MemSpinLock lock(&word);
  // The wait is bounded, and giving up must not clear the word, which still belongs to someone
  // else.
  EXPECT_FALSE(lock.Lock());
  EXPECT_EQ(util::GetLastError(), "lock memory is busy");
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_EQ(word, 1);
}

}  // namespace
