// The disassembly window: a screenful of instructions with symbolic
// addresses and the breakpoint margin, and the look-behind that finds the
// instruction a given number of instructions before another.

#include "vorn/defs.h"
#include "vorn/tui/tui-disasm.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/blockframe.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-style.h"
#include "vorn/disasm.h"
#include "vorn/frame.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/printcmd.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-location.h"
#include "vorn/tui/tui-win.h"
#include "vorn/ui-style.h"

// Every byte outside an escape counts as one column. An address of 4 characters between two
// recognised escapes therefore gives 4, however long the escapes are.
size_t
tui_visible_width (const std::string &text)
{
  size_t width = 0;
  // The header has no step because the two branches advance by different amounts. Both move at
  // least one byte, so the loop ends.
  for (size_t i = 0; i < text.size (); )
    {
      if (text[i] == '\033')
	{
	  ui_file_style style;
	  size_t n_read = 0;
	  style.parse (text.c_str () + i, &n_read);
	  /* An escape that does not parse is skipped alone.  */
	  i += n_read > 0 ? n_read : 1;
	}
      else
	{
	  ++width;
	  ++i;
	}
    }
  return width;
}

// ASM_LINES may come back shorter than COUNT, even empty, when memory cannot be read; callers
// check its size to notice this.
CORE_ADDR
tui_disassemble (struct vornarch *vornarch,
		 std::vector<tui_asm_line> &asm_lines,
		 CORE_ADDR pc, int count, size_t *addr_size)
{
  bool term_out = source_styling && vorn_stdout->can_emit_style_escape ();
  // One buffer serves the instruction and then its address. Each release must leave it empty, or
  // the texts would run together.
  string_file insn_text (term_out);

  asm_lines.clear ();
  for (int i = 0; i < count; ++i)
    {
      tui_asm_line tal;
      CORE_ADDR orig_pc = pc;

      try
	{
	  // When this throws, PC has not been assigned yet, so the handler returns the address of the
	  // instruction that could not be read.
	  pc = pc + vorn_print_insn (vornarch, pc, &insn_text, nullptr);
	}
      catch (const vorn_exception_error &except)
	{
	  /* Unreadable memory ends the listing; other failures are
	     real.  */
	  if (except.error == MEMORY_ERROR)
	    return pc;
	  throw;
	}

      tal.insn = insn_text.release ();
      tal.addr = orig_pc;

      print_address (vornarch, orig_pc, &insn_text);
      tal.addr_string = insn_text.release ();
      tal.addr_size = 0;

      if (addr_size != nullptr)
	{
	  // Styled text contains escape bytes, which size () would count and so push the instruction
	  // column too far right.
	  tal.addr_size = (term_out ? tui_visible_width (tal.addr_string)
			   : tal.addr_string.size ());
	  *addr_size = std::max (*addr_size, tal.addr_size);
	}

      asm_lines.push_back (std::move (tal));
    }
  return pc;
}

/* Where a backward search from ADDR starts disassembling: the symbol
   that holds the address before it, or the one before that, or its
   section's start.  */

static CORE_ADDR
tui_find_backward_disassembly_start_address (CORE_ADDR addr)
{
  bound_minimal_symbol msym_prev;
  // Looking up ADDR - 1 matters when ADDR is itself the start of a symbol: the search then finds
  // the preceding symbol, and repeated calls keep moving back.
  bound_minimal_symbol msym
    = lookup_minimal_symbol_by_pc_section (addr - 1, nullptr,
					   lookup_msym_prefer::TEXT,
					   &msym_prev);
  if (msym.minsym != nullptr)
    return msym.value_address ();
  if (msym_prev.minsym != nullptr)
    return msym_prev.value_address ();

  // Without a symbol the section start is the last resort. A result equal to ADDR tells the caller
  // that there is nowhere earlier to go.
  struct obj_section *section = find_pc_section (addr);
  if (section != nullptr)
    return section->addr ();

  return addr;
}

// Instructions may vary in length, so the way back cannot be computed from PC. The backward case
// disassembles forward from an earlier known start and counts from there.
CORE_ADDR
tui_find_disassembly_address (struct vornarch *vornarch, CORE_ADDR pc,
			      int from)
{
  if (from == 0)
    return pc;

  // One more than the distance, since the line at PC is counted too: FROM of 3 or -3 needs 4
  // lines.
  int max_lines = (from > 0 ? from : -from) + 1;
  std::vector<tui_asm_line> asm_lines;

  if (from > 0)
    {
      tui_disassemble (vornarch, asm_lines, pc, max_lines);
      if (asm_lines.empty ())
	return pc;
      // If memory ends early, this is the last readable instruction, nearer than FROM asked for.
      return asm_lines.back ().addr;
    }

  /* Walk back one symbol (or section) at a time until MAX_LINES
     instructions from there reach PC.  */
  CORE_ADDR new_low = pc;
  CORE_ADDR prev_low;
  CORE_ADDR next_addr = pc;
  CORE_ADDR last_addr = pc;
  bool have_candidate = false;
  CORE_ADDR candidate = 0;
  do
    {
      prev_low = new_low;
      new_low = tui_find_backward_disassembly_start_address (prev_low);
      next_addr = tui_disassemble (vornarch, asm_lines, new_low, max_lines);
      if (asm_lines.empty ())
	break;
      last_addr = asm_lines.back ().addr;

      // A full listing that reaches PC is remembered, because a later step further back may run
      // into unreadable memory and come up short.
      if (last_addr >= pc && new_low != prev_low
	  && (int) asm_lines.size () == max_lines)
	{
	  have_candidate = true;
	  candidate = new_low;
	}
    }
  // Going past PC means that too few instructions lie between the start and PC, so try an earlier
  // one. Stop once the lines end before PC, or exactly on it with a full count, or when the start
  // no longer moves.
  while ((last_addr > pc
	  || (last_addr == pc && (int) asm_lines.size () < max_lines))
	 && new_low != prev_low);

  if ((int) asm_lines.size () < max_lines)
    {
      if (!have_candidate)
	return new_low;

      new_low = candidate;
      next_addr = tui_disassemble (vornarch, asm_lines, new_low, max_lines);
      vorn_assert (asm_lines.size () >= (size_t) max_lines);
      last_addr = asm_lines.back ().addr;
    }

  if (last_addr >= pc)
    new_low = asm_lines[0].addr;
  else
    {
      /* The lines end before PC: slide them forward one instruction at a
	 time, the oldest giving way, until they reach past PC.  */
      size_t oldest = 0;
      // ASM_LINES now serves as a ring. With FROM -2, 4-byte instructions, a start of 0x100 and PC
      // 0x120, it first holds 0x100, 0x104 and 0x108; at the end it holds 0x118, 0x11c and 0x120,
      // and the oldest, 0x118, is the answer.
      std::vector<tui_asm_line> single_asm_line;
      while (next_addr <= pc)
	{
	  CORE_ADDR after = tui_disassemble (vornarch, single_asm_line,
					     next_addr, 1);
	  // No progress means the instruction could not be read; giving up here also prevents an
	  // endless loop.
	  if (after <= next_addr)
	    return pc;
	  vorn_assert (single_asm_line.size () == 1);
	  asm_lines[oldest] = single_asm_line[0];
	  oldest = (oldest + 1) % max_lines;
	  next_addr = after;
	}
      new_low = asm_lines[oldest].addr;
    }

  vorn_assert (new_low <= pc);
  return new_low;
}

// A zero pc is refused before any member changes, so the earlier contents and start address stay
// as they were.
bool
tui_disasm_window::set_contents (struct vornarch *arch,
				 const struct symtab_and_line &sal)
{
  CORE_ADDR pc = sal.pc;
  if (pc == 0)
    return false;

  m_vornarch = arch;
  m_start_line_or_addr.loa = LOA_ADDRESS;
  m_start_line_or_addr.u.addr = pc;
  // The execution mark follows the recorded location, not SAL, which only says where the listing
  // starts.
  CORE_ADDR cur_pc = tui_location.addr ();
  int tab_len = tui_tab_width;

  /* As in the source window: one line even without room for it.  */
  int max_lines = std::max (height - 2, 1);
  std::vector<tui_asm_line> asm_lines;
  size_t addr_size = 0;
  tui_disassemble (m_vornarch, asm_lines, pc, max_lines, &addr_size);

  /* Instructions start on the first tab stop after the widest
     address.  */
  size_t insn_pos = (1 + addr_size / tab_len) * tab_len;

  m_content.resize (max_lines);
  m_max_length = -1;
  for (int i = 0; i < max_lines; i++)
    {
      tui_source_element *src = &m_content[i];
      std::string line;
      CORE_ADDR addr = 0;

      if (i < (int) asm_lines.size ())
	{
	  // The instruction column is greater than the widest address, so the subtraction cannot wrap
	  // and at least one space remains. With 8-column tabs, a widest address of 16 puts
	  // instructions at column 24.
	  line = (asm_lines[i].addr_string
		  + std::string (insn_pos - asm_lines[i].addr_size, ' ')
		  + asm_lines[i].insn);
	  addr = asm_lines[i].addr;
	}

      const char *ptr = line.c_str ();
      int line_len;
      src->line = tui_copy_source_line (&ptr, &line_len);
      m_max_length = std::max (m_max_length, line_len);

      src->line_or_addr.loa = LOA_ADDRESS;
      src->line_or_addr.u.addr = addr;
      // Rows past the last instruction carry address 0; the test for an empty line keeps them
      // unmarked when the current address is 0 too.
      src->is_exec_point = addr == cur_pc && !line.empty ();
    }
  return true;
}

// The recorded location wins, then the default source line, then the main symbol. The address
// stays 0 if none of them yields one.
void
tui_get_begin_asm_address (struct vornarch **vornarch_p, CORE_ADDR *addr_p)
{
  struct vornarch *vornarch = get_current_arch ();
  CORE_ADDR addr = 0;

  if (tui_location.addr () != 0)
    {
      vornarch = tui_location.vornarch ();
      addr = tui_location.addr ();
    }
  else if (have_full_symbols () || have_partial_symbols ())
    {
      set_default_source_symtab_and_line ();
      symtab_and_line sal = get_current_source_symtab_and_line ();

      if (sal.symtab != nullptr)
	find_line_pc (sal.symtab, sal.line, &addr);

      if (addr == 0)
	{
	  bound_minimal_symbol main_symbol
	    = lookup_minimal_symbol (main_name (), nullptr, nullptr);
	  if (main_symbol.minsym != nullptr)
	    addr = main_symbol.value_address ();
	}
    }

  *vornarch_p = vornarch;
  *addr_p = addr;
}

CORE_ADDR
tui_get_low_disassembly_address (struct vornarch *vornarch,
				 CORE_ADDR low, CORE_ADDR pc)
{
  int max_lines;
  if (TUI_DISASM_WIN != nullptr)
    max_lines = TUI_DISASM_WIN->height;
  else if (TUI_CMD_WIN != nullptr)
    max_lines = tui_term_height () - TUI_CMD_WIN->height - 2;
  else
    max_lines = tui_term_height () / 2 - 2;

  /* Never a look forward: the pc stays in view of a low window.  */
  int look_back = std::max ((max_lines - 2) / 2, 0);
  // Half of the rows inside the border go above PC: a window of height 22 looks back 10
  // instructions.
  CORE_ADDR pos = tui_find_disassembly_address (vornarch, pc, -look_back);
  return std::max (pos, low);
}

void
tui_disasm_window::do_scroll_vertical (int num_to_scroll)
{
  if (m_content.empty ())
    return;

  CORE_ADDR pc = m_start_line_or_addr.u.addr;

  symtab_and_line sal {};
  sal.pspace = current_program_space;
  // The sign of NUM_TO_SCROLL carries the direction, and the stored start address is the
  // instruction counted from.
  sal.pc = tui_find_disassembly_address (m_vornarch, pc, num_to_scroll);
  update_source_window_as_is (m_vornarch, sal);
}

// LINE_NO must be a valid row of the contents; it is not checked here.
bool
tui_disasm_window::location_matches_p (struct bp_location *location,
				       int line_no)
{
  return (m_content[line_no].line_or_addr.loa == LOA_ADDRESS
	  && m_content[line_no].line_or_addr.u.addr == location->address);
}

bool
tui_disasm_window::addr_is_displayed (CORE_ADDR addr) const
{
  // The size is unsigned, so subtracting 2 below from a smaller one would wrap around.
  if (m_content.size () < 3)
    return false;

  // An address on the last two rows counts as not displayed, so maybe_update redraws before the pc
  // reaches the bottom edge. With 20 rows, only rows 0 to 17 are searched.
  for (size_t i = 0; i < m_content.size () - 2; ++i)
    if (m_content[i].line_or_addr.loa == LOA_ADDRESS
	&& m_content[i].line_or_addr.u.addr == addr)
      return true;
  return false;
}

// While the pc stays among the rows that count, only the execution mark moves and the listing
// holds still; otherwise the window is refilled from an address at or before the pc.
void
tui_disasm_window::maybe_update (const frame_info_ptr &fi,
				 symtab_and_line sal)
{
  struct vornarch *frame_arch = get_frame_arch (fi);
  CORE_ADDR low;

  // The function's start becomes the lower limit, so the listing does not begin in the function
  // before it. Without a known function the pc itself goes on the top row.
  if (find_pc_partial_function (sal.pc, nullptr, &low, nullptr))
    low = tui_get_low_disassembly_address (frame_arch, low, sal.pc);
  else
    low = sal.pc;

  if (!addr_is_displayed (sal.pc))
    {
      sal.pc = low;
      update_source_window (frame_arch, sal);
    }
  else
    {
      struct tui_line_or_address a;

      a.loa = LOA_ADDRESS;
      a.u.addr = sal.pc;
      set_is_exec_point_at (a);
    }
}

void
tui_disasm_window::display_start_addr (struct vornarch **vornarch_p,
				       CORE_ADDR *addr_p)
{
  *vornarch_p = m_vornarch;
  *addr_p = m_start_line_or_addr.u.addr;
}
