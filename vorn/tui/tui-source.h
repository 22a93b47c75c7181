// The source window: a screenful of a source file with line numbers, the
// breakpoint margin and the execution line highlighted.
#pragma once

#include <string>

#include "vorn/tui/tui-winsource.h"

#define NO_SRC_STRING "[ No Source Available ]"

struct tui_source_window : public tui_source_window_base
{
  tui_source_window () = default;

  DISABLE_COPY_AND_ASSIGN (tui_source_window);

  const char *name () const override { return SRC_NAME; }

  bool location_matches_p (struct bp_location *loc, int line_no) override;

  /* The window has rows and the tracked file is FULLNAME.  */
  bool showing_source_p (const char *fullname) const;

  void maybe_update (const frame_info_ptr &fi, symtab_and_line sal) override;

  void erase_source_content () override
  {
    do_erase_source_content (NO_SRC_STRING);
  }

  void display_start_addr (struct vornarch **vornarch_p,
			   CORE_ADDR *addr_p) override;

protected:
  void do_scroll_vertical (int num_to_scroll) override;

  bool set_contents (struct vornarch *vornarch,
		     const struct symtab_and_line &sal) override;

  int extra_margin () const override { return m_digits; }

  void show_line_number (int lineno) const override;

private:
  /* One of the rows that count (all but the last two) is LINE.  */
  bool line_is_displayed (int line) const;

  /* Sizes the line-number column.  */
  int m_digits = 7;

  /* The full name of the file shown.  */
  std::string m_fullname;
};


/* The number of decimal digits of N (1 for 0).  */
extern int tui_decimal_digits (int n);
