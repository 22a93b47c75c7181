// The reader of compact C type information (the ".ctf" section): partial
// symbol tables of its types, functions and variables, and full symbol
// tables on demand.
#pragma once

struct objfile;

/* Read OBJFILE's CTF archive into partial symbol tables; an archive or a
   parent dictionary that cannot be opened is an error.  */
extern void elfctf_build_psymtabs (struct objfile *objfile);
