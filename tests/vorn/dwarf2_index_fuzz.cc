// Fuzz entry of the .vorn_index reader: the input is an index as a
// section or a cache file holds it; a usable one has every slot's name
// and CU vector read, and its names split into components.

#include <cstdint>
#include <cstring>

#include "vorn/dwarf2/read-internal.h"
#include "tests/vorn/dwarf2_fuzz_support.h"

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static bool initialized = (dwarf2_fuzz::quiet_console (), true);
  (void) initialized;

  mapped_index map;
  vorn::array_view<const vorn_byte> cu_list, types_list;
  bool usable = false;
  for (bool deprecated_ok : { false, true })
    if (!usable)
      usable = read_vorn_index_from_buffer ("fuzz", deprecated_ok,
					    { data, size }, &map, &cu_list,
					    &types_list);
  if (!usable)
    return 0;

  size_t total = 0;
  for (offset_type idx = 0; idx < map.symbol_name_count (); ++idx)
    {
      if (map.symbol_name_slot_invalid (idx))
	continue;
      total += strlen (map.symbol_name_at (idx, nullptr));
      for (vorn_byte b : map.symbol_vec (idx))
	total += b;
    }
  map.build_name_components (nullptr);
  return total == SIZE_MAX;
}
