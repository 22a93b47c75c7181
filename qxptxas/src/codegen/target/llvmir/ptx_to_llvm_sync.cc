// Synchronisation and memory ordering: barriers, fences, nanosleep, atomics
// and reductions, asynchronous copies and barrier objects in shared memory.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// Lowers PTX synchronisation to LLVM fences and atomics, AMDGPU intrinsics, inline assembly and
// calls into the device library. Most methods fill in one call or instruction, add it to the
// output and then declare the function called. Atom and red share TranslateAtomic, which tries
// compare-and-swap, inc/dec and half-precision add in turn and leaves the rest to atomicrmw.
// Missing scopes and orderings are filled in by the helpers below before they are translated or
// encoded. The bar reductions also share one module-level scratch array, created on first use.
constexpr int kBarSharedWords = 48;

// PTX's defaults where the instruction names no scope or ordering.
I::Scope ScopeOf(const parser::PTXInstruction& i) {
  return i.scope == I::ScopeInvalid ? I::GpuScope : i.scope;
}
// The caller supplies the fallback because it differs by family: fences pass Acq_rel, atomics pass
// Relaxed.
I::SemQualifier SemOf(const parser::PTXInstruction& i, I::SemQualifier absent) {
  return i.sem_qualifier == I::SemQualifierInvalid ? absent : i.sem_qualifier;
}

// The device library's codes of orderings and scopes for inc and dec.
int32_t OrderingCode(I::SemQualifier sem) {
  switch (sem) {
    case I::Acquire: return 1;
    case I::Release: return 2;
    case I::Acq_rel: return 3;
    // Relaxed ends up here as 0, as does an ordering that has no code of its own.
    default: return 0;
  }
}
// Expects a scope that has been through ScopeOf: an absent scope then gives 1, whereas the raw
// ScopeInvalid would fall into the default and give 2.
int32_t ScopeCode(I::Scope scope) {
  switch (scope) {
    case I::CtaScope: return 0;
    case I::GpuScope: return 1;
    default: return 2;
  }
}

// Builds the { value, i1 } structure that LLVM's cmpxchg returns: the old value first, then the
// success flag.
L::Type StructOf(L::DataType first) {
  L::Type pair(L::InvalidDataType, L::Type::Structure, 1, L::InvalidAddrSpace);
  pair.members = {Scalar(first), Scalar(L::I1)};
  return pair;
}

}  // namespace

// ---- barriers, fences, sleep ----

void PTXToLLVMTranslator::CallWithoutResult(const std::string& function) {
  LLVMCall call;
  // Callers pass the bare name: the call needs the leading @, the declaration lookup does not.
  call.name = "@" + function;
  Add(call);
  AddFunctionDecl(function);
}

// Yields an i1 for a predicate operand. An immediate becomes true when nonzero, without looking at
// its condition. A register marked InvPred is flipped by xor with true, so !%p with %p = 1 gives 1
// xor 1 = 0.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::PredicateArgument(const parser::PTXOperand& source) {
  if (source.address_mode == P::Immediate) return I1Constant(source.imm_int != 0);
  Operand predicate = Translate(source, P::pred);
  if (source.condition != P::InvPred) return predicate;
  const Operand negated = NewTemp(Scalar(L::I1));
  AddBinary(LLVMXor(), negated, predicate, I1Constant(true));
  return negated;
}

void PTXToLLVMTranslator::TranslateBar(const parser::PTXInstruction& i) {
  if (i.barrier_operation != I::BarReduction) {
    // The AMDGPU barrier intrinsic takes no arguments, so the PTX barrier number is not passed on.
    CallWithoutResult("llvm.amdgcn.s.barrier");
    return;
  }
  // Stays null for a reduction that has no library function, which the check below turns into an
  // error.
  const char* name = nullptr;
  if (i.reduction == I::ReductionAnd) name = "@__qxd__bar_red_and_pred";
  if (i.reduction == I::ReductionOr) name = "@__qxd__bar_red_or_pred";
  if (i.reduction == I::ReductionPopc) name = "@__qxd__bar_red_popc_u32";
  TRANSLATOR_CHECK(name != nullptr, "and, or or popc reduction",
                   "bar.red." << I::ToString(i.reduction) << " is not supported" << GetInstrLocation());

  // The reductions share one scratch array in LDS.
  const Type words(L::I32, Type::Array, kBarSharedWords, L::InvalidAddrSpace);
  // The array is registered once: a later bar.red finds the entry and refers to the same variable.
  if (global_variables_.find("barshared") == global_variables_.end()) {
    LLVMStatement variable(LLVMStatement::VariableDeclaration);
    variable.name = "barshared";
    variable.visibility = LLVMStatement::Hidden;
    variable.address_space = L::Local;
    variable.operand.type = words;
    variable.alignment = 2;
    global_variables_.emplace(variable.name, variable);
  }
  // The pointee is the whole array, recorded in members; the generic copy must keep it and change
  // only the address space.
  Type shared_pointer(L::I32, Type::Pointer, 1, L::Local);
  shared_pointer.members = {words};
  Type generic_pointer = shared_pointer;
  generic_pointer.address_space = L::Generic;
  const Operand generic = NewTemp(generic_pointer);
  AddUnary(LLVMAddrspacecast(), generic, Operand("@barshared", shared_pointer));
  // The library takes the scratch address as an i32. Converting to a narrower integer keeps the
  // low 32 bits, which hold the LDS offset in an AMDGPU flat address.
  const Operand address = NewTemp(Scalar(L::I32));
  AddUnary(LLVMPtrtoint(), address, generic);

  LLVMCall call;
  call.name = name;
  call.d = Destination(i);
  // Only immediates are brought to i32 through a fresh temporary; registers pass in the type they
  // already have.
  auto narrowed_i32 = [&](const parser::PTXOperand& source) {
    if (source.address_mode != P::Immediate) return Translate(source);
    const Operand value = NewTemp(Scalar(L::I32));
    Bitcast(value, Translate(source), false);
    return value;
  };
  const Operand barrier = narrowed_i32(i.a);
  Operand count = I32Constant(0);
  Operand predicate;
  // The participant count is optional, and leaving it out moves the predicate from c to b. With
  // barrier 0, count 4 and %p1 the call gets (0, 4, %p1, address); without the count it gets (0,
  // 0, %p1, address).
  if (i.b.address_mode == P::Immediate) {
    count = narrowed_i32(i.b);
    predicate = PredicateArgument(i.c);
  } else {
    predicate = PredicateArgument(i.b);
  }
  call.parameters = {barrier, count, predicate, address};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// Nothing of the instruction is read, hence the unnamed parameter.
void PTXToLLVMTranslator::TranslateBarWarp(const parser::PTXInstruction&) {
  CallWithoutResult("llvm.amdgcn.wave.barrier");
}

// Membar carries its reach in level, not in scope, so ScopeOf does not apply, and the ordering is
// fixed because membar names none.
void PTXToLLVMTranslator::TranslateMembar(const parser::PTXInstruction& i) {
  LLVMFence fence;
  fence.scope = Translate(i.level);
  fence.ordering = L::Acq_rel;
  Add(fence);
}

void PTXToLLVMTranslator::TranslateFence(const parser::PTXInstruction& i) {
  LLVMFence fence;
  fence.scope = Translate(ScopeOf(i));
  // The fallback cannot be Relaxed as it is for atomics: LLVM accepts a fence only with acquire or
  // stronger ordering.
  fence.ordering = Translate(SemOf(i, I::Acq_rel));
  Add(fence);
}

void PTXToLLVMTranslator::TranslateNanosleep(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = "@__qxd_nanosleep_u32";
  call.parameters = {Translate(i.a)};
  Add(call);
  // The declaration is derived from the call itself, so name and parameters must be set before
  // this point.
  AddFuncDeclaration(call);
}

// ---- atom and red ----

void PTXToLLVMTranslator::TranslateAtomic(const parser::PTXInstruction& i, bool returns) {
  // atom: d the result, a the address, b the value, c cas's new value;
  // red: d the address, a the value.
  const parser::PTXOperand& address = returns ? i.a : i.d;
  const parser::PTXOperand& value = returns ? i.b : i.a;
  const Type element = Translate(i.type);
  const L::DataType t = element.type;
  const I::Scope scope = ScopeOf(i);
  const I::SemQualifier sem = SemOf(i, I::Relaxed);
  const bool shared = i.address_space == P::Shared;
  const int lanes = static_cast<int>(i.vec);

  // LLVM returns the old value together with a success flag, while PTX's cas returns only the old
  // value. The pair therefore goes to a temporary and field 0 is copied to the destination.
  if (i.atomic == I::AtomicCas && returns) {
    LLVMCmpxchg exchange;
    exchange.d = NewTemp(StructOf(t));
    exchange.a = GetVariablePointer(address, i.address_space, t, lanes);
    exchange.b = Translate(i.b);
    exchange.c = Translate(i.c);
    exchange.scope = Translate(scope);
    exchange.ordering = Translate(sem);
    Add(exchange);
    ExtractValue(Destination(i), exchange.d, 0);
    return;
  }

  // PTX's inc and dec wrap at the operand, so a plain atomic add will not do: with b = 3, inc
  // turns 2 into 3 but 3 into 0.
  if (i.atomic == I::AtomicInc || i.atomic == I::AtomicDec) {
    const bool inc = i.atomic == I::AtomicInc;
    if (shared) {
      TRANSLATOR_CHECK(t == L::I32 || t == L::I64, "type is i32 or i64", "Invalid atomic type");
      const std::string width = t == L::I32 ? "u32" : "u64";
      // For example, atom inc on i32 gives ds_inc_rtn_u32 and red dec on i64 gives ds_dec_u64.
      const std::string mnemonic = std::string(inc ? "ds_inc" : "ds_dec") + (returns ? "_rtn_" : "_") + width;
      const Operand pointer = GetVariablePointer(address, i.address_space, t, lanes);
      if (returns) {
        AddAsm(mnemonic + " $0, $1, $2", "=v,v,v", Translate(i.d), {pointer, Translate(value)});
      } else {
        // Without a result the placeholders move down by one: $0 is now the address and $1 the
        // value.
        AddAsm(mnemonic + " $0, $1", "v,v", EmptyOperand(), {pointer, Translate(value, i.type)});
      }
      return;
    }
    // Signed, unsigned and untyped operands of one width share a library function; a type outside
    // these six leaves suffix null and fails the check.
    const char* suffix = nullptr;
    if (i.type == P::s32 || i.type == P::u32 || i.type == P::b32) suffix = "_b32";
    if (i.type == P::s64 || i.type == P::u64 || i.type == P::b64) suffix = "_b64";
    TRANSLATOR_CHECK(suffix != nullptr, "32- or 64-bit integer type",
                     (returns ? "Invalid atomic type" : "Invalid reduction type"));
    LLVMCall call;
    call.name = std::string(inc ? "@__qxd_atomic_inc" : "@__qxd_atomic_dec") + suffix;
    const Operand operand = returns ? Translate(value) : Translate(value, i.type);
    // Red has no destination, but the library function still returns a value, so a temporary
    // register receives it.
    call.d = returns ? Translate(i.d) : Operand(GetTempRegister(), operand.type);
    // The address goes to the library as a 64-bit integer.
    call.parameters = {TranslateMemToInt(address, P::u64), operand, I32Constant(OrderingCode(sem)),
                       I32Constant(ScopeCode(scope))};
    Add(call);
    AddFunctionDecl(call.name.substr(1));
    return;
  }

  if (i.atomic == I::AtomicAdd && (i.type == P::f16 || i.type == P::f16x2)) {
    const std::string name = std::string("@__qxd_atomic_") + (shared ? "shared" : "global") + "_add_" +
                             (i.type == P::f16 ? "f16" : "f16x2");
    // The library's declaration is needed before the call can be built, because it supplies the
    // result, pointee and value types. A missing function stops here, before the pointer is
    // dereferenced.
    const LLVMStatement* declaration = GetFunctionDecl(name.substr(1));
    PTX_ASSERT_MSG(declaration != nullptr, "missing function: " << name);
    const Type& pointer_type = declaration->parameters.at(0).type;
    // A pointer without a recorded pointee stands in as its own element type.
    const Type& element_type = pointer_type.members.empty() ? pointer_type : pointer_type.members.front();
    LLVMCall call;
    call.name = name;
    call.d = NewTemp(declaration->operand.type);
    // Ordering and scope go over as the parser's own enum values here, not as the OrderingCode and
    // ScopeCode numbers used for inc and dec.
    call.parameters = {GetVariablePointer(address, i.address_space, element_type.type, element_type.vector),
                       Translate(value, declaration->parameters.at(1).type),
                       I32Constant(i.sem_qualifier == I::SemQualifierInvalid ? I::Relaxed : i.sem_qualifier),
                       I32Constant(scope)};
    Add(call);
    AddFunctionDecl(name.substr(1));
    // The library's return type may differ from the destination's, hence the bitcast; red drops
    // the value.
    if (returns) Bitcast(Translate(i.d), call.d, P::IsSigned(i.type));
    return;
  }

  LLVMAtomicrmw rmw;
  Operand d;
  if (returns) {
    d = Destination(i);
    // atomicrmw must produce the element type. If the destination register has another type, say
    // i32 for a float add, the result goes to a temporary and is bitcast after the instruction.
    rmw.d = d.type.type == t ? d : NewTemp(element);
  }
  rmw.a = GetVariablePointer(address, i.address_space, t, lanes);
  rmw.b = Translate(value, i.type);
  // Must follow the translation of rmw.b, whose type it copies.
  if (!returns) rmw.d = Operand(GetTempRegister(), rmw.b.type);
  rmw.operation = Translate(i.atomic, i.type);
  rmw.scope = Translate(scope);
  rmw.ordering = Translate(sem);
  Add(rmw);
  // Differing names mean that a temporary was used above; equal names mean the result is already
  // in place.
  if (returns && rmw.d.name != d.name) Bitcast(d, rmw.d, P::IsSigned(i.type));
}

// The flag selects both the operand layout and whether a result is written back.
void PTXToLLVMTranslator::TranslateAtom(const parser::PTXInstruction& i) { TranslateAtomic(i, true); }

void PTXToLLVMTranslator::TranslateRed(const parser::PTXInstruction& i) { TranslateAtomic(i, false); }

// ---- cp.async and mbarrier ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Narrowed(const parser::PTXOperand& source, L::DataType type) {
  // The target type can also be i64, as for mbarrier state values. The false passed to Bitcast
  // marks the source as unsigned, in the place where the atomics pass P::IsSigned.
  const Operand value = NewTemp(Scalar(type));
  Bitcast(value, Translate(source), false);
  return value;
}

void PTXToLLVMTranslator::TranslateCp(const parser::PTXInstruction& i) {
  if (i.HasModifier(I::Mbarriercp)) {
    if (!i.HasModifier(I::Noinc)) {
      CallWithoutResult("llvm.amdgcn.s.barrier");
      return;
    }
    LLVMCall call;
    call.name = "@__qxd__mbarrier_arrive";
    // The false is the drop flag that TranslateMbarrier sets for ArriveDrop. The copy instruction
    // has no destination for the returned state, so it lands in a temporary.
    call.parameters = {TranslateMemToInt(i.d, P::u32), I1Constant(false)};
    call.d = NewTemp(Scalar(L::I64));
    Add(call);
    AddFunctionDecl(call.name.substr(1));
    return;
  }
  LLVMCall call;
  switch (i.cp_modifier) {
    // Groups are not tracked, since both waits below wait for everything, so committing one emits
    // nothing. Returning here also keeps the still empty call from being added.
    case I::Commit_group: return;
    case I::Wait_group:
    case I::Wait_all:
      // Waiting for some groups waits for all memory counters.
      call.name = "@llvm.amdgcn.s.waitcnt";
      call.parameters = {I32Constant(0)};
      break;
    default:
      call.name = "@__qxd_cp_async";
      // The destination address goes as 32 bits and the source address as 64. A missing fourth
      // operand becomes 0, and the last argument is 1 only for the cg cache operation: a cg copy
      // of 16 bytes passes (d, a, 16, 0, 1).
      call.parameters = {TranslateMemToInt(i.d, P::u32), TranslateMemToInt(i.a, P::u64), Narrowed(i.b, L::I32),
                         i.c.IsValid() ? Translate(i.c) : I32Constant(0),
                         I32Constant(i.cache_operation == I::Cg ? 1 : 0)};
      break;
  }
  Add(call);
  AddFuncDeclaration(call);
}

void PTXToLLVMTranslator::TranslateMbarrier(const parser::PTXInstruction& i) {
  const I::MbarrierOperation operation = i.mbarrier_operation;
  // Invalidation emits no code; leaving early keeps it out of the failing default below.
  if (operation == I::Inval) return;
  LLVMCall call;
  switch (operation) {
    case I::Init:
      call.name = "@__qxd__mbarrier_init";
      call.parameters = {TranslateMemToInt(i.d, P::u32), Narrowed(i.a, L::I32)};
      break;
    case I::Arrive:
    case I::ArriveDrop:
      call.name = "@__qxd__mbarrier_arrive";
      // Arrive and arrive_drop share one function and differ only in the flag.
      call.parameters = {TranslateMemToInt(i.a, P::u32), I1Constant(operation == I::ArriveDrop)};
      if (i.HasModifier(I::Nocomplete)) {
        // The suffix must be in place before the declaration is looked up by name at the end.
        // Arrive_drop with nocomplete thus calls __qxd__mbarrier_arrive_nocomplete with (address,
        // true, b).
        call.name += "_nocomplete";
        call.parameters.push_back(Narrowed(i.b, L::I32));
      }
      call.d = Destination(i);
      break;
    case I::TestWait: {
      const bool parity = i.HasModifier(I::Parity);
      call.name = parity ? "@__qxd__mbarrier_test_wait_parity" : "@__qxd__mbarrier_test_wait";
      // The parity form tests against a 32-bit parity value, the plain form against the 64-bit
      // state, so function and operand width must change together.
      call.parameters = {TranslateMemToInt(i.a, P::u32), Narrowed(i.b, parity ? L::I32 : L::I64)};
      call.d = Destination(i);
      break;
    }
    case I::PendingCount:
      call.name = "@__qxd__mbarrier_pending_count";
      // The operand is a barrier state value, not an address, so it is passed as an i64 without
      // TranslateMemToInt.
      call.parameters = {Narrowed(i.a, L::I64)};
      call.d = Destination(i);
      break;
    default:
      PTX_FAIL("Invalid mbarrier operation" << GetInstrLocation());
  }
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

}  // namespace translator
