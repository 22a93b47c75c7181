// The page warmer: pages faulted in ahead of the filler and never far
// ahead, contents untouched, and no thread for small or abandoned buffers.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "qxptxas/src/huge_pages.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// An anonymous mapping, 2 MiB-aligned so that whole huge pages fit in it.
class Mapping {
 public:
  explicit Mapping(std::size_t bytes) : bytes_(bytes) {
    raw_ = mmap(nullptr, bytes + 2 * kMiB, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(raw_, MAP_FAILED);
    const auto start = reinterpret_cast<std::uintptr_t>(raw_);
    data_ = reinterpret_cast<char*>((start + 2 * kMiB - 1) & ~(2 * kMiB - 1));
    util::AdviseHugePages(data_, bytes);
  }
  ~Mapping() { munmap(raw_, bytes_ + 2 * kMiB); }

  char* data() const { return data_; }
  // Whether the page holding data() + offset is in memory.
  bool Resident(std::size_t offset) const {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    unsigned char state = 0;
    EXPECT_EQ(mincore(data_ + offset / page * page, page, &state), 0);
    return (state & 1) != 0;
  }

 private:
  std::size_t bytes_;
  void* raw_;
  char* data_;
};

// Polls until the page at `offset` is in memory, for at most a few seconds
// of a busy machine.
bool BecomesResident(const Mapping& mapping, std::size_t offset) {
  for (int i = 0; i < 2000; ++i) {
    if (mapping.Resident(offset)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Whether this system faults pages in on request at all.
bool CanFaultIn() {
#if defined(MADV_POPULATE_WRITE)
  Mapping probe(4096);
  return madvise(probe.data(), 4096, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

TEST(PageWarmerTest, FaultsInAheadOfTheFillerAndNoFurther) {
  if (!CanFaultIn()) GTEST_SKIP() << "no MADV_POPULATE_WRITE here";
  constexpr std::size_t kBytes = 64 * kMiB;
  Mapping mapping(kBytes);
  char* data = mapping.data();
  util::PageWarmer warmer(data, kBytes);
  warmer.Reached(data);
  // The first megabytes come in before the filler writes anything; far
  // ahead of it nothing does.
  ASSERT_TRUE(BecomesResident(mapping, 2 * kMiB));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(mapping.Resident(32 * kMiB));
  EXPECT_FALSE(mapping.Resident(kBytes - 1));
  // The filler writes half; the warmer follows it, and what it faulted in
  // reads as fresh memory.
  for (std::size_t offset = 0; offset < kBytes / 2; offset += kMiB) {
    std::memset(data + offset, 0x5a, kMiB);
    warmer.Reached(data + offset + kMiB);
  }
  ASSERT_TRUE(BecomesResident(mapping, kBytes / 2 + 2 * kMiB));
  warmer.Stop();
  EXPECT_FALSE(mapping.Resident(kBytes - 1));
  for (std::size_t offset = 0; offset < kBytes; offset += 4096) {
    const char expected = offset < kBytes / 2 ? 0x5a : 0;
    if (!mapping.Resident(offset)) continue;
    ASSERT_EQ(data[offset], expected) << offset;
  }
}

TEST(PageWarmerTest, LeavesSmallAndAbandonedBuffersAlone) {
  struct Case {
    const char* name;
    std::size_t bytes;
    bool abandoned;  // the filler moves to another buffer at once
  };
  const Case cases[] = {
      {"small", util::PageWarmer::kSmallestWarmed - 4096, false},
      {"abandoned", 64 * kMiB, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mapping mapping(c.bytes);
    Mapping other(4096);
    {
      util::PageWarmer warmer(mapping.data(), c.bytes);
      warmer.Reached(c.abandoned ? other.data() + 16 : mapping.data());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // At most the first steps of the abandoned one, made before it learnt.
    EXPECT_FALSE(mapping.Resident(c.bytes - 1));
    if (!c.abandoned) {
      EXPECT_FALSE(mapping.Resident(0));
    }
  }
}

}  // namespace
