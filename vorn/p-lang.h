// The Pascal language: the language object, the recognition of the
// compilers' string records and the name of the main program.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct type;

/* The name of the program's main procedure, or null.  */
extern const char *pascal_main_name ();

/* 2 when TYPE is a short-string record ("length", "st"), 3 when it is a
   schema string ("Capacity", "length", characters), else 0; the
   positions, sizes, character type and characters field's name go
   through the out-parameters that are given.  */
extern int pascal_is_string_type (struct type *type, int *length_pos,
				  int *length_size, int *string_pos,
				  struct type **char_type,
				  const char **arrayname);

class pascal_language : public language_defn
{
public:
  pascal_language () : language_defn (language_pascal) {}

  const char *name () const override
  { return "pascal"; }

  const char *natural_name () const override
  { return "Pascal"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions
      = { ".pas", ".p", ".pp" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  void value_print (struct value *val, ui_file *stream,
		    const value_print_options *options) const override;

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

  const char *name_of_this () const override
  { return "this"; }

  bool range_checking_on_by_default () const override
  { return true; }

  /* Print the character C to STREAM, opening or closing a quoted run as
     *IN_QUOTES says and updating it.  */
  void print_one_char (int c, ui_file *stream, int *in_quotes) const;
};
