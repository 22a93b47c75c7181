// Program entry and start-up: the command-line options, the init files,
// the module initialisers and the command loop.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"

/* What main hands to vorn_main.  */
struct captured_main_args
{
  int argc;
  char **argv;
  /* The default interpreter; main passes "console".  */
  const char *interpreter_p;
};

extern int vorn_main (struct captured_main_args *args);

/* Start-up state.  */
extern int batch_flag;
extern int batch_silent;
extern int return_child_result;
extern int return_child_result_value;
extern std::string interpreter_p;
extern std::string vorn_sysroot;
extern std::string vorn_datadir;
extern std::string python_libdir;

extern const char *get_vorn_program_name ();

extern void set_vorn_data_directory (const char *new_datadir);
extern std::string relocate_vorn_directory (const char *initial,
					    bool relocatable);

extern void get_init_files (std::vector<std::string> *system_files,
			    std::string *home_file,
			    std::string *local_file);
extern void get_earlyinit_files (std::string *home_file);

/* Run every module's initialiser once (generated).  */
extern void initialize_all_files ();

/* Run one start-up step; 1 when it succeeded, 0 when it raised an error
   or a quit (which is printed).  */
extern int catch_command_errors (void (*command) (const char *, int),
				 const char *arg, int from_tty,
				 bool do_bp_actions = false);
