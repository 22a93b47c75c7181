// LLVM IR text of the instruction model: keywords, types, literals and one
// renderer per instruction kind (typed pointers, amdgcn address spaces).
#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qxptxas/src/spell.h"

namespace translator {

namespace {

using util::Spell;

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

// The characters of an LLVM name that needs no quotes, by byte.
struct NameChars {
  bool table[256] = {};
  constexpr NameChars() {
    for (int c = 0; c < 256; ++c) {
      table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '$' || c == '.' || c == '_';
    }
  }
};
constexpr NameChars kNameChars;

bool IsNameChar(char c) { return kNameChars.table[static_cast<unsigned char>(c)]; }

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

// LLVM writes a float constant as the double of the same value.  Widening
// through the FPU would quiet a signalling NaN, so a NaN's payload is moved
// into the double's bits directly.
std::string SingleLiteral(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  if ((bits & 0x7f800000u) != 0x7f800000u || (bits & 0x007fffffu) == 0) {
    return FloatLiteral(static_cast<double>(value));
  }
  const uint64_t wide = (static_cast<uint64_t>(bits >> 31) << 63) | (uint64_t{0x7ff} << 52) |
                        (static_cast<uint64_t>(bits & 0x007fffffu) << 29);
  return "0x" + Hex(wide, 16);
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
    case LLVMInstruction::F32: return SingleLiteral(v.f32);
    case LLVMInstruction::F64: return FloatLiteral(v.f64);
    default: return "undef";
  }
}

// The texts below are appended to one string, so that an instruction's text
// is built without temporaries; the ToString functions are made of them.
void AppendType(std::string& out, const LLVMInstruction::Type& t);

// The element type of an aggregate or the pointee of a pointer.
void AppendInner(std::string& out, const LLVMInstruction::Type& t, bool pointee) {
  if (!t.members.empty()) {
    const std::size_t start = out.size();
    AppendType(out, t.members[0]);
    if (pointee && out.compare(start, std::string::npos, "void") == 0) out.replace(start, 4, "i8");
    return;
  }
  if (t.type == LLVMInstruction::InvalidDataType) {
    out += pointee ? "i8" : "void";
    return;
  }
  if (t.type < LLVMInstruction::InvalidDataType) out += kDataTypeNames[t.type];
}

std::string InnerText(const LLVMInstruction::Type& t, bool pointee) {
  std::string out;
  AppendInner(out, t, pointee);
  return out;
}

void AppendType(std::string& out, const LLVMInstruction::Type& t) {
  using Type = LLVMInstruction::Type;
  switch (t.category) {
    case Type::Element:
      if (t.type == LLVMInstruction::InvalidDataType) {
        out += "void";
      } else if (t.type < LLVMInstruction::InvalidDataType) {
        out += kDataTypeNames[t.type];
      }
      return;
    case Type::Vector:
    case Type::Array:
      out += t.category == Type::Vector ? "<" : "[";
      out += std::to_string(t.vector);
      out += " x ";
      AppendInner(out, t, false);
      out += t.category == Type::Vector ? ">" : "]";
      return;
    case Type::Pointer:
      AppendInner(out, t, true);
      if (t.address_space != LLVMInstruction::Generic && t.address_space < LLVMInstruction::InvalidAddrSpace) {
        out += ' ';
        out += kAddressSpaceNames[t.address_space];
      }
      out += '*';
      return;
    case Type::Structure:
    case Type::PackedStructure:
      if (!t.label.empty()) {
        out += t.label;
        return;
      }
      out += t.category == Type::Structure ? "{ " : "<{ ";
      for (std::size_t k = 0; k < t.members.size(); ++k) {
        if (k) out += ", ";
        AppendType(out, t.members[k]);
      }
      out += t.category == Type::Structure ? " }" : " }>";
      return;
    case Type::Function:
      // A function value is referred to through its pointer.
      if (t.members.empty()) {
        out += "void";
      } else {
        AppendType(out, t.members[0]);
      }
      out += " (";
      for (std::size_t k = 1; k < t.members.size(); ++k) {
        if (k > 1) out += ", ";
        AppendType(out, t.members[k]);
      }
      out += ")*";
      return;
    case Type::Opaque: out += "opaque"; return;
    default: out += "void"; return;
  }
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

void AppendName(std::string& out, const std::string& name);
void AppendValue(std::string& out, const LLVMInstruction::Operand& o);

void AppendTyped(std::string& out, const LLVMInstruction::Operand& o) {
  AppendType(out, o.type);
  out += ' ';
  AppendValue(out, o);
}

void AppendResult(std::string& out, const LLVMInstruction::Operand& d) {
  AppendName(out, d.name);
  out += " = ";
}

// A fresh text for one instruction, with room for a typical line.
std::string Line() {
  std::string out;
  out.reserve(96);
  return out;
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

namespace {

void AppendName(std::string& out, const std::string& name) {
  if (name.size() < 2 || (name[0] != '%' && name[0] != '@') || name[1] == '"') {
    out += name;
    return;
  }
  bool plain = !(name[1] >= '0' && name[1] <= '9');
  for (std::size_t k = 1; plain && k < name.size(); ++k) plain = IsNameChar(name[k]);
  if (plain) {
    out += name;
    return;
  }
  out += name[0];
  out += '"';
  out += EscapeString(name.substr(1));
  out += '"';
}

void AppendValue(std::string& out, const LLVMInstruction::Operand& o) {
  using Type = LLVMInstruction::Type;
  if (!o.constant) {
    if (o.name.empty()) {
      out += "undef";
    } else {
      AppendName(out, o.name);
    }
    return;
  }
  Value scalar;
  scalar.i64 = o.i64;
  switch (o.type.category) {
    case Type::Vector:
    case Type::Array: {
      const LLVMInstruction::DataType element = o.type.members.empty() ? o.type.type : o.type.members[0].type;
      const std::string element_text = InnerText(o.type, false);
      out += o.type.category == Type::Vector ? "<" : "[";
      for (LLVMI32 k = 0; k < o.type.vector; ++k) {
        const Value& v = static_cast<std::size_t>(k) < o.values.size() ? o.values[k] : scalar;
        if (k) out += ", ";
        out += element_text;
        out += ' ';
        out += ScalarLiteral(element, v);
      }
      out += o.type.category == Type::Vector ? ">" : "]";
      return;
    }
    case Type::Pointer:
    case Type::Function:
      if (o.i64 == 0) {
        out += "null";
        return;
      }
      out += "inttoptr (i64 ";
      out += std::to_string(o.i64);
      out += " to ";
      AppendType(out, o.type);
      out += ')';
      return;
    default: out += ScalarLiteral(o.type.type, scalar); return;
  }
}

}  // namespace

std::string LLVMInstruction::QuoteName(const std::string& name) {
  std::string out;
  AppendName(out, name);
  return out;
}

// ---- types and operands ----

std::string LLVMInstruction::ToString() const {
  std::string out = Line();
  AppendTo(out);
  return out;
}

std::string LLVMInstruction::Type::ToString() const {
  std::string out;
  AppendType(out, *this);
  return out;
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
  std::string out;
  AppendValue(out, *this);
  return out;
}

std::string LLVMInstruction::Operand::TypedString() const {
  std::string out;
  AppendTyped(out, *this);
  return out;
}

// ---- shapes ----

namespace {

// "<type> a, b": the second operand shares the first one's type.
void AppendOperandPair(std::string& out, const LLVMInstruction::Operand& a, const LLVMInstruction::Operand& b) {
  AppendTyped(out, a);
  out += ", ";
  AppendValue(out, b);
}

// "<type> a, <type> b".
void AppendTypedPair(std::string& out, const LLVMInstruction::Operand& a, const LLVMInstruction::Operand& b) {
  AppendTyped(out, a);
  out += ", ";
  AppendTyped(out, b);
}

}  // namespace

std::string LLVMUnaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  return "";
}

void LLVMConversionInstruction::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += LLVMInstruction::ToString(opcode);
  out += ' ';
  AppendTyped(out, a);
  out += " to ";
  AppendType(out, d.type);
}

void LLVMBinaryInstruction::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += LLVMInstruction::ToString(opcode);
  out += ' ';
  AppendOperandPair(out, a, b);
}

std::string LLVMBinaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  if (!b.Valid()) return Missing("operand b");
  return "";
}

void LLVMComparisonInstruction::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += LLVMInstruction::ToString(opcode);
  out += ' ';
  out += LLVMInstruction::ToString(comparison);
  out += ' ';
  AppendOperandPair(out, a, b);
}

void LLVMAdd::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "add";
  if (no_unsigned_wrap) out += " nuw";
  if (no_signed_wrap) out += " nsw";
  out += ' ';
  AppendOperandPair(out, a, b);
}

void LLVMFneg::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "fneg ";
  AppendTyped(out, a);
}

// ---- memory ----

namespace {

void AppendAccessKind(std::string& out, bool atomic, bool is_volatile) {
  if (atomic) out += "atomic ";
  if (is_volatile) out += "volatile ";
}

void AppendAccessOrder(std::string& out, bool atomic, LLVMInstruction::SyncScope scope,
                       LLVMInstruction::Ordering ordering, LLVMI32 alignment) {
  if (atomic) out += ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
  if (alignment > 0) out += ", align " + std::to_string(alignment);
}

}  // namespace

void LLVMLoad::AppendTo(std::string& out) const {
  const bool atomic = ordering != OrderingInvalid;
  AppendResult(out, d);
  out += "load ";
  AppendAccessKind(out, atomic, is_volatile);
  AppendType(out, d.type);
  out += ", ";
  AppendTyped(out, a);
  AppendAccessOrder(out, atomic, scope, ordering, alignment);
}

std::string LLVMLoad::Valid() const {
  std::string reason = LLVMUnaryInstruction::Valid();
  if (reason.empty() && ordering != OrderingInvalid && alignment <= 0) reason = "atomic load without alignment";
  return reason;
}

void LLVMStore::AppendTo(std::string& out) const {
  const bool atomic = ordering != OrderingInvalid;
  out += "store ";
  AppendAccessKind(out, atomic, is_volatile);
  AppendTypedPair(out, a, d);
  AppendAccessOrder(out, atomic, scope, ordering, alignment);
}

std::string LLVMStore::Valid() const {
  if (!d.Valid()) return Missing("pointer");
  if (!a.Valid()) return Missing("value");
  return "";
}

void LLVMAlloca::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "alloca ";
  AppendInner(out, d.type, true);
  if (elements != 1) out += ", i32 " + std::to_string(elements);
  if (alignment > 0) out += ", align " + std::to_string(alignment);
  const std::string space = LLVMInstruction::ToString(d.type.address_space);
  if (!space.empty()) out += ", " + space;
}

std::string LLVMAlloca::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (d.type.category != Type::Pointer) return "the result of an alloca must be a pointer";
  return "";
}

void LLVMGetelementptr::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "getelementptr ";
  AppendInner(out, a.type, true);
  out += ", ";
  AppendTyped(out, a);
  out += Indices(indices, true);
}

std::string LLVMGetelementptr::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("base pointer");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMExtractvalue::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "extractvalue ";
  AppendTyped(out, a);
  out += Indices(indices, false);
}

std::string LLVMExtractvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("aggregate");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMInsertvalue::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "insertvalue ";
  AppendTypedPair(out, a, b);
  out += Indices(indices, false);
}

std::string LLVMInsertvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("inserted value");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMExtractelement::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "extractelement ";
  AppendTypedPair(out, a, b);
}

void LLVMInsertelement::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "insertelement ";
  AppendTypedPair(out, a, b);
  out += ", ";
  AppendTyped(out, c);
}

std::string LLVMInsertelement::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("element");
  if (!c.Valid()) return Missing("index");
  return "";
}

void LLVMSelect::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "select ";
  AppendTyped(out, condition);
  out += ", ";
  AppendTypedPair(out, a, b);
}

std::string LLVMSelect::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && !condition.Valid()) reason = Missing("condition");
  return reason;
}

void LLVMAtomicrmw::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "atomicrmw ";
  out += LLVMInstruction::ToString(operation);
  out += ' ';
  AppendTypedPair(out, a, b);
  out += ScopeText(scope);
  out += ' ';
  out += LLVMInstruction::ToString(ordering);
}

std::string LLVMAtomicrmw::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && operation == InvalidAtomic) reason = "invalid atomic operation";
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

void LLVMCmpxchg::AppendTo(std::string& out) const {
  // The failure ordering may not release.
  Ordering failure = ordering;
  if (failure == Release) failure = Monotonic;
  if (failure == Acq_rel) failure = Acquire;
  AppendResult(out, d);
  out += "cmpxchg ";
  AppendTypedPair(out, a, b);
  out += ", ";
  AppendTyped(out, c);
  out += ScopeText(scope);
  out += ' ';
  out += LLVMInstruction::ToString(ordering);
  out += ' ';
  out += LLVMInstruction::ToString(failure);
}

std::string LLVMCmpxchg::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && !c.Valid()) reason = Missing("new value");
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

void LLVMFence::AppendTo(std::string& out) const {
  out += "fence" + ScopeText(scope) + " " + LLVMInstruction::ToString(ordering);
}

std::string LLVMFence::Valid() const {
  if (ordering == Acquire || ordering == Release || ordering == Acq_rel || ordering == Seq_cst) return "";
  return "a fence needs an acquire or release ordering";
}

// ---- calls and control flow ----

namespace {

void AppendArguments(std::string& out, const LLVMInstruction::ParameterVector& parameters) {
  out += '(';
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    if (k) out += ", ";
    AppendTyped(out, parameters[k]);
  }
  out += ')';
}

// Why a call's result or arguments are incomplete, or "".
std::string MissingResultOrArgument(const LLVMInstruction::Parameter& d,
                                    const LLVMInstruction::ParameterVector& parameters) {
  if (!d.type.IsVoid() && d.name.empty()) return Missing("result");
  for (const LLVMInstruction::Parameter& parameter : parameters) {
    if (!parameter.Valid()) return Missing("argument");
  }
  return "";
}

std::string ReturnText(const LLVMInstruction::Parameter& d) {
  return d.type.IsVoid() ? "void" : d.type.ToString();
}

}  // namespace

void LLVMCall::AppendTo(std::string& out) const {
  if (!d.type.IsVoid()) AppendResult(out, d);
  out += "call ";
  const std::string convention_text = LLVMInstruction::ToString(convention);
  if (!convention_text.empty()) out += convention_text + " ";
  out += ReturnText(d);
  out += ' ';
  AppendName(out, name);
  AppendArguments(out, parameters);
  const std::string attributes = FunctionAttributesToString(function_attributes);
  if (!attributes.empty()) out += " " + attributes;
}

std::string LLVMCall::Valid() const {
  if (name.empty()) return Missing("callee");
  return MissingResultOrArgument(d, parameters);
}

void LLVMAsmCall::AppendTo(std::string& out) const {
  if (!d.type.IsVoid()) AppendResult(out, d);
  out += "call ";
  out += ReturnText(d);
  out += " asm ";
  if (!flags.empty()) {
    out += flags;
    out += ' ';
  }
  out += '"';
  out += EscapeString(name);
  out += "\", \"";
  out += EscapeString(constraints);
  out += '"';
  AppendArguments(out, parameters);
}

std::string LLVMAsmCall::Valid() const {
  return MissingResultOrArgument(d, parameters);
}

void LLVMBr::AppendTo(std::string& out) const {
  if (!condition.Valid()) {
    out += "br label ";
    AppendName(out, true_target);
    return;
  }
  out += "br ";
  AppendTyped(out, condition);
  out += ", label ";
  AppendName(out, true_target);
  out += ", label ";
  AppendName(out, false_target);
}

std::string LLVMBr::Valid() const {
  if (true_target.empty()) return Missing("target");
  if (condition.Valid() && false_target.empty()) return Missing("false target");
  return "";
}

void LLVMSwitch::AppendTo(std::string& out) const {
  out += "switch ";
  AppendTyped(out, comparison);
  out += ", label ";
  AppendName(out, default_target);
  out += " [";
  for (const Node& node : targets) {
    out += ' ';
    AppendTyped(out, node.operand);
    out += ", label ";
    AppendName(out, node.label);
  }
  out += " ]";
}

std::string LLVMSwitch::Valid() const {
  if (!comparison.Valid()) return Missing("switched value");
  if (default_target.empty()) return Missing("default target");
  for (const Node& node : targets) {
    if (!node.operand.constant || node.label.empty()) return "a case needs a constant and a label";
  }
  return "";
}

void LLVMPhi::AppendTo(std::string& out) const {
  AppendResult(out, d);
  out += "phi ";
  AppendType(out, d.type);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    out += k ? ", [ " : " [ ";
    AppendValue(out, nodes[k].operand);
    out += ", ";
    AppendName(out, nodes[k].label);
    out += " ]";
  }
}

std::string LLVMPhi::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (nodes.empty()) return "a phi needs incoming values";
  for (const Node& node : nodes) {
    if (!node.operand.Valid() || node.label.empty()) return "a phi node needs a value and a label";
  }
  return "";
}

void LLVMRet::AppendTo(std::string& out) const {
  if (!d.Valid() || d.type.IsVoid()) {
    out += "ret void";
    return;
  }
  out += "ret ";
  AppendTyped(out, d);
}

void LLVMPlaceholder::AppendTo(std::string& out) const { out += "; placeholder " + text; }

}  // namespace translator
