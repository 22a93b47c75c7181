// The asynchronous front of each console: the input descriptor's handler,
// line editing in callback mode or plain character reading, the prompt,
// and the process's signal handlers with the quit wake-up.
#pragma once

#include <sys/select.h>

#include "vorn/defs.h"

struct ui;
struct cmd_list_element;

/* The handler of a console's input descriptor.  */
extern void stdin_event_handler (int error, void *client_data);

extern void async_enable_stdin ();
extern void async_disable_stdin ();

/* Register or unregister UI's input descriptor with the event loop.  */
extern void ui_register_input_event_handler (struct ui *ui);
extern void ui_unregister_input_event_handler (struct ui *ui);

extern void vorn_setup_readline (int editing);
extern void vorn_disable_readline ();
extern void change_line_handler (int editing);

extern void vorn_rl_callback_handler_install (const char *prompt);
extern void vorn_rl_callback_handler_remove ();
extern void vorn_rl_callback_handler_reinstall ();
extern bool vorn_rl_callback_handler_installed_p ();

extern void vorn_rl_callback_read_char_wrapper (void *client_data);
extern void vorn_readline_no_editing_callback (void *client_data);

/* The input handler of console-style interpreters.  */
extern void command_line_handler (char *rl);

/* Assemble a line from continuation lines into BUFFER; null when more
   input is needed, the end-of-input marker at end of input.  */
extern const char *handle_line_of_input (std::string &cmd_line_buffer,
					 const char *rl, int repeat,
					 const char *annotation_suffix);
extern const char *const end_of_input_marker;

extern void command_handler (const char *command);

extern void display_vorn_prompt (const char *new_prompt);

extern void vorn_init_signals ();
extern void quit_serial_event_set ();
extern void quit_serial_event_clear ();
/* select that a quit request wakes: -1 with errno EINTR when only the
   quit wake-up was ready.  N may not exceed FD_SETSIZE.  */
extern int interruptible_select (int n, fd_set *readfds, fd_set *writefds,
				 fd_set *exceptfds, struct timeval *timeout);

/* Wait until FD (of any number) can be read, is at its end or in error,
   or a quit is requested.  Returns a positive count, or -1 with errno
   set: EINTR for a quit request.  */
extern int interruptible_poll_in (int fd);
extern void default_quit_handler ();
extern void unblock_signal (int sig);
extern void handle_sigint (int sig);
extern void handle_sigtstp (int sig);
extern void install_handle_sigsegv ();

/* Run after each character the line editor processed.  */
extern void (*after_char_processing_hook) ();

/* Set by the first line handler of a nested prompt that left data.  */
extern int call_stdin_event_handler_again_p;

extern bool bt_on_fatal_signal;

/* A handler that takes over SIGSEGV for the current thread.  */
extern thread_local void (*thread_local_segv_handler) (int);

/* Host layer.  */
typedef void (c_c_handler_ftype) (int);
extern c_c_handler_ftype *install_sigint_handler (c_c_handler_ftype *fn);
extern int vorn_select (int n, fd_set *readfds, fd_set *writefds,
			fd_set *exceptfds, struct timeval *timeout);
extern int vorn_console_fputs (const char *buf, FILE *f);
enum class tribool;
extern tribool sharing_input_terminal (int pid);

extern void vorn_rl_deprep_term_function ();
