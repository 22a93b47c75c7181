// One parameter of a kernel, function or call prototype.
#ifndef QXPTXAS_SRC_PARSER_PARAMETER_H_
#define QXPTXAS_SRC_PARSER_PARAMETER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "qxptxas/src/parser/ptx_instruction.h"
#include "qxptxas/src/parser/ptx_operand.h"

namespace parser {

class PTXStatement;

class Parameter {
 public:
  union ValueType {
    uint8_t val_u8;
    uint16_t val_u16;
    uint32_t val_u32;
    uint64_t val_u64;
    int8_t val_s8;
    int16_t val_s16;
    int32_t val_s32;
    int64_t val_s64;
    float val_f32;
    double val_f64;
    uint8_t val_b8;
    uint16_t val_b16;
    uint32_t val_b32;
    uint64_t val_b64;
  };

  Parameter();
  Parameter(const PTXStatement& declaration, bool is_argument, bool is_return_argument);
  Parameter(const Parameter& other) = default;
  Parameter& operator=(const Parameter& other) = default;
  ~Parameter() = default;

  // Bytes of the whole parameter, of one scalar element, its alignment
  // (the declared one, at least the element size), and its scalar count.
  int GetSize() const;
  int GetElementSize() const;
  int GetAlignment() const;
  int GetElementsNum() const;
  std::string ToString() const;

  PTXOperand::DataType type;
  std::string name;
  int32_t alignment;
  PTXInstruction::VectorType vector;
  std::vector<int32_t> stride_array;
  bool is_argument;
  bool is_return_argument;
  PTXOperand::AddressSpace ptr_address_space;
  PTXOperand::AddressMode address_mode;
  std::vector<ValueType> value_array;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_PARAMETER_H_
