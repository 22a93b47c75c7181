// Source languages: the language objects with their operations, the
// per-architecture primitive types of each language, the current language
// and the "language", "check range" and "case-sensitive" settings.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/symtab.h"
#include "vorn/vorntypes.h"
#include "vornsupport/function-view.h"

struct block;
struct compile_instance;
class completion_tracker;
class frame_info_ptr;
struct lang_varobj_ops;
struct parser_state;
struct symbol;
struct type_print_options;
class ui_file;
struct value;
struct value_print_options;
struct vornarch;
enum class complete_symbol_mode;

enum language : int
{
  language_unknown,
  language_auto,
  language_c,
  language_objc,
  language_cplus,
  language_d,
  language_go,
  language_fortran,
  language_m2,
  language_asm,
  language_pascal,
  language_opencl,
  language_rust,
  language_minimal,
  language_ada,
  nr_languages
};

enum range_mode
{
  range_mode_auto,
  range_mode_manual
};

enum case_mode
{
  case_mode_auto,
  case_mode_manual
};

enum language_mode
{
  language_mode_auto,
  language_mode_manual
};

enum range_check
{
  range_check_off,
  range_check_warn,
  range_check_on
};

enum case_sensitivity
{
  case_sensitive_on,
  case_sensitive_off
};

enum array_ordering
{
  array_row_major,
  array_column_major
};

enum macro_expansion
{
  macro_expansion_no,
  macro_expansion_c
};

/* How a language passes an object of some type by value.  */
struct language_pass_by_ref_info
{
  bool trivially_copyable = true;
  bool trivially_copy_constructible = true;
  bool trivially_destructible = true;
  bool copy_constructible = true;
  bool destructible = true;
};

/* The primitive types of one language on one architecture.  */
struct language_arch_info
{
  language_arch_info () = default;
  DISABLE_COPY_AND_ASSIGN (language_arch_info);

  /* Append TYPE; name lookups take the first match, so order counts.  */
  void add_primitive_type (struct type *type);

  void set_string_char_type (struct type *type);

  /* The boolean type: the program's type named NAME when it has one of
     boolean code, else TYPE.  */
  void set_bool_type (struct type *type, const char *name = nullptr);

  struct type *string_char_type () const { return m_string_char_type; }
  struct type *bool_type () const;

  struct type *lookup_primitive_type (const char *name);
  struct type *lookup_primitive_type
    (vorn::function_view<bool (struct type *)> filter);

  /* The primitive type NAME as a symbol of LANG, made once.  */
  struct symbol *lookup_primitive_type_as_symbol (const char *name,
						  enum language lang);

private:
  struct type_and_symbol
  {
    explicit type_and_symbol (struct type *type) : m_type (type) {}

    struct type *m_type;
    struct symbol *m_symbol = nullptr;
  };

  type_and_symbol *lookup_primitive_type_and_symbol (const char *name);

  std::vector<type_and_symbol> primitive_types_and_symbols;
  struct type *m_string_char_type = nullptr;
  const char *m_bool_type_name = nullptr;
  struct type *m_bool_type_default = nullptr;
};

/* A source language.  Each language is one static object of a class
   derived from this one; the objects register themselves by their
   enumerator when they are constructed and live for the whole run.  */
struct language_defn
{
  explicit language_defn (enum language lang);

  /* The operations, in slot order.  */

  /* The name "set language" takes.  */
  virtual const char *name () const = 0;

  /* The name shown in messages.  */
  virtual const char *natural_name () const = 0;

  virtual const char *get_digit_separator () const
  { return " "; }

  virtual const std::vector<const char *> &filename_extensions () const;

  /* Print "[INDEX] = " with INDEX as a value of INDEX_TYPE.  */
  virtual void print_array_index (struct type *index_type, LONGEST index,
				  ui_file *stream,
				  const value_print_options *options) const;

  virtual struct value *read_var_value (struct symbol *var,
					const struct block *var_block,
					frame_info_ptr frame) const;

  virtual struct language_pass_by_ref_info pass_by_reference_info
    (struct type *type) const
  { return {}; }

  virtual bool symbol_printing_suppressed (struct symbol *symbol) const
  { return false; }

  virtual void language_arch_info (struct vornarch *arch,
				   struct language_arch_info *lai) const = 0;

  virtual struct type *lookup_transparent_type (const char *name) const;

  virtual bool iterate_over_symbols
    (const struct block *block, const lookup_name_info &name,
     domain_enum domain,
     vorn::function_view<bool (struct block_symbol *)> callback) const;

  virtual std::unique_ptr<compile_instance> get_compile_instance () const;

  virtual std::string compute_program (compile_instance *inst,
				       const char *input,
				       struct vornarch *arch,
				       const struct block *expr_block,
				       CORE_ADDR expr_pc) const;

  virtual unsigned int search_name_hash (const char *name) const;

  /* Whether MANGLED is this language's; *DEMANGLED gets the demangled
     name when it is.  */
  virtual bool sniff_from_mangled_name
    (const char *mangled, vorn::unique_xmalloc_ptr<char> *demangled) const
  {
    demangled->reset (nullptr);
    return false;
  }

  virtual vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
							 int options) const
  { return nullptr; }

  virtual bool can_print_type_offsets () const
  { return false; }

  virtual void print_type (struct type *type, const char *varstring,
			   ui_file *stream, int show, int level,
			   const type_print_options *flags) const = 0;

  virtual CORE_ADDR skip_trampoline (frame_info_ptr fi, CORE_ADDR pc) const;

  virtual vorn::unique_xmalloc_ptr<char> class_name_from_physname
    (const char *physname) const
  { return nullptr; }

  virtual const char *word_break_characters () const;

  virtual void collect_symbol_completion_matches
    (completion_tracker &tracker, complete_symbol_mode mode,
     symbol_name_match_type name_match_type, const char *text,
     const char *word, enum type_code code) const;

  virtual struct block_symbol lookup_symbol_nonlocal
    (const char *name, const struct block *block,
     const domain_enum domain) const;

  /* The text that watches an object of pointer type TYPE at ADDR.  */
  virtual vorn::unique_xmalloc_ptr<char> watch_location_expression
    (struct type *type, CORE_ADDR addr) const;

  virtual void value_print (struct value *val, ui_file *stream,
			    const value_print_options *options) const;

  virtual void value_print_inner (struct value *val, ui_file *stream,
				  int recurse,
				  const value_print_options *options) const;

  /* Parse the text of PS into its expression; 0 on success.  */
  virtual int parser (struct parser_state *ps) const;

  virtual void emitchar (int ch, struct type *chtype, ui_file *stream,
			 int quoter) const;

  virtual void printchar (int ch, struct type *chtype, ui_file *stream) const;

  virtual void printstr (ui_file *stream, struct type *elttype,
			 const vorn_byte *string, unsigned int length,
			 const char *encoding, int force_ellipses,
			 const value_print_options *options) const;

  virtual void print_typedef (struct type *type, struct symbol *new_symbol,
			      ui_file *stream) const;

  virtual bool is_string_type_p (struct type *type) const;

  virtual const char *struct_too_deep_ellipsis () const
  { return "{...}"; }

  /* The name of the implicit object ("this"), or null.  */
  virtual const char *name_of_this () const
  { return nullptr; }

  virtual bool c_style_arrays_p () const
  { return true; }

  virtual char string_lower_bound () const
  { return c_style_arrays_p () ? 0 : 1; }

  virtual bool store_sym_names_in_linkage_form_p () const
  { return false; }

  virtual bool range_checking_on_by_default () const
  { return false; }

  virtual enum case_sensitivity case_sensitivity () const
  { return case_sensitive_on; }

  virtual enum array_ordering array_ordering () const
  { return array_row_major; }

  virtual enum macro_expansion macro_expansion () const
  { return macro_expansion_no; }

  virtual const struct lang_varobj_ops *varobj_ops () const;

  virtual symbol_name_matcher_ftype *get_symbol_name_matcher_inner
    (const lookup_name_info &lookup_name) const;

  /* The matcher for LOOKUP_NAME: the current language's own for a
     verbatim Ada name, else this language's.  */
  symbol_name_matcher_ftype *get_symbol_name_matcher
    (const lookup_name_info &lookup_name) const;

  const enum language la_language;

  /* The registered languages, indexed by enumerator.  */
  static const struct language_defn *languages[nr_languages];

protected:
  /* Language objects are statics and never destroyed through a base
     pointer.  */
  ~language_defn () = default;
};

extern const struct language_defn *current_language;
extern const struct language_defn *expected_language;
extern enum language_mode language_mode;
extern enum range_mode range_mode;
extern enum range_check range_check;
extern enum case_mode case_mode;
extern enum case_sensitivity case_sensitivity;

/* The warning shown when the manual language differs from the frame's.  */
extern const char lang_frame_mismatch_warn[];

extern const struct language_defn *language_def (enum language lang);
extern const char *language_str (enum language lang);

/* The language named STR; "local" is auto; anything else unknown.  */
extern enum language language_enum (const char *str);

/* Make LANG current and return the previous current language.  */
extern enum language set_language (enum language lang);

/* Tell the user about a change of the current language.  */
extern void language_info ();

/* Makes a language current for its lifetime.  */
class scoped_restore_current_language
{
public:
  scoped_restore_current_language ()
    : m_lang (current_language->la_language)
  {
  }

  explicit scoped_restore_current_language (enum language lang)
    : m_lang (set_language (lang))
  {
  }

  ~scoped_restore_current_language () { set_language (m_lang); }

  DISABLE_COPY_AND_ASSIGN (scoped_restore_current_language);

private:
  enum language m_lang;
};

/* MANGLED as LANG demangles it, or null (also for a null LANG).  */
extern vorn::unique_xmalloc_ptr<char> language_demangle
  (const struct language_defn *lang, const char *mangled, int options);

extern struct language_pass_by_ref_info language_pass_by_reference
  (struct type *type);

/* The first non-zero answer of any language's skip_trampoline.  */
extern CORE_ADDR skip_language_trampoline (frame_info_ptr frame,
					   CORE_ADDR pc);

extern struct type *language_string_char_type
  (const struct language_defn *la, struct vornarch *arch);
extern struct type *language_bool_type (const struct language_defn *la,
					struct vornarch *arch);
extern struct type *language_lookup_primitive_type
  (const struct language_defn *la, struct vornarch *arch, const char *name);
extern struct type *language_lookup_primitive_type
  (const struct language_defn *la, struct vornarch *arch,
   vorn::function_view<bool (struct type *)> filter);
extern struct symbol *language_lookup_primitive_type_as_symbol
  (const struct language_defn *la, struct vornarch *arch, const char *name);

/* Report a range violation as "set check range" says: a message, a
   warning or an error.  */
extern void range_error (const char *, ...) ATTRIBUTE_PRINTF (1, 2);

extern const char *default_word_break_characters ();

extern bool default_symbol_name_matcher
  (const char *symbol_search_name, const lookup_name_info &lookup_name,
   completion_match_result *comp_match_res);

/* "set check" and "show check".  */
extern struct cmd_list_element *setchecklist;
extern struct cmd_list_element *showchecklist;
