// The base of the source and disassembly windows: rows tied to source
// lines or addresses, the breakpoint and execution-point margin, a pad that
// scrolls sideways, and the updates of every code window at once.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/observable.h"
#include "vorn/symtab.h"
#include "vorn/tui/tui-data.h"

struct bp_location;
struct breakpoint;
class frame_info_ptr;

/* The marker columns of a row: breakpoint kind, enabled state and the
   execution point.  */
#define TUI_EXECINFO_SIZE 3

/* The column at which a code window's text starts, after the border, the
   markers, EXTRA (the line numbers) and one blank.  */
static inline int
tui_left_margin (int extra)
{
  return 1 + TUI_EXECINFO_SIZE + extra + 1;
}

/* What a row stands for.  */
enum tui_line_or_address_kind
{
  LOA_LINE,
  LOA_ADDRESS
};

struct tui_line_or_address
{
  enum tui_line_or_address_kind loa;
  union
  {
    int line_no;
    CORE_ADDR addr;
  } u;

  bool operator== (const tui_line_or_address &other) const
  {
    if (loa != other.loa)
      return false;
    return loa == LOA_LINE ? u.line_no == other.u.line_no
			   : u.addr == other.u.addr;
  }
};

/* The breakpoints on a row.  */
enum tui_bp_flag
{
  TUI_BP_ENABLED = 0x01,
  TUI_BP_DISABLED = 0x02,
  TUI_BP_HIT = 0x04,
  TUI_BP_HARDWARE = 0x08
};

/* A set of tui_bp_flag.  */
typedef unsigned int tui_bp_flags;

/* One row of a code window.  */
struct tui_source_element
{
  /* The text as shown: tabs expanded, control characters visible, style
     escapes kept.  */
  std::string line;
  struct tui_line_or_address line_or_addr;
  bool is_exec_point = false;
  tui_bp_flags break_mode = 0;
};

/* The base of the source and disassembly windows.  */
struct tui_source_window_base : public tui_win_info
{
protected:
  tui_source_window_base ();
  ~tui_source_window_base ();

  DISABLE_COPY_AND_ASSIGN (tui_source_window_base);

  void do_scroll_horizontal (int num_to_scroll) override;

  /* Fill the rows for SAL; false when nothing can be shown.  */
  virtual bool set_contents (struct vornarch *vornarch,
			     const struct symtab_and_line &sal) = 0;

  /* Width of the line-number column.  */
  virtual int extra_margin () const { return 0; }

  /* Write the number of row OFFSET at the cursor.  */
  virtual void show_line_number (int offset) const {}

  void rerender () override;

  /* Empty the window and show MSG centred.  */
  void do_erase_source_content (const char *msg);

public:
  void refresh_window () override;

  void update_tab_width () override;

  /* Whether breakpoint location LOC belongs to row LINE_NO.  */
  virtual bool location_matches_p (struct bp_location *loc, int line_no) = 0;

  /* Mark the rows equal to L as the execution point.  */
  void set_is_exec_point_at (struct tui_line_or_address l);

  /* Recompute the margin flags (of the execution-point rows only when
     CURRENT_ONLY), leaving BEING_DELETED out; true when any changed.  */
  bool update_breakpoint_info (struct breakpoint *being_deleted,
			       bool current_only);

  /* Draw the margin of every row.  */
  void update_exec_info ();

  /* Show the stop position SAL of frame FI, refilling only when
     needed.  */
  virtual void maybe_update (const frame_info_ptr &fi,
			     symtab_and_line sal) = 0;

  void update_source_window_as_is (struct vornarch *vornarch,
				   const struct symtab_and_line &sal);
  void update_source_window (struct vornarch *vornarch,
			     const struct symtab_and_line &sal);

  /* Refill from the remembered start, keeping the horizontal scroll.  */
  void refill ();

  /* Empty the window and show its empty-window message.  */
  virtual void erase_source_content () = 0;

  /* The architecture and address of what the window starts with.  */
  virtual void display_start_addr (struct vornarch **vornarch_p,
				   CORE_ADDR *addr_p) = 0;

  /* The rows' start.  */
  struct tui_line_or_address start_line_or_addr () const
  {
    return m_start_line_or_addr;
  }

protected:
  void show_source_content ();

  int m_horizontal_offset = 0;

  struct tui_line_or_address m_start_line_or_addr;

  struct vornarch *m_vornarch = nullptr;

  std::vector<tui_source_element> m_content;

  /* The widest row; -1 while a fill is under way.  */
  int m_max_length = 0;

private:
  void show_source_line (int lineno);

  /* Redraw when styling changes.  */
  void style_changed ();

  vorn::observers::token m_observable;

  /* Holds the full width of every row.  */
  std::unique_ptr<WINDOW, curses_deleter> m_pad;
};

/* The laid-out code windows, in layout order.  */
struct tui_source_windows
{
  struct iterator
  {
    std::vector<tui_win_info *>::iterator it, end;

    void skip ()
    {
      while (it != end && !is_source_like (*it))
	++it;
    }
    static bool is_source_like (tui_win_info *w);
    tui_source_window_base *operator* () const
    {
      return (tui_source_window_base *) *it;
    }
    iterator &operator++ ()
    {
      ++it;
      skip ();
      return *this;
    }
    bool operator!= (const iterator &other) const { return it != other.it; }
  };

  iterator begin () const
  {
    iterator i {tui_windows.begin (), tui_windows.end ()};
    i.skip ();
    return i;
  }
  iterator end () const { return {tui_windows.end (), tui_windows.end ()}; }
};

/* Convert the line at *PTR for display, moving *PTR past it and its line
   end; *LENGTH gets the display width.  */
extern std::string tui_copy_source_line (const char **ptr, int *length);

/* Show ADDR (nothing for 0) in every code window.  */
extern void tui_update_source_windows_with_addr (struct vornarch *vornarch,
						 CORE_ADDR addr);

/* Show SAL in every code window.  */
extern void tui_update_source_windows_with_line (struct symtab_and_line sal);

/* Show the program's start.  */
extern void tui_display_main ();

/* Recompute the margins of every code window.  */
extern void tui_update_all_breakpoint_info (struct breakpoint *being_deleted);

/* The margin marker of a row with FLAGS.  */
extern std::string tui_margin_marker (tui_bp_flags flags, bool is_exec_point);
