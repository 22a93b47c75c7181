// Register sets: blocks of bytes in a fixed layout (core-file notes,
// ptrace buffers, signal frames) described as runs of registers.
#pragma once

#include "vorn/defs.h"

struct vornarch;
struct regcache;

/* One run of a map: COUNT consecutive registers from REGNO, or COUNT
   slots to pass over when REGNO is REGCACHE_MAP_SKIP, each SIZE bytes (0:
   the register's own size).  A COUNT of 0 ends the map.  */
struct regcache_map_entry
{
  int count;
  int regno;
  int size;
};

enum regcache_map_enum
{
  REGCACHE_MAP_SKIP = -1,
};

typedef void (supply_regset_ftype) (const struct regset *,
				    struct regcache *, int,
				    const void *, size_t);
typedef void (collect_regset_ftype) (const struct regset *,
				     const struct regcache *,
				     int, void *, size_t);

/* A register set whose block may be larger than its supply size.  */
#define REGSET_VARIABLE_SIZE 1

struct regset
{
  /* The map, an array of regcache_map_entry, for the generic pair.  */
  const void *regmap;
  supply_regset_ftype *supply_regset;
  collect_regset_ftype *collect_regset;
  unsigned flags;
};

/* The generic pair: supply REGNUM (-1: all) from BUF of SIZE bytes laid
   out by REGSET's map into REGCACHE, and collect it back.  */
extern void regcache_supply_regset (const struct regset *regset,
				    struct regcache *regcache, int regnum,
				    const void *buf, size_t size);
extern void regcache_collect_regset (const struct regset *regset,
				     const struct regcache *regcache,
				     int regnum, void *buf, size_t size);

/* Whether a block of SIZE bytes laid out by MAP holds all of register
   REGNUM.  */
extern bool regcache_map_supplies (const struct regcache_map_entry *map,
				   int regnum, struct vornarch *vornarch,
				   size_t size);
