// Data-flow view of one kernel in single-assignment form: the blocks the
// translator emits, with phis, register reads and writes, branch targets,
// fall-through successors and the registers alive at both ends.
#ifndef QXPTXAS_SRC_CODEGEN_TRANSFORMS_DATA_FLOW_GRAPH_H_
#define QXPTXAS_SRC_CODEGEN_TRANSFORMS_DATA_FLOW_GRAPH_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory_resource>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "qxptxas/src/codegen/transforms/analysis.h"
#include "qxptxas/src/codegen/transforms/ctrl_flow_graph.h"
#include "qxptxas/src/codegen/transforms/graph_arena.h"
#include "qxptxas/src/parser/instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"

namespace transforms {

// Computed by the analysis "DataflowGraphAnalysis".  Blocks are listed in
// emission order: first an Entry block without predecessors (the place where
// the kernel's code starts), then the reachable blocks of the control-flow
// graph in its executable sequence.  Unreachable blocks and the graph's exit
// block are not listed: a block that ends the function has no targets and no
// fall-through block.
class DataflowGraph : public Analysis, private parser::CtrlFlowGraph::InstructionUser {
 public:
  using Type = parser::PTXOperand::DataType;
  using RegisterId = int32_t;
  enum SsaType : uint32_t { None = 0, Default = 1, Minimal = 2 };

  class Block;
  // The graph's blocks and their edge sets live in the graph's arena,
  // given back at once when the graph is cleared.
  using BlockList = std::pmr::list<Block>;
  using iterator = BlockList::iterator;
  using const_iterator = BlockList::const_iterator;

  // A register number held inside an instruction operand, and the dense
  // slot of its original register, by which the graph keeps per-register
  // state (and the register's name) in flat arrays.
  class RegisterPointer {
   public:
    RegisterPointer(RegisterId* pointer, Type type, int32_t slot)
        : type(type), slot(slot), pointer(pointer) {}
    bool operator==(const RegisterPointer& other) const { return pointer == other.pointer; }

    Type type;
    int32_t slot;
    RegisterId* pointer;
  };

  // The register pointers of one instruction, in storage the graph owns.
  class RegisterPointerRange {
   public:
    RegisterPointerRange() = default;
    RegisterPointerRange(RegisterPointer* first, std::size_t count) : first_(first), count_(count) {}
    RegisterPointer* begin() const { return first_; }
    RegisterPointer* end() const { return first_ + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    RegisterPointer& operator[](std::size_t k) const { return first_[k]; }

   private:
    RegisterPointer* first_ = nullptr;
    std::size_t count_ = 0;
  };

  // One value.  `producer` is set on the incoming registers of a phi: the id
  // of the predecessor block the value arrives from (-1: none, the value
  // comes from the register-initializer block).  It tells apart equal values
  // that arrive on different paths; equality ignores it.
  class Register {
   public:
    Register(RegisterId id, const std::string& name, Type type, int producer = -1)
        : type(type), id(id), name(name), producer(producer) {}
    Register(const Register& other) = default;
    Register(Register&& other) = default;
    Register& operator=(const Register& other) = default;
    Register& operator=(Register&& other) = default;

    bool operator==(const Register& other) const {
      return id == other.id && type == other.type && name == other.name;
    }

    Type type;
    RegisterId id;
    std::string name;
    int producer = -1;
  };

  struct RegisterHash {
    std::size_t operator()(const Register& r) const {
      return static_cast<std::size_t>(static_cast<uint32_t>(r.id));
    }
  };
  struct BlockVectorHash {
    std::size_t operator()(const_iterator block) const;
    std::size_t operator()(iterator block) const;
  };

  using RegisterArray = std::vector<Register>;
  using RegisterPointerArray = std::vector<RegisterPointer>;
  using RegisterSet = std::unordered_set<Register, RegisterHash>;
  using BlockPointerSet = std::pmr::unordered_set<iterator, BlockVectorHash>;

  class Instruction {
   public:
    // A PTXInstruction of the control-flow graph, whose register numbers
    // this graph changes and restores.
    parser::Instruction* i;
    RegisterPointerRange d;  // registers written
    RegisterPointerRange s;  // registers read
    iterator block;
  };

  class PhiInstruction {
   public:
    PhiInstruction(const Register& d, const RegisterArray& s) : d(d), s(s) {}
    std::string ToString() const;

    Register d;
    RegisterArray s;  // one per incoming edge, in the order of the predecessors
  };

  // In the graph's arena.
  using InstructionArray = std::pmr::vector<Instruction>;
  using PhiInstructionArray = std::vector<PhiInstruction>;

  class Block {
   public:
    enum Type : uint32_t { Entry = 0, Exit = 1, Body = 2, Invalid = 3 };

    Block(DataflowGraph& dfg, parser::CtrlFlowGraph::iterator block);
    Block(DataflowGraph& dfg, Type type);

    const std::string& GetLabel() const { return label_; }
    int GetId() const { return id_; }
    Type GetType() const { return type_; }

    PhiInstructionArray& Phis() { return phis_; }
    const PhiInstructionArray& Phis() const { return phis_; }
    InstructionArray& Instructions() { return instructions_; }
    const InstructionArray& Instructions() const { return instructions_; }
    BlockPointerSet& Targets() { return targets_; }
    const BlockPointerSet& Targets() const { return targets_; }
    BlockPointerSet& Predecessors() { return predecessors_; }
    const BlockPointerSet& Predecessors() const { return predecessors_; }
    BlockPointerSet& Successors() { return successors_; }
    const BlockPointerSet& Successors() const { return successors_; }
    // The alive sets of every block are made when one is first asked for
    // in the graph's current form (before any block's records are
    // released; asking later fails).
    RegisterSet& AliveIn() {
      dfg_->MakeAliveSets();
      return alive_in_;
    }
    const RegisterSet& AliveIn() const {
      dfg_->MakeAliveSets();
      return alive_in_;
    }
    RegisterSet& AliveOut() {
      dfg_->MakeAliveSets();
      return alive_out_;
    }
    const RegisterSet& AliveOut() const {
      dfg_->MakeAliveSets();
      return alive_out_;
    }

    iterator Fallthrough() const { return fallthrough_; }
    bool HasFallthrough() const;
    // The block an incoming register of one of this block's phis arrives
    // from; the graph's end() when none produces it.
    const_iterator Producer(const Register& r) const;
    // The control-flow block this block mirrors (the graph's end() for none).
    parser::CtrlFlowGraph::iterator GetCfgBlock() const { return block_; }

   private:
    friend class DataflowGraph;

    bool Equal(const RegisterSet& a, const RegisterSet& b);
    void ResolveTypes(DataflowGraph::Type& a, const DataflowGraph::Type& b);
    // One step of the walk that renames the graph: the block's phis and
    // writes get new values, its reads the values that reach them, and its
    // successors' phis their inputs from it.  `first`: the block's phis take
    // their inputs from the register initializer.  False when the block's
    // records were released (nothing renamed).
    bool Compute(bool first);

    RegisterSet alive_in_;
    RegisterSet alive_out_;
    iterator fallthrough_;
    BlockPointerSet targets_;
    BlockPointerSet predecessors_;
    BlockPointerSet successors_;
    Type type_;
    PhiInstructionArray phis_;
    InstructionArray instructions_;
    parser::CtrlFlowGraph::iterator block_;
    DataflowGraph* dfg_;
    int id_;
    std::string label_;
    // Position in the list: the index of the block's entries in the
    // graph's dense arrays.
    int32_t index_ = 0;
    // The register slot of each phi, in the order of phis_.
    std::vector<int32_t> phi_slots_;
    bool released_ = false;
  };

  DataflowGraph();
  DataflowGraph(const DataflowGraph&) = delete;
  DataflowGraph& operator=(const DataflowGraph&) = delete;
  ~DataflowGraph() override;

  // Builds the graph of the kernel in the None form (original register
  // numbers, no phis).  The graph works on the instructions of the
  // kernel's control-flow graph: its forms renumber their registers, and
  // the original numbers come back when the graph is cleared or destroyed,
  // before the control-flow graph deletes an instruction, and when another
  // data-flow graph analyzes the same kernel (this graph is then empty),
  // and for one block when its records are released.
  void Analyze(parser::PTXKernel& kernel) override;

  iterator begin() { return blocks_.begin(); }
  iterator end() { return blocks_.end(); }
  const_iterator begin() const { return blocks_.begin(); }
  const_iterator end() const { return blocks_.end(); }
  std::size_t size() const { return blocks_.size(); }

  // None: original register numbers, no phis.  Default: every write gets a
  // new value id, and a join gets a phi for a register only where
  // different values of it meet and it is alive (the register's iterated
  // dominance frontier, pruned by liveness); the first block gets a phi
  // (whose input no block produces) for every register that may be read
  // before it is written.  Minimal selects the same form: no phi of it has
  // a single input value.
  void ConvertToSSAType(SsaType type);
  SsaType GetSsaType() const { return ssa_type_; }
  // Lets go of the block's phis and instruction records once its user is
  // done with them (the translator, block by block); its label, edges and
  // liveness stay, and its instructions get their original numbers back.
  // The block is then no longer converted.
  void ReleaseBlockRecords(iterator block);

  std::string ToString() const;

 private:
  // A list of int32 per block or per register slot: the entries of k are
  // items[first[k]] up to items[first[k + 1]].
  struct Adjacency {
    explicit Adjacency(std::pmr::memory_resource* memory) : first(memory), items(memory) {}
    std::pmr::vector<int32_t> first;
    std::pmr::vector<int32_t> items;
    const int32_t* begin(std::size_t k) const { return items.data() + first[k]; }
    const int32_t* end(std::size_t k) const { return items.data() + first[k + 1]; }
    std::size_t size(std::size_t k) const { return static_cast<std::size_t>(first[k + 1] - first[k]); }
    // From (key, item) pairs; items keep their order within a key.
    void Build(std::size_t keys, std::span<const std::pair<int32_t, int32_t>> pairs);
    // Empty lists, their memory let go.
    void Reset();
  };
  // Where the inputs a predecessor gives a join's phis go: `count` of them
  // (one per control transfer) from position `first`.
  struct Incoming {
    int32_t predecessor;
    int32_t first;
    int32_t count;
  };

  void Clear();
  void ReleaseInstructions() override;
  // Puts the original register numbers back into the instructions of the
  // blocks whose records are kept, or of one block.
  void RestoreNumbers();
  void RestoreNumbers(const Block& block);
  // The slot of the register of `op`, made when the register is new.
  int32_t SlotOf(const parser::PTXOperand& op);
  int32_t HashedSlotOf(const parser::PTXOperand& op);
  int32_t NewSlot(const parser::PTXOperand& op);
  void GrowSlotTable();
  // Pointers to the registers `instruction` reads and writes, in the
  // graph's storage, one after the other.
  void StorePointers(Instruction& instruction, const std::vector<parser::PTXOperand*>& reads,
                     const std::vector<parser::PTXOperand*>& writes);
  // The instruction records of every block, and uses_ and defs_.
  void ScanInstructions();
  // Immediate dominators and the dominator tree; returns the dominance
  // frontier of each block.
  Adjacency ComputeDominators();
  // Liveness, register by register.  With a frontier: the registers alive
  // on entry of the first block and the placement of join phis; without:
  // the lists of alive registers of every block.
  void ComputeLiveness(const Adjacency* frontier, Adjacency* alive_in, Adjacency* alive_out);
  void ToNone();
  void ToSsa();
  // Visits the blocks in preorder of the dominator tree; what a block sets
  // through SetCurrent is undone when the walk leaves its subtree.
  template <typename Visit>
  void WalkDominatorTree(Visit visit);
  void SetCurrent(int32_t block, int32_t slot, RegisterId value);
  // The value of `slot` that reaches the walk's current point.
  RegisterId CurrentValue(int32_t slot, const Block& block) const;
  [[noreturn]] void FailNoValue(int32_t slot, const Block& block) const;
  // Every block's alive sets in the current form, once.
  void MakeAliveSets();

  GraphArena arena_;
  BlockList blocks_;
  // The listed blocks by position, and by id for Producer.
  std::vector<iterator> order_;
  std::vector<iterator> by_id_;
  SsaType ssa_type_;
  const parser::PTXKernel* kernel_;
  parser::CtrlFlowGraph* cfg_ = nullptr;
  // By slot: the original register number, name and type.
  std::vector<Register> registers_;
  // Register number to slot while the graph is built: by number (-1 for
  // none yet), and for large numbers by open addressing, a power of two in
  // size, empty entries holding -1.
  std::vector<int32_t> slot_by_number_;
  std::vector<std::pair<RegisterId, int32_t>> slot_table_;
  // Room for the instructions' register pointers, in chunks of the arena.
  RegisterPointer* pointer_next_ = nullptr;
  std::size_t pointer_room_ = 0;
  // Scratch lists of the register scan, kept for their capacity.
  std::vector<parser::PTXOperand*> scratch_reads_;
  std::vector<parser::PTXOperand*> scratch_writes_;
  // Distinct successors and predecessors by position; the inputs of each
  // join, by predecessor id.
  Adjacency successor_index_;
  Adjacency predecessor_index_;
  std::vector<int32_t> incoming_first_;
  std::vector<Incoming> incoming_;
  std::vector<int32_t> input_count_;
  // Immediate dominators by position (the first block is its own) and the
  // dominator tree's children.
  std::vector<int32_t> idom_;
  Adjacency children_;
  // By slot: the blocks that read the register before writing it, and the
  // blocks that write it, in list order.
  Adjacency uses_;
  Adjacency defs_;
  // The registers alive on entry of the first block, ascending, and the
  // join phis the single-assignment forms place: slots by block.
  std::vector<int32_t> entry_alive_;
  Adjacency phi_placement_;
  bool alive_sets_made_ = false;
  bool released_any_ = false;
  // The renaming walk's current value of each slot (-1: none reaches),
  // with the values it overwrote, to restore on leaving a subtree.
  std::pmr::vector<RegisterId> current_;
  std::pmr::vector<int32_t> written_by_;
  std::pmr::vector<std::pair<int32_t, RegisterId>> overwritten_;
  RegisterId next_ssa_id_;
};

}  // namespace transforms

#endif  // QXPTXAS_SRC_CODEGEN_TRANSFORMS_DATA_FLOW_GRAPH_H_
