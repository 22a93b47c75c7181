// What the units of the symbol-table module share among themselves.
#pragma once

/* File-name comparison of the host (the object-file support library's):
   exact bytes, "/" the only separator.  */
extern "C" int filename_cmp (const char *s1, const char *s2);
extern "C" int filename_ncmp (const char *s1, const char *s2, size_t n);

/* Register the info commands and rbreak.  */
extern void add_symtab_commands ();
