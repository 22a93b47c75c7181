// The export directory of PE images, read into minimal symbols for
// images without a COFF symbol table.
#pragma once

#include "vorn/defs.h"

struct objfile;
class minimal_symbol_reader;

/* Record the exported names of OBJFILE's image in READER, each both as
   LIBRARY!NAME and as NAME; nothing for files that are not PE images or
   have no exports.  */
extern void read_pe_exported_syms (minimal_symbol_reader &reader,
				   struct objfile *objfile);

/* The relative address of ABFD's ".text" section; 0x1000 when it is no PE
   image or has none.  */
extern CORE_ADDR pe_text_section_offset (struct bfd *abfd);
