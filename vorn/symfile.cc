// Symbol files: overlays, and the languages of the program's files.

#include "vorn/defs.h"
#include "vorn/symfile.h"

#include <string>
#include <vector>

#include "vorn/language.h"
#include "vorn/symtab.h"

struct obj_section *
find_pc_mapped_section (CORE_ADDR pc)
{
  return nullptr;
}

struct obj_section *
find_pc_overlay (CORE_ADDR pc)
{
  return nullptr;
}

bool
pc_in_unmapped_range (CORE_ADDR pc, struct obj_section *section)
{
  return false;
}

CORE_ADDR
overlay_mapped_address (CORE_ADDR pc, struct obj_section *section)
{
  return pc;
}

CORE_ADDR
overlay_unmapped_address (CORE_ADDR pc, struct obj_section *section)
{
  return pc;
}

bool
section_is_overlay (struct obj_section *section)
{
  return false;
}

bool
section_is_mapped (struct obj_section *section)
{
  return false;
}

/* The languages of the program's files.  */

void
set_initial_language ()
{
  /* Without symbols the program's language is unknown.  */
  set_language (language_c);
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

int currently_reading_symtab = 0;
