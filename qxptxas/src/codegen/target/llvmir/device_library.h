// The functions a device bitcode library declares or defines, read straight
// from the bitcode's module records.
#ifndef QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_DEVICE_LIBRARY_H_
#define QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_DEVICE_LIBRARY_H_

#include <optional>
#include <vector>

#include <llvm/ADT/StringRef.h>
#include <llvm/IR/DerivedTypes.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/Support/MemoryBufferRef.h>

namespace translator {

struct LibraryFunction {
  llvm::StringRef name;                // points into the bitcode
  llvm::FunctionType* type = nullptr;  // owned by the context it was read into
};

// The name and type of every function of the single module in `bitcode`,
// in the module's order, with the types made in `context`.  Only the type
// table, the function records and the string table are read: every other
// block (bodies, metadata, constants, attributes) is skipped by its length,
// so this costs a small part of what loading even a lazy module does.
// Returns nothing for any form it does not read (a file older than the
// string table, more than one module, a type it does not know, anything
// malformed); the caller then reads the file with the full reader, which
// also gives the error text.
std::optional<std::vector<LibraryFunction>> ScanBitcodeFunctions(llvm::MemoryBufferRef bitcode,
                                                                  llvm::LLVMContext& context);

}  // namespace translator

#endif  // QXPTXAS_SRC_CODEGEN_TARGET_LLVMIR_DEVICE_LIBRARY_H_
