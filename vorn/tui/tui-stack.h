// The status line: one window in standout that shows the target, thread,
// key mode, function, line and pc of the tracked position.
#pragma once

#include <string>

#include "vorn/tui/tui-data.h"

class frame_info_ptr;

struct tui_locator_window : public tui_win_info
{
  tui_locator_window () = default;

  DISABLE_COPY_AND_ASSIGN (tui_locator_window);

  const char *name () const override { return STATUS_NAME; }
  int max_height () const override { return 1; }
  int min_height () const override { return 1; }
  bool can_box () const override { return false; }
  bool can_focus () const override { return false; }

  void rerender () override;

  /* The status line, exactly WIDTH characters.  */
  std::string make_status_line () const;

protected:
  void do_scroll_vertical (int num_to_scroll) override {}
  void do_scroll_horizontal (int num_to_scroll) override {}
};

/* What the status line is made of.  */
struct tui_status_fields
{
  std::string target;
  std::string process;
  bool single_key = false;
  std::string function;
  /* The line as text ("??" for none) and the pc as text ("??" too).  */
  std::string line;
  std::string pc;
};

/* The status line of FIELDS, exactly WIDTH characters: fields that do not
   fit are dropped, the target first, then the process, the pc and the
   line.  */
extern std::string tui_format_status_line (const tui_status_fields &fields,
					   int width);

/* Redraw the status window when it is shown.  */
extern void tui_show_locator_content ();

/* Track frame FI (none when null) and refresh the code windows when the
   position changed; true when it did.  */
extern bool tui_show_frame_info (const frame_info_ptr &fi);
