// The instruction families that have no translation yet: each refuses its
// instruction with the "not supported" failure of the dispatcher.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"

namespace translator {

// Rejects PTX instructions family by family: each method hands its whole instruction to
// NotSupported and does nothing else. No operand is translated and no LLVM instruction is added
// first, so a refusal does not depend on the instruction's type, modifiers or operands, and these
// bodies leave no half-built output behind. The methods share no state and do not call one
// another, so one body can be replaced by a translation without touching its neighbours.
void PTXToLLVMTranslator::TranslateAbs(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateActivemask(const parser::PTXInstruction& i) { NotSupported(i); }
// PTX allows .pred here as well as .b16, .b32 and .b64. The type is not read, so the one-bit
// predicate form is refused along with the integer forms; the same goes for or, xor and not below.
void PTXToLLVMTranslator::TranslateAnd(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateAtom(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBar(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBarWarp(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBfe(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBfi(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBfind(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateBrev(const parser::PTXInstruction& i) { NotSupported(i); }
// Zero is the edge case of this family: PTX gives 32 for clz.b32 of 0, while llvm.ctlz gives
// poison for it when its second argument is true. Refusing the instruction keeps that choice out
// of the output.
void PTXToLLVMTranslator::TranslateClz(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateCNot(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateCopySign(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateCos(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateCp(const parser::PTXInstruction& i) { NotSupported(i); }
// Integer and floating-point division arrive through this one method and are refused alike,
// although LLVM splits them into sdiv, udiv and fdiv.
void PTXToLLVMTranslator::TranslateDiv(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateDp2a(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateDp4a(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateEx2(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateFence(const parser::PTXInstruction& i) { NotSupported(i); }
// A multiply followed by an add is no equivalent substitute: PTX's fma rounds once, after the
// addition, and the pair would round twice.
void PTXToLLVMTranslator::TranslateFma(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateFns(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateLdMatrix(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateLg2(const parser::PTXInstruction& i) { NotSupported(i); }
// The result depends on the immediate lookup table: 0x80, for example, selects a & b & c, since
// 0xF0 & 0xCC & 0xAA = 0x80. The table is not read here, so simple and complex functions are
// refused alike.
void PTXToLLVMTranslator::TranslateLop3(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateMatch(const parser::PTXInstruction& i) { NotSupported(i); }
// The right comparison depends on the type: 0xFFFFFFFF is the largest u32 but -1 as s32. The type
// is not consulted, so signed, unsigned and float forms all end in the refusal, as they do for
// min.
void PTXToLLVMTranslator::TranslateMax(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateMbarrier(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateMembar(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateMin(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateMma(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateNanosleep(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateNeg(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateNot(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateOr(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslatePopc(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslatePrmt(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateRcp(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateRed(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateRedux(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateRem(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateRsqrt(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSad(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateShf(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateShfl(const parser::PTXInstruction& i) { NotSupported(i); }
// PTX clamps shift amounts larger than the register width, so a 32-bit value shifted left by 40
// becomes 0. An LLVM shl by the width or more is poison, so the two do not map one to one.
void PTXToLLVMTranslator::TranslateShl(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateShr(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSin(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSqrt(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSuld(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSured(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSust(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateSuq(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateTanh(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateTestP(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateTex(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateTxq(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateVshr(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateVote(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateWmma(const parser::PTXInstruction& i) { NotSupported(i); }
void PTXToLLVMTranslator::TranslateXor(const parser::PTXInstruction& i) { NotSupported(i); }

}  // namespace translator
