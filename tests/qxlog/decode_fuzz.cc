// Fuzzes the decoder of QxLog's output files: any input decodes or stops
// with an error, never reading outside the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "qxlog/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QxLogInternal::DecodeLog(std::string_view(reinterpret_cast<const char *>(data), size));
  return 0;
}
