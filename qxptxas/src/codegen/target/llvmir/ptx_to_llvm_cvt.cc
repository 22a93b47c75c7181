// cvt and cvt.pack: integer rounding, float rounding modes, flush to zero,
// saturation, relu, tf32 rounding and the packing of two f32 values.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// The range of an integer type, exactly.
struct Range {
  // 128 bits hold the lowest s64 and the highest u64 in one signed type, and leave room for the
  // upper bound plus one, which is 2^64 for u64.
  __int128 lower;
  __int128 upper;
};

Range IntegerRange(P::DataType t) {
  switch (t) {
    case P::s8: return {-128, 127};
    case P::u8:
    case P::b8: return {0, 255};
    case P::s16: return {-32768, 32767};
    case P::u16:
    case P::b16: return {0, 65535};
    case P::s32: return {INT32_MIN, INT32_MAX};
    case P::u32:
    case P::b32: return {0, UINT32_MAX};
    case P::s64: return {INT64_MIN, INT64_MAX};
    // u64 and b64 end here, and so does any type not listed above.
    default: return {0, static_cast<__int128>(UINT64_MAX)};
  }
}

// Builds an immediate from a Range bound. Only the low 64 bits are kept, in two's complement: -128
// is stored as 0xFFFFFFFFFFFFFF80, whose low byte is the s8 pattern.
L::Operand IntegerConstant(const L::Type& type, __int128 value) {
  L::Operand constant;
  constant.constant = true;
  constant.type = type;
  constant.i64 = static_cast<int64_t>(static_cast<uint64_t>(value));
  return constant;
}

}  // namespace

void PTXToLLVMTranslator::TranslateCvt(const parser::PTXInstruction& i) {
  // The pack form has its own operand layout and calls a helper function, so it leaves before any
  // float mode is written.
  if (i.HasModifier(I::Pack)) {
    TranslateCvtPack(i);
    return;
  }
  TRANSLATOR_CHECK(i.type_array.size() == 2, "i.type_array.size() == 2", "missing instruction operands type");
  const DataType dst = i.type_array[0];
  // Not const, like a below: the saturating path may widen the source and then continue with the
  // wider type.
  DataType src = i.type_array[1];

  const Operand reg = Translate(i.d);
  Operand d = reg;
  Operand a = Translate(i.a, src);
  // The declared register may have another type than the result, for example a 32-bit register for
  // an s8 result. The value is then computed in a temporary of the result type and moved at the
  // end.
  const bool final_move = Translate(i.d.type).type != Translate(dst).type;
  if (final_move) {
    d.name = GetTempRegister();
    d.constant = false;
    d.type = Translate(dst);
  }
  const bool ftz = i.HasModifier(I::Ftz);
  // Every path that emits a conversion must end with this call. Without it the denormal mode would
  // stay on flush for later instructions, and a result held in the temporary would not reach its
  // register. The sign of dst picks the extension, so s8 -1 fills a 32-bit register with
  // 0xFFFFFFFF.
  auto finish = [&]() {
    if (ftz) SetFloatFtzMode(i.type, false);
    if (final_move) Bitcast(reg, d, P::IsSigned(dst));
  };
  // Has to precede the first float operation, including the rounding to an integer value below.
  if (ftz) SetFloatFtzMode(i.type, true);

  if (dst == P::tf32 && src == P::f32) {
    // Nearest value with 10 stored mantissa bits, ties away from zero.
    const Operand x = NewTemp(Scalar(L::I32));
    Bitcast(x, a, false);
    const Operand dropped = NewTemp(Scalar(L::I32));
    // f32 stores 23 mantissa bits and 10 are kept, so the low 13 are dropped. 8191 masks them, and
    // 4096 is half of the last kept unit.
    AddBinary(LLVMAnd(), dropped, x, Operand(static_cast<LLVMI32>(8191)));
    const Operand kept = NewTemp(Scalar(L::I32));
    AddBinary(LLVMLshr(), kept, x, Operand(static_cast<LLVMI32>(13)));
    const Operand up = NewTemp(Scalar(L::I32));
    // The sign is a separate bit, so adding one raises the magnitude for both signs. A carry out
    // of the mantissa moves into the exponent, as it should: 0x3FFFFFFF becomes 0x40000000, which
    // is 2.0.
    Add(LLVMAdd(up, kept, Operand(static_cast<LLVMI32>(1)), false, false));
    const Operand below_half = NewTemp(Scalar(L::I1));
    // For 0x3F801000 the dropped part is exactly 4096, not below half, so the tie goes up to
    // 0x3F802000.
    AddCompare(LLVMIcmp(), L::Ult, below_half, dropped, Operand(static_cast<LLVMI32>(4096)));
    const Operand rounded = NewTemp(Scalar(L::I32));
    AddSelect(rounded, below_half, kept, up);
    const Operand back = NewTemp(Scalar(L::I32));
    AddBinary(LLVMShl(), back, rounded, Operand(static_cast<LLVMI32>(13)));
    Bitcast(d, back, false);
    finish();
    return;
  }

  const bool integer_rounding =
      i.round_modifier == I::rni || i.round_modifier == I::rzi || i.round_modifier == I::rmi ||
      i.round_modifier == I::rpi;
  if (integer_rounding) {
    // Rounds within the source's float type. Replacing a means that the range checks and the
    // conversion below both see the rounded value.
    const Operand rounded = NewTemp(a.type);
    switch (i.round_modifier) {
      case I::rni: Round(rounded, a); break;
      case I::rzi: Trunc(rounded, a); break;
      case I::rmi: Floor(rounded, a); break;
      default: Ceil(rounded, a); break;
    }
    a = rounded;
  } else if (P::IsFloat(dst)) {
    // Only float results depend on the mode. It is not restored by finish, unlike the denormal
    // mode, so later float code has to set the rounding it needs.
    SetFloatRoundingMode(i.type, i.round_modifier);
  }

  // b as the lower half and a as the upper half of two single-precision lanes.
  auto pack = [&](const Operand& into, DataType into_type) {
    const Type lanes(L::F32, Type::Vector, 2, L::InvalidAddrSpace);
    // b is read as f32 whatever src says, so pack may be used only for an f32 source, which its
    // callers check.
    const Operand b = Translate(i.b, P::f32);
    const Operand low = NewTemp(lanes);
    AddInsertElement(low, Operand("undef", lanes), b, 0);
    const Operand high = NewTemp(lanes);
    AddInsertElement(high, low, a, 1);
    Convert(into, into_type, high, P::f32, EmptyOperand(), P::DataTypeInvalid);
  };

  // Handled before saturation and returns, so with both modifiers present only the relu path runs.
  if (i.HasModifier(I::Relu)) {
    if (src == P::f32) {
      switch (dst) {
        case P::f16: {
          const Operand narrow = NewTemp(Translate(P::f16));
          Convert(narrow, P::f16, a, src, EmptyOperand(), P::DataTypeInvalid);
          // The clamp is applied after narrowing, so the comparison is made on the f16 result.
          ReluSaturate(d, narrow);
          break;
        }
        case P::f16x2: {
          const Operand packed = NewTemp(Translate(P::f16x2));
          pack(packed, P::f16x2);
          ReluSaturate(d, packed);
          break;
        }
        case P::bf16:
        case P::bf16x2: {
          // The comparison with zero stays in bf16 here, because ReluSaturate would widen the
          // value and yield an f32 result.
          const Operand narrow = NewTemp(Translate(dst));
          if (dst == P::bf16) {
            Convert(narrow, P::bf16, a, src, EmptyOperand(), P::DataTypeInvalid);
          } else {
            pack(narrow, P::bf16x2);
          }
          const bool pair = dst == P::bf16x2;
          Operand zero;
          zero.constant = true;
          zero.type = narrow.type;
          // A pair needs one zero per lane, matching the two-lane mask that is built next.
          if (pair) zero.values.assign(2, L::Value{});
          const Operand negative =
              NewTemp(Type(L::I1, pair ? Type::Vector : Type::Element, pair ? 2 : 1, L::InvalidAddrSpace));
          AddCompare(LLVMFcmp(), L::Olt, negative, narrow, zero);
          AddSelect(d, negative, zero, narrow);
          break;
        }
        default: break;
      }
    }
    finish();
    return;
  }

  const bool dst_integer = P::IsInt(dst);
  // An integer rounding modifier with an integer destination saturates even without the sat
  // modifier.
  if (i.HasModifier(I::Sat) || (integer_rounding && dst_integer)) {
    if (dst_integer && P::IsFloat(src)) {
      const Range range = IntegerRange(dst);
      auto bound = [&](__int128 value) {
        Operand constant;
        constant.constant = true;
        constant.type = a.type;
        constant.i64 = 0;
        // Every bound passed in is 0 or a power of two, up to sign, so the double is exact. In f16
        // a bound such as 65536 becomes infinity, which no finite input reaches.
        const double number = static_cast<double>(value);
        if (src == P::f64) {
          constant.f64 = number;
        } else if (src == P::f32) {
          constant.f32 = static_cast<float>(number);
        } else {
          constant.f16 = FloatToHalf(static_cast<float>(number));
        }
        return constant;
      };
      // The conversion itself is defined only inside the range, so every
      // other value is selected around it: at or below the lower bound (a
      // power of two or 0, exact or -inf in the float type) the bound, at or
      // above the first power of two past the upper bound the upper bound,
      // and for a NaN 0.  The upper bound itself is not compared, because in
      // the float type it may round up to that power of two.
      const Operand converted = Operand(GetTempRegister(), d.type);
      Convert(converted, dst, a, src, EmptyOperand(), P::DataTypeInvalid);
      const Operand low = NewTemp(Scalar(L::I1));
      // For s8 the two limits are -128 and 128: -200.0 gives -128, 127.5 passes both tests and
      // converts to 127, and 128.0 gives 127.
      AddCompare(LLVMFcmp(), L::Ole, low, a, bound(range.lower));
      const Operand raised = NewTemp(converted.type);
      AddSelect(raised, low, IntegerConstant(converted.type, range.lower), converted);
      const Operand high = NewTemp(Scalar(L::I1));
      AddCompare(LLVMFcmp(), L::Oge, high, a, bound(range.upper + 1));
      const Operand limited = NewTemp(converted.type);
      AddSelect(limited, high, IntegerConstant(converted.type, range.upper), raised);
      const Operand nan = NewTemp(Scalar(L::I1));
      // A value is unordered with itself only if it is a NaN. This select comes last, so that it
      // overrides whatever the earlier ones chose.
      AddCompare(LLVMFcmp(), L::Uno, nan, a, a);
      AddSelect(d, nan, IntegerConstant(converted.type, 0), limited);
    } else if (dst_integer) {
      // The bounds are clipped to the source's own range, so that a bound the
      // source cannot reach is never crossed.
      const Range target = IntegerRange(dst);
      const Range source = IntegerRange(src);
      // For u8 to s8 the bounds become 0 and 127. An unclipped -128 would read as 128 in the
      // unsigned comparison, and 100 would wrongly count as too low.
      const __int128 lower = target.lower > source.lower ? target.lower : source.lower;
      const __int128 upper = target.upper < source.upper ? target.upper : source.upper;
      const bool is_signed = P::IsSigned(src);
      const Operand low = NewTemp(Scalar(L::I1));
      // The comparison is made in the source type, so the source's sign selects the predicate.
      AddCompare(LLVMIcmp(), is_signed ? L::Slt : L::Ult, low, a, IntegerConstant(a.type, lower));
      const Operand raised = NewTemp(a.type);
      AddSelect(raised, low, IntegerConstant(a.type, lower), a);
      const Operand high = NewTemp(Scalar(L::I1));
      AddCompare(LLVMIcmp(), is_signed ? L::Sgt : L::Ugt, high, raised, IntegerConstant(a.type, upper));
      const Operand lowered = NewTemp(a.type);
      AddSelect(lowered, high, IntegerConstant(a.type, upper), raised);
      // The value now fits both types, so the plain truncation or extension does not change it:
      // s32 300 to u8 was already lowered to 255.
      Convert(d, dst, lowered, src, EmptyOperand(), P::DataTypeInvalid);
    } else if (dst == P::f16 || dst == P::f32 || dst == P::f64) {
      // Updates a and src together, so the switches below see a consistent pair. It is used for
      // integer sources narrower than the conversion instructions accept.
      auto widen = [&](DataType wider) {
        const Operand wide = NewTemp(Translate(wider));
        Convert(wide, wider, a, src, EmptyOperand(), P::DataTypeInvalid);
        a = wide;
        src = wider;
      };
      // The clamp modifier limits the result of the instruction to the range 0 to 1, so conversion
      // and saturation take one instruction.
      auto one_input = [&](const char* text) { AddAsm(text, "=v,v", d, {a}); };
      // For pairs without a single converting instruction: converts normally, then adds 0 only to
      // have an instruction that can carry the clamp. An s64 of 5 becomes 5.0 and leaves as 1.0.
      auto add_zero = [&](const char* text) {
        const Operand value = NewTemp(Translate(dst));
        Convert(value, dst, a, src, EmptyOperand(), P::DataTypeInvalid);
        Operand zero;
        zero.constant = true;
        zero.type = value.type;
        AddAsm(text, "=v,v,v", d, {value, zero});
      };
      auto refuse = [&]() {
        PTX_FAIL("Conversion from " << P::ToString(src) << " to " << P::ToString(dst) << " is not supported");
      };
      if (dst == P::f16) {
        if (src == P::u8) widen(P::u16);
        if (src == P::s8) widen(P::s16);
        switch (src) {
          case P::s32:
          case P::s64:
          case P::u32:
          case P::u64:
          case P::f64: add_zero("v_add_f16 $0, $1, $2 clamp"); break;
          case P::u16: one_input("v_cvt_f16_u16_e64 $0, $1 clamp"); break;
          case P::s16: one_input("v_cvt_f16_i16_e64 $0, $1 clamp"); break;
          case P::f32: one_input("v_cvt_f16_f32_e64 $0, $1 clamp"); break;
          // Reached by f16 to f16 as well, which is therefore refused.
          default: refuse();
        }
      } else {
        // 8-bit and 16-bit integers are widened to 32 bits, keeping their sign, so the switch
        // needs no cases for them.
        if (src == P::u8 || src == P::u16) widen(P::u32);
        if (src == P::s8 || src == P::s16) widen(P::s32);
        const bool single = dst == P::f32;
        switch (src) {
          case P::s64:
          case P::u64: add_zero(single ? "v_add_f32 $0, $1, $2 clamp" : "v_add_f64 $0, $1, $2 clamp"); break;
          case P::u32: one_input(single ? "v_cvt_f32_u32_e64 $0, $1 clamp" : "v_cvt_f64_u32_e64 $0, $1 clamp"); break;
          case P::s32: one_input(single ? "v_cvt_f32_i32_e64 $0, $1 clamp" : "v_cvt_f64_i32_e64 $0, $1 clamp"); break;
          case P::f16:
            // f16 is accepted for an f32 result only; f16 to f64 is refused.
            if (!single) refuse();
            one_input("v_cvt_f32_f16_e64 $0, $1 clamp");
            break;
          case P::f32:
            if (single) {
              // There is nothing to convert between equal types, so the clamp is done with
              // comparisons and selects.
              Saturate(d, a);
            } else {
              one_input("v_cvt_f64_f32_e64 $0, $1 clamp");
            }
            break;
          case P::f64:
            if (single) {
              one_input("v_cvt_f32_f64_e64 $0, $1 clamp");
            } else {
              Saturate(d, a);
            }
            break;
          default: refuse();
        }
      }
    }
    finish();
    return;
  }

  if (!i.b.IsValid()) {
    Convert(d, dst, a, src, EmptyOperand(), P::DataTypeInvalid);
  } else if ((dst == P::f16x2 || dst == P::bf16x2) && src == P::f32) {
    // The two-source form: b lands in the lower half of the result and a in the upper.
    pack(d, dst);
  } else {
    Convert(d, dst, a, src, Translate(i.b, src), src);
  }
  finish();
}

void PTXToLLVMTranslator::TranslateCvtPack(const parser::PTXInstruction& i) {
  TRANSLATOR_CHECK(!i.type_array.empty(), "!i.type_array.empty()", "missing instruction operands type");
  const DataType type = i.type_array[0];
  LLVMCall call;
  call.d = Translate(i.d);
  // The packed result is one 32-bit word, so the call returns i32 whatever type the register was
  // declared with.
  call.d.type.type = L::I32;
  // The types up to 8 bits take a third operand c. The 16-bit types fill the word with a and b
  // alone.
  bool three = false;
  switch (type) {
    case P::s2:
    case P::s4:
    case P::s8:
    case P::u2:
    case P::u4:
    case P::u8: three = true; break;
    case P::u16:
    case P::s16: three = false; break;
    default:
      PTX_FAIL("cvt.pack to " << P::ToString(type) << " is not supported" << GetInstrLocation());
  }
  // The type is part of the helper's name, so each type accepted above needs a function of that
  // name.
  call.name = "@__qxd_cvt_pack_" + P::ToString(type);
  call.parameters = {Translate(i.a), Translate(i.b)};
  if (three) call.parameters.push_back(Translate(i.c));
  Add(call);
  // Adds only a declaration. The body has to be supplied to the module from elsewhere.
  AddFuncDeclaration(call);
}

}  // namespace translator
