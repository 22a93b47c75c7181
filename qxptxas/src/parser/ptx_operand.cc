// PTX operands: type facts, constructors and PTX text.
#include "qxptxas/src/parser/ptx_operand.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "qxptxas/src/utils.h"

namespace parser {

namespace {

// Zero bytes marks a type that has no whole-byte size here: the 2- and 4-bit integers and the
// "Invalid" row. Those rows set no class flag either, so every classification test answers false
// for them and Valid() refuses them as a destination.
struct TypeFacts {
  const char* text;
  // Size of the whole value; a packed pair counts both halves, so f16x2 is 4.
  int bytes;
  bool is_int;
  bool is_signed;
  bool is_float;
  bool is_bit;
};

// Indexed by DataType; b1 has no text form of its own.
constexpr TypeFacts kTypeFacts[] = {
    {"s2", 0, false, false, false, false},      {"s4", 0, false, false, false, false},
    {"s8", 1, true, true, false, false},        {"s16", 2, true, true, false, false},
    {"s32", 4, true, true, false, false},       {"s64", 8, true, true, false, false},
    {"u2", 0, false, false, false, false},      {"u4", 0, false, false, false, false},
    {"u8", 1, true, false, false, false},       {"u16", 2, true, false, false, false},
    {"u32", 4, true, false, false, false},      {"u64", 8, true, false, false, false},
    {"f16", 2, false, false, true, false},      {"f16x2", 4, false, false, true, false},
    {"f32", 4, false, false, true, false},      {"f64", 8, false, false, true, false},
    {"Invalid", 0, false, false, false, false}, {"b8", 1, false, false, false, true},
    {"b16", 2, false, false, false, true},      {"b32", 4, false, false, false, true},
    {"b64", 8, false, false, false, true},      {"bf16", 2, false, false, true, false},
    {"bf16x2", 4, false, false, true, false},   {"tf32", 4, false, false, true, false},
    {"pred", 1, false, false, false, false},
};
// Taken from the table, so the bounds check in Facts() follows it when rows are added.
constexpr unsigned kTypeCount = sizeof(kTypeFacts) / sizeof(kTypeFacts[0]);

// The row of `t`, or null for a value past the table's end. The cast to unsigned makes a negative
// value large, so one comparison covers both ends. Callers have to handle null.
const TypeFacts* Facts(PTXOperand::DataType t) {
  return static_cast<unsigned>(t) < kTypeCount ? &kTypeFacts[t] : nullptr;
}

// Reads one flag, chosen by member pointer, so that the four public type tests share the null
// check. A type without a row has no facts and gives false.
bool HasFact(PTXOperand::DataType t, bool TypeFacts::*fact) {
  const TypeFacts* f = Facts(t);
  return f != nullptr && f->*fact;
}

// The sources an integer destination can take. Signedness plays no part: s32 takes u32 and b32
// alike.
bool IsIntOrBit(PTXOperand::DataType t) {
  return PTXOperand::IsInt(t) || PTXOperand::IsBitType(t);
}

// Types that a bit destination may take: every sized non-predicate type.
bool IsSizedValue(PTXOperand::DataType t) {
  // pred has to be excluded by name: its row says 1 byte, so by size alone it would pass as a
  // source for b8.
  const TypeFacts* f = Facts(t);
  return f != nullptr && t != PTXOperand::pred && f->bytes > 0;
}

// Indexed by SpecialRegister, so the order must be the enum's. The names carry no "%";
// AppendSpecial() adds it.
constexpr const char* kSpecialNames[] = {
    "tid",      "ntid",     "laneid",   "warpid",   "nwarpid",  "warpsize",    "ctaid",
    "nctaid",   "smid",     "nsmid",    "gridid",   "lanemask_eq", "lanemask_le", "lanemask_lt",
    "lanemask_ge", "lanemask_gt", "clock", "clock_hi", "clock64", "pm0", "pm1", "pm2", "pm3",
    "pm4", "pm5", "pm6", "pm7", "pm0_64", "pm1_64", "pm2_64", "pm3_64", "pm4_64", "pm5_64",
    "pm6_64", "pm7_64", "envreg0", "envreg1", "envreg2", "envreg3", "envreg4", "envreg5",
    "envreg6", "envreg7", "envreg8", "envreg9", "envreg10", "envreg11", "envreg12", "envreg13",
    "envreg14", "envreg15", "envreg16", "envreg17", "envreg18", "envreg19", "envreg20",
    "envreg21", "envreg22", "envreg23", "envreg24", "envreg25", "envreg26", "envreg27",
    "envreg28", "envreg29", "envreg30", "envreg31", "globaltimer", "globaltimer_lo",
    "globaltimer_hi", "total_smem_size", "dynamic_smem_size",
};
// Catches a register added to the enum without a name, or the reverse. It compares only the
// counts, so two swapped names would still compile.
static_assert(sizeof(kSpecialNames) / sizeof(kSpecialNames[0]) ==
              PTXOperand::SpecialRegisterInvalid);

template <typename Integer>
void AppendDecimal(std::string& out, Integer value) {
  // The longest 64-bit decimal, "-9223372036854775808", has 20 characters. to_chars writes no
  // terminating NUL, hence the append by range.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

// `digits` lower-case hexadecimal digits, zero-padded, as "%0*llx" gives them.
void AppendHex(std::string& out, uint64_t value, int digits) {
  // Sixteen digits hold any 64-bit value.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
  const auto length = static_cast<int>(result.ptr - buffer);
  // `digits` is a minimum: 0x3f with 8 digits gives "0000003f", while a longer value is written
  // whole, not cut.
  if (length < digits) out.append(static_cast<std::size_t>(digits - length), '0');
  out.append(buffer, result.ptr);
}

const char* IndexName(PTXOperand::VectorIndex index) {
  switch (index) {
    case PTXOperand::ix: return "x";
    case PTXOperand::iy: return "y";
    case PTXOperand::iz: return "z";
    case PTXOperand::iw: return "w";
    default: return "";
  }
}

void AppendSpecial(std::string& out, PTXOperand::SpecialRegister special) {
  // Tested before the table lookup, because this constant is spelled WARP_SZ in PTX, with no "%",
  // and its table entry would give "%warpsize".
  if (special == PTXOperand::warpsize) {
    out += "WARP_SZ";
  } else if (static_cast<unsigned>(special) >= PTXOperand::SpecialRegisterInvalid) {
    out += "SpecialRegisterInvalid";
  } else {
    out += '%';
    out += kSpecialNames[special];
  }
}

// Writes each element through its own AppendTo(), so an element that is itself a list nests. An
// empty list still gives both brackets, as in "()".
template <typename List>
void AppendJoined(std::string& out, const List& operands, char open, char close) {
  out += open;
  bool first = true;
  for (const PTXOperand& element : operands) {
    if (!first) out += ", ";
    first = false;
    element.AppendTo(out);
  }
  out += close;
}

}  // namespace

bool PTXOperand::IsBitType(DataType t) { return HasFact(t, &TypeFacts::is_bit); }

bool PTXOperand::IsFloat(DataType t) { return HasFact(t, &TypeFacts::is_float); }

bool PTXOperand::IsInt(DataType t) { return HasFact(t, &TypeFacts::is_int); }

bool PTXOperand::IsSigned(DataType t) { return HasFact(t, &TypeFacts::is_signed); }

int PTXOperand::Bytes(DataType data_type) {
  // Asking for the size of an invalid type is a caller's error, whereas a type without a table row
  // just gives 0.
  PTX_ASSERT(data_type != DataTypeInvalid);
  const TypeFacts* f = Facts(data_type);
  return f == nullptr ? 0 : f->bytes;
}

// Whether a `src` value may go to a `dst` operand of exactly the same width; the destination's
// class picks the rule. b32 takes f32 or f16x2, and f32 takes b32 but not s32.
bool PTXOperand::Valid(DataType dst, DataType src) {
  const TypeFacts* d = Facts(dst);
  const TypeFacts* s = Facts(src);
  // The size check matters for the types without one: they belong to no class, so they would reach
  // the last line and be accepted from themselves.
  if (d == nullptr || s == nullptr || d->bytes == 0) return false;
  // Must come before the final rule, which would let the 1-byte b8 into a predicate.
  if (dst == pred) return src == pred;
  if (IsInt(dst)) return IsIntOrBit(src) && s->bytes == d->bytes;
  if (IsBitType(dst)) return IsSizedValue(src) && s->bytes == d->bytes;
  // Float destinations accept themselves and the bit type of their width.
  return src == dst || (IsBitType(src) && s->bytes == d->bytes);
}

// As Valid(), but an integer or bit destination may also be narrower than its source: u16 takes
// u32 or b64, never u8. Floats and predicates keep the exact rule.
bool PTXOperand::RelaxedValid(DataType dst, DataType src) {
  const TypeFacts* d = Facts(dst);
  const TypeFacts* s = Facts(src);
  if (d == nullptr || s == nullptr || d->bytes == 0) return false;
  if (IsInt(dst)) return IsIntOrBit(src) && s->bytes >= d->bytes;
  if (IsBitType(dst)) return IsSizedValue(src) && s->bytes >= d->bytes;
  return Valid(dst, src);
}

std::string PTXOperand::ToString(DataType t) {
  const TypeFacts* f = Facts(t);
  return f == nullptr ? "Invalid" : f->text;
}

// Predicates are numbered without a type, as in "%p3"; other registers carry it, as in "%r_u32_7".
std::string PTXOperand::ToString(DataType data_type, uint32_t reg) {
  if (data_type == pred) return "%p" + std::to_string(reg);
  return "%r_" + ToString(data_type) + "_" + std::to_string(reg);
}

std::string PTXOperand::ToString(VectorType vec) {
  switch (vec) {
    case v1: return "v1";
    case v2: return "v2";
    case v4: return "v4";
    default: return "";
  }
}

std::string PTXOperand::ToString(VectorIndex index) { return IndexName(index); }

std::string PTXOperand::ToString(SelIndex index) {
  switch (index) {
    case sel_b0: return "b0";
    case sel_b1: return "b1";
    case sel_b2: return "b2";
    case sel_b3: return "b3";
    case sel_h0: return "h0";
    case sel_h1: return "h1";
    default: return "";
  }
}

std::string PTXOperand::ToString(AddressMode mode) {
  switch (mode) {
    case Register: return "Register";
    case Indirect: return "Indirect";
    case Immediate: return "Immediate";
    case Address: return "Address";
    case Label: return "Label";
    case Special: return "Special";
    case ArgumentList: return "ArgumentList";
    case FunctionName: return "FunctionName";
    case BitBucket: return "BitBucket";
    default: return "Invalid";
  }
}

std::string PTXOperand::ToString(SpecialRegister special) {
  std::string text;
  AppendSpecial(text, special);
  return text;
}

PTXOperand::PTXOperand(const std::string& l) : PTXOperand(Label, l) {}

PTXOperand::PTXOperand(AddressMode m, const std::string& i) : PTXOperand() {
  identifier = i;
  address_mode = m;
  // Labels and names have no data type, which also keeps AppendTo() out of its predicate branch.
  type = DataTypeInvalid;
}

PTXOperand::PTXOperand(AddressMode m, DataType t, const std::string& i, int o, VectorType v)
    : PTXOperand() {
  identifier = i;
  address_mode = m;
  type = t;
  offset = o;
  vec = v;
}

PTXOperand::PTXOperand(AddressMode m, DataType t, uint32_t r, int o, VectorType v)
    : PTXOperand() {
  address_mode = m;
  type = t;
  // Identified by number: AppendTo() writes "%r" and this value when no identifier is set.
  reg = static_cast<int32_t>(r);
  offset = o;
  vec = v;
}

// Sets no register number, which suits PT and nPT: they print as "%pt" without one.
PTXOperand::PTXOperand(PredicateCondition c) : PTXOperand() {
  address_mode = Register;
  type = pred;
  condition = c;
}

PTXOperand::PTXOperand(SpecialRegister r, VectorIndex i, DataType t) : PTXOperand() {
  address_mode = Special;
  type = t;
  special = r;
  v_index = i;
  // iAll means the whole four-element register, any other index a single component.
  vec = i == iAll ? v4 : v1;
  if (i == iAll) {
    identifier = ToString(r);
    // Each element comes from this same constructor with a single index, so the recursion stops
    // after one level. For tid the list is %tid.x, %tid.y, %tid.z and %tid.w.
    for (VectorIndex element : {ix, iy, iz, iw}) array.emplace_back(r, element, t);
  } else {
    identifier = ToString(r) + "." + ToString(i);
  }
}

// Relies on the VectorType enumerators being element counts: a v4 of u32 is 4 * 4 = 16 bytes.
int PTXOperand::Bytes() const { return Bytes(type) * static_cast<int>(vec); }

std::string PTXOperand::ToString() const {
  std::string text;
  AppendTo(text);
  return text;
}

// Modes with a syntax of their own return from the switch; registers, labels and function names go
// on to the naming code after it.
void PTXOperand::AppendTo(std::string& out) const {
  switch (address_mode) {
    case BitBucket:
      out += '_';
      return;
    case Indirect:
    case Address:
      if (!identifier.empty()) {
        out += identifier;
      } else if (address_mode == Indirect) {
        out += "%r";
        AppendDecimal(out, reg);
      }
      // A zero offset is left out. A negative one keeps the plus sign: register 4 with offset -8
      // gives "%r4 + -8".
      if (offset != 0) {
        out += " + ";
        AppendDecimal(out, offset);
      }
      return;
    case Immediate:
      switch (type) {
        case s8: case s16: case s32: case s64:
        case u8: case u16: case u32: case u64:
        case b8: case b16: case b32: case b64:
        case pred:
          AppendDecimal(out, imm_int);
          return;
        // The bits come from imm_uint, which must already hold the single-precision pattern, for
        // f16 too: 1.0 prints as 0f3f800000.
        case f16:
        case f32:
          out += "0f";
          AppendHex(out, static_cast<uint32_t>(imm_uint), 8);
          return;
        case f64: {
          uint64_t bits;
          // Unlike f32, the value is held as a double. memcpy reads its bits without breaking the
          // aliasing rules; 1.0 prints as 0d3ff0000000000000.
          std::memcpy(&bits, &imm_float, sizeof(bits));
          out += "0d";
          AppendHex(out, bits, 16);
          return;
        }
        default:
          PTX_FAIL("Invalid immediate type " << ToString(type));
      }
    case Special:
      AppendSpecial(out, special);
      // Only these registers have components, and only a single one gets a suffix: "%tid.x", but
      // "%tid" for the whole vector and plain "%clock".
      if ((special == tid || special == ntid || special == ctaid || special == nctaid ||
           special == smid || special == nsmid || special == gridid) &&
          vec == v1) {
        PTX_ASSERT(array.empty());
        out += '.';
        out += IndexName(v_index);
      }
      return;
    case ArgumentList:
      AppendJoined(out, array, '(', ')');
      return;
    default:
      break;
  }
  // Register, Label, FunctionName, Invalid.
  if (type == pred) {
    if (condition == PT || condition == nPT) {
      out += "%pt";
    } else if (!identifier.empty()) {
      out += identifier;
    } else {
      if (condition == InvPred) out += '!';
      out += "%p";
      AppendDecimal(out, reg);
    }
    return;
  }
  // A name from the source wins over the register number.
  auto name = [&]() {
    if (!identifier.empty()) {
      out += identifier;
    } else {
      out += "%r";
      AppendDecimal(out, reg);
    }
  };
  if (vec == v1) {
    // A register operand can hold a list while its vec is v1; the list is then what gets written.
    if (address_mode == Register && !array.empty()) {
      AppendJoined(out, array, '{', '}');
    } else {
      name();
    }
    return;
  }
  if (!array.empty()) {
    // The list must fill the vector exactly.
    PTX_ASSERT((vec == v2 && array.size() == 2) || (vec == v4 && array.size() == 4) ||
               (vec == v8 && array.size() == 8));
    AppendJoined(out, array, '{', '}');
    return;
  }
  // Without a list, a vector operand stands for one component, as in "%r5.x", so the index has to
  // name one.
  PTX_ASSERT(v_index != iAll);
  name();
  out += '.';
  out += IndexName(v_index);
}

// The bare register, without the offset, component suffix or "!" that AppendTo() may add: an
// indirect "%r4 + 8" gives "%r4". Modes that hold no register are refused.
std::string PTXOperand::GetRegisterName() const {
  PTX_ASSERT_MSG(
      address_mode == Indirect || address_mode == Register || address_mode == BitBucket,
      "Invalid register address mode " << ToString(address_mode));
  if (address_mode == BitBucket) return "_";
  if (!identifier.empty()) return identifier;
  if (type == pred) {
    if (condition == PT || condition == nPT) return "%pt";
    return "%p" + std::to_string(reg);
  }
  return "%r" + std::to_string(reg);
}

}  // namespace parser
