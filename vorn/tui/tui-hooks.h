// The full-screen interface's observers of stops, selections, breakpoint
// changes and register writes, attached while it is on.
#pragma once

/* Attach (detach) the observers and the frame-listing hook.  */
extern void tui_install_hooks ();
extern void tui_remove_hooks ();
