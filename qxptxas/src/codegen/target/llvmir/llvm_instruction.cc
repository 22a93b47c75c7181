// LLVM IR text of the instruction model: keywords, types, literals and one
// renderer per instruction kind (typed pointers, amdgcn address spaces).
#include "codegen/target/llvmir/llvm_instruction.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace translator {

namespace {

template <typename Enum, std::size_t N>
std::string Spell(Enum value, const char* const (&names)[N]) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

constexpr const char* kOpcodeNames[] = {
    "add",         "addrspacecast", "alloca",      "and",         "ashr",        "atomicrmw",
    "bitcast",     "br",            "call",        "callbr",      "catchpad",    "catchret",
    "catchswitch", "cleanuppad",    "cleanupret",  "cmpxchg",     "extractelement",
    "extractvalue", "fadd",         "fcmp",        "fdiv",        "fence",       "fmul",
    "fneg",        "fpext",         "fptosi",      "fptoui",      "fptrunc",     "freeze",
    "frem",        "fsub",          "getelementptr", "icmp",      "indirectbr",  "insertelement",
    "insertvalue", "inttoptr",      "invoke",      "landingpad",  "load",        "lshr",
    "mul",         "or",            "phi",         "ptrtoint",    "resume",      "ret",
    "sdiv",        "select",        "sext",        "shl",         "shufflevector", "sitofp",
    "srem",        "store",         "sub",         "switch",      "trunc",       "udiv",
    "uitofp",      "unreachable",   "urem",        "va_arg",      "xor",         "zext",
    "placeholder",
};
static_assert(sizeof(kOpcodeNames) / sizeof(kOpcodeNames[0]) == LLVMInstruction::InvalidOpcode);

constexpr const char* kDataTypeNames[] = {"i1",   "i8",    "i16",    "i32",   "i64",
                                          "i128", "half",  "float",  "double", "bfloat"};
constexpr const char* kAtomicNames[] = {"xchg", "add", "sub", "and",  "nand", "or",  "xor",
                                        "max",  "min", "umax", "umin", "fadd", "fsub"};
constexpr const char* kScopeNames[] = {"", "agent", "workgroup"};
constexpr const char* kOrderingNames[] = {"unordered", "monotonic", "acquire",
                                          "release",   "acq_rel",   "seq_cst"};
constexpr const char* kComparisonNames[] = {
    "false", "oeq", "ogt", "oge", "olt", "ole", "one", "ord", "ueq", "ugt", "uge",
    "ult",   "ule", "une", "uno", "true", "eq", "ne",  "sgt", "sge", "slt", "sle"};
constexpr const char* kAttributeNames[] = {"zeroext", "signext", "inreg",     "byval",
                                           "sret",    "noalias", "nocapture", "nest"};
constexpr const char* kAddressSpaceNames[] = {"", "addrspace(1)", "addrspace(2)", "addrspace(3)",
                                              "addrspace(4)", "addrspace(5)"};
constexpr const char* kConventionNames[] = {"ccc", "fastcc", "coldcc"};
constexpr const char* kFunctionAttributeNames[] = {
    "alwaysinline", "noinline", "optsize",   "noreturn",        "nounwind", "readnone",
    "readonly",     "ssp",      "sspreq",    "noredzone",       "noimplicitfloat", "naked"};

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '$' || c == '.' || c == '_';
}

std::string Hex(uint64_t value, int digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%0*" PRIX64, digits, value);
  return buffer;
}

std::string FloatLiteral(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return "0x" + Hex(bits, 16);
}

using Value = LLVMInstruction::Value;

std::string ScalarLiteral(LLVMInstruction::DataType type, const Value& v) {
  switch (type) {
    case LLVMInstruction::I1: return v.i8 != 0 ? "true" : "false";
    case LLVMInstruction::I8: return std::to_string(v.i8);
    case LLVMInstruction::I16: return std::to_string(v.i16);
    case LLVMInstruction::I32: return std::to_string(v.i32);
    case LLVMInstruction::I64:
    case LLVMInstruction::I128: return std::to_string(v.i64);
    case LLVMInstruction::F16: return "0xH" + Hex(v.f16, 4);
    case LLVMInstruction::BF16: return "0xR" + Hex(v.f16, 4);
    case LLVMInstruction::F32: return FloatLiteral(static_cast<double>(v.f32));
    case LLVMInstruction::F64: return FloatLiteral(v.f64);
    default: return "undef";
  }
}

// The element type of an aggregate or the pointee of a pointer.
std::string InnerText(const LLVMInstruction::Type& t, bool pointee) {
  if (!t.members.empty()) {
    const std::string text = t.members[0].ToString();
    return pointee && text == "void" ? "i8" : text;
  }
  if (t.type == LLVMInstruction::InvalidDataType) return pointee ? "i8" : "void";
  return LLVMInstruction::ToString(t.type);
}

std::string EscapeString(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      out += '\\';
      out += Hex(static_cast<unsigned char>(c), 2);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Result(const LLVMInstruction::Operand& d) {
  return LLVMInstruction::QuoteName(d.name) + " = ";
}

std::string Indices(const std::vector<int>& indices, bool typed) {
  std::string out;
  for (int index : indices) {
    out += ", ";
    if (typed) out += "i64 ";
    out += std::to_string(index);
  }
  return out;
}

std::string ScopeText(LLVMInstruction::SyncScope scope) {
  const std::string name = LLVMInstruction::ToString(scope);
  return name.empty() ? "" : " syncscope(\"" + name + "\")";
}

std::string Missing(const char* what) { return std::string("missing ") + what; }

}  // namespace

// ---- keywords ----

std::string LLVMInstruction::ToString(Opcode opcode) { return Spell(opcode, kOpcodeNames); }
std::string LLVMInstruction::ToString(DataType type) { return Spell(type, kDataTypeNames); }
std::string LLVMInstruction::ToString(CallingConvention convention) {
  return Spell(convention, kConventionNames);
}
std::string LLVMInstruction::ToString(ParameterAttribute attribute) {
  return Spell(attribute, kAttributeNames);
}
std::string LLVMInstruction::ToString(Atomic atomic) { return Spell(atomic, kAtomicNames); }
std::string LLVMInstruction::ToString(Comparison comparison) {
  return Spell(comparison, kComparisonNames);
}
std::string LLVMInstruction::ToString(AddressSpace space) { return Spell(space, kAddressSpaceNames); }
std::string LLVMInstruction::ToString(SyncScope scope) { return Spell(scope, kScopeNames); }
std::string LLVMInstruction::ToString(Ordering ordering) { return Spell(ordering, kOrderingNames); }

std::string LLVMInstruction::FunctionAttributesToString(int attributes) {
  std::string out;
  for (std::size_t bit = 0; bit < sizeof(kFunctionAttributeNames) / sizeof(kFunctionAttributeNames[0]);
       ++bit) {
    if ((attributes & (1 << bit)) == 0) continue;
    if (!out.empty()) out += " ";
    out += kFunctionAttributeNames[bit];
  }
  return out;
}

bool LLVMInstruction::IsInt(DataType type) { return type <= I128; }

LLVMInstruction::DataType LLVMInstruction::GetIntOfSize(uint32_t bits) {
  switch (bits) {
    case 1: return I1;
    case 8: return I8;
    case 16: return I16;
    case 32: return I32;
    case 64: return I64;
    case 128: return I128;
    default: return InvalidDataType;
  }
}

uint32_t LLVMInstruction::Bits(DataType type) {
  static constexpr uint32_t kBits[] = {1, 8, 16, 32, 64, 128, 16, 32, 64, 16};
  return type < InvalidDataType ? kBits[type] : 0;
}

std::string LLVMInstruction::QuoteName(const std::string& name) {
  if (name.size() < 2 || (name[0] != '%' && name[0] != '@') || name[1] == '"') return name;
  bool plain = !(name[1] >= '0' && name[1] <= '9');
  for (std::size_t k = 1; plain && k < name.size(); ++k) plain = IsNameChar(name[k]);
  if (plain) return name;
  return name.substr(0, 1) + "\"" + EscapeString(name.substr(1)) + "\"";
}

// ---- types and operands ----

std::string LLVMInstruction::Type::ToString() const {
  switch (category) {
    case Element: return type == InvalidDataType ? "void" : LLVMInstruction::ToString(type);
    case Vector: return "<" + std::to_string(vector) + " x " + InnerText(*this, false) + ">";
    case Array: return "[" + std::to_string(vector) + " x " + InnerText(*this, false) + "]";
    case Pointer: {
      const std::string space = LLVMInstruction::ToString(address_space);
      return InnerText(*this, true) + (space.empty() ? "" : " " + space) + "*";
    }
    case Structure:
    case PackedStructure: {
      if (!label.empty()) return label;
      std::string out = category == Structure ? "{ " : "<{ ";
      for (std::size_t k = 0; k < members.size(); ++k) out += (k ? ", " : "") + members[k].ToString();
      return out + (category == Structure ? " }" : " }>");
    }
    case Function: {
      // A function value is referred to through its pointer.
      std::string out = members.empty() ? "void" : members[0].ToString();
      out += " (";
      for (std::size_t k = 1; k < members.size(); ++k) out += (k > 1 ? ", " : "") + members[k].ToString();
      return out + ")*";
    }
    case Opaque: return "opaque";
    default: return "void";
  }
}

bool LLVMInstruction::Type::operator==(const Type& other) const {
  return type == other.type && category == other.category && vector == other.vector &&
         address_space == other.address_space && label == other.label && members == other.members;
}

LLVMInstruction::Operand::Operand(LLVMI1 value)
    : constant(true), type(I1, Type::Element, 1, InvalidAddrSpace), i64(0) {
  i1 = value;
}
LLVMInstruction::Operand::Operand(LLVMI32 value)
    : constant(true), type(I32, Type::Element, 1, InvalidAddrSpace), i64(0) {
  i32 = value;
}
LLVMInstruction::Operand::Operand(LLVMI64 value)
    : constant(true), type(I64, Type::Element, 1, InvalidAddrSpace), i64(value) {}
LLVMInstruction::Operand::Operand(LLVMF32 value)
    : constant(true), type(F32, Type::Element, 1, InvalidAddrSpace), i64(0) {
  f32 = value;
}
LLVMInstruction::Operand::Operand(LLVMF64 value)
    : constant(true), type(F64, Type::Element, 1, InvalidAddrSpace), f64(value) {}

std::string LLVMInstruction::Operand::ToString() const {
  if (!constant) return name.empty() ? "undef" : QuoteName(name);
  Value scalar;
  scalar.i64 = i64;
  switch (type.category) {
    case Type::Vector:
    case Type::Array: {
      const DataType element = type.members.empty() ? type.type : type.members[0].type;
      const std::string element_text = InnerText(type, false);
      std::string out = type.category == Type::Vector ? "<" : "[";
      for (LLVMI32 k = 0; k < type.vector; ++k) {
        const Value& v = static_cast<std::size_t>(k) < values.size() ? values[k] : scalar;
        out += (k ? ", " : "") + element_text + " " + ScalarLiteral(element, v);
      }
      return out + (type.category == Type::Vector ? ">" : "]");
    }
    case Type::Pointer:
    case Type::Function:
      if (i64 == 0) return "null";
      return "inttoptr (i64 " + std::to_string(i64) + " to " + type.ToString() + ")";
    default: return ScalarLiteral(type.type, scalar);
  }
}

std::string LLVMInstruction::Operand::TypedString() const { return type.ToString() + " " + ToString(); }

// ---- shapes ----

std::string LLVMUnaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  return "";
}

std::string LLVMConversionInstruction::ToString() const {
  return Result(d) + LLVMInstruction::ToString(opcode) + " " + a.TypedString() + " to " +
         d.type.ToString();
}

std::string LLVMBinaryInstruction::ToString() const {
  return Result(d) + LLVMInstruction::ToString(opcode) + " " + a.TypedString() + ", " + b.ToString();
}

std::string LLVMBinaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  if (!b.Valid()) return Missing("operand b");
  return "";
}

std::string LLVMComparisonInstruction::ToString() const {
  return Result(d) + LLVMInstruction::ToString(opcode) + " " + LLVMInstruction::ToString(comparison) +
         " " + a.TypedString() + ", " + b.ToString();
}

std::string LLVMAdd::ToString() const {
  std::string flags;
  if (no_unsigned_wrap) flags += " nuw";
  if (no_signed_wrap) flags += " nsw";
  return Result(d) + "add" + flags + " " + a.TypedString() + ", " + b.ToString();
}

std::string LLVMFneg::ToString() const { return Result(d) + "fneg " + a.TypedString(); }

// ---- memory ----

std::string LLVMLoad::ToString() const {
  const bool atomic = ordering != OrderingInvalid;
  std::string out = Result(d) + "load ";
  if (atomic) out += "atomic ";
  if (is_volatile) out += "volatile ";
  out += d.type.ToString() + ", " + a.TypedString();
  if (atomic) out += ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
  if (alignment > 0) out += ", align " + std::to_string(alignment);
  return out;
}

std::string LLVMLoad::Valid() const {
  std::string reason = LLVMUnaryInstruction::Valid();
  if (reason.empty() && ordering != OrderingInvalid && alignment <= 0) reason = "atomic load without alignment";
  return reason;
}

std::string LLVMStore::ToString() const {
  const bool atomic = ordering != OrderingInvalid;
  std::string out = "store ";
  if (atomic) out += "atomic ";
  if (is_volatile) out += "volatile ";
  out += a.TypedString() + ", " + d.TypedString();
  if (atomic) out += ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
  if (alignment > 0) out += ", align " + std::to_string(alignment);
  return out;
}

std::string LLVMStore::Valid() const {
  if (!d.Valid()) return Missing("pointer");
  if (!a.Valid()) return Missing("value");
  return "";
}

std::string LLVMAlloca::ToString() const {
  std::string out = Result(d) + "alloca " + InnerText(d.type, true);
  if (elements != 1) out += ", i32 " + std::to_string(elements);
  if (alignment > 0) out += ", align " + std::to_string(alignment);
  const std::string space = LLVMInstruction::ToString(d.type.address_space);
  if (!space.empty()) out += ", " + space;
  return out;
}

std::string LLVMAlloca::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (d.type.category != Type::Pointer) return "the result of an alloca must be a pointer";
  return "";
}

std::string LLVMGetelementptr::ToString() const {
  return Result(d) + "getelementptr " + InnerText(a.type, true) + ", " + a.TypedString() +
         Indices(indices, true);
}

std::string LLVMGetelementptr::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("base pointer");
  if (indices.empty()) return Missing("indices");
  return "";
}

std::string LLVMExtractvalue::ToString() const {
  return Result(d) + "extractvalue " + a.TypedString() + Indices(indices, false);
}

std::string LLVMExtractvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("aggregate");
  if (indices.empty()) return Missing("indices");
  return "";
}

std::string LLVMInsertvalue::ToString() const {
  return Result(d) + "insertvalue " + a.TypedString() + ", " + b.TypedString() + Indices(indices, false);
}

std::string LLVMInsertvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("inserted value");
  if (indices.empty()) return Missing("indices");
  return "";
}

std::string LLVMExtractelement::ToString() const {
  return Result(d) + "extractelement " + a.TypedString() + ", " + b.TypedString();
}

std::string LLVMInsertelement::ToString() const {
  return Result(d) + "insertelement " + a.TypedString() + ", " + b.TypedString() + ", " +
         c.TypedString();
}

std::string LLVMInsertelement::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("element");
  if (!c.Valid()) return Missing("index");
  return "";
}

std::string LLVMSelect::ToString() const {
  return Result(d) + "select " + condition.TypedString() + ", " + a.TypedString() + ", " +
         b.TypedString();
}

std::string LLVMSelect::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && !condition.Valid()) reason = Missing("condition");
  return reason;
}

std::string LLVMAtomicrmw::ToString() const {
  return Result(d) + "atomicrmw " + LLVMInstruction::ToString(operation) + " " + a.TypedString() +
         ", " + b.TypedString() + ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
}

std::string LLVMAtomicrmw::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && operation == InvalidAtomic) reason = "invalid atomic operation";
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

std::string LLVMCmpxchg::ToString() const {
  // The failure ordering may not release.
  Ordering failure = ordering;
  if (failure == Release) failure = Monotonic;
  if (failure == Acq_rel) failure = Acquire;
  return Result(d) + "cmpxchg " + a.TypedString() + ", " + b.TypedString() + ", " + c.TypedString() +
         ScopeText(scope) + " " + LLVMInstruction::ToString(ordering) + " " +
         LLVMInstruction::ToString(failure);
}

std::string LLVMCmpxchg::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && !c.Valid()) reason = Missing("new value");
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

std::string LLVMFence::ToString() const {
  return "fence" + ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
}

std::string LLVMFence::Valid() const {
  if (ordering == Acquire || ordering == Release || ordering == Acq_rel || ordering == Seq_cst) return "";
  return "a fence needs an acquire or release ordering";
}

// ---- calls and control flow ----

namespace {

std::string Arguments(const LLVMInstruction::ParameterVector& parameters) {
  std::string out = "(";
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    out += (k ? ", " : "") + parameters[k].TypedString();
  }
  return out + ")";
}

std::string ReturnText(const LLVMInstruction::Parameter& d) {
  return d.type.IsVoid() ? "void" : d.type.ToString();
}

}  // namespace

std::string LLVMCall::ToString() const {
  std::string out;
  if (!d.type.IsVoid()) out = Result(d);
  out += "call ";
  const std::string convention_text = LLVMInstruction::ToString(convention);
  if (!convention_text.empty()) out += convention_text + " ";
  out += ReturnText(d) + " " + QuoteName(name) + Arguments(parameters);
  const std::string attributes = FunctionAttributesToString(function_attributes);
  if (!attributes.empty()) out += " " + attributes;
  return out;
}

std::string LLVMCall::Valid() const {
  if (name.empty()) return Missing("callee");
  if (!d.type.IsVoid() && d.name.empty()) return Missing("result");
  for (const Parameter& parameter : parameters) {
    if (!parameter.Valid()) return Missing("argument");
  }
  return "";
}

std::string LLVMAsmCall::ToString() const {
  std::string out;
  if (!d.type.IsVoid()) out = Result(d);
  out += "call " + ReturnText(d) + " asm ";
  if (!flags.empty()) out += flags + " ";
  out += "\"" + EscapeString(name) + "\", \"" + EscapeString(constraints) + "\"" + Arguments(parameters);
  return out;
}

std::string LLVMAsmCall::Valid() const {
  if (!d.type.IsVoid() && d.name.empty()) return Missing("result");
  for (const Parameter& parameter : parameters) {
    if (!parameter.Valid()) return Missing("argument");
  }
  return "";
}

std::string LLVMBr::ToString() const {
  if (!condition.Valid()) return "br label " + QuoteName(true_target);
  return "br " + condition.TypedString() + ", label " + QuoteName(true_target) + ", label " +
         QuoteName(false_target);
}

std::string LLVMBr::Valid() const {
  if (true_target.empty()) return Missing("target");
  if (condition.Valid() && false_target.empty()) return Missing("false target");
  return "";
}

std::string LLVMSwitch::ToString() const {
  std::string out = "switch " + comparison.TypedString() + ", label " + QuoteName(default_target) + " [";
  for (const Node& node : targets) {
    out += " " + node.operand.TypedString() + ", label " + QuoteName(node.label);
  }
  return out + " ]";
}

std::string LLVMSwitch::Valid() const {
  if (!comparison.Valid()) return Missing("switched value");
  if (default_target.empty()) return Missing("default target");
  for (const Node& node : targets) {
    if (!node.operand.constant || node.label.empty()) return "a case needs a constant and a label";
  }
  return "";
}

std::string LLVMPhi::ToString() const {
  std::string out = Result(d) + "phi " + d.type.ToString();
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    out += (k ? ", [ " : " [ ") + nodes[k].operand.ToString() + ", " + QuoteName(nodes[k].label) + " ]";
  }
  return out;
}

std::string LLVMPhi::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (nodes.empty()) return "a phi needs incoming values";
  for (const Node& node : nodes) {
    if (!node.operand.Valid() || node.label.empty()) return "a phi node needs a value and a label";
  }
  return "";
}

std::string LLVMRet::ToString() const {
  if (!d.Valid() || d.type.IsVoid()) return "ret void";
  return "ret " + d.TypedString();
}

std::string LLVMPlaceholder::ToString() const { return "; placeholder " + text; }

}  // namespace translator
