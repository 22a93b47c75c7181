// The execution commands and what they share, the settings of the
// process the next "run" starts, and the register listings.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/language.h"

class frame_info_ptr;
struct ui_file;
struct value;
struct vornarch;

/* The register listings: the architecture's defaults, and one line
   "NAME   VALUE   NATURAL" of a register.  */
extern void default_print_registers_info (struct vornarch *vornarch,
					  struct ui_file *file,
					  frame_info_ptr frame,
					  int regnum, int print_all);
extern void default_print_float_info (struct vornarch *vornarch,
				      struct ui_file *file,
				      frame_info_ptr frame, const char *args);
extern void default_print_one_register_info (struct ui_file *file,
					     const char *name,
					     struct value *val);

/* "info registers" (FPREGS 0) and "info all-registers" (1).  */
extern void registers_info (const char *addr_exp, int fpregs);

/* The working directory the next process starts in; empty when unset.  */
extern const std::string &get_inferior_cwd ();

/* What "set environment ARG" sets: NAME to VALUE, or to the empty string
   when NULL_VALUE.  */
struct environment_assignment
{
  std::string name;
  std::string value;
  bool null_value;
};
extern environment_assignment parse_environment_assignment (const char *arg);

/* ARGS without a trailing "&" (and the blanks before it), or null when
   nothing is left; *BG_CHAR_P says whether there was one.  */
extern vorn::unique_xmalloc_ptr<char> strip_bg_char (const char *args,
						     int *bg_char_p);

/* Errors unless the command may run on the selected thread.  */
extern void ensure_not_tfind_mode ();
extern void ensure_valid_thread ();
extern void ensure_not_running ();

/* Finish setting up the current inferior after its process appeared (a
   start, an attach or a core file): its libraries and breakpoints, then
   the inferior_created observers.  */
extern void post_create_inferior (int from_tty);

extern void detach_command (const char *args, int from_tty);
extern void attach_command (const char *args, int from_tty);

/* In the background (BACKGROUND non-zero), errors unless TARGET works
   asynchronously; in the foreground, the user interfaces stop reading
   input until the command is done.  */
extern void prepare_execution_command (struct target_ops *target,
				       int background);

/* The location "start" gives "tbreak": MAIN in inferior INFNUM, with the
   equality operator of LANG.  */
extern std::string start_breakpoint_spec (const char *main,
					  enum language lang, int infnum);

/* Finish an attach whose set-up is pending: the program's symbols, the
   target's own set-up and post_create_inferior.  */
extern void setup_inferior (int from_tty);

/* A process the target found already there, with THR one of its
   threads: it is stopped and set up like an attached one, then resumed
   again when LEAVE_RUNNING.  */
extern void notice_new_inferior (struct thread_info *thr, bool leave_running,
				 int from_tty);

/* The value a finished "finish" returned, and its type.  */
struct return_value_info
{
  /* Null when it could not be read.  */
  struct value *value = nullptr;
  struct type *type = nullptr;
  int value_history_index = 0;
};

/* Print the value a finished "finish" returned.  */
extern void print_return_value (struct ui_out *uiout,
				struct return_value_info *rv);

/* Resume the current thread, or in non-stop mode with ALL_THREADS every
   stopped thread.  */
extern void continue_1 (int all_threads);

/* Interrupt the program as Ctrl-C would; in non-stop mode the selected
   thread, or every thread with ALL_THREADS.  */
extern void interrupt_target_1 (bool all_threads);

/* The value FUNCTION (the value of FUNC_SYMBOL) just returned, read from
   the current registers; null when it cannot be known.  */
extern struct value *get_return_value (struct symbol *func_symbol,
				       struct value *function);
