// Making a big kernel's comment lines and text memory ahead of its
// translation.
#include "qxptxas/src/codegen/target/llvmir/text_ahead.h"

#include <string>
#include <type_traits>
#include <utility>

#include "qxptxas/src/parser/ptx_instruction.h"

namespace translator {

namespace {

// Lines are gathered in blocks of this size, a huge page (a longer line
// gets a block of its own).
constexpr std::size_t kBlock = std::size_t{2} << 20;
// The first piece is wanted while the lines are still being written: it is
// made once this many are.
constexpr std::size_t kLinesBeforeFirstPiece = 16384;
// At most this many bytes of text per PTX instruction are made ahead.
constexpr std::size_t kMostTextPerInstruction = 1024;
// A piece's room past kSettledPiece for the line that fills it, reserved
// but not backed.
constexpr std::size_t kPieceSlack = std::size_t{1} << 20;

}  // namespace

TextAhead::TextAhead(std::size_t count, std::size_t pieces)
    : piece_count_(pieces),
      piece_slots_(pieces == 0 ? 0 : pieces + count * kMostTextPerInstruction / LLVMKernel::kSettledPiece),
      pieces_(new TextBuffer[piece_slots_]) {
  static_assert(std::is_trivial_v<Entry>, "entries live in raw memory");
  storage_.Reserve(count * sizeof(Entry));
}

TextAhead::~TextAhead() {
  if (!worker_.joinable()) return;
  stop_.store(true, std::memory_order_relaxed);
  Wake();
  worker_.join();
}

void TextAhead::Wake() {
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_one();
}

void TextAhead::Start() {
  worker_ = std::thread([this] { Work(); });
}

bool TextAhead::Take(TextBuffer& piece) {
  const std::size_t taken = pieces_taken_.load(std::memory_order_relaxed);
  if (taken >= pieces_ready_.load(std::memory_order_acquire)) return false;
  piece = std::move(pieces_[taken]);
  pieces_taken_.store(taken + 1, std::memory_order_relaxed);
  Wake();
  return true;
}

void TextAhead::Work() {
  try {
    const std::size_t first = added_ < kLinesBeforeFirstPiece ? added_ : kLinesBeforeFirstPiece;
    if (!WriteLines(0, first)) return;
    if (piece_count_ > 0 && !MakePiece()) return;
    if (!WriteLines(first, added_)) return;
    while (pieces_ready_.load(std::memory_order_relaxed) < piece_count_) {
      if (!MakePiece()) return;
    }
    // A text longer than expected gets one more piece each time the last
    // one made is taken.
    while (piece_count_ > 0) {
      const unsigned seen = wake_.load(std::memory_order_acquire);
      if (stop_.load(std::memory_order_relaxed)) return;
      const std::size_t ready = pieces_ready_.load(std::memory_order_relaxed);
      if (ready == piece_slots_) return;
      if (pieces_taken_.load(std::memory_order_relaxed) == ready) {
        if (!MakePiece()) return;
        continue;
      }
      wake_.wait(seen, std::memory_order_acquire);
    }
  } catch (...) {
    // A line that cannot be written fails again, and is reported, where the
    // translating thread writes it; memory that cannot be had is left to
    // that thread to ask for.
  }
}

bool TextAhead::WriteLines(std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t k = from; k < to; ++k) {
    if (stop_.load(std::memory_order_relaxed)) return false;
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
    lines_ready_.store(k + 1, std::memory_order_release);
  }
  return true;
}

bool TextAhead::MakePiece() {
  if (stop_.load(std::memory_order_relaxed)) return false;
  const std::size_t k = pieces_ready_.load(std::memory_order_relaxed);
  pieces_[k].Populate(LLVMKernel::kSettledPiece + kPieceSlack, LLVMKernel::kSettledPiece);
  pieces_ready_.store(k + 1, std::memory_order_release);
  return true;
}

}  // namespace translator
