// Unit tests of the PTX-to-LLVM translator: the type and qualifier maps, the
// conversion and bit-cast emitters, special registers, the dispatcher, the
// device library catalogue, the instruction families (one PTX line each,
// parsed for real) and whole-kernel translation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <llvm/AsmParser/Parser.h>
#include <llvm/Bitcode/BitcodeWriter.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/Function.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/Verifier.h>
#include <llvm/Support/SourceMgr.h>
#include <llvm/Support/raw_ostream.h>

#include "qxptxas/src/codegen/passes/dce_pass.h"
#include "qxptxas/src/codegen/passes/pass.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {
namespace {

using L = LLVMInstruction;
using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using DataflowGraph = transforms::DataflowGraph;

// Opens the translator's protected services to the tests and keeps the
// kernel under construction.
class TestTranslator : public PTXToLLVMTranslator {
 public:
  // Arguments are reordered here: the base takes mode, architecture, module, while the tests put
  // the module first so that the other two can be left at their defaults.
  TestTranslator(const parser::Module& module, WaveMode mode = Wave64, const std::string& arch = "gfx906")
      : PTXToLLVMTranslator(mode, arch, module) {}

  using PTXToLLVMTranslator::Add;
  using PTXToLLVMTranslator::AddDeviceLibrarys;
  using PTXToLLVMTranslator::AddFuncDeclaration;
  using PTXToLLVMTranslator::AddFunctionDecl;
  using PTXToLLVMTranslator::AddLLVMIntrinsics;
  using PTXToLLVMTranslator::AddUtilityFunctions;
  using PTXToLLVMTranslator::Bitcast;
  using PTXToLLVMTranslator::BitCastBf16;
  using PTXToLLVMTranslator::Convert;
  using PTXToLLVMTranslator::DoubleDataWidth;
  using PTXToLLVMTranslator::FloatToHalf;
  using PTXToLLVMTranslator::FlushToZero;
  using PTXToLLVMTranslator::GetFunctionDecl;
  using PTXToLLVMTranslator::GetInstrLocation;
  using PTXToLLVMTranslator::GetTempRegister;
  using PTXToLLVMTranslator::LoadSpecialRegister;
  using PTXToLLVMTranslator::Saturate;
  using PTXToLLVMTranslator::Translate;
  using PTXToLLVMTranslator::TranslateRet;

  // Starts an empty kernel, so that one translator can serve several cases of a table. The base
  // writes through llvm_kernel_, which is why it has to point at a live kernel before a test calls
  // an emitter. What GetDeclFunctions returns is not cleared here, so declarations recorded by an
  // earlier case stay.
  void Begin(const parser::PTXKernel* kernel) {
    owned_ = std::make_unique<LLVMKernel>(kernel);
    llvm_kernel_ = owned_.get();
    // The expected texts name temporaries by number, so the count has to restart or the second
    // case of a table would not begin at %rt0.
    temp_register_count_ = 0;
    local_variables_.clear();
    parameter_statements_.clear();
    // Both calls fill the catalogue that Declared and Catalogue read. The device library file is
    // not read here; a test that wants its functions calls AddUtilityFunctions itself, after
    // Begin.
    AddLLVMIntrinsics();
    AddDeviceLibrarys();
  }

  // The statements added since Begin.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const LLVMStatement& statement : owned_->GetStatements()) texts.push_back(statement.ToString());
    return texts;
  }
  std::string Joined() const {
    std::string text;
    for (const std::string& line : Texts()) text += line + "\n";
    return text;
  }
  // The instruction keywords of the instruction statements, blank-separated.
  std::string Opcodes() const {
    // Comments and other statements that are not instructions are passed over, so an empty string
    // means that no instruction was added, even when Texts holds the comment the dispatcher writes
    // first. A function call and inline assembly both show up as "call".
    std::string names;
    for (const LLVMStatement& statement : owned_->GetStatements()) {
      if (statement.type != LLVMStatement::Instruction) continue;
      if (!names.empty()) names += " ";
      names += L::ToString(statement.instruction->opcode);
    }
    return names;
  }
  const LLVMStatementMap& Catalogue() const { return pre_decl_functions_; }
  // The declaration a call to `name` would use, from the built-in ones or
  // the device library; empty when there is none.
  std::string Declared(const std::string& name) const {
    const LLVMStatement* declaration = GetFunctionDecl(name);
    return declaration == nullptr ? "" : declaration->ToString();
  }

 private:
  // Owns the kernel that the base reaches through the plain pointer llvm_kernel_. Begin replaces
  // it, so statements of the previous case are gone by then.
  std::unique_ptr<LLVMKernel> owned_;
};

L::Type Scalar(L::DataType type) { return L::Type(type, L::Type::Element, 1, L::InvalidAddrSpace); }
L::Operand Reg(const std::string& name, L::DataType type) { return L::Operand(name, Scalar(type)); }

// Returns the message of a util::Exception, or an empty string when the action finishes; another
// kind of exception passes through and fails the test. Callers mostly test the message with
// rfind(prefix, 0) == 0, which looks at position 0 alone and so means "starts with". That leaves
// the assert text that follows, with its file and line, out of the comparison.
std::string Failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const util::Exception& e) {
    return e.what();
  }
  return "";
}

const char* kHeader = ".version 7.0\n.target sm_60\n.address_size 64\n";

// A module with one kernel whose body is `body`, and a translator on it.
class TranslatorTest : public ::testing::Test {
 protected:
  // Wraps the body in a kernel k with one 64-bit parameter p and a fixed set of registers. A count
  // of 8 declares numbers 0 to 7, so a body may use %r0 to %r7 but only %p0 to %p5, %rs0 to %rs5
  // and %fd0 to %fd5. A ret is appended, hence an empty body still parses. Module, kernel and
  // translator are all replaced, so pointers and references from an earlier Load must not be used
  // afterwards.
  void Load(const std::string& body, const std::string& before = "") {
    module_ = std::make_unique<parser::Module>(Wave64);
    module_->LoadText(std::string(kHeader) + before + ".visible .entry k(.param .u64 p)\n{\n" +
                      "\t.reg .pred %p<6>;\n\t.reg .b16 %rs<6>;\n\t.reg .b32 %r<8>;\n\t.reg .f32 %f<8>;\n"
                      "\t.reg .f64 %fd<6>;\n\t.reg .b64 %rd<8>;\n" +
                      body + "\n\tret;\n}\n");
    // Points into module_, which keeps ownership; it is valid until the next Load.
    kernel_ = module_->GetKernels().front().get();
    translator_ = std::make_unique<TestTranslator>(*module_);
    translator_->Begin(kernel_);
  }
  // The first instruction of the body.
  const parser::PTXInstruction& First() {
    // The .reg lines are statements of the body too, with another directive, so they have to be
    // skipped. The reference returned points into the parsed kernel: tests that alter an
    // instruction copy it first.
    for (const parser::PTXStatement* statement : kernel_->GetBody()) {
      if (statement->directive == parser::PTXStatement::Instruction) return statement->instruction;
    }
    throw std::runtime_error("no instruction");
  }
  // Sends one instruction through the full dispatcher, with a block that belongs to an empty
  // graph. The instruction is therefore translated as parsed, without dead code removal or
  // conversion to SSA form; the whole-kernel tests below cover those.
  void Dispatch(const parser::PTXInstruction& instruction) {
    DataflowGraph graph;
    DataflowGraph::Block block(graph, DataflowGraph::Block::Body);
    translator_->Translate(instruction, block);
  }

  std::unique_ptr<parser::Module> module_;
  parser::PTXKernel* kernel_ = nullptr;
  std::unique_ptr<TestTranslator> translator_;
};

// ---- maps ----

TEST_F(TranslatorTest, DataTypes) {
  // The maps do not depend on the kernel, but translator_ is null until Load has run, so even
  // these tests load an empty body.
  Load("");
  struct Case {
    P::DataType type;
    const char* text;
  } cases[] = {
      {P::s8, "i8"},       {P::u16, "i16"},   {P::b32, "i32"},   {P::s64, "i64"},   {P::f16, "half"},
      {P::f16x2, "<2 x half>"}, {P::f32, "float"}, {P::tf32, "float"}, {P::f64, "double"},
      {P::bf16, "bfloat"}, {P::bf16x2, "<2 x bfloat>"}, {P::pred, "i1"},
  };
  for (const Case& c : cases) EXPECT_EQ(translator_->Translate(c.type).ToString(), c.text) << c.text;
  // These types have no LLVM counterpart in the map. The first check fixes the start of the
  // message, the second that it came from an assert in the translator's own directory, without
  // tying the test to a line.
  for (P::DataType type : {P::s4, P::u2, P::b1}) {
    const std::string message = Failure([&] { translator_->Translate(type); });
    EXPECT_EQ(message.rfind("ptx data type " + P::ToString(type) + " is not supported\n", 0), 0u) << message;
    EXPECT_NE(message.find("internal error, assert 'false' failed at src/codegen/target/llvmir/"), std::string::npos);
  }
}

// For floats the operator picks an ordered or an unordered comparison: Eq gives Oeq, which is
// false when an operand is NaN, while Equ gives Ueq, which is then true. For integers the
// signedness flag decides and not the spelling: Lo on signed operands becomes Slt, and Lt on
// unsigned ones becomes Ult.
TEST_F(TranslatorTest, Comparisons) {
  Load("");
  struct Case {
    I::CmpOperation cmp;
    bool is_int;
    bool is_signed;
    L::Comparison expected;
  } cases[] = {
      {I::Eq, false, false, L::Oeq}, {I::Ne, false, false, L::One}, {I::Lo, false, false, L::Olt},
      {I::Hs, false, false, L::Oge}, {I::Equ, false, false, L::Ueq}, {I::Gtu, false, false, L::Ugt},
      {I::Num, false, false, L::Ord}, {I::Nan, false, false, L::Uno}, {I::Lt, true, true, L::Slt},
      {I::Lo, true, true, L::Slt},   {I::Lo, true, false, L::Ult},   {I::Lt, true, false, L::Ult},
      {I::Hi, true, false, L::Ugt},  {I::Ge, true, true, L::Sge},    {I::Eq, true, false, L::Eq},
  };
  for (const Case& c : cases) EXPECT_EQ(translator_->Translate(c.cmp, c.is_int, c.is_signed), c.expected);
  EXPECT_EQ(Failure([&] { translator_->Translate(I::Equ, true, true); })
                .rfind("invalid comparison equ for integer operand\n", 0),
            0u);
  // The invalid operation prints as an empty string, which leaves the two blanks in the expected
  // message.
  EXPECT_EQ(Failure([&] { translator_->Translate(I::CmpOpInvalid, false, false); })
                .rfind("invalid comparison  for floating point operand\n", 0),
            0u);
}

TEST_F(TranslatorTest, QualifierMaps) {
  Load("");
  // The two sides use "local" for different memories: PTX shared memory is Local in LLVM terms,
  // and PTX local memory is Private. Swapping these two rows would still compile and would send
  // accesses to the wrong address space.
  EXPECT_EQ(translator_->Translate(P::Shared), L::Local);
  EXPECT_EQ(translator_->Translate(P::Local), L::Private);
  EXPECT_EQ(translator_->Translate(P::Const), L::Constant);
  EXPECT_EQ(translator_->Translate(I::CtaScope), L::Workgroup);
  EXPECT_EQ(translator_->Translate(I::GlobalLevel), L::Agent);
  EXPECT_EQ(translator_->Translate(I::Relaxed), L::Monotonic);
  // An atomic operation needs the data type as well, since LLVM has separate operations for it:
  // add on f32 becomes AtomicFadd, min on u64 becomes AtomicUmin and max on s32 the signed
  // AtomicMax.
  EXPECT_EQ(translator_->Translate(I::AtomicAdd, P::f32), L::AtomicFadd);
  EXPECT_EQ(translator_->Translate(I::AtomicMin, P::f32), L::AtomicUmin);
  EXPECT_EQ(translator_->Translate(I::AtomicMin, P::u64), L::AtomicUmin);
  EXPECT_EQ(translator_->Translate(I::AtomicMax, P::s32), L::AtomicMax);
  EXPECT_EQ(translator_->Translate(I::AtomicExch, P::b32), L::AtomicXchg);
  // Two kinds of refusal are kept apart by their wording: cas, inc and dec are real operations
  // that this map cannot express, whereas the "invalid" messages are for values that do not belong
  // in the map at all.
  struct Refusal {
    std::function<void()> action;
    const char* message;
  } refusals[] = {
      {[&] { translator_->Translate(P::Param); }, "invalid space\n"},
      {[&] { translator_->Translate(P::Texture); }, "invalid space\n"},
      {[&] { translator_->Translate(I::ScopeInvalid); }, "invalid scope\n"},
      {[&] { translator_->Translate(I::LevelInvalid); }, "invalid level\n"},
      {[&] { translator_->Translate(I::SemQualifierInvalid); }, "invalid sem qualifier\n"},
      {[&] { translator_->Translate(I::AtomicCas, P::u32); }, "can't translate atomic cas\n"},
      {[&] { translator_->Translate(I::AtomicInc, P::u32); }, "can't translate atomic inc\n"},
      {[&] { translator_->Translate(I::AtomicDec, P::u32); }, "can't translate atomic dec\n"},
      {[&] { translator_->Translate(I::AtomicInvalid, P::u32); }, "invalid atomic operation\n"},
  };
  for (const Refusal& r : refusals) EXPECT_EQ(Failure(r.action).rfind(r.message, 0), 0u) << r.message;
}

// The type is passed by reference and changed in place. Doubling goes I8, I16, I32, I64, I128 for
// integers and F16, F32, F64 for floats; the last of each chain and I1 are refused. For refused
// rows only the message is compared, so their second column has no effect.
TEST_F(TranslatorTest, DoubleDataWidth) {
  Load("");
  struct Case {
    L::DataType before;
    L::DataType after;
    const char* failure;
  } cases[] = {
      {L::I8, L::I16, ""},  {L::I16, L::I32, ""}, {L::I32, L::I64, ""}, {L::I64, L::I128, ""},
      {L::F16, L::F32, ""}, {L::F32, L::F64, ""}, {L::I1, L::I1, "Cannot double i1\n"},
      {L::I128, L::I128, "Cannot double i128\n"}, {L::F64, L::F64, "Cannot double fp64\n"},
      {L::BF16, L::BF16, "Cannot double invalid data type\n"},
  };
  for (const Case& c : cases) {
    L::DataType type = c.before;
    const std::string message = Failure([&] { translator_->DoubleDataWidth(type); });
    if (c.failure[0] == '\0') {
      EXPECT_EQ(message, "");
      EXPECT_EQ(type, c.after);
    } else {
      EXPECT_EQ(message.rfind(c.failure, 0), 0u) << message;
    }
  }
}

// The largest finite half is 65504, or 0x7BFF. The next step would be 65536, so 65520 lies exactly
// between them and becomes infinity, 0x7C00. At the small end 2^-14 is the least normal half,
// 0x0400; 2^-15 would need a subnormal half and becomes zero instead, with its sign kept as 0x8000
// for the negative one.
TEST(FloatToHalfTest, Patterns) {
  struct Case {
    float value;
    uint16_t half;
  } cases[] = {
      {1.0f, 0x3C00},
      {65504.0f, 0x7BFF},
      {65520.0f, 0x7C00},
      {-0.0f, 0x8000},
      {std::ldexp(1.0f, -14), 0x0400},
      {std::ldexp(1.0f, -15), 0x0000},
      {-std::ldexp(1.0f, -15), 0x8000},
      // 1 + 2^-11 lies half way between two halves and rounds away from zero.
      {1.0f + std::ldexp(1.0f, -11), 0x3C01},
      {1e10f, 0x7C00},
      {-INFINITY, 0xFC00},
  };
  for (const Case& c : cases) EXPECT_EQ(TestTranslator::FloatToHalf(c.value), c.half) << c.value;
  const uint16_t nan = TestTranslator::FloatToHalf(std::nanf(""));
  // A half is a NaN when its five exponent bits are all set and its fraction is not zero. The
  // payload is left open, so the two conditions are tested apart instead of one fixed pattern.
  EXPECT_EQ(nan & 0x7C00, 0x7C00);
  EXPECT_NE(nan & 0x03FF, 0);
  // A NaN whose payload lies only in the dropped bits stays a NaN.
  uint32_t bits = 0x7F800001;
  float low_nan = 0;
  std::memcpy(&low_nan, &bits, sizeof(bits));
  // The float keeps 23 fraction bits and the half 10, so the lowest 13 are dropped. Only bit 0 is
  // set here; a plain shift would leave the fraction at zero and turn the NaN into 0x7C00, which
  // is infinity.
  EXPECT_NE(TestTranslator::FloatToHalf(low_nan) & 0x03FF, 0);
}

// ---- conversions and bit casts ----

TEST_F(TranslatorTest, ConvertChoosesTheInstruction) {
  // The source type decides how an integer is widened: s8 to u64 uses sext although the target is
  // unsigned, and u8 to s64 uses zext. Untyped bits count as unsigned next to a float of another
  // width, so b32 to f32 is uitofp, while b16 and f16 have the same width and are only
  // reinterpreted. Narrowing f32 to bf16 shifts right and truncates, which keeps the upper 16 bits
  // of the float.
  Load("");
  struct Case {
    P::DataType d;
    P::DataType a;
    const char* opcodes;
  } cases[] = {
      {P::s32, P::s32, "bitcast"},
      {P::s16, P::u16, "bitcast"},
      {P::u64, P::s8, "sext"},
      {P::s64, P::u8, "zext"},
      {P::u32, P::s8, "sext"},
      {P::pred, P::s64, "trunc"},
      {P::s32, P::pred, "zext"},
      {P::f16, P::u16, "uitofp call"},
      {P::f16, P::b16, "bitcast call"},
      {P::b16, P::f16, "bitcast"},
      {P::b32, P::f16, "fptoui"},
      {P::f32, P::b32, "uitofp call"},
      {P::b32, P::f32, "fptoui"},
      {P::f32, P::pred, "uitofp"},
      {P::pred, P::f32, "fptoui"},
      {P::f32, P::f32, "bitcast call"},
      {P::f16, P::f16, "bitcast"},
      {P::f16x2, P::u32, "bitcast call"},
      {P::b32, P::f16x2, "bitcast"},
      {P::f64, P::f16, "fpext call"},
      {P::f32, P::f64, "fptrunc call"},
      {P::s32, P::f64, "fptosi"},
      {P::f32, P::s64, "sitofp call"},
      {P::bf16, P::f32, "bitcast lshr bitcast trunc bitcast call"},
  };
  for (const Case& c : cases) {
    translator_->Begin(kernel_);
    const L::Operand d = Reg("%d", translator_->Translate(c.d).type);
    L::Operand dv("%d", translator_->Translate(c.d));
    L::Operand av("%a", translator_->Translate(c.a));
    // The last two arguments are a second source and its type. An empty operand with an invalid
    // type makes this a conversion of one source.
    translator_->Convert(dv, c.d, av, c.a, L::Operand(), P::DataTypeInvalid);
    EXPECT_EQ(translator_->Opcodes(), c.opcodes) << P::ToString(c.a) << " to " << P::ToString(c.d);
  }
  struct Refusal {
    P::DataType d;
    P::DataType a;
    const char* message;
  } refusals[] = {
      {P::u32, P::f16x2, "conversion of operands from f16x2 to u32 is not supported\n"},
      {P::f32, P::bf16, "conversion of operands from bf16 to f32 is not supported\n"},
      {P::u8, P::b1, "conversion of operands from Invalid to u8 is not supported\n"},
      {P::tf32, P::f32, "conversion of operands from f32 to tf32 is not supported\n"},
      {P::f16x2, P::f32, "conversion of operand a is illegal\n"},
  };
  // The operands are a plain i32 and a plain float in all rows, whatever PTX types are named. The
  // first four rows are refused for the pair of PTX types. The last is refused for the shape of
  // the operand: f32 to f16x2 needs a source of two lanes, and the next test passes the same pair
  // with <2 x float> and succeeds.
  for (const Refusal& r : refusals) {
    translator_->Begin(kernel_);
    L::Operand dv("%d", L::Type(L::I32, L::Type::Element, 1, L::InvalidAddrSpace));
    L::Operand av("%a", Scalar(L::F32));
    const std::string message =
        Failure([&] { translator_->Convert(dv, r.d, av, r.a, L::Operand(), P::DataTypeInvalid); });
    EXPECT_EQ(message.rfind(r.message, 0), 0u) << message;
  }
}

TEST_F(TranslatorTest, ConvertNarrowsTwoSingleLanesToHalves) {
  Load("");
  L::Operand d("%d", translator_->Translate(P::f16x2));
  L::Operand a("%a", L::Type(L::F32, L::Type::Vector, 2, L::InvalidAddrSpace));
  translator_->Convert(d, P::f16x2, a, P::f32, L::Operand(), P::DataTypeInvalid);
  EXPECT_EQ(translator_->Opcodes(), "fptrunc call");
  EXPECT_EQ(translator_->Texts()[0], "%d = fptrunc <2 x float> %a to <2 x half>");
}

// With equal widths a single bitcast is enough. Otherwise the value takes three steps: reinterpret
// it as an integer of its own width, widen or truncate that integer, then reinterpret the result
// as the target type. A bfloat going to i32 becomes i16, then i32 by zext, then i32 again by a
// bitcast that changes nothing but keeps the sequence uniform. The flag chooses sext over zext,
// and vectors follow the same steps lane by lane.
TEST_F(TranslatorTest, BitcastAcrossWidths) {
  Load("");
  struct Case {
    L::Type d;
    L::Type a;
    bool is_signed;
    std::vector<std::string> texts;
  } cases[] = {
      {Scalar(L::I32), Scalar(L::F32), false, {"%d = bitcast float %a to i32"}},
      {Scalar(L::I64), Scalar(L::I64), false, {"%d = bitcast i64 %a to i64"}},
      {Scalar(L::I32), Scalar(L::I64), false,
       {"%rt0 = bitcast i64 %a to i64", "%rt1 = trunc i64 %rt0 to i32", "%d = bitcast i32 %rt1 to i32"}},
      {Scalar(L::I32), Scalar(L::I16), true,
       {"%rt0 = bitcast i16 %a to i16", "%rt1 = sext i16 %rt0 to i32", "%d = bitcast i32 %rt1 to i32"}},
      {Scalar(L::I32), Scalar(L::BF16), false,
       {"%rt0 = bitcast bfloat %a to i16", "%rt1 = zext i16 %rt0 to i32", "%d = bitcast i32 %rt1 to i32"}},
      {L::Type(L::I32, L::Type::Vector, 2, L::InvalidAddrSpace), L::Type(L::F16, L::Type::Vector, 2, L::InvalidAddrSpace),
       false,
       {"%rt0 = bitcast <2 x half> %a to <2 x i16>", "%rt1 = zext <2 x i16> %rt0 to <2 x i32>",
        "%d = bitcast <2 x i32> %rt1 to <2 x i32>"}},
  };
  for (const Case& c : cases) {
    translator_->Begin(kernel_);
    translator_->Bitcast(L::Operand("%d", c.d), L::Operand("%a", c.a), c.is_signed);
    EXPECT_EQ(translator_->Texts(), c.texts);
  }
}

TEST_F(TranslatorTest, Bf16Conversions) {
  Load("");
  // A bfloat is the upper half of a float, so the value is widened with zeros and shifted left by
  // 16: 1.0 is 0x3F80 and becomes 0x3F800000. The result name %rt0 is taken before the nested cast
  // asks for %rt1 and %rt2, which is why the numbers do not appear in order.
  translator_->BitCastBf16(Reg("%d", L::F32), Reg("%a", L::BF16));
  EXPECT_EQ(translator_->Texts(), (std::vector<std::string>{
                                      "%rt1 = bitcast bfloat %a to i16",
                                      "%rt2 = zext i16 %rt1 to i32",
                                      "%rt0 = bitcast i32 %rt2 to i32",
                                      "%rt3 = shl i32 %rt0, 16",
                                      "%d = bitcast i32 %rt3 to float",
                                  }));
  translator_->Begin(kernel_);
  // Vectors are taken apart and rebuilt: two extracts, the five scalar steps for each lane, then
  // two inserts. Lane 0 is finished before lane 1 starts.
  translator_->BitCastBf16(L::Operand("%d", L::Type(L::BF16, L::Type::Vector, 2, L::InvalidAddrSpace)),
                           L::Operand("%a", L::Type(L::F32, L::Type::Vector, 2, L::InvalidAddrSpace)));
  EXPECT_EQ(translator_->Opcodes(),
            "extractelement extractelement bitcast lshr bitcast trunc bitcast bitcast lshr bitcast trunc bitcast "
            "insertelement insertelement");
  EXPECT_EQ(translator_->Texts().back(), "%d = insertelement <2 x bfloat> %rt12, bfloat %rt7, i32 1");

  translator_->Begin(kernel_);
  // One side must be bfloat and the other float, with the same number of lanes. The final check
  // shows that a refused pair leaves the kernel untouched, as the types are examined before
  // anything is added.
  EXPECT_EQ(Failure([&] { translator_->BitCastBf16(Reg("%d", L::F16), Reg("%a", L::BF16)); })
                .rfind("unsupport bitcast from bfloat with vector 1 to half with vector 1\n", 0),
            0u);
  EXPECT_EQ(Failure([&] {
              translator_->BitCastBf16(L::Operand("%d", L::Type(L::BF16, L::Type::Vector, 2, L::InvalidAddrSpace)),
                                       Reg("%a", L::F32));
            }).rfind("unsupport bitcast from float with vector 1 to bfloat with vector 2\n", 0),
            0u);
  EXPECT_EQ(translator_->Opcodes(), "");
}

TEST_F(TranslatorTest, ClampsUseTheOperandsOwnConstants) {
  Load("");
  // The constant 0x0010000000000000 is 2^-1022, the smallest normal double, so the bound follows
  // the operand's width. A value below it is replaced by positive zero; otherwise %a itself is
  // passed on.
  translator_->FlushToZero(Reg("%d", L::F64), Reg("%a", L::F64));
  const std::string text = translator_->Joined();
  EXPECT_NE(text.find("fcmp olt double %rt2, 0x0010000000000000"), std::string::npos) << text;
  EXPECT_NE(text.find("%d = select i1 %rt3, double 0x0000000000000000, double %a"), std::string::npos) << text;
  translator_->Begin(kernel_);
  // The two comparisons differ on purpose. "ult" is also true for NaN, so NaN becomes 0 in %rt1;
  // "ogt" is false for NaN, so the second select keeps that 0. With 2.0 the first select keeps 2.0
  // and the second gives 1.0; with -1.0 the result is 0. LLVM text writes float constants in the
  // 64-bit form, hence 0x3FF0000000000000 for the float 1.0.
  translator_->Saturate(Reg("%d", L::F32), Reg("%a", L::F32));
  EXPECT_EQ(translator_->Texts(), (std::vector<std::string>{
                                      "%rt0 = fcmp ult float %a, 0x0000000000000000",
                                      "%rt1 = select i1 %rt0, float 0x0000000000000000, float %a",
                                      "%rt2 = fcmp ogt float %a, 0x3FF0000000000000",
                                      "%d = select i1 %rt2, float 0x3FF0000000000000, float %rt1",
                                  }));
}

// ---- special registers ----

TEST_F(TranslatorTest, SpecialRegisters) {
  // A warp is 32 lanes here, and three rows must agree on it: the lane is the linear id and 31,
  // the warp is the linear id shifted right by 5, and warpsize is 32. For linear id 70 that gives
  // lane 6 of warp 2. The library calls return i64, so u32 registers are truncated last. The rows
  // that yield a constant start at %rt1 because %rt0 has been taken without a statement of its
  // own.
  Load("");
  struct Case {
    P::SpecialRegister reg;
    P::VectorIndex index;
    P::DataType type;
    std::vector<std::string> texts;
  } cases[] = {
      {P::tid, P::ix, P::u32, {"%rt0 = call i64 @__ockl_get_local_id(i32 0)", "%rt1 = trunc i64 %rt0 to i32"}},
      {P::tid, P::iz, P::u32, {"%rt0 = call i64 @__ockl_get_local_id(i32 2)", "%rt1 = trunc i64 %rt0 to i32"}},
      {P::nctaid, P::iy, P::u32, {"%rt0 = call i64 @__ockl_get_num_groups(i32 1)", "%rt1 = trunc i64 %rt0 to i32"}},
      {P::laneid, P::ix, P::u32,
       {"%rt0 = call i64 @__ockl_get_local_linear_id()", "%rt1 = and i64 %rt0, 31", "%rt2 = trunc i64 %rt1 to i32"}},
      {P::warpid, P::ix, P::u32,
       {"%rt0 = call i64 @__ockl_get_local_linear_id()", "%rt1 = lshr i64 %rt0, 5", "%rt2 = trunc i64 %rt1 to i32"}},
      {P::warpsize, P::ix, P::u32, {"%rt1 = bitcast i32 32 to i32"}},
      {P::envreg3, P::ix, P::u32, {"%rt1 = bitcast i32 0 to i32"}},
      {P::clock64, P::ix, P::u64, {"%rt0 = call i64 @llvm.readcyclecounter()"}},
      {P::clock_hi, P::ix, P::u32,
       {"%rt0 = call i64 @llvm.readcyclecounter()", "%rt1 = lshr i64 %rt0, 32", "%rt2 = trunc i64 %rt1 to i32"}},
  };
  for (const Case& c : cases) {
    translator_->Begin(kernel_);
    translator_->LoadSpecialRegister(c.reg, c.index, c.type);
    EXPECT_EQ(translator_->Texts(), c.texts) << P::ToString(c.reg);
  }
  // Reading a clock register also records the intrinsic among the functions to declare; a call
  // alone would leave the module text without its declaration.
  EXPECT_EQ(translator_->GetDeclFunctions().count("llvm.readcyclecounter"), 1u);

  translator_->Begin(kernel_);
  const std::string wide = Failure([&] { translator_->LoadSpecialRegister(P::tid, P::ix, P::u64); });
  EXPECT_EQ(wide.rfind("Special register operand " + P::ToString(P::tid) +
                           " must be of type u32.\ninternal error, assert 'type == PTXOperand::u32' failed",
                       0),
            0u)
      << wide;
  // The type is checked after the id has been fetched, so a refused width leaves the call behind.
  // A failed load can therefore leave a partly filled kernel. The refusals below share that
  // kernel, which does no harm as only their messages are compared.
  EXPECT_EQ(translator_->Opcodes(), "call");
  EXPECT_EQ(Failure([&] { translator_->LoadSpecialRegister(P::tid, P::iAll, P::u32); })
                .rfind("Invalid Special register " + P::ToString(P::tid) + "\n", 0),
            0u);
  // Some environment registers read as zero, such as envreg3 above, while envreg6 is refused like
  // pm0. The supported ones are therefore not simply the whole envreg range.
  EXPECT_EQ(Failure([&] { translator_->LoadSpecialRegister(P::envreg6, P::ix, P::u32); })
                .rfind("Special register operand " + P::ToString(P::envreg6) + " is not supported\n", 0),
            0u);
  EXPECT_EQ(Failure([&] { translator_->LoadSpecialRegister(P::pm0, P::ix, P::u32); })
                .rfind("Special register operand " + P::ToString(P::pm0) + " is not supported\n", 0),
            0u);
}

// ---- declarations and the device library ----

// Every intrinsic of the catalogue is declared as LLVM defines it: a module
// of all their declarations passes LLVM's verifier, which checks intrinsic
// signatures.
TEST_F(TranslatorTest, IntrinsicDeclarationsMatchLLVM) {
  Load("");
  // A second translator, filled by hand and never given a kernel: building the catalogue needs
  // none. Reading the device library is left out, so the declarations come from the built-in
  // tables.
  TestTranslator catalogue(*module_);
  catalogue.AddLLVMIntrinsics();
  catalogue.AddDeviceLibrarys();
  std::string text;
  int intrinsics = 0;
  for (const auto& [name, statement] : catalogue.Catalogue()) {
    // Functions of the device library are skipped because LLVM has no definition of its own to
    // check their signatures against.
    if (name.rfind("llvm.", 0) != 0) continue;
    text += statement.ToString() + "\n";
    ++intrinsics;
  }
  // Guards the rest of the test: an empty text would parse and verify without having checked
  // anything.
  EXPECT_GE(intrinsics, 30);
  EXPECT_NE(text.find("declare i32 @llvm.ctlz.i32(i32, i1)"), std::string::npos);
  llvm::LLVMContext context;
  llvm::SMDiagnostic error;
  std::unique_ptr<llvm::Module> parsed = llvm::parseAssemblyString(text, error, context);
  // Must stop here on failure, since the next step dereferences the module. The context is
  // declared before the module and so outlives it, as LLVM requires.
  ASSERT_NE(parsed, nullptr) << error.getMessage().str() << "\n" << text;
  std::string problems;
  llvm::raw_string_ostream out(problems);
  // verifyModule returns true when the module is broken, hence the EXPECT_FALSE. Calling str()
  // also flushes the stream, so the message holds the full list of problems.
  EXPECT_FALSE(llvm::verifyModule(*parsed, &out)) << out.str();
}

TEST_F(TranslatorTest, DeclarationsAreMadeOnce) {
  Load("");
  LLVMCall call;
  // A call names its function with the leading @, while the map of declarations is keyed without
  // it. No result is set on this call, and its declaration returns void.
  call.name = "@llvm.trap";
  translator_->AddFuncDeclaration(call);
  translator_->AddFuncDeclaration(call);
  EXPECT_EQ(translator_->GetDeclFunctions().size(), 1u);
  EXPECT_EQ(translator_->GetDeclFunctions().at("llvm.trap").ToString(), "declare void @llvm.trap()");

  LLVMCall setreg;
  setreg.name = "@llvm.amdgcn.s.setreg";
  // Only the types of the parameters matter here: two i32 constants lead to (i32, i32) in the
  // declaration, and their values do not appear.
  setreg.parameters = {L::Operand(static_cast<LLVMI32>(2305)), L::Operand(static_cast<LLVMI32>(0))};
  translator_->AddFuncDeclaration(setreg);
  EXPECT_EQ(translator_->GetDeclFunctions().at("llvm.amdgcn.s.setreg").ToString(),
            "declare void @llvm.amdgcn.s.setreg(i32, i32)");

  LLVMCall unnamed;
  EXPECT_EQ(Failure([&] { translator_->AddFuncDeclaration(unnamed); })
                .rfind("The function name cannot be empty\ninternal error, assert '!call.name.empty()' failed", 0),
            0u);
  // AddFunctionDecl takes a bare name and insists that the catalogue knows it. GetFunctionDecl,
  // used further down, is the gentle form: an unknown name gives nullptr and no exception.
  EXPECT_EQ(Failure([&] { translator_->AddFunctionDecl("__qxd_missing"); })
                .rfind("Missing function declaration: __qxd_missing\ninternal error, assert 'false' failed", 0),
            0u);
  translator_->AddFunctionDecl("llvm.ctpop.i32");
  EXPECT_EQ(translator_->GetDeclFunctions().at("llvm.ctpop.i32").ToString(), "declare i32 @llvm.ctpop.i32(i32)");
  EXPECT_EQ(translator_->GetFunctionDecl("nothing"), nullptr);
  ASSERT_NE(translator_->GetFunctionDecl("__ockl_get_local_linear_id"), nullptr);
}

// Runs with QXPTXAS_LIB_PATH pointing at `directory` and puts it back after.
class LibraryPath {
 public:
  // The environment belongs to the whole process, so an object of this class affects everything
  // that reads the variable while it lives. The old value is copied before setenv, because the
  // pointer from getenv may no longer be valid after the variable changes.
  explicit LibraryPath(const std::string& directory) {
    const char* old = std::getenv("QXPTXAS_LIB_PATH");
    if (old != nullptr) old_ = old;
    had_ = old != nullptr;
    setenv("QXPTXAS_LIB_PATH", directory.c_str(), 1);
  }
  ~LibraryPath() {
    // A variable that was set to an empty string and one that was not set at all both leave old_
    // empty; had_ tells them apart, so the second is removed again and not left behind as empty.
    if (had_) {
      setenv("QXPTXAS_LIB_PATH", old_.c_str(), 1);
    } else {
      unsetenv("QXPTXAS_LIB_PATH");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

// mkdtemp creates the directory and writes its final name over the X characters, so it needs a
// buffer it may modify. The caller removes the directory when done.
std::string TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qxptxas-devlib-XXXXXX").string();
  return mkdtemp(pattern.data());
}

TEST_F(TranslatorTest, DeviceLibraryCatalogue) {
  Load("");
  const std::string directory = TempDirectory();
  {
    llvm::LLVMContext context;
    llvm::Module library("library", context);
    auto* i32 = llvm::Type::getInt32Ty(context);
    auto* structure = llvm::StructType::create(context, {i32, i32}, "pair");
    auto declare = [&](const char* name, llvm::Type* result, std::vector<llvm::Type*> arguments) {
      llvm::Function::Create(llvm::FunctionType::get(result, arguments, false), llvm::Function::ExternalLinkage,
                             name, library);
    };
    // Together with the next line this marks the edge of the name filter. The prefix is "__qxd_"
    // with its last underscore: a function named exactly that is catalogued, and "__qxd" is not.
    declare("__qxd_", i32, {});
    declare("__qxd", i32, {});
    declare("__qxd_sink", llvm::Type::getVoidTy(context), {llvm::PointerType::get(i32, 1)});
    // A pointer to a structure is declared as an i8 pointer in the same address space, here i8
    // addrspace(3)*, which spares the output a definition of the structure type. The i32 pointer
    // of the function before keeps its own type.
    declare("__qxd_pair", llvm::PointerType::get(structure, 3), {llvm::FixedVectorType::get(i32, 4)});
    // Deliberately given two parameters where the built-in declaration has one. The check below
    // expects the form with one parameter, so a library cannot replace the declaration of an
    // intrinsic.
    declare("llvm.ctpop.i32", i32, {i32, i32});
    std::error_code error;
    llvm::raw_fd_ostream out(directory + "/qxptxas-device-test.bc", error);
    ASSERT_FALSE(error);
    // The stream closes the file when this block ends, which has to happen before a translator
    // below reads it.
    llvm::WriteBitcodeToFile(library, out);
  }
  std::ofstream(directory + "/qxptxas-device-broken.bc") << "not bitcode";

  {
    LibraryPath path(directory);
    // The architecture name becomes part of the file name: "test" leads to qxptxas-device-test.bc
    // in the directory of QXPTXAS_LIB_PATH. This is how the translators below reach the good file,
    // the broken one, or none.
    TestTranslator good(*module_, Wave64, "test");
    good.Begin(kernel_);
    good.AddUtilityFunctions();
    EXPECT_EQ(good.Declared("__qxd_"), "declare i32 @__qxd_()");
    EXPECT_EQ(good.Declared("__qxd"), "");
    EXPECT_EQ(good.Declared("__qxd_sink"), "declare void @__qxd_sink(i32 addrspace(1)*)");
    EXPECT_EQ(good.Declared("__qxd_pair"), "declare i8 addrspace(3)* @__qxd_pair(<4 x i32>)");
    EXPECT_EQ(good.Declared("llvm.ctpop.i32"), "declare i32 @llvm.ctpop.i32(i32)");

    TestTranslator broken(*module_, Wave64, "broken");
    const std::string parse = Failure([&] { broken.AddUtilityFunctions(); });
    EXPECT_EQ(parse.rfind("Parse '" + directory + "/qxptxas-device-broken.bc' failed: ", 0), 0u) << parse;

    TestTranslator missing(*module_, Wave64, "gfx000");
    // Compared as a whole, unlike the neighbouring messages: this one ends after the architecture
    // and carries no assert text.
    EXPECT_EQ(Failure([&] { missing.AddUtilityFunctions(); }), "qxptxas device library is not found for gfx000");

    TestTranslator unnamed(*module_, Wave64, "");
    EXPECT_EQ(Failure([&] { unnamed.AddUtilityFunctions(); })
                  .rfind("Invalid architecture !\ninternal error, assert '!arch_name_.empty()' failed", 0),
              0u);
  }
  {
    // A path that already ends in a slash must find the same file as one without it.
    LibraryPath path(directory + "/");
    TestTranslator doubled(*module_, Wave64, "test");
    EXPECT_EQ(Failure([&] { doubled.AddUtilityFunctions(); }), "");
  }
  std::filesystem::remove_all(directory);
}

// The library is read once and remembered; a file that changes between
// translations is read again, so what it declares now is what counts.
TEST_F(TranslatorTest, DeviceLibraryReadAgainWhenItChanges) {
  Load("");
  const std::string directory = TempDirectory();
  const std::string file = directory + "/qxptxas-device-changing.bc";
  // Replaces the library with a module that declares a single function. The file is complete when
  // the lambda returns, because the stream is destroyed there.
  auto write = [&](const char* function) {
    llvm::LLVMContext context;
    llvm::Module library("library", context);
    llvm::Function::Create(llvm::FunctionType::get(llvm::Type::getInt32Ty(context), {}, false),
                           llvm::Function::ExternalLinkage, function, library);
    std::error_code error;
    llvm::raw_fd_ostream out(file, error);
    ASSERT_FALSE(error);
    llvm::WriteBitcodeToFile(library, out);
  };
  LibraryPath path(directory);
  // A new translator is made for each question, so whatever is remembered between two calls is
  // held outside the translator. Asking twice for the first function covers both the first read
  // and the remembered one.
  auto declares = [&](const char* function) {
    TestTranslator translator(*module_, Wave64, "changing");
    translator.AddUtilityFunctions();
    return !translator.Declared(function).empty();
  };
  write("__qxd_first");
  EXPECT_TRUE(declares("__qxd_first"));
  EXPECT_TRUE(declares("__qxd_first"));
  // The much longer name makes the file larger, so the rewritten library differs from the first in
  // size as well as in content.
  write("__qxd_second_with_a_longer_name");
  EXPECT_TRUE(declares("__qxd_second_with_a_longer_name"));
  // The new content replaces the old one and is not merged with it; otherwise a function that has
  // left the library could still be declared.
  EXPECT_FALSE(declares("__qxd_first"));
  // Once the file is damaged, the error must surface. Falling back on the last good content would
  // hide that the library on disk cannot be read.
  std::ofstream(file, std::ios::trunc) << "not bitcode";
  TestTranslator broken(*module_, Wave64, "changing");
  EXPECT_EQ(Failure([&] { broken.AddUtilityFunctions(); }).rfind("Parse '" + file + "' failed: ", 0), 0u);
  std::filesystem::remove_all(directory);
}

// ---- the dispatcher ----

TEST_F(TranslatorTest, DispatcherRefusesOpcodesWithoutTranslation) {
  Load("\tadd.u32 %r1, %r2, %r3;");
  for (I::Opcode opcode : {I::Vadd, I::Tld4, I::Vsub, I::Vmax, I::Vshl, I::Nop}) {
    // A copy of a valid add with only its opcode changed. File, line and column stay those of the
    // parsed line, so the test can build the expected location from the instruction itself.
    parser::PTXInstruction instruction = First();
    instruction.opcode = opcode;
    translator_->Begin(kernel_);
    const std::string message = Failure([&] { Dispatch(instruction); });
    const std::string expected = "Opcode " + I::ToString(opcode) + " not supported at " + instruction.FileName() +
                                 "(" + std::to_string(instruction.line) + ", " +
                                 std::to_string(instruction.column) + ")\ninternal error, assert 'false' failed";
    EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
    // The instruction's text precedes whatever its translation adds.
    ASSERT_EQ(translator_->Texts().size(), 1u);
    EXPECT_EQ(translator_->Texts()[0], "; " + instruction.ToString());
  }
}

TEST_F(TranslatorTest, ExitAddsOnlyItsComment) {
  Load("\texit;");
  Dispatch(First());
  EXPECT_EQ(translator_->Texts(), std::vector<std::string>{"; exit"});
  // The location is empty again once an instruction is finished, so a message raised later outside
  // the dispatcher does not name a stale line.
  EXPECT_EQ(translator_->GetInstrLocation(), "");
}

TEST_F(TranslatorTest, GuardedInstructionsAreRefused) {
  Load("\tmov.u32 %r1, 5;");
  // The guard is put together by hand: the mov supplies a target and one source, which is copied
  // to give the add its second. The emitter insists that the guard is the constant true, PT, so a
  // predicate register trips the assert. Guarded branches are another matter; the generated
  // kernels further down contain them.
  parser::PTXInstruction guarded = First();
  guarded.opcode = I::Add;
  guarded.type = P::s32;
  guarded.b = guarded.a;
  guarded.pg = parser::PTXOperand(P::Pred);
  guarded.pg.reg = 1;
  const std::string message = Failure([&] { Dispatch(guarded); });
  EXPECT_EQ(message.rfind("Predication not supported.\ninternal error, assert 'i.pg.condition == PTXOperand::PT' "
                          "failed",
                          0),
            0u)
      << message;
}

TEST_F(TranslatorTest, AddRefusesAnIncompleteInstruction) {
  Load("");
  // The result is left out on purpose. Add asks the instruction for its own verdict first, so
  // nothing is appended when it is incomplete. The missing name prints as nothing, which leaves
  // the two blanks before the equals sign.
  LLVMAdd add;
  add.a = Reg("%a", L::I32);
  add.b = Reg("%b", L::I32);
  const std::string message = Failure([&] { translator_->Add(add); });
  EXPECT_EQ(message.rfind("Instruction  = add i32 %a, %b is not valid: missing result\n"
                          "internal error, assert 'i.Valid() == \"\"' failed at "
                          "src/codegen/target/llvmir/ptx_to_llvm_translator.cc:",
                          0),
            0u)
      << message;
  EXPECT_EQ(translator_->Opcodes(), "");
}

// ---- instruction families, one parsed PTX line each ----

struct FamilyCase {
  // One complete PTX instruction with its semicolon, limited to the registers that Load declares.
  // It becomes the first instruction of the body, which is the one that gets dispatched.
  const char* line;
  // Keywords of the instructions added, in order ("call" for inline assembly).
  const char* opcodes;
  // Texts that must appear in the added statements.
  std::vector<const char*> fragments;
};

class FamilyTest : public TranslatorTest {
 public:
  // A fresh module and translator per line means that temporaries start at %rt0 again, so
  // fragments may rely on names such as %rt2. The opcode list must match exactly, while fragments
  // are plain substrings in no fixed order. After the loop translator_ still holds the last line,
  // which some tests go on to inspect.
  void Run(const std::vector<FamilyCase>& cases) {
    for (const FamilyCase& c : cases) {
      SCOPED_TRACE(c.line);
      Load(std::string("\t") + c.line);
      Dispatch(First());
      EXPECT_EQ(translator_->Opcodes(), c.opcodes);
      const std::string text = translator_->Joined();
      for (const char* fragment : c.fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\n" << text;
    }
  }
};

TEST_F(FamilyTest, Moves) {
  // A mov between types of one width is a single bitcast, and a narrower target truncates. Packing
  // two 32-bit registers into 64 bits starts from an undef vector, inserts lane 0 and lane 1, then
  // reinterprets the pair; unpacking runs the other way.
  Run({
      {"mov.u32 %r1, %r2;", "bitcast", {"= bitcast i32 %r"}},
      {"mov.b32 %r1, %f1;", "bitcast", {"bitcast float %r"}},
      {"mov.u32 %r1, %rd1;", "trunc", {"trunc i64"}},
      {"mov.f32 %f1, 0f3F800000;", "bitcast", {"bitcast float 0x3FF0000000000000 to float"}},
      {"mov.u32 %r1, %tid.y;", "call trunc bitcast", {"@__ockl_get_local_id(i32 1)"}},
      {"mov.b64 %rd1, {%r1, %r2};", "insertelement insertelement bitcast",
       {"insertelement <2 x i32> undef, i32 %r", ", i32 1", "bitcast <2 x i32>"}},
      {"mov.b64 {%r1, %r2}, %rd1;", "bitcast extractelement extractelement", {"bitcast i64 %r", "to <2 x i32>"}},
  });
  Load("\tmov.b64 %rd1, {%r1, %r2};");
  parser::PTXInstruction vectors = First();
  // Makes both sides vectors of two. Packing and unpacking each need a plain register on one side,
  // so this form has no translation.
  vectors.d = vectors.a;
  EXPECT_EQ(Failure([&] { Dispatch(vectors); }).rfind("Vector move from v2 to v2 not implemented.\n", 0), 0u);
  vectors.a.vec = P::v8;
  // The element list must be as long as the vector kind says, so it is filled up to eight with
  // copies of the first element. The refusal is then about v8 itself and not about missing
  // elements.
  vectors.a.array.resize(8, vectors.a.array.front());
  const std::string v8 = Failure([&] { Dispatch(vectors); });
  EXPECT_EQ(v8.rfind("Vector v8 is not supported\n", 0), 0u) << v8;
}

TEST_F(FamilyTest, LoadsAndStores) {
  // PTX addresses are integers and become typed pointers through inttoptr, with address space 1
  // for global, 3 for shared and 5 for local. A 32-bit shared address is widened to 64 bits first.
  // Types narrower than the register are converted around the access: u8 is zero-extended after a
  // load and truncated before a store. Vector accesses claim the alignment of the whole vector:
  // four floats give 16 and two give 8.
  Run({
      {"ld.global.f32 %f1, [%rd1];", "inttoptr load", {"to float addrspace(1)*", "load float, float addrspace(1)*", "align 4"}},
      {"ld.volatile.global.f32 %f1, [%rd1];", "inttoptr load", {"load volatile float"}},
      {"ld.global.cg.f32 %f1, [%rd1];", "inttoptr load", {"load volatile float"}},
      {"ldu.global.u32 %r1, [%rd1];", "inttoptr load", {"load i32, i32 addrspace(1)*"}},
      {"ld.global.u8 %r1, [%rd1];", "inttoptr load zext", {"load i8, i8 addrspace(1)*", "zext i8"}},
      {"ld.global.v4.f32 {%f1, %f2, %f3, %f4}, [%rd1+16];",
       "add inttoptr load extractelement extractelement extractelement extractelement",
       {"add i64 %r", ", 16", "load <4 x float>, <4 x float> addrspace(1)*", "align 16", "i32 3"}},
      {"ld.shared.u32 %r1, [%r2];", "zext inttoptr load", {"zext i32", "to i32 addrspace(3)*"}},
      {"ld.local.u32 %r1, [%rd1];", "inttoptr load", {"to i32 addrspace(5)*"}},
      {"st.global.u8 [%rd1], %r1;", "trunc inttoptr store", {"trunc i32", "store i8"}},
      {"st.global.v2.f32 [%rd1], {%f1, %f2};", "inttoptr insertelement insertelement store",
       {"insertelement <2 x float> undef, float %r", "store <2 x float>", "align 8"}},
      {"st.param.b32 [p], %r1;", "store bitcast store", {"store i64 %p, i64 addrspace(5)*"}},
  });
}

TEST_F(FamilyTest, AdditionAndSubtraction) {
  // Saturating integer addition works in twice the width, where the sum cannot overflow, then
  // clamps and truncates: 2147483647 + 1 is 2147483648 in i64, is above the upper bound and
  // becomes 2147483647. With .cc the sources are added first and the carry second. Either step can
  // carry out, so both flags are combined with or: 0xFFFFFFFF + 1 carries in the first step,
  // 0xFFFFFFFF + 0 with a carry-in only in the second.
  Run({
      {"add.s32 %r1, %r2, %r3;", "add", {"= add i32 %r"}},
      {"add.s64 %rd1, %rd2, 8;", "add", {"add i64 %r", ", 8"}},
      {"add.sat.s32 %r1, %r2, %r3;", "sext sext add icmp select icmp select trunc",
       {"icmp slt i64 %rt2, -2147483648", "icmp sgt i64 %rt4, 2147483647"}},
      {"sub.s32 %r1, %r2, %r3;", "sub", {}},
      {"add.rn.ftz.f32 %f1, %f2, %f3;", "call call fadd call call",
       {"(i32 2049, i32 0)", "@llvm.amdgcn.s.setreg(i32 2305, i32 0)", "@llvm.amdgcn.s.setreg(i32 2305, i32 3)",
        "asm sideeffect \"\", \"~{memory}\""}},
      {"add.rz.f64 %fd1, %fd2, %fd3;", "call fadd call", {"(i32 2177, i32 3)", "fadd double"}},
      {"add.sat.f32 %f1, %f2, %f3;", "call call call", {"\"v_add_f32_e64 $0, $1, $2 clamp\", \"=v,v,v\""}},
      {"add.f16x2 %r1, %r2, %r3;", "call call call", {"v_pk_add_f16 $0, $1, $2\""}},
      {"sub.sat.f32 %f1, %f2, %f3;", "call call call", {"v_add_f32_e64 $0, $1, -$2 clamp"}},
      {"sub.rm.f32 %f1, %f2, %f3;", "call fsub call", {"(i32 2049, i32 2)"}},
      // The carry-in is 0 or 1 whatever the signedness: never sign-extended.
      {"addc.s32 %r1, %r2, %r3;", "add bitcast zext bitcast add", {"zext i1"}},
      {"subc.s32 %r1, %r2, %r3;", "sub bitcast zext bitcast sub", {"zext i1"}},
      {"addc.cc.s64 %rd1, %rd2, %rd3;",
       "call extractvalue extractvalue bitcast zext bitcast call extractvalue extractvalue or",
       {"zext i1"}},
      {"subc.cc.s32 %r1, %r2, %r3;",
       "call extractvalue extractvalue bitcast zext bitcast call extractvalue extractvalue or",
       {"zext i1"}},
  });
}

TEST_F(FamilyTest, Multiplication) {
  // The high half comes from a product of twice the width, shifted by the operand width and
  // truncated: 65536 * 65536 is 2^32, and shifting by 32 leaves 1. Using ashr for unsigned 64-bit
  // operands gives the same result as lshr, because the truncation cuts off the bits that the
  // shift fills in. In the wide form an immediate is written directly as an i64 constant, so only
  // the register needs an extension.
  Run({
      {"mul.lo.s32 %r1, %r2, %r3;", "mul", {}},
      {"mul.lo.u64 %rd1, %rd2, %rd3;", "mul", {"mul i64"}},
      {"mul.wide.s32 %rd1, %r2, -3;", "sext mul", {"mul i64 %rt0, -3"}},
      {"mul.wide.u32 %rd1, %r2, %r3;", "zext zext mul", {}},
      {"mul.wide.u32 %rd1, %r2, 4;", "zext mul", {"mul i64 %rt0, 4"}},
      {"mul.hi.u32 %r1, %r2, %r3;", "zext zext mul lshr trunc", {"lshr i64 %rt2, 32", "trunc i64"}},
      {"mul.hi.s64 %rd1, %rd2, %rd3;", "sext sext mul ashr trunc", {"ashr i128 %rt2, 64"}},
      {"mul.hi.u64 %rd1, %rd2, 5;", "zext zext mul ashr trunc", {"zext i64 5 to i128"}},
      {"mul.hi.u16 %rs1, %rs2, %rs3;", "zext zext mul lshr trunc", {"lshr i32 %rt2, 16", "to i16"}},
      {"mul.rn.sat.f32 %f1, %f2, %f3;", "call call", {"v_mul_f32_e64 $0, $1, $2 clamp"}},
      {"mul.rn.f32 %f1, %f2, %f3;", "call fmul call", {"fmul float"}},
      {"mul24.lo.s32 %r1, %r2, %r3;", "call", {"@llvm.amdgcn.mul.i24(i32"}},
      {"mul24.hi.u32 %r1, %r2, %r3;", "call", {"@llvm.amdgcn.mulhi.u24(i32"}},
  });
}

TEST_F(FamilyTest, MultiplyAdd) {
  // Saturation on the high half needs all three operands widened, because the addition must also
  // happen in i64 for the clamp to see an overflow. There the shift has to be ashr, since its
  // upper bits stay in use; the form without .sat truncates before adding and can use lshr. With
  // .ftz.sat on floats each of the three sources is flushed in five instructions, then come the
  // fma call, four instructions of clamping and another flush of the result.
  Run({
      {"mad.lo.s32 %r1, %r2, %r3, %r4;", "mul add", {"= mul i32 %r", "add i32 %r"}},
      {"mad.wide.s32 %rd1, %r2, 3, %rd2;", "sext mul add", {"mul i64 %rt0, 3"}},
      {"mad.hi.u32 %r1, %r2, %r3, %r4;", "zext zext mul lshr trunc add", {"lshr i64 %rt2, 32"}},
      {"mad.hi.s32 %r1, %r2, %r3, %r4;", "sext sext mul lshr trunc add", {}},
      {"mad.hi.u64 %rd1, %rd2, %rd3, %rd4;", "zext zext mul ashr trunc add", {"ashr i128"}},
      {"mad.hi.sat.s32 %r1, %r2, %r3, %r4;", "sext sext sext mul ashr add icmp select icmp select trunc",
       {"ashr i64 %rt3, 32"}},
      {"mad.rn.f32 %f1, %f2, %f3, %f4;", "call", {"= call float @llvm.fma.f32(float %r"}},
      {"mad.rn.f64 %fd1, %fd2, %fd3, %fd4;", "call", {"@llvm.fma.f64(double"}},
      {"mad.sat.f32 %f1, %f2, %f3, %f4;", "call fcmp select fcmp select", {}},
      {"mad.ftz.sat.f32 %f1, %f2, %f3, %f4;",
       "fcmp fsub select fcmp select fcmp fsub select fcmp select fcmp fsub select fcmp select call "
       "fcmp select fcmp select fcmp fsub select fcmp select",
       {}},
      {"mad24.lo.sat.s32 %r1, %r2, %r3, %r4;", "call call", {"v_add_i32 $0, $1, $2 clamp"}},
      {"madc.lo.s32 %r1, %r2, %r3, %r4;", "mul add bitcast zext bitcast add", {"zext i1"}},
      {"mad24.hi.s32 %r1, %r2, %r3, %r4;", "call add", {"@llvm.amdgcn.mulhi.i24"}},
  });
  // Looks at the translator left by the last line of the table, mad24.hi.s32. Adding a row after
  // it would make this check read another translation.
  EXPECT_EQ(translator_->GetDeclFunctions().count("llvm.amdgcn.mulhi.i24"), 1u);
}

TEST_F(FamilyTest, ComparisonAndSelection) {
  // A second target receives the opposite of the comparison, made by xor with true before the
  // extra predicate is applied. For "and" this gives cmp and p3 for the first target, and not cmp
  // and p3 for the second, so both are false when p3 is false. The set instruction writes 1.0 or
  // 0.0 to a float target and all ones or zero to an integer one. slct uses an ordered comparison,
  // so a NaN selector takes the second source.
  Run({
      {"setp.eq.s32 %p1, %r1, %r2;", "icmp", {"icmp eq i32"}},
      {"setp.lo.u32 %p1, %r1, %r2;", "icmp", {"icmp ult i32"}},
      {"setp.lt.s32 %p1|%p2, %r1, %r2;", "icmp xor", {"xor i1 %r", ", true"}},
      {"setp.lt.and.s32 %p1|%p2, %r1, %r2, %p3;", "icmp xor and and", {}},
      {"setp.lt.or.s32 %p1|%p2, %r1, %r2, !%p3;", "icmp xor xor or or", {}},
      {"setp.gtu.f32 %p1, %f1, %f2;", "fcmp", {"fcmp ugt float"}},
      {"set.gt.f32.f32 %f1, %f2, %f3;", "fcmp select", {"float 0x3FF0000000000000, float 0x0000000000000000"}},
      {"set.gt.u32.s32 %r1, %r2, %r3;", "icmp select bitcast", {"icmp sgt i32", "i32 -1, i32 0"}},
      {"selp.b32 %r1, %r2, %r3, %p1;", "select", {}},
      {"slct.s32.f32 %r1, %r2, %r3, %f1;", "fcmp select", {"fcmp oge float"}},
      {"slct.u32.s32 %r1, %r2, %r3, %r4;", "icmp select", {"icmp sge i32"}},
  });
  Load("\tsetp.equ.s32 %p1, %r1, %r2;");
  // The same refusal as in the Comparisons test, but there the text ended after "operand". While
  // the dispatcher is at work the message goes on with the location of the instruction.
  EXPECT_EQ(Failure([&] { Dispatch(First()); }).rfind("invalid comparison equ for integer operand at ", 0), 0u);
  EXPECT_EQ(translator_->Opcodes(), "");
}

TEST_F(FamilyTest, Conversions) {
  // In LLVM fptosi has no defined result out of range, so float to s32 is followed by selects for
  // values at or below -2^31, at or above 2^31, and NaN. The upper bound is 2^31 because
  // 2147483647 has no exact float. Saturating to s8 clamps before it truncates: 300 becomes 127,
  // while truncation alone would give 44. For tf32 the low 13 bits are dropped: a remainder below
  // 4096 rounds down, and the tie at 4096 rounds up in magnitude.
  Run({
      {"cvt.s64.s32 %rd1, %r1;", "sext", {}},
      {"cvt.u32.u16 %r1, %rs1;", "zext", {}},
      {"cvt.rn.f32.s32 %f1, %r1;", "call sitofp call", {"(i32 2049, i32 0)"}},
      {"cvt.f32.f16 %f1, %rs1;", "bitcast call fpext call", {}},
      {"cvt.rzi.s32.f32 %r1, %f1;", "call fptosi fcmp select fcmp select fcmp select",
       {"@llvm.trunc.f32", "fcmp ole float %r", ", 0xC1E0000000000000", "fcmp oge float", ", 0x41E0000000000000",
        "fcmp uno float"}},
      {"cvt.rni.f32.f32 %f1, %f2;", "call bitcast call", {"@llvm.rint.f32"}},
      {"cvt.sat.s8.s32 %r1, %r2;", "icmp select icmp select trunc bitcast sext bitcast",
       {"icmp slt i32 %r", ", -128", "icmp sgt i32 %rt", ", 127"}},
      {"cvt.sat.u32.s32 %r1, %r2;", "icmp select icmp select bitcast", {"icmp slt i32 %r", ", 0", "icmp sgt i32 %rt1, 2147483647"}},
      {"cvt.sat.f32.s32 %f1, %r1;", "call call", {"v_cvt_f32_i32_e64 $0, $1 clamp\", \"=v,v\""}},
      {"cvt.sat.f32.s64 %f1, %rd1;", "call sitofp call call", {"v_add_f32 $0, $1, $2 clamp"}},
      {"cvt.rna.tf32.f32 %r1, %f1;", "bitcast and lshr add icmp select shl bitcast bitcast",
       {"and i32 %rt1, 8191", "icmp ult i32 %rt2, 4096"}},
      {"cvt.rn.bf16x2.f32 %r1, %f1, %f2;",
       "call insertelement insertelement extractelement extractelement bitcast lshr bitcast trunc bitcast bitcast "
       "lshr bitcast trunc bitcast insertelement insertelement call bitcast",
       {}},
      {"cvt.rn.f16x2.f32 %r1, %f1, %f2;", "call insertelement insertelement fptrunc call bitcast",
       {"fptrunc <2 x float>", "to <2 x half>"}},
  });
  // The saturating form has no translation for this pair of types, although Convert accepts f16 to
  // f16 without saturation.
  Load("\tcvt.sat.f16.f16 %rs1, %rs2;");
  EXPECT_EQ(Failure([&] { Dispatch(First()); }).rfind("Conversion from f16 to f16 is not supported\n", 0), 0u);
}

TEST_F(FamilyTest, AddressesAndPrefetch) {
  // There is no direct test for global memory, so it is derived: an address is global when it is
  // neither private nor shared, and "sub i1 true" serves as the negation. Prefetches become loads
  // whose result nobody reads; the one shown in full is volatile, which keeps LLVM from deleting
  // it as unused.
  Run({
      {"cvta.global.u64 %rd2, %rd1;", "inttoptr addrspacecast ptrtoint",
       {"to i64 addrspace(1)*", "addrspacecast i64 addrspace(1)* %rt0 to i64*"}},
      {"cvta.to.global.u64 %rd2, %rd1;", "inttoptr addrspacecast ptrtoint", {"addrspacecast i64* %rt0 to i64 addrspace(1)*"}},
      {"cvta.to.shared.u32 %r2, %rd1;", "inttoptr addrspacecast ptrtoint", {"to i32 addrspace(3)*", "to i32"}},
      {"cvta.to.local.u64 %rd2, %rd1;", "inttoptr addrspacecast ptrtoint", {"addrspace(5)*"}},
      {"isspacep.global %p1, %rd1;", "inttoptr call call or sub",
       {"@llvm.amdgcn.is.private(i8* %rt0)", "@llvm.amdgcn.is.shared(i8* %rt0)", "sub i1 true,"}},
      {"isspacep.shared %p1, %rd1;", "inttoptr call", {"@llvm.amdgcn.is.shared"}},
      {"prefetch.global.L2 [%rd1];", "inttoptr load",
       {"load atomic volatile i32, i32 addrspace(1)* %rt1 syncscope(\"workgroup\") monotonic, align 4"}},
      {"prefetchu.L1 [%rd1];", "inttoptr load", {"i32 addrspace(1)*"}},
  });
}

TEST_F(FamilyTest, TrapsAndBreakpoints) {
  Run({
      {"trap;", "call", {"call void @llvm.trap()"}},
      {"brkpt;", "call", {"call void @llvm.debugtrap()"}},
  });
}

// ---- whole kernels ----

// Translates every kernel of a module as the driver does.
struct ModuleTranslation {
  // Wires the parts together by address: the manager keeps a pointer to dce, and the translator
  // works on module and manager. An object of this type must therefore stay where it was built.
  explicit ModuleTranslation(const std::string& text) : module(Wave64) {
    module.LoadText(text);
    translator = std::make_unique<PTXToLLVMTranslator>(Wave64, "gfx906", module);
    manager.AddPass(&dce);
    translator->SetPassManager(&manager);
  }
  // The passes have to run first, on the same manager that the translator was given. The
  // translator hands back a plain pointer that the caller must free, so it goes straight into a
  // unique_ptr. The text is assembled before that kernel is released.
  std::string Translate(std::size_t index) {
    parser::PTXKernel* kernel = module.GetKernels().at(index).get();
    manager.RunOnKernel(*kernel);
    std::unique_ptr<parser::Kernel> result(translator->Translate(kernel));
    return static_cast<LLVMKernel*>(result.get())->Assemble();
  }

  // The order of the members matters, as they are destroyed in reverse: the translator goes first,
  // while the module and manager it was given still exist.
  parser::Module module;
  transforms::PassManager manager;
  transforms::DcePass dce;
  std::unique_ptr<PTXToLLVMTranslator> translator;
};

TEST(WholeKernelTest, TemporariesRestartAndDeclarationsAreShared) {
  ModuleTranslation m(std::string(kHeader) +
                      ".visible .entry a() { .reg .b32 %r<3>; mov.u32 %r1, %tid.x; ret; }\n"
                      ".visible .entry b() { .reg .b32 %r<3>; mov.u32 %r1, %tid.x; mov.u32 %r2, %tid.y; ret; }\n");
  const std::string first = m.Translate(0);
  const std::string second = m.Translate(1);
  EXPECT_NE(first.find("%rt0 = call i64 @__ockl_get_local_id(i32 0)"), std::string::npos) << first;
  EXPECT_NE(second.find("%rt0 = call i64 @__ockl_get_local_id(i32 0)"), std::string::npos) << second;
  // %tid.x took %rt0 and %rt1 for its call and truncation, so the second read in the same kernel
  // continues at %rt2. The translator has by now made three calls to one library function, in two
  // kernels, and holds one declaration.
  EXPECT_NE(second.find("%rt2 = call i64 @__ockl_get_local_id(i32 1)"), std::string::npos) << second;
  EXPECT_EQ(m.translator->GetDeclFunctions().size(), 1u);
  EXPECT_EQ(first.rfind("\ndefine protected amdgpu_kernel void @a() nounwind\n{\n", 0), 0u) << first;
  EXPECT_EQ(first.substr(first.size() - 3), "\n}\n");
}

TEST(WholeKernelTest, RegistersReadBeforeWrittenAreInitialised) {
  ModuleTranslation m(std::string(kHeader) +
                      ".func (.reg .u32 %res) f (.reg .u32 %a)\n{\n .reg .b32 %r<3>;\n"
                      " add.u32 %r1, %r2, %a;\n add.u32 %res, %r1, %r2;\n ret;\n}\n");
  const std::string text = m.Translate(0);
  // %r2 is read without ever being written, and the parameter %a has its value only on entry. Both
  // get a value in a block placed ahead of the function's own code: %a from the incoming argument,
  // whose LLVM name is quoted, and %r2 from zero. Phi instructions then name that block as the
  // source of these values.
  EXPECT_NE(text.find("{\n$RegisterInitializerBlock:\n"), std::string::npos) << text;
  EXPECT_NE(text.find("bitcast i32 %\"%a\" to i32"), std::string::npos) << text;
  EXPECT_NE(text.find("bitcast i32 0 to i32"), std::string::npos) << text;
  EXPECT_NE(text.find("%$RegisterInitializerBlock ]"), std::string::npos) << text;
  // Each register is initialised once, however many phis read it.
  std::size_t zero_casts = 0;
  for (std::size_t at = text.find("bitcast i32 0 to i32"); at != std::string::npos;
       at = text.find("bitcast i32 0 to i32", at + 1)) {
    ++zero_casts;
  }
  EXPECT_EQ(zero_casts, 1u) << text;
}

TEST(WholeKernelTest, RegisterReturnWithoutRetIsRefused) {
  // This body ends without a ret, so there is no place where %res would be handed back. The
  // translation has to stop, since LLVM needs a return instruction to end the block.
  ModuleTranslation m(std::string(kHeader) + ".func (.reg .u32 %res) f (.reg .u32 %a)\n{\n add.u32 %res, %a, 1;\n}\n");
  std::string message;
  try {
    m.Translate(0);
  } catch (const util::Exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message.rfind("The function f ends block ", 0), 0u) << message;
  EXPECT_NE(message.find(" without returning its registers\n"), std::string::npos) << message;
  // The partial kernel is not handed out.
  EXPECT_EQ(m.translator->GetTranslatedKernel(), nullptr);
}

// A kernel of `lines` instructions of several kinds, branching forward now
// and then, with `last` as its final instruction.
std::string GeneratedKernel(int lines, const std::string& last = "ret;") {
  std::string text = std::string(kHeader) +
                     ".visible .entry big(.param .u64 out)\n{\n .reg .pred %p<4>;\n .reg .b32 %r<16>;\n"
                     " .reg .f32 %f<8>;\n .reg .b64 %rd<8>;\n ld.param.u64 %rd1, [out];\n";
  for (int k = 0; k < lines; ++k) {
    // Keeps to %r1 through %r13, inside the 16 declared registers. The text for a given k does not
    // depend on the number of lines, so a short kernel equals the beginning of a longer one up to
    // its last instruction. The comparison of comment lines below relies on that.
    const std::string r = "%r" + std::to_string(1 + k % 13);
    switch (k % 8) {
      case 0: text += " add.s32 " + r + ", %r2, " + std::to_string(k) + ";\n"; break;
      case 1: text += " mul.lo.u32 " + r + ", %r3, %r4;\n"; break;
      case 2: text += " ld.global.u32 " + r + ", [%rd1+" + std::to_string(4 * (k % 64)) + "];\n"; break;
      case 3: text += " st.global.u32 [%rd1+8], " + r + ";\n"; break;
      case 4: text += " setp.lt.s32 %p1, " + r + ", %r5;\n"; break;
      case 5: text += " add.f32 %f1, %f2, 0f3F800000;\n"; break;
      case 6: text += " shl.b32 " + r + ", %r6, 3;\n"; break;
      case 7:
        // The guarded branch skips a single xor and lands on a label that carries k, so labels
        // stay unique. It splits the code into new blocks every eight instructions.
        text += " @%p1 bra L" + std::to_string(k) + ";\n xor.b32 %r7, %r7, " + r + ";\nL" + std::to_string(k) +
                ":\n";
        break;
    }
  }
  return text + " " + last + "\n}\n";
}

// The comment lines of `text`, in order.
std::vector<std::string> CommentLinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    // The last line may lack its newline; it then ends with the text, and the step past the end
    // below finishes the loop.
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, 2, "; ") == 0) lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// A big kernel's comment lines and text memory are made ahead of its
// translation on a thread of its own: its lines are the lines a small
// kernel gets, in the same order, however many kernels are translated at
// once, and a failing translation still reports its instruction.
TEST(WholeKernelTest, BigKernelsCommentLinesAreTheSmallOnes) {
  const std::string small = ModuleTranslation(GeneratedKernel(1000)).Translate(0);
  // Big enough for pieces of text made ahead, and more than expected.
  const std::string big = ModuleTranslation(GeneratedKernel(50000)).Translate(0);
  // Makes sure that the kernel is really large enough for the path under test; with a smaller text
  // the comparisons below would pass without having reached it.
  ASSERT_GT(big.size(), std::size_t{3} * LLVMKernel::kSettledPiece / 2);
  const std::vector<std::string> small_lines = CommentLinesOf(small);
  const std::vector<std::string> big_lines = CommentLinesOf(big);
  ASSERT_GT(small_lines.size(), 1000u);
  ASSERT_GT(big_lines.size(), 50000u);
  // The last line of the small kernel is left out: it belongs to the closing ret, where the big
  // kernel carries on with more instructions. The ASSERT stops at the first difference, since one
  // missing line would shift all the following ones.
  for (std::size_t k = 0; k + 1 < small_lines.size(); ++k) ASSERT_EQ(small_lines[k], big_lines[k]) << k;

  constexpr int kThreads = 4;
  std::vector<std::string> texts(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread has a module, manager and translator of its own and writes only its own element.
    // The vector has its full size beforehand, so these elements do not move while the threads
    // run.
    threads.emplace_back([t, &texts] { texts[t] = ModuleTranslation(GeneratedKernel(50000)).Translate(0); });
  }
  for (std::thread& thread : threads) thread.join();
  // Compared with == inside EXPECT_TRUE so that a failure prints the thread's number and not two
  // texts of many thousand lines.
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(texts[t] == big) << t;

  const std::string failure = Failure([] {
    // The refused instruction comes last, so the failure happens after the rest of the big kernel
    // has been translated, and the exception still has to name the right opcode.
    ModuleTranslation(GeneratedKernel(50000, "tld4.r.2d.v4.f32.f32 {%f1, %f2, %f3, %f4}, [%rd1, {%f5, %f6}];"))
        .Translate(0);
  });
  EXPECT_NE(failure.find("Opcode tld4 not supported at"), std::string::npos) << failure;
}

TEST(WholeKernelTest, ReturnWithValueInABlockWithTargetsEndsTheBlockOnce) {
  parser::Module module(Wave64);
  module.LoadText(std::string(kHeader) +
                  ".func (.reg .u32 %res) f (.reg .u32 %a)\n{\n"
                  " .reg .pred %p<2>;\n setp.eq.u32 %p1, %a, 0;\n @%p1 bra L1;\n add.u32 %res, %a, 1;\n ret;\n"
                  "L1:\n mov.u32 %res, 7;\n ret;\n}\n");
  parser::PTXKernel* kernel = module.GetKernels().front().get();
  transforms::PassManager manager;
  // The steps are taken by hand, with no passes added, because the test needs to change the graph
  // between analysis and translation.
  manager.SetKernel(*kernel);
  auto* graph = static_cast<DataflowGraph*>(manager.GetAnalysis("DataflowGraphAnalysis"));
  graph->ConvertToSSAType(DataflowGraph::Default);
  // Find the block of the first ret and give it a target.
  DataflowGraph::iterator ret_block = graph->end();
  const parser::PTXInstruction* ret = nullptr;
  // The inner break leaves only the loop over instructions; the outer loop ends because ret is
  // then set. The block is remembered separately, since the loop still advances its iterator once
  // more.
  for (auto block = graph->begin(); block != graph->end() && ret == nullptr; ++block) {
    for (const auto& record : block->Instructions()) {
      const auto* instruction = static_cast<const parser::PTXInstruction*>(record.i);
      if (instruction->opcode == I::Ret) {
        ret_block = block;
        ret = instruction;
        break;
      }
    }
  }
  ASSERT_NE(ret, nullptr);
  // The source says just "ret;", so this operand was supplied by the analysis: it carries the
  // value of %res to return. Without it the test would not cover a return with a value.
  ASSERT_TRUE(ret->a.IsValid());
  // A block that ends in ret normally leads nowhere. This added target sets up the case where
  // translation could emit both a return and a branch.
  ret_block->Targets().insert(std::prev(graph->end()));
  TestTranslator translator(module);
  translator.Begin(kernel);
  translator.TranslateRet(*ret, *ret_block);
  // An LLVM block takes exactly one terminator, so the target must not add a branch after the
  // return.
  EXPECT_EQ(translator.Opcodes(), "ret");
}

}  // namespace
}  // namespace translator
