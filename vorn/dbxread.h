// The dbx reader: stabs in a.out symbol tables and in the stabs sections
// of ELF and COFF files, read into minimal symbols, partial symbol tables
// per source file and, on demand, full symbol tables.
#pragma once

#include "vorn/defs.h"
#include "vorn/stabsread.h"

struct bfd_section;
struct objfile;

/* What the stabs readers keep per object file.  */
struct dbx_symfile_info
{
  ~dbx_symfile_info ();

  CORE_ADDR text_addr = 0;
  int text_size = 0;
  int symcount = 0;
  char *stringtab = nullptr;
  int stringtab_size = 0;
  file_ptr symtab_offset = 0;
  int symbol_size = 0;

  /* The include files of the object file; units refer to them through
     their file numbers.  */
  struct header_file *header_files = nullptr;
  int n_header_files = 0;
  int n_allocated_header_files = 0;

  struct bfd_section *text_section = nullptr;
  struct bfd_section *data_section = nullptr;
  struct bfd_section *bss_section = nullptr;
  /* The stabs section, when the stabs come from one.  */
  struct bfd_section *stab_section = nullptr;
};

/* OBJFILE's record, or null.  */
extern struct dbx_symfile_info *dbx_objfile_info (struct objfile *objfile);
