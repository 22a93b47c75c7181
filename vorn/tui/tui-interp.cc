// The "tui" interpreter: the console's, with the full-screen display
// switched on and off as it resumes and suspends; it stands in for the
// console by default, so every line-mode run goes through it.

#include "vorn/defs.h"

#include "vorn/cli/cli-interp.h"
#include "vorn/cli/cli-out.h"
#include "vorn/event-top.h"
#include "vorn/main.h"
#include "vorn/top.h"
#include "vorn/tui/tui.h"
#include "vorn/tui/tui-io.h"
#include "vorn/tui/tui-win.h"
#include "vorn/ui-out.h"
#include "vornsupport/errors.h"
#include "vornsupport/scoped_restore.h"

class tui_interp final : public cli_interp_base
{
public:
  explicit tui_interp (const char *name)
    : cli_interp_base (name)
  {
  }

  void init (bool top_level) override;
  void resume () override;
  void suspend () override;
  vorn_exception exec (const char *command_str) override;
  ui_out *interp_ui_out () override;
};

/* Gives the terminal back when the process exits.  */

static void
tui_exit_at_process_exit ()
{
  tui_exit ();
}

void
tui_interp::init (bool top_level)
{
  /* The terminal is given back however the debugger ends.  */
  atexit (tui_exit_at_process_exit);

  tui_initialize_io ();
  if (vorn_stdout->isatty ())
    {
      tui_ensure_readline_initialized ();
      tui_initialize_win ();
    }
}

/* The handler of accepted lines: the cursor first moves past the line in
   the command window.  */

static void
tui_command_line_handler (char *rl)
{
  if (tui_active)
    tui_inject_newline_into_command_window ();

  command_line_handler (rl);
}

void
tui_interp::resume ()
{
  struct ui *ui = current_ui;
  struct ui_file *stream;

  /* Follow the standard output only if the console's output did.  */
  stream = tui_old_uiout->set_stream (vorn_stdout);
  if (stream != vorn_stdout)
    {
      tui_old_uiout->set_stream (stream);
      stream = nullptr;
    }

  vorn_setup_readline (1);

  ui->input_handler = tui_command_line_handler;

  if (stream != nullptr)
    tui_old_uiout->set_stream (vorn_stdout);

  if (tui_start_enabled)
    tui_enable ();
}

void
tui_interp::suspend ()
{
  vorn_disable_readline ();
  tui_start_enabled = tui_active;
  tui_disable ();
}

ui_out *
tui_interp::interp_ui_out ()
{
  if (tui_active)
    return tui_out;
  else
    return tui_old_uiout;
}

vorn_exception
tui_interp::exec (const char *command_str)
{
  /* Run like the console does, through this interpreter's output.  */
  vorn_exception result;
  scoped_restore save_uiout
    = make_scoped_restore (&current_uiout, interp_ui_out ());
  try
    {
      execute_command (command_str, 1);
    }
  catch (vorn_exception &exception)
    {
      exception_print (vorn_stderr, exception);
      result = std::move (exception);
    }
  return result;
}

static struct interp *
tui_interp_factory (const char *name)
{
  return new tui_interp (name);
}

void _initialize_tui_interp ();
void
_initialize_tui_interp ()
{
  interp_factory_register (INTERP_TUI, tui_interp_factory);

  if (interpreter_p == INTERP_TUI)
    tui_start_enabled = true;

  /* The console stands in line mode through the full-screen
     interpreter, so that the display can be switched on at any time.  */
  if (interpreter_p == INTERP_CONSOLE)
    interpreter_p = INTERP_TUI;
}
