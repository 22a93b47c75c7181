// Symbol lookup.  No reader makes symbols yet: every lookup finds nothing,
// so the expression parser takes every name as a plain name.

#include "vorn/defs.h"
#include "vorn/symtab.h"

#include <string>
#include <vector>

#include "vorn/language.h"

unsigned int symbol_lookup_debug;

struct block_symbol
lookup_symbol (const char *name, const struct block *block,
	       domain_enum domain,
	       struct field_of_this_result *is_a_field_of_this)
{
  return lookup_symbol_in_language (name, block, domain,
				    current_language->la_language,
				    is_a_field_of_this);
}

struct block_symbol
lookup_symbol_in_language (const char *name, const struct block *block,
			   domain_enum domain, enum language lang,
			   struct field_of_this_result *is_a_field_of_this)
{
  if (is_a_field_of_this != nullptr)
    *is_a_field_of_this = {};
  return {};
}

struct block_symbol
lookup_global_symbol (const char *name, const struct block *block,
		      domain_enum domain)
{
  return {};
}

struct block_symbol
lookup_symbol_in_static_block (const char *name, const struct block *block,
			       domain_enum domain)
{
  return {};
}

bool
symbol_read_needs_frame (struct symbol *sym)
{
  switch (sym->aclass ())
    {
    case LOC_REGISTER:
    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
    case LOC_COMPUTED:
      return true;
    default:
      return false;
    }
}

bool
iterate_over_symbols (const struct block *block, const lookup_name_info &name,
		      const domain_enum domain,
		      vorn::function_view<bool (struct block_symbol *)> callback)
{
  return true;
}

struct type *
basic_lookup_transparent_type (const char *name)
{
  return nullptr;
}

unsigned int
default_search_name_hash (enum language language, const char *search_name)
{
  /* Blanks do not count, so that names differing only in spacing share a
     bucket.  */
  unsigned int hash = 0;
  for (const char *p = search_name; *p != '\0'; ++p)
    if (*p != ' ')
      hash = hash * 67 + (unsigned char) *p - 113;
  return hash;
}

void
set_initial_language ()
{
  /* Without symbols the program's language is unknown.  */
  set_language (language_c);
}

void
default_collect_symbol_completion_matches_break_on
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, const char *break_on, enum type_code code)
{
  /* No symbols to offer.  */
}

/* The file-name extensions of the languages, in registration order.  */
static std::vector<std::pair<std::string, enum language>> filename_language;

void
add_filename_language (const char *ext, enum language lang)
{
  filename_language.emplace_back (ext, lang);
}

enum language
deduce_language_from_filename (const char *filename)
{
  if (filename == nullptr)
    return language_unknown;

  const char *dot = strrchr (filename, '.');
  if (dot == nullptr)
    return language_unknown;
  for (const auto &entry : filename_language)
    if (entry.first == dot)
      return entry.second;
  return language_unknown;
}
