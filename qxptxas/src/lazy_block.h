// A value that most owners never need, made on first write and copied deep
// with its owner: an owner without one carries a null pointer.
#ifndef QXPTXAS_SRC_LAZY_BLOCK_H_
#define QXPTXAS_SRC_LAZY_BLOCK_H_

#include <memory>

namespace util {

template <typename T>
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
    if (value_ == nullptr) value_ = std::make_unique<T>();
    return *value_;
  }

 private:
  static std::unique_ptr<T> Copy(const LazyBlock& other) {
    return other.value_ != nullptr ? std::make_unique<T>(*other.value_) : nullptr;
  }

  std::unique_ptr<T> value_;
};

}  // namespace util

#endif  // QXPTXAS_SRC_LAZY_BLOCK_H_
