// Object model of LLVM IR instructions as text: one class per instruction
// kind, with the types, operands and keywords the translator fills in.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_INSTRUCTION_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_INSTRUCTION_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qxptxas/src/object_pool.h"
#include "qxptxas/src/parser/instruction.h"

namespace translator {

// Holds one LLVM IR instruction at a time as plain, mutable fields and turns it into text on
// request. Code picks a concrete class, which fixes the opcode, fills in operands, types and
// keywords, and then calls AppendTo, which writes to an IRWriter; ToString goes through the same
// path. Clone makes a heap copy of the full concrete object, so an instruction filled in on the
// stack can be handed on through a base pointer. Operands and branch targets are tied together by
// name text, not by pointers, so an instruction owns all it refers to and can be copied freely.
class IRWriter;

using LLVMI1 = bool;
using LLVMI8 = int8_t;
using LLVMI16 = int16_t;
using LLVMI32 = int32_t;
using LLVMI64 = int64_t;
// Only 64 bits wide: a 128-bit literal cannot be held.
using LLVMI128 = int64_t;
// IEEE binary16 bits.
using half = uint16_t;
using LLVMF16 = half;
using LLVMF32 = float;
using LLVMF64 = double;

// Abstract base. A new kind of instruction passes its opcode up and supplies AppendTo, Valid and
// Clone; the shared shapes below may already provide the first two, but Clone has to name the
// final class or the copy would be sliced.
class LLVMInstruction : public parser::Instruction {
 public:
  // Placeholder and InvalidOpcode are not LLVM opcodes. An opcode does not identify the C++ class:
  // LLVMCall and LLVMAsmCall both use Call, and LLVMPlaceholder accepts any opcode, so do not
  // choose a static_cast by opcode alone.
  enum Opcode : uint8_t {
    Add = 0,
    Addrspacecast,
    Alloca,
    And,
    Ashr,
    Atomicrmw,
    Bitcast,
    Br,
    Call,
    Callbr,
    Catchpad,
    Catchret,
    Catchswitch,
    Cleanuppad,
    Cleanupret,
    Cmpxchg,
    Extractelement,
    Extractvalue,
    Fadd,
    Fcmp,
    Fdiv,
    Fence,
    Fmul,
    Fneg,
    Fpext,
    Fptosi,
    Fptoui,
    Fptrunc,
    Freeze,
    Frem,
    Fsub,
    Getelementptr,
    Icmp,
    Indirectbr,
    Insertelement,
    Insertvalue,
    Inttoptr,
    Invoke,
    Landingpad,
    Load,
    Lshr,
    Mul,
    Or,
    Phi,
    Ptrtoint,
    Resume,
    Ret,
    Sdiv,
    Select,
    Sext,
    Shl,
    Shufflevector,
    Sitofp,
    Srem,
    Store,
    Sub,
    Switch,
    Trunc,
    Udiv,
    Uitofp,
    Unreachable,
    Urem,
    VaArg,
    Xor,
    Zext,
    Placeholder,
    InvalidOpcode,
  };

  // BF16 counts as a float in IsFloat, yet the literal unions have no member for it.
  enum DataType : uint8_t { I1, I8, I16, I32, I64, I128, F16, F32, F64, BF16, InvalidDataType };

  // Max and Min compare as signed, Umax and Umin as unsigned: for the i8 values 0xFF and 1, Max
  // keeps 1 because 0xFF is -1, while Umax keeps 0xFF. Compare-and-swap is absent since LLVM has a
  // separate instruction for it, LLVMCmpxchg.
  enum Atomic : uint8_t {
    AtomicXchg,
    AtomicAdd,
    AtomicSub,
    AtomicAnd,
    AtomicNand,
    AtomicOr,
    AtomicXor,
    AtomicMax,
    AtomicMin,
    AtomicUmax,
    AtomicUmin,
    AtomicFadd,
    AtomicFsub,
    InvalidAtomic,
  };

  enum SyncScope : uint8_t { System, Agent, Workgroup, SyncScopeInvalid };

  // Roughly weakest to strongest, but Acquire and Release constrain opposite directions, so
  // comparing their numbers says nothing. LLVM rejects some pairings: a load cannot be Release or
  // Acq_rel, a store cannot be Acquire or Acq_rel, and a fence needs at least Acquire or Release.
  enum Ordering : uint8_t {
    Unordered,
    Monotonic,
    Acquire,
    Release,
    Acq_rel,
    Seq_cst,
    OrderingInvalid,
  };

  // One list for both icmp and fcmp. Ugt, Uge, Ult and Ule belong to both with different meanings:
  // for icmp they compare unsigned, for fcmp they are also true when an operand is NaN. The i32
  // pair -1 and 1 gives true for Ugt and false for Sgt; the float pair NaN and 1.0 gives true for
  // Ugt and false for Ogt. Eq, Ne and the S forms are for icmp only, the remaining ones for fcmp
  // only.
  enum Comparison : uint8_t {
    False,
    Oeq,
    Ogt,
    Oge,
    Olt,
    Ole,
    One,
    Ord,
    Ueq,
    Ugt,
    Uge,
    Ult,
    Ule,
    Une,
    Uno,
    True,
    Eq,
    Ne,
    Sgt,
    Sge,
    Slt,
    Sle,
  };

  // Plain consecutive values, not bits: a Parameter holds one of these at a time, and they must
  // not be ORed together.
  enum ParameterAttribute : uint8_t {
    ZeroExtend,
    SignExtend,
    InRegister,
    ByValue,
    StructureReturn,
    NoAlias,
    NoCapture,
    Nested,
    InvalidParameterAttribute,
  };

  // Separate bits, to be ORed into LLVMCall::function_attributes: NoUnwind with ReadNone is 16 +
  // 32 = 48. A new attribute has to take an unused power of two, the next being 4096.
  enum FunctionAttribute : int {
    AlwaysInline = 1,
    NoInline = 2,
    OptimizeSize = 4,
    NoReturn = 8,
    NoUnwind = 16,
    ReadNone = 32,
    ReadOnly = 64,
    StackSmashingProtector = 128,
    StackSmashingProtectorRequired = 256,
    NoRedZone = 512,
    NoImplicitFloat = 1024,
    Naked = 2048,
  };

  enum CallingConvention : uint8_t {
    CCallingConvention,
    FastCallingConvention,
    ColdCallingConvention,
    DefaultCallingConvention,
    InvalidCallingConvention,
  };

  // The numbers are the amdgcn address spaces.
  enum AddressSpace : uint8_t { Generic, Global, Region, Local, Constant, Private, InvalidAddrSpace };

  // A value type that can nest: `members` holds further Types, and copying one copies the whole
  // tree. A default-constructed Type is void.
  class Type {
   public:
    enum Category : uint8_t {
      Element,
      Array,
      Function,
      Structure,
      PackedStructure,
      Pointer,
      Vector,
      Opaque,
      InvalidCategory,
    };
    using TypeVector = std::vector<Type>;

    Type() = default;
    // Leaves `members` and `label` empty; a type that needs them has them filled in afterwards.
    Type(DataType type, Category category, LLVMI32 vector, AddressSpace address_space)
        : type(type), category(category), vector(vector), address_space(address_space) {}
    // Copied member by member, the members deeply; most types have neither
    // members nor a label, whose copies are then skipped.
    Type(const Type& other)
        : type(other.type), category(other.category), vector(other.vector), address_space(other.address_space) {
      if (!other.members.empty()) members = other.members;
      if (!other.label.empty()) label = other.label;
    }
    // noexcept lets a growing std::vector of Types move its elements instead of deep-copying them.
    // The source loses its members and label but keeps its scalar fields, so a moved-from Type
    // does not turn into void.
    Type(Type&& other) noexcept
        : type(other.type), category(other.category), vector(other.vector), address_space(other.address_space) {
      if (!other.members.empty()) members = std::move(other.members);
      if (!other.label.empty()) label = std::move(other.label);
    }
    Type& operator=(const Type& other) {
      // The copy is skipped only if both sides are empty. Testing the source alone, as the
      // constructors do, would leave old members behind when a structure is overwritten by an i32.
      // The label below follows the same rule.
      if (!members.empty() || !other.members.empty()) members = other.members;
      type = other.type;
      category = other.category;
      if (!label.empty() || !other.label.empty()) label = other.label;
      vector = other.vector;
      address_space = other.address_space;
      return *this;
    }
    Type& operator=(Type&& other) noexcept {
      if (!members.empty() || !other.members.empty()) members = std::move(other.members);
      type = other.type;
      category = other.category;
      if (!label.empty() || !other.label.empty()) label = std::move(other.label);
      vector = other.vector;
      address_space = other.address_space;
      return *this;
    }
    ~Type() = default;

    // The type's LLVM IR text ("i32", "<2 x half>", "float addrspace(1)*").
    std::string ToString() const;
    // No type at all: renders void.
    bool IsVoid() const {
      // Both halves are needed: the first catches a default-constructed Type, the second a scalar
      // whose data type was never set. A Pointer with InvalidDataType is not void.
      return category == InvalidCategory || (category == Element && type == InvalidDataType);
    }
    bool operator==(const Type& other) const;
    bool operator!=(const Type& other) const { return !(*this == other); }

    // A vector of the class still being defined, which std::vector allows from C++17 on; a plain
    // Type member here would not compile.
    TypeVector members;
    DataType type = InvalidDataType;
    Category category = InvalidCategory;
    std::string label;
    LLVMI32 vector = 1;
    // The unset value differs from Generic, which is 0, so a missing address space can be told
    // from an explicit generic one.
    AddressSpace address_space = InvalidAddrSpace;
  };

  union Value {
    LLVMI1 i1;
    LLVMI8 i8;
    LLVMI16 i16;
    LLVMI32 i32;
    LLVMI64 i64;
    LLVMI128 i128;
    LLVMF16 f16;
    LLVMF32 f32;
    LLVMF64 f64;
  };
  using ValueVector = std::vector<Value>;

  // Either a named value or a literal, told apart by `constant`. A default-constructed Operand is
  // neither, and Valid() is then false; this is how optional operands such as a branch condition
  // are left out.
  class Operand {
   public:
    // Zeroing i64 clears all eight bytes of the union, so a literal stored later through a
    // narrower member leaves no indeterminate bytes for CopyLiteral to copy.
    Operand() : i64(0) {}
    // A lone string literal would convert to bool and land here; named operands need the
    // two-argument constructor.
    explicit Operand(LLVMI1 value);
    // Narrower integers, half included, promote to int and choose this overload. An i8, i16 or f16
    // literal therefore needs its type and union member set by hand. An unsigned 32-bit argument
    // is ambiguous among these constructors and needs a cast.
    explicit Operand(LLVMI32 value);
    explicit Operand(LLVMI64 value);
    explicit Operand(LLVMF32 value);
    explicit Operand(LLVMF64 value);
    // `constant` stays false, so the operand stands for the name; the zero in i64 is only a
    // defined filler.
    Operand(const std::string& name, const Type& type) : name(name), type(type), i64(0) {}
    // Copied and moved member by member; empty names and value lists, the
    // common case, are not copied.
    Operand(const Operand& other) : constant(other.constant), type(other.type) {
      if (!other.name.empty()) name = other.name;
      CopyLiteral(other);
      if (!other.values.empty()) values = other.values;
    }
    Operand(Operand&& other) noexcept : constant(other.constant), type(std::move(other.type)) {
      if (!other.name.empty()) name = std::move(other.name);
      CopyLiteral(other);
      if (!other.values.empty()) values = std::move(other.values);
    }
    Operand& operator=(const Operand& other) {
      // As in Type, an empty source still has to clear an old name, or a literal assigned over a
      // register would keep the register's name.
      if (!name.empty() || !other.name.empty()) name = other.name;
      constant = other.constant;
      type = other.type;
      CopyLiteral(other);
      if (!values.empty() || !other.values.empty()) values = other.values;
      return *this;
    }
    Operand& operator=(Operand&& other) noexcept {
      if (!name.empty() || !other.name.empty()) name = std::move(other.name);
      constant = other.constant;
      type = std::move(other.type);
      CopyLiteral(other);
      if (!values.empty() || !other.values.empty()) values = std::move(other.values);
      return *this;
    }
    ~Operand() = default;

    // Named, or a literal.
    bool Valid() const { return constant || !name.empty(); }
    // The reference text without its type: the name, or the literal.
    std::string ToString() const;
    // The type and the reference ("i32 %r3").
    std::string TypedString() const;

    std::string name;
    bool constant = false;
    Type type;
    // Carries no tag of its own: read the member that matches `type`. The float 1.0 read through
    // i32 gives 1065353216.
    union {
      LLVMI1 i1;
      LLVMI8 i8;
      LLVMI16 i16;
      LLVMI32 i32;
      LLVMI64 i64;
      LLVMI128 i128;
      // Takes the binary16 bit pattern, not a number: 1.0 is stored as 0x3C00, whereas assigning
      // 1.0 directly would convert it to the integer 1.
      LLVMF16 f16;
      LLVMF32 f32;
      LLVMF64 f64;
    };
    // Untagged, like the single literal, so the width of the entries has to come from `type`.
    ValueVector values;

   private:
    // The literal's bytes, whichever member holds them.
    void CopyLiteral(const Operand& other) { std::memcpy(&i64, &other.i64, sizeof(i64)); }
  };

  // An operand as it appears in a call, with the extras that only calls have.
  class Parameter : public Operand {
   public:
    Parameter() = default;
    Parameter(const Operand& operand) : Operand(operand) {}  // NOLINT: implicit by design
    // Replaces the operand part only; alignment and attribute keep the values they had before.
    Parameter& operator=(const Operand& operand) {
      Operand::operator=(operand);
      return *this;
    }

    LLVMI32 alignment = 0;
    ParameterAttribute attribute = InvalidParameterAttribute;
  };
  using ParameterVector = std::vector<Parameter>;

  explicit LLVMInstruction(Opcode opcode) : opcode(opcode) {}
  // Copy construction takes the opcode along, unlike assignment, and the Clone methods rely on
  // that.
  LLVMInstruction(const LLVMInstruction& other) = default;
  // The opcode is fixed by the class; assignment copies the fields only.
  LLVMInstruction& operator=(const LLVMInstruction&) { return *this; }
  ~LLVMInstruction() override = default;

  // The copies that statements own come from the instruction pool.
  QXPTXAS_POOLED_ALLOCATION

  // The instruction's text, from AppendTo.
  std::string ToString() const final;
  // Writes the instruction's text to `out`: a kernel's lines are written
  // straight into its text, without a string each.
  virtual void AppendTo(IRWriter& out) const = 0;
  std::string Valid() const override = 0;
  // Returns a new object that the caller owns. The overrides here ignore the argument and copy in
  // full.
  LLVMInstruction* Clone(bool copy = true) const override = 0;

  static std::string ToString(Opcode opcode);
  static std::string ToString(DataType type);
  static std::string ToString(CallingConvention convention);
  static std::string ToString(ParameterAttribute attribute);
  static std::string ToString(Atomic atomic);
  static std::string ToString(Comparison comparison);
  static std::string ToString(AddressSpace space);
  static std::string ToString(SyncScope scope);
  static std::string ToString(Ordering ordering);
  static std::string FunctionAttributesToString(int attributes);
  static bool IsInt(DataType type);
  static bool IsFloat(DataType type) { return type == F16 || type == F32 || type == F64 || type == BF16; }
  static DataType GetIntOfSize(uint32_t bits);
  static uint32_t Bits(DataType type);
  // An LLVM name with its sigil, quoted when its characters need it.
  static std::string QuoteName(const std::string& name);

  // Being const, it would delete the implicit assignment operators of the derived classes if the
  // base did not define its own.
  const Opcode opcode;
};

// Shapes shared by many instructions.
class LLVMUnaryInstruction : public LLVMInstruction {
 public:
  explicit LLVMUnaryInstruction(Opcode opcode) : LLVMInstruction(opcode) {}
  std::string Valid() const override;

  Operand d;
  Operand a;
};

// Shared by the casts, which differ only in their opcode.
class LLVMConversionInstruction : public LLVMUnaryInstruction {
 public:
  explicit LLVMConversionInstruction(Opcode opcode) : LLVMUnaryInstruction(opcode) {}
  void AppendTo(IRWriter& out) const override;
};

class LLVMBinaryInstruction : public LLVMInstruction {
 public:
  explicit LLVMBinaryInstruction(Opcode opcode) : LLVMInstruction(opcode) {}
  LLVMBinaryInstruction(const LLVMBinaryInstruction& other) = default;
  // Assigning between different kinds is allowed: an LLVMSub assigned from an LLVMMul through this
  // base takes its operands and stays a Sub. Fields added by derived classes are not covered here;
  // their own implicit assignment handles those. Declaring the copy operations also suppresses
  // moves, so operands are copied even from a temporary.
  LLVMBinaryInstruction& operator=(const LLVMBinaryInstruction& other) {
    d = other.d;
    a = other.a;
    b = other.b;
    return *this;
  }
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;

  Operand d;
  Operand a;
  Operand b;
};

class LLVMComparisonInstruction : public LLVMBinaryInstruction {
 public:
  explicit LLVMComparisonInstruction(Opcode opcode) : LLVMBinaryInstruction(opcode) {}
  void AppendTo(IRWriter& out) const override;

  // Eq is an integer predicate that fcmp does not accept, so an LLVMFcmp must be given its
  // comparison before it is written.
  Comparison comparison = Eq;
};

// Defines a binary instruction with nothing beyond its opcode. Kinds with extra fields or their
// own text form are written out as classes instead.
#define QXPTXAS_BINARY(Name, Code)                                                  \
  class Name : public LLVMBinaryInstruction {                                       \
   public:                                                                          \
    Name() : LLVMBinaryInstruction(Code) {}                                         \
    LLVMInstruction* Clone(bool = true) const override { return new Name(*this); } \
  };
// LLVMAdd is not in this list because it carries wrap flags.
QXPTXAS_BINARY(LLVMSub, Sub)
QXPTXAS_BINARY(LLVMMul, Mul)
QXPTXAS_BINARY(LLVMShl, Shl)
QXPTXAS_BINARY(LLVMSdiv, Sdiv)
QXPTXAS_BINARY(LLVMUdiv, Udiv)
QXPTXAS_BINARY(LLVMSrem, Srem)
QXPTXAS_BINARY(LLVMUrem, Urem)
QXPTXAS_BINARY(LLVMAnd, And)
QXPTXAS_BINARY(LLVMOr, Or)
QXPTXAS_BINARY(LLVMXor, Xor)
QXPTXAS_BINARY(LLVMLshr, Lshr)
QXPTXAS_BINARY(LLVMAshr, Ashr)
QXPTXAS_BINARY(LLVMFadd, Fadd)
QXPTXAS_BINARY(LLVMFsub, Fsub)
QXPTXAS_BINARY(LLVMFmul, Fmul)
QXPTXAS_BINARY(LLVMFdiv, Fdiv)
#undef QXPTXAS_BINARY

class LLVMAdd : public LLVMBinaryInstruction {
 public:
  LLVMAdd() : LLVMBinaryInstruction(Add) {}
  // The parameters hide the members of the same name, hence the assignments through `this`; the
  // base constructor takes only the opcode.
  LLVMAdd(const Operand& d, const Operand& a, const Operand& b, bool no_unsigned_wrap,
          bool no_signed_wrap)
      : LLVMBinaryInstruction(Add), no_unsigned_wrap(no_unsigned_wrap), no_signed_wrap(no_signed_wrap) {
    this->d = d;
    this->a = a;
    this->b = b;
  }
  void AppendTo(IRWriter& out) const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMAdd(*this); }

  // A promise to LLVM, not a request for checking: if the sum does wrap, the result is poison. For
  // i8, 255 + 1 breaks this flag and 127 + 1 breaks the signed one. With both false the sum simply
  // wraps, 255 + 1 giving 0, so set a flag only where wrapping is ruled out.
  bool no_unsigned_wrap = false;
  bool no_signed_wrap = false;
};

class LLVMIcmp : public LLVMComparisonInstruction {
 public:
  LLVMIcmp() : LLVMComparisonInstruction(Icmp) {}
  LLVMInstruction* Clone(bool = true) const override { return new LLVMIcmp(*this); }
};

class LLVMFcmp : public LLVMComparisonInstruction {
 public:
  LLVMFcmp() : LLVMComparisonInstruction(Fcmp) {}
  LLVMInstruction* Clone(bool = true) const override { return new LLVMFcmp(*this); }
};

#define QXPTXAS_CONVERSION(Name, Code)                                              \
  class Name : public LLVMConversionInstruction {                                   \
   public:                                                                          \
    Name() : LLVMConversionInstruction(Code) {}                                     \
    LLVMInstruction* Clone(bool = true) const override { return new Name(*this); } \
  };
QXPTXAS_CONVERSION(LLVMTrunc, Trunc)
QXPTXAS_CONVERSION(LLVMZext, Zext)
QXPTXAS_CONVERSION(LLVMSext, Sext)
QXPTXAS_CONVERSION(LLVMFptrunc, Fptrunc)
QXPTXAS_CONVERSION(LLVMFpext, Fpext)
QXPTXAS_CONVERSION(LLVMFptosi, Fptosi)
QXPTXAS_CONVERSION(LLVMFptoui, Fptoui)
QXPTXAS_CONVERSION(LLVMSitofp, Sitofp)
QXPTXAS_CONVERSION(LLVMUitofp, Uitofp)
QXPTXAS_CONVERSION(LLVMPtrtoint, Ptrtoint)
QXPTXAS_CONVERSION(LLVMInttoptr, Inttoptr)
QXPTXAS_CONVERSION(LLVMBitcast, Bitcast)
QXPTXAS_CONVERSION(LLVMAddrspacecast, Addrspacecast)
#undef QXPTXAS_CONVERSION

class LLVMFneg : public LLVMUnaryInstruction {
 public:
  // A unary instruction rather than a conversion, since operand and result share one type and
  // there is no target type to write.
  LLVMFneg() : LLVMUnaryInstruction(Fneg) {}
  void AppendTo(IRWriter& out) const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMFneg(*this); }
};

// A non-atomic load unless `ordering` is set.
class LLVMLoad : public LLVMUnaryInstruction {
 public:
  LLVMLoad() : LLVMUnaryInstruction(Load) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMLoad(*this); }

  bool is_volatile = false;
  // Zero cannot be a real alignment, which is a power of two, so it stands for none given. LLVM
  // requires an explicit alignment on atomic loads and stores, so set this together with
  // `ordering`.
  LLVMI32 alignment = 0;
  Ordering ordering = OrderingInvalid;
  // Has a meaning only once `ordering` makes the access atomic.
  SyncScope scope = System;
};

// `d` is the pointer written, `a` the value.
class LLVMStore : public LLVMUnaryInstruction {
 public:
  LLVMStore() : LLVMUnaryInstruction(Store) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMStore(*this); }

  bool is_volatile = false;
  LLVMI32 alignment = 0;
  Ordering ordering = OrderingInvalid;
  SyncScope scope = System;
};

class LLVMAlloca : public LLVMInstruction {
 public:
  // A single argument is the element count, not the alignment: LLVMAlloca(16) asks for 16
  // elements, LLVMAlloca(1, 16) for one aligned to 16 bytes.
  LLVMAlloca(LLVMI32 elements = 1, LLVMI32 alignment = 0)
      : LLVMInstruction(Alloca), elements(elements), alignment(alignment) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMAlloca(*this); }

  LLVMI32 elements;
  LLVMI32 alignment;
  Operand d;
};

class LLVMGetelementptr : public LLVMInstruction {
 public:
  using IndexVector = std::vector<int>;
  LLVMGetelementptr() : LLVMInstruction(Getelementptr) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMGetelementptr(*this); }

  Operand d;
  Operand a;
  // Constants only; an offset known at run time cannot be expressed here. In LLVM the first index
  // steps over whole pointees and later ones go inside: on a pointer to [4 x i32], {0, 2} lands at
  // byte 8 and {2} at byte 32.
  IndexVector indices;
};

class LLVMExtractvalue : public LLVMInstruction {
 public:
  using IndexVector = std::vector<int>;
  LLVMExtractvalue() : LLVMInstruction(Extractvalue) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMExtractvalue(*this); }

  Operand d;
  Operand a;
  // Unlike getelementptr, there is no leading index for stepping over a pointer: the first index
  // already selects a member, so {1} on a pair takes its second half.
  IndexVector indices;
};

// Yields a new aggregate and leaves the source value unchanged, so filling two members takes two
// of these, the second starting from the result of the first.
class LLVMInsertvalue : public LLVMInstruction {
 public:
  using IndexVector = std::vector<int>;
  LLVMInsertvalue() : LLVMInstruction(Insertvalue) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMInsertvalue(*this); }

  Operand d;
  Operand a;
  Operand b;
  IndexVector indices;
};

// `a` the vector, `b` the index.
class LLVMExtractelement : public LLVMBinaryInstruction {
 public:
  LLVMExtractelement() : LLVMBinaryInstruction(Extractelement) {}
  void AppendTo(IRWriter& out) const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMExtractelement(*this); }
};

// `a` the vector, `b` the element, `c` the index.
class LLVMInsertelement : public LLVMBinaryInstruction {
 public:
  LLVMInsertelement() : LLVMBinaryInstruction(Insertelement) {}
  void AppendTo(IRWriter& out) const override;
  // Overridden because the inherited check knows nothing of `c`.
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMInsertelement(*this); }

  Operand c;
};

// d = condition ? a : b.
class LLVMSelect : public LLVMBinaryInstruction {
 public:
  // Not a branch: both values are already computed when the select runs, so it cannot guard an
  // operation that must not execute.
  LLVMSelect() : LLVMBinaryInstruction(Select) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMSelect(*this); }

  Operand condition;
};

class LLVMAtomicrmw : public LLVMBinaryInstruction {
 public:
  LLVMAtomicrmw() : LLVMBinaryInstruction(Atomicrmw) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMAtomicrmw(*this); }

  // Has no usable default and must be set; scope and ordering start out as the widest scope and
  // the weakest ordering that atomicrmw accepts.
  Atomic operation = InvalidAtomic;
  SyncScope scope = System;
  Ordering ordering = Monotonic;
};

// In LLVM this yields a pair of the loaded value and an i1 success flag, not a bare value. An
// LLVMExtractvalue with {0} takes the former, with {1} the latter.
class LLVMCmpxchg : public LLVMBinaryInstruction {
 public:
  LLVMCmpxchg() : LLVMBinaryInstruction(Cmpxchg) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMCmpxchg(*this); }

  Operand c;
  SyncScope scope = System;
  Ordering ordering = Monotonic;
};

// Has no operands. It starts with the strongest ordering, so weakening it is an explicit choice.
class LLVMFence : public LLVMInstruction {
 public:
  LLVMFence() : LLVMInstruction(Fence) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMFence(*this); }

  SyncScope scope = System;
  Ordering ordering = Seq_cst;
};

class LLVMCall : public LLVMInstruction {
 public:
  LLVMCall() : LLVMInstruction(Call) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMCall(*this); }

  // No type: a call without result.
  Parameter d;
  std::string name;
  ParameterVector parameters;
  CallingConvention convention = DefaultCallingConvention;
  // FunctionAttribute bits ORed together; 0 means none.
  int function_attributes = 0;
  // A call through a function-pointer temporary.
  bool is_indirect = false;

 protected:
  // Lets a derived call choose its opcode.
  explicit LLVMCall(Opcode opcode) : LLVMInstruction(opcode) {}
};

// Inline GPU assembly: `name` holds the assembly text.
class LLVMAsmCall : public LLVMCall {
 public:
  LLVMAsmCall() : LLVMCall(Call) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  // Without this override the inherited Clone would build a plain LLVMCall, losing the flags and
  // constraints and treating the assembly text as a function name.
  LLVMInstruction* Clone(bool = true) const override { return new LLVMAsmCall(*this); }

  std::string flags;
  // LLVM matches constraints to values by position, outputs first and then the arguments in order,
  // so a change to `parameters` usually needs a matching change here.
  std::string constraints;
};

class LLVMBr : public LLVMInstruction {
 public:
  LLVMBr() : LLVMInstruction(Br) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMBr(*this); }

  // Unset (no name, not constant) for an unconditional branch.
  Operand condition;
  // Targets are label text, so renaming a block means rewriting them in each branch, switch and
  // phi that mentions it.
  std::string true_target;
  std::string false_target;
};

class LLVMSwitch : public LLVMInstruction {
 public:
  class Node {
   public:
    Node() = default;
    Node(const Operand& operand, const std::string& label) : operand(operand), label(label) {}

    Operand operand;
    std::string label;
  };
  using NodeVector = std::vector<Node>;

  LLVMSwitch() : LLVMInstruction(Switch) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMSwitch(*this); }

  Operand comparison;
  // LLVM requires a default even when the cases cover each value that can occur.
  std::string default_target;
  // LLVM requires the case values to be distinct constants of the same integer type as
  // `comparison`.
  NodeVector targets;
};

// Selects a value by the block control came from. LLVM wants phis ahead of other instructions in
// their block and an entry for each predecessor: a loop counter has one node for its start value
// from the entry block and one for the incremented value from the loop's end.
class LLVMPhi : public LLVMInstruction {
 public:
  class Node {
   public:
    Node() = default;
    // `label` names the predecessor block, not the block that holds the phi.
    Node(const Operand& operand, const std::string& label, uint32_t reg)
        : operand(operand), label(label), reg(reg) {}

    Operand operand;
    std::string label;
    uint32_t reg = 0;
  };
  using NodeVector = std::vector<Node>;

  LLVMPhi() : LLVMInstruction(Phi) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override;
  LLVMInstruction* Clone(bool = true) const override { return new LLVMPhi(*this); }

  Operand d;
  NodeVector nodes;
};

class LLVMRet : public LLVMInstruction {
 public:
  LLVMRet() : LLVMInstruction(Ret) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override { return ""; }
  LLVMInstruction* Clone(bool = true) const override { return new LLVMRet(*this); }

  // Unset for a void return.
  Operand d;
};

// Stands for a PTX instruction without a translation of its own.
class LLVMPlaceholder : public LLVMInstruction {
 public:
  explicit LLVMPlaceholder(Opcode opcode = Placeholder) : LLVMInstruction(opcode) {}
  void AppendTo(IRWriter& out) const override;
  std::string Valid() const override { return ""; }
  LLVMInstruction* Clone(bool = true) const override { return new LLVMPlaceholder(*this); }

  std::string text;
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_INSTRUCTION_H_
