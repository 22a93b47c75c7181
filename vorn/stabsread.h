// Stabs strings: the type language (type numbers, ranges, arrays, enums,
// functions, structures and classes), symbol definitions by descriptor,
// and the fix-ups at the end of a unit (forward types, globals by their
// minimal symbols, common blocks).
#pragma once

#include "vorn/defs.h"

struct objfile;
struct pending;
struct symbol;
struct type;

/* One include file of an object file (an N_BINCL instance) and the types
   it defines.  */
struct header_file
{
  char *name;
  /* Distinguishes the expansions of one header.  */
  int instance;
  struct type **vector;
  int length;
};

/* The index of the symbol entry being read, for messages.  */
extern int symnum;

/* The text of the next symbol entry, for strings continued over several
   entries; installed by the reader that drives the parse.  */
typedef const char *(*next_symbol_text_ftype) (struct objfile *);
extern next_symbol_text_ftype next_symbol_text_func;

/* Non-zero between the start and the end of a function's symbols.  */
extern int within_function;
/* 0, or 1 for "gcc_compiled.", 2 for "gcc2_compiled.".  */
extern unsigned char processing_gcc_compilation;
/* The type code of the previous symbol entry.  */
extern int previous_stab_code;

/* The header files the file numbers of the unit stand for (entry 0 is
   the unit itself).  */
extern int *this_object_header_files;
extern int n_this_object_header_files;
extern int n_allocated_this_object_header_files;

/* The header-file table of OBJFILE, kept by the dbx reader.  */
extern struct header_file *stabs_header_files (struct objfile *objfile,
					       int *count);

/* The address classes of register variables and register parameters
   passed by address.  */
extern int stab_register_index;
extern int stab_regparm_index;

/* Types.  */
extern struct type *read_type (const char **pp, struct objfile *objfile);
extern int read_type_number (const char **pp, int *typenums);
extern LONGEST read_huge_number (const char **pp, int end, int *bits,
				 int twos_complement_bits);
extern struct type **dbx_lookup_type (const int typenums[2],
				      struct objfile *objfile);

/* Symbols.  */
extern struct symbol *define_symbol (CORE_ADDR valu, const char *string,
				     int desc, int type,
				     struct objfile *objfile);
extern void start_stabs ();
extern void end_stabs ();
extern void stabsread_new_init ();
extern void stabsread_init ();
extern void stabsread_clear_cache ();
extern int hashname (const char *name);
extern void scan_file_globals (struct objfile *objfile);
extern void common_block_start (const char *name, struct objfile *objfile);
extern void common_block_end (struct objfile *objfile);
extern void cleanup_undefined_stabs_types (struct objfile *objfile);
extern void finish_global_stabs (struct objfile *objfile);

/* Numbered references of names that start with "#".  */
extern void ref_add (int refnum, struct symbol *sym, const char *stabs,
		     CORE_ADDR value);
extern struct symbol *ref_search (int refnum);
extern int symbol_reference_defined (const char **string);

/* The unit's file numbers: 10 to start with, doubled when full.  */
extern void init_header_files ();
extern void free_header_files ();
extern void add_this_object_header_file (int i);
