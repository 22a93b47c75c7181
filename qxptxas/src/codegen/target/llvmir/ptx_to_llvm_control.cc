// Branches, calls and returns: bra, brx.idx, call, ret, trap, brkpt, exit.
// Branch targets come from the data-flow block, not from the label operand.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using L = LLVMInstruction;

// Emits an unconditional branch when only one destination is possible and a two-way branch on the
// guard predicate otherwise. A block without targets simply continues to its fallthrough block,
// which must then exist.
void PTXToLLVMTranslator::TranslateBra(const parser::PTXInstruction& i, const Block& block) {
  LLVMBr branch;
  if (block.Targets().empty()) {
    PTX_ASSERT_MSG(block.HasFallthrough(), "Branch without target" << GetInstrLocation());
    branch.true_target = "%" + block.Fallthrough()->GetLabel();
    Add(branch);
    return;
  }
  const auto target = *block.Targets().begin();
  branch.true_target = "%" + target->GetLabel();
  // When both ways lead to the same block, or there is no block to fall through to, the guard
  // makes no difference and is not translated.
  if (!block.HasFallthrough() || block.Fallthrough() == target) {
    Add(branch);
    return;
  }
  // PT and nPT are the constant predicates, so the condition becomes a literal true or false and
  // no register is read.
  if (i.pg.condition == P::PT || i.pg.condition == P::nPT) {
    branch.condition = Operand(i.pg.condition == P::PT);
  } else {
    branch.condition = Translate(i.pg);
  }
  branch.false_target = "%" + block.Fallthrough()->GetLabel();
  // A negated guard is expressed by exchanging the two destinations, which avoids an xor. For a
  // guard of !p1 on a branch to L, the branch tests p1, goes to the fallthrough block when it is
  // true and to L when it is false.
  if (i.pg.condition == P::InvPred) std::swap(branch.true_target, branch.false_target);
  Add(branch);
}

// Turns the indexed branch into a switch over the positions in the label list. An index that
// matches no case goes to the default target.
void PTXToLLVMTranslator::TranslateBrx(const parser::PTXInstruction& i, const Block& block) {
  if (block.Targets().empty()) {
    PTX_ASSERT_MSG(block.HasFallthrough(), "Branch without target" << GetInstrLocation());
    LLVMBr branch;
    branch.true_target = "%" + block.Fallthrough()->GetLabel();
    Add(branch);
    return;
  }
  LLVMSwitch sw;
  // A switch must have a default. The fallthrough block serves when there is one, and otherwise
  // the first of the targets.
  sw.default_target =
      "%" + (block.HasFallthrough() ? block.Fallthrough()->GetLabel() : (*block.Targets().begin())->GetLabel());
  // A listed PTX label names the block it starts, which is one of the
  // branch's targets; the switch jumps to that block's label.
  const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
  auto block_label = [&](const std::string& ptx_label) {
    const int id = kernel->GetLabelBlock(ptx_label);
    for (const auto& target : block.Targets()) {
      // Blocks are matched by their id, because the PTX label and the label of the translated
      // block are different names.
      if (target->GetId() == id) return "%" + target->GetLabel();
    }
    PTX_FAIL("The branch target " << ptx_label << " is not a block the branch reaches" << GetInstrLocation());
  };
  int position = 0;
  for (const parser::PTXOperand& label : i.b.array) {
    const std::string target = block_label(label.identifier);
    // Entries that lead to the default block need no case of their own, but the position still
    // advances so that later entries keep their index. With the labels A, B, A and default A, only
    // the case 1 to B is written, and 0 and 2 reach A through the default.
    if (target != sw.default_target) sw.targets.emplace_back(Operand(static_cast<LLVMI32>(position)), target);
    ++position;
  }
  // The case values are 32-bit constants, and LLVM wants the index to have the same integer type
  // as the cases.
  sw.comparison = Translate(i.a);
  Add(sw);
}

void PTXToLLVMTranslator::TranslateRet(const parser::PTXInstruction& i, const Block& block) {
  const bool returns_registers = i.a.IsValid();
  // A return of values ends the block itself; a second terminator (the
  // branch to the common exit) would make the block invalid.
  if (!block.Targets().empty() && !returns_registers) {
    LLVMBr branch;
    branch.true_target = "%" + (*block.Targets().begin())->GetLabel();
    Add(branch);
  }
  // Without return registers there is nothing more to do: the block has been given its branch if
  // it has a target.
  if (!returns_registers) return;
  std::vector<parser::PTXOperand> registers(i.a.array.begin(), i.a.array.end());
  // The operand is either a list of registers or a single register, which is put in a list of one
  // so that the code below handles both forms.
  if (registers.empty() && i.a.address_mode == P::Register) registers.push_back(i.a);
  const std::size_t num_ret_reg = registers.size();
  PTX_ASSERT_MSG(num_ret_reg >= 1, "The return registers number is invalid");
  if (num_ret_reg == 1) {
    LLVMRet ret;
    ret.d = Translate(registers.front());
    Add(ret);
    return;
  }
  // LLVM returns a single value, so several registers are gathered in a structure. Its name is
  // built from the member types in order, and the same sequence of types therefore gives the same
  // name.
  Type structure(L::InvalidDataType, Type::Structure, static_cast<LLVMI32>(num_ret_reg), L::InvalidAddrSpace);
  structure.label = "%struct.";
  for (const parser::PTXOperand& reg : registers) structure.label += Translate(reg.type).ToString();
  Operand aggregate;
  // Each insertvalue yields a new aggregate instead of changing the old one, so the steps form a
  // chain: the first starts from undef, the later ones take the previous result, and the last is
  // returned.
  for (std::size_t n = 0; n < num_ret_reg; ++n) {
    LLVMInsertvalue insert;
    if (n == 0) {
      insert.a = Operand("undef", structure);
    } else {
      insert.a = aggregate;
    }
    insert.d = NewTemp(structure);
    insert.b = Translate(registers[n]);
    insert.indices = {static_cast<int>(n)};
    Add(insert);
    aggregate = insert.d;
  }
  LLVMRet ret;
  ret.d = aggregate;
  Add(ret);
}

void PTXToLLVMTranslator::TranslateCall(const parser::PTXInstruction& i, const Block&) {
  // An indirect call has the address in the register a and names its prototype in c; a direct call
  // names the function in a. Either name is the key to the prototype, which supplies the parameter
  // and return types.
  const bool indirect = i.a.address_mode == P::Register;
  const std::string& callee = indirect ? i.c.identifier : i.a.identifier;
  const auto& prototypes = module_.GetPrototypes();
  const auto prototype = prototypes.find(callee);
  PTX_ASSERT_MSG(prototype != prototypes.end(), "Can't find function prototype" << GetInstrLocation());
  PTX_ASSERT_MSG(i.d.array.size() < 2, "Invalid function return value" << GetInstrLocation());
  const parser::PTXKernel::Prototype& signature = prototype->second;
  // A call that takes a result needs a prototype that declares one, because the type of the
  // returned value is read from the first return parameter below.
  TRANSLATOR_CHECK(i.d.array.empty() || !signature.ret_args_array.empty(), "i.d.array.size() < 2",
                   "Invalid function return value" << GetInstrLocation());

  LLVMCall call;
  if (indirect) {
    // The address is held in an integer register, and LLVM calls only through a pointer, so the
    // cast must be emitted before the call.
    LLVMInttoptr cast;
    cast.d = GetFunctionPointer(i.c);
    cast.a = Translate(i.a);
    Add(cast);
    call.name = cast.d.name;
    call.is_indirect = true;
  } else {
    call.name = "@" + i.a.identifier;
  }
  if (signature.performance_tuning == parser::PTXStatement::NoReturn) call.function_attributes |= L::NoReturn;
  if (!i.d.array.empty()) {
    const parser::Parameter& result = signature.ret_args_array.front();
    Type type = Translate(result.type);
    if (result.GetElementsNum() > 1) {
      // A return parameter of several elements is an array when it was declared without a vector
      // type, and an LLVM vector otherwise.
      type.category = result.vector == P::v1 ? Type::Array : Type::Vector;
      type.vector = result.GetElementsNum();
    }
    call.d = NewTemp(type);
  }

  // Storage of a whole array or vector variable.
  auto whole_variable = [&](const parser::PTXStatement& stmt, const std::string& name) {
    // The storage is allocated at first use and remembered under the variable's name. Arguments
    // and results that name the same variable therefore share one location, and what one call
    // stores there a later call can load.
    const std::string key = "%" + name;
    auto it = local_variables_.find(key);
    if (it == local_variables_.end()) it = local_variables_.emplace(key, AllocLocalVariable(stmt, key)).first;
    return it->second;
  };

  // A value of `type` (the prototype's) from `value`, bit-cast when its own
  // type differs.
  auto as_type = [&](const Operand& value, const Type& type, bool is_signed) {
    // Both the element type and the category must match, since a scalar and a vector of the same
    // element type are different LLVM types.
    if (type.type == value.type.type && type.category == value.type.category) return value;
    Type cast_type = type;
    cast_type.vector = type.vector * value.type.vector;
    const Operand cast = NewTemp(cast_type);
    Bitcast(cast, value, is_signed);
    return cast;
  };

  // Arguments are appended in the order of the call, and any loads and casts they need are emitted
  // here, ahead of the call itself.
  for (std::size_t n = 0; n < i.b.array.size(); ++n) {
    const parser::PTXOperand& w = i.b.array[n];
    if (w.address_mode == P::Register || w.address_mode == P::Immediate) {
      // A register or constant argument is passed as its value.
      parser::PTXOperand value = w;
      // Arguments beyond the declared parameters have no expected type and are passed with their
      // own.
      const bool typed = n < signature.args_array.size();
      const parser::PTXOperand::DataType expected = typed ? signature.args_array[n].type : w.type;
      // An integer literal is written in the parameter's integer type.
      if (typed && w.address_mode == P::Immediate && !P::IsFloat(w.type) && !P::IsFloat(expected) &&
          expected != P::pred) {
        value.type = expected;
      }
      Operand argument = Translate(value);
      if (typed) argument = as_type(argument, Translate(expected), P::IsSigned(expected));
      call.parameters.push_back(argument);
      continue;
    }
    const parser::PTXStatement* stmt = FindLocalVariable(w.identifier);
    TRANSLATOR_CHECK(stmt != nullptr, "local != locals.end()", "Can't find " << w.identifier << GetInstrLocation());
    // A single element, or one addressed inside a larger variable, is loaded through its own
    // pointer and cast to the declared parameter type if the types differ.
    if (stmt->Elements() <= 1 || w.offset != 0) {
      bool handled = false;
      const Operand pointer = GetLocalVarPointer(w, handled);
      LLVMLoad load;
      load.a = pointer;
      load.d = NewTemp(Type(pointer.type.type, Type::Element, 1, L::InvalidAddrSpace));
      Add(load);
      Operand argument = load.d;
      if (n < signature.args_array.size()) {
        const Type expected = Translate(signature.args_array[n].type);
        if (expected.type != load.d.type.type || expected.category != load.d.type.category) {
          Type cast_type = expected;
          cast_type.vector = expected.vector * load.d.type.vector;
          argument = NewTemp(cast_type);
          Bitcast(argument, load.d, P::IsSigned(signature.args_array[n].type));
        }
      }
      call.parameters.push_back(argument);
    } else {
      // An array or vector named without an offset is passed by value as a whole, loaded from its
      // storage in one piece.
      const Operand storage = whole_variable(*stmt, w.identifier);
      LLVMLoad load;
      load.a = storage;
      // A storage type with members is loaded as its first member type, and one without members as
      // a single element.
      load.d = NewTemp(storage.type.members.empty()
                           ? Type(storage.type.type, Type::Element, 1, L::InvalidAddrSpace)
                           : storage.type.members.front());
      Add(load);
      call.parameters.push_back(load.d);
    }
  }

  if (i.d.array.empty()) {
    Add(call);
    return;
  }
  const parser::PTXOperand& r = i.d.array.front();
  if (r.address_mode == P::Register) {
    // A register result takes the returned value, in the register's type.
    const Operand destination = Translate(r);
    if (destination.type.type == call.d.type.type && destination.type.category == call.d.type.category) {
      // The call itself defines the register.
      call.d.name = destination.name;
      Add(call);
      return;
    }
    // The types differ, so the call defines its temporary first and the bits are then cast into
    // the register.
    Add(call);
    Bitcast(destination, call.d, P::IsSigned(r.type));
    return;
  }
  Add(call);
  const parser::PTXStatement* stmt = FindLocalVariable(r.identifier);
  TRANSLATOR_CHECK(stmt != nullptr, "local != locals.end()", "Can't find " << r.identifier << GetInstrLocation());
  LLVMStore store;
  // The alignment is the vector width of the result operand times the element size of the
  // variable; a width of 4 on f32 gives 16 bytes.
  store.alignment = static_cast<LLVMI32>(r.vec) * P::Bytes(stmt->type);
  store.a = call.d;
  if (stmt->Elements() < 2) {
    bool handled = false;
    store.d = GetLocalVarPointer(r, handled);
    // The value is stored as the variable's own type.
    const Type own = Translate(stmt->type);
    if (own.type != call.d.type.type || own.category != call.d.type.category) {
      Type cast_type = own;
      cast_type.vector = own.vector * call.d.type.vector;
      store.a = NewTemp(cast_type);
      Bitcast(store.a, call.d, P::IsSigned(stmt->type));
    }
  } else {
    // A result of several elements is stored unchanged into the variable's shared storage, from
    // which a later call can pass it on.
    store.d = whole_variable(*stmt, r.identifier);
  }
  Add(store);
}

// The trap is an ordinary call and not a terminator, so the block still needs its own ending. The
// intrinsic has to be declared as well as called.
void PTXToLLVMTranslator::TranslateTrap(const parser::PTXInstruction&) {
  LLVMCall call;
  call.name = "@llvm.trap";
  Add(call);
  AddFuncDeclaration(call);
}

// Unlike llvm.trap, this intrinsic allows execution to continue after the stop, so the
// instructions that follow it remain reachable.
void PTXToLLVMTranslator::TranslateBrkpt(const parser::PTXInstruction&) {
  LLVMCall call;
  call.name = "@llvm.debugtrap";
  Add(call);
  AddFuncDeclaration(call);
}

void PTXToLLVMTranslator::TranslateExit(const parser::PTXInstruction&) {}

}  // namespace translator
