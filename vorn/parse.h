// Expressions as seen by the command frame.  Until the expression
// evaluator exists, expressions are C expressions over integer, character
// and string literals and convenience variables, with assignment to
// convenience variables and calls of convenience functions.
#pragma once

#include "vorn/defs.h"
#include "vorn/value.h"

/* Parse the whole of EXP in the current language and evaluate it.  */
extern value *parse_and_eval (const char *exp);
extern LONGEST parse_and_eval_long (const char *exp);
extern CORE_ADDR parse_and_eval_address (const char *exp);

/* Parse up to a top-level comma or the end and evaluate; *EXPP moves to
   where parsing stopped.  */
extern value *parse_to_comma_and_eval (const char **expp);

/* The first C in S at nesting depth 0, outside quotes; null if none.  */
extern const char *find_toplevel_char (const char *s, char c);
