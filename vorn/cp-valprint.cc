// Printing C++ values: pointers to data members by the offset they hold
// until members are printed by name.

#include "vorn/defs.h"
#include "vorn/cp-valprint.h"

#include "vorn/findvar.h"
#include "vorn/utils.h"
#include "vorn/vorntypes.h"

void
cp_print_class_member (const vorn_byte *valaddr, struct type *type,
		       struct ui_file *stream, const char *prefix)
{
  enum bfd_endian byte_order = type_byte_order (type);
  LONGEST val = extract_signed_integer (valaddr, type->length (), byte_order);

  /* -1 is the null member pointer, since 0 is the offset of the first
     member.  */
  if (val == -1)
    {
      vorn_printf (stream, "NULL");
      return;
    }
  vorn_printf (stream, "%ld", (long) val);
}
