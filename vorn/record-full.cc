// Full recording.  Stand-in until the change log exists: the callbacks of
// the instruction recorders check what they are given and say what they
// would record, and nothing is ever recorded or replayed.

#include "vorn/defs.h"
#include "vorn/record-full.h"

#include <vector>

#include "vorn/arch-utils.h"
#include "vorn/record.h"
#include "vorn/regcache.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"

bool record_full_memory_query = false;

static int record_full_vorn_operation_disable = 0;

int
record_full_arch_list_add_reg (struct regcache *regcache, int regnum)
{
  if (record_debug > 1)
    vorn_printf (vorn_stdlog, "Process record: add register num = %d "
		 "to record list.\n", regnum);

  std::vector<vorn_byte> value (register_size (regcache->arch (), regnum));
  regcache->raw_read (regnum, value.data ());
  return 0;
}

int
record_full_arch_list_add_mem (CORE_ADDR addr, int len)
{
  if (record_debug > 1)
    vorn_printf (vorn_stdlog, "Process record: add mem addr = %s len = %d "
		 "to record list.\n", paddress (target_vornarch (), addr),
		 len);

  if (addr == 0)
    return 0;

  std::vector<vorn_byte> value (len);
  if (record_read_memory (target_vornarch (), addr, value.data (), len) != 0)
    return -1;
  return 0;
}

int
record_full_arch_list_add_end ()
{
  if (record_debug > 1)
    vorn_printf (vorn_stdlog, "Process record: add end to arch list.\n");
  return 0;
}

bool
record_full_is_used ()
{
  return false;
}

scoped_restore_tmpl<int>
record_full_vorn_operation_disable_set ()
{
  return make_scoped_restore (&record_full_vorn_operation_disable, 1);
}
