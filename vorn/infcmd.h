// The execution commands and what they share, the settings of the
// process the next "run" starts, and the register listings.
#pragma once

#include <string>

#include "vorn/defs.h"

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
struct return_value_info;
class ui_out;

/* Set up a new inferior after its first stop (its thread list and
   libraries).  */
extern void setup_inferior (int from_tty);

/* Print the value a finished "finish" returned.  */
extern void print_return_value (ui_out *uiout, struct return_value_info *rv);
