// The windows of the full-screen interface: the base every window derives
// from, the registry of the windows on screen, focus and the terminal size.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/tui/tui.h"

/* Only the functions of curses: its function-like macros (clear, erase,
   refresh, move ...) would rewrite member calls of the same names.  */
#define NCURSES_NOMACROS 1
#include <curses.h>


/* The names of the built-in windows.  */
#define SRC_NAME "src"
#define DISASSEM_NAME "asm"
#define DATA_NAME "regs"
#define CMD_NAME "cmd"
#define STATUS_NAME "status"

/* Frees a curses window when it goes.  */
struct curses_deleter
{
  void operator() (WINDOW *win) const
  {
    if (win != nullptr)
      delwin (win);
  }
};

/* One window on the screen.  */
struct tui_win_info
{
protected:
  tui_win_info () = default;
  DISABLE_COPY_AND_ASSIGN (tui_win_info);

  /* Redraw the contents; the base only draws the box.  */
  virtual void rerender ();

  /* Create the curses window at the recorded geometry.  */
  virtual void make_window ();

public:
  virtual ~tui_win_info () = default;

  /* Push the window to the terminal.  */
  virtual void refresh_window ();

  /* Show or hide the curses window; the object itself stays.  */
  virtual void make_visible (bool visible);

  /* The name used in layouts and commands.  */
  virtual const char *name () const = 0;

  virtual int max_height () const;
  virtual int min_height () const { return 3; }

  /* Whether the window has a border.  */
  virtual bool can_box () const { return true; }

  /* Move and size the window, redrawing it when anything changed.  */
  virtual void resize (int height, int width, int origin_x, int origin_y);

  virtual bool can_focus () const { return true; }

  /* The tab width changed.  */
  virtual void update_tab_width () {}

  virtual bool can_scroll () const { return true; }

  /* A mouse click at (MOUSE_X, MOUSE_Y) inside the border.  */
  virtual void click (int mouse_x, int mouse_y, int mouse_button) {}

protected:
  virtual void do_scroll_vertical (int num_to_scroll) = 0;
  virtual void do_scroll_horizontal (int num_to_scroll) = 0;

public:
  int max_width () const;
  int min_width () const { return 3; }

  /* The window has a curses window and the interface is on.  */
  bool is_visible () const;

  /* Scroll by NUM_TO_SCROLL lines (a page for 0) or columns (1 for 0).  */
  void forward_scroll (int num_to_scroll);
  void backward_scroll (int num_to_scroll);
  void left_scroll (int num_to_scroll);
  void right_scroll (int num_to_scroll);

  /* Redraw the box as focused or not, by the recorded state.  */
  void check_and_display_highlight_if_needed ();

  /* The curses window; null while the window is not shown.  */
  std::unique_ptr<WINDOW, curses_deleter> handle;

  /* Size including the border, and the screen position of the corner.  */
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;

  /* Drawn into the top border; empty for none.  */
  std::string title;

  /* The box is drawn in the focused manner.  */
  bool is_highlighted = false;
};

/* The windows laid out now, in layout order.  */
extern std::vector<tui_win_info *> tui_windows;

/* The window of each built-in kind, or null when none is laid out.  */
extern struct tui_win_info *tui_win_list[MAX_MAJOR_WINDOWS];

#define TUI_SRC_WIN ((tui_source_window *) tui_win_list[SRC_WIN])
#define TUI_DISASM_WIN ((tui_disasm_window *) tui_win_list[DISASSEM_WIN])
#define TUI_DATA_WIN ((tui_data_window *) tui_win_list[DATA_WIN])
#define TUI_CMD_WIN ((tui_cmd_window *) tui_win_list[CMD_WIN])
#define TUI_STATUS_WIN ((tui_locator_window *) tui_win_list[STATUS_WIN])

extern int tui_term_height ();
extern void tui_set_term_height_to (int h);
extern int tui_term_width ();
extern void tui_set_term_width_to (int w);

extern bool tui_win_resized ();
extern void tui_set_win_resized_to (bool resized);

extern struct tui_win_info *tui_win_with_focus ();
extern void tui_set_win_focus_to (struct tui_win_info *win);

/* Forget the focus, without drawing, when WIN had it.  */
extern void tui_forget_win_focus (struct tui_win_info *win);

/* The next (previous) focusable laid-out window after (before) CUR_WIN,
   wrapping around; CUR_WIN itself when no other can take the focus.  */
extern struct tui_win_info *tui_next_win (struct tui_win_info *cur_win);
extern struct tui_win_info *tui_prev_win (struct tui_win_info *cur_win);
