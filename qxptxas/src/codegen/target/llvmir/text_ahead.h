// What a big kernel's text needs that can be made before the translation
// gets there, made on a thread of its own while the kernel is translated:
// the "; <ptx>\n" comment lines of its instructions (the text of a PTX
// instruction depends on nothing the translation does, so the translating
// thread only copies each line in), and pieces of memory for the text that
// the system has already backed, so that the translating thread does not
// wait for their first touch.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_AHEAD_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_AHEAD_H_

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"
#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"

namespace parser {
class PTXInstruction;
}

namespace translator {

class TextAhead : public LLVMKernel::PieceSource {
 public:
  // Room for the lines of `count` instructions, which Add gives in order;
  // `pieces` pieces of text are made after them (0: none at all), then one
  // more each time the last one made is taken.
  TextAhead(std::size_t count, std::size_t pieces);
  TextAhead(const TextAhead&) = delete;
  TextAhead& operator=(const TextAhead&) = delete;
  // Stops the work and waits for it.
  ~TextAhead() override;

  void Add(const parser::PTXInstruction& instruction) { entries()[added_++].instruction = &instruction; }
  // Starts the work for the instructions added.  They must not change until
  // the object is destroyed.
  void Start();

  // The line of the `index`th instruction when it is `instruction` and its
  // line is written, else an empty view (the caller writes it itself).
  std::string_view Line(std::size_t index, const parser::PTXInstruction& instruction) const {
    if (index >= lines_ready_.load(std::memory_order_acquire)) return {};
    const Entry& entry = entries()[index];
    if (entry.instruction != &instruction) return {};
    return std::string_view(entry.text, entry.size);
  }
  // The next piece made, in the order they are made.
  bool Take(TextBuffer& piece) override;

 private:
  // The instruction is set before the work starts; the text is set by the
  // worker before lines_ready_ passes the entry, and not changed after.
  struct Entry {
    const parser::PTXInstruction* instruction;
    const char* text;
    std::size_t size;
  };

  Entry* entries() { return reinterpret_cast<Entry*>(storage_.data()); }
  const Entry* entries() const { return reinterpret_cast<const Entry*>(storage_.data()); }
  void Work();
  // Writes the lines from `from` up to `to`; false once told to stop.
  bool WriteLines(std::size_t from, std::size_t to);
  // Makes the next piece; false once told to stop.
  bool MakePiece();
  // Wakes the worker when it waits for a piece to be taken.
  void Wake();

  // The entries' memory, on huge pages when they are many.
  TextBuffer storage_;
  std::size_t added_ = 0;
  std::atomic<std::size_t> lines_ready_{0};
  // pieces_[k] is made by the worker before pieces_ready_ passes k, then
  // taken by the translating thread alone.
  const std::size_t piece_count_;
  const std::size_t piece_slots_;
  std::unique_ptr<TextBuffer[]> pieces_;
  std::atomic<std::size_t> pieces_ready_{0};
  std::atomic<std::size_t> pieces_taken_{0};
  std::atomic<bool> stop_{false};
  // Counts the takes and the stop, which the waiting worker waits for.
  std::atomic<unsigned> wake_{0};
  // The text of the lines, in blocks that never move; the worker's alone.
  std::vector<TextBuffer> blocks_;
  std::thread worker_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_TEXT_AHEAD_H_
