// Printing types, the language-independent half: "ptype" and "whatis",
// the type-printing settings, the typedef substitution table, the offset
// and size annotations of "ptype /o", and the small printers every type
// and value printer uses.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vornsupport/hashtab.h"
#include "vornsupport/vorn_obstack.h"

struct ext_lang_type_printers;
struct symbol;
struct type;
struct value;
class ui_file;
class typedef_hash_table;

/* How a type prints.  */
struct type_print_options
{
  /* Literally: no typedef substitution, no extension-language
     printers.  */
  unsigned int raw : 1;
  unsigned int print_methods : 1;
  unsigned int print_typedefs : 1;
  /* Offsets and sizes of members ("ptype /o").  */
  unsigned int print_offsets : 1;
  unsigned int print_in_hex : 1;
  /* Levels of nested type definitions to print; -1 is unlimited.  */
  int print_nested_type_limit;
  /* The typedefs of the class being printed.  */
  typedef_hash_table *local_typedefs;
  /* Names found for types during one command.  */
  typedef_hash_table *global_typedefs;
  /* The extension-language type printers of the command.  */
  struct ext_lang_type_printers *global_printers;
};

/* The settings of "set print type".  */
extern struct type_print_options default_ptype_flags;

/* Everything printed as it is.  */
extern const struct type_print_options type_print_raw_options;

/* One entry of the typedef table.  */
struct decl_field;

/* The names to print for types: the typedefs declared in a class and its
   template parameters, and names offered by extension languages.  */
class typedef_hash_table
{
public:
  typedef_hash_table ();
  typedef_hash_table (const typedef_hash_table &table);
  ~typedef_hash_table ();

  void operator= (const typedef_hash_table &) = delete;

  /* Add the typedefs of TYPE and its bases.  */
  void recursively_update (struct type *type);

  /* Add the template parameters of TYPE.  */
  void add_template_parameters (struct type *type);

  /* The name to print for TYPE, or null.  */
  static const char *find_typedef (const struct type_print_options *flags,
				   struct type *type);

  /* The name the command's table or an extension language gives TYPE, or
     null.  */
  static const char *find_global_typedef
    (const struct type_print_options *flags, struct type *type);

private:
  htab_up m_table;
  auto_obstack m_storage;
};

/* The layout annotations of "ptype /o" for one structure level.  */
struct print_offset_data
{
  /* The width of the offset column.  */
  static const int indentation;

  bool print_in_hex = false;

  /* The bit offset of this structure within the outermost one.  */
  unsigned int offset_bitpos = 0;

  /* The bit just after the previous member; 0 before the first.  */
  unsigned int end_bitpos = 0;

  explicit print_offset_data (const struct type_print_options *flags);

  /* Print the offset and size of member FIELD_IDX of TYPE, with any hole
     before it.  */
  void update (struct type *type, unsigned int field_idx,
	       struct ui_file *stream);

  /* Print the trailing padding and the total size of TYPE.  */
  void finish (struct type *type, int level, struct ui_file *stream);

private:
  /* Print the gap before BITPOS, if any, naming it FOR_WHAT.  */
  void maybe_print_hole (struct ui_file *stream, unsigned int bitpos,
			 const char *for_what);
};

extern void type_print (struct type *type, const char *varstring,
			struct ui_file *stream, int show);
extern void typedef_print (struct type *type, struct symbol *news,
			   struct ui_file *stream);
extern std::string type_to_string (struct type *type);
extern void type_print_unknown_return_type (struct ui_file *stream);
extern void error_unknown_type (const char *sym_print_name)
  ATTRIBUTE_NORETURN;
extern void print_type_scalar (struct type *type, LONGEST val,
			       struct ui_file *stream);
extern void print_type_fixed_point (struct type *type,
				    struct ui_file *stream);
extern void maintenance_print_type (const char *type_name, int from_tty);

/* "ptype" and "whatis".  */
extern void whatis_exp (const char *exp, int show);
