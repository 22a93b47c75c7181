// PTX kernels and functions: parameters, locals, performance directives and
// the control-flow graph of the body.
#include "parser/ptx_kernel.h"

#include <sstream>

#include "utils.h"

namespace parser {

PTXKernel::Prototype::Prototype()
    : call_type(CallTypeInvalid),
      linking_directive(InternalHidden),
      performance_tuning(PTXStatement::NoPerformanceTuning) {}

void PTXKernel::Prototype::Clear() { *this = Prototype(); }

std::string PTXKernel::Prototype::ToString(LinkingDirective directive) {
  switch (directive) {
    case Visible: return ".visible";
    case Extern: return ".extern";
    case Weak: return ".weak";
    case Common: return ".common";
    default: return "";
  }
}

std::string PTXKernel::Prototype::ToString(CallType type) {
  switch (type) {
    case Entry: return ".entry";
    case Func: return ".func";
    default: return "";
  }
}

std::string PTXKernel::Prototype::ToString() const {
  std::ostringstream out;
  const std::string linking = ToString(linking_directive);
  if (!linking.empty()) out << linking << " ";
  out << ToString(call_type);
  if (!ret_args_array.empty()) {
    out << " (";
    for (std::size_t i = 0; i < ret_args_array.size(); ++i) {
      out << (i ? ", " : "") << ret_args_array[i].ToString();
    }
    out << ")";
  }
  out << " " << identifier << " (";
  for (std::size_t i = 0; i < args_array.size(); ++i) {
    out << (i ? ", " : "") << args_array[i].ToString();
  }
  out << ")";
  if (performance_tuning == PTXStatement::NoReturn) out << " .noreturn";
  return out.str();
}

PTXKernel::PTXKernel(int id, const std::string& name, bool is_function, const Module* module,
                     const PTXStatementArray& header, const PTXStatementArray& body)
    : Kernel(id, name, is_function, module), cfg_(std::make_unique<CtrlFlowGraph>(this)) {
  for (const PTXStatement& statement : header) {
    if (statement.directive == PTXStatement::Param || statement.directive == PTXStatement::Reg) {
      if (statement.in_return_list) {
        arguments_.emplace_back(statement, false, true);
      } else if (statement.in_parameter_list) {
        arguments_.emplace_back(statement, true, false);
      }
    } else if (statement.directive == PTXStatement::Maxnreg ||
               statement.directive == PTXStatement::Maxntid ||
               statement.directive == PTXStatement::Maxnctapersm ||
               statement.directive == PTXStatement::Minnctapersm) {
      performance_.push_back(statement);
    }
  }
  for (const PTXStatement& statement : body) {
    switch (statement.directive) {
      case PTXStatement::Const:
      case PTXStatement::Global:
      case PTXStatement::Local:
      case PTXStatement::Param:
      case PTXStatement::Shared:
        locals_.emplace(statement.name, statement);
        break;
      case PTXStatement::Instruction:
      case PTXStatement::Label:
        body_.push_back(statement);
        break;
      default:
        break;
    }
  }
  BuildCfg();
}

PTXKernel::~PTXKernel() = default;

void PTXKernel::BuildCfg() {}

}  // namespace parser
