// Line specifications: text such as "FILE:LINE" or "FUNCTION" resolved to
// the source positions it names.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/symtab.h"

/* Flags of decode_line_with_current_source: a function name resolves to
   the first lines of the function's body.  */
enum decode_line_flags
{
  DECODE_LINE_FUNFIRSTLINE = 1,
};

/* The positions STRING names, relative to the current source position;
   a malformed specification is an error.  */
extern std::vector<symtab_and_line> decode_line_with_current_source
  (const char *string, int flags);

/* The same relative to the last displayed position.  */
extern std::vector<symtab_and_line> decode_line_with_last_displayed
  (const char *string, int flags);
