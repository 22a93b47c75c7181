// The window base of the full-screen interface without a terminal: focus
// and its cycling over the laid-out windows, scrolling amounts, and the
// title drawn into a border.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/tui/tui-data.h"
#include "vorn/tui/tui-wingeneral.h"

namespace {

/* A window with no curses window that records how it was scrolled.  */
struct test_window : public tui_win_info
{
  test_window (const char *name, bool focusable)
    : m_name (name), m_focusable (focusable)
  {
  }

  const char *name () const override { return m_name; }
  bool can_focus () const override { return m_focusable; }

  int vertical = 0;
  int horizontal = 0;

protected:
  void do_scroll_vertical (int n) override { vertical += n; }
  void do_scroll_horizontal (int n) override { horizontal += n; }

private:
  const char *m_name;
  bool m_focusable;
};

/* Lays out WINDOWS for the length of a test, and forgets them after.  */
struct laid_out
{
  explicit laid_out (std::vector<tui_win_info *> windows)
  {
    tui_windows = std::move (windows);
  }

  ~laid_out ()
  {
    for (tui_win_info *win : tui_windows)
      tui_forget_win_focus (win);
    tui_windows.clear ();
  }
};

TEST (TuiDataTest, FocusCycling)
{
  test_window src ("src", true), status ("status", false);
  test_window asm_win ("asm", true), cmd ("cmd", true);
  laid_out layout ({ &src, &status, &asm_win, &cmd });

  struct Case
  {
    tui_win_info *from;
    tui_win_info *next;
    tui_win_info *prev;
  };
  const Case cases[] = {
    { &src, &asm_win, &cmd },
    { &asm_win, &cmd, &src },
    /* Both directions wrap around and step over the status line.  */
    { &cmd, &src, &asm_win },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.from->name ());
      EXPECT_EQ (tui_next_win (c.from), c.next);
      EXPECT_EQ (tui_prev_win (c.from), c.prev);
    }
}

TEST (TuiDataTest, OnlyWindowThatCanFocusIsItsOwnNeighbour)
{
  test_window status ("status", false), cmd ("cmd", true);
  laid_out layout ({ &status, &cmd });

  EXPECT_EQ (tui_next_win (&cmd), &cmd);
  EXPECT_EQ (tui_prev_win (&cmd), &cmd);
}

TEST (TuiDataTest, FocusToNoWindowKeepsTheFocus)
{
  test_window src ("src", true), cmd ("cmd", true);
  laid_out layout ({ &src, &cmd });

  tui_set_win_focus_to (&src);
  tui_set_win_focus_to (nullptr);
  EXPECT_EQ (tui_win_with_focus (), &src);

  /* A window that goes away takes the focus with it.  */
  tui_forget_win_focus (&cmd);
  EXPECT_EQ (tui_win_with_focus (), &src);
  tui_forget_win_focus (&src);
  EXPECT_EQ (tui_win_with_focus (), nullptr);
}

TEST (TuiDataTest, ScrollAmounts)
{
  test_window src ("src", true);

  struct Case
  {
    const char *what;
    int height;
    void (tui_win_info::*scroll) (int);
    int count;
    int vertical;
    int horizontal;
  };
  const Case cases[] = {
    /* A page is the window less its border and one line of overlap.  */
    { "forward a page", 20, &tui_win_info::forward_scroll, 0, 17, 0 },
    { "backward a page", 20, &tui_win_info::backward_scroll, 0, -17, 0 },
    { "forward 4", 20, &tui_win_info::forward_scroll, 4, 4, 0 },
    { "backward 4", 20, &tui_win_info::backward_scroll, 4, -4, 0 },
    { "left by default", 20, &tui_win_info::left_scroll, 0, 0, 1 },
    { "right by default", 20, &tui_win_info::right_scroll, 0, 0, -1 },
    { "right 6", 20, &tui_win_info::right_scroll, 6, 0, -6 },
    /* A window of its border alone has no page to move by.  */
    { "forward a page of none", 2, &tui_win_info::forward_scroll, 0, 0, 0 },
    { "backward a page of none", 1, &tui_win_info::backward_scroll, 0, 0,
      0 },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.what);
      src.height = c.height;
      src.vertical = src.horizontal = 0;
      (src.*c.scroll) (c.count);
      EXPECT_EQ (src.vertical, c.vertical);
      EXPECT_EQ (src.horizontal, c.horizontal);
    }
}

TEST (TuiDataTest, TitleInBorder)
{
  const std::string forty = "/a/fairly/long/path/to/some/source.cc/xy";
  ASSERT_EQ (forty.size (), 40u);

  struct Case
  {
    std::string title;
    int width;
    std::string shown;
  };
  const Case cases[] = {
    /* 30 columns leave 26 for the title: "..." and its last 23.  */
    { forty, 30, "..." + forty.substr (17) },
    { forty.substr (14), 30, forty.substr (14) },
    { forty.substr (13), 30, "..." + forty.substr (17) },
    { "", 30, "" },
    /* Too narrow for a border: curses clips the whole title.  */
    { forty, 3, forty },
    /* Room for the marker and nothing else, or not even for it: the tail
       alone, never wider than the room.  */
    { forty, 7, "..." },
    { forty, 6, "xy" },
    { forty, 4, "" },
  };
  for (const Case &c : cases)
    {
      SCOPED_TRACE (c.title + " in " + std::to_string (c.width));
      std::string shown = tui_fit_title (c.title, c.width);
      EXPECT_EQ (shown, c.shown);
      if (c.width >= 4)
	{
	  EXPECT_LE ((int) shown.size (), c.width - 4);
	}
    }
}

} // namespace
