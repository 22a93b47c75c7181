// Commands on the inferior's state: the architecture vector's default
// printing of registers and floating-point state.
#pragma once

#include "vorn/defs.h"

class frame_info_ptr;
struct ui_file;
struct vornarch;

extern void default_print_registers_info (struct vornarch *vornarch,
					  struct ui_file *file,
					  frame_info_ptr frame,
					  int regnum, int print_all);
extern void default_print_float_info (struct vornarch *vornarch,
				      struct ui_file *file,
				      frame_info_ptr frame, const char *args);

/* Finish setting up the current inferior after its process appeared (a
   start, an attach or a core file): its libraries and breakpoints, then
   the inferior_created observers.  */
extern void post_create_inferior (int from_tty);

struct return_value_info;
class ui_out;

/* Set up a new inferior after its first stop (its thread list and
   libraries).  */
extern void setup_inferior (int from_tty);

/* Print the value a finished "finish" returned.  */
extern void print_return_value (ui_out *uiout, struct return_value_info *rv);
