// The C family of languages (C, C++, assembly, minimal): their parser,
// their primitive types, the C rules for characters and strings, and the
// printers the other languages inherit.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct obstack;
struct parser_state;
struct type_print_options;
class ui_file;
struct value;
struct value_print_options;

/* The kinds of a string or character literal: the low two bits are the
   width class, C_CHAR marks a single character.  */
enum c_string_type_values : int
{
  C_STRING = 0,
  C_WIDE_STRING = 1,
  C_STRING_16 = 2,
  C_STRING_32 = 3,
  C_CHAR = 4,
  C_WIDE_CHAR = 5,
  C_CHAR_16 = 6,
  C_CHAR_32 = 7,
};

/* The C expression parser: parse the text of PAR_STATE into its
   expression.  Returns 0; syntax errors are raised.  */
extern int c_parse (struct parser_state *par_state);

/* Scan the escape after a backslash at *PTR, appending its normalised
   form to OUTPUT when given; returns the number of host characters it
   stands for (0 or 1).  */
extern int c_parse_escape (const char **ptr, struct obstack *output);

extern void c_language_arch_info (struct vornarch *arch,
				  struct language_arch_info *lai);

/* The literal kind of the character type TYPE, and its character set in
   *ENCODING when that is given.  */
extern c_string_type_values classify_type (struct type *type,
					   struct vornarch *arch,
					   const char **encoding);

extern const char *charset_for_string_type (c_string_type_values str_type,
					    struct vornarch *arch);

extern bool c_is_string_type_p (struct type *type);

/* The characters of the string VALUE: *LENGTH is -1 for "up to the
   terminating zero" or a count of characters, and is set to the count
   read.  */
extern void c_get_string (struct value *value,
			  vorn::unique_xmalloc_ptr<vorn_byte> *buffer,
			  int *length, struct type **char_type,
			  const char **charset);

/* The canonical form of the C name NAME, or null when it is canonical.  */
extern vorn::unique_xmalloc_ptr<char> c_canonicalize_name (const char *name);

/* Append VALUE as one element of TYPE, in the target's byte order.  */
extern void emit_numeric_character (struct type *type, unsigned long value,
				    struct obstack *output);

/* The C rules for characters and strings.  */
extern void c_emit_char (int c, struct type *type, ui_file *stream,
			 int quoter);
extern void c_printchar (int c, struct type *type, ui_file *stream);
extern void c_printstr (ui_file *stream, struct type *type,
			const vorn_byte *string, unsigned int length,
			const char *user_encoding, int force_ellipses,
			const value_print_options *options);

/* The C printers of types and values.  */
extern void c_print_type (struct type *type, const char *varstring,
			  ui_file *stream, int show, int level,
			  enum language language,
			  const type_print_options *flags);
extern void c_print_typedef (struct type *type, struct symbol *new_symbol,
			     ui_file *stream);
extern void c_type_print_base (struct type *type, ui_file *stream,
			       int show, int level,
			       const type_print_options *flags);
extern void c_type_print_args (struct type *type, ui_file *stream,
			       int linkage_name, enum language language,
			       const type_print_options *flags);

/* Whether TYPE is a character type for the format letter FORMAT.  */
extern int c_textual_element_type (struct type *type, char format);

extern void c_value_print (struct value *val, ui_file *stream,
			   const value_print_options *options);
extern void c_value_print_inner (struct value *val, ui_file *stream,
				 int recurse,
				 const value_print_options *options);

/* What the languages that parse and print like C share.  */

class c_family_language : public language_defn
{
public:
  using language_defn::language_defn;

  bool can_print_type_offsets () const override
  { return true; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override
  {
    c_print_type (type, varstring, stream, show, level, la_language, flags);
  }

  bool store_sym_names_in_linkage_form_p () const override
  { return true; }

  enum macro_expansion macro_expansion () const override
  { return macro_expansion_c; }
};


/* A language that is, so far, parsed and printed as C is: only its names,
   file-name extensions and case rule are its own.  */

class c_syntax_language : public c_family_language
{
public:
  c_syntax_language (enum language lang, const char *name,
		     const char *natural_name,
		     std::vector<const char *> extensions,
		     enum case_sensitivity sensitivity = case_sensitive_on)
    : c_family_language (lang), m_name (name), m_natural_name (natural_name),
      m_extensions (std::move (extensions)), m_case_sensitivity (sensitivity)
  {
  }

  const char *name () const override
  { return m_name; }

  const char *natural_name () const override
  { return m_natural_name; }

  const std::vector<const char *> &filename_extensions () const override
  { return m_extensions; }

  enum case_sensitivity case_sensitivity () const override
  { return m_case_sensitivity; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    c_language_arch_info (arch, lai);
  }

private:
  const char *m_name;
  const char *m_natural_name;
  std::vector<const char *> m_extensions;
  enum case_sensitivity m_case_sensitivity;
};
