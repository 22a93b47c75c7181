// Abstract instruction: the interface the control-flow graph stores and the
// translator reads through.
#ifndef QXPTXAS_SRC_PARSER_INSTRUCTION_H_
#define QXPTXAS_SRC_PARSER_INSTRUCTION_H_

#include <string>

namespace parser {

class Instruction {
 public:
  Instruction() = default;
  Instruction(const Instruction& other) = default;
  Instruction(Instruction&& other) noexcept = default;
  Instruction& operator=(const Instruction& other) = default;
  Instruction& operator=(Instruction&& other) noexcept = default;
  virtual ~Instruction() = default;

  // The instruction's text.
  virtual std::string ToString() const = 0;
  // Empty when the instruction is well formed, else the reason.
  virtual std::string Valid() const = 0;
  // A new heap copy that the caller owns.
  virtual Instruction* Clone(bool copy) const = 0;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_INSTRUCTION_H_
