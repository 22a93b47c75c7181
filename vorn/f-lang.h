// The Fortran language: the language object, the per-architecture
// Fortran types, the array-shape helpers every Fortran module uses, and
// what the rest of the debugger asks of Fortran.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct parser_state;
struct symbol;
struct type;
struct type_print_options;
struct value;
struct value_print_options;

/* The Fortran types of one architecture.  */
struct builtin_f_type
{
  struct type *builtin_character = nullptr;
  struct type *builtin_integer_s1 = nullptr;
  struct type *builtin_integer_s2 = nullptr;
  struct type *builtin_integer = nullptr;
  struct type *builtin_integer_s8 = nullptr;
  struct type *builtin_logical_s1 = nullptr;
  struct type *builtin_logical_s2 = nullptr;
  struct type *builtin_logical = nullptr;
  struct type *builtin_logical_s8 = nullptr;
  struct type *builtin_real = nullptr;
  struct type *builtin_real_s8 = nullptr;
  struct type *builtin_real_s16 = nullptr;
  struct type *builtin_complex = nullptr;
  struct type *builtin_complex_s8 = nullptr;
  struct type *builtin_complex_s16 = nullptr;
  struct type *builtin_void = nullptr;
};

extern const struct builtin_f_type *builtin_f_type (struct vornarch *arch);

/* The number of dimensions of the array or string ARRAY_TYPE.  */
extern int calc_f77_array_dims (struct type *array_type);

/* The constant bounds of the array, string or range T; an upper bound
   that is not constant (an assumed-size array) is the lower one.  */
extern LONGEST f77_get_lowerbound (struct type *t);
extern LONGEST f77_get_upperbound (struct type *t);

/* The type an inferior call passes ARG as, for a parameter of TYPE: a
   pointer keeps its own type.  */
extern struct type *fortran_preserve_arg_pointer (struct value *arg,
						 struct type *type);

/* The address of the first element of the allocated, associated Fortran
   array of TYPE whose descriptor names ADDRESS: dimensions with a negative
   stride start at their other end.  */
extern CORE_ADDR fortran_adjust_dynamic_array_base_address_hack
  (struct type *type, CORE_ADDR address);

/* A COMMON block: its member variables.  */
struct common_block
{
  size_t n_entries;
  struct symbol *contents[1];
};

/* "set fortran repack-array-slices" and "set debug
   fortran-array-slicing".  */
/* The byte stride of the array dimension ARRAY_TYPE.  */
extern LONGEST fortran_dimension_byte_stride (struct type *array_type);

extern bool repack_array_slices;
extern bool fortran_array_slicing_debug;

class f_language : public language_defn
{
public:
  f_language () : language_defn (language_fortran) {}

  const char *name () const override
  { return "fortran"; }

  const char *natural_name () const override
  { return "Fortran"; }

  const std::vector<const char *> &filename_extensions () const override;

  void print_array_index (struct type *index_type, LONGEST index,
			  ui_file *stream,
			  const value_print_options *options) const override;

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  unsigned int search_name_hash (const char *name) const override;

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  { return nullptr; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  const char *word_break_characters () const override;

  void collect_symbol_completion_matches
    (completion_tracker &tracker, complete_symbol_mode mode,
     symbol_name_match_type name_match_type, const char *text,
     const char *word, enum type_code code) const override;

  struct block_symbol lookup_symbol_nonlocal
    (const char *name, const struct block *block,
     const domain_enum domain) const override;

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override;

  int parser (struct parser_state *ps) const override;

  void emitchar (int ch, struct type *chtype, ui_file *stream,
		 int quoter) const override;

  void printchar (int ch, struct type *chtype,
		  ui_file *stream) const override;

  void printstr (ui_file *stream, struct type *elttype,
		 const vorn_byte *string, unsigned int length,
		 const char *encoding, int force_ellipses,
		 const value_print_options *options) const override;

  void print_typedef (struct type *type, struct symbol *new_symbol,
		      ui_file *stream) const override;

  bool is_string_type_p (struct type *type) const override;

  const char *struct_too_deep_ellipsis () const override
  { return "(...)"; }

  bool c_style_arrays_p () const override
  { return false; }

  bool range_checking_on_by_default () const override
  { return true; }

  enum case_sensitivity case_sensitivity () const override
  { return case_sensitive_off; }

  enum array_ordering array_ordering () const override
  { return array_column_major; }

  symbol_name_matcher_ftype *get_symbol_name_matcher_inner
    (const lookup_name_info &lookup_name) const override;

  /* The character set of the Fortran character type CHAR_TYPE.  */
  static const char *get_encoding (struct type *char_type);
};
