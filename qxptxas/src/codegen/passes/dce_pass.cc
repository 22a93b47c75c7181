// Dead-code elimination over the blocks of a kernel's control-flow graph.
#include "qxptxas/src/codegen/passes/dce_pass.h"

#include "qxptxas/src/codegen/transforms/ctrl_flow_graph.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_kernel.h"

namespace transforms {

DcePass::DcePass() : Pass("DcePass", {}) {}

void DcePass::RunOnKernel(parser::PTXKernel& kernel) {
  PTX_LOG_DEBUG("Dead code elimination.");
  parser::CtrlFlowGraph* cfg = kernel.GetCfg();
  const parser::CtrlFlowGraph::iterator entry = cfg->GetEntryBlock();
  const parser::CtrlFlowGraph::iterator exit = cfg->GetExitBlock();
  for (parser::CtrlFlowGraph::iterator block = cfg->begin(); block != cfg->end();) {
    // The exit block stays even without incoming edges (an endless kernel):
    // the graph keeps referring to it.
    if (block->in_edges.empty() && block != entry && block != exit) {
      PTX_LOG_DEBUG(" removed " << block->GetLabel());
      block = cfg->RemoveBlock(block);
    } else {
      ++block;
    }
  }
}

}  // namespace transforms
