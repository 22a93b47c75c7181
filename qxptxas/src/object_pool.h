// Storage for the assembler's many instruction objects: a translation makes
// one heap copy of every PTX instruction for its control-flow graph and one
// LLVM instruction object per line of output, and they all go away together
// when the module and the translated kernels do.
#ifndef QXPTXAS_SRC_OBJECT_POOL_H_
#define QXPTXAS_SRC_OBJECT_POOL_H_

#include <cstddef>

namespace util {

// Objects are carved one after the other out of 2 MiB chunks that ask for
// huge pages, so that a big translation takes one page fault per chunk
// rather than one per 4 KiB, and a chunk is returned to the system when the
// last object in it is released, except that a thread that is carving keeps
// one emptied chunk to carve next.  Space is not reused inside a chunk: the
// pool suits objects that die together.  Each thread carves from a chunk of
// its own; an object may be released on any thread.  Builds with a
// sanitizer use the ordinary heap, so that the sanitizer sees every object.
void* PoolAllocate(std::size_t bytes);
// `bytes` must be the size given to PoolAllocate.
void PoolRelease(void* object, std::size_t bytes) noexcept;
// Lets go of the calling thread's current chunk, so that its memory returns
// to the system once its objects are released, instead of staying mapped
// for the thread's next objects; the kept empty chunk goes back at once.
void PoolRetireChunk() noexcept;

// A standard allocator over the pool, for containers whose elements are
// made once and go away together (a kernel's statement list).
template <typename T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(PoolAllocate(n * sizeof(T))); }
  void deallocate(T* object, std::size_t n) noexcept { PoolRelease(object, n * sizeof(T)); }

  template <typename U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace util

// Class-specific allocation through the pool, for a class with a virtual
// destructor (so that a delete through a base pointer passes the size of the
// whole object).
#define QXPTXAS_POOLED_ALLOCATION                                                               \
  static void* operator new(std::size_t bytes) { return ::util::PoolAllocate(bytes); }          \
  static void operator delete(void* object, std::size_t bytes) noexcept {                       \
    ::util::PoolRelease(object, bytes);                                                          \
  }

#endif  // QXPTXAS_SRC_OBJECT_POOL_H_
