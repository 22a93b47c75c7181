// PTX operands: type facts and tables, constructors and PTX text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"
#include "qxptxas/src/utils.h"

namespace {

using parser::PTXOperand;

std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const util::Exception& e) {
    return e.what();
  }
  return "";
}

TEST(OperandTest, TypeFacts) {
  struct Case {
    PTXOperand::DataType type;
    const char* text;
    int bytes;
    bool is_int, is_signed, is_float, is_bit;
  };
  const Case cases[] = {
      {PTXOperand::s2, "s2", 0, false, false, false, false},
      {PTXOperand::s8, "s8", 1, true, true, false, false},
      {PTXOperand::s64, "s64", 8, true, true, false, false},
      {PTXOperand::u4, "u4", 0, false, false, false, false},
      {PTXOperand::u16, "u16", 2, true, false, false, false},
      {PTXOperand::f16x2, "f16x2", 4, false, false, true, false},
      {PTXOperand::f64, "f64", 8, false, false, true, false},
      {PTXOperand::b1, "Invalid", 0, false, false, false, false},
      {PTXOperand::b32, "b32", 4, false, false, false, true},
      {PTXOperand::bf16x2, "bf16x2", 4, false, false, true, false},
      {PTXOperand::tf32, "tf32", 4, false, false, true, false},
      {PTXOperand::pred, "pred", 1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PTXOperand::ToString(c.type), c.text);
    EXPECT_EQ(PTXOperand::Bytes(c.type), c.bytes);
    EXPECT_EQ(PTXOperand::IsInt(c.type), c.is_int);
    EXPECT_EQ(PTXOperand::IsSigned(c.type), c.is_signed);
    EXPECT_EQ(PTXOperand::IsFloat(c.type), c.is_float);
    EXPECT_EQ(PTXOperand::IsBitType(c.type), c.is_bit);
  }
  EXPECT_EQ(PTXOperand::ToString(static_cast<PTXOperand::DataType>(40)), "Invalid");
  EXPECT_EQ(PTXOperand::Bytes(static_cast<PTXOperand::DataType>(40)), 0);
  const std::string text = FailureText([] { PTXOperand::Bytes(PTXOperand::DataTypeInvalid); });
  EXPECT_EQ(text.rfind("internal error, assert 'data_type != DataTypeInvalid' failed at "
                       "src/parser/ptx_operand.cc:", 0),
            0u)
      << text;
}

TEST(OperandTest, CompatibilityTables) {
  using O = PTXOperand;
  struct Case {
    O::DataType dst, src;
    bool valid, relaxed;
  };
  const Case cases[] = {
      {O::b8, O::f16, false, true},   {O::u32, O::s32, true, true},   {O::s32, O::b32, true, true},
      {O::f32, O::u32, false, false}, {O::s16, O::s8, false, false},  {O::s8, O::s16, false, true},
      {O::pred, O::b1, false, false}, {O::pred, O::u8, false, false}, {O::pred, O::pred, true, true},
      {O::b16, O::bf16, true, true},  {O::b32, O::tf32, true, true},  {O::b64, O::f32, false, false},
      {O::b32, O::f64, false, true},  {O::f16, O::b16, true, true},   {O::bf16x2, O::b32, true, true},
      {O::u64, O::s64, true, true},   {O::u2, O::u2, false, false},   {O::b8, O::pred, false, false},
      {O::DataTypeInvalid, O::s32, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(O::ToString(c.dst) + " <- " + O::ToString(c.src));
    EXPECT_EQ(O::Valid(c.dst, c.src), c.valid);
    EXPECT_EQ(O::RelaxedValid(c.dst, c.src), c.relaxed);
  }
}

TEST(OperandTest, SmallTexts) {
  using O = PTXOperand;
  EXPECT_EQ(O::ToString(O::v8), "");
  EXPECT_EQ(O::ToString(O::v4), "v4");
  EXPECT_EQ(O::ToString(O::iAll), "");
  EXPECT_EQ(O::ToString(O::iw), "w");
  EXPECT_EQ(O::ToString(O::sel_h1), "h1");
  EXPECT_EQ(O::ToString(O::SelIndexNone), "");
  EXPECT_EQ(O::ToString(O::warpsize), "WARP_SZ");
  EXPECT_EQ(O::ToString(O::pm3_64), "%pm3_64");
  EXPECT_EQ(O::ToString(O::envreg17), "%envreg17");
  EXPECT_EQ(O::ToString(O::dynamic_smem_size), "%dynamic_smem_size");
  EXPECT_EQ(O::ToString(O::SpecialRegisterInvalid), "SpecialRegisterInvalid");
  EXPECT_EQ(O::ToString(O::BitBucket), "BitBucket");
  EXPECT_EQ(O::ToString(O::Invalid), "Invalid");
  EXPECT_EQ(O::ToString(O::u32, 7), "%r_u32_7");
  EXPECT_EQ(O::ToString(O::pred, 3), "%p3");
}

TEST(OperandTest, OperandTexts) {
  using O = PTXOperand;
  auto immediate = [](O::DataType type, uint64_t bits) {
    O op(O::Immediate, type, "", 0, O::v1);
    op.imm_uint = bits;
    return op;
  };
  O f32 = immediate(O::f32, 0);
  f32.imm_single = 1.0f;
  O f64 = immediate(O::f64, 0);
  f64.imm_float = 1.0;
  O s32 = immediate(O::s32, 0);
  s32.imm_int = -5;
  O inverted(O::InvPred);
  inverted.reg = 2;
  O vector(O::Register, O::u32, 3u, 0, O::v2);
  vector.v_index = O::iz;
  O indirect(O::Indirect, O::u64, 5u, -4, O::v1);
  O address(O::Address, O::u32, "arr", 8, O::v1);
  O elements(O::Register, O::f32, "", 0, O::v2);
  elements.array = {O(O::Register, O::f32, "%f1", 0, O::v1), O(O::Register, O::f32, "%f2", 0, O::v1)};
  O arguments(O::ArgumentList, "");
  arguments.array = {O(O::Address, O::u32, "p0", 0, O::v1), s32};
  struct Case {
    O op;
    const char* text;
  };
  const Case cases[] = {
      {f32, "0f3f800000"},
      {f64, "0d3ff0000000000000"},
      {s32, "-5"},
      {immediate(O::u64, 0x8000000000000000ull), "-9223372036854775808"},
      {O(O::nPT), "%pt"},
      {inverted, "!%p2"},
      {vector, "%r3.z"},
      {indirect, "%r5 + -4"},
      {address, "arr + 8"},
      {elements, "{%f1, %f2}"},
      {arguments, "(p0, -5)"},
      {O(O::ArgumentList, ""), "()"},
      {O(O::BitBucket, "_"), "_"},
      {O(O::ctaid, O::iy, O::u32), "%ctaid.y"},
      {O(O::laneid, O::iAll, O::u32), "%laneid"},
      {immediate(O::f32, 1), "0f00000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op.ToString(), c.text);
    // AppendTo keeps what the string held.
    std::string text = "x ";
    c.op.AppendTo(text);
    EXPECT_EQ(text, std::string("x ") + c.text);
  }
  EXPECT_EQ(inverted.GetRegisterName(), "%p2");
  EXPECT_EQ(O(O::BitBucket, "_").GetRegisterName(), "_");
  EXPECT_EQ(O(O::Register, O::u32, 9u, 0, O::v1).GetRegisterName(), "%r9");
}

TEST(OperandTest, OperandTextFailures) {
  using O = PTXOperand;
  struct Case {
    O op;
    const char* text;
  };
  O f16x2(O::Immediate, O::f16x2, "", 0, O::v1);
  O three(O::Register, O::u32, "", 0, O::v4);
  three.array.resize(3, O(O::Register, O::u32, "%r1", 0, O::v1));
  O whole(O::Register, O::u32, 1u, 0, O::v2);
  whole.v_index = O::iAll;
  O special(O::tid, O::ix, O::u32);
  special.array.push_back(special);
  const Case cases[] = {
      {f16x2, "Invalid immediate type f16x2\ninternal error, assert 'false' failed at "},
      {three, "internal error, assert '(vec == v2 && array.size() == 2) || (vec == v4 && "
              "array.size() == 4) || (vec == v8 && array.size() == 8)' failed at "},
      {whole, "internal error, assert 'v_index != iAll' failed at "},
      {special, "internal error, assert 'array.empty()' failed at "},
  };
  for (const Case& c : cases) {
    const std::string text = FailureText([&] { c.op.ToString(); });
    EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
    EXPECT_NE(text.find("src/parser/ptx_operand.cc:"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
  }
  const std::string text = FailureText([] { O("label").GetRegisterName(); });
  EXPECT_EQ(text.rfind("Invalid register address mode Label\ninternal error, assert 'address_mode "
                       "== Indirect || address_mode == Register || address_mode == BitBucket' "
                       "failed at ",
                       0),
            0u)
      << text;
}

TEST(OperandTest, ConstructorsAndCopies) {
  using O = PTXOperand;
  O none;
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.type, O::s32);
  EXPECT_EQ(none.v_index, O::ix);
  EXPECT_EQ(none.sel_index, O::SelIndexNone);
  EXPECT_EQ(none.address_space, O::AddrSpaceInvalid);

  O tid(O::tid, O::iAll, O::u32);
  EXPECT_EQ(tid.identifier, "%tid");
  EXPECT_EQ(tid.vec, O::v4);
  ASSERT_EQ(tid.array.size(), 4u);
  EXPECT_EQ(tid.array[0].identifier, "%tid.x");
  EXPECT_EQ(tid.array[3].identifier, "%tid.w");
  EXPECT_EQ(O(O::ctaid, O::iy, O::u32).identifier, "%ctaid.y");

  EXPECT_EQ(O(O::Register, O::f32, 1u, 0, O::v4).Bytes(), 16);
  EXPECT_TRUE(O(O::Register, O::f32, 1u, 0, O::v4).IsVector());
  EXPECT_FALSE(O(O::Address, O::f32, "a", 0, O::v4).IsVector());

  // A deep copy: nested arrays are independent of the source.
  auto* source = new O(O::Register, O::u32, "", 0, O::v2);
  O inner(O::Register, O::u32, "", 0, O::v2);
  inner.array = {O(O::Register, O::u32, "%a", 0, O::v1), O(O::Register, O::u32, "%b", 0, O::v1)};
  source->array = {inner, inner};
  O copy = *source;
  source->array[0].array[0].identifier = "%changed";
  delete source;
  EXPECT_EQ(copy.array[0].array[0].identifier, "%a");
  EXPECT_EQ(copy.ToString(), "{{%a, %b}, {%a, %b}}");
}

TEST(InstructionTest, DefaultsCopiesAndClones) {
  using parser::PTXInstruction;
  PTXInstruction i(PTXInstruction::InvalidOpcode, PTXOperand(), PTXOperand(), PTXOperand(),
                   PTXOperand());
  EXPECT_EQ(i.modifier, 0u);
  EXPECT_EQ(i.pg.condition, PTXOperand::PT);
  EXPECT_EQ(i.round_modifier, PTXInstruction::RoundModifierInvalid);
  EXPECT_FALSE(i.Valid().empty());

  PTXInstruction add(PTXInstruction::Add, PTXOperand(PTXOperand::Register, PTXOperand::s32, "%r1", 0, PTXOperand::v1),
                     PTXOperand(PTXOperand::Register, PTXOperand::s32, "%r2", 0, PTXOperand::v1),
                     PTXOperand(PTXOperand::Register, PTXOperand::s32, "%r3", 0, PTXOperand::v1),
                     PTXOperand());
  add.type = PTXOperand::s32;
  add.modifier = PTXInstruction::Sat;
  EXPECT_EQ(add.ToString(), "add.sat.s32 %r1, %r2, %r3");
  std::string line = "; ";
  add.AppendTo(line);
  EXPECT_EQ(line, "; add.sat.s32 %r1, %r2, %r3");
  // No operands, no blank after the opcode.
  EXPECT_EQ(PTXInstruction(PTXInstruction::Exit).ToString(), "exit");
  EXPECT_EQ(add.Valid(), "");
  parser::Instruction* clone = add.Clone(true);
  EXPECT_EQ(clone->ToString(), add.ToString());
  delete clone;
  EXPECT_EQ(PTXInstruction::ToString(PTXInstruction::Xor), "xor");
  EXPECT_EQ(PTXInstruction::ToString(PTXInstruction::BarWarp), "bar.warp.sync");
  EXPECT_EQ(PTXInstruction::ToString(PTXInstruction::M16N8K16), "m16n8k16");
  EXPECT_EQ(PTXInstruction::ToString(PTXOperand::Shared), "shared");
  EXPECT_EQ(PTXInstruction::ToString(PTXInstruction::a2dms), "a2dms");
  EXPECT_EQ(PTXInstruction::ToString(PTXInstruction::Geu), "geu");
}

// The operands after c and the carry-in are held apart: absent ones read as
// invalid operands, setting one makes the others invalid, and copies,
// assignments and clones own operands of their own.
TEST(InstructionTest, ExtraOperands) {
  using parser::PTXInstruction;
  PTXInstruction lop3(PTXInstruction::Lop3);
  EXPECT_EQ(lop3.ExtraOperands(), nullptr);
  EXPECT_FALSE(lop3.e().IsValid());
  EXPECT_FALSE(lop3.carry().IsValid());

  lop3.SetExtra(PTXInstruction::ExtraE) =
      PTXOperand(PTXOperand::Register, PTXOperand::b32, "%r5", 0, PTXOperand::v1);
  ASSERT_NE(lop3.ExtraOperands(), nullptr);
  EXPECT_EQ(lop3.e().identifier, "%r5");
  for (auto other : {PTXInstruction::ExtraF, PTXInstruction::ExtraG, PTXInstruction::ExtraH,
                     PTXInstruction::ExtraCarry}) {
    EXPECT_FALSE(lop3.Extra(other).IsValid()) << other;
  }

  PTXInstruction copy = lop3;
  lop3.SetExtra(PTXInstruction::ExtraE).identifier = "%r6";
  EXPECT_EQ(copy.e().identifier, "%r5");
  EXPECT_NE(copy.ExtraOperands(), lop3.ExtraOperands());

  PTXInstruction plain(PTXInstruction::Add);
  copy = plain;
  EXPECT_EQ(copy.ExtraOperands(), nullptr);
  copy = lop3;
  EXPECT_EQ(copy.e().identifier, "%r6");
  PTXInstruction moved = std::move(copy);
  EXPECT_EQ(moved.e().identifier, "%r6");

  parser::Instruction* clone = lop3.Clone(true);
  lop3.SetExtra(PTXInstruction::ExtraE).identifier = "%r7";
  EXPECT_EQ(static_cast<PTXInstruction*>(clone)->e().identifier, "%r6");
  delete clone;
}

}  // namespace
