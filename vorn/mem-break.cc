// Software breakpoints written into target memory: the architecture's
// breakpoint instruction replaces the program's bytes, which are kept as
// the breakpoint's shadow and written back on removal.

#include "vorn/defs.h"
#include "vorn/mem-break.h"

#include <cstring>

#include "vorn/breakpoint.h"
#include "vorn/target.h"
#include "vorn/vornarch.h"

int
default_memory_insert_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt)
{
  CORE_ADDR addr = bp_tgt->placed_address;
  int bplen;
  const vorn_byte *bp = vornarch_sw_breakpoint_from_kind (vornarch,
							  bp_tgt->kind,
							  &bplen);
  vorn_assert (bplen > 0
	       && (size_t) bplen <= sizeof (bp_tgt->shadow_contents));

  /* The shadow is set only after the read: until then the location's own
     instruction is not masked out of what the read returns.  */
  vorn_byte readbuf[sizeof (bp_tgt->shadow_contents)];
  int val = target_read_memory (addr, readbuf, bplen);
  if (val != 0)
    return val;

  bp_tgt->shadow_len = bplen;
  memcpy (bp_tgt->shadow_contents, readbuf, bplen);
  return target_write_raw_memory (addr, bp, bplen);
}

int
default_memory_remove_breakpoint (struct vornarch *vornarch,
				  struct bp_target_info *bp_tgt)
{
  int bplen;
  vornarch_sw_breakpoint_from_kind (vornarch, bp_tgt->kind, &bplen);
  return target_write_raw_memory (bp_tgt->placed_address,
				  bp_tgt->shadow_contents, bplen);
}

int
memory_insert_breakpoint (target_ops *ops, struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt)
{
  return vornarch_memory_insert_breakpoint (vornarch, bp_tgt);
}

int
memory_remove_breakpoint (target_ops *ops, struct vornarch *vornarch,
			  struct bp_target_info *bp_tgt,
			  enum remove_bp_reason reason)
{
  return vornarch_memory_remove_breakpoint (vornarch, bp_tgt);
}

bool
memory_validate_breakpoint (struct vornarch *vornarch,
			    struct bp_target_info *bp_tgt)
{
  CORE_ADDR addr = bp_tgt->placed_address;
  int length;
  const vorn_byte *bp = vornarch_breakpoint_from_pc (vornarch, &addr,
						      &length);
  if (bp == nullptr)
    return false;

  /* The program may have written over the instruction.  */
  auto show = make_scoped_restore_show_memory_breakpoints (1);
  vorn::byte_vector cur (length);
  return (target_read_memory (addr, cur.data (), length) == 0
	  && memcmp (bp, cur.data (), length) == 0);
}
