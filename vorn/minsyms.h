// Minimal symbols as seen by the command frame: the look-up of the symbol
// at an address.  No reader makes minimal symbols yet, so none is found.
#pragma once

#include "vorn/defs.h"

struct objfile;
struct obj_section;

/* One minimal symbol.  */
struct minimal_symbol
{
  const char *linkage_name;
  /* Unrelocated address, and the index of its section or -1.  */
  CORE_ADDR unrelocated_address;
  int section_index;

  /* The natural name when demangling is on, else the linkage name.  */
  const char *print_name () const { return linkage_name; }
};

/* A minimal symbol with the object file it belongs to.  */
struct bound_minimal_symbol
{
  minimal_symbol *minsym = nullptr;
  struct objfile *objfile = nullptr;

  CORE_ADDR value_address () const;
  struct obj_section *obj_section () const;
};

/* Which of several symbols at one address wins.  */
enum class lookup_msym_prefer
{
  TEXT,
  TRAMPOLINE,
  GNU_IFUNC,
};

/* The minimal symbol whose range holds PC, within SECTION when it is
   given; empty when there is none.  */
extern bound_minimal_symbol lookup_minimal_symbol_by_pc_section
  (CORE_ADDR pc, struct obj_section *section,
   lookup_msym_prefer prefer = lookup_msym_prefer::TEXT,
   bound_minimal_symbol *previous = nullptr);

extern bound_minimal_symbol lookup_minimal_symbol_by_pc (CORE_ADDR pc);
