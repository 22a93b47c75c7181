// A growable byte buffer for the large texts of a translation.  Its room is
// never zero-filled, and once big it lives in a mapping of its own, on huge
// pages where the system grants them, that grows by remapping: a kernel's
// text of many megabytes is written once, costs a page fault per 2 MiB
// rather than per 4 KiB, and is never copied as it grows.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_BUFFER_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_BUFFER_H_

#include <cstddef>
#include <string_view>

namespace translator {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::string_view text) { Append(text); }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  TextBuffer(TextBuffer&& other) noexcept;
  TextBuffer& operator=(TextBuffer&& other) noexcept;
  ~TextBuffer() { Release(); }

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return std::string_view(data_, size_); }

  // Makes the capacity at least `capacity`; the bytes past size() are left
  // as they are.
  void Reserve(std::size_t capacity) {
    if (capacity > capacity_) Grow(capacity);
  }
  // Makes the capacity at least `capacity` and has the system back the
  // first `bytes` of it with memory now, rather than at their first write;
  // the bytes past size() are left unspecified.
  void Populate(std::size_t capacity, std::size_t bytes);
  // Sets the size to `size`, at most capacity(): the bytes below it are the
  // text.
  void SetSize(std::size_t size) { size_ = size; }
  void Append(std::string_view text);
  // Empties the buffer and gives its memory back.
  void Clear() {
    Release();
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    mapped_ = false;
  }

 private:
  void Grow(std::size_t capacity);
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  // Whether data_ is a mapping of its own rather than a malloc block.
  bool mapped_ = false;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_BUFFER_H_
