// PTX instructions: construction, qualifier spellings, validity and text.
#include "parser/ptx_instruction.h"

#include <sstream>

#include "utils.h"

namespace parser {

namespace {

template <typename Enum, std::size_t N>
std::string Spell(Enum value, const char* const (&names)[N]) {
  const auto index = static_cast<std::size_t>(value);
  return index < N ? names[index] : "";
}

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
static_assert(sizeof(kOpcodeNames) / sizeof(kOpcodeNames[0]) == PTXInstruction::InvalidOpcode);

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
constexpr const char* kCmpNames[] = {"eq",  "ne",  "lt",  "le",  "gt",  "ge",
                                     "lo",  "ls",  "hi",  "hs",  "equ", "neu",
                                     "ltu", "leu", "gtu", "geu", "num", "nan"};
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
constexpr const char* kSpaceNames[] = {"const", "global", "local", "param",
                                       "shared", "tex",    ""};

}  // namespace

PTXInstruction::PTXInstruction(Opcode opcode, const PTXOperand& d, const PTXOperand& a,
                               const PTXOperand& b, const PTXOperand& c)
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
      d(d),
      a(a),
      b(b),
      c(c),
      line(0),
      column(0) {}

Instruction* PTXInstruction::Clone(bool) const { return new PTXInstruction(*this); }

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

std::string PTXInstruction::ModifierString(uint64_t modifier) {
  std::string text;
  for (std::size_t bit = 0; bit < sizeof(kModifierNames) / sizeof(kModifierNames[0]); ++bit) {
    if (modifier & (1ull << bit)) text += std::string(".") + kModifierNames[bit];
  }
  return text;
}

}  // namespace parser

namespace parser {

std::string PTXInstruction::ToString() const {
  std::string text = ToString(opcode);
  return text;
}

std::string PTXInstruction::Valid() const {
  if (opcode == InvalidOpcode) return "invalid opcode";
  return "";
}

}  // namespace parser
