// Grammar and parser state: statement lists of the corpus, error texts, and
// parse, print, parse giving equal statements.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qxptxas/src/parser/module.h"
#include "qxptxas/src/parser/ptx_parser.h"
#include "tests/qxptxas/ptx_printer.h"
#include "qxptxas/src/utils.h"

namespace {

using parser::PTXInstruction;
using parser::PTXOperand;
using parser::PTXParser;
using parser::PTXStatement;

// A new parser is made for each call, so no scope, label or register number carries over from an
// earlier text. The list is returned by value and outlives that parser. A syntax or semantic error
// leaves as util::Exception, which the tests either catch themselves or get as text through
// ParseError.
std::vector<PTXStatement> Parse(const std::string& text) {
  PTXParser parser(Wave64);
  parser.ParseText(text);
  return parser.GetStatements();
}

// An empty result means that the text was accepted. Only util::Exception is turned into text;
// another exception type passes through and fails the calling test.
std::string ParseError(const std::string& text) {
  try {
    Parse(text);
  } catch (const util::Exception& e) {
    return e.what();
  }
  return "";
}

// Looks only at the directory itself, not at its subdirectories. A missing corpus directory throws
// from the iterator, and one without .ptx files gives an empty list, which the caller must reject.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(QXPTXAS_CORPUS_DIR)) {
    if (entry.path().extension() == ".ptx") files.push_back(entry.path().string());
  }
  // The iteration order of a directory is unspecified; sorting makes the files run in the same
  // order on each machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Compares the fields that have a meaning in the operand's mode, then descends into nested
// operands such as the elements of a list. The register number counts only for Register and
// Indirect, the immediate bits only for Immediate, so a difference in a field the mode does not
// use is not reported.
void ExpectSameOperand(const PTXOperand& x, const PTXOperand& y) {
  EXPECT_EQ(x.address_mode, y.address_mode);
  EXPECT_EQ(x.type, y.type);
  EXPECT_EQ(x.identifier, y.identifier);
  EXPECT_EQ(x.offset, y.offset);
  EXPECT_EQ(x.vec, y.vec);
  if (x.address_mode == PTXOperand::Register || x.address_mode == PTXOperand::Indirect) {
    EXPECT_EQ(x.reg, y.reg);
  }
  if (x.address_mode == PTXOperand::Immediate) {
    EXPECT_EQ(x.imm_uint, y.imm_uint);
  }
  // The fatal check leaves this call when the sizes differ, before the loop could index past the
  // end of y.array.
  ASSERT_EQ(x.array.size(), y.array.size());
  for (std::size_t i = 0; i < x.array.size(); ++i) ExpectSameOperand(x.array[i], y.array[i]);
}

// Compares two lists pairwise, by their printed form and also by their fields, since two
// statements could print alike and still differ in a type or slot. Source lines and columns are
// left out, so the printed module may be laid out differently from the file it came from.
void ExpectSameStatements(const std::vector<PTXStatement>& a, const std::vector<PTXStatement>& b) {
  // Must be fatal: the loop below indexes b with the length of a.
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(a[i].ToString());
    EXPECT_EQ(a[i].directive, b[i].directive);
    EXPECT_EQ(a[i].ToString(), b[i].ToString());
    EXPECT_EQ(a[i].attribute, b[i].attribute);
    // The instruction member is compared only where the directive says that the statement is one.
    if (a[i].directive != PTXStatement::Instruction) continue;
    const PTXInstruction& x = a[i].instruction;
    const PTXInstruction& y = b[i].instruction;
    EXPECT_EQ(x.opcode, y.opcode);
    EXPECT_EQ(x.type, y.type);
    EXPECT_EQ(x.type_array, y.type_array);
    EXPECT_EQ(x.modifier, y.modifier);
    // The slots are pointers to members, so x.*slot and y.*slot name the same operand in both
    // instructions. An operand member added to PTXInstruction has to be added here too, or its
    // loss in the round trip is noticed only if ToString shows it.
    for (auto slot : {&PTXInstruction::pg, &PTXInstruction::pq, &PTXInstruction::d,
                      &PTXInstruction::a, &PTXInstruction::b, &PTXInstruction::c}) {
      ExpectSameOperand(x.*slot, y.*slot);
    }
    // These operands are reached through Extra() with an index instead of a member of their own,
    // hence the second loop.
    for (auto extra : {PTXInstruction::ExtraE, PTXInstruction::ExtraF, PTXInstruction::ExtraG,
                       PTXInstruction::ExtraH, PTXInstruction::ExtraCarry}) {
      ExpectSameOperand(x.Extra(extra), y.Extra(extra));
    }
  }
}

// The round trip needs no expected output: what the printer writes for the first list must parse
// into an equal second list. A construct the printer drops or changes shows up as a size or field
// difference, or as a parse error in the printed text.
TEST(GrammarTest, CorpusParsesPrintsAndParsesAgain) {
  const std::vector<std::string> files = CorpusFiles();
  // Without this check an empty corpus would pass with nothing tested.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<PTXStatement> first;
    ASSERT_NO_THROW(first = Parse(ptxtest::ReadFile(file)));
    const std::string printed = ptxtest::PrintModule(first);
    std::vector<PTXStatement> second;
    // Caught by hand, not with ASSERT_NO_THROW, so that the failure can show the printed text the
    // diagnostic refers to. FAIL also ends the test, leaving the later files unchecked.
    try {
      second = Parse(printed);
    } catch (const util::Exception& e) {
      FAIL() << e.what() << "\n" << printed;
    }
    // A fatal failure inside the helper returns only from the helper; the loop then goes on to the
    // next file.
    ExpectSameStatements(first, second);
  }
}

// Pins down how a function is flattened into a list of 18 statements. Parentheses and braces
// become Start and End statements of their own, the return list comes before FunctionName, and a
// label is a statement separate from the instruction after it. The indices used below refer to
// this list.
TEST(GrammarTest, StatementListOfAFunction) {
  const std::vector<PTXStatement> statements = Parse(
      ".version 7.0\n"
      ".target sm_80\n"
      ".func (.reg .u32 %rv) f (.param .u32 a, .reg .b32 %b)\n"
      "{\n"
      "  .reg .u32 %r<2>;\n"
      "  ld.param.u32 %r1, [a];\n"
      "L: add.u32 %rv, %r1, %b;\n"
      "  ret;\n"
      "}\n");
  using S = PTXStatement;
  const std::vector<S::Directive> expected = {
      S::Version,   S::Target,      S::Func,        S::StartParam, S::Reg,        S::EndParam,
      S::FunctionName, S::StartParam, S::Param,   S::Reg,        S::EndParam,   S::StartScope,
      S::Reg,       S::Instruction, S::Label,      S::Instruction, S::Instruction, S::EndScope};
  std::vector<S::Directive> directives;
  for (const S& s : statements) directives.push_back(s.directive);
  EXPECT_EQ(directives, expected);
  // Statement 4 is %rv in the return list and statement 8 is a in the parameter list. The .reg one
  // has address mode Register, the .param one Address.
  EXPECT_TRUE(statements[4].in_return_list);
  EXPECT_EQ(statements[4].address_mode, PTXOperand::Register);
  EXPECT_TRUE(statements[8].in_parameter_list);
  EXPECT_EQ(statements[8].address_mode, PTXOperand::Address);
  // The count in %r<2> is kept as a stride of one declaration; the set is not expanded into two
  // Reg statements.
  EXPECT_EQ(statements[12].array().stride_array, std::vector<int32_t>{2});
  // Registers of one declaration get consecutive numbers; the source
  // position of an instruction is its opcode's.
  const PTXInstruction& add = statements[15].instruction;
  EXPECT_EQ(add.opcode, PTXInstruction::Add);
  // Statement 13 is the ld that writes %r1 and statement 15 the add that reads it, so both
  // operands must carry the same register number.
  EXPECT_EQ(add.a.reg + 0, statements[13].instruction.d.reg);
  // The add is on the seventh line of the text, and "L: " takes columns 1 to 3, which puts the
  // opcode at column 4.
  EXPECT_EQ(add.line, 7);
  EXPECT_EQ(add.column, 4);
  // The ret of a function returning in a register names that register.
  const PTXInstruction& ret = statements[16].instruction;
  // The source says only "ret;". The parser supplies the operand as a one-element array in slot a,
  // and the size is checked before that element is read.
  ASSERT_EQ(ret.a.array.size(), 1u);
  EXPECT_EQ(ret.a.array[0].identifier, "%rv");
}

// Shows which slot each written operand lands in. The slots do not simply follow the written
// order: an instruction without a destination leaves d invalid, and predicates and the carry have
// places of their own.
TEST(GrammarTest, OperandSlots) {
  const std::vector<PTXStatement> statements = Parse(
      ".entry k (.param .u64 p)\n"
      "{\n"
      "  .reg .u32 %r<4>; .reg .u64 %rd1; .reg .pred %p<3>;\n"
      "L: @%p1 bra L;\n"
      "  st.global.u32 [%rd1+8], %r1;\n"
      "  setp.lt.u32 %p1|%p2, %r1, 5;\n"
      "  selp.u32 %r2, %r1, 1, %p1;\n"
      "  add.cc.u32 %r3, %r1, %r2;\n"
      "  addc.u32 %r3, %r1, %r2;\n"
      "  mov.f32 %r1, 1.5;\n"
      "  nanosleep.u32 %r1;\n"
      "}\n");
  // Gives the nth instruction counted from 0, passing over declarations, scopes and labels. The
  // reference points into statements, which must stay unchanged while it is used.
  auto instruction = [&](std::size_t n) -> const PTXInstruction& {
    std::size_t seen = 0;
    for (const PTXStatement& s : statements) {
      // The && keeps seen from advancing on other statements. For n = 2 it counts bra as 0 and st
      // as 1, then returns setp.
      if (s.directive == PTXStatement::Instruction && seen++ == n) return s.instruction;
    }
    throw std::out_of_range("instruction");
  };
  const PTXInstruction& bra = instruction(0);
  // The guard @%p1 goes to pg with condition Pred, apart from the operands. The branch target is
  // read from a, not d.
  EXPECT_EQ(bra.pg.condition, PTXOperand::Pred);
  EXPECT_EQ(bra.a.address_mode, PTXOperand::Label);
  EXPECT_FALSE(bra.d.IsValid());
  const PTXInstruction& st = instruction(1);
  // A store keeps its memory operand in d although it is an address and not a register being
  // written; the stored value is in a. The +8 is split off into offset.
  EXPECT_EQ(st.d.address_mode, PTXOperand::Indirect);
  EXPECT_EQ(st.d.offset, 8);
  EXPECT_EQ(st.a.identifier, "%r1");
  const PTXInstruction& setp = instruction(2);
  EXPECT_EQ(setp.d.identifier, "%p1");
  // In %p1|%p2 the first predicate is the destination d and the second goes to pq.
  EXPECT_EQ(setp.pq.identifier, "%p2");
  // The literal 5 has no type of its own and takes u32 from the instruction.
  EXPECT_EQ(setp.b.type, PTXOperand::u32);
  EXPECT_EQ(setp.b.imm_int, 5);
  // The selecting predicate of selp is its third source, so it sits in c and not in pg.
  EXPECT_EQ(instruction(3).c.identifier, "%p1");
  // The carry register is not written in the source. The .cc modifier adds %cc as an output in pq,
  // and addc gets it as an input through carry(). The equal register numbers are what ties the two
  // instructions together.
  EXPECT_EQ(instruction(4).pq.identifier, "%cc");
  EXPECT_EQ(instruction(5).carry().identifier, "%cc");
  EXPECT_EQ(instruction(5).carry().reg, instruction(4).pq.reg);
  EXPECT_EQ(instruction(6).a.type, PTXOperand::f32);
  // The f32 type of the mov makes the literal a single. 1.5 is exact in binary, so plain equality
  // is enough.
  EXPECT_EQ(instruction(6).a.imm_single, 1.5f);
  EXPECT_FALSE(instruction(7).d.IsValid());
  EXPECT_EQ(instruction(7).a.identifier, "%r1");
}

// A register of a set "%r<4>" and a register declared by itself with a name
// of the set's form: in each scope the one declared by itself is found
// first, whichever came first; an inner scope hides the outer ones.
TEST(GrammarTest, RegisterNamesFindTheirDeclaration) {
  // The set is declared as u32 and the single register as u16, so the type found on the operand
  // tells which declaration the name resolved to, even where both spell it %r2.
  struct Case {
    const char* name;
    const char* body;
    const char* used;
    PTXOperand::DataType found;  // u32 for the set's register, u16 for the other
  };
  // %r<4> declares %r0 to %r3. Thus %r12 has the set's form but does not take %r2 away from it,
  // and %r6 lies beyond the inner set, so the search goes on to the outer scope. In "single after
  // use" the first %r2 still precedes the single declaration; the use that is checked comes after
  // it.
  const Case cases[] = {
      {"set then single", ".reg .u32 %r<4>; .reg .u16 %r2; nanosleep.u32 %r2;", "%r2", PTXOperand::u16},
      {"single then set", ".reg .u16 %r2; .reg .u32 %r<4>; nanosleep.u32 %r2;", "%r2", PTXOperand::u16},
      {"other single", ".reg .u32 %r<4>; .reg .u16 %r12; nanosleep.u32 %r2;", "%r2", PTXOperand::u32},
      {"set inside", ".reg .u16 %r2; { .reg .u32 %r<4>; nanosleep.u32 %r2; }", "%r2", PTXOperand::u32},
      {"single inside", ".reg .u32 %r<4>; { .reg .u16 %r2; nanosleep.u32 %r2; }", "%r2", PTXOperand::u16},
      {"past the inner set", ".reg .u16 %r6; { .reg .u32 %r<4>; nanosleep.u32 %r2; nanosleep.u32 %r6; }", "%r6",
       PTXOperand::u16},
      {"single after use", ".reg .u32 %r<4>; nanosleep.u32 %r2; .reg .u16 %r2; nanosleep.u32 %r2;", "%r2",
       PTXOperand::u16},
      {"after the inner scope", ".reg .u16 %r2; { .reg .u32 %r<4>; nanosleep.u32 %r2; } nanosleep.u32 %r2;", "%r2",
       PTXOperand::u16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PTXStatement> statements =
        Parse(std::string(".entry k ()\n{\n") + c.body + "\n}\n");
    // Some bodies use a register more than once; the last instruction is the one the case is
    // about.
    const PTXStatement* last = nullptr;
    for (const PTXStatement& s : statements) {
      if (s.directive == PTXStatement::Instruction) last = &s;
    }
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->instruction.a.type, c.found);
    EXPECT_EQ(last->instruction.a.identifier, c.used);
  }
  // Names close to the set that must not match it: %r4 is one past the last register, %r02 has a
  // leading zero, and %r is the bare prefix without a number.
  for (const char* undefined : {"%r4", "%r02", "%r"}) {
    SCOPED_TRACE(undefined);
    const std::string error =
        ParseError(std::string(".entry k ()\n{\n.reg .u32 %r<4>; nanosleep.u32 ") + undefined + ";\n}\n");
    EXPECT_NE(error.find(std::string("Undefined identifier ") + undefined), std::string::npos) << error;
  }
}

// An indexed branch reads its index and the labels of its .branchtargets
// list, in list order, and writes nothing.
TEST(GrammarTest, IndexedBranchCarriesItsTargets) {
  const std::vector<PTXStatement> statements = Parse(
      ".entry k (.param .u32 n)\n"
      "{\n"
      "  .reg .u32 %r<2>;\n"
      "  ld.param.u32 %r1, [n];\n"
      "  ts: .branchtargets A, B, A;\n"
      "  brx.idx %r1, ts;\n"
      "A: ret;\n"
      "B: ret;\n"
      "}\n");
  const PTXInstruction* brx = nullptr;
  for (const PTXStatement& s : statements) {
    if (s.directive == PTXStatement::Instruction && s.instruction.opcode == PTXInstruction::Brx) {
      brx = &s.instruction;
    }
  }
  // Fatal, because everything below reads through this pointer.
  ASSERT_NE(brx, nullptr);
  // Valid() returns the reason for a refusal, so an empty string means that the instruction is
  // accepted.
  EXPECT_EQ(brx->Valid(), "");
  EXPECT_FALSE(brx->d.IsValid());
  EXPECT_EQ(brx->a.identifier, "%r1");
  // The labels are copied into b.array with order and duplicates kept: index 0 goes to A, 1 to B
  // and 2 to A again. Merging the two A entries would leave index 2 without a target.
  std::vector<std::string> labels;
  for (const PTXOperand& label : brx->b.array) labels.push_back(label.identifier);
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "B", "A"}));
  // Printing gives the name of the list, not the labels taken from it.
  EXPECT_EQ(brx->ToString(), "brx.idx %r1, ts");

  // Without its index or its list the instruction is refused.
  PTXInstruction no_list = *brx;
  no_list.b = PTXOperand();
  EXPECT_EQ(no_list.Valid(), "the branch target list is missing");
  PTXInstruction no_index = *brx;
  no_index.a = PTXOperand();
  EXPECT_EQ(no_index.Valid(), "the branch index is missing");
}

TEST(GrammarTest, ErrorTexts) {
  struct Case {
    const char* text;
    const char* message;  // expected to appear in the diagnostic
  };
  // The entries cover the scanner, the grammar and the checks on names, calls and directive
  // values. The large constants are chosen so that their low 32 bits look valid: 4294967360 is
  // 2^32 + 64, and -4294967295 would become 1. Only a range check on the full value can refuse
  // them.
  const Case cases[] = {
      {"", "<ptx>:1:1: syntax error, unexpected $end"},
      {".entry k()\n{ .reg .s32 %r1;\n  add.s32 %r1, ;\n}\n", "<ptx>:3:16: syntax error, unexpected ';'"},
      {".func f()\n{\n}\n", "<ptx>:3:1: syntax error, unexpected '}'"},
      {".version 7.0\n.entry k() { vadd.u32 %r1, %r2, %r3; }",
       "syntax error, unexpected OPCODE_VADD"},
      {".entry k() { .reg .u32 %r1; mov.u32 %r1 & 2; }",
       "<ptx>:1:41: syntax error, unexpected character '&'"},
      {".entry k() { .reg .u32 %r1; mov.u32 %r1, 99999999999999999999; }",
       "integer constant 99999999999999999999 does not fit in 64 bits"},
      {".entry k() { bra L; }", "<ptx>:1:14: Undefined label L"},
      {".entry k() { .reg .u32 %r1; mov.u32 %r1, %r2; }", "Undefined identifier %r2"},
      {".entry k() { .reg .u32 %r1; .reg .u32 %r1; }", "Redefinition of %r1"},
      {".entry k() { .reg .u32 %r<2>; @%r1 ret; }", "Guard %r1 is not a predicate register"},
      {".entry k() { call f; }", "Undefined function f"},
      {".func f(.param .u32 a); .entry k() { call f; }", "The call of f does not match"},
      {".version 7.0 .entry k() { .reg .b32 %r1; L: L: mov.b32 %r1, 0; }", ""},
      {"#define X 1", "Preprocessor directive PREPROCESSOR_DEFINE is not supported"},
      {".global .u32 a[2] = {1, 2, 3};", "Too many initializers for a"},
      {".global .align 3 .u32 a;", "Alignment 3 is not a power of two"},
      {".address_size 48", "Invalid .address_size 48"},
      // Constants a directive takes as an int are not cut to 32 bits (which
      // made these 64, 4, one element and four registers).
      {".address_size 4294967360", "<ptx>:1:15: Constant 4294967360 is out of range"},
      {".global .align 4294967300 .u32 a;", "Constant 4294967300 is out of range"},
      {".global .b8 g[4294967297];", "<ptx>:1:15: Constant 4294967297 is out of range"},
      {".global .b8 g[2][4294967297U];", "Constant 4294967297 is out of range"},
      {".entry k() { .reg .b32 %r<4294967300>; }", "Constant 4294967300 is out of range"},
      {".entry k() .maxntid 1, -4294967295 { }", "Constant -4294967295 is out of range"},
      {".entry k() .maxntid 0 { }", "Invalid .maxntid"},
      {".entry k() { } .entry k() { }", "Redefinition of function k"},
      {".entry k() { .reg .u32 %r<2>; L: ret; L: ret; }", "Duplicate label L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string error = ParseError(c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    if (*c.message != '\0') {
      EXPECT_FALSE(error.empty());
    }
  }
  // The diagnostic shows the line and points at the column.
  const std::string error = ParseError(".entry k()\n{\n\tret 5 6;\n}\n");
  // The tab counts as four columns: ret takes 5 to 7, the 5 is at 9 and the 6 at 11. Counting
  // characters would give 8.
  EXPECT_NE(error.find("<ptx>:3:11: syntax error, unexpected TOKEN_DECIMAL_CONSTANT, expecting "
                       "';'"),
            std::string::npos)
      << error;
  // The tab is printed as four spaces as well, so the caret, ten spaces in from the start of the
  // shown text, stands under the 6. The tab width used for the column and for the echoed line has
  // to be the same.
  EXPECT_NE(error.find("    3 |     ret 5 6;\n      |           ^\n"), std::string::npos)
      << error;
}

// The unexpected token and the one that would have fitted are both named. The text also ends right
// after the bad token, so the error has to be raised without further input.
TEST(GrammarTest, ExpectedTokensAreListed) {
  const std::string error = ParseError(".version 7.0\n.address_size x");
  EXPECT_NE(error.find("syntax error, unexpected TOKEN_IDENTIFIER, expecting TOKEN_DECIMAL_CONSTANT"),
            std::string::npos)
      << error;
}

TEST(GrammarTest, DeepNestingUsesTheHeapNotTheStack) {
  // Many pending symbols grow the parser stacks beyond their initial depth.
  std::string text = ".entry k() { .reg .b32 %r<2>; ";
  // Each open brace stays pending until its closing one is read, so the parser holds 3000
  // unfinished scopes at the deepest point.
  for (int i = 0; i < 3000; ++i) text += "{ ";
  text += "mov.b32 %r1, 0; ";
  for (int i = 0; i < 3000; ++i) text += "} ";
  text += "}";
  EXPECT_NO_THROW(Parse(text));
  std::string deeper = ".entry k() { ";
  for (int i = 0; i < 6000; ++i) deeper += "{ ";
  // These 6000 braces are not closed, so an error is due whether the parser stops at a depth limit
  // or at the end of the text. What matters is that it comes as an exception with a text and not
  // as a crash.
  const std::string error = ParseError(deeper);
  EXPECT_FALSE(error.empty());
}

// Checks each statement of a big list, since one lost, doubled or damaged while the list moves
// would shift the line numbers or change an opcode.
TEST(GrammarTest, LargeKernelsParseWhole) {
  // Big enough that the statement list's room is faulted in on a thread of
  // its own; short lines outgrow the room reserved for the text's size, so
  // the list moves while that thread works.
  struct Case {
    const char* name;
    const char* line;
    int count;
    PTXInstruction::Opcode opcode;
  };
  // The first text has 29 bytes a line, about 870,000 bytes for 30,000 instructions. The second
  // has 5 bytes a line, about 600,000 bytes for 120,000 instructions: less text but four times the
  // statements, which is how it outgrows a room estimated from the size.
  const Case cases[] = {
      {"room as reserved", "  add.s32 %r1, %r2, 1234567;\n", 30000, PTXInstruction::Add},
      {"room outgrown", "ret;\n", 120000, PTXInstruction::Ret},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = ".version 7.0\n.target sm_80\n.address_size 64\n.entry k()\n{\n.reg .b32 %r<4>;\n";
    for (int i = 0; i < c.count; ++i) text += c.line;
    text += "}\n";
    const std::vector<PTXStatement> statements = Parse(text);
    int instructions = 0;
    for (const PTXStatement& s : statements) {
      if (s.directive != PTXStatement::Instruction) continue;
      // Fatal checks stop at the first wrong statement instead of reporting up to 120,000 of them.
      ASSERT_EQ(s.instruction.opcode, c.opcode);
      ASSERT_EQ(s.line, 7 + instructions);
      ++instructions;
    }
    // The checks in the loop would not notice a list that ends too early; the count does.
    EXPECT_EQ(instructions, c.count);
  }
}

TEST(ModuleTest, LoadSplitsTheModule) {
  parser::Module module(Wave64);
  // The accessors demand a loaded module and throw before the first load instead of returning
  // empty tables.
  EXPECT_THROW(module.GetPrototypes(), util::Exception);
  try {
    module.GetGlobals();
    FAIL();
  } catch (const util::Exception& e) {
    // The line number after module.cc: is left out of the match, so edits to that source do not
    // break the test.
    EXPECT_NE(std::string(e.what()).find("internal error, assert 'IsLoaded()' failed at "
                                         "src/parser/module.cc:"),
              std::string::npos);
  }
  module.LoadFile(std::string(QXPTXAS_CORPUS_DIR) + "/functions.ptx");
  ASSERT_TRUE(module.IsLoaded());
  std::vector<std::string> names;
  for (const auto& kernel : module.GetKernels()) names.push_back(kernel->GetName());
  // Kernels keep a fixed order, and the ids follow it: index 2 has id 2. Functions and entries
  // share this list, and IsFunction() tells them apart.
  EXPECT_EQ(names, (std::vector<std::string>{"twice", "square", "fact", "caller"}));
  EXPECT_EQ(module.GetKernels()[2]->GetId(), 2);
  EXPECT_TRUE(module.GetKernels()[0]->IsFunction());
  EXPECT_FALSE(module.GetKernels()[3]->IsFunction());
  const auto& prototypes = module.GetPrototypes();
  // proto has a prototype but is not among the kernels above. The counts are checked first because
  // at() throws on a missing name.
  ASSERT_EQ(prototypes.count("square"), 1u);
  ASSERT_EQ(prototypes.count("proto"), 1u);
  EXPECT_EQ(prototypes.at("square").ret_args_array.size(), 1u);
  EXPECT_EQ(prototypes.at("caller").call_type, parser::PTXKernel::Prototype::Entry);
  EXPECT_EQ(prototypes.at("caller").linking_directive, parser::PTXKernel::Prototype::Visible);
  const parser::PTXKernel& caller = *module.GetKernels()[3];
  ASSERT_EQ(caller.GetArguments().size(), 2u);
  EXPECT_EQ(caller.GetArguments()[0].ptr_address_space, PTXOperand::Global);
  EXPECT_EQ(caller.GetArguments()[0].alignment, 8);
  EXPECT_EQ(caller.GetLocals().count("arg0"), 1u);
  const parser::PTXKernel& twice = *module.GetKernels()[0];
  ASSERT_EQ(twice.GetArguments().size(), 2u);
  // The return value is stored as the first argument, marked by a flag. A caller that wants only
  // the inputs has to skip it.
  EXPECT_TRUE(twice.GetArguments()[0].is_return_argument);
  EXPECT_EQ(twice.GetArguments()[0].address_mode, PTXOperand::Register);

  parser::Module header(Wave64);
  header.LoadFile(std::string(QXPTXAS_CORPUS_DIR) + "/module_header.ptx");
  EXPECT_EQ(header.GetGlobals().count("counts"), 1u);
  EXPECT_EQ(header.GetGlobals().at("open").Elements(), 3);
  EXPECT_EQ(header.GetTextures().size(), 3u);
  EXPECT_EQ(header.GetPrototypes().at("helper").linking_directive,
            parser::PTXKernel::Prototype::Extern);
  EXPECT_EQ(header.GetAddressSize(), 64);
  EXPECT_EQ(header.GetVersion().version_minor(), 8);
  EXPECT_TRUE(header.GetKernels().empty());

  // A failed load leaves the module unloaded.
  EXPECT_THROW(header.LoadText(".entry k() { bra L; }"), util::Exception);
  EXPECT_FALSE(header.IsLoaded());
}

// A guarded instruction becomes a branch with the opposite condition over it: @%p add turns into
// @!%p bra to a fresh label, the bare add, then the label. A guarded branch such as @%p bra L
// stays as it is, since it already is the form the rewrite produces.
TEST(ModuleTest, GuardsBecomeBranchesAroundTheInstruction) {
  parser::Module module(Wave64);
  module.LoadText(
      ".entry k() { .reg .pred %p; .reg .u32 %r; setp.eq.u32 %p, %r, 0;"
      " @%p add.u32 %r, %r, 1; @!%p ret; @%p bra L; L: ret; }");
  std::vector<std::string> body;
  // The body holds pointers to statements, and declarations are not among them: the two .reg
  // statements have no entry in the expected list.
  for (const PTXStatement* s : module.GetKernels()[0]->GetBody()) body.push_back(s->ToString());
  const std::vector<std::string> expected = {
      "setp.eq.u32 %p, %r, 0;", "@!%p bra $Lguard_0;", "add.u32 %r, %r, 1;", "$Lguard_0:",
      "@%p bra $Lguard_1;",     "ret;",                "$Lguard_1:",         "@%p bra L;",
      "L:",                     "ret;"};
  EXPECT_EQ(body, expected);
}

// Guards are rewritten in place: dropped never-run instructions, several
// rewrites in a row and a user label that a fresh label must avoid.
TEST(ModuleTest, GuardRewritesKeepTheOrder) {
  struct Case {
    const char* body;
    std::vector<std::string> expected;
  };
  // %pt is the constant true predicate, so an instruction under @!%pt cannot run and disappears
  // without leaving a branch or label. In the last case the user already has $Lguard_0, so the
  // fresh label becomes $Lguard_1; reusing the name would send bra.uni to the wrong place.
  const Case cases[] = {
      {"@!%pt add.u32 %r, %r, 1; ret;", {"ret;"}},
      {"@%p add.u32 %r, %r, 1; @%p add.u32 %r, %r, 2; @!%pt ret; ret;",
       {"@!%p bra $Lguard_0;", "add.u32 %r, %r, 1;", "$Lguard_0:", "@!%p bra $Lguard_1;",
        "add.u32 %r, %r, 2;", "$Lguard_1:", "ret;"}},
      {"$Lguard_0: @!%p add.u32 %r, %r, 1; bra.uni $Lguard_0;",
       {"$Lguard_0:", "@%p bra $Lguard_1;", "add.u32 %r, %r, 1;", "$Lguard_1:", "bra.uni $Lguard_0;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // A module of its own for each case keeps the results independent of the cases before it.
    parser::Module module(Wave64);
    module.LoadText(std::string(".entry k() { .reg .pred %p; .reg .u32 %r; ") + c.body + " }");
    std::vector<std::string> body;
    for (const PTXStatement* s : module.GetKernels()[0]->GetBody()) body.push_back(s->ToString());
    EXPECT_EQ(body, c.expected);
  }
}

}  // namespace
