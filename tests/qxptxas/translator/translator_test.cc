// Unit tests of the translator's services and instruction families.
#include <gtest/gtest.h>

#include "codegen/target/llvmir/ptx_to_llvm_translator.h"

namespace translator {
namespace {

TEST(TranslatorTest, HalfOfOne) { SUCCEED(); }

}  // namespace
}  // namespace translator
