// The dbx reader: stabs in a.out symbol tables and in the stabs sections
// of ELF and COFF files, read into minimal symbols, partial symbol tables
// per source file and, on demand, full symbol tables.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/objfiles.h"
#include "vorn/stabsread.h"

struct block;
struct legacy_psymtab;
class psymtab_storage;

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

/* Partial symbol tables from the stabs sections of a COFF file: their
   list, and the position and size of the string section.  */
extern void coffstab_build_psymtabs (struct objfile *objfile,
				     CORE_ADDR textaddr, unsigned int textsize,
				     const std::vector<asection *> &stabsects,
				     file_ptr stabstroffset,
				     unsigned int stabstrsize);

/* The same from the ".stab" section of an ELF file.  */
extern void elfstab_build_psymtabs (struct objfile *objfile,
				    asection *stabsect,
				    file_ptr stabstroffset,
				    unsigned int stabstrsize);

/* The same by section names; nothing without STAB_NAME.  */
extern void stabsect_build_psymtabs (struct objfile *objfile,
				     const char *stab_name,
				     const char *stabstr_name,
				     const char *text_name);

/* One symbol entry of the expansion; also used for the stabs that other
   formats carry.  */
extern void process_one_symbol (int type, int desc, CORE_ADDR valu,
				const char *name,
				const section_offsets &section_offsets,
				struct objfile *objfile,
				enum language language);

/* Close the partial symbol table PST at CAPPING_SYMBOL_OFFSET and
   CAPPING_TEXT, with its include files and dependencies; null when it
   was discarded for holding nothing.  */
extern legacy_psymtab *dbx_end_psymtab
  (struct objfile *objfile, psymtab_storage *partial_symtabs,
   legacy_psymtab *pst, const char **include_list, int num_includes,
   int capping_symbol_offset, CORE_ADDR capping_text,
   legacy_psymtab **dependency_list, int number_dependencies,
   int textlow_not_set);

/* Give the block of a C++ function the scope of its name.  */
extern void cp_set_block_scope (const struct symbol *symbol,
				struct block *block, struct obstack *obstack);
