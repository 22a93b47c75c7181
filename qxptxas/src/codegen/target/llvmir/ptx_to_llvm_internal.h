// Helpers shared by the source files of the PTX-to-LLVM translator.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_INTERNAL_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_INTERNAL_H_

#include <sstream>

#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"
#include "qxptxas/src/utils.h"

namespace translator {

// A scalar of `type`, in no address space.
inline LLVMInstruction::Type Scalar(LLVMInstruction::DataType type) {
  return LLVMInstruction::Type(type, LLVMInstruction::Type::Element, 1,
                               LLVMInstruction::InvalidAddrSpace);
}

// An operand with no type at all (an absent value).
inline LLVMInstruction::Operand EmptyOperand() {
  LLVMInstruction::Operand empty;
  empty.type = LLVMInstruction::Type(LLVMInstruction::InvalidDataType,
                                     LLVMInstruction::Type::InvalidCategory, 1,
                                     LLVMInstruction::InvalidAddrSpace);
  return empty;
}

}  // namespace translator

// Throws the assertion failure with `condition_text` as the failed condition
// when `ok` is false; for checks whose condition is not a plain expression here.
#define TRANSLATOR_CHECK(ok, condition_text, stream_expr)                              \
  do {                                                                                 \
    if (!(ok)) {                                                                       \
      std::ostringstream translator_check_stream_;                                     \
      translator_check_stream_ << stream_expr;                                         \
      ::util::ThrowAssertion(translator_check_stream_.str(), condition_text, __FILE__, \
                             __LINE__);                                                \
    }                                                                                  \
  } while (0)

// Throws the message alone, without the assertion trailer.
#define TRANSLATOR_THROW(stream_expr)                 \
  do {                                                \
    std::ostringstream translator_throw_stream_;      \
    translator_throw_stream_ << stream_expr;          \
    ::util::Exception translator_exception_;          \
    translator_exception_.message = translator_throw_stream_.str(); \
    throw translator_exception_;                      \
  } while (0)

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_INTERNAL_H_
