// Passes and the pass manager.
#include "qxptxas/src/codegen/passes/pass.h"

#include "qxptxas/src/codegen/transforms/data_flow_graph.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/utils.h"

namespace transforms {

Pass::Pass(const std::string& name, const StringArray& analyses)
    : analyses_(analyses), name_(name), pass_manager_(nullptr) {}

Analysis* Pass::GetAnalysis(const std::string& name) {
  PTX_ASSERT_MSG(pass_manager_ != nullptr, "Pass " << name_ << " has no pass manager");
  return pass_manager_->GetAnalysis(name);
}

PassManager::~PassManager() = default;

void PassManager::AddPass(Pass* pass) {
  pass->SetPassManager(this);
  passes_.push_back(pass);
}

void PassManager::SetKernel(parser::PTXKernel& kernel) {
  if (kernel_ != &kernel) InvalidateAnalyses();
  kernel_ = &kernel;
}

void PassManager::RunOnKernel(parser::PTXKernel& kernel) {
  InvalidateAnalyses();
  kernel_ = &kernel;
  for (Pass* pass : passes_) {
    PTX_LOG_DEBUG("Running pass " << pass->GetName());
    for (const std::string& name : pass->GetAnalyses()) GetAnalysis(name);
    pass->RunOnKernel(kernel);
    // The pass may have changed the kernel.
    InvalidateAnalyses();
  }
}

Analysis* PassManager::GetAnalysis(const std::string& name) {
  PTX_ASSERT_MSG(kernel_ != nullptr, "No kernel to analyze for " << name);
  auto found = analyses_.find(name);
  if (found != analyses_.end()) return found->second.get();
  std::unique_ptr<Analysis> analysis = CreateAnalysis(name);
  for (const std::string& required : analysis->GetRequired()) GetAnalysis(required);
  analysis->Analyze(*kernel_);
  Analysis* result = analysis.get();
  analyses_[name] = std::move(analysis);
  return result;
}

void PassManager::InvalidateAnalyses() { analyses_.clear(); }

std::unique_ptr<Analysis> PassManager::CreateAnalysis(const std::string& name) {
  if (name == "DataflowGraphAnalysis") return std::make_unique<DataflowGraph>();
  PTX_FAIL("Unknown analysis " << name);
}

}  // namespace transforms
