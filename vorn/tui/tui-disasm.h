// The disassembly window: a screenful of instructions with symbolic
// addresses and the breakpoint margin, and the look-behind that finds the
// instruction a given number of instructions before another.
#pragma once

#include <string>
#include <vector>

#include "vorn/tui/tui-winsource.h"

#define NO_DISASSEM_STRING "[ No Assembly Available ]"

struct tui_disasm_window : public tui_source_window_base
{
  tui_disasm_window () = default;

  DISABLE_COPY_AND_ASSIGN (tui_disasm_window);

  const char *name () const override { return DISASSEM_NAME; }

  bool location_matches_p (struct bp_location *loc, int line_no) override;

  void maybe_update (const frame_info_ptr &fi, symtab_and_line sal) override;

  void erase_source_content () override
  {
    do_erase_source_content (NO_DISASSEM_STRING);
  }

  void display_start_addr (struct vornarch **vornarch_p,
			   CORE_ADDR *addr_p) override;

protected:
  void do_scroll_vertical (int num_to_scroll) override;

  bool set_contents (struct vornarch *vornarch,
		     const struct symtab_and_line &sal) override;

private:
  /* One of the rows that count (all but the last two) is ADDR.  */
  bool addr_is_displayed (CORE_ADDR addr) const;
};


/* One disassembled instruction.  */
struct tui_asm_line
{
  CORE_ADDR addr;
  /* The address as print_address writes it, with styles when on.  */
  std::string addr_string;
  /* Its visible width; filled only when widths are asked for.  */
  size_t addr_size;
  std::string insn;
};

/* Disassemble up to COUNT instructions from PC into ASM_LINES; returns
   the address after the last one.  ADDR_SIZE, when given, is raised to
   the widest address text.  */
extern CORE_ADDR tui_disassemble (struct vornarch *vornarch,
				  std::vector<tui_asm_line> &asm_lines,
				  CORE_ADDR pc, int count,
				  size_t *addr_size = nullptr);

/* The instruction FROM instructions after (or before, when negative) the
   one at PC.  */
extern CORE_ADDR tui_find_disassembly_address (struct vornarch *vornarch,
					       CORE_ADDR pc, int from);

/* The first address to show so that PC sits about in the middle of the
   disassembly window, but not below LOW.  */
extern CORE_ADDR tui_get_low_disassembly_address (struct vornarch *vornarch,
						  CORE_ADDR low, CORE_ADDR pc);

/* What to show when nothing else is known.  */
extern void tui_get_begin_asm_address (struct vornarch **vornarch_p,
				       CORE_ADDR *addr_p);

/* The visible width of TEXT, whose escapes take no columns.  */
extern size_t tui_visible_width (const std::string &text);
