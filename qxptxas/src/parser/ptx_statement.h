// One statement of a PTX module as parsed: an instruction or a directive,
// with the declaration data (type, dimensions, initializer) it carries.
#ifndef QXPTXAS_SRC_PARSER_PTX_STATEMENT_H_
#define QXPTXAS_SRC_PARSER_PTX_STATEMENT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxptxas/src/compact_vector.h"
#include "qxptxas/src/lazy_block.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"

namespace parser {

class PTXStatement {
 public:
  enum Directive : uint8_t {
    Instruction,
    AddressSize,
    BranchTargets,
    CallTargets,
    Const,
    Entry,
    File,
    Func,
    FunctionPrototype,
    Global,
    Label,
    Local,
    Loc,
    Maxnreg,
    Maxntid,
    Maxnctapersm,
    Minnctapersm,
    Param,
    Pragma,
    Reg,
    Reqntid,
    Samplerref,
    Section,
    Shared,
    Sreg,
    Surfref,
    Target,
    Texref,
    Version,
    StartScope,
    EndScope,
    StartParam,
    EndParam,
    FunctionName,
    EndFuncDec,
    DirectiveInvalid,
  };

  enum Attribute : uint8_t { Visible = 0, Extern = 1, Weak = 2, Common = 3, NoAttribute = 4 };
  enum TextureSpace : uint8_t { GlobalSpace = 0, ParameterSpace = 1, RegisterSpace = 2, InvalidSpace = 3 };
  enum PerformanceTuning : uint8_t { NoReturn = 0, NoPerformanceTuning = 1 };

  using DataType = PTXOperand::DataType;
  using AddressSpace = PTXOperand::AddressSpace;
  using AddressMode = PTXOperand::AddressMode;
  using VectorType = PTXInstruction::VectorType;

  // One initial value; integers are stored through the 64-bit members.
  union Data {
    uint8_t u8;
    uint16_t u16;
    uint32_t u32;
    uint64_t u64;
    int8_t s8;
    int16_t s16;
    int32_t s32;
    int64_t s64;
    float f32;
    double f64;
    uint8_t b8;
    uint16_t b16;
    uint32_t b32;
    uint64_t b64;
  };

  // An initializer entry that names a variable instead of a number.
  class Symbol {
   public:
    Symbol(const std::string& name, int offset, bool has_generic)
        : name(name), offset(offset), has_generic(has_generic) {}

    std::string name;
    int offset;  // position in the flattened initializer
    bool has_generic;
  };

  // The lists of declarations, empty in the many instruction statements:
  // one pointer each while empty.
  using StrideArray = util::CompactVector<int32_t>;
  using DataArray = util::CompactVector<Data>;
  using SymbolArray = util::CompactVector<Symbol>;
  using StringArray = util::CompactVector<std::string>;
  using DataTypeArray = util::CompactVector<DataType>;

  class StaticArray {
   public:
    std::string Dimensions() const;
    std::string ValueAt(int index, DataType type) const;
    std::string Initializer(DataType type) const;

    StrideArray stride_array;  // one size per dimension, outermost first; 0 = []
    DataArray value_array;     // initial values in row-major order
    SymbolArray symbol_array;
    VectorType vec = PTXOperand::v1;
    StrideArray dim_count_array;  // parser bookkeeping while reading braces
    int32_t data_count = 0;
    int32_t v_data_count = 0;
    int32_t current_dim = 0;
  };

  explicit PTXStatement(Directive d = DirectiveInvalid);
  PTXStatement(const PTXStatement& other) = default;
  PTXStatement(PTXStatement&& other) noexcept = default;
  PTXStatement& operator=(const PTXStatement& other) = default;
  PTXStatement& operator=(PTXStatement&& other) noexcept = default;
  ~PTXStatement() = default;

  int Elements() const;
  int Bytes() const;
  int InitializedBytes() const;
  int AccessAlignment() const;

  std::string ToString() const;
  static std::string ToString(Data value, DataType type);
  static std::string ToString(TextureSpace space);
  static std::string ToString(Attribute attribute);
  static std::string ToString(Directive directive);

  // The instruction first and the one-byte fields together: no padding.
  PTXInstruction instruction;
  Directive directive;
  DataType type;
  TextureSpace space;
  Attribute attribute;
  AddressSpace ptr_address_space;
  AddressMode address_mode;
  PerformanceTuning performance_tuning;
  util::CompactString name;
  bool in_return_list;
  bool in_parameter_list;
  int32_t line;
  int32_t column;
  int32_t alignment;

  // The dimensions and initial values of a declaration, kept in a block of
  // their own like the directive fields below: an instruction statement
  // carries one pointer.  Reading one never written gives the default (no
  // dimensions, v1, no values); the writable form makes the block.
  const StaticArray& array() const;
  StaticArray& array() { return array_.Make(); }

  // The fields of the few directives that have them (.target, .calltargets,
  // .branchtargets, .callprototype, .section, .file, .loc, .version,
  // .maxntid, .address_size).  They are kept in a block of their own, made
  // when one is written: the many instruction statements carry one pointer
  // instead.  Reading one that was never written gives its default (empty,
  // 0); the writable forms make the block.
  using Extents = int32_t[3];
#define QXPTXAS_DIRECTIVE_FIELDS(X) \
  X(StringArray, target_array)        \
  X(StringArray, branch_target_lists) \
  X(DataTypeArray, ret_type_array)    \
  X(DataTypeArray, arg_type_array)    \
  X(std::string, section_type)        \
  X(std::string, section_name)        \
  X(int32_t, source_file)             \
  X(int32_t, source_line)             \
  X(int32_t, source_column)           \
  X(int32_t, version_major)           \
  X(int32_t, version_minor)           \
  X(Extents, maxntid)                 \
  X(int32_t, address_size)            \
  X(int64_t, source_size)             \
  X(int64_t, source_timestamp)
#define QXPTXAS_DIRECTIVE_ACCESSORS(type, field)          \
  const type& field() const { return Fields().field; } \
  type& field() { return fields_.Make().field; }
  QXPTXAS_DIRECTIVE_FIELDS(QXPTXAS_DIRECTIVE_ACCESSORS)
#undef QXPTXAS_DIRECTIVE_ACCESSORS

 private:
  struct DirectiveFields {
#define QXPTXAS_DIRECTIVE_FIELD(type, field) type field{};
    QXPTXAS_DIRECTIVE_FIELDS(QXPTXAS_DIRECTIVE_FIELD)
#undef QXPTXAS_DIRECTIVE_FIELD
  };
#undef QXPTXAS_DIRECTIVE_FIELDS
  const DirectiveFields& Fields() const;

  util::LazyBlock<StaticArray> array_;
  util::LazyBlock<DirectiveFields> fields_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PTX_STATEMENT_H_
