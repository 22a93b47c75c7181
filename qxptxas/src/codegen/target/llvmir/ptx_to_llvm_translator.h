// Translator from PTX kernels (in data-flow form) to LLVM IR text for the
// amdgcn target: the per-kernel walk, the opcode dispatch, the services the
// instruction translations share, and one routine per PTX instruction family.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_TRANSLATOR_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_TRANSLATOR_H_

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"
#include "qxptxas/src/codegen/target/llvmir/llvm_kernel.h"
#include "qxptxas/src/codegen/target/llvmir/llvm_statement.h"
#include "qxptxas/src/codegen/target/translator.h"
#include "qxptxas/src/codegen/transforms/data_flow_graph.h"
#include "qxptxas/src/driver/ptx_driver.h"
#include "qxptxas/src/parser/module.h"
#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_kernel.h"
#include "qxptxas/src/parser/ptx_operand.h"
#include "qxptxas/src/parser/ptx_statement.h"

namespace llvm {
class Type;
}

namespace translator {

class TextAhead;
struct LibraryCatalogue;

class PTXToLLVMTranslator : public Translator {
 public:
  using Operand = LLVMInstruction::Operand;
  using Type = LLVMInstruction::Type;
  using DataType = parser::PTXOperand::DataType;
  using Block = transforms::DataflowGraph::Block;
  using RegisterArray = std::vector<transforms::DataflowGraph::Register>;
  using LocalVariableMap = std::map<std::string, Operand>;

  PTXToLLVMTranslator(WaveMode wave_mode, const std::string& arch_name, const parser::Module& module);
  PTXToLLVMTranslator(const PTXToLLVMTranslator&) = delete;
  PTXToLLVMTranslator& operator=(const PTXToLLVMTranslator&) = delete;
  ~PTXToLLVMTranslator() override;

  // Translates one parser::PTXKernel whose data-flow analysis the pass
  // manager provides; the new translator::LLVMKernel belongs to the caller.
  // On failure nothing is returned and the partial kernel is released.
  parser::Kernel* Translate(const parser::Kernel* kernel) override;
  // The kernel of the last successful Translate, or null.
  parser::Kernel* GetTranslatedKernel() { return llvm_kernel_; }
  // Declarations of the functions the translated code calls.
  const LLVMStatementMap& GetDeclFunctions() const { return decl_used_functions_; }
  // Module-level variables and named types.
  const LLVMStatementMap& GetGlobalVariables() const { return global_variables_; }
  // Declarations of the module's extern functions.
  const LLVMStatementMap& GetGlobalDeclFunctions();

 protected:
  // ---- the walk and the dispatch ----
  void Add(const LLVMInstruction& instruction);
  std::string GetTempRegister();
  std::string GetInstrLocation() const;
  void NewBlock(const std::string& label);
  void Translate(const parser::PTXInstruction& instruction, const Block& block);
  void Translate(const transforms::DataflowGraph::Instruction& instruction, const Block& block);
  void TranslateInstructions();
  // The comment lines of the blocks' instructions and pieces of text
  // memory, made ahead when the kernel is big; else null.
  std::unique_ptr<TextAhead> StartTextAhead() const;
  void InitializeRegisters();

  // ---- prologue, epilogue and declarations ----
  void AddKernelPrefix();
  void AddKernelSuffix();
  Operand AllocLocalVariable(const parser::PTXStatement& stmt, const std::string& name);
  void AddGlobalsDeclaration();
  void AddLocalsDeclaration();
  void AddFunctionDecl(const std::string& name);
  void AddFuncDeclaration(const LLVMCall& call);
  const LLVMStatement* GetFunctionDecl(const std::string& name) const;
  void AddFuncsDeclaration();

  // ---- intrinsics and the device library ----
  void AddLLVMIntrinsics();
  void AddDeviceLibrarys();
  void AddUtilityFunctions();

  // ---- float modes ----
  void SetFloatRoundingMode(DataType type, uint32_t round);
  void SetFloatFtzMode(DataType type, bool ftz);
  void MemoryBarrier();
  void Round(const Operand& d, const Operand& a);
  void Trunc(const Operand& d, const Operand& a);
  void Floor(const Operand& d, const Operand& a);
  void Ceil(const Operand& d, const Operand& a);

  // ---- type and qualifier maps ----
  Type Translate(DataType type);
  Type Translate(llvm::Type* type);
  LLVMInstruction::AddressSpace Translate(parser::PTXOperand::AddressSpace space);
  LLVMInstruction::SyncScope Translate(parser::PTXInstruction::Scope scope);
  LLVMInstruction::SyncScope Translate(parser::PTXInstruction::Level level);
  LLVMInstruction::Ordering Translate(parser::PTXInstruction::SemQualifier sem);
  LLVMInstruction::Comparison Translate(parser::PTXInstruction::CmpOperation cmp, bool is_int,
                                        bool is_signed);
  LLVMInstruction::Atomic Translate(parser::PTXInstruction::Atomic atomic, DataType type);
  void DoubleDataWidth(LLVMInstruction::DataType& type);
  static half FloatToHalf(float f);

  // ---- operands ----
  Operand Translate(const parser::PTXOperand& a);
  Operand Translate(const parser::PTXOperand& src, DataType dst_type);
  Operand Translate(const parser::PTXOperand& src, Type dst_type);
  Operand Translate(const parser::PTXOperand& src, DataType dst_type, bool& is_need_cast);
  Operand TranslateMemToInt(const parser::PTXOperand& src, DataType dst_type);
  Operand Destination(const parser::PTXInstruction& i, bool pq = false);
  void Bitcast(const parser::PTXOperand& d, const parser::PTXOperand& a);

  // ---- pointers ----
  Operand GetGlobalVarPointer(const parser::PTXOperand& operand, bool& is_handled_offset);
  Operand GetLocalVarPointer(const parser::PTXOperand& operand, bool& is_handled_offset);
  Operand GetVariablePointer(const parser::PTXOperand& operand, parser::PTXOperand::AddressSpace space,
                             LLVMInstruction::DataType type, int vector);
  Operand GetFunctionPointer(const parser::PTXOperand& operand);

  // ---- special registers ----
  std::string LoadSpecialRegister(parser::PTXOperand::SpecialRegister s,
                                  parser::PTXOperand::VectorIndex index, DataType type);

  // ---- conversions, saturation, bit casts ----
  void Convert(const Operand& d, DataType d_type, const Operand& a, DataType a_type, const Operand& b,
               DataType b_type);
  void Bitcast(const Operand& d, const Operand& a, bool is_d_signed);
  // A value moved between memory and a register: same-size float and bit
  // types keep their bits, other types are converted.
  void MoveValue(const Operand& d, DataType d_type, const Operand& a, DataType a_type);
  void BitCastBf16(const Operand& d, const Operand& a);
  void ReluSaturate(const Operand& d, const Operand& a);
  void FlushToZero(const Operand& d, const Operand& a);
  void Saturate(const Operand& d, const Operand& a);
  void FloatToIntSaturate(const Operand& d, const Operand& ftoint, const Operand& f, bool isSigned);

  // ---- instruction families ----
  void TranslateAbs(const parser::PTXInstruction& i);
  void TranslateActivemask(const parser::PTXInstruction& i);
  void TranslateAdd(const parser::PTXInstruction& i);
  void TranslateAddC(const parser::PTXInstruction& i);
  void TranslateAnd(const parser::PTXInstruction& i);
  void TranslateAtom(const parser::PTXInstruction& i);
  void TranslateBar(const parser::PTXInstruction& i);
  void TranslateBarWarp(const parser::PTXInstruction& i);
  void TranslateBfe(const parser::PTXInstruction& i);
  void TranslateBfi(const parser::PTXInstruction& i);
  void TranslateBfind(const parser::PTXInstruction& i);
  void TranslateBra(const parser::PTXInstruction& i, const Block& block);
  void TranslateBrev(const parser::PTXInstruction& i);
  void TranslateBrkpt(const parser::PTXInstruction& i);
  void TranslateBrx(const parser::PTXInstruction& i, const Block& block);
  void TranslateCall(const parser::PTXInstruction& i, const Block& block);
  void TranslateClz(const parser::PTXInstruction& i);
  void TranslateCNot(const parser::PTXInstruction& i);
  void TranslateCopySign(const parser::PTXInstruction& i);
  void TranslateCos(const parser::PTXInstruction& i);
  void TranslateCp(const parser::PTXInstruction& i);
  void TranslateCvt(const parser::PTXInstruction& i);
  void TranslateCvtPack(const parser::PTXInstruction& i);
  void TranslateCvta(const parser::PTXInstruction& i);
  void TranslateDiv(const parser::PTXInstruction& i);
  void TranslateDp2a(const parser::PTXInstruction& i);
  void TranslateDp4a(const parser::PTXInstruction& i);
  void TranslateEx2(const parser::PTXInstruction& i);
  void TranslateExit(const parser::PTXInstruction& i);
  void TranslateFence(const parser::PTXInstruction& i);
  void TranslateFma(const parser::PTXInstruction& i);
  void TranslateFns(const parser::PTXInstruction& i);
  void TranslateIsspacep(const parser::PTXInstruction& i);
  void TranslateLd(const parser::PTXInstruction& i);
  void TranslateLdMatrix(const parser::PTXInstruction& i);
  void TranslateLdu(const parser::PTXInstruction& i);
  void TranslateLg2(const parser::PTXInstruction& i);
  void TranslateLop3(const parser::PTXInstruction& i);
  void TranslateMad24(const parser::PTXInstruction& i);
  void TranslateMad(const parser::PTXInstruction& i);
  void TranslateMadC(const parser::PTXInstruction& i);
  void TranslateMatch(const parser::PTXInstruction& i);
  void TranslateMax(const parser::PTXInstruction& i);
  void TranslateMbarrier(const parser::PTXInstruction& i);
  void TranslateMembar(const parser::PTXInstruction& i);
  void TranslateMin(const parser::PTXInstruction& i);
  void TranslateMma(const parser::PTXInstruction& i);
  void TranslateMov(const parser::PTXInstruction& i);
  void TranslateMul24(const parser::PTXInstruction& i);
  void TranslateMul(const parser::PTXInstruction& i, const Block& block);
  void TranslateNanosleep(const parser::PTXInstruction& i);
  void TranslateNeg(const parser::PTXInstruction& i);
  void TranslateNot(const parser::PTXInstruction& i);
  void TranslateOr(const parser::PTXInstruction& i);
  void TranslatePopc(const parser::PTXInstruction& i);
  void TranslatePrefetch(const parser::PTXInstruction& i);
  void TranslatePrefetchu(const parser::PTXInstruction& i);
  void TranslatePrmt(const parser::PTXInstruction& i);
  void TranslateRcp(const parser::PTXInstruction& i);
  void TranslateRed(const parser::PTXInstruction& i);
  void TranslateRedux(const parser::PTXInstruction& i);
  void TranslateRem(const parser::PTXInstruction& i);
  void TranslateRet(const parser::PTXInstruction& i, const Block& block);
  void TranslateRsqrt(const parser::PTXInstruction& i);
  void TranslateSad(const parser::PTXInstruction& i);
  void TranslateSelP(const parser::PTXInstruction& i);
  void TranslateSet(const parser::PTXInstruction& i);
  void TranslateSetP(const parser::PTXInstruction& i);
  void TranslateShf(const parser::PTXInstruction& i);
  void TranslateShfl(const parser::PTXInstruction& i);
  void TranslateShl(const parser::PTXInstruction& i);
  void TranslateShr(const parser::PTXInstruction& i);
  void TranslateSin(const parser::PTXInstruction& i);
  void TranslateSlCt(const parser::PTXInstruction& i);
  void TranslateSqrt(const parser::PTXInstruction& i);
  void TranslateSt(const parser::PTXInstruction& i);
  void TranslateSub(const parser::PTXInstruction& i);
  void TranslateSubC(const parser::PTXInstruction& i);
  void TranslateSuld(const parser::PTXInstruction& i);
  void TranslateSured(const parser::PTXInstruction& i);
  void TranslateSust(const parser::PTXInstruction& i);
  void TranslateSuq(const parser::PTXInstruction& i);
  void TranslateTanh(const parser::PTXInstruction& i);
  void TranslateTestP(const parser::PTXInstruction& i);
  void TranslateTex(const parser::PTXInstruction& i);
  void TranslateTxq(const parser::PTXInstruction& i);
  void TranslateTrap(const parser::PTXInstruction& i);
  void TranslateVshr(const parser::PTXInstruction& i);
  void TranslateVote(const parser::PTXInstruction& i);
  void TranslateWmma(const parser::PTXInstruction& i);
  void TranslateXor(const parser::PTXInstruction& i);

  // ---- helpers of this implementation ----
  // The declaration of a variable of the kernel being translated: a body
  // declaration, or one made from a parameter of the kernel's header.
  const parser::PTXStatement* FindLocalVariable(const std::string& name);
  // Refuses a form that has no translation yet.
  [[noreturn]] void NotSupported(const parser::PTXInstruction& i);
  // Notes whether an instruction added while the kernel settles statements
  // as they are appended branches to the first block.
  void NoteBranchToFirstBlock(const LLVMInstruction& instruction);
  // "%" and the label of the first data-flow block; empty when none.
  std::string FirstBlockLabel() const;
  // Whether a statement added so far branches to the first block.
  bool BranchesToFirstBlock() const;
  // A fresh temporary with the given type.
  Operand NewTemp(const Type& type);
  // The type of a PTX variable or parameter (scalar, vector or array).
  Type ParameterType(DataType type, parser::PTXOperand::VectorType vec, bool has_dimensions,
                     int elements);

  WaveMode wave_mode_;
  std::string arch_name_;
  const parser::Module& module_;
  transforms::DataflowGraph* dfg_;
  LLVMKernel* llvm_kernel_;
  RegisterArray uninitialized_array_;
  LLVMStatementMap pre_decl_functions_;
  // The device library's declarations, shared by every translator.
  std::shared_ptr<const LibraryCatalogue> library_;
  LLVMStatementMap glb_decl_functions_;
  LLVMStatementMap decl_used_functions_;
  // The names AddFunctionDecl added during the kernel being translated.
  std::unordered_set<std::string> decl_added_;
  LLVMStatementMap global_variables_;
  std::deque<LLVMStatement> llvm_kernel_prefix_;
  LocalVariableMap local_variables_;
  int temp_register_count_;
  const parser::PTXInstruction* translating_instr_;
  // Whether a statement already settled into text branches to the first
  // block.
  bool first_block_targeted_ = false;
  // FirstBlockLabel() while the blocks are translated.
  std::string first_block_label_;
  // While a big kernel's blocks are translated: what is made ahead of them,
  // and the number of instructions translated so far.
  TextAhead* text_ahead_ = nullptr;
  std::size_t comment_index_ = 0;
  // Declarations made from the kernel's header parameters, by name.
  std::map<std::string, parser::PTXStatement> parameter_statements_;
  // The write of the rounding mode and the memory barrier, which many
  // instructions add: each is built once and then reused.
  LLVMAsmCall rounding_mode_call_;
  LLVMAsmCall memory_barrier_call_;

 private:
  // Translate(DataType) into a type without members or label, whose other
  // fields it sets: an operand's type is made in place.
  void SetType(Type& translated, DataType type);
  // The element registers of a vector operand gathered into one vector
  // value, lane by lane.
  Operand GatherElements(const parser::PTXOperand& a);
  // ---- sequences the instruction families share ----
  // One instruction of a common shape, filled in and added.
  void AddUnary(LLVMUnaryInstruction&& op, const Operand& d, const Operand& a);
  void AddBinary(LLVMBinaryInstruction&& op, const Operand& d, const Operand& a, const Operand& b);
  void AddCompare(LLVMComparisonInstruction&& op, LLVMInstruction::Comparison comparison, const Operand& d,
                  const Operand& a, const Operand& b);
  // d = condition ? a : b.
  void AddSelect(const Operand& d, const Operand& condition, const Operand& a, const Operand& b);
  // d = vector with `element` at lane `index`.
  void AddInsertElement(const Operand& d, const Operand& vector, const Operand& element, int index);
  // d = i.a <comparison> i.b, compared as `t`: fcmp for floats, else icmp.
  void CompareSources(const parser::PTXInstruction& i, DataType t, bool is_float,
                      LLVMInstruction::Comparison comparison, const Operand& d);
  // The predicate c of setp and set, negated when written !c.
  Operand PredicateSource(const parser::PTXInstruction& i);
  // d = c <and, or or xor> value, by i's boolean operation.
  void CombinePredicates(const parser::PTXInstruction& i, const Operand& d, const Operand& c,
                         const Operand& value);
  // d = the llvm.<function> rounding of a, for f16, f32 and f64; `operation`
  // names it in the failure.
  void RoundingCall(const char* function, const char* operation, const Operand& d, const Operand& a);
  // d = element `index` of the aggregate.
  void ExtractValue(const Operand& d, const Operand& aggregate, int index);
  // Inline assembly with side effects writing d.
  void AddAsm(const std::string& text, const std::string& constraints, const Operand& d,
              const LLVMInstruction::ParameterVector& parameters);
  // The source sign-extended to i64.
  Operand SignExtendToI64(const parser::PTXOperand& source);
  // Writes i's destination with the i64 `wide` clamped to the s32 range.
  void TruncateSaturatedS32(const parser::PTXInstruction& i, const Operand& wide);
  // A call of llvm.[su]<operation>.with.overflow for `t` with a fresh
  // {value, i1} result; the caller sets the parameters.
  LLVMCall OverflowCall(const char* operation, DataType t);
  // The integer forms of add and sub (`op`): plain, saturated, carry out.
  void TranslateIntegerAddSub(const parser::PTXInstruction& i, const char* operation,
                              LLVMBinaryInstruction&& op);
  // addc and subc: `partial` and `total` are the add or sub; the carry-in
  // of the carry-out form is read as `carry_type`.
  void TranslateWithCarryIn(const parser::PTXInstruction& i, const char* operation,
                            LLVMBinaryInstruction&& partial, LLVMBinaryInstruction&& total,
                            DataType carry_type);
  // The value sign- or zero-extended to twice its width.
  Operand ExtendToDoubleWidth(const Operand& value, bool sign);
  // A factor of a widening multiply; a literal is widened in place unless
  // `extend_literal`.
  Operand WidenFactor(const parser::PTXOperand& source, bool sign, bool extend_literal);
  // The high half of the 128-bit product of i's 64-bit sources, into i's
  // destination or a fresh temporary like it.
  Operand MulHigh64(const parser::PTXInstruction& i, bool into_temporary);
  // The high half of the product of the widened `a` and `b` (`bits` wide
  // each before widening), into `d` or a fresh temporary like it.
  Operand MulHigh(const Operand& a, const Operand& b, const Operand& d, int bits, bool into_temporary);
  // The divisor b with 1 in place of a zero (and, signed, of -1), whose
  // conditions it returns.
  Operand SafeDivisor(const Operand& b, bool is_signed, Operand& is_zero, Operand& is_minus_one);
  // div and rem of integers, defined for every divisor.
  void TranslateIntegerDivision(const parser::PTXInstruction& i, bool remainder);
  // The source of a bf16 or bf16x2 instruction widened to single precision.
  Operand WidenBf16(const parser::PTXInstruction& i, const parser::PTXOperand& source);
  // The single-precision result narrowed to i's bf16 type and moved into d.
  void NarrowBf16Into(const parser::PTXInstruction& i, const Operand& wide);
  // |a| by comparison and select.
  Operand Magnitude(const Operand& a);
  void TranslateMinMax(const parser::PTXInstruction& i, bool is_max);
  // sin, cos and lg2: one f32 intrinsic, with .ftz flushing the result (and
  // with `flush_input` the source).
  void TranslateUnaryF32(const parser::PTXInstruction& i, const char* function, bool flush_input);
  // The low or high half of a packed f16x2 value.
  Operand HalfOf(const Operand& packed, bool high);
  // d and x retyped to i's type where their registers have another one.
  void AdjustToType(const parser::PTXInstruction& i, Operand& d, Operand& x);
  // The value computed in the temporary d of AdjustToType moved into the
  // destination register.
  void StoreAdjusted(const parser::PTXInstruction& i, const Operand& destination, const Operand& d);
  // d = tanh x in f32 or f16.
  void Tanh(const Operand& d, const Operand& x, bool half);
  // dp2a and dp4a: the helper `base` with the two operand type words.
  void TranslateDotProduct(const parser::PTXInstruction& i, const char* base, bool two_way);
  // A call without arguments or result of a function the core declares.
  void CallWithoutResult(const std::string& function);
  // A predicate source as an i1 argument: a literal, or the register,
  // negated when written !p.
  Operand PredicateArgument(const parser::PTXOperand& source);
  // atom (`returns`) and red.
  void TranslateAtomic(const parser::PTXInstruction& i, bool returns);
  // The source converted into a fresh temporary of an integer width.
  Operand Narrowed(const parser::PTXOperand& source, LLVMInstruction::DataType type);
  bool IsWave64() const;
  // A member mask or lane operand converted to `width`.
  Operand MaskArgument(const parser::PTXOperand& mask, LLVMInstruction::DataType width);
  // The elements of `vector` moved into d's element registers, through a
  // temporary and a bit cast when `convert`.
  void ScatterElements(const parser::PTXOperand& d, const Operand& vector, bool convert);
  // A vector with one lane per element register of d.
  Type FragmentType(const parser::PTXOperand& d);
  // Texture and surface coordinates: one vector argument, or `separate`
  // scalar ones.
  void AddCoordinates(LLVMCall& call, const parser::PTXOperand& coordinates, std::size_t separate);
  // Refuses a helper the device library does not provide.
  void RequireLibraryFunction(const std::string& name);
  // The suld or sust helper for i, after refusing the forms without one.
  std::string SurfaceFunction(const parser::PTXInstruction& i, const char* base, const char* instruction);
  // i's carry-out: whether the sum d wrapped below either addend.
  void SetCarryOut(const parser::PTXInstruction& i, const Operand& d, const Operand& p0, const Operand& p1);
};

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_PTX_TO_LLVM_TRANSLATOR_H_
