// Drawing shared by all windows: boxes and their titles, the focus
// highlight, refreshing, and batching several refreshes into one update.
#pragma once

#include <string>

#include "vorn/tui/tui-data.h"

/* Draw WIN's border and title, in the focused manner when HIGHLIGHT.  */
extern void box_win (struct tui_win_info *win, bool highlight);

extern void tui_highlight_win (struct tui_win_info *win);
extern void tui_unhighlight_win (struct tui_win_info *win);

/* wrefresh unless output is suppressed.  */
extern void tui_wrefresh (WINDOW *win);

/* Refresh every visible laid-out window.  */
extern void tui_refresh_all ();

/* The text of TITLE as drawn into the top border of a window WIDTH
   columns wide: whole when it fits in WIDTH - 4 columns (or the window is
   narrower than 4), otherwise "..." and its tail.  */
extern std::string tui_fit_title (const std::string &title, int width);

/* While alive, refreshes only stage the windows; the outermost scope
   writes them to the terminal in one update.  */
class tui_suppress_output
{
public:
  tui_suppress_output ();
  ~tui_suppress_output ();

  DISABLE_COPY_AND_ASSIGN (tui_suppress_output);

private:
  bool m_saved_suppress;
};

/* Whether output is suppressed now.  */
extern bool tui_output_suppressed ();
