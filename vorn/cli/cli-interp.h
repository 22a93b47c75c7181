// The command-line interpreter ("console") and the base of console-style
// interpreters: output redirection for logging, the first prompt, and the
// printing of stops and selection changes on every console.
#pragma once

#include "vorn/interps.h"
#include "vornsupport/observable.h"

struct thread_info;
class cli_ui_out;

class cli_interp_base : public interp
{
public:
  explicit cli_interp_base (const char *name);
  ~cli_interp_base () override;

  void set_logging (ui_file_up logfile, bool logging_redirect,
		    bool debug_redirect) override;
  void pre_command_loop () override;
  bool supports_command_editing () override;

private:
  struct saved_output_files
  {
    ui_file *out;
    ui_file *err;
    ui_file *log;
    ui_file *targ;
    ui_file *targerr;
    ui_file_up stdout_holder;
    ui_file_up stderr_holder;
    ui_file_up stdlog_holder;
    ui_file_up logfile_holder;
  };

  /* The streams current before logging started; null when not logging.  */
  std::unique_ptr<saved_output_files> m_saved_output;
};

class cli_interp final : public cli_interp_base
{
public:
  explicit cli_interp (const char *name);
  ~cli_interp () override;

  void init (bool top_level) override;
  void resume () override;
  void suspend () override;
  vorn_exception exec (const char *command_str) override;
  ui_out *interp_ui_out () override;

private:
  cli_ui_out *m_cli_uiout;
};

/* Whether a normal stop of THREAD is printed by CONSOLE_INTERP.  */
extern bool should_print_stop_to_console (struct interp *console_interp,
					  struct thread_info *tp);

/* The token the console's stop and signal printers observe under, for
   observers that print after them.  */
extern const vorn::observers::token &cli_interp_base_observer_token ();
