// PTX operands as LLVM operands: registers, immediates, vectors, special
// registers, destinations, and typed pointers to variables and functions.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using L = LLVMInstruction;

namespace {

// A constant of `type` holding the integer `value` (sign-extended).
L::Operand IntConstant(const L::Type& type, int64_t value) {
  L::Operand constant;
  constant.constant = true;
  constant.type = type;
  // Narrower literals read the low bytes of the 64-bit member.
  constant.i64 = value;
  return constant;
}

// A pointer type to `type`, or to a vector of `vector` lanes of it.
L::Type PointerTo(L::DataType type, int vector, L::AddressSpace space) {
  L::Type pointer(type, L::Type::Pointer, 1, space);
  if (vector > 1) pointer.members = {L::Type(type, L::Type::Vector, vector, L::InvalidAddrSpace)};
  return pointer;
}

bool SameShape(const L::Type& a, const L::Type& b) { return a.type == b.type && a.category == b.category; }

// The value renamed and retyped to `target`, keeping its lanes.
L::Operand Recast(const L::Operand& value, const L::Type& target, const std::string& name) {
  L::Operand recast = value;
  recast.name = name;
  recast.type = target;
  if (value.type.category == L::Type::Vector) recast.type.category = L::Type::Vector;
  recast.type.vector *= value.type.vector;
  return recast;
}

}  // namespace

// ---- operands ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::GatherElements(const parser::PTXOperand& a) {
  const auto lanes = static_cast<LLVMI32>(a.vec);
  Type vector_type = Translate(a.type);
  vector_type.category = Type::Vector;
  vector_type.vector *= lanes;
  Operand previous;
  for (std::size_t k = 0; k < a.array.size(); ++k) {
    LLVMInsertelement insert;
    insert.d = NewTemp(vector_type);
    if (k == 0) {
      insert.a = insert.d;
      insert.a.name = "undef";
    } else {
      insert.a = previous;
    }
    insert.b = Translate(a.array[k]);
    insert.c = Operand(static_cast<LLVMI32>(k));
    Add(insert);
    previous = insert.d;
  }
  return previous;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Translate(const parser::PTXOperand& a) {
  // Every return returns `result`, so that it is built in the caller's place.
  Operand result;
  if (a.address_mode == P::Register && a.vec != P::v1 && !a.array.empty()) {
    result = GatherElements(a);
    return result;
  }
  result.constant = a.address_mode == P::Immediate;
  SetType(result.type, a.type);
  const auto lanes = static_cast<LLVMI32>(a.vec);
  if (a.vec != P::v1) {
    result.type.category = Type::Vector;
    result.type.vector *= lanes;
  }
  switch (a.address_mode) {
    case P::Register:
      if (a.vec == P::v1) {
        AssignNumberedName(result.name, "%r", a.array.empty() ? a.reg : a.array.front().reg);
        return result;
      }
      // A vector without element registers.
      result.name = a.identifier;
      return result;
    case P::Indirect: AssignNumberedName(result.name, "%r", a.reg); return result;
    case P::Immediate:
      result.name = a.identifier;
      result.i64 = 0;
      switch (a.type) {
        case P::s8:
        case P::u8:
        case P::b8: result.i8 = static_cast<LLVMI8>(a.imm_int); break;
        case P::s16:
        case P::u16:
        case P::b16: result.i16 = static_cast<LLVMI16>(a.imm_int); break;
        case P::s32:
        case P::u32:
        case P::b32: result.i32 = static_cast<LLVMI32>(a.imm_int); break;
        case P::s64:
        case P::u64:
        case P::b64: result.i64 = a.imm_int; break;
        case P::f32: result.f32 = a.imm_single; break;
        case P::f64: result.f64 = a.imm_float; break;
        case P::pred: result.i1 = a.imm_int != 0; break;
        default:
          PTX_FAIL("the data type of ptx operand " << P::ToString(a.type)
                                                   << " is not supported for immediate operand"
                                                   << GetInstrLocation());
      }
      return result;
    case P::Special: result.name = LoadSpecialRegister(a.special, a.v_index, a.type); return result;
    case P::BitBucket: result.name = GetTempRegister(); return result;
    case P::Address: PTX_FAIL("addressable ptx operand is not supported" << GetInstrLocation());
    case P::Label: PTX_FAIL("label ptx operand is not supported" << GetInstrLocation());
    case P::ArgumentList: PTX_FAIL("argument list ptx operand is not supported" << GetInstrLocation());
    case P::FunctionName: PTX_FAIL("function name ptx operand is not supported" << GetInstrLocation());
    default: PTX_FAIL("the ptx operand is invalid" << GetInstrLocation());
  }
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Translate(const parser::PTXOperand& src,
                                                            DataType dst_type) {
  const Operand r = Translate(src);
  const Type target = Translate(dst_type);
  if (SameShape(target, Translate(src.type))) return r;
  const Operand cast = Recast(r, target, GetTempRegister());
  Bitcast(cast, r, P::IsSigned(dst_type));
  return cast;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Translate(const parser::PTXOperand& src, Type dst_type) {
  const Operand r = Translate(src);
  if (SameShape(dst_type, Translate(src.type))) return r;
  const Operand cast = Recast(r, dst_type, GetTempRegister());
  Bitcast(cast, r, false);
  return cast;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Translate(const parser::PTXOperand& src,
                                                            DataType dst_type, bool& is_need_cast) {
  is_need_cast = false;
  const Operand r = Translate(src);
  const Type target = Translate(dst_type);
  if (SameShape(target, Translate(src.type))) return r;
  is_need_cast = true;
  return Recast(r, target, GetTempRegister());
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::TranslateMemToInt(const parser::PTXOperand& src,
                                                                    DataType dst_type) {
  Operand value;
  if (src.address_mode == P::Address) {
    bool handled = false;
    LLVMPtrtoint cast;
    cast.a = GetGlobalVarPointer(src, handled);
    cast.d = NewTemp(Translate(dst_type));
    Add(cast);
    if (src.offset == 0 || handled) return cast.d;
    value = cast.d;
  } else if (src.address_mode == P::Indirect) {
    value = Translate(src, Translate(dst_type));
    if (src.offset == 0) return value;
  } else {
    PTX_FAIL("Non-memory operand are not supported.");
  }
  Operand sum = value;
  sum.name = GetTempRegister();
  sum.constant = false;
  LLVMAdd add(sum, value, IntConstant(value.type, src.offset), false, false);
  Add(add);
  return sum;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::Destination(const parser::PTXInstruction& i, bool pq) {
  Operand operand = pq ? Translate(i.pq) : Translate(i.d);
  TRANSLATOR_CHECK(i.pg.condition == P::PT, "i.pg.condition == PTXOperand::PT", "Predication not supported.");
  return operand;
}

void PTXToLLVMTranslator::Bitcast(const parser::PTXOperand& d, const parser::PTXOperand& a) {
  const bool is_signed = P::IsSigned(d.type);
  const Operand source = Translate(a);
  const Operand destination = Translate(d);
  Bitcast(destination, source, is_signed);
}

// ---- pointers ----

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::GetGlobalVarPointer(const parser::PTXOperand& operand,
                                                                      bool& is_handled_offset) {
  const std::string& name = operand.identifier;
  const parser::PTXStatement* stmt = nullptr;
  const auto& locals = llvm_kernel_->GetPtxKernel()->GetLocals();
  const auto local = locals.find(name);
  if (local != locals.end() &&
      (local->second.directive == parser::PTXStatement::Const ||
       local->second.directive == parser::PTXStatement::Global ||
       local->second.directive == parser::PTXStatement::Local ||
       local->second.directive == parser::PTXStatement::Shared)) {
    stmt = &local->second;
  } else {
    const auto& globals = module_.GetGlobals();
    const auto global = globals.find(name);
    PTX_ASSERT_MSG(global != globals.end(), "can't find " << name << GetInstrLocation());
    stmt = &global->second;
  }
  is_handled_offset = false;
  const L::DataType element = Translate(stmt->type).type;
  if (stmt->directive == parser::PTXStatement::Local && local != locals.end()) {
    // A kernel's .local variable lives in its stack slot; its address is a
    // private-segment address, which cvta.local turns into a generic one.
    const std::string key = "%" + name;
    auto it = local_variables_.find(key);
    if (it == local_variables_.end()) it = local_variables_.emplace(key, AllocLocalVariable(*stmt, key)).first;
    const Operand& stored = it->second;
    if (stmt->Elements() == 1) return stored;
    const int lanes = static_cast<int>(stmt->array().vec);
    const int index = operand.offset / P::Bytes(stmt->type);
    LLVMGetelementptr gep;
    gep.a = stored;
    gep.d = NewTemp(Type(element, Type::Pointer, 1, stored.type.address_space));
    const bool vector_array = !stored.type.members.empty() && !stored.type.members[0].members.empty();
    gep.indices = vector_array ? std::vector<int>{0, index / lanes, index % lanes} : std::vector<int>{0, index};
    Add(gep);
    is_handled_offset = true;
    return gep.d;
  }
  L::AddressSpace space = L::InvalidAddrSpace;
  if (stmt->directive == parser::PTXStatement::Global) space = L::Global;
  if (stmt->directive == parser::PTXStatement::Shared) space = L::Local;
  if (stmt->directive == parser::PTXStatement::Const) space = L::Constant;
  Operand base("@" + name, Type(element, Type::Pointer, 1, space));

  if (stmt->Elements() == 1) {
    LLVMAddrspacecast cast;
    cast.a = base;
    cast.d = NewTemp(Type(element, Type::Pointer, 1, L::InvalidAddrSpace));
    Add(cast);
    return cast.d;
  }
  const Type aggregate(element, stmt->array().vec == P::v1 ? Type::Array : Type::Vector,
                       stmt->attribute == parser::PTXStatement::Extern ? 0 : stmt->Elements(),
                       L::InvalidAddrSpace);
  base.type.members = {aggregate};
  LLVMAddrspacecast cast;
  cast.a = base;
  Type generic = base.type;
  generic.address_space = L::InvalidAddrSpace;
  cast.d = NewTemp(generic);
  Add(cast);
  LLVMGetelementptr element_pointer;
  element_pointer.a = cast.d;
  element_pointer.d = NewTemp(Type(element, Type::Pointer, 1, L::InvalidAddrSpace));
  element_pointer.indices = {0, operand.offset / P::Bytes(stmt->type)};
  Add(element_pointer);
  is_handled_offset = true;
  return element_pointer.d;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::GetLocalVarPointer(const parser::PTXOperand& operand,
                                                                     bool& is_handled_offset) {
  const std::string& name = operand.identifier;
  const parser::PTXStatement* stmt = FindLocalVariable(name);
  TRANSLATOR_CHECK(stmt != nullptr, "local != locals.end()", "can't find " << name << GetInstrLocation());
  is_handled_offset = false;
  const L::DataType element = Translate(stmt->type).type;
  const int bytes = P::Bytes(stmt->type);
  const int lanes = static_cast<int>(stmt->array().vec);
  const bool has_dimensions = !stmt->array().stride_array.empty();
  const int index = operand.offset / bytes;

  // Indices of the element at `index` within an aggregate of `lanes`-wide
  // vectors, so that the result points at one scalar element.
  auto element_indices = [&](const Type& pointer) {
    std::vector<int> indices = {0};
    const bool vector_array = !pointer.members.empty() && !pointer.members[0].members.empty();
    if (vector_array) {
      indices.push_back(index / lanes);
      indices.push_back(index % lanes);
    } else {
      indices.push_back(index);
    }
    return indices;
  };
  auto finish = [&](const LLVMGetelementptr& gep) {
    if (gep.d.type.address_space == L::InvalidAddrSpace) return gep.d;
    LLVMAddrspacecast cast;
    cast.a = gep.d;
    cast.d = NewTemp(Type(element, Type::Pointer, 1, L::InvalidAddrSpace));
    Add(cast);
    return cast.d;
  };

  if (stmt->in_parameter_list) {
    if (lanes == 1 && !has_dimensions) {
      Operand variable = AllocLocalVariable(*stmt, "");
      LLVMStore store;
      store.d = variable;
      store.a = Operand("%" + name, Scalar(element));
      store.a.constant = operand.address_mode == P::Immediate;
      store.alignment = lanes * bytes;
      Add(store);
      return variable;
    }
    TRANSLATOR_CHECK(lanes == 1 || has_dimensions,
                     "(stmt.array.vec == PTXOperand::v1) || (stmt.array.vec != PTXOperand::v1 && "
                     "stmt.array.stride_array.size() > 0)",
                     "Vector are not supported for parameter addresse");
    is_handled_offset = true;
    const Type aggregate = ParameterType(stmt->type, stmt->array().vec, true, stmt->Elements());
    Operand base;
    if (llvm_kernel_->GetPtxKernel()->IsFunction()) {
      base = AllocLocalVariable(*stmt, "");
      LLVMStore store;
      store.d = base;
      store.a = Operand("%" + name, aggregate);
      store.alignment = lanes * bytes;
      Add(store);
    } else {
      base = Operand("%" + name, Type(element, Type::Pointer, 1, L::Constant));
      base.type.members = {aggregate};
    }
    LLVMGetelementptr gep;
    gep.a = base;
    gep.d = NewTemp(Type(element, Type::Pointer, 1, base.type.address_space));
    gep.indices = element_indices(base.type);
    Add(gep);
    return finish(gep);
  }

  const std::string key = "%" + name;
  auto it = local_variables_.find(key);
  if (it == local_variables_.end()) it = local_variables_.emplace(key, AllocLocalVariable(*stmt, key)).first;
  const Operand& stored = it->second;
  if (stmt->Elements() == 1) return stored;
  LLVMGetelementptr gep;
  gep.a = stored;
  gep.d = NewTemp(Type(element, Type::Pointer, 1, stored.type.address_space));
  gep.indices = element_indices(stored.type);
  Add(gep);
  is_handled_offset = true;
  return finish(gep);
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::GetVariablePointer(const parser::PTXOperand& operand,
                                                                     parser::PTXOperand::AddressSpace space,
                                                                     L::DataType type, int vector) {
  if (operand.address_mode == P::Address) {
    bool handled = false;
    const bool global = space == P::Const || space == P::Global || space == P::Shared;
    Operand pointer = global ? GetGlobalVarPointer(operand, handled) : GetLocalVarPointer(operand, handled);
    const L::AddressSpace own_space = pointer.type.address_space;
    auto to_shared = [&](const Operand& generic) {
      if (space != P::Shared || generic.type.address_space == L::Local) return generic;
      LLVMAddrspacecast cast;
      cast.a = generic;
      Type shared = generic.type;
      shared.address_space = L::Local;
      cast.d = NewTemp(shared);
      Add(cast);
      return cast.d;
    };
    if (operand.offset != 0 && !handled) {
      // The arithmetic stays in the pointer's own address space; a shared
      // access is cast to the group segment afterwards.
      LLVMPtrtoint address;
      address.a = pointer;
      address.d = NewTemp(Scalar(L::I64));
      Add(address);
      Operand sum = NewTemp(Scalar(L::I64));
      Add(LLVMAdd(sum, address.d, IntConstant(Scalar(L::I64), operand.offset), false, false));
      LLVMInttoptr back;
      back.a = sum;
      back.d = NewTemp(PointerTo(type, vector, own_space));
      Add(back);
      return to_shared(back.d);
    }
    if (pointer.type.type == type && pointer.type.members.empty() && pointer.type.vector == 1 && vector == 1) {
      return to_shared(pointer);
    }
    LLVMBitcast cast;
    cast.a = pointer;
    cast.d = NewTemp(PointerTo(type, vector, own_space));
    Add(cast);
    return to_shared(cast.d);
  }

  Operand value = Translate(operand);
  if (value.type.type != L::I64 || value.type.category != Type::Element) {
    LLVMZext widen;
    widen.a = value;
    widen.d = NewTemp(Scalar(L::I64));
    Add(widen);
    value = widen.d;
  }
  if (operand.offset != 0) {
    Operand sum = NewTemp(Scalar(L::I64));
    Add(LLVMAdd(sum, value, IntConstant(Scalar(L::I64), operand.offset), false, false));
    value = sum;
  }
  L::AddressSpace target = L::InvalidAddrSpace;
  if (space == P::Shared) target = L::Local;
  if (space == P::Local) target = L::Private;
  if (space == P::Const) target = L::Constant;
  if (space == P::Global) target = L::Global;
  LLVMInttoptr cast;
  cast.a = value;
  cast.d = NewTemp(PointerTo(type, vector, target));
  Add(cast);
  return cast.d;
}

PTXToLLVMTranslator::Operand PTXToLLVMTranslator::GetFunctionPointer(const parser::PTXOperand& operand) {
  const auto& prototypes = module_.GetPrototypes();
  const auto prototype = prototypes.find(operand.identifier);
  PTX_ASSERT_MSG(prototype != prototypes.end(), "Can't find " << operand.identifier << GetInstrLocation());
  auto parameter_type = [&](const parser::Parameter& parameter) {
    Type type = Translate(parameter.type);
    if (parameter.GetElementsNum() > 1) {
      type.category = parameter.vector == P::v1 ? Type::Array : Type::Vector;
      type.vector = parameter.GetElementsNum();
    }
    return type;
  };
  Operand result;
  result.name = GetTempRegister();
  result.type = Type(L::InvalidDataType, Type::Function, 1, L::InvalidAddrSpace);
  const auto& results = prototype->second.ret_args_array;
  result.type.members.push_back(results.empty() ? Scalar(L::InvalidDataType) : parameter_type(results.front()));
  for (const parser::Parameter& argument : prototype->second.args_array) {
    result.type.members.push_back(parameter_type(argument));
  }
  return result;
}

// ---- special registers ----

std::string PTXToLLVMTranslator::LoadSpecialRegister(parser::PTXOperand::SpecialRegister s,
                                                     parser::PTXOperand::VectorIndex index, DataType type) {
  const std::string result = GetTempRegister();
  if (s > P::dynamic_smem_size) PTX_FAIL("Invalid special register operand " << P::ToString(s) << GetInstrLocation());

  auto call = [&](const char* function, L::DataType result_type, bool indexed) {
    LLVMCall c;
    c.d = Operand(result, Scalar(result_type));
    c.name = std::string("@") + function;
    if (indexed) {
      int dimension = 0;
      switch (index) {
        case P::ix: dimension = 0; break;
        case P::iy: dimension = 1; break;
        case P::iz: dimension = 2; break;
        default: PTX_FAIL("Invalid Special register " << P::ToString(s));
      }
      c.parameters.push_back(Operand(static_cast<LLVMI32>(dimension)));
    }
    Add(c);
    return Operand(c.d);
  };
  auto tail = [&](const Operand& value, const char* function) {
    AddFunctionDecl(function);
    TRANSLATOR_CHECK(type == P::u32, "type == PTXOperand::u32",
                     "Special register operand " << P::ToString(s) << " must be of type u32.");
    if (value.type.type != L::I64) return value.name;
    LLVMTrunc truncate;
    truncate.a = value;
    truncate.d = NewTemp(Translate(P::u32));
    Add(truncate);
    return truncate.d.name;
  };
  auto direct = [&](const char* function, L::DataType result_type) {
    const Operand value = call(function, result_type, false);
    AddFunctionDecl(function);
    return value.name;
  };
  auto shifted = [&](const Operand& value, bool logical_and, int64_t amount) {
    Operand shifted_value = NewTemp(Scalar(L::I64));
    if (logical_and) {
      LLVMAnd op;
      op.d = shifted_value;
      op.a = value;
      op.b = IntConstant(Scalar(L::I64), amount);
      Add(op);
    } else {
      LLVMLshr op;
      op.d = shifted_value;
      op.a = value;
      op.b = IntConstant(Scalar(L::I64), amount);
      Add(op);
    }
    return shifted_value;
  };
  auto constant = [&](int32_t value) {
    LLVMBitcast cast;
    cast.a = Operand(static_cast<LLVMI32>(value));
    cast.d = NewTemp(Scalar(L::I32));
    Add(cast);
    return cast.d.name;
  };

  switch (s) {
    case P::tid: return tail(call("__ockl_get_local_id", L::I64, true), "__ockl_get_local_id");
    case P::ntid: return tail(call("__ockl_get_local_size", L::I64, true), "__ockl_get_local_size");
    case P::ctaid: return tail(call("__ockl_get_group_id", L::I64, true), "__ockl_get_group_id");
    case P::nctaid: return tail(call("__ockl_get_num_groups", L::I64, true), "__ockl_get_num_groups");
    case P::laneid:
      return tail(shifted(call("__ockl_get_local_linear_id", L::I64, false), true, 31),
                  "__ockl_get_local_linear_id");
    case P::warpid:
      return tail(shifted(call("__ockl_get_local_linear_id", L::I64, false), false, 5),
                  "__ockl_get_local_linear_id");
    case P::nwarpid: return direct("__qxd_sreg_nwarpid", L::I32);
    case P::warpsize: return constant(32);
    case P::smid: return direct("__qxd_sreg_smid", L::I32);
    case P::nsmid: return direct("__qxd_sreg_nsmid", L::I32);
    case P::gridid: return direct("__qxd_sreg_gridid", L::I32);
    case P::lanemask_eq: return direct("__qxd_lanemask_eq_u32", L::I32);
    case P::lanemask_le: return direct("__qxd_lanemask_le_u32", L::I32);
    case P::lanemask_lt: return direct("__qxd_lanemask_lt_u32", L::I32);
    case P::lanemask_ge: return direct("__qxd_lanemask_ge_u32", L::I32);
    case P::lanemask_gt: return direct("__qxd_lanemask_gt_u32", L::I32);
    case P::clock: {
      const Operand value = call("llvm.readcyclecounter", L::I64, false);
      AddFunctionDecl("llvm.readcyclecounter");
      return tail(value, "llvm.readcyclecounter");
    }
    case P::clock_hi: {
      const Operand value = call("llvm.readcyclecounter", L::I64, false);
      AddFunctionDecl("llvm.readcyclecounter");
      return tail(shifted(value, false, 32), "llvm.readcyclecounter");
    }
    case P::clock64: return direct("llvm.readcyclecounter", L::I64);
    case P::envreg0:
    case P::envreg1:
    case P::envreg2:
    case P::envreg3:
    case P::envreg4:
    case P::envreg5: return constant(0);
    case P::globaltimer: return direct("__qxd_sreg_globaltimer", L::I64);
    case P::globaltimer_lo: return direct("__qxd_sreg_globaltimer_lo", L::I32);
    case P::globaltimer_hi: return direct("__qxd_sreg_globaltimer_hi", L::I32);
    default:
      PTX_FAIL("Special register operand " << P::ToString(s) << " is not supported" << GetInstrLocation());
  }
}

}  // namespace translator
