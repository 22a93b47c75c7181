// Data-flow graph: single-assignment form checked on the corpus kernels.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qxptxas/src/codegen/passes/dce_pass.h"
#include "qxptxas/src/codegen/passes/pass.h"
#include "qxptxas/src/codegen/transforms/data_flow_graph.h"
#include "qxptxas/src/parser/module.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/utils.h"

namespace {

using transforms::DataflowGraph;
using Block = DataflowGraph::Block;

// Checks the properties the translator relies on: one definition per value,
// phis only at joins (or, fed by nothing, in the first block), every phi
// input produced by a predecessor, and every definition dominating its uses.
void CheckSsa(DataflowGraph& dfg) {
  ASSERT_NE(dfg.begin(), dfg.end());
  EXPECT_EQ(dfg.begin()->GetType(), Block::Entry);
  EXPECT_TRUE(dfg.begin()->Predecessors().empty());
  EXPECT_TRUE(dfg.begin()->Instructions().empty());

  std::map<int, DataflowGraph::const_iterator> by_id;
  std::set<std::string> labels;
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    EXPECT_TRUE(by_id.emplace(block->GetId(), block).second);
    EXPECT_TRUE(labels.insert(block->GetLabel()).second);
    for (auto target : block->Targets()) EXPECT_EQ(block->Successors().count(target), 1u);
    if (block->HasFallthrough()) {
      EXPECT_EQ(block->Successors().count(block->Fallthrough()), 1u);
    } else {
      EXPECT_EQ(block->Fallthrough(), dfg.end());
    }
    for (auto successor : block->Successors()) {
      EXPECT_EQ(successor->Predecessors().count(block), 1u);
    }
  }

  // Dominators by the iterative data-flow method.
  std::map<int, std::set<int>> dominators;
  std::set<int> all;
  for (const auto& [id, block] : by_id) all.insert(id);
  for (const auto& [id, block] : by_id) dominators[id] = all;
  dominators[dfg.begin()->GetId()] = {dfg.begin()->GetId()};
  for (bool changed = true; changed;) {
    changed = false;
    for (auto block = std::next(dfg.begin()); block != dfg.end(); ++block) {
      std::set<int> result = all;
      for (auto predecessor : block->Predecessors()) {
        std::set<int> meet;
        for (int id : result) {
          if (dominators[predecessor->GetId()].count(id)) meet.insert(id);
        }
        result = meet;
      }
      result.insert(block->GetId());
      if (result != dominators[block->GetId()]) {
        dominators[block->GetId()] = result;
        changed = true;
      }
    }
  }

  // Where each value is defined: block id and position (-1 for a phi, -2
  // for a value of the register-initializer block).
  std::map<int, std::pair<int, int>> definitions;
  auto define = [&](int value, int block, int position) {
    EXPECT_TRUE(definitions.emplace(value, std::make_pair(block, position)).second)
        << "%r" << value << " is defined twice";
  };
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    const bool first = block == dfg.begin();
    if (!block->Phis().empty()) {
      EXPECT_TRUE(first || block->Predecessors().size() >= 2) << block->GetLabel();
    }
    for (const auto& phi : block->Phis()) {
      define(phi.d.id, block->GetId(), -1);
      EXPECT_FALSE(phi.s.empty());
      // A phi merges a register alive on entry, from values alive at the
      // ends of the blocks they come from.
      EXPECT_EQ(block->AliveIn().count(phi.d), 1u) << phi.ToString();
      for (const auto& source : phi.s) {
        auto producer = block->Producer(source);
        if (producer != dfg.end()) {
          EXPECT_EQ(producer->AliveOut().count(source), 1u) << phi.ToString();
        }
        if (first) {
          EXPECT_EQ(producer, dfg.end());
          define(source.id, block->GetId(), -2);
        } else {
          ASSERT_NE(producer, dfg.end()) << phi.ToString();
          EXPECT_EQ(block->Predecessors().count(std::next(dfg.begin(), std::distance(
                        DataflowGraph::const_iterator(dfg.begin()), producer))),
                    1u)
              << phi.ToString();
        }
      }
    }
    int position = 0;
    for (const auto& instruction : block->Instructions()) {
      for (const auto& r : instruction.d) define(*r.pointer, block->GetId(), position);
      ++position;
    }
  }

  auto dominates = [&](int value, int block, int position) {
    auto found = definitions.find(value);
    if (found == definitions.end()) return false;
    const auto [def_block, def_position] = found->second;
    if (def_position == -2) return true;
    if (def_block == block) return def_position < position;
    return dominators[block].count(def_block) != 0;
  };
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    if (block != dfg.begin()) {
      for (const auto& phi : block->Phis()) {
        for (const auto& source : phi.s) {
          // The input is available at the end of its producer.
          EXPECT_TRUE(dominates(source.id, source.producer, 1 << 30)) << phi.ToString();
        }
      }
    }
    int position = 0;
    for (const auto& instruction : block->Instructions()) {
      for (const auto& r : instruction.s) {
        EXPECT_TRUE(dominates(*r.pointer, block->GetId(), position))
            << instruction.i->ToString() << " reads %r" << *r.pointer << " in " << block->GetLabel();
      }
      ++position;
    }
  }
}

struct Loaded {
  explicit Loaded(const std::string& file) : module(Wave64) {
    module.LoadFile(std::string(QXPTXAS_CORPUS_DIR) + "/" + file);
    manager.AddPass(&dce);
  }
  DataflowGraph& Graph(std::size_t kernel, DataflowGraph::SsaType type) {
    manager.RunOnKernel(*module.GetKernels().at(kernel));
    auto* dfg = static_cast<DataflowGraph*>(manager.GetAnalysis("DataflowGraphAnalysis"));
    dfg->ConvertToSSAType(type);
    return *dfg;
  }
  parser::Module module;
  transforms::PassManager manager;
  transforms::DcePass dce;
};

TEST(DfgTest, CorpusKernelsAreInSingleAssignmentForm) {
  for (const char* file : {"loop.ptx", "diamond.ptx", "functions.ptx", "instructions.ptx",
                           "uninitialized.ptx"}) {
    Loaded loaded(file);
    for (std::size_t k = 0; k < loaded.module.GetKernels().size(); ++k) {
      for (auto type : {DataflowGraph::Default, DataflowGraph::Minimal}) {
        SCOPED_TRACE(std::string(file) + " kernel " + std::to_string(k) + " form " +
                     std::to_string(type));
        DataflowGraph& dfg = loaded.Graph(k, type);
        CheckSsa(dfg);
        if (testing::Test::HasFailure()) {
          ADD_FAILURE() << dfg.ToString();
          return;
        }
      }
    }
  }
}

TEST(DfgTest, DiamondJoinsBothArms) {
  Loaded loaded("diamond.ptx");
  DataflowGraph& dfg = loaded.Graph(0, DataflowGraph::Default);
  // Entry, the test, the two arms and the join.
  ASSERT_EQ(dfg.size(), 5u);
  auto join = std::prev(dfg.end());
  EXPECT_EQ(join->Predecessors().size(), 2u);
  // %r2 is written on both arms, %r3 on one only: both need a phi, and the
  // arm without a write of %r3 passes the value from the first block.
  EXPECT_EQ(join->Phis().size(), 2u);
  EXPECT_EQ(dfg.begin()->Phis().size(), 1u);
  for (const auto& phi : join->Phis()) {
    ASSERT_EQ(phi.s.size(), 2u);
    EXPECT_NE(phi.s[0].producer, phi.s[1].producer);
  }
  // The arm that branches lists its target; the test block falls through.
  auto test = std::next(dfg.begin());
  EXPECT_EQ(test->Targets().size(), 1u);
  EXPECT_TRUE(test->HasFallthrough());
  EXPECT_FALSE(join->HasFallthrough());
  EXPECT_TRUE(join->Targets().empty());
}

// Each case's phis, exactly: a join merges a register only where different
// values of it meet and it is read later; the first block ("") holds the
// registers read before any write.
TEST(DfgTest, PhisOnlyWhereDifferentValuesMeet) {
  struct Case {
    const char* name;
    const char* body;
    std::set<std::pair<std::string, std::string>> phis;  // block label, register
  };
  const Case cases[] = {
      {"diamond, one arm writes",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 0; setp.lt.s32 %p1, %r1, 0;\n"
       " @%p1 bra ELSE; mov.u32 %r3, 5; bra.uni JOIN;\n"
       "ELSE: add.u32 %r2, %r1, 1;\n"
       "JOIN: add.u32 %r4, %r2, %r1; st.global.u32 [%rd1], %r4; ret;\n",
       {{"JOIN", "%r2"}, {"", "%rd1"}}},
      {"diamond, both arms write",
       " ld.param.u32 %r1, [a]; setp.lt.s32 %p1, %r1, 0;\n"
       " @%p1 bra ELSE; mov.u32 %r2, 5; bra.uni JOIN;\n"
       "ELSE: add.u32 %r2, %r1, 1;\n"
       "JOIN: st.global.u32 [%rd1], %r2; ret;\n",
       {{"JOIN", "%r2"}, {"", "%rd1"}}},
      {"diamond, neither arm writes",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 3; setp.lt.s32 %p1, %r1, 0;\n"
       " @%p1 bra ELSE; mov.u32 %r3, 5; bra.uni JOIN;\n"
       "ELSE: mov.u32 %r3, 6;\n"
       "JOIN: add.u32 %r4, %r2, %r1; st.global.u32 [%rd1], %r4; ret;\n",
       {{"", "%rd1"}}},
      {"a write dead after the join",
       " ld.param.u32 %r1, [a]; setp.lt.s32 %p1, %r1, 0;\n"
       " @%p1 bra JOIN; add.u32 %r1, %r1, 1;\n"
       "JOIN: mov.u32 %r1, 2; st.global.u32 [%rd1], %r1; ret;\n",
       {{"", "%rd1"}}},
      {"loop-carried value",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 0;\n"
       "LOOP: add.u32 %r2, %r2, 1; setp.lt.u32 %p1, %r2, %r1; @%p1 bra LOOP;\n"
       " st.global.u32 [%rd1], %r2; ret;\n",
       {{"LOOP", "%r2"}, {"", "%rd1"}}},
      {"a value unchanged around a loop",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 0; mov.u32 %r3, 7;\n"
       "LOOP: add.u32 %r2, %r2, %r3; setp.lt.u32 %p1, %r2, %r1; @%p1 bra LOOP;\n"
       " add.u32 %r4, %r2, %r3; st.global.u32 [%rd1], %r4; ret;\n",
       {{"LOOP", "%r2"}, {"", "%rd1"}}},
      {"nested loops",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 0; mov.u32 %r5, 0;\n"
       "OUTER: mov.u32 %r3, 0;\n"
       "INNER: add.u32 %r3, %r3, 1; add.u32 %r5, %r5, %r3; setp.lt.u32 %p1, %r3, %r1; @%p1 bra INNER;\n"
       " add.u32 %r2, %r2, 1; setp.lt.u32 %p2, %r2, %r1; @%p2 bra OUTER;\n"
       " st.global.u32 [%rd1], %r5; ret;\n",
       {{"OUTER", "%r2"}, {"OUTER", "%r5"}, {"INNER", "%r3"}, {"INNER", "%r5"}, {"", "%rd1"}}},
      {"a join of many branches",
       " ld.param.u32 %r1, [a]; mov.u32 %r2, 0;\n"
       " add.u32 %r2, %r2, 1; setp.lt.u32 %p1, %r2, %r1; @%p1 bra END;\n"
       " add.u32 %r2, %r2, 2; setp.lt.u32 %p1, %r2, %r1; @%p1 bra END;\n"
       " add.u32 %r2, %r2, 3; setp.lt.u32 %p1, %r2, %r1; @%p1 bra END;\n"
       " add.u32 %r2, %r2, 4; setp.lt.u32 %p1, %r2, %r1; @%p1 bra END;\n"
       " add.u32 %r2, %r2, 5;\n"
       "END: st.global.u32 [%rd1], %r2; ret;\n",
       {{"END", "%r2"}, {"", "%rd1"}}},
      {"read before any write on one path",
       " ld.param.u32 %r1, [a]; setp.lt.s32 %p1, %r1, 0;\n"
       " @%p1 bra JOIN; mov.u32 %r2, 1;\n"
       "JOIN: st.global.u32 [%rd1], %r2; ret;\n",
       {{"JOIN", "%r2"}, {"", "%r2"}, {"", "%rd1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    parser::Module module(Wave64);
    module.LoadText(std::string(".version 7.0\n.target sm_80\n.address_size 64\n"
                                ".entry k (.param .u32 a) {\n"
                                " .reg .pred %p<3>; .reg .u32 %r<6>; .reg .u64 %rd<2>;\n") +
                    c.body + "}\n");
    const parser::PTXKernel& kernel = *module.GetKernels()[0];
    transforms::PassManager manager;
    transforms::DcePass dce;
    manager.AddPass(&dce);
    manager.RunOnKernel(*module.GetKernels()[0]);
    auto* dfg = static_cast<DataflowGraph*>(manager.GetAnalysis("DataflowGraphAnalysis"));
    for (auto type : {DataflowGraph::Default, DataflowGraph::Minimal}) {
      dfg->ConvertToSSAType(type);
      CheckSsa(*dfg);
      std::map<int, std::string> labels = {{dfg->begin()->GetId(), ""}};
      for (const char* label : {"ELSE", "JOIN", "LOOP", "OUTER", "INNER", "END"}) {
        if (kernel.GetLabelBlock(label) >= 0) labels[kernel.GetLabelBlock(label)] = label;
      }
      std::set<std::pair<std::string, std::string>> phis;
      for (const auto& block : *dfg) {
        for (const auto& phi : block.Phis()) {
          ASSERT_EQ(labels.count(block.GetId()), 1u) << "a phi in " << block.GetLabel();
          EXPECT_TRUE(phis.emplace(labels[block.GetId()], phi.d.name).second) << phi.d.name << " twice";
          // The inputs of a phi are different values.
          std::set<int> inputs;
          for (const auto& source : phi.s) inputs.insert(source.id);
          if (&block != &*dfg->begin()) {
            EXPECT_GE(inputs.size(), 2u) << phi.ToString();
          }
        }
      }
      EXPECT_EQ(phis, c.phis) << dfg->ToString();
    }
  }
}

TEST(DfgTest, ValuesNoBlockProducesComeFromTheFirstBlock) {
  Loaded loaded("uninitialized.ptx");
  DataflowGraph& dfg = loaded.Graph(0, DataflowGraph::Default);
  // %r1 is read before any write, and %r4 is when the indexed branch goes
  // straight to C; the loop starts at the first body block, which the first
  // block falls into.
  const auto& first = *dfg.begin();
  std::set<std::string> names;
  for (const auto& phi : first.Phis()) {
    ASSERT_EQ(phi.s.size(), 1u);
    EXPECT_EQ(first.Producer(phi.s[0]), dfg.end());
    names.insert(phi.s[0].name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"%r1", "%r4"}));
  auto loop = std::next(dfg.begin());
  EXPECT_EQ(loop->Predecessors().size(), 2u);
  // The indexed branch reaches its first target twice (two cases) and the
  // others once each, so the phi at C lists one input per transfer.
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    for (const auto& phi : block->Phis()) {
      int from_switch = 0;
      for (const auto& source : phi.s) {
        auto producer = block->Producer(source);
        if (producer != dfg.end() && !producer->Instructions().empty() &&
            static_cast<const parser::PTXInstruction*>(producer->Instructions().back().i)->opcode ==
                parser::PTXInstruction::Brx) {
          ++from_switch;
        }
      }
      EXPECT_LE(from_switch, 2);
    }
  }
}

TEST(DfgTest, NoneRestoresTheOriginalNumbers) {
  Loaded loaded("loop.ptx");
  DataflowGraph& dfg = loaded.Graph(0, DataflowGraph::None);
  std::vector<int> original;
  for (const auto& block : dfg) {
    EXPECT_TRUE(block.Phis().empty());
    for (const auto& instruction : block.Instructions()) {
      for (const auto& r : instruction.d) original.push_back(*r.pointer);
    }
  }
  dfg.ConvertToSSAType(DataflowGraph::Default);
  dfg.ConvertToSSAType(DataflowGraph::None);
  std::vector<int> again;
  for (const auto& block : dfg) {
    for (const auto& instruction : block.Instructions()) {
      for (const auto& r : instruction.d) again.push_back(*r.pointer);
    }
  }
  EXPECT_EQ(original, again);
  // The control-flow graph's own instructions have their numbers back.
  for (auto block = loaded.module.GetKernels()[0]->GetCfg()->begin();
       block != loaded.module.GetKernels()[0]->GetCfg()->end(); ++block) {
    for (const auto& instruction : block->instructions) {
      auto* ptx = static_cast<parser::PTXInstruction*>(instruction.get());
      if (ptx->d.address_mode == parser::PTXOperand::Register) {
        EXPECT_LT(ptx->d.reg, 20);
      }
    }
  }
}

// The register numbers of every instruction of a control-flow block, in
// operand order, appended to `numbers`.
void AddRegisterNumbers(const parser::BasicBlock& block, std::vector<int>& numbers) {
  std::function<void(const parser::PTXOperand&)> add = [&](const parser::PTXOperand& op) {
    if (op.address_mode == parser::PTXOperand::Register || op.address_mode == parser::PTXOperand::Indirect) {
      numbers.push_back(op.reg);
    }
    for (const parser::PTXOperand& element : op.array) add(element);
  };
  for (const auto& instruction : block.instructions) {
    const auto* ptx = static_cast<const parser::PTXInstruction*>(instruction.get());
    for (const parser::PTXOperand* op : {&ptx->pg, &ptx->pq, &ptx->d, &ptx->a, &ptx->b, &ptx->c,
                                         &ptx->e(), &ptx->carry()}) {
      add(*op);
    }
  }
}

std::vector<int> BlockRegisterNumbers(const parser::BasicBlock& block) {
  std::vector<int> numbers;
  AddRegisterNumbers(block, numbers);
  return numbers;
}

// The same for every block of a kernel's control-flow graph, in block order.
std::vector<int> CfgRegisterNumbers(const parser::PTXKernel& kernel) {
  std::vector<int> numbers;
  for (auto block = kernel.GetCfg()->begin(); block != kernel.GetCfg()->end(); ++block) {
    AddRegisterNumbers(*block, numbers);
  }
  return numbers;
}

// Register numbers need not be small: a kernel whose registers are
// numbered far apart gets the same graph, and its own numbers back.
TEST(DfgTest, LargeRegisterNumbersGiveTheSameGraph) {
  for (const char* file : {"loop.ptx", "diamond.ptx", "uninitialized.ptx"}) {
    SCOPED_TRACE(file);
    Loaded small(file);
    const std::string expected = small.Graph(0, DataflowGraph::Default).ToString();
    Loaded large(file);
    parser::PTXKernel& kernel = *large.module.GetKernels()[0];
    // Every other register far beyond the parser's dense numbers, and one
    // past the range a register number can have.
    std::function<void(parser::PTXOperand&)> spread = [&](parser::PTXOperand& op) {
      if (op.address_mode == parser::PTXOperand::Register || op.address_mode == parser::PTXOperand::Indirect) {
        if (op.reg % 2 == 1) op.reg += 1 << 24;
        if (op.reg == 2) op.reg = -5;
      }
      for (parser::PTXOperand& element : op.array) spread(element);
    };
    for (auto block = kernel.GetCfg()->begin(); block != kernel.GetCfg()->end(); ++block) {
      for (const auto& instruction : block->instructions) {
        auto* ptx = static_cast<parser::PTXInstruction*>(instruction.get());
        for (parser::PTXOperand* op : {&ptx->pg, &ptx->pq, &ptx->d, &ptx->a, &ptx->b, &ptx->c}) spread(*op);
        if (parser::PTXOperand* extra = ptx->ExtraOperands()) {
          for (int k = 0; k < parser::PTXInstruction::kExtraOperands; ++k) spread(extra[k]);
        }
      }
    }
    const std::vector<int> spread_numbers = CfgRegisterNumbers(kernel);
    DataflowGraph& dfg = large.Graph(0, DataflowGraph::Default);
    EXPECT_EQ(dfg.ToString(), expected);
    CheckSsa(dfg);
    dfg.ConvertToSSAType(DataflowGraph::None);
    EXPECT_EQ(CfgRegisterNumbers(kernel), spread_numbers);
  }
}

// Releasing a block's records empties its phis and instruction list and
// gives its instructions their numbers back; labels and edges stay, and
// letting go still restores every number.
TEST(DfgTest, ReleasedBlockRecordsKeepTheGraph) {
  Loaded loaded("diamond.ptx");
  const parser::PTXKernel& kernel = *loaded.module.GetKernels()[0];
  const std::vector<int> original = CfgRegisterNumbers(kernel);
  std::map<int, std::vector<int>> original_by_block;
  for (auto block = kernel.GetCfg()->begin(); block != kernel.GetCfg()->end(); ++block) {
    original_by_block[block->id] = BlockRegisterNumbers(*block);
  }
  DataflowGraph& dfg = loaded.Graph(0, DataflowGraph::Default);
  ASSERT_NE(CfgRegisterNumbers(kernel), original);
  std::vector<std::string> labels;
  std::vector<std::size_t> targets;
  std::size_t renumbered = 0;
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    labels.push_back(block->GetLabel());
    targets.push_back(block->Targets().size());
    const parser::BasicBlock& cfg_block = *block->GetCfgBlock();
    if (BlockRegisterNumbers(cfg_block) != original_by_block[cfg_block.id]) ++renumbered;
    dfg.ReleaseBlockRecords(block);
    EXPECT_TRUE(block->Phis().empty());
    EXPECT_TRUE(block->Instructions().empty());
    EXPECT_EQ(BlockRegisterNumbers(cfg_block), original_by_block[cfg_block.id]) << block->GetLabel();
  }
  EXPECT_GT(renumbered, 1u);
  std::vector<std::string> labels_after;
  std::vector<std::size_t> targets_after;
  for (auto block = dfg.begin(); block != dfg.end(); ++block) {
    labels_after.push_back(block->GetLabel());
    targets_after.push_back(block->Targets().size());
  }
  EXPECT_EQ(labels_after, labels);
  EXPECT_EQ(targets_after, targets);
  // Alive sets not made before the release are no longer known.
  EXPECT_ANY_THROW(dfg.begin()->AliveIn());
  dfg.ConvertToSSAType(DataflowGraph::None);
  EXPECT_EQ(CfgRegisterNumbers(kernel), original);
}

// The graph renumbers the control-flow graph's own instructions; every way
// of letting go of them puts the original numbers back.
TEST(DfgTest, TheControlFlowGraphGetsItsNumbersBack) {
  // What is left of the graph afterwards: itself, an empty graph, or
  // nothing (the pass manager destroyed it).
  enum Remains { kIntact, kEmpty, kDestroyed };
  struct Case {
    const char* name;
    std::function<void(Loaded&, DataflowGraph&)> let_go;
    Remains remains;
  };
  const Case cases[] = {
      {"back to None", [](Loaded&, DataflowGraph& dfg) { dfg.ConvertToSSAType(DataflowGraph::None); },
       kIntact},
      {"analyses dropped", [](Loaded& loaded, DataflowGraph&) { loaded.manager.InvalidateAnalyses(); },
       kDestroyed},
      {"passes run again",
       [](Loaded& loaded, DataflowGraph&) { loaded.manager.RunOnKernel(*loaded.module.GetKernels()[0]); },
       kDestroyed},
      {"another graph of the kernel",
       [](Loaded& loaded, DataflowGraph&) {
         DataflowGraph other;
         other.Analyze(*loaded.module.GetKernels()[0]);
         other.ConvertToSSAType(DataflowGraph::Default);
       },
       kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded("loop.ptx");
    const parser::PTXKernel& kernel = *loaded.module.GetKernels()[0];
    loaded.manager.RunOnKernel(*loaded.module.GetKernels()[0]);
    const std::vector<int> original = CfgRegisterNumbers(kernel);
    DataflowGraph& dfg = loaded.Graph(0, DataflowGraph::Default);
    EXPECT_NE(CfgRegisterNumbers(kernel), original);
    const std::size_t blocks = dfg.size();
    c.let_go(loaded, dfg);
    EXPECT_EQ(CfgRegisterNumbers(kernel), original);
    if (c.remains == kIntact) {
      EXPECT_EQ(dfg.size(), blocks);
    } else if (c.remains == kEmpty) {
      EXPECT_EQ(dfg.size(), 0u);
    }
  }
}

// Instructions the control-flow graph deletes are let go of first, so a
// graph that outlives its kernel is empty and safe to destroy.
TEST(DfgTest, AGraphThatOutlivesItsKernelIsEmpty) {
  DataflowGraph dfg;
  {
    parser::Module module(Wave64);
    module.LoadFile(std::string(QXPTXAS_CORPUS_DIR) + "/loop.ptx");
    dfg.Analyze(*module.GetKernels()[0]);
    dfg.ConvertToSSAType(DataflowGraph::Default);
    ASSERT_GT(dfg.size(), 1u);
  }
  EXPECT_EQ(dfg.size(), 0u);
  dfg.ConvertToSSAType(DataflowGraph::Default);
  EXPECT_EQ(dfg.size(), 0u);
}

TEST(DfgTest, UnreachableBlocksAreNotListed) {
  parser::Module module(Wave64);
  module.LoadText(
      ".entry k() { .reg .u32 %r<3>;\n"
      " mov.u32 %r1, 1;\n"
      " ret;\n"
      "A: add.u32 %r2, %r2, %r1; bra.uni A;\n"
      "}\n");
  transforms::PassManager manager;
  transforms::DcePass dce;
  manager.AddPass(&dce);
  manager.RunOnKernel(*module.GetKernels()[0]);
  auto* dfg = static_cast<DataflowGraph*>(manager.GetAnalysis("DataflowGraphAnalysis"));
  dfg->ConvertToSSAType(DataflowGraph::Default);
  EXPECT_EQ(dfg->size(), 2u);
  CheckSsa(*dfg);
  EXPECT_EQ(std::next(dfg->begin())->Fallthrough(), dfg->end());
  EXPECT_TRUE(std::next(dfg->begin())->Targets().empty());
}

}  // namespace
