// Test tool: translates one PTX file through the C interface and writes the
// LLVM IR text.  Usage: ptx_to_ll <arch> <wave32|wave64> <in.ptx> <out.ll>
#include <cstdio>
#include <cstring>

#include "qxptxas/include/qxptxas/ptx_driver.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <arch> <wave32|wave64> <in.ptx> <out.ll>\n", argv[0]);
    return 2;
  }
  const WaveMode mode = std::strcmp(argv[2], "wave32") == 0 ? DoubleWave32OnWave64 : Wave64;
  const PtxDriver driver = PtxCreateDriver(mode);
  if (driver == 0) {
    std::fprintf(stderr, "%s\n", PtxGetDiagMessage());
    return 1;
  }
  const bool ok = PtxTranslateFile(driver, argv[1], argv[3]) && PtxWriteTranslatedText(driver, argv[4]);
  if (!ok) std::fprintf(stderr, "%s\n", PtxGetDiagMessage());
  PtxDestroyDriver(driver);
  return ok ? 0 : 1;
}
