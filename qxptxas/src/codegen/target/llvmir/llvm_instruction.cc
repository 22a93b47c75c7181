// LLVM IR text of the instruction model: keywords, types, literals and one
// renderer per instruction kind (typed pointers, amdgcn address spaces).
#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"

#include <cstring>

#include "qxptxas/src/codegen/target/llvmir/ir_writer.h"

namespace translator {

namespace {

// Writes instruction objects as LLVM IR text. An instruction's AppendTo puts out its pieces in the
// order the IR grammar wants, using shared helpers for types, names, values, scopes and alignment
// that append to one IRWriter; ToString wraps the same path and returns a string. Enum values
// index the keyword tables, so a table's order must follow its enum, and the assert after this
// table checks the count but not the order. Valid is a separate step: it returns the first reason
// an instruction is incomplete, or an empty string, and AppendTo does not consult it.
constexpr std::string_view kOpcodeNames[] = {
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

// The name of `value` in `names`, or "" for a value past the table.
template <typename Enum, std::size_t N>
std::string_view Word(Enum value, const std::string_view (&names)[N]) {
  // A negative enum value becomes a huge index here, so it fails the range test and gives the
  // empty view like any other value past the table.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : std::string_view();
}

// The text that `render` writes.
template <typename Render>
std::string Rendered(Render render) {
  std::string text;
  {
    // The inner scope matters: only the writer's destructor cuts the string back to the text, so
    // it must run before the string is returned.
    IRWriter out(text);
    render(out);
  }
  return text;
}

constexpr std::string_view kDataTypeNames[] = {"i1",   "i8",   "i16",   "i32",    "i64",
                                               "i128", "half", "float", "double", "bfloat"};
constexpr std::string_view kAtomicNames[] = {"xchg", "add", "sub",  "and",  "nand", "or",  "xor",
                                             "max",  "min", "umax", "umin", "fadd", "fsub"};
// The empty first entry makes PutScope write nothing, which LLVM reads as the default, system-wide
// scope.
constexpr std::string_view kScopeNames[] = {"", "agent", "workgroup"};
constexpr std::string_view kOrderingNames[] = {"unordered", "monotonic", "acquire",
                                               "release",   "acq_rel",   "seq_cst"};
// Two families share this table: "false" to "true" are fcmp predicates, "eq" to "sle" are icmp
// predicates. The comparison renderer writes the opcode and the predicate independently.
constexpr std::string_view kComparisonNames[] = {
    "false", "oeq", "ogt", "oge", "olt", "ole", "one", "ord", "ueq", "ugt", "uge",
    "ult",   "ule", "une", "uno", "true", "eq", "ne",  "sgt", "sge", "slt", "sle"};
constexpr std::string_view kAttributeNames[] = {"zeroext", "signext", "inreg",     "byval",
                                                "sret",    "noalias", "nocapture", "nest"};
constexpr std::string_view kAddressSpaceNames[] = {"",             "addrspace(1)", "addrspace(2)",
                                                   "addrspace(3)", "addrspace(4)", "addrspace(5)"};
constexpr std::string_view kConventionNames[] = {"ccc", "fastcc", "coldcc"};
// The position in this table is the bit number in a function attribute mask, so inserting a name
// in the middle changes the meaning of the later bits.
constexpr std::string_view kFunctionAttributeNames[] = {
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
// A std::string shorter than this holds its text in a buffer of at least
// this many bytes.
constexpr std::size_t kShortName = 16;

// Hexadecimal keeps the bits exact, with no decimal rounding. All 16 digits are written, leading
// zeros included: 1.0 becomes 0x3FF0000000000000.
void PutFloatLiteral(IRWriter& out, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  out += "0x";
  out.PutHex(bits, 16);
}

// LLVM writes a float constant as the double of the same value.  Widening
// through the FPU would quiet a signalling NaN, so a NaN's payload is moved
// into the double's bits directly.
void PutSingleLiteral(IRWriter& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  // All exponent bits set with a non-zero mantissa is a NaN. Finite values and infinities go
  // through the ordinary cast, which is exact from float to double.
  if ((bits & 0x7f800000u) != 0x7f800000u || (bits & 0x007fffffu) == 0) {
    PutFloatLiteral(out, static_cast<double>(value));
    return;
  }
  // Sign, exponent and mantissa are moved separately. The 23 mantissa bits go to the top of the
  // double's 52, hence the shift by 29: float bits 7F800001 give 0x7FF0000020000000, whose quiet
  // bit is still clear.
  const uint64_t wide = (static_cast<uint64_t>(bits >> 31) << 63) | (uint64_t{0x7ff} << 52) |
                        (static_cast<uint64_t>(bits & 0x007fffffu) << 29);
  out += "0x";
  out.PutHex(wide, 16);
}

using Value = LLVMInstruction::Value;

// The type selects which field of the value is read, so it must match the field that was set. An
// i128 literal is printed from the 64-bit field. Half and bfloat share one 16-bit field and differ
// in prefix: bits 3C00 as half give 0xH3C00. A type with no literal form gives undef.
void PutScalarLiteral(IRWriter& out, LLVMInstruction::DataType type, const Value& v) {
  switch (type) {
    case LLVMInstruction::I1:
      if (v.i8 != 0) {
        out += "true";
      } else {
        out += "false";
      }
      return;
    case LLVMInstruction::I8: out.PutDecimal(int{v.i8}); return;
    case LLVMInstruction::I16: out.PutDecimal(int{v.i16}); return;
    case LLVMInstruction::I32: out.PutDecimal(v.i32); return;
    case LLVMInstruction::I64:
    case LLVMInstruction::I128: out.PutDecimal(v.i64); return;
    case LLVMInstruction::F16:
      out += "0xH";
      out.PutHex(v.f16, 4);
      return;
    case LLVMInstruction::BF16:
      out += "0xR";
      out.PutHex(v.f16, 4);
      return;
    case LLVMInstruction::F32: PutSingleLiteral(out, v.f32); return;
    case LLVMInstruction::F64: PutFloatLiteral(out, v.f64); return;
    default: out += "undef"; return;
  }
}

// The texts below are appended to one string, so that an instruction's text
// is built without temporaries; the ToString functions are made of them.
void AppendType(IRWriter& out, const LLVMInstruction::Type& t);

// The element type of an aggregate or the pointee of a pointer.
void AppendInner(IRWriter& out, const LLVMInstruction::Type& t, bool pointee) {
  // A member type wins over the plain data type, so nested types such as pointers to pointers
  // work; the data type is the short form for a scalar inner type.
  if (!t.members.empty()) {
    const std::size_t start = out.size();
    AppendType(out, t.members[0]);
    // LLVM's typed pointers have no void*, so a void pointee is replaced by i8. Testing the
    // rendered text catches whatever kind of member type came out as void.
    if (pointee && out.Since(start) == "void") {
      out.Truncate(start);
      out += "i8";
    }
    return;
  }
  if (t.type == LLVMInstruction::InvalidDataType) {
    out += pointee ? std::string_view("i8") : std::string_view("void");
    return;
  }
  if (t.type < LLVMInstruction::InvalidDataType) out += kDataTypeNames[t.type];
}

// Recurses through the members. A pointer to F32 in the address space with index 1 gives "float
// addrspace(1)*"; a Generic or invalid address space adds nothing.
void AppendType(IRWriter& out, const LLVMInstruction::Type& t) {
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
      out += t.category == Type::Vector ? '<' : '[';
      // The same count field serves vectors and arrays: a count of 4 over F32 gives "<4 x float>"
      // or "[4 x float]".
      out.PutDecimal(t.vector);
      out += " x ";
      AppendInner(out, t, false);
      out += t.category == Type::Vector ? '>' : ']';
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
      // A labelled structure is written as its label alone, without its members. The label goes
      // out verbatim, so it must already have its leading percent sign and any quotes.
      if (!t.label.empty()) {
        out += t.label;
        return;
      }
      if (t.category == Type::Structure) {
        out += "{ ";
      } else {
        out += "<{ ";
      }
      for (std::size_t k = 0; k < t.members.size(); ++k) {
        if (k) out += ", ";
        AppendType(out, t.members[k]);
      }
      if (t.category == Type::Structure) {
        out += " }";
      } else {
        out += " }>";
      }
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

void PutEscaped(IRWriter& out, std::string_view text) {
  // Runs of characters that need no escape go in whole.
  std::size_t run = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // The cast to unsigned char keeps bytes from 0x80 up from looking negative where char is
    // signed; they pass through unescaped. Only quotes, backslashes and control characters become
    // a backslash and two hex digits, so a"b is written a\22b.
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    out.Put(text.data() + run, k - run);
    out += '\\';
    out.PutHex(static_cast<unsigned char>(c), 2);
    run = k + 1;
  }
  // The tail after the last escape, or the whole text if nothing was escaped. It may be empty,
  // which Put accepts.
  out.Put(text.data() + run, text.size() - run);
}

// These are defined further down, where the unnamed namespace is reopened; it is the same
// namespace throughout the file, so the declarations and definitions match.
void AppendName(IRWriter& out, const std::string& name);
void PutFunctionAttributes(IRWriter& out, int attributes);
void AppendValue(IRWriter& out, const LLVMInstruction::Operand& o);

void AppendTyped(IRWriter& out, const LLVMInstruction::Operand& o) {
  AppendType(out, o.type);
  out += ' ';
  AppendValue(out, o);
}

void AppendResult(IRWriter& out, const LLVMInstruction::Operand& d) {
  AppendName(out, d.name);
  out += " = ";
}

void PutIndices(IRWriter& out, const std::vector<int>& indices, bool typed) {
  for (int index : indices) {
    out += ", ";
    if (typed) out += "i64 ";
    out.PutDecimal(index);
  }
}

void PutScope(IRWriter& out, LLVMInstruction::SyncScope scope) {
  const std::string_view name = Word(scope, kScopeNames);
  if (name.empty()) return;
  out += " syncscope(\"";
  out += name;
  out += "\")";
}

std::string Missing(const char* what) { return std::string("missing ") + what; }

}  // namespace

// ---- keywords ----

std::string LLVMInstruction::ToString(Opcode opcode) { return std::string(Word(opcode, kOpcodeNames)); }
std::string LLVMInstruction::ToString(DataType type) { return std::string(Word(type, kDataTypeNames)); }
std::string LLVMInstruction::ToString(CallingConvention convention) {
  return std::string(Word(convention, kConventionNames));
}
std::string LLVMInstruction::ToString(ParameterAttribute attribute) {
  return std::string(Word(attribute, kAttributeNames));
}
std::string LLVMInstruction::ToString(Atomic atomic) { return std::string(Word(atomic, kAtomicNames)); }
std::string LLVMInstruction::ToString(Comparison comparison) {
  return std::string(Word(comparison, kComparisonNames));
}
std::string LLVMInstruction::ToString(AddressSpace space) { return std::string(Word(space, kAddressSpaceNames)); }
std::string LLVMInstruction::ToString(SyncScope scope) { return std::string(Word(scope, kScopeNames)); }
std::string LLVMInstruction::ToString(Ordering ordering) { return std::string(Word(ordering, kOrderingNames)); }

// Gives the attribute keywords separated by single blanks, or an empty string when the mask
// selects none.
std::string LLVMInstruction::FunctionAttributesToString(int attributes) {
  // The keywords each follow a blank; the first one's is dropped.
  std::string text = Rendered([&](IRWriter& out) { PutFunctionAttributes(out, attributes); });
  if (!text.empty()) text.erase(0, 1);
  return text;
}

// Relies on the integer types coming first in the enum, I1 to I128, in the order of
// kDataTypeNames. A new type placed before I128 would count as an integer.
bool LLVMInstruction::IsInt(DataType type) { return type <= I128; }

// Only exact widths match; nothing is rounded up, so 24 bits gives InvalidDataType and the caller
// has to handle that.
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
  // Same order as kDataTypeNames, so the last 16 is bfloat, after half, float and double. A new
  // data type needs an entry in both tables. InvalidDataType has 0 bits.
  static constexpr uint32_t kBits[] = {1, 8, 16, 32, 64, 128, 16, 32, 64, 16};
  return type < InvalidDataType ? kBits[type] : 0;
}

namespace {

void AppendName(IRWriter& out, const std::string& name) {
  const std::size_t size = name.size();
  // Written verbatim: names too short to hold a sigil and a character, names without a sigil, and
  // names already quoted, which would otherwise be quoted twice. The size test comes first so that
  // name[1] is read only when it exists.
  if (size < 2 || (name[0] != '%' && name[0] != '@') || name[1] == '"') {
    out += name;
    return;
  }
  // A plain name is copied whole, then checked; a name that needs quotes is
  // then written over the copy.
  const auto* text = reinterpret_cast<const unsigned char*>(name.data());
  // In LLVM an unquoted %12 is a numbered value, and numbers must appear in sequence. A name that
  // starts with a digit therefore goes straight to the quoted form, %"12".
  if (!(text[1] >= '0' && text[1] <= '9')) {
    char* to;
    // Copying a fixed 16 bytes lets memcpy be a plain block move instead of one of variable
    // length. Room is asked for all 16, though at most 15 of them are then committed.
    if (size < kShortName) {
      // A string this short has room for kShortName bytes at its data (the
      // bytes past its end are copied but not counted).
      to = out.Room(kShortName);
      std::memcpy(to, text, kShortName);
    } else {
      to = out.Room(size);
      std::memcpy(to, text, size);
    }
    // Starts at character 1, since the sigil is not in the table of plain characters. The step of
    // four joins the table entries with a bitwise and, so there is one branch per four characters.
    const bool* const plain = kNameChars.table;
    std::size_t k = 1;
    // Four characters at a time, then one at a time from the first run of
    // four that has a character needing quotes.
    while (k + 4 <= size && (plain[text[k]] & plain[text[k + 1]] & plain[text[k + 2]] & plain[text[k + 3]])) k += 4;
    while (k < size && plain[text[k]]) ++k;
    // Commit is what makes the copied bytes count. The pointer from Room stays usable because
    // nothing else was written in between; without a Commit, the writer is still where it was
    // before the copy.
    if (k == size) {
      out.Commit(to + size);
      return;
    }
  }
  // The sigil stays outside the quotes: %a b becomes %"a b".
  out += name[0];
  out += '"';
  PutEscaped(out, std::string_view(name).substr(1));
  out += '"';
}

void AppendValue(IRWriter& out, const LLVMInstruction::Operand& o) {
  using Type = LLVMInstruction::Type;
  // An operand that is neither constant nor named is written as undef. Some Valid methods rely on
  // this by leaving an optional operand unchecked.
  if (!o.constant) {
    if (o.name.empty()) {
      out += "undef";
    } else {
      AppendName(out, o.name);
    }
    return;
  }
  // The operand's single value is carried over as 64 raw bits; PutScalarLiteral then reads the
  // field that the type asks for.
  Value scalar;
  scalar.i64 = o.i64;
  switch (o.type.category) {
    case Type::Vector:
    case Type::Array: {
      // Chosen in the same order as in AppendInner, so the literals agree with the element type
      // printed beside them.
      const LLVMInstruction::DataType element = o.type.members.empty() ? o.type.type : o.type.members[0].type;
      out += o.type.category == Type::Vector ? '<' : '[';
      for (LLVMI32 k = 0; k < o.type.vector; ++k) {
        // Elements past the end of values repeat the operand's single value. With a count of 4,
        // values 1 and 2 and a single value of 0, an i32 vector is written <i32 1, i32 2, i32 0,
        // i32 0>. With no values at all it is a splat.
        const Value& v = static_cast<std::size_t>(k) < o.values.size() ? o.values[k] : scalar;
        if (k) out += ", ";
        AppendInner(out, o.type, false);
        out += ' ';
        PutScalarLiteral(out, element, v);
      }
      out += o.type.category == Type::Vector ? '>' : ']';
      return;
    }
    case Type::Pointer:
    case Type::Function:
      // Pointers take no integer literal in IR, so zero becomes null and other values a constant
      // cast: 16 for an i8 pointer gives "inttoptr (i64 16 to i8*)".
      if (o.i64 == 0) {
        out += "null";
        return;
      }
      out += "inttoptr (i64 ";
      out.PutDecimal(o.i64);
      out += " to ";
      AppendType(out, o.type);
      out += ')';
      return;
    default: PutScalarLiteral(out, o.type.type, scalar); return;
  }
}

}  // namespace

std::string LLVMInstruction::QuoteName(const std::string& name) {
  return Rendered([&](IRWriter& out) { AppendName(out, name); });
}

// ---- types and operands ----

std::string LLVMInstruction::ToString() const {
  // Here AppendTo is the renderer of the concrete instruction, so this one function serves the
  // different kinds.
  return Rendered([&](IRWriter& out) { AppendTo(out); });
}

std::string LLVMInstruction::Type::ToString() const {
  return Rendered([&](IRWriter& out) { AppendType(out, *this); });
}

// The plain fields are compared before the label and the members, which recurse. Equality is
// stricter than equal text: pointers with a Generic and an invalid address space print alike but
// compare unequal.
bool LLVMInstruction::Type::operator==(const Type& other) const {
  return type == other.type && category == other.category && vector == other.vector &&
         address_space == other.address_space && label == other.label && members == other.members;
}

// All 64 bits are cleared before the narrow field is set. AppendValue copies the value through
// i64, so leftover upper bits would otherwise travel along and could upset the test for zero.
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
// The double fills all 64 bits, so no clearing is needed first.
LLVMInstruction::Operand::Operand(LLVMF64 value)
    : constant(true), type(F64, Type::Element, 1, InvalidAddrSpace), f64(value) {}

std::string LLVMInstruction::Operand::ToString() const {
  return Rendered([&](IRWriter& out) { AppendValue(out, *this); });
}

std::string LLVMInstruction::Operand::TypedString() const {
  return Rendered([&](IRWriter& out) { AppendTyped(out, *this); });
}

// ---- shapes ----

namespace {

// "<type> a, b": the second operand shares the first one's type.
void AppendOperandPair(IRWriter& out, const LLVMInstruction::Operand& a, const LLVMInstruction::Operand& b) {
  AppendTyped(out, a);
  out += ", ";
  AppendValue(out, b);
}

// "<type> a, <type> b".
void AppendTypedPair(IRWriter& out, const LLVMInstruction::Operand& a, const LLVMInstruction::Operand& b) {
  AppendTyped(out, a);
  out += ", ";
  AppendTyped(out, b);
}

}  // namespace

// Checks run in order and the first failure is the one reported. The result needs a name because
// AppendTo writes it on the left of the equals sign.
std::string LLVMUnaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  return "";
}

// The source type comes from the operand and the target type from the result, as in "%d = bitcast
// float %a to i32".
void LLVMConversionInstruction::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += Word(opcode, kOpcodeNames);
  out += ' ';
  AppendTyped(out, a);
  out += " to ";
  AppendType(out, d.type);
}

// The only type printed is that of a, so b must have the same type for the text to mean what the
// operands say.
void LLVMBinaryInstruction::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += Word(opcode, kOpcodeNames);
  out += ' ';
  AppendOperandPair(out, a, b);
}

std::string LLVMBinaryInstruction::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("operand a");
  if (!b.Valid()) return Missing("operand b");
  return "";
}

void LLVMComparisonInstruction::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += Word(opcode, kOpcodeNames);
  out += ' ';
  out += Word(comparison, kComparisonNames);
  out += ' ';
  AppendOperandPair(out, a, b);
}

// The wrap flags belong between the opcode and the type, as in "%d = add nuw nsw i32 %a, %b".
void LLVMAdd::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "add";
  if (no_unsigned_wrap) out += " nuw";
  if (no_signed_wrap) out += " nsw";
  out += ' ';
  AppendOperandPair(out, a, b);
}

void LLVMFneg::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "fneg ";
  AppendTyped(out, a);
}

// ---- memory ----

namespace {

// Zero or a negative number means no alignment was given; the clause is left out and LLVM picks
// its default for the type.
void PutAlignment(IRWriter& out, LLVMI32 alignment) {
  if (alignment <= 0) return;
  out += ", align ";
  out.PutDecimal(alignment);
}

void AppendAccessKind(IRWriter& out, bool atomic, bool is_volatile) {
  if (atomic) out += "atomic ";
  if (is_volatile) out += "volatile ";
}

// The order is fixed by the grammar: scope, ordering, then alignment. For a plain access the scope
// and ordering are ignored, even if set.
void AppendAccessOrder(IRWriter& out, bool atomic, LLVMInstruction::SyncScope scope,
                       LLVMInstruction::Ordering ordering, LLVMI32 alignment) {
  if (atomic) {
    PutScope(out, scope);
    out += ' ';
    out += Word(ordering, kOrderingNames);
  }
  PutAlignment(out, alignment);
}

}  // namespace

// There is no separate atomic flag: any ordering other than OrderingInvalid makes the load atomic.
// An example is: %d = load atomic i32, i32* %p syncscope("agent") acquire, align 4.
void LLVMLoad::AppendTo(IRWriter& out) const {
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
  // LLVM requires an explicit alignment on an atomic load, and PutAlignment would silently leave
  // out a missing one.
  if (reason.empty() && ordering != OrderingInvalid && alignment <= 0) reason = "atomic load without alignment";
  return reason;
}

void LLVMStore::AppendTo(IRWriter& out) const {
  const bool atomic = ordering != OrderingInvalid;
  out += "store ";
  AppendAccessKind(out, atomic, is_volatile);
  // For a store, d is the pointer and a is the value; IR wants the value first.
  AppendTypedPair(out, a, d);
  AppendAccessOrder(out, atomic, scope, ordering, alignment);
}

std::string LLVMStore::Valid() const {
  // A store has no result, so d is checked as an operand here and not just for its name.
  if (!d.Valid()) return Missing("pointer");
  if (!a.Valid()) return Missing("value");
  return "";
}

// The type allocated is the pointee of the result's type, and the address space comes from that
// type too. A result pointing to i32 in the space with index 5, with 8 elements and alignment 4,
// gives "alloca i32, i32 8, align 4, addrspace(5)".
void LLVMAlloca::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "alloca ";
  AppendInner(out, d.type, true);
  if (elements != 1) {
    out += ", i32 ";
    out.PutDecimal(elements);
  }
  PutAlignment(out, alignment);
  const std::string_view space = Word(d.type.address_space, kAddressSpaceNames);
  if (!space.empty()) {
    out += ", ";
    out += space;
  }
}

std::string LLVMAlloca::Valid() const {
  if (d.name.empty()) return Missing("result");
  // AppendTo takes the pointee from the result's type, which makes sense only for a pointer.
  if (d.type.category != Type::Pointer) return "the result of an alloca must be a pointer";
  return "";
}

// The type before the first comma is the pointee of the base pointer. Indices are constants
// written as i64: index 4 on an i32 pointer gives "getelementptr i32, i32* %a, i64 4".
void LLVMGetelementptr::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "getelementptr ";
  AppendInner(out, a.type, true);
  out += ", ";
  AppendTyped(out, a);
  PutIndices(out, indices, true);
}

std::string LLVMGetelementptr::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("base pointer");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMExtractvalue::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "extractvalue ";
  AppendTyped(out, a);
  // Aggregate indices are bare numbers in IR, unlike the typed ones of getelementptr.
  PutIndices(out, indices, false);
}

std::string LLVMExtractvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!a.Valid()) return Missing("aggregate");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMInsertvalue::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "insertvalue ";
  AppendTypedPair(out, a, b);
  PutIndices(out, indices, false);
}

// The aggregate a is not checked: left nameless and non-constant, it is written as undef, which is
// how a new aggregate is started.
std::string LLVMInsertvalue::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("inserted value");
  if (indices.empty()) return Missing("indices");
  return "";
}

void LLVMExtractelement::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "extractelement ";
  AppendTypedPair(out, a, b);
}

void LLVMInsertelement::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "insertelement ";
  AppendTypedPair(out, a, b);
  out += ", ";
  AppendTyped(out, c);
}

// As with insertvalue, the vector a may be left unset to start from undef; the element b and the
// index c must be present.
std::string LLVMInsertelement::Valid() const {
  if (d.name.empty()) return Missing("result");
  if (!b.Valid()) return Missing("element");
  if (!c.Valid()) return Missing("index");
  return "";
}

void LLVMSelect::AppendTo(IRWriter& out) const {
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

void LLVMAtomicrmw::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "atomicrmw ";
  out += Word(operation, kAtomicNames);
  out += ' ';
  AppendTypedPair(out, a, b);
  PutScope(out, scope);
  out += ' ';
  out += Word(ordering, kOrderingNames);
}

std::string LLVMAtomicrmw::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && operation == InvalidAtomic) reason = "invalid atomic operation";
  // LLVM does not allow an unordered read-modify-write; monotonic is the weakest ordering it
  // takes.
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

void LLVMCmpxchg::AppendTo(IRWriter& out) const {
  // The failure ordering may not release.
  Ordering failure = ordering;
  if (failure == Release) failure = Monotonic;
  if (failure == Acq_rel) failure = Acquire;
  AppendResult(out, d);
  out += "cmpxchg ";
  // The operands go out as pointer, expected value, new value.
  AppendTypedPair(out, a, b);
  out += ", ";
  AppendTyped(out, c);
  PutScope(out, scope);
  out += ' ';
  out += Word(ordering, kOrderingNames);
  out += ' ';
  out += Word(failure, kOrderingNames);
}

std::string LLVMCmpxchg::Valid() const {
  std::string reason = LLVMBinaryInstruction::Valid();
  if (reason.empty() && !c.Valid()) reason = Missing("new value");
  if (reason.empty() && (ordering == OrderingInvalid || ordering == Unordered)) reason = "invalid ordering";
  return reason;
}

void LLVMFence::AppendTo(IRWriter& out) const {
  out += "fence";
  PutScope(out, scope);
  out += ' ';
  out += Word(ordering, kOrderingNames);
}

std::string LLVMFence::Valid() const {
  // LLVM accepts just these four orderings on a fence; monotonic is refused as well as unordered.
  if (ordering == Acquire || ordering == Release || ordering == Acq_rel || ordering == Seq_cst) return "";
  return "a fence needs an acquire or release ordering";
}

// ---- calls and control flow ----

namespace {

void AppendArguments(IRWriter& out, const LLVMInstruction::ParameterVector& parameters) {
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
  // A void call produces no value, so only a non-void result needs a name.
  if (!d.type.IsVoid() && d.name.empty()) return Missing("result");
  for (const LLVMInstruction::Parameter& parameter : parameters) {
    if (!parameter.Valid()) return Missing("argument");
  }
  return "";
}

void PutReturnType(IRWriter& out, const LLVMInstruction::Parameter& d) {
  if (d.type.IsVoid()) {
    out += "void";
  } else {
    AppendType(out, d.type);
  }
}

void PutFunctionAttributes(IRWriter& out, int attributes) {
  if (attributes == 0) return;
  for (std::size_t bit = 0; bit < sizeof(kFunctionAttributeNames) / sizeof(kFunctionAttributeNames[0]);
       ++bit) {
    // A mask of 18 has bits 1 and 4 set and gives " noinline nounwind". Each keyword brings its
    // own leading blank, so the text can follow an argument list directly. Bits past the table are
    // ignored.
    if ((attributes & (1 << bit)) == 0) continue;
    out += ' ';
    out += kFunctionAttributeNames[bit];
  }
}

}  // namespace

void LLVMCall::AppendTo(IRWriter& out) const {
  // IR does not allow a void call to be assigned to a name, so the left-hand side is dropped even
  // if d has one.
  if (!d.type.IsVoid()) AppendResult(out, d);
  out += "call ";
  const std::string_view convention_text = Word(convention, kConventionNames);
  if (!convention_text.empty()) {
    out += convention_text;
    out += ' ';
  }
  PutReturnType(out, d);
  out += ' ';
  // The callee must carry its own sigil, @ for a function or % for a function pointer; AppendName
  // quotes it where needed but adds no sigil.
  AppendName(out, name);
  AppendArguments(out, parameters);
  PutFunctionAttributes(out, function_attributes);
}

std::string LLVMCall::Valid() const {
  if (name.empty()) return Missing("callee");
  return MissingResultOrArgument(d, parameters);
}

void LLVMAsmCall::AppendTo(IRWriter& out) const {
  if (!d.type.IsVoid()) AppendResult(out, d);
  out += "call ";
  PutReturnType(out, d);
  out += " asm ";
  if (!flags.empty()) {
    out += flags;
    out += ' ';
  }
  out += '"';
  // Here name holds the assembly template rather than a symbol, so it is escaped as string
  // content: a newline goes out as \0A. The flags before it are written verbatim.
  PutEscaped(out, name);
  out += "\", \"";
  PutEscaped(out, constraints);
  out += '"';
  AppendArguments(out, parameters);
}

std::string LLVMAsmCall::Valid() const {
  // Unlike LLVMCall, the name is not checked, so an empty template is accepted.
  return MissingResultOrArgument(d, parameters);
}

void LLVMBr::AppendTo(IRWriter& out) const {
  // The condition's validity alone chooses between the two forms; without one, false_target is
  // ignored. Valid applies the same test, so it asks for a false target only when one will be
  // written.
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

void LLVMSwitch::AppendTo(IRWriter& out) const {
  out += "switch ";
  AppendTyped(out, comparison);
  out += ", label ";
  AppendName(out, default_target);
  out += " [";
  // Cases are separated by blanks, not commas: "[ i32 0, label %a i32 1, label %b ]". With no
  // cases the brackets stay, as the grammar needs them.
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

void LLVMPhi::AppendTo(IRWriter& out) const {
  AppendResult(out, d);
  out += "phi ";
  AppendType(out, d.type);
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    // The two literals differ in length, so both are made views to give the conditional one type
    // that the writer can append. Two nodes give "phi i32 [ 1, %a ], [ %x, %b ]".
    out += k ? std::string_view(", [ ") : std::string_view(" [ ");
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

void LLVMRet::AppendTo(IRWriter& out) const {
  // A missing operand and one of void type both mean a return without a value.
  if (!d.Valid() || d.type.IsVoid()) {
    out += "ret void";
    return;
  }
  out += "ret ";
  AppendTyped(out, d);
}

void LLVMPlaceholder::AppendTo(IRWriter& out) const {
  // The semicolon makes this an IR comment, which the parser skips. It ends at the first newline,
  // so the text has to stay on one line.
  out += "; placeholder ";
  out += text;
}

}  // namespace translator
