// Finding the macro scope of a source position and of the current
// debugging position, and the table of user-defined macros.

#include "vorn/defs.h"
#include "vorn/macroscope.h"

#include "vorn/complaints.h"
#include "vorn/source.h"
#include "vorn/symtab.h"

struct macro_table *macro_user_macros;

std::unique_ptr<macro_scope>
sal_macro_scope (symtab_and_line sal)
{
  if (sal.symtab == nullptr)
    return nullptr;

  struct compunit_symtab *cust = sal.symtab->compunit ();
  if (cust == nullptr || cust->macro_table () == nullptr)
    return nullptr;

  struct macro_table *table = cust->macro_table ();
  auto scope = std::make_unique<macro_scope> ();
  scope->file = macro_lookup_inclusion (macro_main (table),
					sal.symtab->filename_for_id);
  if (scope->file != nullptr)
    scope->line = sal.line;
  else
    {
      /* The unit's macros are known but not this file's place among them;
	 use what is in force before the main file.  */
      scope->file = macro_main (table);
      scope->line = -1;
      complaint (_("symtab found for `%s', but that file\n"
		   "is not covered in the compilation unit's macro "
		   "information"),
		 symtab_to_filename_for_display (sal.symtab));
    }
  return scope;
}

std::unique_ptr<macro_scope>
user_macro_scope ()
{
  /* Before start-up has made the table there are no user macros.  */
  if (macro_user_macros == nullptr)
    return nullptr;
  auto scope = std::make_unique<macro_scope> ();
  scope->file = macro_main (macro_user_macros);
  scope->line = -1;
  return scope;
}

std::unique_ptr<macro_scope>
default_macro_scope ()
{
  /* Frames carry no source position of their own yet, so the position is
     that of the source listing.  */
  symtab_and_line sal = get_current_source_symtab_and_line ();

  std::unique_ptr<macro_scope> scope = sal_macro_scope (sal);
  if (scope == nullptr)
    scope = user_macro_scope ();
  return scope;
}

const macro_definition *
standard_macro_lookup (const char *name, const macro_scope &scope)
{
  /* User definitions hide the program's.  */
  const macro_definition *result
    = (macro_user_macros == nullptr ? nullptr
       : macro_lookup_definition (macro_main (macro_user_macros), -1, name));

  if (result == nullptr && scope.file != nullptr)
    result = macro_lookup_definition (scope.file, scope.line, name);
  return result;
}

void _initialize_macroscope ();
void
_initialize_macroscope ()
{
  macro_user_macros = new_macro_table (nullptr, nullptr, nullptr);
  macro_set_main (macro_user_macros, "<user-defined>");
  macro_allow_redefinitions (macro_user_macros);
}
