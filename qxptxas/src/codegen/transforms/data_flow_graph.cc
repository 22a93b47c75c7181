// Data-flow graph of a kernel and its single-assignment forms.
#include "codegen/transforms/data_flow_graph.h"

#include <sstream>

#include "parser/ptx_kernel.h"
#include "utils.h"

namespace transforms {

std::size_t DataflowGraph::BlockVectorHash::operator()(const_iterator block) const {
  return static_cast<std::size_t>(static_cast<unsigned int>(block->GetId()));
}

std::size_t DataflowGraph::BlockVectorHash::operator()(iterator block) const {
  return static_cast<std::size_t>(static_cast<unsigned int>(block->GetId()));
}

std::string DataflowGraph::PhiInstruction::ToString() const {
  std::ostringstream out;
  out << "%r" << d.id << " = phi";
  for (std::size_t k = 0; k < s.size(); ++k) out << (k ? ", " : " ") << "%r" << s[k].id;
  return out.str();
}

DataflowGraph::Block::Block(DataflowGraph& dfg, parser::CtrlFlowGraph::iterator block)
    : type_(Body), block_(block), dfg_(&dfg), id_(block->id), label_(block->GetLabel()) {
  fallthrough_ = dfg.blocks_.end();
}

DataflowGraph::Block::Block(DataflowGraph& dfg, Type type)
    : type_(type), dfg_(&dfg), id_(-1) {
  fallthrough_ = dfg.blocks_.end();
}

std::string DataflowGraph::Block::GetLabel() const { return label_; }

bool DataflowGraph::Block::HasFallthrough() const { return fallthrough_ != dfg_->blocks_.end(); }

DataflowGraph::const_iterator DataflowGraph::Block::Producer(const Register& r) const {
  if (r.producer >= 0) {
    for (const_iterator block = dfg_->blocks_.begin(); block != dfg_->blocks_.end(); ++block) {
      if (block->id_ == r.producer) return block;
    }
  }
  return dfg_->blocks_.end();
}

bool DataflowGraph::Block::Equal(const RegisterSet& a, const RegisterSet& b) { return a == b; }

void DataflowGraph::Block::ResolveTypes(DataflowGraph::Type& a, const DataflowGraph::Type& b) {
  if (a == parser::PTXOperand::DataTypeInvalid) a = b;
}

bool DataflowGraph::Block::Compute(bool) { return false; }

DataflowGraph::DataflowGraph()
    : Analysis("DataflowGraphAnalysis", {}), ssa_type_(None), kernel_(nullptr), next_ssa_id_(0) {}

DataflowGraph::~DataflowGraph() { Clear(); }

void DataflowGraph::Clear() {
  for (Block& block : blocks_) {
    for (Instruction& instruction : block.instructions_) delete instruction.i;
  }
  blocks_.clear();
  original_ids_.clear();
}

void DataflowGraph::Analyze(parser::PTXKernel& kernel) {
  Clear();
  kernel_ = &kernel;
}

void DataflowGraph::ConvertToSSAType(SsaType type) { ssa_type_ = type; }

void DataflowGraph::ComputeLiveness() {}
void DataflowGraph::ToNone() {}
void DataflowGraph::ToSsa(bool) {}

std::string DataflowGraph::ToString() const { return ""; }

}  // namespace transforms
