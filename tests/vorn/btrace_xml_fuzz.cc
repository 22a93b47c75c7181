// Fuzzing the branch-trace and configuration documents a stub sends: the
// first byte chooses the document kind, the rest is its text.

#include "vorn/defs.h"
#include "vorn/btrace.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;

  std::string text ((const char *) data + 1, size - 1);
  try
    {
      if (data[0] & 1)
	{
	  btrace_config conf {};
	  parse_xml_btrace_conf (&conf, text.c_str ());
	}
      else
	{
	  btrace_data btrace;
	  parse_xml_btrace (&btrace, text.c_str ());
	  /* What was read must be whole.  */
	  if (btrace.format == BTRACE_FORMAT_BTS)
	    for (const btrace_block &b : *btrace.variant.bts.blocks)
	      (void) b;
	  else if (btrace.format == BTRACE_FORMAT_PT
		   && btrace.variant.pt.size > 0)
	    (void) btrace.variant.pt.data[btrace.variant.pt.size - 1];
	}
    }
  catch (const vorn_exception &)
    {
    }
  return 0;
}
