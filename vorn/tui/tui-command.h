// The command window: where the command line is edited and the debugger's
// output appears while the full-screen interface is on.
#pragma once

#include "vorn/tui/tui-data.h"

struct tui_cmd_window : public tui_win_info
{
  tui_cmd_window () = default;

  DISABLE_COPY_AND_ASSIGN (tui_cmd_window);

  /* Pushed to the screen by the input and output code.  */
  void refresh_window () override {}

  const char *name () const override { return "cmd"; }

  bool can_scroll () const override { return false; }

  bool can_box () const override { return false; }

  void resize (int height, int width, int origin_x, int origin_y) override;

  /* Layout changes never hide or recreate it.  */
  void make_visible (bool visible) override {}

  /* The line at which the prompt and the edited text begin.  */
  int start_line = 0;

protected:
  void do_scroll_vertical (int num_to_scroll) override {}
  void do_scroll_horizontal (int num_to_scroll) override {}
};

/* Refresh the command window and flush standard output.  */
extern void tui_refresh_cmd_win ();
