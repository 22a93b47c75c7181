// Macro scopes: the place of the program whose macros are in force, for a
// source position, for the current debugging position, and for the macros
// the user defines.
#pragma once

#include <memory>

#include "vorn/macrotab.h"

struct symtab_and_line;

/* The table of the macros the user defines with "macro define".  */
extern struct macro_table *macro_user_macros;

/* The scope of SAL, or null when its unit has no macro information.  */
extern std::unique_ptr<macro_scope> sal_macro_scope (symtab_and_line sal);

/* The scope of the current debugging position, or the user scope when
   that has none; never null.  */
extern std::unique_ptr<macro_scope> default_macro_scope ();

/* The user table's main file before its first line.  */
extern std::unique_ptr<macro_scope> user_macro_scope ();

/* The definition of NAME in force in SCOPE: the user's first, then the
   program's; null when neither has one.  */
extern const macro_definition *standard_macro_lookup
  (const char *name, const macro_scope &scope);
