// Collecting a translated kernel's statements and joining their text.
#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"

#include "qxptxas/src/codegen/target/llvmir/ir_writer.h"
#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_kernel.h"

namespace translator {

// Keeps a kernel's lines in two forms, statement objects in stmt_array_ and finished text in
// settled_, and joins them on output as front statements, settled text, remaining statements.
// Every append function either stores an object or, while settle_as_appended_ is on, writes its
// line through SettleLine into the last settled piece. Text is not turned back into objects, so
// PopBack and GetStatements reach only what is still an object. Assemble copies everything into
// one string and leaves the kernel as it was, while TakeAssembly moves the pieces out and empties
// it.
LLVMKernel::LLVMKernel() : ptx_kernel_(nullptr) {}

// Reads `kernel` at once, so it must not be null. The static_cast is unchecked and relies on the
// caller passing a PTXKernel.
LLVMKernel::LLVMKernel(const parser::Kernel* kernel)
    : parser::Kernel(kernel->GetId(), kernel->GetName(), kernel->IsFunction(), kernel->GetModule()),
      ptx_kernel_(static_cast<const parser::PTXKernel*>(kernel)) {}

// The piece is chosen once, before the line is written, so a line is never split between two
// pieces.
template <typename Append>
void LLVMKernel::SettleLine(Append append) {
  IRWriter out(SettledPiece());
  append(out);
}

namespace {

// While a piece source is set, a piece of the kernel's own is left for one
// from the source as soon as it has one, looked for each time the piece
// grows by this much: the kernel's own pieces start small and grow in fresh
// memory, while the source's are ready for their whole size.
constexpr std::size_t kPieceLookout = std::size_t{64} << 10;

}  // namespace

// Lowering the limit to the last piece's present size makes the next line call NewPiece, so a
// changed source takes effect at once. With no piece yet, SettledPiece calls it anyway.
void LLVMKernel::SetPieceSource(PieceSource* source) {
  piece_source_ = source;
  if (!settled_.empty()) piece_limit_ = settled_.back().size();
}

void LLVMKernel::NewPiece() {
  TextBuffer made;
  const bool taken = piece_source_ != nullptr && piece_source_->Take(made);
  if (taken || settled_.empty() || settled_.back().size() >= kSettledPiece) {
    settled_.push_back(std::move(made));
    // A piece from the source may fill up to 4 MiB, but one of the kernel's own is looked at again
    // after 64 KiB while a source is set.
    piece_limit_ = taken || piece_source_ == nullptr ? kSettledPiece : kPieceLookout;
    return;
  }
  // The last piece goes on. With a source set, one of 100 KiB is next looked at when it reaches
  // 164 KiB.
  piece_limit_ = piece_source_ != nullptr ? settled_.back().size() + kPieceLookout : kSettledPiece;
}

// The opcode is tested first because the cast to LLVMRet holds only for a Ret. A `ret void` has no
// valid `d` and gives false.
bool LLVMKernel::IsValueReturn(const LLVMInstruction& instruction) {
  return instruction.opcode == LLVMInstruction::Ret && static_cast<const LLVMRet&>(instruction).d.Valid();
}

void LLVMKernel::PushBack(const LLVMStatement& statement) {
  if (!settle_as_appended_) {
    stmt_array_.push_back(statement);
    return;
  }
  SettleLine([&](IRWriter& out) { AppendLine(statement, out); });
  // No object is kept to look at later, so the answer for EndsWithValueReturn is recorded now.
  settled_value_return_ = statement.type == LLVMStatement::Instruction && statement.instruction != nullptr &&
                          IsValueReturn(*statement.instruction);
}

void LLVMKernel::PushBack(LLVMStatement&& statement) {
  if (!settle_as_appended_) {
    stmt_array_.push_back(std::move(statement));
    return;
  }
  PushBack(static_cast<const LLVMStatement&>(statement));
}

void LLVMKernel::PushBack(const LLVMInstruction& instruction) {
  if (!settle_as_appended_) {
    stmt_array_.emplace_back(instruction);
    return;
  }
  SettleLine([&](IRWriter& out) { AppendLine(instruction, out); });
  settled_value_return_ = IsValueReturn(instruction);
}

void LLVMKernel::PushBack(std::unique_ptr<LLVMInstruction> instruction) {
  if (!settle_as_appended_) {
    stmt_array_.emplace_back(std::move(instruction));
    return;
  }
  // Only the text is kept and the instruction dies on return. It must not be null here.
  PushBack(*instruction);
}

void LLVMKernel::PushBackComment(std::string text) {
  if (!settle_as_appended_) {
    stmt_array_.emplace_back(LLVMStatement::Comment, std::move(text));
    return;
  }
  SettleLine([&](IRWriter& out) {
    out += "; ";
    out += text;
    out += '\n';
  });
  settled_value_return_ = false;
}

void LLVMKernel::PushBackComment(const parser::PTXInstruction& instruction) {
  if (!settle_as_appended_) {
    stmt_array_.emplace_back(LLVMStatement::Comment, instruction.ToString());
    return;
  }
  comment_.clear();
  instruction.AppendTo(comment_);
  SettleLine([&](IRWriter& out) {
    out += "; ";
    out += comment_;
    out += '\n';
  });
  settled_value_return_ = false;
}

void LLVMKernel::PushBackCommentLine(std::string_view line) {
  if (!settle_as_appended_) {
    // Strips the "; " and the newline, which AppendLine writes again: "; ld\n" has 5 characters,
    // so substr(2, 2) gives "ld".
    stmt_array_.emplace_back(LLVMStatement::Comment, std::string(line.substr(2, line.size() - 3)));
    return;
  }
  SettleLine([&](IRWriter& out) { out += line; });
  settled_value_return_ = false;
}

void LLVMKernel::SettleAsAppended(bool on) {
  // Objects left behind the front ones would come out after the settled text, so they must become
  // text before later lines do.
  if (on) Settle();
  settle_as_appended_ = on;
  settled_value_return_ = false;
}

bool LLVMKernel::EndsWithValueReturn() const {
  if (settle_as_appended_) return settled_value_return_;
  if (stmt_array_.empty()) return false;
  const LLVMStatement& last = stmt_array_.back();
  return last.type == LLVMStatement::Instruction && last.instruction != nullptr &&
         IsValueReturn(*last.instruction);
}

// Counts from the back and can reach the front statements: with 2 in front and 3 appended,
// PopBack(4) leaves one object and front_count_ drops to 1.
void LLVMKernel::PopBack(int count) {
  for (int k = 0; k < count && !stmt_array_.empty(); ++k) stmt_array_.pop_back();
  if (front_count_ > stmt_array_.size()) front_count_ = stmt_array_.size();
}

void LLVMKernel::AppendLine(const LLVMStatement& statement, IRWriter& out) {
  if (statement.type == LLVMStatement::Instruction) out += '\t';
  statement.AppendTo(out);
  out += '\n';
}

void LLVMKernel::AppendLine(const LLVMInstruction& instruction, IRWriter& out) {
  out += '\t';
  instruction.AppendTo(out);
  out += '\n';
}

void LLVMKernel::Settle() {
  for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) {
    SettleLine([&](IRWriter& out) { AppendLine(stmt_array_[k], out); });
  }
  // Erased only after the loop, so that the indexes stay valid while the lines are written.
  stmt_array_.erase(stmt_array_.begin() + static_cast<std::ptrdiff_t>(front_count_), stmt_array_.end());
}

std::string LLVMKernel::Assemble() const {
  // Lines average well under 48 characters; room that stays unused is
  // never touched.
  std::string text;
  std::size_t settled_size = 0;
  for (const TextBuffer& piece : settled_) settled_size += piece.size();
  text.reserve(settled_size + stmt_array_.size() * 48);
  // Comes after reserve() has fixed the block and before text is written to it. Text that outgrows
  // the estimate moves to another block.
  util::AdviseHugePages(text.data(), text.capacity());
  {
    IRWriter out(text);
    for (std::size_t k = 0; k < front_count_; ++k) AppendLine(stmt_array_[k], out);
    for (const TextBuffer& piece : settled_) out += piece.view();
    for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) AppendLine(stmt_array_[k], out);
  }
  return text;
}

void LLVMKernel::TakeAssembly(std::vector<TextBuffer>& pieces) {
  TextBuffer front;
  {
    IRWriter out(front);
    for (std::size_t k = 0; k < front_count_; ++k) AppendLine(stmt_array_[k], out);
  }
  // The front and rest pieces are added even when empty, so the caller gets two more pieces than
  // were settled.
  pieces.push_back(std::move(front));
  for (TextBuffer& piece : settled_) pieces.push_back(std::move(piece));
  TextBuffer rest;
  {
    IRWriter out(rest);
    for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) AppendLine(stmt_array_[k], out);
  }
  pieces.push_back(std::move(rest));
  settled_.clear();
  stmt_array_.clear();
  front_count_ = 0;
}

}  // namespace translator
