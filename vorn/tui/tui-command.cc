// The command window: where the command line is edited and the debugger's
// output appears while the full-screen interface is on.

#include "vorn/defs.h"
#include "vorn/tui/tui-command.h"

#include "vorn/tui/tui-wingeneral.h"

void
tui_cmd_window::resize (int height_, int width_, int origin_x, int origin_y)
{
  width = width_;
  height = height_;
  x = origin_x;
  y = origin_y;

  if (handle == nullptr)
    make_window ();
  else
    {
      wresize (handle.get (), height, width);
      mvwin (handle.get (), y, x);
      wmove (handle.get (), 0, 0);
    }
}

void
tui_refresh_cmd_win ()
{
  WINDOW *w = TUI_CMD_WIN->handle.get ();

  tui_wrefresh (w);

  /* curses buffers its output in stdout.  */
  fflush (stdout);
}
