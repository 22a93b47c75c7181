// A value that most owners never need, made on first write and copied deep
// with its owner: an owner without one carries a null pointer.
#ifndef QXPTXAS_SRC_LAZY_BLOCK_H_
#define QXPTXAS_SRC_LAZY_BLOCK_H_

#include <memory>
#include <new>

#include "qxptxas/src/object_pool.h"

namespace util {

// `Pooled`: the values come from the object pool instead of the heap, for
// the blocks that a big translation makes by the ten thousand and that go
// away with their module.
template <typename T, bool Pooled = false>
class LazyBlock {
 public:
  LazyBlock() = default;
  LazyBlock(const LazyBlock& other) : value_(Copy(other)) {}
  LazyBlock(LazyBlock&& other) noexcept = default;
  LazyBlock& operator=(const LazyBlock& other) {
    if (this != &other) value_ = Copy(other);
    return *this;
  }
  LazyBlock& operator=(LazyBlock&& other) noexcept = default;
  ~LazyBlock() = default;

  // Null while nothing was made.
  const T* get() const { return value_.get(); }
  T* get() { return value_.get(); }
  // The value, made (value-initialized) when there is none yet.
  T& Make() {
    if (value_ == nullptr) value_ = New();
    return *value_;
  }

 private:
  struct Delete {
    void operator()(T* value) const noexcept {
      if constexpr (Pooled) {
        value->~T();
        PoolRelease(value, sizeof(T));
      } else {
        delete value;
      }
    }
  };
  using Pointer = std::unique_ptr<T, Delete>;

  template <typename... Args>
  static Pointer New(const Args&... args) {
    if constexpr (Pooled) {
      void* memory = PoolAllocate(sizeof(T));
      try {
        return Pointer(::new (memory) T(args...));
      } catch (...) {
        PoolRelease(memory, sizeof(T));
        throw;
      }
    } else {
      return Pointer(new T(args...));
    }
  }
  static Pointer Copy(const LazyBlock& other) {
    return other.value_ != nullptr ? New(*other.value_) : nullptr;
  }

  Pointer value_;
};

}  // namespace util

#endif  // QXPTXAS_SRC_LAZY_BLOCK_H_
