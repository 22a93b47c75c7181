// The general registers of native x86-64 (and 32-bit) processes in the
// kernel's register block: where each register sits, and the transfer
// between a block and a register cache.
#pragma once

#include "vorn/defs.h"

#include <vector>

struct regcache;
struct vornarch;

/* The maps from raw register number to byte offset in the block (-1:
   not there) for 64-bit (and x32) and for 32-bit architectures, with
   their lengths; the Linux native layer installs its own.  */
extern const int *amd64_native_gregset64_reg_offset;
extern int amd64_native_gregset64_num_regs;
extern const int *amd64_native_gregset32_reg_offset;
extern int amd64_native_gregset32_num_regs;

/* The offset of REGNUM of VORNARCH in the block, or -1.  */
extern int amd64_native_gregset_reg_offset (struct vornarch *vornarch,
					    int regnum);

/* Whether REGNUM has a slot in the block.  */
extern bool amd64_native_gregset_supplies_p (struct vornarch *vornarch,
					     int regnum);

/* A register of the block and its byte offset there.  */
struct amd64_native_gregset_slot
{
  int regnum;
  int offset;
};

/* The registers of VORNARCH that have a slot in the block, in register
   order.  Most registers of the Linux maps have none (the x87 and vector
   registers), so walking this beats walking every register.  */
extern const std::vector<amd64_native_gregset_slot> &
  amd64_native_gregset_slots (struct vornarch *vornarch);

/* Supply REGNUM (-1: all) from GREGS; collect it into GREGS, 32-bit
   registers zero-extended into their eightbytes.  */
extern void amd64_supply_native_gregset (struct regcache *regcache,
					 const void *gregs, int regnum);
extern void amd64_collect_native_gregset (const struct regcache *regcache,
					  void *gregs, int regnum);
