// The full-screen text interface as the rest of the debugger sees it:
// switching it on and off, its key modes, and a few queries.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/common-debug.h"

struct vornarch;

/* The built-in kinds of window.  */
enum tui_win_type
{
  SRC_WIN = 0,
  DISASSEM_WIN = 1,
  DATA_WIN = 2,
  CMD_WIN = 3,
  STATUS_WIN = 4,
  MAX_MAJOR_WINDOWS = 5,
};

/* What the keys do.  */
enum tui_key_mode
{
  /* Ordinary line editing.  */
  TUI_COMMAND_MODE = 0,
  /* The keys of the SingleKey table run their commands at once.  */
  TUI_SINGLE_KEY_MODE = 1,
  /* SingleKey mode suspended for the one command line being typed.  */
  TUI_ONE_COMMAND_MODE = 2,
};

/* Curses owns the terminal.  */
extern bool tui_active;

/* The interpreter switches the interface on when it is resumed.  */
extern bool tui_start_enabled;

extern enum tui_key_mode tui_current_key_mode;

/* "set debug tui".  */
extern bool debug_tui;

#define tui_debug_printf(fmt, ...) \
  debug_prefixed_printf_cond (debug_tui, "tui", fmt, ##__VA_ARGS__)

#define TUI_SCOPED_DEBUG_ENTER_EXIT \
  scoped_debug_enter_exit (debug_tui, "tui")

/* Switch the interface on; errors leave it off and nothing changed.  */
extern void tui_enable ();

/* Leave the full-screen interface; nothing when it is not active.  */
extern void tui_disable ();

extern void tui_set_key_mode (enum tui_key_mode mode);

/* Create the key maps, functions and bindings once.  */
extern void tui_ensure_readline_initialized ();

/* Show the disassembly window with the code at ADDR.  */
extern void tui_show_assembly (struct vornarch *vornarch, CORE_ADDR addr);

/* The interface is on and a window of TYPE is shown.  */
extern bool tui_is_window_visible (enum tui_win_type type);

/* The command window's size when the interface is active.  */
extern bool tui_get_command_dimension (unsigned int *width,
				       unsigned int *height);

/* Leave the interface; runs at process exit too.  */
extern void tui_exit ();
