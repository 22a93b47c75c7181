// Fuzzes the XML target-description and memory-map readers: any text must
// give a description or a refusal, and a refusal must leave the
// descriptions read before it in place; a memory map is a list of
// regions or none.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/defs.h"
#include "vorn/memory-map.h"
#include "vorn/target-descriptions.h"
#include "vorn/xml-tdesc.h"
#include "tests/vorn/test_arch.h"

static const char known_good[]
  = "<target><architecture>i386:x86-64</architecture>"
    "<feature name=\"k\"><reg name=\"r\" bitsize=\"64\"/></feature>"
    "</target>";

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  static const target_desc *good
    = (test_arch::init (), string_read_description_xml (known_good));
  if (good == nullptr)
    std::abort ();

  /* The text ends at the first NUL, as the readers see it.  */
  std::string text (reinterpret_cast<const char *> (data), size);
  text.resize (strlen (text.c_str ()));

  try
    {
      const target_desc *tdesc = string_read_description_xml (text.c_str ());
      if (tdesc != nullptr)
	tdesc_get_features_xml (tdesc);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.message == nullptr || ex.message->empty ())
	std::abort ();
    }

  try
    {
      for (const mem_region &r : parse_memory_map (text.c_str ()))
	if (r.attrib.mode == MEM_FLASH && r.attrib.blocksize == -1)
	  std::abort ();
    }
  catch (const vorn_exception_error &ex)
    {
      /* The reader reports its errors as warnings.  */
      std::abort ();
    }

  if (string_read_description_xml (known_good) != good
      || tdesc_find_feature (good, "k") == nullptr)
    std::abort ();
  return 0;
}
