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

/* The type codes of symbol entries: linker symbols (the low five bits,
   N_EXT marking an external one) and the stabs codes.  */
enum stab_code
{
  N_UNDF = 0x00, N_EXT = 0x01, N_ABS = 0x02, N_TEXT = 0x04, N_DATA = 0x06,
  N_BSS = 0x08, N_INDR = 0x0a, N_FN_SEQ = 0x0c, N_SETA = 0x14,
  N_SETT = 0x16, N_SETD = 0x18, N_SETB = 0x1a, N_SETV = 0x1c, N_FN = 0x1f,
  N_GSYM = 0x20, N_FNAME = 0x22, N_FUN = 0x24, N_STSYM = 0x26,
  N_LCSYM = 0x28, N_MAIN = 0x2a, N_ROSYM = 0x2c, N_BNSYM = 0x2e,
  N_PC = 0x30, N_NSYMS = 0x32, N_NOMAP = 0x34, N_OBJ = 0x38, N_OPT = 0x3c,
  N_RSYM = 0x40, N_M2C = 0x42, N_SLINE = 0x44, N_DSLINE = 0x46,
  N_BSLINE = 0x48, N_DEFD = 0x4a, N_ENSYM = 0x4e, N_EHDECL = 0x50,
  N_CATCH = 0x54, N_SSYM = 0x60, N_ENDM = 0x62, N_SO = 0x64,
  N_ALIAS = 0x6c, N_LSYM = 0x80, N_BINCL = 0x82, N_SOL = 0x84,
  N_PSYM = 0xa0, N_EINCL = 0xa2, N_ENTRY = 0xa4, N_LBRAC = 0xc0,
  N_EXCL = 0xc2, N_SCOPE = 0xc4, N_PATCH = 0xd0, N_RBRAC = 0xe0,
  N_BCOMM = 0xe2, N_ECOMM = 0xe4, N_ECOML = 0xe8, N_NBTEXT = 0xf0,
  N_NBDATA = 0xf2, N_NBBSS = 0xf4, N_NBSTS = 0xf6, N_NBLCS = 0xf8,
  N_LENG = 0xfe,
  /* The bits that make an entry a stab rather than a linker symbol.  */
  N_STAB = 0xe0,
  N_TYPE = 0x1e,
};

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
