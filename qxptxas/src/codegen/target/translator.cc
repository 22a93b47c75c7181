// Running a translator as an ordinary pass.
#include "codegen/target/translator.h"

#include <memory>

#include "parser/kernel.h"
#include "parser/ptx_kernel.h"

namespace translator {

void Translator::RunOnKernel(parser::PTXKernel& kernel) {
  std::unique_ptr<parser::Kernel> translated(Translate(&kernel));
}

}  // namespace translator
