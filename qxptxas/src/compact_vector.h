// A vector that takes one pointer in its owner: its size and capacity live
// in the heap block with the elements.  For members that are nearly always
// empty and held by the hundred thousand (the element lists of instruction
// operands), where a std::vector's three pointers are most of the cost.
#ifndef QXPTXAS_SRC_COMPACT_VECTOR_H_
#define QXPTXAS_SRC_COMPACT_VECTOR_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "qxptxas/src/object_pool.h"

namespace util {

// `Pooled`: the blocks come from the object pool instead of the heap, for
// lists made by the ten thousand that go away with their module.
template <typename T, bool Pooled = false>
class CompactVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  CompactVector() noexcept = default;
  CompactVector(std::initializer_list<T> items) { Append(items.begin(), items.end()); }
  template <typename Iterator>
  CompactVector(Iterator first, Iterator last) {
    Append(first, last);
  }
  // A std::vector converts, so that lists built as one can be stored.
  CompactVector(const std::vector<T>& items) { Append(items.begin(), items.end()); }  // NOLINT: implicit
  CompactVector(const CompactVector& other) { Append(other.begin(), other.end()); }
  CompactVector(CompactVector&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  CompactVector& operator=(const CompactVector& other) {
    if (this != &other) {
      if (other.empty()) {
        Release();
        return *this;
      }
      CompactVector copy(other);
      swap(copy);
    }
    return *this;
  }
  CompactVector& operator=(CompactVector&& other) noexcept {
    if (this != &other) {
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  CompactVector& operator=(std::initializer_list<T> items) {
    CompactVector copy(items);
    swap(copy);
    return *this;
  }
  // Most lists stay empty: their destruction is one test, inline, and only
  // a list with storage calls out (the elements may hold lists themselves).
  ~CompactVector() {
    if (block_ != nullptr) Free();
  }

  size_type size() const noexcept { return block_ != nullptr ? block_->size : 0; }
  size_type capacity() const noexcept { return block_ != nullptr ? block_->capacity : 0; }
  bool empty() const noexcept { return size() == 0; }

  T* data() noexcept { return block_ != nullptr ? Elements(block_) : nullptr; }
  const T* data() const noexcept { return block_ != nullptr ? Elements(block_) : nullptr; }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + size(); }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + size(); }
  const_iterator cbegin() const noexcept { return begin(); }
  const_iterator cend() const noexcept { return end(); }

  T& operator[](size_type index) { return data()[index]; }
  const T& operator[](size_type index) const { return data()[index]; }
  T& at(size_type index) {
    if (index >= size()) throw std::out_of_range("CompactVector::at");
    return data()[index];
  }
  const T& at(size_type index) const {
    if (index >= size()) throw std::out_of_range("CompactVector::at");
    return data()[index];
  }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size() - 1]; }
  const T& back() const { return data()[size() - 1]; }

  void reserve(size_type count) {
    if (count > capacity()) Reallocate(count);
  }

  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }

  template <typename... Args>
  T& emplace_back(Args&&... args) {
    const size_type count = size();
    if (count < capacity()) {
      T* slot = ::new (static_cast<void*>(Elements(block_) + count)) T(std::forward<Args>(args)...);
      ++block_->size;
      return *slot;
    }
    // The new element is made before the old ones move, since the arguments
    // may refer to one of them.
    Header* grown = Allocate(Grown(count + 1));
    T* slot = nullptr;
    try {
      slot = ::new (static_cast<void*>(Elements(grown) + count)) T(std::forward<Args>(args)...);
    } catch (...) {
      Deallocate(grown);
      throw;
    }
    Adopt(grown, count + 1);
    return *slot;
  }

  void pop_back() {
    back().~T();
    --block_->size;
  }

  // Destroys the elements and keeps the storage.
  void clear() noexcept {
    if (block_ == nullptr) return;
    std::destroy(begin(), end());
    block_->size = 0;
  }

  void resize(size_type count) { Resize(count, nullptr); }
  void resize(size_type count, const T& value) {
    const T copy = value;  // `value` may be an element that growing moves
    Resize(count, &copy);
  }

  void swap(CompactVector& other) noexcept { std::swap(block_, other.block_); }

  friend bool operator==(const CompactVector& a, const CompactVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const CompactVector& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  struct Header {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static constexpr std::size_t kElementsAt = (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);

  static T* Elements(Header* block) noexcept {
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(block) + kElementsAt));
  }
  static const T* Elements(const Header* block) noexcept {
    return std::launder(reinterpret_cast<const T*>(reinterpret_cast<const char*>(block) + kElementsAt));
  }

  static size_type Grown(size_type needed) {
    constexpr size_type kMost = std::numeric_limits<std::uint32_t>::max();
    if (needed > kMost) throw std::length_error("CompactVector is too long");
    // Most lists have a handful of elements; start there, then double.
    size_type capacity = 4;
    while (capacity < needed) capacity *= 2;
    return capacity < kMost ? capacity : kMost;
  }

  static Header* Allocate(size_type capacity) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned elements are not supported");
    const std::size_t bytes = kElementsAt + capacity * sizeof(T);
    void* memory = Pooled ? PoolAllocate(bytes) : ::operator new(bytes);
    auto* block = ::new (memory) Header{0, static_cast<std::uint32_t>(capacity)};
    return block;
  }

  // Moves the elements into `grown`, frees the old storage and makes
  // `grown` the storage, holding `count` elements in all.
  void Adopt(Header* grown, size_type count) noexcept {
    if (block_ != nullptr) {
      T* from = Elements(block_);
      T* to = Elements(grown);
      const size_type old_count = block_->size;
      for (size_type k = 0; k < old_count; ++k) {
        ::new (static_cast<void*>(to + k)) T(std::move_if_noexcept(from[k]));
      }
      std::destroy(from, from + old_count);
      Deallocate(block_);
    }
    grown->size = static_cast<std::uint32_t>(count);
    block_ = grown;
  }

  void Reallocate(size_type capacity) { Adopt(Allocate(Grown(capacity)), size()); }

  void Resize(size_type count, const T* value) {
    while (size() > count) pop_back();
    reserve(count);
    while (size() < count) {
      if (value != nullptr) {
        emplace_back(*value);
      } else {
        emplace_back();
      }
    }
  }

  template <typename Iterator>
  void Append(Iterator first, Iterator last) {
    reserve(static_cast<size_type>(std::distance(first, last)));
    for (; first != last; ++first) emplace_back(*first);
  }

  void Release() noexcept {
    if (block_ != nullptr) Free();
  }

  void Free() noexcept {
    std::destroy(begin(), end());
    Deallocate(block_);
    block_ = nullptr;
  }

  static void Deallocate(Header* block) noexcept {
    if constexpr (Pooled) {
      PoolRelease(block, kElementsAt + block->capacity * sizeof(T));
    } else {
      ::operator delete(block);
    }
  }

  Header* block_ = nullptr;
};

}  // namespace util

#endif  // QXPTXAS_SRC_COMPACT_VECTOR_H_
