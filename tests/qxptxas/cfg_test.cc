// Control-flow graph operations, executable order, GraphViz text and
// dead-code elimination.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "qxptxas/src/codegen/passes/dce_pass.h"
#include "qxptxas/src/codegen/transforms/ctrl_flow_graph.h"
#include "qxptxas/src/parser/module.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/utils.h"

namespace {

using parser::BasicBlock;
using parser::CtrlFlowGraph;
using parser::PTXInstruction;
using parser::PTXOperand;
using Edge = CtrlFlowGraph::Edge;

// Builds small control-flow graphs by hand and compares the block ids, edges, messages or printed
// text that come out. Exit makes the instruction that Graph gives each block it adds after the
// entry and exit; Connect then joins blocks by position, and Sequence and Ids turn the result into
// lists of ids. Where the wording of a failure matters, FailureText catches the exception and
// returns its message. The last two tests go through a parsed kernel: one replaces the kernel's
// graph with a hand-made one and runs DcePass on it, the other checks the graph the parser builds
// from PTX text.
PTXInstruction Exit() {
  return PTXInstruction(PTXInstruction::Exit, PTXOperand(), PTXOperand(), PTXOperand(), PTXOperand());
}

// A graph with blocks entry, exit, then one block per further id.
struct Graph {
  // On a fresh graph the entry and exit have ids 0 and 1 and NewId goes on from 2, so a block's
  // position in blocks equals its id. A count of 2 or less adds nothing to those two.
  explicit Graph(int count) : cfg(nullptr) {
    blocks.push_back(cfg.GetEntryBlock());
    blocks.push_back(cfg.GetExitBlock());
    PTXInstruction instruction = Exit();
    for (int i = 2; i < count; ++i) {
      // The list points at a local that dies with this constructor. The blocks are therefore made
      // without BasicBlock::Borrows, which would leave them holding a dangling pointer.
      BasicBlock::InstructionList list = {&instruction};
      blocks.push_back(cfg.InsertBlock(BasicBlock(&cfg, cfg.NewId(), list)));
    }
  }
  // The edge runs from head to tail, so control leaves head and enters tail. Both are positions in
  // blocks and are not range-checked.
  void Connect(int head, int tail, Edge::Type type) {
    cfg.InsertEdge(Edge(blocks[head], blocks[tail], type));
  }
  std::vector<int> Sequence() {
    std::vector<int> ids;
    for (CtrlFlowGraph::iterator block : cfg.ExecutableSequence()) ids.push_back(block->id);
    return ids;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (auto block = cfg.begin(); block != cfg.end(); ++block) ids.push_back(block->id);
    return ids;
  }
  CtrlFlowGraph cfg;
  std::vector<CtrlFlowGraph::iterator> blocks;
};

// An empty result means that nothing was thrown, so a search for the expected words then fails the
// test. Exceptions of other types pass through.
std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const util::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(CfgTest, NewGraphAndIds) {
  Graph g(2);
  EXPECT_EQ(g.Ids(), (std::vector<int>{0, 1}));
  EXPECT_EQ(g.cfg.edges_begin(), g.cfg.edges_end());
  EXPECT_FALSE(g.cfg.Empty());
  // Asking for an id uses it up even when no block is inserted: the second call gives 3.
  EXPECT_EQ(g.cfg.NewId(), 2);
  EXPECT_EQ(g.cfg.NewId(), 3);
  EXPECT_EQ(g.cfg.GetEntryBlock()->GetLabel(), "BB_0_0");
  // Labels of ids at the ends of their range.
  for (const auto& [id, label] : std::vector<std::pair<int, std::string>>{
           {7, "BB_0_7"}, {2147483647, "BB_0_2147483647"}, {-2147483647 - 1, "BB_0_-2147483648"}}) {
    g.cfg.GetExitBlock()->id = id;
    EXPECT_EQ(g.cfg.GetExitBlock()->GetLabel(), label);
  }
  // The id goes back to 1 because the message checked below names the block as BB_0_1.
  g.cfg.GetExitBlock()->id = 1;
  EXPECT_EQ(CtrlFlowGraph::ToString(Edge::Branch), "branch");
  EXPECT_EQ(CtrlFlowGraph::ToString(Edge::FallThrough), "fallthrough");
  EXPECT_EQ(CtrlFlowGraph::ToString(Edge::Invalid), "Invalid");
  // A number cast to the enum must still give text.
  EXPECT_EQ(CtrlFlowGraph::ToString(static_cast<Edge::Type>(7)), "Invalid");
  const std::string text = FailureText([&] { g.cfg.GetExitBlock()->GetFallthroughEdge(); });
  // rfind with position 0 matches only at the start of the text, so this is a prefix test. The
  // prefix stops at the colon after the file name, which leaves the source line of the assertion
  // free to change.
  EXPECT_EQ(text.rfind("No fallthrough edge in block BB_0_1\ninternal error, assert 'false' failed at "
                       "src/codegen/transforms/ctrl_flow_graph.cc:",
                       0),
            0u)
      << text;
}

TEST(CfgTest, ParallelEdgesAndRemoval) {
  Graph g(4);
  g.Connect(2, 3, Edge::Branch);
  g.Connect(2, 3, Edge::Branch);
  // successors holds one entry per edge, not per distinct block, so two equal edges count twice.
  EXPECT_EQ(g.blocks[2]->successors.size(), 2u);
  // Only the edge passed in goes, not its twin: the successor list, the predecessor list and the
  // graph's edge list each drop from 2 entries to 1.
  g.cfg.RemoveEdge(g.blocks[2]->out_edges.front());
  EXPECT_EQ(g.blocks[2]->successors.size(), 1u);
  EXPECT_EQ(g.blocks[3]->predecessors.size(), 1u);
  EXPECT_EQ(std::distance(g.cfg.edges_begin(), g.cfg.edges_end()), 1);

  Graph h(4);
  h.Connect(2, 3, Edge::Branch);
  h.Connect(2, 3, Edge::FallThrough);
  // With two edges between the same blocks, GetEdge gives the branch, inserted first here, while
  // GetFallthroughEdge picks by type.
  EXPECT_EQ(h.blocks[2]->GetEdge(h.blocks[3])->type, Edge::Branch);
  EXPECT_EQ(h.blocks[2]->GetFallthroughEdge()->type, Edge::FallThrough);
  // Direction counts: the edges run from 2 to 3, so asking for 3 to 2 fails.
  EXPECT_NE(FailureText([&] { h.blocks[3]->GetEdge(h.blocks[2]); }).find("No edge from BB_0_3 to BB_0_2"),
            std::string::npos);
}

TEST(CfgTest, RemoveAndDisconnectBlocks) {
  Graph g(5);
  g.Connect(0, 2, Edge::FallThrough);
  g.Connect(2, 3, Edge::Branch);
  g.Connect(3, 4, Edge::FallThrough);
  g.Connect(4, 1, Edge::Branch);
  // RemoveBlock returns the position after the removed block. Block 4 is the last one, hence
  // end(); removing block 2 next gives block 3.
  EXPECT_EQ(g.cfg.RemoveBlock(g.blocks[4]), g.cfg.end());
  EXPECT_EQ(g.cfg.RemoveBlock(g.blocks[2])->id, 3);
  // Block 4 took the edges 3 to 4 and 4 to 1 with it, and block 2 took 0 to 2 and 2 to 3, so none
  // of the four is left. Positions 2 and 4 of blocks now refer to removed blocks and must not be
  // used.
  EXPECT_EQ(std::distance(g.cfg.edges_begin(), g.cfg.edges_end()), 0);
  EXPECT_TRUE(g.blocks[0]->out_edges.empty());
  EXPECT_TRUE(g.blocks[3]->in_edges.empty());
  EXPECT_TRUE(g.blocks[1]->predecessors.empty());

  Graph h(4);
  h.Connect(2, 3, Edge::Branch);
  h.Connect(3, 2, Edge::Branch);
  // Unlike removal, disconnecting drops the edges in both directions but keeps the block, its
  // instruction and its place in the order.
  h.cfg.DisconnectBlock(h.blocks[2]);
  EXPECT_TRUE(h.blocks[2]->successors.empty() && h.blocks[2]->predecessors.empty());
  EXPECT_EQ(h.blocks[2]->instructions.size(), 1u);
  EXPECT_EQ(h.Ids(), (std::vector<int>{0, 1, 2, 3}));

  // The entry and exit blocks stay: the graph keeps referring to them.
  EXPECT_THROW(h.cfg.RemoveBlock(h.cfg.GetEntryBlock()), util::Exception);
  EXPECT_THROW(h.cfg.RemoveBlock(h.cfg.GetExitBlock()), util::Exception);
  EXPECT_EQ(h.Ids(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(CfgTest, ExecutableSequence) {
  Graph a(5);
  a.Connect(0, 2, Edge::FallThrough);
  a.Connect(2, 4, Edge::Branch);
  a.Connect(3, 4, Edge::FallThrough);
  a.Connect(4, 1, Edge::Branch);
  a.Connect(4, 3, Edge::Branch);
  // Block 2 branches to 4, yet 3 comes between them: 3 falls through into 4 and so has to stand
  // directly before it.
  EXPECT_EQ(a.Sequence(), (std::vector<int>{0, 2, 3, 4, 1}));

  Graph b(5);
  b.Connect(0, 2, Edge::FallThrough);
  b.Connect(2, 3, Edge::FallThrough);
  b.Connect(3, 1, Edge::Branch);
  b.Connect(2, 4, Edge::Branch);
  b.Connect(4, 1, Edge::Branch);
  // The exit block need not come last. The chain 0, 2, 3 is followed by 3's branch target 1, and
  // block 4, reached only by a branch, comes after it.
  EXPECT_EQ(b.Sequence(), (std::vector<int>{0, 2, 3, 1, 4}));
}

TEST(CfgTest, ExecutableSequenceRejectsBrokenFallthroughs) {
  // Two fall-through edges out of one block: to b3 (first) and to b4.
  Graph twice(5);
  twice.Connect(0, 2, Edge::FallThrough);
  twice.Connect(2, 3, Edge::FallThrough);
  twice.Connect(2, 4, Edge::FallThrough);
  twice.Connect(3, 1, Edge::Branch);
  const std::string text = FailureText([&] { twice.Sequence(); });
  // The message names block 2, the head of both fall-through edges. The quoted condition demands
  // that the head of a fall-through edge is not placed yet, which cannot hold for both of its
  // successors.
  EXPECT_NE(text.find("BB_0_2 has multiple fallthrough branches.\ninternal error, assert "
                      "'unscheduled.count((*edge)->head) != 0' failed"),
            std::string::npos)
      << text;
  // A cycle of fall-through edges: the walk would never end.
  Graph cycle(5);
  // The entry goes straight to the exit, so blocks 2, 3 and 4 are left over. Each of them has a
  // fall-through predecessor, so none can start the chain.
  cycle.Connect(0, 1, Edge::Branch);
  cycle.Connect(2, 3, Edge::FallThrough);
  cycle.Connect(3, 4, Edge::FallThrough);
  cycle.Connect(4, 2, Edge::FallThrough);
  EXPECT_THROW(cycle.Sequence(), util::Exception);
  // A fall-through successor already placed while blocks remain.
  Graph back(4);
  // After 0 and 2 the fall-through leads back to 0, while blocks 1 and 3 still wait for a place.
  back.Connect(0, 2, Edge::FallThrough);
  back.Connect(2, 0, Edge::FallThrough);
  EXPECT_THROW(back.Sequence(), util::Exception);
}

// A block that borrows its instructions holds the caller's own, never
// deletes them, and a copy of its graph owns clones.
TEST(CfgTest, BorrowedInstructionsStayTheOwners) {
  auto owner = std::make_unique<PTXInstruction>(Exit());
  Graph g(2);
  BasicBlock::InstructionList list = {owner.get()};
  auto borrowing = g.cfg.InsertBlock(BasicBlock(&g.cfg, g.cfg.NewId(), list, BasicBlock::Borrows));
  g.cfg.InsertEdge(Edge(g.cfg.GetEntryBlock(), borrowing, Edge::FallThrough));
  g.cfg.InsertEdge(Edge(borrowing, g.cfg.GetExitBlock(), Edge::Branch));
  ASSERT_EQ(borrowing->instructions.size(), 1u);
  EXPECT_EQ(borrowing->instructions.front().get(), owner.get());
  // Ownership is kept in the deleter of each instruction pointer, so one list type serves both
  // borrowed and owned instructions.
  EXPECT_FALSE(borrowing->instructions.front().get_deleter().Owns());

  CtrlFlowGraph copy(nullptr);
  copy = g.cfg;
  // The entry and exit come first in block order, so the borrowing block's copy is the third.
  auto copied = std::next(copy.begin(), 2);
  ASSERT_EQ(copied->instructions.size(), 1u);
  EXPECT_NE(copied->instructions.front().get(), owner.get());
  EXPECT_TRUE(copied->instructions.front().get_deleter().Owns());

  // Removing the block, then clearing the graph, leaves the instruction to
  // its owner (a sanitizer build sees a double delete otherwise).
  g.cfg.RemoveBlock(borrowing);
  g.cfg.Clear();
  EXPECT_EQ(owner->ToString(), "exit");
  EXPECT_EQ(copied->instructions.front()->ToString(), "exit");
}

TEST(CfgTest, DeepCopyKeepsIdsAndContinuesAboveThem) {
  Graph g(2);
  PTXInstruction instruction = Exit();
  BasicBlock::InstructionList list = {&instruction};
  // These ids are given directly instead of coming from NewId, which leaves gaps between them.
  auto b5 = g.cfg.InsertBlock(BasicBlock(&g.cfg, 5, list));
  auto b9 = g.cfg.InsertBlock(BasicBlock(&g.cfg, 9, list));
  g.cfg.InsertEdge(Edge(g.cfg.GetEntryBlock(), b5, Edge::FallThrough));
  g.cfg.InsertEdge(Edge(b5, b9, Edge::Branch));
  g.cfg.InsertEdge(Edge(b9, g.cfg.GetExitBlock(), Edge::Branch));
  auto* copy = new CtrlFlowGraph(nullptr);
  *copy = g.cfg;
  std::vector<int> ids;
  for (auto block = copy->begin(); block != copy->end(); ++block) ids.push_back(block->id);
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 5, 9}));
  // The copy must count on from above the highest id it took over, or a new block could share its
  // id with block 5 or 9.
  EXPECT_GT(copy->NewId(), 9);
  std::vector<std::pair<int, int>> edges;
  for (auto edge = copy->edges_begin(); edge != copy->edges_end(); ++edge) {
    // Ids are compared because the edges of the copy must refer to its own blocks, not to those of
    // the source.
    edges.emplace_back(edge->head->id, edge->tail->id);
  }
  EXPECT_EQ(edges, (std::vector<std::pair<int, int>>{{0, 5}, {5, 9}, {9, 1}}));
  auto copied_b5 = std::next(copy->begin(), 2);
  EXPECT_NE(copied_b5->instructions.front().get(), b5->instructions.front().get());
  // The copy survives its source.
  g.cfg.Clear();
  EXPECT_EQ(copied_b5->instructions.front()->ToString(), "exit");
  // Assigning a graph to itself leaves it unchanged.
  *copy = *copy;
  EXPECT_EQ(std::distance(copy->begin(), copy->end()), 4);
  EXPECT_EQ(std::distance(copy->edges_begin(), copy->edges_end()), 3);
  delete copy;
}

TEST(CfgTest, GraphVizText) {
  Graph empty(2);
  std::ostringstream text;
  empty.cfg.Write(text);
  // The whole text is compared, so blank lines and spacing are part of the expected format.
  EXPECT_EQ(text.str(),
            "digraph {\n  // basic blocks\n\n  bb_0 [shape=Mdiamond,label=\"BB_0_0\"];\n"
            "  bb_1 [shape=Msquare,label=\"BB_0_1\"];\n\n\n  // edges\n\n}\n");

  Graph g(2);
  // The characters |, { and } give a record label its structure, so in the expected text the name
  // shows them as /, [ and ].
  PTXInstruction call(PTXInstruction::Call, PTXOperand(), PTXOperand(PTXOperand::FunctionName, "f|{x}\""),
                      PTXOperand(), PTXOperand());
  BasicBlock::InstructionList list = {&call};
  auto a = g.cfg.InsertBlock(BasicBlock(&g.cfg, g.cfg.NewId()));
  auto b = g.cfg.InsertBlock(BasicBlock(&g.cfg, g.cfg.NewId(), list));
  g.cfg.InsertEdge(Edge(g.cfg.GetEntryBlock(), a, Edge::FallThrough));
  g.cfg.InsertEdge(Edge(a, b, Edge::Branch));
  g.cfg.InsertEdge(Edge(a, b, Edge::Branch));
  std::ostringstream out;
  g.cfg.Write(out);
  // Node numbers are not block ids: block 2 is bb_4 and block 3 is bb_5, and the edge lines use
  // the node numbers. A block without instructions shows its label alone, only branches are
  // coloured, and parallel edges are printed once each.
  EXPECT_EQ(out.str(),
            "digraph {\n  // basic blocks\n\n  bb_0 [shape=Mdiamond,label=\"BB_0_0\"];\n"
            "  bb_1 [shape=Msquare,label=\"BB_0_1\"];\n"
            "  bb_4 [shape=record,label=\"{BB_0_2}\"];\n"
            "  bb_5 [shape=record,label=\"{BB_0_3 | call f/[x]\"}\"];\n"
            "\n\n  // edges\n\n"
            "  bb_0 -> bb_4 ;\n  bb_4 -> bb_5 [color=blue];\n  bb_4 -> bb_5 [color=blue];\n}\n");
}

TEST(DceTest, RemovesBlocksNoEdgeEnters) {
  transforms::DcePass dce;
  auto run = [&](Graph& g) {
    // The pass works on a kernel's graph: borrow one.
    parser::Module module(Wave64);
    // The kernel's own body does not matter, since its graph is overwritten before the pass runs.
    // The assignment copies, so the pass leaves the caller's graph as it was.
    module.LoadText(".entry k() { ret; }");
    parser::PTXKernel& kernel = *module.GetKernels()[0];
    *kernel.GetCfg() = g.cfg;
    dce.RunOnKernel(kernel);
    std::vector<int> ids;
    for (auto block = kernel.GetCfg()->begin(); block != kernel.GetCfg()->end(); ++block) {
      ids.push_back(block->id);
    }
    return ids;
  };
  Graph first(5);
  first.Connect(0, 2, Edge::Branch);
  first.Connect(2, 1, Edge::Branch);
  first.Connect(3, 4, Edge::Branch);
  // Nothing enters block 3, so it goes and takes its edge with it. By the time the pass gets to
  // block 4, nothing enters that one either.
  EXPECT_EQ(run(first), (std::vector<int>{0, 1, 2}));

  Graph second(5);
  second.Connect(0, 2, Edge::Branch);
  second.Connect(2, 1, Edge::Branch);
  second.Connect(4, 3, Edge::Branch);
  // The same chain against block order: block 3 is still entered from 4 when its turn comes, and
  // it stays although 4 is removed afterwards. The pass does not go back.
  EXPECT_EQ(run(second), (std::vector<int>{0, 1, 2, 3}));

  Graph loop(4);
  loop.Connect(0, 2, Edge::FallThrough);
  loop.Connect(2, 1, Edge::Branch);
  loop.Connect(3, 3, Edge::Branch);
  // An edge from a block to itself counts as entering it, so block 3 stays although no path from
  // the entry leads there.
  EXPECT_EQ(run(loop), (std::vector<int>{0, 1, 2, 3}));

  // An endless kernel: nothing enters the exit block, which stays.
  Graph endless(3);
  endless.Connect(0, 2, Edge::FallThrough);
  endless.Connect(2, 2, Edge::Branch);
  EXPECT_EQ(run(endless), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(dce.GetName(), "DcePass");
  EXPECT_TRUE(dce.GetAnalyses().empty());
}

TEST(CfgTest, KernelGraphFromPtx) {
  parser::Module module(Wave64);
  module.LoadText(
      ".entry k() { .reg .pred %p; .reg .u32 %r;\n"
      " setp.eq.u32 %p, %r, 0;\n"
      " @%p bra A;\n"
      " add.u32 %r, %r, 1;\n"
      " bra.uni B;\n"
      " add.u32 %r, %r, 2;\n"
      "A: B: ret;\n"
      "}\n");
  CtrlFlowGraph& cfg = *module.GetKernels()[0]->GetCfg();
  std::vector<std::string> edges;
  for (auto edge = cfg.edges_begin(); edge != cfg.edges_end(); ++edge) {
    // The suffix is b for a branch and f for every other type.
    edges.push_back(edge->head->GetLabel() + ">" + edge->tail->GetLabel() +
                    (edge->type == Edge::Branch ? "b" : "f"));
  }
  // Block 2 ends in the guarded branch and so has two edges, the branch first. Block 3 ends in
  // bra.uni and has only its branch, which leaves block 4, the add after it, with no way in; the
  // parser still keeps that block. The ret in block 5 becomes a branch to the exit.
  const std::vector<std::string> expected = {"BB_0_0>BB_0_2f", "BB_0_2>BB_0_5b", "BB_0_2>BB_0_3f",
                                             "BB_0_3>BB_0_5b", "BB_0_4>BB_0_5f", "BB_0_5>BB_0_1b"};
  EXPECT_EQ(edges, expected);
  // No instruction stands between the two labels, so both name block 5.
  EXPECT_EQ(module.GetKernels()[0]->GetLabelBlock("A"), 5);
  EXPECT_EQ(module.GetKernels()[0]->GetLabelBlock("B"), 5);
}

}  // namespace
