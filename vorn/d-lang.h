// The D language: its language object and built-in types, the name of
// the program's main function, the lookup of names through modules,
// imports and base classes, and the printing of dynamic arrays.
#pragma once

#include "vorn/defs.h"
#include "vorn/symtab.h"

struct block;
struct language_defn;
struct parser_state;
struct type;
class ui_file;
struct value;
struct value_print_options;
struct vornarch;

/* The D built-in types of one architecture.  */
struct builtin_d_type
{
  struct type *builtin_void = nullptr;
  struct type *builtin_bool = nullptr;
  struct type *builtin_byte = nullptr;
  struct type *builtin_ubyte = nullptr;
  struct type *builtin_short = nullptr;
  struct type *builtin_ushort = nullptr;
  struct type *builtin_int = nullptr;
  struct type *builtin_uint = nullptr;
  struct type *builtin_long = nullptr;
  struct type *builtin_ulong = nullptr;
  struct type *builtin_cent = nullptr;
  struct type *builtin_ucent = nullptr;
  struct type *builtin_float = nullptr;
  struct type *builtin_double = nullptr;
  struct type *builtin_real = nullptr;
  struct type *builtin_ifloat = nullptr;
  struct type *builtin_idouble = nullptr;
  struct type *builtin_ireal = nullptr;
  struct type *builtin_cfloat = nullptr;
  struct type *builtin_cdouble = nullptr;
  struct type *builtin_creal = nullptr;
  struct type *builtin_char = nullptr;
  struct type *builtin_wchar = nullptr;
  struct type *builtin_dchar = nullptr;
};

/* The D types of ARCH, made on first use and kept with ARCH.  */
extern const struct builtin_d_type *builtin_d_type (struct vornarch *arch);

/* "D main" when the program has a minimal symbol of that name, else
   null.  */
extern const char *d_main_name ();

/* SYMBOL demangled as a D name with OPTIONS, owned by the caller; null
   when it is no D name.  */
extern char *d_demangle (const char *symbol, int options);

/* The D language's lookup beyond the local blocks of BLOCK: the modules
   around BLOCK's scope from the innermost out, then the imports of BLOCK
   and its superblocks.  LANGDEF, when given, adds its primitive types.  */
extern struct block_symbol d_lookup_symbol_nonlocal
  (const struct language_defn *langdef, const char *name,
   const struct block *block, const domain_enum domain);

/* The member NESTED_NAME of the aggregate or module PARENT_TYPE, looked
   for also in its base classes; empty when none.  */
extern struct block_symbol d_lookup_nested_symbol
  (struct type *parent_type, const char *nested_name,
   const struct block *block);

/* Print VAL: a dynamic array (a "length" and a "ptr") as the array it
   describes, anything else as C prints it.  */
extern void d_value_print_inner (struct value *val, ui_file *stream,
				 int recurse,
				 const value_print_options *options);

/* The D expression parser.  Returns 0; errors are raised.  */
extern int d_parse (struct parser_state *par_state);
