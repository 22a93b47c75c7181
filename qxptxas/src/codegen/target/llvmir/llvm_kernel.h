// The translation of one PTX kernel or function: its LLVM IR statements in
// output order, and the PTX kernel they came from.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_

#include <memory>
#include <string>
#include <utility>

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
  void PushFront(const LLVMStatement& statement) { stmt_array_.push_front(statement); }
  // Removes the last `count` statements; 0 or less removes nothing.
  void PopBack(int count);

  const parser::PTXKernel* GetPtxKernel() const { return ptx_kernel_; }
  const LLVMStatementArray& GetStatements() const { return stmt_array_; }

  // One statement per line; instructions are indented by a tab.
  std::string Assemble() const;

 private:
  LLVMStatementArray stmt_array_;
  const parser::PTXKernel* ptx_kernel_;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_KERNEL_H_
