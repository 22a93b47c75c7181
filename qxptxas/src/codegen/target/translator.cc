// Running a translator as an ordinary pass.
#include "qxptxas/src/codegen/target/translator.h"

#include <memory>

#include "qxptxas/src/parser/kernel.h"
#include "qxptxas/src/parser/ptx_kernel.h"

namespace translator {

void Translator::RunOnKernel(parser::PTXKernel& kernel) {
  std::unique_ptr<parser::Kernel> translated(Translate(&kernel));
}

}  // namespace translator
