// One PTX instruction: opcode, types, qualifiers and operand slots.
#ifndef QXPTXAS_SRC_PARSER_PTX_INSTRUCTION_H_
#define QXPTXAS_SRC_PARSER_PTX_INSTRUCTION_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qxptxas/src/lazy_block.h"
#include "qxptxas/src/object_pool.h"
#include "qxptxas/src/parser/instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"

namespace parser {

class PTXInstruction : public Instruction {
 public:
  enum Opcode : uint8_t {
    Abs = 0,
    Activemask,
    Add,
    AddC,
    And,
    Atom,
    Bar,
    Barrier,
    BarWarp,
    Bfe,
    Bfi,
    Bfind,
    Bra,
    Brev,
    Brkpt,
    Brx,
    Call,
    Clz,
    CNot,
    CopySign,
    Cos,
    Cp,
    Cvt,
    Cvta,
    Div,
    Dp2a,
    Dp4a,
    Ex2,
    Exit,
    Fence,
    Fma,
    Fns,
    Isspacep,
    Ld,
    LdMatrix,
    Ldu,
    Lg2,
    Lop3,
    Mad24,
    Mad,
    MadC,
    Match,
    Max,
    Mbarrier,
    Membar,
    Min,
    Mma,
    Mov,
    Mul24,
    Mul,
    Nanosleep,
    Neg,
    Not,
    Or,
    Popc,
    Prefetch,
    Prefetchu,
    Prmt,
    Rcp,
    Red,
    Redux,
    Rem,
    Ret,
    Rsqrt,
    Sad,
    SelP,
    Set,
    SetP,
    Shf,
    Shfl,
    Shl,
    Shr,
    Sin,
    SlCt,
    Sqrt,
    St,
    Sub,
    SubC,
    Suld,
    Sured,
    Sust,
    Suq,
    Tanh,
    TestP,
    Tex,
    Tld4,
    Txq,
    Trap,
    Vabsdiff,
    Vadd,
    Vmad,
    Vmax,
    Vmin,
    Vset,
    Vshl,
    Vshr,
    Vsub,
    Vote,
    Wmma,
    Xor,
    Phi,
    Nop,
    InvalidOpcode,
  };

  enum BoolModifier : uint64_t {
    ModifierInvalid = 0,
    Hi_ = 1ull << 0,
    Lo_ = 1ull << 1,
    Wide = 1ull << 2,
    Sat = 1ull << 3,
    Approx = 1ull << 4,
    Ftz = 1ull << 5,
    Full = 1ull << 6,
    Relu = 1ull << 7,
    Volatile = 1ull << 8,
    Weak = 1ull << 9,
    Uni_ = 1ull << 10,
    Trans = 1ull << 11,
    M8N8 = 1ull << 12,
    Sync = 1ull << 13,
    Aligned = 1ull << 14,
    Carry = 1ull << 15,
    Satfinite = 1ull << 16,
    To = 1ull << 17,
    Popc_ = 1ull << 18,
    Shiftamt = 1ull << 19,
    Noftz = 1ull << 20,
    UpperNan = 1ull << 21,
    Xorsign = 1ull << 22,
    Absolute = 1ull << 23,
    CLamp = 1ull << 24,
    Wrap = 1ull << 25,
    Shf_L = 1ull << 26,
    Shf_R = 1ull << 27,
    Pack = 1ull << 28,
    Async = 1ull << 29,
    Nocomplete = 1ull << 30,
    Parity = 1ull << 31,
    Mbarriercp = 1ull << 32,
    Noinc = 1ull << 33,
    IdxBrx = 1ull << 34,
  };

  enum RoundModifier : uint8_t { rni, rzi, rmi, rpi, rn, rz, rm, rp, rna, RoundModifierInvalid };
  enum Atomic : uint8_t {
    AtomicAnd,
    AtomicOr,
    AtomicXor,
    AtomicCas,
    AtomicExch,
    AtomicAdd,
    AtomicInc,
    AtomicDec,
    AtomicMin,
    AtomicMax,
    AtomicInvalid,
  };
  enum BarrierOperation : uint8_t { BarSync, BarArrive, BarReduction, BarrierOpInvalid };
  enum MbarrierOperation : uint8_t {
    Init,
    Inval,
    Arrive,
    ArriveDrop,
    TestWait,
    PendingCount,
    MbarrierOpInvalid,
  };
  enum ReductionOperation : uint8_t {
    ReductionAnd,
    ReductionXor,
    ReductionOr,
    ReductionAdd,
    ReductionInc,
    ReductionDec,
    ReductionMin,
    ReductionMax,
    ReductionPopc,
    ReductionOpInvalid,
  };
  enum CacheOperation : uint8_t { Ca, Cv, Cg, Cs, Nc, Lu, Wb, Wt, CacheOpInvalid };
  enum CacheLevel : uint8_t { L1, L2, CacheLevelInvalid };
  enum Level : uint8_t { CtaLevel, GlobalLevel, SystemLevel, LevelInvalid };
  enum CpAsyncModifier : uint8_t { Commit_group, Wait_group, Wait_all, CpModifierInvalid };
  enum Scope : uint8_t { CtaScope, GpuScope, SystemScope, ScopeInvalid };
  enum SemQualifier : uint8_t { Relaxed, Acquire, Release, Acq_rel, Seq_cst, SemQualifierInvalid };
  enum ClampOperation : uint8_t { TrapOOB, Clamp, Zero, Mirror, ClampOpInvalid };
  enum ColorComponent : uint8_t { red, green, blue, alpha, ColorInvalid };
  enum CmpOperation : uint8_t {
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Lo,
    Ls,
    Hi,
    Hs,
    Equ,
    Neu,
    Ltu,
    Leu,
    Gtu,
    Geu,
    Num,
    Nan,
    CmpOpInvalid,
  };
  enum PermuteMode : uint8_t {
    DefaultPermute,
    ForwardFourExtract,
    BackwardFourExtract,
    ReplicateEight,
    EdgeClampLeft,
    EdgeClampRight,
    ReplicateSixteen,
  };
  enum FloatMode : uint8_t { Finite, Infinite, Number, NotANumber, Normal, SubNormal, FloatModeInvalid };
  enum FormatMode : uint8_t { Unformatted, Formatted, FormatModeInvalid };
  enum BoolOperation : uint8_t { BoolAnd, BoolOr, BoolXor, BoolNop, BoolOpInvalid };
  enum Geometry : uint8_t { _1d, _2d, _3d, a1d, a2d, cube, acube, _2dms, a2dms, GeometryInvalid };
  enum Mipmaps : uint8_t { MMBase, MMLevel, MMGrad, MipmapsInvalid };
  enum SurfaceQuery : uint8_t {
    Width,
    Height,
    Depth,
    ChannelDataType,
    ChannelOrder,
    NormalizedCoordinates,
    SamplerFilterMode,
    SamplerAddrMode0,
    SamplerAddrMode1,
    SamplerAddrMode2,
    SurfaceQueryInvalid,
  };
  enum VoteMode : uint8_t { All, Any, Uni, Ballot, VoteModeInvalid };
  enum VshOp2Mode : uint8_t { VshOp2Add, VshOp2Min, VshOp2Max, VshOp2ModeInvalid };
  enum ShuffleMode : uint8_t { Up, Down, Bfly, Idx, ShuffleModeInvalid };
  enum MmaLayout : uint8_t { Row, Col, MmaLayoutInvalid };
  enum MmaShape : uint8_t {
    M8N8K4,
    M8N8K16,
    M8N8K32,
    M8N8K128,
    M8N32K16,
    M16N8K4,
    M16N8K8,
    M16N8K16,
    M16N8K32,
    M16N8K64,
    M16N8K128,
    M16N8K256,
    M16N16K16,
    M16N16K8,
    M32N8K16,
    MmaShapeInvalid,
  };
  enum LdMatrixNum : uint8_t { X1, X2, X4, LdMatrixNumInvalid };
  enum WmmaMatrixId : uint8_t { WmmaMatrixA, WmmaMatrixB, WmmaMatrixC, WmmaMatrixIdInvalid };
  enum WmmaActionType : uint8_t { WmmaLoad, WmmaStore, WmmaMma, WmmaActionTypeInvalid };

  using VectorType = PTXOperand::VectorType;
  // Rarely filled lists, one pointer each while empty, from the object pool
  // when filled.
  using DataTypeArray = util::CompactVector<PTXOperand::DataType, true>;
  using AddressSpaceArray = util::CompactVector<PTXOperand::AddressSpace, true>;

  PTXInstruction(Opcode opcode, const PTXOperand& d, const PTXOperand& a, const PTXOperand& b,
                 const PTXOperand& c);
  // The same with default operands.
  explicit PTXInstruction(Opcode opcode);
  PTXInstruction(const PTXInstruction& other) = default;
  // Moves keep statement vectors from copying instructions when they grow.
  PTXInstruction(PTXInstruction&& other) noexcept = default;
  PTXInstruction& operator=(const PTXInstruction& other) = default;
  PTXInstruction& operator=(PTXInstruction&& other) noexcept = default;
  ~PTXInstruction() override = default;

  // The control-flow graph's copies come from the instruction pool.
  QXPTXAS_POOLED_ALLOCATION

  // The instruction in PTX syntax, without the closing ";".
  std::string ToString() const override;
  // Appends ToString()'s text to `out`: no temporaries, for callers that
  // write many instructions into one text.
  void AppendTo(std::string& out) const;
  std::string Valid() const override;
  Instruction* Clone(bool copy) const override;

  bool HasModifier(BoolModifier m) const { return (modifier & m) != 0; }

  // PTX spelling of one qualifier, without its leading dot.
  static std::string ToString(Opcode opcode);
  static std::string ToString(PTXOperand::VectorType vec);
  static std::string ToString(PTXOperand::AddressSpace space);
  static std::string ToString(CacheOperation op);
  static std::string ToString(FormatMode mode);
  static std::string ToString(ClampOperation op);
  static std::string ToString(CmpOperation op);
  static std::string ToString(Geometry geometry);
  static std::string ToString(Mipmaps mipmaps);
  static std::string ToString(MmaShape shape);
  static std::string ToString(MmaLayout layout);
  static std::string ToString(WmmaMatrixId id);
  static std::string ToString(RoundModifier round);
  static std::string ToString(Atomic atomic);
  static std::string ToString(BarrierOperation op);
  static std::string ToString(MbarrierOperation op);
  static std::string ToString(ReductionOperation op);
  static std::string ToString(CacheLevel level);
  static std::string ToString(Level level);
  static std::string ToString(CpAsyncModifier modifier);
  static std::string ToString(Scope scope);
  static std::string ToString(SemQualifier sem);
  static std::string ToString(ColorComponent component);
  static std::string ToString(PermuteMode mode);
  static std::string ToString(FloatMode mode);
  static std::string ToString(BoolOperation op);
  static std::string ToString(SurfaceQuery query);
  static std::string ToString(VoteMode mode);
  static std::string ToString(VshOp2Mode mode);
  static std::string ToString(ShuffleMode mode);
  static std::string ToString(LdMatrixNum num);
  static std::string ToString(WmmaActionType action);
  // The ".name" texts of the flag qualifiers set in `modifier`, in bit order.
  static std::string ModifierString(uint64_t modifier);

  Opcode opcode;
  PTXOperand::DataType type;
  DataTypeArray type_array;
  uint64_t modifier;
  RoundModifier round_modifier;
  ShuffleMode shuffle_mode;
  CmpOperation comparison;
  Level level;
  PermuteMode permute_mode;
  FormatMode format_mode;
  BarrierOperation barrier_operation;
  MbarrierOperation mbarrier_operation;
  ReductionOperation reduction;
  VoteMode vote_mode;
  FloatMode float_mode;
  BoolOperation bool_operation;
  Geometry geometry;
  Mipmaps mipmaps;
  ClampOperation clamp_operation;
  CacheOperation cache_operation;
  CacheLevel cache_level;
  ColorComponent color_component;
  SurfaceQuery surface_query;
  VshOp2Mode vsh_op2_mode;
  CpAsyncModifier cp_modifier;
  VectorType vec;
  PTXOperand::AddressSpace address_space;
  Atomic atomic;
  Scope scope;
  SemQualifier sem_qualifier;
  MmaShape mma_shape;
  MmaLayout layout_a;
  MmaLayout layout_b;
  LdMatrixNum ldmatrix_num;
  WmmaMatrixId wmma_matrix_id;
  WmmaActionType wmma_action;
  // After the one-byte fields, which it would otherwise split into padding.
  AddressSpaceArray address_space_array;

  PTXOperand pg;     // guard; condition PT when unguarded
  PTXOperand pq;     // second destination (setp's second predicate, carry-out of .cc)
  PTXOperand d;      // destination (st, red: the address; call: the return list)
  PTXOperand a;      // sources in written order (bra: the target; call: the callee;
  PTXOperand b;      //   b the argument list, c an indirect call's prototype;
  PTXOperand c;      //   ret: a holds the return registers)

  // The sources after c (e to h) and the carry-in of addc, subc and madc.
  // Few instructions have any, so they are kept in a block of their own,
  // made when one is set: the many others carry one pointer instead of five
  // operands.  Reading one that is not there gives an invalid operand.
  enum ExtraOperand : uint8_t { ExtraE, ExtraF, ExtraG, ExtraH, ExtraCarry, kExtraOperands };
  const PTXOperand& e() const { return Extra(ExtraE); }
  const PTXOperand& f() const { return Extra(ExtraF); }
  const PTXOperand& g() const { return Extra(ExtraG); }
  const PTXOperand& h() const { return Extra(ExtraH); }
  const PTXOperand& carry() const { return Extra(ExtraCarry); }
  const PTXOperand& Extra(ExtraOperand which) const;
  // The operand to set, made invalid first when the instruction has none of
  // the extra ones yet.
  PTXOperand& SetExtra(ExtraOperand which);
  // The kExtraOperands extra operands in order, or null when none was set.
  PTXOperand* ExtraOperands() { return extra_.get() != nullptr ? extra_.get()->data() : nullptr; }

  int32_t line;
  int32_t column;
  // The source file, one name shared by the instructions of a parse; null
  // for an instruction made without one.
  std::shared_ptr<const std::string> file_name;

  // *file_name, or "" when there is none.
  const std::string& FileName() const;

 private:
  // Copied with the instruction; from the object pool, like the control-flow
  // graph's copies of the instructions.
  util::LazyBlock<std::array<PTXOperand, kExtraOperands>, true> extra_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_INSTRUCTION_H_
