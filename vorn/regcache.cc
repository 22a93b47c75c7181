// Register caches without a live program: nothing is cached, and a
// request for a register's contents is an error.

#include "vorn/defs.h"
#include "vorn/regcache.h"

#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

void
readable_regcache::raw_supply (int regnum, const void *buf)
{
  error (_("No registers."));
}

int
register_size (struct vornarch *arch, int regnum)
{
  vorn_assert (regnum >= 0 && regnum < vornarch_num_cooked_regs (arch));
  return check_typedef (vornarch_register_type (arch, regnum))->length ();
}

CORE_ADDR
regcache_read_pc (readable_regcache *regcache)
{
  error (_("No registers."));
}

void
regcache_write_pc (struct regcache *regcache, CORE_ADDR pc)
{
  error (_("No registers."));
}

struct regcache *
get_current_regcache ()
{
  error (_("No registers."));
}

void
registers_changed ()
{
  /* No register cache or frame cache exists to be flushed.  */
}
