// Data movement: mov (values, addresses, packing and unpacking), ld, ldu
// and st in every state space, cvta, isspacep, prefetch and prefetchu.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

bool IsVectorWidth(P::VectorType vec) { return vec == P::v2 || vec == P::v4; }
bool IsMoveWidth(P::VectorType vec) { return vec == P::v1 || IsVectorWidth(vec); }

bool SameShape(const L::Type& a, const L::Type& b) { return a.type == b.type && a.category == b.category; }

}  // namespace

// ld and st move bits: a float meets a register of another type of its size
// (a bit type) unchanged, while integers of other widths are extended or cut.
void PTXToLLVMTranslator::MoveValue(const Operand& d, DataType d_type, const Operand& a, DataType a_type) {
  if ((P::IsFloat(d_type) || P::IsFloat(a_type)) && P::Bytes(d_type) == P::Bytes(a_type)) {
    Bitcast(d, a, false);
  } else {
    Convert(d, d_type, a, a_type, EmptyOperand(), P::DataTypeInvalid);
  }
}

// ---- mov ----

void PTXToLLVMTranslator::TranslateMov(const parser::PTXInstruction& i) {
  const P::VectorType d_width = i.d.vec;
  const P::VectorType a_width = i.a.vec;
  if (!IsMoveWidth(d_width)) return;
  if (a_width == P::v8) PTX_FAIL("Vector v8 is not supported");
  if (!IsMoveWidth(a_width)) return;

  if (d_width == P::v1 && a_width == P::v1) {
    if (i.a.address_mode == P::Indirect || i.a.address_mode == P::Address ||
        i.a.address_mode == P::FunctionName) {
      LLVMPtrtoint cast;
      bool applied = false;
      if (i.address_space == P::AddrSpaceInvalid && i.a.address_mode == P::FunctionName) {
        cast.a = GetFunctionPointer(i.a);
        cast.a.name = "@" + i.a.identifier;
      } else if (i.address_space == P::Local || i.address_space == P::Param) {
        cast.a = GetLocalVarPointer(i.a, applied);
      } else {
        cast.a = GetGlobalVarPointer(i.a, applied);
      }
      if (i.a.offset == 0 || applied) {
        cast.d = Destination(i);
        Add(cast);
        return;
      }
      cast.d = NewTemp(Translate(i.type));
      Add(cast);
      Operand offset;
      offset.constant = true;
      offset.type = cast.d.type;
      offset.i64 = i.a.offset;
      Add(LLVMAdd(Destination(i), cast.d, offset, false, false));
      return;
    }
    if (i.d.type == i.a.type || P::Valid(i.d.type, i.a.type)) {
      Bitcast(i.d, i.a);
      return;
    }
    const Operand destination = Destination(i);
    const Operand source = Translate(i.a);
    Convert(destination, i.d.type, source, i.a.type, EmptyOperand(), P::DataTypeInvalid);
    return;
  }

  if (d_width == P::v1) {
    // Pack the elements into one wider register.
    std::vector<Operand> values;
    if (i.a.address_mode == P::Address) {
      for (const parser::PTXOperand& e : i.a.array) {
        const L::DataType type = Translate(e.type).type;
        LLVMLoad load;
        load.d = NewTemp(Scalar(type));
        load.a = GetVariablePointer(e, e.address_space, type, static_cast<int>(e.vec));
        load.alignment = P::Bytes(i.type) * static_cast<int>(e.vec);
        Add(load);
        values.push_back(load.d);
      }
    }
    if (values.empty()) {
      for (const parser::PTXOperand& e : i.a.array) values.push_back(Translate(e));
    }
    Type vector_type = Translate(i.a.type);
    vector_type.category = Type::Vector;
    vector_type.vector = static_cast<LLVMI32>(a_width);
    Operand previous;
    for (std::size_t k = 0; k < values.size(); ++k) {
      LLVMInsertelement insert;
      insert.d = NewTemp(vector_type);
      insert.a = k == 0 ? Operand("undef", vector_type) : previous;
      insert.b = values[k];
      insert.c = Operand(static_cast<LLVMI32>(k));
      Add(insert);
      previous = insert.d;
    }
    Bitcast(Destination(i), previous, false);
    return;
  }

  TRANSLATOR_CHECK(i.a.address_mode != P::Address, "i.a.address_mode != PTXOperand::Address",
                   "Addressable variables not supported for vector moves.");
  if (a_width != P::v1) {
    PTX_FAIL("Vector move from v" << static_cast<int>(a_width) << " to v" << static_cast<int>(d_width)
                                  << " not implemented.");
  }
  // Unpack one register into its elements.
  Type vector_type = Translate(i.d.type);
  vector_type.category = Type::Vector;
  vector_type.vector = static_cast<LLVMI32>(d_width);
  LLVMBitcast cast;
  cast.d = NewTemp(vector_type);
  cast.a = Translate(i.a);
  Add(cast);
  for (std::size_t k = 0; k < i.d.array.size(); ++k) {
    LLVMExtractelement extract;
    extract.d = Translate(i.d.array[k]);
    extract.a = cast.d;
    extract.b = Operand(static_cast<LLVMI32>(k));
    Add(extract);
  }
}

// ---- ld, ldu, st ----

void PTXToLLVMTranslator::TranslateLd(const parser::PTXInstruction& i) {
  // A load from a table of function addresses yields the address itself.
  const auto& locals = llvm_kernel_->GetPtxKernel()->GetLocals();
  const auto local = locals.find(i.a.identifier);
  if (local != locals.end() && local->second.directive == parser::PTXStatement::Global) {
    const parser::PTXStatement& stmt = local->second;
    const auto& prototypes = module_.GetPrototypes();
    if (!stmt.array().symbol_array.empty() && prototypes.count(stmt.array().symbol_array.front().name) != 0) {
      const std::size_t index = static_cast<std::size_t>(i.a.offset / P::Bytes(stmt.type));
      TRANSLATOR_CHECK(i.a.offset >= 0 && index < stmt.array().symbol_array.size(),
                       "index < stmt.array.symbol_array.size()",
                       "ld operand a" << i.a.identifier << " offset is larger than array size");
      parser::PTXOperand function = i.a;
      function.identifier = stmt.array().symbol_array[index].name;
      LLVMPtrtoint cast;
      cast.a = GetFunctionPointer(function);
      cast.a.name = "@" + function.identifier;
      cast.d = Destination(i);
      Add(cast);
      return;
    }
  }

  const Type element = Translate(i.type);
  const int lanes = static_cast<int>(i.vec);
  LLVMLoad load;
  if (i.d.vec == P::v1) {
    load.d = Destination(i);
  } else {
    load.d = i.d.array.empty() ? Translate(i.d) : Translate(i.d.array.front());
    load.d.name = GetTempRegister();
    load.d.constant = false;
    load.d.type = element;
    load.d.type.category = Type::Vector;
    load.d.type.vector = static_cast<LLVMI32>(i.d.vec);
  }
  load.a = GetVariablePointer(i.a, i.address_space, element.type, lanes);
  load.is_volatile = i.HasModifier(I::Volatile) || i.cache_operation == I::Cg;
  load.alignment = lanes * P::Bytes(i.type);

  if (i.d.array.empty() || i.d.vec == P::v1) {
    const Type own = Translate(i.d.type);
    if (SameShape(own, element)) {
      Add(load);
      return;
    }
    Operand target = load.d;
    target.type = own;
    load.d.name = GetTempRegister();
    load.d.type = element;
    Add(load);
    MoveValue(target, i.d.type, load.d, i.type);
    return;
  }
  Add(load);
  for (std::size_t k = 0; k < i.d.array.size(); ++k) {
    const parser::PTXOperand& e = i.d.array[k];
    LLVMExtractelement extract;
    const Operand value = Translate(e);
    extract.d = value;
    extract.d.type = element;
    extract.a = load.d;
    extract.b = Operand(static_cast<LLVMI32>(k));
    if (e.type == i.type) {
      Add(extract);
      continue;
    }
    extract.d.name = GetTempRegister();
    Add(extract);
    MoveValue(value, e.type, extract.d, i.type);
  }
}

void PTXToLLVMTranslator::TranslateLdu(const parser::PTXInstruction& i) { TranslateLd(i); }

void PTXToLLVMTranslator::TranslateSt(const parser::PTXInstruction& i) {
  const Type element = Translate(i.type);
  const int lanes = static_cast<int>(i.vec);
  LLVMStore store;
  Operand value;
  Type vector_type = element;
  vector_type.category = Type::Vector;
  vector_type.vector = lanes;
  if (lanes == 1) {
    const Operand source = Translate(i.a);
    if (SameShape(Translate(i.a.type), element)) {
      value = source;
    } else {
      value = NewTemp(element);
      MoveValue(value, i.type, source, i.a.type);
    }
  }
  store.d = GetVariablePointer(i.d, i.address_space, element.type, lanes);
  store.is_volatile = i.HasModifier(I::Volatile) || i.cache_operation == I::Cg;
  store.alignment = lanes * P::Bytes(i.type);
  if (lanes != 1) {
    Operand previous;
    for (std::size_t k = 0; k < i.a.array.size(); ++k) {
      const parser::PTXOperand& e = i.a.array[k];
      LLVMInsertelement insert;
      insert.d = NewTemp(vector_type);
      insert.a = k == 0 ? Operand("undef", vector_type) : previous;
      const Operand translated = Translate(e);
      if (e.type == i.type) {
        insert.b = translated;
      } else {
        insert.b = NewTemp(element);
        MoveValue(insert.b, i.type, translated, e.type);
      }
      insert.c = Operand(static_cast<LLVMI32>(k));
      Add(insert);
      previous = insert.d;
    }
    value = previous;
  }
  store.a = value;
  Add(store);
}

// ---- cvta, isspacep, prefetch ----

void PTXToLLVMTranslator::TranslateCvta(const parser::PTXInstruction& i) {
  const L::DataType type = Translate(i.type).type;
  const int lanes = static_cast<int>(i.vec);
  Operand pointer;
  L::AddressSpace target = L::InvalidAddrSpace;
  if (!i.HasModifier(I::To)) {
    pointer = GetVariablePointer(i.a, i.address_space, type, lanes);
  } else {
    pointer = GetVariablePointer(i.a, P::AddrSpaceInvalid, type, lanes);
    switch (i.address_space) {
      case P::Shared: target = L::Local; break;
      case P::Local: target = L::Private; break;
      case P::Const: target = L::Constant; break;
      default: target = L::Global; break;
    }
  }
  auto normalized = [](L::AddressSpace space) { return space == L::Generic ? L::InvalidAddrSpace : space; };
  if (normalized(pointer.type.address_space) != normalized(target)) {
    LLVMAddrspacecast cast;
    cast.a = pointer;
    Type cast_type = pointer.type;
    cast_type.address_space = target;
    cast.d = NewTemp(cast_type);
    Add(cast);
    pointer = cast.d;
  }
  LLVMPtrtoint address;
  address.a = pointer;
  address.d = Translate(i.d);
  Add(address);
}

void PTXToLLVMTranslator::TranslateIsspacep(const parser::PTXInstruction& i) {
  // The intrinsics take a byte pointer.
  const Operand pointer = GetVariablePointer(i.a, P::Generic, L::I8, 1);
  auto query = [&](const char* name, const Operand& result) {
    LLVMCall call;
    call.name = name;
    call.d = result;
    call.parameters.push_back(pointer);
    Add(call);
    AddFuncDeclaration(call);
  };
  if (i.address_space == P::Local) {
    query("@llvm.amdgcn.is.private", Destination(i));
    return;
  }
  if (i.address_space == P::Shared) {
    query("@llvm.amdgcn.is.shared", Destination(i));
    return;
  }
  const Operand is_private = NewTemp(Scalar(L::I1));
  query("@llvm.amdgcn.is.private", is_private);
  const Operand is_shared = NewTemp(Scalar(L::I1));
  query("@llvm.amdgcn.is.shared", is_shared);
  LLVMOr either;
  either.d = NewTemp(Scalar(L::I1));
  either.a = is_private;
  either.b = is_shared;
  Add(either);
  LLVMSub neither;
  neither.d = Destination(i);
  neither.a = Operand(true);
  neither.b = either.d;
  Add(neither);
}

void PTXToLLVMTranslator::TranslatePrefetch(const parser::PTXInstruction& i) {
  // No prefetch instruction: a volatile load whose value nothing reads.
  LLVMLoad load;
  load.d = NewTemp(Scalar(L::I32));
  load.a = GetVariablePointer(i.d, i.address_space, L::I32, 1);
  load.is_volatile = true;
  load.alignment = P::Bytes(P::u32);
  load.ordering = Translate(I::Relaxed);
  load.scope = Translate(I::CtaScope);
  Add(load);
}

void PTXToLLVMTranslator::TranslatePrefetchu(const parser::PTXInstruction& i) {
  LLVMLoad load;
  load.d = NewTemp(Scalar(L::I32));
  load.a = GetVariablePointer(i.d, P::Global, L::I32, 1);
  load.is_volatile = true;
  load.alignment = P::Bytes(P::u32);
  load.ordering = Translate(I::Relaxed);
  load.scope = Translate(I::CtaScope);
  Add(load);
}

}  // namespace translator
