// An immutable string value that takes eight bytes in its owner: up to seven
// characters live in the object itself, longer text in one heap block.  For
// names held by the hundred thousand (the identifiers of instruction
// operands: "%r12", "%rd3", "%p1" fit inline), where a std::string's 32
// bytes are most of the cost.
#ifndef QXPTXAS_SRC_COMPACT_STRING_H_
#define QXPTXAS_SRC_COMPACT_STRING_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace util {

class CompactString {
 public:
  CompactString() noexcept = default;
  CompactString(std::string_view text) { Assign(text); }  // NOLINT: converts like a string
  CompactString(const std::string& text) { Assign(text); }  // NOLINT
  CompactString(const char* text) { Assign(std::string_view(text)); }  // NOLINT
  CompactString(const CompactString& other) { Assign(other.view()); }
  CompactString(CompactString&& other) noexcept {
    std::memcpy(raw_, other.raw_, sizeof raw_);
    other.Clear();
  }
  CompactString& operator=(const CompactString& other) {
    if (this != &other) Replace(other.view());
    return *this;
  }
  CompactString& operator=(CompactString&& other) noexcept {
    if (this != &other) {
      Release();
      std::memcpy(raw_, other.raw_, sizeof raw_);
      other.Clear();
    }
    return *this;
  }
  CompactString& operator=(std::string_view text) { return Replace(text); }
  CompactString& operator=(const std::string& text) { return Replace(text); }
  CompactString& operator=(const char* text) { return Replace(std::string_view(text)); }
  ~CompactString() { Release(); }

  bool empty() const { return size() == 0; }
  std::size_t size() const {
    if (IsInline()) return raw_[0] >> 1;
    const Block* block = heap();
    return block != nullptr ? block->size : 0;
  }
  const char* data() const {
    if (IsInline()) return reinterpret_cast<const char*>(raw_ + 1);
    const Block* block = heap();
    return block != nullptr ? block->text : "";
  }
  std::string_view view() const { return std::string_view(data(), size()); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  operator std::string() const { return str(); }  // NOLINT

  friend bool operator==(const CompactString& a, const CompactString& b) { return a.view() == b.view(); }
  friend bool operator==(const CompactString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CompactString& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const CompactString& a, const char* b) { return a.view() == b; }
  friend std::string operator+(const CompactString& a, std::string_view b) { return Join(a.view(), b); }
  friend std::string operator+(std::string_view a, const CompactString& b) { return Join(a, b.view()); }
  friend std::string operator+(const CompactString& a, const char* b) { return Join(a.view(), b); }
  friend std::string operator+(const char* a, const CompactString& b) { return Join(a, b.view()); }
  friend std::string operator+(const CompactString& a, const std::string& b) { return Join(a.view(), b); }
  friend std::string operator+(const std::string& a, const CompactString& b) { return Join(a, b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const CompactString& s) { return out << s.view(); }

 private:
  static_assert(std::endian::native == std::endian::little, "the inline tag shares the pointer's low byte");
  static constexpr std::size_t kInlineCapacity = 7;

  struct Block {
    std::size_t size;
    char text[1];
  };

  // Byte 0 of an inline string is (length << 1) | 1, its characters follow;
  // otherwise the bytes hold a Block pointer (even: malloc aligns it), null
  // for the empty string.
  bool IsInline() const { return (raw_[0] & 1) != 0; }
  const Block* heap() const {
    Block* block;
    std::memcpy(&block, raw_, sizeof block);
    return block;
  }
  void Clear() { std::memset(raw_, 0, sizeof raw_); }
  // Most strings are inline or empty: no call for them.
  void Release() {
    if (!IsInline()) {
      const Block* block = heap();
      if (block != nullptr) std::free(const_cast<Block*>(block));
    }
  }
  // Built aside first: the text may live in this object's own block.
  CompactString& Replace(std::string_view text) {
    if (text.size() > kInlineCapacity) return ReplaceLong(text);
    unsigned char made[sizeof raw_] = {};
    if (!text.empty()) PutInline(made, text);
    Release();
    std::memcpy(raw_, made, sizeof raw_);
    return *this;
  }
  // Kept out of line, so that the short path makes no call and saves no
  // registers.
  [[gnu::noinline]] CompactString& ReplaceLong(std::string_view text) {
    CompactString made(text);
    return *this = std::move(made);
  }
  // Writes the tag and the characters of a text of at most seven: a few
  // moves, where a library copy of a variable length would be a call.
  static void PutInline(unsigned char* raw, std::string_view text) {
    const std::size_t size = text.size();
    raw[0] = static_cast<unsigned char>((size << 1) | 1);
    const char* from = text.data();
    switch (size) {
      case 7: raw[7] = static_cast<unsigned char>(from[6]); [[fallthrough]];
      case 6: raw[6] = static_cast<unsigned char>(from[5]); [[fallthrough]];
      case 5: raw[5] = static_cast<unsigned char>(from[4]); [[fallthrough]];
      case 4: raw[4] = static_cast<unsigned char>(from[3]); [[fallthrough]];
      case 3: raw[3] = static_cast<unsigned char>(from[2]); [[fallthrough]];
      case 2: raw[2] = static_cast<unsigned char>(from[1]); [[fallthrough]];
      case 1: raw[1] = static_cast<unsigned char>(from[0]); [[fallthrough]];
      default: break;
    }
  }
  // Precondition: the object holds nothing.
  void Assign(std::string_view text) {
    if (text.empty()) return;
    if (text.size() <= kInlineCapacity) {
      PutInline(raw_, text);
      return;
    }
    void* memory = std::malloc(offsetof(Block, text) + text.size() + 1);
    if (memory == nullptr) throw std::bad_alloc();
    Block* block = static_cast<Block*>(memory);
    block->size = text.size();
    std::memcpy(block->text, text.data(), text.size());
    block->text[text.size()] = '\0';
    std::memcpy(raw_, &block, sizeof block);
  }
  static std::string Join(std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a).append(b);
    return out;
  }

  alignas(8) unsigned char raw_[8] = {};
};

}  // namespace util

#endif  // QXPTXAS_SRC_COMPACT_STRING_H_
