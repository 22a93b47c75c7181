// A PTX .entry or .func with a body: its parameters, local declarations,
// performance directives and control-flow graph.
#ifndef QXPTXAS_SRC_PARSER_PTX_KERNEL_H_
#define QXPTXAS_SRC_PARSER_PTX_KERNEL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "qxptxas/src/codegen/transforms/ctrl_flow_graph.h"
#include "qxptxas/src/parser/kernel.h"
#include "qxptxas/src/parser/parameter.h"
#include "qxptxas/src/parser/ptx_statement.h"

namespace parser {

class PTXKernel : public Kernel {
 public:
  using PerformanceTuning = PTXStatement::PerformanceTuning;
  using VariableMap = std::map<std::string, PTXStatement>;
  using ParameterArray = std::vector<Parameter>;
  using PTXStatementArray = std::vector<PTXStatement>;
  // Statements of the module the kernel belongs to, which outlives it.
  using StatementPointerArray = std::vector<const PTXStatement*>;

  class Prototype {
   public:
    enum CallType : uint32_t { Entry = 0, Func = 1, CallTypeInvalid = 2 };
    enum LinkingDirective : uint32_t {
      Visible = 0,
      Extern = 1,
      Weak = 2,
      Common = 3,
      InternalHidden = 4,
    };
    using ArgumentArray = std::vector<Parameter>;

    Prototype();
    ~Prototype() = default;
    void Clear();
    std::string ToString() const;
    static std::string ToString(LinkingDirective directive);
    static std::string ToString(CallType type);

    std::string identifier;
    CallType call_type;
    LinkingDirective linking_directive;
    ArgumentArray ret_args_array;
    ArgumentArray args_array;
    PerformanceTuning performance_tuning;
  };

  // Builds the kernel from its statements: the header (from .entry/.func to
  // the end of the parameter lists) and the body between its braces.  The
  // statements stay the module's, which outlive the kernel: the kernel
  // copies its declarations and the graph borrows the instructions.
  PTXKernel(int id, const std::string& name, bool is_function, const Module* module,
            const StatementPointerArray& header, StatementPointerArray body);
  PTXKernel(const PTXKernel& other) = delete;
  PTXKernel& operator=(const PTXKernel& other) = delete;
  ~PTXKernel() override;

  const ParameterArray& GetArguments() const { return arguments_; }
  const VariableMap& GetLocals() const { return locals_; }
  const PTXStatementArray& GetPerformance() const { return performance_; }
  CtrlFlowGraph* GetCfg() const { return cfg_.get(); }
  // The body's instruction and label statements in source order.
  const StatementPointerArray& GetBody() const { return body_; }
  // Id of the control-flow block that starts at `label`; -1 when none.
  int GetLabelBlock(const std::string& label) const;

 private:
  // A block of the body: its labels, then its instructions, and how its
  // last instruction leaves it (for a branch, its guard and the operand of
  // its targets).
  struct BlockShape {
    uint32_t labels = 0;
    uint32_t instructions = 0;
    PTXInstruction::Opcode last_opcode = PTXInstruction::Nop;
    PTXOperand::PredicateCondition guard = PTXOperand::PT;
    const PTXOperand* targets = nullptr;
  };
  // The graph of the body, split into blocks of the given shapes.
  void BuildCfg(const std::vector<BlockShape>& shapes);

  ParameterArray arguments_;
  VariableMap locals_;
  PTXStatementArray performance_;
  StatementPointerArray body_;
  std::unique_ptr<CtrlFlowGraph> cfg_;
  // Label to block id, looked up once per branch.
  std::unordered_map<std::string, int> label_blocks_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_KERNEL_H_
