// One line, or block of lines, of a translated LLVM IR module: function
// headers and declarations, variables, types, labels, instructions, comments.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_STATEMENT_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_STATEMENT_H_

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qxptxas/src/codegen/target/llvmir/llvm_instruction.h"
#include "qxptxas/src/object_pool.h"

namespace translator {

class LLVMStatement {
 public:
  enum Type : uint8_t {
    FunctionDefinition,
    FunctionDeclaration,
    TypeDeclaration,
    VariableDeclaration,
    BeginFunctionBody,
    EndFunctionBody,
    Instruction,
    Label,
    NewLine,
    Comment,
    InvalidType,
  };

  enum Linkage : uint8_t {
    Private,
    Internal,
    AvailableExternally,
    LinkOnce,
    Weak,
    Common,
    Appending,
    ExternWeak,
    LinkOnceOdr,
    WeakOdr,
    External,
    LinkerPrivate,
    ExternallyVisible,
    DllImport,
    DllExport,
    InvalidLinkage,
  };

  enum Visibility : uint8_t { Default, Hidden, Protected, InvalidVisibility };

  // An initializer element that is the address of another variable.
  class Symbol {
   public:
    Symbol() = default;
    Symbol(const std::string& name, LLVMInstruction::AddressSpace addr_space, bool has_generic)
        : name(name), addr_space(addr_space), has_generic(has_generic) {}

    std::string name;
    LLVMInstruction::AddressSpace addr_space = LLVMInstruction::Generic;
    bool has_generic = false;
    // The LLVM type of the referenced symbol's pointer ("i32 addrspace(1)*"),
    // needed to write the address as a constant expression.
    std::string pointer_type;
  };
  using SymbolMap = std::map<int, Symbol>;
  using ParameterVector = LLVMInstruction::ParameterVector;

  explicit LLVMStatement(Type type = InvalidType, const std::string& text = "");
  LLVMStatement(Type type, std::string&& text);
  explicit LLVMStatement(const LLVMInstruction& instruction);
  // An instruction statement that takes `instruction` over.
  explicit LLVMStatement(std::unique_ptr<LLVMInstruction> instruction);
  // A label; `label` has neither "%" nor ":".
  explicit LLVMStatement(const std::string& label);
  LLVMStatement(const LLVMStatement& other);
  LLVMStatement(LLVMStatement&& other) noexcept = default;
  LLVMStatement& operator=(const LLVMStatement& other);
  LLVMStatement& operator=(LLVMStatement&& other) noexcept = default;
  virtual ~LLVMStatement() = default;

  std::string ToString() const;
  // Writes ToString() to `out`.
  void AppendTo(IRWriter& out) const;

  static std::string ToString(Linkage linkage);
  static std::string ToString(Visibility visibility);

  std::unique_ptr<LLVMInstruction> instruction;
  Type type;
  std::string name;
  Linkage linkage = InvalidLinkage;
  LLVMInstruction::CallingConvention convention = LLVMInstruction::InvalidCallingConvention;
  Visibility visibility = InvalidVisibility;
  bool is_kernel = false;
  LLVMInstruction::Operand operand;
  int function_attributes = 0;
  int alignment = 0;
  ParameterVector parameters;
  LLVMInstruction::AddressSpace address_space = LLVMInstruction::InvalidAddrSpace;
  bool constant = false;
  int max_threads = 0;
  std::vector<int64_t> initializer;
  SymbolMap symbols;
  // The text of a comment, or of a label.
  std::string text;

 private:
  std::string FunctionHeader(bool definition) const;
  std::string VariableText() const;
};

// Statements are built one per output line and die with their kernel, so
// the deque's blocks come from the instruction pool.
using LLVMStatementArray = std::deque<LLVMStatement, util::PoolAllocator<LLVMStatement>>;
using LLVMStatementMap = std::map<std::string, LLVMStatement>;

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_LLVM_STATEMENT_H_
