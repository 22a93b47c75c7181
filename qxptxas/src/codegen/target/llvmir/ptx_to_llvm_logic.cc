// Logic and bit manipulation: and, or, xor, not, cnot, lop3, the shifts shl,
// shr and shf, bit fields and bit counts, byte permutes, dot products and
// the video shift.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// The operand as a literal of its own type holding `bits`.
L::Operand AsConstant(const L::Operand& like, int64_t bits) {
  L::Operand constant = like;
  // The copy starts with whatever register name or lane values `like` had. Both are cleared so
  // that the operand stands for the number in i64 and no longer for the value it was copied from;
  // just the type is meant to survive.
  constant.name.clear();
  constant.values.clear();
  constant.constant = true;
  constant.i64 = bits;
  return constant;
}

// Width in bits of a 16-, 32- or 64-bit integer, else 0.
int ShiftWidth(L::DataType type) {
  switch (type) {
    case L::I16: return 16;
    case L::I32: return 32;
    case L::I64: return 64;
    // Zero marks an unsupported type. TranslateShl and TranslateShr check for it before they use
    // the width in comparisons and types.
    default: return 0;
  }
}

// The name word of a 32-bit integer type of dp2a and dp4a.
const char* DotType(P::DataType type) {
  switch (type) {
    case P::u32: return "u32";
    case P::s32: return "s32";
    default: return nullptr;
  }
}

}  // namespace

// ---- and, or, xor, not, cnot, lop3 ----

void PTXToLLVMTranslator::TranslateAnd(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  AddBinary(LLVMAnd(), d, Translate(i.a), Translate(i.b));
}

void PTXToLLVMTranslator::TranslateOr(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  AddBinary(LLVMOr(), d, Translate(i.a), Translate(i.b));
}

void PTXToLLVMTranslator::TranslateXor(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  AddBinary(LLVMXor(), d, Translate(i.a), Translate(i.b));
}

// LLVM has no "not" instruction, so the complement is an xor with all ones. The constant -1 has
// every bit set at any integer width, so no mask per width is needed.
void PTXToLLVMTranslator::TranslateNot(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  AddBinary(LLVMXor(), d, a, AsConstant(a, -1));
}

// Gives 1 for a zero operand and 0 for any other, so 5 becomes 0 and 0 becomes 1. The comparison
// yields an i1, and the select turns it into a value of the operand's own type.
void PTXToLLVMTranslator::TranslateCNot(const parser::PTXInstruction& i) {
  const Operand a = Translate(i.a);
  const Operand is_zero = NewTemp(Scalar(L::I1));
  AddCompare(LLVMIcmp(), L::Eq, is_zero, a, AsConstant(a, 0));
  AddSelect(Destination(i), is_zero, AsConstant(a, 1), AsConstant(a, 0));
}

// The truth table becomes part of the name of the called function as well as its last argument, so
// each table value leads to a declaration of its own. The table must therefore be reduced before
// the name is built.
void PTXToLLVMTranslator::TranslateLop3(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.d = Translate(i.d);
  Operand table = Translate(i.e());
  // Only the low byte of the immediate is a truth table.
  table.i64 = static_cast<int64_t>(table.i32) % 256;
  call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c), table};
  call.name = "@__qxd_lop3_b32_" + table.ToString();
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// ---- shifts ----

void PTXToLLVMTranslator::TranslateShl(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const int width = ShiftWidth(Translate(i.a).type.type);
  TRANSLATOR_CHECK(width != 0, "width == 16 || width == 32 || width == 64",
                   "Shift of a " << width << "-bit operand is not supported" << GetInstrLocation());
  const Type wide = Scalar(L::GetIntOfSize(static_cast<uint32_t>(width)));
  const Operand amount = Translate(i.b, i.type);
  const Operand in_range = NewTemp(Scalar(L::I1));
  // The comparison is unsigned, so an amount with its top bit set counts as large and not as
  // negative. For a width of 32, amount 31 is in range and 32 is not.
  AddCompare(LLVMIcmp(), L::Ult, in_range, amount, Constant(amount.type, width));
  const Operand value = NewTemp(wide);
  AddSelect(value, in_range, Translate(i.a, i.type), Zero(wide));
  Operand shift = amount;
  if (width != 32) {
    shift = NewTemp(wide);
    Bitcast(shift, amount, false);
  }
  AddBinary(LLVMShl(), d, value, shift);
}

// The instruction type decides between sign-filling and zero-filling shifts, while the width is
// read from operand a. Logical shifts are emitted and returned from early; arithmetic ones go
// through two shifts in a row.
void PTXToLLVMTranslator::TranslateShr(const parser::PTXInstruction& i) {
  const bool arithmetic = i.type == P::s16 || i.type == P::s32 || i.type == P::s64;
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  const int width = ShiftWidth(a.type.type);
  TRANSLATOR_CHECK(width != 0, "width == 16 || width == 32 || width == 64",
                   "Shift of a " << width << "-bit operand is not supported" << GetInstrLocation());
  const Type wide = Scalar(a.type.type);
  Operand b = Translate(i.b);
  // The amount is treated as i32 whatever the width of the shifted value, because the range check
  // and the selects below pair it with i32 constants.
  b.type.type = L::I32;
  const Operand in_range = NewTemp(Scalar(L::I1));
  AddCompare(LLVMIcmp(), L::Ult, in_range, b, I32Constant(width));

  // An amount of the width or more: logical shifts give 0, arithmetic
  // ones copy the sign into every bit, by a shift of width - 1 and one more.
  auto to_width = [&](const Operand& amount) {
    if (width == 32) return amount;
    const Operand narrowed = NewTemp(wide);
    if (width == 16) {
      AddUnary(LLVMTrunc(), narrowed, amount);
    } else {
      Bitcast(narrowed, amount, false);
    }
    return narrowed;
  };
  if (!arithmetic) {
    const Operand value = NewTemp(wide);
    AddSelect(value, in_range, a, Zero(wide));
    Operand shift = b;
    if (width != 32) {
      shift = NewTemp(wide);
      Bitcast(shift, b, false);
    }
    AddBinary(LLVMLshr(), d, value, shift);
    return;
  }
  const Operand first = NewTemp(wide);
  const Operand first_amount = NewTemp(Scalar(L::I32));
  // Both amounts stay below the width. For a 16-bit value shifted by 40, the first shift is by 15
  // and the second by 1, so 0x8000 becomes 0xFFFF and stays 0xFFFF. For an amount of 3 they are 3
  // and 0, which is the plain shift.
  AddSelect(first_amount, in_range, b, I32Constant(width - 1));
  const Operand second_amount = NewTemp(Scalar(L::I32));
  AddSelect(second_amount, in_range, I32Constant(0), I32Constant(1));
  const Operand shift1 = to_width(first_amount);
  const Operand shift2 = to_width(second_amount);
  AddBinary(LLVMAshr(), first, a, shift1);
  AddBinary(LLVMAshr(), d, first, shift2);
}

// Funnel shift of the 64-bit value with b as its upper and a as its lower word. The two words are
// shifted separately in 64 bits, joined with an or, and cut to the low 32 bits. With a =
// 0x80000000, b = 1 and an amount of 4, the left form gives 0x10 | 0x8 = 0x18, the right form
// 0x10000000 | 0x08000000 = 0x18000000.
void PTXToLLVMTranslator::TranslateShf(const parser::PTXInstruction& i) {
  const bool left = i.HasModifier(I::Shf_L);
  const bool right = i.HasModifier(I::Shf_R);
  const bool clamp = i.HasModifier(I::CLamp);
  const bool wrap = i.HasModifier(I::Wrap);
  TRANSLATOR_CHECK(left || right, "i.HasModifier(Shf_L) || i.HasModifier(Shf_R)",
                   "shf needs .l or .r" << GetInstrLocation());
  TRANSLATOR_CHECK(clamp || wrap, "i.HasModifier(CLamp) || i.HasModifier(Wrap)",
                   "shf needs .clamp or .wrap" << GetInstrLocation());
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  const Operand b = Translate(i.b);
  const Operand c = Translate(i.c);
  auto like_d = [&]() {
    Operand t = d;
    t.name = GetTempRegister();
    return t;
  };

  // Both readings of the amount are emitted, the minimum with 32 for clamp and the low five bits
  // for wrap, and a select on a constant picks one. An amount of 35 becomes 32 or 3. If both
  // modifiers are present, clamp wins.
  LLVMCall umin;
  umin.name = "@llvm.umin." + L::ToString(c.type.type);
  umin.d = like_d();
  umin.parameters = {c, I32Constant(32)};
  Add(umin);
  AddFuncDeclaration(umin);
  const Operand wrapped = like_d();
  AddBinary(LLVMAnd(), wrapped, c, AsConstant(c, 31));
  const Operand n = like_d();
  AddSelect(n, I1Constant(clamp), umin.d, wrapped);

  const Type i64 = Scalar(L::I64);
  const Operand hi = NewTemp(i64);
  AddUnary(LLVMZext(), hi, b);
  const Operand lo = NewTemp(i64);
  AddUnary(LLVMZext(), lo, a);
  Operand r = n;
  r.name = GetTempRegister();
  // n lies between 0 and 32, and so does 32 - n. Both are valid amounts for a 64-bit shift, which
  // is why the words are widened: in 32 bits a shift by 32 would be undefined. With n = 0 the left
  // form gives b, with n = 32 it gives a.
  AddBinary(LLVMSub(), r, I32Constant(32), n);
  const Operand wide_n = NewTemp(i64);
  AddUnary(LLVMZext(), wide_n, n);
  const Operand wide_r = NewTemp(i64);
  AddUnary(LLVMZext(), wide_r, r);
  const Operand high_part = NewTemp(i64);
  const Operand low_part = NewTemp(i64);
  const Operand joined = NewTemp(i64);
  AddBinary(LLVMShl(), high_part, hi, left ? wide_n : wide_r);
  AddBinary(LLVMLshr(), low_part, lo, left ? wide_r : wide_n);
  AddBinary(LLVMOr(), joined, high_part, low_part);
  AddUnary(LLVMTrunc(), d, joined);
}

// ---- bit fields and bit counts ----

void PTXToLLVMTranslator::TranslateBfe(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = i.type == P::u32 || i.type == P::s32 ? "@__qxd_bfe_b32" : "@__qxd_bfe_b64";
  call.d = Destination(i);
  call.parameters.push_back(Translate(i.a));
  for (const P* field : {&i.b, &i.c}) {
    if (field->address_mode == P::Register) {
      call.parameters.push_back(Translate(*field));
    } else if (field->address_mode == P::Immediate) {
      GetTempRegister();
      call.parameters.push_back(I32Constant(field->imm_int));
    } else {
      PTX_FAIL("bfe takes its position and length from registers or immediates" << GetInstrLocation());
    }
  }
  call.parameters.push_back(I1Constant(P::IsSigned(i.type)));
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// The arguments keep the order of the instruction: the bits to insert, the value they go into,
// then position and length. The last two are translated in the type of the instruction, not in
// that of their registers.
void PTXToLLVMTranslator::TranslateBfi(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = i.type == P::b32 ? "@__qxd_bfi_b32" : "@__qxd_bfi_b64";
  call.d = Translate(i.d);
  call.parameters.push_back(Translate(i.a));
  call.parameters.push_back(Translate(i.b));
  call.parameters.push_back(Translate(i.c, i.type));
  call.parameters.push_back(Translate(i.e(), i.type));
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// A signed operand is first mapped to a value whose highest set bit is the one looked for. For -5
// the complement is 4, binary 100, so the search ends at bit 2. Unsigned operands go to the call
// as they are. The result is u32 for both widths.
void PTXToLLVMTranslator::TranslateBfind(const parser::PTXInstruction& i) {
  Operand v = Translate(i.a);
  const bool is_signed = P::IsSigned(i.type);
  if (is_signed) {
    // For a negative value the most significant non-sign bit is the most
    // significant set bit of its complement.
    const Operand negative = NewTemp(Scalar(L::I1));
    AddCompare(LLVMIcmp(), L::Slt, negative, v, AsConstant(v, 0));
    Operand complement = v;
    complement.name = GetTempRegister();
    // v may be an immediate, and the copy would inherit its constant flag. The flag is cleared
    // because this operand names the register that the xor defines.
    complement.constant = false;
    AddBinary(LLVMXor(), complement, v, AsConstant(v, -1));
    Operand chosen = complement;
    chosen.name = GetTempRegister();
    AddSelect(chosen, negative, complement, v);
    v = chosen;
  }
  LLVMCall call;
  call.name = P::Bytes(i.type) == 4 ? "@__qxd_bfind_b32" : "@__qxd_bfind_b64";
  call.d = Translate(i.d, P::u32);
  call.parameters = {v, I1Constant(is_signed), I1Constant(i.HasModifier(I::Shiftamt))};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

void PTXToLLVMTranslator::TranslateBrev(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = i.type == P::b32 ? "@llvm.bitreverse.i32" : "@llvm.bitreverse.i64";
  call.d = Destination(i);
  call.parameters = {Translate(i.a)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// The 64-bit intrinsic returns an i64, but the instruction has a 32-bit result. The count
// therefore goes to a temporary and is truncated, which loses nothing since it is at most 64.
void PTXToLLVMTranslator::TranslateClz(const parser::PTXInstruction& i) {
  const bool narrow = i.type == P::b32;
  LLVMCall call;
  call.name = narrow ? "@llvm.ctlz.i32" : "@llvm.ctlz.i64";
  const Operand d = Destination(i);
  call.d = narrow ? d : NewTemp(Scalar(L::I64));
  // A zero input is defined: it counts every bit.
  call.parameters = {Translate(i.a), I1Constant(false)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  if (!narrow) AddUnary(LLVMTrunc(), d, call.d);
}

// Counts the set bits, so 0xF0 gives 4. As in TranslateClz, the 64-bit form returns an i64 that is
// truncated into the destination.
void PTXToLLVMTranslator::TranslatePopc(const parser::PTXInstruction& i) {
  const bool narrow = i.type == P::b32;
  LLVMCall call;
  call.name = "@llvm.ctpop." + L::ToString(Translate(i.type).type);
  const Operand d = Destination(i);
  call.d = narrow ? d : NewTemp(Scalar(L::I64));
  call.parameters = {Translate(i.a)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  if (!narrow) AddUnary(LLVMTrunc(), d, call.d);
}

// The variant depends on the type of operand b, not on the type of the instruction.
void PTXToLLVMTranslator::TranslateFns(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = P::IsSigned(i.b.type) ? "@__qxd_fns_s32" : "@__qxd_fns_b32";
  call.d = Destination(i);
  call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// ---- byte permute, dot products, video shift ----

void PTXToLLVMTranslator::TranslatePrmt(const parser::PTXInstruction& i) {
  static constexpr const char* kNames[] = {"@__qxd_prmt",     "@__qxd_prmt_f4e", "@__qxd_prmt_b4e",
                                           "@__qxd_prmt_rc8", "@__qxd_prmt_ecl", "@__qxd_prmt_ecr",
                                           "@__qxd_prmt_rc16"};
  TRANSLATOR_CHECK(i.permute_mode <= I::ReplicateSixteen, "i.permute_mode <= ReplicateSixteen",
                   "Invalid permute mode" << GetInstrLocation());
  LLVMCall call;
  call.name = kNames[i.permute_mode];
  call.d = Destination(i);
  call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// Shared by dp2a and dp4a. The name is built from the base and the types of a and b, for example
// "@__qxd_dp2a_u32_s32". The two-way form takes one more argument, which tells whether the low
// half was asked for.
void PTXToLLVMTranslator::TranslateDotProduct(const parser::PTXInstruction& i, const char* base, bool two_way) {
  TRANSLATOR_CHECK(i.type_array.size() >= 2, "i.type_array.size() >= 2",
                   "missing instruction operands type" << GetInstrLocation());
  const char* a_type = DotType(i.type_array[0]);
  const char* b_type = DotType(i.type_array[1]);
  TRANSLATOR_CHECK(a_type != nullptr && b_type != nullptr, "u32 or s32 operand types",
                   "Operand types " << P::ToString(i.type_array[0]) << " and " << P::ToString(i.type_array[1])
                                    << " are not supported" << GetInstrLocation());
  LLVMCall call;
  call.name = std::string(base) + "_" + a_type + "_" + b_type;
  call.d = Destination(i);
  call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c)};
  if (two_way) call.parameters.push_back(I1Constant(i.HasModifier(I::Lo_)));
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

void PTXToLLVMTranslator::TranslateDp2a(const parser::PTXInstruction& i) {
  TranslateDotProduct(i, "@__qxd_dp2a", true);
}

void PTXToLLVMTranslator::TranslateDp4a(const parser::PTXInstruction& i) {
  TranslateDotProduct(i, "@__qxd_dp4a", false);
}

// The types of d and a select the function; selectors and modifiers are passed as constants behind
// the same argument list for all forms. An absent third source is replaced by 0, so the number of
// arguments never changes.
void PTXToLLVMTranslator::TranslateVshr(const parser::PTXInstruction& i) {
  PTX_ASSERT_MSG(i.type_array.size() == 3, "missing instruction operands type");
  LLVMCall call;
  call.name = std::string(P::IsSigned(i.type_array[0]) ? "@__qxd_vshr_d_s32_" : "@__qxd_vshr_d_u32_") +
              (P::IsSigned(i.type_array[1]) ? "a_s32" : "a_u32");
  call.d = Destination(i);
  // Encoding of the amount handling for the callee: 0 for clamp, 1 for wrap, 2 when neither
  // modifier is given.
  int clamp = 2;
  if (i.HasModifier(I::CLamp)) {
    clamp = 0;
  } else if (i.HasModifier(I::Wrap)) {
    clamp = 1;
  }
  // Modes beyond VshOp2Max collapse to 3, so the callee sees a single value for "no second
  // operation".
  const int operation = i.vsh_op2_mode <= I::VshOp2Max ? i.vsh_op2_mode : 3;
  call.parameters = {I32Constant(i.d.sel_index),
                     Translate(i.a),
                     I32Constant(i.a.sel_index),
                     Translate(i.b),
                     I32Constant(i.b.sel_index),
                     i.c.IsValid() ? Translate(i.c) : I32Constant(0),
                     I1Constant(i.HasModifier(I::Sat)),
                     I32Constant(clamp),
                     I32Constant(operation)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

}  // namespace translator
