// Integer and float arithmetic: add, sub, addc, subc, mul, mul24, mad,
// madc and mad24, with saturation, carries, wide and high-half forms.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// The carry-in is a flag of 0 or 1 whatever the instruction's signedness, so
// it is read as the unsigned integer of the width (zero-extended).
P::DataType CarryInType(P::DataType type) {
  // Only the signed integers are remapped; every other type passes through unchanged. Reading the
  // flag as signed could turn a one-bit 1 into -1, and adding the carry would then lower the sum
  // by one instead of raising it.
  switch (type) {
    case P::s8: return P::u8;
    case P::s16: return P::u16;
    case P::s32: return P::u32;
    case P::s64: return P::u64;
    default: return type;
  }
}

L::Operand Constant64(int64_t value) { return L::Operand(static_cast<LLVMI64>(value)); }

L::Operand Shift(int32_t amount) { return L::Operand(static_cast<LLVMI32>(amount)); }

// The value of a literal of `type`, sign- or zero-extended to 64 bits.
int64_t LiteralValue(const L::Operand& operand, bool is_signed) {
  // A literal is kept in the member that matches its width, so each case reads its own member. The
  // unsigned reading casts to the unsigned type of the same width first, which stops the sign bit
  // from being copied upwards: an I16 literal 0xffff gives 65535 when unsigned and -1 when signed.
  // The default case returns the 64-bit member as it is, whatever is_signed says.
  switch (operand.type.type) {
    case L::I8: return is_signed ? int64_t{operand.i8} : int64_t{static_cast<uint8_t>(operand.i8)};
    case L::I16: return is_signed ? int64_t{operand.i16} : int64_t{static_cast<uint16_t>(operand.i16)};
    case L::I32: return is_signed ? int64_t{operand.i32} : int64_t{static_cast<uint32_t>(operand.i32)};
    default: return operand.i64;
  }
}

std::string OverflowIntrinsic(const char* operation, bool is_signed, L::DataType type) {
  // A signed 32-bit add gives "@llvm.sadd.with.overflow.i32" and an unsigned 64-bit sub gives
  // "@llvm.usub.with.overflow.i64". Every type but I32 gets the i64 suffix, so callers have to
  // pass a 32-bit or 64-bit integer type.
  return std::string("@llvm.") + (is_signed ? "s" : "u") + operation + ".with.overflow" +
         (type == L::I32 ? ".i32" : ".i64");
}

}  // namespace

// ---- add and sub ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::SignExtendToI64(const parser::PTXOperand& source) {
  // LLVM accepts a sext only to a strictly wider type, so the source must be narrower than 64
  // bits. The saturating forms of add, sub and mad.hi use this to compute in a width where 32-bit
  // operands cannot overflow.
  LLVMSext extend;
  extend.d = NewTemp(Scalar(L::I64));
  extend.a = Translate(source);
  Add(extend);
  return extend.d;
}

// Clamps the 64-bit value to the s32 range with two compare-and-select pairs, then truncates it
// into the destination. The truncation must come last, because it drops the upper bits that show
// the overflow. For 0x7fffffff + 1 the wide value is 2147483648; it is not below INT32_MIN, it is
// above INT32_MAX, and so 2147483647 is written.
void PTXToLLVMTranslator::TruncateSaturatedS32(const parser::PTXInstruction& i, const Operand& wide) {
  const Operand below = NewTemp(Scalar(L::I1));
  AddCompare(LLVMIcmp(), L::Slt, below, wide, Constant64(INT32_MIN));
  const Operand raised = NewTemp(Scalar(L::I64));
  AddSelect(raised, below, Constant64(INT32_MIN), wide);
  const Operand above = NewTemp(Scalar(L::I1));
  AddCompare(LLVMIcmp(), L::Sgt, above, raised, Constant64(INT32_MAX));
  const Operand limited = NewTemp(Scalar(L::I64));
  AddSelect(limited, above, Constant64(INT32_MAX), raised);
  AddUnary(LLVMTrunc(), Destination(i), limited);
}

// Prepares the call but does not emit it: the caller fills in the parameters, adds the call and
// declares the intrinsic. The result is a structure of the value and an i1 overflow flag, which
// callers take apart with ExtractValue.
LLVMCall PTXToLLVMTranslator::OverflowCall(const char* operation, DataType t) {
  const Type element = Translate(t);
  LLVMCall call;
  call.name = OverflowIntrinsic(operation, P::IsSigned(t), element.type);
  Type pair(L::InvalidDataType, Type::Structure, 1, L::InvalidAddrSpace);
  pair.members = {element, Scalar(L::I1)};
  call.d = NewTemp(pair);
  return call;
}

// The operation arrives in two forms: as text for the name of the overflow intrinsic, and as an
// empty instruction whose operands are filled in here. The two must name the same operation, since
// the carry form uses only the text and the other forms only the instruction.
void PTXToLLVMTranslator::TranslateIntegerAddSub(const parser::PTXInstruction& i, const char* operation,
                                                 LLVMBinaryInstruction&& op) {
  if (i.HasModifier(I::Sat)) {
    // Two sign-extended 32-bit values add or subtract exactly in 64 bits, so the clamp that
    // follows sees the true result and not a wrapped one.
    op.a = SignExtendToI64(i.a);
    op.b = SignExtendToI64(i.b);
    op.d = NewTemp(Scalar(L::I64));
    Add(op);
    TruncateSaturatedS32(i, op.d);
    return;
  }
  if (i.HasModifier(I::Carry)) {
    LLVMCall call = OverflowCall(operation, i.type);
    call.parameters = {Translate(i.a), Translate(i.b)};
    Add(call);
    AddFuncDeclaration(call);
    // Member 0 of the returned pair is the wrapped result and member 1 is the flag, which goes to
    // the carry register that a following addc or subc reads.
    ExtractValue(Destination(i), call.d, 0);
    ExtractValue(Translate(i.pq), call.d, 1);
    return;
  }
  op.d = Destination(i);
  op.a = Translate(i.a);
  op.b = Translate(i.b);
  Add(op);
}

void PTXToLLVMTranslator::TranslateAdd(const parser::PTXInstruction& i) {
  const DataType t = i.type;
  if (!P::IsFloat(t)) {
    TranslateIntegerAddSub(i, "add", LLVMAdd());
    return;
  }

  Operand d = Destination(i);
  Operand a = Translate(i.a);
  Operand b = Translate(i.b);
  SetFloatRoundingMode(t, i.round_modifier);
  const bool ftz = i.HasModifier(I::Ftz);
  // The flush mode is switched on before the operation and off again at the end of the method, so
  // every path in between has to reach that last line.
  if (ftz) SetFloatFtzMode(t, true);
  auto assembly = [&](const std::string& text) {
    // The constraint string asks for one vector register as output and two as inputs, matching $0,
    // $1 and $2 in the text.
    AddAsm(text, "=v,v,v", d, {a, b});
    MemoryBarrier();
  };
  const bool sat = i.HasModifier(I::Sat);
  if (t == P::f16x2) {
    assembly(sat ? "v_pk_add_f16 $0, $1, $2 clamp" : "v_pk_add_f16 $0, $1, $2");
  } else if (sat) {
    // The clamp modifier limits a float result to the range 0.0 to 1.0, which is what saturation
    // means for PTX floats. The _e64 encodings are named because the short encodings have no room
    // for the modifier.
    switch (t) {
      case P::f64: assembly("v_add_f64 $0, $1, $2 clamp"); break;
      case P::f32: assembly("v_add_f32_e64 $0, $1, $2 clamp"); break;
      case P::f16: assembly("v_add_f16_e64 $0, $1, $2 clamp"); break;
      default: PTX_FAIL("Saturation of " << P::ToString(t) << " is not supported" << GetInstrLocation());
    }
  } else {
    Operand result = d;
    // When the destination register has another type, the sum goes to a temporary of the float
    // type and its bits are copied over at the end. An f32 sum of 1.0 thus reaches a b32 register
    // as 0x3f800000, not as the integer 1.
    if (i.d.type != t) {
      result.type.type = Translate(t).type;
      result.name = GetTempRegister();
    }
    // A register of a bit type holds the float's bits, which are
    // reinterpreted, not converted as an integer value.
    if (i.a.type != t) {
      const Operand old = a;
      a = NewTemp(Translate(t));
      Bitcast(a, old, false);
    }
    if (i.b.type != t) {
      const Operand old = b;
      b = NewTemp(Translate(t));
      Bitcast(b, old, false);
    }
    LLVMFadd add;
    add.d = result;
    add.a = a;
    add.b = b;
    Add(add);
    MemoryBarrier();
    if (i.d.type != t) Bitcast(Destination(i), result, false);
  }
  if (ftz) SetFloatFtzMode(t, false);
}

void PTXToLLVMTranslator::TranslateSub(const parser::PTXInstruction& i) {
  const DataType t = i.type;
  if (!P::IsFloat(t)) {
    TranslateIntegerAddSub(i, "sub", LLVMSub());
    return;
  }

  SetFloatRoundingMode(t, i.round_modifier);
  const bool ftz = i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(t, true);
  const bool sat = i.HasModifier(I::Sat);
  // Subtraction is emitted as an addition with the second source negated. The scalar forms write
  // -$2, while the packed form needs neg_lo and neg_hi, whose second entry negates the second
  // source in the low and in the high lane.
  auto assembly = [&](const std::string& text) {
    const Operand d = Destination(i);
    const Operand a = Translate(i.a);
    const Operand b = Translate(i.b);
    AddAsm(text, "=v,v,v", d, {a, b});
    MemoryBarrier();
  };
  if (t == P::f16x2) {
    assembly(sat ? "v_pk_add_f16 $0, $1, $2 neg_lo:[0,1] neg_hi:[0,1] clamp"
                 : "v_pk_add_f16 $0, $1, $2 neg_lo:[0,1] neg_hi:[0,1]");
  } else if (sat) {
    switch (t) {
      case P::f64: assembly("v_add_f64 $0, $1, -$2 clamp"); break;
      case P::f32: assembly("v_add_f32_e64 $0, $1, -$2 clamp"); break;
      case P::f16: assembly("v_add_f16_e64 $0, $1, -$2 clamp"); break;
      default: PTX_FAIL("Saturation of " << P::ToString(t) << " is not supported" << GetInstrLocation());
    }
  } else {
    const Operand d = Destination(i);
    const Operand result = i.d.type != t ? NewTemp(Translate(t)) : d;
    LLVMFsub sub;
    sub.d = result;
    // Passing the instruction type asks for the operand as that float type, so the bit casts that
    // TranslateAdd writes out by hand are not repeated here.
    sub.a = Translate(i.a, t);
    sub.b = Translate(i.b, t);
    Add(sub);
    MemoryBarrier();
    // A destination of a bit type receives the difference's bits.
    if (i.d.type != t) Bitcast(Destination(i), result, false);
  }
  if (ftz) SetFloatFtzMode(t, false);
}

// Computes (a op b) op carry in two steps. The caller supplies two instructions of the same
// operation for the form without a carry-out; the form with a carry-out builds two overflow calls
// from the text instead.
void PTXToLLVMTranslator::TranslateWithCarryIn(const parser::PTXInstruction& i, const char* operation,
                                               LLVMBinaryInstruction&& partial, LLVMBinaryInstruction&& total,
                                               DataType carry_type) {
  const DataType t = i.type;
  if (!i.HasModifier(I::Carry)) {
    const Operand d = Destination(i);
    // The intermediate value gets its own name, because an LLVM register may be assigned only once
    // and the destination is defined by the second step. For subc with 5, 3 and a borrow of 1, the
    // temporary holds 2 and the destination 1.
    partial.d = Renamed(d, GetTempRegister());
    partial.a = Translate(i.a);
    partial.b = Translate(i.b);
    Add(partial);
    total.d = d;
    total.a = partial.d;
    total.b = Translate(i.carry(), CarryInType(t));
    Add(total);
    return;
  }
  // Either step may carry out; the two carries cannot both be set.
  LLVMCall first = OverflowCall(operation, t);
  first.parameters = {Translate(i.a), Translate(i.b)};
  Add(first);
  // The flags extracted below take the type of the carry register, so that the final or can write
  // its result there directly.
  const Type flag_type = Translate(i.pq).type;
  const Operand value = NewTemp(Translate(t));
  ExtractValue(value, first.d, 0);
  const Operand first_flag = NewTemp(flag_type);
  ExtractValue(first_flag, first.d, 1);
  LLVMCall second = OverflowCall(operation, t);
  // The second call works on the wrapped result of the first, with the carry as its other operand.
  // Adding 0xffffffff, 0xffffffff and 1 as u32 gives 0xfffffffe with a carry, then 0xffffffff
  // without one.
  second.parameters = {value, Translate(i.carry(), CarryInType(carry_type))};
  Add(second);
  // Both calls use the same operation and type and so the same intrinsic name, which makes one
  // declaration enough.
  AddFuncDeclaration(second);
  ExtractValue(Destination(i), second.d, 0);
  const Operand second_flag = NewTemp(flag_type);
  ExtractValue(second_flag, second.d, 1);
  AddBinary(LLVMOr(), Translate(i.pq), first_flag, second_flag);
}

void PTXToLLVMTranslator::TranslateAddC(const parser::PTXInstruction& i) {
  // The last argument sets the width at which the carry is read when a carry-out is also wanted:
  // addc takes it from the destination register, while subc takes it from the instruction.
  TranslateWithCarryIn(i, "add", LLVMAdd(), LLVMAdd(), i.d.type);
}

void PTXToLLVMTranslator::TranslateSubC(const parser::PTXInstruction& i) {
  TranslateWithCarryIn(i, "sub", LLVMSub(), LLVMSub(), i.type);
}

// ---- mul ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::ExtendToDoubleWidth(const Operand& value, bool sign) {
  // The copy keeps everything about the value except its name, then its width is doubled, so 32
  // bits become 64 and 64 become 128. The sign has to match the multiply, since the upper half of
  // the product depends on how the factors were extended.
  Operand wide = Renamed(value, GetTempRegister());
  DoubleDataWidth(wide.type.type);
  if (sign) {
    AddUnary(LLVMSext(), wide, value);
  } else {
    AddUnary(LLVMZext(), wide, value);
  }
  return wide;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::WidenFactor(const parser::PTXOperand& source, bool sign,
                                                              bool extend_literal) {
  // A literal needs no extension instruction: its value is widened here and its type is doubled to
  // match. With extend_literal set, or for anything that is not a literal, an explicit extension
  // is emitted.
  Operand value = Translate(source);
  if (source.address_mode == P::Immediate && !extend_literal) {
    // The value must be read before the type is doubled, because LiteralValue picks the member by
    // the old width. A u16 literal 0xffff becomes the 32-bit literal 65535.
    value.i64 = LiteralValue(value, sign);
    DoubleDataWidth(value.type.type);
    return value;
  }
  return ExtendToDoubleWidth(value, sign);
}

// Forms the full 128-bit product and keeps its upper 64 bits. Literals also go through the
// extension instruction here, unlike in WidenFactor, which folds them into a 64-bit member.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::MulHigh64(const parser::PTXInstruction& i,
                                                            bool into_temporary) {
  const bool sign = i.type == P::s64;
  const Operand a = ExtendToDoubleWidth(Translate(i.a), sign);
  const Operand b = ExtendToDoubleWidth(Translate(i.b), sign);
  LLVMMul mul;
  mul.d = Renamed(a, GetTempRegister());
  mul.a = a;
  mul.b = b;
  Add(mul);
  // An arithmetic shift serves both signs: the truncation below keeps only bits 64 to 127 of the
  // product, and the kind of shift affects only the bits above them.
  LLVMAshr shift;
  shift.d = Renamed(mul.d, GetTempRegister());
  shift.a = mul.d;
  shift.b = Shift(8 * P::Bytes(i.type));
  Add(shift);
  LLVMTrunc narrow;
  // A mad still has to add to this value, so it asks for a temporary and leaves the destination to
  // its final add.
  narrow.d = into_temporary ? Renamed(Destination(i), GetTempRegister()) : Destination(i);
  narrow.a = shift.d;
  Add(narrow);
  return narrow.d;
}

// The factors must already be extended to twice the width given by bits, as WidenFactor does. The
// double-width product is shifted down by that width and narrowed to the type of d.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::MulHigh(const Operand& a, const Operand& b, const Operand& d,
                                                          int bits, bool into_temporary) {
  LLVMMul mul;
  mul.d = Renamed(a, GetTempRegister());
  mul.a = a;
  mul.b = b;
  Add(mul);
  // The shifted value takes its type from d and the product takes its type from a, so d has to be
  // exactly half as wide as the extended factors.
  Operand high = Renamed(d, GetTempRegister());
  DoubleDataWidth(high.type.type);
  // A logical shift is enough for signed products too, since the bits it fills with zero are cut
  // off. For s16, -2 * 3 is 0xfffffffa; shifted by 16 it is 0x0000ffff, and the truncation leaves
  // 0xffff, which is -1.
  LLVMLshr shift;
  shift.d = high;
  shift.a = mul.d;
  shift.b = Shift(bits);
  Add(shift);
  LLVMTrunc narrow;
  narrow.d = into_temporary ? Renamed(d, GetTempRegister()) : d;
  narrow.a = high;
  Add(narrow);
  return narrow.d;
}

void PTXToLLVMTranslator::TranslateMul(const parser::PTXInstruction& i, const Block& block) {
  const DataType t = i.type;
  if (P::IsFloat(t)) {
    SetFloatRoundingMode(t, i.round_modifier);
    const bool ftz = i.HasModifier(I::Ftz);
    if (ftz) SetFloatFtzMode(t, true);
    if (i.HasModifier(I::Sat)) {
      std::string text;
      switch (t) {
        case P::f64: text = "v_mul_f64 $0, $1, $2 clamp"; break;
        case P::f32: text = "v_mul_f32_e64 $0, $1, $2 clamp"; break;
        case P::f16: text = "v_mul_f16_e64 $0, $1, $2 clamp"; break;
        case P::f16x2: text = "v_pk_mul_f16 $0, $1, $2 clamp"; break;
        default: PTX_FAIL("Saturation of " << P::ToString(t) << " is not supported" << GetInstrLocation());
      }
      const Operand d = Destination(i);
      const Operand a = Translate(i.a);
      const Operand b = Translate(i.b);
      AddAsm(text, "=v,v,v", d, {a, b});
    } else {
      const Operand d = Destination(i);
      const Type instruction_type = Translate(t);
      const Type register_type = Translate(i.d.type);
      Operand result = d;
      // The comparison is between LLVM types, not PTX types, because several PTX types share one
      // LLVM type and then need no temporary.
      if (instruction_type.type != register_type.type || instruction_type.category != register_type.category) {
        result.name = GetTempRegister();
        result.type = instruction_type;
        // The lane count of the temporary is scaled by that of the destination, so a vector
        // destination gets a matching vector of products.
        result.type.vector *= d.type.vector;
      }
      LLVMFmul mul;
      mul.d = result;
      mul.a = Translate(i.a, t);
      mul.b = Translate(i.b, t);
      Add(mul);
      MemoryBarrier();
      // A register of another PTX type but the same LLVM type already holds
      // the product.
      if (i.d.type != t && result.name != d.name) Bitcast(d, result, false);
    }
    if (ftz) SetFloatFtzMode(t, false);
    return;
  }

  if (i.HasModifier(I::Wide)) {
    const bool sign = P::IsSigned(t);
    auto source = [&](const parser::PTXOperand& x) {
      // A negative literal of an unsigned multiply is extended explicitly.
      const bool extend_literal = !sign && x.address_mode == P::Immediate && x.imm_int < 0;
      return WidenFactor(x, sign, extend_literal);
    };
    const Operand a = source(i.a);
    const Operand b = source(i.b);
    LLVMMul mul;
    mul.d = Destination(i);
    mul.a = a;
    mul.b = b;
    Add(mul);
    return;
  }
  // The low half of a product has the same bits for signed and unsigned factors, so no extension
  // is needed: 0xffffffff * 2 ends in 0xfffffffe under either reading.
  if (i.HasModifier(I::Lo_)) {
    LLVMMul mul;
    mul.d = Destination(i);
    mul.a = Translate(i.a);
    mul.b = Translate(i.b);
    Add(mul);
    return;
  }
  // What is left is the high half. 64-bit factors need a 128-bit product, which MulHigh64 builds;
  // narrower ones go through WidenFactor and MulHigh below.
  if (t == P::s64 || t == P::u64) {
    MulHigh64(i, false);
    return;
  }

  const Operand d = Destination(i);
  bool sign = P::IsSigned(t);
  if (P::IsBitType(i.a.type)) {
    // An untyped source is signed when this block wrote it with a signed type.
    for (const transforms::DataflowGraph::Instruction& record : block.Instructions()) {
      const auto& other = *static_cast<const parser::PTXInstruction*>(record.i);
      // Registers without an identifier are told apart by their register number. The scan ends at
      // the first instruction with this opcode and the same first source, so writes that come
      // after it do not affect the sign.
      const bool same_source = i.a.identifier.empty() ? other.a.reg == i.a.reg : other.a.identifier == i.a.identifier;
      if (other.opcode == i.opcode && same_source) break;
      const bool writes = i.a.identifier.empty() ? other.d.reg == i.a.reg : other.d.identifier == i.a.identifier;
      if (writes && P::IsSigned(other.type)) sign = true;
    }
  }
  const Operand a = WidenFactor(i.a, sign, false);
  const Operand b = WidenFactor(i.b, sign, false);
  MulHigh(a, b, d, 8 * P::Bytes(i.a.type), false);
}

namespace {

std::string Mul24Intrinsic(const parser::PTXInstruction& i) {
  // For mul24.lo.s32 the name is "@llvm.amdgcn.mul.i24"; every type other than s32 takes the
  // unsigned form.
  return std::string(i.HasModifier(I::Lo_) ? "@llvm.amdgcn.mul" : "@llvm.amdgcn.mulhi") +
         (i.type == P::s32 ? ".i24" : ".u24");
}

}  // namespace

void PTXToLLVMTranslator::TranslateMul24(const parser::PTXInstruction& i) {
  // The factors are passed without masking, since the 24-bit intrinsics look only at the low 24
  // bits of each operand.
  LLVMCall call;
  call.name = Mul24Intrinsic(i);
  call.d = Destination(i);
  call.parameters = {Translate(i.a), Translate(i.b)};
  Add(call);
  AddFuncDeclaration(call);
}

// ---- mad ----

void PTXToLLVMTranslator::SetCarryOut(const parser::PTXInstruction& i, const Operand& d, const Operand& p0,
                                      const Operand& p1) {
  const Operand q = Translate(i.pq);
  const Operand t1 = NewTemp(Scalar(L::I1));
  const Operand t2 = NewTemp(Scalar(L::I1));
  const Operand t3 = NewTemp(Scalar(L::I1));
  // An unsigned sum that wraps is smaller than both of its addends, and one that does not wrap is
  // smaller than neither. For 0xffffffff + 2 the result is 1, which is below both. This holds for
  // a plain sum of p0 and p1 only; with a carry-in added, TranslateMadC needs its own test.
  AddCompare(LLVMIcmp(), L::Ult, t1, d, p0);
  AddCompare(LLVMIcmp(), L::Ult, t2, d, p1);
  AddBinary(LLVMOr(), t3, t1, t2);
  AddSelect(q, t3, Operand(true), Operand(false));
}

void PTXToLLVMTranslator::TranslateMad(const parser::PTXInstruction& i) {
  const DataType t = i.type;
  if (P::IsFloat(t)) {
    const Operand d = Destination(i);
    const bool ftz = i.HasModifier(I::Ftz);
    const bool sat = i.HasModifier(I::Sat);
    // Registers of a bit type hold the floats' bits: the sources are
    // reinterpreted as the instruction's type and the result back.
    Operand value = d;
    if (Translate(i.d.type).type != Translate(t).type) value = NewTemp(Translate(t));
    LLVMCall call;
    // The product and the addition are done by one fused operation, with a single rounding at the
    // end.
    call.name = t == P::f64 ? "@llvm.fma.f64" : "@llvm.fma.f32";
    // Flushing is written out here instead of being set as a mode: each source is flushed into its
    // own temporary before the call, and the result is flushed again afterwards.
    if (ftz) {
      call.d = Renamed(value, GetTempRegister());
      for (const parser::PTXOperand* source : {&i.a, &i.b, &i.c}) {
        const Operand flushed = Renamed(value, GetTempRegister());
        FlushToZero(flushed, Translate(*source, t));
        call.parameters.push_back(flushed);
      }
    } else {
      call.parameters = {Translate(i.a, t), Translate(i.b, t), Translate(i.c, t)};
      // Without saturation the call defines the final value itself. With it, the call needs a
      // temporary that Saturate then reads.
      call.d = sat ? Renamed(value, GetTempRegister()) : value;
    }
    Add(call);
    // The declaration takes the name without its leading @.
    AddFunctionDecl(call.name.substr(1));
    const Operand result = call.d;
    // With both modifiers the result is clamped first and the clamped value is flushed, and only
    // the last step writes the value that goes to the destination.
    if (sat && ftz) {
      const Operand clamped = Renamed(result, GetTempRegister());
      Saturate(clamped, result);
      FlushToZero(value, clamped);
    } else if (sat) {
      Saturate(value, result);
    } else if (ftz) {
      FlushToZero(value, result);
    }
    if (value.name != d.name) Bitcast(d, value, false);
    return;
  }

  const Operand d = Destination(i);
  const bool sign = P::IsSigned(t);
  // These are the two addends of the final addition. Each branch that can produce a carry-out must
  // set both, because SetCarryOut compares the destination with them.
  Operand p0;
  Operand p1;
  bool carry_defined = true;

  if (i.HasModifier(I::Wide)) {
    const Operand a = WidenFactor(i.a, sign, false);
    const Operand b = WidenFactor(i.b, sign, false);
    const Operand destination = Destination(i);
    LLVMMul mul;
    mul.d = Renamed(destination, GetTempRegister());
    mul.a = a;
    mul.b = b;
    Add(mul);
    Operand c = Translate(i.c);
    if (i.c.address_mode == P::Immediate) {
      // The addend is as wide as the product, so a literal is read at that width.
      c.type = destination.type;
      c.i64 = i.c.imm_int;
    }
    Add(LLVMAdd(Destination(i), c, mul.d, false, false));
    p0 = c;
    p1 = mul.d;
  } else if (i.HasModifier(I::Lo_)) {
    const Operand destination = Destination(i);
    // The low product goes to a temporary, and the destination is defined once, by the addition.
    // Both addends stay available for the carry test.
    LLVMMul mul;
    mul.d = Renamed(destination, GetTempRegister());
    mul.a = Translate(i.a);
    mul.b = Translate(i.b);
    Add(mul);
    const Operand c = Translate(i.c);
    Add(LLVMAdd(Destination(i), c, mul.d, false, false));
    p0 = c;
    p1 = mul.d;
  } else if (t == P::s64 || t == P::u64) {
    const Operand high = MulHigh64(i, true);
    const Operand c = Translate(i.c);
    Add(LLVMAdd(Destination(i), high, c, false, false));
    p0 = high;
    p1 = c;
  } else if (i.HasModifier(I::Sat)) {
    // Saturation is handled at this point only for the high half of narrower types; the wide, low
    // and 64-bit forms were taken by the branches above.
    std::vector<Operand> wide;
    for (const parser::PTXOperand* source : {&i.a, &i.b, &i.c}) wide.push_back(SignExtendToI64(*source));
    LLVMMul mul;
    mul.d = NewTemp(Scalar(L::I64));
    mul.a = wide[0];
    mul.b = wide[1];
    Add(mul);
    // The product of two 32-bit values fits in 64 bits, so its high word can be shifted down
    // within i64. The shift must be arithmetic, because the upper bits stay in use: the sum is
    // taken and clamped at 64 bits, and a negative high word has to remain negative.
    LLVMAshr shift;
    shift.d = NewTemp(Scalar(L::I64));
    shift.a = mul.d;
    shift.b = Shift(32);
    Add(shift);
    const Operand sum = NewTemp(Scalar(L::I64));
    Add(LLVMAdd(sum, shift.d, wide[2], false, false));
    TruncateSaturatedS32(i, sum);
    carry_defined = false;
  } else {
    const Operand a = WidenFactor(i.a, sign, false);
    const Operand b = WidenFactor(i.b, sign, false);
    // The high half goes to a temporary, as the destination is written by the addition that
    // follows.
    const Operand high = MulHigh(a, b, Destination(i), 8 * P::Bytes(i.a.type), true);
    const Operand c = Translate(i.c);
    Add(LLVMAdd(Destination(i), high, c, false, false));
    p0 = high;
    p1 = c;
  }

  if (!i.HasModifier(I::Carry)) return;
  PTX_ASSERT_MSG(carry_defined, "The carry-out of mad.hi.sat is not supported" << GetInstrLocation());
  SetCarryOut(i, d, p0, p1);
}

// Computes product + c into a temporary sum and then sum + carry-in into the destination. The sum
// is kept apart because the carry-out is derived from both additions.
void PTXToLLVMTranslator::TranslateMadC(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const bool sign = P::IsSigned(i.type);
  Operand p0;
  Operand sum;
  if (i.HasModifier(I::Lo_)) {
    LLVMMul mul;
    mul.d = Renamed(d, GetTempRegister());
    mul.a = Translate(i.a);
    mul.b = Translate(i.b);
    Add(mul);
    const Operand c = Translate(i.c);
    sum = Renamed(d, GetTempRegister());
    Add(LLVMAdd(sum, c, mul.d, false, false));
    p0 = c;
  } else {
    const Operand a = WidenFactor(i.a, sign, false);
    const Operand b = WidenFactor(i.b, sign, false);
    const Operand high = MulHigh(a, b, d, 8 * P::Bytes(i.a.type), true);
    const Operand c = Translate(i.c);
    sum = Renamed(d, GetTempRegister());
    Add(LLVMAdd(sum, c, high, false, false));
    p0 = c;
  }
  Add(LLVMAdd(d, sum, Translate(i.carry(), CarryInType(i.d.type)), false, false));
  if (!i.HasModifier(I::Carry)) return;
  // Either addition may carry out, and comparing only the final result misses
  // a carry that wraps it back onto an addend (0xffffffff + 0xffffffff + 1).
  // The two carries cannot both be set.
  const Operand q = Translate(i.pq);
  const Operand first = NewTemp(Scalar(L::I1));
  const Operand second = NewTemp(Scalar(L::I1));
  // Each addition is tested against one of its own operands. In the example above, with 0xffffffff
  // as both the addend and the product, the sum is 0xfffffffe, below p0, so first is 1. The
  // destination is 0xffffffff, not below the sum, so second is 0, and q becomes 1.
  AddCompare(LLVMIcmp(), L::Ult, first, sum, p0);
  AddCompare(LLVMIcmp(), L::Ult, second, d, sum);
  AddBinary(LLVMOr(), q, first, second);
}

void PTXToLLVMTranslator::TranslateMad24(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = Mul24Intrinsic(i);
  // The product has the type of the destination but a name of its own, since the addition below
  // defines the destination.
  call.d = Renamed(Destination(i), GetTempRegister());
  call.parameters = {Translate(i.a), Translate(i.b)};
  Add(call);
  AddFuncDeclaration(call);
  if (i.HasModifier(I::Sat)) {
    const Operand d = Destination(i);
    const Operand c = Translate(i.c);
    // The clamp modifier on an integer add stops the result at the ends of the signed 32-bit
    // range, so 0x7fffffff + 1 stays 0x7fffffff. Only this addition saturates, not the product.
    AddAsm("v_add_i32 $0, $1, $2 clamp", "=v,v,v", d, {call.d, c});
    return;
  }
  Add(LLVMAdd(Destination(i), call.d, Translate(i.c), false, false));
}

}  // namespace translator
