// The graphs' arena: aligned, disjoint allocations across chunks, a reserved
// amount served from one piece of memory (large ones advised to take huge
// pages), and reuse after a release.
#include "qxptxas/src/codegen/transforms/graph_arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory_resource>
#include <sstream>
#include <string>
#include <vector>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ARENA_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__linux__)
#define ARENA_ON_HEAP 1
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

struct Piece {
  unsigned char* address;
  std::size_t bytes;
};

// The flags of the mapping that holds `address`, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

TEST(GraphArenaTest, AllocationsAreAlignedDisjointAndKeepTheirContents) {
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
  };
  // Sizes across the first chunks, one larger than any chunk so far.
  const Case cases[] = {{1, 1}, {3, 2}, {24, 8}, {100, 16}, {4096, 64}, {7, 4}, {70000, 8}, {13, 32}, {1, 8}};
  transforms::GraphArena arena;
  std::vector<Piece> pieces;
  for (int round = 0; round < 20; ++round) {
    for (const Case& c : cases) {
      auto* p = static_cast<unsigned char*>(arena.allocate(c.bytes, c.alignment));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.bytes << " bytes";
      std::memset(p, static_cast<int>(pieces.size() & 0xff), c.bytes);
      pieces.push_back({p, c.bytes});
    }
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    for (std::size_t b = 0; b < pieces[k].bytes; ++b) {
      ASSERT_EQ(pieces[k].address[b], static_cast<unsigned char>(k & 0xff)) << "piece " << k;
    }
  }
  arena.Release();
}

TEST(GraphArenaTest, ReservedRoomIsOnePieceOfMemory) {
  // Small and large reservations: the allocations that follow lie one after
  // the other, without a jump to another chunk.
  for (const std::size_t reserved : {std::size_t{64} << 10, std::size_t{6} << 20}) {
    transforms::GraphArena arena;
    (void)arena.allocate(8, 8);
    arena.Reserve(reserved);
    auto* first = static_cast<unsigned char*>(arena.allocate(64, 8));
    unsigned char* last = first;
    for (std::size_t used = 64; used + 64 <= reserved; used += 64) {
      auto* next = static_cast<unsigned char*>(arena.allocate(64, 8));
      ASSERT_EQ(next, last + 64) << "after " << used << " of " << reserved << " bytes";
      last = next;
    }
    last[63] = 1;
#if !defined(ARENA_ON_HEAP)
    if (reserved >= (std::size_t{2} << 20)) {
      EXPECT_NE(MappingFlags(first).find(" hg"), std::string::npos) << MappingFlags(first);
    }
#endif
  }
}

#if !defined(ARENA_ON_HEAP) && defined(MADV_POPULATE_WRITE)
// The threads of this process.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Only a reservation that asks for it is faulted in ahead, and the thread
// that does it is gone once the filling is done (or the arena let go).
TEST(GraphArenaTest, OnlyAWarmedReservationHasAThreadAndOnlyUntilItIsFilled) {
  constexpr std::size_t kLarge = std::size_t{16} << 20;
  const std::size_t before = ThreadCount();
  transforms::GraphArena plain;
  plain.Reserve(kLarge);
  static_cast<char*>(plain.allocate(1 << 20, 8))[0] = 1;
  EXPECT_EQ(ThreadCount(), before);
  transforms::GraphArena warmed;
  warmed.Reserve(kLarge, true);
  static_cast<char*>(warmed.allocate(1 << 20, 8))[0] = 1;
  EXPECT_EQ(ThreadCount(), before + 1);
  warmed.StopWarming();
  EXPECT_EQ(ThreadCount(), before);
  warmed.Reserve(2 * kLarge, true);
  EXPECT_EQ(ThreadCount(), before + 1);
  warmed.Release();
  EXPECT_EQ(ThreadCount(), before);
}
#endif

TEST(GraphArenaTest, ContainersGrowAcrossChunksAndTheArenaServesAgainAfterRelease) {
  transforms::GraphArena arena;
  for (int round = 0; round < 3; ++round) {
    {
      std::pmr::list<int> list(&arena);
      std::pmr::vector<long> vector(&arena);
      for (int k = 0; k < 50000; ++k) {
        list.push_back(k);
        vector.push_back(-k);
      }
      long sum = 0;
      for (int k : list) sum += k;
      for (long k : vector) sum += k;
      EXPECT_EQ(sum, 0);
      EXPECT_EQ(list.back(), 49999);
    }
    arena.Release();
  }
}

}  // namespace
