// Fuzzes the whole translation through the C interface: any input must give
// a result, and a failure must leave a diagnostic text.  Each input is
// translated twice, once per wave mode: through a driver in Wave64 mode and
// through the one-shot entry in the doubled-wave32 mode, so the warp
// operations of both modes are reached.  The build's device library is used
// unless QXPTXAS_LIB_PATH names another, so that well-formed kernels go
// through the whole translator rather than stop at the library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qxptxas/include/qxptxas/ptx_driver.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool DiagnosticIs(const char* text) { return std::strcmp(PtxGetDiagMessage(), text) == 0; }

// What callers of the interface rely on beyond translation, checked once
// under the sanitizers: handles that PtxCreateDriver did not return, or that
// were destroyed, are refused with the invalid-driver diagnostic; wave modes
// outside the defined ones are refused; a one-shot failure without a
// diagnostic buffer still leaves the per-thread message.
bool CheckInterface() {
  const PtxDriver stale = PtxCreateDriver(Wave64);
  Require(stale != PtxDriver());
  Require(PtxDestroyDriver(stale));
  Require(!PtxDestroyDriver(stale) && DiagnosticIs("The ptx driver is invalid"));
  for (const PtxDriver handle : {stale, PtxDriver(), PtxDriver(0x1000), PtxDriver(-1)}) {
    Require(!PtxTranslateText(handle, "gfx90a", ".version 7.0") && DiagnosticIs("The ptx driver is illegal"));
    Require(PtxGetTranslatedTextSize(handle) == -1 && DiagnosticIs("The ptx driver is illegal"));
  }
  for (const unsigned int mode : {0u, 1u, 2u, 5u, 0xffffffffu}) {
    Require(PtxCreateDriver(static_cast<WaveMode>(mode)) == PtxDriver());
    Require(PtxGetDiagMessage()[0] != '\0');
    const char* result = nullptr;
    Require(!ptx2LLVMIR("gfx90a", ".version 7.0", mode, &result, nullptr) && result == nullptr);
    Require(PtxGetDiagMessage()[0] != '\0');
  }
  Require(!ptx2LLVMIR("gfx90a", "this is not ptx", Wave64, nullptr, nullptr));
  Require(PtxGetDiagMessage()[0] != '\0');
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool library = setenv("QXPTXAS_LIB_PATH", QXPTXAS_DEVLIB_DIR, 0) == 0;
  static const bool interface = CheckInterface();
  (void)library;
  (void)interface;
  // A driver per input: one kept across inputs would hold the last output,
  // and inputs whose allocations outlive them are run again for leaks.
  const PtxDriver driver = PtxCreateDriver(Wave64);
  Require(driver != PtxDriver());
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (PtxTranslateText(driver, "gfx90a", text.c_str())) {
    const int length = PtxGetTranslatedTextSize(driver);
    Require(length > 0);
    std::string buffer(static_cast<std::size_t>(length), '\0');
    Require(PtxGetTranslatedText(driver, buffer.data(), length));
  } else {
    Require(PtxGetDiagMessage()[0] != '\0');
  }
  Require(PtxDestroyDriver(driver));
  char diag[1024];
  const char* result = nullptr;
  if (ptx2LLVMIR("gfx90a", text.c_str(), DoubleWave32OnWave64, &result, diag)) {
    std::free(const_cast<char*>(result));
  } else {
    Require(diag[0] != '\0');
  }
  return 0;
}
