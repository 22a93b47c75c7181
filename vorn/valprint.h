// Printing values, the language-independent half: the print settings,
// the entry points every command prints through, the markers that replace
// unprintable values, the generic printer of scalars, pointers,
// references and arrays, integers in any radix and width, and characters
// and strings in any target character set.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/cli/cli-option.h"
#include "vornsupport/array-view.h"

struct language_defn;
struct type;
struct value;
struct vornarch;
class ui_file;

/* How structures are laid out.  */
enum val_prettyformat
{
  Val_no_prettyformat = 0,
  Val_prettyformat,
  /* Take the structure setting.  */
  Val_prettyformat_default
};

/* Everything that decides how a value prints.  Copied by value: every
   command prints with its own copy.  */
struct value_print_options
{
  enum val_prettyformat prettyformat;
  bool prettyformat_arrays;
  bool prettyformat_structs;
  bool vtblprint;
  bool unionprint;
  bool addressprint;
  bool nibblesprint;
  bool objectprint;
  /* Element and character limit; UINT_MAX is unlimited.  */
  unsigned int print_max;
  /* Runs longer than this collapse; UINT_MAX never collapses.  */
  unsigned int repeat_count_threshold;
  /* The letter of "set output-radix": 0, 'x' or 'o'.  */
  int output_format;
  /* The letter the command gave ("print/x"), 0 for natural.  */
  int format;
  bool memory_tag_violations;
  bool stop_print_at_null;
  bool print_array_indexes;
  bool deref_ref;
  bool static_field_print;
  bool pascal_static_field_print;
  bool raw;
  bool summary;
  bool symbol_print;
  /* Nesting depth limit; -1 is unlimited.  */
  int max_depth;
};

/* The texts a language puts around generic values.  */
struct generic_val_print_decorations
{
  const char *complex_prefix;
  const char *complex_infix;
  const char *complex_suffix;
  const char *true_name;
  const char *false_name;
  const char *void_name;
  const char *array_start;
  const char *array_end;
};

/* The settings of "set print".  */
extern struct value_print_options user_print_options;

extern void get_user_print_options (struct value_print_options *opts);
extern void get_no_prettyformat_print_options
  (struct value_print_options *opts);
extern void get_formatted_print_options (struct value_print_options *opts,
					 char format);

/* The "-option" definitions of the print-family commands, writing into
   OPTS.  */
extern vorn::option::option_def_group make_value_print_options_def_group
  (struct value_print_options *opts);

/* The radices of "set input-radix" and "set output-radix".  */
extern unsigned input_radix;
extern unsigned output_radix;

/* The prefixes "set print raw" and "show print raw".  */
extern struct cmd_list_element *setprintrawlist;
extern struct cmd_list_element *showprintrawlist;

/* Entry points.  */

extern void value_print (struct value *val, struct ui_file *stream,
			 const struct value_print_options *options);
extern void common_val_print (struct value *val, struct ui_file *stream,
			      int recurse,
			      const struct value_print_options *options,
			      const struct language_defn *language);
extern void common_val_print_checked
  (struct value *val, struct ui_file *stream, int recurse,
   const struct value_print_options *options,
   const struct language_defn *language);
extern int value_check_printable (struct value *val, struct ui_file *stream,
				  const struct value_print_options *options);
extern int valprint_check_validity (struct ui_file *stream, struct type *type,
				    LONGEST embedded_offset,
				    const struct value *val);
extern int val_print_scalar_type_p (struct type *type);
extern bool val_print_check_max_depth
  (struct ui_file *stream, int recurse,
   const struct value_print_options *opts,
   const struct language_defn *language);

/* The markers, in the metadata style.  */
extern void val_print_optimized_out (const struct value *val,
				     struct ui_file *stream);
extern void val_print_not_saved (struct ui_file *stream);
extern void val_print_unavailable (struct ui_file *stream);
extern void val_print_invalid_address (struct ui_file *stream);
extern void val_print_not_allocated (struct ui_file *stream);
extern void val_print_not_associated (struct ui_file *stream);

/* The generic printer.  */
extern void generic_value_print
  (struct value *val, struct ui_file *stream, int recurse,
   const struct value_print_options *options,
   const struct generic_val_print_decorations *decorations);
extern void generic_val_print_enum_1 (struct type *type, LONGEST val,
				      struct ui_file *stream);
extern void print_function_pointer_address
  (const struct value_print_options *options, struct vornarch *vornarch,
   CORE_ADDR address, struct ui_file *stream);
extern void maybe_print_array_index
  (struct type *index_type, LONGEST index, struct ui_file *stream,
   const struct value_print_options *options);
extern void value_print_array_elements
  (struct value *val, struct ui_file *stream, int recurse,
   const struct value_print_options *options, unsigned int i);
extern void print_floating (const vorn_byte *valaddr, struct type *type,
			    struct ui_file *stream);
extern void debug_val (struct value *val);

/* Digits, characters and strings.  */

extern void value_print_scalar_formatted
  (struct value *val, const struct value_print_options *options, int size,
   struct ui_file *stream);
extern void print_longest (struct ui_file *stream, int format,
			   int use_c_format, LONGEST val_long);
extern int longest_to_int (LONGEST arg);
extern void print_binary_chars (struct ui_file *stream,
				const vorn_byte *valaddr, unsigned len,
				enum bfd_endian byte_order, bool zero_pad,
				const struct value_print_options *options);
extern void print_octal_chars (struct ui_file *stream,
			       const vorn_byte *valaddr, unsigned len,
			       enum bfd_endian byte_order);
extern void print_decimal_chars (struct ui_file *stream,
				 const vorn_byte *valaddr, unsigned len,
				 bool is_signed, enum bfd_endian byte_order);
extern void print_hex_chars (struct ui_file *stream,
			     const vorn_byte *valaddr, unsigned len,
			     enum bfd_endian byte_order, bool zero_pad);
extern void generic_emit_char (int c, struct type *type,
			       struct ui_file *stream, int quoter,
			       const char *encoding);
extern void generic_printstr (struct ui_file *stream, struct type *type,
			      const vorn_byte *string, unsigned int length,
			      const char *encoding, int force_ellipses,
			      int quote_char, int c_style_terminator,
			      const struct value_print_options *options);
extern int val_print_string (struct type *elttype, const char *encoding,
			     CORE_ADDR addr, int len,
			     struct ui_file *stream,
			     const struct value_print_options *options);
