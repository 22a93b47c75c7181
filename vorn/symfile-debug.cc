// The questions an object file's symbol-reader indexes answer, combined
// over its indexes.  No reader installs an index yet, so an object file
// knows only its expanded symbol tables.

#include "vorn/defs.h"
#include "vorn/objfiles.h"

#include "vorn/minsyms.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"

bool
objfile::has_partial_symbols ()
{
  return false;
}

bool
objfile::has_unexpanded_symtabs ()
{
  return false;
}

bool
objfile::map_symtabs_matching_filename
  (const char *name, const char *real_path,
   vorn::function_view<bool (symtab *)> callback)
{
  return false;
}

struct compunit_symtab *
objfile::lookup_symbol (block_enum kind, const char *name, domain_enum domain)
{
  return nullptr;
}

void
objfile::expand_symtabs_with_fullname (const char *fullname)
{
}

bool
objfile::expand_symtabs_matching
  (vorn::function_view<bool (const char *, bool)> file_matcher,
   const lookup_name_info *lookup_name,
   vorn::function_view<bool (const char *)> symbol_matcher,
   vorn::function_view<bool (compunit_symtab *)> expansion_notify,
   unsigned int search_flags, domain_enum domain, enum search_domain kind)
{
  /* A symbol matcher needs a name to look for.  */
  vorn_assert (lookup_name != nullptr || symbol_matcher == nullptr);
  return true;
}

struct compunit_symtab *
objfile::find_pc_sect_compunit_symtab (bound_minimal_symbol msymbol,
				       CORE_ADDR pc,
				       struct obj_section *section,
				       int warn_if_readin)
{
  return nullptr;
}

void
objfile::map_symbol_filenames
  (vorn::function_view<void (const char *, const char *)> fun,
   bool need_fullname)
{
}

struct compunit_symtab *
objfile::find_compunit_symtab_by_address (CORE_ADDR address)
{
  return nullptr;
}

enum language
objfile::lookup_global_symbol_language (const char *name, domain_enum domain,
					bool *symbol_found_p)
{
  *symbol_found_p = false;
  return language_unknown;
}

bool
expand_symtabs_matching (expand_symtabs_file_matcher_ftype file_matcher,
			 const lookup_name_info &lookup_name,
			 expand_symtabs_symbol_matcher_ftype symbol_matcher,
			 expand_symtabs_exp_notify_ftype expansion_notify,
			 block_search_flags search_flags,
			 enum search_domain kind)
{
  for (objfile *objfile : current_program_space->objfiles ())
    if (!objfile->expand_symtabs_matching (file_matcher, &lookup_name,
					   symbol_matcher, expansion_notify,
					   search_flags, UNDEF_DOMAIN, kind))
      return false;
  return true;
}

void
map_symbol_filenames (symbol_filename_ftype fun, bool need_fullname)
{
  for (objfile *objfile : current_program_space->objfiles ())
    objfile->map_symbol_filenames (fun, need_fullname);
}
