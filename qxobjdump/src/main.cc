// qxobjdump: prints the GPU code objects of a host executable (or one code
// object) as assembler source.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "qxobjdump/src/kernel_object.h"
#include "qxobjdump/src/utils.h"

namespace {

const char kUsage[] =
    "Usage: %s [--mcpu=<cpu>] [--clang-path=<dir>] <file>\n"
    "Prints the GPU code objects of a host executable, or one code object, as\n"
    "assembler source: kernel descriptors, metadata and instructions.\n"
    "  --mcpu=<cpu>        device generation to disassemble for (default gfx906)\n"
    "  --clang-path=<dir>  directory of llvm-objdump (default $HIP_CLANG_PATH,\n"
    "                      else /opt/vede/llvm/bin when it has one, else\n"
    "                      " QX_LLVM_BINDIR ")\n";

// Where llvm-objdump is looked for when no directory is given: the GPU
// software stack's, or else the LLVM the tools were built with.
std::string DefaultClangPath() {
  const std::string stack = "/opt/vede/llvm/bin";
  return utils::IsPathExists(stack + "/llvm-objdump") ? stack : QX_LLVM_BINDIR;
}

bool Value(const char* argument, const char* option, std::string& value) {
  const size_t length = std::strlen(option);
  if (std::strncmp(argument, option, length) != 0 || argument[length] != '=') return false;
  value = argument + length + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mcpu = "gfx906";
  std::string clang_path = utils::GetEnvVar("HIP_CLANG_PATH");
  if (clang_path.empty()) clang_path = DefaultClangPath();
  std::string input;
  bool files_only = false;
  for (int k = 1; k < argc; ++k) {
    const char* argument = argv[k];
    if (!files_only && std::strcmp(argument, "--") == 0) {
      files_only = true;
    } else if (!files_only && (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)) {
      std::printf(kUsage, argv[0]);
      return 0;
    } else if (!files_only && (Value(argument, "--mcpu", mcpu) || Value(argument, "--clang-path", clang_path))) {
    } else if ((files_only || argument[0] != '-') && input.empty()) {
      input = argument;
    } else {
      std::fprintf(stderr, kUsage, argv[0]);
      return 1;
    }
  }
  if (input.empty()) {
    std::fprintf(stderr, kUsage, argv[0]);
    return 1;
  }
  try {
    qxobjdump::KernelObject object(qxobjdump::OBJTYPE_ELF, input);
    std::string text;
    const bool ok = object.Disassemble(clang_path, mcpu, text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0) return 1;
    if (!ok) {
      std::fprintf(stderr, "%s: disassembling '%s' failed: %s\n", argv[0], input.c_str(),
                   utils::GetLastError().c_str());
    }
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
  }
  return 1;
}
