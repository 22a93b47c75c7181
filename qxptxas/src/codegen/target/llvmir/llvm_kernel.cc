// Collecting a translated kernel's statements and joining their text.
#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"

#include "qxptxas/src/codegen/target/llvmir/ir_writer.h"
#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_kernel.h"

namespace translator {

LLVMKernel::LLVMKernel() : ptx_kernel_(nullptr) {}

LLVMKernel::LLVMKernel(const parser::Kernel* kernel)
    : parser::Kernel(kernel->GetId(), kernel->GetName(), kernel->IsFunction(), kernel->GetModule()),
      ptx_kernel_(static_cast<const parser::PTXKernel*>(kernel)) {}

namespace {

// Settled text is kept in pieces of this size (a piece may run over by its
// last line): small enough to come from the memory that the translation
// releases meanwhile, rather than from fresh pages.
constexpr std::size_t kSettledPiece = std::size_t{64} << 10;

}  // namespace

template <typename Append>
void LLVMKernel::SettleLine(Append append) {
  std::string& piece = SettledPiece();
  const std::size_t before = piece.size();
  {
    IRWriter out(piece);
    append(out);
  }
  settled_size_ += piece.size() - before;
}

bool LLVMKernel::IsValueReturn(const LLVMInstruction& instruction) {
  return instruction.opcode == LLVMInstruction::Ret && static_cast<const LLVMRet&>(instruction).d.Valid();
}

void LLVMKernel::PushBack(const LLVMStatement& statement) {
  if (!settle_as_appended_) {
    stmt_array_.push_back(statement);
    return;
  }
  SettleLine([&](IRWriter& out) { AppendLine(statement, out); });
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
  std::string& piece = SettledPiece();
  const std::size_t before = piece.size();
  piece += "; ";
  instruction.AppendTo(piece);
  piece += '\n';
  settled_size_ += piece.size() - before;
  settled_value_return_ = false;
}

void LLVMKernel::SettleAsAppended(bool on) {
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

std::string& LLVMKernel::SettledPiece() {
  if (settled_.empty() || settled_.back().size() >= kSettledPiece) {
    settled_.emplace_back();
    // A little over a piece, so that the line that fills it fits.
    settled_.back().reserve(kSettledPiece + kSettledPiece / 8);
  }
  return settled_.back();
}

void LLVMKernel::Settle() {
  for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) {
    SettleLine([&](IRWriter& out) { AppendLine(stmt_array_[k], out); });
  }
  stmt_array_.erase(stmt_array_.begin() + static_cast<std::ptrdiff_t>(front_count_), stmt_array_.end());
}

std::string LLVMKernel::Assemble() const {
  // Lines average well under 48 characters; room that stays unused is
  // never touched.
  std::string text;
  text.reserve(settled_size_ + stmt_array_.size() * 48);
  util::AdviseHugePages(text.data(), text.capacity());
  {
    IRWriter out(text);
    for (std::size_t k = 0; k < front_count_; ++k) AppendLine(stmt_array_[k], out);
    for (const std::string& piece : settled_) out += piece;
    for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) AppendLine(stmt_array_[k], out);
  }
  return text;
}

void LLVMKernel::TakeAssembly(std::vector<std::string>& pieces) {
  std::string front;
  {
    IRWriter out(front);
    for (std::size_t k = 0; k < front_count_; ++k) AppendLine(stmt_array_[k], out);
  }
  pieces.push_back(std::move(front));
  for (std::string& piece : settled_) pieces.push_back(std::move(piece));
  std::string rest;
  {
    IRWriter out(rest);
    for (std::size_t k = front_count_; k < stmt_array_.size(); ++k) AppendLine(stmt_array_[k], out);
  }
  pieces.push_back(std::move(rest));
  settled_.clear();
  settled_size_ = 0;
  stmt_array_.clear();
  front_count_ = 0;
}

}  // namespace translator
