// The Rust language: the language object, the shapes by which Rust
// tuples, tuple structs, slices, strings and enums are recognised among
// the debugger's structs and pointers, and the path helpers other modules
// use.
#pragma once

#include <string>

#include "vorn/defs.h"
#include "vorn/language.h"

struct block;
struct parser_state;
struct type;
struct value;

/* The last segment of the Rust path PATH: the text after its last colon,
   or all of PATH without one.  The result points into PATH.  */
extern const char *rust_last_path_segment (const char *path);

/* The crate of BLOCK's scope, or "" when the block has no scope.  */
extern std::string rust_crate_for_block (const struct block *block);

/* Shapes.  */
extern bool rust_tuple_type_p (struct type *type);
extern bool rust_tuple_struct_type_p (struct type *type);
extern bool rust_slice_type_p (const struct type *type);
extern bool rust_enum_p (struct type *type);
extern bool rust_empty_enum_p (const struct type *type);
extern bool rust_u8_type_p (struct type *type);
extern bool rust_range_type_p (struct type *type);
extern bool rust_inclusive_range_type_p (struct type *type);

/* The index of the active variant of the enum TYPE, already resolved
   against a value.  */
extern int rust_enum_variant (struct type *type);

/* A new struct named NAME owned like ORIGINAL, with the fields FIELD1 of
   TYPE1 and FIELD2 of TYPE2 (each left out when its name is null).  */
extern struct type *rust_composite_type (struct type *original,
					 const char *name,
					 const char *field1,
					 struct type *type1,
					 const char *field2,
					 struct type *type2);

/* The slice type NAME of elements ELT_TYPE with a length of USIZE_TYPE.  */
extern struct type *rust_slice_type (const char *name, struct type *elt_type,
				     struct type *usize_type);

class rust_language : public language_defn
{
public:
  rust_language () : language_defn (language_rust) {}

  const char *name () const override
  { return "rust"; }

  const char *natural_name () const override
  { return "Rust"; }

  const char *get_digit_separator () const override
  { return "_"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions = { ".rs" };
    return extensions;
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override;

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override;

  bool can_print_type_offsets () const override
  { return true; }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  struct block_symbol lookup_symbol_nonlocal
    (const char *name, const struct block *block,
     const domain_enum domain) const override;

  vorn::unique_xmalloc_ptr<char> watch_location_expression
    (struct type *type, CORE_ADDR addr) const override;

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

  bool range_checking_on_by_default () const override
  { return true; }

private:
  void val_print_struct (struct value *val, ui_file *stream, int recurse,
			 const value_print_options *options) const;
  void print_enum (struct value *val, ui_file *stream, int recurse,
		   const value_print_options *options) const;
};
