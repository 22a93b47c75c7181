// PTX modules: loading and splitting the statement list.
#include "parser/module.h"

#include "utils.h"

namespace parser {

Module::Module(WaveMode wave_mode)
    : wave_mode_(wave_mode), address_size_(0), is_loaded_(false) {}

Module::~Module() { Unload(); }

void Module::Unload() {
  for (PTXKernel* kernel : kernel_array_) delete kernel;
  kernel_array_.clear();
  prototype_map_.clear();
  stmt_array_.clear();
  texture_map_.clear();
  global_map_.clear();
  target_ = PTXStatement();
  version_ = PTXStatement();
  address_size_ = 0;
  is_loaded_ = false;
}

void Module::LoadText(const std::string&) { PTX_FAIL("PTX parsing is not available"); }
void Module::LoadFile(const std::string&) { PTX_FAIL("PTX parsing is not available"); }

const Module::PrototypeMap& Module::GetPrototypes() const {
  PTX_ASSERT(IsLoaded());
  return prototype_map_;
}

const Module::VariableMap& Module::GetGlobals() const {
  PTX_ASSERT(IsLoaded());
  return global_map_;
}

void Module::Write(std::ostream& out) const {
  for (const PTXStatement& statement : stmt_array_) out << statement.ToString() << "\n";
}

void Module::AddPrototype(const std::string& name, const PTXKernel::Prototype& prototype) {
  prototype_map_[name] = prototype;
}

void Module::TransformGuard() {}
void Module::ExtractPTXKernels() {}
std::string Module::CheckValidPTXKernels() { return ""; }
void Module::Load(StatementArray&&) {}

}  // namespace parser
