// One parsed PTX module: its statements, kernels and functions, call
// prototypes, globals, textures and module directives.
#ifndef QXPTXAS_SRC_PARSER_MODULE_H_
#define QXPTXAS_SRC_PARSER_MODULE_H_

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "qxptxas/src/driver/ptx_driver.h"
#include "qxptxas/src/parser/ptx_kernel.h"
#include "qxptxas/src/parser/ptx_statement.h"

namespace parser {

// Holds one parsed module as a statement list, the kernels it owns, and maps of prototypes,
// globals and textures keyed by name. Text or a file path enters through LoadText and LoadFile,
// while the private Load takes over a finished statement list by rvalue. The inline getters return
// references into the module itself, so a reference must not outlive it.
class Module {
 public:
  using KernelArray = std::vector<std::unique_ptr<PTXKernel>>;
  using PrototypeMap = std::map<std::string, PTXKernel::Prototype>;
  using StatementArray = std::vector<PTXStatement>;
  using TextureMap = std::map<std::string, PTXStatement>;
  using VariableMap = std::map<std::string, PTXStatement>;

  explicit Module(WaveMode wave_mode);
  // Kernels are held by unique_ptr, so a memberwise copy could not be generated in either case.
  Module(const Module& other) = delete;
  Module& operator=(const Module& other) = delete;
  ~Module();

  void LoadText(const std::string& text);
  void LoadFile(const std::string& path);
  bool IsLoaded() const { return is_loaded_; }

  WaveMode GetWaveMode() const { return wave_mode_; }
  const KernelArray& GetKernels() const { return kernel_array_; }
  const StatementArray& GetStatements() const { return stmt_array_; }
  const PrototypeMap& GetPrototypes() const;
  const VariableMap& GetGlobals() const;
  // A std::map iterates in name order, not in order of insertion, and holds one entry per name.
  const TextureMap& GetTextures() const { return texture_map_; }
  const PTXStatement& GetTarget() const { return target_; }
  const PTXStatement& GetVersion() const { return version_; }
  int GetAddressSize() const { return address_size_; }

  void Write(std::ostream& out) const;

 protected:
  void Unload();
  void AddPrototype(const std::string& name, const PTXKernel::Prototype& prototype);
  void TransformGuard();
  void ExtractPTXKernels();
  std::string CheckValidPTXKernels();

 private:
  // `guarded`: whether an instruction other than a branch has a guard, which
  // the list is then rewritten for.
  void Load(StatementArray&& statements, bool guarded);

  WaveMode wave_mode_;
  // Each kernel sits behind its own pointer, so its address stays the same when the vector grows.
  KernelArray kernel_array_;
  PrototypeMap prototype_map_;
  StatementArray stmt_array_;
  TextureMap texture_map_;
  VariableMap global_map_;
  PTXStatement target_;
  PTXStatement version_;
  int address_size_;
  bool is_loaded_;
};

}  // namespace parser

#endif  // QXPTXAS_SRC_PARSER_MODULE_H_
