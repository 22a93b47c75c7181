// Ada values in Ada notation.  Until the Ada printer is written they
// print as C values.

#include "vorn/defs.h"

#include "vorn/ada-lang.h"
#include "vorn/c-lang.h"

void
ada_value_print (struct value *val0, ui_file *stream,
		 const value_print_options *options)
{
  c_value_print (val0, stream, options);
}

void
ada_value_print_inner (struct value *val, ui_file *stream, int recurse,
		       const value_print_options *options)
{
  c_value_print_inner (val, stream, recurse, options);
}

void
ada_emit_char (int c, struct type *type, ui_file *stream, int quoter,
	       int type_len)
{
  c_emit_char (c, type, stream, quoter);
}

void
ada_printchar (int c, struct type *type, ui_file *stream)
{
  c_printchar (c, type, stream);
}

void
ada_printstr (ui_file *stream, struct type *type, const vorn_byte *string,
	      unsigned int length, const char *encoding, int force_ellipses,
	      const value_print_options *options)
{
  c_printstr (stream, type, string, length, encoding, force_ellipses,
	      options);
}
