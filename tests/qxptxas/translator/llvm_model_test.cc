// Unit tests of the LLVM IR statement model and kernel assembly.
#include <gtest/gtest.h>

#include "codegen/target/llvmir/llvm_instruction.h"

namespace translator {
namespace {

TEST(LLVMTypeTest, ScalarText) {
  EXPECT_EQ(LLVMInstruction::Type(LLVMInstruction::I32, LLVMInstruction::Type::Element, 1,
                                  LLVMInstruction::InvalidAddrSpace)
                .ToString(),
            "i32");
}

}  // namespace
}  // namespace translator
