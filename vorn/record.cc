// Recording as seen by the rest of the debugger.  Stand-in until the record
// commands exist: the debug level and the recorders' memory reads.

#include "vorn/defs.h"
#include "vorn/record.h"

#include "vorn/target.h"
#include "vorn/utils.h"

unsigned int record_debug = 0;

int
record_read_memory (struct vornarch *arch, CORE_ADDR memaddr,
		    vorn_byte *myaddr, ssize_t len)
{
  int ret = target_read_memory (memaddr, myaddr, len);

  if (ret != 0 && record_debug)
    vorn_printf (vorn_stdlog,
		 "record: error reading memory at addr %s len = %ld.\n\n",
		 paddress (arch, memaddr), (long) len);
  return ret;
}
