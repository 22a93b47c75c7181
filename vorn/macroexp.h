// Preprocessor macro expansion of text typed by the user, with the macros
// in force at a macro scope.
#pragma once

#include "vorn/macrotab.h"

/* SOURCE with every macro invocation fully expanded.  */
extern vorn::unique_xmalloc_ptr<char> macro_expand (const char *source,
						   const macro_scope &scope);

/* One-level expansion; not provided, always an error.  */
extern vorn::unique_xmalloc_ptr<char> macro_expand_once
  (const char *source, const macro_scope &scope);

/* When the first token at *LEXPTR is a macro invocation in force in SCOPE,
   its full expansion, with *LEXPTR moved past the invocation; otherwise
   null, with *LEXPTR unchanged.  */
extern vorn::unique_xmalloc_ptr<char> macro_expand_next
  (const char **lexptr, const macro_scope &scope);

/* STR as a C string literal, as the "#" operator makes it.  */
extern vorn::unique_xmalloc_ptr<char> macro_stringify (const char *str);

/* Character classes of the preprocessor.  */
extern bool macro_is_whitespace (int c);
extern bool macro_is_digit (int c);
extern bool macro_is_identifier_nondigit (int c);
