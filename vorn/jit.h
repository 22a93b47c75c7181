// JIT code registration: code a program generates at run time and
// describes through the in-process registration interface becomes object
// files, read by the object-file library or by a loaded reader plug-in,
// whose frames that reader may also unwind.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"

#include <string>

struct breakpoint;
struct minimal_symbol;
struct objfile;
struct vornarch;

/* The registration descriptor as read from the inferior.  */

struct jit_descriptor
{
  uint32_t version;
  /* A jit_actions_t.  */
  uint32_t action_flag;
  CORE_ADDR relevant_entry;
  CORE_ADDR first_entry;
};

enum jit_actions_t
{
  JIT_NOACTION = 0,
  JIT_REGISTER,
  JIT_UNREGISTER
};

/* One code entry as read from the inferior.  */

struct jit_code_entry
{
  CORE_ADDR next_entry;
  CORE_ADDR prev_entry;
  CORE_ADDR symfile_addr;
  ULONGEST symfile_size;
};

/* How an architecture lays the records out: the pointer size, the offset
   of the entry's size field (three pointers rounded up to the alignment
   of a 64-bit integer) and the byte order.  */

struct jit_layout
{
  int ptr_size;
  int size_offset;
  bool big_endian;

  /* The bytes of a descriptor and of a code entry.  */
  int descriptor_size () const { return 8 + 2 * ptr_size; }
  int code_entry_size () const { return size_offset + 8; }
};

/* Reads LEN bytes of the inferior at ADDR into BUF; false when they cannot
   be read.  */
typedef vorn::function_view<bool (CORE_ADDR addr, vorn_byte *buf,
				  size_t len)> jit_memory_reader;

/* The descriptor at ADDR; false when it cannot be read.  */
extern bool jit_read_descriptor_from (jit_memory_reader read,
				      const jit_layout &layout, CORE_ADDR addr,
				      jit_descriptor *descriptor);

/* The code entry at ADDR; an error when it cannot be read.  */
extern void jit_read_code_entry_from (jit_memory_reader read,
				      const jit_layout &layout, CORE_ADDR addr,
				      jit_code_entry *entry);

/* The most code entries one walk of the list visits.  */
#define JIT_MAX_CODE_ENTRIES 100000

/* Call FN on each code entry of the list starting at FIRST_ENTRY.  The
   list lives in the inferior: a walk that comes back to an entry, or
   visits more than JIT_MAX_CODE_ENTRIES, stops with a warning.  */
extern void jit_walk_code_entries
  (jit_memory_reader read, const jit_layout &layout, CORE_ADDR first_entry,
   vorn::function_view<void (CORE_ADDR entry_addr,
			     const jit_code_entry &entry)> fn);

/* What an object file that defines the registration interface keeps: the
   two symbols, and the breakpoint on the registration function with the
   address it was planted at.  */

struct jiter_objfile_data
{
  ~jiter_objfile_data ();

  minimal_symbol *register_code = nullptr;
  minimal_symbol *descriptor = nullptr;
  /* 0 when no breakpoint is planted.  */
  CORE_ADDR cached_code_address = 0;
  struct breakpoint *jit_breakpoint = nullptr;
};

/* What an object file made from a code entry remembers of it.  */

struct jited_objfile_data
{
  jited_objfile_data (CORE_ADDR addr_, CORE_ADDR symfile_addr_,
		      ULONGEST symfile_size_)
    : addr (addr_), symfile_addr (symfile_addr_), symfile_size (symfile_size_)
  {
  }

  /* The code entry in the inferior.  */
  CORE_ADDR addr;
  CORE_ADDR symfile_addr;
  ULONGEST symfile_size;
};

/* Plant or move the JIT breakpoints of the current program space.  The
   breakpoint layer calls it whenever breakpoints are re-set.  */
extern void jit_breakpoint_re_set ();

/* The registration function of JITER was hit: read JITER's descriptor and
   add or remove the object file of the entry it names.  ARCH is the
   architecture of the frame that hit it.  */
extern void jit_event_handler (struct vornarch *arch, struct objfile *jiter);

/* The directory a reader named without one is loaded from.  */
extern std::string jit_reader_dir;
