// Interpreters: the registry of factories by name, each console's
// top-level, current and command interpreter, switching between them and
// the "interpreter-exec" command.

#include "vorn/defs.h"
#include "vorn/interps.h"

#include <vector>

#include "vorn/cli/cli-cmds.h"
#include "vorn/buildargv.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/main.h"
#include "vorn/top.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_unique_ptr.h"

#include <libiberty.h>

/* The interpreters of one console.  */
struct ui_interp_info
{
  /* Most recently created first.  */
  struct interp *interp_list;

  struct interp *current_interpreter;
  struct interp *top_level_interpreter;

  /* The interpreter running the current "interpreter-exec", or null.  */
  struct interp *command_interpreter;
};

/* The interpreter record of UI, created zero-filled on first use.  */
static struct ui_interp_info *
get_interp_info (struct ui *ui)
{
  if (ui->interp_info == NULL)
    ui->interp_info = XCNEW (struct ui_interp_info);
  return ui->interp_info;
}

static struct ui_interp_info *
get_current_interp_info ()
{
  return get_interp_info (current_ui);
}

/* Set when "mi1" was initialised, to warn once that it is deprecated.  */
static bool interpreter_is_mi1 = false;

interp::interp (const char *name)
  : m_name (xstrdup (name))
{
}

interp::~interp ()
{
  xfree (m_name);
}

struct interp_factory
{
  interp_factory (const char *name_, interp_factory_func func_)
    : name (name_), func (func_)
  {
  }

  const char *name;
  interp_factory_func func;
};

/* In registration order.  */
static std::vector<interp_factory> interpreter_factories;

void
interp_factory_register (const char *name, interp_factory_func func)
{
  /* Assume that internal interpreters are only registered once.  */
  for (const interp_factory &f : interpreter_factories)
    if (strcmp (f.name, name) == 0)
      internal_error (_("interpreter factory already registered: \"%s\"\n"),
		      name);

  interpreter_factories.emplace_back (name, func);
}

/* Add interpreter INTERP to the front of UI's list.  */
static void
interp_add (struct ui *ui, struct interp *interp)
{
  struct ui_interp_info *ui_interp = get_interp_info (ui);

  vorn_assert (interp->next == NULL);

  interp->next = ui_interp->interp_list;
  ui_interp->interp_list = interp;
}

/* Make INTERP the current interpreter of the current console; TOP_LEVEL
   also makes it the top-level interpreter.  */
static void
interp_set (struct interp *interp, bool top_level)
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();
  struct interp *old_interp = ui_interp->current_interpreter;

  /* If we already have an interpreter, then trying to set top level
     interpreter is kinda pointless.  */
  vorn_assert (!top_level || !ui_interp->current_interpreter);
  vorn_assert (!top_level || !ui_interp->top_level_interpreter);

  if (old_interp != NULL)
    {
      current_uiout->flush ();
      old_interp->suspend ();
    }

  ui_interp->current_interpreter = interp;
  if (top_level)
    ui_interp->top_level_interpreter = interp;

  if (interpreter_p != interp->name ())
    interpreter_p = interp->name ();

  bool warn_about_mi1 = false;

  /* Run the init proc.  */
  if (!interp->inited)
    {
      interp->init (top_level);
      interp->inited = true;

      if (streq (interp->name (), "mi1"))
	{
	  interpreter_is_mi1 = true;
	  warn_about_mi1 = true;
	}
    }

  /* Do this only after the interpreter is initialized.  */
  current_uiout = interp->interp_ui_out ();

  /* Clear out any installed interpreter hooks/event handlers.  */
  clear_interpreter_hooks ();

  interp->resume ();

  if (warn_about_mi1)
    warning (_("MI version 1 is deprecated in VORN 13 "
	       "and will be removed in VORN 14.  Please upgrade "
	       "to a newer version of MI."));
}

/* The interpreter of UI named NAME, if it exists already.  */
static struct interp *
interp_lookup_existing (struct ui *ui, const char *name)
{
  struct ui_interp_info *ui_interp = get_interp_info (ui);
  struct interp *interp;

  for (interp = ui_interp->interp_list;
       interp != NULL;
       interp = interp->next)
    {
      if (strcmp (interp->name (), name) == 0)
	return interp;
    }

  return NULL;
}

struct interp *
interp_lookup (struct ui *ui, const char *name)
{
  if (name == NULL || strlen (name) == 0)
    return NULL;

  /* Only create each interpreter once per top level.  */
  struct interp *interp = interp_lookup_existing (ui, name);
  if (interp != NULL)
    return interp;

  for (const interp_factory &factory : interpreter_factories)
    if (strcmp (factory.name, name) == 0)
      {
	interp = factory.func (name);
	vorn_assert (interp_lookup_existing (ui, interp->name ()) == NULL);
	interp_add (ui, interp);
	return interp;
      }

  return NULL;
}

void
set_top_level_interpreter (const char *name)
{
  /* Find it.  */
  struct interp *interp = interp_lookup (current_ui, name);

  if (interp == NULL)
    error (_("Interpreter `%s' unrecognized"), name);
  /* Install it.  */
  interp_set (interp, true);
}

void
current_interp_set_logging (ui_file_up logfile, bool logging_redirect,
			    bool debug_redirect)
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();
  struct interp *interp = ui_interp->current_interpreter;

  interp->set_logging (std::move (logfile), logging_redirect, debug_redirect);
}

struct interp *
scoped_restore_interp::set_interp (const char *name)
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();
  struct interp *interp = interp_lookup (current_ui, name);
  struct interp *old_interp = ui_interp->current_interpreter;

  if (interp != NULL)
    ui_interp->current_interpreter = interp;
  return old_interp;
}

bool
current_interp_named_p (const char *interp_name)
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();
  struct interp *interp = ui_interp->current_interpreter;

  if (interp != NULL)
    return (strcmp (interp->name (), interp_name) == 0);

  return false;
}

struct interp *
command_interp ()
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();

  if (ui_interp->command_interpreter != NULL)
    return ui_interp->command_interpreter;
  else
    return ui_interp->current_interpreter;
}

void
interp_pre_command_loop (struct interp *interp)
{
  vorn_assert (interp != NULL);

  interp->pre_command_loop ();
}

bool
interp_supports_command_editing (struct interp *interp)
{
  return interp->supports_command_editing ();
}

vorn_exception
interp_exec (struct interp *interp, const char *command_str)
{
  struct ui_interp_info *ui_interp = get_current_interp_info ();

  /* See `command_interp' for why we do this.  */
  scoped_restore save_command_interp
    = make_scoped_restore (&ui_interp->command_interpreter, interp);

  return interp->exec (command_str);
}

void (*deprecated_print_frame_info_listing_hook) (void *, int, int, int);
void (*deprecated_readline_begin_hook) (const char *, ...);
char *(*deprecated_readline_hook) (const char *);
void (*deprecated_readline_end_hook) ();
void (*deprecated_context_hook) (int);
void (*deprecated_call_command_hook) (struct cmd_list_element *c,
				      const char *cmd, int from_tty);

void
clear_interpreter_hooks ()
{
  deprecated_print_frame_info_listing_hook = 0;
  /*print_frame_more_info_hook = 0; */
  deprecated_query_hook = 0;
  deprecated_warning_hook = 0;
  deprecated_readline_begin_hook = 0;
  deprecated_readline_hook = 0;
  deprecated_readline_end_hook = 0;
  deprecated_context_hook = 0;
  deprecated_call_command_hook = 0;
  deprecated_error_begin_hook = 0;
}

/* "interpreter-exec INTERPRETER COMMAND...".  */

static void
interpreter_exec_cmd (const char *args, int from_tty)
{
  struct interp *interp_to_use;
  unsigned int nrules;
  unsigned int i;

  /* Interpreters may clobber stdout/stderr (e.g. in mi_interp::resume at
     the time of writing), preserve their state here.  */
  scoped_restore save_stdout = make_scoped_restore (&vorn_stdout);
  scoped_restore save_stderr = make_scoped_restore (&vorn_stderr);
  scoped_restore save_stdlog = make_scoped_restore (&vorn_stdlog);
  scoped_restore save_stdtarg = make_scoped_restore (&vorn_stdtarg);
  scoped_restore save_stdtargerr = make_scoped_restore (&vorn_stdtargerr);

  if (args == NULL)
    error_no_arg (_("interpreter-exec command"));

  vorn_argv prules (args);
  nrules = prules.count ();

  if (nrules < 2)
    error (_("Usage: interpreter-exec INTERPRETER COMMAND..."));

  ui_interp_info *ui_interp = get_current_interp_info ();
  struct interp *old_interp = ui_interp->current_interpreter;

  interp_to_use = interp_lookup (current_ui, prules[0]);
  if (interp_to_use == NULL)
    error (_("Could not find interpreter \"%s\"."), prules[0]);

  interp_set (interp_to_use, false);

  for (i = 1; i < nrules; i++)
    {
      vorn_exception e = interp_exec (interp_to_use, prules[i]);

      if (e.reason < 0)
	{
	  interp_set (old_interp, 0);
	  error (_("error in command: \"%s\"."), prules[i]);
	}
    }

  interp_set (old_interp, 0);
}

void
interpreter_completer (struct cmd_list_element *ignore,
		       completion_tracker &tracker,
		       const char *text, const char *word)
{
  int textlen = strlen (text);

  for (const interp_factory &interp : interpreter_factories)
    {
      if (strncmp (interp.name, text, textlen) == 0)
	{
	  tracker.add_completion
	    (make_completion_match_str (interp.name, text, word));
	}
    }
}

struct interp *
top_level_interpreter ()
{
  if (current_ui == nullptr)
    return nullptr;
  struct ui_interp_info *ui_interp = get_current_interp_info ();

  return ui_interp->top_level_interpreter;
}

struct interp *
current_interpreter ()
{
  struct ui_interp_info *ui_interp = get_interp_info (current_ui);

  return ui_interp->current_interpreter;
}

void _initialize_interpreter ();
void
_initialize_interpreter ()
{
  struct cmd_list_element *c;

  c = add_cmd ("interpreter-exec", class_support,
	       interpreter_exec_cmd, _("\
Execute a command in an interpreter.\n\
Usage: interpreter-exec INTERPRETER COMMAND...\n\
The first argument is the name of the interpreter to use.\n\
The following arguments are the commands to execute.\n\
A command can have arguments, separated by spaces.\n\
These spaces must be escaped using \\ or the command\n\
and its arguments must be enclosed in double quotes."), &cmdlist);
  set_cmd_completer (c, interpreter_completer);
}
