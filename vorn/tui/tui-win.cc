// The user's controls over the full-screen windows: the "tui" prefix and
// its settings, refresh, focus, scrolling, window sizes, "info win", the
// border settings, the tab width and terminal resizes.

#include "vorn/defs.h"
#include "vorn/tui/tui-win.h"

#include <signal.h>

#include <readline/readline.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-style.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/event-top.h"
#include "vorn/top.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-layout.h"
#include "vorn/tui/tui-source.h"
#include "vorn/tui/tui-disasm.h"
#include "vorn/tui/tui-winsource.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/async-event.h"

/* Names and values of one translation table; the empty name ends it and
   the record after it is the default.  */
struct tui_translate
{
  const char *name;
  int value;
};

static struct tui_translate tui_border_mode_translate[] = {
  { "normal", A_NORMAL },
  { "standout", A_STANDOUT },
  { "reverse", A_REVERSE },
  { "half", A_DIM },
  { "half-standout", A_DIM | A_STANDOUT },
  { "bold", A_BOLD },
  { "bold-standout", A_BOLD | A_STANDOUT },
  { 0, 0 },
  { "normal", A_NORMAL }
};

/* -1 stands for the terminal's line-drawing character, known only once
   curses runs.  */
static struct tui_translate tui_border_kind_translate_vline[] = {
  { "space", ' ' },
  { "ascii", '|' },
  { "acs", -1 },
  { 0, 0 },
  { "ascii", '|' }
};

static struct tui_translate tui_border_kind_translate_hline[] = {
  { "space", ' ' },
  { "ascii", '-' },
  { "acs", -1 },
  { 0, 0 },
  { "ascii", '-' }
};

static struct tui_translate tui_border_kind_translate_corner[] = {
  { "space", ' ' },
  { "ascii", '+' },
  { "acs", -1 },
  { 0, 0 },
  { "ascii", '+' }
};

static const char *const tui_border_mode_enums[] = {
  "normal",
  "standout",
  "reverse",
  "half",
  "half-standout",
  "bold",
  "bold-standout",
  nullptr
};

static const char *const tui_border_kind_enums[] = {
  "space",
  "ascii",
  "acs",
  nullptr
};

static const char *tui_border_mode = "normal";
static const char *tui_active_border_mode = "bold-standout";
static const char *tui_border_kind = "acs";

chtype tui_border_ulcorner;
chtype tui_border_urcorner;
chtype tui_border_lrcorner;
chtype tui_border_llcorner;
chtype tui_border_vline;
chtype tui_border_hline;
int tui_border_attrs;
int tui_active_border_attrs;

/* The value "show tui tab-width" shows, and the one in force.  */
static unsigned int internal_tab_width = 8;
unsigned int tui_tab_width = 8;

bool compact_source = false;
bool style_tui_current_position = false;

/* "maint set tui-resize-message" and the count of messages.  */
static bool resize_message;
static int resize_count;

static async_signal_handler *tui_sigwinch_token;

static struct cmd_list_element *tuilist;
static struct cmd_list_element *tui_setlist;
static struct cmd_list_element *tui_showlist;

struct cmd_list_element **
tui_get_cmd_list ()
{
  if (tuilist == nullptr)
    add_basic_prefix_cmd ("tui", class_tui,
			  _("Text User Interface commands."),
			  &tuilist, 0, &cmdlist);
  return &tuilist;
}

/* The table entry of NAME, or the default.  */

static struct tui_translate *
translate (const char *name, struct tui_translate *table)
{
  while (table->name != nullptr)
    {
      if (name != nullptr && strcmp (table->name, name) == 0)
	return table;
      table++;
    }

  /* The default follows the empty record.  */
  return ++table;
}

/* The character of NAME in TABLE, ACS_CHAR for the line-drawing entry;
   before curses runs that is 0 and the table's default stands in.  */

static chtype
translate_acs (const char *name, struct tui_translate *table,
	       chtype acs_char)
{
  struct tui_translate *t = translate (name, table);
  if (t->value >= 0)
    return t->value;
  if (acs_char != 0)
    return acs_char;
  return translate (nullptr, table)->value;
}

bool
tui_update_variables ()
{
  bool need_redraw = false;
  struct tui_translate *entry;

  entry = translate (tui_border_mode, tui_border_mode_translate);
  if (tui_border_attrs != entry->value)
    {
      tui_border_attrs = entry->value;
      need_redraw = true;
    }
  entry = translate (tui_active_border_mode, tui_border_mode_translate);
  if (tui_active_border_attrs != entry->value)
    {
      tui_active_border_attrs = entry->value;
      need_redraw = true;
    }

  chtype ul = translate_acs (tui_border_kind, tui_border_kind_translate_corner,
			     ACS_ULCORNER);
  chtype ur = translate_acs (tui_border_kind, tui_border_kind_translate_corner,
			     ACS_URCORNER);
  chtype ll = translate_acs (tui_border_kind, tui_border_kind_translate_corner,
			     ACS_LLCORNER);
  chtype lr = translate_acs (tui_border_kind, tui_border_kind_translate_corner,
			     ACS_LRCORNER);
  chtype hl = translate_acs (tui_border_kind, tui_border_kind_translate_hline,
			     ACS_HLINE);
  chtype vl = translate_acs (tui_border_kind, tui_border_kind_translate_vline,
			     ACS_VLINE);

  if (ul != tui_border_ulcorner || ur != tui_border_urcorner
      || ll != tui_border_llcorner || lr != tui_border_lrcorner
      || hl != tui_border_hline || vl != tui_border_vline)
    need_redraw = true;

  tui_border_ulcorner = ul;
  tui_border_urcorner = ur;
  tui_border_llcorner = ll;
  tui_border_lrcorner = lr;
  tui_border_hline = hl;
  tui_border_vline = vl;

  return need_redraw;
}

void
tui_rehighlight_all ()
{
  for (tui_win_info *win_info : tui_windows)
    win_info->check_and_display_highlight_if_needed ();
}

void
tui_refresh_all_win ()
{
  clearok (curscr, TRUE);
  tui_refresh_all ();
}

void
tui_update_vorn_sizes ()
{
  int width, height;

  if (tui_active && TUI_CMD_WIN != nullptr)
    {
      width = TUI_CMD_WIN->width;
      height = TUI_CMD_WIN->height;
    }
  else
    {
      width = tui_term_width ();
      height = tui_term_height ();
    }

  set_screen_width_and_height (width, height);
}

void
tui_resize_all ()
{
  int screenheight, screenwidth;

  rl_get_screen_size (&screenheight, &screenwidth);
  screenwidth = std::max (screenwidth, 1);
  screenheight = std::max (screenheight, 1);
  int width_diff = screenwidth - tui_term_width ();
  int height_diff = screenheight - tui_term_height ();
  if (height_diff || width_diff)
    {
      resize_term (screenheight, screenwidth);

      /* Function keys stay undecoded while the windows move.  */
      if (TUI_CMD_WIN != nullptr && TUI_CMD_WIN->handle != nullptr)
	keypad (TUI_CMD_WIN->handle.get (), FALSE);

      tui_update_vorn_sizes ();
      tui_set_term_height_to (screenheight);
      tui_set_term_width_to (screenwidth);

      erase ();
      clearok (curscr, TRUE);
      /* The command window scales with the terminal.  */
      tui_apply_current_layout (false);
      if (TUI_CMD_WIN != nullptr && TUI_CMD_WIN->handle != nullptr)
	keypad (TUI_CMD_WIN->handle.get (), TRUE);
    }
}

/* SIGWINCH: only a mark for the event loop.  */

static void
tui_sigwinch_handler (int signal)
{
  mark_async_signal_handler (tui_sigwinch_token);
  tui_set_win_resized_to (true);
}

/* The resize, run from the event loop.  */

static void
tui_async_resize_screen (vorn_client_data arg)
{
  rl_resize_terminal ();

  if (!tui_active)
    {
      int screen_height, screen_width;

      rl_get_screen_size (&screen_height, &screen_width);
      set_screen_width_and_height (screen_width, screen_height);

      /* The next enable lays the windows out for the new size.  */
    }
  else
    {
      tui_set_win_resized_to (false);
      tui_resize_all ();
      tui_refresh_all_win ();
      tui_update_vorn_sizes ();
      if (resize_message)
	{
	  vorn_printf (_("@@ resize done %d, size = %dx%d\n"), resize_count,
		       tui_term_width (), tui_term_height ());
	  ++resize_count;
	}
      tui_redisplay_readline ();
    }
}

void
tui_initialize_win ()
{
  tui_sigwinch_token
    = create_async_signal_handler (tui_async_resize_screen, nullptr,
				   "tui-sigwinch");

  struct sigaction old_winch;

  memset (&old_winch, 0, sizeof (old_winch));
  old_winch.sa_handler = &tui_sigwinch_handler;
  sigemptyset (&old_winch.sa_mask);
  old_winch.sa_flags = SA_RESTART;
  sigaction (SIGWINCH, &old_winch, nullptr);
}

/* Commands.  */

static void
tui_refresh_all_command (const char *arg, int from_tty)
{
  tui_enable ();

  tui_refresh_all_win ();
}

/* Whether TEXT begins with PREFIX.  */

static bool
starts_with (const char *text, const char *prefix)
{
  return strncmp (text, prefix, strlen (prefix)) == 0;
}

/* The laid-out window NAME names, exactly or by a unique prefix; null for
   none.  */

static struct tui_win_info *
tui_partial_win_by_name (const char *name)
{
  struct tui_win_info *best = nullptr;

  for (tui_win_info *item : tui_windows)
    {
      const char *cur_name = item->name ();

      if (strcmp (name, cur_name) == 0)
	return item;
      if (starts_with (cur_name, name))
	{
	  if (best != nullptr)
	    error (_("Window name \"%*s\" is ambiguous"),
		   (int) strlen (name), name);
	  best = item;
	}
    }

  return best;
}

static void
tui_set_focus_command (const char *arg, int from_tty)
{
  tui_enable ();

  if (arg == nullptr)
    error_no_arg (_("name of window to focus"));

  struct tui_win_info *win_info = nullptr;

  if (starts_with ("next", arg))
    win_info = tui_next_win (tui_win_with_focus ());
  else if (starts_with ("prev", arg))
    win_info = tui_prev_win (tui_win_with_focus ());
  else
    win_info = tui_partial_win_by_name (arg);

  if (win_info == nullptr)
    error (_("Unrecognized window name \"%s\""), arg);
  if (!win_info->is_visible ())
    error (_("Window \"%s\" is not visible"), arg);
  /* Focus cycling starts from the focused window, so it must be one that
     can hold the focus.  */
  if (!win_info->can_focus ())
    error (_("Window \"%s\" cannot be focused"), arg);

  tui_set_win_focus_to (win_info);
  vorn_printf (_("Focus set to %s window.\n"), tui_win_with_focus ()->name ());
}

/* Names of the visible windows for completion, "src" and "cmd" when none
   is; NEXT and PREV are offered too when INCLUDE_NEXT_PREV.  */

static void
window_name_completer (completion_tracker &tracker, bool include_next_prev,
		       const char *text, const char *word)
{
  std::vector<const char *> completion_name_vec;

  for (tui_win_info *win_info : tui_windows)
    {
      const char *completion_name = nullptr;

      if (!win_info->is_visible ())
	continue;

      completion_name = win_info->name ();
      vorn_assert (completion_name != nullptr);
      completion_name_vec.push_back (completion_name);
    }

  if (completion_name_vec.empty ())
    {
      completion_name_vec.push_back (SRC_NAME);
      completion_name_vec.push_back (CMD_NAME);
    }

  if (include_next_prev)
    {
      completion_name_vec.push_back ("next");
      completion_name_vec.push_back ("prev");
    }

  completion_name_vec.push_back (nullptr);
  complete_on_enum (tracker, completion_name_vec.data (), text, word);
}

static void
focus_completer (struct cmd_list_element *ignore,
		 completion_tracker &tracker,
		 const char *text, const char *word)
{
  window_name_completer (tracker, true, text, word);
}

/* Only the first argument, the window, is completed.  */

static void
winheight_completer (struct cmd_list_element *ignore,
		     completion_tracker &tracker,
		     const char *text, const char *word)
{
  if (word != text)
    return;

  window_name_completer (tracker, false, text, word);
}

static void
tui_all_windows_info (const char *arg, int from_tty)
{
  if (!tui_active)
    {
      vorn_printf (_("The TUI is not active.\n"));
      return;
    }

  struct tui_win_info *win_with_focus = tui_win_with_focus ();
  struct ui_out *uiout = current_uiout;

  ui_out_emit_table table_emitter (uiout, 4, -1, "tui-windows");
  uiout->table_header (10, ui_left, "name", "Name");
  uiout->table_header (5, ui_right, "lines", "Lines");
  uiout->table_header (7, ui_right, "columns", "Columns");
  uiout->table_header (10, ui_left, "focus", "Focus");
  uiout->table_body ();

  for (tui_win_info *win_info : tui_windows)
    {
      if (!win_info->is_visible ())
	continue;

      ui_out_emit_tuple tuple_emitter (uiout, nullptr);

      uiout->field_string ("name", win_info->name ());
      uiout->field_signed ("lines", win_info->height);
      uiout->field_signed ("columns", win_info->width);
      if (win_with_focus == win_info)
	uiout->field_string ("focus", _("(has focus)"));
      else
	uiout->field_skip ("focus");
      uiout->text ("\n");
    }
}

/* Set the tab width to the value of the setting.  */

static void
tui_set_tab_width (int tab_width)
{
  tui_tab_width = tab_width;
  for (tui_win_info *win_info : tui_windows)
    if (win_info->is_visible ())
      win_info->update_tab_width ();
}

static void
tui_set_tab_width_command (const char *arg, int from_tty)
{
  tui_enable ();

  if (arg != nullptr)
    {
      int ts = atoi (arg);
      if (ts <= 0)
	warning (_("Tab widths greater than 0 must be specified."));
      else
	{
	  internal_tab_width = ts;
	  tui_set_tab_width (ts);
	}
    }
}

static void
tui_set_tab_width_hook (const char *ignore, int from_tty,
			struct cmd_list_element *c)
{
  if (internal_tab_width == 0)
    {
      internal_tab_width = tui_tab_width;
      error (_("Tab width must not be 0"));
    }

  tui_set_tab_width (internal_tab_width);
}

static void
tui_show_tab_width (struct ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("TUI tab width is %s spaces.\n"), value);
}

static void
tui_set_compact_source (const char *ignore, int from_tty,
			struct cmd_list_element *c)
{
  if (TUI_SRC_WIN != nullptr)
    TUI_SRC_WIN->refill ();
}

static void
tui_show_compact_source (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("TUI source window compactness is %s.\n"), value);
}

static void
set_style_tui_current_position (const char *ignore, int from_tty,
				struct cmd_list_element *c)
{
  if (TUI_SRC_WIN != nullptr)
    TUI_SRC_WIN->refill ();
  if (TUI_DISASM_WIN != nullptr)
    TUI_DISASM_WIN->refill ();
}

static void
show_style_tui_current_position (struct ui_file *file, int from_tty,
				 struct cmd_list_element *c,
				 const char *value)
{
  vorn_printf (file, _("\
Styling the text highlighted by the TUI's current position indicator is %s.\n"),
	       value);
}

static void
show_tui_resize_message (struct ui_file *file, int from_tty,
			 struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("TUI resize messaging is %s.\n"), value);
}

/* Change a window's height or width (SET_WIDTH_P).  */

static void
tui_set_win_size (const char *arg, bool set_width_p)
{
  tui_enable ();
  if (arg == nullptr)
    error_no_arg (_("name of window"));

  const char *buf = arg;
  const char *buf_ptr = buf;
  int new_size;
  struct tui_win_info *win_info;

  buf_ptr = skip_to_space (buf_ptr);

  /* Validate the window name.  */
  std::string wname (buf, buf_ptr);
  win_info = tui_partial_win_by_name (wname.c_str ());

  if (win_info == nullptr)
    error (_("Unrecognized window name \"%s\""), arg);
  if (!win_info->is_visible ())
    error (_("Window \"%s\" is not visible"), arg);

  /* Process the size.  */
  buf_ptr = skip_spaces (buf_ptr);

  if (*buf_ptr == '\0')
    return;

  bool negate = false;
  bool fixed_size = true;
  int input_no;

  if (*buf_ptr == '+' || *buf_ptr == '-')
    {
      if (*buf_ptr == '-')
	negate = true;
      fixed_size = false;
      buf_ptr++;
    }
  input_no = atoi (buf_ptr);
  if (input_no <= 0)
    {
      if (set_width_p)
	error (_("Invalid window width specified"));
      else
	error (_("Invalid window height specified"));
    }

  if (negate)
    input_no *= (-1);

  int curr_size;
  if (set_width_p)
    curr_size = win_info->width;
  else
    curr_size = win_info->height;

  if (fixed_size)
    new_size = input_no;
  else
    new_size = curr_size + input_no;

  /* The layout refuses with a warning what it cannot do.  */
  if (set_width_p)
    tui_adjust_window_width (win_info, new_size);
  else
    tui_adjust_window_height (win_info, new_size);
  tui_update_vorn_sizes ();
}

static void
tui_set_win_height_command (const char *arg, int from_tty)
{
  tui_set_win_size (arg, false);
}

static void
tui_set_win_width_command (const char *arg, int from_tty)
{
  tui_set_win_size (arg, true);
}

/* The window and count of a scrolling command.  */

static void
parse_scrolling_args (const char *arg,
		      struct tui_win_info **win_to_scroll,
		      int *num_to_scroll)
{
  if (num_to_scroll)
    *num_to_scroll = 0;
  *win_to_scroll = tui_win_with_focus ();

  if (arg == nullptr)
    return;

  const char *buf_ptr = arg;

  if (isdigit ((unsigned char) *buf_ptr))
    {
      const char *num_str = buf_ptr;
      while (isdigit ((unsigned char) *buf_ptr))
	buf_ptr++;
      std::string count (num_str, buf_ptr);
      if (num_to_scroll)
	*num_to_scroll = atoi (count.c_str ());
      buf_ptr = skip_to_space (buf_ptr);
    }

  buf_ptr = skip_spaces (buf_ptr);
  if (*buf_ptr == '\0')
    return;

  std::string wname (buf_ptr);
  /* Trailing blanks are not part of the name.  */
  while (!wname.empty () && isspace ((unsigned char) wname.back ()))
    wname.pop_back ();

  *win_to_scroll = tui_partial_win_by_name (wname.c_str ());

  if (*win_to_scroll == nullptr)
    error (_("Unrecognized window `%s'"), wname.c_str ());
  if (!(*win_to_scroll)->is_visible ())
    error (_("Window is not visible"));
  else if (*win_to_scroll == TUI_CMD_WIN)
    {
      /* The command window cannot scroll: the first code window does
	 instead, or the focused window when there is none.  */
      auto adapter = tui_source_windows ();
      if (adapter.begin () != adapter.end ())
	*win_to_scroll = *adapter.begin ();
      else
	*win_to_scroll = tui_win_with_focus ();
    }
}

static void
tui_scroll_forward_command (const char *arg, int from_tty)
{
  int num_to_scroll = 1;
  struct tui_win_info *win_to_scroll;

  tui_enable ();
  if (arg == nullptr)
    parse_scrolling_args (arg, &win_to_scroll, nullptr);
  else
    parse_scrolling_args (arg, &win_to_scroll, &num_to_scroll);
  if (win_to_scroll != nullptr && win_to_scroll->can_scroll ())
    win_to_scroll->forward_scroll (num_to_scroll);
}

static void
tui_scroll_backward_command (const char *arg, int from_tty)
{
  int num_to_scroll = 1;
  struct tui_win_info *win_to_scroll;

  tui_enable ();
  if (arg == nullptr)
    parse_scrolling_args (arg, &win_to_scroll, nullptr);
  else
    parse_scrolling_args (arg, &win_to_scroll, &num_to_scroll);
  if (win_to_scroll != nullptr && win_to_scroll->can_scroll ())
    win_to_scroll->backward_scroll (num_to_scroll);
}

static void
tui_scroll_left_command (const char *arg, int from_tty)
{
  int num_to_scroll;
  struct tui_win_info *win_to_scroll;

  tui_enable ();
  parse_scrolling_args (arg, &win_to_scroll, &num_to_scroll);
  if (win_to_scroll != nullptr && win_to_scroll->can_scroll ())
    win_to_scroll->left_scroll (num_to_scroll);
}

static void
tui_scroll_right_command (const char *arg, int from_tty)
{
  int num_to_scroll;
  struct tui_win_info *win_to_scroll;

  tui_enable ();
  parse_scrolling_args (arg, &win_to_scroll, &num_to_scroll);
  if (win_to_scroll != nullptr && win_to_scroll->can_scroll ())
    win_to_scroll->right_scroll (num_to_scroll);
}

/* The border settings' hook.  */

static void
tui_set_var_cmd (const char *null_args, int from_tty,
		 struct cmd_list_element *c)
{
  if (tui_update_variables () && tui_active)
    tui_rehighlight_all ();
}

static void
show_tui_border_kind (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("The kind of border for TUI windows is \"%s\".\n"),
	       value);
}

static void
show_tui_border_mode (struct ui_file *file, int from_tty,
		      struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("\
The attribute mode to use for the TUI window borders is \"%s\".\n"),
	       value);
}

static void
show_tui_active_border_mode (struct ui_file *file, int from_tty,
			     struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("\
The attribute mode to use for the active TUI window border is \"%s\".\n"),
	       value);
}

/* The usage line of the scrolling command NAME.  */

#define SCROLL_ARGS "[N] [WIN]\n\
WIN is the name of the window; N is the number of lines (or characters)\n\
to scroll.  Both are optional: N defaults to 1 and WIN to the window\n\
that has the focus."

#define WINDOW_NAMES_HELP \
  "Use \"info win\" to see the names of the windows currently being displayed."

void _initialize_tui_win ();
void
_initialize_tui_win ()
{
  struct cmd_list_element *cmd;

  tui_get_cmd_list ();

  add_setshow_prefix_cmd ("tui", class_tui,
			  _("TUI configuration variables."),
			  _("TUI configuration variables."),
			  &tui_setlist, &tui_showlist,
			  &setlist, &showlist);

  cmd = add_cmd ("refresh", class_tui, tui_refresh_all_command,
		 _("Refresh the terminal display."),
		 tui_get_cmd_list ());
  add_com_alias ("refresh", cmd, class_tui, 0);

  cmd = add_com ("tabset", class_tui, tui_set_tab_width_command, _("\
Set the width (in characters) of tab stops.\n\
Usage: tabset N"));
  deprecate_cmd (cmd, "set tui tab-width");

  static struct cmd_list_element *tui_window_cmds;
  add_basic_prefix_cmd ("window", class_tui,
			_("Text User Interface window commands."),
			&tui_window_cmds, 1, tui_get_cmd_list ());

  cmd = add_cmd ("height", class_tui, tui_set_win_height_command, _("\
Set or modify the height of a specified window.\n\
Usage: tui window height WINDOW-NAME [+ | -] NUM-LINES\n\
" WINDOW_NAMES_HELP),
		 &tui_window_cmds);
  add_com_alias ("winheight", cmd, class_tui, 0);
  add_com_alias ("wh", cmd, class_tui, 0);
  set_cmd_completer (cmd, winheight_completer);

  cmd = add_cmd ("width", class_tui, tui_set_win_width_command, _("\
Set or modify the width of a specified window.\n\
Usage: tui window width WINDOW-NAME [+ | -] NUM-LINES\n\
" WINDOW_NAMES_HELP),
		 &tui_window_cmds);
  add_com_alias ("winwidth", cmd, class_tui, 0);
  set_cmd_completer (cmd, winheight_completer);

  add_info ("win", tui_all_windows_info,
	    _("List of all displayed windows.\n\
Usage: info win"));

  cmd = add_cmd ("focus", class_tui, tui_set_focus_command, _("\
Set focus to named window or next/prev window.\n\
Usage: tui focus [WINDOW-NAME | next | prev]\n\
" WINDOW_NAMES_HELP),
		 tui_get_cmd_list ());
  add_com_alias ("focus", cmd, class_tui, 0);
  add_com_alias ("fs", cmd, class_tui, 0);
  set_cmd_completer (cmd, focus_completer);

  add_com ("+", class_tui, tui_scroll_forward_command, _("\
Scroll window forward.\n\
Usage: + " SCROLL_ARGS));
  add_com ("-", class_tui, tui_scroll_backward_command, _("\
Scroll window backward.\n\
Usage: - " SCROLL_ARGS));
  add_com ("<", class_tui, tui_scroll_left_command, _("\
Scroll window text to the left.\n\
Usage: < " SCROLL_ARGS));
  add_com (">", class_tui, tui_scroll_right_command, _("\
Scroll window text to the right.\n\
Usage: > " SCROLL_ARGS));

  add_setshow_enum_cmd ("border-kind", no_class, tui_border_kind_enums,
			&tui_border_kind, _("\
Set the kind of border for TUI windows."), _("\
Show the kind of border for TUI windows."), _("\
This variable controls the border of TUI windows:\n\
   space           use a white space\n\
   ascii           use ascii characters + - | for the border\n\
   acs             use the Alternate Character Set"),
			tui_set_var_cmd,
			show_tui_border_kind,
			&tui_setlist, &tui_showlist);

  const char *const border_mode_help = _("\
   normal          normal display\n\
   standout        use highlight mode of terminal\n\
   reverse         use reverse video mode\n\
   half            use half bright\n\
   half-standout   use half bright and standout mode\n\
   bold            use extra bright or bold\n\
   bold-standout   use extra bright or bold with standout mode");

  std::string help_attribute_mode
    = string_printf (_("This variable controls the attributes to use for "
		       "the window borders:\n%s"), border_mode_help);
  add_setshow_enum_cmd ("border-mode", no_class, tui_border_mode_enums,
			&tui_border_mode, _("\
Set the attribute mode to use for the TUI window borders."), _("\
Show the attribute mode to use for the TUI window borders."),
			help_attribute_mode.c_str (),
			tui_set_var_cmd,
			show_tui_border_mode,
			&tui_setlist, &tui_showlist);

  std::string help_active_attribute_mode
    = string_printf (_("This variable controls the attributes to use for "
		       "the active window border:\n%s"), border_mode_help);
  add_setshow_enum_cmd ("active-border-mode", no_class, tui_border_mode_enums,
			&tui_active_border_mode, _("\
Set the attribute mode to use for the active TUI window border."), _("\
Show the attribute mode to use for the active TUI window border."),
			help_active_attribute_mode.c_str (),
			tui_set_var_cmd,
			show_tui_active_border_mode,
			&tui_setlist, &tui_showlist);

  add_setshow_zuinteger_cmd ("tab-width", no_class,
			     &internal_tab_width, _("\
Set the tab width, in characters, for the TUI."), _("\
Show the tab witdh, in characters, for the TUI."), _("\
This variable controls how many spaces are used to display a tab character."),
			     tui_set_tab_width_hook,
			     tui_show_tab_width,
			     &tui_setlist, &tui_showlist);

  add_setshow_boolean_cmd ("compact-source", class_tui,
			   &compact_source, _("\
Set whether the TUI source window is compact."), _("\
Show whether the TUI source window is compact."), _("\
This variable controls whether the TUI source window is shown\n\
in a compact form.  The compact form puts the source closer to\n\
the line numbers and uses less horizontal space."),
			   tui_set_compact_source, tui_show_compact_source,
			   &tui_setlist, &tui_showlist);

  add_setshow_boolean_cmd ("tui-current-position", class_maintenance,
			   &style_tui_current_position, _("\
Set whether to style text highlighted by the TUI's current position indicator."),
			   _("\
Show whether to style text highlighted by the TUI's current position indicator."),
			   _("\
When enabled, the source and assembly code highlighted by the TUI's current\n\
position indicator is styled."),
			   set_style_tui_current_position,
			   show_style_tui_current_position,
			   &style_set_list,
			   &style_show_list);

  add_setshow_boolean_cmd ("tui-resize-message", class_maintenance,
			   &resize_message, _("\
Set TUI resize messaging."), _("\
Show TUI resize messaging."), _("\
When enabled VORN will print a message when the terminal is resized."),
			   nullptr,
			   show_tui_resize_message,
			   &maintenance_set_cmdlist,
			   &maintenance_show_cmdlist);

  tui_border_style.changed.attach (tui_rehighlight_all, "tui-win");
  tui_active_border_style.changed.attach (tui_rehighlight_all, "tui-win");
}
