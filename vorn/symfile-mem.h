// Symbol files read from target memory.
#pragma once

#include "vorn/defs.h"

struct objfile;

/* The ELF image at ADDR in the program's memory (SIZE bytes, 0 when only
   its headers tell), in the format of TEMPL, added as a shared symbol file
   named NAME (a default name when null).  */
extern struct objfile *symbol_file_add_from_memory (struct bfd *templ,
						    CORE_ADDR addr,
						    size_t size,
						    const char *name,
						    int from_tty);
