// Control-flow graph of one kernel: basic blocks joined by typed edges, with
// an empty entry and exit block that exist from construction on.
#ifndef QXPTXAS_SRC_CODEGEN_TRANSFORMS_CTRL_FLOW_GRAPH_H_
#define QXPTXAS_SRC_CODEGEN_TRANSFORMS_CTRL_FLOW_GRAPH_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <memory_resource>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "qxptxas/src/codegen/transforms/graph_arena.h"
#include "qxptxas/src/parser/instruction.h"

namespace parser {

class CtrlFlowGraph;
class PTXKernel;

// Deletes an instruction that its block owns and leaves one it borrows.
class InstructionRelease {
 public:
  InstructionRelease() = default;
  // An owning pointer made from a plain unique_ptr keeps owning.
  InstructionRelease(std::default_delete<Instruction>) {}  // NOLINT: implicit on purpose
  explicit InstructionRelease(bool owned) : owned_(owned) {}
  void operator()(Instruction* instruction) const {
    if (owned_) delete instruction;
  }
  bool Owns() const { return owned_; }

 private:
  bool owned_ = true;
};

class BasicBlock {
 public:
  class Edge;
  // Instructions handed in to be cloned, or to be borrowed.
  using InstructionList = std::list<Instruction*>;
  using InstructionPointer = std::unique_ptr<Instruction, InstructionRelease>;
  // A graph's blocks, edges, instruction lists and adjacency arrays live in
  // the graph's arena, given back at once when the graph is cleared.
  using OwnedInstructions = std::pmr::vector<InstructionPointer>;
  enum Ownership : uint8_t { Clones, Borrows };
  using BlockList = std::pmr::list<BasicBlock>;
  using iterator = BlockList::iterator;
  using const_iterator = BlockList::const_iterator;

  class Edge {
   public:
    enum Type : uint32_t { Branch = 0, FallThrough = 1, Invalid = 2 };
    Edge(iterator head, iterator tail, Type type) : head(head), tail(tail), type(type) {}

    iterator head;  // source block
    iterator tail;  // target block
    Type type;
  };

  using EdgeList = std::pmr::list<Edge>;
  using edge_iterator = EdgeList::iterator;
  using const_edge_iterator = EdgeList::const_iterator;
  using BlockPointerArray = std::pmr::vector<iterator>;
  using EdgePointerArray = std::pmr::vector<edge_iterator>;

  // GraphViz attribute lists for blocks and edges.
  class DotFormatter {
   public:
    DotFormatter() = default;
    virtual ~DotFormatter() = default;
    virtual std::string EntryLabel(const BasicBlock* block) const;
    virtual std::string ExitLabel(const BasicBlock* block) const;
    virtual std::string ToString(const BasicBlock* block) const;
    virtual std::string ToString(const Edge* edge) const;

   protected:
    static std::string ToGraphVizLabel(const std::string& text);
  };

  // Clones every given instruction; the given ones stay with the caller.
  BasicBlock(CtrlFlowGraph* cfg, int id, const InstructionList& instructions = InstructionList());
  // With Borrows, the block holds the given instructions themselves, which
  // must outlive it; it changes them only as a graph changes its own (the
  // data-flow graph's renumbering, undone when it lets go), and removing
  // one from the block leaves it to its owner.
  BasicBlock(CtrlFlowGraph* cfg, int id, const InstructionList& instructions, Ownership ownership);
  BasicBlock(int id, const InstructionList& instructions = InstructionList());
  // The block owns its instructions: it moves, and is copied only by
  // cloning them (Instructions, then the constructor).
  BasicBlock(const BasicBlock& other) = delete;
  BasicBlock(BasicBlock&& other) = default;
  // Moves `other` into storage from `memory`.
  BasicBlock(BasicBlock&& other, std::pmr::memory_resource* memory);
  BasicBlock& operator=(const BasicBlock& other) = delete;
  BasicBlock& operator=(BasicBlock&& other) = default;
  // A graph's blocks are cleared through Clear first, so that the
  // graph's instruction user lets go before the instructions go.
  ~BasicBlock() = default;

  // Deletes the block's instructions; adjacency is untouched.
  void Clear();
  // The block's instructions, still owned by it.
  InstructionList Instructions() const;
  bool HasFallthroughEdge() const;
  edge_iterator GetFallthroughEdge() const;
  edge_iterator GetEdge(iterator block) const;
  // "BB_<kernel id>_<block id>"; only for a block that belongs to a graph.
  std::string GetLabel() const;

  int id;
  OwnedInstructions instructions;
  BlockPointerArray successors;
  BlockPointerArray predecessors;
  EdgePointerArray in_edges;   // edges whose tail is this block
  EdgePointerArray out_edges;  // edges whose head is this block
  CtrlFlowGraph* cfg;
};

// Block handles hash by block id.
struct BlockIteratorHash {
  std::size_t operator()(BasicBlock::const_iterator block) const {
    return static_cast<std::size_t>(static_cast<unsigned int>(block->id));
  }
  std::size_t operator()(BasicBlock::iterator block) const {
    return static_cast<std::size_t>(static_cast<unsigned int>(block->id));
  }
};

class CtrlFlowGraph {
 public:
  using BasicBlock = parser::BasicBlock;
  using Edge = BasicBlock::Edge;
  using BlockList = BasicBlock::BlockList;
  using EdgeList = BasicBlock::EdgeList;
  using BlockPointerArray = BasicBlock::BlockPointerArray;
  using iterator = BasicBlock::iterator;
  using const_iterator = BasicBlock::const_iterator;
  using edge_iterator = BasicBlock::edge_iterator;
  using const_edge_iterator = BasicBlock::const_edge_iterator;
  using BlockMap = std::unordered_map<const_iterator, int, BlockIteratorHash>;

  // Something that changes the graph's instructions in place (the data-flow
  // graph renumbers their registers).  There is at most one at a time: a new
  // user first makes the previous one let go.  Before the graph deletes any
  // of its instructions it tells the user to undo its changes and let go.
  class InstructionUser {
   public:
    virtual void ReleaseInstructions() = 0;

   protected:
    ~InstructionUser() = default;
  };

  explicit CtrlFlowGraph(PTXKernel* kernel = nullptr);
  CtrlFlowGraph(const CtrlFlowGraph& other) = delete;
  ~CtrlFlowGraph();

  void SetInstructionUser(InstructionUser* user);
  // Forgets `user` if it is the current one.
  void RemoveInstructionUser(InstructionUser* user);
  // Tells the current user, if any, to let go of the instructions.
  void ReleaseInstructionUser();

  // Deep copy: every block and edge is re-created; the kernel stays this
  // graph's own, and new ids continue above the highest copied id.
  CtrlFlowGraph& operator=(const CtrlFlowGraph& other);

  int NewId();
  bool Empty() const { return blocks_.empty(); }
  static std::string ToString(Edge::Type type);

  iterator GetEntryBlock() { return entry_; }
  iterator GetExitBlock() { return exit_; }
  const_iterator GetEntryBlock() const { return entry_; }
  const_iterator GetExitBlock() const { return exit_; }

  iterator begin() { return blocks_.begin(); }
  iterator end() { return blocks_.end(); }
  const_iterator begin() const { return blocks_.begin(); }
  const_iterator end() const { return blocks_.end(); }
  const_iterator cbegin() const { return blocks_.cbegin(); }
  const_iterator cend() const { return blocks_.cend(); }
  edge_iterator edges_begin() { return edges_.begin(); }
  edge_iterator edges_end() { return edges_.end(); }
  const_edge_iterator edges_begin() const { return edges_.begin(); }
  const_edge_iterator edges_end() const { return edges_.end(); }
  const_edge_iterator edges_cbegin() const { return edges_.cbegin(); }
  const_edge_iterator edges_cend() const { return edges_.cend(); }
  std::size_t size() const { return blocks_.size(); }

  iterator InsertBlock(BasicBlock&& block);
  edge_iterator InsertEdge(const Edge& edge);
  void RemoveEdge(edge_iterator edge);
  void DisconnectBlock(iterator block);
  // Refuses the entry and exit blocks (they stay referenced by the graph).
  iterator RemoveBlock(iterator block);
  void Clear();

  // Every block once, starting at the entry block, with each chain of
  // fall-through edges entered at its first block and listed unbroken.
  BlockPointerArray ExecutableSequence();

  std::ostream& Write(std::ostream& out) const;

  PTXKernel* GetKernel() const { return kernel; }
  // The arena of the graph's blocks and edges.
  std::pmr::memory_resource* Memory() { return &arena_; }
  // Makes room for about this many more blocks, edges and instructions in
  // one piece of memory.
  void Reserve(std::size_t blocks, std::size_t edges, std::size_t instructions);

  PTXKernel* kernel;

 protected:
  std::ostream& Write(std::ostream& out, BasicBlock::DotFormatter& formatter) const;

 private:
  transforms::GraphArena arena_;
  BlockList blocks_;
  EdgeList edges_;
  iterator entry_;
  iterator exit_;
  int next_id_;
  InstructionUser* instruction_user_ = nullptr;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_CODEGEN_TRANSFORMS_CTRL_FLOW_GRAPH_H_
