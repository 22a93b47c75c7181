// Passes over kernels and the manager that runs them and keeps the analyses
// they ask for.
#ifndef QXPTXAS_SRC_CODEGEN_PASSES_PASS_H_
#define QXPTXAS_SRC_CODEGEN_PASSES_PASS_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qxptxas/src/codegen/transforms/analysis.h"

namespace parser {
class PTXKernel;
}

namespace transforms {

class PassManager;

class Pass {
 public:
  using StringArray = std::vector<std::string>;

  Pass(const std::string& name, const StringArray& analyses);
  Pass(const Pass& other) = default;
  virtual ~Pass() = default;

  virtual void RunOnKernel(parser::PTXKernel& kernel) = 0;

  const std::string& GetName() const { return name_; }
  const StringArray& GetAnalyses() const { return analyses_; }
  void SetPassManager(PassManager* pass_manager) { pass_manager_ = pass_manager; }
  // The named analysis of the kernel being worked on, from the pass manager.
  Analysis* GetAnalysis(const std::string& name);

 protected:
  const StringArray analyses_;
  const std::string name_;
  PassManager* pass_manager_;
};

// Runs passes in the order they were added.  Analyses are computed on
// demand for the current kernel and dropped whenever a pass may have changed
// it, so a pass always sees analyses of the kernel as it is.
class PassManager {
 public:
  PassManager() = default;
  PassManager(const PassManager&) = delete;
  PassManager& operator=(const PassManager&) = delete;
  ~PassManager();

  // The pass is not owned; it must outlive its runs.
  void AddPass(Pass* pass);
  // Runs every added pass on the kernel, which then stays the current one.
  void RunOnKernel(parser::PTXKernel& kernel);
  // Makes `kernel` the current kernel without running anything.
  void SetKernel(parser::PTXKernel& kernel);
  // The named analysis of the current kernel (computed when missing);
  // throws for an unknown name or when no kernel is current.
  Analysis* GetAnalysis(const std::string& name);
  // Drops every computed analysis.
  void InvalidateAnalyses();

  // Makes a new analysis object by name: "DataflowGraphAnalysis".
  static std::unique_ptr<Analysis> CreateAnalysis(const std::string& name);

 private:
  std::vector<Pass*> passes_;
  std::map<std::string, std::unique_ptr<Analysis>> analyses_;
  parser::PTXKernel* kernel_ = nullptr;
};

}  // namespace transforms

#endif  // QXPTXAS_SRC_CODEGEN_PASSES_PASS_H_
