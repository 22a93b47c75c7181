// Appending LLVM IR text to a string or a text buffer a piece at a time,
// without the bookkeeping of a string append per piece: while a writer
// writes, the string runs past the text by some room, which the writer
// fills; when the writer is done, the string is cut back to the text.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_IR_WRITER_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_IR_WRITER_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"

namespace translator {

class IRWriter {
 public:
  // Appends to `out`, which holds the written text again once the writer
  // is destroyed.
  explicit IRWriter(std::string& out)
      : string_(&out), begin_(out.data()), cur_(begin_ + out.size()), end_(cur_) {}
  // A buffer's room needs no filling: the writer writes into all of it.  An
  // empty buffer gets room first, so that the writer never writes to null.
  explicit IRWriter(TextBuffer& out)
      : buffer_(&out),
        begin_((out.Reserve(kRoom), out.data())),
        cur_(begin_ + out.size()),
        end_(begin_ + out.capacity()) {}
  IRWriter(const IRWriter&) = delete;
  IRWriter& operator=(const IRWriter&) = delete;
  ~IRWriter() {
    if (string_ != nullptr) {
      string_->resize(size());
    } else {
      buffer_->SetSize(size());
    }
  }

  // Bytes written, those before the writer came included.
  std::size_t size() const { return static_cast<std::size_t>(cur_ - begin_); }
  // The text written from byte `from` on.
  std::string_view Since(std::size_t from) const { return std::string_view(begin_ + from, size() - from); }
  // Forgets what was written from byte `size` on.
  void Truncate(std::size_t size) { cur_ = begin_ + size; }

  IRWriter& operator+=(char c) {
    if (cur_ == end_) Grow(1);
    *cur_++ = c;
    return *this;
  }
  IRWriter& operator+=(std::string_view text) {
    Put(text.data(), text.size());
    return *this;
  }
  IRWriter& operator+=(const std::string& text) {
    Put(text.data(), text.size());
    return *this;
  }
  // A literal's length is known where it is written.
  template <std::size_t N>
  IRWriter& operator+=(const char (&text)[N]) {
    Put(text, N - 1);
    return *this;
  }
  // An empty view may have no data at all, which memcpy must not be given.
  void Put(const char* text, std::size_t count) {
    if (count == 0) return;
    if (static_cast<std::size_t>(end_ - cur_) < count) Grow(count);
    std::memcpy(cur_, text, count);
    cur_ += count;
  }
  // Room for `count` more bytes, at the returned position; what is written
  // there counts once Commit is given its end.
  char* Room(std::size_t count) {
    if (static_cast<std::size_t>(end_ - cur_) < count) Grow(count);
    return cur_;
  }
  void Commit(char* end) { cur_ = end; }
  // `value` in decimal.
  template <typename Integer>
  void PutDecimal(Integer value) {
    if (end_ - cur_ < 24) Grow(24);
    cur_ = std::to_chars(cur_, end_, value).ptr;
  }
  // `value` in upper-case hexadecimal, at least `digits` digits.
  void PutHex(uint64_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    int count = 1;
    while (count < 16 && (value >> (4 * count)) != 0) ++count;
    if (count < digits) count = digits;
    if (end_ - cur_ < count) Grow(static_cast<std::size_t>(count));
    for (int k = count - 1; k >= 0; --k) {
      cur_[k] = kDigits[value & 0xf];
      value >>= 4;
    }
    cur_ += count;
  }

 private:
  // Makes room for `count` more bytes and a little over.  A string's room
  // is made within its capacity while it has enough (room is zero-filled
  // when made, so it is made in small steps), else by doubling the
  // capacity; a buffer's room is all of its capacity.
  void Grow(std::size_t count) {
    const std::size_t used = size();
    const std::size_t want = used + count + kRoom;
    if (buffer_ != nullptr) {
      // What the writer wrote is the text that growing keeps.
      buffer_->SetSize(used);
      buffer_->Reserve(want);
      begin_ = buffer_->data();
      end_ = begin_ + buffer_->capacity();
    } else {
      if (want > string_->capacity()) {
        const std::size_t doubled = 2 * string_->capacity();
        string_->reserve(want > doubled ? want : doubled);
      }
      string_->resize(want);
      begin_ = string_->data();
      end_ = begin_ + want;
    }
    cur_ = begin_ + used;
  }

  static constexpr std::size_t kRoom = 192;

  // The one of the two that is written to.
  std::string* string_ = nullptr;
  TextBuffer* buffer_ = nullptr;
  char* begin_;
  char* cur_;
  char* end_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_IR_WRITER_H_
