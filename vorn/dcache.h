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

/* While one lives, and every thread of the current process is stopped
   in all-stop mode, a read of ordinary memory (no memory regions in
   effect) of a range read before is answered from the bytes the process
   gave then.  Nothing beyond the bytes asked for is ever read.  Any
   resume, write of memory or registers, or change of target, inferior,
   thread, lane or object files drops what it holds.  For a command that
   evaluates many expressions over the same memory at one stop.  */
class scoped_memory_snapshot
{
public:
  scoped_memory_snapshot ();
  ~scoped_memory_snapshot ();
  DISABLE_COPY_AND_ASSIGN (scoped_memory_snapshot);
};

/* Whether a snapshot is open and serves reads now.  */
extern bool memory_snapshot_applies ();

/* Read up to LEN bytes at MEMADDR through the open snapshot; only when
   memory_snapshot_applies.  */
extern enum target_xfer_status memory_snapshot_read
  (target_ops *ops, CORE_ADDR memaddr, vorn_byte *myaddr, ULONGEST len,
   ULONGEST *xfered_len);

/* Forget the bytes of the open snapshot.  */
extern void memory_snapshot_invalidate ();
