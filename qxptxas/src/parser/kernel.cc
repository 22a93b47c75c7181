// Kernel identity shared by PTX and LLVM kernels.
#include "qxptxas/src/parser/kernel.h"

namespace parser {

Kernel::Kernel() : id_(0), is_function_(false), module_(nullptr) {}

Kernel::Kernel(int id, const std::string& name, bool is_function, const Module* module)
    : id_(id), name_(name), is_function_(is_function), module_(module) {}

}  // namespace parser
