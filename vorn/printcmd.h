// Printing scalars in a format letter and addresses with their symbols,
// for the print-family commands and the value printers.
#pragma once

#include "vorn/defs.h"

struct type;
struct value_print_options;
struct vornarch;
class ui_file;

/* Print the target bytes VALADDR of the scalar TYPE in the format letter
   of OPTIONS with the size letter SIZE (0 for natural).  */
extern void print_scalar_formatted (const vorn_byte *valaddr,
				    struct type *type,
				    const struct value_print_options *options,
				    int size, struct ui_file *stream);

/* Print ADDR, then its symbolic form when it lies in a known symbol;
   without "print address" only the symbolic form.  Returns whether
   anything was printed.  */
extern int print_address_demangle (const struct value_print_options *opts,
				   struct vornarch *vornarch, CORE_ADDR addr,
				   struct ui_file *stream, int do_demangle);
