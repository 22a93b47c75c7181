// Dead-code elimination: removes the blocks that no edge enters.
#ifndef QXPTXAS_SRC_CODEGEN_PASSES_DCE_PASS_H_
#define QXPTXAS_SRC_CODEGEN_PASSES_DCE_PASS_H_

#include "qxptxas/src/codegen/passes/pass.h"

namespace transforms {

class DcePass : public Pass {
 public:
  DcePass();
  ~DcePass() override = default;

  // One sweep in list order; the entry and exit blocks always stay.
  void RunOnKernel(parser::PTXKernel& kernel) override;
};

}  // namespace transforms

#endif  // QXPTXAS_SRC_CODEGEN_PASSES_DCE_PASS_H_
