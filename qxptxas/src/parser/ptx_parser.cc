// The parse front and the parser State: what each recognised construct
// turns into in the module's statement list.
#include "qxptxas/src/parser/ptx_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <sstream>
#include <utility>

#include "qxptxas/src/huge_pages.h"
#include "qxptxas/src/logger.h"
#include "qxptxas/src/parser/ptx_lexer.h"
#include "qxptxas/src/parser/ptx_tokens.h"
#include "qxptxas/src/utils.h"

namespace parser {

using namespace ptx;

namespace {

// Register numbers stay well inside 32 bits, also after renumbering.
constexpr int64_t kMaxRegisterIds = 1 << 26;

// Starts `statement` afresh as a statement of directive `d`.  Building the
// new statement in place of the old one costs a fraction of assigning a
// whole new statement, which the parser does several times per instruction.
// Building a statement allocates nothing, so it cannot fail.
void Renew(PTXStatement& statement, PTXStatement::Directive d) noexcept {
  // The destructor and the placement new belong together: between them the object does not exist,
  // so nothing that reads the statement or can throw may stand there. The address stays the same,
  // so members that refer to it go on working.
  statement.~PTXStatement();
  ::new (static_cast<void*>(&statement)) PTXStatement(d);
}

// The same for the default operand, made three times per instruction.
void Renew(PTXOperand& operand) noexcept {
  operand.~PTXOperand();
  ::new (static_cast<void*>(&operand)) PTXOperand();
}

// The number of statements to make room for before parsing `input`: PTX
// takes about 25 bytes or more per statement, so the list rarely moves while
// it grows, and room that stays unused is never touched.
std::size_t ExpectedStatements(std::istream& input) {
  // The divisor sits just under the expected 25 bytes, so the guess errs towards too much room. A
  // 24000-byte input gives 24000 / 24 + 16 = 1016 statements, and the cap of 1048576 is reached
  // near 25 million bytes.
  constexpr std::size_t kBytesPerStatement = 24;
  constexpr std::size_t kMostReserved = std::size_t{1} << 20;
  const std::istream::pos_type start = input.tellg();
  // A stream that cannot report its position gives 0, and the list then simply grows as it is
  // filled.
  if (start == std::istream::pos_type(-1)) return 0;
  input.seekg(0, std::ios::end);
  const std::istream::pos_type end = input.tellg();
  // Measuring moved the read position to the end, so the flags are cleared and the position is
  // restored before the scanner reads. Without this the parse would start at the end of the input.
  input.clear();
  input.seekg(start);
  if (end == std::istream::pos_type(-1) || end < start) return 0;
  const auto bytes = static_cast<std::size_t>(end - start);
  return std::min(bytes / kBytesPerStatement + 16, kMostReserved);
}
// Counted in characters of the line as it is shown, after tabs are expanded. It also bounds the
// column at which GetPrettyMsg draws a caret.
constexpr int kMaxShownLine = 160;

std::string Position(const std::string& file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

bool IsFloatConstantType(PTXOperand::DataType type) {
  return type == PTXOperand::f32 || type == PTXOperand::f64;
}

struct SpecialName {
  const char* name;
  PTXOperand::SpecialRegister special;
  PTXOperand::DataType type;
};

// Numbered registers such as %pm3 and %envreg7 are absent here and handled by rule at the end of
// FindSpecial. AddSpecialRegisters walks the same table, so a name added here becomes known in
// both places.
constexpr SpecialName kSpecialNames[] = {
    {"%tid", PTXOperand::tid, PTXOperand::u32},
    {"%ntid", PTXOperand::ntid, PTXOperand::u32},
    {"%laneid", PTXOperand::laneid, PTXOperand::u32},
    {"%warpid", PTXOperand::warpid, PTXOperand::u32},
    {"%nwarpid", PTXOperand::nwarpid, PTXOperand::u32},
    {"WARP_SZ", PTXOperand::warpsize, PTXOperand::u32},
    {"%ctaid", PTXOperand::ctaid, PTXOperand::u32},
    {"%nctaid", PTXOperand::nctaid, PTXOperand::u32},
    {"%smid", PTXOperand::smid, PTXOperand::u32},
    {"%nsmid", PTXOperand::nsmid, PTXOperand::u32},
    {"%gridid", PTXOperand::gridid, PTXOperand::u64},
    {"%lanemask_eq", PTXOperand::lanemask_eq, PTXOperand::u32},
    {"%lanemask_le", PTXOperand::lanemask_le, PTXOperand::u32},
    {"%lanemask_lt", PTXOperand::lanemask_lt, PTXOperand::u32},
    {"%lanemask_ge", PTXOperand::lanemask_ge, PTXOperand::u32},
    {"%lanemask_gt", PTXOperand::lanemask_gt, PTXOperand::u32},
    {"%clock", PTXOperand::clock, PTXOperand::u32},
    {"%clock_hi", PTXOperand::clock_hi, PTXOperand::u32},
    {"%clock64", PTXOperand::clock64, PTXOperand::u64},
    {"%globaltimer", PTXOperand::globaltimer, PTXOperand::u64},
    {"%globaltimer_lo", PTXOperand::globaltimer_lo, PTXOperand::u32},
    {"%globaltimer_hi", PTXOperand::globaltimer_hi, PTXOperand::u32},
    {"%total_smem_size", PTXOperand::total_smem_size, PTXOperand::u32},
    {"%dynamic_smem_size", PTXOperand::dynamic_smem_size, PTXOperand::u32},
};

// These four are read by component, x, y or z. An operand for one of them is made by the
// constructor that takes a component, both in FindSpecial and in NonLabelOperand.
bool IsVectorSpecial(PTXOperand::SpecialRegister r) {
  return r == PTXOperand::tid || r == PTXOperand::ntid || r == PTXOperand::ctaid ||
         r == PTXOperand::nctaid;
}

// A special register by name ("%pm3", "%envreg7" included).
bool FindSpecial(const std::string& name, PTXOperand* result) {
  // The fixed names are tried by a linear scan. In an ordinary look-up this runs only after
  // FindOperand has failed, so it is not on the path of declared registers.
  for (const SpecialName& entry : kSpecialNames) {
    if (name == entry.name) {
      // A vector register starts as the whole vector, iAll; NonLabelOperand rebuilds it when a
      // component such as .x was given.
      if (IsVectorSpecial(entry.special)) {
        *result = PTXOperand(entry.special, PTXOperand::iAll, entry.type);
      } else {
        PTXOperand op;
        op.address_mode = PTXOperand::Special;
        op.special = entry.special;
        op.type = entry.type;
        op.vec = PTXOperand::v1;
        op.identifier = name;
        *result = op;
      }
      return true;
    }
  }
  // Returns the number between prefix and suffix, or -1 when the name has another form or the
  // number is not below limit. With prefix %pm, limit 8 and suffix _64, the name %pm3_64 leaves
  // the digit 3 and returns 3, while %pm8_64 gives -1.
  auto numbered = [&](const char* prefix, int limit, const char* suffix) -> int {
    const std::size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0) return -1;
    std::string rest = name.substr(length);
    const std::size_t suffix_length = std::strlen(suffix);
    if (suffix_length > 0) {
      if (rest.size() <= suffix_length ||
          rest.compare(rest.size() - suffix_length, suffix_length, suffix) != 0) {
        return -1;
      }
      rest.resize(rest.size() - suffix_length);
    }
    // At most two digits keep std::stoi within range. Together with the test for a leading zero
    // below, each register has one spelling: %envreg7 is known, %envreg07 is not.
    if (rest.empty() || rest.size() > 2) return -1;
    for (char c : rest) {
      if (c < '0' || c > '9') return -1;
    }
    if (rest.size() == 2 && rest[0] == '0') return -1;
    const int n = std::stoi(rest);
    return n < limit ? n : -1;
  };
  PTXOperand op;
  op.address_mode = PTXOperand::Special;
  op.vec = PTXOperand::v1;
  op.identifier = name;
  int n;
  if ((n = numbered("%pm", 8, "_64")) >= 0) {
    // Relies on the enum listing pm0_64 to pm7_64 in a row; the two branches below rely on the
    // same for the runs that start at pm0 and envreg0.
    op.special = static_cast<PTXOperand::SpecialRegister>(PTXOperand::pm0_64 + n);
    op.type = PTXOperand::u64;
  } else if ((n = numbered("%pm", 8, "")) >= 0) {
    op.special = static_cast<PTXOperand::SpecialRegister>(PTXOperand::pm0 + n);
    op.type = PTXOperand::u32;
  } else if ((n = numbered("%envreg", 32, "")) >= 0) {
    op.special = static_cast<PTXOperand::SpecialRegister>(PTXOperand::envreg0 + n);
    op.type = PTXOperand::b32;
  } else {
    return false;
  }
  *result = op;
  return true;
}

// Adds nothing to the message, so a caller that wants a file position or a line end puts them in
// first; Fail does this for the parser's own errors.
[[noreturn]] void Throw(std::string message) {
  util::Exception exception;
  exception.message = std::move(message);
  throw exception;
}

// The length of the set prefix of a parameterized register name "%r12"
// ("%r"), or 0 when `name` cannot name a register of a set: no digits, a
// leading zero, more than nine digits or nothing before them.
std::size_t RegisterPrefix(std::string_view name) {
  // Counts back from the end over the digits and leaves the length of what stands before them. For
  // %r12 that is 2, so the set is %r. %r0 also gives 2, because a single zero is allowed, while
  // %r012 and a bare 12 give 0.
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const bool numbered = digits < name.size() && digits > 0 &&
                        !(name.size() - digits > 1 && name[digits] == '0') &&
                        name.size() - digits <= 9;
  return numbered ? digits : 0;
}

// Equal texts, compared in place: register prefixes are a few characters.
bool SameShortText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// The innermost declaration of `name` in the `map` of the open scopes.
template <typename Map>
typename Map::mapped_type* FindInScopes(PTXParser::State::ContextStack& stack,
                                        Map PTXParser::State::Context::*map,
                                        const std::string& name) {
  // Walks from the newest scope outwards, so an inner declaration hides an outer one of the same
  // name. The pointer goes into the map itself, and null means that no open scope has the name.
  for (auto context = stack.rbegin(); context != stack.rend(); ++context) {
    auto found = ((*context).*map).find(name);
    if (found != ((*context).*map).end()) return &found->second;
  }
  return nullptr;
}

// A performance directive with its values as 64-bit data.
PTXStatement TuningStatement(PTXStatement::Directive directive, std::initializer_list<int> values) {
  PTXStatement performance(directive);
  for (int value : values) {
    PTXStatement::Data data;
    // Widened with its sign before the change to unsigned, so -1 would be stored as 64 one bits
    // and would read back as -1 through s64.
    data.u64 = static_cast<uint64_t>(static_cast<int64_t>(value));
    performance.array().value_array.push_back(data);
  }
  return performance;
}

PTXOperand ArgumentList(const std::vector<PTXOperand>& elements) {
  // A list has no type of its own; the elements keep theirs. Call and the ret case of
  // FinishInstruction use it to fit any number of operands into one slot of the instruction.
  PTXOperand list(PTXOperand::ArgumentList, "");
  list.type = PTXOperand::DataTypeInvalid;
  list.array = PTXOperand::PTXOperandArray(elements.begin(), elements.end());
  return list;
}

}  // namespace

// ---------------------------------------------------------------------------
// FunctionPrototype

void PTXParser::State::FunctionPrototype::Clear() { *this = FunctionPrototype(); }

// Looks at the type lists and leaves out the name and fun_type, so a declaration and the later
// definition of one function compare equal. Both the order and the number of the types count.
bool PTXParser::State::FunctionPrototype::Compare(const FunctionPrototype& other) const {
  return ret_type_array == other.ret_type_array && arg_type_array == other.arg_type_array;
}

// Result types stand before the name and argument types after it, as in PTX source. The text goes
// into the messages about conflicting declarations and about calls that do not match.
std::string PTXParser::State::FunctionPrototype::ToString() const {
  std::ostringstream out;
  auto types = [&](const std::vector<PTXOperand::DataType>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      out << (i ? ", " : "") << "." << PTXOperand::ToString(list[i]);
    }
  };
  out << "(";
  types(ret_type_array);
  out << ") " << name << " (";
  types(arg_type_array);
  out << ")";
  return out.str();
}

// ---------------------------------------------------------------------------
// State: bookkeeping

const PTXParser::State::StringVectorMap PTXParser::State::ptx_target_table = {
    {"architecture",
     {"sm_50", "sm_52", "sm_53", "sm_60", "sm_61", "sm_62", "sm_70", "sm_72", "sm_75", "sm_80",
      "sm_86", "sm_87", "sm_89", "sm_90", "sm_90a"}},
    {"option", {"texmode_unified", "texmode_independent", "debug", "map_f64_to_f32"}},
};

PTXParser::State::State(WaveMode wave_mode)
    : wave_mode(wave_mode),
      directive(PTXStatement::DirectiveInvalid),
      input(nullptr),
      context_id(0),
      rename_id(0),
      ret_operand_count(0),
      alignment(1),
      in_entry(false),
      in_argument_list(false),
      in_return_list(false),
      fun_scope_created(false),
      is_dst_pred_exist(false) {
  // The module scope, with id 0. Other methods call front() and back() on the stack without a
  // check, so it must not become empty; CloseBrace and PopFunctionScope both keep at least one
  // scope.
  context_stack.emplace_back(0);
}

// Assigns a freshly built State, so that scopes, statements and a recorded error of the last parse
// are gone, and carries over the wave mode alone. The name is stored a second time behind a shared
// pointer, which each instruction then holds in place of its own copy of the text.
void PTXParser::State::Reset(std::istream* input_stream, const std::string& name) {
  const WaveMode mode = wave_mode;
  *this = State(mode);
  // Kept so that a syntax error can read its source line again; the stream therefore has to live
  // as long as the parse.
  input = input_stream;
  file_name = name;
  shared_file_name = std::make_shared<const std::string>(name);
}

// Keeps the first error of a parse: once an exception or a syntax error text is held, later
// exceptions are dropped.
void PTXParser::State::RecordException(std::exception_ptr exception) {
  if (exception_ == nullptr && syntax_error_.empty()) exception_ = exception;
}

// A stored exception goes before the syntax error text and is rethrown as it was. The plain words
// are the fallback when neither is there.
void PTXParser::State::ThrowError() const {
  if (exception_ != nullptr) std::rethrow_exception(exception_);
  Throw(syntax_error_.empty() ? "syntax error" : syntax_error_);
}

// Picks the best position at hand: the given location, else token_location_ once it has a line,
// else the file name alone. It ends by throwing, so the checks that call it need no return after
// it.
void PTXParser::State::Fail(const YYLTYPE* location, const std::string& message) {
  std::string where;
  if (location != nullptr) {
    where = Position(file_name, location->first_line, location->first_column);
  } else if (token_location_.first_line > 0) {
    where = Position(file_name, token_location_.first_line, token_location_.first_column);
  } else {
    where = file_name + ": ";
  }
  Throw(where + message + "\n");
}

int PTXParser::State::IntConstant(const YYSTYPE& constant, const YYLTYPE& location) {
  // Tested before the cast, so a constant such as 4294967296 is reported and not cut down to 0.
  if (constant.value < std::numeric_limits<int>::min() || constant.value > std::numeric_limits<int>::max()) {
    Fail(&location, "Constant " + std::to_string(constant.value) + " is out of range");
  }
  return static_cast<int>(constant.value);
}

// Takes over the contents of s, which the caller must not rely on afterwards. Without a location
// the statement keeps the line and column it was built with. StatementAdded has to follow each
// growth of the list, as it does in BeginInstruction.
void PTXParser::State::Push(PTXStatement&& s, const YYLTYPE* location) {
  stmt_array.push_back(std::move(s));
  StatementAdded();
  if (location != nullptr) {
    stmt_array.back().line = location->first_line;
    stmt_array.back().column = location->first_column;
  }
}

// Brings the shared scratch statement back to its start, together with the flags that describe it.
// Declarations build on what they find in it, so a type or attribute that outlived one declaration
// would leak into the next.
void PTXParser::State::ResetStatement() {
  Renew(statement, PTXStatement::DirectiveInvalid);
  statement_pending_ = false;
  initializer_ = false;
  directive = PTXStatement::DirectiveInvalid;
  alignment = 1;
}

// Looks at the innermost scope alone, so a nested scope may reuse an outer name. A set declared as
// %r<10> is stored under %r, so it clashes with another set or a variable called %r, but not with
// a separate %r3.
void PTXParser::State::CheckUndeclared(const std::string& name, const YYLTYPE& location) {
  const Context& context = context_stack.back();
  if (context.operand_map.count(name) != 0 || context.register_ranges.count(name) != 0) {
    Fail(&location, "Redefinition of " + name);
  }
}

void PTXParser::State::Declare(const std::string& name, const PTXOperand& op,
                               const YYLTYPE& location) {
  CheckUndeclared(name, location);
  context_stack.back().AddOperand(name, op);
  // The new name can hide a register of a set that FindOperand has cached, so the cache is dropped
  // after the declaration.
  ForgetFoundSets();
}

// Records, besides the operand, that its name has the form of a set's register. Together with
// AddRegisterRange this covers both orders: %r3 declared after %r<10> marks the range as shadowed
// here, and %r3 declared before it is found in numbered_prefixes when the range is added.
// FindOperand then tries separate names before the set.
void PTXParser::State::Context::AddOperand(const std::string& name, const PTXOperand& op) {
  // A name that is already present keeps its first operand, and nothing else changes.
  if (!operand_map.emplace(name, op).second) return;
  const std::size_t prefix = RegisterPrefix(name);
  if (prefix == 0) return;
  numbered_prefixes.insert(name.substr(0, prefix));
  auto range = register_ranges.find(std::string_view(name).substr(0, prefix));
  if (range != register_ranges.end()) range->second.shadowed = true;
}

// count is the number of registers, so the valid indexes are 0 to count - 1. A range already filed
// under the prefix would stay as it is, which is why RegisterDefine calls CheckUndeclared first.
void PTXParser::State::Context::AddRegisterRange(const std::string& prefix, const PTXOperand& base,
                                                 int count) {
  RegisterRange range{base, count, numbered_prefixes.count(prefix) != 0};
  register_ranges.emplace(prefix, std::move(range));
}

// Builds the operand that a later use of the name will copy: mode Address, offset 0 and the space
// it lives in. It serves variables, memory parameters and texture, sampler and surface references
// alike.
void PTXParser::State::DeclareAddress(const std::string& name, PTXOperand::DataType type,
                                      PTXOperand::VectorType vec, PTXOperand::AddressSpace space,
                                      const YYLTYPE& location) {
  PTXOperand variable(PTXOperand::Address, type, name, 0, vec);
  variable.address_space = space;
  Declare(name, variable, location);
}

// Writes result only on success. Three sources are used: a small cache of register sets, the sets
// of each scope and the names declared one by one. With %r<10> based at register 5, %r3 copies the
// base, takes the name %r3 and gets register 5 + 3 = 8.
bool PTXParser::State::FindOperand(std::string_view name, PTXOperand* result) {
  // A parameterized register "%r12" belongs to the set declared as "%r<N>".
  // In each scope a name declared by itself comes before the set.
  const std::size_t digits = RegisterPrefix(name);
  int index = 0;  // at most nine digits: it fits
  for (std::size_t k = digits; digits > 0 && k < name.size(); ++k) index = index * 10 + (name[k] - '0');
  auto take_register = [&](const Context::RegisterRange& range) {
    *result = range.base;
    result->identifier = name;
    result->reg += index;
  };
  const std::string_view prefix = name.substr(0, digits);
  if (digits > 0) {
    // The cache holds sets of the innermost scope that no separate name shadows, so a match is
    // answered without a walk over the scopes. An index past the end of the set leaves the loop,
    // because an outer scope may hold a larger set with the same prefix.
    for (const FoundSet& found : found_sets_) {
      if (found.range == nullptr || !SameShortText(found.prefix, prefix)) continue;
      if (index >= found.range->count) break;  // the outer scopes decide
      take_register(*found.range);
      return true;
    }
  }
  for (auto context = context_stack.rbegin(); context != context_stack.rend(); ++context) {
    const Context::RegisterRange* range = nullptr;
    if (digits > 0) {
      auto set = context->register_ranges.find(prefix);
      if (set != context->register_ranges.end()) range = &set->second;
      // No name of the set's form stands by itself here: the set decides.
      if (range != nullptr && !range->shadowed) {
        // A set found further out is not cached, since a name such as %r3 declared by itself in an
        // inner scope would then be passed over. The slots of the cache are reused in turn.
        if (context == context_stack.rbegin()) {
          found_sets_[next_found_set_++ % kFoundSets] = FoundSet{set->first, range};
        }
        // The register lies outside this set and the scope has no separate name of that form, so
        // the search goes on outwards.
        if (index >= range->count) continue;
        take_register(*range);
        return true;
      }
    }
    auto found = context->operand_map.find(name);
    if (found != context->operand_map.end()) {
      *result = found->second;
      return true;
    }
    // A shadowed set is tried after the scope's separate names, so a %r3 declared by itself wins
    // and the other registers still come from the set.
    if (range != nullptr && index < range->count) {
      take_register(*range);
      return true;
    }
  }
  return false;
}

// Knows names declared one by one; a register that exists through a set, such as %r3 from %r<10>,
// gives null here. FindOperand covers both.
PTXOperand* PTXParser::State::GetOperand(const std::string& name) {
  return FindInScopes(context_stack, &Context::operand_map, name);
}

// Like GetOperand, but it stops at the innermost scope, so a name declared further out gives null.
PTXOperand* PTXParser::State::GetOperandInScope(const std::string& name) {
  auto found = context_stack.back().operand_map.find(name);
  return found == context_stack.back().operand_map.end() ? nullptr : &found->second;
}

// Finds the functions, which are registered in the module scope, as well as the prototypes that
// CallPrototype puts into the scope where they stand.
PTXParser::State::FunctionPrototype* PTXParser::State::GetPrototype(const std::string& name) {
  return FindInScopes(context_stack, &Context::prototype_map, name);
}

PTXOperand PTXParser::State::LookUp(const std::string& name, const YYLTYPE* location) {
  PTXOperand result;
  LookUpInto(name, location, &result);
  return result;
}

// Tries declared names first, then special registers, then functions, so a declaration can hide a
// special register. An identifier found in none of them ends in Fail. Writing into result lets
// NonLabelOperand fill an operand that already stands in the list.
void PTXParser::State::LookUpInto(std::string_view name, const YYLTYPE* location,
                                  PTXOperand* result) {
  if (FindOperand(name, result)) return;
  const std::string text(name);
  if (FindSpecial(text, result)) return;
  FunctionPrototype* function = GetPrototype(text);
  if (function != nullptr && function->fun_type != FunctionPrototype::FuncInvalid) {
    *result = PTXOperand(PTXOperand::FunctionName, text);
    return;
  }
  Fail(location, "Undefined identifier " + text);
}

PTXOperand PTXParser::State::MakeRegisterOperand(PTXOperand::DataType type,
                                                 PTXOperand::VectorType vec,
                                                 const std::string& name, int id) {
  PTXOperand op(PTXOperand::Register, type, name, 0, vec);
  op.reg = id;
  // A vector register starts out as the whole vector until a component is picked; a scalar keeps
  // the index its constructor gave it.
  if (vec != PTXOperand::v1) op.v_index = PTXOperand::iAll;
  return op;
}

PTXOperand PTXParser::State::CarryRegister() {
  // The condition code of the extended-precision instructions, one per
  // function, kept as a predicate register.
  if (carry_register_id_ < 0) carry_register_id_ = rename_id++;
  // The id is taken on the first use in a function and stays until PushFunctionScope sets it back
  // to -1, so the instructions that write the carry and those that read it meet in the same
  // register.
  return MakeRegisterOperand(PTXOperand::pred, PTXOperand::v1, "%cc", carry_register_id_);
}

// Accepts 0 to 31, the length of the envreg run in the enum; other values give
// SpecialRegisterInvalid.
PTXOperand::SpecialRegister PTXParser::State::GetEnvReg(int index) {
  if (index < 0 || index > 31) return PTXOperand::SpecialRegisterInvalid;
  return static_cast<PTXOperand::SpecialRegister>(PTXOperand::envreg0 + index);
}

// Texture, sampler and surface references share one space. Directives outside the list, Reg among
// them, give AddrSpaceInvalid.
PTXOperand::AddressSpace PTXParser::State::ToAddressSpace(PTXStatement::Directive d) {
  switch (d) {
    case PTXStatement::Const: return PTXOperand::Const;
    case PTXStatement::Global: return PTXOperand::Global;
    case PTXStatement::Local: return PTXOperand::Local;
    case PTXStatement::Param: return PTXOperand::Param;
    case PTXStatement::Shared: return PTXOperand::Shared;
    case PTXStatement::Texref:
    case PTXStatement::Samplerref:
    case PTXStatement::Surfref: return PTXOperand::Texture;
    default: return PTXOperand::AddrSpaceInvalid;
  }
}

// Cuts at the scanner's longest text and leaves shorter identifiers as they are, so two names that
// differ only after that length become equal.
std::string PTXParser::State::ConvertOverlongId(const std::string& identifier) {
  return identifier.size() > static_cast<std::size_t>(PTXLexer::kMaxTextLength)
             ? identifier.substr(0, PTXLexer::kMaxTextLength)
             : identifier;
}

// Scans the statements already pushed, so .version must have been completed by StatementEnd before
// this runs.
void PTXParser::State::CheckVersionExist(YYLTYPE& location) {
  for (const PTXStatement& s : stmt_array) {
    if (s.directive == PTXStatement::Version) return;
  }
  Fail(&location, "Missing .version directive");
}

// Opens the scope that holds a function's parameters, outside the scope of its body braces. What
// is kept per function starts over here: the prototype being collected, the return parameters and
// the carry register. A function scope that is still open is closed first, so scopes do not pile
// up.
void PTXParser::State::PushFunctionScope() {
  if (fun_scope_created) PopFunctionScope();
  context_stack.emplace_back(++context_id);
  ForgetFoundSets();
  fun_scope_created = true;
  // The depth includes the new scope; PopFunctionScope pops down to one less than this.
  function_context_depth_ = static_cast<int>(context_stack.size());
  body_depth_ = 0;
  return_parameters_.clear();
  carry_register_id_ = -1;
  prototype.Clear();
}

void PTXParser::State::PopFunctionScope() {
  // Removes the function's scope and whatever was opened inside it, but leaves the module scope.
  // If just the module scope was open before the function, the recorded depth is 2 and the loop
  // stops at a size of 1.
  while (static_cast<int>(context_stack.size()) >= function_context_depth_ &&
         context_stack.size() > 1) {
    context_stack.pop_back();
  }
  ForgetFoundSets();
  fun_scope_created = false;
  in_entry = false;
  body_depth_ = 0;
}

// Files the collected prototype in the module scope under fun_name. A repeated declaration is
// accepted when the types agree, a definition replaces an earlier declaration, and a second
// definition is refused. The parameters must have been read by now, since they fill the prototype.
void PTXParser::State::RegisterPrototype(const YYLTYPE& location) {
  prototype.name = fun_name;
  auto& functions = context_stack.front().prototype_map;
  auto found = functions.find(fun_name);
  if (found != functions.end()) {
    if (!found->second.Compare(prototype)) {
      Fail(&location, "Conflicting declarations of function " + fun_name + ": " +
                          found->second.ToString() + " and " + prototype.ToString());
    }
    if (found->second.fun_type == FunctionPrototype::FuncDefinition &&
        prototype.fun_type == FunctionPrototype::FuncDefinition) {
      Fail(&location, "Redefinition of function " + fun_name);
    }
    // A declaration that follows the definition changes nothing, so the entry goes on saying that
    // a body exists.
    if (prototype.fun_type == FunctionPrototype::FuncDefinition) found->second = prototype;
    return;
  }
  // Functions and variables live in separate maps, so a clash between the two kinds has to be
  // looked for explicitly.
  if (GetOperand(fun_name) != nullptr) Fail(&location, "Redefinition of " + fun_name);
  functions.emplace(fun_name, prototype);
}

// ---------------------------------------------------------------------------
// State: identifier lists and initializers

void PTXParser::State::IdentifierList(const std::string& identifier) {
  // Starts a new list, to which IdentifierList2 adds. CallTargets, BranchTargets and VectorOperand
  // use the list up and clear it.
  id_array.clear();
  id_array.push_back(identifier);
}

void PTXParser::State::IdentifierList2(const std::string& identifier) {
  id_array.push_back(identifier);
}

void PTXParser::State::AddInitialValue(PTXStatement::Data data) {
  // data_count has to follow the length of value_array, because InitializeDataList works from it.
  // Code that adds values elsewhere must update it too, as InitializableDefine does.
  Current().array().value_array.push_back(data);
  Current().array().data_count = static_cast<int32_t>(Current().array().value_array.size());
}

void PTXParser::State::DecimalListSingle(int64_t value) {
  PTXStatement::Data data;
  // A float fills half of the 64 bits; clearing them first makes the other half zero instead of
  // leftovers. FloatList and SingleList do the same.
  data.u64 = 0;
  if (Current().type == PTXOperand::f32) {
    data.f32 = static_cast<float>(value);
  } else if (Current().type == PTXOperand::f64) {
    data.f64 = static_cast<double>(value);
  } else {
    data.s64 = value;
  }
  AddInitialValue(data);
}

void PTXParser::State::SymbolListSingle(const std::string& name, bool has_generic) {
  PTXOperand found;
  if (!FindOperand(name, &found) && GetPrototype(name) == nullptr) {
    Fail(nullptr, "Undefined symbol " + name + " in the initializer of " + Current().name);
  }
  // Links the symbol to the value added last: with three values in the list the index is 2. The
  // value that the symbol belongs to must therefore be in the list before this call.
  Current().array().symbol_array.emplace_back(
      name, static_cast<int>(Current().array().value_array.size()) - 1, has_generic);
}

void PTXParser::State::InitializeDataList(YYLTYPE&, bool) {
  // Notes how many values came since the last group was closed. For a group of three values and
  // then a group of one, the first call records 3 - 0 = 3 and the second 4 - 3 = 1.
  Current().array().dim_count_array.push_back(Current().array().data_count -
                                            Current().array().v_data_count);
  Current().array().v_data_count = Current().array().data_count;
}

void PTXParser::State::InitializeDimList(YYLTYPE&) { ++Current().array().current_dim; }

void PTXParser::State::FloatList(double value) {
  PTXStatement::Data data;
  data.u64 = 0;
  if (Current().type == PTXOperand::f32) {
    data.f32 = static_cast<float>(value);
  } else if (Current().type == PTXOperand::f64) {
    data.f64 = value;
  } else {
    // For a type other than f32 and f64 the 64-bit pattern of the double is stored, not a
    // converted number: 1.0 becomes 0x3FF0000000000000.
    std::memcpy(&data.u64, &value, sizeof(value));
  }
  AddInitialValue(data);
}

void PTXParser::State::SingleList(float value) {
  PTXStatement::Data data;
  data.u64 = 0;
  if (Current().type == PTXOperand::f64) {
    data.f64 = value;
  } else {
    data.f32 = value;
  }
  AddInitialValue(data);
}

// Marks that an initializer follows, which InitializableDefine tests, and empties the lists so
// that values of an earlier variable do not carry over.
void PTXParser::State::Assignment() {
  initializer_ = true;
  Current().array().value_array.clear();
  Current().array().symbol_array.clear();
}

// ---------------------------------------------------------------------------
// State: module directives and declarations

void PTXParser::State::DataType(int token) { Current().type = TokenToDataType(token); }

// Pushes what methods such as Version or Label prepared and marked with statement_pending_.
// Variable and register declarations push their own copy and leave the flag unset, so for them
// this just clears the scratch statement.
void PTXParser::State::StatementEnd(YYLTYPE& location) {
  if (statement_pending_) Push(std::move(statement), &location);
  ResetStatement();
}

void PTXParser::State::Preprocessor(int token, YYLTYPE& location) {
  Fail(&location, "Preprocessor directive " + PTXLexer::ToString(token) + " is not supported");
}

void PTXParser::State::Version(double version, YYLTYPE& location) {
  if (!(version > 0 && version < 100)) Fail(&location, "Invalid .version");
  Renew(statement, PTXStatement::Version);
  Current().version_major() = static_cast<int32_t>(version);
  // Rounded because the fraction is not exact in binary: for 7.8 the difference times ten is
  // slightly below 8, and cutting it off would give minor version 7.
  Current().version_minor() =
      static_cast<int32_t>(std::lround((version - Current().version_major()) * 10));
  statement_pending_ = true;
}

void PTXParser::State::TargetId(const std::string& identifier, YYLTYPE&) {
  // The first name starts the statement and later ones are added to it, so .target sm_80, debug
  // gives one statement with two targets.
  if (Current().directive != PTXStatement::Target) {
    Renew(statement, PTXStatement::Target);
    statement_pending_ = true;
  }
  Current().target_array().push_back(identifier);
}

void PTXParser::State::Target() { statement_pending_ = true; }

void PTXParser::State::AddressSize(int size, YYLTYPE& location) {
  if (size != 32 && size != 64) Fail(&location, "Invalid .address_size " + std::to_string(size));
  Renew(statement, PTXStatement::AddressSize);
  Current().address_size() = size;
  statement_pending_ = true;
}

void PTXParser::State::TimestampSize(int64_t timestamp, int64_t size) {
  Current().source_timestamp() = timestamp;
  Current().source_size() = size;
}

void PTXParser::State::FileDefine(int file, const std::string& name) {
  // TimestampSize may have put its values into the current statement before this call, and Renew
  // wipes them, so they are carried across.
  const int64_t timestamp = Current().source_timestamp();
  const int64_t size = Current().source_size();
  Renew(statement, PTXStatement::File);
  Current().source_file() = file;
  Current().name = name;
  Current().source_timestamp() = timestamp;
  Current().source_size() = size;
  statement_pending_ = true;
}

void PTXParser::State::RegisterDefine(const std::string& name, YYLTYPE& location, int count) {
  if (count < 0) Fail(&location, "Invalid register count for " + name);
  if (Current().type == PTXOperand::DataTypeInvalid) Fail(&location, "Register without type");
  const int ids = count == 0 ? 1 : count;
  // Summed in 64 bits, so the check itself cannot overflow before it refuses a large count.
  if (static_cast<int64_t>(rename_id) + ids > kMaxRegisterIds) {
    Fail(&location, "Too many registers");
  }
  // Works on a copy, so the type in the scratch statement is still there for the next name of the
  // same list.
  PTXStatement declaration = statement;
  declaration.directive = PTXStatement::Reg;
  declaration.name = name;
  declaration.address_mode = PTXOperand::Register;
  declaration.array().stride_array.clear();
  if (count > 0) declaration.array().stride_array.push_back(count);
  // A set's base goes without a name: each lookup gives it the one it found.
  PTXOperand base = MakeRegisterOperand(Current().type, Current().array().vec,
                                        count > 0 ? std::string() : name, rename_id);
  if (count > 0) {
    CheckUndeclared(name, location);
    context_stack.back().AddRegisterRange(name, base, count);
    ForgetFoundSets();
  } else {
    Declare(name, base, location);
  }
  rename_id += ids;
  Push(std::move(declaration), &location);
}

void PTXParser::State::RegisterSeperator(YYLTYPE&) {}

void PTXParser::State::VectorType(int token) { Current().array().vec = TokenToVector(token); }

void PTXParser::State::Alignment(int value) {
  // A power of two has a single bit set, so value & (value - 1) is 0: 16 & 15 is 0, while 12 & 11
  // is 8 and is refused. The sign is tested separately because 0 would pass the bit test.
  if (value <= 0 || (value & (value - 1)) != 0) {
    Fail(nullptr, "Alignment " + std::to_string(value) + " is not a power of two");
  }
  Current().alignment = value;
  alignment = value;
}

// The size 0 stands for an open dimension until InitializableDefine works it out from the number
// of values. It has to be the first one, because the product of the inner dimensions is the
// divisor there.
void PTXParser::State::ArrayDimensionSet() {
  if (!Current().array().stride_array.empty()) {
    Fail(nullptr, "Only the outermost array dimension may be unsized");
  }
  Current().array().stride_array.push_back(0);
}

void PTXParser::State::ArrayDimensionSet(int size, YYLTYPE& location, bool) {
  if (size <= 0) Fail(&location, "Invalid array dimension " + std::to_string(size));
  // The product is kept in 64 bits. Earlier dimensions were held to 1 << 28 elements by this same
  // check, so multiplying by one more int and the vector width cannot overflow. An open dimension
  // counts as 1.
  int64_t total = size;
  for (int32_t stride : Current().array().stride_array) total *= std::max(stride, 1);
  if (total * static_cast<int64_t>(Current().array().vec) > (1 << 28)) {
    Fail(&location, "Array too large");
  }
  Current().array().stride_array.push_back(size);
}

void PTXParser::State::NoArrayDimensions() {}
void PTXParser::State::ArrayDimensions() {}

// The order of the tests decides when several flags are set: visible goes before extern, extern
// before weak and weak before common.
void PTXParser::State::Attribute(bool visible, bool external, bool weak, bool common) {
  Current().attribute = visible    ? PTXStatement::Visible
                        : external ? PTXStatement::Extern
                        : weak     ? PTXStatement::Weak
                        : common   ? PTXStatement::Common
                                   : PTXStatement::NoAttribute;
}

// The directive is kept both in the statement and in a member of its own; ResetStatement sets both
// back.
void PTXParser::State::LocationAddress(int token) {
  Current().directive = TokenToDirective(token);
  directive = Current().directive;
}

// Declares a variable from the scratch statement. With an initializer it also sizes an open first
// dimension and fills the list up with zeros, so that the pushed statement has exactly as many
// values as the variable has elements.
void PTXParser::State::InitializableDefine(const std::string& name, YYLTYPE& location,
                                           YYLTYPE&) {
  PTXStatement declaration = statement;
  declaration.name = name;
  if (declaration.type == PTXOperand::DataTypeInvalid) Fail(&location, name + " has no type");
  PTXStatement::StaticArray& array = declaration.array();
  if (initializer_) {
    if (declaration.directive != PTXStatement::Global &&
        declaration.directive != PTXStatement::Const) {
      Fail(&location, name + ": only .global and .const variables take an initializer");
    }
    const int64_t values = static_cast<int64_t>(array.value_array.size());
    // inner is the number of values in one step of the first dimension, vector width included. For
    // a .u32 array [][3] with 4 values inner is 3, the first dimension becomes (4 + 2) / 3 = 2 and
    // the total is 6, so two zeros are added.
    int64_t inner = static_cast<int64_t>(array.vec);
    for (std::size_t i = 1; i < array.stride_array.size(); ++i) inner *= array.stride_array[i];
    if (!array.stride_array.empty() && array.stride_array[0] == 0) {
      array.stride_array[0] = static_cast<int32_t>(std::max<int64_t>(1, (values + inner - 1) / inner));
    }
    // A variable without dimensions holds as many values as its vector has elements, which is one
    // for a scalar.
    const int64_t total = array.stride_array.empty() ? static_cast<int64_t>(array.vec)
                                                     : inner * array.stride_array[0];
    if (values > total) Fail(&location, "Too many initializers for " + name);
    // Missing values are zeros; the list is kept whole, so bound it.
    if (total > (int64_t{1} << 22)) Fail(&location, "The initialized array " + name + " is too large");
    PTXStatement::Data zero;
    zero.u64 = 0;
    while (static_cast<int64_t>(array.value_array.size()) < total) array.value_array.push_back(zero);
    array.data_count = static_cast<int32_t>(array.value_array.size());
  }
  DeclareAddress(name, declaration.type, array.vec, ToAddressSpace(declaration.directive),
                 location);
  Push(std::move(declaration), &location);
}

// Builds a new statement for d and takes just the linkage attribute from the scratch statement.
// The name is declared as a u64 address in the texture space, whatever kind of reference it is.
void PTXParser::State::DefineReference(PTXStatement::Directive d, int space,
                                       const std::string& name, const YYLTYPE& location) {
  PTXStatement declaration(d);
  declaration.space = TokenToTextureSpace(space);
  declaration.name = name;
  declaration.attribute = Current().attribute;
  DeclareAddress(name, PTXOperand::u64, PTXOperand::v1, PTXOperand::Texture, location);
  Push(std::move(declaration), &location);
}

void PTXParser::State::SamplerDefine(int space, const std::string& name, YYLTYPE& location) {
  DefineReference(PTXStatement::Samplerref, space, name, location);
}

void PTXParser::State::SurfaceDefine(int space, const std::string& name, YYLTYPE& location) {
  DefineReference(PTXStatement::Surfref, space, name, location);
}

void PTXParser::State::TextureDefine(int space, const std::string& name, YYLTYPE& location) {
  DefineReference(PTXStatement::Texref, space, name, location);
}

void PTXParser::State::UninitializableDefine(const std::string& name, YYLTYPE& location) {
  PTXStatement declaration = statement;
  declaration.name = name;
  if (declaration.type == PTXOperand::DataTypeInvalid) Fail(&location, name + " has no type");
  DeclareAddress(name, declaration.type, declaration.array().vec,
                 ToAddressSpace(declaration.directive), location);
  Push(std::move(declaration), &location);
  // The dimensions belong to this name alone. Clearing them lets the next name of the list start
  // without any, while type, alignment and space stay shared.
  Current().array().stride_array.clear();
}

void PTXParser::State::ParameterAttribute(int space) {
  // A negative value means that no space was named, and the pointer then counts as Generic.
  Current().ptr_address_space = space < 0 ? PTXOperand::Generic : TokenToAddressSpace(space);
}

// Handles a parameter of the argument list or of the return list, told apart by in_return_list. It
// adds the type to the prototype that RegisterPrototype compares later, so the order of these
// calls is the order of the signature.
void PTXParser::State::ParameterDeclaration(const std::string& name, YYLTYPE& location) {
  PTXStatement declaration = statement;
  declaration.name = name;
  declaration.in_parameter_list = in_argument_list;
  declaration.in_return_list = in_return_list;
  if (declaration.type == PTXOperand::DataTypeInvalid) Fail(&location, name + " has no type");
  // A register parameter takes an id from rename_id like a register declared in the body. Any
  // other parameter lives in memory and gets an address in the Param space.
  if (declaration.directive == PTXStatement::Reg) {
    if (rename_id + 1 > kMaxRegisterIds) Fail(&location, "Too many registers");
    declaration.address_mode = PTXOperand::Register;
    Declare(name, MakeRegisterOperand(declaration.type, declaration.array().vec, name, rename_id++),
            location);
  } else {
    declaration.directive = PTXStatement::Param;
    declaration.address_mode = PTXOperand::Address;
    DeclareAddress(name, declaration.type, declaration.array().vec, PTXOperand::Param, location);
  }
  if (in_return_list) {
    prototype.ret_type_array.push_back(declaration.type);
    // Kept because a ret without operands returns the register parameters of this list;
    // FinishInstruction looks them up by name.
    return_parameters_.push_back(declaration);
  } else {
    prototype.arg_type_array.push_back(declaration.type);
  }
  Push(std::move(declaration), &location);
  ResetStatement();
}

// One routine for the marks of both lists: in_list is the flag of the list in question, turned on
// by StartParam and off by EndParam. ParameterDeclaration reads the flags, so the opening mark has
// to come before the first parameter.
void PTXParser::State::ParameterListMark(PTXStatement::Directive mark, bool& in_list,
                                         const YYLTYPE& location) {
  Push(PTXStatement(mark), &location);
  in_list = mark == PTXStatement::StartParam;
  ResetStatement();
}

void PTXParser::State::ParameterListBegin(YYLTYPE& location) {
  ParameterListMark(PTXStatement::StartParam, in_argument_list, location);
}

void PTXParser::State::ParameterListEnd(YYLTYPE& location) {
  ParameterListMark(PTXStatement::EndParam, in_argument_list, location);
}

void PTXParser::State::ReturnParameterListBegin(YYLTYPE& location) {
  ParameterListMark(PTXStatement::StartParam, in_return_list, location);
}

void PTXParser::State::ReturnParameterListEnd(YYLTYPE& location) {
  ParameterListMark(PTXStatement::EndParam, in_return_list, location);
}

// Opens a scope for a function body or for a block inside one, and counts it in body_depth_.
// CheckLabels later finds the function bodies by the StartScope statement pushed here.
void PTXParser::State::OpenBrace(YYLTYPE& location) {
  Push(PTXStatement(PTXStatement::StartScope), &location);
  if (context_stack.size() > 4096) Fail(&location, "Scopes nested too deeply");
  context_stack.emplace_back(++context_id);
  ForgetFoundSets();
  ++body_depth_;
  ResetStatement();
}

void PTXParser::State::CloseBrace(YYLTYPE& location) {
  Push(PTXStatement(PTXStatement::EndScope), &location);
  if (context_stack.size() > 1) context_stack.pop_back();
  ForgetFoundSets();
  --body_depth_;
  // The brace that brings body_depth_ back to 0 ends the function, and its parameter scope goes
  // too. With the module, parameter and body scopes open the stack has 3 entries; the pop above
  // leaves 2 and PopFunctionScope leaves 1.
  if (fun_scope_created && body_depth_ <= 0) PopFunctionScope();
  ResetStatement();
}

// Pushes Func before the name is known, since in PTX the return list stands between .func and the
// name; FunctionName adds a statement for the name later. The attribute has to be read before
// ResetStatement clears it.
void PTXParser::State::FunctionBegin(YYLTYPE& location) {
  PTXStatement function(PTXStatement::Func);
  function.attribute = Current().attribute;
  Push(std::move(function), &location);
  PushFunctionScope();
  in_entry = false;
  ResetStatement();
}

void PTXParser::State::FunctionName(const std::string& name, YYLTYPE& location) {
  PTXStatement function_name(PTXStatement::FunctionName);
  function_name.name = name;
  Push(std::move(function_name), &location);
  // RegisterPrototype files the function under this name once its parameters have been read.
  fun_name = name;
  ResetStatement();
}

// Ends the header of a function. With a body the function's scope stays open, so that the
// instructions can see the parameters. Without one EndFuncDec is pushed and the scope is closed at
// once.
void PTXParser::State::FunctionDeclaration(YYLTYPE& location, bool has_body) {
  prototype.fun_type =
      has_body ? FunctionPrototype::FuncDefinition : FunctionPrototype::FuncDeclaration;
  RegisterPrototype(location);
  if (!has_body) {
    Push(PTXStatement(PTXStatement::EndFuncDec), &location);
    PopFunctionScope();
  }
  ResetStatement();
}

void PTXParser::State::FuncEntryDeclaration(YYLTYPE& location, bool has_body) {
  if (in_entry) {
    EntryDeclaration(location, has_body);
  } else {
    FunctionDeclaration(location, has_body);
  }
}

// Unlike a function, an entry carries its name in its first statement. in_entry must be set after
// PushFunctionScope, because closing a function that is still open sets it to false.
void PTXParser::State::Entry(const std::string& name, YYLTYPE& location) {
  PTXStatement entry(PTXStatement::Entry);
  entry.name = name;
  entry.attribute = Current().attribute;
  Push(std::move(entry), &location);
  PushFunctionScope();
  in_entry = true;
  fun_name = name;
  ResetStatement();
}

// An entry's prototype is registered and closed as a function's is.
void PTXParser::State::EntryDeclaration(YYLTYPE& location, bool has_body) {
  FunctionDeclaration(location, has_body);
}

void PTXParser::State::Location(int file, int line, int column) {
  Renew(statement, PTXStatement::Loc);
  Current().source_file() = file;
  Current().source_line() = line;
  Current().source_column() = column;
  statement_pending_ = true;
}

// A label is recorded without a look at others of the same name; CheckLabels does that for a whole
// body when the parse is over.
void PTXParser::State::Label(const std::string& name) {
  Renew(statement, PTXStatement::Label);
  Current().name = name;
  statement_pending_ = true;
}

void PTXParser::State::Pragma(const std::string& text) {
  Renew(statement, PTXStatement::Pragma);
  Current().name = text;
  statement_pending_ = true;
}

// Collected here until CallPrototype takes the list and clears it; ParameterType does the same for
// the arguments.
void PTXParser::State::ReturnType(int token) { pending_ret_types_.push_back(TokenToDataType(token)); }

void PTXParser::State::ParameterType(int token) {
  pending_arg_types_.push_back(TokenToDataType(token));
}

// Makes a statement for the prototype and also enters it as a declaration in the innermost scope,
// so that Call finds it through GetPrototype. A second prototype with the label in the same scope
// is an error, while one further out is merely hidden.
void PTXParser::State::CallPrototype(const std::string& label, const std::string&,
                                     YYLTYPE& location, int noreturn) {
  Renew(statement, PTXStatement::FunctionPrototype);
  Current().name = label;
  Current().ret_type_array() = pending_ret_types_;
  Current().arg_type_array() = pending_arg_types_;
  Current().performance_tuning =
      noreturn == TOKEN_NORETURN ? PTXStatement::NoReturn : PTXStatement::NoPerformanceTuning;
  statement_pending_ = true;
  FunctionPrototype declared;
  declared.name = label;
  declared.ret_type_array = pending_ret_types_;
  declared.arg_type_array = pending_arg_types_;
  declared.fun_type = FunctionPrototype::FuncDeclaration;
  pending_ret_types_.clear();
  pending_arg_types_.clear();
  auto& prototypes = context_stack.back().prototype_map;
  if (prototypes.count(label) != 0) Fail(&location, "Redefinition of prototype " + label);
  prototypes.emplace(label, declared);
}

void PTXParser::State::CallTargets(const std::string& label, YYLTYPE& location) {
  Renew(statement, PTXStatement::CallTargets);
  Current().name = label;
  for (const std::string& target : id_array) {
    // The functions must be declared before the list, because each name is looked up right away.
    // BranchTargets makes no such test, since its labels may come later in the body; CheckLabels
    // covers them.
    if (GetPrototype(target) == nullptr) Fail(&location, "Undefined function " + target);
  }
  Current().target_array() = id_array;
  // BranchTlist reads this map. Lists of call targets and of branch targets share it, so a later
  // list under the same label replaces the earlier one.
  call_targets_maps[label] = id_array;
  id_array.clear();
  statement_pending_ = true;
}

void PTXParser::State::BranchTargets(const std::string& label, YYLTYPE&) {
  Renew(statement, PTXStatement::BranchTargets);
  Current().name = label;
  Current().branch_target_lists() = id_array;
  call_targets_maps[label] = id_array;
  id_array.clear();
  statement_pending_ = true;
}

void PTXParser::State::Maxnreg(int count) {
  Push(TuningStatement(PTXStatement::Maxnreg, {count}));
}

void PTXParser::State::Maxntid(YYLTYPE& location, int x, int y, int z) {
  if (x <= 0 || y <= 0 || z <= 0) Fail(&location, "Invalid .maxntid");
  PTXStatement performance = TuningStatement(PTXStatement::Maxntid, {x, y, z});
  // The limits are kept twice, as the values of the directive and in maxntid, so a change to one
  // has to be made to the other.
  performance.maxntid()[0] = x;
  performance.maxntid()[1] = y;
  performance.maxntid()[2] = z;
  Push(std::move(performance), &location);
}

void PTXParser::State::Minnctapersm(int count) {
  Push(TuningStatement(PTXStatement::Minnctapersm, {count}));
}

void PTXParser::State::Maxnctapersm(int count) {
  Push(TuningStatement(PTXStatement::Maxnctapersm, {count}));
}

// Puts the registers of the table into the module scope, so that FindOperand finds them without
// FindSpecial. Some names, such as %clock64, end in digits, and for those AddOperand also records
// the prefix %clock.
void PTXParser::State::AddSpecialRegisters() {
  for (const SpecialName& entry : kSpecialNames) {
    PTXOperand op;
    FindSpecial(entry.name, &op);
    context_stack.front().AddOperand(entry.name, op);
  }
  ForgetFoundSets();
}

// ---------------------------------------------------------------------------
// State: instructions

void PTXParser::State::BeginInstruction() {
  // The instruction is built where it stays, at the end of the list.
  stmt_array.emplace_back(PTXStatement::Instruction);
  // The statement did not go through Push, so the step that Push takes after each growth of the
  // list has to be made here.
  StatementAdded();
  // From here until Instruction() the modifiers, types and operands go to the statement at the end
  // of the list and not to the scratch statement.
  building_instruction_ = true;
  Current().instruction.file_name = shared_file_name;
  statement_pending_ = false;
  // Drops what the last instruction left behind: operands, second destination, branch list,
  // prototype name, component and selector. FinishInstruction and Call would otherwise mix it into
  // this one.
  operand_array.clear();
  Renew(operand);
  Renew(pending_pq_);
  Renew(branch_list_);
  prototype_name_.clear();
  return_operands_.clear();
  is_dst_pred_exist = false;
  mma_layout_count_ = 0;
  ret_operand_count = 0;
  pending_index_ = PTXOperand::iAll;
  pending_sel_ = PTXOperand::SelIndexNone;
}

// Begins the instruction, since the guard is the first part of it; the form without arguments does
// so when there is no guard. %pt is the constant true predicate and becomes a condition with no
// register behind it.
void PTXParser::State::Guard(const std::string& name, YYLTYPE& location, bool inverted) {
  BeginInstruction();
  PTXOperand guard;
  if (name == "%pt") {
    guard = PTXOperand(inverted ? PTXOperand::nPT : PTXOperand::PT);
  } else {
    guard = LookUp(name, &location);
    if (guard.address_mode != PTXOperand::Register || guard.type != PTXOperand::pred) {
      Fail(&location, "Guard " + name + " is not a predicate register");
    }
    // The condition goes into the union while the register number stays in reg, so the operand can
    // hold both.
    guard.condition = inverted ? PTXOperand::InvPred : PTXOperand::Pred;
  }
  Current().instruction.pg = guard;
}

void PTXParser::State::Guard() { BeginInstruction(); }

void PTXParser::State::EntryStatement(YYLTYPE& location) {
  Current().line = location.first_line;
  Current().column = location.first_column;
  Current().instruction.line = location.first_line;
  Current().instruction.column = location.first_column;
  // Set when the instruction began: assigning it again would only cost two
  // atomic count changes per instruction.
  if (Current().instruction.file_name != shared_file_name) {
    Current().instruction.file_name = shared_file_name;
  }
}

void PTXParser::State::Instruction() {
  if (!fun_scope_created) Fail(nullptr, "Instruction outside of a function body");
  const PTXInstruction& done = Current().instruction;
  // A guard on bra does not set the flag, and neither does the constant true guard. Once set, it
  // is not cleared by a later instruction.
  if (done.opcode != PTXInstruction::Bra && done.pg.condition != PTXOperand::PT) guarded_instructions = true;
  building_instruction_ = false;
  // `statement` was not touched while the instruction was built, and every
  // statement before it ended with ResetStatement: it is fresh already.
  statement_pending_ = false;
  initializer_ = false;
  directive = PTXStatement::DirectiveInvalid;
  alignment = 1;
}

// The constant goes in with the 64-bit type it was read as. The type it should have depends on the
// opcode and on its slot, which are not known yet, so SetImmediateOperandType converts it at the
// end.
void PTXParser::State::ConstantOperand(int64_t value) {
  operand = PTXOperand(PTXOperand::Immediate, PTXOperand::s64, "", 0, PTXOperand::v1);
  operand.imm_int = value;
  operand_array.push_back(operand);
}

void PTXParser::State::ConstantOperand(uint64_t value) {
  operand = PTXOperand(PTXOperand::Immediate, PTXOperand::u64, "", 0, PTXOperand::v1);
  operand.imm_uint = value;
  operand_array.push_back(operand);
}

void PTXParser::State::ConstantOperand(double value) {
  operand = PTXOperand(PTXOperand::Immediate, PTXOperand::f64, "", 0, PTXOperand::v1);
  operand.imm_float = value;
  operand_array.push_back(operand);
}

void PTXParser::State::ConstantOperand(float value) {
  operand = PTXOperand(PTXOperand::Immediate, PTXOperand::f32, "", 0, PTXOperand::v1);
  // imm_single covers four of the eight bytes; clearing all of them first keeps the rest defined
  // for code that reads the union through imm_uint.
  operand.imm_uint = 0;
  operand.imm_single = value;
  operand_array.push_back(operand);
}

// Set aside until the next NonLabelOperand call, which attaches the component to its operand and
// clears it again.
void PTXParser::State::VectorIndex(int token) { pending_index_ = TokenToVectorIndex(token); }

void PTXParser::State::SelIndex(int token) { pending_sel_ = TokenToSelIndex(token); }

void PTXParser::State::NonLabelOperand(std::string_view name, YYLTYPE& location,
                                       bool inverted) {
  // Built where it stays; a failure ends the parse, list and all.
  PTXOperand& op = operand_array.emplace_back();
  LookUpInto(name, &location, &op);
  if (inverted) {
    if (op.type != PTXOperand::pred || op.address_mode != PTXOperand::Register) {
      Fail(&location, "!" + std::string(name) + ": only a predicate can be negated");
    }
    op.condition = PTXOperand::InvPred;
  }
  // A component was given, as in %tid.x. The special vector registers are rebuilt by their own
  // constructor, other special registers and vector registers just get the index, and a scalar
  // register or a variable is an error.
  if (pending_index_ != PTXOperand::iAll) {
    if (op.address_mode == PTXOperand::Special) {
      if (IsVectorSpecial(op.special)) {
        op = PTXOperand(op.special, pending_index_, op.type);
      } else {
        op.v_index = pending_index_;
      }
    } else if (op.address_mode == PTXOperand::Register && op.vec != PTXOperand::v1) {
      op.v_index = pending_index_;
    } else {
      Fail(&location, std::string(name) + " is not a vector");
    }
  }
  if (pending_sel_ != PTXOperand::SelIndexNone) op.sel_index = pending_sel_;
  // Both are used up by this operand; left set, they would mark the next one too.
  pending_index_ = PTXOperand::iAll;
  pending_sel_ = PTXOperand::SelIndexNone;
}

void PTXParser::State::EmptyOperand(int where) {
  if (where == 1 && !operand_array.empty()) {
    // Keeps the slot of an operand that was left out by putting an Invalid one in its place, so
    // that later operands do not move up. Here it goes before the last operand: a, b becomes a,
    // empty, b.
    operand_array.insert(operand_array.end() - 1, PTXOperand());
  } else {
    operand_array.push_back(PTXOperand());
  }
}

void PTXParser::State::LabelOperand(const std::string& name) {
  operand = PTXOperand(name);
  operand_array.push_back(operand);
}

void PTXParser::State::AddressableOperand(const std::string& name, int64_t offset,
                                          YYLTYPE& location, bool negative) {
  // The sign is applied in 64 bits and the range is tested afterwards, so -2147483648, whose
  // positive form does not fit 32 bits, is accepted.
  const int64_t value = negative ? -offset : offset;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    Fail(&location, "Address offset " + std::to_string(value) + " is out of range");
  }
  PTXOperand op;
  if (!FindOperand(name, &op)) {
    if (GetPrototype(name) != nullptr) {
      op = PTXOperand(PTXOperand::FunctionName, name);
    } else {
      Fail(&location, "Undefined identifier " + name);
    }
  }
  // A register used in an address changes its mode: [%rd1+8] is %rd1 with mode Indirect and offset
  // 8. Predicates and vectors cannot hold an address. A variable keeps the mode Address and just
  // takes the offset.
  if (op.address_mode == PTXOperand::Register) {
    if (op.type == PTXOperand::pred || op.vec != PTXOperand::v1) {
      Fail(&location, name + " cannot hold an address");
    }
    op.address_mode = PTXOperand::Indirect;
  } else if (op.address_mode != PTXOperand::Address && op.address_mode != PTXOperand::FunctionName) {
    Fail(&location, name + " is not addressable");
  }
  op.offset = static_cast<int32_t>(value);
  operand_array.push_back(std::move(op));
}

void PTXParser::State::SetDestinationPred() {
  // The second destination is read as an ordinary operand and taken off the list again here, so
  // this has to run before any source operand is added. The first destination must already stand
  // in front of it, hence the minimum of two. FinishInstruction moves it to pq.
  if (operand_array.size() < 2) Fail(nullptr, "Missing predicate destination");
  pending_pq_ = operand_array.back();
  operand_array.pop_back();
  is_dst_pred_exist = true;
  if (pending_pq_.address_mode != PTXOperand::Register && pending_pq_.address_mode != PTXOperand::BitBucket) {
    Fail(nullptr, "The second destination " + pending_pq_.ToString() + " is not a register");
  }
}

void PTXParser::State::VectorOperand(int64_t value, const std::string& name, YYLTYPE& location) {
  PTXOperand constant(PTXOperand::Immediate, PTXOperand::s64, "", 0, PTXOperand::v1);
  constant.imm_int = value;
  PTXOperand element = LookUp(name, &location);
  if (element.address_mode != PTXOperand::Register) Fail(&location, name + " is not a register");
  // The constant takes the register's type here because it ends up inside the vector's array.
  // SetImmediateOperandType looks at whole slots and would not reach it.
  constant.type = element.type;
  PTXOperand vector(PTXOperand::Register, element.type, "", 0, PTXOperand::v2);
  vector.array = {constant, element};
  operand_array.push_back(std::move(vector));
}

// Turns the names in id_array into one vector operand. _ stands for an element whose value is
// thrown away; it has no type of its own, so it borrows that of the first real register. A vector
// made of _ alone keeps DataTypeInvalid.
void PTXParser::State::VectorOperand(YYLTYPE& location) {
  PTXOperand::PTXOperandArray elements;
  for (const std::string& name : id_array) {
    if (name == "_") {
      PTXOperand bucket(PTXOperand::BitBucket, "_");
      elements.push_back(bucket);
      continue;
    }
    PTXOperand element = LookUp(name, &location);
    if (element.address_mode != PTXOperand::Register || element.vec != PTXOperand::v1) {
      Fail(&location, name + " is not a scalar register");
    }
    elements.push_back(element);
  }
  id_array.clear();
  PTXOperand::VectorType vec;
  // The size has to match a VectorType exactly, so a list of three names is refused and not
  // rounded up to four.
  switch (elements.size()) {
    case 1: vec = PTXOperand::v1; break;
    case 2: vec = PTXOperand::v2; break;
    case 4: vec = PTXOperand::v4; break;
    case 8: vec = PTXOperand::v8; break;
    default:
      Fail(&location, "A vector operand of " + std::to_string(elements.size()) +
                          " elements is not supported");
  }
  PTXOperand::DataType type = PTXOperand::DataTypeInvalid;
  for (const PTXOperand& element : elements) {
    if (element.address_mode == PTXOperand::Register) {
      type = element.type;
      break;
    }
  }
  for (PTXOperand& element : elements) {
    if (element.address_mode == PTXOperand::BitBucket) element.type = type;
  }
  PTXOperand vector(PTXOperand::Register, type, "", 0, vec);
  vector.array = std::move(elements);
  operand_array.push_back(std::move(vector));
}

// Moves the operand read last from the argument list to the results. Call compares the length of
// each list with the prototype, so an operand left in both would be counted twice.
void PTXParser::State::ReturnOperand() {
  if (operand_array.empty()) Fail(nullptr, "Missing return operand");
  return_operands_.push_back(operand_array.back());
  operand_array.pop_back();
  ++ret_operand_count;
}

void PTXParser::State::BoolModifier(int token, YYLTYPE&) {
  // Modifiers are combined with a bitwise or and add up over several tokens. Fields such as
  // round_modifier hold one value, and there a second token replaces the first.
  Current().instruction.modifier |= TokenToBoolModifier(token);
}

void PTXParser::State::AddressSpace(int token, YYLTYPE&) {
  Current().instruction.address_space = TokenToAddressSpace(token);
}

void PTXParser::State::RoundModifier(int token, YYLTYPE&) {
  Current().instruction.round_modifier = TokenToRoundModifier(token);
}

// The order counts: Instruction(opcode, location) takes the first type as the instruction's own,
// and for cvt the second one is used as the type of a constant source.
void PTXParser::State::InstructionType(int token) {
  Current().instruction.type_array.push_back(TokenToDataType(token));
}

// Makes the function's carry register an input of this instruction. FinishInstruction names the
// same register as pq of an instruction with the Carry modifier, and whichever use comes first
// creates it.
void PTXParser::State::CarryIn() {
  Current().instruction.SetExtra(PTXInstruction::ExtraCarry) = CarryRegister();
}

void PTXParser::State::Atomic(int token, YYLTYPE&) {
  Current().instruction.atomic = TokenToAtomic(token);
}

void PTXParser::State::Scope(int token, YYLTYPE&) {
  Current().instruction.scope = TokenToScope(token);
}

void PTXParser::State::SemQualifier(int token, YYLTYPE&) {
  Current().instruction.sem_qualifier = TokenToSemQualifier(token);
}

void PTXParser::State::BarrierOperation(int token, YYLTYPE&) {
  Current().instruction.barrier_operation = TokenToBarrierOp(token);
}

void PTXParser::State::Reduction(int token, YYLTYPE&) {
  Current().instruction.reduction = TokenToReductionOperation(token);
}

void PTXParser::State::CallPrototypeName(const std::string& name) { prototype_name_ = name; }

// Copies the labels of a list declared earlier into an operand, which FinishInstruction puts into
// b of a brx. CheckLabels later reads the same array to check each target.
void PTXParser::State::BranchTlist(const std::string& name, YYLTYPE& location) {
  auto found = call_targets_maps.find(name);
  if (found == call_targets_maps.end()) Fail(&location, "Undefined branch target list " + name);
  branch_list_ = PTXOperand(name);
  for (const std::string& label : found->second) branch_list_.array.emplace_back(label);
}

void PTXParser::State::MultiAddressSpace(int token, YYLTYPE&) {
  Current().instruction.address_space_array.push_back(TokenToAddressSpace(token));
}

void PTXParser::State::CpAsyncModifier(int token) {
  Current().instruction.cp_modifier = TokenToCpModfier(token);
}

void PTXParser::State::InstrVectorType(int token, YYLTYPE&) {
  Current().instruction.vec = TokenToVector(token);
}

void PTXParser::State::LdMatrixNum(int token, YYLTYPE&) {
  Current().instruction.ldmatrix_num = TokenToLdMatrixNum(token);
}

void PTXParser::State::MbarrierOperation(int token, YYLTYPE&) {
  Current().instruction.mbarrier_operation = TokenToMbarrierOp(token);
}

void PTXParser::State::Level(int token) { Current().instruction.level = TokenToLevel(token); }

// The first call after BeginInstruction sets layout_a and later ones set layout_b, so the order of
// the keywords decides which matrix is meant.
void PTXParser::State::MmaLayout(int token, YYLTYPE&) {
  if (mma_layout_count_++ == 0) {
    Current().instruction.layout_a = TokenToMmaLayout(token);
  } else {
    Current().instruction.layout_b = TokenToMmaLayout(token);
  }
}

void PTXParser::State::WmmaLayout(int token, YYLTYPE& location) { MmaLayout(token, location); }

void PTXParser::State::MmaShape(int token, YYLTYPE&) {
  Current().instruction.mma_shape = TokenToMmaShape(token);
}

// An index means two things. On a variable it becomes a byte offset: element 3 of a u32 array lies
// at 3 * 4 = 12. On a vector register it picks a component: index 2 gives iz. Other operands
// cannot be indexed.
void PTXParser::State::IndexedOperand(const std::string& name, YYLTYPE& location, int64_t index) {
  PTXOperand op = LookUp(name, &location);
  if (op.address_mode == PTXOperand::Address) {
    const int64_t offset = index * PTXOperand::Bytes(op.type == PTXOperand::DataTypeInvalid
                                                         ? PTXOperand::u8
                                                         : op.type);
    if (index < 0 || offset > std::numeric_limits<int32_t>::max()) {
      Fail(&location, "Index " + std::to_string(index) + " of " + name + " is out of range");
    }
    op.offset = static_cast<int32_t>(offset);
  } else if (op.address_mode == PTXOperand::Register && op.vec != PTXOperand::v1 && index >= 0 &&
             index < 4) {
    op.v_index = static_cast<PTXOperand::VectorIndex>(PTXOperand::ix + index);
  } else {
    Fail(&location, name + "[" + std::to_string(index) + "] cannot be indexed");
  }
  operand_array.push_back(std::move(op));
}

void PTXParser::State::DefaultPermute() {
  Current().instruction.permute_mode = PTXInstruction::DefaultPermute;
}

void PTXParser::State::Permute(int token) {
  Current().instruction.permute_mode = TokenToPermuteMode(token);
}

void PTXParser::State::CacheLevel(int token, YYLTYPE&) {
  Current().instruction.cache_level = TokenToCacheLevel(token);
}

// Has to run when the operands are in their slots, since it works on c. A constant selector is
// reduced to 0 or 1, so 5 becomes 1; anything else must be a predicate register.
void PTXParser::State::OperandCIsAPredicate() {
  PTXOperand& c = Current().instruction.c;
  if (c.address_mode == PTXOperand::Immediate) {
    c.imm_int = c.imm_int != 0;
    c.type = PTXOperand::pred;
  } else if (c.address_mode != PTXOperand::Register || c.type != PTXOperand::pred) {
    Fail(nullptr, "The selector " + c.ToString() + " of selp is not a predicate");
  }
}

void PTXParser::State::Comparison(int token, YYLTYPE&) {
  Current().instruction.comparison = TokenToCmpOperation(token);
}

void PTXParser::State::Boolean(int token, YYLTYPE&) {
  Current().instruction.bool_operation = TokenToBoolOperation(token);
}

void PTXParser::State::Shuffle(int token) {
  Current().instruction.shuffle_mode = TokenToShuffleMode(token);
}

void PTXParser::State::Geometry(int token, YYLTYPE&) {
  Current().instruction.geometry = TokenToGeometry(token);
}

void PTXParser::State::CacheOperation(int token, YYLTYPE&) {
  Current().instruction.cache_operation = TokenToCacheOperation(token);
}

void PTXParser::State::ClampOperation(int token, YYLTYPE&) {
  Current().instruction.clamp_operation = TokenToClampOperation(token);
}

void PTXParser::State::FormatMode(int token, YYLTYPE&) {
  Current().instruction.format_mode = TokenToFormatMode(token);
}

void PTXParser::State::SurfaceQuery(int token) {
  Current().instruction.surface_query = TokenToSurfaceQuery(token);
}

void PTXParser::State::FloatMode(int token) {
  Current().instruction.float_mode = TokenToFloatMode(token);
}

void PTXParser::State::Mipmaps(int token, YYLTYPE&) {
  Current().instruction.mipmaps = TokenToMipmaps(token);
}

void PTXParser::State::ColorComponent(int token) {
  Current().instruction.color_component = TokenToColorComponent(token);
}

void PTXParser::State::Vote(int token) {
  Current().instruction.vote_mode = TokenToVoteMode(token);
}

void PTXParser::State::VshOp2(int token) {
  Current().instruction.vsh_op2_mode = TokenToVshOp2Mode(token);
}

void PTXParser::State::WmmaMatrixId(int token, YYLTYPE&) {
  Current().instruction.wmma_matrix_id = TokenToWmmaMatrixId(token);
}

void PTXParser::State::WmmaActionType(int token, YYLTYPE&) {
  Current().instruction.wmma_action = TokenToWmmaActionType(token);
}

// This method and the three below add their type to type_array, in the order in which they are
// called.
void PTXParser::State::Convert(int token, YYLTYPE&) { InstructionType(token); }
void PTXParser::State::ConvertC(int token, YYLTYPE&) { InstructionType(token); }
void PTXParser::State::ConvertD(int token, YYLTYPE&) { InstructionType(token); }
void PTXParser::State::Tex(int token) { InstructionType(token); }

// Converts the constants of an instruction from the wide type they were read with to the type
// their slot needs. For add.f32 the integer 2 becomes 2.0f; for shl.u64 the shift amount becomes
// u32 although the instruction is u64. Opcode, types and slots must be set before this runs.
void PTXParser::State::SetImmediateOperandType() {
  PTXInstruction& ins = Current().instruction;
  PTXOperand* extra = ins.ExtraOperands();
  // Null when the instruction has no extra operands. The comparisons with e below cannot match by
  // accident then, because the loop at the end skips null slots.
  PTXOperand* const e = extra != nullptr ? &extra[PTXInstruction::ExtraE] : nullptr;
  // The first rule that fits wins, from special slots of single opcodes down to the instruction's
  // own type at the end. A new exception therefore has to stand above the last two returns.
  auto target_type = [&](PTXOperand* slot) -> PTXOperand::DataType {
    using I = PTXInstruction;
    if (slot == &ins.c && (ins.opcode == I::SelP || ins.opcode == I::SetP || ins.opcode == I::Set)) {
      return PTXOperand::pred;
    }
    // For a conversion the first entry is the destination type and the second the source type, so
    // a constant source takes the second.
    if (ins.opcode == I::Cvt && slot != &ins.d && ins.type_array.size() >= 2) {
      return ins.type_array[1];
    }
    if ((ins.opcode == I::Shl || ins.opcode == I::Shr) && slot == &ins.b) return PTXOperand::u32;
    if (ins.opcode == I::Bfe && (slot == &ins.b || slot == &ins.c)) return PTXOperand::u32;
    if (ins.opcode == I::Bfi && (slot == &ins.c || slot == e)) return PTXOperand::u32;
    if (ins.opcode == I::Shf && slot == &ins.c) return PTXOperand::u32;
    // Member masks, lanes and clamp words of the warp operations, and the
    // predicate source of vote, whatever the instruction's type.
    if ((ins.opcode == I::Vote || ins.opcode == I::Match || ins.opcode == I::Redux) && slot == &ins.b) {
      return PTXOperand::b32;
    }
    if (ins.opcode == I::Vote && slot == &ins.a) return PTXOperand::pred;
    if (ins.opcode == I::Shfl && slot != &ins.a && slot != &ins.d) return PTXOperand::b32;
    if (ins.opcode == I::Fns && (slot == &ins.b || slot == &ins.c) && slot->type != PTXOperand::s32) {
      return slot == &ins.c ? PTXOperand::s32 : PTXOperand::u32;
    }
    if (ins.opcode == I::Wmma && slot == &ins.b) return PTXOperand::u32;
    // This slot is the address of a load or prefetch, and d is that of a store or red below. A
    // constant address is 64 bits wide whatever the type of the data.
    if ((ins.opcode == I::Ld || ins.opcode == I::Ldu || ins.opcode == I::Prefetch ||
         ins.opcode == I::Prefetchu) &&
        slot == &ins.a) {
      return PTXOperand::u64;
    }
    if ((ins.opcode == I::St || ins.opcode == I::Red) && slot == &ins.d) return PTXOperand::u64;
    // Some opcodes have no type that says anything about their constants; those count as u32.
    if (ins.type == PTXOperand::DataTypeInvalid || ins.opcode == I::Cp ||
        ins.opcode == I::Bar || ins.opcode == I::Barrier || ins.opcode == I::BarWarp) {
      return PTXOperand::u32;
    }
    return ins.type;
  };
  PTXOperand* const slots[] = {&ins.d, &ins.a, &ins.b, &ins.c, e,
                               extra != nullptr ? &extra[PTXInstruction::ExtraF] : nullptr,
                               extra != nullptr ? &extra[PTXInstruction::ExtraG] : nullptr,
                               extra != nullptr ? &extra[PTXInstruction::ExtraH] : nullptr};
  for (PTXOperand* slot : slots) {
    if (slot == nullptr || slot->address_mode != PTXOperand::Immediate) continue;
    const PTXOperand::DataType source = slot->type;
    const PTXOperand::DataType target = target_type(slot);
    if (source == target) continue;
    // The new value is built in a copy, because it goes into the same union that the old one is
    // still read from.
    PTXOperand converted = *slot;
    converted.type = target;
    converted.imm_uint = 0;
    if (target == PTXOperand::f32) {
      converted.imm_single = source == PTXOperand::f64   ? static_cast<float>(slot->imm_float)
                             : source == PTXOperand::f32 ? slot->imm_single
                                                         : static_cast<float>(slot->imm_int);
    } else if (target == PTXOperand::f64) {
      converted.imm_float = source == PTXOperand::f64   ? slot->imm_float
                            : source == PTXOperand::f32 ? static_cast<double>(slot->imm_single)
                                                        : static_cast<double>(slot->imm_int);
    } else if (target == PTXOperand::pred) {
      converted.imm_int = IsFloatConstantType(source) ? (slot->imm_uint != 0) : (slot->imm_int != 0);
    } else if (source == PTXOperand::f32) {
      // A floating constant for an integer operand is its bit pattern.
      uint32_t bits;
      // memcpy takes the bits without converting the number: 1.0 becomes 0x3F800000.
      std::memcpy(&bits, &slot->imm_single, sizeof(bits));
      converted.imm_uint = bits;
    } else {
      // The 64 bits are carried over as they are and just the type changes, so a value is not cut
      // to a narrower target here.
      converted.imm_uint = slot->imm_uint;
    }
    *slot = converted;
  }
}

// Closes an instruction: sets opcode and type, moves the collected operands into d, a, b, c and
// then the extra slots, adds what was held aside and converts the constants. The Instruction
// overloads that take an opcode and Tld4 end here, while Call fills its slots by itself.
void PTXParser::State::FinishInstruction(PTXInstruction::Opcode opcode, PTXOperand::DataType type) {
  using I = PTXInstruction;
  PTXInstruction& ins = Current().instruction;
  ins.opcode = opcode;
  ins.type = type;
  if (opcode == I::InvalidOpcode) Fail(nullptr, "Unknown instruction");
  // Constants reach the slots from the operand list alone.
  const bool has_constant = std::any_of(operand_array.begin(), operand_array.end(), [](const PTXOperand& op) {
    return op.address_mode == PTXOperand::Immediate;
  });
  PTXOperand* const slots[] = {&ins.d, &ins.a, &ins.b, &ins.c};
  if (opcode == I::Bra) {
    if (operand_array.size() != 1) Fail(nullptr, "bra takes one target");
    ins.a = operand_array[0];
  } else if (opcode == I::Ret) {
    if (!operand_array.empty()) {
      ins.a = ArgumentList(operand_array);
    } else {
      // A ret without operands returns the function's register results in the order of their
      // declaration. Results in .param memory are passed over, and if no register is left, a stays
      // as it was.
      std::vector<PTXOperand> registers;
      for (const PTXStatement& parameter : return_parameters_) {
        if (parameter.address_mode != PTXOperand::Register) continue;
        registers.push_back(LookUp(parameter.name, nullptr));
      }
      if (!registers.empty()) ins.a = ArgumentList(registers);
    }
  } else {
    if (operand_array.size() > 8) Fail(nullptr, "Too many operands");
    // The operands are not needed once they are in their slots.
    for (std::size_t i = 0; i < operand_array.size(); ++i) {
      // The fifth operand, with i = 4, becomes extra operand 0, and the limit of eight operands
      // leaves at most four extras.
      PTXOperand& slot = i < 4 ? *slots[i] : ins.SetExtra(static_cast<PTXInstruction::ExtraOperand>(i - 4));
      slot = std::move(operand_array[i]);
    }
  }
  if (opcode == I::Brx) ins.b = branch_list_;
  // bar.red reports its type through the data-type keyword alone.
  if ((opcode == I::Bar || opcode == I::Barrier) && ins.reduction != I::ReductionOpInvalid) {
    ins.type = Current().type;
  }
  // Filled by SetDestinationPred. The Carry case below comes second and so replaces it with the
  // function's carry register.
  if (pending_pq_.IsValid()) ins.pq = pending_pq_;
  if (ins.HasModifier(I::Carry) && (opcode == I::Add || opcode == I::Sub || opcode == I::AddC ||
                                    opcode == I::SubC || opcode == I::Mad || opcode == I::MadC)) {
    ins.pq = CarryRegister();
  }
  // Goes by the opcode, the type and the slots, so it has to come last. has_constant was worked
  // out earlier because the loop above moves the operands away.
  if (has_constant) SetImmediateOperandType();
}

namespace {

// The opcode of an opcode word.  The scanner's words are found by their
// place in its table, without a look-up of their characters.
PTXInstruction::Opcode OpcodeOf(std::string_view word) {
  // Built once, on first use, by asking the scanner for the word of each token and looking that
  // word up. The + 1 makes room for OPCODE_VSUB4 itself, and the tokens from OPCODE_ABS up to it
  // must follow each other without a gap.
  static const std::array<PTXInstruction::Opcode, OPCODE_VSUB4 - OPCODE_ABS + 1> kByToken = [] {
    std::array<PTXInstruction::Opcode, OPCODE_VSUB4 - OPCODE_ABS + 1> table{};
    for (int token = OPCODE_ABS; token <= OPCODE_VSUB4; ++token) {
      table[token - OPCODE_ABS] = PTXParser::StringToOpcode(PTXLexer::OpcodeWord(token));
    }
    return table;
  }();
  // Gives 0 for a word outside the scanner's table, which is then looked up by its text.
  const int token = PTXLexer::OpcodeToken(word.data());
  if (token != 0) return kByToken[token - OPCODE_ABS];
  return PTXParser::StringToOpcode(std::string(word));
}

}  // namespace

void PTXParser::State::Instruction(std::string_view opcode, int type) {
  FinishInstruction(OpcodeOf(opcode), TokenToDataType(type));
}

// For instructions whose types were collected by InstructionType: the first one is the
// instruction's own, and without any it stays DataTypeInvalid.
void PTXParser::State::Instruction(std::string_view opcode, YYLTYPE&) {
  const PTXInstruction::DataTypeArray& types = Current().instruction.type_array;
  FinishInstruction(OpcodeOf(opcode), types.empty() ? PTXOperand::DataTypeInvalid : types.front());
}

void PTXParser::State::Instruction(std::string_view opcode) {
  FinishInstruction(OpcodeOf(opcode), PTXOperand::DataTypeInvalid);
}

void PTXParser::State::Tld4(int token) {
  // The coordinate type is the last data-type keyword read.
  Current().instruction.type_array = {TokenToDataType(token), Current().type};
  FinishInstruction(PTXInstruction::Tld4, TokenToDataType(token));
}

// Fills the slots itself: a is the callee, b the arguments, d the results and c the named
// prototype, if there is one. A name found among the declared operands makes the call indirect,
// and then a prototype is required; any other name must be a known function.
void PTXParser::State::Call(const std::string& name, YYLTYPE& location) {
  using I = PTXInstruction;
  PTXInstruction& ins = Current().instruction;
  ins.opcode = I::Call;
  ins.d = ArgumentList(return_operands_);
  ins.b = ArgumentList(operand_array);
  // The prototype the call names becomes operand c.
  auto named_prototype = [&]() {
    FunctionPrototype* named = GetPrototype(prototype_name_);
    if (named == nullptr) Fail(&location, "Undefined prototype " + prototype_name_);
    ins.c = PTXOperand(PTXOperand::FunctionName, prototype_name_);
    return named;
  };
  PTXOperand callee;
  FunctionPrototype* function = nullptr;
  // Declared operands are tried first, so a register hides a function of the same name. A variable
  // found this way cannot be called.
  if (FindOperand(name, &callee)) {
    if (callee.address_mode != PTXOperand::Register) Fail(&location, name + " cannot be called");
    if (prototype_name_.empty()) {
      Fail(&location, "The indirect call through " + name + " names no prototype");
    }
    function = named_prototype();
  } else {
    function = GetPrototype(name);
    if (function == nullptr || function->fun_type == FunctionPrototype::FuncInvalid) {
      Fail(&location, "Undefined function " + name);
    }
    callee = PTXOperand(PTXOperand::FunctionName, name);
    // In a direct call the named prototype has to exist and is stored in c, but the counts below
    // are checked against the function itself.
    if (!prototype_name_.empty()) named_prototype();
  }
  // The numbers of results and arguments are compared, not their types.
  if (function->ret_type_array.size() != return_operands_.size() ||
      function->arg_type_array.size() != operand_array.size()) {
    Fail(&location, "The call of " + name + " does not match " + function->ToString());
  }
  ins.a = callee;
}

// ---------------------------------------------------------------------------
// Token converters

PTXOperand::DataType PTXParser::TokenToDataType(int token) {
  // Like the converters that follow, it returns a fixed fallback for a token outside its table and
  // raises no error. RegisterDefine and the variable definitions refuse DataTypeInvalid when they
  // come to use it.
  switch (token) {
    case TOKEN_U8: return PTXOperand::u8;
    case TOKEN_U16: return PTXOperand::u16;
    case TOKEN_U32: return PTXOperand::u32;
    case TOKEN_U64: return PTXOperand::u64;
    case TOKEN_S8: return PTXOperand::s8;
    case TOKEN_S16: return PTXOperand::s16;
    case TOKEN_S32: return PTXOperand::s32;
    case TOKEN_S64: return PTXOperand::s64;
    case TOKEN_B8: return PTXOperand::b8;
    case TOKEN_B16: return PTXOperand::b16;
    case TOKEN_B32: return PTXOperand::b32;
    case TOKEN_B64: return PTXOperand::b64;
    case TOKEN_F16: return PTXOperand::f16;
    case TOKEN_F16X2: return PTXOperand::f16x2;
    case TOKEN_F32: return PTXOperand::f32;
    case TOKEN_F64: return PTXOperand::f64;
    case TOKEN_BF16: return PTXOperand::bf16;
    case TOKEN_BF16X2: return PTXOperand::bf16x2;
    case TOKEN_TF32: return PTXOperand::tf32;
    case TOKEN_PRED: return PTXOperand::pred;
    case TOKEN_U2: return PTXOperand::u2;
    case TOKEN_U4: return PTXOperand::u4;
    case TOKEN_S2: return PTXOperand::s2;
    case TOKEN_S4: return PTXOperand::s4;
    case TOKEN_B1: return PTXOperand::b1;
    default: return PTXOperand::DataTypeInvalid;
  }
}

// The fallback iAll is also the value that NonLabelOperand takes to mean that no component was
// given.
PTXOperand::VectorIndex PTXParser::TokenToVectorIndex(int token) {
  switch (token) {
    case TOKEN_X: return PTXOperand::ix;
    case TOKEN_Y: return PTXOperand::iy;
    case TOKEN_Z: return PTXOperand::iz;
    case TOKEN_W: return PTXOperand::iw;
    default: return PTXOperand::iAll;
  }
}

PTXOperand::SelIndex PTXParser::TokenToSelIndex(int token) {
  switch (token) {
    case TOKEN_B0: return PTXOperand::sel_b0;
    case TOKEN_B1: return PTXOperand::sel_b1;
    case TOKEN_B2: return PTXOperand::sel_b2;
    case TOKEN_B3: return PTXOperand::sel_b3;
    case TOKEN_H0: return PTXOperand::sel_h0;
    case TOKEN_H1: return PTXOperand::sel_h1;
    default: return PTXOperand::SelIndexNone;
  }
}

// Knows v2 and v4, and other tokens count as scalar. v8 comes from a list of eight registers in
// VectorOperand instead.
PTXInstruction::VectorType PTXParser::TokenToVector(int token) {
  switch (token) {
    case TOKEN_V2: return PTXOperand::v2;
    case TOKEN_V4: return PTXOperand::v4;
    default: return PTXOperand::v1;
  }
}

// Some keywords mean different things in different places: hi, lo, clamp, popc and idx have
// entries here and in other converters as well. The caller's choice of converter decides, not the
// token.
PTXInstruction::BoolModifier PTXParser::TokenToBoolModifier(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_HI: return I::Hi_;
    case TOKEN_LO: return I::Lo_;
    case TOKEN_WIDE: return I::Wide;
    case TOKEN_SAT: return I::Sat;
    case TOKEN_APPROX: return I::Approx;
    case TOKEN_FTZ: return I::Ftz;
    case TOKEN_FULL: return I::Full;
    case TOKEN_RELU: return I::Relu;
    case TOKEN_VOLATILE: return I::Volatile;
    case TOKEN_WEAK: return I::Weak;
    case TOKEN_UNI: return I::Uni_;
    case TOKEN_TRANS: return I::Trans;
    case TOKEN_M8N8: return I::M8N8;
    case TOKEN_SYNC: return I::Sync;
    case TOKEN_ALIGNED: return I::Aligned;
    case TOKEN_CARRY: return I::Carry;
    case TOKEN_SATFINITE: return I::Satfinite;
    case TOKEN_TO: return I::To;
    case TOKEN_POPC: return I::Popc_;
    case TOKEN_SHIFT_AMOUNT: return I::Shiftamt;
    case TOKEN_NOFTZ: return I::Noftz;
    case TOKEN_UPPER_NAN: return I::UpperNan;
    case TOKEN_XORSIGN: return I::Xorsign;
    case TOKEN_ABS: return I::Absolute;
    case TOKEN_CLAMP: return I::CLamp;
    case TOKEN_WRAP: return I::Wrap;
    case TOKEN_L: return I::Shf_L;
    case TOKEN_R: return I::Shf_R;
    case TOKEN_PACK: return I::Pack;
    case TOKEN_ASYNC: return I::Async;
    case TOKEN_NOCOMPLETE: return I::Nocomplete;
    case TOKEN_PARITY: return I::Parity;
    case TOKEN_MBARRIER: return I::Mbarriercp;
    case TOKEN_NOINC: return I::Noinc;
    case TOKEN_IDX: return I::IdxBrx;
    default: return I::ModifierInvalid;
  }
}

PTXInstruction::RoundModifier PTXParser::TokenToRoundModifier(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_RNI: return I::rni;
    case TOKEN_RZI: return I::rzi;
    case TOKEN_RMI: return I::rmi;
    case TOKEN_RPI: return I::rpi;
    case TOKEN_RN: return I::rn;
    case TOKEN_RZ: return I::rz;
    case TOKEN_RM: return I::rm;
    case TOKEN_RP: return I::rp;
    case TOKEN_RNA: return I::rna;
    default: return I::RoundModifierInvalid;
  }
}

// Generic has no token here; ParameterAttribute sets it when a pointer names no space.
PTXOperand::AddressSpace PTXParser::TokenToAddressSpace(int token) {
  switch (token) {
    case TOKEN_CONST: return PTXOperand::Const;
    case TOKEN_GLOBAL: return PTXOperand::Global;
    case TOKEN_LOCAL: return PTXOperand::Local;
    case TOKEN_PARAM: return PTXOperand::Param;
    case TOKEN_SHARED: return PTXOperand::Shared;
    default: return PTXOperand::AddrSpaceInvalid;
  }
}

// LocationAddress stores the result as the directive of a declaration. ToAddressSpace later maps
// the memory directives among them to a space, while Reg has none.
PTXStatement::Directive PTXParser::TokenToDirective(int token) {
  switch (token) {
    case TOKEN_CONST: return PTXStatement::Const;
    case TOKEN_GLOBAL: return PTXStatement::Global;
    case TOKEN_LOCAL: return PTXStatement::Local;
    case TOKEN_PARAM: return PTXStatement::Param;
    case TOKEN_SHARED: return PTXStatement::Shared;
    case TOKEN_REG: return PTXStatement::Reg;
    default: return PTXStatement::DirectiveInvalid;
  }
}

// Shares its keywords with TokenToAtomic except that popc is known here, and cas and exch are
// known there.
PTXInstruction::ReductionOperation PTXParser::TokenToReductionOperation(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_AND: return I::ReductionAnd;
    case TOKEN_XOR: return I::ReductionXor;
    case TOKEN_OR: return I::ReductionOr;
    case TOKEN_ADD: return I::ReductionAdd;
    case TOKEN_INC: return I::ReductionInc;
    case TOKEN_DEC: return I::ReductionDec;
    case TOKEN_MIN: return I::ReductionMin;
    case TOKEN_MAX: return I::ReductionMax;
    case TOKEN_POPC: return I::ReductionPopc;
    default: return I::ReductionOpInvalid;
  }
}

PTXInstruction::Atomic PTXParser::TokenToAtomic(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_AND: return I::AtomicAnd;
    case TOKEN_OR: return I::AtomicOr;
    case TOKEN_XOR: return I::AtomicXor;
    case TOKEN_CAS: return I::AtomicCas;
    case TOKEN_EXCH: return I::AtomicExch;
    case TOKEN_ADD: return I::AtomicAdd;
    case TOKEN_INC: return I::AtomicInc;
    case TOKEN_DEC: return I::AtomicDec;
    case TOKEN_MIN: return I::AtomicMin;
    case TOKEN_MAX: return I::AtomicMax;
    default: return I::AtomicInvalid;
  }
}

// lo, ls, hi and hs are the unsigned comparisons, while equ to geu are the floating ones that also
// hold when an operand is NaN. The spelling alone tells them from lt, le, gt and ge.
PTXInstruction::CmpOperation PTXParser::TokenToCmpOperation(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_EQ: return I::Eq;
    case TOKEN_NE: return I::Ne;
    case TOKEN_LT: return I::Lt;
    case TOKEN_LE: return I::Le;
    case TOKEN_GT: return I::Gt;
    case TOKEN_GE: return I::Ge;
    case TOKEN_LO: return I::Lo;
    case TOKEN_LS: return I::Ls;
    case TOKEN_HI: return I::Hi;
    case TOKEN_HS: return I::Hs;
    case TOKEN_EQU: return I::Equ;
    case TOKEN_NEU: return I::Neu;
    case TOKEN_LTU: return I::Ltu;
    case TOKEN_LEU: return I::Leu;
    case TOKEN_GTU: return I::Gtu;
    case TOKEN_GEU: return I::Geu;
    case TOKEN_NUM: return I::Num;
    case TOKEN_NAN: return I::Nan;
    default: return I::CmpOpInvalid;
  }
}

// sync is also a modifier and arrive is also an mbarrier operation, so the caller has to pick the
// converter that fits the instruction at hand.
PTXInstruction::BarrierOperation PTXParser::TokenToBarrierOp(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_SYNC: return I::BarSync;
    case TOKEN_ARRIVE: return I::BarArrive;
    case TOKEN_RED: return I::BarReduction;
    default: return I::BarrierOpInvalid;
  }
}

PTXInstruction::MbarrierOperation PTXParser::TokenToMbarrierOp(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_INIT: return I::Init;
    case TOKEN_INVAL: return I::Inval;
    case TOKEN_ARRIVE: return I::Arrive;
    case TOKEN_ARRIVE_DROP: return I::ArriveDrop;
    case TOKEN_TEST_WAIT: return I::TestWait;
    case TOKEN_PENDING_COUNT: return I::PendingCount;
    default: return I::MbarrierOpInvalid;
  }
}

PTXInstruction::CacheOperation PTXParser::TokenToCacheOperation(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_CA: return I::Ca;
    case TOKEN_CV: return I::Cv;
    case TOKEN_CG: return I::Cg;
    case TOKEN_CS: return I::Cs;
    case TOKEN_NC: return I::Nc;
    case TOKEN_LU: return I::Lu;
    case TOKEN_WB: return I::Wb;
    case TOKEN_WT: return I::Wt;
    default: return I::CacheOpInvalid;
  }
}

PTXInstruction::CpAsyncModifier PTXParser::TokenToCpModfier(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_COMMIT_GROUP: return I::Commit_group;
    case TOKEN_WAIT_GROUP: return I::Wait_group;
    case TOKEN_WAIT_ALL: return I::Wait_all;
    default: return I::CpModifierInvalid;
  }
}

PTXInstruction::CacheLevel PTXParser::TokenToCacheLevel(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_L1: return I::L1;
    case TOKEN_L2: return I::L2;
    default: return I::CacheLevelInvalid;
  }
}

PTXInstruction::ClampOperation PTXParser::TokenToClampOperation(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_TRAP: return I::TrapOOB;
    case TOKEN_CLAMP: return I::Clamp;
    case TOKEN_ZERO: return I::Zero;
    default: return I::ClampOpInvalid;
  }
}

PTXInstruction::FormatMode PTXParser::TokenToFormatMode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_B: return I::Unformatted;
    case TOKEN_P: return I::Formatted;
    default: return I::FormatModeInvalid;
  }
}

PTXInstruction::SurfaceQuery PTXParser::TokenToSurfaceQuery(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_WIDTH: return I::Width;
    case TOKEN_HEIGHT: return I::Height;
    case TOKEN_DEPTH: return I::Depth;
    case TOKEN_CHANNEL_DATA_TYPE: return I::ChannelDataType;
    case TOKEN_CHANNEL_ORDER: return I::ChannelOrder;
    case TOKEN_NORMALIZED_COORDS: return I::NormalizedCoordinates;
    case TOKEN_FILTER_MODE: return I::SamplerFilterMode;
    case TOKEN_ADDR_MODE_0: return I::SamplerAddrMode0;
    case TOKEN_ADDR_MODE_1: return I::SamplerAddrMode1;
    case TOKEN_ADDR_MODE_2: return I::SamplerAddrMode2;
    default: return I::SurfaceQueryInvalid;
  }
}

// The same letters serve other converters: r is also a shift modifier, b also a surface format,
// and a and b also name matrices.
PTXInstruction::ColorComponent PTXParser::TokenToColorComponent(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_R: return I::red;
    case TOKEN_G: return I::green;
    case TOKEN_B: return I::blue;
    case TOKEN_A: return I::alpha;
    default: return I::ColorInvalid;
  }
}

PTXInstruction::BoolOperation PTXParser::TokenToBoolOperation(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_AND: return I::BoolAnd;
    case TOKEN_OR: return I::BoolOr;
    case TOKEN_XOR: return I::BoolXor;
    default: return I::BoolOpInvalid;
  }
}

PTXInstruction::Geometry PTXParser::TokenToGeometry(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_1D: return I::_1d;
    case TOKEN_2D: return I::_2d;
    case TOKEN_3D: return I::_3d;
    case TOKEN_A1D: return I::a1d;
    case TOKEN_A2D: return I::a2d;
    case TOKEN_CUBE: return I::cube;
    case TOKEN_ACUBE: return I::acube;
    case TOKEN_2DMS: return I::_2dms;
    case TOKEN_A2DMS: return I::a2dms;
    default: return I::GeometryInvalid;
  }
}

PTXInstruction::Mipmaps PTXParser::TokenToMipmaps(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_BASE: return I::MMBase;
    case TOKEN_LEVEL: return I::MMLevel;
    case TOKEN_GRAD: return I::MMGrad;
    default: return I::MipmapsInvalid;
  }
}

// uni is a vote mode here and a modifier in TokenToBoolModifier; the two results are separate enum
// values, Uni and Uni_.
PTXInstruction::VoteMode PTXParser::TokenToVoteMode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_ALL: return I::All;
    case TOKEN_ANY: return I::Any;
    case TOKEN_UNI: return I::Uni;
    case TOKEN_BALLOT: return I::Ballot;
    default: return I::VoteModeInvalid;
  }
}

PTXInstruction::VshOp2Mode PTXParser::TokenToVshOp2Mode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_ADD: return I::VshOp2Add;
    case TOKEN_MIN: return I::VshOp2Min;
    case TOKEN_MAX: return I::VshOp2Max;
    default: return I::VshOp2ModeInvalid;
  }
}

PTXInstruction::ShuffleMode PTXParser::TokenToShuffleMode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_UP: return I::Up;
    case TOKEN_DOWN: return I::Down;
    case TOKEN_BFLY: return I::Bfly;
    case TOKEN_IDX: return I::Idx;
    default: return I::ShuffleModeInvalid;
  }
}

// cta and sys occur in TokenToScope too, but each converter returns an enum of its own: a level
// here, a scope there.
PTXInstruction::Level PTXParser::TokenToLevel(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_GL: return I::GlobalLevel;
    case TOKEN_CTA: return I::CtaLevel;
    case TOKEN_SYS: return I::SystemLevel;
    default: return I::LevelInvalid;
  }
}

PTXInstruction::Scope PTXParser::TokenToScope(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_CTA: return I::CtaScope;
    case TOKEN_GPU: return I::GpuScope;
    case TOKEN_SYS: return I::SystemScope;
    default: return I::ScopeInvalid;
  }
}

PTXInstruction::SemQualifier PTXParser::TokenToSemQualifier(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_RELAXED: return I::Relaxed;
    case TOKEN_ACQUIRE: return I::Acquire;
    case TOKEN_RELEASE: return I::Release;
    case TOKEN_ACQ_REL: return I::Acq_rel;
    case TOKEN_SC: return I::Seq_cst;
    default: return I::SemQualifierInvalid;
  }
}

// The fallback is a valid mode here, so a token outside the table has the same effect as calling
// DefaultPermute().
PTXInstruction::PermuteMode PTXParser::TokenToPermuteMode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_F4E: return I::ForwardFourExtract;
    case TOKEN_B4E: return I::BackwardFourExtract;
    case TOKEN_RC8: return I::ReplicateEight;
    case TOKEN_ECL: return I::EdgeClampLeft;
    case TOKEN_ECR: return I::EdgeClampRight;
    case TOKEN_RC16: return I::ReplicateSixteen;
    default: return I::DefaultPermute;
  }
}

PTXInstruction::FloatMode PTXParser::TokenToFloatMode(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_FINITE: return I::Finite;
    case TOKEN_INFINITE: return I::Infinite;
    case TOKEN_NUMBER: return I::Number;
    case TOKEN_NOT_A_NUMBER: return I::NotANumber;
    case TOKEN_NORMAL: return I::Normal;
    case TOKEN_SUBNORMAL: return I::SubNormal;
    default: return I::FloatModeInvalid;
  }
}

// Says where the handle of a texture, sampler or surface reference is kept; DefineReference stores
// it in the space of the statement.
PTXStatement::TextureSpace PTXParser::TokenToTextureSpace(int token) {
  switch (token) {
    case TOKEN_GLOBAL: return PTXStatement::GlobalSpace;
    case TOKEN_PARAM: return PTXStatement::ParameterSpace;
    case TOKEN_REG: return PTXStatement::RegisterSpace;
    default: return PTXStatement::InvalidSpace;
  }
}

PTXInstruction::MmaShape PTXParser::TokenToMmaShape(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_M8N8K4: return I::M8N8K4;
    case TOKEN_M8N8K16: return I::M8N8K16;
    case TOKEN_M8N8K32: return I::M8N8K32;
    case TOKEN_M8N8K128: return I::M8N8K128;
    case TOKEN_M8N32K16: return I::M8N32K16;
    case TOKEN_M16N8K4: return I::M16N8K4;
    case TOKEN_M16N8K8: return I::M16N8K8;
    case TOKEN_M16N8K16: return I::M16N8K16;
    case TOKEN_M16N8K32: return I::M16N8K32;
    case TOKEN_M16N8K64: return I::M16N8K64;
    case TOKEN_M16N8K128: return I::M16N8K128;
    case TOKEN_M16N8K256: return I::M16N8K256;
    case TOKEN_M16N16K16: return I::M16N16K16;
    case TOKEN_M16N16K8: return I::M16N16K8;
    case TOKEN_M32N8K16: return I::M32N8K16;
    default: return I::MmaShapeInvalid;
  }
}

PTXInstruction::MmaLayout PTXParser::TokenToMmaLayout(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_ROW: return I::Row;
    case TOKEN_COL: return I::Col;
    default: return I::MmaLayoutInvalid;
  }
}

PTXInstruction::LdMatrixNum PTXParser::TokenToLdMatrixNum(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_X1: return I::X1;
    case TOKEN_X2: return I::X2;
    case TOKEN_X4: return I::X4;
    default: return I::LdMatrixNumInvalid;
  }
}

PTXInstruction::WmmaMatrixId PTXParser::TokenToWmmaMatrixId(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_A: return I::WmmaMatrixA;
    case TOKEN_B: return I::WmmaMatrixB;
    case TOKEN_C: return I::WmmaMatrixC;
    default: return I::WmmaMatrixIdInvalid;
  }
}

PTXInstruction::WmmaActionType PTXParser::TokenToWmmaActionType(int token) {
  using I = PTXInstruction;
  switch (token) {
    case TOKEN_LOAD: return I::WmmaLoad;
    case TOKEN_STORE: return I::WmmaStore;
    case TOKEN_MMA: return I::WmmaMma;
    default: return I::WmmaActionTypeInvalid;
  }
}

// CallPrototype makes the same choice by itself, so a further tuning keyword has to be added in
// both places.
PTXStatement::PerformanceTuning PTXParser::TokenToPerformanceTuning(int token) {
  return token == TOKEN_NORETURN ? PTXStatement::NoReturn : PTXStatement::NoPerformanceTuning;
}

PTXInstruction::Opcode PTXParser::StringToOpcode(const std::string& text) {
  using OpcodeMap = std::unordered_map<std::string, PTXInstruction::Opcode, NameHash, std::equal_to<>>;
  // Built once from the enum itself, by asking ToString for the name of each opcode below
  // InvalidOpcode. A new opcode is thus known as soon as it has a name, provided that it stands
  // before InvalidOpcode. If two opcodes had the same name, the lower one would be kept.
  static const OpcodeMap kOpcodes = [] {
    OpcodeMap map;
    for (int op = 0; op < static_cast<int>(PTXInstruction::InvalidOpcode); ++op) {
      const auto opcode = static_cast<PTXInstruction::Opcode>(op);
      map.emplace(PTXInstruction::ToString(opcode), opcode);
    }
    return map;
  }();
  auto found = kOpcodes.find(text);
  // An unknown word gives InvalidOpcode, which FinishInstruction turns into an error.
  return found == kOpcodes.end() ? PTXInstruction::InvalidOpcode : found->second;
}

// ---------------------------------------------------------------------------
// PTXParser

PTXParser::PTXParser(WaveMode wave_mode) : state_(wave_mode), wave_mode_(wave_mode) {}

PTXParser::~PTXParser() = default;

void PTXParser::ParseText(const std::string& text) {
  // Takes the place of a file name in the positions of error messages.
  file_ = "<ptx>";
  std::istringstream input(text);
  Parse(input);
}

void PTXParser::ParseFile(const std::string& path) {
  file_ = path;
  // Binary mode leaves the line ends as they are, so stream positions count bytes. Carriage
  // returns then stay in the text, and GetPrettyMsg drops them when it shows a line.
  std::ifstream input(path, std::ios::binary);
  if (!input.is_open()) Throw("Cannot open the PTX file " + path + "\n");
  Parse(input);
}

// Offers the list for moving without moving it: a caller that wants to keep the statements has to
// take them into a list of its own. The next Parse resets the state and with it whatever is left
// here.
PTXParser::State::StatementArray&& PTXParser::GetStatements() {
  return std::move(state_.stmt_array);
}

void PTXParser::Reset(std::istream& input) {
  // Set first, because State::Reset keeps the wave mode it finds in the state and clears the rest.
  state_.wave_mode = wave_mode_;
  state_.Reset(&input, file_);
}

void PTXParser::Parse(std::istream& input) {
  Reset(input);
  // Room is made before the pointers below are taken, since a later reserve would move the list
  // and leave them on the old storage.
  state_.stmt_array.reserve(ExpectedStatements(input));
  const std::size_t reserved = state_.stmt_array.capacity() * sizeof(PTXStatement);
  util::AdviseHugePages(state_.stmt_array.data(), reserved);
  // The first touch of the statements' room, the system clearing each fresh
  // page, is a large part of a big parse: it happens on another processor.
  util::PageWarmer warmer(state_.stmt_array.data(), reserved);
  // The state holds a plain pointer to a local object, so it has to be cleared on the way out,
  // whether the parse returns or throws.
  state_.stmt_warmer = &warmer;
  PTXLexer lexer(&input, nullptr);
  int result = 0;
  try {
    result = ptx::yyparse(lexer, state_);
  } catch (...) {
    state_.stmt_warmer = nullptr;
    throw;
  }
  state_.stmt_warmer = nullptr;
  warmer.Stop();
  // The order of the reports matters: an error of the scanner comes first with its own position,
  // then whatever the state recorded. The bare syntax error is left for a failed parse that
  // neither of them explains.
  if (lexer.HasError()) {
    YYLTYPE location = {lexer.GetErrorLine(), lexer.GetErrorColumn(), 0, 0};
    Throw(ToString(location, state_) + GetPrettyMsg(&input, &location, lexer.GetError()));
  }
  if (state_.HasError()) state_.ThrowError();
  if (result != 0) Throw(file_ + ": syntax error\n");
  // Runs when the whole input is parsed, because a branch may go to a label further down.
  CheckLabels();
}

void PTXParser::State::RecordSyntaxError(const YYLTYPE& location, const std::string& message) {
  // Keeps the first error only, and an exception that is already stored counts as one.
  if (exception_ != nullptr || !syntax_error_.empty()) return;
  YYLTYPE where = location;
  std::string text = message;
  // The generator names the undefined token "invalid token".
  const std::string generated = "invalid token";
  // The loop comes to an end because the new text does not contain the words that are searched
  // for.
  for (std::size_t at = text.find(generated); at != std::string::npos; at = text.find(generated)) {
    text.replace(at, generated.size(), "$undefined");
  }
  // Stored complete with position, source line and caret, so that ThrowError can throw it
  // unchanged.
  syntax_error_ = PTXParser::ToString(where, *this) + PTXParser::GetPrettyMsg(input, &where, text);
}

std::string PTXParser::ToString(ptx::YYLTYPE& location, State& state) {
  return Position(state.file_name, location.first_line, location.first_column);
}

std::string PTXParser::GetSourceLine(std::istream* input, ptx::YYLTYPE* location) {
  if (input == nullptr || location == nullptr || location->first_line <= 0) return "";
  // A stream that was read to its end can have its fail flag set, and a seek does nothing then, so
  // the flags are cleared first. The read position is not put back afterwards.
  input->clear();
  input->seekg(0);
  if (!*input) return "";
  std::string line;
  // Reads line by line from the start, so the cost grows with the line number. An input with fewer
  // lines gives an empty text.
  for (int n = 0; n < location->first_line; ++n) {
    if (!std::getline(*input, line)) return "";
  }
  return line;
}

std::string PTXParser::AddLineNumbers(const std::string& text, int first_line) {
  std::ostringstream out;
  std::istringstream lines(text);
  std::string line;
  int number = first_line;
  while (std::getline(lines, line)) {
    char prefix[32];
    // The number takes five places and the separator three, so for line numbers up to 99999 the
    // text starts after eight characters. GetPrettyMsg puts a margin of the same width before its
    // caret.
    std::snprintf(prefix, sizeof(prefix), "%5d | ", number++);
    out << prefix << line << "\n";
  }
  return out.str();
}

// Returns the one line asked for, without its neighbours.
std::string PTXParser::GetLinesNearCurrentLocation(std::istream& input, int line) {
  ptx::YYLTYPE location = {line, 1, line, 1};
  return GetSourceLine(&input, &location);
}

// Puts the message first, then the source line with its number, then a caret under the column.
// Without a usable location the message stands alone with its line end.
std::string PTXParser::GetPrettyMsg(std::istream* input, ptx::YYLTYPE* location,
                                    const std::string& message) {
  std::string text = message + "\n";
  std::string line = GetSourceLine(input, location);
  std::string shown;
  // Control characters are replaced so that the line stays on one row: a tab becomes four spaces,
  // a carriage return is dropped and others turn into a question mark.
  for (char c : line) {
    if (shown.size() >= static_cast<std::size_t>(kMaxShownLine)) break;
    if (c == '\t') {
      shown += "    ";
    } else if (c == '\r') {
      continue;
    } else {
      shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
  }
  if (location == nullptr || location->first_line <= 0) return text;
  text += AddLineNumbers(shown, location->first_line);
  const int column = location->first_column;
  // A caret may stand one place past the longest shown line, at column 161; further right it would
  // point at text that was cut off. Column 7 gets 6 spaces before the caret.
  if (column >= 1 && column <= kMaxShownLine + 1) {
    text += "      | " + std::string(static_cast<std::size_t>(column - 1), ' ') + "^\n";
  }
  return text;
}

// Checks each function body by itself, so two functions may use the same label. References are
// collected first and compared when the body is complete, which allows jumps forward. Labels of
// nested blocks go into the same table, so a label may occur once per body.
void PTXParser::CheckLabels() {
  const State::StatementArray& statements = state_.stmt_array;
  std::size_t i = 0;
  while (i < statements.size()) {
    if (statements[i].directive != PTXStatement::StartScope) {
      ++i;
      continue;
    }
    // One function body: from its opening brace to the matching close.
    std::unordered_map<std::string, const PTXStatement*> labels;
    std::vector<std::pair<std::string, const PTXStatement*>> references;
    int depth = 0;
    std::size_t j = i;
    // The first statement visited is the opening brace itself, which raises depth to 1. A nested
    // block takes it to 2 and back, and the closing brace that reaches 0 ends the body.
    for (; j < statements.size(); ++j) {
      const PTXStatement& s = statements[j];
      if (s.directive == PTXStatement::StartScope) ++depth;
      if (s.directive == PTXStatement::EndScope && --depth == 0) break;
      if (s.directive == PTXStatement::Label) {
        if (!labels.emplace(s.name, &s).second) {
          Throw(Position(file_, s.line, s.column) + "Duplicate label " + s.name + "\n");
        }
      } else if (s.directive == PTXStatement::Instruction) {
        const PTXInstruction& ins = s.instruction;
        if (ins.opcode == PTXInstruction::Bra && ins.a.address_mode == PTXOperand::Label) {
          references.emplace_back(ins.a.identifier, &s);
        }
        // The labels come from the copy that BranchTlist stored in b, so a missing one is reported
        // at the brx as well as at its .branchtargets, whichever stands first in the body.
        if (ins.opcode == PTXInstruction::Brx) {
          for (const PTXOperand& target : ins.b.array) references.emplace_back(target.identifier, &s);
        }
      } else if (s.directive == PTXStatement::BranchTargets) {
        for (const std::string& target : s.branch_target_lists()) references.emplace_back(target, &s);
      }
    }
    for (const auto& [name, where] : references) {
      if (labels.count(name) == 0) {
        Throw(Position(file_, where->line, where->column) + "Undefined label " + name + "\n");
      }
    }
    // Goes on after the closing brace. If the braces were not balanced, j is at the end of the
    // list and the outer loop stops.
    i = j + 1;
  }
}

}  // namespace parser
