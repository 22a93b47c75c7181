// Interpreters: the objects that read a console's commands and present
// results and events in one style, created by name per console.
#pragma once

#include <memory>

#include "vorn/defs.h"
#include "vorn/ui-file.h"

struct ui;
class ui_out;
struct cmd_list_element;
class completion_tracker;

typedef struct interp *(*interp_factory_func) (const char *name);

extern void interp_factory_register (const char *name,
				     interp_factory_func func);

extern vorn_exception interp_exec (struct interp *interp,
				   const char *command);

struct interp
{
public:
  explicit interp (const char *name);
  virtual ~interp () = 0;

  DISABLE_COPY_AND_ASSIGN (interp);

  virtual void init (bool top_level) {}

  virtual void resume () = 0;
  virtual void suspend () = 0;

  virtual vorn_exception exec (const char *command) = 0;

  /* The structured output of this interpreter.  */
  virtual ui_out *interp_ui_out () = 0;

  /* Start logging into LOGFILE, or stop when it is null.  */
  virtual void set_logging (ui_file_up logfile, bool logging_redirect,
			    bool debug_redirect) = 0;

  /* Called once before the console's command loop starts.  */
  virtual void pre_command_loop () {}

  virtual bool supports_command_editing () { return false; }

  const char *name () const { return m_name; }

private:
  char *m_name;

public:
  /* Next interpreter of the same console.  */
  interp *next = nullptr;

  /* init has run.  */
  bool inited = false;
};

/* Look up the interpreter named NAME of UI, creating it on first use.  */
extern struct interp *interp_lookup (struct ui *ui, const char *name);

/* Install the top-level interpreter of the current console.  */
extern void set_top_level_interpreter (const char *name);

/* The previous current interpreter is made current again when the scope
   ends, without the switching work of a real change.  */
class scoped_restore_interp
{
public:
  explicit scoped_restore_interp (const char *name)
    : m_interp (set_interp (name))
  {
  }

  ~scoped_restore_interp () { set_interp (m_interp->name ()); }

  DISABLE_COPY_AND_ASSIGN (scoped_restore_interp);

private:
  struct interp *set_interp (const char *name);

  struct interp *m_interp;
};

extern bool current_interp_named_p (const char *name);

extern void current_interp_set_logging (ui_file_up logfile,
					bool logging_redirect,
					bool debug_redirect);

extern struct interp *top_level_interpreter ();
extern struct interp *current_interpreter ();
extern struct interp *command_interp ();

extern void clear_interpreter_hooks ();

extern void interp_pre_command_loop (struct interp *interp);
extern bool interp_supports_command_editing (struct interp *interp);

extern void interpreter_completer (struct cmd_list_element *ignore,
				   completion_tracker &tracker,
				   const char *text, const char *word);

/* Hooks through which an interpreter takes over parts of the console.  */
extern void (*deprecated_print_frame_info_listing_hook) (void *, int, int,
							   int);
extern void (*deprecated_readline_begin_hook) (const char *, ...);
extern char *(*deprecated_readline_hook) (const char *);
extern void (*deprecated_readline_end_hook) ();
extern void (*deprecated_context_hook) (int);
extern void (*deprecated_call_command_hook) (struct cmd_list_element *c,
					     const char *cmd, int from_tty);

/* Names of the well-known interpreters.  */
#define INTERP_CONSOLE "console"
#define INTERP_MI1 "mi1"
#define INTERP_MI2 "mi2"
#define INTERP_MI3 "mi3"
#define INTERP_MI4 "mi4"
#define INTERP_MI "mi"
#define INTERP_TUI "tui"
