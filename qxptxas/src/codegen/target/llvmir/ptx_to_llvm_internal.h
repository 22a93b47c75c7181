// Helpers shared by the source files of the PTX-to-LLVM translator.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_INTERNAL_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_INTERNAL_H_

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"
#include "qxptxas/src/utils.h"

namespace translator {

// Sets `name` to `prefix` and the decimal `number` ("%r12"), reusing its
// room: value names are made for nearly every operand.
inline void AssignNumberedName(std::string& name, std::string_view prefix, long long number) {
  // The digits are written from the end of the buffer, the prefix before
  // them.
  char text[64];
  char* const end = text + sizeof(text);
  char* first = end;
  unsigned long long magnitude =
      number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) *--first = '-';
  if (prefix.size() > static_cast<std::size_t>(first - text)) {
    name.assign(prefix);
    name.append(first, end);
    return;
  }
  first -= prefix.size();
  for (std::size_t k = 0; k < prefix.size(); ++k) first[k] = prefix[k];
  name.assign(first, static_cast<std::size_t>(end - first));
}

// `prefix` and the decimal `number`, as a new string.
inline std::string NumberedName(std::string_view prefix, long long number) {
  std::string name;
  AssignNumberedName(name, prefix, number);
  return name;
}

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

// The operand renamed: a fresh value of the same type.
inline LLVMInstruction::Operand Renamed(const LLVMInstruction::Operand& like, const std::string& name) {
  LLVMInstruction::Operand copy = like;
  copy.name = name;
  copy.constant = false;
  copy.values.clear();
  return copy;
}

// A constant of `type` (scalar or vector) whose every element holds `value`.
inline LLVMInstruction::Operand Splat(const LLVMInstruction::Type& type, LLVMInstruction::Value value) {
  LLVMInstruction::Operand constant;
  constant.constant = true;
  constant.type = type;
  constant.i64 = value.i64;
  if (type.category == LLVMInstruction::Type::Vector) {
    constant.values.assign(static_cast<std::size_t>(type.vector), value);
  }
  return constant;
}

inline LLVMInstruction::Value Bits64(int64_t bits) {
  LLVMInstruction::Value value;
  value.i64 = bits;
  return value;
}

// A constant of `type` holding the bit pattern `bits` in every element
// (narrower types read its low bytes).
inline LLVMInstruction::Operand Constant(const LLVMInstruction::Type& type, int64_t bits) {
  return Splat(type, Bits64(bits));
}

inline LLVMInstruction::Operand Zero(const LLVMInstruction::Type& type) { return Constant(type, 0); }

inline LLVMInstruction::Operand I1Constant(bool value) {
  return Constant(Scalar(LLVMInstruction::I1), value ? 1 : 0);
}

inline LLVMInstruction::Operand I32Constant(int64_t value) {
  return Constant(Scalar(LLVMInstruction::I32), value);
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
