// The source window: a screenful of a source file with line numbers, the
// breakpoint margin and the execution line highlighted.

#include "vorn/defs.h"
#include "vorn/tui/tui-source.h"

#include "vorn/breakpoint.h"
#include "vorn/frame.h"
#include "vorn/objfiles.h"
#include "vorn/source-cache.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vornsupport/filenames.h"
#include "vorn/tui/tui-location.h"
#include "vorn/tui/tui-win.h"

// Loads rows of source text into the window and decides whether a new stop needs a reload or only
// a moved execution mark. A stop enters through maybe_update, which compares it with the rows and
// file name left by the last successful set_contents. Scrolling computes a new first line and
// sends it to the whole set of code windows, so they move together. The row, margin and address
// methods rely on set_contents having filled m_content, m_start_line_or_addr and m_digits first.
int
tui_decimal_digits (int n)
{
  int digits = 1;
  while (n >= 10)
    {
      n /= 10;
      ++digits;
    }
  return digits;
}

bool
tui_source_window::set_contents (struct vornarch *arch,
				 const struct symtab_and_line &sal)
{
  if (sal.symtab == nullptr)
    return false;

  /* A window squeezed to its border still holds one line, so that it
     shows the same place once it grows again.  */
  int nlines = std::max (height - 2, 1);
  int line_no = sal.line;
  if (line_no < 1)
    line_no = 1;

  struct symtab *s = sal.symtab;
  std::string srclines;
  // Both lookups come before any member is assigned, so a failure here leaves the previous
  // contents intact.
  const std::vector<off_t> *offsets;
  if (!g_source_cache.get_source_lines (s, line_no, line_no + nlines,
					&srclines)
      || !g_source_cache.get_line_charpos (s, &offsets))
    return false;

  title = symtab_to_filename_for_display (s);
  m_fullname = symtab_to_fullname (s);
  m_vornarch = s->compunit ()->objfile ()->arch ();
  m_start_line_or_addr.loa = LOA_LINE;
  m_start_line_or_addr.u.line_no = line_no;
  // Compact width follows the file's total line count, not the lines in view, so scrolling does
  // not change it: 1200 lines give 4.
  m_digits = compact_source ? tui_decimal_digits (offsets->size ()) : 7;

  m_max_length = -1;
  m_content.resize (nlines);
  const char *iter = srclines.c_str ();
  for (int i = 0; i < nlines; ++i)
    {
      tui_source_element &element = m_content[i];
      // Rows past the end of the text must be cleared because resize keeps old elements; they
      // still get consecutive line numbers below.
      if (*iter != '\0')
	{
	  int line_len;
	  element.line = tui_copy_source_line (&iter, &line_len);
	  m_max_length = std::max (m_max_length, line_len);
	}
      else
	element.line.clear ();

      element.line_or_addr.loa = LOA_LINE;
      element.line_or_addr.u.line_no = line_no + i;
      element.is_exec_point
	= (filename_cmp (tui_location.full_name ().c_str (),
			 m_fullname.c_str ()) == 0
	   && tui_location.line_no () == line_no + i);
    }

  return true;
}

bool
tui_source_window::showing_source_p (const char *fullname) const
{
  return (!m_content.empty ()
	  && filename_cmp (tui_location.full_name ().c_str (),
			   fullname) == 0);
}

void
tui_source_window::do_scroll_vertical (int num_to_scroll)
{
  if (m_content.empty ())
    return;

  struct symtab_and_line cursal = get_current_source_symtab_and_line ();
  struct vornarch *arch = m_vornarch;
  if (cursal.symtab == nullptr)
    {
      frame_info_ptr fi = get_selected_frame (_("No default source file."));
      cursal.symtab = find_pc_line_symtab (get_frame_pc (fi));
      arch = get_frame_arch (fi);
    }

  int line_no = m_start_line_or_addr.u.line_no + num_to_scroll;
  const std::vector<off_t> *offsets;
  if (cursal.symtab != nullptr
      && g_source_cache.get_line_charpos (cursal.symtab, &offsets)
      && line_no > (int) offsets->size ())
    line_no = m_start_line_or_addr.u.line_no;
  if (line_no <= 0)
    line_no = 1;

  cursal.line = line_no;
  if (cursal.symtab != nullptr)
    find_line_pc (cursal.symtab, cursal.line, &cursal.pc);
  for (struct tui_source_window_base *win_info : tui_source_windows ())
    win_info->update_source_window_as_is (arch, cursal);
}

// LINE_NO is an index into m_content, not a source line, and must be in range.
bool
tui_source_window::location_matches_p (struct bp_location *loc, int line_no)
{
  return (m_content[line_no].line_or_addr.loa == LOA_LINE
	  && m_content[line_no].line_or_addr.u.line_no == loc->line_number
	  && loc->symtab != nullptr
	  && filename_cmp (m_fullname.c_str (),
			   symtab_to_fullname (loc->symtab)) == 0);
}

bool
tui_source_window::line_is_displayed (int line) const
{
  // The size is unsigned, so subtracting 2 from a single row would wrap. Windows this small always
  // report false, which makes maybe_update reload them.
  if (m_content.size () < 3)
    return false;

  for (size_t i = 0; i < m_content.size () - 2; ++i)
    if (m_content[i].line_or_addr.loa == LOA_LINE
	&& m_content[i].line_or_addr.u.line_no == line)
      return true;
  return false;
}

void
tui_source_window::maybe_update (const frame_info_ptr &fi,
				 symtab_and_line sal)
{
  /* A window too low to center the line starts at it, rather than past
     it.  */
  int start_line = (sal.line - ((height - 2) / 2)) + 1;
  start_line = std::min (start_line, sal.line);
  if (start_line <= 0)
    start_line = 1;

  bool source_already_displayed = (sal.symtab != nullptr
				   && showing_source_p (m_fullname.c_str ()));

  if (!(source_already_displayed && line_is_displayed (sal.line)))
    {
      sal.line = start_line;
      update_source_window (get_frame_arch (fi), sal);
    }
  else
    {
      struct tui_line_or_address l;

      l.loa = LOA_LINE;
      l.u.line_no = sal.line;
      set_is_exec_point_at (l);
    }
}

void
tui_source_window::display_start_addr (struct vornarch **vornarch_p,
				       CORE_ADDR *addr_p)
{
  struct symtab_and_line cursal = get_current_source_symtab_and_line ();

  *vornarch_p = m_vornarch;
  *addr_p = 0;
  // Address 0 stands for no symtab or a line without code.
  if (cursal.symtab != nullptr
      && !find_line_pc (cursal.symtab, m_start_line_or_addr.u.line_no,
			addr_p))
    *addr_p = 0;
}

void
tui_source_window::show_line_number (int offset) const
{
  if (handle == nullptr)
    return;

  // Row 0 supplies the base number, so m_content must not be empty.
  int lineno = m_content[0].line_or_addr.u.line_no + offset;
  char text[20];
  xsnprintf (text, sizeof (text), "%*d  ", m_digits - 1, lineno);
  waddstr (handle.get (), text);
}
