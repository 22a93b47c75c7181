// Minimal symbols: their addresses, the look-ups by name and by address
// (no reader installs minimal symbols yet, so none is found), and the two
// name hashes.

#include "vorn/defs.h"
#include "vorn/minsyms.h"

#include "vorn/objfiles.h"

CORE_ADDR
minimal_symbol::value_address (objfile *objfile) const
{
  if (this->maybe_copied)
    return get_msymbol_address (objfile, this);
  CORE_ADDR addr = value_raw_address ();
  if (section_index () >= 0
      && (size_t) section_index () < objfile->section_offsets.size ())
    addr += objfile->section_offsets[section_index ()];
  return addr;
}

bool
minimal_symbol::text_p () const
{
  switch (m_type)
    {
    case mst_text:
    case mst_text_gnu_ifunc:
    case mst_data_gnu_ifunc:
    case mst_slot_got_plt:
    case mst_solib_trampoline:
    case mst_file_text:
      return true;
    default:
      return false;
    }
}

bool
minimal_symbol::data_p () const
{
  switch (m_type)
    {
    case mst_data:
    case mst_bss:
    case mst_abs:
    case mst_file_data:
    case mst_file_bss:
      return true;
    default:
      return false;
    }
}

struct obj_section *
bound_minimal_symbol::obj_section () const
{
  int idx = minsym->section_index ();
  if (idx < 0 || (size_t) idx >= objfile->sections.size ())
    return nullptr;
  struct obj_section *section = &objfile->sections[idx];
  return section->the_bfd_section != nullptr ? section : nullptr;
}

bound_minimal_symbol
lookup_minimal_symbol_by_pc_section (CORE_ADDR pc, struct obj_section *section,
				     lookup_msym_prefer prefer,
				     bound_minimal_symbol *previous)
{
  return {};
}

bound_minimal_symbol
lookup_minimal_symbol_by_pc (CORE_ADDR pc)
{
  return lookup_minimal_symbol_by_pc_section (pc, nullptr);
}

bound_minimal_symbol
lookup_minimal_symbol (const char *name, const char *sfile,
		       struct objfile *objf)
{
  return {};
}

bound_minimal_symbol
lookup_bound_minimal_symbol (const char *name)
{
  return lookup_minimal_symbol (name, nullptr, nullptr);
}

bound_minimal_symbol
lookup_minimal_symbol_linkage (const char *name, struct objfile *objf)
{
  return {};
}

bound_minimal_symbol
lookup_minimal_symbol_text (const char *name, struct objfile *objf)
{
  return {};
}

struct minimal_symbol *
lookup_minimal_symbol_by_pc_name (CORE_ADDR pc, const char *name,
				  struct objfile *objf)
{
  return nullptr;
}

void
iterate_over_minimal_symbols
  (struct objfile *objf, const lookup_name_info &name,
   vorn::function_view<bool (struct minimal_symbol *)> callback)
{
}

CORE_ADDR
minimal_symbol_upper_bound (bound_minimal_symbol minsym)
{
  vorn_assert (minsym.minsym != NULL);
  if (minsym.minsym->has_size ())
    return minsym.value_address () + minsym.minsym->size ();
  return minsym.value_address ();
}

bool
msymbol_is_function (struct objfile *objfile, minimal_symbol *minsym,
		     CORE_ADDR *func_address_p)
{
  switch (minsym->type ())
    {
    case mst_text:
    case mst_text_gnu_ifunc:
    case mst_solib_trampoline:
    case mst_file_text:
      if (func_address_p != nullptr)
	*func_address_p = minsym->value_address (objfile);
      return true;
    default:
      return false;
    }
}

/* Only the ASCII letters fold, whatever the locale.  */

static inline unsigned int
msymbol_fold (unsigned char c)
{
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

unsigned int
msymbol_hash (const char *string)
{
  unsigned int hash = 0;
  for (; *string != '\0'; ++string)
    hash = hash * 67 + msymbol_fold (*string) - 113;
  return hash;
}

unsigned int
msymbol_hash_iw (const char *string)
{
  unsigned int hash = 0;
  while (*string != '\0' && *string != '(')
    {
      string = skip_spaces (string);
      if (*string != '\0' && *string != '(')
	{
	  hash = hash * 67 + msymbol_fold (*string) - 113;
	  ++string;
	}
    }
  return hash;
}
