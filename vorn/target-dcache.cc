// The data cache of target memory reads, one per address space.

#include "vorn/defs.h"
#include "vorn/target.h"

void
target_dcache_invalidate ()
{
  /* Reads are not cached yet.  */
}
