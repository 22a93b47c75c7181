// Unit tests of the LLVM IR statement model: type and literal texts,
// instruction renderers and their validity checks, module-level statements,
// and the assembly of a kernel's statements.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/ir_writer.h"
#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"
#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"
#include "qxptxas/src/codegen/target/llvmir/llvm_statement.h"

namespace translator {
namespace {

using L = LLVMInstruction;
using Type = L::Type;
using Operand = L::Operand;

// Builds the plain, single-element type without an address space that most of the operands below
// need.
Type Scalar(L::DataType type) { return Type(type, Type::Element, 1, L::InvalidAddrSpace); }

// Takes the type by value and returns it with its members replaced, which lets the tables below
// write nested types in one expression.
Type With(Type type, std::vector<Type> members) {
  type.members = std::move(members);
  return type;
}

TEST(LLVMTypeTest, Texts) {
  Type labelled(L::InvalidDataType, Type::Structure, 2, L::InvalidAddrSpace);
  // A label wins over the structure's contents: the text is the label alone, with no member list.
  labelled.label = "%struct.i32float";
  struct Case {
    Type type;
    const char* text;
  } cases[] = {
      {Scalar(L::I1), "i1"},
      {Scalar(L::I128), "i128"},
      {Scalar(L::F16), "half"},
      {Scalar(L::BF16), "bfloat"},
      {Scalar(L::F64), "double"},
      {Scalar(L::InvalidDataType), "void"},
      {Type(), "void"},
      {Type(L::F16, Type::Vector, 2, L::InvalidAddrSpace), "<2 x half>"},
      {Type(L::F32, Type::Array, 4, L::InvalidAddrSpace), "[4 x float]"},
      {With(Type(L::F32, Type::Array, 2, L::InvalidAddrSpace), {Type(L::F32, Type::Vector, 4, L::InvalidAddrSpace)}),
       "[2 x <4 x float>]"},
      {Type(L::F32, Type::Pointer, 1, L::Global), "float addrspace(1)*"},
      {Type(L::I64, Type::Pointer, 1, L::InvalidAddrSpace), "i64*"},
      {Type(L::I32, Type::Pointer, 1, L::Generic), "i32*"},
      {With(Type(L::I8, Type::Pointer, 1, L::Private), {Type(L::I8, Type::Array, 16, L::InvalidAddrSpace)}),
       "[16 x i8] addrspace(5)*"},
      {Type(L::InvalidDataType, Type::Pointer, 1, L::Local), "i8 addrspace(3)*"},
      {labelled, "%struct.i32float"},
      {With(Type(L::InvalidDataType, Type::Structure, 1, L::InvalidAddrSpace), {Scalar(L::I32), Scalar(L::I1)}),
       "{ i32, i1 }"},
      {With(Type(L::InvalidDataType, Type::Function, 1, L::InvalidAddrSpace),
            {Scalar(L::I32), Scalar(L::F32), Type(L::I8, Type::Array, 16, L::InvalidAddrSpace)}),
       "i32 (float, [16 x i8])*"},
      {With(Type(L::InvalidDataType, Type::Function, 1, L::InvalidAddrSpace), {Scalar(L::InvalidDataType)}),
       "void ()*"},
  };
  // Members take precedence over the type's own data type, so a pointer with an array member
  // prints as a pointer to that array. In a function type the first member is the result and the
  // rest are the parameters. Generic and invalid address spaces both print without a qualifier,
  // and a pointer with no data type prints as one to i8, since LLVM has no pointer to void.
  for (const Case& c : cases) EXPECT_EQ(c.type.ToString(), c.text);
}

TEST(LLVMTypeTest, CopiesAreDeep) {
  Type original = With(Type(L::F32, Type::Pointer, 1, L::Global), {Type(L::F32, Type::Array, 4, L::InvalidAddrSpace)});
  Type copy = original;
  // Changes the nested array only in the copy. Were the members shared, the original would also
  // print 8 elements instead of 4.
  copy.members[0].vector = 8;
  EXPECT_EQ(original.members[0].vector, 4);
  EXPECT_EQ(original.ToString(), "[4 x float] addrspace(1)*");
  // The outer types are equal field by field, so the comparison has to descend into the members to
  // see the difference.
  EXPECT_NE(original, copy);
}

TEST(LLVMTypeTest, WidthsAndFamilies) {
  EXPECT_EQ(L::Bits(L::BF16), 16u);
  EXPECT_EQ(L::Bits(L::I1), 1u);
  EXPECT_EQ(L::Bits(L::I128), 128u);
  EXPECT_FALSE(L::IsInt(L::F16));
  EXPECT_TRUE(L::IsInt(L::I128));
  EXPECT_EQ(L::GetIntOfSize(64), L::I64);
  EXPECT_EQ(L::GetIntOfSize(1), L::I1);
  // A width without an integer type gives the invalid type; 24 is not rounded up to 32.
  EXPECT_EQ(L::GetIntOfSize(24), L::InvalidDataType);
  EXPECT_EQ(L::ToString(L::I32), "i32");
  // The attributes are bits of one mask, so the order in the text comes from the renderer and not
  // from the order in which they were combined.
  EXPECT_EQ(L::FunctionAttributesToString(L::NoUnwind | L::NoReturn), "noreturn nounwind");
}

TEST(LLVMOperandTest, LiteralConstructors) {
  // The C++ type of the argument selects the constructor, and with it the LLVM type of the
  // constant: bool gives i1. The casts below choose i32 and i64 in the same way.
  const Operand flag(true);
  EXPECT_TRUE(flag.constant);
  EXPECT_TRUE(flag.name.empty());
  EXPECT_EQ(flag.type.type, L::I1);
  EXPECT_EQ(flag.type.category, Type::Element);
  EXPECT_EQ(flag.type.vector, 1);
  EXPECT_EQ(flag.ToString(), "true");
  EXPECT_EQ(Operand(static_cast<LLVMI32>(-5)).TypedString(), "i32 -5");
  // The cast comes before the shift so that the shift is done in 64 bits; 2 to the power 40 does
  // not fit in 32.
  EXPECT_EQ(Operand(static_cast<LLVMI64>(1) << 40).TypedString(), "i64 1099511627776");
  // LLVM writes a float constant in hex as the bits of the equal double, so 1.0f prints as
  // 3FF0000000000000 and not as its own 3F800000.
  EXPECT_EQ(Operand(1.0f).TypedString(), "float 0x3FF0000000000000");
  // -2.5 is -1.25 * 2^1: the sign bit with the exponent 1023 + 1 gives C00, and the fraction .25
  // gives the digit 4 after it.
  EXPECT_EQ(Operand(-2.5).TypedString(), "double 0xC004000000000000");
}

TEST(LLVMOperandTest, Texts) {
  Operand half_one;
  half_one.constant = true;
  half_one.type = Scalar(L::F16);
  // The field holds raw bits, not a number. 3C00 is 1.0 as a half and 3F80 below is 1.0 as a
  // bfloat; the type selects the prefix, 0xH or 0xR.
  half_one.f16 = 0x3c00;
  Operand bf_one = half_one;
  bf_one.type = Scalar(L::BF16);
  bf_one.f16 = 0x3f80;
  Operand splat;
  splat.constant = true;
  splat.type = Type(L::I16, Type::Vector, 2, L::InvalidAddrSpace);
  // With no values per lane, the single scalar is repeated for each lane of the vector.
  splat.i64 = -1;
  Operand lanes = splat;
  // Once the lanes have values of their own these are printed, and the -1 copied from the splat no
  // longer shows.
  lanes.values.resize(2);
  lanes.values[0].i64 = 1;
  lanes.values[1].i64 = 2;
  Operand null_pointer;
  null_pointer.constant = true;
  // A constant of pointer type that was given no value prints as null.
  null_pointer.type = Type(L::I32, Type::Pointer, 1, L::Global);
  struct Case {
    Operand operand;
    const char* text;
  } cases[] = {
      {Operand("%r12", Scalar(L::I32)), "%r12"},
      {Operand("%%a", Scalar(L::I32)), "%\"%a\""},
      {Operand("@table", Scalar(L::I32)), "@table"},
      {Operand("%$RegisterInitializerBlock", Scalar(L::I32)), "%$RegisterInitializerBlock"},
      // Names are checked four characters at a time, then one at a time.
      {Operand("%abcd", Scalar(L::I32)), "%abcd"},
      {Operand("%ab:d", Scalar(L::I32)), "%\"ab:d\""},
      {Operand("%abcde f", Scalar(L::I32)), "%\"abcde f\""},
      {Operand("%abcdefg:", Scalar(L::I32)), "%\"abcdefg:\""},
      {Operand("@a_name.longer-than$sixteen", Scalar(L::I32)), "@a_name.longer-than$sixteen"},
      {Operand("@a_name_longer_than_sixteen!", Scalar(L::I32)), "@\"a_name_longer_than_sixteen!\""},
      {Operand("undef", Scalar(L::I32)), "undef"},
      {Operand(), "undef"},
      {half_one, "0xH3C00"},
      {bf_one, "0xR3F80"},
      {splat, "<i16 -1, i16 -1>"},
      {lanes, "<i16 1, i16 2>"},
      {null_pointer, "null"},
  };
  // The leading % or @ stays outside the quotes, so %%a becomes a quoted %a after the sigil.
  // Counted after the sigil, the bad character falls in the first group of four (ab:d), in the
  // leftover tail (abcd, then e f) and at the end of the second group (abcd, then efg:), so that
  // both the grouped and the single checks are reached. The accepted long name shows that dots,
  // dashes and dollars need no quotes.
  for (const Case& c : cases) EXPECT_EQ(c.operand.ToString(), c.text);
}

// The name is passed with its % sigil. An empty name leaves a typed operand without a name, which
// the validity test relies on.
Operand Reg(const char* name, L::DataType type) { return Operand(name, Scalar(type)); }

TEST(LLVMInstructionTest, Texts) {
  struct Case {
    // A callable instead of an instruction, because the rows use different classes and most have
    // to set fields before rendering. Each instruction lives only while its row runs.
    std::function<std::string()> render;
    const char* text;
  } cases[] = {
      {[] { return LLVMAdd(Reg("%r1", L::I32), Reg("%r2", L::I32), Operand(static_cast<LLVMI32>(4)), false, false).ToString(); },
       "%r1 = add i32 %r2, 4"},
      {[] {
         LLVMAshr op;
         op.d = Reg("%r1", L::I128);
         op.a = Reg("%r2", L::I128);
         // The shift amount is an i32 constant, but the text carries only one type, the i128 of
         // the first operand, since LLVM wants both operands of a shift to have the same type.
         op.b = Operand(static_cast<LLVMI32>(64));
         return op.ToString();
       },
       "%r1 = ashr i128 %r2, 64"},
      {[] {
         LLVMIcmp op;
         op.d = Reg("%p", L::I1);
         op.a = Reg("%r2", L::I32);
         op.b = Reg("%r3", L::I32);
         // The type written after the predicate is that of the compared operands, i32, and not the
         // i1 of the result.
         op.comparison = L::Ult;
         return op.ToString();
       },
       "%p = icmp ult i32 %r2, %r3"},
      {[] {
         LLVMZext op;
         op.d = Reg("%w", L::I64);
         op.a = Reg("%n", L::I32);
         return op.ToString();
       },
       "%w = zext i32 %n to i64"},
      {[] {
         LLVMAddrspacecast op;
         // Without an address space the target prints as a plain float*, which is the generic
         // pointer.
         op.d = Operand("%g", Type(L::F32, Type::Pointer, 1, L::InvalidAddrSpace));
         op.a = Operand("@x", Type(L::F32, Type::Pointer, 1, L::Global));
         return op.ToString();
       },
       "%g = addrspacecast float addrspace(1)* @x to float*"},
      {[] {
         LLVMLoad op;
         // The result's type is the type loaded; the pointer prints its own type separately, so
         // both have to be set consistently.
         op.d = Reg("%v", L::F32);
         op.a = Operand("%p", Type(L::F32, Type::Pointer, 1, L::Global));
         op.is_volatile = true;
         op.alignment = 4;
         return op.ToString();
       },
       "%v = load volatile float, float addrspace(1)* %p, align 4"},
      {[] {
         LLVMLoad op;
         op.d = Reg("%v", L::I32);
         op.a = Operand("%p", Type(L::I32, Type::Pointer, 1, L::InvalidAddrSpace));
         op.is_volatile = true;
         op.alignment = 4;
         // Setting an ordering is what turns this into an atomic load: the word atomic, the scope
         // and the ordering appear together. LLVM also requires an explicit alignment on an atomic
         // load.
         op.ordering = L::Monotonic;
         op.scope = L::Workgroup;
         return op.ToString();
       },
       "%v = load atomic volatile i32, i32* %p syncscope(\"workgroup\") monotonic, align 4"},
      {[] {
         LLVMStore op;
         // For a store d is the address written to, not a result, so the text has no assignment
         // and puts d after the value.
         op.d = Operand("%p", Type(L::I32, Type::Pointer, 1, L::Private));
         op.a = Operand(static_cast<LLVMI32>(2));
         op.alignment = 4;
         return op.ToString();
       },
       "store i32 2, i32 addrspace(5)* %p, align 4"},
      {[] {
         LLVMAlloca op(1, 8);
         // Both the allocated type and the address space are read from the result pointer: an i64
         // in addrspace(5). The element count of 1 is left out of the text.
         op.d = Operand("%slot", Type(L::I64, Type::Pointer, 1, L::Private));
         return op.ToString();
       },
       "%slot = alloca i64, align 8, addrspace(5)"},
      {[] {
         LLVMGetelementptr op;
         op.d = Operand("%e", Type(L::F32, Type::Pointer, 1, L::InvalidAddrSpace));
         // The array member makes the base a pointer to [4 x float], and that array is also the
         // type the indices walk through.
         op.a = Operand("%base", With(Type(L::F32, Type::Pointer, 1, L::InvalidAddrSpace),
                                      {Type(L::F32, Type::Array, 4, L::InvalidAddrSpace)}));
         // The first index steps over whole arrays and the second selects within one, so {0, 2} is
         // the third float of the first array and the result is a float*.
         op.indices = {0, 2};
         return op.ToString();
       },
       "%e = getelementptr [4 x float], [4 x float]* %base, i64 0, i64 2"},
      {[] {
         Type pair(L::InvalidDataType, Type::Structure, 1, L::InvalidAddrSpace);
         pair.members = {Scalar(L::I32), Scalar(L::I1)};
         LLVMExtractvalue op;
         op.d = Reg("%c", L::I1);
         op.a = Operand("%s", pair);
         // Index 1 selects the second member, so the result has to be the i1. Unlike the indices
         // above, these print without a type.
         op.indices = {1};
         return op.ToString();
       },
       "%c = extractvalue { i32, i1 } %s, 1"},
      {[] {
         LLVMInsertelement op;
         op.d = Operand("%v", Type(L::F32, Type::Vector, 2, L::InvalidAddrSpace));
         // Reads the type just given to d, so d has to be assigned first. Starting from undef is
         // the usual way to build a vector lane by lane.
         op.a = Operand("undef", op.d.type);
         op.b = Reg("%f", L::F32);
         op.c = Operand(static_cast<LLVMI32>(0));
         return op.ToString();
       },
       "%v = insertelement <2 x float> undef, float %f, i32 0"},
      {[] {
         LLVMSelect op;
         op.d = Reg("%r", L::I32);
         op.condition = Reg("%p", L::I1);
         op.a = Operand(static_cast<LLVMI32>(-1));
         op.b = Operand(static_cast<LLVMI32>(0));
         return op.ToString();
       },
       "%r = select i1 %p, i32 -1, i32 0"},
      {[] {
         LLVMCall op;
         // d is left unset, so the call prints as void and assigns nothing.
         op.name = "@llvm.amdgcn.s.setreg";
         op.parameters = {Operand(static_cast<LLVMI32>(2305)), Operand(static_cast<LLVMI32>(0))};
         return op.ToString();
       },
       "call void @llvm.amdgcn.s.setreg(i32 2305, i32 0)"},
      {[] {
         LLVMCall op;
         op.name = "@llvm.trap";
         // Attributes of a call follow the closing parenthesis of the argument list.
         op.function_attributes = L::NoReturn;
         return op.ToString();
       },
       "call void @llvm.trap() noreturn"},
      {[] {
         LLVMAsmCall op;
         op.name = "v_add_f32_e64 $0, $1, $2 clamp";
         op.flags = "sideeffect";
         // The first constraint, marked by =, belongs to the result and the other two to the
         // parameters in order, so the list has to change along with them.
         op.constraints = "=v,v,v";
         op.d = Reg("%r", L::F32);
         op.parameters = {Reg("%a", L::F32), Reg("%b", L::F32)};
         return op.ToString();
       },
       "%r = call float asm sideeffect \"v_add_f32_e64 $0, $1, $2 clamp\", \"=v,v,v\"(float %a, float %b)"},
      {[] {
         LLVMBr op;
         op.true_target = "%BB_0_2";
         return op.ToString();
       },
       "br label %BB_0_2"},
      {[] {
         LLVMBr op;
         // Naming a condition switches to the two-way form, which also needs the false target; the
         // row above sets only a true target.
         op.condition = Reg("%p", L::I1);
         op.true_target = "%BB_0_2";
         op.false_target = "%BB_0_3";
         return op.ToString();
       },
       "br i1 %p, label %BB_0_2, label %BB_0_3"},
      {[] {
         LLVMSwitch op;
         op.comparison = Reg("%i", L::I32);
         op.default_target = "%D";
         // The cases are separated by spaces alone, as LLVM's syntax for switch wants, and each
         // constant repeats the type of the compared value.
         op.targets = {{Operand(static_cast<LLVMI32>(0)), "%A"}, {Operand(static_cast<LLVMI32>(2)), "%B"}};
         return op.ToString();
       },
       "switch i32 %i, label %D [ i32 0, label %A i32 2, label %B ]"},
      {[] {
         LLVMPhi op;
         op.d = Reg("%r5", L::I32);
         // Each node holds a value, the label of the block it comes from and a number. The numbers
         // 3 and 2 do not appear in the text.
         op.nodes = {{Reg("%r3", L::I32), "%BB_0_1", 3}, {Reg("%ri2", L::I32), "%$RegisterInitializerBlock", 2}};
         return op.ToString();
       },
       "%r5 = phi i32 [ %r3, %BB_0_1 ], [ %ri2, %$RegisterInitializerBlock ]"},
      {[] { return LLVMRet().ToString(); }, "ret void"},
      {[] {
         LLVMRet op;
         // Here d is the value handed back, so it is printed as an operand. The row above leaves
         // it unset and gets ret void.
         op.d = Reg("%r1", L::I32);
         return op.ToString();
       },
       "ret i32 %r1"},
      {[] {
         LLVMFence op;
         op.scope = L::Agent;
         op.ordering = L::Acq_rel;
         return op.ToString();
       },
       "fence syncscope(\"agent\") acq_rel"},
      {[] {
         LLVMAtomicrmw op;
         op.d = Reg("%old", L::I32);
         op.a = Operand("%p", Type(L::I32, Type::Pointer, 1, L::Global));
         op.b = Reg("%v", L::I32);
         // The pointer goes in a and the new value in b, while d receives the old contents of
         // memory. With no scope set, the syncscope part is left out.
         op.operation = L::AtomicUmax;
         op.ordering = L::Seq_cst;
         return op.ToString();
       },
       "%old = atomicrmw umax i32 addrspace(1)* %p, i32 %v seq_cst"},
  };
  // Rendering happens here, one row at a time, and not while the table is being built.
  for (const Case& c : cases) EXPECT_EQ(c.render(), c.text);
}

TEST(LLVMInstructionTest, ValidityReasons) {
  LLVMAdd add;
  add.a = Reg("%a", L::I32);
  add.b = Reg("%b", L::I32);
  // Valid names the problem as text. Both operands are filled at this point, so the missing result
  // is the only thing left to report.
  EXPECT_EQ(add.Valid(), "missing result");
  add.d = Reg("%d", L::I32);
  EXPECT_EQ(add.Valid(), "");
  // A default operand counts as missing, so assigning one takes the instruction back to being
  // invalid.
  add.b = Operand();
  EXPECT_EQ(add.Valid(), "missing operand b");

  LLVMBr branch;
  EXPECT_EQ(branch.Valid(), "missing target");
  branch.true_target = "%T";
  // The target alone would do for a plain jump; adding a condition makes the second target
  // required.
  branch.condition = Reg("%p", L::I1);
  EXPECT_EQ(branch.Valid(), "missing false target");

  LLVMCall call;
  // The result has a type but no name. A call whose result has no type at all is a void call and
  // needs none, so it is the type that makes the name required.
  call.d = Reg("", L::I32);
  call.name = "@f";
  EXPECT_EQ(call.Valid(), "missing result");

  LLVMPhi phi;
  phi.d = Reg("%r", L::I32);
  // The result is set, which leaves the empty list of nodes as the reason.
  EXPECT_EQ(phi.Valid(), "a phi needs incoming values");

  LLVMAlloca slot;
  // An alloca yields an address, so a named result of type i32 is still refused.
  slot.d = Reg("%s", L::I32);
  EXPECT_EQ(slot.Valid(), "the result of an alloca must be a pointer");

  LLVMFence fence;
  // LLVM allows a fence only with acquire, release, acq_rel or seq_cst; monotonic is a known
  // ordering but too weak here.
  fence.ordering = L::Monotonic;
  EXPECT_EQ(fence.Valid(), "a fence needs an acquire or release ordering");
}

TEST(LLVMInstructionTest, CloneKeepsClassAndFields) {
  LLVMSelect select;
  select.d = Reg("%r", L::I32);
  select.condition = Reg("%p", L::I1);
  select.a = Reg("%a", L::I32);
  select.b = Reg("%b", L::I32);
  // Clone returns a raw pointer that the caller owns, hence the unique_ptr. The copy is used
  // through the base class, so an equal text shows that the derived fields came along and that
  // rendering still goes to the derived class.
  std::unique_ptr<LLVMInstruction> copy(select.Clone(true));
  EXPECT_EQ(copy->opcode, L::Select);
  EXPECT_EQ(copy->ToString(), select.ToString());
  EXPECT_EQ(L::ToString(L::Zext), "zext");
  // Fixes the numeric values of two opcodes, so adding or moving an enumerator ahead of them shows
  // up here.
  EXPECT_EQ(static_cast<int>(L::Zext), 64);
  EXPECT_EQ(static_cast<int>(L::Br), 7);
}

TEST(LLVMStatementTest, Texts) {
  LLVMStatement declaration(LLVMStatement::FunctionDeclaration);
  // Names of functions and variables are given without the @, which the renderer adds; parameter
  // names carry their own %.
  declaration.name = "__ockl_get_local_id";
  declaration.operand.type = Scalar(L::I64);
  // The parameter keeps an empty name, and the declaration prints just its type.
  declaration.parameters.resize(1);
  declaration.parameters[0].type = Scalar(L::I32);

  LLVMStatement void_declaration(LLVMStatement::FunctionDeclaration);
  // The operand's type stands for the return type; left unset, it prints as void.
  void_declaration.name = "llvm.amdgcn.s.barrier";

  LLVMStatement kernel(LLVMStatement::FunctionDefinition);
  kernel.name = "k";
  kernel.visibility = LLVMStatement::Protected;
  kernel.is_kernel = true;
  kernel.function_attributes = L::NoUnwind;
  // Becomes the upper end of the work group size attribute, whose lower end is 1: "1,256".
  kernel.max_threads = 256;
  kernel.parameters.resize(3);
  kernel.parameters[0].name = "%n";
  kernel.parameters[0].type = Scalar(L::I32);
  // Attribute and alignment are set on this scalar as well, yet the text is just i32 %n. They show
  // only where they apply: noalias on the pointer and both on the byref array.
  kernel.parameters[0].attribute = L::NoAlias;
  kernel.parameters[0].alignment = 4;
  kernel.parameters[1].name = "%buffer";
  // An array passed to a kernel does not print by value: it turns into a byref pointer in
  // addrspace(4), with the array type repeated inside byref and the alignment after it.
  kernel.parameters[1].type = Type(L::I8, Type::Array, 16, L::InvalidAddrSpace);
  kernel.parameters[1].attribute = L::NoAlias;
  kernel.parameters[1].alignment = 4;
  kernel.parameters[2].name = "%p";
  kernel.parameters[2].type = Type(L::F32, Type::Pointer, 1, L::Global);
  kernel.parameters[2].attribute = L::NoAlias;

  LLVMStatement function(LLVMStatement::FunctionDefinition);
  function.name = "f";
  function.visibility = LLVMStatement::Hidden;
  function.operand.type = Type(L::InvalidDataType, Type::Structure, 2, L::InvalidAddrSpace);
  // The label stands for the whole structure, so the function's result prints without a list of
  // members. The next statement declares the type under the same name.
  function.operand.type.label = "%struct.i32float";

  LLVMStatement structure(LLVMStatement::TypeDeclaration);
  structure.name = "%struct.i32float";
  structure.operand.type.members = {Scalar(L::I32), Scalar(L::F32)};

  LLVMStatement table(LLVMStatement::VariableDeclaration);
  table.name = "table";
  table.visibility = LLVMStatement::Protected;
  table.address_space = L::Global;
  table.operand.type = Type(L::I32, Type::Array, 3, L::InvalidAddrSpace);
  // Two values for three elements: the rest is filled with zeros, giving 1, -2, 0.
  table.initializer = {1, -2};
  table.alignment = 4;

  // Copying keeps the visibility, address space and alignment of the table, so only the name, type
  // and contents are replaced.
  LLVMStatement pointers = table;
  pointers.name = "pointers";
  pointers.operand.type = Type(L::I64, Type::Array, 2, L::InvalidAddrSpace);
  pointers.initializer = {0, 0};
  // The key is the element that receives the address, so element 0 stays a plain 0. The last
  // argument asks for a generic address, which adds an addrspacecast inside the ptrtoint.
  pointers.symbols[1] = LLVMStatement::Symbol("table", L::Global, true);
  // Has to spell the type of the variable referred to, here the [3 x i32] of table in
  // addrspace(1), because the cast in the text starts from it.
  pointers.symbols[1].pointer_type = "[3 x i32] addrspace(1)*";

  LLVMStatement shared(LLVMStatement::VariableDeclaration);
  shared.name = "smem";
  // An external variable is only declared, so it prints without any initial value; the size of 0
  // is kept as it is.
  shared.linkage = LLVMStatement::External;
  shared.visibility = LLVMStatement::Hidden;
  shared.address_space = L::Local;
  shared.operand.type = Type(L::I8, Type::Array, 0, L::InvalidAddrSpace);
  shared.alignment = 16;

  LLVMStatement tile(LLVMStatement::VariableDeclaration);
  tile.name = "tile";
  tile.linkage = LLVMStatement::Internal;
  tile.visibility = LLVMStatement::Default;
  tile.address_space = L::Local;
  // Nothing is set as contents, but a variable that is not external needs an initial value in
  // LLVM, so undef is written. Its default visibility leaves no word in the text.
  tile.operand.type = Type(L::F32, Type::Array, 64, L::InvalidAddrSpace);

  LLVMStatement constant(LLVMStatement::VariableDeclaration);
  constant.name = "pi";
  constant.linkage = LLVMStatement::Internal;
  constant.address_space = L::Constant;
  constant.constant = true;
  constant.operand.type = Scalar(L::F32);
  // The contents are raw bits even for a float. 40490fdb, the float nearest to pi, is widened to
  // the double 400921FB60000000 for the text.
  constant.initializer = {0x40490fdb};

  struct Case {
    LLVMStatement statement;
    const char* text;
  } cases[] = {
      {LLVMStatement(LLVMStatement::Comment, "add.s32 %r1, %r2, %r3"), "; add.s32 %r1, %r2, %r3"},
      {LLVMStatement(std::string("BB_0_1")), "BB_0_1:"},
      {LLVMStatement(std::string("$RegisterInitializerBlock")), "$RegisterInitializerBlock:"},
      {LLVMStatement(LLVMStatement::NewLine), ""},
      {LLVMStatement(LLVMStatement::BeginFunctionBody), "{"},
      {LLVMStatement(LLVMStatement::EndFunctionBody), "}"},
      {declaration, "declare i64 @__ockl_get_local_id(i32)"},
      {void_declaration, "declare void @llvm.amdgcn.s.barrier()"},
      {kernel,
       "define protected amdgpu_kernel void @k(i32 %n, [16 x i8] addrspace(4)* noalias byref([16 x i8]) align 4 "
       "%buffer, float addrspace(1)* noalias %p) nounwind \"amdgpu-flat-work-group-size\"=\"1,256\""},
      {function, "define hidden %struct.i32float @f()"},
      {structure, "%struct.i32float = type { i32, float }"},
      {table, "@table = protected addrspace(1) global [3 x i32] [i32 1, i32 -2, i32 0], align 4"},
      {pointers,
       "@pointers = protected addrspace(1) global [2 x i64] [i64 0, i64 ptrtoint ([3 x i32]* addrspacecast ([3 x "
       "i32] addrspace(1)* @table to [3 x i32]*) to i64)], align 4"},
      {shared, "@smem = external hidden addrspace(3) global [0 x i8], align 16"},
      {tile, "@tile = internal addrspace(3) global [64 x float] undef"},
      {constant, "@pi = internal addrspace(4) constant float 0x400921FB60000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.statement.ToString(), c.text);
}

TEST(LLVMStatementTest, CopiesOwnTheirInstruction) {
  LLVMRet ret;
  ret.d = Reg("%r1", L::I32);
  // The statement holds an instruction of its own, made from the local ret.
  LLVMStatement original(ret);
  LLVMStatement copy = original;
  ASSERT_NE(copy.instruction, nullptr);
  EXPECT_NE(copy.instruction.get(), original.instruction.get());
  // The cast is valid because the statement was built from an LLVMRet. Renaming through the copy
  // would also rename the original if the two shared one instruction.
  static_cast<LLVMRet&>(*copy.instruction).d.name = "%r2";
  EXPECT_EQ(original.ToString(), "ret i32 %r1");
  EXPECT_EQ(copy.ToString(), "ret i32 %r2");
  // Assigning a statement to itself must not release the instruction before it has been copied.
  copy = copy;
  EXPECT_EQ(copy.ToString(), "ret i32 %r2");
}

TEST(LLVMKernelTest, Assembly) {
  LLVMKernel empty;
  EXPECT_EQ(empty.Assemble(), "");

  LLVMKernel label_only;
  label_only.PushBack(LLVMStatement(std::string("L")));
  // A label starts its line, while instructions are indented by a tab, as the next kernel shows.
  // Each line ends in a newline, the last one too.
  EXPECT_EQ(label_only.Assemble(), "L:\n");

  LLVMKernel kernel;
  kernel.PushBack(LLVMStatement(std::string("B")));
  kernel.PushBack(LLVMStatement(LLVMRet()));
  kernel.PushBack(LLVMStatement(LLVMStatement::EndFunctionBody));
  kernel.PushFront(LLVMStatement(LLVMStatement::BeginFunctionBody));
  // Each push to the front goes ahead of the earlier ones, so the comment pushed last ends up
  // first, above the brace.
  kernel.PushFront(LLVMStatement(LLVMStatement::Comment, "first"));
  EXPECT_EQ(kernel.Assemble(), "; first\n{\nB:\n\tret void\n}\n");

  kernel.PopBack(0);
  EXPECT_EQ(kernel.GetStatements().size(), 5u);
  // Drops the closing brace and the return, leaving the comment, the opening brace and the label.
  // Zero and negative counts remove nothing.
  kernel.PopBack(2);
  ASSERT_EQ(kernel.GetStatements().size(), 3u);
  EXPECT_EQ(kernel.GetStatements().back().ToString(), "B:");
  kernel.PopBack(-1);
  EXPECT_EQ(kernel.GetStatements().size(), 3u);
}

// Settled statements become text between those pushed to the front and
// those appended later, whatever the order of the calls.
TEST(LLVMKernelTest, SettledTextKeepsItsPlace) {
  LLVMKernel kernel;
  kernel.PushBack(LLVMStatement(std::string("A")));
  kernel.PushBack(LLVMStatement(LLVMRet()));
  // Turns the two statements into text and drops their objects, which is why the list is empty
  // afterwards.
  kernel.Settle();
  EXPECT_TRUE(kernel.GetStatements().empty());
  kernel.PushBack(LLVMStatement(std::string("B")));
  kernel.Settle();
  // The second call has nothing left to settle and must not repeat or reorder the text.
  kernel.Settle();
  kernel.PushBackComment("after");
  kernel.PushFront(LLVMStatement(LLVMStatement::BeginFunctionBody));
  kernel.PushFront(LLVMStatement(LLVMStatement::Comment, "first"));
  kernel.PushBack(LLVMStatement(LLVMStatement::EndFunctionBody));
  // Only objects are counted: two pushed to the front and two appended after the last Settle. A
  // and B are already text.
  ASSERT_EQ(kernel.GetStatements().size(), 4u);
  EXPECT_EQ(kernel.GetStatements().back().ToString(), "}");

  const std::string expected = "; first\n{\nA:\n\tret void\nB:\n; after\n}\n";
  EXPECT_EQ(kernel.Assemble(), expected);
  // Popping stops at the objects: settled text stays.
  kernel.PopBack(1);
  // Only the closing brace has gone. Assembling does not use up the contents, so the kernel can go
  // on being changed and assembled again.
  EXPECT_EQ(kernel.Assemble(), "; first\n{\nA:\n\tret void\nB:\n; after\n");
  kernel.PushBack(LLVMStatement(LLVMStatement::EndFunctionBody));

  std::vector<TextBuffer> pieces;
  // The vector already holds a piece, which has to stay ahead of the kernel's text.
  pieces.emplace_back("head\n");
  kernel.TakeAssembly(pieces);
  std::string out;
  for (const TextBuffer& piece : pieces) out += piece.view();
  EXPECT_EQ(out, "head\n" + expected);
  // Taking the assembly moves it out and leaves the kernel empty, so anything still wanted from
  // the kernel has to be read before that.
  EXPECT_EQ(kernel.Assemble(), "");
}

// Statements settled as they are appended come out as Settle writes them,
// in their place among the others, and leave no objects; the last one is
// still known to be a return of a value.
TEST(LLVMKernelTest, SettlingAsAppended) {
  LLVMRet valued;
  valued.d = LLVMInstruction::Operand("%r1", LLVMInstruction::Type(LLVMInstruction::I32,
                                                                     LLVMInstruction::Type::Element, 1,
                                                                     LLVMInstruction::InvalidAddrSpace));
  LLVMKernel kernel;
  kernel.PushBack(LLVMStatement(std::string("A")));
  EXPECT_FALSE(kernel.EndsWithValueReturn());
  // Switching the mode on also settles what was appended before, so the label A is text by the
  // next line.
  kernel.SettleAsAppended(true);
  EXPECT_TRUE(kernel.SettlesAsAppended());
  EXPECT_TRUE(kernel.GetStatements().empty());
  kernel.PushBackComment("add");
  kernel.PushBack(LLVMRet());
  EXPECT_FALSE(kernel.EndsWithValueReturn());
  // A return with a value is pushed as a unique_ptr, as a statement and, further down, as a plain
  // instruction; each form has to be noticed.
  kernel.PushBack(std::make_unique<LLVMRet>(valued));
  EXPECT_TRUE(kernel.EndsWithValueReturn());
  kernel.PushBack(LLVMStatement(valued));
  EXPECT_TRUE(kernel.EndsWithValueReturn());
  kernel.PushBack(LLVMStatement(std::string("B")));
  // The answer concerns the last statement only, so a label after the return clears it.
  EXPECT_FALSE(kernel.EndsWithValueReturn());
  EXPECT_TRUE(kernel.GetStatements().empty());
  kernel.SettleAsAppended(false);
  kernel.PushBack(valued);
  EXPECT_TRUE(kernel.EndsWithValueReturn());
  // With the mode off again, new statements stay objects; the earlier ones remain text.
  ASSERT_EQ(kernel.GetStatements().size(), 1u);
  kernel.PushFront(LLVMStatement(LLVMStatement::BeginFunctionBody));
  EXPECT_EQ(kernel.Assemble(), "{\nA:\n; add\n\tret void\n\tret i32 %r1\n\tret i32 %r1\nB:\n\tret i32 %r1\n");
}

// A kernel far bigger than one piece of settled text comes out whole.
TEST(LLVMKernelTest, LargeSettledText) {
  LLVMKernel kernel;
  std::string expected;
  for (int k = 0; k < 60000; ++k) {
    // The padding runs from 0 to 49 characters, so the lines differ in length and do not meet the
    // end of a piece at the same offset each time.
    const std::string comment = "line " + std::to_string(k) + std::string(k % 50, 'x');
    kernel.PushBackComment(comment);
    expected += "; " + comment + "\n";
    // Mixes large batches with one of a single line, at k = 0, so that settling also has to go on
    // in a piece already begun.
    if (k % 1000 == 0) kernel.Settle();
  }
  kernel.Settle();
  EXPECT_EQ(kernel.Assemble(), expected);
  std::vector<TextBuffer> pieces;
  kernel.TakeAssembly(pieces);
  // Makes sure the text really was split, as otherwise the joining below would prove little.
  EXPECT_GT(pieces.size(), 2u);
  std::string out;
  for (const TextBuffer& piece : pieces) out += piece.view();
  EXPECT_EQ(out, expected);
}

// Gives a ready piece on every `every`th call.
class EveryNthPiece : public LLVMKernel::PieceSource {
 public:
  // With 1 each call gives a piece, with 7 most calls refuse, and a number above the count of
  // calls never gives one.
  explicit EveryNthPiece(int every) : every_(every) {}
  // Returning false leaves the piece untouched and tells the kernel to go on with its own memory.
  bool Take(TextBuffer& piece) override {
    ++calls;
    if (calls % every_ != 0) return false;
    // Reserves room for a full piece and 4096 bytes more, and asks for the first kSettledPiece
    // bytes to be backed beforehand.
    piece.Populate(LLVMKernel::kSettledPiece + 4096, LLVMKernel::kSettledPiece);
    ++given;
    return true;
  }
  int calls = 0;
  int given = 0;

 private:
  int every_;
};

// Settled text goes on in the pieces a source gives as soon as it gives
// them, and in pieces of the kernel's own while it gives none; the text is
// the same whatever the source does, and nothing is asked of it once it is
// unset.
TEST(LLVMKernelTest, SettledTextInPiecesFromASource) {
  std::string expected;
  for (int k = 0; k < 200000; ++k) expected += "; line " + std::to_string(k) + std::string(k % 61, 'p') + "\n";
  for (int every : {1, 7, 1000000}) {
    // Declared before the kernel and so destroyed after it, which keeps the pointer held by the
    // kernel valid.
    EveryNthPiece source(every);
    LLVMKernel kernel;
    kernel.SettleAsAppended(true);
    kernel.PushBackComment(std::string("line 0"));
    kernel.SetPieceSource(&source);
    std::size_t at = expected.find('\n') + 1;
    for (int k = 1; k < 200000; ++k) {
      // From here on the kernel has to manage alone, with a quarter of the lines still to come.
      if (k == 150000) kernel.SetPieceSource(nullptr);
      const std::size_t end = expected.find('\n', at);
      kernel.PushBackComment(expected.substr(at + 2, end - at - 2));
      at = end + 1;
    }
    // Taken after the source was unset, so that a later call would show up as a difference.
    const int calls = source.calls;
    kernel.PushBackComment(std::string("after"));
    EXPECT_EQ(source.calls, calls) << every;
    if (every == 1) {
      // One piece cannot hold the 150000 lines written while the source was set, so a source that
      // always gives must have been used more than once.
      EXPECT_GE(source.given, 2);
    } else if (every == 1000000) {
      EXPECT_EQ(source.given, 0);
    }
    kernel.SettleAsAppended(false);
    std::vector<TextBuffer> pieces;
    kernel.TakeAssembly(pieces);
    std::string out;
    for (const TextBuffer& piece : pieces) out += piece.view();
    // Compares inside EXPECT_TRUE so that a failure prints the case number and not several
    // megabytes of text.
    EXPECT_TRUE(out == expected + "; after\n") << every;
  }
}

// A line longer than a whole piece of settled text, settled as appended
// between short ones, comes out whole and in its place.
TEST(LLVMKernelTest, LineLongerThanAPiece) {
  LLVMKernel kernel;
  kernel.SettleAsAppended(true);
  std::string expected;
  for (int k = 0; k < 3000; ++k) {
    // The long line comes halfway, so there is a partly filled piece before it and more short
    // lines have to follow it in order.
    const std::string comment = k == 1500 ? std::string(300000, 'y') : "line " + std::to_string(k);
    kernel.PushBackComment(comment);
    expected += "; " + comment + "\n";
  }
  kernel.SettleAsAppended(false);
  // Read before TakeAssembly, which empties the kernel; the two ways out have to agree.
  EXPECT_EQ(kernel.Assemble(), expected);
  std::vector<TextBuffer> pieces;
  kernel.TakeAssembly(pieces);
  std::string out;
  for (const TextBuffer& piece : pieces) out += piece.view();
  EXPECT_EQ(out, expected);
}

// The writer appends after the text it was given, growing the string or
// buffer as it goes, writes numbers as the renderers need them, and leaves
// it holding exactly what was written.
template <typename Sink>
void WriteSample(Sink& sink) {
  // The writer is gone when this function returns, and the callers look at the sink only after
  // that.
  IRWriter out(sink);
  out += ' ';
  out += "literal";
  out += std::string_view("|view|");
  out.PutDecimal(-1234567890123LL);
  out += ' ';
  // The second argument is a least number of digits: ABC is padded to 0ABC. It does not cut longer
  // numbers, so the next one keeps all sixteen digits, and a zero still prints one.
  out.PutHex(0xABCULL, 4);
  out += ' ';
  out.PutHex(0x123456789ABCDEF0ULL, 2);
  out += ' ';
  out.PutHex(0, 1);
  // Sizes serve as marks: the text since a mark can be read and then cut off again, so "dropped"
  // is missing from the expected result.
  const std::size_t mark = out.size();
  out += "dropped";
  EXPECT_EQ(out.Since(mark), "dropped");
  out.Truncate(mark);
  // Far more than the short start needs, so the writer has to grow its sink several characters at
  // a time or more while keeping what is there.
  for (int k = 0; k < 10000; ++k) out += 'z';
}

TEST(IRWriterTest, AppendsAndGrows) {
  const std::string expected = "head literal|view|-1234567890123 0ABC 123456789ABCDEF0 0" + std::string(10000, 'z');
  std::string text = "head";
  WriteSample(text);
  EXPECT_EQ(text, expected);
  TextBuffer buffer(std::string_view("head"));
  // The same template runs on both kinds of sink, so the string and the buffer are held to one
  // expected text.
  WriteSample(buffer);
  EXPECT_EQ(buffer.view(), expected);
}

// A buffer keeps its text through growth from a small block to a mapping of
// its own and on through the mapping's growth, and through moves; lines
// written by a writer land exactly at its end.
TEST(TextBufferTest, KeepsTextWhileGrowing) {
  TextBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(buffer.view(), "");
  {
    // Writing nothing to a buffer that has no memory yet.
    IRWriter out(buffer);
    out += std::string_view();
    out += "";
  }
  EXPECT_EQ(buffer.view(), "");
  std::string expected;
  // Runs of lines of about 1.5 MB, by turns from one writer (the first
  // crosses the size at which the buffer moves to a mapping) and appended.
  for (int run = 0; run < 8; ++run) {
    // An optional lets the writer exist for the even runs only and end at a chosen point.
    std::optional<IRWriter> out;
    if (run % 2 == 0) out.emplace(buffer);
    for (int k = run * 50000; k < (run + 1) * 50000; ++k) {
      const std::string line = "line " + std::to_string(k) + std::string(k % 37, 'x') + "\n";
      if (out) {
        *out += line;
      } else {
        buffer.Append(line);
      }
      expected += line;
    }
    // Ends the writer before the buffer is moved or appended to directly, since both would change
    // the buffer behind the writer's back.
    out.reset();
    // Run 1 has just appended directly and run 6 has just used a writer, so a move is tried after
    // each way of writing. The buffer moved from must be empty and fit to be assigned again.
    if (run == 1 || run == 6) {
      TextBuffer moved(std::move(buffer));
      EXPECT_TRUE(buffer.empty());
      buffer = std::move(moved);
    }
  }
  // Guards the test itself: the text has to pass 8 MiB for the growth of the mapping to be
  // exercised.
  ASSERT_GT(buffer.size(), std::size_t{8} << 20);
  EXPECT_GE(buffer.capacity(), buffer.size());
  EXPECT_TRUE(buffer.view() == expected);
  // One byte more than the present capacity, so the request cannot be met by the room already
  // there.
  buffer.Reserve(buffer.capacity() + 1);
  EXPECT_TRUE(buffer.view() == expected);
  // Backing the room by the system leaves the text as it is.
  buffer.Populate(buffer.size() + (std::size_t{6} << 20), buffer.size() + (std::size_t{5} << 20));
  EXPECT_GE(buffer.capacity(), buffer.size() + (std::size_t{6} << 20));
  EXPECT_TRUE(buffer.view() == expected);
  TextBuffer small;
  small.Append("kept");
  // The same call on a buffer holding four bytes, where the room asked for is far larger than the
  // text to be kept.
  small.Populate(100000, 50000);
  EXPECT_EQ(small.view(), "kept");
  EXPECT_GE(small.capacity(), 100000u);
  buffer.Clear();
  EXPECT_TRUE(buffer.empty());
  // Clearing gives the memory back and does not merely reset the length, yet the buffer can be
  // used again straight away.
  EXPECT_EQ(buffer.capacity(), 0u);
  buffer.Append("again");
  EXPECT_EQ(buffer.view(), "again");
}

}  // namespace
}  // namespace translator
