// Skip lists: the functions and files that stepping does not enter.
#pragma once

#include "vorn/symtab.h"

/* Whether a function named FUNCTION_NAME, whose position is FUNCTION_SAL
   (maybe without symtab), is skipped when stepping.  A null name is never
   skipped.  */
extern bool function_name_is_marked_for_skip
  (const char *function_name, const symtab_and_line &function_sal);
