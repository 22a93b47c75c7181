// Switching the full-screen interface on and off, its key modes, the
// SingleKey key map and the line-editor functions bound to C-x keys.

#include "vorn/defs.h"
#include "vorn/tui/tui.h"

#include <readline/readline.h>

#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/event-top.h"
#include "vorn/frame.h"
#include "vorn/inflow.h"
#include "vorn/interps.h"
#include "vorn/top.h"
#include "vorn/tui/tui-command.h"
#include "vorn/tui/tui-data.h"
#include "vorn/tui/tui-disasm.h"
#include "vorn/tui/tui-hooks.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-layout.h"
#include "vorn/tui/tui-source.h"
#include "vorn/tui/tui-stack.h"
#include "vorn/tui/tui-win.h"
#include "vorn/tui/tui-winsource.h"
#include "vorn/tui/tui-wingeneral.h"
#include "vorn/utils.h"
#include "vornsupport/errors.h"

bool tui_active = false;
bool tui_start_enabled = false;
enum tui_key_mode tui_current_key_mode = TUI_COMMAND_MODE;
bool debug_tui = false;

/* The curses screen has not been made yet.  */
static bool tui_finish_init = true;

/* The SingleKey map and its C-x map, and the standard map.  */
static Keymap tui_keymap;
static Keymap tui_readline_standard_keymap;

/* The keys of the SingleKey map that run a command.  */
struct tui_char_command
{
  unsigned char key;
  const char *cmd;
};

static const struct tui_char_command tui_commands[] = {
  { 'c', "continue" },
  { 'd', "down" },
  { 'f', "finish" },
  { 'n', "next" },
  { 'o', "nexti" },
  { 'r', "run" },
  { 's', "step" },
  { 'i', "stepi" },
  { 'u', "up" },
  { 'v', "info locals" },
  { 'w', "where" },
  { 0, 0 },
};

static void
show_tui_debug (struct ui_file *file, int from_tty,
		struct cmd_list_element *c, const char *value)
{
  vorn_printf (file, _("TUI debugging is \"%s\".\n"), value);
}

/* The C-x a binding: switch the interface on or off.  */

static int
tui_rl_switch_mode (int notused1, int notused2)
{
  /* A failure is reported here: the line editor has no way to.  */
  try
    {
      if (tui_active)
	{
	  tui_disable ();
	  rl_prep_terminal (0);
	}
      else
	{
	  /* The line editor gives the terminal to curses.  */
	  rl_deprep_terminal ();
	  tui_enable ();
	}
    }
  catch (const vorn_exception &ex)
    {
      exception_print (vorn_stderr, ex);

      if (!tui_active)
	rl_prep_terminal (0);
    }

  /* Start afresh in the new mode: drop what was typed and accept the
     empty line, which does not repeat the previous command.  */
  rl_kill_text (0, rl_end);
  rl_newline (1, '\n');
  dont_repeat ();
  return 0;
}

/* Switch the interface on for a key binding; false when that failed.  */

static bool
tui_rl_enable_for_key ()
{
  if (!tui_active)
    tui_rl_switch_mode (0, 0);
  return tui_active;
}

static int
tui_rl_change_windows (int notused1, int notused2)
{
  if (tui_rl_enable_for_key ())
    tui_next_layout ();

  return 0;
}

static int
tui_rl_delete_other_windows (int notused1, int notused2)
{
  if (tui_rl_enable_for_key ())
    tui_remove_some_windows ();

  return 0;
}

static int
tui_rl_other_window (int count, int key)
{
  if (!tui_rl_enable_for_key ())
    return 0;

  struct tui_win_info *win_info = tui_win_with_focus ();
  if (win_info != nullptr)
    {
      win_info = tui_next_win (win_info);
      tui_set_win_focus_to (win_info);
    }
  return 0;
}

/* A key of the SingleKey table: run its command at once.  */

static int
tui_rl_command_key (int count, int key)
{
  reinitialize_more_filter ();
  for (int i = 0; tui_commands[i].cmd != nullptr; i++)
    {
      if (tui_commands[i].key == key)
	{
	  /* The command runs as if typed and entered; what it asks is
	     answered with ordinary line editing.  */
	  rl_insert_text (tui_commands[i].cmd);
	  rl_newline (1, '\n');
	  tui_set_key_mode (TUI_ONE_COMMAND_MODE);
	  return 0;
	}
    }
  return 0;
}

/* Another printable key: type one command line.  */

static int
tui_rl_command_mode (int count, int key)
{
  tui_set_key_mode (TUI_ONE_COMMAND_MODE);
  return rl_insert (count, key);
}

static int
tui_rl_next_keymap (int notused1, int notused2)
{
  if (!tui_rl_enable_for_key ())
    return 0;

  tui_set_key_mode (tui_current_key_mode == TUI_COMMAND_MODE
		    ? TUI_SINGLE_KEY_MODE : TUI_COMMAND_MODE);
  return 0;
}

/* Runs each time the line editor starts a line while the interface is
   on.  */

static int
tui_rl_startup_hook ()
{
  /* The prompt is drawn by the interface.  */
  rl_already_prompted = 1;
  if (tui_current_key_mode != TUI_COMMAND_MODE
      && !vorn_in_secondary_prompt_p (current_ui))
    tui_set_key_mode (TUI_SINGLE_KEY_MODE);
  tui_redisplay_readline ();
  return 0;
}

void
tui_set_key_mode (enum tui_key_mode mode)
{
  tui_current_key_mode = mode;
  rl_set_keymap (mode == TUI_SINGLE_KEY_MODE
		 ? tui_keymap : tui_readline_standard_keymap);
  tui_show_locator_content ();
}

void
tui_ensure_readline_initialized ()
{
  static bool initialized;

  if (initialized)
    return;
  initialized = true;

  int i;
  Keymap tui_ctlx_keymap;

  rl_add_defun ("tui-switch-mode", tui_rl_switch_mode, -1);
  rl_add_defun ("next-keymap", tui_rl_next_keymap, -1);
  rl_add_defun ("tui-delete-other-windows", tui_rl_delete_other_windows, -1);
  rl_add_defun ("tui-change-windows", tui_rl_change_windows, -1);
  rl_add_defun ("tui-other-window", tui_rl_other_window, -1);

  tui_keymap = rl_make_bare_keymap ();

  /* The named map can be bound in the line editor's start-up file.  */
  rl_set_keymap_name ("SingleKey", tui_keymap);

  tui_ctlx_keymap = rl_make_bare_keymap ();
  tui_readline_standard_keymap = rl_get_keymap ();

  for (i = 0; tui_commands[i].cmd; i++)
    rl_bind_key_in_map (tui_commands[i].key, tui_rl_command_key, tui_keymap);

  rl_generic_bind (ISKMAP, "\\C-x", (char *) tui_ctlx_keymap, tui_keymap);

  /* Every other printable key starts a command line.  */
  for (i = ' '; i < 0x7f; i++)
    {
      int j;

      for (j = 0; tui_commands[j].cmd; j++)
	if (tui_commands[j].key == i)
	  break;

      if (tui_commands[j].cmd)
	continue;

      rl_bind_key_in_map (i, tui_rl_command_mode, tui_keymap);
    }

  Keymap ctlx_maps[] = { emacs_ctlx_keymap, tui_ctlx_keymap };
  for (Keymap map : ctlx_maps)
    {
      rl_bind_key_in_map ('a', tui_rl_switch_mode, map);
      rl_bind_key_in_map ('A', tui_rl_switch_mode, map);
      rl_bind_key_in_map (CTRL ('A'), tui_rl_switch_mode, map);
      rl_bind_key_in_map ('1', tui_rl_delete_other_windows, map);
      rl_bind_key_in_map ('2', tui_rl_change_windows, map);
      rl_bind_key_in_map ('o', tui_rl_other_window, map);
      rl_bind_key_in_map ('s', tui_rl_next_keymap, map);
    }
  rl_bind_key_in_map ('q', tui_rl_next_keymap, tui_keymap);

  /* Read the start-up file now, so that it can name the map.  */
  rl_initialize ();
}

/* Whether the terminal can place its cursor anywhere.  */

static bool
tui_terminal_has_cursor_addressing ()
{
  const char *cap = tigetstr ((char *) "cup");
  return cap != nullptr && cap != (const char *) -1 && *cap != '\0';
}

void
tui_enable ()
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  if (tui_active)
    return;

  if (tui_finish_init)
    {
      WINDOW *w;
      SCREEN *s;
      const char *interp = top_level_interpreter ()->name ();

      if (strcmp (interp, INTERP_TUI) != 0)
	error (_("Cannot enable the TUI when the interpreter is '%s'"), interp);

      /* Curses needs a terminal.  */
      if (!vorn_stderr->isatty ())
	error (_("Cannot enable the TUI when output is not a terminal"));

      const char *cap_term = getenv ("TERM");
      s = newterm (nullptr, stdout, stdin);
      if (s == nullptr)
	error (_("Cannot enable the TUI: error opening terminal [TERM=%s]"),
	       cap_term != nullptr ? cap_term : "<unset>");

      if (has_colors ())
	{
	  use_default_colors ();
	  start_color ();
	}

      if (!tui_terminal_has_cursor_addressing ())
	{
	  endwin ();
	  delscreen (s);
	  error (_("Cannot enable the TUI: "
		   "terminal doesn't support cursor addressing [TERM=%s]"),
		 cap_term != nullptr ? cap_term : "<unset>");
	}

      w = stdscr;

      /* Curses owns the terminal from here on.  */
      tui_active = true;

      cbreak ();
      noecho ();
      nodelay (w, FALSE);
      nl ();
      keypad (w, TRUE);
      tui_set_term_height_to (LINES);
      tui_set_term_width_to (COLS);
      def_prog_mode ();

      tui_show_frame_info (nullptr);
      tui_set_initial_layout ();
      tui_set_win_focus_to (TUI_SRC_WIN);
      if (TUI_CMD_WIN->handle != nullptr)
	{
	  keypad (TUI_CMD_WIN->handle.get (), TRUE);
	  wrefresh (TUI_CMD_WIN->handle.get ());
	}
      tui_finish_init = false;
    }
  else
    {
      /* Save the current terminal mode; the next refresh repaints
	 everything.  */
      def_shell_mode ();
      clearok (stdscr, TRUE);

      tui_active = true;
    }

  vorn_assert (tui_active);

  if (tui_update_variables ())
    tui_rehighlight_all ();

  tui_setup_io (1);

  /* A resize noticed while the interface was off.  */
  if (tui_win_resized ())
    {
      tui_set_win_resized_to (false);
      tui_resize_all ();
    }

  if (deprecated_safe_get_selected_frame ())
    tui_show_frame_info (deprecated_safe_get_selected_frame ());
  else
    tui_display_main ();

  /* After the frame is shown, so that showing it raises no events.  */
  tui_install_hooks ();
  rl_startup_hook = tui_rl_startup_hook;

  if (tui_update_variables ())
    tui_rehighlight_all ();

  tui_set_key_mode (tui_current_key_mode);

  tui_refresh_all_win ();

  /* The debugger's terminal handling restores this state.  */
  vorn_save_tty_state ();

  tui_update_vorn_sizes ();
}

void
tui_disable ()
{
  TUI_SCOPED_DEBUG_ENTER_EXIT;

  if (!tui_active)
    return;

  /* The standard map, whatever the mode is.  */
  rl_set_keymap (tui_readline_standard_keymap != nullptr
		 ? tui_readline_standard_keymap : rl_get_keymap ());

  tui_remove_hooks ();
  rl_startup_hook = 0;
  rl_already_prompted = 0;

  mousemask (0, nullptr);

  /* Leave curses and give the terminal back as the shell had it.  */
  endwin ();

  tui_setup_io (0);

  vorn_save_tty_state ();

  tui_active = false;
  tui_update_vorn_sizes ();
}

void
tui_exit ()
{
  tui_disable ();
}

void
tui_show_assembly (struct vornarch *vornarch, CORE_ADDR addr)
{
  tui_suppress_output suppress;
  tui_add_win_to_layout (DISASSEM_WIN);
  tui_update_source_windows_with_addr (vornarch, addr);
}

bool
tui_is_window_visible (enum tui_win_type type)
{
  if (!tui_active)
    return false;

  if (tui_win_list[type] == nullptr)
    return false;

  return tui_win_list[type]->is_visible ();
}

bool
tui_get_command_dimension (unsigned int *width, unsigned int *height)
{
  if (!tui_active || TUI_CMD_WIN == nullptr)
    return false;

  *width = TUI_CMD_WIN->width;
  *height = TUI_CMD_WIN->height;
  return true;
}

static void
tui_enable_command (const char *args, int from_tty)
{
  tui_enable ();
}

static void
tui_disable_command (const char *args, int from_tty)
{
  tui_disable ();
}

void _initialize_tui ();
void
_initialize_tui ()
{
  struct cmd_list_element **tuicmd;

  tuicmd = tui_get_cmd_list ();

  add_cmd ("enable", class_tui, tui_enable_command,
	   _("Enable TUI display mode.\n\
Usage: tui enable"),
	   tuicmd);
  add_cmd ("disable", class_tui, tui_disable_command,
	   _("Disable TUI display mode.\n\
Usage: tui disable"),
	   tuicmd);

  add_setshow_boolean_cmd ("tui", class_maintenance, &debug_tui, _("\
Set tui debugging."), _("\
Show tui debugging."), _("\
When true, tui specific internal debugging is enabled."),
			   nullptr,
			   show_tui_debug,
			   &setdebuglist, &showdebuglist);
}
