// Fuzzes the whole translation through the C interface: any input must give
// a result, and a failure must leave a diagnostic text.  The build's device
// library is used unless QXPTXAS_LIB_PATH names another, so that well-formed
// kernels go through the whole translator rather than stop at the library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qxptxas/include/qxptxas/ptx_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool library = setenv("QXPTXAS_LIB_PATH", QXPTXAS_DEVLIB_DIR, 0) == 0;
  static const PtxDriver driver = PtxCreateDriver(Wave64);
  (void)library;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (PtxTranslateText(driver, "gfx90a", text.c_str())) {
    const int length = PtxGetTranslatedTextSize(driver);
    if (length <= 0) std::abort();
    std::string buffer(static_cast<std::size_t>(length), '\0');
    if (!PtxGetTranslatedText(driver, buffer.data(), length)) std::abort();
  } else if (PtxGetDiagMessage()[0] == '\0') {
    std::abort();
  }
  char diag[1024];
  const char* result = nullptr;
  if (ptx2LLVMIR("gfx90a", text.c_str(), Wave64, &result, diag)) {
    std::free(const_cast<char*>(result));
  } else if (diag[0] == '\0') {
    std::abort();
  }
  return 0;
}
