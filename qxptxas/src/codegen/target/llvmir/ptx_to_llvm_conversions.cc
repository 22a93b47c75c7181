// Conversions between PTX data types, bit-level reinterpretation, bf16
// handling, clamping and flushing, and the writes of the MODE register that
// select rounding and denormal handling.
#include <utility>

#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// MODE register fields (register id, bit offset and size minus one).
constexpr int32_t kRoundF32Field = 2049;
// The id sits in the low six bits, the offset starts at bit 6 and the size minus one at bit 11.
// 2177 is 1 + (2 << 6) + (1 << 11), so it names a two-bit field at bit 2 of register 1.
constexpr int32_t kRoundF64F16Field = 2177;
// 2305 is 1 + (4 << 6) + (1 << 11): two bits at bit 4, directly above the two rounding fields.
constexpr int32_t kDenormF32Field = 2305;
constexpr int32_t kDenormF64F16Field = 2433;


// Bit types count as integers here, so Convert gives b32 the same width and extension rules as
// u32.
bool IsIntegerType(P::DataType t) { return P::IsInt(t) || P::IsBitType(t); }
bool IsPlainFloat(P::DataType t) { return t == P::f16 || t == P::f32 || t == P::f64; }

}  // namespace

// ---- float modes ----

void PTXToLLVMTranslator::SetFloatRoundingMode(DataType type, uint32_t round) {
  // Zero is round to nearest even. It also serves every modifier not tested below, so an
  // instruction without a rounding modifier still writes a definite mode.
  int32_t value = 0;
  if (round == I::rp) value = 1;
  if (round == I::rm) value = 2;
  if (round == I::rz) value = 3;
  // Most float instructions write the mode: the call is made once and
  // only its two literals change.
  LLVMAsmCall& call = rounding_mode_call_;
  // An empty parameter list marks the first use. The B constraints make both operands immediates,
  // and sideeffect keeps the asm alive although it returns nothing.
  if (call.parameters.empty()) {
    call.name = "s_setreg_imm32_b32 $0 $1";
    call.flags = "sideeffect";
    call.constraints = "B,B,~{memory}";
    call.parameters.assign(2, Operand(LLVMI32{0}));
  }
  // Both literals must be rewritten on each call, since the object still holds those of the
  // previous one. Types other than f32 select the field shared by f64 and f16.
  call.parameters[0].i32 = type == P::f32 ? kRoundF32Field : kRoundF64F16Field;
  call.parameters[1].i32 = value;
  Add(call);
}

// The mode stays in force until the next write, so callers bracket their float work with a true
// call before it and a false call after it, as TranslateCvt does.
void PTXToLLVMTranslator::SetFloatFtzMode(DataType type, bool ftz) {
  LLVMCall call;
  call.name = "@llvm.amdgcn.s.setreg";
  call.parameters.push_back(Operand(type == P::f32 ? kDenormF32Field : kDenormF64F16Field));
  // The field has one bit for input and one for output denormals. 0 flushes both and 3 keeps both.
  call.parameters.push_back(Operand(static_cast<int32_t>(ftz ? 0 : 3)));
  Add(call);
  AddFuncDeclaration(call);
}

// The asm has no instruction text, so it costs nothing at run time. Its memory clobber keeps the
// compiler from moving memory accesses, and other asm with such a clobber, across this point.
void PTXToLLVMTranslator::MemoryBarrier() {
  // Made once, as it never changes.
  LLVMAsmCall& call = memory_barrier_call_;
  // Empty flags mark the first use, as the empty parameter list does in SetFloatRoundingMode.
  if (call.flags.empty()) {
    call.flags = "sideeffect";
    call.constraints = "~{memory}";
  }
  Add(call);
}

namespace {

// A null result means that the rounding intrinsics are not offered for the type. The caller has to
// test it before building a name.
const char* Suffix(L::DataType type) {
  switch (type) {
    case L::F16: return ".f16";
    case L::F32: return ".f32";
    case L::F64: return ".f64";
    default: return nullptr;
  }
}

}  // namespace

// The overload is chosen from the type of d alone, so a must have the same type. TranslateCvt
// ensures this by giving the result temporary the type of its source.
void PTXToLLVMTranslator::RoundingCall(const char* function, const char* operation, const Operand& d,
                                       const Operand& a) {
  const char* suffix = Suffix(d.type.type);
  if (suffix == nullptr) PTX_FAIL("Invalid destination type for " << operation);
  LLVMCall call;
  call.name = std::string("@llvm.") + function + suffix;
  call.d = d;
  call.parameters.push_back(a);
  Add(call);
  // The intrinsic is called by name, so the module also needs a declaration with this signature.
  AddFuncDeclaration(call);
}

// PTX rounds to the nearest integer with ties to even; the target's rint
// (v_rndne) does exactly that, where llvm.round would round ties away.
void PTXToLLVMTranslator::Round(const Operand& d, const Operand& a) { RoundingCall("rint", "round", d, a); }

// Rounds toward zero: 1.5 gives 1 and -1.5 gives -1.
void PTXToLLVMTranslator::Trunc(const Operand& d, const Operand& a) { RoundingCall("trunc", "trunc", d, a); }

// Rounds toward negative infinity: -1.5 gives -2.
void PTXToLLVMTranslator::Floor(const Operand& d, const Operand& a) { RoundingCall("floor", "floor", d, a); }

// Rounds toward positive infinity: -1.5 gives -1.
void PTXToLLVMTranslator::Ceil(const Operand& d, const Operand& a) { RoundingCall("ceil", "ceil", d, a); }

// ---- conversion ----

void PTXToLLVMTranslator::Convert(const Operand& d, DataType d_type, const Operand& a, DataType a_type,
                                  const Operand&, DataType) {
  enum Kind { Fail, Trunc_, Zext_, Sext_, Sitofp_, Uitofp_, Fptosi_, Fptoui_, Fpext_, Fptrunc_, Bitcast_, Bf16_, Pack_ };
  // Choosing the kind is kept apart from emitting it. A pair that no branch accepts, such as f16x2
  // to f32, leaves Fail in place and ends in the error below.
  Kind kind = Fail;
  // Set for the conversions that must be followed by a MemoryBarrier, mainly those that produce or
  // resize a float. Conversions from float to integer leave it clear.
  bool barrier = false;
  const bool d_int = IsIntegerType(d_type);
  const bool d_float = IsPlainFloat(d_type);

  if (IsIntegerType(a_type)) {
    const int a_width = P::Bytes(a_type);
    if (d_int) {
      const int d_width = P::Bytes(d_type);
      // The sign of the source decides the extension, not that of the destination: s8 -1 to u32
      // gives 0xFFFFFFFF, while u8 255 to s32 gives 255. At equal width the bits are kept,
      // whatever the signs.
      kind = d_width < a_width ? Trunc_ : d_width == a_width ? Bitcast_ : (P::IsSigned(a_type) ? Sext_ : Zext_);
    } else if (d_float) {
      barrier = true;
      if (P::IsSigned(a_type)) {
        kind = Sitofp_;
      } else if (a_type == P::b16 && d_type == P::f16) {
        // b16 to f16 reinterprets the bits. The other unsigned and bit sources are converted by
        // value.
        kind = Bitcast_;
      } else {
        kind = Uitofp_;
      }
    } else if (d_type == P::pred) {
      kind = Trunc_;
    } else if (d_type == P::f16x2 && (a_type == P::u32 || a_type == P::b32)) {
      kind = Bitcast_;
      barrier = true;
    }
  } else if (a_type == P::pred) {
    // True must become 1 or 1.0, so the unsigned forms are used. A signed conversion of a one-bit
    // true would give -1. The three tests exclude each other, so their order does not matter.
    if (d_int) kind = Zext_;
    if (d_float) kind = Uitofp_;
    if (d_type == P::pred) kind = Bitcast_;
  } else if (a_type == P::f16) {
    // In the float branches the signed test comes first, so IsSigned has to be false for float
    // types. Otherwise f16 to f32 would be emitted as a conversion to integer.
    if (P::IsSigned(d_type)) {
      kind = Fptosi_;
    } else if (d_type == P::b16) {
      kind = Bitcast_;
    } else if (d_int || d_type == P::pred) {
      kind = Fptoui_;
    } else if (d_type == P::f16) {
      kind = Bitcast_;
    } else if (d_type == P::f32 || d_type == P::f64) {
      kind = Fpext_;
      barrier = true;
    }
  } else if (a_type == P::f32) {
    if (P::IsSigned(d_type)) {
      kind = Fptosi_;
    } else if (d_int || d_type == P::pred) {
      kind = Fptoui_;
    } else if (d_type == P::f16) {
      kind = Fptrunc_;
      barrier = true;
    } else if (d_type == P::f32) {
      // Nothing changes in value between equal float types, yet the barrier is still requested
      // here and for f64 to f64. f16 to f16 goes without it.
      kind = Bitcast_;
      barrier = true;
    } else if (d_type == P::f64) {
      kind = Fpext_;
      barrier = true;
    } else if (d_type == P::bf16 || d_type == P::bf16x2) {
      // One kind serves one lane and two. BitCastBf16 tells them apart by the operand types, not
      // by d_type.
      kind = Bf16_;
      barrier = true;
    } else if (d_type == P::f16x2) {
      kind = Pack_;
      barrier = true;
    }
  } else if (a_type == P::f64) {
    if (P::IsSigned(d_type)) {
      kind = Fptosi_;
    } else if (d_int || d_type == P::pred) {
      kind = Fptoui_;
    } else if (d_type == P::f16 || d_type == P::f32) {
      kind = Fptrunc_;
      barrier = true;
    } else if (d_type == P::f64) {
      kind = Bitcast_;
      barrier = true;
    }
  } else if (a_type == P::f16x2) {
    // A packed pair can only be reinterpreted as its 32 bits.
    if (d_type == P::b32) kind = Bitcast_;
  }

  auto emit = [&](LLVMUnaryInstruction&& instruction) { AddUnary(std::move(instruction), d, a); };
  switch (kind) {
    case Trunc_: emit(LLVMTrunc()); break;
    case Zext_: emit(LLVMZext()); break;
    case Sext_: emit(LLVMSext()); break;
    case Sitofp_: emit(LLVMSitofp()); break;
    case Uitofp_: emit(LLVMUitofp()); break;
    case Fptosi_: emit(LLVMFptosi()); break;
    case Fptoui_: emit(LLVMFptoui()); break;
    case Fpext_: emit(LLVMFpext()); break;
    case Fptrunc_: emit(LLVMFptrunc()); break;
    case Bitcast_: Bitcast(d, a, false); break;
    case Bf16_: BitCastBf16(d, a); break;
    case Pack_:
      // Two single-precision lanes narrow to the two halves at once.
      if (a.type.type != L::F32 || a.type.category != Type::Vector) {
        // The operand's own type is checked because a_type says just f32, which a single scalar
        // would satisfy too.
        PTX_FAIL("conversion of operand a is illegal" << GetInstrLocation());
      }
      emit(LLVMFptrunc());
      break;
    case Fail:
      PTX_FAIL("conversion of operands from " << P::ToString(a_type) << " to " << P::ToString(d_type)
                                              << " is not supported" << GetInstrLocation());
  }
  // Emitted after the conversion, so that it separates the conversion from whatever the caller
  // adds next.
  if (barrier) MemoryBarrier();
}

// ---- bit casts ----

void PTXToLLVMTranslator::Bitcast(const Operand& d, const Operand& a, bool is_d_signed) {
  // Total widths are compared, so an i32 and a pair of halves count as equal at 32 bits each.
  const uint32_t a_bits = L::Bits(a.type.type) * static_cast<uint32_t>(a.type.vector);
  const uint32_t d_bits = L::Bits(d.type.type) * static_cast<uint32_t>(d.type.vector);
  // Equal widths need one cast. This is also where the recursive calls below end, because each of
  // them pairs a type with an integer type of the same total width.
  if (a_bits == d_bits) {
    LLVMBitcast cast;
    cast.d = d;
    cast.a = a;
    Add(cast);
    return;
  }
  const bool vectors = a.type.vector == d.type.vector && a.type.vector > 1;
  // Lane by lane for vectors of one length, else through integers of the
  // whole width (which also serves a scalar against a vector).
  const uint32_t a_width = vectors ? L::Bits(a.type.type) : a_bits;
  const uint32_t d_width = vectors ? L::Bits(d.type.type) : d_bits;
  // A half cast to i32 takes this path: a_int is i16 and d_int is i32, so it becomes a cast to
  // i16, an extension and a cast to i32.
  Type a_int = vectors ? a.type : Scalar(L::InvalidDataType);
  a_int.type = L::GetIntOfSize(a_width);
  a_int.members.clear();
  if (!vectors) a_int.category = Type::Element;
  // d_int copies the lane count and category of a_int, because LLVM truncates and extends only
  // between types with equal lane counts.
  Type d_int = a_int;
  d_int.type = L::GetIntOfSize(d_width);

  const Operand t = NewTemp(a_int);
  Bitcast(t, a, false);
  const Operand u = NewTemp(d_int);
  // The two widths cannot be equal here, as that case has already returned, so every remaining
  // case is a truncation or an extension.
  if (d_width < a_width) {
    AddUnary(LLVMTrunc(), u, t);
  } else if (is_d_signed) {
    AddUnary(LLVMSext(), u, t);
  } else {
    AddUnary(LLVMZext(), u, t);
  }
  Bitcast(d, u, false);
}

void PTXToLLVMTranslator::BitCastBf16(const Operand& d, const Operand& a) {
  const L::DataType from = a.type.type;
  const L::DataType to = d.type.type;
  const LLVMI32 a_lanes = a.type.vector;
  const LLVMI32 d_lanes = d.type.vector;
  // Only f32 and bf16 share the layout that the shift relies on: bf16 is the upper half of the f32
  // pattern, with the same sign and exponent bits.
  const bool types = (from == L::BF16 && to == L::F32) || (from == L::F32 && to == L::BF16);
  const bool lanes = (a_lanes == 1 && d_lanes == 1) || (a_lanes == 2 && d_lanes == 2);
  if (!types || !lanes) {
    PTX_FAIL("unsupport bitcast from " << L::ToString(from) << " with vector " << a_lanes << " to "
                                       << L::ToString(to) << " with vector " << d_lanes << GetInstrLocation());
  }
  if (a_lanes == 1) {
    // From bf16, Bitcast zero-extends the 16 bits and the shift moves them up: 0x3F80 becomes
    // 0x3F800000, which is 1.0. From f32 the shift goes down, and the closing Bitcast truncates to
    // 16 bits.
    const Operand wide = NewTemp(Scalar(L::I32));
    Bitcast(wide, a, false);
    const Operand shifted = NewTemp(Scalar(L::I32));
    const Operand half_width(static_cast<LLVMI32>(16));
    if (from == L::BF16) {
      AddBinary(LLVMShl(), shifted, wide, half_width);
    } else {
      // The low half of the single-precision pattern is dropped unrounded.
      AddBinary(LLVMLshr(), shifted, wide, half_width);
    }
    Bitcast(d, shifted, false);
    return;
  }
  Operand lane[2];
  // Pairs are split into scalars, and each lane goes through the one-lane path above.
  for (int k = 0; k < 2; ++k) {
    LLVMExtractelement extract;
    extract.d = NewTemp(Scalar(from));
    extract.a = a;
    extract.b = Operand(static_cast<LLVMI32>(k));
    Add(extract);
    lane[k] = extract.d;
  }
  Operand converted[2];
  for (int k = 0; k < 2; ++k) {
    converted[k] = NewTemp(Scalar(to));
    BitCastBf16(converted[k], lane[k]);
  }
  const Type pair(to, Type::Vector, 2, L::InvalidAddrSpace);
  const Operand first = NewTemp(pair);
  // The undef start value does not survive, because both lanes are written before d is complete.
  AddInsertElement(first, Operand("undef", pair), converted[0], 0);
  AddInsertElement(d, first, converted[1], 1);
}

// ---- clamping and flushing ----

void PTXToLLVMTranslator::ReluSaturate(const Operand& d, const Operand& a) {
  Operand x = a;
  // bf16 is compared as f32. The select below then works on the widened value, so for a bf16 input
  // the result has f32 type and d must accept it.
  if (a.type.type == L::BF16) {
    Type wide = a.type;
    wide.type = L::F32;
    x = NewTemp(wide);
    BitCastBf16(x, a);
  }
  const bool vector = a.type.category == Type::Vector;
  // The mask needs one bit per lane. A vector is taken to have exactly two lanes.
  const Operand less = NewTemp(Type(L::I1, vector ? Type::Vector : Type::Element, vector ? 2 : 1,
                                    L::InvalidAddrSpace));
  const Operand zero = Zero(x.type);
  // The comparison is ordered, so it is false for a NaN, which passes through unchanged.
  AddCompare(LLVMFcmp(), L::Olt, less, x, zero);
  AddSelect(d, less, zero, x);
}

void PTXToLLVMTranslator::FlushToZero(const Operand& d, const Operand& a) {
  // Only the element type is used, so this handles scalars, not pairs.
  const Type type = Scalar(a.type.type);
  const Operand zero = Zero(type);
  const Operand less = NewTemp(Scalar(L::I1));
  // The magnitude is built from a comparison and a subtraction, so that one test against the
  // smallest normal value covers both signs.
  AddCompare(LLVMFcmp(), L::Olt, less, a, zero);
  const Operand negated = NewTemp(type);
  AddBinary(LLVMFsub(), negated, zero, a);
  const Operand magnitude = NewTemp(type);
  AddSelect(magnitude, less, negated, a);
  // The smallest normal value of the operand's own type.
  L::Value smallest;
  // Clears the full 64 bits first, since the f16 and f32 cases set a narrower member.
  smallest.i64 = 0;
  if (type.type == L::F64) {
    smallest.i64 = 0x0010000000000000LL;
  } else if (type.type == L::F16) {
    smallest.f16 = 0x0400;
  } else {
    smallest.i32 = 0x00800000;
  }
  const Operand small = NewTemp(Scalar(L::I1));
  // Strictly less, so the smallest normal value itself is kept. A NaN compares false and is kept
  // as well.
  AddCompare(LLVMFcmp(), L::Olt, small, magnitude, Splat(type, smallest));
  AddSelect(d, small, zero, a);
}

void PTXToLLVMTranslator::Saturate(const Operand& d, const Operand& a) {
  const Type type = Scalar(a.type.type);
  const Operand zero = Zero(type);
  L::Value one_bits;
  one_bits.i64 = 0;
  // The bit pattern of 1.0 in the operand's type. Types other than f32 and f16 are treated as f64.
  if (type.type == L::F32) {
    one_bits.i32 = 0x3f800000;
  } else if (type.type == L::F16) {
    one_bits.f16 = 0x3c00;
  } else {
    one_bits.i64 = 0x3ff0000000000000LL;
  }
  const Operand one = Splat(type, one_bits);
  const Operand below = NewTemp(Scalar(L::I1));
  // The unordered form is also true for a NaN, which therefore becomes 0.
  AddCompare(LLVMFcmp(), L::Ult, below, a, zero);
  const Operand clamped = NewTemp(type);
  AddSelect(clamped, below, zero, a);
  const Operand above = NewTemp(Scalar(L::I1));
  // This one is ordered, so a NaN does not turn into 1 and the 0 chosen above stands. For 1.5 the
  // first select keeps 1.5 and this one replaces it by 1.
  AddCompare(LLVMFcmp(), L::Ogt, above, a, one);
  AddSelect(d, above, one, clamped);
}

// ftoint is the result already converted from f. This method converts nothing itself; it decides
// from f whether ftoint may be used or has to be replaced.
void PTXToLLVMTranslator::FloatToIntSaturate(const Operand& d, const Operand& ftoint, const Operand& f,
                                             bool isSigned) {
  const Type integer = Scalar(d.type.type);
  const Type floating = Scalar(f.type.type);
  int64_t lower = 0;
  int64_t upper = 0;
  switch (d.type.type) {
    case L::I8: lower = isSigned ? -128 : 0, upper = isSigned ? 127 : 255; break;
    case L::I16: lower = isSigned ? -32768 : 0, upper = isSigned ? 32767 : 65535; break;
    case L::I32: lower = isSigned ? INT32_MIN : 0, upper = isSigned ? INT32_MAX : 4294967295LL; break;
    // The unsigned upper bound does not fit in int64_t, so -1 stands for its bit pattern of 64
    // ones.
    case L::I64: lower = isSigned ? INT64_MIN : 0, upper = isSigned ? INT64_MAX : -1; break;
    // Any other type gets the range of a single bit, whatever isSigned says.
    default: lower = 0, upper = 1; break;
  }
  const Operand low_bound = Splat(integer, Bits64(lower));
  const Operand high_bound = Splat(integer, Bits64(upper));
  const Operand min = NewTemp(floating);
  const Operand max = NewTemp(floating);
  const Operand lt = NewTemp(Scalar(L::I1));
  const Operand gt = NewTemp(Scalar(L::I1));
  const Operand nan = NewTemp(Scalar(L::I1));
  // The bounds are converted with the signedness of the destination, so the pattern of all ones is
  // read as the largest unsigned value and not as -1.
  auto to_float = [&](const Operand& result, const Operand& bound) {
    if (isSigned) {
      AddUnary(LLVMSitofp(), result, bound);
    } else {
      AddUnary(LLVMUitofp(), result, bound);
    }
  };
  to_float(min, low_bound);
  to_float(max, high_bound);
  AddCompare(LLVMFcmp(), L::Olt, lt, f, min);
  AddCompare(LLVMFcmp(), L::Ogt, gt, f, max);
  // max comes from an integer and is no NaN, so the unordered test is true only when f is one.
  AddCompare(LLVMFcmp(), L::Uno, nan, f, max);
  const Operand s1 = NewTemp(integer);
  const Operand s2 = NewTemp(integer);
  // For an unsigned I8, -5.0 selects 0 here and 300.0 selects 255 in the next step. The NaN select
  // comes last and overrides both.
  AddSelect(s1, lt, low_bound, ftoint);
  AddSelect(s2, gt, high_bound, s1);
  AddSelect(d, nan, Zero(integer), s2);
}

}  // namespace translator
