// Fuzzes the thunk library's reading of one compute-instance file: any
// text is accepted or refused, never read past or divided by zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "thunk/mig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Rejections are logged as errors; they must not reach the machine's
  // error text log.
  static const int quiet = setenv("QXLOG_DISABLE_ERROR_LOG", "1", 0);
  (void)quiet;
  FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
  if (f == nullptr)
    return 0;
  mig_device_t rec{};
  rec.gi_id = 2;
  rec.ci_id = 1;
  read_mig_config_file(f, &rec, "fuzz");
  std::fclose(f);
  return 0;
}
