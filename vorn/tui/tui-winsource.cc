// The base of the source and disassembly windows: rows tied to source
// lines or addresses, the breakpoint and execution-point margin, a pad that
// scrolls sideways, and the updates of every code window at once.

#include "vorn/defs.h"
#include "vorn/tui/tui-winsource.h"

#include <algorithm>

#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-disasm.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-location.h"
#include "vorn/tui/tui-source.h"
#include "vorn/tui/tui-win.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/ui-style.h"

// Turns text lines into displayable rows, keeps them for a code window, and draws them with their
// breakpoint and execution markers. update_source_window_as_is drives a fill: set_contents builds
// m_content, update_breakpoint_info works out the flags, show_source_content writes the text to a
// pad, and update_exec_info draws the markers. The text lives in the pad and the margin in the box
// window, and refresh_window brings the two together on the screen. The free functions reach the
// windows through tui_source_windows, whose iterator keeps just those accepted by the pointer
// comparison here.
bool
tui_source_windows::iterator::is_source_like (tui_win_info *w)
{
  return w == tui_win_list[SRC_WIN] || w == tui_win_list[DISASSEM_WIN];
}

// Takes one line per call and leaves *PTR at the start of the next, or on the terminating NUL,
// which is not stepped over, so that a caller can test for the end of the text. LENGTH may be
// null.
std::string
tui_copy_source_line (const char **ptr, int *length)
{
  const char *p = *ptr;
  std::string result;
  int column = 0;

  while (true)
    {
      // Unsigned, so that bytes from 0x80 up reach the last branch; as negative values they would
      // pass the test for control characters.
      unsigned char c = *p;
      int escape_len;

      if (c == '\0')
	break;
      // An escape byte that starts no recognised sequence falls through and is shown as "^[",
      // since 0x1b + 0x40 is '['.
      if (c == '\033' && skip_ansi_escape (p, &escape_len))
	{
	  /* Styles pass through to the window and take no column.  */
	  result.append (p, escape_len);
	  p += escape_len;
	  continue;
	}

      ++p;
      if (c == '\n')
	{
	  // The line end counts as a column though it adds no text: "ab\n" gives a length of 3, "ab"
	  // before the NUL gives 2.
	  ++column;
	  break;
	}
      if (c == '\r')
	{
	  ++column;
	  // A "\r\n" pair is one line end; leaving the '\n' behind would make the next call return an
	  // extra empty row.
	  if (*p == '\n')
	    ++p;
	  break;
	}

      if (c == '\t')
	{
	  // With a tab width of 8, a tab at column 3 adds 5 blanks and one at column 8 adds a full 8.
	  int stop = tui_tab_width - column % tui_tab_width;
	  result.append (stop, ' ');
	  column += stop;
	}
      else if (c == 0x7f)
	{
	  result += "^?";
	  column += 2;
	}
      else if (c < 0x20)
	{
	  result.push_back ('^');
	  result.push_back (c + 0x40);
	  column += 2;
	}
      else
	{
	  result.push_back (c);
	  ++column;
	}
    }

  *ptr = p;
  if (length != nullptr)
    *length = column;
  return result;
}

// The rows hold their style escapes as text, so they must be filled again and not just redrawn.
void
tui_source_window_base::style_changed ()
{
  if (tui_active && handle != nullptr)
    refill ();
}

void
tui_source_window_base::do_erase_source_content (const char *str)
{
  int x_pos;
  int half_width = (width - 2) / 2;

  // With no rows left, refresh_window below skips the pad, whose old text would otherwise cover
  // the message.
  m_content.clear ();
  if (handle != nullptr)
    {
      werase (handle.get ());
      check_and_display_highlight_if_needed ();

      if ((int) strlen (str) >= half_width)
	x_pos = 1;
      else
	x_pos = half_width - strlen (str);
      mvwaddstr (handle.get (), (height / 2), x_pos, str);

      refresh_window ();
    }
}

// LINENO is an index into m_content and also the pad row, both counted from 0; it is not a source
// line number. The pad must exist.
void
tui_source_window_base::show_source_line (int lineno)
{
  struct tui_source_element *line;

  line = &m_content[lineno];
  if (line->is_exec_point)
    tui_set_reverse_mode (m_pad.get (), true);

  wmove (m_pad.get (), lineno, 0);
  tui_puts (line->line.c_str (), m_pad.get ());
  if (line->is_exec_point)
    tui_set_reverse_mode (m_pad.get (), false);
}

/* Curses refuses pads past this width; longer rows are cut, which keeps
   the window usable.  */
static const int max_pad_width = 32767;

void
tui_source_window_base::refresh_window ()
{
  if (handle == nullptr)
    return;

  /* Stage the box window without painting it, so that the empty window
     never covers the text copied from the pad.  */
  wnoutrefresh (handle.get ());

  if (m_pad == nullptr)
    return;

  // Worked out from the current rows and not from the pad, which may still be wider from an
  // earlier fill.
  int pad_width = std::min (max_pad_width, std::max (m_max_length, width));
  int left_margin = tui_left_margin (extra_margin ());
  // The last column is left to the border. With a width of 80 and no extra margin, text starts at
  // column 5 and has 74 columns; a widest row of 100 then allows an offset of at most 26.
  int view_width = width - left_margin - 1;
  int pad_x = std::min (pad_width - view_width, m_horizontal_offset);
  if (pad_x < 0)
    pad_x = 0;
  /* Scrolling past the end is clamped here, so the same number of
     scrolls back returns to where the view was.  */
  m_horizontal_offset = pad_x;
  /* A window of its border alone has no row for the text.  */
  if (view_width > 0 && height > 2 && !m_content.empty ())
    prefresh (m_pad.get (), 0, pad_x, y + 1, x + left_margin,
	      y + m_content.size (), x + left_margin + view_width - 1);
}

void
tui_source_window_base::show_source_content ()
{
  vorn_assert (!m_content.empty ());

  check_and_display_highlight_if_needed ();

  int pad_width = std::min (max_pad_width, std::max (m_max_length, width));
  // The pad is reused while it is large enough in both directions; otherwise one of the size
  // needed now replaces it.
  if (m_pad == nullptr || pad_width > getmaxx (m_pad.get ())
      || m_content.size () > (size_t) getmaxy (m_pad.get ()))
    m_pad.reset (newpad (m_content.size (), pad_width));

  // If newpad fails, the text is left out and refresh_window stops after staging the box window.
  if (m_pad != nullptr)
    {
      werase (m_pad.get ());
      for (int lineno = 0; lineno < (int) m_content.size (); lineno++)
	show_source_line (lineno);
    }

  refresh_window ();
}

tui_source_window_base::tui_source_window_base ()
{
  // The struct has no initialisers of its own, so this gives refill a defined start to read before
  // the first fill.
  m_start_line_or_addr.loa = LOA_ADDRESS;
  m_start_line_or_addr.u.addr = 0;

  vorn::observers::styling_changed.attach
    (std::bind (&tui_source_window_base::style_changed, this),
     m_observable, "tui-winsource");
}

tui_source_window_base::~tui_source_window_base ()
{
  // The observer holds a bound pointer to this window and must not outlive it.
  vorn::observers::styling_changed.detach (m_observable);
}

// Goes back to the left edge for a new position; a caller that must keep the sideways scroll uses
// update_source_window_as_is.
void
tui_source_window_base::update_source_window
  (struct vornarch *vornarch, const struct symtab_and_line &sal)
{
  m_horizontal_offset = 0;
  update_source_window_as_is (vornarch, sal);
}

void
tui_source_window_base::update_source_window_as_is
  (struct vornarch *vornarch, const struct symtab_and_line &sal)
{
  bool ret = set_contents (vornarch, sal);

  if (!ret)
    erase_source_content ();
  else
    {
      // A full pass is needed here: update_exec_info recomputes just the execution-point rows and
      // draws the others from their stored flags.
      update_breakpoint_info (nullptr, false);
      show_source_content ();
      update_exec_info ();
    }
}

void
tui_update_source_windows_with_addr (struct vornarch *vornarch,
				     CORE_ADDR addr)
{
  struct symtab_and_line sal {};
  if (addr != 0)
    sal = find_pc_line (addr, 0);

  for (struct tui_source_window_base *win_info : tui_source_windows ())
    win_info->update_source_window (vornarch, sal);
}

void
tui_update_source_windows_with_line (struct symtab_and_line sal)
{
  struct vornarch *vornarch = nullptr;
  if (sal.symtab != nullptr)
    {
      // SAL is a copy, so filling in its pc does not reach the caller. Without a symtab the pc
      // stays as given and the architecture is null.
      find_line_pc (sal.symtab, sal.line, &sal.pc);
      vornarch = sal.symtab->compunit ()->objfile ()->arch ();
    }

  for (struct tui_source_window_base *win_info : tui_source_windows ())
    win_info->update_source_window (vornarch, sal);
}

void
tui_source_window_base::do_scroll_horizontal (int num_to_scroll)
{
  if (!m_content.empty ())
    {
      // Just the lower bound is checked here; refresh_window clamps the upper one, which depends
      // on the row and window widths.
      int offset = m_horizontal_offset + num_to_scroll;
      if (offset < 0)
	offset = 0;
      m_horizontal_offset = offset;
      refresh_window ();
    }
}

// Also clears the mark on rows that no longer equal L. Nothing is refilled when no row changes, so
// repeating a position costs no redraw.
void
tui_source_window_base::set_is_exec_point_at (struct tui_line_or_address l)
{
  bool changed = false;
  int i;

  i = 0;
  while (i < (int) m_content.size ())
    {
      bool new_state;
      struct tui_line_or_address content_loa = m_content[i].line_or_addr;

      if (content_loa == l)
	new_state = true;
      else
	new_state = false;
      if (new_state != m_content[i].is_exec_point)
	{
	  changed = true;
	  m_content[i].is_exec_point = new_state;
	}
      i++;
    }
  if (changed)
    refill ();
}

void
tui_update_all_breakpoint_info (struct breakpoint *being_deleted)
{
  for (tui_source_window_base *win : tui_source_windows ())
    {
      if (win->update_breakpoint_info (being_deleted, false))
	win->update_exec_info ();
    }
}

bool
tui_source_window_base::update_breakpoint_info
  (struct breakpoint *being_deleted, bool current_only)
{
  int i;
  bool need_refresh = false;

  for (i = 0; i < (int) m_content.size (); i++)
    {
      struct tui_source_element *line;

      line = &m_content[i];
      if (current_only && !line->is_exec_point)
	 continue;

      // Flags are built again from zero, so marks of breakpoints that are gone disappear. They
      // merge over the matching locations: an enabled and a disabled breakpoint on one row set
      // both bits.
      tui_bp_flags mode = 0;
      for (breakpoint *bp : all_breakpoints ())
	{
	  if (bp == being_deleted)
	    continue;

	  for (bp_location *loc : bp->locations ())
	    {
	      if (!location_matches_p (loc, i))
		continue;
	      if (bp->enable_state == bp_disabled)
		mode |= TUI_BP_DISABLED;
	      else
		mode |= TUI_BP_ENABLED;
	      if (bp->hit_count != 0)
		mode |= TUI_BP_HIT;
	      if (bp->type == bp_hardware_breakpoint)
		mode |= TUI_BP_HARDWARE;
	    }
	}

      if (line->break_mode != mode)
	{
	  line->break_mode = mode;
	  need_refresh = true;
	}
    }
  return need_refresh;
}

// An enabled breakpoint that was hit, on the execution point, gives "B+>"; a disabled hardware one
// not yet hit gives "h- ". When breakpoints share a row, hit wins over not hit, hardware over
// software, and enabled over disabled.
std::string
tui_margin_marker (tui_bp_flags mode, bool is_exec_point)
{
  std::string element (TUI_EXECINFO_SIZE, ' ');

  if ((mode & TUI_BP_HIT) != 0)
    element[0] = (mode & TUI_BP_HARDWARE) ? 'H' : 'B';
  else if ((mode & (TUI_BP_ENABLED | TUI_BP_DISABLED)) != 0)
    element[0] = (mode & TUI_BP_HARDWARE) ? 'h' : 'b';

  if ((mode & TUI_BP_ENABLED) != 0)
    element[1] = '+';
  else if ((mode & TUI_BP_DISABLED) != 0)
    element[1] = '-';

  if (is_exec_point)
    element[2] = '>';
  return element;
}

void
tui_source_window_base::update_exec_info ()
{
  update_breakpoint_info (nullptr, true);
  if (handle == nullptr)
    return;
  for (int i = 0; i < (int) m_content.size (); i++)
    {
      struct tui_source_element *src_element = &m_content[i];
      std::string element = tui_margin_marker (src_element->break_mode,
					       src_element->is_exec_point);

      // Content row 0 lies below the top border, hence i + 1. The marker leaves the cursor just
      // after its last column, where show_line_number writes.
      mvwaddstr (handle.get (), i + 1, 1, element.c_str ());

      show_line_number (i);
    }
  refresh_window ();
}

void
tui_source_window_base::update_tab_width ()
{
  if (handle != nullptr)
    werase (handle.get ());
  // Tabs became blanks when the rows were filled, so a new width needs new rows.
  rerender ();
}

// Starts from the remembered position if there are rows, else from the selected frame, else shows
// the empty-window message. Both fills reset the sideways scroll.
void
tui_source_window_base::rerender ()
{
  if (!m_content.empty ())
    {
      struct symtab_and_line cursal
	= get_current_source_symtab_and_line ();

      if (m_start_line_or_addr.loa == LOA_LINE)
	cursal.line = m_start_line_or_addr.u.line_no;
      else
	cursal.pc = m_start_line_or_addr.u.addr;
      update_source_window (m_vornarch, cursal);
    }
  else if (deprecated_safe_get_selected_frame () != nullptr)
    {
      struct symtab_and_line cursal
	= get_current_source_symtab_and_line ();
      frame_info_ptr frame = deprecated_safe_get_selected_frame ();
      struct vornarch *vornarch = get_frame_arch (frame);

      struct symtab *s = find_pc_line_symtab (get_frame_pc (frame));
      // Windows other than the source window need an address for the current line, looked up in
      // the symtab of the frame's pc.
      if (this != tui_win_list[SRC_WIN])
	find_line_pc (s, cursal.line, &cursal.pc);
      update_source_window (vornarch, cursal);
    }
  else
    erase_source_content ();
}

void
tui_source_window_base::refill ()
{
  symtab_and_line sal {};

  if (this == tui_win_list[SRC_WIN])
    {
      sal = get_current_source_symtab_and_line ();
      // A remembered line number does not say which file it belongs to, so without a current file
      // the selected frame's pc supplies one.
      if (sal.symtab == nullptr)
	{
	  frame_info_ptr fi = deprecated_safe_get_selected_frame ();
	  if (fi != nullptr)
	    sal = find_pc_line (get_frame_pc (fi), 0);
	}
    }

  if (sal.pspace == nullptr)
    sal.pspace = current_program_space;

  // Set last, so that the remembered start replaces the line or pc found above.
  if (m_start_line_or_addr.loa == LOA_LINE)
    sal.line = m_start_line_or_addr.u.line_no;
  else
    sal.pc = m_start_line_or_addr.u.addr;

  update_source_window_as_is (m_vornarch, sal);
}

// Looks nothing up when no code window is laid out; an address of 0 leaves the windows and the
// location as they are.
void
tui_display_main ()
{
  auto adapter = tui_source_windows ();
  if (adapter.begin () != adapter.end ())
    {
      struct vornarch *vornarch;
      CORE_ADDR addr;

      tui_get_begin_asm_address (&vornarch, &addr);
      if (addr != (CORE_ADDR) 0)
	{
	  struct symtab *s;

	  tui_update_source_windows_with_addr (vornarch, addr);
	  s = find_pc_line_symtab (addr);
	  tui_location.set_location (s);
	}
    }
}
