// Comparison and selection: setp, set, selp and slct.
#include "codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

L::Type Scalar(L::DataType type) { return L::Type(type, L::Type::Element, 1, L::InvalidAddrSpace); }
L::Type PredicatePair() { return L::Type(L::I1, L::Type::Vector, 2, L::InvalidAddrSpace); }

L::Operand EmptyOperand() {
  L::Operand empty;
  empty.type = L::Type(L::InvalidDataType, L::Type::InvalidCategory, 1, L::InvalidAddrSpace);
  return empty;
}

bool IsCombining(I::BoolOperation op) { return op == I::BoolAnd || op == I::BoolOr || op == I::BoolXor; }

bool HasPredicateSource(const parser::PTXOperand& c) {
  return c.address_mode == P::Register || c.address_mode == P::Immediate;
}

// A constant of `type` whose every element holds the raw bits `bits`.
L::Operand Filled(const L::Type& type, int64_t bits) {
  L::Operand constant;
  constant.constant = true;
  constant.type = type;
  constant.i64 = bits;
  if (type.category == L::Type::Vector) {
    L::Value value;
    value.i64 = bits;
    constant.values.assign(static_cast<std::size_t>(type.vector), value);
  }
  return constant;
}

}  // namespace

void PTXToLLVMTranslator::TranslateSetP(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  const DataType t = i.type;
  const bool is_float = P::IsFloat(t);
  const bool pair = t == P::f16x2;
  const bool combining = IsCombining(i.bool_operation);
  const bool has_q = i.pq.IsValid();
  const bool has_c = HasPredicateSource(i.c);
  const L::Comparison comparison = Translate(i.comparison, !is_float, P::IsSigned(t));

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
  if (is_float) {
    LLVMFcmp compare;
    compare.d = result;
    compare.a = Translate(i.a, t);
    compare.b = Translate(i.b, t);
    compare.comparison = comparison;
    Add(compare);
  } else {
    LLVMIcmp compare;
    compare.d = result;
    compare.a = Translate(i.a);
    compare.b = Translate(i.b);
    compare.comparison = comparison;
    Add(compare);
  }

  auto predicate = [&]() {
    Operand c = Translate(i.c);
    if (i.c.address_mode != P::Register || i.c.condition != P::InvPred) return c;
    LLVMXor negate;
    negate.d = NewTemp(Scalar(L::I1));
    negate.a = c;
    negate.b = Operand(true);
    Add(negate);
    return negate.d;
  };
  auto combine = [&](const Operand& into, const Operand& c, const Operand& value) {
    auto emit = [&](LLVMBinaryInstruction&& op) {
      op.d = into;
      op.a = c;
      op.b = value;
      Add(op);
    };
    switch (i.bool_operation) {
      case I::BoolAnd: emit(LLVMAnd()); break;
      case I::BoolOr: emit(LLVMOr()); break;
      default: emit(LLVMXor()); break;
    }
  };

  if (!pair) {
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
      const Operand c = predicate();
      combine(d, c, result);
      if (has_q) combine(Translate(i.pq), c, inverted);
    }
  } else {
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
    if (has_q) {
      LLVMExtractelement high;
      high.d = hi;
      high.a = result;
      high.b = Operand(static_cast<LLVMI32>(1));
      Add(high);
    }
    if (split) {
      const Operand c = predicate();
      combine(d, c, lo);
      if (has_q) combine(Translate(i.pq), c, hi);
    }
  }
  if (ftz) SetFloatFtzMode(t, false);
}

void PTXToLLVMTranslator::TranslateSet(const parser::PTXInstruction& i) {
  TRANSLATOR_CHECK(i.type_array.size() == 2, "i.type_array.size() == 2", "missing instruction operands type");
  const DataType dtype = i.type_array[0];
  const DataType stype = i.type_array[1];
  const bool ftz = i.HasModifier(I::Ftz);
  if (ftz) SetFloatFtzMode(i.type, true);

  const bool is_float = P::IsFloat(stype);
  const bool pair = stype == P::f16x2;
  const L::Comparison comparison = Translate(i.comparison, !is_float, P::IsSigned(stype));
  Operand condition = NewTemp(pair ? PredicatePair() : Scalar(L::I1));
  if (is_float) {
    LLVMFcmp compare;
    compare.d = condition;
    compare.a = Translate(i.a, stype);
    compare.b = Translate(i.b, stype);
    compare.comparison = comparison;
    Add(compare);
  } else {
    LLVMIcmp compare;
    compare.d = condition;
    compare.a = Translate(i.a);
    compare.b = Translate(i.b);
    compare.comparison = comparison;
    Add(compare);
  }

  if (HasPredicateSource(i.c) && IsCombining(i.bool_operation)) {
    Operand c = Translate(i.c);
    if (i.c.address_mode == P::Register && i.c.condition == P::InvPred) {
      LLVMXor negate;
      negate.d = NewTemp(Scalar(L::I1));
      negate.a = c;
      negate.b = Operand(true);
      Add(negate);
      c = negate.d;
    }
    if (pair) {
      if (i.c.address_mode == P::Immediate) {
        c = Filled(PredicatePair(), i.c.imm_int != 0 ? 1 : 0);
      } else {
        LLVMInsertelement first;
        first.d = NewTemp(PredicatePair());
        first.a = Operand("undef", PredicatePair());
        first.b = c;
        first.c = Operand(static_cast<LLVMI32>(0));
        Add(first);
        LLVMInsertelement second;
        second.d = NewTemp(PredicatePair());
        second.a = first.d;
        second.b = c;
        second.c = Operand(static_cast<LLVMI32>(1));
        Add(second);
        c = second.d;
      }
    }
    const Operand combined = NewTemp(condition.type);
    auto emit = [&](LLVMBinaryInstruction&& op) {
      op.d = combined;
      op.a = c;
      op.b = condition;
      Add(op);
    };
    switch (i.bool_operation) {
      case I::BoolAnd: emit(LLVMAnd()); break;
      case I::BoolOr: emit(LLVMOr()); break;
      default: emit(LLVMXor()); break;
    }
    condition = combined;
  }

  const Operand d = Destination(i);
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
  int64_t true_bits = -1;
  switch (dtype) {
    case P::f64: true_bits = 0x3ff0000000000000LL; break;
    case P::f32: true_bits = 0x3f800000; break;
    case P::f16:
    case P::f16x2: true_bits = 0x3c00; break;
    default: true_bits = -1; break;
  }
  LLVMSelect select;
  select.d = selected;
  select.condition = condition;
  select.a = Filled(selected.type, true_bits);
  select.b = Filled(selected.type, 0);
  Add(select);
  if (selected.name != d.name) {
    const Operand destination = Destination(i);
    Convert(destination, i.d.type, selected, i.type, EmptyOperand(), P::DataTypeInvalid);
  }
  if (ftz) SetFloatFtzMode(i.type, false);
}

void PTXToLLVMTranslator::TranslateSelP(const parser::PTXInstruction& i) {
  LLVMSelect select;
  select.d = Destination(i);
  select.a = Translate(i.a);
  select.b = Translate(i.b);
  select.condition = Translate(i.c);
  Add(select);
}

void PTXToLLVMTranslator::TranslateSlCt(const parser::PTXInstruction& i) {
  const Operand sign = NewTemp(Scalar(L::I1));
  const Operand c = Translate(i.c);
  if (P::IsFloat(i.c.type)) {
    LLVMFcmp compare;
    compare.d = sign;
    compare.a = c;
    compare.b = Filled(c.type, 0);
    compare.comparison = L::Oge;
    Add(compare);
  } else {
    LLVMIcmp compare;
    compare.d = sign;
    compare.a = c;
    compare.b = Filled(c.type, 0);
    compare.comparison = L::Sge;
    Add(compare);
  }
  LLVMSelect select;
  select.d = Destination(i);
  select.condition = sign;
  select.a = Translate(i.a);
  select.b = Translate(i.b);
  Add(select);
}

}  // namespace translator
