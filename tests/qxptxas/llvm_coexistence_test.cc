// A program that uses the shared LLVM itself and loads libqxptxas, which
// carries a private copy of the LLVM parts it reads bitcode with.  Were the
// copy's symbols visible, both copies' static constructors would register
// their command-line options in one registry and the process would abort
// before main; each copy must also keep working beside the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <llvm/AsmParser/Parser.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/Verifier.h>
#include <llvm/Support/CommandLine.h>
#include <llvm/Support/SourceMgr.h>
#include <llvm/Support/raw_ostream.h>

#include "qxptxas/include/qxptxas/ptx_driver.h"

namespace {

std::string Kernel() {
  std::ifstream in(std::string(QXPTXAS_CORPUS_DIR) + "/diamond.ptx");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LlvmCoexistence, TranslationParsesAndVerifiesWithTheProgramsLlvm) {
  // The program's own option registry still works: one of its options is
  // set from a command line.
  const char* argv[] = {"llvm_coexistence_test", "-non-global-value-max-name-size=2048"};
  ASSERT_TRUE(llvm::cl::ParseCommandLineOptions(2, argv, "", &llvm::errs()));

  const char* text = nullptr;
  char diag[1024] = {};
  const std::string kernel = Kernel();
  ASSERT_FALSE(kernel.empty());
  ASSERT_TRUE(ptx2LLVMIR("gfx90a", kernel.c_str(), Wave64, &text, diag)) << diag;
  const std::string ir(text);
  std::free(const_cast<char*>(text));

  llvm::LLVMContext context;
  llvm::SMDiagnostic error;
  const std::unique_ptr<llvm::Module> module = llvm::parseAssemblyString(ir, error, context);
  ASSERT_NE(module, nullptr) << error.getMessage().str() << "\n" << ir;
  std::string problems;
  llvm::raw_string_ostream out(problems);
  EXPECT_FALSE(llvm::verifyModule(*module, &out)) << out.str();
  EXPECT_NE(module->getFunction("diamond"), nullptr);
}

}  // namespace
