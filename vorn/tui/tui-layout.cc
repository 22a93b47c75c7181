// Layouts: trees of windows that share the terminal by weights within the
// windows' size limits, the named layouts and "tui new-layout", and the
// registry of window kinds by name.

#include "vorn/defs.h"
#include "vorn/tui/tui-layout.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "vorn/arch-utils.h"
#include "vorn/cli/cli-decode.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/symtab.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-data.h"
#include "vorn/tui/tui-disasm.h"
#include "vorn/tui/tui-regs.h"
#include "vorn/tui/tui-source.h"
#include "vorn/tui/tui-stack.h"
#include "vorn/tui/tui-win.h"
#include "vorn/tui/tui-winsource.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vornsupport/print-utils.h"

/* The named layouts, in the order "layout next" walks them.  */
static std::vector<std::unique_ptr<tui_layout_split>> layouts;

/* The entry of LAYOUTS applied last, and the copy of it on screen.  */
static tui_layout_split *applied_skeleton = nullptr;
static std::unique_ptr<tui_layout_base> applied_layout;

/* The register layouts, which have no command of their own.  */
static tui_layout_split *src_regs_layout;
static tui_layout_split *asm_regs_layout;

/* The subcommands of "tui layout".  */
static cmd_list_element *layout_list;

/* Window kinds by name.  */
static std::map<std::string, window_factory> *known_window_types;

void
tui_apply_current_layout (bool preserve_cmd_win_size_p)
{
  struct vornarch *vornarch = nullptr;
  CORE_ADDR addr = 0;
  bool have_start = false;

  if (TUI_SRC_WIN != nullptr)
    {
      TUI_SRC_WIN->display_start_addr (&vornarch, &addr);
      have_start = true;
    }
  else if (TUI_DISASM_WIN != nullptr)
    {
      TUI_DISASM_WIN->display_start_addr (&vornarch, &addr);
      have_start = true;
    }

  for (tui_win_info *win_info : tui_windows)
    win_info->make_visible (false);

  applied_layout->apply (0, 0, tui_term_width (), tui_term_height (),
			 preserve_cmd_win_size_p);

  for (int win_type = SRC_WIN; win_type < MAX_MAJOR_WINDOWS; ++win_type)
    if (tui_win_list[win_type] != nullptr
	&& !tui_win_list[win_type]->is_visible ())
      tui_win_list[win_type] = nullptr;

  vorn_assert (TUI_CMD_WIN != nullptr);

  std::vector<tui_win_info *> new_windows;
  applied_layout->get_windows (&new_windows);

  for (tui_win_info *win_info : tui_windows)
    {
      if (std::find (new_windows.begin (), new_windows.end (), win_info)
	  == new_windows.end ())
	{
	  if (tui_win_with_focus () == win_info)
	    {
	      /* Focus cycling starts from the focused window, so only a
		 window that can hold the focus takes it; the command
		 window always can.  */
	      tui_forget_win_focus (win_info);
	      auto first_focusable
		= std::find_if (new_windows.begin (), new_windows.end (),
				[] (tui_win_info *w) { return w->can_focus (); });
	      if (first_focusable != new_windows.end ())
		tui_set_win_focus_to (*first_focusable);
	    }
	  delete win_info;
	}
    }
  tui_windows = std::move (new_windows);

  if (!have_start && TUI_DISASM_WIN != nullptr)
    tui_get_begin_asm_address (&vornarch, &addr);
  tui_update_source_windows_with_addr (vornarch, addr);
}

/* Make LAYOUT the applied layout.  */

static void
tui_set_layout (tui_layout_split *layout)
{
  std::string old_fingerprint;
  if (applied_layout != nullptr)
    old_fingerprint = applied_layout->layout_fingerprint ();

  applied_skeleton = layout;
  applied_layout = layout->clone ();

  std::string new_fingerprint = applied_layout->layout_fingerprint ();
  bool preserve_command_window_size
    = (TUI_CMD_WIN != nullptr && old_fingerprint == new_fingerprint);

  tui_apply_current_layout (preserve_command_window_size);
}

void
tui_add_win_to_layout (enum tui_win_type type)
{
  vorn_assert (type == SRC_WIN || type == DISASSEM_WIN);

  /* A window of that kind is already shown.  */
  if (tui_win_list[type] != nullptr)
    return;

  const char *name = type == SRC_WIN ? "src" : "asm";
  if (type == SRC_WIN && TUI_DISASM_WIN != nullptr)
    applied_layout->replace_window ("asm", name);
  else if (type == DISASSEM_WIN && TUI_SRC_WIN != nullptr)
    applied_layout->replace_window ("src", name);
  else
    return;
  tui_apply_current_layout (true);
}

/* The position of the applied skeleton in LAYOUTS, or LAYOUTS' size when
   it is not there any more.  */

static size_t
find_layout (tui_layout_split *layout)
{
  for (size_t i = 0; i < layouts.size (); ++i)
    if (layout == layouts[i].get ())
      return i;
  return layouts.size ();
}

/* The layout of a "layout NAME" command.  */

static void
tui_apply_layout (const char *args, int from_tty, cmd_list_element *command)
{
  tui_layout_split *layout = (tui_layout_split *) command->context ();

  tui_enable ();
  tui_set_layout (layout);
}

void
tui_set_initial_layout ()
{
  tui_set_layout (layouts[0].get ());
}

void
tui_next_layout ()
{
  size_t index = find_layout (applied_skeleton);
  ++index;
  if (index >= layouts.size ())
    index = 0;
  tui_set_layout (layouts[index].get ());
}

static void
tui_next_layout_command (const char *arg, int from_tty)
{
  tui_enable ();
  tui_next_layout ();
}

void
tui_regs_layout ()
{
  /* The register window is already shown.  */
  if (TUI_DATA_WIN != nullptr)
    return;

  tui_set_layout (TUI_DISASM_WIN != nullptr
		  ? asm_regs_layout : src_regs_layout);
}

static void
tui_regs_layout_command (const char *arg, int from_tty)
{
  tui_enable ();
  tui_regs_layout ();
}

static void
tui_prev_layout_command (const char *arg, int from_tty)
{
  tui_enable ();
  size_t index = find_layout (applied_skeleton);
  if (index == 0 || index > layouts.size ())
    index = layouts.size ();
  --index;
  tui_set_layout (layouts[index].get ());
}

void
tui_remove_some_windows ()
{
  tui_win_info *focus = tui_win_with_focus ();

  if (focus == nullptr || strcmp (focus->name (), CMD_NAME) == 0)
    {
      /* The command window cannot stay alone with status: keep a code
	 window.  */
      focus = TUI_SRC_WIN;
      if (focus == nullptr)
	focus = TUI_DISASM_WIN;
      if (focus == nullptr)
	return;
    }

  applied_layout->remove_windows (focus->name ());
  tui_apply_current_layout (true);
}

tui_adjust_result
tui_adjust_window_height (struct tui_win_info *win, int new_height)
{
  return applied_layout->set_height (win->name (), new_height);
}

tui_adjust_result
tui_adjust_window_width (struct tui_win_info *win, int new_width)
{
  return applied_layout->set_width (win->name (), new_width);
}

/* The window kinds.  */

bool
tui_window_kind_known_p (const std::string &name)
{
  return known_window_types->find (name) != known_window_types->end ();
}

tui_win_info *
tui_get_window_by_name (const std::string &name)
{
  for (tui_win_info *window : tui_windows)
    if (name == window->name ())
      return window;

  auto iter = known_window_types->find (name);
  if (iter == known_window_types->end ())
    error (_("Unknown window type \"%s\""), name.c_str ());

  tui_win_info *result = iter->second (name.c_str ());
  if (result == nullptr)
    error (_("Could not create window \"%s\""), name.c_str ());
  return result;
}

/* A factory of the built-in window of kind V and class T.  */

template<enum tui_win_type V, class T>
static tui_win_info *
make_standard_window (const char *)
{
  if (tui_win_list[V] == nullptr)
    tui_win_list[V] = new T ();
  return tui_win_list[V];
}

static void
initialize_known_windows ()
{
  known_window_types = new std::map<std::string, window_factory>;

  known_window_types->emplace (SRC_NAME,
			       make_standard_window<SRC_WIN,
						    tui_source_window>);
  known_window_types->emplace (CMD_NAME,
			       make_standard_window<CMD_WIN, tui_cmd_window>);
  known_window_types->emplace (DATA_NAME,
			       make_standard_window<DATA_WIN,
						    tui_data_window>);
  known_window_types->emplace (DISASSEM_NAME,
			       make_standard_window<DISASSEM_WIN,
						    tui_disasm_window>);
  known_window_types->emplace (STATUS_NAME,
			       make_standard_window<STATUS_WIN,
						    tui_locator_window>);
}

/* Check the characters of a window name.  */

static void
validate_window_name (const std::string &name)
{
  for (char c : name)
    {
      if (isspace ((unsigned char) c))
	error (_("invalid whitespace character in window name"));

      if (!isalnum ((unsigned char) c) && strchr ("-_.", c) == nullptr)
	error (_("invalid character '%c' in window name"), c);
    }

  if (!name.empty () && !isalpha ((unsigned char) name[0]))
    error (_("window name must start with a letter, not '%c'"), name[0]);
}

void
tui_register_window (const char *name, window_factory &&factory)
{
  std::string name_copy = name;

  if (name_copy == SRC_NAME || name_copy == CMD_NAME
      || name_copy == DATA_NAME || name_copy == DISASSEM_NAME
      || name_copy == STATUS_NAME)
    error (_("Window type \"%s\" is built-in"), name);

  validate_window_name (name_copy);

  known_window_types->emplace (std::move (name_copy), std::move (factory));
}

/* Leaves.  */

std::unique_ptr<tui_layout_base>
tui_layout_window::clone () const
{
  tui_layout_window *result = new tui_layout_window (m_contents.c_str ());
  return std::unique_ptr<tui_layout_base> (result);
}

void
tui_layout_window::apply (int x_, int y_, int width_, int height_,
			  bool preserve_cmd_win_size_p)
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  x = x_;
  y = y_;
  width = width_;
  height = height_;
  vorn_assert (m_window != nullptr);

  /* A terminal smaller than the windows' minimum sizes overlaps them;
     keep each one on the screen so that it can still be made.  */
  int h = std::min (height, std::max (1, tui_term_height () - y));
  int w = std::min (width, std::max (1, tui_term_width () - x));
  m_window->resize (h, w, x, y);
}

void
tui_layout_window::get_sizes (bool height, int *min_value, int *max_value)
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  if (m_window == nullptr)
    m_window = tui_get_window_by_name (m_contents);

  tui_debug_printf ("window = %s, getting %s",
		    m_window->name (), (height ? "height" : "width"));

  if (height)
    {
      *min_value = m_window->min_height ();
      *max_value = m_window->max_height ();
    }
  else
    {
      *min_value = m_window->min_width ();
      *max_value = m_window->max_width ();
    }

  tui_debug_printf ("min = %d, max = %d", *min_value, *max_value);
}

bool
tui_layout_window::first_edge_has_border_p () const
{
  vorn_assert (m_window != nullptr);
  return m_window->can_box ();
}

bool
tui_layout_window::last_edge_has_border_p () const
{
  vorn_assert (m_window != nullptr);
  return m_window->can_box ();
}

void
tui_layout_window::replace_window (const char *name, const char *new_window)
{
  if (m_contents == name)
    {
      m_contents = new_window;
      if (m_window != nullptr)
	{
	  m_window->make_visible (false);
	  m_window = tui_get_window_by_name (m_contents);
	}
    }
}

void
tui_layout_window::specification (ui_file *output, int depth)
{
  vorn_puts (get_name (), output);
}

std::string
tui_layout_window::layout_fingerprint () const
{
  if (strcmp (get_name (), "cmd") == 0)
    return "C";
  else
    return "";
}

/* Splits.  */

void
tui_layout_split::add_split (std::unique_ptr<tui_layout_split> &&layout,
			     int weight)
{
  split s = {weight, std::move (layout)};
  m_splits.push_back (std::move (s));
}

void
tui_layout_split::add_window (const char *name, int weight)
{
  tui_layout_window *result = new tui_layout_window (name);
  split s = {weight, std::unique_ptr<tui_layout_base> (result)};
  m_splits.push_back (std::move (s));
}

std::unique_ptr<tui_layout_base>
tui_layout_split::clone () const
{
  tui_layout_split *result = new tui_layout_split (m_vertical);
  for (const split &item : m_splits)
    {
      std::unique_ptr<tui_layout_base> next = item.layout->clone ();
      split s = {item.weight, std::move (next)};
      result->m_splits.push_back (std::move (s));
    }
  return std::unique_ptr<tui_layout_base> (result);
}

void
tui_layout_split::get_sizes (bool height, int *min_value, int *max_value)
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  *min_value = 0;
  *max_value = 0;
  bool first_time = true;
  for (const split &item : m_splits)
    {
      int new_min, new_max;
      item.layout->get_sizes (height, &new_min, &new_max);
      /* Along the axis the split divides the members add up; across it
	 they all have to fit.  */
      if (first_time || height == m_vertical)
	{
	  *min_value += new_min;
	  *max_value += new_max;
	}
      else
	{
	  *min_value = std::max (*min_value, new_min);
	  *max_value = std::min (*max_value, new_max);
	}
      first_time = false;
    }

  tui_debug_printf ("min_value = %d, max_value = %d", *min_value, *max_value);
}

bool
tui_layout_split::first_edge_has_border_p () const
{
  if (m_splits.empty ())
    return false;
  return m_splits[0].layout->first_edge_has_border_p ();
}

bool
tui_layout_split::last_edge_has_border_p () const
{
  if (m_splits.empty ())
    return false;
  return m_splits.back ().layout->last_edge_has_border_p ();
}

std::string
tui_layout_split::tui_debug_weights_to_string () const
{
  std::string str;

  for (size_t i = 0; i < m_splits.size (); ++i)
    {
      if (i > 0)
	str += ", ";
      str += string_printf ("[%zu] %d", i, m_splits[i].weight);
    }

  return str;
}

/* Write the sharing state of MEMBERS to the debug stream.  */

static void
tui_debug_print_size_info (const std::vector<tui_split_member> &members)
{
  if (!debug_tui)
    return;

  tui_debug_printf ("current size info data:");
  for (size_t i = 0; i < members.size (); ++i)
    tui_debug_printf ("  [%zu] { size = %d, min = %d, max = %d, share_box = %d }",
		      i, members[i].size, members[i].min_size,
		      members[i].max_size, members[i].share_box);
}

void
tui_distribute_split (std::vector<tui_split_member> &info, int total,
		      int pinned, int pinned_min, int pinned_max)
{
  int available_size = total;
  int total_weight = 0;
  int last_index = -1;
  int flexible = 0;

  for (size_t i = 0; i < info.size (); ++i)
    {
      if (info[i].min_size == info[i].max_size)
	available_size -= info[i].min_size;
      else
	{
	  total_weight += info[i].weight;
	  last_index = i;
	  ++flexible;
	}
    }

  /* Flexible members that all weigh nothing share the space equally,
     rather than dividing by zero.  */
  bool equal_shares = flexible > 0 && total_weight <= 0;
  if (equal_shares)
    total_weight = flexible;

  int used_size = 0;
  for (size_t i = 0; i < info.size (); ++i)
    {
      if (info[i].min_size == info[i].max_size)
	info[i].size = info[i].min_size;
      else
	{
	  int weight = equal_shares ? 1 : info[i].weight;
	  info[i].size = (int) ((long long) available_size * weight
				/ total_weight);
	  if (info[i].size > info[i].max_size)
	    info[i].size = info[i].max_size;
	  if (info[i].size < info[i].min_size)
	    info[i].size = info[i].min_size;
	  used_size += info[i].size;
	  if (info[i].share_box)
	    --used_size;
	}
    }

  tui_debug_printf ("after initial size calculation");
  tui_debug_printf ("available_size = %d, used_size = %d",
		    available_size, used_size);
  tui_debug_printf ("total_weight = %d, last_index = %d",
		    total_weight, last_index);
  tui_debug_print_size_info (info);

  if (last_index == -1 && pinned != -1)
    last_index = pinned;

  /* Hand out (or take back) the remainder one line at a time, starting
     with the last flexible member and cycling.  */
  int n = info.size ();
  int index = last_index;
  bool changed = true;
  while (used_size != available_size && last_index != -1)
    {
      if (index == last_index)
	{
	  if (pinned != -1 && (used_size > available_size || !changed))
	    {
	      tui_debug_printf ("restoring index %d (cmd) size limits, "
				"min = %d, max = %d",
				pinned, pinned_min, pinned_max);
	      info[pinned].min_size = pinned_min;
	      info[pinned].max_size = pinned_max;
	      pinned = -1;
	    }
	  else if (!changed)
	    break;
	  changed = false;
	}

      if (used_size < available_size
	  && info[index].size < info[index].max_size)
	{
	  ++info[index].size;
	  ++used_size;
	  changed = true;
	}
      else if (used_size > available_size
	       && info[index].size > info[index].min_size)
	{
	  --info[index].size;
	  --used_size;
	  changed = true;
	}

      index = (index + 1) % n;
    }

  tui_debug_printf ("after final size calculation");
  tui_debug_printf ("available_size = %d, used_size = %d",
		    available_size, used_size);
  tui_debug_printf ("total_weight = %d, last_index = %d",
		    total_weight, last_index);
  tui_debug_print_size_info (info);

  /* Place the members; one that would spill out overlaps the previous
     one instead.  */
  int size_accum = 0;
  for (size_t i = 0; i < info.size (); ++i)
    {
      if (size_accum + info[i].size > total)
	size_accum = std::max (0, total - info[i].size);
      else if (info[i].share_box)
	--size_accum;
      info[i].offset = size_accum;
      size_accum += info[i].size;
    }
}

void
tui_layout_split::apply (int x_, int y_, int width_, int height_,
			 bool preserve_cmd_win_size_p)
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  x = x_;
  y = y_;
  width = width_;
  height = height_;

  std::vector<tui_split_member> info (m_splits.size ());

  tui_debug_printf ("weights are: %s",
		    tui_debug_weights_to_string ().c_str ());

  int pinned = -1, pinned_min = 0, pinned_max = 0;
  for (size_t i = 0; i < m_splits.size (); ++i)
    {
      /* Asking a member its sizes can create the command window.  */
      bool cmd_win_already_exists = TUI_CMD_WIN != nullptr;

      m_splits[i].layout->get_sizes (m_vertical, &info[i].min_size,
				     &info[i].max_size);

      const char *name = m_splits[i].layout->get_name ();
      if (preserve_cmd_win_size_p && cmd_win_already_exists
	  && name != nullptr && strcmp (name, "cmd") == 0)
	{
	  pinned = i;
	  pinned_min = info[i].min_size;
	  pinned_max = info[i].max_size;
	  info[i].min_size = (m_vertical ? TUI_CMD_WIN->height
			      : TUI_CMD_WIN->width);
	  info[i].max_size = info[i].min_size;
	}

      info[i].weight = m_splits[i].weight;
      info[i].share_box = (i > 0
			   && m_splits[i - 1].layout->last_edge_has_border_p ()
			   && m_splits[i].layout->first_edge_has_border_p ());
    }

  tui_distribute_split (info, m_vertical ? height : width,
			pinned, pinned_min, pinned_max);

  for (size_t i = 0; i < m_splits.size (); ++i)
    {
      if (m_vertical)
	m_splits[i].layout->apply (x, y + info[i].offset, width, info[i].size,
				   preserve_cmd_win_size_p);
      else
	m_splits[i].layout->apply (x + info[i].offset, y, info[i].size, height,
				   preserve_cmd_win_size_p);
    }
}

tui_adjust_result
tui_layout_split::set_size (const char *name, int new_size, bool set_width_p)
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  tui_debug_printf ("this = %p, name = %s, new_size = %d",
		    (void *) this, name, new_size);

  int found_index = -1;
  for (size_t i = 0; i < m_splits.size (); ++i)
    {
      tui_adjust_result adjusted;
      if (set_width_p)
	adjusted = m_splits[i].layout->set_width (name, new_size);
      else
	adjusted = m_splits[i].layout->set_height (name, new_size);
      if (adjusted == HANDLED)
	return HANDLED;
      if (adjusted == FOUND)
	{
	  if (set_width_p ? m_vertical : !m_vertical)
	    return FOUND;
	  found_index = i;
	  break;
	}
    }

  if (found_index == -1)
    return NOT_FOUND;
  int curr_size = (set_width_p
		   ? m_splits[found_index].layout->width
		   : m_splits[found_index].layout->height);
  if (curr_size == new_size)
    return HANDLED;

  tui_debug_printf ("found window %s at index %d", name, found_index);

  set_weights_from_sizes ();
  int delta = m_splits[found_index].weight - new_size;
  m_splits[found_index].weight = new_size;

  tui_debug_printf ("before delta (%d) distribution, weights: %s",
		    delta, tui_debug_weights_to_string ().c_str ());

  /* The other members absorb the change one line at a time, within
     their limits.  */
  int n = m_splits.size ();
  bool found_one = true;
  for (int i = 0; delta != 0; i = (i + 1) % n)
    {
      int index = (found_index + 1 + i) % n;
      if (index == found_index)
	{
	  if (!found_one)
	    break;
	  found_one = false;
	  continue;
	}

      int new_min, new_max;
      m_splits[index].layout->get_sizes (m_vertical, &new_min, &new_max);

      if (delta < 0)
	{
	  if (m_splits[index].weight > new_min)
	    {
	      m_splits[index].weight -= 1;
	      delta += 1;
	      found_one = true;
	    }
	}
      else
	{
	  if (m_splits[index].weight < new_max)
	    {
	      m_splits[index].weight += 1;
	      delta -= 1;
	      found_one = true;
	    }
	}

      tui_debug_printf ("index = %d, weight now: %d",
			index, m_splits[index].weight);
    }

  tui_debug_printf ("after delta (%d) distribution, weights: %s",
		    delta, tui_debug_weights_to_string ().c_str ());

  if (delta != 0)
    {
      if (set_width_p)
	warning (_("Invalid window width specified"));
      else
	warning (_("Invalid window height specified"));
      set_weights_from_sizes ();
    }
  else
    {
      /* The weights are now the sizes, so this places every member at
	 exactly its new size; the command window may change too.  */
      apply (x, y, width, height, false);
    }

  return HANDLED;
}

void
tui_layout_split::set_weights_from_sizes ()
{
  for (size_t i = 0; i < m_splits.size (); ++i)
    m_splits[i].weight
      = m_vertical ? m_splits[i].layout->height : m_splits[i].layout->width;
}

void
tui_layout_split::remove_windows (const char *name)
{
  for (int i = 0; i < (int) m_splits.size (); ++i)
    {
      const char *this_name = m_splits[i].layout->get_name ();
      if (this_name == nullptr)
	m_splits[i].layout->remove_windows (name);
      else if (strcmp (this_name, name) == 0
	       || strcmp (this_name, CMD_NAME) == 0
	       || strcmp (this_name, STATUS_NAME) == 0)
	{
	  /* Keep.  */
	}
      else
	{
	  m_splits.erase (m_splits.begin () + i);
	  --i;
	}
    }
}

void
tui_layout_split::replace_window (const char *name, const char *new_window)
{
  for (auto &item : m_splits)
    item.layout->replace_window (name, new_window);
}

void
tui_layout_split::specification (ui_file *output, int depth)
{
  if (depth > 0)
    vorn_puts ("{", output);

  if (!m_vertical)
    vorn_puts ("-horizontal ", output);

  bool first = true;
  for (auto &item : m_splits)
    {
      if (!first)
	vorn_puts (" ", output);
      first = false;
      item.layout->specification (output, depth + 1);
      vorn_printf (output, " %d", item.weight);
    }

  if (depth > 0)
    vorn_puts ("}", output);
}

std::string
tui_layout_split::layout_fingerprint () const
{
  for (auto &item : m_splits)
    {
      std::string fp = item.layout->layout_fingerprint ();
      if (!fp.empty ())
	return std::string (m_vertical ? "V" : "H") + fp;
    }

  return "";
}

bool
tui_layout_split::has_weightless_split () const
{
  bool flexible = false;
  bool weighted = false;
  for (const split &item : m_splits)
    {
      const char *name = item.layout->get_name ();
      if (name == nullptr)
	{
	  if (((tui_layout_split *) item.layout.get ())
	      ->has_weightless_split ())
	    return true;
	}
      /* The status line is the only window of a fixed size.  */
      else if (strcmp (name, STATUS_NAME) == 0)
	continue;
      flexible = true;
      if (item.weight > 0)
	weighted = true;
    }
  return flexible && !weighted;
}

/* Layout commands.  */

/* Free the layout of a "layout NAME" command being replaced.  */

static void
destroy_layout (struct cmd_list_element *self, void *context)
{
  tui_layout_split *layout = (tui_layout_split *) context;
  size_t index = find_layout (layout);
  layouts.erase (layouts.begin () + index);
}

/* Add the "layout NAME" command for LAYOUT, replacing an older one of
   that name.  */

static struct cmd_list_element *
add_layout_command (const char *name, tui_layout_split *layout)
{
  struct cmd_list_element *cmd;

  string_file spec;
  layout->specification (&spec, 0);

  std::string doc
    = string_printf (_("Apply the \"%s\" layout.\n\
This layout was created using:\n\
  tui new-layout %s %s"),
		     name, name, spec.c_str ());

  cmd = add_cmd (name, class_tui, nullptr, doc.c_str (), &layout_list);
  cmd->set_context (layout);
  /* The command owns its help text and its name.  */
  cmd->doc_allocated = 1;
  cmd->doc = xstrdup (doc.c_str ());
  cmd->name = xstrdup (name);
  cmd->name_allocated = 1;
  cmd->func = tui_apply_layout;
  cmd->destroyer = destroy_layout;
  layouts.emplace_back (layout);

  return cmd;
}

/* A built-in layout of the code window WINDOW (and the register window
   above it when REGS).  */

static tui_layout_split *
make_code_layout (const char *window, bool regs)
{
  tui_layout_split *layout = new tui_layout_split ();
  if (regs)
    layout->add_window (DATA_NAME, 1);
  layout->add_window (window, regs ? 1 : 2);
  layout->add_window (STATUS_NAME, 0);
  layout->add_window (CMD_NAME, 1);
  return layout;
}

static void
initialize_layouts ()
{
  add_layout_command (SRC_NAME, make_code_layout (SRC_NAME, false));
  add_layout_command (DISASSEM_NAME, make_code_layout (DISASSEM_NAME, false));

  tui_layout_split *layout = new tui_layout_split ();
  layout->add_window (SRC_NAME, 1);
  layout->add_window (DISASSEM_NAME, 1);
  layout->add_window (STATUS_NAME, 0);
  layout->add_window (CMD_NAME, 1);
  add_layout_command ("split", layout);

  src_regs_layout = make_code_layout (SRC_NAME, true);
  layouts.emplace_back (src_regs_layout);

  asm_regs_layout = make_code_layout (DISASSEM_NAME, true);
  layouts.emplace_back (asm_regs_layout);
}

/* Read a window name or "{" or "}" from *SPEC.  */

static std::string
extract_next_layout_name (const char **spec)
{
  *spec = skip_spaces (*spec);
  if (**spec == '\0')
    return {};

  const char *p = *spec;
  if (*p == '}' || *p == '{')
    ++p;
  else
    p = skip_to_space (p);
  std::string result (*spec, p);
  *spec = p;
  return result;
}

/* Read a weight; a "}" may follow it directly.  */

static int
read_layout_weight (const char **spec)
{
  *spec = skip_spaces (*spec);
  ULONGEST weight = get_ulongest (spec, '}');
  if (weight > 2147483647)
    error (_("Weight out of range: %s"), pulongest (weight));
  return weight;
}

/* "tui new-layout".  */

static void
tui_new_layout_command (const char *spec, int from_tty)
{
  if (spec == nullptr)
    spec = "";
  spec = skip_spaces (spec);
  const char *name_end = skip_to_space (spec);
  std::string new_name (spec, name_end);
  spec = name_end;
  if (new_name.empty ())
    error (_("No layout name specified"));
  if (new_name[0] == '-')
    error (_("Layout name cannot start with '-'"));

  bool is_vertical = true;
  spec = skip_spaces (spec);
  if (check_for_argument (&spec, "-horizontal"))
    is_vertical = false;

  std::vector<std::unique_ptr<tui_layout_split>> splits;
  splits.emplace_back (new tui_layout_split (is_vertical));
  std::unordered_set<std::string> seen_windows;
  while (true)
    {
      spec = skip_spaces (spec);
      if (spec[0] == '\0')
	break;

      if (spec[0] == '{')
	{
	  is_vertical = true;
	  spec = skip_spaces (spec + 1);
	  if (check_for_argument (&spec, "-horizontal"))
	    is_vertical = false;
	  /* Nesting is bounded: the layout is a tree of the user's
	     text.  */
	  if (splits.size () > 1000)
	    error (_("Layout specification nested too deeply"));
	  splits.emplace_back (new tui_layout_split (is_vertical));
	  continue;
	}

      bool is_close = false;
      std::string name;
      if (spec[0] == '}')
	{
	  is_close = true;
	  ++spec;
	  if (splits.size () == 1)
	    error (_("Extra '}' in layout specification"));
	}
      else
	{
	  name = extract_next_layout_name (&spec);
	  if (name.empty ())
	    break;
	  if (!tui_window_kind_known_p (name))
	    error (_("Unknown window \"%s\""), name.c_str ());
	  if (seen_windows.find (name) != seen_windows.end ())
	    error (_("Window \"%s\" seen twice in layout"), name.c_str ());
	}

      int weight = read_layout_weight (&spec);
      if (is_close)
	{
	  std::unique_ptr<tui_layout_split> last_split
	    = std::move (splits.back ());
	  splits.pop_back ();
	  splits.back ()->add_split (std::move (last_split), weight);
	}
      else
	{
	  splits.back ()->add_window (name.c_str (), weight);
	  seen_windows.insert (name);
	}
    }
  if (splits.size () > 1)
    error (_("Missing '}' in layout specification"));
  if (seen_windows.empty ())
    error (_("New layout does not contain any windows"));
  if (seen_windows.find (CMD_NAME) == seen_windows.end ())
    error (_("New layout does not contain the \"" CMD_NAME "\" window"));
  if (splits[0]->has_weightless_split ())
    error (_("The resizable windows of a layout cannot all weigh 0"));

  vorn_assert (splits.size () == 1);
  std::unique_ptr<tui_layout_split> new_layout = std::move (splits[0]);
  add_layout_command (new_name.c_str (), new_layout.release ());
}

void _initialize_tui_layout ();
void
_initialize_tui_layout ()
{
  struct cmd_list_element *layout_cmd
    = add_basic_prefix_cmd ("layout", class_tui, _("\
Change the layout of windows.\n\
Usage: tui layout prev | next | LAYOUT-NAME"),
			    &layout_list, 0, tui_get_cmd_list ());
  add_com_alias ("layout", layout_cmd, class_tui, 0);

  add_cmd ("next", class_tui, tui_next_layout_command,
	   _("Apply the next TUI layout."),
	   &layout_list);
  add_cmd ("prev", class_tui, tui_prev_layout_command,
	   _("Apply the previous TUI layout."),
	   &layout_list);
  add_cmd ("regs", class_tui, tui_regs_layout_command,
	   _("Apply the TUI register layout."),
	   &layout_list);

  add_cmd ("new-layout", class_tui, tui_new_layout_command,
	   _("Create a new TUI layout.\n\
Usage: tui new-layout [-horizontal] NAME WINDOW WEIGHT [WINDOW WEIGHT]...\n\
Create a new TUI layout.  The new layout will be named NAME,\n\
and can be accessed using \"layout NAME\".\n\
The windows will be displayed in the specified order.\n\
A WINDOW can also be of the form:\n\
  { [-horizontal] NAME WEIGHT [NAME WEIGHT]... }\n\
This form indicates a sub-frame.\n\
Each WEIGHT is an integer, which holds the relative size\n\
to be allocated to the window."),
	   tui_get_cmd_list ());

  initialize_layouts ();
  initialize_known_windows ();
}
