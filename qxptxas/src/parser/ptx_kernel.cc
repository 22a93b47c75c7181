// PTX kernels and functions: parameters, locals, performance directives and
// the control-flow graph of the body.
#include "qxptxas/src/parser/ptx_kernel.h"

#include <algorithm>
#include <sstream>

#include "qxptxas/src/utils.h"

namespace parser {

namespace {

bool EndsBlock(const PTXInstruction& instruction) {
  switch (instruction.opcode) {
    case PTXInstruction::Bra:
    case PTXInstruction::Brx:
    case PTXInstruction::Ret:
    case PTXInstruction::Exit:
      return true;
    default:
      return false;
  }
}

}  // namespace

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
  auto parameters = [&](const auto& list) {
    for (std::size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << list[i].ToString();
  };
  const std::string linking = ToString(linking_directive);
  if (!linking.empty()) out << linking << " ";
  out << ToString(call_type);
  if (!ret_args_array.empty()) {
    out << " (";
    parameters(ret_args_array);
    out << ")";
  }
  out << " " << identifier << " (";
  parameters(args_array);
  out << ")";
  if (performance_tuning == PTXStatement::NoReturn) out << " .noreturn";
  return out.str();
}

PTXKernel::PTXKernel(int id, const std::string& name, bool is_function, const Module* module,
                     const StatementPointerArray& header, StatementPointerArray body)
    : Kernel(id, name, is_function, module), cfg_(std::make_unique<CtrlFlowGraph>(this)) {
  for (const PTXStatement* part : header) {
    const PTXStatement& statement = *part;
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
  // The body splits into blocks: a label starts one (labels that follow
  // each other share it), a branch, return or exit ends one.  A block is
  // made when its first label or instruction comes, so none is left empty
  // at the end.  The blocks' shapes are found on the way, so that the
  // graph is built without reading the statements again.
  std::vector<BlockShape> shapes;
  bool block_ended = true;
  std::size_t kept = 0;
  for (const PTXStatement* statement : body) {
    switch (statement->directive) {
      case PTXStatement::Const:
      case PTXStatement::Global:
      case PTXStatement::Local:
      case PTXStatement::Param:
      case PTXStatement::Shared:
        locals_.emplace(statement->name, *statement);
        break;
      case PTXStatement::Label:
        if (block_ended || shapes.back().instructions != 0) shapes.push_back({});
        block_ended = false;
        ++shapes.back().labels;
        body[kept++] = statement;
        break;
      case PTXStatement::Instruction: {
        if (block_ended) shapes.push_back({});
        const PTXInstruction& instruction = statement->instruction;
        block_ended = EndsBlock(instruction);
        BlockShape& shape = shapes.back();
        ++shape.instructions;
        shape.last_opcode = instruction.opcode;
        if (instruction.opcode == PTXInstruction::Bra) {
          shape.guard = instruction.pg.condition;
          shape.targets = &instruction.a;
        } else if (instruction.opcode == PTXInstruction::Brx) {
          shape.targets = &instruction.b;
        }
        body[kept++] = statement;
        break;
      }
      default:
        break;
    }
  }
  body.resize(kept);
  body_ = std::move(body);
  BuildCfg(shapes);
}

PTXKernel::~PTXKernel() = default;

int PTXKernel::GetLabelBlock(const std::string& label) const {
  auto found = label_blocks_.find(label);
  return found == label_blocks_.end() ? -1 : found->second;
}

void PTXKernel::BuildCfg(const std::vector<BlockShape>& shapes) {
  // The blocks are those the constructor found, in order, each its labels
  // and then its instructions.  The graph borrows the module's instructions
  // rather than holding a second copy of every one; only the data-flow
  // graph's renumbering changes them, and it puts the numbers back when it
  // lets go.
  CtrlFlowGraph& cfg = *cfg_;
  // Mostly a block has about two edges.
  cfg.Reserve(shapes.size(), 2 * shapes.size() + 1, body_.size());
  std::vector<CtrlFlowGraph::iterator> blocks;
  blocks.reserve(shapes.size());
  std::size_t labels = 0;
  for (const BlockShape& shape : shapes) labels += shape.labels;
  label_blocks_.reserve(labels);
  auto next = body_.begin();
  for (const BlockShape& shape : shapes) {
    CtrlFlowGraph::iterator block = blocks.emplace_back(cfg.InsertBlock(BasicBlock(&cfg, cfg.NewId())));
    for (uint32_t k = 0; k < shape.labels; ++k) label_blocks_.emplace((*next++)->name, block->id);
    block->instructions.reserve(shape.instructions);
    for (uint32_t k = 0; k < shape.instructions; ++k) {
      block->instructions.emplace_back(const_cast<PTXInstruction*>(&(*next++)->instruction), InstructionRelease(false));
    }
  }
  // Block ids are consecutive from the first one's.
  const int first_id = blocks.empty() ? 0 : blocks.front()->id;
  auto block_of = [&](const std::string& label) {
    auto found = label_blocks_.find(label);
    PTX_ASSERT_MSG(found != label_blocks_.end(), "Undefined label " << label << " in " << name_);
    return blocks[static_cast<std::size_t>(found->second - first_id)];
  };

  using Edge = CtrlFlowGraph::Edge;
  cfg.InsertEdge(Edge(cfg.GetEntryBlock(), blocks.empty() ? cfg.GetExitBlock() : blocks.front(),
                      Edge::FallThrough));
  // The blocks' ends come from their shapes: the instructions themselves
  // are not read again.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const BlockShape& shape = shapes[i];
    CtrlFlowGraph::iterator block = blocks[i];
    CtrlFlowGraph::iterator next = i + 1 < blocks.size() ? blocks[i + 1] : cfg.GetExitBlock();
    if (shape.instructions == 0) {
      cfg.InsertEdge(Edge(block, next, Edge::FallThrough));
      continue;
    }
    switch (shape.last_opcode) {
      case PTXInstruction::Bra: {
        if (shape.guard != PTXOperand::nPT) {
          cfg.InsertEdge(Edge(block, block_of(shape.targets->identifier), Edge::Branch));
        }
        if (shape.guard != PTXOperand::PT) cfg.InsertEdge(Edge(block, next, Edge::FallThrough));
        break;
      }
      case PTXInstruction::Brx: {
        std::vector<int> seen;
        for (const PTXOperand& target : shape.targets->array) {
          CtrlFlowGraph::iterator tail = block_of(target.identifier);
          if (std::find(seen.begin(), seen.end(), tail->id) != seen.end()) continue;
          seen.push_back(tail->id);
          cfg.InsertEdge(Edge(block, tail, Edge::Branch));
        }
        break;
      }
      case PTXInstruction::Ret:
      case PTXInstruction::Exit:
        cfg.InsertEdge(Edge(block, cfg.GetExitBlock(), Edge::Branch));
        break;
      default:
        cfg.InsertEdge(Edge(block, next, Edge::FallThrough));
        break;
    }
  }
}

}  // namespace parser
