// Control-flow graph: blocks, typed edges, deep copy, executable order and
// GraphViz output.
#include "qxptxas/src/codegen/transforms/ctrl_flow_graph.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_kernel.h"
#include "qxptxas/src/utils.h"

namespace parser {

namespace {

// Erases only the first match and does nothing when there is none. One match is the right amount
// for successors and predecessors, where two edges between the same blocks leave two equal
// entries.
template <typename Array, typename Value>
void EraseFirst(Array& array, const Value& value) {
  auto found = std::find(array.begin(), array.end(), value);
  if (found != array.end()) array.erase(found);
}

// Where the lists of a block of `cfg` live: the graph's arena, or the
// general heap for a block of no graph.
std::pmr::memory_resource* MemoryOf(CtrlFlowGraph* cfg) {
  return cfg != nullptr ? cfg->Memory() : std::pmr::get_default_resource();
}

}  // namespace

// Without an ownership argument the block clones what it is given, so the caller's instructions
// stay the caller's.
BasicBlock::BasicBlock(CtrlFlowGraph* cfg, int id, const InstructionList& instructions)
    : BasicBlock(cfg, id, instructions, Clones) {}

BasicBlock::BasicBlock(CtrlFlowGraph* cfg, int id, const InstructionList& instructions, Ownership ownership)
    : id(id),
      instructions(MemoryOf(cfg)),
      successors(MemoryOf(cfg)),
      predecessors(MemoryOf(cfg)),
      in_edges(MemoryOf(cfg)),
      out_edges(MemoryOf(cfg)),
      cfg(cfg) {
  // Reserved to the exact count, so the array is allocated once and never grows while it is
  // filled.
  this->instructions.reserve(instructions.size());
  for (Instruction* instruction : instructions) {
    if (ownership == Borrows) {
      // The very pointer given goes in, not a copy, so the instruction must stay alive for as long
      // as the block uses it.
      this->instructions.emplace_back(instruction, InstructionRelease(false));
    } else {
      this->instructions.emplace_back(instruction->Clone(true));
    }
  }
}

// A block made this way belongs to no graph: its label uses 0 for the kernel, until InsertBlock
// moves its lists into a graph's arena and sets cfg.
BasicBlock::BasicBlock(int id, const InstructionList& instructions)
    : BasicBlock(nullptr, id, instructions) {}

// A pmr container takes over the other's storage only when both use equal memory resources;
// otherwise the elements are moved one by one into `memory`. A block made for the graph it joins
// therefore moves cheaply.
BasicBlock::BasicBlock(BasicBlock&& other, std::pmr::memory_resource* memory)
    : id(other.id),
      instructions(std::move(other.instructions), memory),
      successors(std::move(other.successors), memory),
      predecessors(std::move(other.predecessors), memory),
      in_edges(std::move(other.in_edges), memory),
      out_edges(std::move(other.out_edges), memory),
      cfg(other.cfg) {}

void BasicBlock::Clear() {
  // The graph's instruction user has to let go before the instructions are dropped, or it would be
  // left holding pointers to them. An empty block has nothing to let go of, so the user stays
  // registered.
  if (cfg != nullptr && !instructions.empty()) cfg->ReleaseInstructionUser();
  instructions.clear();
}

// The pointers in the list are still the block's: they are good only while the block keeps its
// instructions.
BasicBlock::InstructionList BasicBlock::Instructions() const {
  InstructionList list;
  for (const InstructionPointer& instruction : instructions) list.push_back(instruction.get());
  return list;
}

bool BasicBlock::HasFallthroughEdge() const {
  for (edge_iterator edge : out_edges) {
    if (edge->type == Edge::FallThrough) return true;
  }
  return false;
}

// Having no such edge is a failure here, not an empty result, so callers ask HasFallthroughEdge
// first.
BasicBlock::edge_iterator BasicBlock::GetFallthroughEdge() const {
  for (edge_iterator edge : out_edges) {
    if (edge->type == Edge::FallThrough) return edge;
  }
  PTX_FAIL("No fallthrough edge in block " << GetLabel());
}

// Returns the first match in out_edges, whatever its type: if a branch and a fall-through both
// lead to `block`, the one inserted earlier is found.
BasicBlock::edge_iterator BasicBlock::GetEdge(iterator block) const {
  for (edge_iterator edge : out_edges) {
    if (edge->tail == block) return edge;
  }
  PTX_FAIL("No edge from " << GetLabel() << " to " << block->GetLabel());
}

// Kernel 3 and block 12 give "BB_3_12". The label is unique only as long as the block ids are.
std::string BasicBlock::GetLabel() const {
  const int kernel_id = cfg != nullptr && cfg->kernel != nullptr ? cfg->kernel->GetId() : 0;
  // Written in place: every block of a big kernel asks for its label.
  constexpr int kDigits = 11;  // of an int, with its sign
  // The longest int, -2147483648, takes 11 characters, so the buffer is 3 + 11 + 1 + 11 = 26
  // bytes. There is no room for a terminator and none is needed, since the string is built from
  // the range up to `end`.
  char text[3 + kDigits + 1 + kDigits];
  char* end = std::copy_n("BB_", 3, text);
  end = std::to_chars(end, end + kDigits, kernel_id).ptr;
  *end++ = '_';
  end = std::to_chars(end, end + kDigits, id).ptr;
  return std::string(text, end);
}

// Braces and bars lay out the fields of a GraphViz record label, so those in the text are swapped
// for look-alikes: "{a|b}" becomes "[a/b]".
std::string BasicBlock::DotFormatter::ToGraphVizLabel(const std::string& text) {
  std::string label = text;
  for (char& c : label) {
    if (c == '{') c = '[';
    else if (c == '}') c = ']';
    else if (c == '|') c = '/';
  }
  return label;
}

std::string BasicBlock::DotFormatter::EntryLabel(const BasicBlock* block) const {
  return "[shape=Mdiamond,label=\"" + block->GetLabel() + "\"]";
}

std::string BasicBlock::DotFormatter::ExitLabel(const BasicBlock* block) const {
  return "[shape=Msquare,label=\"" + block->GetLabel() + "\"]";
}

std::string BasicBlock::DotFormatter::ToString(const BasicBlock* block) const {
  // The outer braces and the " | " separators are added after the texts have been through
  // ToGraphVizLabel, so they keep their meaning as record layout.
  std::string text = "[shape=record,label=\"{" + ToGraphVizLabel(block->GetLabel());
  for (const InstructionPointer& instruction : block->instructions) {
    text += " | " + ToGraphVizLabel(instruction->ToString());
  }
  return text + "}\"]";
}

std::string BasicBlock::DotFormatter::ToString(const Edge* edge) const {
  return edge->type == Edge::Branch ? "[color=blue]" : "";
}

// The entry and exit take ids 0 and 1, which is why NewId starts at 2.
CtrlFlowGraph::CtrlFlowGraph(PTXKernel* kernel)
    : kernel(kernel), blocks_(&arena_), edges_(&arena_), next_id_(2) {
  entry_ = blocks_.insert(blocks_.end(), BasicBlock(this, 0));
  exit_ = blocks_.insert(blocks_.end(), BasicBlock(this, 1));
}

// The blocks are cleared while the graph's members are still alive, because BasicBlock::Clear
// calls back into the graph.
CtrlFlowGraph::~CtrlFlowGraph() {
  for (BasicBlock& block : blocks_) block.Clear();
}

int CtrlFlowGraph::NewId() { return next_id_++; }

// A user that is displaced is told to release its instructions first; setting the same user again
// does nothing.
void CtrlFlowGraph::SetInstructionUser(InstructionUser* user) {
  if (instruction_user_ == user) return;
  ReleaseInstructionUser();
  instruction_user_ = user;
}

// Forgets the user without calling it. A user that has already been displaced changes nothing
// here, so it cannot unregister its successor.
void CtrlFlowGraph::RemoveInstructionUser(InstructionUser* user) {
  if (instruction_user_ == user) instruction_user_ = nullptr;
}

void CtrlFlowGraph::ReleaseInstructionUser() {
  InstructionUser* user = instruction_user_;
  // Cleared before the call, so a user is told once per registration, and a call that comes back
  // here finds no user.
  instruction_user_ = nullptr;
  if (user != nullptr) user->ReleaseInstructions();
}

std::string CtrlFlowGraph::ToString(Edge::Type type) {
  switch (type) {
    case Edge::Branch: return "branch";
    case Edge::FallThrough: return "fallthrough";
    default: return "Invalid";
  }
}

void CtrlFlowGraph::Reserve(std::size_t blocks, std::size_t edges, std::size_t instructions) {
  // A list node is its value and two links; an adjacency entry takes about
  // twice its size while its array grows, and every edge has four.
  constexpr std::size_t kNode = 2 * sizeof(void*);
  // With 8-byte pointers an edge counts as its own size plus 16 bytes of links and 4 * 2 * 8 = 64
  // bytes of adjacency entries. Instructions get no allowance for growth, as the block constructor
  // reserves their exact number.
  arena_.Reserve(blocks * (sizeof(BasicBlock) + kNode) + edges * (sizeof(Edge) + kNode + 4 * 2 * sizeof(void*)) +
                 instructions * sizeof(BasicBlock::InstructionPointer));
}

CtrlFlowGraph::iterator CtrlFlowGraph::InsertBlock(BasicBlock&& block) {
  // The block's lists move into this graph's arena (they are in it already
  // when the block was made for this graph).
  iterator inserted = blocks_.emplace(blocks_.end(), std::move(block), &arena_);
  // Needed for a block made without a graph: its label and its Clear go through cfg.
  inserted->cfg = this;
  PTX_LOG_DEBUG("Inserting block '" << inserted->GetLabel() << "' (" << inserted->id << ")");
  return inserted;
}

// An edge is recorded in edges_ and in four lists of its two blocks, which RemoveEdge must undo
// together. Duplicates are not looked for: inserting an equal edge twice gives two edges.
CtrlFlowGraph::edge_iterator CtrlFlowGraph::InsertEdge(const Edge& edge) {
  PTX_LOG_DEBUG("Created " << ToString(edge.type) << " edge from " << edge.head->GetLabel()
                           << " -> " << edge.tail->GetLabel());
  edge_iterator inserted = edges_.insert(edges_.end(), edge);
  inserted->head->out_edges.push_back(inserted);
  inserted->tail->in_edges.push_back(inserted);
  inserted->head->successors.push_back(inserted->tail);
  inserted->tail->predecessors.push_back(inserted->head);
  return inserted;
}

// The iterator is taken by value because DisconnectBlock passes the front of a list that is erased
// from here.
void CtrlFlowGraph::RemoveEdge(edge_iterator edge) {
  PTX_LOG_DEBUG("Removed " << ToString(edge->type) << " edge from " << edge->head->GetLabel()
                           << " -> " << edge->tail->GetLabel());
  EraseFirst(edge->head->out_edges, edge);
  EraseFirst(edge->tail->in_edges, edge);
  EraseFirst(edge->head->successors, edge->tail);
  EraseFirst(edge->tail->predecessors, edge->head);
  // Comes last, since the lines above still read the edge's head and tail through the iterator.
  edges_.erase(edge);
}

// Each RemoveEdge shortens the list being drained, so the loops end. An edge from the block to
// itself is in both lists and is gone after the first loop.
void CtrlFlowGraph::DisconnectBlock(iterator block) {
  while (!block->in_edges.empty()) RemoveEdge(block->in_edges.front());
  while (!block->out_edges.empty()) RemoveEdge(block->out_edges.front());
}

// Returns the iterator after the removed block, so a caller can go on walking the list.
CtrlFlowGraph::iterator CtrlFlowGraph::RemoveBlock(iterator block) {
  PTX_ASSERT_MSG(block != entry_ && block != exit_,
                 "The entry and exit blocks of a graph cannot be removed");
  // The neighbours' lists hold iterators to this block, which erasing it would leave dangling.
  DisconnectBlock(block);
  block->Clear();
  return blocks_.erase(block);
}

void CtrlFlowGraph::Clear() {
  for (BasicBlock& block : blocks_) block.Clear();
  blocks_.clear();
  edges_.clear();
  // The nodes of both lists live in the arena, so they must be emptied before its memory is
  // released. Iterators held from before are invalid afterwards, those to the entry and exit
  // included.
  arena_.Release();
  entry_ = InsertBlock(BasicBlock(this, 0));
  exit_ = InsertBlock(BasicBlock(this, 1));
  next_id_ = 2;
}

// Copies blocks and edges but leaves `kernel` alone, so the copied blocks' labels carry this
// graph's kernel id.
CtrlFlowGraph& CtrlFlowGraph::operator=(const CtrlFlowGraph& other) {
  if (this == &other) return *this;
  PTX_LOG_DEBUG("Copying cfg " << static_cast<const void*>(&other) << " to "
                               << static_cast<const void*>(this));
  Clear();
  entry_->id = other.entry_->id;
  exit_->id = other.exit_->id;
  // Tracked because a block may have been made with an id that NewId never gave: with next_id_ at
  // 5 and a block 9, the copy goes on at 10.
  int highest = std::max(entry_->id, exit_->id);
  // Leads from each block of `other` to its copy, as the edges of `other` name their ends by
  // iterators into its own list.
  std::unordered_map<const_iterator, iterator, BlockIteratorHash> map;
  for (const_iterator block = other.blocks_.begin(); block != other.blocks_.end(); ++block) {
    if (block == const_iterator(other.entry_)) {
      map[block] = entry_;
    } else if (block == const_iterator(other.exit_)) {
      map[block] = exit_;
    } else {
      // This constructor clones, so the two graphs share no instructions.
      map[block] = InsertBlock(BasicBlock(this, block->id, block->Instructions()));
      highest = std::max(highest, block->id);
    }
  }
  PTX_LOG_DEBUG("Edges:");
  for (const Edge& edge : other.edges_) {
    PTX_LOG_DEBUG("\n  " << edge.head->GetLabel() << " -> " << edge.tail->GetLabel() << " ["
                         << static_cast<int>(edge.type) << "]");
    InsertEdge(Edge(map.at(edge.head), map.at(edge.tail), edge.type));
    PTX_LOG_DEBUG("");
  }
  // Later blocks must not repeat a copied id (block labels are built from ids).
  next_id_ = std::max(other.next_id_, highest + 1);
  return *this;
}

// Orders all blocks so that each fall-through successor directly follows its block. From the entry
// it follows fall-through edges; where a chain ends, it restarts at a block not yet placed. If the
// entry only branches to B4 and B3 falls through to B4, the candidate B4 is rewound to B3, giving
// entry, B3, B4.
CtrlFlowGraph::BlockPointerArray CtrlFlowGraph::ExecutableSequence() {
  std::unordered_set<iterator, BlockIteratorHash> unscheduled;
  for (iterator block = blocks_.begin(); block != blocks_.end(); ++block) {
    unscheduled.insert(block);
  }
  PTX_LOG_DEBUG("Getting executable sequence.");
  BlockPointerArray sequence;
  sequence.push_back(entry_);
  unscheduled.erase(entry_);
  PTX_LOG_DEBUG(" added " << entry_->GetLabel());
  while (!unscheduled.empty()) {
    const std::size_t before = unscheduled.size();
    iterator last = sequence.back();
    if (last->HasFallthroughEdge()) {
      edge_iterator edge = last->GetFallthroughEdge();
      if (unscheduled.count(edge->tail) != 0) {
        sequence.push_back(edge->tail);
        unscheduled.erase(edge->tail);
      }
    } else {
      // Any unplaced block will do when no branch target is left; which one depends on the hash
      // order. Among several unplaced targets the last out edge wins.
      iterator candidate = *unscheduled.begin();
      for (edge_iterator edge : last->out_edges) {
        if (unscheduled.count(edge->tail) != 0) candidate = edge->tail;
      }
      PTX_LOG_DEBUG("  restarting at " << candidate->GetLabel());
      // Rewind to the first block of the fall-through chain that holds the
      // candidate; a chain that loops back never reaches a first block.
      std::size_t steps = 0;
      while (true) {
        auto edge = candidate->in_edges.begin();
        while (edge != candidate->in_edges.end() && (*edge)->type != Edge::FallThrough) ++edge;
        if (edge == candidate->in_edges.end()) break;
        // A predecessor that is already placed would have had its fall-through successor put right
        // after it, so finding one here means it has more than one.
        PTX_ASSERT_MSG(unscheduled.count((*edge)->head) != 0,
                       (*edge)->head->GetLabel() << " has multiple fallthrough branches.");
        PTX_ASSERT_MSG(++steps <= blocks_.size(),
                       candidate->GetLabel() << " is on a cycle of fallthrough edges.");
        candidate = (*edge)->head;
        PTX_LOG_DEBUG("   rewinding to " << candidate->GetLabel());
      }
      sequence.push_back(candidate);
      unscheduled.erase(candidate);
    }
    PTX_LOG_DEBUG(" added " << sequence.back()->GetLabel());
    // A fall-through successor that is already scheduled while blocks remain
    // means the fall-through edges break the graph's conditions.
    PTX_ASSERT_MSG(unscheduled.size() < before,
                   "No progress after " << sequence.back()->GetLabel()
                                        << ": its fallthrough successor is already placed.");
  }
  return sequence;
}

std::ostream& CtrlFlowGraph::Write(std::ostream& out) const {
  BasicBlock::DotFormatter formatter;
  return Write(out, formatter);
}

std::ostream& CtrlFlowGraph::Write(std::ostream& out, BasicBlock::DotFormatter& formatter) const {
  // Nodes are named by these numbers rather than by block ids, which appear only in the labels.
  // The counter also advances over the entry and exit, so numbers can be skipped but never repeat.
  BlockMap numbers;
  out << "digraph {\n";
  out << "  // basic blocks\n\n";
  out << "  bb_0 " << formatter.EntryLabel(&*entry_) << ";\n";
  out << "  bb_1 " << formatter.ExitLabel(&*exit_) << ";\n";
  numbers[entry_] = 0;
  numbers[exit_] = 1;
  int counter = 2;
  for (const_iterator block = blocks_.begin(); block != blocks_.end(); ++block, ++counter) {
    if (block == const_iterator(entry_) || block == const_iterator(exit_)) continue;
    numbers[block] = counter;
    out << "  bb_" << counter << " " << formatter.ToString(&*block) << ";\n";
  }
  out << "\n\n  // edges\n\n";
  // Runs after all blocks are numbered, since at() throws for a block that is not in the map.
  for (const Edge& edge : edges_) {
    out << "  bb_" << numbers.at(edge.head) << " -> bb_" << numbers.at(edge.tail) << " "
        << formatter.ToString(&edge) << ";\n";
  }
  out << "}\n";
  return out;
}

}  // namespace parser
