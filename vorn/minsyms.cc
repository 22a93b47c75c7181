// The look-up of minimal symbols by address.

#include "vorn/defs.h"
#include "vorn/minsyms.h"

#include "vorn/objfiles.h"

CORE_ADDR
bound_minimal_symbol::value_address () const
{
  CORE_ADDR addr = minsym->unrelocated_address;
  struct obj_section *section = obj_section ();
  if (section != nullptr)
    addr += section->offset ();
  return addr;
}

struct obj_section *
bound_minimal_symbol::obj_section () const
{
  if (minsym->section_index < 0
      || (size_t) minsym->section_index >= objfile->sections.size ())
    return nullptr;
  struct obj_section *section = &objfile->sections[minsym->section_index];
  return section->the_bfd_section != nullptr ? section : nullptr;
}

bound_minimal_symbol
lookup_minimal_symbol_by_pc_section (CORE_ADDR pc, struct obj_section *section,
				     lookup_msym_prefer prefer,
				     bound_minimal_symbol *previous)
{
  /* The object files carry no minimal symbols yet.  */
  return {};
}

bound_minimal_symbol
lookup_minimal_symbol_by_pc (CORE_ADDR pc)
{
  return lookup_minimal_symbol_by_pc_section (pc, nullptr);
}
