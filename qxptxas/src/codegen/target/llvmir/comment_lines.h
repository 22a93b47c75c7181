// The "; <ptx>\n" comment lines of a big kernel's instructions, written
// ahead on a thread of its own while the kernel is translated: the text of
// a PTX instruction depends on nothing the translation does, so the
// translating thread only copies each line in.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_COMMENT_LINES_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_COMMENT_LINES_H_

#include <atomic>
#include <cstddef>
#include <string_view>
#include <thread>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"

namespace parser {
class PTXInstruction;
}

namespace translator {

class CommentLines {
 public:
  // Room for the lines of `count` instructions, which Add gives in order.
  explicit CommentLines(std::size_t count);
  CommentLines(const CommentLines&) = delete;
  CommentLines& operator=(const CommentLines&) = delete;
  // Stops the writing and waits for it.
  ~CommentLines();

  void Add(const parser::PTXInstruction& instruction) { entries()[added_++].instruction = &instruction; }
  // Starts writing the lines of the instructions added.  They must not
  // change until the object is destroyed.
  void Start();

  // The line of the `index`th instruction when it is `instruction` and its
  // line is written, else an empty view (the caller writes it itself).
  std::string_view Line(std::size_t index, const parser::PTXInstruction& instruction) const {
    if (index >= ready_.load(std::memory_order_acquire)) return {};
    const Entry& entry = entries()[index];
    if (entry.instruction != &instruction) return {};
    return std::string_view(entry.text, entry.size);
  }

 private:
  // The instruction is set before the writer starts; the text is set by the
  // writer before ready_ passes the entry, and not changed after.
  struct Entry {
    const parser::PTXInstruction* instruction;
    const char* text;
    std::size_t size;
  };

  Entry* entries() { return reinterpret_cast<Entry*>(storage_.data()); }
  const Entry* entries() const { return reinterpret_cast<const Entry*>(storage_.data()); }
  void Write();

  // The entries' memory, on huge pages when they are many.
  TextBuffer storage_;
  std::size_t added_ = 0;
  std::atomic<std::size_t> ready_{0};
  std::atomic<bool> stop_{false};
  // The text of the lines, in blocks that never move; the writer's alone.
  std::vector<TextBuffer> blocks_;
  std::thread writer_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_COMMENT_LINES_H_
