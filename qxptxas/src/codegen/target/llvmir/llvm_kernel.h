// The translation of one PTX kernel or function: its LLVM IR statements in
// output order, and the PTX kernel they came from.  A big kernel's
// statements are settled into text as the translation goes (see Settle), so
// that only the statements still being worked on are held as objects.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/llvm_statement.h"
#include "qxptxas/src/parser/kernel.h"

namespace parser {
class PTXKernel;
}

namespace translator {

class LLVMKernel : public parser::Kernel {
 public:
  LLVMKernel();
  // `kernel` must be a parser::PTXKernel; it is not owned.
  explicit LLVMKernel(const parser::Kernel* kernel);
  LLVMKernel(const LLVMKernel& other) = default;
  LLVMKernel(LLVMKernel&& other) = default;
  ~LLVMKernel() override = default;

  void PushBack(const LLVMStatement& statement) { stmt_array_.push_back(statement); }
  void PushBack(LLVMStatement&& statement) { stmt_array_.push_back(std::move(statement)); }
  // Appends the statement of a copy of `instruction`, built in place.
  void PushBack(const LLVMInstruction& instruction) { stmt_array_.emplace_back(instruction); }
  // Appends a statement that takes `instruction` over.
  void PushBack(std::unique_ptr<LLVMInstruction> instruction) { stmt_array_.emplace_back(std::move(instruction)); }
  // Appends a comment statement holding `text`, built in place.
  void PushBackComment(std::string text) { stmt_array_.emplace_back(LLVMStatement::Comment, std::move(text)); }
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

  const parser::PTXKernel* GetPtxKernel() const { return ptx_kernel_; }
  // The statements that are still objects: those pushed to the front, then
  // those appended since the last Settle.
  const LLVMStatementArray& GetStatements() const { return stmt_array_; }

  // One statement per line; instructions are indented by a tab.
  std::string Assemble() const;
  // Appends the text of Assemble() to `pieces` as one or more pieces,
  // handing over the settled text without copying it; the kernel is left
  // empty.
  void TakeAssembly(std::vector<std::string>& pieces);

 private:
  // Appends the line of `statement` to `out`.
  static void AppendLine(const LLVMStatement& statement, std::string& out);

  LLVMStatementArray stmt_array_;
  // How many of stmt_array_'s first statements were pushed to the front;
  // the settled text goes between them and the rest.
  std::size_t front_count_ = 0;
  // The settled text, in pieces of about kSettledPiece bytes, so that
  // growing it never copies it all.
  std::vector<std::string> settled_;
  std::size_t settled_size_ = 0;
  const parser::PTXKernel* ptx_kernel_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
