// Resolving line specifications to source positions.  No symbol tables
// are read yet, so no specification names a position.

#include "vorn/defs.h"
#include "vorn/linespec.h"

std::vector<symtab_and_line>
decode_line_with_current_source (const char *string, int flags)
{
  if (string == nullptr)
    error (_("Empty line specification."));
  error (_("No symbol table is loaded.  Use the \"file\" command."));
}

std::vector<symtab_and_line>
decode_line_with_last_displayed (const char *string, int flags)
{
  /* The last displayed position is the current source position until
     the listing keeps one of its own.  */
  return decode_line_with_current_source (string, flags);
}
