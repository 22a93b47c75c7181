// One operand of a PTX instruction or directive, and the library's single
// source of truth about PTX data types (text, size, family, compatibility).
#ifndef QXPTXAS_SRC_PARSER_PTX_OPERAND_H_
#define QXPTXAS_SRC_PARSER_PTX_OPERAND_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxptxas/src/compact_string.h"
#include "qxptxas/src/compact_vector.h"

namespace parser {

// Describes one operand as a tagged record: address_mode says which of the other fields carry
// meaning, and the unnamed union keeps an immediate value, a predicate's condition or a special
// register's id in the same storage. A default-built operand has mode Invalid, which is how
// IsValid tells a filled slot from an empty one. An operand can own further operands in array,
// which is how argument lists, register tuples and branch target lists are held. The static
// functions work on enum values alone and need no operand.
class PTXOperand {
 public:
  enum AddressMode : uint8_t {
    Register = 0,
    Indirect = 1,
    Immediate = 2,
    Address = 3,
    Label = 4,
    Special = 5,
    ArgumentList = 6,
    FunctionName = 7,
    BitBucket = 8,
    Invalid = 9,
  };

  enum AddressSpace : uint8_t {
    Const = 0,
    Global = 1,
    Local = 2,
    Param = 3,
    Shared = 4,
    Texture = 5,
    Generic = 6,
    AddrSpaceInvalid = 7,
  };

  // Shares the operand's union with the immediates, so it has meaning on a predicate operand
  // alone. PT and nPT are guards without a register behind them, plain and inverted.
  enum PredicateCondition : uint8_t {
    Pred = 0,
    InvPred = 1,
    PT = 2,
    nPT = 3,
  };

  // Each value is the number of elements it stands for, and the parser multiplies by it directly:
  // a v4 variable with 3 array elements has room for 4 * 3 = 12 initial values.
  enum VectorType : uint8_t {
    v1 = 1,
    v2 = 2,
    v4 = 4,
    v8 = 8,
  };

  // The components follow each other from ix, so a subscript k from 0 to 3 turns into ix + k:
  // index 2 gives 1 + 2 = 3, which is iz. iAll means that no component was picked.
  enum VectorIndex : uint8_t {
    iAll = 0,
    ix = 1,
    iy = 2,
    iz = 3,
    iw = 4,
  };

  enum SelIndex : uint8_t {
    sel_b0 = 0,
    sel_b1 = 1,
    sel_b2 = 2,
    sel_b3 = 3,
    sel_h0 = 4,
    sel_h1 = 5,
    SelIndexNone = 6,
  };

  // The pm, pm_64 and envreg runs must stay unbroken and in order, because the parser adds the
  // number in the name to the first member of the run: %pm3_64 becomes pm0_64 + 3.
  enum SpecialRegister : uint8_t {
    tid = 0,
    ntid,
    laneid,
    warpid,
    nwarpid,
    warpsize,
    ctaid,
    nctaid,
    smid,
    nsmid,
    gridid,
    lanemask_eq,
    lanemask_le,
    lanemask_lt,
    lanemask_ge,
    lanemask_gt,
    clock,
    clock_hi,
    clock64,
    pm0,
    pm1,
    pm2,
    pm3,
    pm4,
    pm5,
    pm6,
    pm7,
    pm0_64,
    pm1_64,
    pm2_64,
    pm3_64,
    pm4_64,
    pm5_64,
    pm6_64,
    pm7_64,
    envreg0,
    envreg1,
    envreg2,
    envreg3,
    envreg4,
    envreg5,
    envreg6,
    envreg7,
    envreg8,
    envreg9,
    envreg10,
    envreg11,
    envreg12,
    envreg13,
    envreg14,
    envreg15,
    envreg16,
    envreg17,
    envreg18,
    envreg19,
    envreg20,
    envreg21,
    envreg22,
    envreg23,
    envreg24,
    envreg25,
    envreg26,
    envreg27,
    envreg28,
    envreg29,
    envreg30,
    envreg31,
    globaltimer,
    globaltimer_lo,
    globaltimer_hi,
    total_smem_size,
    dynamic_smem_size,
    SpecialRegisterInvalid,
  };

  enum DataType : uint8_t {
    s2 = 0,
    s4 = 1,
    s8 = 2,
    s16 = 3,
    s32 = 4,
    s64 = 5,
    u2 = 6,
    u4 = 7,
    u8 = 8,
    u16 = 9,
    u32 = 10,
    u64 = 11,
    f16 = 12,
    f16x2 = 13,
    f32 = 14,
    f64 = 15,
    b1 = 16,
    b8 = 17,
    b16 = 18,
    b32 = 19,
    b64 = 20,
    bf16 = 21,
    bf16x2 = 22,
    tf32 = 23,
    pred = 24,
    DataTypeInvalid = 25,
  };

  // Most operands have no elements: the list costs one pointer then.
  using PTXOperandArray = util::CompactVector<PTXOperand>;

  // Type facts.
  static bool IsBitType(DataType data_type);
  static bool IsFloat(DataType data_type);
  static bool IsInt(DataType data_type);
  static bool IsSigned(DataType data_type);
  static int Bytes(DataType data_type);
  static bool Valid(DataType dst_dtype, DataType src_dtype);
  static bool RelaxedValid(DataType dst_dtype, DataType src_dtype);

  static std::string ToString(DataType data_type);
  static std::string ToString(DataType data_type, uint32_t reg);
  static std::string ToString(VectorType vec);
  static std::string ToString(VectorIndex index);
  static std::string ToString(SelIndex index);
  static std::string ToString(AddressMode mode);
  static std::string ToString(SpecialRegister special);

  // Inline: every instruction builds several, most of which stay as built.
  PTXOperand()
      : imm_uint(0),
        offset(0),
        reg(0),
        address_mode(Invalid),
        type(s32),
        v_index(ix),
        sel_index(SelIndexNone),
        vec(v1),
        address_space(AddrSpaceInvalid) {}
  explicit PTXOperand(const std::string& l);
  PTXOperand(AddressMode m, const std::string& i);
  PTXOperand(AddressMode m, DataType t, const std::string& i, int o, VectorType v);
  PTXOperand(AddressMode m, DataType t, uint32_t r, int o, VectorType v);
  explicit PTXOperand(PredicateCondition c);
  PTXOperand(SpecialRegister r, VectorIndex i, DataType t);

  PTXOperand(const PTXOperand& other) = default;
  PTXOperand(PTXOperand&& other) noexcept = default;
  PTXOperand& operator=(const PTXOperand& other) = default;
  PTXOperand& operator=(PTXOperand&& other) noexcept = default;
  ~PTXOperand() = default;

  bool IsValid() const { return address_mode != Invalid; }
  bool IsRegister() const {
    return address_mode == Register || address_mode == Indirect || address_mode == BitBucket;
  }
  bool IsVector() const { return IsRegister() && vec != v1; }
  int Bytes() const;
  std::string ToString() const;
  // Appends ToString()'s text to `out`.
  void AppendTo(std::string& out) const;
  std::string GetRegisterName() const;

  // Members are ordered by size, so that an instruction's many operands
  // carry no padding.
  util::CompactString identifier;
  PTXOperandArray array;
  // The members overlap in eight bytes, and address_mode, with type for immediates, tells which
  // one was written. A float fills four of them, so the parser clears imm_uint first to leave no
  // stale bits in the rest.
  union {
    int64_t imm_int;
    uint64_t imm_uint;
    float imm_single;
    double imm_float;
    PredicateCondition condition;
    SpecialRegister special;
  };
  int32_t offset;
  int32_t reg;
  AddressMode address_mode;
  DataType type;
  VectorIndex v_index;
  SelIndex sel_index;
  VectorType vec;
  AddressSpace address_space;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_OPERAND_H_
