// Printing C++ class values: base classes and members in braces, pointers
// to data members, and the tests for virtual-table pointer types.
#pragma once

#include "vorn/defs.h"

struct type;
struct value;
struct value_print_options;
class ui_file;

/* Print the class value VAL at nesting level RECURSE: "{", its bases, its
   members, "}".  DONT_PRINT_VB is null at the top of a class value (the
   start of the virtual-base memo otherwise); a non-zero
   DONT_PRINT_STATMEM means a static member is being printed.  */
extern void cp_print_value_fields (struct value *val, struct ui_file *stream,
				   int recurse,
				   const struct value_print_options *options,
				   struct type **dont_print_vb,
				   int dont_print_statmem);

/* Print the pointer to data member of TYPE at VALADDR as PREFIX, the
   class and the member, "NULL", or the offset when no member matches.  */
extern void cp_print_class_member (const vorn_byte *valaddr,
				   struct type *type, struct ui_file *stream,
				   const char *prefix);

/* Whether TYPE is named "__vtbl_ptr_type".  */
extern int cp_is_vtbl_ptr_type (struct type *type);

/* Whether TYPE points at virtual-table entries, or at an array of them.  */
extern int cp_is_vtbl_member (struct type *type);
