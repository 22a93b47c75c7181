// PTX statements: sizes, copies and their text.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "qxptxas/src/parser/ptx_statement.h"
#include "qxptxas/src/utils.h"

namespace {

using parser::PTXOperand;
using parser::PTXStatement;

// Fills the data through its 64-bit member, so one helper serves statements of different types:
// Value(5) is later read back as an s32 and Value(255) as a u8.
PTXStatement::Data Value(uint64_t bits) {
  PTXStatement::Data data;
  data.u64 = bits;
  return data;
}

// Hands back the message of a util::Exception so that a test can search it for the asserted
// expression. An exception of another type is not caught here and reaches the test framework.
std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const util::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(StatementTest, SizesAndDefaults) {
  PTXStatement global(PTXStatement::Global);
  // With no strides set, a global counts as a scalar of one element.
  EXPECT_EQ(global.Elements(), 1);
  EXPECT_EQ(global.alignment, 1);
  EXPECT_EQ(global.instruction.opcode, parser::PTXInstruction::InvalidOpcode);
  // The fields of the rarer directives read their defaults until written.
  const PTXStatement& untouched = global;
  // Going through the const reference selects the const accessors. The same calls on a non-const
  // statement return references that can be assigned, as the copy test does.
  EXPECT_TRUE(untouched.target_array().empty());
  EXPECT_EQ(untouched.section_name(), "");
  EXPECT_EQ(untouched.maxntid()[2], 0);
  EXPECT_EQ(untouched.source_timestamp(), 0);
  // No type has been set yet, so there is no element size to multiply by and the size queries
  // throw instead of answering zero.
  EXPECT_NE(FailureText([&] { global.Bytes(); }).find("data_type != DataTypeInvalid"),
            std::string::npos);
  EXPECT_THROW(global.InitializedBytes(), util::Exception);
  EXPECT_THROW(global.AccessAlignment(), util::Exception);

  PTXStatement array(PTXStatement::Global);
  array.type = PTXOperand::f32;
  array.array().vec = PTXOperand::v4;
  array.array().stride_array = {2, 3};
  // The vector width counts too: 4 lanes * 2 * 3 = 24 elements, and at 4 bytes for each f32 that
  // makes 96 bytes. The access alignment covers one whole v4, 4 * 4 = 16.
  EXPECT_EQ(array.Elements(), 24);
  EXPECT_EQ(array.Bytes(), 96);
  EXPECT_EQ(array.AccessAlignment(), 16);
  array.array().stride_array = {0, 3};
  // A single zero stride makes the product zero, whatever the other strides are.
  EXPECT_EQ(array.Elements(), 0);

  EXPECT_EQ(PTXStatement::ToString(PTXStatement::AddressSize), "AddressSize");
  EXPECT_EQ(PTXStatement::ToString(static_cast<PTXStatement::Directive>(35)), "DirectiveInvalid");
  EXPECT_EQ(PTXStatement::ToString(static_cast<PTXStatement::Directive>(99)), "DirectiveInvalid");
  EXPECT_EQ(PTXStatement::ToString(PTXStatement::GlobalSpace), "global");
  EXPECT_EQ(PTXStatement::ToString(PTXStatement::RegisterSpace), "");
  EXPECT_EQ(PTXStatement::ToString(PTXStatement::Common), "common");
}

TEST(StatementTest, CopiesAreIndependent) {
  // The source lives on the heap so that it can be deleted before the copies are read. A copy that
  // still shared storage with it would then read freed memory.
  auto* source = new PTXStatement(PTXStatement::Global);
  source->name = "table";
  source->array().symbol_array.emplace_back("f", 0, true);
  source->instruction.d.array.push_back(PTXOperand(PTXOperand::Register, PTXOperand::u32, "%r1", 0, PTXOperand::v1));
  source->target_array() = {"sm_80"};
  source->maxntid()[1] = 7;
  PTXStatement copy = *source;
  // Starts as a different directive, so the assignment has to replace existing contents, while the
  // copy above starts from nothing.
  PTXStatement assigned(PTXStatement::Version);
  assigned = *source;
  delete source;
  for (const PTXStatement* s : {&copy, &assigned}) {
    EXPECT_EQ(s->target_array().front(), "sm_80");
    EXPECT_EQ(s->maxntid()[1], 7);
  }
  EXPECT_EQ(copy.name, "table");
  EXPECT_EQ(copy.array().symbol_array[0].name, "f");
  EXPECT_EQ(copy.instruction.d.array[0].identifier, "%r1");
}

TEST(StatementTest, Texts) {
  PTXStatement tab(PTXStatement::Global);
  tab.name = "tab";
  tab.type = PTXOperand::u32;
  tab.alignment = 4;
  tab.array().vec = PTXOperand::v2;
  tab.array().stride_array = {2};
  // The four flat values are grouped by the vector width: tab[2] of v2 prints as { { 1, 2 }, { 3,
  // 4 } }.
  tab.array().value_array = {Value(1), Value(2), Value(3), Value(4)};

  PTXStatement scalar(PTXStatement::Global);
  scalar.name = "x";
  scalar.type = PTXOperand::s32;
  scalar.array().value_array = {Value(5)};

  PTXStatement shared(PTXStatement::Shared);
  shared.name = "s";
  shared.type = PTXOperand::b8;
  shared.array().stride_array = {16};

  PTXStatement symbols(PTXStatement::Const);
  symbols.name = "c";
  symbols.type = PTXOperand::u64;
  symbols.array().stride_array = {3};
  symbols.array().value_array = {Value(0), Value(0), Value(0)};
  // A symbol names the element it replaces, so the list need not be in order: y lands at element
  // 0, x at element 2 wrapped in generic(), and element 1 keeps its plain 0.
  symbols.array().symbol_array = {PTXStatement::Symbol("x", 2, true), PTXStatement::Symbol("y", 0, false)};

  PTXStatement reg(PTXStatement::Reg);
  reg.name = "%r";
  reg.type = PTXOperand::b32;
  reg.array().stride_array = {8};
  PTXStatement reg0 = reg;
  // A count of 0 drops the <n> suffix, while the 8 above prints as %r<8>.
  reg0.array().stride_array = {0};

  PTXStatement param(PTXStatement::Param);
  param.name = "p";
  param.type = PTXOperand::u64;
  param.ptr_address_space = PTXOperand::Global;
  param.alignment = 8;

  PTXStatement proto(PTXStatement::FunctionPrototype);
  proto.name = "proto";
  // Copied before the type lists are filled, so the first prototype keeps its empty parentheses.
  PTXStatement proto2 = proto;
  proto2.ret_type_array() = {PTXOperand::u32};
  proto2.arg_type_array() = {PTXOperand::f32, PTXOperand::u64};

  PTXStatement target(PTXStatement::Target);
  target.target_array() = {std::string(30, 'a'), std::string(30, 'b'), std::string(30, 'c'), "d"};

  PTXStatement file(PTXStatement::File);
  file.source_file() = 1;
  file.name = "a.cu";
  file.source_timestamp() = 5;

  PTXStatement maxntid(PTXStatement::Maxntid);
  // The upper half of the third value is set on purpose: only the low 32 bits are printed, giving
  // 2.
  maxntid.array().value_array = {Value(256), Value(1), Value(0xffffffff00000002ull)};

  struct Case {
    // A reference is enough even for the rows that build their statement in place, since brace
    // initialization of an aggregate extends the life of such temporaries to that of the array. A
    // constructor in Case would lose this.
    const PTXStatement& statement;
    std::string text;
  };
  const Case cases[] = {
      {tab, ".global .align 4 .v2 .u32 tab[2] = { { 1, 2 }, { 3, 4 } };"},
      {scalar, ".global .s32 x = 5;"},
      {shared, ".shared .align 1 .b8 s[16];"},
      {symbols, ".const .u64 c[3] = { y, 0, generic(x) };"},
      {reg, ".reg .b32 %r<8>;"},
      {reg0, ".reg .b32 %r;"},
      {param, ".param  .u64 .ptr .global .align 8 p"},
      {proto, "proto: .callprototype proto ();"},
      {proto2, "proto: .callprototype (.param .u32 _) proto (.param .f32 _, .param .u64 _);"},
      {target, ".target " + std::string(30, 'a') + ", " + std::string(30, 'b') + ", " +
                   std::string(30, 'c')},
      {file, ".file 1 \"a.cu\", 5, 0"},
      {maxntid, ".maxntid 256, 1, 2;"},
      {PTXStatement(PTXStatement::BranchTargets), ""},
      {PTXStatement(PTXStatement::EndFuncDec), ";"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.statement.ToString(), c.text);

  EXPECT_EQ(PTXStatement::ToString(Value(0), PTXOperand::f32), "0f00000000");
  PTXStatement::Data one;
  // Clears all eight bytes first, because the f32 written next covers only four of them.
  one.u64 = 0;
  one.f32 = 1.0f;
  // An f32 prints as 0f and the eight hex digits of its bits, so 1.0f gives 3f800000, whereas the
  // f64 below prints as a decimal.
  EXPECT_EQ(PTXStatement::ToString(one, PTXOperand::f32), "0f3f800000");
  PTXStatement::Data half;
  half.f64 = 0.5;
  EXPECT_EQ(PTXStatement::ToString(half, PTXOperand::f64), "0.500000");
  EXPECT_EQ(PTXStatement::ToString(Value(255), PTXOperand::u8), "255");
  // The 64-bit pattern of -3 is read back as a signed 32-bit number, so the sign survives.
  EXPECT_EQ(PTXStatement::ToString(Value(static_cast<uint64_t>(-3)), PTXOperand::s32), "-3");
}

TEST(StatementTest, TextFailures) {
  struct Case {
    // Held by value, so each row owns its copy of a statement and later changes to the locals
    // cannot reach it.
    PTXStatement statement;
    const char* expression;
  };
  PTXStatement global(PTXStatement::Global);
  global.type = PTXOperand::u32;
  global.alignment = 0;
  PTXStatement param(PTXStatement::Param);
  param.type = PTXOperand::u32;
  param.array().value_array = {Value(1)};
  PTXStatement reg(PTXStatement::Reg);
  reg.type = PTXOperand::u32;
  reg.array().stride_array = {2, 2};
  PTXStatement scalar(PTXStatement::Global);
  scalar.type = PTXOperand::u32;
  scalar.array().value_array = {Value(1), Value(2)};
  PTXStatement short_array(PTXStatement::Global);
  short_array.type = PTXOperand::u32;
  short_array.array().stride_array = {3};
  // Three elements but one value: the check fails when index 1 is reached. The longer copy has
  // four values, so rendering ends at index 3 and the final comparison with the size fails
  // instead.
  short_array.array().value_array = {Value(1)};
  PTXStatement long_array = short_array;
  long_array.array().value_array = {Value(1), Value(2), Value(3), Value(4)};
  PTXStatement untyped(PTXStatement::Global);
  // A pred value has no literal text, so rendering it ends in the assertion whose condition is a
  // string literal compared with 0, which cannot hold.
  untyped.type = PTXOperand::pred;
  untyped.array().value_array = {Value(1)};
  const Case cases[] = {
      {global, "'alignment != 0'"},
      {param, "'array.value_array.empty()'"},
      {reg, "'array.stride_array.size() == 1'"},
      {scalar, "'value_array.size() == 1'"},
      {short_array, "'index < value_array.size()'"},
      {long_array, "'index == value_array.size()'"},
      {untyped, "'\"Invalid type\" == 0'"},
  };
  for (const Case& c : cases) {
    const std::string text = FailureText([&] { c.statement.ToString(); });
    // The match stops at the colon after the file name, so the assertions can move to other lines
    // of that file without breaking this test.
    EXPECT_NE(text.find(std::string("internal error, assert ") + c.expression + " failed at "
                        "src/parser/ptx_statement.cc:"),
              std::string::npos)
        << text;
  }
}

}  // namespace
