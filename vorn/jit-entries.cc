// The records of the JIT interface read from the inferior: the descriptor
// and the list of code entries.

#include "vorn/defs.h"
#include "vorn/jit.h"

#include <unordered_set>
#include <vector>

#include "vornsupport/print-utils.h"

/* The unsigned integer of LEN bytes at BUF.  */

static ULONGEST
jit_extract (const vorn_byte *buf, int len, bool big_endian)
{
  ULONGEST value = 0;
  for (int i = 0; i < len; ++i)
    {
      // The most significant byte is taken first in either order: little-endian bytes 34 12 with
      // LEN 2 are read at index 1, then 0, giving 0x12, then 0x1234.
      int byte = big_endian ? i : len - 1 - i;
      value = (value << 8) | buf[byte];
    }
  return value;
}

// A failed read returns false and leaves DESCRIPTOR untouched, whereas jit_read_code_entry_from
// raises an error.
bool
jit_read_descriptor_from (jit_memory_reader read, const jit_layout &layout,
			  CORE_ADDR addr, jit_descriptor *descriptor)
{
  int ptr_size = layout.ptr_size;
  std::vector<vorn_byte> desc_buf (layout.descriptor_size ());
  if (!read (addr, desc_buf.data (), desc_buf.size ()))
    return false;

  descriptor->version = jit_extract (&desc_buf[0], 4, layout.big_endian);
  descriptor->action_flag = jit_extract (&desc_buf[4], 4, layout.big_endian);
  // Two 4-byte fields come first, so the pointers start at offset 8; first_entry is then at 12
  // with 4-byte pointers and at 16 with 8-byte ones.
  descriptor->relevant_entry = jit_extract (&desc_buf[8], ptr_size,
					    layout.big_endian);
  descriptor->first_entry = jit_extract (&desc_buf[8 + ptr_size], ptr_size,
					 layout.big_endian);
  return true;
}

void
jit_read_code_entry_from (jit_memory_reader read, const jit_layout &layout,
			  CORE_ADDR addr, jit_code_entry *entry)
{
  int ptr_size = layout.ptr_size;
  std::vector<vorn_byte> entry_buf (layout.code_entry_size ());
  if (!read (addr, entry_buf.data (), entry_buf.size ()))
    error (_("Unable to read JIT code entry from remote memory!"));

  entry->next_entry = jit_extract (&entry_buf[0], ptr_size, layout.big_endian);
  entry->prev_entry = jit_extract (&entry_buf[ptr_size], ptr_size,
				   layout.big_endian);
  entry->symfile_addr = jit_extract (&entry_buf[2 * ptr_size], ptr_size,
				     layout.big_endian);
  // The size takes 8 bytes whatever the pointer size, and alignment may put padding before it, so
  // its offset comes from the layout.
  entry->symfile_size = jit_extract (&entry_buf[layout.size_offset], 8,
				     layout.big_endian);
}

// A null FIRST_ENTRY means no calls to FN. An unreadable entry ends the walk with an error, after
// FN has already handled the entries before it.
void
jit_walk_code_entries
  (jit_memory_reader read, const jit_layout &layout, CORE_ADDR first_entry,
   vorn::function_view<void (CORE_ADDR entry_addr,
			     const jit_code_entry &entry)> fn)
{
  std::unordered_set<CORE_ADDR> seen;
  for (CORE_ADDR entry_addr = first_entry; entry_addr != 0;)
    {
      if (!seen.insert (entry_addr).second)
	{
	  warning (_("JIT code entry list comes back to %s; "
		     "ignoring the rest of it."),
		   core_addr_to_string_nz (entry_addr));
	  return;
	}
      // SEEN already counts this address, so JIT_MAX_CODE_ENTRIES entries reach FN and the next
      // one is dropped unread.
      if (seen.size () > JIT_MAX_CODE_ENTRIES)
	{
	  warning (_("JIT code entry list is longer than %d entries; "
		     "ignoring the rest of it."), JIT_MAX_CODE_ENTRIES);
	  return;
	}

      jit_code_entry entry;
      jit_read_code_entry_from (read, layout, entry_addr, &entry);
      fn (entry_addr, entry);
      // The link comes from the local copy read before FN ran.
      entry_addr = entry.next_entry;
    }
}
