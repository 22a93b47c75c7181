// Operations across the threads of a warp (activemask, vote, match, shfl,
// redux) in both wave modes, and the warp-wide matrix operations (mma, wmma,
// ldmatrix).
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// Describes a vector held as a value, not in memory, hence no address space.
L::Type VectorOf(L::DataType element, int lanes) {
  return L::Type(element, L::Type::Vector, lanes, L::InvalidAddrSpace);
}

}  // namespace

// ---- warp-level operations ----

bool PTXToLLVMTranslator::IsWave64() const { return wave_mode_ == Wave64; }

// Brings an operand to the integer width that a helper expects. Shfl also uses it for its lane and
// clamp operands, since those can be literals too.
PTXToLLVMTranslator::Operand PTXToLLVMTranslator::MaskArgument(const parser::PTXOperand& mask,
                                                               L::DataType width) {
  // A literal takes the instruction's type (pred for vote), which would
  // lose its bits: it is read as the integer it was written as.
  if (mask.address_mode == P::Immediate) return Constant(Scalar(width), mask.imm_int);
  // A register may be narrower or wider than the helper's parameter, so it goes through a
  // temporary of the exact width. The false argument, which other callers fill from P::IsSigned,
  // marks the mask as unsigned.
  const Operand converted = NewTemp(Scalar(width));
  Bitcast(converted, Translate(mask), false);
  return converted;
}

// In wave64 the exec register is read in one go. Otherwise each lane works out its own number and
// takes the half of exec that it belongs to, so lanes 0 to 31 and 32 to 63 each see a mask of
// their own.
void PTXToLLVMTranslator::TranslateActivemask(const parser::PTXInstruction& i) {
  const Operand d = Destination(i);
  if (IsWave64()) {
    // The whole 64-lane mask is read; the 32-bit result keeps its low half.
    const Operand exec = NewTemp(Scalar(L::I64));
    AddAsm("s_mov_b64  $0, exec", "=s", exec, {});
    Bitcast(d, exec, false);
    return;
  }
  // Each temporary takes the destination's type, so both inputs of the final select match its
  // result.
  auto like_d = [&]() { return Operand(GetTempRegister(), d.type); };
  const Operand lo = like_d();
  // Counts the lanes below this one within the first 32. Lane 5 gets 5, and lane 37 gets 32.
  AddAsm("v_mbcnt_lo_u32_b32 $0, -1, 0", "=v", lo, {});
  const Operand lane = like_d();
  // Adds the lanes below this one in the upper half to the first count, so it must follow the lo
  // step. Lane 37 gets 32 + 5 = 37, its full lane number.
  AddAsm("v_mbcnt_hi_u32_b32 $0, -1, $1", "=v,v", lane, {lo});
  const Operand exec_lo = like_d();
  AddAsm("s_mov_b32 $0, exec_lo", "=s", exec_lo, {});
  const Operand exec_hi = like_d();
  AddAsm("s_mov_b32 $0, exec_hi", "=s", exec_hi, {});
  const Operand low_half = NewTemp(Scalar(L::I1));
  // Lane 37 fails the test and takes exec_hi; lane 5 passes and takes exec_lo. The compare is
  // unsigned, as lane numbers are.
  AddCompare(LLVMIcmp(), L::Ult, low_half, lane, I32Constant(32));
  AddSelect(d, low_half, exec_lo, exec_hi);
}

void PTXToLLVMTranslator::TranslateVote(const parser::PTXInstruction& i) {
  // Indexed directly by vote_mode, so the order must follow the enum. The range check below has to
  // run before the lookup.
  static constexpr const char* kNames[] = {"@__qxd_vote_all_pred", "@__qxd_vote_any_pred",
                                           "@__qxd_vote_uni_pred", "@__qxd_vote_ballot_b32"};
  TRANSLATOR_CHECK(i.HasModifier(I::Sync), "i.HasModifier(Sync)",
                   "vote without .sync is not supported" << GetInstrLocation());
  TRANSLATOR_CHECK(i.vote_mode < I::VoteModeInvalid, "i.vote_mode < VoteModeInvalid",
                   "Invalid vote mode" << GetInstrLocation());
  // The vote call is emitted between two wave barriers. Anything added to this sequence must keep
  // the call inside the pair.
  CallWithoutResult("llvm.amdgcn.wave.barrier");
  LLVMCall call;
  call.name = kNames[i.vote_mode];
  call.d = Destination(i);
  const Operand predicate = PredicateArgument(i.a);
  // The predicate comes first and the mask second, the reverse of match and redux, where the mask
  // leads.
  call.parameters = {predicate, MaskArgument(i.b, IsWave64() ? L::I64 : L::I32)};
  // The suffix must be complete before Add and AddFunctionDecl, because the call and its
  // declaration have to use the same name. The declaration is looked up without the leading "@".
  if (IsWave64()) call.name += "_wave64";
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  CallWithoutResult("llvm.amdgcn.wave.barrier");
}

// The any form returns the mask straight into the destination. The all form has two results, so
// its helper returns a two-element vector that is unpacked afterwards. Suffixes are added in a
// fixed order, as in "@__qxd_match_sync_all_b64_wave64".
void PTXToLLVMTranslator::TranslateMatch(const parser::PTXInstruction& i) {
  TRANSLATOR_CHECK(i.vote_mode == I::All || i.vote_mode == I::Any, "i.vote_mode == All || i.vote_mode == Any",
                   "Invalid match mode" << GetInstrLocation());
  const bool all = i.vote_mode == I::All;
  const L::DataType width = IsWave64() ? L::I64 : L::I32;
  LLVMCall call;
  call.name = all ? "@__qxd_match_sync_all" : "@__qxd_match_sync_any";
  if (i.type == P::b32) call.name += "_b32";
  if (i.type == P::b64) call.name += "_b64";
  if (IsWave64()) call.name += "_wave64";
  const Operand d = Destination(i);
  call.d = all ? NewTemp(VectorOf(width, 2)) : d;
  call.parameters = {MaskArgument(i.b, width), Translate(i.a, i.type)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  if (!all) return;
  // Element 0 is the mask of equal lanes, element 1 whether all are equal.
  auto extract = [&](int index, const Operand& into) {
    LLVMExtractelement element;
    // An extracted element has the width of the wave mask, which is 64 bits in wave64, so it goes
    // through a temporary before Bitcast fits it to the destination.
    element.d = NewTemp(Scalar(width));
    element.a = call.d;
    element.b = I32Constant(index);
    Add(element);
    Bitcast(into, element.d, false);
  };
  extract(0, d);
  // The predicate destination is optional, so the second element is unpacked only when the
  // instruction names one.
  if (i.pq.IsValid()) extract(1, Destination(i, true));
}

// The helper returns the shuffled value and a validity flag together. The data crosses the call as
// raw 32-bit integers, so one helper serves each 32-bit type.
void PTXToLLVMTranslator::TranslateShfl(const parser::PTXInstruction& i) {
  // Indexed by shuffle_mode, so the entries must stay in enum order; the check below guards the
  // lookup.
  static constexpr const char* kNames[] = {"@__qxd_shfl_up", "@__qxd_shfl_down", "@__qxd_shfl_xor",
                                           "@__qxd_shfl"};
  TRANSLATOR_CHECK(i.shuffle_mode < I::ShuffleModeInvalid, "i.shuffle_mode < ShuffleModeInvalid",
                   "Invalid shuffle mode" << GetInstrLocation());
  const bool sync = i.HasModifier(I::Sync);
  LLVMCall call;
  call.name = std::string(kNames[i.shuffle_mode]) + (sync ? "_sync" : "") + "_b32";
  // The pair is an array, not a vector as in match, so it has to be taken apart with ExtractValue
  // and not with an extractelement.
  Type pair(L::I32, Type::Array, 2, L::InvalidAddrSpace);
  call.d = NewTemp(pair);
  // This mask is 64 bits wide in both wave modes, unlike the vote, match and redux masks. The form
  // without sync has no such parameter, so its arguments start with the value.
  if (sync) call.parameters.push_back(MaskArgument(i.e(), L::I64));
  const Operand value = NewTemp(Scalar(L::I32));
  // The bits are kept, not converted: 1.0 travels as 0x3F800000, and the opposite cast after the
  // call restores it.
  AddUnary(LLVMBitcast(), value, Translate(i.a));
  call.parameters.push_back(value);
  if (IsWave64()) call.name += "_wave64";
  // Lanes and the clamp word are lane numbers of the whole wave in wave64.
  const L::DataType lane_width = IsWave64() ? L::I64 : L::I32;
  // The order after the value is fixed: lane or offset first, then the clamp word.
  call.parameters.push_back(MaskArgument(i.b, lane_width));
  call.parameters.push_back(MaskArgument(i.c, lane_width));
  Add(call);
  AddFunctionDecl(call.name.substr(1));

  const Operand shuffled = NewTemp(Scalar(L::I32));
  ExtractValue(shuffled, call.d, 0);
  AddUnary(LLVMBitcast(), Translate(i.d), shuffled);
  if (i.pq.IsValid()) {
    const Operand valid = NewTemp(Scalar(L::I32));
    // The flag arrives as a 32-bit integer and is converted to the predicate's type only if the
    // instruction asks for it.
    ExtractValue(valid, call.d, 1);
    Bitcast(Destination(i, true), valid, false);
  }
}

// The helper is selected entirely by name, built from the operation, the type and the wave mode,
// as in "@__qxd_redux_sync_min_s32_wave64". An operation without a case fails before anything is
// emitted.
void PTXToLLVMTranslator::TranslateRedux(const parser::PTXInstruction& i) {
  const char* operation = nullptr;
  switch (i.reduction) {
    case I::ReductionAdd: operation = "add"; break;
    case I::ReductionMin: operation = "min"; break;
    case I::ReductionMax: operation = "max"; break;
    case I::ReductionAnd: operation = "and"; break;
    case I::ReductionOr: operation = "or"; break;
    case I::ReductionXor: operation = "xor"; break;
    default:
      PTX_FAIL("redux." << I::ToString(i.reduction) << " is not supported" << GetInstrLocation());
  }
  LLVMCall call;
  call.name = std::string("@__qxd_redux_sync_") + operation;
  // The suffix is what tells signed from unsigned: u32 and s32 both translate to I32, yet min and
  // max differ between them.
  if (i.type == P::u32) call.name += "_u32";
  if (i.type == P::s32) call.name += "_s32";
  if (i.type == P::b32) call.name += "_b32";
  if (IsWave64()) call.name += "_wave64";
  call.d = Destination(i);
  call.parameters = {MaskArgument(i.b, IsWave64() ? L::I64 : L::I32), Translate(i.a, i.type)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
}

// ---- matrix operations ----

void PTXToLLVMTranslator::ScatterElements(const parser::PTXOperand& d, const Operand& vector, bool convert) {
  // The register list drives the loop: lane k goes to register k, and an empty list emits nothing.
  // The vector therefore needs at least as many lanes as the list has registers.
  for (std::size_t k = 0; k < d.array.size(); ++k) {
    const Operand element = Translate(d.array[k]);
    LLVMExtractelement extract;
    extract.a = vector;
    extract.b = I32Constant(static_cast<int64_t>(k));
    // An extracted lane must have the vector's own element type. Without convert it is written
    // straight to the register, so the caller must make sure that the two types agree.
    extract.d = convert ? NewTemp(Scalar(vector.type.type)) : element;
    Add(extract);
    if (convert) Bitcast(element, extract.d, P::IsSigned(d.array[k].type));
  }
}

// Builds the helper's result type from the destination: the element from the first register, or
// from the operand itself if it is not a list. The lane count is the numeric value of vec, so that
// enum must equal the count it stands for.
PTXToLLVMTranslator::Type PTXToLLVMTranslator::FragmentType(const parser::PTXOperand& d) {
  const P::DataType element = d.array.empty() ? d.type : d.array.front().type;
  return VectorOf(Translate(element).type, static_cast<int>(d.vec));
}

void PTXToLLVMTranslator::TranslateMma(const parser::PTXInstruction& i) {
  // The size test comes before the four lookups, so type_array is never indexed past its end.
  const bool supported = i.mma_shape == I::M16N8K16 && i.type_array.size() == 4 && i.type_array[0] == P::f32 &&
                         i.type_array[1] == P::f16 && i.type_array[2] == P::f16 && i.type_array[3] == P::f32;
  if (!supported) return;
  LLVMCall call;
  call.name = "@__qxd_mma_m16n8k16_f32f16f16f32";
  call.d = NewTemp(FragmentType(i.d));
  call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c)};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  // No conversion is needed, because FragmentType built the vector from the type of these same
  // registers.
  ScatterElements(i.d, call.d, false);
}

// Load, store and multiply differ in how the helper's name is built and which arguments it gets.
// The name is spelled from the instruction's modifiers and must match a known declaration exactly.
void PTXToLLVMTranslator::TranslateWmma(const parser::PTXInstruction& i) {
  std::string name;
  const std::string space = I::ToString(i.address_space);
  if (i.wmma_action == I::WmmaLoad) {
    name = "@__qxd_wmmald_" + I::ToString(i.wmma_matrix_id) + "_" + I::ToString(i.mma_shape) + "_" +
           I::ToString(i.layout_a) + "_" + space + "_" + P::ToString(i.type);
  } else if (i.wmma_action == I::WmmaStore) {
    name = "@__qxd_wmmast_d_" + I::ToString(i.mma_shape) + "_" + I::ToString(i.layout_a) + "_" + space + "_" +
           P::ToString(i.type);
  } else {
    name = "@__qxd_wmmamma_" + I::ToString(i.mma_shape) + "_" + I::ToString(i.layout_a) + "_" +
           I::ToString(i.layout_b);
    for (P::DataType type : i.type_array) name += "_" + P::ToString(type);
    if (i.HasModifier(I::Sat)) name += "_satfinite";
  }
  // Looked up before any argument is built, because the load result and the store fragment take
  // their types from this declaration.
  const LLVMStatement* fdecl = GetFunctionDecl(name.substr(1));
  PTX_ASSERT_MSG(fdecl != nullptr, "missing function: " << name);

  // Widens an address of any source type to the 64-bit integer passed to the helpers.
  auto address = [&](const parser::PTXOperand& source) {
    const Operand wide = NewTemp(Scalar(L::I64));
    Convert(wide, P::u64, Translate(source), source.type, EmptyOperand(), P::DataTypeInvalid);
    return wide;
  };
  // The stride is a 32-bit count whatever type the literal was read as.
  auto stride = [&]() {
    // An instruction without a stride still has to fill the parameter; -1 marks it as absent.
    if (!i.b.IsValid()) return I32Constant(-1);
    return i.b.address_mode == P::Immediate ? I32Constant(i.b.imm_int) : Translate(i.b, P::u32);
  };
  LLVMCall call;
  call.name = name;
  if (i.wmma_action == I::WmmaLoad) {
    // The result has the type declared by the helper, which may differ from the destination
    // registers, so ScatterElements is later asked to convert.
    call.d = NewTemp(fdecl->operand.type);
    call.parameters = {address(i.a), stride()};
  } else if (i.wmma_action == I::WmmaStore) {
    const Operand target = address(i.d);
    Operand fragment = Translate(i.a);
    if (i.a.vec != P::v1) {
      // Index 1 is the fragment, following the target address at 0. The sign comes from the
      // instruction's type, since the LLVM type does not record it. A single register skips this
      // step and is passed as it is.
      const Operand converted = NewTemp(fdecl->parameters.at(1).type);
      Bitcast(converted, fragment, P::IsSigned(i.type));
      fragment = converted;
    }
    call.parameters = {target, fragment, stride()};
  } else {
    call.d = NewTemp(FragmentType(i.d));
    call.parameters = {Translate(i.a), Translate(i.b), Translate(i.c)};
  }
  Add(call);
  AddFunctionDecl(name.substr(1));
  // A store sets no call.d, so there is nothing to scatter.
  if (i.wmma_action != I::WmmaStore) ScatterElements(i.d, call.d, true);
}

// The x1 form returns a scalar and the others a vector, so the result type and the final write to
// the registers both depend on the count.
void PTXToLLVMTranslator::TranslateLdMatrix(const parser::PTXInstruction& i) {
  LLVMCall call;
  call.name = i.ldmatrix_num == I::X1 ? "@__qxd_ldmatrix_x1"
              : i.ldmatrix_num == I::X2 ? "@__qxd_ldmatrix_x2"
                                        : "@__qxd_ldmatrix_x4";
  if (i.HasModifier(I::Trans)) call.name += "_trans";
  const bool single = i.ldmatrix_num == I::X1;
  const P::DataType element = i.d.array.empty() ? i.d.type : i.d.array.front().type;
  // FragmentType would make a vector even for one lane, so the single form translates the bare
  // element type.
  call.d = NewTemp(single ? Translate(element) : FragmentType(i.d));
  // The helper takes a 32-bit address, whatever the width of the source register.
  const Operand address = NewTemp(Scalar(L::I32));
  Convert(address, P::u32, Translate(i.a), i.a.type, EmptyOperand(), P::DataTypeInvalid);
  call.parameters = {address};
  Add(call);
  AddFunctionDecl(call.name.substr(1));
  if (single) {
    // With one result, the destination may be a plain register or a list of one; both forms are
    // accepted.
    Bitcast(Translate(i.d.array.empty() ? i.d : i.d.array.front()), call.d, false);
  } else {
    ScatterElements(i.d, call.d, false);
  }
}

}  // namespace translator
