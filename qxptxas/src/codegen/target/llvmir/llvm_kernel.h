// The translation of one PTX kernel or function: its LLVM IR statements in
// output order, and the PTX kernel they came from.  A big kernel's
// statements are settled into text as the translation goes (see Settle), so
// that only the statements still being worked on are held as objects.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/llvm_statement.h"
#include "qxptxas/src/codegen/target/llvmir/text_buffer.h"
#include "qxptxas/src/parser/kernel.h"

namespace parser {
class PTXInstruction;
class PTXKernel;
}

namespace translator {

class LLVMKernel : public parser::Kernel {
 public:
  // Where the settled text's next piece of memory may come from.
  class PieceSource {
   public:
    virtual ~PieceSource() = default;
    // Moves an empty piece, made ready for kSettledPiece bytes, into
    // `piece`; false when there is none.
    virtual bool Take(TextBuffer& piece) = 0;
  };
  // The size from which the settled text goes on in a new piece.
  static constexpr std::size_t kSettledPiece = std::size_t{4} << 20;

  LLVMKernel();
  // `kernel` must be a parser::PTXKernel; it is not owned.
  explicit LLVMKernel(const parser::Kernel* kernel);
  LLVMKernel(LLVMKernel&& other) = default;
  ~LLVMKernel() override = default;

  void PushBack(const LLVMStatement& statement);
  void PushBack(LLVMStatement&& statement);
  // Appends the statement of a copy of `instruction`, built in place.
  void PushBack(const LLVMInstruction& instruction);
  // Appends a statement that takes `instruction` over.
  void PushBack(std::unique_ptr<LLVMInstruction> instruction);
  // Appends a comment statement holding `text`, built in place.
  void PushBackComment(std::string text);
  // Appends a comment statement holding the text of `instruction`
  // (ToString()); settled as appended, the text is written in place.
  void PushBackComment(const parser::PTXInstruction& instruction);
  // Appends a comment line that is already written, as PushBackComment
  // writes one ("; <text>\n").
  void PushBackCommentLine(std::string_view line);
  // Puts a statement before all others, settled text included.
  void PushFront(const LLVMStatement& statement) {
    stmt_array_.push_front(statement);
    ++front_count_;
  }
  // Removes the last `count` statements that are still objects; 0 or less
  // removes nothing.
  void PopBack(int count);

  // Turns every statement appended so far into text and lets go of the
  // objects.  Statements pushed to the front stay objects and stay first.
  void Settle();
  // While on, what is appended becomes text at once, as Settle would make
  // it, and no statement object is made or kept: for the bulk of a kernel,
  // whose statements nobody looks at again.  Turning it on settles what was
  // appended before.
  void SettleAsAppended(bool on);
  bool SettlesAsAppended() const { return settle_as_appended_; }
  // While set, new pieces of settled text are taken from `source` when it
  // has one; null stops it.
  void SetPieceSource(PieceSource* source);
  // Whether the statement appended last, object or text, is a `ret` of a
  // value.
  bool EndsWithValueReturn() const;

  const parser::PTXKernel* GetPtxKernel() const { return ptx_kernel_; }
  // The statements that are still objects: those pushed to the front, then
  // those appended since the last Settle.
  const LLVMStatementArray& GetStatements() const { return stmt_array_; }

  // One statement per line; instructions are indented by a tab.
  std::string Assemble() const;
  // Appends the text of Assemble() to `pieces` as one or more pieces,
  // handing over the settled text without copying it; the kernel is left
  // empty.
  void TakeAssembly(std::vector<TextBuffer>& pieces);

 private:
  // Writes the line of `statement` to `out`.
  static void AppendLine(const LLVMStatement& statement, IRWriter& out);
  static void AppendLine(const LLVMInstruction& instruction, IRWriter& out);
  // The settled piece that the next line goes to.
  TextBuffer& SettledPiece() {
    if (settled_.empty() || settled_.back().size() >= piece_limit_) NewPiece();
    return settled_.back();
  }
  // Goes on in a new piece, or, while a piece source has none ready and the
  // last piece is not full, in the last one a while longer.
  void NewPiece();
  // Settles one line made by `append`, which writes it to an IRWriter.
  template <typename Append>
  void SettleLine(Append append);
  static bool IsValueReturn(const LLVMInstruction& instruction);

  LLVMStatementArray stmt_array_;
  // How many of stmt_array_'s first statements were pushed to the front;
  // the settled text goes between them and the rest.
  std::size_t front_count_ = 0;
  // The settled text, in pieces of about kSettledPiece bytes (a piece may
  // run over by its last line).
  std::vector<TextBuffer> settled_;
  PieceSource* piece_source_ = nullptr;
  // The size of the last piece at which NewPiece is called.
  std::size_t piece_limit_ = kSettledPiece;
  // The text of the instruction PushBackComment writes, made again for
  // each and kept for its capacity.
  std::string comment_;
  bool settle_as_appended_ = false;
  // Whether the last line settled as appended was a `ret` of a value.
  bool settled_value_return_ = false;
  const parser::PTXKernel* ptx_kernel_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
