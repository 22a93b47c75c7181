// Scalars in a format letter and addresses with their symbols.  No symbol
// tables exist yet, so addresses print without a symbolic form.

#include "vorn/defs.h"
#include "vorn/printcmd.h"

#include "vorn/cli/cli-style.h"
#include "vorn/language.h"
#include "vorn/target-float.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vorn-demangle.h"
#include "vorn/vorntypes.h"

void
print_scalar_formatted (const vorn_byte *valaddr, struct type *type,
			const struct value_print_options *options,
			int size, struct ui_file *stream)
{
  unsigned int len = type->length ();
  enum bfd_endian byte_order = type_byte_order (type);

  vorn_assert (options->format != 's');

  switch (options->format)
    {
    case 'x':
      print_hex_chars (stream, valaddr, len, byte_order, false);
      return;
    case 'z':
      print_hex_chars (stream, valaddr, len, byte_order, true);
      return;
    case 'o':
      print_octal_chars (stream, valaddr, len, byte_order);
      return;
    case 't':
      print_binary_chars (stream, valaddr, len, byte_order, size > 0,
			  options);
      return;
    case 'd':
      print_decimal_chars (stream, valaddr, len, true, byte_order);
      return;
    case 'u':
      print_decimal_chars (stream, valaddr, len, false, byte_order);
      return;
    case 'c':
      {
	LONGEST c = unpack_long (type, valaddr);
	print_longest (stream, type->is_unsigned () ? 'u' : 'd', 0, c);
	vorn_puts (" ", stream);
	current_language->printchar (c, type, stream);
	return;
      }
    case 'a':
      print_address_demangle (options, type->arch (),
			      unpack_long (type, valaddr), stream, demangle);
      return;
    default:
      break;
    }

  /* Naturally: floats as floats, anything else as a decimal integer by
     its signedness.  */
  if (is_floating_type (type))
    print_floating (valaddr, type, stream);
  else
    print_decimal_chars (stream, valaddr, len, !type->is_unsigned (),
			 byte_order);
}

int
print_address_demangle (const struct value_print_options *opts,
			struct vornarch *vornarch, CORE_ADDR addr,
			struct ui_file *stream, int do_demangle)
{
  if (opts->addressprint)
    {
      fputs_styled (paspace_and_addr (vornarch, addr).c_str (),
		    address_style.style (),
		    stream);
      return 1;
    }
  return 0;
}
