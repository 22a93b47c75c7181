// The instruction pool: distinct, aligned objects across chunks, release on
// any thread, and chunks that go back to the system once empty.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "qxptxas/src/object_pool.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define POOL_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define POOL_ON_HEAP 1
#endif

struct Block {
  void* address;
  std::size_t bytes;
};

// Allocates about `total` bytes in objects of varying sizes, each filled with
// a pattern of its own.
std::vector<Block> Fill(std::size_t total) {
  std::vector<Block> blocks;
  std::size_t used = 0;
  for (std::size_t i = 0; used < total; ++i) {
    const std::size_t bytes = 8 + (i * 37) % 1500;
    void* address = util::PoolAllocate(bytes);
    std::memset(address, static_cast<int>(i & 0xff), bytes);
    blocks.push_back({address, bytes});
    used += bytes;
  }
  return blocks;
}

void ExpectIntact(const std::vector<Block>& blocks) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i].address);
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % 16, 0u) << "object " << i;
    for (std::size_t j = 0; j < blocks[i].bytes; ++j) {
      ASSERT_EQ(bytes[j], i & 0xff) << "object " << i << " byte " << j;
    }
  }
}

bool Mapped(const void* address) {
  const auto page = reinterpret_cast<std::uintptr_t>(address) & ~std::uintptr_t{4095};
  return msync(reinterpret_cast<void*>(page), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(ObjectPoolTest, ObjectsAcrossChunksStayDistinctAndAligned) {
  const std::vector<Block> blocks = Fill(std::size_t{7} << 20);
  ExpectIntact(blocks);
  for (const Block& block : blocks) util::PoolRelease(block.address, block.bytes);
  util::PoolRetireChunk();
}

TEST(ObjectPoolTest, LargeObjectsAndNullRelease) {
  void* large = util::PoolAllocate(std::size_t{64} << 10);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large) % alignof(std::max_align_t), 0u);
  std::memset(large, 0x5a, std::size_t{64} << 10);
  util::PoolRelease(large, std::size_t{64} << 10);
  util::PoolRelease(nullptr, 16);
}

TEST(ObjectPoolTest, ReleaseOnAnotherThreadReturnsTheChunks) {
  std::vector<Block> blocks;
  std::thread maker([&] {
    blocks = Fill(std::size_t{5} << 20);
    util::PoolRetireChunk();
  });
  maker.join();
  ExpectIntact(blocks);
  const void* first = blocks.front().address;
  const void* last = blocks.back().address;
  EXPECT_TRUE(Mapped(first));
  std::thread releaser([&] {
    for (const Block& block : blocks) util::PoolRelease(block.address, block.bytes);
  });
  releaser.join();
#if !defined(POOL_ON_HEAP)
  EXPECT_FALSE(Mapped(first));
  EXPECT_FALSE(Mapped(last));
#else
  (void)last;
#endif
}

TEST(ObjectPoolTest, ChunkInUseStaysMappedUntilRetired) {
  void* object = util::PoolAllocate(64);
  util::PoolRelease(object, 64);
  // The thread still carves from the chunk, so it stays.
  EXPECT_TRUE(Mapped(object));
  void* next = util::PoolAllocate(64);
  std::memset(next, 1, 64);
  util::PoolRelease(next, 64);
  util::PoolRetireChunk();
#if !defined(POOL_ON_HEAP)
  EXPECT_FALSE(Mapped(object));
#endif
}

// A chunk that empties while the thread carves elsewhere is carved next,
// instead of new memory; retiring gives both back.
TEST(ObjectPoolTest, EmptiedChunkIsCarvedAgainUntilRetired) {
#if defined(POOL_ON_HEAP)
  GTEST_SKIP() << "sanitizer builds take the objects from the heap";
#else
  constexpr std::uintptr_t kChunk = std::uintptr_t{2} << 20;
  auto chunk_of = [](const void* address) {
    return reinterpret_cast<std::uintptr_t>(address) & ~(kChunk - 1);
  };
  util::PoolRetireChunk();
  std::vector<Block> blocks = Fill(std::size_t{3} << 20);
  const std::uintptr_t first = chunk_of(blocks.front().address);
  const std::uintptr_t second = chunk_of(blocks.back().address);
  ASSERT_NE(first, second);
  std::vector<std::size_t> kept;  // indices into blocks
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (chunk_of(blocks[i].address) == first) {
      util::PoolRelease(blocks[i].address, blocks[i].bytes);
    } else {
      kept.push_back(i);
    }
  }
  EXPECT_TRUE(Mapped(reinterpret_cast<void*>(first)));
  std::vector<Block> more;
  while (more.empty() || chunk_of(more.back().address) == second) {
    more.push_back({util::PoolAllocate(1024), 1024});
  }
  EXPECT_EQ(chunk_of(more.back().address), first);
  for (std::size_t i : kept) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i].address);
    ASSERT_EQ(bytes[0], i & 0xff) << "object " << i;
    ASSERT_EQ(bytes[blocks[i].bytes - 1], i & 0xff) << "object " << i;
    util::PoolRelease(blocks[i].address, blocks[i].bytes);
  }
  for (const Block& block : more) util::PoolRelease(block.address, block.bytes);
  util::PoolRetireChunk();
  EXPECT_FALSE(Mapped(reinterpret_cast<void*>(first)));
  EXPECT_FALSE(Mapped(reinterpret_cast<void*>(second)));
#endif
}

TEST(ObjectPoolTest, ContainersOverThePoolKeepTheirElements) {
  std::deque<std::string, util::PoolAllocator<std::string>> lines;
  for (int i = 0; i < 200000; ++i) lines.push_back("line number " + std::to_string(i));
  lines.pop_back();
  lines.pop_front();
  ASSERT_EQ(lines.size(), 199998u);
  EXPECT_EQ(lines.front(), "line number 1");
  EXPECT_EQ(lines.back(), "line number 199998");
  // Destroyed on another thread, as a kernel's statements may be.
  std::thread([moved = std::move(lines)]() mutable { moved.clear(); }).join();
  util::PoolRetireChunk();
}

}  // namespace
