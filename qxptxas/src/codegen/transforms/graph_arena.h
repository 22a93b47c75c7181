// Bump allocation for the many small records of a control-flow or
// data-flow graph (blocks, edges, lists, hash-set buckets), all given back
// at once when the graph is cleared.
#ifndef QXPTXAS_SRC_CODEGEN_TRANSFORMS_GRAPH_ARENA_H_
#define QXPTXAS_SRC_CODEGEN_TRANSFORMS_GRAPH_ARENA_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>

#include "qxptxas/src/huge_pages.h"

namespace transforms {

// Chunks grow geometrically from a few KiB.  A graph that knows how much it
// will hold says so with Reserve, so that its records take one chunk; a
// chunk of 2 MiB or more is a mapping of its own, advised to be backed by
// huge pages: fresh memory is first touched at one fault per 2 MiB instead
// of one per 4 KiB, the larger part of the cost of building a big graph.
// On request a large reserved chunk is faulted in on a short-lived thread a
// little ahead of the allocations, until StopWarming.  Deallocation is a
// no-op.  Used by one thread at a time.
class GraphArena final : public std::pmr::memory_resource {
 public:
  GraphArena() = default;
  GraphArena(const GraphArena&) = delete;
  GraphArena& operator=(const GraphArena&) = delete;
  ~GraphArena() override { Release(); }

  // Makes the current chunk hold at least `bytes` more, taking a new one
  // unless it has that room.  Room never touched costs no memory.  With
  // `warm`, a new chunk of 8 MiB or more is faulted in ahead of the
  // allocations until the caller, done with filling it, calls StopWarming.
  void Reserve(std::size_t bytes, bool warm = false);
  // The reserved room is filled: no more faulting in ahead.
  void StopWarming() noexcept { warmer_.reset(); }
  // Gives back every chunk; what was allocated becomes invalid.
  void Release() noexcept;

 private:
  struct Chunk {
    Chunk* next;
    std::size_t size;
    bool mapped;
  };

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  void Grow(std::size_t bytes, bool warm);

  Chunk* chunks_ = nullptr;
  std::uintptr_t cursor_ = 0;
  std::uintptr_t end_ = 0;
  std::size_t next_size_ = kFirstChunk;
  std::unique_ptr<util::PageWarmer> warmer_;

  static constexpr std::size_t kFirstChunk = std::size_t{4} << 10;
};

}  // namespace transforms

#endif  // QXPTXAS_SRC_CODEGEN_TRANSFORMS_GRAPH_ARENA_H_
