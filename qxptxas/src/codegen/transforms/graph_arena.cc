// The graphs' bump arena: small chunks from the heap, large ones mapped
// 2 MiB-aligned with huge-page advice.
#include "qxptxas/src/codegen/transforms/graph_arena.h"

#include <algorithm>
#include <new>

// Under the sanitizers every chunk comes from the heap, which they watch.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define QXPTXAS_ARENA_USES_HEAP 1
#endif
#endif
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && \
    !defined(QXPTXAS_ARENA_USES_HEAP)
#define QXPTXAS_ARENA_MAPS 1
#include <sys/mman.h>
#endif

namespace transforms {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Null when the system refuses; the heap serves instead.
void* MapHuge(std::size_t bytes) {
#if defined(QXPTXAS_ARENA_MAPS)
  return util::MapHugeAligned(bytes);
#else
  (void)bytes;
  return nullptr;
#endif
}

void Unmap(void* chunk, std::size_t bytes) noexcept {
#if defined(QXPTXAS_ARENA_MAPS)
  munmap(chunk, bytes);
#else
  (void)chunk;
  (void)bytes;
#endif
}

}  // namespace

// Makes one contiguous stretch available ahead of the allocations; the added alignment slack lets
// the first of them be rounded up and still fit in a new chunk.
void GraphArena::Reserve(std::size_t bytes, bool warm) {
  // The rest of the current chunk is left unused.
  if (cursor_ == 0 || bytes > end_ - cursor_) Grow(bytes + alignof(std::max_align_t), warm);
}

void GraphArena::Release() noexcept {
  // The warmer was given the address range of a chunk, so it has to stop before that range is
  // unmapped.
  StopWarming();
  while (chunks_ != nullptr) {
    Chunk* chunk = chunks_;
    // The link lives inside the chunk itself and must be read before the memory goes.
    chunks_ = chunk->next;
    if (chunk->mapped) {
      Unmap(chunk, chunk->size);
    } else {
      ::operator delete(chunk);
    }
  }
  cursor_ = 0;
  end_ = 0;
  next_size_ = kFirstChunk;
}

void* GraphArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  // Rounds up to a power-of-two alignment: cursor 0x1009 with alignment 8 gives 0x1010.
  std::uintptr_t first = (cursor_ + alignment - 1) & ~(alignment - 1);
  if (cursor_ == 0 || first + bytes > end_) {
    // Asking for `alignment` extra bytes guarantees that the second rounding still leaves room for
    // `bytes`.
    Grow(bytes + alignment, false);
    first = (cursor_ + alignment - 1) & ~(alignment - 1);
  }
  cursor_ = first + bytes;
  if (warmer_ != nullptr) warmer_->Reached(reinterpret_cast<void*>(cursor_));
  return reinterpret_cast<void*>(first);
}

void GraphArena::Grow(std::size_t bytes, bool warm) {
  StopWarming();
  // Each chunk starts with its own Chunk header, so the request grows by that much.
  std::size_t size = std::max(next_size_, bytes + sizeof(Chunk));
  void* memory = nullptr;
  bool mapped = false;
  if (size >= kHugePage) {
    // Whole huge pages only: 3 MiB becomes 4 MiB, and the next chunk is then at least 8 MiB.
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    memory = MapHuge(size);
    mapped = memory != nullptr;
  }
  // Covers both small chunks and a refused mapping; `mapped` stays false, so Release picks
  // operator delete.
  if (memory == nullptr) memory = ::operator new(size);
  chunks_ = ::new (memory) Chunk{chunks_, size, mapped};
  cursor_ = reinterpret_cast<std::uintptr_t>(memory) + sizeof(Chunk);
  end_ = reinterpret_cast<std::uintptr_t>(memory) + size;
  next_size_ = 2 * size;
  if (warm && mapped && size >= util::PageWarmer::kSmallestWarmed) {
    warmer_ = std::make_unique<util::PageWarmer>(memory, size);
    warmer_->Reached(reinterpret_cast<void*>(cursor_));
  }
}

}  // namespace transforms
