// The text buffer's memory: a malloc block while small, then a mapping of
// its own aligned to huge pages.
#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "qxptxas/src/huge_pages.h"

namespace translator {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kSmallPage = std::size_t{4} << 10;
// Below this a buffer stays a malloc block: most kernels' text is small, and
// a mapping of its own would hold at least a whole huge page.
constexpr std::size_t kMapThreshold = std::size_t{1} << 20;

}  // namespace

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void TextBuffer::Append(std::string_view text) {
  Reserve(size_ + text.size());
  if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
  size_ += text.size();
}

void TextBuffer::Populate(std::size_t capacity, std::size_t bytes) {
  Reserve(capacity);
  if (bytes > capacity_) bytes = capacity_;
  if (bytes <= size_) return;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  if (mapped_ && madvise(data_, (bytes + kSmallPage - 1) & ~(kSmallPage - 1), MADV_POPULATE_WRITE) == 0) return;
#endif
  // One write per page backs it; the text below size() is not touched.
  for (std::size_t at = size_; at < bytes; at += kSmallPage) data_[at] = '\0';
}

void TextBuffer::Grow(std::size_t capacity) {
  std::size_t want = 2 * capacity_;
  if (want < capacity) want = capacity;
  if (want < 256) want = 256;
#if defined(__linux__)
  if (want > kMapThreshold) {
    want = (want + kHugePage - 1) & ~(kHugePage - 1);
    if (mapped_) {
      // In place where the addresses after the mapping are free, else moved
      // page table and all to a fresh range that starts on a huge page.
      void* moved = mremap(data_, capacity_, want, 0);
      if (moved == MAP_FAILED) {
        char* target = static_cast<char*>(util::MapHugeAligned(want));
        if (target == nullptr) throw std::bad_alloc();
        moved = mremap(data_, capacity_, want, MREMAP_MAYMOVE | MREMAP_FIXED, target);
        if (moved == MAP_FAILED) {
          munmap(target, want);
          throw std::bad_alloc();
        }
      }
      data_ = static_cast<char*>(moved);
      util::AdviseHugePages(data_, want);
    } else {
      // Advised before the copy touches it, or its first pages stay small.
      char* mapped = static_cast<char*>(util::MapHugeAligned(want));
      if (mapped == nullptr) throw std::bad_alloc();
      if (size_ != 0) std::memcpy(mapped, data_, size_);
      std::free(data_);
      data_ = mapped;
      mapped_ = true;
    }
    capacity_ = want;
    return;
  }
#endif
  void* grown = std::realloc(data_, want);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = want;
}

void TextBuffer::Release() {
  if (data_ == nullptr) return;
#if defined(__linux__)
  if (mapped_) {
    munmap(data_, capacity_);
    return;
  }
#endif
  std::free(data_);
}

}  // namespace translator
