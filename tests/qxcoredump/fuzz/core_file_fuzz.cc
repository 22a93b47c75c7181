// The core-file reader under a fuzzer: headers, tables, context save areas,
// rings and wave arrays of arbitrary bytes.  Every input is loaded and, when
// it loads, reported into a private directory that is emptied after each run.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "qxcoredump/src/core_dump_info.h"

namespace {

const std::string &OutputDir() {
  static const std::string dir = [] {
    const char *base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base ? base : "/tmp") + "/qxcdfuzz.XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr)
      std::abort();
    return tmpl;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string out = OutputDir() + "/out";
  {
    CoreDumpInfo info;
    // No disassembler below this directory, so no child process starts.
    if (info.init(data, size, out.c_str(), "/nonexistent", (OutputDir() + "/mems").c_str(),
                  false))
      info.dump();
  }
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  return 0;
}
