// Everything of a translated kernel that is not a body instruction: the
// function header and entry branch, stack slots, module- and kernel-scope
// variables, and the declarations of called functions, intrinsics and the
// device bitcode library.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <llvm/Bitcode/BitcodeReader.h>
#include <llvm/Config/llvm-config.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/MemoryBuffer.h>

#include "qxptxas/src/codegen/target/llvmir/device_library.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/utils.h"

namespace translator {

namespace {

// The leading % is part of the label because FirstBlockLabel() builds its labels the same way, so
// either kind can be put into a branch target unchanged.
constexpr const char* kInitializerLabel = "%$RegisterInitializerBlock";
constexpr const char* kDefaultLibraryDirectory = "/opt/qxhal/bitcode";
// Functions of the library file whose names lack this prefix are left out of the catalogue, so
// LibraryCatalogue::Find() returns null for them.
constexpr const char* kLibraryPrefix = "__qxd_";

using IRType = LLVMInstruction::Type;
using Operand = LLVMInstruction::Operand;

}  // namespace

// The declarations read from one device library file.  Reading the bitcode
// costs more than translating a small kernel, and every kernel needs the
// declarations, so the last file read is remembered with what identifies
// its contents; a file that changes is read again.  Translators look the
// declarations up here rather than copy them.
struct LibraryCatalogue {
  // One helper: where its name and its translated types (the result, then
  // the parameters) sit in the shared pools below.  Its declaration
  // statement is made when a translation first asks for it, and kept: a
  // library has hundreds of helpers, a kernel calls a few.
  struct Function {
    // These are offsets and counts rather than pointers or views, because the pools are still
    // being appended to while the entries are filled in. A helper with types = 5 and parameters =
    // 2 has its result at types[5] and its parameters at types[6] and types[7].
    std::size_t name = 0;
    std::size_t name_size = 0;
    std::size_t types = 0;
    std::size_t parameters = 0;
    // Null until Find() makes the statement. It is atomic so that threads sharing the catalogue
    // can test it without taking the lock.
    mutable std::atomic<const LLVMStatement*> declaration{nullptr};
  };

  // From here to `modified` is the identity of the file that was read. It is filled in before the
  // catalogue is shared and stays at these defaults when stat() failed, in which case the
  // catalogue is not shared.
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {};
  std::string names;
  std::vector<IRType> types;
  std::vector<Function> functions;  // sorted by name, each name once

  // The view points into the `names` pool, so it must not outlive the catalogue.
  std::string_view Name(const Function& function) const {
    return std::string_view(names).substr(function.name, function.name_size);
  }

  bool Describes(const std::string& file, const struct stat& status) const {
    // The path alone is not enough. A file renamed over the old one can have the same path and
    // size but has another inode, and a file rewritten in place shows in its modification time,
    // which is compared down to the nanoseconds.
    return path == file && device == status.st_dev && inode == status.st_ino && size == status.st_size &&
           modified.tv_sec == status.st_mtim.tv_sec && modified.tv_nsec == status.st_mtim.tv_nsec;
  }

  // The helper's declaration, or null when the library has none of that name.
  const LLVMStatement* Find(const std::string& name) const;

 private:
  // Mutable, like `made_` and each helper's declaration, because translators share the catalogue
  // as a const object while Find() still adds to it.
  mutable std::mutex made_mutex_;
  mutable std::vector<std::unique_ptr<const LLVMStatement>> made_;  // guarded by made_mutex_
};

namespace {

// Held just long enough to copy or replace the pointer, not while a file is read. Two threads that
// both miss will each read the file, and the later one to finish leaves its catalogue here.
std::mutex library_mutex;
std::shared_ptr<const LibraryCatalogue> library_catalogue;  // guarded by library_mutex

// Builds a declaration from types alone: the parameters stay unnamed and the linkage is
// InvalidLinkage, unlike the External linkage given to a module's own extern prototypes. The
// intrinsics, the device functions and the library helpers are all declared through it.
LLVMStatement Declaration(const std::string& name, const IRType& result,
                          const std::vector<IRType>& parameters) {
  LLVMStatement statement(LLVMStatement::FunctionDeclaration);
  statement.name = name;
  statement.linkage = LLVMStatement::InvalidLinkage;
  statement.convention = LLVMInstruction::DefaultCallingConvention;
  statement.visibility = LLVMStatement::Default;
  statement.operand.type = result;
  for (const IRType& type : parameters) {
    LLVMInstruction::Parameter parameter;
    parameter.type = type;
    statement.parameters.push_back(parameter);
  }
  return statement;
}

}  // namespace

// The statement is made at most once per helper by double-checked locking: an acquire load without
// the lock, then a second look under it. The returned pointer belongs to the catalogue and lasts
// as long as the catalogue does.
const LLVMStatement* LibraryCatalogue::Find(const std::string& name) const {
  const auto found = std::lower_bound(
      functions.begin(), functions.end(), std::string_view(name),
      [this](const Function& function, std::string_view key) { return Name(function) < key; });
  // lower_bound gives the first name not less than the key, which may be a different, later name,
  // so equality has to be tested as well.
  if (found == functions.end() || Name(*found) != name) return nullptr;
  if (const LLVMStatement* made = found->declaration.load(std::memory_order_acquire)) return made;
  const std::lock_guard<std::mutex> lock(made_mutex_);
  // Another thread may have made the statement between the first load and the lock. Relaxed order
  // is enough here because the store is done under the same mutex.
  if (const LLVMStatement* made = found->declaration.load(std::memory_order_relaxed)) return made;
  const auto first = types.begin() + static_cast<std::ptrdiff_t>(found->types);
  // The result type is at `first`, so the parameters start one further on. A helper without
  // parameters gives an empty range.
  const std::vector<IRType> parameters(first + 1, first + 1 + static_cast<std::ptrdiff_t>(found->parameters));
  // Each statement has its own allocation, so growth of the vector moves the owning pointers but
  // not the statements, and addresses handed out earlier stay valid.
  made_.push_back(std::make_unique<const LLVMStatement>(Declaration(std::string(Name(*found)), *first, parameters)));
  // The release store pairs with the acquire load above: a thread that sees the pointer also sees
  // the finished statement.
  found->declaration.store(made_.back().get(), std::memory_order_release);
  return made_.back().get();
}

namespace {

// Tells whether a branch or a switch can jump to `label`, which must be written with its leading
// %. Other opcodes give false.
bool References(const LLVMInstruction& instruction, const std::string& label) {
  if (instruction.opcode == LLVMInstruction::Br) {
    const auto& br = static_cast<const LLVMBr&>(instruction);
    // The false target counts only when there is a condition; for an unconditional branch it has
    // no meaning and is not compared.
    return br.true_target == label || (br.condition.Valid() && br.false_target == label);
  }
  if (instruction.opcode == LLVMInstruction::Switch) {
    const auto& sw = static_cast<const LLVMSwitch&>(instruction);
    if (sw.default_target == label) return true;
    for (const LLVMSwitch::Node& node : sw.targets) {
      if (node.label == label) return true;
    }
  }
  return false;
}

}  // namespace

// Has four outcomes. One lane without dimensions is the plain element, and four lanes without
// dimensions are a vector of 4. One lane with 16 elements is an array of 16. Four lanes with 8
// elements are an array of 8 / 4 = 2 vectors of 4, so `elements` counts scalars, not vectors. The
// enumerator of `vec` is used directly as the lane count.
PTXToLLVMTranslator::Type PTXToLLVMTranslator::ParameterType(DataType type,
                                                            parser::PTXOperand::VectorType vec,
                                                            bool has_dimensions, int elements) {
  Type element = Translate(type);
  const int lanes = static_cast<int>(vec);
  if (lanes == 1 && !has_dimensions) return element;
  if (!has_dimensions) {
    element.category = Type::Vector;
    element.vector = lanes;
    return element;
  }
  Type array = element;
  array.category = Type::Array;
  if (lanes == 1) {
    array.vector = elements;
    return array;
  }
  Type vector_type = element;
  vector_type.category = Type::Vector;
  vector_type.vector = lanes;
  array.vector = elements / lanes;
  // An array of vectors carries its element type as a member; an array of scalars has no member
  // and is described by the data type alone.
  array.members = {vector_type};
  return array;
}

// Gives an empty string when there is no graph or the graph has no blocks; callers test for that
// before comparing labels.
std::string PTXToLLVMTranslator::FirstBlockLabel() const {
  return dfg_ != nullptr && dfg_->begin() != dfg_->end() ? "%" + dfg_->begin()->GetLabel() : "";
}

// The answer comes from two sources: the flag set by NoteBranchToFirstBlock() for statements that
// are no longer kept, and a scan of the statements the kernel still holds.
bool PTXToLLVMTranslator::BranchesToFirstBlock() const {
  if (first_block_targeted_) return true;
  const std::string first_label = FirstBlockLabel();
  if (first_label.empty()) return false;
  for (const LLVMStatement& statement : llvm_kernel_->GetStatements()) {
    if (statement.type == LLVMStatement::Instruction && References(*statement.instruction, first_label)) {
      return true;
    }
  }
  return false;
}

void PTXToLLVMTranslator::NoteBranchToFirstBlock(const LLVMInstruction& instruction) {
  // Statements that become text at once are not there for
  // BranchesToFirstBlock to look at later.
  if (!llvm_kernel_->SettlesAsAppended() || first_block_targeted_ || first_block_label_.empty()) return;
  // Plain assignment cannot lose an earlier hit, since the function has already returned when the
  // flag is set.
  first_block_targeted_ = References(instruction, first_block_label_);
}

// Builds the start of the function from back to front, as each PushFront() lands before the
// previous one. The final order is new line, definition, start of body, stack slots, branch, then
// the translated body. It has to run after the body is translated: slots requested later would
// miss the function, and branches to the first block could not yet be seen.
void PTXToLLVMTranslator::AddKernelPrefix() {
  const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
  const std::string first_label = FirstBlockLabel();

  // The first block becomes the function's entry block unless something
  // stands before it; an entry block may have no predecessors, so a first
  // block that is branched to (a loop at the kernel's start) gets one.
  const bool first_is_target =
      llvm_kernel_prefix_.empty() && uninitialized_array_.empty() && BranchesToFirstBlock();
  if (!llvm_kernel_prefix_.empty() || first_is_target) {
    LLVMBr branch;
    branch.true_target = uninitialized_array_.empty() ? first_label : std::string(kInitializerLabel);
    llvm_kernel_->PushFront(LLVMStatement(branch));
    // Walked in reverse so that the slots keep the order in which they were requested: for a, b
    // the loop pushes b, then a in front of it.
    for (auto it = llvm_kernel_prefix_.rbegin(); it != llvm_kernel_prefix_.rend(); ++it) {
      llvm_kernel_->PushFront(*it);
    }
  }
  llvm_kernel_->PushFront(LLVMStatement(LLVMStatement::BeginFunctionBody));

  LLVMStatement definition(LLVMStatement::FunctionDefinition);
  definition.name = kernel->GetName();
  definition.linkage = LLVMStatement::InvalidLinkage;
  definition.convention = LLVMInstruction::DefaultCallingConvention;
  // A device function is hidden, while a kernel is protected and marked as a kernel.
  if (kernel->IsFunction()) {
    definition.visibility = LLVMStatement::Hidden;
  } else {
    definition.visibility = LLVMStatement::Protected;
    definition.is_kernel = true;
  }
  definition.function_attributes = LLVMInstruction::NoUnwind;
  // Collects the printed types of the results returned in registers, in argument order. Results
  // printed as i32 and i64 give "%struct.i32i64". AddLocalsDeclaration() declares the structure
  // under a name built the same way, so the two must be changed together or the function would
  // return an undeclared type.
  std::string structure_label = "%struct.";
  int register_returns = 0;
  for (const parser::Parameter& argument : kernel->GetArguments()) {
    const Type type = ParameterType(argument.type, argument.vector, !argument.stride_array.empty(),
                                    argument.GetElementsNum());
    if (argument.is_return_argument) {
      // Each return argument overwrites the operand, so a single result keeps its own name and
      // type. With more than one register result the type is replaced by the structure below.
      definition.operand = Operand("%" + argument.name, type);
      if (argument.address_mode == parser::PTXOperand::Register) {
        ++register_returns;
        structure_label += Translate(argument.type).ToString();
      }
      continue;
    }
    LLVMInstruction::Parameter parameter;
    parameter.name = "%" + argument.name;
    parameter.type = type;
    parameter.attribute = LLVMInstruction::NoAlias;
    parameter.alignment = argument.alignment;
    definition.parameters.push_back(parameter);
  }
  if (register_returns > 1) {
    definition.operand.type.category = Type::Structure;
    definition.operand.type.label = structure_label;
    definition.operand.type.members.clear();
  }
  for (const parser::PTXStatement& performance : kernel->GetPerformance()) {
    if (performance.directive == parser::PTXStatement::Maxntid) {
      definition.max_threads =
          std::max({performance.maxntid()[0], performance.maxntid()[1], performance.maxntid()[2]});
    }
  }
  llvm_kernel_->PushFront(definition);
  llvm_kernel_->PushFront(LLVMStatement(LLVMStatement::NewLine));
}

void PTXToLLVMTranslator::AddKernelSuffix() {
  llvm_kernel_->PushBack(LLVMStatement(LLVMStatement::EndFunctionBody));
}

// Makes a stack slot and returns the private pointer to it. The alloca is put in the kernel
// prefix, not at the current position, so it ends up in the entry block and runs once per call
// even when the variable is first needed inside a loop. An empty name gets a temporary register.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::AllocLocalVariable(const parser::PTXStatement& stmt,
                                                                    const std::string& name) {
  // At least the natural alignment, so that accesses of the full width are
  // never misaligned.
  LLVMAlloca slot(1, stmt.AccessAlignment());
  slot.d.name = name.empty() ? GetTempRegister() : name;
  Type pointer(Translate(stmt.type).type, Type::Pointer, 1, LLVMInstruction::Private);
  // A pointer to a scalar is described by its data type alone. Arrays, vectors and types that
  // themselves translate to a vector also need the full pointee type as a member.
  if (stmt.array().vec != parser::PTXOperand::v1 || !stmt.array().stride_array.empty()) {
    pointer.members = {ParameterType(stmt.type, stmt.array().vec, !stmt.array().stride_array.empty(),
                                     stmt.Elements())};
  } else if (Translate(stmt.type).category == Type::Vector) {
    pointer.members = {Translate(stmt.type)};
  }
  slot.d.type = pointer;
  llvm_kernel_prefix_.push_back(LLVMStatement(slot));
  return slot.d;
}

namespace {

// The type of a module- or kernel-scope variable.
IRType VariableType(const IRType& element, const parser::PTXStatement& stmt) {
  const int elements = stmt.Elements();
  if (elements == 1) return element;
  IRType type = element;
  type.category = stmt.array().vec != parser::PTXOperand::v1 ? IRType::Vector : IRType::Array;
  // An extern array is declared with length 0, leaving its extent to the definition: 16 elements
  // of i32 become [0 x i32].
  type.vector = stmt.attribute == parser::PTXStatement::Extern ? 0 : elements;
  return type;
}

// PTX shared memory is the memory of one work-group, which the target calls local. Other
// directives have no space here, so callers filter with IsDeclaredVariable() first.
LLVMInstruction::AddressSpace VariableSpace(parser::PTXStatement::Directive directive) {
  switch (directive) {
    case parser::PTXStatement::Global: return LLVMInstruction::Global;
    case parser::PTXStatement::Shared: return LLVMInstruction::Local;
    case parser::PTXStatement::Const: return LLVMInstruction::Constant;
    default: return LLVMInstruction::InvalidAddrSpace;
  }
}

bool IsDeclaredVariable(parser::PTXStatement::Directive directive) {
  return directive == parser::PTXStatement::Const || directive == parser::PTXStatement::Global ||
         directive == parser::PTXStatement::Shared;
}

}  // namespace

// Turns the module's const, global and shared variables into declarations in `global_variables_`.
// Initializers may hold plain values as well as addresses of other variables or of functions, and
// for an address the text of the pointer type is worked out here too.
void PTXToLLVMTranslator::AddGlobalsDeclaration() {
  PTX_LOG_DEBUG("Translating Globals...");
  const auto& globals = module_.GetGlobals();
  const auto& prototypes = module_.GetPrototypes();
  for (const auto& [name, stmt] : globals) {
    if (!IsDeclaredVariable(stmt.directive)) continue;
    PTX_LOG_DEBUG(" translating '" << stmt.ToString() << "'");
    LLVMStatement variable(LLVMStatement::VariableDeclaration);
    variable.name = stmt.name;
    if (stmt.attribute == parser::PTXStatement::Extern) variable.linkage = LLVMStatement::External;
    variable.visibility =
        stmt.directive == parser::PTXStatement::Shared ? LLVMStatement::Hidden : LLVMStatement::Protected;
    variable.address_space = VariableSpace(stmt.directive);
    variable.operand.type = VariableType(Translate(stmt.type), stmt);
    variable.alignment = stmt.alignment;
    // Shared variables are left without initializers, since work-group memory does not exist until
    // a group starts running.
    if (stmt.directive == parser::PTXStatement::Global || stmt.directive == parser::PTXStatement::Const) {
      for (const parser::PTXStatement::Symbol& symbol : stmt.array().symbol_array) {
        LLVMStatement::Symbol entry(symbol.name, LLVMInstruction::Generic, symbol.has_generic);
        // Looked up among the parsed globals rather than the translated ones, so a variable can
        // refer to one that this loop has not reached yet.
        const auto target = globals.find(symbol.name);
        if (target != globals.end() && IsDeclaredVariable(target->second.directive)) {
          const parser::PTXStatement& referenced = target->second;
          if (referenced.directive == parser::PTXStatement::Global) entry.addr_space = LLVMInstruction::Global;
          if (referenced.directive == parser::PTXStatement::Const) entry.addr_space = LLVMInstruction::Constant;
          const IRType pointee = VariableType(Translate(referenced.type), referenced);
          IRType pointer(pointee.type, IRType::Pointer, 1, VariableSpace(referenced.directive));
          // The member is needed only for an array or vector pointee; a pointer to a scalar is
          // fully described by its data type.
          if (pointee.category != IRType::Element) pointer.members = {pointee};
          entry.pointer_type = pointer.ToString();
        } else {
          const auto prototype = prototypes.find(symbol.name);
          if (prototype != prototypes.end()) {
            IRType function(LLVMInstruction::InvalidDataType, IRType::Function, 1,
                            LLVMInstruction::InvalidAddrSpace);
            const auto& result = prototype->second.ret_args_array;
            // A function type lists its result first and then its parameters, so an absent result
            // must still take the first place, as a default type. Without it the first parameter
            // would be read as the result.
            function.members.push_back(result.empty() ? IRType() : Translate(result.front().type));
            for (const parser::Parameter& argument : prototype->second.args_array) {
              function.members.push_back(ParameterType(argument.type, argument.vector,
                                                       !argument.stride_array.empty(),
                                                       argument.GetElementsNum()));
            }
            entry.pointer_type = function.ToString();
          }
        }
        variable.symbols.emplace(symbol.offset, entry);
      }
      for (const parser::PTXStatement::Data& value : stmt.array().value_array) {
        // The 64 bits are carried over unchanged and only the signedness differs: a value with all
        // bits set becomes -1.
        variable.initializer.push_back(static_cast<int64_t>(value.u64));
      }
    }
    PTX_LOG_DEBUG("  adding LLVM statement '" << variable.ToString() << "'");
    global_variables_.emplace(variable.name, variable);
  }
}

// Adds what one kernel needs at module scope: the structure type for a kernel with several
// register results, and the kernel's own const, global and shared variables, which LLVM cannot
// declare inside a function body.
void PTXToLLVMTranslator::AddLocalsDeclaration() {
  PTX_LOG_DEBUG("Translating locals...");
  const parser::PTXKernel* kernel = llvm_kernel_->GetPtxKernel();
  std::string structure_name = "%struct.";
  std::vector<Type> members;
  for (const parser::Parameter& argument : kernel->GetArguments()) {
    if (argument.is_return_argument && argument.address_mode == parser::PTXOperand::Register) {
      members.push_back(Translate(argument.type));
      structure_name += members.back().ToString();
    }
  }
  // With one result or none the function returns a plain type or nothing, so no structure is
  // declared. AddKernelPrefix() uses the same limit.
  if (members.size() > 1) {
    LLVMStatement structure(LLVMStatement::TypeDeclaration);
    structure.name = structure_name;
    structure.operand.type = Type(LLVMInstruction::InvalidDataType, Type::Structure, 1,
                                  LLVMInstruction::InvalidAddrSpace);
    structure.operand.type.members = members;
    PTX_LOG_DEBUG("  adding LLVM statement'" << structure.ToString() << "'");
    global_variables_.emplace(structure.name, structure);
  }
  for (const auto& [name, stmt] : kernel->GetLocals()) {
    if (!IsDeclaredVariable(stmt.directive)) continue;
    PTX_LOG_DEBUG(" translating '" << stmt.ToString() << "'");
    LLVMStatement variable(LLVMStatement::VariableDeclaration);
    variable.name = stmt.name;
    // Unlike module-scope variables, these are internal, so they cannot be referred to from
    // another module.
    variable.linkage = LLVMStatement::Internal;
    variable.visibility = LLVMStatement::Default;
    variable.address_space = VariableSpace(stmt.directive);
    variable.constant = stmt.directive == parser::PTXStatement::Const;
    variable.operand.type = VariableType(Translate(stmt.type), stmt);
    variable.alignment = stmt.alignment;
    if (stmt.directive != parser::PTXStatement::Shared) {
      for (const parser::PTXStatement::Data& value : stmt.array().value_array) {
        variable.initializer.push_back(static_cast<int64_t>(value.u64));
      }
    }
    PTX_LOG_DEBUG("  adding LLVM statement '" << variable.ToString() << "'");
    global_variables_.emplace(variable.name, variable);
  }
}

// Takes only the prototypes marked extern. The result type comes from the first return argument,
// and an argument of more than one element is passed as an array, so 16 elements of i8 become [16
// x i8].
const LLVMStatementMap& PTXToLLVMTranslator::GetGlobalDeclFunctions() {
  for (const auto& [name, prototype] : module_.GetPrototypes()) {
    if (prototype.linking_directive != parser::PTXKernel::Prototype::Extern) continue;
    LLVMStatement declaration(LLVMStatement::FunctionDeclaration);
    declaration.name = name;
    declaration.linkage = LLVMStatement::External;
    declaration.convention = LLVMInstruction::DefaultCallingConvention;
    declaration.visibility = LLVMStatement::Default;
    if (!prototype.ret_args_array.empty()) {
      const parser::Parameter& result = prototype.ret_args_array.front();
      declaration.operand = Operand("%" + result.name, Translate(result.type));
    }
    for (const parser::Parameter& argument : prototype.args_array) {
      Type type = Translate(argument.type);
      if (argument.GetElementsNum() > 1) {
        type.category = Type::Array;
        type.vector = argument.GetElementsNum();
      }
      LLVMInstruction::Parameter parameter;
      parameter.name = "%" + argument.name;
      parameter.type = type;
      declaration.parameters.push_back(parameter);
    }
    glb_decl_functions_.emplace(name, declaration);
  }
  return glb_decl_functions_;
}

void PTXToLLVMTranslator::AddFunctionDecl(const std::string& name) {
  // Within a kernel the declarations looked in do not change, so a name
  // found once is found again and is already in use.
  if (decl_added_.count(name) != 0) return;
  const LLVMStatement* declaration = GetFunctionDecl(name);
  if (declaration == nullptr) PTX_FAIL("Missing function declaration: " << name);
  // The statement is copied, so the table of used functions does not depend on the lifetime of the
  // library catalogue.
  decl_used_functions_.try_emplace(name, *declaration);
  // Recorded last, so a name whose lookup failed is not remembered as declared.
  decl_added_.insert(name);
}

// Declares a callee from the call itself, for functions that have no prepared declaration. If the
// name is already in use, the existing declaration stands and the call's types are not compared
// with it.
void PTXToLLVMTranslator::AddFuncDeclaration(const LLVMCall& call) {
  PTX_ASSERT_MSG(!call.name.empty(), "The function name cannot be empty");
  // A call names its target with a leading sigil, as in "@f", while the table is keyed by the bare
  // name "f".
  const std::string key = call.name.substr(1);
  const auto found = decl_used_functions_.find(key);
  if (found != decl_used_functions_.end()) {
    PTX_LOG_DEBUG("    Found function declaration: " << found->second.ToString());
    return;
  }
  LLVMStatement declaration(LLVMStatement::FunctionDeclaration);
  declaration.name = key;
  declaration.linkage = LLVMStatement::InvalidLinkage;
  declaration.convention = LLVMInstruction::DefaultCallingConvention;
  declaration.visibility = LLVMStatement::Default;
  declaration.operand = call.d;
  declaration.parameters = call.parameters;
  // A declaration carries types only, so the names and constant marks of this call's actual
  // arguments are dropped.
  for (LLVMInstruction::Parameter& parameter : declaration.parameters) {
    parameter.name.clear();
    parameter.constant = false;
  }
  PTX_LOG_DEBUG("    Add function declaration: " << declaration.ToString());
  decl_used_functions_.emplace(key, std::move(declaration));
}

// The predeclared functions are searched before the library, so they win when both have the name.
// The result points into one of those tables and is null when neither has it.
const LLVMStatement* PTXToLLVMTranslator::GetFunctionDecl(const std::string& name) const {
  const auto found = pre_decl_functions_.find(name);
  if (found != pre_decl_functions_.end()) return &found->second;
  return library_ == nullptr ? nullptr : library_->Find(name);
}

void PTXToLLVMTranslator::AddFuncsDeclaration() {
  AddLLVMIntrinsics();
  AddDeviceLibrarys();
  AddUtilityFunctions();
}

void PTXToLLVMTranslator::AddLLVMIntrinsics() {
  using L = LLVMInstruction;
  struct Entry {
    const char* name;
    L::DataType type;
    // The number of parameters, each of the same type as the result: llvm.fma.f32 with 3 takes
    // three floats and returns one, and llvm.readcyclecounter with 0 takes nothing.
    int parameters;
  };
  static constexpr Entry kIntrinsics[] = {
      {"llvm.ctpop.i8", L::I8, 1},       {"llvm.ctpop.i16", L::I16, 1},
      {"llvm.ctpop.i32", L::I32, 1},     {"llvm.ctpop.i64", L::I64, 1},
      {"llvm.readcyclecounter", L::I64, 0},
      {"llvm.sqrt.f32", L::F32, 1},      {"llvm.sqrt.f64", L::F64, 1},
      {"llvm.cos.f32", L::F32, 1},       {"llvm.sin.f32", L::F32, 1},
      {"llvm.log.f32", L::F32, 1},       {"llvm.log2.f32", L::F32, 1},
      {"llvm.exp.f32", L::F32, 1},       {"llvm.exp2.f32", L::F32, 1},
      {"llvm.pow.f32", L::F32, 2},
      {"llvm.bitreverse.i32", L::I32, 1}, {"llvm.bitreverse.i64", L::I64, 1},
      {"llvm.fma.f32", L::F32, 3},       {"llvm.fma.f64", L::F64, 3},
      {"llvm.trunc.f32", L::F32, 1},     {"llvm.trunc.f64", L::F64, 1},
      {"llvm.nearbyint.f32", L::F32, 1}, {"llvm.nearbyint.f64", L::F64, 1},
      {"llvm.ceil.f32", L::F32, 1},      {"llvm.ceil.f64", L::F64, 1},
  };
  for (const Entry& entry : kIntrinsics) {
    pre_decl_functions_.emplace(
        entry.name, Declaration(entry.name, Scalar(entry.type),
                                std::vector<IRType>(static_cast<std::size_t>(entry.parameters), Scalar(entry.type))));
  }
  // Counting leading zeros takes a second operand, whether a zero input
  // gives poison; a declaration without it does not match the intrinsic.
  for (const auto& [name, type] : {std::pair{"llvm.ctlz.i8", L::I8}, std::pair{"llvm.ctlz.i16", L::I16},
                                   std::pair{"llvm.ctlz.i32", L::I32}, std::pair{"llvm.ctlz.i64", L::I64}}) {
    pre_decl_functions_.emplace(name, Declaration(name, Scalar(type), {Scalar(type), Scalar(L::I1)}));
  }
}

void PTXToLLVMTranslator::AddDeviceLibrarys() {
  using L = LLVMInstruction;
  // These take the dimension as an i32 and return an i64, so code that wants a 32-bit PTX register
  // value has to narrow the result.
  for (const char* name : {"__ockl_get_local_id", "__ockl_get_local_size", "__ockl_get_group_id",
                           "__ockl_get_num_groups"}) {
    pre_decl_functions_.emplace(name, Declaration(name, Scalar(L::I64), {Scalar(L::I32)}));
  }
  pre_decl_functions_.emplace("__ockl_get_local_linear_id",
                              Declaration("__ockl_get_local_linear_id", Scalar(L::I64), {}));
  for (const char* name : {"llvm.amdgcn.s.barrier", "llvm.amdgcn.wave.barrier"}) {
    pre_decl_functions_.emplace(name, Declaration(name, IRType(), {}));
  }
}

// Points `library_` at the helper declarations for the current architecture. A catalogue that
// still matches the file is reused; otherwise the bitcode is read, filtered and sorted into a new
// one, which is then shared. A missing or unreadable file throws.
void PTXToLLVMTranslator::AddUtilityFunctions() {
  PTX_ASSERT_MSG(!arch_name_.empty(), "Invalid architecture !");
  const char* directory = std::getenv("QXPTXAS_LIB_PATH");
  // A variable that is set but empty counts as unset. With an `arch_name_` of gfx90a and no
  // variable, the path becomes /opt/qxhal/bitcode/qxptxas-device-gfx90a.bc.
  std::string path = directory != nullptr && directory[0] != '\0' ? directory : kDefaultLibraryDirectory;
  path += "/qxptxas-device-" + arch_name_ + ".bc";
  if (access(path.c_str(), F_OK) != 0) {
    TRANSLATOR_THROW("qxptxas device library is not found for " << arch_name_);
  }

  struct stat status = {};
  // Taken before the file is read. If the file is replaced in between, the new contents are
  // remembered under the old identity, which the next check does not match, so the file is read
  // again. If stat() fails, the file is still read but the result is not shared.
  const bool identified = stat(path.c_str(), &status) == 0;
  if (identified) {
    std::shared_ptr<const LibraryCatalogue> known;
    {
      const std::lock_guard<std::mutex> lock(library_mutex);
      // The copy keeps the catalogue alive for the comparison outside the lock, even if another
      // thread replaces the shared one meanwhile.
      known = library_catalogue;
    }
    if (known != nullptr && known->Describes(path, status)) {
      library_ = std::move(known);
      return;
    }
  }

  auto buffer = llvm::MemoryBuffer::getFile(path, /*IsText=*/false, /*RequiresNullTerminator=*/true,
                                            /*IsVolatile=*/false);
  if (!buffer) TRANSLATOR_THROW("Open '" << path << "' failed: " << buffer.getError().message());

  // Only the functions' names and types are needed.  They are read straight
  // from the module's records; a file in a form that scan does not read is
  // loaded as a lazy module instead (bodies left unread; the module refers
  // to the buffer while it lives).
  llvm::LLVMContext context;
#if LLVM_VERSION_MAJOR >= 15
  // Pointer arguments are declared with their element types.
  context.setOpaquePointers(false);
#endif
  std::optional<std::vector<LibraryFunction>> functions =
      ScanBitcodeFunctions((*buffer)->getMemBufferRef(), context);
  // Declared before `library` so that it is destroyed after it: a module must not outlive its
  // context.
  std::optional<llvm::LLVMContext> lazy_context;
  std::unique_ptr<llvm::Module> library;
  if (!functions) {
    lazy_context.emplace();
#if LLVM_VERSION_MAJOR >= 15
    lazy_context->setOpaquePointers(false);
#endif
    auto parsed = llvm::getLazyBitcodeModule((*buffer)->getMemBufferRef(), *lazy_context);
    if (!parsed) {
      // toString() also consumes the error; LLVM treats an error that is dropped unhandled as a
      // programming mistake and may abort.
      const std::string error = llvm::toString(parsed.takeError());
      TRANSLATOR_THROW("Parse '" << path << "' failed: " << error);
    }
    library = std::move(*parsed);
    functions.emplace();
    for (llvm::Function& function : *library) {
      // The name and the type point into the module and its context, which is why both live until
      // the catalogue has been filled.
      functions->push_back({function.getName(), function.getFunctionType()});
    }
  }
  std::vector<LibraryFunction> helpers;
  for (const LibraryFunction& function : *functions) {
    if (function.name.startswith(kLibraryPrefix)) helpers.push_back(function);
  }
  // A repeated name keeps its first declaration.
  const auto by_name = [](const LibraryFunction& a, const LibraryFunction& b) { return a.name < b.name; };
  // The stable sort keeps equal names in file order, and unique() then keeps the first of each
  // run. The resulting order is also the one the binary search in Find() relies on.
  std::stable_sort(helpers.begin(), helpers.end(), by_name);
  helpers.erase(std::unique(helpers.begin(), helpers.end(),
                            [](const LibraryFunction& a, const LibraryFunction& b) { return a.name == b.name; }),
                helpers.end());
  auto catalogue = std::make_shared<LibraryCatalogue>();
  std::size_t name_bytes = 0;
  std::size_t type_count = 0;
  for (const LibraryFunction& helper : helpers) {
    name_bytes += helper.name.size();
    // One place for the result and one for each parameter, so a helper with 3 parameters takes 4.
    type_count += 1 + helper.type->getNumParams();
  }
  catalogue->names.reserve(name_bytes);
  catalogue->types.reserve(type_count);
  // Created at its full size because the atomic member makes an entry neither copyable nor
  // movable, so the vector could not grow by push_back().
  catalogue->functions = std::vector<LibraryCatalogue::Function>(helpers.size());
  for (std::size_t i = 0; i < helpers.size(); ++i) {
    LibraryCatalogue::Function& function = catalogue->functions[i];
    // Each offset is the pool's size before the entry's data is appended. Two helpers with names
    // of 9 and 12 characters and with 2 and 0 parameters get name offsets 0 and 9 and type offsets
    // 0 and 3.
    function.name = catalogue->names.size();
    function.name_size = helpers[i].name.size();
    catalogue->names.append(helpers[i].name.data(), helpers[i].name.size());
    function.types = catalogue->types.size();
    function.parameters = helpers[i].type->getNumParams();
    // The types are translated now because the LLVM types belong to a context that is destroyed on
    // return, while the catalogue lives on.
    catalogue->types.push_back(Translate(helpers[i].type->getReturnType()));
    // No result keeps the declaration's default type.
    if (catalogue->types.back().type == LLVMInstruction::InvalidDataType) catalogue->types.back() = IRType();
    for (llvm::Type* argument : helpers[i].type->params()) catalogue->types.push_back(Translate(argument));
  }
  library_ = catalogue;
  if (identified) {
    // The identity is completed before the catalogue is published, since other threads read these
    // fields without a lock once they hold the pointer.
    catalogue->path = path;
    catalogue->device = status.st_dev;
    catalogue->inode = status.st_ino;
    catalogue->size = status.st_size;
    catalogue->modified = status.st_mtim;
    const std::lock_guard<std::mutex> lock(library_mutex);
    // Translators that still use the previous catalogue keep it alive through their own shared
    // pointers.
    library_catalogue = std::move(catalogue);
  }
}

}  // namespace translator
