// Fuzzing the reading of the JIT interface's descriptor and code-entry
// list from an inferior's memory.  The first byte chooses the record
// layout; the rest is the memory from address 0x1000 on, with the
// descriptor at its start.

#include "vorn/defs.h"
#include "vorn/jit.h"

#include <cstddef>
#include <cstdint>

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;

  static const jit_layout layouts[] = {
    { 8, 24, false }, { 4, 12, false }, { 4, 16, false }, { 8, 24, true },
  };
  const jit_layout &layout = layouts[data[0] % 4];
  const uint8_t *memory = data + 1;
  size_t memory_size = size - 1;
  const CORE_ADDR base = 0x1000;

  auto reader = [&] (CORE_ADDR addr, vorn_byte *buf, size_t len)
    {
      if (addr < base || addr - base > memory_size
	  || len > memory_size - (addr - base))
	return false;
      memcpy (buf, memory + (addr - base), len);
      return true;
    };

  try
    {
      jit_descriptor descriptor;
      if (!jit_read_descriptor_from (reader, layout, base, &descriptor))
	return 0;
      jit_walk_code_entries (reader, layout, descriptor.first_entry,
			     [] (CORE_ADDR, const jit_code_entry &) {});
    }
  catch (const vorn_exception &)
    {
    }
  return 0;
}
