// Fuzzing the definition lines of trace files and targets: each input
// line is read as a trace status, a tracepoint piece or a trace state
// variable, as its first byte chooses.

#include "vorn/defs.h"
#include "vorn/tracepoint.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int
LLVMFuzzerTestOneInput (const uint8_t *data, size_t size)
{
  std::istringstream in (std::string ((const char *) data, size));
  std::string line;
  uploaded_tp *tps = nullptr;
  uploaded_tsv *tsvs = nullptr;

  while (std::getline (in, line))
    {
      if (line.empty ())
	continue;
      const char *rest = line.c_str () + 1;
      try
	{
	  switch (line[0] % 3)
	    {
	    case 0:
	      {
		trace_status ts;
		parse_trace_status (rest, &ts);
		trace_status back;
		parse_trace_status (trace_status_text (ts).c_str (), &back);
	      }
	      break;
	    case 1:
	      parse_tracepoint_definition (rest, &tps);
	      break;
	    case 2:
	      parse_tsv_definition (rest, &tsvs);
	      break;
	    }
	}
      catch (const vorn_exception &)
	{
	}
    }

  free_uploaded_tps (&tps);
  free_uploaded_tsvs (&tsvs);
  return 0;
}
