// Symbol tables as seen by the command frame: a source file's table, the
// compilation unit it belongs to, and a source position.  The readers
// that fill them come with the symbol tables.
#pragma once

#include "vorn/defs.h"

struct objfile;
struct program_space;

/* One compilation unit's symbol tables.  */
struct compunit_symtab
{
  struct objfile *objfile = nullptr;
  /* The compilation directory, or null.  */
  const char *dirname = nullptr;
};

/* The symbol table of one source file.  */
struct symtab
{
  /* The name as the debug information records it.  */
  const char *filename = nullptr;
  /* The full name once known (heap, owned), or null.  */
  char *fullname = nullptr;
  struct compunit_symtab *compunit = nullptr;

  struct objfile *objfile () const
  {
    return compunit != nullptr ? compunit->objfile : nullptr;
  }
};

/* A source position.  */
struct symtab_and_line
{
  struct program_space *pspace = nullptr;
  struct symtab *symtab = nullptr;
  int line = 0;
};
