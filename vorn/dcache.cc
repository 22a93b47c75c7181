// The data cache: lines of target memory in an ordered map, filled region
// by region, evicted first-in first-out, and emptied when the process
// target, the thread or the SIMD lane it was filled for changes.

#include "vorn/dcache.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/inferior.h"
#include "vorn/infrun.h"
#include "vorn/memattr.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/target-dcache.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/scope-exit.h"

/* One line: the header and LINE_SIZE bytes in one allocation.  */
struct dcache_block
{
  dcache_block *prev;
  dcache_block *next;
  CORE_ADDR addr;
  int refs;
  vorn_byte data[1];
};

struct dcache_struct
{
  std::map<CORE_ADDR, dcache_block *> tree;
  /* The lines in use, oldest first, as a circular list.  */
  dcache_block *oldest = nullptr;
  dcache_block *freelist = nullptr;
  int size = 0;
  CORE_ADDR line_size = 0;
  ptid_t ptid = null_ptid;
  int lane = -1;
  process_stratum_target *proc_target = nullptr;
  /* The line the last byte came from, so that the bytes of one read cost
     one lookup.  */
  dcache_block *last = nullptr;
};

static unsigned int dcache_size = 4096;
static unsigned int dcache_line_size = 64;

enum { DCACHE_DEFAULT_SIZE = 4096, DCACHE_DEFAULT_LINE_SIZE = 64 };

/* Append BLOCK at the newest end of the circular list *LIST.  */

static void
append_block (dcache_block **list, dcache_block *block)
{
  if (*list == nullptr)
    {
      block->next = block->prev = block;
      *list = block;
      return;
    }
  block->next = *list;
  block->prev = (*list)->prev;
  block->prev->next = block;
  (*list)->prev = block;
}

static void
remove_block (dcache_block **list, dcache_block *block)
{
  if (block->next == block)
    *list = nullptr;
  else
    {
      block->prev->next = block->next;
      block->next->prev = block->prev;
      if (*list == block)
	*list = block->next;
    }
  block->next = block->prev = nullptr;
}

static void
free_block_list (dcache_block **list)
{
  while (*list != nullptr)
    {
      dcache_block *block = *list;
      remove_block (list, block);
      free (block);
    }
}

DCACHE *
dcache_init ()
{
  DCACHE *dcache = new dcache_struct;
  dcache->line_size = dcache_line_size;
  return dcache;
}

void
dcache_free (DCACHE *dcache)
{
  if (dcache == nullptr)
    return;
  free_block_list (&dcache->oldest);
  free_block_list (&dcache->freelist);
  delete dcache;
}

void
dcache_invalidate (DCACHE *dcache)
{
  while (dcache->oldest != nullptr)
    {
      dcache_block *block = dcache->oldest;
      remove_block (&dcache->oldest, block);
      append_block (&dcache->freelist, block);
    }
  dcache->tree.clear ();
  dcache->last = nullptr;
  dcache->size = 0;
  dcache->ptid = null_ptid;
  dcache->lane = -1;
  dcache->proc_target = nullptr;

  /* Spare blocks of the old size cannot hold a line of the new one.  */
  if (dcache->line_size != dcache_line_size)
    {
      free_block_list (&dcache->freelist);
      dcache->line_size = dcache_line_size;
    }
}

static CORE_ADDR
line_of (const DCACHE *dcache, CORE_ADDR addr)
{
  return addr & ~(dcache->line_size - 1);
}

/* The line holding ADDR, counting a hit, or null.  */

static dcache_block *dcache_lookup (DCACHE *dcache, CORE_ADDR addr);

static dcache_block *
dcache_hit (DCACHE *dcache, CORE_ADDR addr)
{
  dcache_block *block = dcache_lookup (dcache, addr);
  if (block != nullptr)
    block->refs++;
  return block;
}

static void
invalidate_line (DCACHE *dcache, CORE_ADDR addr)
{
  dcache_block *block = dcache_hit (dcache, addr);
  if (block == nullptr)
    return;
  dcache->tree.erase (block->addr);
  if (dcache->last == block)
    dcache->last = nullptr;
  remove_block (&dcache->oldest, block);
  append_block (&dcache->freelist, block);
  dcache->size--;
}

/* A line for ADDR, recycling the oldest one once the cache is full.  */

static dcache_block *
dcache_alloc (DCACHE *dcache, CORE_ADDR addr)
{
  dcache_block *block;
  if (dcache->size >= (int) dcache_size && dcache->oldest != nullptr)
    {
      block = dcache->oldest;
      remove_block (&dcache->oldest, block);
      dcache->tree.erase (block->addr);
      if (dcache->last == block)
	dcache->last = nullptr;
    }
  else
    {
      if (dcache->freelist != nullptr)
	{
	  block = dcache->freelist;
	  remove_block (&dcache->freelist, block);
	}
      else
	block = (dcache_block *) xmalloc (offsetof (dcache_block, data)
					  + dcache->line_size);
      dcache->size++;
    }
  block->addr = line_of (dcache, addr);
  block->refs = 0;
  append_block (&dcache->oldest, block);
  dcache->tree[block->addr] = block;
  return block;
}

/* The state epoch, and whether the evaluation under way, if any, read or
   did anything that keeps it from being pure.  */
static unsigned long long epoch = 1;
static bool evaluation_impure = false;

/* Fill BLOCK region by region; write-only pieces stay unread.  The read
   that missed the line says whether an evaluation stays pure: a line of
   the stack cache does not spoil it, unless it cannot be read.  */

static bool
dcache_read_line (DCACHE *dcache, dcache_block *block)
{
  CORE_ADDR addr = block->addr;
  CORE_ADDR end = addr + dcache->line_size;
  vorn_byte *dst = block->data;
  bool impure = evaluation_impure;
  SCOPE_EXIT { evaluation_impure = impure; };

  while (addr < end)
    {
      mem_region *region = lookup_mem_region (addr);
      CORE_ADDR piece = end - addr;
      if (region->hi != 0 && region->hi < end)
	piece = region->hi - addr;

      if (region->attrib.mode != MEM_WO
	  && target_read_raw_memory (addr, dst, piece) != 0)
	{
	  impure = true;
	  return false;
	}
      addr += piece;
      dst += piece;
    }
  return true;
}

/* The line holding ADDR without counting a hit, or null.  */

static dcache_block *
dcache_lookup (DCACHE *dcache, CORE_ADDR addr)
{
  CORE_ADDR line = line_of (dcache, addr);
  dcache_block *block = dcache->last;
  if (block != nullptr && block->addr == line)
    return block;
  auto it = dcache->tree.find (line);
  if (it == dcache->tree.end ())
    return nullptr;
  return dcache->last = it->second;
}

/* The lane whose view of memory a read sees.  */

static int
current_lane ()
{
  if (inferior_ptid == null_ptid
      || current_inferior ()->pid != inferior_ptid.pid ())
    return 0;
  return inferior_thread ()->current_simd_lane ();
}

enum target_xfer_status
dcache_read_memory_partial (target_ops *ops, DCACHE *dcache,
			    CORE_ADDR memaddr, vorn_byte *myaddr,
			    ULONGEST len, ULONGEST *xfered_len)
{
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  int lane = current_lane ();
  if (proc_target != dcache->proc_target || inferior_ptid != dcache->ptid
      || lane != dcache->lane)
    {
      dcache_invalidate (dcache);
      dcache->proc_target = proc_target;
      dcache->ptid = inferior_ptid;
      dcache->lane = lane;
    }

  /* Line by line; every byte taken from a line already there counts as
     a hit, the byte that made a line read does not.  */
  ULONGEST i = 0;
  while (i < len)
    {
      CORE_ADDR addr = memaddr + i;
      CORE_ADDR offset = addr - line_of (dcache, addr);
      ULONGEST n = std::min<ULONGEST> (len - i, dcache->line_size - offset);

      dcache_block *block = dcache_lookup (dcache, addr);
      if (block != nullptr)
	block->refs += n;
      else
	{
	  block = dcache_alloc (dcache, addr);
	  if (!dcache_read_line (dcache, block))
	    {
	      /* The line is incomplete; keep none of it.  */
	      invalidate_line (dcache, addr);
	      break;
	    }
	  block->refs += n - 1;
	}
      memcpy (myaddr + i, block->data + offset, n);
      i += n;
    }

  if (i == 0)
    return raw_memory_xfer_partial (ops, myaddr, nullptr, memaddr, len,
				    xfered_len);
  *xfered_len = i;
  return TARGET_XFER_OK;
}

void
dcache_update (DCACHE *dcache, enum target_xfer_status status,
	       CORE_ADDR memaddr, const vorn_byte *myaddr, ULONGEST len)
{
  for (ULONGEST i = 0; i < len; i++)
    {
      if (status != TARGET_XFER_OK)
	{
	  invalidate_line (dcache, memaddr + i);
	  continue;
	}
      dcache_block *block = dcache_hit (dcache, memaddr + i);
      if (block != nullptr)
	block->data[memaddr + i - block->addr] = myaddr[i];
    }
}

/* The memory snapshot.  */

struct memory_snapshot
{
  /* Open scopes; the bytes are kept only while one is.  */
  int depth = 0;
  /* Ranges read, by start address.  */
  std::map<CORE_ADDR, vorn::byte_vector> ranges;
  ULONGEST bytes = 0;
  /* What the bytes were read for, as for the data cache.  */
  process_stratum_target *proc_target = nullptr;
  ptid_t ptid = null_ptid;
  int lane = -1;
};

static memory_snapshot snapshot;

/* The most the snapshot holds; beyond it, it starts afresh.  */
static const ULONGEST memory_snapshot_limit = 1 << 20;

void
memory_snapshot_invalidate ()
{
  snapshot.ranges.clear ();
  snapshot.bytes = 0;
  snapshot.proc_target = nullptr;
  snapshot.ptid = null_ptid;
  snapshot.lane = -1;
}

scoped_memory_snapshot::scoped_memory_snapshot ()
{
  snapshot.depth++;
}

scoped_memory_snapshot::~scoped_memory_snapshot ()
{
  if (--snapshot.depth == 0)
    memory_snapshot_invalidate ();
}

bool
memory_snapshot_applies ()
{
  if (snapshot.depth == 0 || non_stop || inferior_ptid == null_ptid)
    return false;
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  return proc_target != nullptr && !proc_target->threads_executing;
}

enum target_xfer_status
memory_snapshot_read (target_ops *ops, CORE_ADDR memaddr, vorn_byte *myaddr,
		      ULONGEST len, ULONGEST *xfered_len)
{
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  int lane = current_lane ();
  if (proc_target != snapshot.proc_target || inferior_ptid != snapshot.ptid
      || lane != snapshot.lane)
    {
      memory_snapshot_invalidate ();
      snapshot.proc_target = proc_target;
      snapshot.ptid = inferior_ptid;
      snapshot.lane = lane;
    }

  auto it = snapshot.ranges.upper_bound (memaddr);
  if (it != snapshot.ranges.begin ())
    {
      --it;
      ULONGEST offset = memaddr - it->first;
      if (offset < it->second.size () && len <= it->second.size () - offset)
	{
	  memcpy (myaddr, it->second.data () + offset, len);
	  *xfered_len = len;
	  return TARGET_XFER_OK;
	}
    }

  enum target_xfer_status status
    = raw_memory_xfer_partial (ops, myaddr, nullptr, memaddr, len,
			       xfered_len);
  if (status != TARGET_XFER_OK)
    return status;

  if (snapshot.bytes + *xfered_len > memory_snapshot_limit)
    {
      snapshot.ranges.clear ();
      snapshot.bytes = 0;
    }
  vorn::byte_vector &range = snapshot.ranges[memaddr];
  if (range.size () < *xfered_len)
    {
      snapshot.bytes += *xfered_len - range.size ();
      range.assign (myaddr, myaddr + *xfered_len);
    }
  return TARGET_XFER_OK;
}

/* The state epoch and the purity of the evaluation under way.  */

unsigned long long
state_epoch ()
{
  return epoch;
}

void
state_epoch_bump ()
{
  if (++epoch == 0)
    epoch = 1;
  evaluation_impure = true;
}

void
note_impure_evaluation ()
{
  evaluation_impure = true;
}

bool
process_stopped_for_evaluation ()
{
  if (non_stop || inferior_ptid == null_ptid)
    return false;
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  return proc_target != nullptr && !proc_target->threads_executing;
}

/* The innermost pure evaluation open, and whether a read it records is
   under way.  */
static scoped_pure_evaluation *innermost_evaluation = nullptr;
static bool recorded_read_under_way = false;

void
evaluation_reads::clear ()
{
  m_ranges.clear ();
  m_bytes.clear ();
}

bool
evaluation_reads::add (target_ops *ops, enum target_object object,
		       CORE_ADDR addr, const vorn_byte *bytes, ULONGEST len)
{
  if (m_ranges.size () >= max_ranges || len > max_bytes - m_bytes.size ())
    return false;
  m_ranges.push_back ({ ops, object, current_inferior ()->process_target (),
			inferior_ptid, current_lane (), addr, len });
  m_bytes.insert (m_bytes.end (), bytes, bytes + len);
  return true;
}

bool
evaluation_reads::append (const evaluation_reads &other)
{
  if (other.m_ranges.size () > max_ranges - m_ranges.size ()
      || other.m_bytes.size () > max_bytes - m_bytes.size ())
    return false;
  m_ranges.insert (m_ranges.end (), other.m_ranges.begin (),
		   other.m_ranges.end ());
  m_bytes.insert (m_bytes.end (), other.m_bytes.begin (),
		  other.m_bytes.end ());
  return true;
}

bool
evaluation_reads::unchanged () const
{
  if (m_ranges.empty ())
    return true;
  if (inferior_ptid == null_ptid)
    return false;

  /* Reading again is no part of an evaluation under way.  */
  scoped_restore save_impure = make_scoped_restore (&evaluation_impure);
  scoped_restore save_innermost
    = make_scoped_restore (&innermost_evaluation, nullptr);
  scoped_restore save_under_way
    = make_scoped_restore (&recorded_read_under_way, false);

  target_ops *top = current_inferior ()->top_target ();
  process_stratum_target *proc_target
    = current_inferior ()->process_target ();
  int lane = current_lane ();
  vorn_byte buf[max_bytes];
  const vorn_byte *expected = m_bytes.data ();

  for (const range &r : m_ranges)
    {
      if (r.ops != top || r.proc_target != proc_target
	  || r.ptid != inferior_ptid || r.lane != lane)
	return false;
      try
	{
	  for (ULONGEST done = 0; done < r.len; )
	    {
	      ULONGEST xfered = 0;
	      if (target_xfer_partial (r.ops, r.object, nullptr, buf + done,
				       nullptr, r.addr + done, r.len - done,
				       &xfered) != TARGET_XFER_OK)
		return false;
	      done += xfered;
	    }
	}
      catch (const vorn_exception_error &)
	{
	  return false;
	}
      if (memcmp (buf, expected, r.len) != 0)
	return false;
      expected += r.len;
    }
  return true;
}

scoped_pure_evaluation::scoped_pure_evaluation ()
  : m_outer_impure (evaluation_impure), m_epoch (epoch),
    m_outer (innermost_evaluation)
{
  evaluation_impure = !process_stopped_for_evaluation ();
  innermost_evaluation = this;
}

scoped_pure_evaluation::~scoped_pure_evaluation ()
{
  innermost_evaluation = m_outer;
  evaluation_impure = evaluation_impure || m_outer_impure;
  /* What the inner evaluation read, the outer one did too.  */
  if (m_outer != nullptr
      && (m_too_many_reads || !m_outer->m_reads.append (m_reads)))
    m_outer->m_too_many_reads = true;
}

bool
scoped_pure_evaluation::pure () const
{
  return (!evaluation_impure && !m_too_many_reads && epoch == m_epoch
	  && process_stopped_for_evaluation ());
}

bool
evaluation_read_recordable (target_ops *ops, enum target_object object)
{
  return ((object == TARGET_OBJECT_MEMORY
	   || object == TARGET_OBJECT_STACK_MEMORY
	   || object == TARGET_OBJECT_CODE_MEMORY)
	  && innermost_evaluation != nullptr && !recorded_read_under_way
	  && inferior_ptid != null_ptid
	  && ops == current_inferior ()->top_target ());
}

bool
evaluation_read_under_way ()
{
  return recorded_read_under_way;
}

scoped_evaluation_read::scoped_evaluation_read ()
{
  recorded_read_under_way = true;
}

scoped_evaluation_read::~scoped_evaluation_read ()
{
  recorded_read_under_way = false;
}

void
record_evaluation_read (target_ops *ops, enum target_object object,
			CORE_ADDR addr, const vorn_byte *bytes, ULONGEST len)
{
  scoped_pure_evaluation *evaluation = innermost_evaluation;
  if (evaluation != nullptr
      && !evaluation->m_reads.add (ops, object, addr, bytes, len))
    evaluation->m_too_many_reads = true;
}

/* "info dcache".  */

static void
dcache_info_1 (DCACHE *dcache, const char *exp)
{
  if (exp != nullptr)
    {
      char *end;
      long index = strtol (exp, &end, 10);
      if (*exp == '\0' || *end != '\0' || index < 0)
	{
	  vorn_printf (_("Usage: info dcache [LINENUMBER]\n"));
	  return;
	}
      if (dcache == nullptr)
	{
	  vorn_printf (_("No data cache available.\n"));
	  return;
	}

      long i = 0;
      for (const auto &entry : dcache->tree)
	{
	  if (i++ != index)
	    continue;
	  const dcache_block *block = entry.second;
	  vorn_printf (_("Line %ld: address %s [%d hits]\n"), index,
		       paddress (target_vornarch (), block->addr),
		       block->refs);
	  for (CORE_ADDR j = 0; j < dcache->line_size; j++)
	    {
	      vorn_printf ("%02x ", block->data[j]);
	      if ((j % 16) == 15 && j + 1 < dcache->line_size)
		vorn_printf ("\n");
	    }
	  vorn_printf ("\n");
	  return;
	}
      vorn_printf (_("No such cache line exists.\n"));
      return;
    }

  vorn_printf (_("Dcache %u lines of %u bytes each.\n"), dcache_size,
	       dcache != nullptr ? (unsigned) dcache->line_size
	       : dcache_line_size);

  if (dcache == nullptr || dcache->ptid == null_ptid)
    {
      vorn_printf (_("No data cache available.\n"));
      return;
    }

  vorn_printf (_("Contains data for %s\n"),
	       target_pid_to_str (dcache->ptid).c_str ());

  int line = 0;
  int refcount = 0;
  for (const auto &entry : dcache->tree)
    {
      const dcache_block *block = entry.second;
      vorn_printf (_("Line %d: address %s [%d hits]\n"), line++,
		   paddress (target_vornarch (), block->addr), block->refs);
      refcount += block->refs;
    }
  vorn_printf (_("Cache state: %d active lines, %d hits\n"), line,
	       refcount);
}

static void
info_dcache_command (const char *exp, int from_tty)
{
  dcache_info_1 (target_dcache_get (), exp);
}

static void
set_dcache_size (const char *args, int from_tty, cmd_list_element *c)
{
  if (dcache_size == 0)
    {
      dcache_size = DCACHE_DEFAULT_SIZE;
      error (_("Dcache size must be greater than 0."));
    }
  target_dcache_invalidate ();
}

static void
set_dcache_line_size (const char *args, int from_tty, cmd_list_element *c)
{
  if (dcache_line_size < 2
      || (dcache_line_size & (dcache_line_size - 1)) != 0)
    {
      unsigned int bad = dcache_line_size;
      dcache_line_size = DCACHE_DEFAULT_LINE_SIZE;
      error (_("Invalid dcache line size: %u (must be power of 2)."), bad);
    }
  target_dcache_invalidate ();
}

static cmd_list_element *dcache_set_list;
static cmd_list_element *dcache_show_list;

void _initialize_dcache ();
void
_initialize_dcache ()
{
  /* The snapshot holds the bytes of one stop of the process as they
     were; whatever may change them or whose memory a read sees drops
     them, and moves the epoch on.  Resumes and memory writes drop them
     with the data cache.  */
  auto drop = [] () { memory_snapshot_invalidate (); state_epoch_bump (); };
  vorn::observers::memory_changed.attach
    ([=] (CORE_ADDR, ssize_t, const vorn_byte *) { drop (); }, "dcache");
  vorn::observers::register_changed.attach
    ([=] (frame_info_ptr, int) { drop (); }, "dcache");
  vorn::observers::target_resumed.attach
    ([=] (ptid_t) { drop (); }, "dcache");
  vorn::observers::about_to_proceed.attach (drop, "dcache");
  vorn::observers::inferior_call_pre.attach
    ([=] (ptid_t, CORE_ADDR) { drop (); }, "dcache");
  vorn::observers::target_changed.attach
    ([=] (target_ops *) { drop (); }, "dcache");
  vorn::observers::traceframe_changed.attach
    ([=] (int, int) { drop (); }, "dcache");
  vorn::observers::new_objfile.attach
    ([=] (objfile *) { drop (); }, "dcache");
  vorn::observers::free_objfile.attach
    ([=] (objfile *) { drop (); }, "dcache");
  vorn::observers::inferior_exit.attach
    ([=] (inferior *) { drop (); }, "dcache");
  vorn::observers::thread_exit.attach
    ([=] (thread_info *, int) { drop (); }, "dcache");

  /* The epoch moves on at whatever else may change what an evaluation
     sees, or select what it reads.  */
  auto bump = [] () { state_epoch_bump (); };
  vorn::observers::inferior_call_post.attach
    ([=] (ptid_t, CORE_ADDR) { bump (); }, "epoch");
  vorn::observers::executable_changed.attach (bump, "epoch");
  vorn::observers::solib_loaded.attach
    ([=] (so_list *) { bump (); }, "epoch");
  vorn::observers::solib_unloaded.attach
    ([=] (so_list *) { bump (); }, "epoch");
  vorn::observers::architecture_changed.attach
    ([=] (vornarch *) { bump (); }, "epoch");
  vorn::observers::record_changed.attach
    ([=] (inferior *, int, const char *, const char *) { bump (); },
     "epoch");
  vorn::observers::normal_stop.attach
    ([=] (bpstat *, int) { bump (); }, "epoch");
  vorn::observers::target_post_wait.attach
    ([=] (ptid_t) { bump (); }, "epoch");
  vorn::observers::inferior_added.attach
    ([=] (inferior *) { bump (); }, "epoch");
  vorn::observers::inferior_appeared.attach
    ([=] (inferior *) { bump (); }, "epoch");
  vorn::observers::inferior_removed.attach
    ([=] (inferior *) { bump (); }, "epoch");
  vorn::observers::new_thread.attach
    ([=] (thread_info *) { bump (); }, "epoch");
  vorn::observers::thread_ptid_changed.attach
    ([=] (process_stratum_target *, ptid_t, ptid_t) { bump (); }, "epoch");
  vorn::observers::connection_removed.attach
    ([=] (process_stratum_target *) { bump (); }, "epoch");
  vorn::observers::user_selected_context_changed.attach
    ([=] (user_selected_what) { bump (); }, "epoch");
  vorn::observers::command_param_changed.attach
    ([=] (const char *, const char *) { bump (); }, "epoch");
  vorn::observers::tsv_modified.attach
    ([=] (const trace_state_variable *) { bump (); }, "epoch");

  add_info ("dcache", info_dcache_command, _("\
Print information on the dcache performance.\n\
Usage: info dcache [LINENUMBER]\n\
Without an argument, the cache's size and a summary of its lines;\n\
with one, the bytes of that line."));

  add_setshow_prefix_cmd ("dcache", class_obscure, _("\
Use this command to set number of lines in dcache and line-size."),
			  _("Show dcache settings."),
			  &dcache_set_list, &dcache_show_list,
			  &setlist, &showlist);

  add_setshow_zuinteger_cmd ("line-size", class_obscure, &dcache_line_size,
			     _("\
Set dcache line size in bytes (must be power of 2)."), _("\
Show dcache line size."), nullptr,
			     set_dcache_line_size, nullptr,
			     &dcache_set_list, &dcache_show_list);
  add_setshow_zuinteger_cmd ("size", class_obscure, &dcache_size, _("\
Set number of dcache lines."), _("\
Show number of dcache lines."), nullptr,
			     set_dcache_size, nullptr,
			     &dcache_set_list, &dcache_show_list);
}
