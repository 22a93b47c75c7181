// The machine-interface interpreters "mi" and "mi1" to "mi4": their record
// streams, the prompt, logging, and the records of the program's events.
#pragma once

#include "vorn/interps.h"

class mi_console_file;
class mi_ui_out;
class cli_ui_out;
struct so_list;

class mi_interp final : public interp
{
public:
  explicit mi_interp (const char *name);
  ~mi_interp () override;

  void init (bool top_level) override;
  void resume () override;
  void suspend () override;
  vorn_exception exec (const char *command_str) override;
  ui_out *interp_ui_out () override;
  void set_logging (ui_file_up logfile, bool logging_redirect,
		    bool debug_redirect) override;
  void pre_command_loop () override;

  /* The console ("~"), error ("&"), log (the error stream itself), target
     ("@") and notification ("=") streams.  */
  mi_console_file *out = nullptr;
  mi_console_file *err = nullptr;
  mi_console_file *log = nullptr;
  mi_console_file *targ = nullptr;
  mi_console_file *event_channel = nullptr;

  /* Where every record goes.  */
  ui_file *raw_stdout = nullptr;
  /* The raw stream while logging is on.  */
  ui_file *saved_raw_stdout = nullptr;
  ui_file_up logfile_holder;
  ui_file_up stdout_holder;

  mi_ui_out *mi_uiout = nullptr;
  cli_ui_out *cli_uiout = nullptr;
};

/* The MI interpreter of the current console: its top-level one, else the
   one running the current command; null when neither is MI.  */
extern mi_interp *find_mi_interp ();

/* INTERP as an MI interpreter, or null.  */
extern mi_interp *as_mi_interp (struct interp *interp);

/* Whether the current interpreter is one of the MI versions.  */
extern bool current_interp_is_mi ();

/* Write the library fields of SOLIB (id, names, ranges) to UIOUT.  */
extern void mi_output_solib_attribs (ui_out *uiout, const so_list &solib);

/* Write the prompt on MI's raw output.  */
extern void display_mi_prompt (mi_interp *mi);
