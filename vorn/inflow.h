// The inferior's terminal: its saved modes per inferior, the switching of
// the real terminal between the debugger and the program, Ctrl-C
// forwarding, and the terminal a started program gets of its own.
#pragma once

#include <sys/types.h>

#include "vorn/defs.h"

class target_ops;
struct inferior;

/* The native bodies of the target's terminal operations.  */
extern void child_terminal_init (target_ops *self);
extern void child_terminal_inferior (target_ops *self);
extern void child_terminal_save_inferior (target_ops *self);
extern void child_terminal_ours (target_ops *self);
extern void child_terminal_ours_for_output (target_ops *self);
extern void child_interrupt (target_ops *self);
extern void child_pass_ctrlc (target_ops *self);
extern void child_terminal_info (target_ops *self, const char *args,
				 int from_tty);

/* Refresh the debugger's own saved modes (the full-screen interface
   changes them).  */
extern void vorn_save_tty_state ();

/* Whether INF reads from the debugger's terminal.  */
extern bool sharing_input_terminal (inferior *inf);

/* Give TO a copy of FROM's terminal record and state; swap those of A and
   B.  */
extern void copy_terminal_info (inferior *to, inferior *from);
extern void swap_terminal_info (inferior *a, inferior *b);

/* Around the fork of a new process: the terminal name it is to get
   (empty: the debugger's), and, in the child, a new session on it and its
   opening as the standard streams; then, in the debugger, the name is
   recorded for the current inferior.  */
extern void new_tty_prefork (const std::string &ttyname);
extern pid_t create_tty_session ();
extern void new_tty ();
extern void new_tty_postfork ();

/* Around a blocking wait of the native target: Ctrl-C goes to the
   program when it does not share the debugger's terminal.  */
extern void set_sigint_trap ();
extern void clear_sigint_trap ();
