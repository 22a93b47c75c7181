// PTX modules: parsing, guard rewriting and splitting the statement list
// into kernels, prototypes, globals and textures.
#include "qxptxas/src/parser/module.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_parser.h"
#include "qxptxas/src/utils.h"

namespace parser {

namespace {

// A directive with none of the four linking attributes falls to the default and counts as internal
// and hidden to other modules.
PTXKernel::Prototype::LinkingDirective Linking(PTXStatement::Attribute attribute) {
  using P = PTXKernel::Prototype;
  switch (attribute) {
    case PTXStatement::Visible: return P::Visible;
    case PTXStatement::Extern: return P::Extern;
    case PTXStatement::Weak: return P::Weak;
    case PTXStatement::Common: return P::Common;
    default: return P::InternalHidden;
  }
}

// A .callprototype gives types but no parameter names, so a stand-alone declaration named "_" is
// built for each type. Exactly one of the two role flags is set: is_return false makes an
// argument, true a return value.
Parameter TypeOnlyParameter(PTXOperand::DataType type, bool is_return) {
  PTXStatement declaration(PTXStatement::Param);
  declaration.type = type;
  declaration.name = "_";
  declaration.address_mode = PTXOperand::Address;
  return Parameter(declaration, !is_return, is_return);
}

}  // namespace

Module::Module(WaveMode wave_mode)
    : wave_mode_(wave_mode), address_size_(0), is_loaded_(false) {}

Module::~Module() { Unload(); }

// Brings the module back to its freshly constructed state, apart from wave_mode_. It runs before
// every parse as well as after a failed load, so a parse that throws leaves an empty module rather
// than the previous one.
void Module::Unload() {
  // The kernels refer to the statements, so they go first.
  kernel_array_.clear();
  prototype_map_.clear();
  stmt_array_.clear();
  texture_map_.clear();
  global_map_.clear();
  target_ = PTXStatement();
  version_ = PTXStatement();
  address_size_ = 0;
  is_loaded_ = false;
}

void Module::LoadText(const std::string& text) {
  Unload();
  PTXParser parser(wave_mode_);
  parser.ParseText(text);
  // Read in a statement of its own, before the list leaves the parser: arguments of a single call
  // would be evaluated in an unspecified order.
  const bool guarded = parser.HasGuardedInstructions();
  Load(parser.GetStatements(), guarded);
}

void Module::LoadFile(const std::string& path) {
  Unload();
  PTXParser parser(wave_mode_);
  parser.ParseFile(path);
  const bool guarded = parser.HasGuardedInstructions();
  Load(parser.GetStatements(), guarded);
}

// The order of the steps matters. Kernels hold pointers into stmt_array_, so the guard rewriting,
// which moves and resizes the list, must be finished before they are extracted. is_loaded_ is set
// last; if a step throws, everything is unloaded and the exception goes on to the caller.
void Module::Load(StatementArray&& statements, bool guarded) {
  try {
    stmt_array_ = std::move(statements);
    if (guarded) TransformGuard();
    ExtractPTXKernels();
    const std::string reason = CheckValidPTXKernels();
    PTX_ASSERT_MSG(reason.empty(), reason);
    is_loaded_ = true;
  } catch (...) {
    Unload();
    throw;
  }
}

const Module::PrototypeMap& Module::GetPrototypes() const {
  PTX_ASSERT(IsLoaded());
  return prototype_map_;
}

const Module::VariableMap& Module::GetGlobals() const {
  PTX_ASSERT(IsLoaded());
  return global_map_;
}

// Prints the list as it stands after loading, so guarded instructions appear in their rewritten
// branch-and-label form.
void Module::Write(std::ostream& out) const {
  for (const PTXStatement& statement : stmt_array_) out << statement.ToString() << "\n";
}

void Module::AddPrototype(const std::string& name, const PTXKernel::Prototype& prototype) {
  prototype_map_[name] = prototype;
}

void Module::TransformGuard() {
  // "@p instr" becomes "@!p bra skip; instr; skip:" so that, of the
  // instructions the translator sees, only branches carry a guard.  The list
  // is rewritten in place: instructions that never run are dropped moving
  // forward, then the list grows once and the rewrites fill it from the back.
  auto guarded = [](const PTXStatement& statement) {
    // Branches are left out because they may keep their guard, and PT because it marks an
    // instruction that runs unconditionally.
    return statement.directive == PTXStatement::Instruction &&
           statement.instruction.opcode != PTXInstruction::Bra &&
           statement.instruction.pg.condition != PTXOperand::PT;
  };
  if (std::none_of(stmt_array_.begin(), stmt_array_.end(), guarded)) return;
  std::set<std::string> labels;
  // Labels are gathered from the whole module, bodies included, so a generated name cannot clash
  // with one in the source. If the source already has $Lguard_0, the first rewrite gets $Lguard_1.
  for (const PTXStatement& statement : stmt_array_) {
    if (statement.directive == PTXStatement::Label) labels.insert(statement.name);
  }
  int counter = 0;
  auto fresh_label = [&]() {
    std::string name;
    do {
      name = "$Lguard_" + std::to_string(counter++);
    } while (labels.count(name) != 0);
    labels.insert(name);
    return name;
  };
  std::vector<std::string> skips;  // the label of each rewrite, in order
  std::size_t kept = 0;
  for (std::size_t i = 0; i < stmt_array_.size(); ++i) {
    PTXStatement& statement = stmt_array_[i];
    if (guarded(statement)) {
      if (statement.instruction.pg.condition == PTXOperand::nPT) continue;  // never executed
      skips.push_back(fresh_label());
    }
    // Skipped while nothing has been dropped yet, since source and destination would be the same
    // element.
    if (kept != i) stmt_array_[kept] = std::move(statement);
    ++kept;
  }
  stmt_array_.erase(stmt_array_.begin() + static_cast<std::ptrdiff_t>(kept), stmt_array_.end());
  // Every guarded instruction was one that never runs, and dropping them was all there was to do.
  if (skips.empty()) return;

  const std::size_t count = stmt_array_.size();
  // Each rewrite adds a branch and a label. For A, @p B, C the count goes from 3 to 5: C moves to
  // 4, the label goes to 3, B to 2, the branch to 1, and A stays at 0.
  stmt_array_.resize(count + 2 * skips.size());
  std::size_t out = stmt_array_.size();
  std::size_t rewrite = skips.size();
  // At the top of each round out equals i + 1 + 2 * rewrite, so writes never reach an element that
  // is still to be read. Labels are taken from the back of skips to match the backward walk.
  for (std::size_t i = count; i-- > 0;) {
    PTXStatement& statement = stmt_array_[i];
    if (!guarded(statement)) {
      if (--out != i) stmt_array_[out] = std::move(statement);
      continue;
    }
    const std::string& skip = skips[--rewrite];
    PTXInstruction& instruction = statement.instruction;
    const PTXOperand::PredicateCondition guard = instruction.pg.condition;
    PTXStatement branch(PTXStatement::Instruction);
    branch.line = statement.line;
    branch.column = statement.column;
    PTXInstruction& bra = branch.instruction;
    bra.opcode = PTXInstruction::Bra;
    bra.pg = instruction.pg;
    bra.pg.condition = guard == PTXOperand::Pred ? PTXOperand::InvPred : PTXOperand::Pred;
    bra.a = PTXOperand(skip);
    bra.line = instruction.line;
    bra.column = instruction.column;
    bra.file_name = instruction.file_name;
    // The guard now lives on the branch, so the instruction itself becomes unconditional. This
    // must follow the copy into bra.pg.
    instruction.pg = PTXOperand(PTXOperand::PT);
    PTXStatement label(PTXStatement::Label);
    label.name = skip;
    label.line = statement.line;
    label.column = statement.column;
    // The three land at or above i: every rewrite at or before i adds two.
    stmt_array_[--out] = std::move(label);
    stmt_array_[--out] = std::move(statement);
    stmt_array_[--out] = std::move(branch);
  }
}

// One pass over the top level of the list. Headers and bodies are jumped over as a whole, so
// variables declared inside a kernel do not enter the module's maps. The kernels made here keep
// pointers to elements of stmt_array_, which must not be resized or reordered while they live.
void Module::ExtractPTXKernels() {
  const std::size_t count = stmt_array_.size();
  std::size_t i = 0;
  while (i < count) {
    const PTXStatement& statement = stmt_array_[i];
    switch (statement.directive) {
      case PTXStatement::Version:
        version_ = statement;
        break;
      case PTXStatement::Target:
        target_ = statement;
        break;
      case PTXStatement::AddressSize:
        address_size_ = statement.address_size();
        break;
      case PTXStatement::Const:
      case PTXStatement::Global:
      case PTXStatement::Shared:
      case PTXStatement::Local:
        global_map_.emplace(statement.name, statement);
        break;
      case PTXStatement::Texref:
      case PTXStatement::Samplerref:
      case PTXStatement::Surfref:
        texture_map_.emplace(statement.name, statement);
        break;
      default:
        break;
    }
    if (statement.directive != PTXStatement::Entry && statement.directive != PTXStatement::Func) {
      ++i;
      continue;
    }
    // A kernel or function: its header up to the end of the declaration or
    // the opening brace of its body.
    const bool is_function = statement.directive == PTXStatement::Func;
    PTXKernel::Prototype prototype;
    prototype.call_type = is_function ? PTXKernel::Prototype::Func : PTXKernel::Prototype::Entry;
    prototype.linking_directive = Linking(statement.attribute);
    // An entry carries its name on its own directive; a function's name arrives later in the
    // header as a FunctionName statement.
    std::string name = is_function ? "" : statement.name;
    PTXKernel::StatementPointerArray header;
    std::size_t j = i;
    // Starts at i, so the header list includes the .entry or .func directive itself.
    for (; j < count; ++j) {
      const PTXStatement& part = stmt_array_[j];
      if (part.directive == PTXStatement::StartScope || part.directive == PTXStatement::EndFuncDec) {
        break;
      }
      if (part.directive == PTXStatement::FunctionName) name = part.name;
      if (part.directive == PTXStatement::Param || part.directive == PTXStatement::Reg) {
        if (part.in_return_list) prototype.ret_args_array.emplace_back(part, false, true);
        if (part.in_parameter_list) prototype.args_array.emplace_back(part, true, false);
      }
      header.push_back(&part);
    }
    prototype.identifier = name;
    // Assigns over an existing entry, so a definition that follows its forward declaration
    // supplies the final prototype.
    AddPrototype(name, prototype);
    // A bare declaration yields a prototype but no kernel. The same path ends the loop when the
    // list runs out inside a header.
    if (j >= count || stmt_array_[j].directive == PTXStatement::EndFuncDec) {
      i = j + 1;
      continue;
    }
    // The body, from its opening brace to the matching closing one.  One
    // pass reads the statements; the list is then made once at its size,
    // where a big kernel's list grown by doubling would take twice its
    // memory fresh.
    int depth = 0;
    std::size_t end = j;
    for (; end < count; ++end) {
      const PTXStatement& part = stmt_array_[end];
      if (part.directive == PTXStatement::StartScope) ++depth;
      // The depth drops only at a closing brace. For "{ { } }" it goes 1, 2, 1, 0, and the scan
      // stops at the last brace.
      if (part.directive == PTXStatement::EndScope && --depth == 0) break;
      if (part.directive == PTXStatement::FunctionPrototype) {
        PTXKernel::Prototype called;
        called.identifier = part.name;
        called.call_type = PTXKernel::Prototype::Func;
        called.performance_tuning = part.performance_tuning;
        for (PTXOperand::DataType type : part.ret_type_array()) {
          called.ret_args_array.push_back(TypeOnlyParameter(type, true));
        }
        for (PTXOperand::DataType type : part.arg_type_array()) {
          called.args_array.push_back(TypeOnlyParameter(type, false));
        }
        // Unlike AddPrototype, emplace keeps an entry that already has this name.
        prototype_map_.emplace(part.name, called);
      }
    }
    // Holds the opening brace as its first element but not the closing one.
    PTXKernel::StatementPointerArray body(end - j);
    for (std::size_t k = j; k < end; ++k) body[k - j] = &stmt_array_[k];
    // The id is the kernel's index in kernel_array_; declarations without a body use up no id.
    kernel_array_.push_back(std::make_unique<PTXKernel>(static_cast<int>(kernel_array_.size()), name,
                                                        is_function, this, header, std::move(body)));
    i = end + 1;
  }
}

// Returns an empty string when all names differ, else a message for the first repeat. Entries and
// functions share one set of names, and declarations without a body do not count.
std::string Module::CheckValidPTXKernels() {
  std::set<std::string> names;
  for (const std::unique_ptr<PTXKernel>& kernel : kernel_array_) {
    if (!names.insert(kernel->GetName()).second) {
      return "The kernel " + kernel->GetName() + " is defined twice";
    }
  }
  return "";
}

}  // namespace parser
