// Ada types as Ada declarations.  Until the Ada printer is written they
// print as C declarations.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/c-lang.h"

void
ada_print_type (struct type *type0, const char *varstring, ui_file *stream,
		int show, int level, const type_print_options *flags)
{
  c_print_type (type0, varstring, stream, show, level, language_ada, flags);
}

void
ada_print_typedef (struct type *type, struct symbol *new_symbol,
		   ui_file *stream)
{
  c_print_typedef (type, new_symbol, stream);
}
