// Data-flow graph of a kernel and its single-assignment forms.
//
// Construction: the blocks of the control-flow graph that the entry block
// reaches, in its executable sequence, behind an Entry block that mirrors
// the graph's (empty) entry block.  Each instruction is the control-flow
// graph's own, annotated with pointers to the register numbers it writes and
// reads; the original numbers are put back when this graph lets go.  Blocks
// and registers get dense numbers (positions, slots) by which the analysis
// keeps flat lists: edges, dominators, and liveness found register by
// register.  Single-assignment form renames every write to a fresh value id
// in a walk over the dominator tree, with a phi only where different values
// of a live register meet (its iterated dominance frontier); registers that
// may be read before any write get a phi in the first block whose input no
// block produces, which the translator defines in its register-initializer
// block.
#include "qxptxas/src/codegen/transforms/data_flow_graph.h"

#include <algorithm>
#include <iterator>
#include <sstream>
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

// Collect for an operand that may hold no register at all (most do not),
// with the plain read of one register done in place.
inline void CollectOperand(PTXOperand& op, bool write, std::vector<PTXOperand*>& d, std::vector<PTXOperand*>& s) {
  const PTXOperand::AddressMode mode = op.address_mode;
  if (mode == PTXOperand::Register && !write && op.array.empty() && op.type != PTXOperand::pred) {
    s.push_back(&op);
  } else if (mode == PTXOperand::Register || mode == PTXOperand::Indirect || mode == PTXOperand::ArgumentList) {
    Collect(op, write, d, s);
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
    : targets_(&dfg.arena_),
      predecessors_(&dfg.arena_),
      successors_(&dfg.arena_),
      type_(Body),
      instructions_(&dfg.arena_),
      block_(block),
      dfg_(&dfg),
      id_(block->id),
      label_(block->GetLabel()) {
  fallthrough_ = dfg.blocks_.end();
}

DataflowGraph::Block::Block(DataflowGraph& dfg, Type type)
    : targets_(&dfg.arena_),
      predecessors_(&dfg.arena_),
      successors_(&dfg.arena_),
      type_(type),
      instructions_(&dfg.arena_),
      dfg_(&dfg),
      id_(-1 - static_cast<int>(type)) {
  fallthrough_ = dfg.blocks_.end();
  label_ = type == Entry ? "$Entry" : type == Exit ? "$Exit" : "$Block";
}

bool DataflowGraph::Block::HasFallthrough() const { return fallthrough_ != dfg_->blocks_.end(); }

DataflowGraph::const_iterator DataflowGraph::Block::Producer(const Register& r) const {
  if (r.producer >= 0 && static_cast<std::size_t>(r.producer) < dfg_->by_id_.size()) {
    return dfg_->by_id_[static_cast<std::size_t>(r.producer)];
  }
  return dfg_->blocks_.end();
}

bool DataflowGraph::Block::Equal(const RegisterSet& a, const RegisterSet& b) { return a == b; }

void DataflowGraph::Block::ResolveTypes(DataflowGraph::Type& a, const DataflowGraph::Type& b) {
  if (a == parser::PTXOperand::DataTypeInvalid) a = b;
}

inline void DataflowGraph::SetCurrent(int32_t block, int32_t slot, RegisterId value) {
  // A slot's value before the block is kept once, to be restored when the
  // walk leaves the block's subtree.
  if (written_by_[slot] != block) {
    written_by_[slot] = block;
    overwritten_.emplace_back(slot, current_[slot]);
  }
  current_[slot] = value;
}

inline DataflowGraph::RegisterId DataflowGraph::CurrentValue(int32_t slot, const Block& block) const {
  const RegisterId value = current_[slot];
  if (value < 0) FailNoValue(slot, block);
  return value;
}

void DataflowGraph::FailNoValue(int32_t slot, const Block& block) const {
  PTX_FAIL("No value of " << registers_[slot].name << " reaches " << block.GetLabel());
}

bool DataflowGraph::Block::Compute(bool first) {
  if (released_) return false;
  DataflowGraph& dfg = *dfg_;
  for (std::size_t k = 0; k < phis_.size(); ++k) {
    PhiInstruction& phi = phis_[k];
    phi.d.id = dfg.next_ssa_id_++;
    if (first) phi.s[0].id = dfg.next_ssa_id_++;
    dfg.SetCurrent(index_, phi_slots_[k], phi.d.id);
  }
  for (Instruction& instruction : instructions_) {
    for (RegisterPointer& r : instruction.s) *r.pointer = dfg.CurrentValue(r.slot, *this);
    for (RegisterPointer& r : instruction.d) {
      *r.pointer = dfg.next_ssa_id_++;
      dfg.SetCurrent(index_, r.slot, *r.pointer);
    }
  }

  // What this block passes to the phis of its successors.
  for (const int32_t* successor = dfg.successor_index_.begin(index_);
       successor != dfg.successor_index_.end(index_); ++successor) {
    Block& to = *dfg.order_[*successor];
    if (to.phis_.empty()) continue;
    // The join's inputs are by predecessor id; a join may have many.
    const Incoming* first = dfg.incoming_.data() + dfg.incoming_first_[*successor];
    const Incoming* last = dfg.incoming_.data() + dfg.incoming_first_[*successor + 1];
    const Incoming* incoming = std::lower_bound(first, last, id_, [&dfg](const Incoming& entry, int id) {
      return dfg.order_[entry.predecessor]->id_ < id;
    });
    for (std::size_t k = 0; k < to.phis_.size(); ++k) {
      const RegisterId value = dfg.CurrentValue(to.phi_slots_[k], *this);
      for (int32_t n = 0; n < incoming->count; ++n) {
        Register& input = to.phis_[k].s[static_cast<std::size_t>(incoming->first + n)];
        input.id = value;
        input.producer = id_;
      }
    }
  }
  return true;
}

namespace {

// Empties `array` and lets go of its memory.
template <typename T>
void Forget(std::pmr::vector<T>& array) {
  array = std::pmr::vector<T>(array.get_allocator());
}

}  // namespace

void DataflowGraph::Adjacency::Reset() {
  Forget(first);
  Forget(items);
}

void DataflowGraph::Adjacency::Build(std::size_t keys, std::span<const std::pair<int32_t, int32_t>> pairs) {
  first.assign(keys + 1, 0);
  for (const auto& [key, item] : pairs) ++first[static_cast<std::size_t>(key) + 1];
  for (std::size_t k = 0; k < keys; ++k) first[k + 1] += first[k];
  items.resize(pairs.size());
  std::vector<int32_t> next(first.begin(), first.end() - 1);
  for (const auto& [key, item] : pairs) items[static_cast<std::size_t>(next[static_cast<std::size_t>(key)]++)] = item;
}

DataflowGraph::DataflowGraph()
    : Analysis("DataflowGraphAnalysis", {}),
      blocks_(&arena_),
      ssa_type_(None),
      kernel_(nullptr),
      successor_index_(&arena_),
      predecessor_index_(&arena_),
      children_(&arena_),
      uses_(&arena_),
      defs_(&arena_),
      phi_placement_(&arena_),
      current_(&arena_),
      written_by_(&arena_),
      overwritten_(&arena_),
      next_ssa_id_(0) {}

DataflowGraph::~DataflowGraph() { Clear(); }

void DataflowGraph::ReleaseInstructions() {
  PTX_LOG_DEBUG("The control-flow graph takes its instructions back from the data-flow graph");
  Clear();
}

void DataflowGraph::ReleaseBlockRecords(iterator block) {
  // Its user has just read the block's instructions: putting their numbers
  // back now finds them in the cache.
  if (ssa_type_ != None) RestoreNumbers(*block);
  PhiInstructionArray().swap(block->phis_);
  Forget(block->instructions_);
  std::vector<int32_t>().swap(block->phi_slots_);
  block->released_ = true;
  released_any_ = true;
}

void DataflowGraph::Clear() {
  if (ssa_type_ != None) RestoreNumbers();
  if (cfg_ != nullptr) cfg_->RemoveInstructionUser(this);
  cfg_ = nullptr;
  blocks_.clear();
  pointer_next_ = nullptr;
  pointer_room_ = 0;
  order_.clear();
  by_id_.clear();
  registers_.clear();
  slot_table_.clear();
  slot_by_number_.clear();
  successor_index_.Reset();
  predecessor_index_.Reset();
  incoming_first_.clear();
  incoming_.clear();
  input_count_.clear();
  idom_.clear();
  children_.Reset();
  uses_.Reset();
  defs_.Reset();
  entry_alive_.clear();
  phi_placement_.Reset();
  // A walk that failed part way leaves its lists.
  Forget(current_);
  Forget(written_by_);
  Forget(overwritten_);
  // Nothing refers to the arena any more.
  arena_.Release();
  alive_sets_made_ = false;
  released_any_ = false;
  ssa_type_ = None;
  next_ssa_id_ = 0;
}

void DataflowGraph::RestoreNumbers(const Block& block) {
  // Every pointer's slot names its original register number.
  for (const Instruction& instruction : block.instructions_) {
    for (const RegisterPointer& r : instruction.s) *r.pointer = registers_[static_cast<std::size_t>(r.slot)].id;
    for (const RegisterPointer& r : instruction.d) *r.pointer = registers_[static_cast<std::size_t>(r.slot)].id;
  }
}

void DataflowGraph::RestoreNumbers() {
  // A released block has its numbers back already.
  for (const Block& block : blocks_) RestoreNumbers(block);
}

void DataflowGraph::GrowSlotTable() {
  // Re-enters every register; the table stays at most half full.
  const std::size_t size = std::max<std::size_t>(64, 2 * slot_table_.size());
  slot_table_.assign(size, {0, -1});
  for (std::size_t slot = 0; slot < registers_.size(); ++slot) {
    std::size_t k = (static_cast<uint32_t>(registers_[slot].id) * 0x9E3779B1u) & (size - 1);
    while (slot_table_[k].second >= 0) k = (k + 1) & (size - 1);
    slot_table_[k] = {registers_[slot].id, static_cast<int32_t>(slot)};
  }
}

int32_t DataflowGraph::NewSlot(const PTXOperand& op) {
  // The first operand that names a register gives its name and type.
  registers_.emplace_back(op.reg, op.identifier, op.type);
  return static_cast<int32_t>(registers_.size() - 1);
}

int32_t DataflowGraph::HashedSlotOf(const PTXOperand& op) {
  if (2 * (registers_.size() + 1) > slot_table_.size()) GrowSlotTable();
  const std::size_t mask = slot_table_.size() - 1;
  // Multiplying by an odd number maps consecutive numbers to distinct
  // entries.
  for (std::size_t k = (static_cast<uint32_t>(op.reg) * 0x9E3779B1u) & mask;; k = (k + 1) & mask) {
    std::pair<RegisterId, int32_t>& entry = slot_table_[k];
    if (entry.first == op.reg && entry.second >= 0) return entry.second;
    if (entry.second < 0) {
      entry = {op.reg, NewSlot(op)};
      return entry.second;
    }
  }
}

inline int32_t DataflowGraph::SlotOf(const PTXOperand& op) {
  // The parser numbers registers densely from 0, so mostly a table by
  // number does; larger numbers take the hash table.
  constexpr std::size_t kByNumber = std::size_t{1} << 20;
  const auto number = static_cast<uint32_t>(op.reg);
  if (number >= kByNumber) return HashedSlotOf(op);
  if (number >= slot_by_number_.size()) {
    slot_by_number_.resize(std::min(kByNumber, std::max<std::size_t>(2 * slot_by_number_.size(), number + 1)), -1);
  }
  int32_t& slot = slot_by_number_[number];
  if (slot < 0) slot = NewSlot(op);
  return slot;
}

void DataflowGraph::StorePointers(Instruction& instruction, const std::vector<PTXOperand*>& reads,
                                  const std::vector<PTXOperand*>& writes) {
  const std::size_t count = reads.size() + writes.size();
  if (count == 0) return;
  constexpr std::size_t kChunk = 4096;
  if (pointer_room_ < count) {
    pointer_room_ = std::max(kChunk, count);
    pointer_next_ = static_cast<RegisterPointer*>(
        arena_.allocate(pointer_room_ * sizeof(RegisterPointer), alignof(RegisterPointer)));
  }
  RegisterPointer* const first = pointer_next_;
  RegisterPointer* next = first;
  for (PTXOperand* op : reads) ::new (next++) RegisterPointer(&op->reg, op->type, SlotOf(*op));
  for (PTXOperand* op : writes) ::new (next++) RegisterPointer(&op->reg, op->type, SlotOf(*op));
  pointer_next_ = next;
  pointer_room_ -= count;
  instruction.s = RegisterPointerRange(first, reads.size());
  instruction.d = RegisterPointerRange(first + reads.size(), writes.size());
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

namespace {

// What a small hash set of block handles takes besides the set itself: its
// bucket array and a few nodes.
constexpr std::size_t kSetBytes = 13 * sizeof(void*) + 2 * 4 * sizeof(void*);

}  // namespace

void DataflowGraph::Analyze(parser::PTXKernel& kernel) {
  Clear();
  kernel_ = &kernel;
  parser::CtrlFlowGraph& cfg = *kernel.GetCfg();
  cfg_ = &cfg;
  cfg.SetInstructionUser(this);
  const parser::CtrlFlowGraph::BlockPointerArray sequence = cfg.ExecutableSequence();

  // Blocks the entry reaches, marked by control-flow block id.
  int max_id = 0;
  for (parser::CtrlFlowGraph::iterator block : sequence) max_id = std::max(max_id, block->id);
  std::vector<char> reached(static_cast<std::size_t>(max_id) + 1, 0);
  std::vector<parser::CtrlFlowGraph::iterator> work = {cfg.GetEntryBlock()};
  reached[static_cast<std::size_t>(cfg.GetEntryBlock()->id)] = 1;
  while (!work.empty()) {
    parser::CtrlFlowGraph::iterator block = work.back();
    work.pop_back();
    for (parser::CtrlFlowGraph::iterator successor : block->successors) {
      char& mark = reached[static_cast<std::size_t>(successor->id)];
      if (mark == 0) {
        mark = 1;
        work.push_back(successor);
      }
    }
  }

  // The blocks, their edge sets, the instruction records and their register
  // pointers (about three each, with the scan's lists) take one piece of
  // the arena, faulted in ahead until the scan is done.
  std::size_t instructions = 0;
  for (parser::CtrlFlowGraph::iterator block : sequence) instructions += block->instructions.size();
  arena_.Reserve(sequence.size() * (sizeof(Block) + 3 * kSetBytes) +
                 instructions * (sizeof(Instruction) + 3 * sizeof(RegisterPointer) + 24),
                 true);
  by_id_.assign(reached.size(), blocks_.end());
  for (parser::CtrlFlowGraph::iterator cfg_block : sequence) {
    if (cfg_block == cfg.GetExitBlock() || reached[static_cast<std::size_t>(cfg_block->id)] == 0) continue;
    iterator block = blocks_.emplace(blocks_.end(), *this, cfg_block);
    if (cfg_block == cfg.GetEntryBlock()) block->type_ = Block::Entry;
    block->index_ = static_cast<int32_t>(order_.size());
    order_.push_back(block);
    by_id_[static_cast<std::size_t>(cfg_block->id)] = block;
  }
  const std::size_t n = order_.size();

  std::vector<std::pair<int32_t, int32_t>> edges;
  for (iterator block : order_) {
    for (parser::CtrlFlowGraph::edge_iterator edge : block->block_->out_edges) {
      const iterator tail = by_id_[static_cast<std::size_t>(edge->tail->id)];
      if (tail == blocks_.end()) continue;  // the exit block
      if (edge->type == parser::CtrlFlowGraph::Edge::FallThrough) {
        block->fallthrough_ = tail;
      } else {
        block->targets_.insert(tail);
      }
      if (block->successors_.insert(tail).second) {
        tail->predecessors_.insert(block);
        edges.emplace_back(block->index_, tail->index_);
      }
    }
  }
  successor_index_.Build(n, edges);
  for (auto& [from, to] : edges) std::swap(from, to);
  predecessor_index_.Build(n, edges);
  PTX_ASSERT_MSG(n == 0 || predecessor_index_.size(0) == 0,
                 "The first block of " << kernel.GetName() << " has predecessors");

  ScanInstructions();
  arena_.StopWarming();

  // The inputs of each join's phis: per predecessor, in the order of their
  // ids, one per control transfer.
  incoming_first_.assign(n + 1, 0);
  incoming_.clear();
  input_count_.assign(n, 0);
  std::vector<int32_t> predecessors;
  for (std::size_t j = 0; j < n; ++j) {
    incoming_first_[j] = static_cast<int32_t>(incoming_.size());
    if (predecessor_index_.size(j) < 2) continue;
    predecessors.assign(predecessor_index_.begin(j), predecessor_index_.end(j));
    std::sort(predecessors.begin(), predecessors.end(),
              [this](int32_t x, int32_t y) { return order_[x]->id_ < order_[y]->id_; });
    int32_t inputs = 0;
    for (int32_t p : predecessors) {
      const int32_t count = EdgeCount(*order_[p], order_[j], kernel);
      incoming_.push_back({p, inputs, count});
      inputs += count;
    }
    input_count_[j] = inputs;
  }
  incoming_first_[n] = static_cast<int32_t>(incoming_.size());

  if (n != 0) {
    const Adjacency frontier = ComputeDominators();
    ComputeLiveness(&frontier, nullptr, nullptr);
  }
  // The number tables are only needed while instructions are scanned.
  std::vector<std::pair<RegisterId, int32_t>>().swap(slot_table_);
  std::vector<int32_t>().swap(slot_by_number_);
  PTX_LOG_DEBUG("Data-flow graph of " << kernel.GetName() << ":\n" << ToString());
}

void DataflowGraph::ScanInstructions() {
  std::vector<int32_t> written;
  std::vector<int32_t> exposed;
  std::pmr::vector<std::pair<int32_t, int32_t>> use_pairs(&arena_);
  std::pmr::vector<std::pair<int32_t, int32_t>> def_pairs(&arena_);
  // About one of each per instruction; memory reserved and not used is
  // never touched.
  std::size_t instructions = 0;
  for (iterator block : order_) instructions += block->block_->instructions.size();
  use_pairs.reserve(2 * instructions);
  def_pairs.reserve(instructions);
  for (iterator block : order_) {
    const int32_t b = block->index_;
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
      CollectOperand(ptx->pg, false, unused, reads);
      CollectOperand(ptx->d, !DestinationIsRead(*ptx), writes, reads);
      CollectOperand(ptx->pq, true, writes, reads);
      CollectOperand(ptx->a, false, unused, reads);
      CollectOperand(ptx->b, false, unused, reads);
      if (ptx->opcode != PTXInstruction::Call) CollectOperand(ptx->c, false, unused, reads);
      if (PTXOperand* extra = ptx->ExtraOperands()) {
        for (int k = 0; k < PTXInstruction::kExtraOperands; ++k) CollectOperand(extra[k], false, unused, reads);
      }
      StorePointers(added, reads, writes);

      // Per register: the blocks that read it before any write of theirs,
      // and the blocks that write it.  A slot is marked with the position of
      // the block being scanned.
      if (written.size() < registers_.size()) {
        written.resize(registers_.size(), -1);
        exposed.resize(registers_.size(), -1);
      }
      for (const RegisterPointer& r : added.s) {
        if (written[r.slot] != b && exposed[r.slot] != b) {
          exposed[r.slot] = b;
          use_pairs.emplace_back(r.slot, b);
        }
      }
      for (const RegisterPointer& r : added.d) {
        if (written[r.slot] != b) {
          written[r.slot] = b;
          def_pairs.emplace_back(r.slot, b);
        }
      }
    }
  }
  uses_.Build(registers_.size(), use_pairs);
  defs_.Build(registers_.size(), def_pairs);
}

DataflowGraph::Adjacency DataflowGraph::ComputeDominators() {
  // Reverse postorder of a depth-first walk from the first block.
  const std::size_t n = order_.size();
  std::vector<int32_t> rpo(n, -1);
  std::vector<std::pair<int32_t, int32_t>> stack = {{0, 0}};
  std::vector<int32_t> postorder;
  postorder.reserve(n);
  rpo[0] = 0;
  while (!stack.empty()) {
    auto& [block, next] = stack.back();
    if (static_cast<std::size_t>(next) < successor_index_.size(block)) {
      const int32_t successor = successor_index_.begin(block)[next++];
      if (rpo[successor] < 0) {
        rpo[successor] = 0;
        stack.emplace_back(successor, 0);
      }
    } else {
      postorder.push_back(block);
      stack.pop_back();
    }
  }
  PTX_ASSERT_MSG(postorder.size() == n, "Not every block of " << kernel_->GetName() << " is reached");
  for (std::size_t k = 0; k < n; ++k) rpo[postorder[k]] = static_cast<int32_t>(n - 1 - k);

  // The iterative method over reverse postorder: a block's dominator is
  // the nearest common dominator of its processed predecessors.  The
  // nodes each meeting climbs are marked for the block being done: a climb
  // that reaches a marked node has reached a descendant of the candidate,
  // so a join of many predecessors costs the nodes below its dominator
  // once, not once per predecessor.
  idom_.assign(n, -1);
  idom_[0] = 0;
  std::vector<int32_t> climbed(n, -1);
  int32_t stamp = 0;
  auto meet = [&](int32_t a, int32_t candidate) {
    while (a != candidate) {
      while (rpo[a] > rpo[candidate]) {
        if (climbed[a] == stamp) return candidate;
        climbed[a] = stamp;
        a = idom_[a];
      }
      while (rpo[candidate] > rpo[a]) candidate = idom_[candidate];
    }
    return candidate;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (auto block = postorder.rbegin(); block != postorder.rend(); ++block) {
      if (*block == 0) continue;
      ++stamp;
      int32_t dominator = -1;
      for (const int32_t* p = predecessor_index_.begin(*block); p != predecessor_index_.end(*block); ++p) {
        if (idom_[*p] < 0) continue;
        dominator = dominator < 0 ? *p : meet(*p, dominator);
      }
      if (idom_[*block] != dominator) {
        idom_[*block] = dominator;
        changed = true;
      }
    }
  }

  std::vector<std::pair<int32_t, int32_t>> pairs;
  pairs.reserve(n);
  for (std::size_t b = 1; b < n; ++b) pairs.emplace_back(idom_[b], static_cast<int32_t>(b));
  children_.Build(n, pairs);

  // A join is in the frontier of every block from each predecessor up to,
  // not including, the join's dominator.
  pairs.clear();
  std::vector<int32_t> last(n, -1);
  for (std::size_t j = 0; j < n; ++j) {
    if (predecessor_index_.size(j) < 2) continue;
    for (const int32_t* p = predecessor_index_.begin(j); p != predecessor_index_.end(j); ++p) {
      for (int32_t runner = *p; runner != idom_[j]; runner = idom_[runner]) {
        if (last[runner] == static_cast<int32_t>(j)) break;
        last[runner] = static_cast<int32_t>(j);
        pairs.emplace_back(runner, static_cast<int32_t>(j));
      }
    }
  }
  Adjacency frontier(&arena_);
  frontier.Build(n, pairs);
  return frontier;
}

void DataflowGraph::ComputeLiveness(const Adjacency* frontier, Adjacency* alive_in, Adjacency* alive_out) {
  // Register by register: alive where a read is reached from the block's
  // start without a write, walking back over predecessors from the blocks
  // that read it first; then phis on the iterated frontier of its writes
  // wherever it is alive.  Blocks are marked with the slot being done (a
  // block joins the walk once per slot), so the lists come out by block
  // with ascending slots.
  const std::size_t n = order_.size();
  std::vector<int32_t> in_mark(n, -1);
  std::vector<int32_t> out_mark(n, -1);
  std::vector<int32_t> writes(n, -1);
  std::vector<int32_t> has_phi(n, -1);
  std::vector<int32_t> work(n);
  std::vector<std::pair<int32_t, int32_t>> in_pairs;
  std::vector<std::pair<int32_t, int32_t>> out_pairs;
  std::vector<std::pair<int32_t, int32_t>> phi_pairs;
  if (frontier != nullptr) entry_alive_.clear();
  for (int32_t slot = 0; slot < static_cast<int32_t>(registers_.size()); ++slot) {
    for (const int32_t* d = defs_.begin(slot); d != defs_.end(slot); ++d) writes[*d] = slot;
    std::size_t top = 0;
    for (const int32_t* u = uses_.begin(slot); u != uses_.end(slot); ++u) {
      in_mark[*u] = slot;
      work[top++] = *u;
    }
    while (top != 0) {
      const int32_t block = work[--top];
      if (alive_in != nullptr) in_pairs.emplace_back(block, slot);
      for (const int32_t* p = predecessor_index_.begin(block); p != predecessor_index_.end(block); ++p) {
        if (alive_out != nullptr && out_mark[*p] != slot) {
          out_mark[*p] = slot;
          out_pairs.emplace_back(*p, slot);
        }
        if (writes[*p] != slot && in_mark[*p] != slot) {
          in_mark[*p] = slot;
          work[top++] = *p;
        }
      }
    }
    if (frontier == nullptr) continue;
    if (in_mark[0] == slot) entry_alive_.push_back(slot);
    for (const int32_t* d = defs_.begin(slot); d != defs_.end(slot); ++d) work[top++] = *d;
    while (top != 0) {
      const int32_t block = work[--top];
      for (const int32_t* j = frontier->begin(block); j != frontier->end(block); ++j) {
        if (has_phi[*j] == slot) continue;
        has_phi[*j] = slot;
        // A phi where the register is dead is not placed, and is no write.
        if (in_mark[*j] != slot) continue;
        phi_pairs.emplace_back(*j, slot);
        if (writes[*j] != slot) work[top++] = *j;
      }
    }
  }
  if (frontier != nullptr) phi_placement_.Build(n, phi_pairs);
  if (alive_in != nullptr) alive_in->Build(n, in_pairs);
  if (alive_out != nullptr) alive_out->Build(n, out_pairs);
}

void DataflowGraph::ConvertToSSAType(SsaType type) {
  ToNone();
  if (type != None) ToSsa();
  ssa_type_ = type;
}

void DataflowGraph::ToNone() {
  // A graph that was never converted is in the None form already.
  if (ssa_type_ == None) return;
  RestoreNumbers();
  for (Block& block : blocks_) {
    block.phis_.clear();
    block.phi_slots_.clear();
  }
  alive_sets_made_ = false;
  ssa_type_ = None;
}

template <typename Visit>
void DataflowGraph::WalkDominatorTree(Visit visit) {
  current_.assign(registers_.size(), -1);
  written_by_.assign(registers_.size(), -1);
  // A block saves each slot it writes once: at most one entry per write
  // list entry and phi, reserved so the list never moves.
  std::size_t phis = 0;
  for (iterator block : order_) phis += block->phi_slots_.size();
  overwritten_.clear();
  overwritten_.reserve(defs_.items.size() + phis);
  // Block positions; a marker entry (-2 - saved) restores what the
  // subtree overwrote.
  std::vector<int32_t> stack = {0};
  while (!stack.empty()) {
    const int32_t entry = stack.back();
    stack.pop_back();
    if (entry < 0) {
      const std::size_t saved = static_cast<std::size_t>(-2 - entry);
      while (overwritten_.size() > saved) {
        current_[overwritten_.back().first] = overwritten_.back().second;
        overwritten_.pop_back();
      }
      continue;
    }
    stack.push_back(-2 - static_cast<int32_t>(overwritten_.size()));
    visit(*order_[entry]);
    for (const int32_t* child = children_.end(entry); child != children_.begin(entry);) stack.push_back(*--child);
  }
  Forget(current_);
  Forget(written_by_);
  Forget(overwritten_);
}

void DataflowGraph::ToSsa() {
  if (order_.empty()) return;
  // The phis, their inputs still to be numbered: in the first block one
  // for every register alive on entry, fed by the register initializer; at
  // the joins those placed by the analysis, one input per control transfer.
  for (iterator block : order_) {
    if (block->released_) continue;
    const std::size_t b = static_cast<std::size_t>(block->index_);
    const bool first = b == 0;
    if (first) {
      block->phi_slots_ = entry_alive_;
    } else {
      block->phi_slots_.assign(phi_placement_.begin(b), phi_placement_.end(b));
    }
    block->phis_.clear();
    block->phis_.reserve(block->phi_slots_.size());
    for (int32_t slot : block->phi_slots_) {
      const Register& original = registers_[static_cast<std::size_t>(slot)];
      const Register value(-1, original.name, original.type);
      block->phis_.emplace_back(value, RegisterArray(first ? 1 : static_cast<std::size_t>(input_count_[b]), value));
    }
  }
  // Renaming walks the dominator tree: a block sees the values its
  // dominators leave, which are those reaching it where no phi merges.
  next_ssa_id_ = 0;
  WalkDominatorTree([](Block& block) { block.Compute(block.index_ == 0); });
  alive_sets_made_ = false;
  PTX_LOG_DEBUG("Single-assignment form of " << kernel_->GetName() << ":\n" << ToString());
}

void DataflowGraph::MakeAliveSets() {
  if (alive_sets_made_ || order_.empty()) return;
  PTX_ASSERT_MSG(!released_any_,
                 "The alive sets of " << kernel_->GetName() << " are asked for after blocks were released");
  Adjacency in(&arena_);
  Adjacency out(&arena_);
  ComputeLiveness(nullptr, &in, &out);
  // The value of each alive register: in the None form its own number, in
  // the single-assignment forms the one the renaming walk gave it.
  std::vector<RegisterId> in_values(in.items.size());
  std::vector<RegisterId> out_values(out.items.size());
  if (ssa_type_ == None) {
    for (std::size_t k = 0; k < in.items.size(); ++k) in_values[k] = registers_[in.items[k]].id;
    for (std::size_t k = 0; k < out.items.size(); ++k) out_values[k] = registers_[out.items[k]].id;
  } else {
    WalkDominatorTree([&](Block& block) {
      const int32_t b = block.index_;
      for (std::size_t k = 0; k < block.phis_.size(); ++k) SetCurrent(b, block.phi_slots_[k], block.phis_[k].d.id);
      for (int32_t k = in.first[b]; k < in.first[b + 1]; ++k) in_values[k] = CurrentValue(in.items[k], block);
      for (const Instruction& instruction : block.instructions_) {
        for (const RegisterPointer& r : instruction.d) SetCurrent(b, r.slot, *r.pointer);
      }
      for (int32_t k = out.first[b]; k < out.first[b + 1]; ++k) out_values[k] = CurrentValue(out.items[k], block);
    });
  }
  for (Block& block : blocks_) {
    const int32_t b = block.index_;
    block.alive_in_.clear();
    block.alive_out_.clear();
    for (int32_t k = in.first[b]; k < in.first[b + 1]; ++k) {
      const Register& r = registers_[in.items[k]];
      block.alive_in_.emplace(in_values[k], r.name, r.type);
    }
    for (int32_t k = out.first[b]; k < out.first[b + 1]; ++k) {
      const Register& r = registers_[out.items[k]];
      block.alive_out_.emplace(out_values[k], r.name, r.type);
    }
  }
  alive_sets_made_ = true;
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
