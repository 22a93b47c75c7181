// The top level: the console record, command-line execution and the repeat
// state, synchronous line input, output capture, quitting, and the
// top-level settings, version banner and command history.
#pragma once

#include <functional>
#include <unistd.h>
#include <string>

#include "vorn/defs.h"
#include "vorn/command.h"
#include "vorn/ui-file.h"
#include "vorn/value.h"

struct interp;
struct ui_interp_info;
class ui_out;

/* Prompt states of a console.  */
enum prompt_state
{
  /* A synchronous command is running; no prompt is shown.  */
  PROMPT_BLOCKED,
  /* A prompt is to be shown the next time the loop is idle.  */
  PROMPT_NEEDED,
  /* The prompt is shown; input is awaited.  */
  PROMPTED,
};

/* One console: the main one on the process's standard streams, or one made
   by "new-ui".  */
struct ui
{
  ui (FILE *instream, FILE *outstream, FILE *errstream);
  ~ui ();

  DISABLE_COPY_AND_ASSIGN (ui);

  struct ui *next = nullptr;

  /* Console number, 1 for the first.  */
  int num;

  /* The part of a command line read so far when a line ends in a
     backslash.  */
  std::string line_buffer;

  /* Reads the input available on the descriptor.  */
  void (*call_readline) (void *) = nullptr;

  /* Consumes one complete line (owned; null at end of input).  */
  void (*input_handler) (char *) = nullptr;

  /* Line editing is active on this console.  */
  int command_editing = 0;

  ui_interp_info *interp_info = nullptr;

  /* Execution commands may run in the background.  */
  int async = 0;

  /* Nested secondary prompts in progress.  */
  int secondary_prompt_depth = 0;

  FILE *stdin_stream;
  /* The stream read now: stdin_stream, or a script.  */
  FILE *instream;
  FILE *outstream;
  FILE *errstream;

  int input_fd;

  enum prompt_state prompt_state = PROMPT_NEEDED;

  ui_file *m_vorn_stdout;
  ui_file *m_vorn_stdin;
  ui_file *m_vorn_stderr;
  ui_file *m_vorn_stdlog;

  ui_out *m_current_uiout = nullptr;

  /* Whether input counts as interactive: the "interactive-mode" setting,
     or whether the input was a terminal, and never in batch mode.  */
  bool input_interactive_p () const;

  void register_file_handler ();
  void unregister_file_handler ();

  /* Whether the descriptor's input is being waited for.  */
  bool file_handler_registered () const
  { return m_file_handler_registered; }

  /* Take the next line of input_fd, without its newline (and a carriage
     return before it), into LINE; false at the end of input.  A line
     that arrives in pieces is waited for; with INTERRUPTIBLE the wait
     ends for a Control-C.  */
  bool read_line (std::string *line, bool interruptible);

  /* Whether a whole line was read ahead.  */
  bool line_read_ahead () const;

  /* Whether input_fd is read through read_line: the input is read ahead,
     or was, and not all of it was taken.  Otherwise input_fd is read
     through stdin_stream, which has no buffer.  */
  bool reads_lines_p () const
  { return read_ahead || m_ahead_start < m_ahead.size (); }

  /* Input may be read past the line taken.  Only where the program being
     debugged cannot be reading the same input (the MI's channel): it
     would find the lines after a command gone.  */
  bool read_ahead = false;

  /* Runs the console's input handler for input read ahead, which no
     wait on the descriptor would report.  */
  struct async_event_handler *input_ahead_event = nullptr;

private:
  bool m_input_interactive_p;
  bool m_file_handler_registered = false;

  /* Input read but not taken yet: the bytes from m_ahead_start on.  */
  std::string m_ahead;
  size_t m_ahead_start = 0;
};

extern struct ui *main_ui;
extern struct ui *current_ui;
extern struct ui *ui_list;

/* Iterate over all consoles, in creation order.  */
struct ui_range
{
  struct iterator
  {
    struct ui *p;
    struct ui *operator* () const { return p; }
    iterator &operator++ ()
    {
      p = p->next;
      return *this;
    }
    bool operator!= (const iterator &other) const { return p != other.p; }
  };
  iterator begin () const { return { ui_list }; }
  iterator end () const { return { nullptr }; }
};

static inline ui_range
all_uis ()
{
  return {};
}

/* Restores current_ui at the end of the scope.  */
class scoped_restore_current_ui
{
public:
  scoped_restore_current_ui () : m_saved (current_ui) {}
  ~scoped_restore_current_ui () { current_ui = m_saved; }
  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_ui);

private:
  struct ui *m_saved;
};

/* Switch to UI for the life of the object.  */
class switch_thru_all_uis
{
public:
  switch_thru_all_uis () : m_iter (ui_list), m_save_ui (current_ui)
  {
    current_ui = ui_list;
  }
  ~switch_thru_all_uis () { current_ui = m_save_ui; }
  DISABLE_COPY_AND_ASSIGN (switch_thru_all_uis);

  bool has_next () const { return m_iter != nullptr; }
  void next ()
  {
    m_iter = m_iter->next;
    if (m_iter != nullptr)
      current_ui = m_iter;
  }

private:
  struct ui *m_iter;
  struct ui *m_save_ui;
};

#define SWITCH_THRU_ALL_UIS() \
  for (switch_thru_all_uis stau_state; stau_state.has_next (); \
       stau_state.next ())

/* Command execution.  */
extern void execute_command (const char *p, int from_tty);

/* Frees the values of a command when the scope ends; in non-stop mode it
   first invalidates the target's memory cache.  */
extern scoped_value_mark prepare_execute_command ();

extern void maybe_wait_sync_command_done (int was_sync);
extern void wait_sync_command_done ();
extern void check_frame_language_change ();

/* Repeat state.  */
extern void save_command_line (const char *cmd);
extern void dont_repeat ();
extern const char *repeat_previous ();
extern const char *get_saved_command_line ();
extern void set_repeat_arguments (const char *args);

/* While alive, dont_repeat does nothing.  */
class scoped_prevent_dont_repeat
{
public:
  scoped_prevent_dont_repeat ();
  ~scoped_prevent_dont_repeat ();
  DISABLE_COPY_AND_ASSIGN (scoped_prevent_dont_repeat);

private:
  int m_saved;
};

/* The line being run began with "server ".  */
extern bool server_command;

/* Synchronous line input.  */
extern const char *command_line_input (std::string &cmd_line_buffer,
				       const char *prompt,
				       const char *annotation_suffix);
extern void read_command_file (FILE *stream);

/* A secondary prompt read through the event loop; the result is owned by
   the caller (xfree), null at end of input.  */
extern char *vorn_readline_wrapper (const char *prompt);
extern bool vorn_in_secondary_prompt_p (struct ui *ui);

/* Output capture.  */
extern void execute_fn_to_ui_file (ui_file *file, std::function<void ()> fn);
extern void execute_fn_to_string (std::string &res, std::function<void ()> fn,
				  bool term_out);
extern void execute_command_to_ui_file (ui_file *file, const char *p,
					int from_tty);
extern void execute_command_to_string (std::string &res, const char *p,
				       int from_tty, bool term_out);
extern void execute_command_to_string (const char *p, int from_tty,
				       bool term_out);

/* Quitting.  */
extern int quit_confirm ();
extern void quit_force (int *exit_arg, int from_tty) ATTRIBUTE_NORETURN;

/* Flush the output of every console before the process exits; returns
   EXIT_CODE, or 1 in place of 0 when output of a console was lost.  */
extern int flush_console_output (int exit_code);
extern void quit_cover ();

/* Make quit_force end the process by SIG instead of exiting.  */
extern void quit_force_end_by_signal (int sig);

/* The script being sourced (empty when none) and its current line.  */
extern std::string source_file_name;
extern int source_line_number;

extern bool info_verbose;
extern bool confirm;

/* Top-level settings, banner and history.  */
extern void vorn_init ();
extern const std::string &get_prompt ();
extern void set_prompt (const char *s);
extern bool check_quiet_mode ();
extern void print_vorn_version (ui_file *stream, bool interactive);
extern void print_vorn_configuration (ui_file *stream);
extern void init_history ();
extern void vorn_add_history (const char *command);
extern void vorn_safe_append_history ();
extern void show_commands (const char *args, int from_tty);
extern void set_verbose (const char *args, int from_tty,
			 struct cmd_list_element *c);

extern bool history_expansion_p;
extern bool exec_done_display_p;
extern enum auto_boolean interactive_mode;

/* Whether command_line_input may use line editing.  */
extern bool command_editing_p;

/* Whether STREAM is open on a terminal.  */
static inline bool
ISATTY (FILE *stream)
{
  return stream != nullptr && isatty (fileno (stream));
}

/* Make STREAM unbuffered: consoles read input character by character.  */
static inline void
unbuffer_stream (FILE *stream)
{
  setbuf (stream, nullptr);
}
