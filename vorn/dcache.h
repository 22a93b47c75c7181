// The data cache: fixed-size lines of target memory answering repeated
// reads, one per address space, keyed by process target, thread and lane.
#pragma once

#include "vorn/defs.h"
#include "vorn/target.h"

#include <vector>

class process_stratum_target;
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

/* The reads of target memory an evaluation made outside the stack
   cache, in the order it made them: the target, object, process, thread
   and lane of each, its range and the bytes it gave.  */
class evaluation_reads
{
public:
  /* The most an evaluation may read and still count as pure given its
     reads: comparing more would cost about what evaluating does.  */
  static constexpr size_t max_ranges = 16;
  static constexpr ULONGEST max_bytes = 4096;

  /* Whether every range, read again now through the target's memory
     path in the order it was first read, gives the same bytes; false at
     the first that differs or fails, or when the target, process,
     thread or lane is not the one current now.  The reads reach the
     target as any read of memory does (within a memory snapshot, the
     snapshot's bytes of this command), and spoil no evaluation.  */
  bool unchanged () const;

  bool empty () const { return m_ranges.empty (); }
  size_t size () const { return m_ranges.size (); }
  void clear ();

  /* Add a read of LEN bytes at ADDR through OPS that gave BYTES, in the
     present thread and lane; false, adding nothing, when that would go
     beyond the limits.  */
  bool add (target_ops *ops, enum target_object object, CORE_ADDR addr,
	    const vorn_byte *bytes, ULONGEST len);

  /* Add all of OTHER's reads after these; false when they do not fit.  */
  bool append (const evaluation_reads &other);

private:
  struct range
  {
    target_ops *ops;
    enum target_object object;
    process_stratum_target *proc_target;
    ptid_t ptid;
    int lane;
    CORE_ADDR addr;
    ULONGEST len;
  };

  std::vector<range> m_ranges;
  /* The bytes of the ranges one after the other.  */
  vorn::byte_vector m_bytes;
};

/* Raised around an evaluation, tells whether all it read was registers,
   stack memory through the stack cache and a few ranges of other memory
   whose bytes it records, with every thread of the process stopped in
   all-stop mode, and that it did nothing else whose outcome may differ
   at the same epoch: no other read of the target, no failed read, no
   internal variable or value history, no entry value, no code of an
   extension language, no move of the epoch.  Such an evaluation made
   again at the same epoch and in the same context gives the same value
   as long as its recorded reads give the same bytes (reads ()
   .unchanged ()).  Scopes nest; an impure inner one spoils the outer,
   and the outer holds the inner's reads too.  */
class scoped_pure_evaluation
{
public:
  scoped_pure_evaluation ();
  ~scoped_pure_evaluation ();
  DISABLE_COPY_AND_ASSIGN (scoped_pure_evaluation);

  /* Whether the evaluation is pure so far, given its reads.  */
  bool pure () const;

  /* The reads of memory recorded so far.  */
  const evaluation_reads &reads () const { return m_reads; }

private:
  friend void record_evaluation_read (target_ops *, enum target_object,
				      CORE_ADDR, const vorn_byte *, ULONGEST);

  bool m_outer_impure;
  unsigned long long m_epoch;
  scoped_pure_evaluation *m_outer;
  evaluation_reads m_reads;
  /* More was read than the reads may hold.  */
  bool m_too_many_reads = false;
};

/* Whether a read of OBJECT through OPS, about to be made, is one a pure
   evaluation under way records: plain, stack or code memory of the
   current process through its top target, with a scope open and no
   recorded read already under way (reads made to answer one are part of
   it).  */
extern bool evaluation_read_recordable (target_ops *ops,
					enum target_object object);

/* Whether a recorded read is under way; reads made for it neither spoil
   nor are recorded.  */
extern bool evaluation_read_under_way ();

/* Marks a recorded read under way while it lives.  */
class scoped_evaluation_read
{
public:
  scoped_evaluation_read ();
  ~scoped_evaluation_read ();
  DISABLE_COPY_AND_ASSIGN (scoped_evaluation_read);
};

/* Record in the innermost pure evaluation that a read of OBJECT through
   OPS at ADDR gave the LEN BYTES; beyond the limits of its reads, the
   evaluation is not pure.  */
extern void record_evaluation_read (target_ops *ops,
				    enum target_object object, CORE_ADDR addr,
				    const vorn_byte *bytes, ULONGEST len);

/* Note that the evaluation under way, if any, is not pure.  */
extern void note_impure_evaluation ();

/* Whether every thread of the current process is stopped in all-stop
   mode, as a pure evaluation needs.  */
extern bool process_stopped_for_evaluation ();
