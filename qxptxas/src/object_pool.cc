// The chunked object pool: per-thread bump allocation, per-chunk reference
// counts, chunks mapped 2 MiB-aligned so that an object finds its chunk.
#include "qxptxas/src/object_pool.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QXPTXAS_POOL_USES_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__linux__)
#define QXPTXAS_POOL_USES_HEAP 1
#endif

#if !defined(QXPTXAS_POOL_USES_HEAP)
#include <sys/mman.h>

#include "qxptxas/src/huge_pages.h"
#endif

namespace util {

#if defined(QXPTXAS_POOL_USES_HEAP)

void* PoolAllocate(std::size_t bytes) { return ::operator new(bytes); }
void PoolRelease(void* object, std::size_t bytes) noexcept { ::operator delete(object); }
void PoolRetireChunk() noexcept {}

#else

namespace {

constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
constexpr std::size_t kAlignment = 16;
// Larger objects, which these classes never are, take the ordinary heap.
constexpr std::size_t kLargestPooled = std::size_t{16} << 10;

// At the start of every chunk.  `references` counts the live objects, plus
// one while a thread still carves from the chunk; whoever drops it to zero
// unmaps the chunk.
struct alignas(64) ChunkHeader {
  std::atomic<std::size_t> references;
};

// Drops one reference; true when it was the last, and the caller then owns
// the chunk's memory.
bool Unreference(ChunkHeader* chunk) noexcept {
  return chunk->references.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

ChunkHeader* MapChunk() {
  void* chunk = MapHugeAligned(kChunkBytes);
  if (chunk == nullptr) throw std::bad_alloc();
  auto* header = ::new (chunk) ChunkHeader;
  header->references.store(1, std::memory_order_relaxed);
  return header;
}

// The chunk a thread carves from, released when the thread ends.  While a
// thread carves, a chunk that empties on it is kept as its spare and carved
// next, instead of going back to the system: a translation releases what
// it made a moment ago, and a fresh chunk would have the system clear 2 MiB
// of new pages again.
struct Cursor {
  ChunkHeader* chunk = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  ChunkHeader* spare = nullptr;

  ~Cursor() { Retire(); }

  // Takes over a chunk that has no references left.
  void Emptied(ChunkHeader* emptied) noexcept {
    if (chunk != nullptr && spare == nullptr) {
      spare = emptied;
    } else {
      munmap(emptied, kChunkBytes);
    }
  }

  // Carves from the spare, or from a new chunk, from now on.
  void Advance() {
    ChunkHeader* fresh = spare;
    spare = nullptr;
    if (fresh != nullptr) {
      fresh->references.store(1, std::memory_order_relaxed);
    } else {
      fresh = MapChunk();
    }
    ChunkHeader* previous = chunk;
    chunk = fresh;
    next = reinterpret_cast<char*>(fresh) + sizeof(ChunkHeader);
    end = reinterpret_cast<char*>(fresh) + kChunkBytes;
    if (previous != nullptr && Unreference(previous)) Emptied(previous);
  }

  void Retire() noexcept {
    if (spare != nullptr) munmap(spare, kChunkBytes);
    spare = nullptr;
    ChunkHeader* previous = chunk;
    chunk = nullptr;
    next = end = nullptr;
    if (previous != nullptr && Unreference(previous)) munmap(previous, kChunkBytes);
  }
};

thread_local Cursor cursor;

}  // namespace

void* PoolAllocate(std::size_t bytes) {
  if (bytes > kLargestPooled) return ::operator new(bytes);
  bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
  Cursor& c = cursor;
  if (static_cast<std::size_t>(c.end - c.next) < bytes) c.Advance();
  void* object = c.next;
  c.next += bytes;
  c.chunk->references.fetch_add(1, std::memory_order_relaxed);
  return object;
}

void PoolRelease(void* object, std::size_t bytes) noexcept {
  if (object == nullptr) return;
  if (bytes > kLargestPooled) {
    ::operator delete(object);
    return;
  }
  const auto address = reinterpret_cast<std::uintptr_t>(object);
  auto* chunk = reinterpret_cast<ChunkHeader*>(address & ~(kChunkBytes - 1));
  if (Unreference(chunk)) cursor.Emptied(chunk);
}

void PoolRetireChunk() noexcept { cursor.Retire(); }

#endif

}  // namespace util
