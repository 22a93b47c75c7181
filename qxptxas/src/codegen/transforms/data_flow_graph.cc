// Data-flow graph of a kernel and its single-assignment forms.
//
// Construction: the blocks of the control-flow graph that the entry block
// reaches, in its executable sequence, behind an Entry block that mirrors
// the graph's (empty) entry block.  Each instruction is the control-flow
// graph's own, annotated with pointers to the register numbers it writes and
// reads; the original numbers are put back when this graph lets go.  Single-assignment form renames every write to a fresh value id and
// places a phi for each register alive at a join; registers that may be read
// before any write get a phi in the first block whose input no block
// produces, which the translator defines in its register-initializer block.
#include "qxptxas/src/codegen/transforms/data_flow_graph.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_kernel.h"
#include "qxptxas/src/utils.h"

namespace transforms {

namespace {

using parser::PTXInstruction;
using parser::PTXOperand;

// Opcodes whose d operand is read, not written (an address, a barrier id,
// a branch target).
bool DestinationIsRead(const PTXInstruction& i) {
  switch (i.opcode) {
    case PTXInstruction::St:
    case PTXInstruction::Red:
    case PTXInstruction::Sust:
    case PTXInstruction::Sured:
    case PTXInstruction::Prefetch:
    case PTXInstruction::Prefetchu:
    case PTXInstruction::Cp:
    case PTXInstruction::BarWarp:
    case PTXInstruction::Nanosleep:
    case PTXInstruction::Bra:
    case PTXInstruction::Brx:
    case PTXInstruction::Ret:
    case PTXInstruction::Exit:
    case PTXInstruction::Trap:
    case PTXInstruction::Brkpt:
    case PTXInstruction::Membar:
    case PTXInstruction::Fence:
      return true;
    case PTXInstruction::Bar:
    case PTXInstruction::Barrier:
      return i.barrier_operation != PTXInstruction::BarReduction;
    case PTXInstruction::Wmma:
      return i.wmma_action == PTXInstruction::WmmaStore;
    default:
      return false;
  }
}

// Gathers the register operands that `op` writes into `d` and those it
// reads into `s`.
void Collect(PTXOperand& op, bool write, std::vector<PTXOperand*>& d, std::vector<PTXOperand*>& s) {
  switch (op.address_mode) {
    case PTXOperand::Register:
      if (!op.array.empty()) {
        for (PTXOperand& element : op.array) Collect(element, write, d, s);
        return;
      }
      if (op.type == PTXOperand::pred &&
          (op.condition == PTXOperand::PT || op.condition == PTXOperand::nPT)) {
        return;
      }
      if (write) {
        // Writing one lane of a vector register keeps the other lanes.
        if (op.vec != PTXOperand::v1 && op.v_index != PTXOperand::iAll) s.push_back(&op);
        d.push_back(&op);
      } else {
        s.push_back(&op);
      }
      return;
    case PTXOperand::Indirect:
      s.push_back(&op);
      return;
    case PTXOperand::ArgumentList:
      for (PTXOperand& element : op.array) Collect(element, write, d, s);
      return;
    default:
      return;
  }
}

}  // namespace

std::size_t DataflowGraph::BlockVectorHash::operator()(const_iterator block) const {
  return static_cast<std::size_t>(static_cast<unsigned int>(block->GetId()));
}

std::size_t DataflowGraph::BlockVectorHash::operator()(iterator block) const {
  return static_cast<std::size_t>(static_cast<unsigned int>(block->GetId()));
}

std::string DataflowGraph::PhiInstruction::ToString() const {
  std::ostringstream out;
  out << "%r" << d.id << " = phi";
  for (std::size_t k = 0; k < s.size(); ++k) {
    out << (k ? ", " : " ") << "[%r" << s[k].id << ", ";
    if (s[k].producer < 0) {
      out << "-";
    } else {
      out << s[k].producer;
    }
    out << "]";
  }
  return out.str();
}

DataflowGraph::Block::Block(DataflowGraph& dfg, parser::CtrlFlowGraph::iterator block)
    : type_(Body), block_(block), dfg_(&dfg), id_(block->id), label_(block->GetLabel()) {
  fallthrough_ = dfg.blocks_.end();
}

DataflowGraph::Block::Block(DataflowGraph& dfg, Type type)
    : type_(type), dfg_(&dfg), id_(-1 - static_cast<int>(type)) {
  fallthrough_ = dfg.blocks_.end();
  label_ = type == Entry ? "$Entry" : type == Exit ? "$Exit" : "$Block";
}

bool DataflowGraph::Block::HasFallthrough() const { return fallthrough_ != dfg_->blocks_.end(); }

DataflowGraph::const_iterator DataflowGraph::Block::Producer(const Register& r) const {
  if (r.producer >= 0 || r.producer < -1) {
    const auto found = dfg_->blocks_by_id_.find(r.producer);
    if (found != dfg_->blocks_by_id_.end()) return found->second;
  }
  return dfg_->blocks_.end();
}

bool DataflowGraph::Block::Equal(const RegisterSet& a, const RegisterSet& b) { return a == b; }

void DataflowGraph::Block::ResolveTypes(DataflowGraph::Type& a, const DataflowGraph::Type& b) {
  if (a == parser::PTXOperand::DataTypeInvalid) a = b;
}

// One step of the backward liveness computation over sorted id lists
// (original register numbers); true when alive-in changed.
bool DataflowGraph::Block::Compute(bool) {
  std::vector<RegisterId>& out = dfg_->scratch_out_;
  std::vector<RegisterId>& merged = dfg_->scratch_merged_;
  out.clear();
  for (iterator successor : successors_) {
    const std::vector<RegisterId>& in = successor->live_in_ids_;
    merged.clear();
    std::set_union(out.begin(), out.end(), in.begin(), in.end(), std::back_inserter(merged));
    out.swap(merged);
  }
  std::vector<RegisterId>& through = dfg_->scratch_through_;
  through.clear();
  std::set_difference(out.begin(), out.end(), defs_.begin(), defs_.end(), std::back_inserter(through));
  std::vector<RegisterId>& in = dfg_->scratch_in_;
  in.clear();
  std::set_union(through.begin(), through.end(), uses_.begin(), uses_.end(), std::back_inserter(in));
  const bool changed = in != live_in_ids_;
  if (changed) live_in_ids_ = in;
  live_out_ids_ = out;
  return changed;
}

void DataflowGraph::Block::MakeAliveSets() const {
  if (alive_sets_made_) return;
  alive_in_.clear();
  alive_out_.clear();
  for (std::size_t k = 0; k < live_in_ids_.size(); ++k) {
    const Register& r = dfg_->registers_[dfg_->slots_.at(live_in_ids_[k])];
    alive_in_.emplace(live_in_values_[k], r.name, r.type);
  }
  for (std::size_t k = 0; k < live_out_ids_.size(); ++k) {
    const Register& r = dfg_->registers_[dfg_->slots_.at(live_out_ids_[k])];
    alive_out_.emplace(live_out_values_[k], r.name, r.type);
  }
  alive_sets_made_ = true;
}

void DataflowGraph::Block::SetAliveValues(std::vector<RegisterId> in, std::vector<RegisterId> out) {
  live_in_values_ = std::move(in);
  live_out_values_ = std::move(out);
  alive_sets_made_ = false;
}

DataflowGraph::DataflowGraph()
    : Analysis("DataflowGraphAnalysis", {}), ssa_type_(None), kernel_(nullptr), next_ssa_id_(0) {}

DataflowGraph::~DataflowGraph() { Clear(); }

void DataflowGraph::ReleaseInstructions() {
  PTX_LOG_DEBUG("The control-flow graph takes its instructions back from the data-flow graph");
  Clear();
}

void DataflowGraph::ReleaseBlockRecords(iterator block) {
  PhiInstructionArray().swap(block->phis_);
  InstructionArray().swap(block->instructions_);
}

void DataflowGraph::Clear() {
  for (const auto& [pointer, id] : original_ids_) *pointer = id;
  if (cfg_ != nullptr) cfg_->RemoveInstructionUser(this);
  cfg_ = nullptr;
  blocks_.clear();
  blocks_by_id_.clear();
  original_ids_.clear();
  registers_.clear();
  slots_.clear();
  pointer_chunks_.clear();
  ssa_type_ = None;
  next_ssa_id_ = 0;
}

int32_t DataflowGraph::SlotOf(const PTXOperand& op) {
  const auto [found, added] = slots_.try_emplace(op.reg, static_cast<int32_t>(registers_.size()));
  // The first operand that names a register gives its name and type.
  if (added) registers_.emplace_back(op.reg, op.identifier, op.type);
  return found->second;
}

DataflowGraph::RegisterPointerRange DataflowGraph::StorePointers(const std::vector<PTXOperand*>& operands) {
  if (operands.empty()) return RegisterPointerRange();
  constexpr std::size_t kChunk = 4096;
  if (pointer_chunks_.empty() ||
      pointer_chunks_.back().capacity() - pointer_chunks_.back().size() < operands.size()) {
    pointer_chunks_.emplace_back();
    pointer_chunks_.back().reserve(std::max(kChunk, operands.size()));
  }
  RegisterPointerArray& chunk = pointer_chunks_.back();
  const std::size_t first = chunk.size();
  for (PTXOperand* op : operands) {
    original_ids_.emplace_back(&op->reg, op->reg);
    chunk.emplace_back(&op->reg, op->type, SlotOf(*op));
  }
  return RegisterPointerRange(chunk.data() + first, operands.size());
}

void DataflowGraph::Analyze(parser::PTXKernel& kernel) {
  Clear();
  kernel_ = &kernel;
  parser::CtrlFlowGraph& cfg = *kernel.GetCfg();
  cfg_ = &cfg;
  cfg.SetInstructionUser(this);
  const parser::CtrlFlowGraph::BlockPointerArray sequence = cfg.ExecutableSequence();

  // Blocks the entry reaches.
  std::unordered_set<parser::CtrlFlowGraph::iterator, parser::BlockIteratorHash> reachable;
  std::deque<parser::CtrlFlowGraph::iterator> work = {cfg.GetEntryBlock()};
  reachable.insert(cfg.GetEntryBlock());
  while (!work.empty()) {
    parser::CtrlFlowGraph::iterator block = work.front();
    work.pop_front();
    for (parser::CtrlFlowGraph::iterator successor : block->successors) {
      if (reachable.insert(successor).second) work.push_back(successor);
    }
  }

  std::unordered_map<int, iterator> by_cfg_id;
  for (parser::CtrlFlowGraph::iterator cfg_block : sequence) {
    if (cfg_block == cfg.GetExitBlock() || reachable.count(cfg_block) == 0) continue;
    iterator block = blocks_.insert(blocks_.end(), Block(*this, cfg_block));
    if (cfg_block == cfg.GetEntryBlock()) block->type_ = Block::Entry;
    by_cfg_id[cfg_block->id] = block;
    blocks_by_id_.emplace(block->id_, block);
  }

  for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
    for (parser::CtrlFlowGraph::edge_iterator edge : block->block_->out_edges) {
      auto tail = by_cfg_id.find(edge->tail->id);
      if (tail == by_cfg_id.end()) continue;  // the exit block
      if (edge->type == parser::CtrlFlowGraph::Edge::FallThrough) {
        block->fallthrough_ = tail->second;
      } else {
        block->targets_.insert(tail->second);
      }
      block->successors_.insert(tail->second);
      tail->second->predecessors_.insert(block);
    }
    block->instructions_.reserve(block->block_->instructions.size());
    for (const parser::BasicBlock::InstructionPointer& cfg_instruction : block->block_->instructions) {
      Instruction& added = block->instructions_.emplace_back();
      added.i = cfg_instruction.get();
      added.block = block;
      auto* ptx = static_cast<PTXInstruction*>(added.i);
      // Reads first: the guard, then every source; d and pq are written.
      // The lists are gathered in scratch space and kept at their size.
      std::vector<PTXOperand*>& reads = scratch_reads_;
      std::vector<PTXOperand*>& writes = scratch_writes_;
      reads.clear();
      writes.clear();
      std::vector<PTXOperand*> unused;
      Collect(ptx->pg, false, unused, reads);
      const bool d_read = DestinationIsRead(*ptx);
      for (PTXOperand* op : {&ptx->d, &ptx->pq}) {
        Collect(*op, !(op == &ptx->d && d_read), writes, reads);
      }
      for (PTXOperand* op : {&ptx->a, &ptx->b, &ptx->c}) {
        if (ptx->opcode == PTXInstruction::Call && op == &ptx->c) continue;
        Collect(*op, false, unused, reads);
      }
      if (PTXOperand* extra = ptx->ExtraOperands()) {
        for (int k = 0; k < PTXInstruction::kExtraOperands; ++k) Collect(extra[k], false, unused, reads);
      }
      added.s = StorePointers(reads);
      added.d = StorePointers(writes);
    }
  }

  // Upward-exposed reads and writes of each block, then liveness.
  auto sort_unique = [](std::vector<RegisterId>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  };
  // A register is written in the block being scanned when its stamp is that
  // block's number.
  std::vector<std::size_t> written(registers_.size(), 0);
  std::size_t stamp = 0;
  for (Block& block : blocks_) {
    ++stamp;
    block.uses_.clear();
    block.defs_.clear();
    for (const Instruction& instruction : block.instructions_) {
      for (const RegisterPointer& r : instruction.s) {
        if (written[r.slot] != stamp) block.uses_.push_back(*r.pointer);
      }
      for (const RegisterPointer& r : instruction.d) {
        std::size_t& mark = written[r.slot];
        if (mark != stamp) {
          mark = stamp;
          block.defs_.push_back(*r.pointer);
        }
      }
    }
    sort_unique(block.uses_);
    sort_unique(block.defs_);
  }
  ComputeLiveness();
  PTX_LOG_DEBUG("Data-flow graph of " << kernel.GetName() << ":\n" << ToString());
}

void DataflowGraph::ComputeLiveness() {
  for (Block& block : blocks_) {
    block.live_in_ids_.clear();
    block.live_out_ids_.clear();
  }
  bool changed = true;
  while (changed) {
    changed = false;
    for (auto block = blocks_.rbegin(); block != blocks_.rend(); ++block) {
      if (block->Compute(false)) changed = true;
    }
  }
  // In the None form every register is its own value.
  for (Block& block : blocks_) block.SetAliveValues(block.live_in_ids_, block.live_out_ids_);
}

void DataflowGraph::ConvertToSSAType(SsaType type) {
  ToNone();
  if (type == Default) ToSsa(false);
  if (type == Minimal) ToSsa(true);
  ssa_type_ = type;
}

void DataflowGraph::ToNone() {
  // A graph that was never converted is in the None form already.
  if (ssa_type_ == None) return;
  for (const auto& [pointer, id] : original_ids_) *pointer = id;
  for (Block& block : blocks_) block.phis_.clear();
  // The liveness in original numbering is still that of the None form.
  for (Block& block : blocks_) block.SetAliveValues(block.live_in_ids_, block.live_out_ids_);
  ssa_type_ = None;
}

namespace {

// How many control transfers the translation of `from`'s end makes into
// `to`: one, except for an indexed branch, whose switch gets one case per
// listed label other than its default target.
int EdgeCount(const DataflowGraph::Block& from, DataflowGraph::const_iterator to,
              const parser::PTXKernel& kernel) {
  if (from.Instructions().empty()) return 1;
  const auto* last = static_cast<const PTXInstruction*>(from.Instructions().back().i);
  if (last->opcode != PTXInstruction::Brx || from.Targets().empty()) return 1;
  const int default_id =
      from.HasFallthrough() ? from.Fallthrough()->GetId() : (*from.Targets().begin())->GetId();
  int count = to->GetId() == default_id ? 1 : 0;
  for (const PTXOperand& label : last->b.array) {
    const int id = kernel.GetLabelBlock(label.identifier);
    if (id == to->GetId() && id != default_id) ++count;
  }
  return std::max(count, 1);
}

}  // namespace

void DataflowGraph::ToSsa(bool minimal) {
  // Value ids by original register id, sorted by the original id.
  using ValueList = std::vector<std::pair<RegisterId, RegisterId>>;
  auto value_of = [](const ValueList& values, RegisterId id) {
    const auto found = std::lower_bound(
        values.begin(), values.end(), id,
        [](const std::pair<RegisterId, RegisterId>& entry, RegisterId key) { return entry.first < key; });
    PTX_ASSERT(found != values.end() && found->first == id);
    return found->second;
  };
  std::unordered_map<const Block*, ValueList> in_values;
  std::unordered_map<const Block*, ValueList> out_values;
  // Phis per block with the original register they merge, by that register.
  std::unordered_map<const Block*, std::vector<std::pair<RegisterId, PhiInstruction*>>> phi_of;
  next_ssa_id_ = 0;

  for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
    const bool first = block == blocks_.begin();
    const bool join = block->predecessors_.size() >= 2;
    if (!first && !join) continue;
    ValueList& in = in_values[&*block];
    auto& phis = phi_of[&*block];
    // The list does not grow past this, so the phis noted stay in place.
    block->phis_.reserve(block->live_in_ids_.size());
    for (RegisterId id : block->live_in_ids_) {
      const Register& original = registers_[slots_.at(id)];
      Register d(next_ssa_id_++, original.name, original.type);
      RegisterArray sources;
      if (first && block->predecessors_.empty()) {
        // Nothing produces this value: the translator initializes it.
        sources.emplace_back(next_ssa_id_++, original.name, original.type, -1);
      }
      block->phis_.emplace_back(d, sources);
      phis.emplace_back(id, &block->phis_.back());
      in.emplace_back(id, d.id);
    }
  }

  // The current value of each original register while a block is renamed:
  // registers get dense slots, and a slot holds a value of the block being
  // renamed when its stamp is that block's.
  std::vector<RegisterId> current(registers_.size());
  std::vector<std::size_t> stamp(registers_.size(), 0);
  std::size_t block_stamp = 0;
  auto current_of = [&](std::size_t slot, const Block& block) {
    PTX_ASSERT_MSG(stamp[slot] == block_stamp,
                   "No value of " << registers_[slot].name << " reaches " << block.GetLabel());
    return current[slot];
  };

  // Rename in an order where a block with one predecessor follows it.
  std::unordered_set<const Block*> done;
  std::deque<iterator> ready;
  for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
    if (in_values.count(&*block) != 0) ready.push_back(block);
  }
  std::size_t processed = 0;
  while (!ready.empty()) {
    iterator block = ready.front();
    ready.pop_front();
    if (!done.insert(&*block).second) continue;
    ++block_stamp;
    for (const auto& [id, value] : in_values[&*block]) {
      const std::size_t slot = slots_.at(id);
      current[slot] = value;
      stamp[slot] = block_stamp;
    }
    for (Instruction& instruction : block->instructions_) {
      for (RegisterPointer& r : instruction.s) *r.pointer = current_of(r.slot, *block);
      for (RegisterPointer& r : instruction.d) {
        *r.pointer = next_ssa_id_++;
        current[r.slot] = *r.pointer;
        stamp[r.slot] = block_stamp;
      }
    }
    // What leaves the block: the values of the registers alive at its end.
    ValueList& out = out_values[&*block];
    out.reserve(block->live_out_ids_.size());
    for (RegisterId id : block->live_out_ids_) out.emplace_back(id, current_of(slots_.at(id), *block));
    ++processed;
    for (iterator successor : block->successors_) {
      if (successor->predecessors_.size() == 1 && done.count(&*successor) == 0) {
        ValueList& in = in_values[&*successor];
        in.clear();
        for (RegisterId id : successor->live_in_ids_) in.emplace_back(id, current_of(slots_.at(id), *block));
        ready.push_back(successor);
      }
    }
  }
  PTX_ASSERT_MSG(processed == blocks_.size(),
                 "Not every block of " << kernel_->GetName() << " received its values");

  // Inputs of the join phis, one per incoming control transfer.
  for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
    if (block->predecessors_.size() < 2) continue;
    std::vector<iterator> predecessors(block->predecessors_.begin(), block->predecessors_.end());
    std::sort(predecessors.begin(), predecessors.end(),
              [](iterator x, iterator y) { return x->GetId() < y->GetId(); });
    std::vector<int> counts;
    std::size_t inputs = 0;
    for (iterator predecessor : predecessors) {
      counts.push_back(EdgeCount(*predecessor, block, *kernel_));
      inputs += static_cast<std::size_t>(counts.back());
    }
    for (auto& [id, phi] : phi_of[&*block]) {
      phi->s.reserve(inputs);
      for (std::size_t k = 0; k < predecessors.size(); ++k) {
        const RegisterId value = value_of(out_values.at(&*predecessors[k]), id);
        for (int n = 0; n < counts[k]; ++n) {
          phi->s.emplace_back(value, phi->d.name, phi->d.type, predecessors[k]->GetId());
        }
      }
    }
  }

  if (minimal) {
    // Drop the join phis that merge one value (or only themselves with it).
    std::unordered_map<RegisterId, RegisterId> replace;
    auto resolve = [&](RegisterId id) {
      for (auto found = replace.find(id); found != replace.end(); found = replace.find(id)) {
        id = found->second;
      }
      return id;
    };
    bool changed = true;
    while (changed) {
      changed = false;
      for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
        if (block->predecessors_.size() < 2) continue;
        for (auto phi = block->phis_.begin(); phi != block->phis_.end();) {
          RegisterId single = -1;
          bool trivial = true;
          for (const Register& source : phi->s) {
            const RegisterId value = resolve(source.id);
            if (value == phi->d.id) continue;
            if (single >= 0 && value != single) trivial = false;
            single = value;
          }
          if (trivial && single >= 0) {
            replace[phi->d.id] = single;
            phi = block->phis_.erase(phi);
            changed = true;
          } else {
            ++phi;
          }
        }
      }
    }
    for (Block& block : blocks_) {
      for (PhiInstruction& phi : block.phis_) {
        for (Register& source : phi.s) source.id = resolve(source.id);
      }
      for (Instruction& instruction : block.instructions_) {
        for (RegisterPointer& r : instruction.s) *r.pointer = resolve(*r.pointer);
      }
    }
    for (auto& [block, values] : in_values) {
      for (auto& [id, value] : values) value = resolve(value);
    }
    for (auto& [block, values] : out_values) {
      for (auto& [id, value] : values) value = resolve(value);
    }
  }

  // Alive sets in value ids.
  for (Block& block : blocks_) {
    const ValueList& in = in_values[&block];
    const ValueList& out = out_values[&block];
    std::vector<RegisterId> in_values_of_block;
    std::vector<RegisterId> out_values_of_block;
    in_values_of_block.reserve(block.live_in_ids_.size());
    out_values_of_block.reserve(block.live_out_ids_.size());
    for (RegisterId id : block.live_in_ids_) in_values_of_block.push_back(value_of(in, id));
    for (RegisterId id : block.live_out_ids_) out_values_of_block.push_back(value_of(out, id));
    block.SetAliveValues(std::move(in_values_of_block), std::move(out_values_of_block));
  }
  PTX_LOG_DEBUG("Single-assignment form of " << kernel_->GetName() << ":\n" << ToString());
}

std::string DataflowGraph::ToString() const {
  std::ostringstream out;
  for (const Block& block : blocks_) {
    out << block.GetLabel() << " (" << block.GetId() << ")";
    if (block.HasFallthrough()) out << " fallthrough " << block.Fallthrough()->GetLabel();
    if (!block.Targets().empty()) {
      out << " targets";
      for (const_iterator target : block.Targets()) out << " " << target->GetLabel();
    }
    out << "\n";
    for (const PhiInstruction& phi : block.Phis()) out << "  " << phi.ToString() << "\n";
    for (const Instruction& instruction : block.Instructions()) {
      out << "  " << instruction.i->ToString();
      if (!instruction.d.empty() || !instruction.s.empty()) out << "   //";
      for (const RegisterPointer& r : instruction.d) out << " d:%r" << *r.pointer;
      for (const RegisterPointer& r : instruction.s) out << " s:%r" << *r.pointer;
      out << "\n";
    }
  }
  return out.str();
}

}  // namespace transforms
