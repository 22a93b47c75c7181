// Parameters of kernels, functions and call prototypes.
#include "qxptxas/src/parser/parameter.h"

#include <sstream>

#include "qxptxas/src/parser/ptx_statement.h"

namespace parser {

// Builds parameters from parsed declarations, works out their size and alignment, and prints them
// back as PTX. The sizes build on each other: bytes are element size times scalar count, so a
// parameter without a type has size 0.
Parameter::Parameter()
    : type(PTXOperand::DataTypeInvalid),
      alignment(1),
      vector(PTXOperand::v1),
      is_argument(false),
      is_return_argument(false),
      ptr_address_space(PTXOperand::AddrSpaceInvalid),
      address_mode(PTXOperand::Invalid) {}

Parameter::Parameter(const PTXStatement& declaration, bool is_argument, bool is_return_argument)
    : type(declaration.type),
      name(declaration.name),
      alignment(declaration.alignment),
      vector(declaration.array().vec),
      stride_array(declaration.array().stride_array.begin(), declaration.array().stride_array.end()),
      is_argument(is_argument),
      is_return_argument(is_return_argument),
      ptr_address_space(declaration.ptr_address_space),
      address_mode(declaration.address_mode) {
  // Each initial value is carried over as its full 64-bit pattern, whatever the declared type.
  for (const PTXStatement::Data& data : declaration.array().value_array) {
    ValueType value;
    value.val_u64 = data.u64;
    value_array.push_back(value);
  }
}

int Parameter::GetElementsNum() const {
  // The vector enumerator serves as a number: 4 with strides 2 and 3 gives 24, and no strides
  // gives 4.
  int count = static_cast<int>(vector);
  for (int32_t stride : stride_array) count *= stride;
  return count;
}

int Parameter::GetElementSize() const {
  return type == PTXOperand::DataTypeInvalid ? 0 : PTXOperand::Bytes(type);
}

int Parameter::GetSize() const { return GetElementSize() * GetElementsNum(); }

int Parameter::GetAlignment() const {
  // A vector aligns as a whole: 4-byte elements times 4 make 16, so a declared 8 becomes 16 and a
  // declared 32 stays.
  const int natural = GetElementSize() * static_cast<int>(vector);
  return alignment > natural ? alignment : natural;
}

std::string Parameter::ToString() const {
  std::ostringstream out;
  out << (address_mode == PTXOperand::Register ? ".reg" : ".param");
  if (alignment != 1) out << " .align " << alignment;
  if (vector != PTXOperand::v1) out << " ." << PTXOperand::ToString(vector);
  out << " ." << PTXOperand::ToString(type);
  // Generic prints a bare .ptr, a named space adds its word, and a non-pointer prints neither.
  if (ptr_address_space == PTXOperand::Generic) {
    out << " .ptr";
  } else if (ptr_address_space != PTXOperand::AddrSpaceInvalid) {
    out << " .ptr ." << PTXInstruction::ToString(ptr_address_space);
  }
  out << " " << name;
  for (int32_t stride : stride_array) out << "[" << stride << "]";
  return out.str();
}

}  // namespace parser
