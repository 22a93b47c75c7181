// Comparison and selection: setp, set, selp and slct.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// A comparison of two f16x2 values yields one flag for each of the two lanes.
L::Type PredicatePair() { return L::Type(L::I1, L::Type::Vector, 2, L::InvalidAddrSpace); }

// Any other value means that the comparison result is used alone, without the predicate c.
bool IsCombining(I::BoolOperation op) { return op == I::BoolAnd || op == I::BoolOr || op == I::BoolXor; }

// An operand in any other address mode counts as absent.
bool HasPredicateSource(const parser::PTXOperand& c) {
  return c.address_mode == P::Register || c.address_mode == P::Immediate;
}

// A constant of `type` whose every element holds the raw bits `bits`.
L::Operand Filled(const L::Type& type, int64_t bits) {
  L::Operand constant;
  constant.constant = true;
  constant.type = type;
  constant.i64 = bits;
  // A vector constant carries its elements in a list, one entry per lane, in addition to the
  // scalar member set above.
  if (type.category == L::Type::Vector) {
    L::Value value;
    value.i64 = bits;
    constant.values.assign(static_cast<std::size_t>(type.vector), value);
  }
  return constant;
}

}  // namespace

void PTXToLLVMTranslator::CompareSources(const parser::PTXInstruction& i, DataType t, bool is_float,
                                         L::Comparison comparison, const Operand& d) {
  // Float sources are requested as the comparison type, so a register of a bit type is read as a
  // float. Integer sources keep the type of their registers. The caller must have chosen the
  // comparison for the same family.
  if (is_float) {
    const Operand a = Translate(i.a, t);
    const Operand b = Translate(i.b, t);
    AddCompare(LLVMFcmp(), comparison, d, a, b);
  } else {
    const Operand a = Translate(i.a);
    const Operand b = Translate(i.b);
    AddCompare(LLVMIcmp(), comparison, d, a, b);
  }
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::PredicateSource(const parser::PTXInstruction& i) {
  const Operand c = Translate(i.c);
  // A negated predicate register needs an explicit xor with true, so the result is a new
  // temporary. Immediates and plain registers are returned as they are.
  if (i.c.address_mode != P::Register || i.c.condition != P::InvPred) return c;
  const Operand negated = NewTemp(Scalar(L::I1));
  AddBinary(LLVMXor(), negated, c, Operand(true));
  return negated;
}

void PTXToLLVMTranslator::CombinePredicates(const parser::PTXInstruction& i, const Operand& d, const Operand& c,
                                            const Operand& value) {
  // Every operation other than and and or ends up as xor, so callers check IsCombining before they
  // come here.
  switch (i.bool_operation) {
    case I::BoolAnd: AddBinary(LLVMAnd(), d, c, value); break;
    case I::BoolOr: AddBinary(LLVMOr(), d, c, value); break;
    default: AddBinary(LLVMXor(), d, c, value); break;
  }
}

void PTXToLLVMTranslator::TranslateSetP(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const DataType t = i.type;
  const bool is_float = P::IsFloat(t);
  const bool pair = t == P::f16x2;
  const bool combining = IsCombining(i.bool_operation);
  const bool has_q = i.pq.IsValid();
  const bool has_c = HasPredicateSource(i.c);
  const L::Comparison comparison = Translate(i.comparison, !is_float, P::IsSigned(t));

  // The comparison writes straight to the destination only in the simplest case. It needs a
  // temporary when a predicate is still to be combined with it, or when it yields two flags that
  // must be split.
  Operand result = d;
  if (combining) {
    result = NewTemp(pair ? PredicatePair() : Scalar(L::I1));
  } else if (pair) {
    Type vector = d.type;
    vector.category = Type::Vector;
    vector.vector = 2;
    result = NewTemp(vector);
  }
  const bool ftz = is_float && i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(t, true);
  CompareSources(i, t, is_float, comparison, result);

  if (!pair) {
    // For a scalar comparison q receives the inverse of the comparison. The inversion is applied
    // before c is combined: with a true comparison, c = 1 and the and operation, d is 1 & 1 = 1
    // and q is 0 & 1 = 0.
    Operand inverted;
    if (has_q) {
      LLVMXor negate;
      negate.a = combining ? result : d;
      negate.b = Operand(true);
      if (combining) {
        inverted = NewTemp(d.type);
        negate.d = inverted;
      } else {
        negate.d = Translate(i.pq);
      }
      Add(negate);
    }
    if (combining && has_c) {
      const Operand c = PredicateSource(i);
      CombinePredicates(i, d, c, result);
      if (has_q) CombinePredicates(i, Translate(i.pq), c, inverted);
    }
  } else {
    // For a pair, d takes lane 0 and q takes lane 1, with no inversion. When a predicate is
    // combined, both lanes go to temporaries first and c is applied to each of them.
    const bool split = combining && has_c;
    Operand lo = d;
    Operand hi;
    if (split) {
      lo = NewTemp(Scalar(L::I1));
      hi = NewTemp(Scalar(L::I1));
    } else if (has_q) {
      hi = Translate(i.pq);
    }
    LLVMExtractelement low;
    low.d = lo;
    low.a = result;
    low.b = Operand(static_cast<LLVMI32>(0));
    Add(low);
    // Lane 1 is extracted only when there is a q to receive it.
    if (has_q) {
      LLVMExtractelement high;
      high.d = hi;
      high.a = result;
      high.b = Operand(static_cast<LLVMI32>(1));
      Add(high);
    }
    if (split) {
      const Operand c = PredicateSource(i);
      CombinePredicates(i, d, c, lo);
      if (has_q) CombinePredicates(i, Translate(i.pq), c, hi);
    }
  }
  if (ftz) SetFloatFtzMode(t, false);
}

void PTXToLLVMTranslator::TranslateSet(const parser::PTXInstruction& i) {
  TRANSLATOR_CHECK(i.type_array.size() == 2, "i.type_array.size() == 2", "missing instruction operands type");
  // The first type describes the result and the second the sources, so the comparison follows
  // stype and the value that stands for true follows dtype.
  const DataType dtype = i.type_array[0];
  const DataType stype = i.type_array[1];
  const bool ftz = i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(i.type, true);

  const bool is_float = P::IsFloat(stype);
  const bool pair = stype == P::f16x2;
  const L::Comparison comparison = Translate(i.comparison, !is_float, P::IsSigned(stype));
  Operand condition = NewTemp(pair ? PredicatePair() : Scalar(L::I1));
  CompareSources(i, stype, is_float, comparison, condition);

  if (HasPredicateSource(i.c) && IsCombining(i.bool_operation)) {
    Operand c = PredicateSource(i);
    if (pair) {
      if (i.c.address_mode == P::Immediate) {
        // A literal predicate is turned into a constant pair with the same flag in both lanes, so
        // it needs no insert instructions.
        c = Filled(PredicatePair(), i.c.imm_int != 0 ? 1 : 0);
      } else {
        // The predicate on both lanes.
        const Operand first = NewTemp(PredicatePair());
        AddInsertElement(first, Operand("undef", PredicatePair()), c, 0);
        const Operand second = NewTemp(PredicatePair());
        AddInsertElement(second, first, c, 1);
        c = second;
      }
    }
    const Operand combined = NewTemp(condition.type);
    CombinePredicates(i, combined, c, condition);
    condition = combined;
  }

  const Operand d = Destination(i);
  // The select works on a value of the result type, which may differ from the type of the
  // register. An f16x2 comparison with a 16-bit integer result selects two i16 lanes: true in lane
  // 0 and false in lane 1 give 0x0000ffff in the register.
  Operand selected = d;
  if (pair && dtype != P::f16x2) {
    selected = NewTemp(Type(L::I16, Type::Vector, d.type.vector * 2, L::InvalidAddrSpace));
  } else if (dtype != i.d.type) {
    Type type = d.type;
    type.type = Translate(dtype).type;
    if (dtype == P::f16x2) {
      type.category = Type::Vector;
      type.vector = d.type.vector * 2;
    }
    selected = NewTemp(type);
  }
  // True is all ones for an integer result and the bit pattern of 1.0 for a float result, such as
  // 0x3f800000 for f32 and 0x3c00 for each f16 lane. False is zero in both cases.
  int64_t true_bits = -1;
  switch (dtype) {
    case P::f64: true_bits = 0x3ff0000000000000LL; break;
    case P::f32: true_bits = 0x3f800000; break;
    case P::f16:
    case P::f16x2: true_bits = 0x3c00; break;
    default: true_bits = -1; break;
  }
  AddSelect(selected, condition, Filled(selected.type, true_bits), Filled(selected.type, 0));
  // The register receives the result's bits: 1.0 stays 1.0 in a register
  // of a bit type, and the two lanes of a pair fill one 32-bit register.
  if (selected.name != d.name) Bitcast(Destination(i), selected, false);
  if (ftz) SetFloatFtzMode(i.type, false);
}

void PTXToLLVMTranslator::TranslateSelP(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  const Operand b = Translate(i.b);
  // The predicate is used directly as the condition: a is taken when it is true and b when it is
  // false.
  AddSelect(d, Translate(i.c), a, b);
}

void PTXToLLVMTranslator::TranslateSlCt(const parser::PTXInstruction& i) {
  const Operand sign = NewTemp(Scalar(L::I1));
  const Operand c = Translate(i.c);
  if (P::IsFloat(i.c.type)) {
    // The ordered comparison is false when c is NaN, so b is chosen then. Negative zero compares
    // equal to zero and chooses a.
    AddCompare(LLVMFcmp(), L::Oge, sign, c, Filled(c.type, 0));
  } else {
    // The comparison is signed, so the choice depends on the sign bit of c: zero and positive
    // values take a, negative ones take b.
    AddCompare(LLVMIcmp(), L::Sge, sign, c, Filled(c.type, 0));
  }
  const Operand d = Destination(i);
  const Operand a = Translate(i.a);
  const Operand b = Translate(i.b);
  AddSelect(d, sign, a, b);
}

}  // namespace translator
