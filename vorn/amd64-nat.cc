// The general registers of native x86-64 and 32-bit processes in the
// kernel's register block.

#include "vorn/defs.h"
#include "vorn/amd64-nat.h"

#include <vector>

#include "vorn/regcache.h"
#include "vorn/vornarch.h"

/* The general registers' slots of the kernel's x86-64 block, until a
   native layer installs its full maps.  */
static const int amd64_default_reg_offset[] = {
  10 * 8, 5 * 8, 11 * 8, 12 * 8, 13 * 8, 14 * 8, 4 * 8, 19 * 8,
  9 * 8, 8 * 8, 7 * 8, 6 * 8, 3 * 8, 2 * 8, 1 * 8, 0 * 8,
  16 * 8, 18 * 8, 17 * 8, 20 * 8, 23 * 8, 24 * 8, 25 * 8, 26 * 8,
};

static const int i386_default_reg_offset[] = {
  10 * 8, 11 * 8, 12 * 8, 5 * 8, 19 * 8, 4 * 8, 13 * 8, 14 * 8,
  16 * 8, 18 * 8, 17 * 8, 20 * 8, 23 * 8, 24 * 8, 25 * 8, 26 * 8,
};

const int *amd64_native_gregset64_reg_offset = amd64_default_reg_offset;
int amd64_native_gregset64_num_regs = ARRAY_SIZE (amd64_default_reg_offset);
const int *amd64_native_gregset32_reg_offset = i386_default_reg_offset;
int amd64_native_gregset32_num_regs = ARRAY_SIZE (i386_default_reg_offset);

/* Whether VORNARCH is a 32-bit (i386) architecture.  */

static bool
amd64_native_is_32 (struct vornarch *vornarch)
{
  return vornarch_bfd_arch_info (vornarch)->bits_per_word == 32;
}

/* The usable part of the map of VORNARCH, through *NUM_REGS.  */

static const int *
amd64_native_gregset_map (struct vornarch *vornarch, int *num_regs)
{
  const int *map;

  if (amd64_native_is_32 (vornarch))
    {
      map = amd64_native_gregset32_reg_offset;
      *num_regs = amd64_native_gregset32_num_regs;
    }
  else
    {
      map = amd64_native_gregset64_reg_offset;
      *num_regs = amd64_native_gregset64_num_regs;
    }

  if (*num_regs > vornarch_num_regs (vornarch))
    *num_regs = vornarch_num_regs (vornarch);

  return map;
}

int
amd64_native_gregset_reg_offset (struct vornarch *vornarch, int regnum)
{
  vorn_assert (regnum >= 0);

  int num_regs;
  const int *reg_offset = amd64_native_gregset_map (vornarch, &num_regs);

  if (regnum < num_regs)
    return reg_offset[regnum];

  return -1;
}

bool
amd64_native_gregset_supplies_p (struct vornarch *vornarch, int regnum)
{
  return amd64_native_gregset_reg_offset (vornarch, regnum) != -1;
}

/* The slots of MAP's first NUM_REGS entries.  Every fetch and store
   walks them, so the slots of the last map asked for of each width are
   kept.  */

static const std::vector<amd64_native_gregset_slot> &
slots_of_map (const int *map, int num_regs, bool is_32)
{
  struct kept_slots
  {
    const int *map = nullptr;
    int num_regs = -1;
    std::vector<amd64_native_gregset_slot> slots;
  };
  static kept_slots of_width[2];

  kept_slots &kept = of_width[is_32 ? 1 : 0];
  if (kept.map != map || kept.num_regs != num_regs)
    {
      kept.map = map;
      kept.num_regs = num_regs;
      kept.slots.clear ();
      for (int i = 0; i < num_regs; i++)
	if (map[i] != -1)
	  kept.slots.push_back ({ i, map[i] });
    }
  return kept.slots;
}

const std::vector<amd64_native_gregset_slot> &
amd64_native_gregset_slots (struct vornarch *vornarch)
{
  int num_regs;
  const int *map = amd64_native_gregset_map (vornarch, &num_regs);
  return slots_of_map (map, num_regs, amd64_native_is_32 (vornarch));
}

void
amd64_supply_native_gregset (struct regcache *regcache,
			     const void *gregs, int regnum)
{
  const char *regs = (const char *) gregs;
  struct vornarch *vornarch = regcache->arch ();
  int num_regs;
  const int *reg_offset = amd64_native_gregset_map (vornarch, &num_regs);

  if (regnum == -1)
    {
      for (const amd64_native_gregset_slot &slot
	   : slots_of_map (reg_offset, num_regs,
			   amd64_native_is_32 (vornarch)))
	regcache->raw_supply (slot.regnum, regs + slot.offset);
      return;
    }

  if (regnum >= 0 && regnum < num_regs && reg_offset[regnum] != -1)
    regcache->raw_supply (regnum, regs + reg_offset[regnum]);
}

void
amd64_collect_native_gregset (const struct regcache *regcache,
			      void *gregs, int regnum)
{
  char *regs = (char *) gregs;
  struct vornarch *vornarch = regcache->arch ();
  int num_regs;
  const int *reg_offset = amd64_native_gregset_map (vornarch, &num_regs);

  /* The 32-bit registers live in the low halves of their eightbytes:
     clear the whole slot first so that they are zero-extended.  The
     flags keep their upper half.  */
  bool is_32 = amd64_native_is_32 (vornarch);

  if (regnum != -1)
    {
      if (regnum >= 0 && regnum < num_regs && reg_offset[regnum] != -1)
	{
	  if (is_32 && regnum <= 15 && regnum != 9)
	    memset (regs + reg_offset[regnum], 0, 8);
	  regcache->raw_collect (regnum, regs + reg_offset[regnum]);
	}
      return;
    }

  for (const amd64_native_gregset_slot &slot
       : slots_of_map (reg_offset, num_regs, is_32))
    {
      if (is_32 && slot.regnum <= 15 && slot.regnum != 9)
	memset (regs + slot.offset, 0, 8);
      regcache->raw_collect (slot.regnum, regs + slot.offset);
    }
}
