// PTX instructions: construction, qualifier spellings, validity and text.
#include "qxptxas/src/parser/ptx_instruction.h"

#include <algorithm>
#include <sstream>

#include "qxptxas/src/spell.h"
#include "qxptxas/src/utils.h"

namespace parser {

namespace {

using util::Spell;

// Turns PTX instructions back into text and checks that their main operands are present. The name
// tables are indexed by enumerator value, so each must keep the order of its enum; the ToString
// overloads read them through Spell and AppendTo reads them through Word. AppendTo writes the
// guard, the opcode, the qualifiers and then the operands, with one switch case fixing the order
// for each group of opcodes. Valid is a separate check that printing does not run, so an
// incomplete instruction can still be printed.
constexpr const char* kOpcodeNames[] = {
    "abs",       "activemask", "add",      "addc",      "and",       "atom",     "bar",
    "barrier",   "bar.warp.sync", "bfe",   "bfi",       "bfind",     "bra",      "brev",
    "brkpt",     "brx",        "call",     "clz",       "cnot",      "copysign", "cos",
    "cp",        "cvt",        "cvta",     "div",       "dp2a",      "dp4a",     "ex2",
    "exit",      "fence",      "fma",      "fns",       "isspacep",  "ld",       "ldmatrix",
    "ldu",       "lg2",        "lop3",     "mad24",     "mad",       "madc",     "match",
    "max",       "mbarrier",   "membar",   "min",       "mma",       "mov",      "mul24",
    "mul",       "nanosleep",  "neg",      "not",       "or",        "popc",     "prefetch",
    "prefetchu", "prmt",       "rcp",      "red",       "redux",     "rem",      "ret",
    "rsqrt",     "sad",        "selp",     "set",       "setp",      "shf",      "shfl",
    "shl",       "shr",        "sin",      "slct",      "sqrt",      "st",       "sub",
    "subc",      "suld",       "sured",    "sust",      "suq",       "tanh",     "testp",
    "tex",       "tld4",       "txq",      "trap",      "vabsdiff",  "vadd",     "vmad",
    "vmax",      "vmin",       "vset",     "vshl",      "vshr",      "vsub",     "vote",
    "wmma",      "xor",        "phi",      "nop",
};
// Stops the build when an opcode is added without a name or the reverse. It compares counts alone,
// so two swapped names would still compile.
static_assert(sizeof(kOpcodeNames) / sizeof(kOpcodeNames[0]) == PTXInstruction::InvalidOpcode);

// Entry i is the word for bit i of the modifier mask: "hi" is bit 0, "sat" bit 3, "trans" bit 11.
// A word inserted in the middle shifts the meaning of all the bits after it.
constexpr const char* kModifierNames[] = {
    "hi",     "lo",         "wide",     "sat",     "approx",   "ftz",      "full",
    "relu",   "volatile",   "weak",     "uni",     "trans",    "m8n8",     "sync",
    "aligned", "cc",        "satfinite", "to",     "popc",     "shiftamt", "noftz",
    "NaN",    "xorsign",    "abs",      "clamp",   "wrap",     "l",        "r",
    "pack",   "async",      "noComplete", "parity", "mbarrier", "noinc",   "idx",
};

constexpr const char* kRoundNames[] = {"rni", "rzi", "rmi", "rpi", "rn", "rz", "rm", "rp", "rna"};
constexpr const char* kAtomicNames[] = {"and", "or",  "xor", "cas", "exch",
                                        "add", "inc", "dec", "min", "max"};
constexpr const char* kBarrierNames[] = {"sync", "arrive", "red"};
constexpr const char* kMbarrierNames[] = {"init",      "inval",       "arrive",
                                          "arrive_drop", "test_wait", "pending_count"};
constexpr const char* kReductionNames[] = {"and", "xor", "or",  "add", "inc",
                                           "dec", "min", "max", "popc"};
constexpr const char* kCacheNames[] = {"ca", "cv", "cg", "cs", "nc", "lu", "wb", "wt"};
constexpr const char* kCacheLevelNames[] = {"L1", "L2"};
constexpr const char* kLevelNames[] = {"cta", "gl", "sys"};
constexpr const char* kCpNames[] = {"commit_group", "wait_group", "wait_all"};
constexpr const char* kScopeNames[] = {"cta", "gpu", "sys"};
constexpr const char* kSemNames[] = {"relaxed", "acquire", "release", "acq_rel", "sc"};
constexpr const char* kClampNames[] = {"trap", "clamp", "zero", "mirror"};
constexpr const char* kColorNames[] = {"r", "g", "b", "a"};
// Here "lo" and "hi" are comparisons; the same words in kModifierNames are flags that choose half
// of a product.
constexpr const char* kCmpNames[] = {"eq",  "ne",  "lt",  "le",  "gt",  "ge",
                                     "lo",  "ls",  "hi",  "hs",  "equ", "neu",
                                     "ltu", "leu", "gtu", "geu", "num", "nan"};
// The first word is empty, and AppendTo writes no dot for an empty word, so that mode leaves no
// trace in the text.
constexpr const char* kPermuteNames[] = {"", "f4e", "b4e", "rc8", "ecl", "ecr", "rc16"};
constexpr const char* kFloatModeNames[] = {"finite", "infinite",  "number",
                                           "notanumber", "normal", "subnormal"};
constexpr const char* kFormatNames[] = {"b", "p"};
constexpr const char* kBoolOpNames[] = {"and", "or", "xor", ""};
constexpr const char* kGeometryNames[] = {"1d",   "2d",    "3d",   "a1d",  "a2d",
                                          "cube", "acube", "2dms", "a2dms"};
constexpr const char* kMipmapNames[] = {"base", "level", "grad"};
constexpr const char* kQueryNames[] = {
    "width",       "height",          "depth",       "channel_data_type", "channel_order",
    "normalized_coords", "filter_mode", "addr_mode_0", "addr_mode_1",       "addr_mode_2"};
constexpr const char* kVoteNames[] = {"all", "any", "uni", "ballot"};
constexpr const char* kVshNames[] = {"add", "min", "max"};
constexpr const char* kShuffleNames[] = {"up", "down", "bfly", "idx"};
constexpr const char* kLayoutNames[] = {"row", "col"};
constexpr const char* kShapeNames[] = {
    "m8n8k4",    "m8n8k16",   "m8n8k32",   "m8n8k128",  "m8n32k16",
    "m16n8k4",   "m16n8k8",   "m16n8k16",  "m16n8k32",  "m16n8k64",
    "m16n8k128", "m16n8k256", "m16n16k16", "m16n16k8",  "m32n8k16"};
constexpr const char* kLdMatrixNames[] = {"x1", "x2", "x4"};
constexpr const char* kMatrixNames[] = {"a", "b", "c"};
constexpr const char* kActionNames[] = {"load", "store", "mma"};
// The last word is empty as well, so AppendTo prints that space as no qualifier at all.
constexpr const char* kSpaceNames[] = {"const", "global", "local", "param",
                                       "shared", "tex",    ""};

}  // namespace

// Delegates first, so that the qualifiers hold their unset values before the four operands are
// assigned. Type, modifiers and guard are left for the caller to set.
PTXInstruction::PTXInstruction(Opcode opcode, const PTXOperand& d, const PTXOperand& a,
                               const PTXOperand& b, const PTXOperand& c)
    : PTXInstruction(opcode) {
  this->d = d;
  this->a = a;
  this->b = b;
  this->c = c;
}

// Qualifiers start at their Invalid values, with three exceptions: vec starts as a scalar, the
// permute mode at its default, and the guard at PT, for which AppendTo prints no guard.
PTXInstruction::PTXInstruction(Opcode opcode)
    : opcode(opcode),
      type(PTXOperand::DataTypeInvalid),
      modifier(ModifierInvalid),
      round_modifier(RoundModifierInvalid),
      shuffle_mode(ShuffleModeInvalid),
      comparison(CmpOpInvalid),
      level(LevelInvalid),
      permute_mode(DefaultPermute),
      format_mode(FormatModeInvalid),
      barrier_operation(BarrierOpInvalid),
      mbarrier_operation(MbarrierOpInvalid),
      reduction(ReductionOpInvalid),
      vote_mode(VoteModeInvalid),
      float_mode(FloatModeInvalid),
      bool_operation(BoolOpInvalid),
      geometry(GeometryInvalid),
      mipmaps(MipmapsInvalid),
      clamp_operation(ClampOpInvalid),
      cache_operation(CacheOpInvalid),
      cache_level(CacheLevelInvalid),
      color_component(ColorInvalid),
      surface_query(SurfaceQueryInvalid),
      vsh_op2_mode(VshOp2ModeInvalid),
      cp_modifier(CpModifierInvalid),
      vec(PTXOperand::v1),
      address_space(PTXOperand::AddrSpaceInvalid),
      atomic(AtomicInvalid),
      scope(ScopeInvalid),
      sem_qualifier(SemQualifierInvalid),
      mma_shape(MmaShapeInvalid),
      layout_a(MmaLayoutInvalid),
      layout_b(MmaLayoutInvalid),
      ldmatrix_num(LdMatrixNumInvalid),
      wmma_matrix_id(WmmaMatrixIdInvalid),
      wmma_action(WmmaActionTypeInvalid),
      pg(PTXOperand::PT),
      line(0),
      column(0) {}

// The copy comes from new and belongs to the caller. The bool argument is ignored.
Instruction* PTXInstruction::Clone(bool) const { return new PTXInstruction(*this); }

// Reading an extra operand must not create the storage for it. When there is none, the result is a
// shared default-constructed operand, so callers get a reference in either case and need no null
// check.
const PTXOperand& PTXInstruction::Extra(ExtraOperand which) const {
  static const PTXOperand kNone;
  const auto* operands = extra_.get();
  return operands != nullptr ? (*operands)[which] : kNone;
}

// The writing counterpart of Extra: it goes through Make() before indexing, so use it only to set
// an operand, not to look whether one is there.
PTXOperand& PTXInstruction::SetExtra(ExtraOperand which) { return extra_.Make()[which]; }

// A null file_name gives a shared empty string, so the result can be used without a test.
const std::string& PTXInstruction::FileName() const {
  static const std::string kNone;
  return file_name != nullptr ? *file_name : kNone;
}

// These overloads return the bare word without a dot. AppendTo looks up the same tables, so
// changing a spelling changes both.
std::string PTXInstruction::ToString(Opcode opcode) { return Spell(opcode, kOpcodeNames); }
std::string PTXInstruction::ToString(PTXOperand::VectorType vec) { return PTXOperand::ToString(vec); }
std::string PTXInstruction::ToString(PTXOperand::AddressSpace space) {
  return Spell(space, kSpaceNames);
}
std::string PTXInstruction::ToString(CacheOperation op) { return Spell(op, kCacheNames); }
std::string PTXInstruction::ToString(FormatMode mode) { return Spell(mode, kFormatNames); }
std::string PTXInstruction::ToString(ClampOperation op) { return Spell(op, kClampNames); }
std::string PTXInstruction::ToString(CmpOperation op) { return Spell(op, kCmpNames); }
std::string PTXInstruction::ToString(Geometry geometry) { return Spell(geometry, kGeometryNames); }
std::string PTXInstruction::ToString(Mipmaps mipmaps) { return Spell(mipmaps, kMipmapNames); }
std::string PTXInstruction::ToString(MmaShape shape) { return Spell(shape, kShapeNames); }
std::string PTXInstruction::ToString(MmaLayout layout) { return Spell(layout, kLayoutNames); }
std::string PTXInstruction::ToString(WmmaMatrixId id) { return Spell(id, kMatrixNames); }
std::string PTXInstruction::ToString(RoundModifier round) { return Spell(round, kRoundNames); }
std::string PTXInstruction::ToString(Atomic atomic) { return Spell(atomic, kAtomicNames); }
std::string PTXInstruction::ToString(BarrierOperation op) { return Spell(op, kBarrierNames); }
std::string PTXInstruction::ToString(MbarrierOperation op) { return Spell(op, kMbarrierNames); }
std::string PTXInstruction::ToString(ReductionOperation op) { return Spell(op, kReductionNames); }
std::string PTXInstruction::ToString(CacheLevel level) { return Spell(level, kCacheLevelNames); }
std::string PTXInstruction::ToString(Level level) { return Spell(level, kLevelNames); }
std::string PTXInstruction::ToString(CpAsyncModifier modifier) { return Spell(modifier, kCpNames); }
std::string PTXInstruction::ToString(Scope scope) { return Spell(scope, kScopeNames); }
std::string PTXInstruction::ToString(SemQualifier sem) { return Spell(sem, kSemNames); }
std::string PTXInstruction::ToString(ColorComponent component) {
  return Spell(component, kColorNames);
}
std::string PTXInstruction::ToString(PermuteMode mode) { return Spell(mode, kPermuteNames); }
std::string PTXInstruction::ToString(FloatMode mode) { return Spell(mode, kFloatModeNames); }
std::string PTXInstruction::ToString(BoolOperation op) { return Spell(op, kBoolOpNames); }
std::string PTXInstruction::ToString(SurfaceQuery query) { return Spell(query, kQueryNames); }
std::string PTXInstruction::ToString(VoteMode mode) { return Spell(mode, kVoteNames); }
std::string PTXInstruction::ToString(VshOp2Mode mode) { return Spell(mode, kVshNames); }
std::string PTXInstruction::ToString(ShuffleMode mode) { return Spell(mode, kShuffleNames); }
std::string PTXInstruction::ToString(LdMatrixNum num) { return Spell(num, kLdMatrixNames); }
std::string PTXInstruction::ToString(WmmaActionType action) { return Spell(action, kActionNames); }

// Joins the words of the set bits in rising bit order: bits 0 and 3 give ".hi.sat". Bits past the
// table are ignored. AppendTo does not use this, because the order of flags in an instruction
// depends on its opcode.
std::string PTXInstruction::ModifierString(uint64_t modifier) {
  std::string text;
  for (std::size_t bit = 0; bit < sizeof(kModifierNames) / sizeof(kModifierNames[0]); ++bit) {
    // The table has 35 entries, so the shift reaches 34 and needs the 64-bit one; a plain int
    // would be too narrow.
    if (modifier & (1ull << bit)) text += std::string(".") + kModifierNames[bit];
  }
  return text;
}

}  // namespace parser

namespace parser {

namespace {

// The operand as instructions write it: an inverted predicate with its "!".
void AppendOperand(std::string& out, const PTXOperand& op) {
  if (op.address_mode == PTXOperand::Register && op.type == PTXOperand::pred &&
      op.condition == PTXOperand::InvPred) {
    out += '!';
    out += op.GetRegisterName();
    return;
  }
  op.AppendTo(out);
}

void AppendMemory(std::string& out, const PTXOperand& op) {
  // The mode of the operand is not checked: the caller decides what is an address.
  out += '[';
  AppendOperand(out, op);
  out += ']';
}

bool IsMemory(const PTXOperand& op) {
  // An immediate counts as memory because an address may be a plain number. A count given as an
  // immediate passes too, so the order in which operands are tested matters to the caller.
  return op.address_mode == PTXOperand::Indirect || op.address_mode == PTXOperand::Address ||
         op.address_mode == PTXOperand::Immediate;
}

// The valid ones of `operands`, separated by ", ".
void AppendList(std::string& out, std::initializer_list<const PTXOperand*> operands) {
  // The separator depends on whether this list has written something yet, not on the position of
  // the operand. With d invalid and a and b valid, the result is "a, b" with no leading comma.
  const std::size_t start = out.size();
  for (const PTXOperand* op : operands) {
    if (!op->IsValid()) continue;
    if (out.size() != start) out += ", ";
    AppendOperand(out, *op);
  }
}

void AppendArray(std::string& out, const PTXOperand& list) {
  const std::size_t start = out.size();
  // Unlike AppendList this does not skip invalid elements, so the list keeps its positions.
  for (const PTXOperand& element : list.array) {
    if (out.size() != start) out += ", ";
    AppendOperand(out, element);
  }
}

// The name of `value` in `names`, or "" for a value past the table.
template <typename Enum, std::size_t N>
const char* Word(Enum value, const char* const (&names)[N]) {
  // The cast to an unsigned type sends a negative value past the end of the table too, so one
  // comparison covers both ends.
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

}  // namespace

std::string PTXInstruction::ToString() const {
  std::string text;
  text.reserve(64);
  AppendTo(text);
  return text;
}

// Appends without clearing, so one buffer can collect several instructions; no closing semicolon
// is written. PTX expects qualifiers in a set order, so moving a line within a case changes the
// instruction text and may make it unreadable to a PTX parser.
void PTXInstruction::AppendTo(std::string& text) const {
  using O = PTXOperand;
  // A guard on a register named %p1 prints as "@%p1 " or, inverted, "@!%p1 ". The never-true
  // condition nPT is spelled as the inverse of %pt without asking for a register name. PT matches
  // neither branch and prints nothing.
  if (pg.condition == O::Pred || pg.condition == O::InvPred) {
    text += '@';
    if (pg.condition == O::InvPred) text += '!';
    text += pg.GetRegisterName();
    text += ' ';
  } else if (pg.condition == O::nPT) {
    text += "@!%pt ";
  }
  text += Word(opcode, kOpcodeNames);
  // The qualifiers follow the opcode, each with its leading dot.
  auto add = [&](const char* word) {
    // Returning before the dot is written lets the cases below pass qualifiers that may be unset,
    // without testing each one first.
    if (*word == '\0') return;
    text += '.';
    text += word;
  };
  auto flag = [&](BoolModifier m, const char* word) {
    if (HasModifier(m)) add(word);
  };
  auto data_type = [&](O::DataType t) {
    text += '.';
    text += O::ToString(t);
  };
  auto type1 = [&]() {
    if (type != O::DataTypeInvalid) data_type(type);
  };
  // The count is an upper limit: types(3) with two entries in type_array prints two.
  auto types = [&](std::size_t count) {
    for (std::size_t i = 0; i < type_array.size() && i < count; ++i) data_type(type_array[i]);
  };
  auto space = [&]() {
    if (address_space != O::AddrSpaceInvalid) add(Word(address_space, kSpaceNames));
  };
  auto round = [&]() { add(Word(round_modifier, kRoundNames)); };
  // Qualifier groups that several instructions spell in the same order.
  auto round_ftz_sat = [&]() {
    round();
    flag(Ftz, "ftz");
    flag(Sat, "sat");
  };
  auto sync_aligned = [&]() {
    flag(Sync, "sync");
    flag(Aligned, "aligned");
  };
  auto ordering = [&]() {
    // The memory semantics come before the scope, as in ".acquire.gpu".
    add(Word(sem_qualifier, kSemNames));
    add(Word(scope, kScopeNames));
  };
  auto vector = [&]() {
    // A scalar is the default and is not spelled out.
    if (vec != O::v1) add(O::ToString(vec).c_str());
  };
  // The operands follow after one blank, which goes again when there are none.
  std::size_t blank = std::string::npos;
  // Records where the blank goes, so that the end of the method can tell whether an operand
  // followed. It stays npos for a case that never calls this.
  auto operands = [&]() {
    blank = text.size();
    text += ' ';
  };
  auto list = [&](std::initializer_list<const PTXOperand*> ops) { AppendList(text, ops); };
  auto operand = [&](const PTXOperand& op) { AppendOperand(text, op); };
  auto memory = [&](const PTXOperand& op) { AppendMemory(text, op); };
  auto comma = [&]() { text += ", "; };
  // ", <op>" when the optional operand is there.
  auto optional = [&](const PTXOperand& op) {
    if (!op.IsValid()) return;
    comma();
    operand(op);
  };
  // Writes a destination with its optional second half, as "d|pq". Under the carry modifier a pq
  // named "%cc" is left out.
  auto dest = [&]() {
    operand(d);
    if (pq.IsValid() && !(HasModifier(Carry) && pq.identifier == "%cc")) {
      text += '|';
      operand(pq);
    }
  };
  switch (opcode) {
    case Abs:
    case Neg:
      flag(Ftz, "ftz");
      type1();
      operands();
      list({&d, &a});
      break;
    case Add:
    case Sub:
      flag(Carry, "cc");
      round_ftz_sat();
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case AddC:
    case SubC:
      flag(Carry, "cc");
      // The carry read by these opcodes has no operand in the text; the opcode implies it, and .cc
      // stands for the carry written.
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case Cos: case Ex2: case Lg2: case Rsqrt: case Sin: case Tanh:
    case Rcp: case Sqrt:
      round();
      flag(Approx, "approx");
      flag(Ftz, "ftz");
      // These opcodes are printed from type_array, and the single type field is not read here.
      types(type_array.size());
      operands();
      list({&d, &a});
      break;
    case Atom:
    case Red:
      ordering();
      space();
      add(Word(atomic, kAtomicNames));
      flag(Noftz, "noftz");
      type1();
      operands();
      // atom returns a value in d and finds its memory through a. red returns nothing, so its
      // address sits in d and its value in a.
      if (opcode == Atom) {
        operand(d);
        comma();
        memory(a);
        comma();
        // A compare-and-swap needs both b and c; for an operation with one value, c is invalid and
        // the list drops it.
        list({&b, &c});
      } else {
        memory(d);
        comma();
        operand(a);
      }
      break;
    case Activemask:
    case Nanosleep:
      type1();
      operands();
      // activemask only writes and nanosleep only reads, so each prints its one operand.
      if (opcode == Activemask) {
        list({&d});
      } else {
        list({&a});
      }
      break;
    case And: case Or: case Rem: case Shl: case Shr: case Xor: case CopySign:
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case Bar:
    case Barrier:
      add(Word(barrier_operation, kBarrierNames));
      if (reduction != ReductionOpInvalid) add(Word(reduction, kReductionNames));
      flag(Aligned, "aligned");
      // The type belongs to the reducing form: "bar.red.popc.u32" has one, while "bar.sync" does
      // not.
      if (reduction != ReductionOpInvalid) type1();
      operands();
      list({&d, &a, &b, &c});
      break;
    case BarWarp:
      // The opcode name already contains ".warp.sync", so there are no qualifiers to add.
      operands();
      list({&a});
      break;
    case Bfi: case Lop3:
      type1();
      operands();
      // Both opcodes have a fourth source, which is kept in e because a, b and c are taken.
      list({&d, &a, &b, &c, &e()});
      break;
    case Bfind:
      flag(Shiftamt, "shiftamt");
      type1();
      operands();
      list({&d, &a});
      break;
    case Brev: case Clz: case Popc: case Not: case CNot: case Mov:
      type1();
      operands();
      list({&d, &a});
      break;
    case Bra:
      flag(Uni_, "uni");
      operands();
      // A branch target is written by its identifier, without going through AppendOperand.
      text += a.identifier;
      break;
    case Brx:
      // The word is written outright and does not depend on a flag.
      add("idx");
      flag(Uni_, "uni");
      operands();
      operand(a);
      comma();
      // Prints the name of the target list. The labels themselves are in b.array, which Valid
      // checks but the text does not show.
      text += b.identifier;
      break;
    case Call:
      flag(Uni_, "uni");
      operands();
      // A full call reads "call (r), f, (x, y), proto". Without return values the first
      // parentheses and their comma go together.
      if (!d.array.empty()) {
        text += '(';
        AppendArray(text, d);
        text += "), ";
      }
      // A direct call names its function; otherwise the callee is an operand, such as a register
      // holding the address.
      if (a.address_mode == O::FunctionName) {
        text += a.identifier;
      } else {
        operand(a);
      }
      // The prototype name has to come after an argument list, so an indirect call without
      // arguments still prints "()" to keep the place.
      if (!b.array.empty() || c.IsValid()) {
        text += ", (";
        AppendArray(text, b);
        text += ')';
      }
      if (c.IsValid()) {
        comma();
        text += c.identifier;
      }
      break;
    case Cp:
      // The group operations copy nothing and so have no addresses. Only wait_group prints an
      // operand, its count, which is kept in d.
      if (cp_modifier != CpModifierInvalid) {
        flag(Async, "async");
        add(Word(cp_modifier, kCpNames));
        operands();
        if (cp_modifier == Wait_group) list({&d});
        break;
      }
      flag(Async, "async");
      if (HasModifier(Mbarriercp)) add("mbarrier");
      add(Word(mbarrier_operation, kMbarrierNames));
      add(Word(cache_operation, kCacheNames));
      for (O::AddressSpace s : address_space_array) add(Word(s, kSpaceNames));
      flag(Noinc, "noinc");
      // The presence of a type tells the two remaining forms apart. The barrier form has a type
      // and one address; the copy form has two addresses followed by b and, where present, c.
      if (type != O::DataTypeInvalid) {
        type1();
        operands();
        memory(d);
      } else {
        operands();
        memory(d);
        comma();
        memory(a);
        comma();
        list({&b, &c});
      }
      break;
    case Cvt:
      // A packing conversion has one more type and one more source than a plain one. Its .sat is
      // written whether or not the Sat flag is set.
      if (HasModifier(Pack)) {
        add("pack");
        add("sat");
        types(3);
        operands();
        list({&d, &a, &b, &c});
      } else {
        round_ftz_sat();
        flag(Relu, "relu");
        types(2);
        operands();
        list({&d, &a, &b});
      }
      break;
    case Cvta:
      // The .to word reverses the direction: "cvta.to.global" goes from a generic address to a
      // global one, "cvta.global" the other way.
      flag(To, "to");
      space();
      type1();
      operands();
      list({&d, &a});
      break;
    case Div:
      // The rounding stands between .full and .ftz here, so the shared round_ftz_sat helper does
      // not fit.
      flag(Approx, "approx");
      flag(Full, "full");
      round();
      flag(Ftz, "ftz");
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case Dp2a:
    case Dp4a:
      // The choice of a half applies to dp2a; the same flags on dp4a are not printed.
      if (opcode == Dp2a) {
        flag(Hi_, "hi");
        flag(Lo_, "lo");
      }
      types(2);
      operands();
      list({&d, &a, &b, &c});
      break;
    case Fence:
      // There are no operands to follow, so operands() is not called and no blank is written.
      ordering();
      break;
    case Fma:
      round_ftz_sat();
      flag(Relu, "relu");
      type1();
      operands();
      list({&d, &a, &b, &c});
      break;
    case Isspacep:
      space();
      operands();
      list({&d, &a});
      break;
    case Ld:
    case Ldu:
    case St:
      flag(Weak, "weak");
      flag(Volatile, "volatile");
      ordering();
      space();
      add(Word(cache_operation, kCacheNames));
      vector();
      type1();
      operands();
      // A store keeps its address in d and the value in a, while a load has its result in d and
      // its address in a. Code that looks for the address must check the opcode first.
      if (opcode == St) {
        memory(d);
        comma();
        operand(a);
      } else {
        operand(d);
        comma();
        memory(a);
      }
      break;
    case LdMatrix:
      // With the flags set, the qualifiers come out as ".sync.aligned.m8n8.x4.trans.shared.b16".
      sync_aligned();
      flag(M8N8, "m8n8");
      add(Word(ldmatrix_num, kLdMatrixNames));
      flag(Trans, "trans");
      space();
      type1();
      operands();
      operand(d);
      comma();
      memory(a);
      break;
    case Mad:
    case Mad24:
    case MadC:
    case Mul:
    case Mul24: {
      // Defined by exclusion, so Mad, Mad24 and MadC all print .cc and the addend c. An opcode
      // added to this group counts as a mad unless it is excluded here.
      const bool is_mad = opcode != Mul && opcode != Mul24;
      flag(Hi_, "hi");
      flag(Lo_, "lo");
      flag(Wide, "wide");
      if (is_mad) flag(Carry, "cc");
      round_ftz_sat();
      type1();
      operands();
      if (is_mad) {
        list({&d, &a, &b, &c});
      } else {
        list({&d, &a, &b});
      }
      break;
    }
    case Match:
    case Vote:
      add(Word(vote_mode, kVoteNames));
      flag(Sync, "sync");
      type1();
      operands();
      // The second half of the destination matters for a match that also reports a predicate,
      // written "d|p".
      dest();
      comma();
      list({&a, &b});
      break;
    case Max:
    case Min:
      flag(Ftz, "ftz");
      flag(UpperNan, "NaN");
      flag(Xorsign, "xorsign");
      flag(Absolute, "abs");
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case Mbarrier:
      add(Word(mbarrier_operation, kMbarrierNames));
      space();
      flag(Nocomplete, "noComplete");
      flag(Parity, "parity");
      type1();
      operands();
      // The shape depends on which operand is the address: "[d], a" without a result, "d, [a], b"
      // with one, and a plain list when neither is memory. d must be tested first, since an
      // immediate count in a would itself pass IsMemory.
      if (IsMemory(d)) {
        memory(d);
        optional(a);
      } else if (IsMemory(a)) {
        operand(d);
        comma();
        memory(a);
        optional(b);
      } else {
        list({&d, &a});
      }
      break;
    case Membar:
      add(Word(level, kLevelNames));
      break;
    case Mma:
      sync_aligned();
      add(Word(mma_shape, kShapeNames));
      add(Word(layout_a, kLayoutNames));
      add(Word(layout_b, kLayoutNames));
      flag(Satfinite, "satfinite");
      types(4);
      operands();
      list({&d, &a, &b, &c});
      break;
    case Prefetch:
    case Prefetchu:
      // prefetchu works on generic addresses, so a space is not printed for it.
      if (opcode == Prefetch) space();
      add(Word(cache_level, kCacheLevelNames));
      operands();
      memory(d);
      break;
    case Prmt:
      type1();
      // The permute mode follows the type, as in "prmt.b32.f4e".
      add(Word(permute_mode, kPermuteNames));
      operands();
      list({&d, &a, &b, &c});
      break;
    case Redux:
      flag(Sync, "sync");
      add(Word(reduction, kReductionNames));
      type1();
      operands();
      list({&d, &a, &b});
      break;
    case Ret:
      flag(Uni_, "uni");
      operands();
      // A value is printed when the array holds exactly one; otherwise the return stands bare.
      if (a.array.size() == 1) operand(a.array[0]);
      break;
    case Set:
    case SetP:
      add(Word(comparison, kCmpNames));
      add(Word(bool_operation, kBoolOpNames));
      flag(Ftz, "ftz");
      // set stores a number, so it names a result type and a source type, as in "set.lt.u32.f32".
      // setp writes predicates and names the source type alone, but may have two destinations.
      if (opcode == Set) {
        types(2);
        operands();
        list({&d, &a, &b, &c});
      } else {
        type1();
        operands();
        dest();
        comma();
        list({&a, &b, &c});
      }
      break;
    case Shf:
      flag(Shf_L, "l");
      flag(Shf_R, "r");
      // This clamp is a bit in the modifier mask. The surface opcodes use the separate
      // clamp_operation field, although one of its words is spelled the same.
      flag(CLamp, "clamp");
      flag(Wrap, "wrap");
      type1();
      operands();
      list({&d, &a, &b, &c});
      break;
    case Shfl:
      flag(Sync, "sync");
      add(Word(shuffle_mode, kShuffleNames));
      type1();
      operands();
      dest();
      comma();
      // e holds the member mask of the .sync form and drops out of the list when it is not set.
      list({&a, &b, &c, &e()});
      break;
    case SlCt:
      flag(Ftz, "ftz");
      types(2);
      operands();
      list({&d, &a, &b, &c});
      break;
    case Suld:
    case Sust:
      add(Word(format_mode, kFormatNames));
      add(Word(geometry, kGeometryNames));
      add(Word(cache_operation, kCacheNames));
      vector();
      types(type_array.size());
      add(Word(clamp_operation, kClampNames));
      operands();
      // The surface and its coordinates share one pair of brackets, which AppendMemory cannot
      // write for two operands. They are a and b for a load, but d and a for a store, whose value
      // is in b.
      if (opcode == Suld) {
        operand(d);
        text += ", [";
        list({&a, &b});
        text += ']';
      } else {
        text += '[';
        list({&d, &a});
        text += "], ";
        operand(b);
      }
      break;
    case Sured:
      add(Word(format_mode, kFormatNames));
      // The reduction goes between the format and the geometry, and the operands are laid out as
      // for sust.
      add(Word(reduction, kReductionNames));
      add(Word(geometry, kGeometryNames));
      type1();
      add(Word(clamp_operation, kClampNames));
      operands();
      text += '[';
      list({&d, &a});
      text += "], ";
      operand(b);
      break;
    case Suq:
    case Txq:
      add(Word(surface_query, kQueryNames));
      type1();
      operands();
      operand(d);
      comma();
      // The queried texture or surface is bracketed like an address, even when it is given by
      // name.
      memory(a);
      break;
    case TestP:
      add(Word(float_mode, kFloatModeNames));
      type1();
      operands();
      list({&d, &a});
      break;
    case Tex: {
      add(Word(mipmaps, kMipmapNames));
      add(Word(geometry, kGeometryNames));
      vector();
      types(2);
      operands();
      dest();
      text += ", [";
      list({&a, &b, &c});
      text += ']';
      // Remembers the length before the comma. If none of the four extra operands is valid, the
      // text has grown by just the two characters of ", " and is cut back to this point.
      const std::size_t rest = text.size();
      comma();
      list({&e(), &f(), &g(), &h()});
      if (text.size() == rest + 2) text.resize(rest);
      break;
    }
    case Tld4:
      add(Word(color_component, kColorNames));
      // Geometry and vector size are written as constants; the geometry and vec fields are not
      // read for this opcode.
      add("2d");
      add("v4");
      types(2);
      operands();
      operand(d);
      text += ", [";
      list({&a, &b});
      text += ']';
      break;
    case Vshr:
      types(3);
      add(Word(vsh_op2_mode, kVshNames));
      flag(CLamp, "clamp");
      flag(Wrap, "wrap");
      flag(Sat, "sat");
      operands();
      list({&d, &a, &b, &c});
      break;
    case Wmma:
      add(Word(wmma_action, kActionNames));
      // A load names the matrix it fills, a, b or c. A store always writes the result matrix, so
      // its word is a fixed "d".
      if (wmma_action == WmmaLoad) {
        add(Word(wmma_matrix_id, kMatrixNames));
      } else if (wmma_action == WmmaStore) {
        add("d");
      }
      sync_aligned();
      // The layouts precede the shape here, the reverse of the order for mma.
      add(Word(layout_a, kLayoutNames));
      add(Word(layout_b, kLayoutNames));
      add(Word(mma_shape, kShapeNames));
      if (wmma_action == WmmaMma) {
        // The boolean operation and .popc belong to the product of one-bit matrices; for other
        // element types both are normally unset and print nothing.
        add(Word(bool_operation, kBoolOpNames));
        flag(Popc_, "popc");
        types(4);
        flag(Satfinite, "satfinite");
        round();
        operands();
        list({&d, &a, &b, &c});
      } else {
        space();
        type1();
        operands();
        // The address is in a for a load and in d for a store. b is the optional stride in both.
        if (wmma_action == WmmaLoad) {
          operand(d);
          comma();
          memory(a);
        } else {
          memory(d);
          comma();
          operand(a);
        }
        optional(b);
      }
      break;
    case Bfe: case Fns: case Sad: case SelP:
    // Opcodes without a case of their own end here, with a type and up to four operands. exit has
    // neither, so nothing follows its name.
    default:
      type1();
      operands();
      list({&d, &a, &b, &c});
      break;
  }
  // A length of blank + 1 means that the blank is the last character, as after a bare "ret" or
  // "exit", and it is removed.
  if (blank != std::string::npos && text.size() == blank + 1) text.resize(blank);
}

// Returns an empty string when the checks pass and otherwise the first problem found. It looks at
// the opcode and the presence of operands, plus the kind of a branch target; types and qualifiers
// are not examined.
std::string PTXInstruction::Valid() const {
  if (opcode == InvalidOpcode) return "the instruction has no valid opcode";
  switch (opcode) {
    case Bra:
      // The target must be a label because the text form uses nothing but its identifier.
      if (a.address_mode != PTXOperand::Label) return "the branch target is not a label";
      return "";
    case Call:
      // Presence is enough here, as the callee may be a function name or a register.
      if (!a.IsValid()) return "the call has no callee";
      return "";
    case Brx:
      // brx.idx writes nothing: it reads its index and the target list.
      if (!a.IsValid()) return "the branch index is missing";
      if (b.array.empty()) return "the branch target list is missing";
      return "";
    // A missing d is accepted for these opcodes, even where some forms do use it, such as a
    // reducing bar or a copying cp.
    case Exit: case Ret: case Trap: case Brkpt: case Membar: case Fence: case Bar:
    case Barrier: case BarWarp: case Cp: case Prefetch: case Prefetchu: case Nanosleep:
    case Phi: case Nop:
      return "";
    default:
      break;
  }
  // This also covers st and red, which return nothing but keep their address in d.
  if (!d.IsValid()) return "the destination operand is missing";
  return "";
}

}  // namespace parser
