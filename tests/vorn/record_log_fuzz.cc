// Fuzzing the reading of a saved full-record log (the section restore
// reads back): the input is the section's bytes, for an architecture of
// 64 registers whose sizes run from 8 to 32 bytes.

#include "vorn/defs.h"
#include "vorn/record-full.h"

#include <cstddef>
#include <cstdint>

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  try
    {
      record_full_check_log (data, size, 64,
			     [] (int regnum) { return 8 * (1 + regnum % 4); });
    }
  catch (const vorn_exception &)
    {
    }
  return 0;
}
