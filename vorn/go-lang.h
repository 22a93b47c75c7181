// The Go language: the language object, the per-architecture Go types,
// the decoding of the names the Go front end writes, and the package
// names the symbol tables ask for.
#pragma once

#include "vorn/defs.h"
#include "vorn/language.h"

struct block;
struct parser_state;
struct symbol;
struct type;
struct type_print_options;
struct value_print_options;

/* The Go types of one architecture.  */
struct builtin_go_type
{
  struct type *builtin_void = nullptr;
  struct type *builtin_char = nullptr;
  struct type *builtin_bool = nullptr;
  struct type *builtin_int = nullptr;
  struct type *builtin_uint = nullptr;
  struct type *builtin_uintptr = nullptr;
  struct type *builtin_int8 = nullptr;
  struct type *builtin_int16 = nullptr;
  struct type *builtin_int32 = nullptr;
  struct type *builtin_int64 = nullptr;
  struct type *builtin_uint8 = nullptr;
  struct type *builtin_uint16 = nullptr;
  struct type *builtin_uint32 = nullptr;
  struct type *builtin_uint64 = nullptr;
  struct type *builtin_float32 = nullptr;
  struct type *builtin_float64 = nullptr;
  struct type *builtin_complex64 = nullptr;
  struct type *builtin_complex128 = nullptr;
};

extern const struct builtin_go_type *builtin_go_type (struct vornarch *arch);

/* The kinds of Go records.  */
enum go_type
{
  GO_TYPE_NONE,
  GO_TYPE_STRING
};

extern enum go_type go_classify_struct_type (struct type *type);

/* "main.main" when the program has a minimal symbol of that name.  */
extern const char *go_main_name ();

/* The package of the Go symbol SYM, or null when its name is no Go
   name.  */
extern vorn::unique_xmalloc_ptr<char> go_symbol_package_name
  (const struct symbol *sym);

/* The package of the function around BLOCK, or null.  */
extern vorn::unique_xmalloc_ptr<char> go_block_package_name
  (const struct block *block);

/* Decode the Go name MANGLED: an allocated copy that *PACKAGEP, *OBJECTP
   and the receiver's *METHOD_TYPE_PACKAGEP and *METHOD_TYPE_OBJECTP point
   into, or null when it is no Go name.  */
extern char *unpack_mangled_go_symbol (const char *mangled,
				       const char **packagep,
				       const char **objectp,
				       const char **method_type_packagep,
				       const char **method_type_objectp,
				       bool *method_type_is_pointerp);

class go_language : public language_defn
{
public:
  go_language () : language_defn (language_go) {}

  const char *name () const override
  { return "go"; }

  const char *natural_name () const override
  { return "Go"; }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override;

  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *demangled) const override;

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override;

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override;

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override;

  int parser (struct parser_state *ps) const override;

  bool is_string_type_p (struct type *type) const override;

  bool store_sym_names_in_linkage_form_p () const override
  { return true; }
};
