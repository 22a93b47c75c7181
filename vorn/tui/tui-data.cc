// The windows of the full-screen interface: the registry of the windows on
// screen, focus and its cycling, the terminal size and scrolling.

#include "vorn/defs.h"
#include "vorn/tui/tui-data.h"

#include <algorithm>

#include "vorn/tui/tui.h"
#include "vorn/tui/tui-wingeneral.h"

std::vector<tui_win_info *> tui_windows;
struct tui_win_info *tui_win_list[MAX_MAJOR_WINDOWS];

static int term_height, term_width;
static bool win_resized = false;
static struct tui_win_info *win_with_focus = nullptr;

int
tui_term_height ()
{
  return term_height;
}

void
tui_set_term_height_to (int h)
{
  term_height = h;
}

int
tui_term_width ()
{
  return term_width;
}

void
tui_set_term_width_to (int w)
{
  term_width = w;
}

bool
tui_win_resized ()
{
  return win_resized;
}

void
tui_set_win_resized_to (bool resized)
{
  win_resized = resized;
}

struct tui_win_info *
tui_win_with_focus ()
{
  return win_with_focus;
}

void
tui_set_win_focus_to (struct tui_win_info *win_info)
{
  if (win_info != nullptr)
    {
      tui_unhighlight_win (win_with_focus);
      win_with_focus = win_info;
      tui_highlight_win (win_info);
    }
}

/* Forget the focus without touching the screen (its window is going).  */

void
tui_forget_win_focus (struct tui_win_info *win_info)
{
  if (win_with_focus == win_info)
    win_with_focus = nullptr;
}

/* The window DELTA steps from CUR_WIN among the focusable ones.  */

static struct tui_win_info *
tui_adjacent_win (struct tui_win_info *cur_win, int delta)
{
  auto iter = std::find (tui_windows.begin (), tui_windows.end (), cur_win);
  vorn_assert (iter != tui_windows.end ());
  vorn_assert (cur_win->can_focus ());

  int n = tui_windows.size ();
  int index = iter - tui_windows.begin ();
  for (int i = 1; i < n; ++i)
    {
      int j = ((index + delta * i) % n + n) % n;
      if (tui_windows[j]->can_focus ())
	return tui_windows[j];
    }
  return cur_win;
}

struct tui_win_info *
tui_next_win (struct tui_win_info *cur_win)
{
  return tui_adjacent_win (cur_win, 1);
}

struct tui_win_info *
tui_prev_win (struct tui_win_info *cur_win)
{
  return tui_adjacent_win (cur_win, -1);
}

int
tui_win_info::max_height () const
{
  return tui_term_height ();
}

int
tui_win_info::max_width () const
{
  return tui_term_width ();
}

bool
tui_win_info::is_visible () const
{
  return tui_active && handle != nullptr;
}

/* A page: the window less its border and one line of overlap; none for
   a window squeezed below that, which must not move the other way.  */
static int
page_lines (int height)
{
  return std::max (height - 3, 0);
}

void
tui_win_info::forward_scroll (int num_to_scroll)
{
  if (num_to_scroll == 0)
    num_to_scroll = page_lines (height);

  do_scroll_vertical (num_to_scroll);
}

void
tui_win_info::backward_scroll (int num_to_scroll)
{
  if (num_to_scroll == 0)
    num_to_scroll = page_lines (height);

  do_scroll_vertical (-num_to_scroll);
}

void
tui_win_info::left_scroll (int num_to_scroll)
{
  if (num_to_scroll == 0)
    num_to_scroll = 1;

  do_scroll_horizontal (num_to_scroll);
}

void
tui_win_info::right_scroll (int num_to_scroll)
{
  if (num_to_scroll == 0)
    num_to_scroll = 1;

  do_scroll_horizontal (-num_to_scroll);
}
