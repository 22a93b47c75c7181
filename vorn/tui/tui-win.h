// The user's controls over the full-screen windows: the "tui" prefix and
// its settings, refresh, focus, scrolling, window sizes, "info win", the
// border settings, the tab width and terminal resizes.
#pragma once

#include "vorn/tui/tui-data.h"

struct cmd_list_element;

/* The box attributes and characters in force.  */
extern chtype tui_border_ulcorner;
extern chtype tui_border_urcorner;
extern chtype tui_border_lrcorner;
extern chtype tui_border_llcorner;
extern chtype tui_border_vline;
extern chtype tui_border_hline;
extern int tui_border_attrs;
extern int tui_active_border_attrs;

/* The tab width in force.  */
extern unsigned int tui_tab_width;

/* "set tui compact-source".  */
extern bool compact_source;

/* "set style tui-current-position".  */
extern bool style_tui_current_position;

/* Derive the border values from the settings; true when they changed.  */
extern bool tui_update_variables ();

/* Redraw every laid-out window's box.  */
extern void tui_rehighlight_all ();

/* Repaint the whole screen.  */
extern void tui_refresh_all_win ();

/* Tell the pager the screen size in force.  */
extern void tui_update_vorn_sizes ();

/* Re-lay the windows after the terminal changed size.  */
extern void tui_resize_all ();

/* Install the terminal-resize handler.  */
extern void tui_initialize_win ();

/* The "tui" command list, creating the prefix on first use.  */
extern struct cmd_list_element **tui_get_cmd_list ();
