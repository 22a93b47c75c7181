// Texture and surface instructions: tex, suld.b and sust.b call the device
// library's indirect helpers; txq, suq and sured leave placeholders.
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_internal.h"
#include "qxptxas/src/codegen/target/llvmir/ptx_to_llvm_translator.h"
#include "qxptxas/src/utils.h"

namespace translator {

using P = parser::PTXOperand;
using I = parser::PTXInstruction;
using L = LLVMInstruction;

namespace {

// Coordinates listed separately for array geometries: the layer then the
// position.
std::size_t SeparateCoordinates(I::Geometry geometry) {
  // A result of 0 is not a count but the request for a single vector argument, which
  // AddCoordinates honours. For a2d the 3 stands for layer, x and y.
  switch (geometry) {
    case I::a1d: return 2;
    case I::a2d: return 3;
    case I::acube: return 4;
    default: return 0;
  }
}

}  // namespace

// Appends to call.parameters, so the place of this call among the caller's own push_back calls
// decides where the coordinates stand in the helper's argument list.
void PTXToLLVMTranslator::AddCoordinates(LLVMCall& call, const parser::PTXOperand& coordinates,
                                         std::size_t separate) {
  if (separate == 0) {
    call.parameters.push_back(Translate(coordinates));
    return;
  }
  // Only a lower bound is checked: an a2d access that lists four elements passes its first three
  // and the fourth is ignored, while one that lists two fails here.
  TRANSLATOR_CHECK(coordinates.array.size() >= separate, "coordinates.array.size() >= separate",
                   "too few coordinates" << GetInstrLocation());
  for (std::size_t k = 0; k < separate; ++k) call.parameters.push_back(Translate(coordinates.array[k]));
}

// The name comes with its leading "@", which the declaration lookup does not use, so the first
// character is dropped. Callers run this before they add the call, so a missing helper stops the
// translation instead of leaving a call to an unknown function.
void PTXToLLVMTranslator::RequireLibraryFunction(const std::string& name) {
  const LLVMStatement* fdecl = GetFunctionDecl(name.substr(1));
  PTX_ASSERT_MSG(fdecl != nullptr, "not implement function: " << name);
}

// Refuses the forms without a helper first, then builds the helper's name from the instruction's
// qualifiers, calls it with a vector result and spreads that result over the destination
// registers.
void PTXToLLVMTranslator::TranslateTex(const parser::PTXInstruction& i) {
  const std::string geometry = I::ToString(i.geometry);
  if (i.geometry == I::_2dms || i.geometry == I::a2dms) {
    PTX_FAIL("not implement " << geometry << " for tex instruction");
  }
  if (i.mipmaps == I::MMGrad && (i.geometry == I::cube || i.geometry == I::acube)) {
    PTX_FAIL("not implement " << geometry << " for tex.grad instruction");
  }
  if (i.mipmaps == I::MMBase) PTX_FAIL("not implement tex.base instruction");
  if (i.vec != P::v4) PTX_FAIL("not implement " << I::ToString(i.vec) << " for tex instruction");
  if (i.pq.IsValid()) PTX_FAIL("not implement q operand for tex instruction");
  if (i.b.IsValid()) PTX_FAIL("not implement b operand for tex instruction");
  // The optional offset and compare operands follow the mipmap operands, so their position depends
  // on the mode. Without one they are e and f; a level takes e and moves them to f and g; two
  // gradients take e and f and move them to g and h.
  const P* offset = &i.e();
  const P* compare = &i.f();
  if (i.mipmaps == I::MMLevel) {
    offset = &i.f();
    compare = &i.g();
  } else if (i.mipmaps == I::MMGrad) {
    offset = &i.g();
    compare = &i.h();
  }
  if (offset->IsValid()) PTX_FAIL("not implement e operand for tex instruction");
  if (compare->IsValid()) PTX_FAIL("not implement f operand for tex instruction");
  // Both entries are read below: the first is the type of the result, the second goes into the
  // helper's name only.
  TRANSLATOR_CHECK(i.type_array.size() >= 2, "i.type_array.size() >= 2",
                   "missing instruction operands type" << GetInstrLocation());

  // The name is put together as base, mipmap mode if there is one, geometry, vector size, then the
  // two types. The order must match the device library's declarations, since the lookup is by the
  // whole name.
  std::string name = "@__qxd_tex_indirect";
  if (i.mipmaps != I::MipmapsInvalid) name += "_" + I::ToString(i.mipmaps);
  name += "_" + geometry + "_" + I::ToString(i.vec) + "_" + P::ToString(i.type_array[0]) + "_" +
          P::ToString(i.type_array[1]);
  RequireLibraryFunction(name);

  LLVMCall call;
  call.name = name;
  call.d = NewTemp(Type(Translate(i.type_array[0]).type, Type::Vector, static_cast<LLVMI32>(i.d.vec),
                        L::InvalidAddrSpace));
  // The argument order is fixed by the helper: operand a, the coordinates, then the level or the
  // two gradients.
  call.parameters.push_back(Translate(i.a));
  AddCoordinates(call, i.c, SeparateCoordinates(i.geometry));
  if (i.mipmaps == I::MMLevel) call.parameters.push_back(Translate(i.e()));
  if (i.mipmaps == I::MMGrad) {
    call.parameters.push_back(Translate(i.e()));
    call.parameters.push_back(Translate(i.f()));
  }
  Add(call);
  AddFuncDeclaration(call);
  // Must come after the call has been added, because the element moves read call.d and the text is
  // written in the order of the additions.
  ScatterElements(i.d, call.d, false);
}

// Shared by suld and sust, which differ in the base name and in the word used in the messages.
// Since trap is the one clamp mode let through, it is also the one that can appear in the name.
std::string PTXToLLVMTranslator::SurfaceFunction(const parser::PTXInstruction& i, const char* base,
                                                 const char* instruction) {
  if (i.cache_operation != I::CacheOpInvalid) {
    PTX_FAIL("not implement " << I::ToString(i.cache_operation) << " for " << instruction << " instruction");
  }
  if (i.type == P::b64) PTX_FAIL("not implement " << "b64" << " for " << instruction << " instruction");
  if (i.clamp_operation != I::TrapOOB) {
    PTX_FAIL("not implement " << I::ToString(i.clamp_operation) << " for " << instruction << " instruction");
  }
  std::string name = std::string(base) + "_" + I::ToString(i.geometry);
  // A scalar access has no vector part in its name: the geometry is then followed directly by the
  // type.
  if (i.vec != P::v1) name += "_" + I::ToString(i.vec);
  name += "_" + P::ToString(i.type) + "_" + I::ToString(i.clamp_operation);
  return name;
}

void PTXToLLVMTranslator::TranslateSuld(const parser::PTXInstruction& i) {
  const std::string name = SurfaceFunction(i, "@__qxd_suld_b_indirect", "suld");
  RequireLibraryFunction(name);
  LLVMCall call;
  call.name = name;
  const std::string vector_name = GetTempRegister();
  // A scalar result is written straight into the destination register. A vector result needs a
  // temporary, because the destination is a list of separate registers that ScatterElements fills
  // after the call.
  if (i.d.vec == P::v1) {
    call.d = Translate(i.d);
  } else {
    call.d = Operand(vector_name, Type(Translate(i.type).type, Type::Vector, static_cast<LLVMI32>(i.d.vec),
                                       L::InvalidAddrSpace));
  }
  call.parameters.push_back(Translate(i.a));
  // Only the two array geometries pass scalars here; for the others 0 selects the single vector
  // argument.
  AddCoordinates(call, i.b, i.geometry == I::a1d || i.geometry == I::a2d ? SeparateCoordinates(i.geometry) : 0);
  Add(call);
  AddFuncDeclaration(call);
  if (i.d.vec != P::v1) ScatterElements(i.d, call.d, false);
}

// A store has no result, so call.d stays unset and operand d, the first argument, is a source like
// the coordinates in a and the value in b.
void PTXToLLVMTranslator::TranslateSust(const parser::PTXInstruction& i) {
  const std::string name = SurfaceFunction(i, "@__qxd_sust_b_indirect", "sust");
  if (i.format_mode != I::Unformatted) {
    PTX_FAIL("not implement " << I::ToString(i.format_mode) << " for sust instruction");
  }
  RequireLibraryFunction(name);
  LLVMCall call;
  call.name = name;
  call.parameters.push_back(Translate(i.d));
  AddCoordinates(call, i.a, i.geometry == I::a1d || i.geometry == I::a2d ? SeparateCoordinates(i.geometry) : 0);
  // The value is translated to the instruction's type, the same type that SurfaceFunction put into
  // the helper's name.
  call.parameters.push_back(Translate(i.b, i.type));
  Add(call);
  AddFuncDeclaration(call);
}

void PTXToLLVMTranslator::TranslateTxq(const parser::PTXInstruction&) {
  LLVMPlaceholder placeholder;
  placeholder.text = "Txq";
  Add(placeholder);
}

void PTXToLLVMTranslator::TranslateSuq(const parser::PTXInstruction& i) { TranslateTxq(i); }

void PTXToLLVMTranslator::TranslateSured(const parser::PTXInstruction&) {
  LLVMPlaceholder placeholder;
  placeholder.text = "Sured";
  Add(placeholder);
}

}  // namespace translator
