// Drawing shared by all windows: boxes and their titles, the focus
// highlight, refreshing, and batching several refreshes into one update.

#include "vorn/defs.h"
#include "vorn/tui/tui-wingeneral.h"

#include "vorn/cli/cli-style.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-win.h"

/* While true, refreshes are staged instead of written.  */
static bool suppress_output;

bool
tui_output_suppressed ()
{
  return suppress_output;
}

tui_suppress_output::tui_suppress_output ()
  : m_saved_suppress (suppress_output)
{
  suppress_output = true;

  for (const auto &win : tui_windows)
    if (win->handle != nullptr)
      wnoutrefresh (win->handle.get ());
}

tui_suppress_output::~tui_suppress_output ()
{
  suppress_output = m_saved_suppress;
  if (!suppress_output)
    doupdate ();

  for (const auto &win : tui_windows)
    win->refresh_window ();
}

void
tui_wrefresh (WINDOW *win)
{
  if (!suppress_output)
    wrefresh (win);
}

void
tui_win_info::refresh_window ()
{
  if (handle != nullptr)
    tui_wrefresh (handle.get ());
}

std::string
tui_fit_title (const std::string &title, int width)
{
  int max_len = width - 4;
  if (max_len < 0 || (int) title.size () <= max_len)
    return title;

  /* No room for the marker and a tail: show as much of the end as fits,
     so the text stays inside the border.  */
  if (max_len < 3)
    return title.substr (title.size () - max_len);
  return "..." + title.substr (title.size () - (max_len - 3));
}

void
box_win (struct tui_win_info *win, bool highlight_flag)
{
  WINDOW *w = win->handle.get ();
  int attrs = highlight_flag ? tui_active_border_attrs : tui_border_attrs;
  ui_file_style style = (highlight_flag ? tui_active_border_style.style ()
			 : tui_border_style.style ());

  if (cli_styling)
    tui_apply_style (w, style);

  wattron (w, attrs);
  wborder (w, tui_border_vline, tui_border_vline,
	   tui_border_hline, tui_border_hline,
	   tui_border_ulcorner, tui_border_urcorner,
	   tui_border_llcorner, tui_border_lrcorner);
  if (!win->title.empty ())
    {
      std::string shown = tui_fit_title (win->title, win->width);
      mvwaddnstr (w, 0, 2, shown.c_str (), shown.size ());
    }
  wattroff (w, attrs);
  tui_apply_style (w, ui_file_style ());
}

void
tui_unhighlight_win (struct tui_win_info *win_info)
{
  if (win_info != nullptr && win_info->can_box ()
      && win_info->handle != nullptr)
    {
      box_win (win_info, false);
      win_info->refresh_window ();
      win_info->is_highlighted = false;
    }
}

void
tui_highlight_win (struct tui_win_info *win_info)
{
  if (win_info != nullptr && win_info->can_box ()
      && win_info->handle != nullptr)
    {
      box_win (win_info, true);
      win_info->refresh_window ();
      win_info->is_highlighted = true;
    }
}

void
tui_win_info::check_and_display_highlight_if_needed ()
{
  if (can_box ())
    {
      if (is_highlighted)
	tui_highlight_win (this);
      else
	tui_unhighlight_win (this);
    }
}

void
tui_win_info::make_window ()
{
  handle.reset (newwin (height, width, y, x));
  if (handle == nullptr)
    return;

  if (suppress_output)
    wnoutrefresh (handle.get ());
  scrollok (handle.get (), TRUE);
  if (can_box ())
    box_win (this, false);
}

void
tui_win_info::make_visible (bool visible)
{
  if (is_visible () == visible)
    return;

  if (visible)
    make_window ();
  else
    handle.reset (nullptr);
}

void
tui_win_info::rerender ()
{
  check_and_display_highlight_if_needed ();
}

void
tui_win_info::resize (int height_, int width_, int origin_x_, int origin_y_)
{
  if (width == width_ && height == height_ && x == origin_x_
      && y == origin_y_ && handle != nullptr)
    return;

  width = width_;
  height = height_;
  x = origin_x_;
  y = origin_y_;

  if (handle != nullptr)
    {
      wresize (handle.get (), height, width);
      mvwin (handle.get (), y, x);
      wmove (handle.get (), 0, 0);
    }

  if (handle == nullptr)
    make_window ();

  rerender ();
}

void
tui_refresh_all ()
{
  for (tui_win_info *win_info : tui_windows)
    {
      if (win_info->is_visible ())
	win_info->refresh_window ();
    }
}
