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

/* The state epoch: a count that anything which may change what an
   evaluation sees moves on (a resume or inferior call, a write of memory
   or registers, a change of target, inferior, thread, lane, object files
   or trace frame, a setting, code of an extension language).  Two
   evaluations at one epoch in one context see the same registers and
   stack memory.  Never 0.  */
extern unsigned long long state_epoch ();
extern void state_epoch_bump ();

/* Raised around an evaluation, tells whether all it read was registers
   and stack memory through the stack cache, with every thread of the
   process stopped in all-stop mode, and that it did nothing else whose
   outcome may differ at the same epoch: no other read of the target, no
   failed read, no internal variable or value history, no entry value, no
   code of an extension language, no move of the epoch.  Such an
   evaluation made again at the same epoch and in the same context gives
   the same value.  Scopes nest; an impure inner one spoils the outer.  */
class scoped_pure_evaluation
{
public:
  scoped_pure_evaluation ();
  ~scoped_pure_evaluation ();
  DISABLE_COPY_AND_ASSIGN (scoped_pure_evaluation);

  /* Whether the evaluation is pure so far.  */
  bool pure () const;

private:
  bool m_outer_impure;
  unsigned long long m_epoch;
};

/* Note that the evaluation under way, if any, is not pure.  */
extern void note_impure_evaluation ();

/* Whether every thread of the current process is stopped in all-stop
   mode, as a pure evaluation needs.  */
extern bool process_stopped_for_evaluation ();
