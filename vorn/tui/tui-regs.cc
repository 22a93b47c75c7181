// The register window: the registers of one group of the selected frame in
// a grid of equal cells, with those that changed at the last stop in
// standout, and "tui reg" to choose the group.

#include "vorn/defs.h"
#include "vorn/tui/tui-regs.h"

#include <algorithm>

#include "vorn/arch-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/frame.h"
#include "vorn/reggroups.h"
#include "vorn/target.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-layout.h"
#include "vorn/tui/tui-win.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/vornarch.h"
#include "vornsupport/scoped_restore.h"

/* A string stream that expands tabs to 8-column stops.  */
class tab_expansion_file : public string_file
{
public:
  tab_expansion_file () = default;

  void write (const char *buf, long length_buf) override;

private:
  int m_column = 0;
};

void
tab_expansion_file::write (const char *buf, long length_buf)
{
  for (long i = 0; i < length_buf; ++i)
    {
      if (buf[i] == '\t')
	{
	  do
	    {
	      string_file::write (" ", 1);
	      ++m_column;
	    }
	  while ((m_column % 8) != 0);
	}
      else
	{
	  string_file::write (&buf[i], 1);
	  if (buf[i] == '\n')
	    m_column = 0;
	  else
	    ++m_column;
	}
    }
}

/* Print register REGNUM of FRAME into CELL; *CHANGEDP, when given, tells
   whether the text changed.  */

static void
tui_get_register (const frame_info_ptr &frame,
		  struct tui_data_item_window *cell, int regnum,
		  bool *changedp)
{
  if (changedp != nullptr)
    *changedp = false;
  if (!target_has_registers ())
    return;

  std::string content;
  {
    scoped_restore save_pagination
      = make_scoped_restore (&pagination_enabled, false);
    tab_expansion_file stream;
    scoped_restore save_stdout
      = make_scoped_restore (&vorn_stdout, (ui_file *) &stream);
    vornarch_print_registers_info (get_frame_arch (frame), &stream, frame,
				   regnum, 1);
    content = stream.release ();
  }

  /* One trailing newline.  */
  if (!content.empty () && content.back () == '\n')
    content.pop_back ();

  if (changedp != nullptr && content != cell->content)
    *changedp = true;
  cell->content = std::move (content);
}

int
tui_data_window::first_data_item_displayed ()
{
  for (size_t i = 0; i < m_regs_content.size (); i++)
    if (m_regs_content[i].visible)
      return i;
  return -1;
}

void
tui_data_window::show_registers (const reggroup *group)
{
  if (group == nullptr)
    group = general_reggroup;

  if (target_has_registers () && target_has_stack ()
      && target_has_memory ())
    {
      show_register_group (group, get_selected_frame (nullptr),
			   group == m_current_group);

      /* A new group starts with no highlight.  */
      for (auto &&data_item_win : m_regs_content)
	data_item_win.highlight = false;
      m_current_group = group;
    }
  else
    {
      m_current_group = nullptr;
      m_regs_content.clear ();
    }

  rerender ();
}

void
tui_data_window::show_register_group (const reggroup *group,
				      const frame_info_ptr &frame,
				      bool refresh_values_only)
{
  struct vornarch *vornarch = get_frame_arch (frame);

  title = string_printf (_("Register group: %s"), group->name ());

  /* The registers of the group that have a name.  */
  std::vector<int> regnums;
  int count = vornarch_num_regs (vornarch) + vornarch_num_pseudo_regs (vornarch);
  for (int regnum = 0; regnum < count; regnum++)
    {
      if (!vornarch_register_reggroup_p (vornarch, regnum, group))
	continue;
      const char *name = vornarch_register_name (vornarch, regnum);
      if (name == nullptr || *name == '\0')
	continue;
      regnums.push_back (regnum);
    }

  m_regs_content.resize (regnums.size ());
  for (size_t i = 0; i < regnums.size (); ++i)
    {
      tui_data_item_window &cell = m_regs_content[i];
      if (!refresh_values_only)
	{
	  cell.regno = regnums[i];
	  cell.highlight = false;
	}
      tui_get_register (frame, &cell, cell.regno, nullptr);
    }
}

void
tui_data_window::display_registers_from (int start_element_no)
{
  int max_len = 0;
  for (auto &&data_item_win : m_regs_content)
    max_len = std::max (max_len, (int) data_item_win.content.size ());
  m_item_width = max_len + 1;

  for (int i = 0; i < start_element_no && i < (int) m_regs_content.size ();
       ++i)
    m_regs_content[i].y = 0;

  m_regs_column_count = std::max ((width - 2) / m_item_width, 1);
  /* The spare columns go to the cells.  */
  m_item_width = std::max ((width - 2) / m_regs_column_count, 1);

  int cur_y = 1;
  int i = start_element_no;
  while (i < (int) m_regs_content.size () && cur_y <= height - 2)
    {
      for (int j = 0;
	   j < m_regs_column_count && i < (int) m_regs_content.size ();
	   j++)
	{
	  m_regs_content[i].x = (m_item_width * j) + 1;
	  m_regs_content[i].y = cur_y;
	  m_regs_content[i].visible = true;
	  if (handle != nullptr)
	    m_regs_content[i].rerender (handle.get (), m_item_width);
	  i++;
	}
      cur_y++;
    }

  for (; i < (int) m_regs_content.size (); ++i)
    m_regs_content[i].y = 0;

  refresh_window ();
}

void
tui_data_window::display_reg_element_at_line (int start_element_no,
					      int start_line_no)
{
  int element_no = start_element_no;

  if (start_element_no != 0 && start_line_no != 0)
    {
      tui_register_grid grid {(int) m_regs_content.size (),
			      m_regs_column_count};
      int last_line_no = grid.last_line_no ();
      int first_line_on_last_page = std::max (0, last_line_no - (height - 2));

      /* The last page is always full.  */
      if (start_line_no > first_line_on_last_page)
	element_no = grid.first_element_of_line (first_line_on_last_page);
    }
  display_registers_from (element_no);
}

int
tui_data_window::display_registers_from_line (int line_no)
{
  if (m_regs_column_count < 1)
    return -1;

  tui_register_grid grid {(int) m_regs_content.size (), m_regs_column_count};

  if (line_no < 0)
    line_no = 0;
  else if (line_no >= grid.last_line_no ())
    line_no = grid.line_of_element (m_regs_content.size () - 1);

  int element_no = grid.first_element_of_line (line_no);
  if (element_no >= 0 && element_no < (int) m_regs_content.size ())
    display_reg_element_at_line (element_no, line_no);
  else
    line_no = -1;

  return line_no;
}

void
tui_data_window::erase_data_content (const char *prompt)
{
  if (handle == nullptr)
    return;

  werase (handle.get ());
  check_and_display_highlight_if_needed ();
  if (prompt != nullptr)
    {
      int half_width = (width - 2) / 2;
      int x_pos;

      if ((int) strlen (prompt) >= half_width)
	x_pos = 1;
      else
	x_pos = half_width - strlen (prompt);
      mvwaddstr (handle.get (), (height / 2), x_pos, prompt);
    }
  tui_wrefresh (handle.get ());
}

void
tui_data_window::rerender ()
{
  if (m_regs_content.empty ())
    erase_data_content (_("[ Register Values Unavailable ]"));
  else
    {
      erase_data_content (nullptr);
      for (auto &&data_item_win : m_regs_content)
	data_item_win.visible = false;
      display_registers_from (0);
    }
}

void
tui_data_window::do_scroll_vertical (int num_to_scroll)
{
  int first_element_no = first_data_item_displayed ();
  if (first_element_no < 0)
    return;

  tui_register_grid grid {(int) m_regs_content.size (), m_regs_column_count};
  int first_line = grid.line_of_element (first_element_no);
  erase_data_content (nullptr);
  for (auto &&data_item_win : m_regs_content)
    data_item_win.visible = false;
  display_registers_from_line (first_line + num_to_scroll);
}

void
tui_data_window::check_register_values (const frame_info_ptr &frame)
{
  if (m_regs_content.empty ())
    {
      show_registers (m_current_group);
      return;
    }

  for (auto &&data_item_win : m_regs_content)
    {
      bool was_hilighted = data_item_win.highlight;

      tui_get_register (frame, &data_item_win, data_item_win.regno,
			&data_item_win.highlight);

      if ((data_item_win.highlight || was_hilighted)
	  && data_item_win.y > 0 && handle != nullptr)
	data_item_win.rerender (handle.get (), m_item_width);
    }

  if (handle != nullptr)
    tui_wrefresh (handle.get ());
}

void
tui_data_item_window::rerender (WINDOW *handle, int field_width)
{
  if (highlight)
    wstandout (handle);

  wmove (handle, y, x);
  int shown = std::min ((int) content.size (), std::max (field_width - 1, 0));
  waddnstr (handle, content.c_str (), shown);
  for (int i = shown; i < field_width; ++i)
    waddch (handle, ' ');

  if (highlight)
    wstandend (handle);
}

/* The group after (FORWARD) or before CURRENT among ARCH's groups,
   wrapping.  */

static const reggroup *
tui_reg_next_or_prev (struct vornarch *arch, const reggroup *current,
		      bool forward)
{
  const std::vector<const reggroup *> &groups = vornarch_reggroups (arch);
  if (groups.empty ())
    return nullptr;

  auto it = std::find (groups.begin (), groups.end (), current);
  if (forward)
    {
      if (it == groups.end () || it + 1 == groups.end ())
	return groups.front ();
      return *(it + 1);
    }
  if (it == groups.end () || it == groups.begin ())
    return groups.back ();
  return *(it - 1);
}

/* "tui reg".  */

static void
tui_reg_command (const char *args, int from_tty)
{
  struct vornarch *vornarch = get_current_arch ();

  if (args == nullptr || *args == '\0')
    {
      vorn_printf (_("\"tui reg\" must be followed by the name of "
		     "either a register group,\nor one of 'next' "
		     "or 'prev'.  Known register groups are:\n"));

      bool first = true;
      for (const struct reggroup *group : vornarch_reggroups (vornarch))
	{
	  if (!first)
	    vorn_printf (", ");
	  first = false;
	  vorn_printf ("%s", group->name ());
	}

      vorn_printf ("\n");
      return;
    }

  size_t len = strlen (args);

  tui_enable ();
  tui_suppress_output suppress;

  /* Make sure the register window is visible.  */
  if (TUI_DATA_WIN == nullptr || !TUI_DATA_WIN->is_visible ())
    tui_regs_layout ();

  const reggroup *current_group = TUI_DATA_WIN != nullptr
    ? TUI_DATA_WIN->get_current_group () : nullptr;
  const reggroup *match = nullptr;
  if (strncmp (args, "next", len) == 0)
    match = tui_reg_next_or_prev (vornarch, current_group, true);
  else if (strncmp (args, "prev", len) == 0)
    match = tui_reg_next_or_prev (vornarch, current_group, false);
  else
    {
      for (const struct reggroup *group : vornarch_reggroups (vornarch))
	{
	  if (strncmp (group->name (), args, len) == 0)
	    {
	      if (match != nullptr)
		error (_("ambiguous register group name '%s'"), args);
	      match = group;
	    }
	}
    }

  if (match == nullptr)
    error (_("unknown register group '%s'"), args);

  if (TUI_DATA_WIN != nullptr)
    TUI_DATA_WIN->show_registers (match);
}

/* The group names and "next" and "prev".  */

static void
tui_reggroup_completer (struct cmd_list_element *ignore,
			completion_tracker &tracker,
			const char *text, const char *word)
{
  std::vector<const char *> names;
  for (const struct reggroup *group : vornarch_reggroups (get_current_arch ()))
    names.push_back (group->name ());
  names.push_back ("next");
  names.push_back ("prev");
  names.push_back (nullptr);

  complete_on_enum (tracker, names.data (), text, word);
}

void _initialize_tui_regs ();
void
_initialize_tui_regs ()
{
  struct cmd_list_element **tuicmd, *cmd;

  tuicmd = tui_get_cmd_list ();

  cmd = add_cmd ("reg", class_tui, tui_reg_command, _("\
TUI command to control the register window.\n\
Usage: tui reg NAME\n\
NAME is the name of the register group to display"), tuicmd);
  set_cmd_completer (cmd, tui_reggroup_completer);
}
