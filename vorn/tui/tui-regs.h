// The register window: the registers of one group of the selected frame in
// a grid of equal cells, with those that changed at the last stop in
// standout, and "tui reg" to choose the group.
#pragma once

#include <string>
#include <vector>

#include "vorn/tui/tui-data.h"

class frame_info_ptr;
struct reggroup;

/* One register's cell.  */
struct tui_data_item_window
{
  /* Column and line inside the window; line 0 marks a cell not on
     screen.  */
  int x = 0;
  int y = 0;
  int regno = -1;
  bool highlight = false;
  bool visible = false;
  std::string content;

  /* Draw the cell in HANDLE, FIELD_WIDTH columns wide.  */
  void rerender (WINDOW *handle, int field_width);
};

struct tui_data_window : public tui_win_info
{
  tui_data_window () = default;

  DISABLE_COPY_AND_ASSIGN (tui_data_window);

  const char *name () const override { return DATA_NAME; }

  /* Rebuild the cells for GROUP (the general group for null).  */
  void show_registers (const reggroup *group);

  /* Re-read the listed registers in FRAME and mark the changed ones.  */
  void check_register_values (const frame_info_ptr &frame);

  const reggroup *get_current_group () const { return m_current_group; }

protected:
  void do_scroll_vertical (int num_to_scroll) override;
  void do_scroll_horizontal (int num_to_scroll) override {}

  void rerender () override;

private:
  void show_register_group (const reggroup *group,
			    const frame_info_ptr &frame,
			    bool refresh_values_only);

  /* Lay the cells out from cell START.  */
  void display_registers_from (int start);

  /* Show from grid line LINE; the line shown, or -1.  */
  int display_registers_from_line (int line);

  void display_reg_element_at_line (int start_element_no, int start_line_no);

  /* Clear the window, with PROMPT centred when given.  */
  void erase_data_content (const char *prompt);

  int first_data_item_displayed ();

  std::vector<tui_data_item_window> m_regs_content;
  int m_regs_column_count = 0;
  const reggroup *m_current_group = nullptr;
  int m_item_width = 0;
};

/* The grid of N cells in C columns.  */
struct tui_register_grid
{
  int n;
  int c;

  /* The number of grid lines.  */
  int last_line_no () const { return (n + c - 1) / c; }

  /* The grid line of cell E, or -1.  */
  int line_of_element (int e) const { return e < n ? e / c : -1; }

  /* The first cell of grid line L, or -1.  */
  int first_element_of_line (int l) const { return l * c <= n ? l * c : -1; }
};
