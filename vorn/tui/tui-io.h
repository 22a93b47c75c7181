// Terminal input and output of the full-screen interface: text with style
// escapes into curses windows, colours, the edited command line, keys
// back into the line editor's sequences, and the switch of the debugger's
// streams into and out of the command window.
#pragma once

#include "vorn/tui/tui-data.h"
#include "vorn/ui-style.h"

class cli_ui_out;

/* Set up the streams, the structured output and the line editor's pipe,
   once.  */
extern void tui_initialize_io ();

/* Switch the streams and the line editor into (MODE 1) or out of (0) the
   command window.  */
extern void tui_setup_io (int mode);

/* Write STRING, interpreting its escapes, to W, or to the command window
   when W is null.  */
extern void tui_puts (const char *string, WINDOW *w = nullptr);

/* Write the LENGTH bytes of BUF (up to a zero byte) to the command
   window.  */
extern void tui_write (const char *buf, size_t length);

/* Make STYLE the attributes of W.  */
extern void tui_apply_style (WINDOW *w, ui_file_style style);

/* Highlight (or stop highlighting) the current position in W.  */
extern void tui_set_reverse_mode (WINDOW *w, bool reverse);

/* Draw the prompt and the edited line in the command window.  */
extern void tui_redisplay_readline ();

/* Move past an accepted command line before it runs.  */
extern void tui_inject_newline_into_command_window ();

/* The structured output while the interface is on, and the console's
   while it is off.  */
extern cli_ui_out *tui_out;
extern cli_ui_out *tui_old_uiout;

/* The number of the curses colour for STYLE's colour C, false when there
   is none.  */
extern bool tui_get_color (const ui_file_style::color &c, int *result);
