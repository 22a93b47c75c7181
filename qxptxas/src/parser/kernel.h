// Base of every kernel-like object: id within the module, name, whether it
// is a .func, and the module it belongs to.
#ifndef QXPTXAS_SRC_PARSER_KERNEL_H_
#define QXPTXAS_SRC_PARSER_KERNEL_H_

#include <string>

namespace parser {

class Module;

class Kernel {
 public:
  Kernel();
  Kernel(int id, const std::string& name, bool is_function, const Module* module);
  Kernel(const Kernel& other) = default;
  Kernel& operator=(const Kernel& other) = default;
  virtual ~Kernel() = default;

  int GetId() const { return id_; }
  bool IsFunction() const { return is_function_; }
  const std::string& GetName() const { return name_; }
  const Module* GetModule() const { return module_; }

 protected:
  int id_;
  std::string name_;
  bool is_function_;
  const Module* module_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_KERNEL_H_
