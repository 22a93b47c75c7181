// Collecting a translated kernel's statements and joining their text.
#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"

#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/parser/ptx_kernel.h"

namespace translator {

LLVMKernel::LLVMKernel() : ptx_kernel_(nullptr) {}

LLVMKernel::LLVMKernel(const parser::Kernel* kernel)
    : parser::Kernel(kernel->GetId(), kernel->GetName(), kernel->IsFunction(), kernel->GetModule()),
      ptx_kernel_(static_cast<const parser::PTXKernel*>(kernel)) {}

void LLVMKernel::PopBack(int count) {
  for (int k = 0; k < count && !stmt_array_.empty(); ++k) stmt_array_.pop_back();
}

std::string LLVMKernel::Assemble() const {
  // Lines average well under 48 characters; room that stays unused is
  // never touched.
  std::string text;
  text.reserve(stmt_array_.size() * 48);
  util::AdviseHugePages(text.data(), text.capacity());
  for (const LLVMStatement& statement : stmt_array_) {
    if (statement.type == LLVMStatement::Instruction) text += '\t';
    statement.AppendTo(text);
    text += '\n';
  }
  return text;
}

}  // namespace translator
