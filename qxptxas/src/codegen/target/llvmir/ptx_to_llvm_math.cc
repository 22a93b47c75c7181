// Division, remainder, sign operations, the float class test, fused
// multiply-add, minimum and maximum, sum of absolute differences, and the
// float special functions (sqrt, rsqrt, rcp, sin, cos, lg2, ex2, tanh).
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// Float constants are given as the bit patterns of their format, because operands carry them in an
// integer field. 0x3F800000 is a single-precision 1.0, with biased exponent 127 and an empty
// fraction; 2.0 has the exponent one higher, which gives 0x40000000.
constexpr int64_t kOneF32 = 0x3F800000;
constexpr int64_t kTwoF32 = 0x40000000;
constexpr int64_t kOneF16 = 0x3C00;
constexpr int64_t kTwoF16 = 0x4000;
constexpr int64_t kOneF64 = 0x3FF0000000000000LL;
constexpr int64_t kHighWordMask = static_cast<int64_t>(0xFFFFFFFF00000000ULL);

L::Type F32Pair() { return L::Type(L::F32, L::Type::Vector, 2, L::InvalidAddrSpace); }
L::Type Bf16Pair() { return L::Type(L::BF16, L::Type::Vector, 2, L::InvalidAddrSpace); }

// The single-precision type bf16 and bf16x2 are computed in.
L::Type WideBf16(P::DataType type) { return type == P::bf16x2 ? F32Pair() : Scalar(L::F32); }
L::Type NarrowBf16(P::DataType type) { return type == P::bf16x2 ? Bf16Pair() : Scalar(L::BF16); }

bool IsBf16(P::DataType type) { return type == P::bf16 || type == P::bf16x2; }

// The llvm.fabs suffix of a float type.
const char* FabsSuffix(P::DataType type) {
  switch (type) {
    case P::f16: return ".f16";
    case P::f16x2: return ".v2f16";
    case P::f32:
    case P::bf16: return ".f32";
    case P::bf16x2: return ".v2f32";
    case P::f64: return ".f64";
    default: return "";
  }
}

// A condition of one i1, or of one per lane of a two-lane value.
L::Type ConditionOf(const L::Type& type) {
  return type.category == L::Type::Vector ? L::Type(L::I1, L::Type::Vector, type.vector, L::InvalidAddrSpace)
                                          : Scalar(L::I1);
}

}  // namespace

// ---- division and remainder ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::SafeDivisor(const Operand& b, bool is_signed,
                                                              Operand& is_zero, Operand& is_minus_one) {
  is_zero = NewTemp(Scalar(L::I1));
  AddCompare(LLVMIcmp(), L::Eq, is_zero, b, Constant(b.type, 0));
  Operand unsafe = is_zero;
  if (is_signed) {
    is_minus_one = NewTemp(Scalar(L::I1));
    // Every division by -1 is diverted, not just that of the minimum, so the dividend need not be
    // tested. The caller then has to supply the quotient itself.
    AddCompare(LLVMIcmp(), L::Eq, is_minus_one, b, Constant(b.type, -1));
    unsafe = NewTemp(Scalar(L::I1));
    AddBinary(LLVMOr(), unsafe, is_zero, is_minus_one);
  }
  const Operand divisor = Renamed(b, GetTempRegister());
  AddSelect(divisor, unsafe, Constant(b.type, 1), b);
  return divisor;
}

void PTXToLLVMTranslator::TranslateIntegerDivision(const parser::PTXInstruction& i, bool remainder) {
  // LLVM leaves a zero divisor (and the signed minimum over -1) undefined:
  // the divisor is replaced by 1 there, and the quotient of a zero divisor
  // is all ones, its remainder the dividend.
  const bool is_signed = P::IsSigned(i.type);
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  const Operand b = Translate(i.b);
  Operand is_zero;
  Operand is_minus_one;
  const Operand divisor = SafeDivisor(b, is_signed, is_zero, is_minus_one);
  // The raw result comes from the replaced divisor and is not final. For 7 / 0 it is 7 / 1 = 7,
  // and the last select turns it into all ones; for 7 rem 0 it is 0, and the select gives 7.
  const Operand raw = Renamed(d, GetTempRegister());
  if (remainder) {
    if (is_signed) {
      AddBinary(LLVMSrem(), raw, a, divisor);
    } else {
      AddBinary(LLVMUrem(), raw, a, divisor);
    }
  } else if (is_signed) {
    AddBinary(LLVMSdiv(), raw, a, divisor);
  } else {
    AddBinary(LLVMUdiv(), raw, a, divisor);
  }
  Operand result = raw;
  // A remainder needs no repair for -1, since dividing by 1 leaves 0 just as dividing by -1 does.
  // For a quotient such as 7 / -1 the raw value is 7 and the negation gives -7. Unsigned types
  // skip this because is_minus_one was never set.
  if (is_signed && !remainder) {
    // The quotient by -1 is the negation, which wraps for the minimum.
    const Operand negated = Renamed(d, GetTempRegister());
    AddBinary(LLVMSub(), negated, Constant(d.type, 0), a);
    result = Renamed(d, GetTempRegister());
    AddSelect(result, is_minus_one, negated, raw);
  }
  AddSelect(d, is_zero, remainder ? a : Constant(d.type, -1), result);
}

// Integers go to the shared division code. For floats the rounding mode is set before the division
// is emitted. With ftz both inputs are flushed before dividing and the quotient after it, so
// neither a subnormal operand nor a subnormal result gets through. A memory barrier closes both
// kinds.
void PTXToLLVMTranslator::TranslateDiv(const parser::PTXInstruction& i) {
  if (!P::IsFloat(i.type)) {
    TranslateIntegerDivision(i, false);
    MemoryBarrier();
    return;
  }
  SetFloatRoundingMode(i.type, i.round_modifier);
  LLVMFdiv division;
  const Operand d = Destination(i);
  if (!i.HasModifier(I::Ftz)) {
    AddBinary(std::move(division), d, Translate(i.a), Translate(i.b));
  } else {
    const Operand quotient = NewTemp(Scalar(L::F32));
    const Operand a = NewTemp(Scalar(L::F32));
    const Operand b = NewTemp(Scalar(L::F32));
    FlushToZero(a, Translate(i.a));
    FlushToZero(b, Translate(i.b));
    AddBinary(std::move(division), quotient, a, b);
    FlushToZero(d, quotient);
  }
  MemoryBarrier();
}

void PTXToLLVMTranslator::TranslateRem(const parser::PTXInstruction& i) { TranslateIntegerDivision(i, true); }

// ---- abs, neg, copysign ----

void PTXToLLVMTranslator::NarrowBf16Into(const parser::PTXInstruction& i, const Operand& wide) {
  const Operand narrow = NewTemp(NarrowBf16(i.type));
  BitCastBf16(narrow, wide);
  Bitcast(Translate(i.d), narrow, false);
}

// Counterpart of NarrowBf16Into: reads the source as bf16 and returns it in single precision, with
// one or two lanes. Each call emits its own conversion, so a caller that needs the value twice
// should keep the returned operand.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::WidenBf16(const parser::PTXInstruction& i,
                                                            const parser::PTXOperand& source) {
  const Operand wide = NewTemp(WideBf16(i.type));
  BitCastBf16(wide, Translate(source, i.type));
  return wide;
}

void PTXToLLVMTranslator::TranslateAbs(const parser::PTXInstruction& i) {
  Destination(i);
  const DataType t = i.type;
  LLVMCall call;
  // The bf16 branch returns before the flush mode is touched, so it has no mode to restore.
  if (IsBf16(t)) {
    call.name = t == P::bf16 ? "@llvm.fabs.f32" : "@llvm.fabs.v2f32";
    call.d = NewTemp(WideBf16(t));
    call.parameters = {WidenBf16(i, i.a)};
    Add(call);
    AddFuncDeclaration(call);
    NarrowBf16Into(i, call.d);
    return;
  }
  bool needs_store = false;
  const bool is_float = P::IsFloat(t);
  const bool ftz = is_float && i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(t, true);
  call.d = Translate(i.d, t, needs_store);
  if (is_float) {
    call.name = std::string("@llvm.fabs") + FabsSuffix(t);
    call.parameters = {Translate(i.a, t)};
  } else {
    call.name = "@llvm.abs";
    if (t == P::s16) call.name += ".i16";
    if (t == P::s32) call.name += ".i32";
    if (t == P::s64) call.name += ".i64";
    // The minimum value stays as it is rather than being poison.
    call.parameters = {Translate(i.a, t), I1Constant(false)};
  }
  Add(call);
  AddFuncDeclaration(call);
  if (needs_store) Bitcast(Translate(i.d), call.d, false);
  // Ends the mode that was switched on before the call. Each path that turns it on must reach the
  // matching switch-off, or later instructions would run with flushing still enabled.
  if (ftz) SetFloatFtzMode(t, false);
}

void PTXToLLVMTranslator::TranslateNeg(const parser::PTXInstruction& i) {
  const DataType t = i.type;
  if (IsBf16(t)) {
    const Operand wide = WidenBf16(i, i.a);
    const Operand negated = Renamed(wide, GetTempRegister());
    // fneg flips the sign bit, which also turns +0 into -0. A subtraction from zero would leave +0
    // there. Integers have a single zero, so the integer path below does use 0 - a.
    AddUnary(LLVMFneg(), negated, wide);
    NarrowBf16Into(i, negated);
    return;
  }
  if (P::IsFloat(t)) {
    const bool ftz = i.HasModifier(I::Ftz);
    if (ftz) SetFloatFtzMode(t, true);
    bool needs_store = false;
    const Operand result = Translate(i.d, t, needs_store);
    AddUnary(LLVMFneg(), result, Translate(i.a, t));
    if (needs_store) Bitcast(Translate(i.d), result, false);
    if (ftz) SetFloatFtzMode(t, false);
    return;
  }
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  Operand zero = a;
  zero.name.clear();
  zero.constant = true;
  zero.i64 = 0;
  // The subtraction wraps, so the minimum value stays as it is.
  AddBinary(LLVMSub(), d, zero, a);
}

// Takes the sign from a and the magnitude from b, working on integer words so that no float
// operation can alter a NaN. With a = -1.0 (0xBF800000) and b = 2.0 (0x40000000) the parts are
// 0x80000000 and 0x40000000, joined to 0xC0000000, which is -2.0.
void PTXToLLVMTranslator::TranslateCopySign(const parser::PTXInstruction& i) {
  const bool single = i.type == P::f32;
  const Type word = Scalar(single ? L::I32 : L::I64);
  const int64_t sign = single ? 0x80000000LL : static_cast<int64_t>(0x8000000000000000ULL);
  const int64_t magnitude = single ? 0x7fffffffLL : 0x7fffffffffffffffLL;
  const Operand sa = NewTemp(word);
  AddUnary(LLVMBitcast(), sa, Translate(i.a));
  const Operand sb = NewTemp(word);
  AddUnary(LLVMBitcast(), sb, Translate(i.b));
  const Operand sign_bits = NewTemp(word);
  AddBinary(LLVMAnd(), sign_bits, sa, Constant(word, sign));
  const Operand magnitude_bits = NewTemp(word);
  AddBinary(LLVMAnd(), magnitude_bits, sb, Constant(word, magnitude));
  const Operand joined = NewTemp(word);
  AddBinary(LLVMOr(), joined, sign_bits, magnitude_bits);
  AddUnary(LLVMBitcast(), Destination(i), joined);
}

// ---- testp ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Magnitude(const Operand& a) {
  const Operand negative = NewTemp(Scalar(L::I1));
  AddCompare(LLVMFcmp(), L::Olt, negative, a, Zero(a.type));
  const Operand negated = Renamed(a, GetTempRegister());
  AddBinary(LLVMFsub(), negated, Zero(a.type), a);
  const Operand magnitude = Renamed(a, GetTempRegister());
  AddSelect(magnitude, negative, negated, a);
  return magnitude;
}

// Each class is expressed by comparisons on the value or its magnitude. What matters is the choice
// between ordered and unordered comparisons, since it decides the answer for NaN.
void PTXToLLVMTranslator::TranslateTestP(const parser::PTXInstruction& i) {
  TRANSLATOR_CHECK(i.float_mode < I::FloatModeInvalid, "i.float_mode < FloatModeInvalid",
                   "Invalid floating point mode.");
  const bool single = i.type == P::f32;
  // A register of a bit type holds the float's bits.
  const Operand a = Translate(i.a, i.type);
  const Type own = Scalar(Translate(i.type).type);
  const Type of_a = Scalar(a.type.type);
  const int64_t infinity = single ? 0x7f800000LL : 0x7ff0000000000000LL;
  const int64_t smallest_normal = single ? 0x00800000LL : 0x0010000000000000LL;
  // Returns the operand it wrote, so that a comparison can be emitted and its result named in one
  // expression.
  auto compare = [&](L::Comparison comparison, const Operand& x, const Operand& y, const Operand& into) {
    AddCompare(LLVMFcmp(), comparison, into, x, y);
    return into;
  };
  auto condition = [&]() { return NewTemp(Scalar(L::I1)); };
  switch (i.float_mode) {
    // Zero is never NaN, so comparing it with a depends on a alone: "ordered" holds for every
    // number, infinities included, and "unordered" for NaN.
    case I::Number: compare(L::Ord, Zero(own), a, Destination(i)); return;
    case I::NotANumber: compare(L::Uno, Zero(own), a, Destination(i)); return;
    case I::Finite: {
      const Operand magnitude = Magnitude(a);
      // One means ordered and not equal, so it is false for NaN as well as for infinity. An
      // unordered "not equal" would count NaN as finite.
      compare(L::One, magnitude, Constant(own, infinity), Destination(i));
      return;
    }
    case I::Infinite: {
      const Operand magnitude = Magnitude(a);
      compare(L::Oeq, magnitude, Constant(own, infinity), Destination(i));
      return;
    }
    case I::Normal: {
      const Operand nonzero = compare(L::One, a, Zero(of_a), condition());
      const Operand magnitude = Magnitude(a);
      // The magnitude must reach the smallest normal number and differ from infinity. NaN fails
      // because these comparisons are ordered.
      const Operand large = compare(L::Oge, magnitude, Constant(of_a, smallest_normal), condition());
      const Operand both = condition();
      AddBinary(LLVMAnd(), both, large, nonzero);
      const Operand finite = compare(L::One, magnitude, Constant(of_a, infinity), condition());
      AddBinary(LLVMAnd(), Destination(i), both, finite);
      return;
    }
    // The mode left over is the subnormal one: not zero, but smaller in magnitude than the
    // smallest normal number. The test against zero is needed because zero also lies below that
    // bound.
    default: {
      const Operand magnitude = Magnitude(a);
      const Operand nonzero = compare(L::One, a, Zero(of_a), condition());
      const Operand small = compare(L::Olt, magnitude, Constant(of_a, smallest_normal), condition());
      AddBinary(LLVMAnd(), Destination(i), small, nonzero);
      return;
    }
  }
}

// ---- fma ----

void PTXToLLVMTranslator::TranslateFma(const parser::PTXInstruction& i) {
  const DataType t = i.type;
  const bool ftz = i.HasModifier(I::Ftz);
  const bool relu = i.HasModifier(I::Relu);
  SetFloatRoundingMode(t, i.round_modifier);
  if (ftz) SetFloatFtzMode(t, true);
  // The clamp modifier of the AMDGPU instruction limits the result to the range 0 to 1 as part of
  // the operation. The llvm.fma intrinsic has no such option, hence the assembly text.
  if (i.HasModifier(I::Sat)) {
    const char* text = "";
    if (t == P::f64) text = "v_fma_f64 $0, $1, $2, $3 clamp";
    if (t == P::f32) text = "v_fma_f32 $0, $1, $2, $3 clamp";
    if (t == P::f16) text = "v_fma_f16 $0, $1, $2, $3 clamp";
    if (t == P::f16x2) text = "v_pk_fma_f16 $0, $1, $2, $3 clamp";
    const Operand d = Destination(i);
    AddAsm(text, "=v,v,v,v", d, {Translate(i.a), Translate(i.b), Translate(i.c)});
  } else if (IsBf16(t)) {
    LLVMCall call;
    call.name = t == P::bf16 ? "@llvm.fma.f32" : "@llvm.fma.v2f32";
    call.d = NewTemp(WideBf16(t));
    for (const P* source : {&i.a, &i.b, &i.c}) call.parameters.push_back(WidenBf16(i, *source));
    Add(call);
    AddFuncDeclaration(call);
    if (t == P::bf16x2) MemoryBarrier();
    Operand value = call.d;
    if (relu) {
      // The relu result needs a register of its own, since an LLVM register is assigned once and
      // call.d already holds the fma result.
      value = Renamed(call.d, GetTempRegister());
      ReluSaturate(value, call.d);
    }
    NarrowBf16Into(i, value);
  } else {
    LLVMCall call;
    if (t == P::f16) call.name = "@llvm.fma.f16";
    if (t == P::f16x2) call.name = "@llvm.fma.v2f16";
    if (t == P::f32) call.name = "@llvm.fma.f32";
    if (t == P::f64) call.name = "@llvm.fma.f64";
    bool needs_store = false;
    call.d = Translate(i.d, t, needs_store);
    // Without needs_store, call.d is the destination register itself. Relu has to write that
    // register, so the unlimited result is moved to a temporary first.
    if (relu && !needs_store) call.d.name = GetTempRegister();
    call.parameters = {Translate(i.a, t), Translate(i.b, t), Translate(i.c, t)};
    Add(call);
    AddFuncDeclaration(call);
    Operand value = call.d;
    if (relu) {
      // Relu writes the destination directly when its type fits. Otherwise it writes another
      // temporary of type t, which the Bitcast below copies to the destination.
      value = needs_store ? Renamed(call.d, GetTempRegister()) : Translate(i.d);
      ReluSaturate(value, call.d);
    }
    if (needs_store) Bitcast(Translate(i.d), value, false);
  }
  if (ftz) SetFloatFtzMode(t, false);
}

// ---- min and max ----

void PTXToLLVMTranslator::TranslateMinMax(const parser::PTXInstruction& i, bool is_max) {
  const DataType t = i.type;
  if (!P::IsFloat(t)) {
    LLVMCall call;
    call.name = std::string("@llvm.") + (P::IsSigned(t) ? "s" : "u") + (is_max ? "max." : "min.") +
                L::ToString(Translate(t).type);
    bool needs_store = false;
    call.d = Translate(i.d, t, needs_store);
    call.parameters = {Translate(i.a, t), Translate(i.b, t)};
    Add(call);
    AddFuncDeclaration(call);
    if (needs_store) Bitcast(Translate(i.d), call.d, false);
    return;
  }

  const bool ftz = i.HasModifier(I::Ftz);
  const bool xorsign = i.HasModifier(I::Xorsign);
  if (ftz) SetFloatFtzMode(t, true);
  bool needs_store = false;
  Operand d0;
  Operand a0;
  Operand b0;
  if (IsBf16(t)) {
    d0 = NewTemp(WideBf16(t));
    a0 = WidenBf16(i, i.a);
    b0 = WidenBf16(i, i.b);
  } else {
    d0 = Translate(i.d, t, needs_store);
    a0 = Translate(i.a, t);
    b0 = Translate(i.b, t);
  }
  // a0 and b0 are replaced by their magnitudes, so everything after this compares without signs.
  // The same call object serves both operands, and one declaration covers them.
  if (i.HasModifier(I::Absolute)) {
    LLVMCall fabs;
    fabs.name = std::string("@llvm.fabs") + FabsSuffix(t);
    fabs.parameters = {a0};
    fabs.d = Renamed(a0, GetTempRegister());
    Add(fabs);
    a0 = fabs.d;
    fabs.parameters = {b0};
    fabs.d = Renamed(b0, GetTempRegister());
    Add(fabs);
    AddFuncDeclaration(fabs);
    b0 = fabs.d;
  }
  const Type condition = ConditionOf(a0.type);
  const Operand ordered = NewTemp(condition);
  const Operand nan = NewTemp(condition);
  // The tested operand decides what a NaN does. By default b is tested: max(1, NaN) picks a, and
  // max(NaN, 1) fails the ordered comparison and falls back to b, so the number wins. With
  // UpperNan a is tested: a NaN in a is picked, and a NaN in b is the fallback, so NaN wins.
  AddCompare(LLVMFcmp(), L::Uno, nan, Zero(a0.type), i.HasModifier(I::UpperNan) ? a0 : b0);
  const Operand s1 = Renamed(d0, GetTempRegister());
  AddSelect(s1, nan, a0, b0);
  AddCompare(LLVMFcmp(), is_max ? L::Ogt : L::Olt, ordered, a0, b0);
  // With xorsign this value is not final yet. If d0 is the destination register itself, the value
  // goes to a temporary, so that the destination is written once, at the end.
  Operand result = xorsign && !needs_store ? Renamed(d0, GetTempRegister()) : d0;
  AddSelect(result, ordered, a0, s1);

  // Replaces the sign of the result by the xor of the signs of both sources and keeps its
  // magnitude. For the maximum of -3 and 2 with abs, the magnitude is 3 and the signs differ, so
  // the result is -3.
  if (xorsign) {
    // The integer word matches the width of one lane as computed, so bf16 uses i32 here: its lanes
    // are single-precision values by now.
    L::DataType word_type = L::I32;
    if (t == P::f16 || t == P::f16x2) word_type = L::I16;
    if (t == P::f64) word_type = L::I64;
    const bool pair = t == P::f16x2 || t == P::bf16x2;
    const Type word(word_type, pair ? Type::Vector : Type::Element, pair ? 2 : 1, L::InvalidAddrSpace);
    const uint32_t bits = L::Bits(word_type);
    const int64_t sign_mask = static_cast<int64_t>(1ULL << (bits - 1));
    // A shift by 64 is undefined in C++, so the 64-bit mask starts from all ones instead. For 16
    // bits this gives (0x10000 - 1) >> 1 = 0x7FFF, next to a sign mask of 0x8000.
    const int64_t magnitude_mask = static_cast<int64_t>((bits == 64 ? ~0ULL : (1ULL << bits) - 1) >> 1);
    auto as_word = [&](const parser::PTXOperand& source) {
      const Operand w = NewTemp(word);
      Bitcast(w, IsBf16(t) ? WidenBf16(i, source) : Translate(source), false);
      return w;
    };
    const Operand x = NewTemp(word);
    // The signs are read from the original sources and not from a0 and b0, which have lost theirs
    // if abs was applied.
    const Operand xa = as_word(i.a);
    const Operand xb = as_word(i.b);
    AddBinary(LLVMXor(), x, xa, xb);
    const Operand m1 = NewTemp(word);
    AddBinary(LLVMAnd(), m1, x, Constant(word, sign_mask));
    const Operand m2 = NewTemp(word);
    const Operand s2_bits = NewTemp(word);
    Bitcast(s2_bits, result, false);
    AddBinary(LLVMAnd(), m2, s2_bits, Constant(word, magnitude_mask));
    const Operand joined = NewTemp(word);
    AddBinary(LLVMOr(), joined, m2, m1);
    d0 = Renamed(d0, GetTempRegister());
    Bitcast(d0, joined, false);
    const Operand result_nan = NewTemp(condition);
    AddCompare(LLVMFcmp(), L::Uno, result_nan, Zero(d0.type), result);
    const Operand s3 = Renamed(d0, GetTempRegister());
    // A NaN result is passed on as the selection produced it, without the new sign.
    AddSelect(s3, result_nan, result, d0);
    result = s3;
  }

  if (IsBf16(t)) {
    NarrowBf16Into(i, result);
  } else if (needs_store || xorsign) {
    Bitcast(Translate(i.d), result, false);
  }
  if (ftz) SetFloatFtzMode(t, false);
}

void PTXToLLVMTranslator::TranslateMax(const parser::PTXInstruction& i) { TranslateMinMax(i, true); }

void PTXToLLVMTranslator::TranslateMin(const parser::PTXInstruction& i) { TranslateMinMax(i, false); }

// ---- sad ----

void PTXToLLVMTranslator::TranslateSad(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const bool is_float = P::IsFloat(i.type);
  const Operand a = Translate(i.a);
  const Operand b = Translate(i.b);
  const Operand less = NewTemp(Scalar(L::I1));
  if (is_float) {
    AddCompare(LLVMFcmp(), L::Olt, less, a, b);
  } else {
    // Signedness matters for the comparison alone; the subtraction yields the same bits for both.
    AddCompare(LLVMIcmp(), P::IsSigned(i.type) ? L::Slt : L::Ult, less, a, b);
  }
  const Operand b_minus_a = Renamed(d, GetTempRegister());
  const Operand a_minus_b = Renamed(d, GetTempRegister());
  if (is_float) {
    AddBinary(LLVMFsub(), b_minus_a, b, a);
    AddBinary(LLVMFsub(), a_minus_b, a, b);
  } else {
    AddBinary(LLVMSub(), b_minus_a, b, a);
    AddBinary(LLVMSub(), a_minus_b, a, b);
  }
  const Operand difference = Renamed(d, GetTempRegister());
  AddSelect(difference, less, b_minus_a, a_minus_b);
  const Operand c = Translate(i.c);
  if (is_float) {
    AddBinary(LLVMFadd(), d, c, difference);
  } else {
    Add(LLVMAdd(d, c, difference, false, false));
  }
}

// ---- special functions ----

void PTXToLLVMTranslator::TranslateSqrt(const parser::PTXInstruction& i) {
  SetFloatRoundingMode(i.type, i.round_modifier);
  LLVMCall call;
  call.name = i.a.type == P::f64 ? "@llvm.sqrt.f64" : "@llvm.sqrt.f32";
  if (!i.HasModifier(I::Approx) && !i.HasModifier(I::Ftz)) {
    call.d = Destination(i);
    call.parameters = {Translate(i.a)};
    Add(call);
    AddFuncDeclaration(call);
    return;
  }
  call.d = NewTemp(Scalar(L::F32));
  const Operand flushed = NewTemp(Scalar(L::F32));
  FlushToZero(flushed, Translate(i.a));
  call.parameters = {flushed};
  Add(call);
  AddFuncDeclaration(call);
  FlushToZero(Destination(i), call.d);
}

// Computes 1 / sqrt(x) with two LLVM operations. For singles, and for doubles without ftz, the
// division writes the destination directly. For doubles with ftz, d and x are replaced by
// temporaries, so that input and result can be cut around the computation.
void PTXToLLVMTranslator::TranslateRsqrt(const parser::PTXInstruction& i) {
  const bool ftz = i.HasModifier(I::Ftz);
  const bool single = i.type == P::f32;
  if (ftz) SetFloatFtzMode(i.type, true);
  Operand d = Destination(i);
  Operand x = Translate(i.a);
  // Flushing a double keeps only its upper word, as the hardware does.
  const bool cut = ftz && !single;
  const Type i64 = Scalar(L::I64);
  // Clears the lower 32 bits of a double and returns the rest as an i64, so 0x3FF0000012345678
  // becomes 0x3FF0000000000000, which is 1.0. Callers have to cast the word back to a float type.
  auto high_word = [&](const Operand& value) {
    const Operand bits = NewTemp(i64);
    Bitcast(bits, value, false);
    const Operand masked = NewTemp(i64);
    AddBinary(LLVMAnd(), masked, bits, Constant(i64, kHighWordMask));
    return masked;
  };
  if (cut) {
    d = NewTemp(Translate(i.type));
    const Operand masked = high_word(Translate(i.a));
    x = NewTemp(Translate(i.type));
    Bitcast(x, masked, false);
  }
  LLVMCall call;
  call.name = single ? "@llvm.sqrt.f32" : "@llvm.sqrt.f64";
  call.d = Renamed(x, GetTempRegister());
  call.parameters = {x};
  Add(call);
  AddFuncDeclaration(call);
  AddBinary(LLVMFdiv(), d, Constant(call.d.type, single ? kOneF32 : kOneF64), call.d);
  if (cut) Bitcast(Destination(i), high_word(d), false);
  if (ftz) SetFloatFtzMode(i.type, false);
}

void PTXToLLVMTranslator::TranslateRcp(const parser::PTXInstruction& i) {
  SetFloatRoundingMode(i.type, i.round_modifier);
  const Operand d = Destination(i);
  // The form of the instruction follows the type of the source: f32 takes the single-precision
  // reciprocal, anything else the double-precision one.
  AddAsm(i.a.type == P::f32 ? "v_rcp_f32_e32 $0 $1" : "v_rcp_f64_e64 $0 $1", "=v,r", d, {Translate(i.a)});
  MemoryBarrier();
}

// Common path for functions that map to one f32 intrinsic. The name comes without its leading "@",
// as the declaration needs it; the call adds the sign. With ftz the result goes through a
// temporary and is flushed into the destination.
void PTXToLLVMTranslator::TranslateUnaryF32(const parser::PTXInstruction& i, const char* function,
                                            bool flush_input) {
  const Operand destination = Destination(i);
  LLVMCall call;
  call.name = std::string("@") + function;
  if (i.HasModifier(I::Ftz)) {
    call.d = NewTemp(Scalar(L::F32));
    Operand source = Translate(i.a);
    // For sin and cos a subnormal input needs no flush: the sine is about as small and is flushed
    // on output, and the cosine is 1 either way. For lg2 it matters: the logarithm of 2^-130 is
    // -130, but that of zero is minus infinity.
    if (flush_input) {
      const Operand flushed = NewTemp(Scalar(L::F32));
      FlushToZero(flushed, source);
      source = flushed;
    }
    call.parameters = {source};
    Add(call);
    AddFunctionDecl(function);
    FlushToZero(destination, call.d);
    return;
  }
  bool needs_store = false;
  call.d = Translate(i.d, i.type, needs_store);
  call.parameters = {Translate(i.a, i.type)};
  Add(call);
  AddFunctionDecl(function);
  if (needs_store) Bitcast(destination, call.d, false);
}

void PTXToLLVMTranslator::TranslateSin(const parser::PTXInstruction& i) { TranslateUnaryF32(i, "llvm.sin.f32", false); }

void PTXToLLVMTranslator::TranslateCos(const parser::PTXInstruction& i) { TranslateUnaryF32(i, "llvm.cos.f32", false); }

void PTXToLLVMTranslator::TranslateLg2(const parser::PTXInstruction& i) { TranslateUnaryF32(i, "llvm.log2.f32", true); }

// Extracts one half of a packed pair by adding 0 to it. op_sel chooses which 16 bits of each
// source feed the low lane of the result, and that lane is what the f16 temporary holds.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::HalfOf(const Operand& packed, bool high) {
  const Operand half = NewTemp(Scalar(L::F16));
  AddAsm(high ? "v_pk_add_f16 $0, $1, 0 op_sel:[1,1]" : "v_pk_add_f16 $0, $1, 0 op_sel:[0,0]", "=v,v", half,
         {packed});
  return half;
}

// Changes d and x in place where the registers do not have the type of the instruction: d becomes
// a fresh temporary and x a converted copy. The caller must keep the original destination and pass
// it to StoreAdjusted after the computation, or the result never reaches it.
void PTXToLLVMTranslator::AdjustToType(const parser::PTXInstruction& i, Operand& d, Operand& x) {
  const Type own = Translate(i.type);
  if (i.d.type != i.type) {
    d = Renamed(d, GetTempRegister());
    d.type = own;
  }
  if (i.a.type != i.type) {
    const Operand old = x;
    x = NewTemp(own);
    Convert(x, i.type, old, i.a.type, EmptyOperand(), P::DataTypeInvalid);
  }
}

void PTXToLLVMTranslator::StoreAdjusted(const parser::PTXInstruction& i, const Operand& destination,
                                        const Operand& d) {
  // AdjustToType gives d a new name exactly when it replaced it. Equal names mean that the
  // computation has already written the destination.
  if (d.name != destination.name) Convert(destination, i.d.type, d, i.type, EmptyOperand(), P::DataTypeInvalid);
}

void PTXToLLVMTranslator::TranslateEx2(const parser::PTXInstruction& i) {
  const bool ftz = i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(i.type, true);
  // A pair is handled one half at a time, because the assembly instruction for the exponential
  // takes a single f16. v_pack_b32_f16 puts its first source in the low half, so the order of the
  // two results must be kept.
  if (i.type == P::f16x2) {
    const Operand d = Destination(i);
    const Operand a = Translate(i.a);
    const Operand low = HalfOf(a, false);
    const Operand high = HalfOf(a, true);
    const Operand low_exp = NewTemp(Scalar(L::F16));
    AddAsm("v_exp_f16 $0, $1", "=v,v", low_exp, {low});
    const Operand high_exp = NewTemp(Scalar(L::F16));
    AddAsm("v_exp_f16 $0, $1", "=v,v", high_exp, {high});
    AddAsm("v_pack_b32_f16 $0, $1, $2", "=v,v,v", d, {low_exp, high_exp});
  } else {
    TRANSLATOR_CHECK(i.type == P::f32 || i.type == P::f16, "i.type == f32 || i.type == f16 || i.type == f16x2",
                     "ex2 of " << P::ToString(i.type) << " is not supported" << GetInstrLocation());
    const Operand destination = Destination(i);
    Operand d = destination;
    Operand x = Translate(i.a);
    AdjustToType(i, d, x);
    LLVMCall call;
    if (i.type == P::f32) call.name = "@llvm.exp2.f32";
    if (i.type == P::f16) call.name = "@llvm.exp2.f16";
    call.d = d;
    call.parameters = {x};
    Add(call);
    AddFuncDeclaration(call);
    StoreAdjusted(i, destination, d);
  }
  if (ftz) SetFloatFtzMode(i.type, false);
}

// This form holds up at both ends of the range. For a large x the exponential overflows to
// infinity, the quotient is 0 and the result 1; for a very negative x the quotient is 2 and the
// result -1. A quotient of two exponentials would give infinity over infinity, a NaN. At x = 0 it
// is 1 - 2 / 2 = 0.
void PTXToLLVMTranslator::Tanh(const Operand& d, const Operand& x, bool half) {
  // tanh x = 1 - 2 / (e^(2x) + 1)
  const Operand one = Constant(x.type, half ? kOneF16 : kOneF32);
  const Operand two = Constant(x.type, half ? kTwoF16 : kTwoF32);
  const Operand doubled = Renamed(x, GetTempRegister());
  AddBinary(LLVMFmul(), doubled, x, two);
  LLVMCall exp;
  exp.name = half ? "@llvm.exp.f16" : "@llvm.exp.f32";
  exp.d = Renamed(x, GetTempRegister());
  exp.parameters = {doubled};
  Add(exp);
  AddFuncDeclaration(exp);
  const Operand sum = Renamed(x, GetTempRegister());
  AddBinary(LLVMFadd(), sum, exp.d, one);
  const Operand quotient = Renamed(x, GetTempRegister());
  AddBinary(LLVMFdiv(), quotient, two, sum);
  AddBinary(LLVMFsub(), d, one, quotient);
}

// Pairs are split, computed in f16 one half at a time and packed again with the low half first.
// Single values go through AdjustToType, Tanh and StoreAdjusted, in that order, so the registers
// may have a type other than that of the instruction.
void PTXToLLVMTranslator::TranslateTanh(const parser::PTXInstruction& i) {
  const Operand destination = Destination(i);
  Operand x = Translate(i.a);
  if (i.type == P::f16x2) {
    const Operand low = HalfOf(x, false);
    const Operand high = HalfOf(x, true);
    const Operand low_tanh = NewTemp(Scalar(L::F16));
    Tanh(low_tanh, low, true);
    const Operand high_tanh = NewTemp(Scalar(L::F16));
    Tanh(high_tanh, high, true);
    AddAsm("v_pack_b32_f16 $0, $1, $2", "=v,v,v", destination, {low_tanh, high_tanh});
    return;
  }
  TRANSLATOR_CHECK(i.type == P::f32 || i.type == P::f16, "i.type == f32 || i.type == f16 || i.type == f16x2",
                   "tanh of " << P::ToString(i.type) << " is not supported" << GetInstrLocation());
  Operand d = destination;
  AdjustToType(i, d, x);
  Tanh(d, x, i.type == P::f16);
  StoreAdjusted(i, destination, d);
}

}  // namespace translator
