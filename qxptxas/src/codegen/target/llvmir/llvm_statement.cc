// LLVM IR text of module-level statements: define and declare headers,
// global variables with their initializers, type declarations, labels.
#include "qxptxas/src/codegen/target/llvmir/llvm_statement.h"

#include <cstring>
#include <utility>

#include "qxptxas/src/codegen/target/llvmir/ir_writer.h"

namespace translator {

namespace {

using IRType = LLVMInstruction::Type;
using Operand = LLVMInstruction::Operand;

// Turns one statement object into its LLVM IR text, with `type` deciding which of the other fields
// are read. ToString builds the text as a string, using FunctionHeader for define and declare
// lines and VariableText for globals. AppendTo writes instructions and comments straight to the
// writer and falls back on ToString for the other types. Neither adds the indent or the line end,
// which LLVMKernel::AppendLine supplies. The name tables here are indexed by enum value, so their
// order must follow Linkage and Visibility.
constexpr const char* kLinkageNames[] = {
    "private", "internal",     "available_externally", "linkonce", "weak",
    "common",  "appending",    "extern_weak",          "linkonce_odr", "weak_odr",
    "external", "private",     "",                     "dllimport", "dllexport",
};
constexpr const char* kVisibilityNames[] = {"default", "hidden", "protected"};

// One initializer element, held as 8 raw bytes, in its data type.
std::string RawElement(LLVMInstruction::DataType type, int64_t raw) {
  Operand literal;
  literal.constant = true;
  literal.type = IRType(type, IRType::Element, 1, LLVMInstruction::InvalidAddrSpace);
  literal.i64 = raw;
  // The float's bits lie in the first four bytes of `raw` and are copied, not converted: on a
  // little-endian host 0x3F800000 gives 1.0, where a cast would give 1065353216.0.
  if (type == LLVMInstruction::F32) {
    float f = 0;
    std::memcpy(&f, &raw, sizeof(f));
    literal.f32 = f;
  }
  return literal.ToString();
}

// Function types count as pointers here, so parameters of such a type also get their attribute and
// alignment written.
bool IsPointerType(const IRType& type) {
  return type.category == IRType::Pointer || type.category == IRType::Function;
}

}  // namespace

// Text given with a type other than Comment is dropped. A label's text comes in through the
// constructor that takes only the label.
LLVMStatement::LLVMStatement(Type type, const std::string& text) : type(type) {
  if (type == Comment) this->text = text;
}

LLVMStatement::LLVMStatement(Type type, std::string&& text) : type(type) {
  if (type == Comment) this->text = std::move(text);
}

// The statement owns a clone, so the caller's instruction may change or go away afterwards.
LLVMStatement::LLVMStatement(const LLVMInstruction& instruction)
    : instruction(instruction.Clone(true)), type(Instruction) {}

LLVMStatement::LLVMStatement(std::unique_ptr<LLVMInstruction> instruction)
    : instruction(std::move(instruction)), type(Instruction) {}

LLVMStatement::LLVMStatement(const std::string& label) : type(Label), text(label) {}

// Written out because the unique_ptr member cannot be copied and the instruction has to be cloned.
// A field added to the class must be added to this list too, or copies silently get its default
// value.
LLVMStatement::LLVMStatement(const LLVMStatement& other)
    : instruction(other.instruction ? other.instruction->Clone(true) : nullptr),
      type(other.type),
      name(other.name),
      linkage(other.linkage),
      convention(other.convention),
      visibility(other.visibility),
      is_kernel(other.is_kernel),
      operand(other.operand),
      function_attributes(other.function_attributes),
      alignment(other.alignment),
      parameters(other.parameters),
      address_space(other.address_space),
      constant(other.constant),
      max_threads(other.max_threads),
      initializer(other.initializer),
      symbols(other.symbols),
      text(other.text) {}

LLVMStatement& LLVMStatement::operator=(const LLVMStatement& other) {
  if (this != &other) {
    // The copy is finished before this object is touched, so an exception while copying leaves it
    // unchanged. The move that follows is noexcept.
    LLVMStatement copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string LLVMStatement::ToString(Linkage linkage) {
  // InvalidLinkage lies just past the table and gives an empty string, as does ExternallyVisible.
  // LinkerPrivate prints as "private".
  return linkage < InvalidLinkage ? kLinkageNames[linkage] : "";
}

std::string LLVMStatement::ToString(Visibility visibility) {
  return visibility < InvalidVisibility ? kVisibilityNames[visibility] : "";
}

std::string LLVMStatement::FunctionHeader(bool definition) const {
  std::string out = definition ? "define" : "declare";
  const std::string linkage_text = ToString(linkage);
  // Local linkage admits only the default visibility, which needs no keyword.
  const bool local = linkage == Private || linkage == Internal || linkage == LinkerPrivate;
  if (!linkage_text.empty()) out += " " + linkage_text;
  if (!local && visibility != Default && visibility != InvalidVisibility) {
    out += " " + ToString(visibility);
  }
  // For a kernel the `convention` field is ignored.
  if (is_kernel) {
    out += " amdgpu_kernel";
  } else {
    const std::string cc = LLVMInstruction::ToString(convention);
    if (!cc.empty()) out += " " + cc;
  }
  out += " " + (operand.type.IsVoid() ? std::string("void") : operand.type.ToString());
  out += " " + LLVMInstruction::QuoteName("@" + name) + "(";
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const LLVMInstruction::Parameter& p = parameters[k];
    if (k) out += ", ";
    const bool aggregate = p.type.category == IRType::Array || p.type.category == IRType::Structure;
    // A kernel parameter whose type prints as [16 x i8], with alignment 8 and no attribute,
    // becomes "[16 x i8] addrspace(4)* byref([16 x i8]) align 8". In other functions aggregates
    // are passed by value.
    if (is_kernel && aggregate) {
      // Aggregate kernel arguments stay in the kernel-argument segment and
      // are reached through a constant-space pointer.
      const std::string value = p.type.ToString();
      out += value + " addrspace(4)*";
      if (p.attribute == LLVMInstruction::NoAlias) out += " noalias";
      out += " byref(" + value + ")";
      if (p.alignment > 0) out += " align " + std::to_string(p.alignment);
    } else {
      out += p.type.ToString();
      // LLVM accepts `align` and `noalias` only on pointer parameters, so both are left out for
      // other types even when set.
      if (IsPointerType(p.type)) {
        const std::string attribute = LLVMInstruction::ToString(p.attribute);
        if (!attribute.empty()) out += " " + attribute;
        if (p.alignment > 0) out += " align " + std::to_string(p.alignment);
      }
    }
    if (!p.name.empty()) out += " " + LLVMInstruction::QuoteName(p.name);
  }
  out += ")";
  const std::string attributes = LLVMInstruction::FunctionAttributesToString(function_attributes);
  if (!attributes.empty()) out += " " + attributes;
  // Written only on the definition; a max_threads of 256 gives the range "1,256", and 0 leaves the
  // attribute out.
  if (definition && max_threads > 0) {
    out += " \"amdgpu-flat-work-group-size\"=\"1," + std::to_string(max_threads) + "\"";
  }
  return out;
}

std::string LLVMStatement::VariableText() const {
  const IRType& t = operand.type;
  std::string out = LLVMInstruction::QuoteName("@" + name) + " =";
  const std::string linkage_text = ToString(linkage);
  const bool local = linkage == Private || linkage == Internal;
  if (!linkage_text.empty()) out += " " + linkage_text;
  if (!local && visibility != Default && visibility != InvalidVisibility) {
    out += " " + ToString(visibility);
  }
  const std::string space = LLVMInstruction::ToString(address_space);
  if (!space.empty()) out += " " + space;
  out += constant ? " constant " : " global ";
  out += t.ToString();
  // With these two linkages the line is a declaration, which in LLVM IR has no initializer; any
  // values held are not written.
  if (linkage != External && linkage != ExternWeak) {
    // One element type serves the whole initializer: that of the first member if the type has
    // members, otherwise the type's own.
    const LLVMInstruction::DataType element = t.members.empty() ? t.type : t.members[0].type;
    const bool has_values = !initializer.empty() || !symbols.empty();
    if (address_space == LLVMInstruction::Local || address_space == LLVMInstruction::Region) {
      // Group memory cannot be initialized.
      out += " undef";
    } else if (!has_values) {
      out += " zeroinitializer";
    } else {
      // Gives the value at `index` without its type. A symbol there takes precedence over the raw
      // value, but counts as absent while its pointer_type is empty.
      auto element_text = [&](int index) {
        const auto symbol = symbols.find(index);
        if (symbol == symbols.end() || symbol->second.pointer_type.empty()) {
          // Elements past the end of `initializer` are zero, so four elements with two values
          // given end in two zeros.
          const int64_t raw = static_cast<std::size_t>(index) < initializer.size() ? initializer[index] : 0;
          return RawElement(element, raw);
        }
        const Symbol& s = symbol->second;
        std::string address = LLVMInstruction::QuoteName("@" + s.name);
        std::string pointer_type = s.pointer_type;
        if (s.has_generic && s.addr_space != LLVMInstruction::Generic) {
          std::string generic = pointer_type;
          const std::string as = " " + LLVMInstruction::ToString(s.addr_space);
          // Dropping the address space gives the generic pointer type: "i32 addrspace(1)*" becomes
          // "i32*". The search runs from the end because the outermost pointer's address space is
          // written last.
          const std::size_t at = generic.rfind(as);
          if (at != std::string::npos) generic.erase(at, as.size());
          address = "addrspacecast (" + pointer_type + " " + address + " to " + generic + ")";
          pointer_type = generic;
        }
        // An integer element needs the address as a number. For @x in address space 1 with
        // has_generic set, an i64 element reads "ptrtoint (i32* addrspacecast (i32 addrspace(1)*
        // @x to i32*) to i64)".
        if (LLVMInstruction::IsInt(element)) {
          return "ptrtoint (" + pointer_type + " " + address + " to " + LLVMInstruction::ToString(element) + ")";
        }
        return RawElement(element, 0);
      };
      // Each array or vector element repeats its type, as in "[i32 1, i32 2]". A single value does
      // not, since the variable's type was written just before.
      if (t.category == IRType::Array || t.category == IRType::Vector) {
        const bool vector = t.category == IRType::Vector;
        const std::string element_type = LLVMInstruction::ToString(element);
        out += vector ? " <" : " [";
        for (int k = 0; k < t.vector; ++k) out += (k ? ", " : "") + element_type + " " + element_text(k);
        out += vector ? ">" : "]";
      } else {
        out += " " + element_text(0);
      }
    }
  }
  if (alignment > 0) out += ", align " + std::to_string(alignment);
  return out;
}

// Must give the same text as ToString. Instructions and comments are written without a temporary
// string, so a change to either form has to be made in both functions.
void LLVMStatement::AppendTo(IRWriter& out) const {
  switch (type) {
    case Instruction:
      if (instruction) instruction->AppendTo(out);
      return;
    case Comment:
      out += "; ";
      out += text;
      return;
    default: out += ToString(); return;
  }
}

std::string LLVMStatement::ToString() const {
  switch (type) {
    case FunctionDefinition: return FunctionHeader(true);
    case FunctionDeclaration: return FunctionHeader(false);
    case TypeDeclaration: {
      // The name is written as it stands, so it must already carry its "%": "%pair" with members
      // i32 and i64 gives "%pair = type { i32, i64 }".
      std::string out = name + " = type { ";
      const IRType::TypeVector& members = operand.type.members;
      for (std::size_t k = 0; k < members.size(); ++k) out += (k ? ", " : "") + members[k].ToString();
      return out + " }";
    }
    case VariableDeclaration: return VariableText();
    case BeginFunctionBody: return "{";
    case EndFunctionBody: return "}";
    case Instruction: return instruction ? instruction->ToString() : "";
    // QuoteName is given the name with its sigil, which a label definition does not have, so the
    // first character is cut off again: BB1 becomes %BB1 and then "BB1:".
    case Label: return LLVMInstruction::QuoteName("%" + text).substr(1) + ":";
    // Empty because AppendLine ends every statement with a newline, which alone makes the blank
    // line.
    case NewLine: return "";
    case Comment: return "; " + text;
    default: return "";
  }
}

}  // namespace translator
