// The vocabulary bridge from the PTX data model to the LLVM statement model:
// data types, state spaces, scopes, orderings, comparisons, atomics.
#include <cstring>

#include <llvm/Config/llvm-config.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Type.h>

#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

// Returns by value what SetType writes, so the two can't disagree about a type.
PTXToLLVMTranslator::Type PTXToLLVMTranslator::Translate(DataType type) {
  Type translated;
  SetType(translated, type);
  return translated;
}

// Signed, unsigned and untyped integers of one width share a result, so s32 and u32 both give I32.
// Code that depends on the sign must ask the PTX type, as the atomic overload below does with
// P::IsSigned. A type without a case ends in PTX_FAIL.
void PTXToLLVMTranslator::SetType(Type& translated, DataType type) {
  // Writes all four fields, so a Type that is reused keeps no category, lane count or address
  // space from its earlier value.
  auto set = [&](L::DataType t, Type::Category category, LLVMI32 vector) {
    translated.type = t;
    translated.category = category;
    translated.vector = vector;
    translated.address_space = L::InvalidAddrSpace;
  };
  switch (type) {
    case P::s8:
    case P::u8:
    case P::b8: set(L::I8, Type::Element, 1); return;
    case P::s16:
    case P::u16:
    case P::b16: set(L::I16, Type::Element, 1); return;
    case P::s32:
    case P::u32:
    case P::b32: set(L::I32, Type::Element, 1); return;
    case P::s64:
    case P::u64:
    case P::b64: set(L::I64, Type::Element, 1); return;
    case P::f16: set(L::F16, Type::Element, 1); return;
    // A packed pair becomes a real two-lane vector, not a 32-bit element, so the category has to
    // change along with the count.
    case P::f16x2: set(L::F16, Type::Vector, 2); return;
    case P::f32:
    // tf32 is treated as plain F32 from here on; the result no longer tells the two apart.
    case P::tf32: set(L::F32, Type::Element, 1); return;
    case P::f64: set(L::F64, Type::Element, 1); return;
    case P::bf16: set(L::BF16, Type::Element, 1); return;
    case P::bf16x2: set(L::BF16, Type::Vector, 2); return;
    case P::pred: set(L::I1, Type::Element, 1); return;
    default: PTX_FAIL("ptx data type " << P::ToString(type) << " is not supported" << GetInstrLocation());
  }
}

// Works inward by recursion: a pointer, array or vector takes its element type from the translated
// inner type and adds its own category. For example, [4 x i32] becomes I32, Array, 4.
PTXToLLVMTranslator::Type PTXToLLVMTranslator::Translate(llvm::Type* type) {
  auto element = [](L::DataType t) { return Type(t, Type::Element, 1, L::InvalidAddrSpace); };
  switch (type->getTypeID()) {
    case llvm::Type::HalfTyID: return element(L::F16);
    case llvm::Type::BFloatTyID: return element(L::BF16);
    case llvm::Type::FloatTyID: return element(L::F32);
    case llvm::Type::DoubleTyID: return element(L::F64);
    // Void is accepted, not rejected, so the return type of a function without a result can be
    // translated too; it comes back as InvalidDataType.
    case llvm::Type::VoidTyID: return element(L::InvalidDataType);
    case llvm::Type::IntegerTyID: return element(L::GetIntOfSize(type->getIntegerBitWidth()));
    case llvm::Type::PointerTyID: {
      auto* pointer = llvm::cast<llvm::PointerType>(type);
      // The number is cast without a lookup, so the L::AddressSpace enumerators must have the same
      // values as the target's LLVM address spaces.
      const auto space = static_cast<L::AddressSpace>(pointer->getAddressSpace());
#if LLVM_VERSION_MAJOR < 17
      // Only a typed pointer reveals what it points to. An opaque one has no pointee to take an
      // element type from, so it falls through to the failure below.
      if (!pointer->isOpaque()) {
        llvm::Type* pointee = pointer->getNonOpaquePointerElementType();
        // A struct has no case in this switch, so recursing into it would fail. Its pointer is
        // treated as a pointer to bytes instead.
        if (pointee->isStructTy()) return Type(L::I8, Type::Pointer, 1, space);
        const Type inner = Translate(pointee);
        // The pointee's count is carried over: a pointer to [4 x float] gives F32, Pointer, 4 plus
        // the address space.
        return Type(inner.type, Type::Pointer, inner.vector, space);
      }
#endif
      PTX_FAIL("the opaque llvm type is not supported" << GetInstrLocation());
    }
    case llvm::Type::ArrayTyID: {
      const Type inner = Translate(type->getArrayElementType());
      return Type(inner.type, Type::Array, static_cast<LLVMI32>(type->getArrayNumElements()),
                  L::InvalidAddrSpace);
    }
    case llvm::Type::FixedVectorTyID: {
      auto* vector = llvm::cast<llvm::FixedVectorType>(type);
      const Type inner = Translate(vector->getElementType());
      // The lane count goes into the same field as an array's length; only the category tells <4 x
      // i32> from [4 x i32].
      return Type(inner.type, Type::Vector, static_cast<LLVMI32>(vector->getNumElements()),
                  L::InvalidAddrSpace);
    }
    default: PTX_FAIL("the llvm type is not supported" << GetInstrLocation());
  }
}

// The word "local" changes meaning between the two models. PTX local memory belongs to one thread
// and maps to Private, while PTX shared memory maps to Local, the workgroup's memory. Matching the
// enumerators by name would put per-thread data in storage that the whole group sees.
L::AddressSpace PTXToLLVMTranslator::Translate(parser::PTXOperand::AddressSpace space) {
  switch (space) {
    case P::Const: return L::Constant;
    case P::Global: return L::Global;
    case P::Local: return L::Private;
    case P::Shared: return L::Local;
    case P::Generic: return L::Generic;
    default: PTX_FAIL("invalid space" << GetInstrLocation());
  }
}

L::SyncScope PTXToLLVMTranslator::Translate(parser::PTXInstruction::Scope scope) {
  switch (scope) {
    case I::CtaScope: return L::Workgroup;
    case I::GpuScope: return L::Agent;
    case I::SystemScope: return L::System;
    default: PTX_FAIL("invalid scope" << GetInstrLocation());
  }
}

// Levels map to the same three sync scopes as the Scope overload above; keep the two in step so
// that both spellings of a scope synchronize alike.
L::SyncScope PTXToLLVMTranslator::Translate(parser::PTXInstruction::Level level) {
  switch (level) {
    case I::CtaLevel: return L::Workgroup;
    case I::GlobalLevel: return L::Agent;
    case I::SystemLevel: return L::System;
    default: PTX_FAIL("invalid level" << GetInstrLocation());
  }
}

L::Ordering PTXToLLVMTranslator::Translate(parser::PTXInstruction::SemQualifier sem) {
  switch (sem) {
    // Monotonic is LLVM's name for what PTX calls relaxed: atomic, but with no ordering of other
    // memory accesses.
    case I::Relaxed: return L::Monotonic;
    case I::Acquire: return L::Acquire;
    case I::Release: return L::Release;
    case I::Acq_rel: return L::Acq_rel;
    case I::Seq_cst: return L::Seq_cst;
    default: PTX_FAIL("invalid sem qualifier" << GetInstrLocation());
  }
}

// For floating point, is_signed is ignored and the choice is between ordered and unordered
// predicates. Ult can come out of either half: it means "unordered or less" for floats and
// "unsigned less" for integers, so the caller must pair the result with the matching compare
// instruction.
L::Comparison PTXToLLVMTranslator::Translate(parser::PTXInstruction::CmpOperation cmp, bool is_int,
                                             bool is_signed) {
  if (!is_int) {
    switch (cmp) {
      case I::Eq: return L::Oeq;
      // Plain comparisons are ordered, so they are false when an operand is NaN. NaN against 1.0
      // gives false for Ne (One) but true for Neu (Une).
      case I::Ne: return L::One;
      case I::Lt:
      case I::Lo: return L::Olt;
      case I::Le:
      case I::Ls: return L::Ole;
      case I::Gt:
      case I::Hi: return L::Ogt;
      case I::Ge:
      case I::Hs: return L::Oge;
      case I::Equ: return L::Ueq;
      case I::Neu: return L::Une;
      case I::Ltu: return L::Ult;
      case I::Leu: return L::Ule;
      case I::Gtu: return L::Ugt;
      case I::Geu: return L::Uge;
      case I::Num: return L::Ord;
      case I::Nan: return L::Uno;
      default:
        PTX_FAIL("invalid comparison " << I::ToString(cmp) << " for floating point operand"
                                       << GetInstrLocation());
    }
  }
  switch (cmp) {
    case I::Eq: return L::Eq;
    case I::Ne: return L::Ne;
    case I::Lt:
    // The flag decides, not the spelling of the operator. The bits 0xFFFFFFFF are less than 1
    // under Slt, where they mean -1, but not under Ult.
    case I::Lo: return is_signed ? L::Slt : L::Ult;
    case I::Le:
    case I::Ls: return is_signed ? L::Sle : L::Ule;
    case I::Gt:
    case I::Hi: return is_signed ? L::Sgt : L::Ugt;
    case I::Ge:
    case I::Hs: return is_signed ? L::Sge : L::Uge;
    default:
      PTX_FAIL("invalid comparison " << I::ToString(cmp) << " for integer operand" << GetInstrLocation());
  }
}

// The type matters only for add, min and max, where LLVM has separate operations for floats or for
// unsigned values; the bitwise operations and exchange ignore it.
L::Atomic PTXToLLVMTranslator::Translate(parser::PTXInstruction::Atomic atomic, DataType type) {
  switch (atomic) {
    case I::AtomicAnd: return L::AtomicAnd;
    case I::AtomicOr: return L::AtomicOr;
    case I::AtomicXor: return L::AtomicXor;
    case I::AtomicExch: return L::AtomicXchg;
    case I::AtomicAdd: return P::IsFloat(type) ? L::AtomicFadd : L::AtomicAdd;
    case I::AtomicMin: return P::IsSigned(type) ? L::AtomicMin : L::AtomicUmin;
    case I::AtomicMax: return P::IsSigned(type) ? L::AtomicMax : L::AtomicUmax;
    // LLVM's atomicrmw takes one value operand, while compare-and-swap needs both a comparand and
    // a new value, so it has no equivalent in this table.
    case I::AtomicCas: PTX_FAIL("can't translate atomic cas" << GetInstrLocation());
    case I::AtomicInc: PTX_FAIL("can't translate atomic inc" << GetInstrLocation());
    case I::AtomicDec: PTX_FAIL("can't translate atomic dec" << GetInstrLocation());
    default: PTX_FAIL("invalid atomic operation" << GetInstrLocation());
  }
}

// Changes the argument in place and stays within its family, so I16 becomes I32 and F16 becomes
// F32. I1 and the widest types, I128 and F64, fail, and so does BF16, which has no case.
void PTXToLLVMTranslator::DoubleDataWidth(L::DataType& type) {
  switch (type) {
    case L::I8: type = L::I16; return;
    case L::I16: type = L::I32; return;
    case L::I32: type = L::I64; return;
    case L::I64: type = L::I128; return;
    case L::F16: type = L::F32; return;
    case L::F32: type = L::F64; return;
    case L::I1: PTX_FAIL("Cannot double i1");
    case L::I128: PTX_FAIL("Cannot double i128");
    case L::F64: PTX_FAIL("Cannot double fp64");
    default: PTX_FAIL("Cannot double invalid data type");
  }
}

half PTXToLLVMTranslator::FloatToHalf(float f) {
  uint32_t bits = 0;
  // Copying the bytes reads the float's bits without breaking the aliasing rules, as a pointer
  // cast would.
  std::memcpy(&bits, &f, sizeof(bits));
  // Moves the sign from bit 31 to bit 15, where a half keeps it.
  const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  const uint32_t mantissa = bits & 0x7FFFFFu;
  if (exponent == 0xFF) {
    if (mantissa == 0) return static_cast<half>(sign | 0x7C00u);
    // Keeps the top 10 of the 23 mantissa bits. A mantissa of 1 shifts down to 0, which with a
    // full exponent would read as infinity, hence the replacement below.
    uint32_t payload = mantissa >> 13;
    // A NaN whose kept payload bits are all zero stays a (quiet) NaN.
    if (payload == 0) payload = 0x200;
    return static_cast<half>(sign | 0x7C00u | payload);
  }
  // Removes the float bias of 127. A float zero has exponent 0, so e is -127 and it leaves through
  // the e < -14 branch with its sign kept.
  const int e = static_cast<int>(exponent) - 127;
  // The largest half exponent is 15, so 65536.0, which is 2^16, becomes infinity.
  if (e > 15) return static_cast<half>(sign | 0x7C00u);
  // Magnitudes below 2^-14, the smallest normal half, are flushed to a zero of the same sign.
  if (e < -14) return sign;
  // Applies the half bias of 15. For 1.5, e is 0 and the mantissa 0x400000 shifts to 0x200, giving
  // 0x3C00 | 0x200 = 0x3E00. Bit 0x1000 is the highest one dropped, so it alone decides the
  // rounding.
  uint32_t result = (static_cast<uint32_t>(e + 15) << 10) | (mantissa >> 13);
  // Ties round away from zero; a carry out of the mantissa moves into the
  // exponent and may reach infinity.
  if (mantissa & 0x1000u) ++result;
  // For 65520.0 the result is 0x7BFF before rounding; the increment makes it 0x7C00, which is
  // infinity. The sign is added last so that the carry can't disturb it.
  return static_cast<half>(sign | result);
}

}  // namespace translator
