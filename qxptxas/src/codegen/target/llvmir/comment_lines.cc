// Writing a kernel's comment lines ahead of its translation.
#include "qxptxas/src/codegen/target/llvmir/comment_lines.h"

#include <string>
#include <type_traits>

#include "qxptxas/src/parser/ptx_instruction.h"

namespace translator {

namespace {

// Lines are gathered in blocks of this size, a huge page (a longer line
// gets a block of its own).
constexpr std::size_t kBlock = std::size_t{2} << 20;

}  // namespace

CommentLines::CommentLines(std::size_t count) {
  static_assert(std::is_trivial_v<Entry>, "entries live in raw memory");
  storage_.Reserve(count * sizeof(Entry));
}

CommentLines::~CommentLines() {
  if (!writer_.joinable()) return;
  stop_.store(true, std::memory_order_relaxed);
  writer_.join();
}

void CommentLines::Start() {
  writer_ = std::thread([this] { Write(); });
}

void CommentLines::Write() {
  std::string text;
  try {
    for (std::size_t k = 0; k < added_; ++k) {
      if (stop_.load(std::memory_order_relaxed)) return;
      text.assign("; ");
      entries()[k].instruction->AppendTo(text);
      text += '\n';
      // A block is never grown once made, so the lines in it stay put.
      if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
        blocks_.emplace_back();
        blocks_.back().Reserve(text.size() > kBlock ? text.size() : kBlock);
      }
      TextBuffer& block = blocks_.back();
      entries()[k].text = block.data() + block.size();
      entries()[k].size = text.size();
      block.Append(text);
      ready_.store(k + 1, std::memory_order_release);
    }
  } catch (...) {
    // An instruction that cannot be written fails again, and is reported,
    // where the translating thread writes it.
  }
}

}  // namespace translator
