// The data cache: fixed-size lines of target memory answering repeated
// reads, one per address space, keyed by process target, thread and lane.
#pragma once

#include "vorn/defs.h"
#include "vorn/target.h"

struct dcache_struct;
typedef struct dcache_struct DCACHE;

/* A new empty cache, and freeing one with all its lines.  */
extern DCACHE *dcache_init ();
extern void dcache_free (DCACHE *dcache);

/* Empty DCACHE; spare lines are kept unless the line size changed.  */
extern void dcache_invalidate (DCACHE *dcache);

/* Read up to LEN bytes at MEMADDR through the cache.  */
extern enum target_xfer_status dcache_read_memory_partial
  (target_ops *ops, DCACHE *dcache, CORE_ADDR memaddr, vorn_byte *myaddr,
   ULONGEST len, ULONGEST *xfered_len);

/* After a raw write of LEN bytes at MEMADDR with STATUS: cached bytes
   take the written values, or their lines are dropped on failure.  */
extern void dcache_update (DCACHE *dcache, enum target_xfer_status status,
			   CORE_ADDR memaddr, const vorn_byte *myaddr,
			   ULONGEST len);
