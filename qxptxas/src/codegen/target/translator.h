// Base of the translators: a pass over kernels that turns each into a
// kernel of another representation.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_TRANSLATOR_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_TRANSLATOR_H_

#include <string>

#include "qxptxas/src/codegen/passes/pass.h"

namespace parser {
class Kernel;
class PTXKernel;
}  // namespace parser

namespace translator {

class Translator : public transforms::Pass {
 public:
  Translator(const std::string& name, const StringArray& analyses) : transforms::Pass(name, analyses) {}
  ~Translator() override = default;

  // Translates the kernel and drops the result.
  void RunOnKernel(parser::PTXKernel& kernel) override;
  // The translated kernel, owned by the caller.
  virtual parser::Kernel* Translate(const parser::Kernel* kernel) = 0;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_TRANSLATOR_H_
