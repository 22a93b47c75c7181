// The full-screen text interface as seen by the command frame.  It is not
// built yet, so it is never active.
#pragma once

extern bool tui_active;

/* Leave the full-screen interface; nothing when it is not active.  */
extern void tui_disable ();

/* The command window's size when the interface is active.  */
extern bool tui_get_command_dimension (unsigned int *width,
				       unsigned int *height);
