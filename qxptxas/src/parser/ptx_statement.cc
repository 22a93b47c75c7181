// PTX statements: construction, sizes and their PTX-like text.
#include "qxptxas/src/parser/ptx_statement.h"

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "qxptxas/src/utils.h"

namespace parser {

namespace {

// Performance-directive values: the low 32 bits of each, unsigned.
void Write(std::ostream& out, const PTXStatement::DataArray& values, PTXStatement::DataType) {
  // The separator goes before each value but the first, so an empty array writes nothing. The type
  // parameter is unnamed because the cast to 32 bits applies whatever the statement's type is.
  bool first = true;
  for (const PTXStatement::Data& value : values) {
    if (!first) out << ", ";
    first = false;
    out << static_cast<uint32_t>(value.u64);
  }
}

// ToString(Directive) indexes this table with the enumerator's numeric value, so each name must
// sit at its enumerator's position.
constexpr const char* kDirectiveNames[] = {
    "Instruction",  "AddressSize", "BranchTargets", "CallTargets", "Const",
    "Entry",        "File",        "Func",          "FunctionPrototype", "Global",
    "Label",        "Local",       "Loc",           "Maxnreg",     "Maxntid",
    "Maxnctapersm", "Minnctapersm", "Param",        "Pragma",      "Reg",
    "Reqntid",      "Samplerref",  "Section",       "Shared",      "Sreg",
    "Surfref",      "Target",      "Texref",        "Version",     "StartScope",
    "EndScope",     "StartParam",  "EndParam",      "FunctionName", "EndFuncDec",
};
// Catches a directive added to the enum without a name, or the reverse. It compares counts only,
// so two names in the wrong order still pass.
static_assert(sizeof(kDirectiveNames) / sizeof(kDirectiveNames[0]) ==
              PTXStatement::DirectiveInvalid);

}  // namespace

// Starts with neutral values that the printing code recognises as "not given". An alignment of 1
// prints no .align for most directives, while 0 is never valid and trips the assertions in
// ToString().
PTXStatement::PTXStatement(Directive d)
    : instruction(PTXInstruction::InvalidOpcode),
      directive(d),
      type(PTXOperand::DataTypeInvalid),
      space(InvalidSpace),
      attribute(NoAttribute),
      ptr_address_space(PTXOperand::AddrSpaceInvalid),
      address_mode(PTXOperand::Invalid),
      performance_tuning(NoPerformanceTuning),
      in_return_list(false),
      in_parameter_list(false),
      line(0),
      column(0),
      alignment(1) {}

// Reading never allocates: a statement without array data returns one shared empty StaticArray, so
// callers need no null test.
const PTXStatement::StaticArray& PTXStatement::array() const {
  static const StaticArray kNone;
  const StaticArray* array = array_.get();
  return array != nullptr ? *array : kNone;
}

// Works as array() does, with a shared default object standing in for absent fields.
const PTXStatement::DirectiveFields& PTXStatement::Fields() const {
  static const DirectiveFields kNone;
  const DirectiveFields* fields = fields_.get();
  return fields != nullptr ? *fields : kNone;
}

// The numeric value of vec serves as its component count and is multiplied by each dimension: four
// components with [3][2] give 4 * 3 * 2 = 24. Without dimensions the result is the component count
// alone, and an open dimension, stored as 0, makes it 0.
int PTXStatement::Elements() const {
  int count = static_cast<int>(array().vec);
  for (int32_t stride : array().stride_array) count *= stride;
  return count;
}

int PTXStatement::Bytes() const {
  const int element = PTXOperand::Bytes(type);
  return Elements() * element;
}

// value_array holds one entry per component, not per vector, so vec must not be multiplied in
// again: two f32 pairs are four entries, 16 bytes. Unlike Bytes(), this does not depend on the
// dimensions.
int PTXStatement::InitializedBytes() const {
  return PTXOperand::Bytes(type) * static_cast<int>(array().value_array.size());
}

// The natural alignment is that of the whole vector, and a declared one can raise it but not lower
// it: for four f32 components it is 16, so .align 4 still gives 16 and .align 32 gives 32.
int PTXStatement::AccessAlignment() const {
  const int natural = PTXOperand::Bytes(type) * static_cast<int>(array().vec);
  return alignment > natural ? alignment : natural;
}

std::string PTXStatement::ToString(TextureSpace space) {
  switch (space) {
    case GlobalSpace: return "global";
    case ParameterSpace: return "param";
    default: return "";
  }
}

std::string PTXStatement::ToString(Attribute attribute) {
  switch (attribute) {
    case Visible: return "visible";
    case Extern: return "extern";
    case Weak: return "weak";
    case Common: return "common";
    default: return "";
  }
}

std::string PTXStatement::ToString(Directive directive) {
  // DirectiveInvalid equals the table's length, so this bound also keeps an out-of-range value
  // from reading past the table.
  const auto index = static_cast<std::size_t>(directive);
  return index < DirectiveInvalid ? kDirectiveNames[index] : "DirectiveInvalid";
}

// The type alone decides which member of the value is read. Integers of every width print the full
// 64-bit member, so a narrow signed value must be stored sign-extended to print as negative.
std::string PTXStatement::ToString(Data value, DataType type) {
  std::ostringstream out;
  switch (type) {
    case PTXOperand::s8: case PTXOperand::s16: case PTXOperand::s32: case PTXOperand::s64:
      out << value.s64;
      break;
    case PTXOperand::u8: case PTXOperand::u16: case PTXOperand::u32: case PTXOperand::u64:
    case PTXOperand::b8: case PTXOperand::b16: case PTXOperand::b32: case PTXOperand::b64:
      out << value.u64;
      break;
    case PTXOperand::f32: {
      // Prints the bit pattern, which keeps the value exact: 1.0f becomes 0f3f800000. The text
      // takes 10 characters and a terminator, which fits the buffer.
      uint32_t bits;
      std::memcpy(&bits, &value.f32, sizeof(bits));
      char buffer[16];
      std::snprintf(buffer, sizeof(buffer), "0f%08x", bits);
      out << buffer;
      break;
    }
    case PTXOperand::f64:
      out << std::fixed << std::setprecision(6) << value.f64;
      break;
    default:
      // A string literal is never null, so the comparison is false and the assertion fires with
      // the text in its message.
      PTX_ASSERT("Invalid type" == 0);
  }
  return out.str();
}

std::string PTXStatement::StaticArray::Dimensions() const {
  std::string text;
  // A stride of 0 is a dimension whose size was left open, so strides 0 and 4 print as [][4].
  for (int32_t stride : stride_array) {
    text += stride == 0 ? "[]" : "[" + std::to_string(stride) + "]";
  }
  return text;
}

std::string PTXStatement::StaticArray::ValueAt(int index, DataType type) const {
  // A symbol's offset counts entries of value_array, not bytes. A symbol at this position takes
  // the place of the number stored there.
  for (const Symbol& symbol : symbol_array) {
    if (symbol.offset == index) {
      return symbol.has_generic ? "generic(" + symbol.name + ")" : symbol.name;
    }
  }
  return PTXStatement::ToString(value_array[index], type);
}

// Writes nested braces without recursion. counters holds one position for each open brace, dim is
// the dimension of the innermost open one, and index is the next entry of value_array. Strides 2
// and 2 with the values 1 to 4 give { { 1, 2 }, { 3, 4 } }.
std::string PTXStatement::StaticArray::Initializer(DataType type) const {
  if (stride_array.empty()) {
    PTX_ASSERT(value_array.size() == 1);
    return PTXStatement::ToString(value_array[0], type);
  }
  std::ostringstream out;
  std::vector<int> counters;
  std::size_t index = 0;
  std::size_t dim = 0;
  const std::size_t innermost = stride_array.size() - 1;
  out << "{ ";
  counters.push_back(0);
  while (!counters.empty()) {
    // A dimension of 0 closes its brace at once and consumes no values, so an open size must be
    // filled in before an initializer is printed.
    const int n = stride_array[dim];
    int& t = counters.back();
    if (t >= n) {
      out << " }";
      counters.pop_back();
      // Closing the outermost brace leaves dim at 0, since it is unsigned and would wrap. The loop
      // ends there.
      if (!counters.empty()) --dim;
    } else if (dim != innermost) {
      if (t != 0) out << ", ";
      out << "{ ";
      // Must come before push_back, which may reallocate counters and leave the reference t
      // dangling.
      ++t;
      counters.push_back(0);
      ++dim;
    } else {
      if (vec == PTXOperand::v1) {
        PTX_ASSERT(index < value_array.size());
        out << ValueAt(static_cast<int>(index), type);
        index += 1;
      } else if (vec == PTXOperand::v2) {
        PTX_ASSERT(index < value_array.size());
        out << "{ " << ValueAt(static_cast<int>(index), type);
        PTX_ASSERT(index + 1 < value_array.size());
        out << ", " << ValueAt(static_cast<int>(index + 1), type) << " }";
        index += 2;
      } else {
        // Any vec other than v1 and v2 is taken as four components.
        PTX_ASSERT(index < value_array.size());
        out << "{ " << ValueAt(static_cast<int>(index), type);
        PTX_ASSERT(index + 1 < value_array.size());
        out << ", " << ValueAt(static_cast<int>(index + 1), type);
        PTX_ASSERT(index + 2 < value_array.size());
        out << ", " << ValueAt(static_cast<int>(index + 2), type);
        PTX_ASSERT(index + 3 < value_array.size());
        out << ", " << ValueAt(static_cast<int>(index + 3), type) << " }";
        index += 4;
      }
      if (t != n - 1) out << ", ";
      ++t;
    }
  }
  // The dimensions and vec must account for every entry, so a shorter initializer has to be padded
  // to full size beforehand.
  PTX_ASSERT(index == value_array.size());
  return out.str();
}

std::string PTXStatement::ToString() const {
  const StaticArray& array = this->array();
  std::ostringstream out;
  const std::string attr =
      attribute != NoAttribute ? "." + ToString(attribute) + " " : std::string();
  const std::string vec_text =
      array.vec != PTXOperand::v1 ? " ." + PTXInstruction::ToString(array.vec) : std::string();
  // Built for every directive, so PTXOperand::ToString also receives DataTypeInvalid from
  // statements that have no type.
  const std::string type_text = " ." + PTXOperand::ToString(type);
  const std::string name_text = " " + name;
  // This and init_text are lambdas so that their assertions run only for the directives that print
  // an alignment or an initializer.
  auto align_g1 = [&]() {
    PTX_ASSERT(alignment != 0);
    return alignment == 1 ? std::string() : " .align " + std::to_string(alignment);
  };
  auto init_text = [&]() {
    return array.value_array.empty() ? std::string() : " = " + array.Initializer(type);
  };
  // A prototype keeps only types, so each parameter is printed with the placeholder name _.
  auto type_only_params = [&](const DataTypeArray& types) {
    for (std::size_t i = 0; i < types.size(); ++i) {
      out << (i ? ", " : "") << ".param ." << PTXOperand::ToString(types[i]) << " _";
    }
  };
  switch (directive) {
    case Instruction:
      out << instruction.ToString() << ";";
      break;
    case AddressSize:
      out << ".address_size " << address_size();
      break;
    case BranchTargets:
      break;
    case CallTargets: {
      out << name << ": .calltargets ";
      for (std::size_t i = 0; i < target_array().size(); ++i) {
        out << (i ? ", " : "") << target_array()[i];
      }
      out << ";";
      break;
    }
    case Const:
    case Global:
      out << attr << (directive == Const ? ".const" : ".global") << align_g1() << vec_text
          << type_text << name_text << array.Dimensions() << init_text() << ";";
      break;
    case Entry:
      out << ".entry " << name;
      break;
    case File:
      out << ".file " << source_file() << " \"" << name << "\"";
      // The two optional numbers are written as a pair if either is set, so a zero timestamp with
      // size 12 gives ", 0, 12".
      if (source_timestamp() != 0 || source_size() != 0) {
        out << ", " << source_timestamp() << ", " << source_size();
      }
      break;
    case Func:
      out << attr << ".func";
      break;
    case FunctionPrototype: {
      out << name << ": .callprototype ";
      if (!ret_type_array().empty()) {
        out << "(";
        type_only_params(ret_type_array());
        out << ") ";
      }
      out << name << " (";
      type_only_params(arg_type_array());
      out << ");";
      break;
    }
    case Label:
      out << name << ":";
      break;
    case Local:
      out << attr << ".local" << align_g1() << vec_text << type_text << name_text
          << array.Dimensions() << ";";
      break;
    case Loc:
      out << ".loc " << source_file() << " " << source_line() << " " << source_column();
      break;
    case Maxnreg:
    case Maxntid:
    case Maxnctapersm:
    case Minnctapersm: {
      const char* word = directive == Maxnreg     ? ".maxnreg "
                         : directive == Maxntid   ? ".maxntid "
                         : directive == Maxnctapersm ? ".maxnctapersm "
                                                     : ".minnctapersm ";
      out << word;
      Write(out, array.value_array, type);
      out << ";";
      break;
    }
    case Param: {
      PTX_ASSERT(array.value_array.empty());
      out << attr << ".param " << type_text;
      // A generic pointer prints a bare .ptr, a pointer to a specific space adds that space's
      // name, and AddrSpaceInvalid means the parameter is not marked as a pointer.
      if (ptr_address_space == PTXOperand::Generic) {
        out << " .ptr";
      } else if (ptr_address_space != PTXOperand::AddrSpaceInvalid) {
        out << " .ptr ." << PTXInstruction::ToString(ptr_address_space);
      }
      if (alignment != 1) out << " .align " << alignment;
      // No semicolon follows, unlike the other variable directives.
      out << vec_text << name_text << array.Dimensions();
      break;
    }
    case Pragma:
      out << ".pragma \"" << name << "\"";
      break;
    case Reg: {
      out << attr << ".reg" << vec_text << type_text << name_text;
      if (!array.stride_array.empty()) {
        // For registers the single dimension is the count of a parameterized set, printed as <100>
        // rather than [100]. A count of 0 prints no suffix.
        PTX_ASSERT(array.stride_array.size() == 1);
        if (array.stride_array[0] != 0) out << "<" << array.stride_array[0] << ">";
      }
      out << ";";
      break;
    }
    case Reqntid:
      out << ".reqntid ";
      Write(out, array.value_array, type);
      out << ";";
      break;
    case Samplerref:
    case Surfref:
    case Texref: {
      const char* word = directive == Samplerref ? " .samplerref "
                         : directive == Surfref  ? " .surfref "
                                                 : " .texref ";
      // space has to be GlobalSpace or ParameterSpace here, because its name follows the leading
      // dot directly, as in ".global .texref name;".
      out << "." << ToString(space) << word << name << ";";
      break;
    }
    case Section:
      out << ".section " << section_type() << ", " << section_name();
      break;
    case Shared:
      PTX_ASSERT(alignment != 0);
      // The alignment is written even when it is 1, which align_g1 would leave out.
      out << attr << ".shared" << " .align " << alignment << vec_text << type_text << name_text
          << array.Dimensions() << ";";
      break;
    case Sreg:
      out << ".sreg " << PTXInstruction::ToString(array.vec) << type_text << name_text << ";";
      break;
    case Target: {
      out << ".target ";
      std::string list;
      for (std::size_t i = 0; i < target_array().size(); ++i) {
        if (i) list += ", ";
        list += target_array()[i];
        // Shortens long lists: once a second or later entry takes the text past 80 characters, the
        // remaining ones are dropped without a mark. The full list is in target_array().
        if (i >= 1 && list.size() > 80) break;
      }
      out << list;
      break;
    }
    case Version:
      out << ".version " << version_major() << "." << version_minor();
      break;
    case StartScope:
      out << "{";
      break;
    case EndScope:
      out << "}";
      break;
    case StartParam:
      out << "(";
      break;
    case EndParam:
      out << ")";
      break;
    case FunctionName:
      out << name;
      break;
    case EndFuncDec:
      out << ";";
      break;
    default:
      break;
  }
  return out.str();
}

}  // namespace parser
