// Printing C++ values: class fields and pointers to members.
#pragma once

#include "vorn/defs.h"

struct type;
class ui_file;

/* Print the pointer-to-data-member VALADDR of TYPE as the member it
   designates, after PREFIX.  */
extern void cp_print_class_member (const vorn_byte *valaddr,
				   struct type *type, struct ui_file *stream,
				   const char *prefix);
