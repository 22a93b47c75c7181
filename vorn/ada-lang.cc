// The Ada language object: its primitive types, symbol completion and
// non-local lookup, renamings read as variables, and the Ada settings.

#include "vorn/defs.h"

#include <string.h>

#include "vorn/ada-lang.h"
#include "vorn/block.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/expression.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/parse.h"
#include "vorn/progspace.h"
#include "vorn/symfile.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-file.h"
#include "vorn/utils.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/arch-utils.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/print-utils.h"

bool print_signatures = true;

/* The character sets GNAT reads source files in.  */
static const char *const gnat_source_charsets[] =
{
  "ISO-8859-1",
  "ISO-8859-2",
  "ISO-8859-3",
  "ISO-8859-4",
  "ISO-8859-5",
  "ISO-8859-15",
  "CP437",
  "CP850",
  ada_utf8,
  nullptr
};

/* Characters that end a word being completed.  The full stop, the
   underscore and the apostrophe belong to Ada names and attributes.  */
static const char ada_completer_word_break_characters[]
  = " \t\n!@#$%^&*()+=|~`}{[]\";:?/,-";

class ada_language : public language_defn
{
public:
  ada_language () : language_defn (language_ada) {}

  const char *name () const override
  { return "ada"; }

  const char *natural_name () const override
  { return "Ada"; }

  const std::vector<const char *> &filename_extensions () const override
  {
    static const std::vector<const char *> extensions
      = { ".adb", ".ads", ".a", ".ada", ".dg" };
    return extensions;
  }

  const struct lang_varobj_ops *varobj_ops () const override
  { return &ada_varobj_ops; }

  void print_array_index (struct type *index_type, LONGEST index,
			  ui_file *stream,
			  const value_print_options *options) const override
  {
    struct value *index_value = val_atr (index_type, index);
    value_print (index_value, stream, options);
    vorn_printf (stream, " => ");
  }

  struct value *read_var_value (struct symbol *var,
				const struct block *var_block,
				frame_info_ptr frame) const override
  {
    /* A renaming is read as the expression its name encodes.  */
    if (frame != nullptr)
      {
	const struct block *frame_block = get_frame_block (frame, nullptr);
	if (frame_block != nullptr && ada_is_renaming_symbol (var))
	  {
	    const char *name = var->linkage_name ();
	    expression_up expr = parse_exp_1 (&name, 0, frame_block, 0);
	    return evaluate_expression (expr.get ());
	  }
      }
    return language_defn::read_var_value (var, var_block, frame);
  }

  bool symbol_printing_suppressed (struct symbol *symbol) const override
  { return symbol->is_artificial (); }

  void language_arch_info (struct vornarch *vornarch,
			   struct language_arch_info *lai) const override;

  bool iterate_over_symbols
    (const struct block *block, const lookup_name_info &name,
     domain_enum domain,
     vorn::function_view<bool (struct block_symbol *)> callback)
    const override
  {
    std::vector<struct block_symbol> results
      = ada_lookup_symbol_list_worker (name, block, domain, 0);
    for (block_symbol &sym : results)
      if (!callback (&sym))
	return false;
    return true;
  }

  bool sniff_from_mangled_name
    (const char *mangled,
     vorn::unique_xmalloc_ptr<char> *out) const override
  {
    std::string demangled = ada_decode (mangled);
    *out = nullptr;
    /* The decoded name is computed again when it is needed: keeping it
       here would cost memory for every symbol.  */
    return demangled != mangled && demangled[0] != '<';
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return make_unique_xstrdup (ada_decode (mangled).c_str ());
  }

  void print_type (struct type *type, const char *varstring,
		   ui_file *stream, int show, int level,
		   const type_print_options *flags) const override
  {
    ada_print_type (type, varstring, stream, show, level, flags);
  }

  const char *word_break_characters () const override
  { return ada_completer_word_break_characters; }

  void collect_symbol_completion_matches
    (completion_tracker &tracker, complete_symbol_mode mode,
     symbol_name_match_type name_match_type, const char *text,
     const char *word, enum type_code code) const override;

  struct block_symbol lookup_symbol_nonlocal
    (const char *name, const struct block *block,
     const domain_enum domain) const override
  {
    struct block_symbol sym
      = ada_lookup_symbol (name, block_static_block (block), domain);
    if (sym.symbol != nullptr)
      return sym;

    /* The program's own type of a primitive type's name won above.  */
    if (domain == VAR_DOMAIN)
      {
	struct vornarch *vornarch
	  = block == nullptr ? target_vornarch () : block_vornarch (block);
	sym.symbol
	  = language_lookup_primitive_type_as_symbol (this, vornarch, name);
	if (sym.symbol != nullptr)
	  return sym;
      }
    return {};
  }

  vorn::unique_xmalloc_ptr<char> watch_location_expression
    (struct type *type, CORE_ADDR addr) const override
  {
    type = check_typedef (check_typedef (type)->target_type ());
    std::string name = type_to_string (type);
    return vorn::unique_xmalloc_ptr<char>
      (xstrprintf ("{%s} %s", name.c_str (), core_addr_to_string (addr)));
  }

  void value_print (struct value *val, ui_file *stream,
		    const value_print_options *options) const override
  { ada_value_print (val, stream, options); }

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override
  { ada_value_print_inner (val, stream, recurse, options); }

  int parser (struct parser_state *ps) const override
  {
    ada_reset_lim_warnings ();
    return ada_parse (ps);
  }

  void emitchar (int ch, struct type *chtype, ui_file *stream,
		 int quoter) const override
  { ada_emit_char (ch, chtype, stream, quoter, 1); }

  void printchar (int ch, struct type *chtype,
		  ui_file *stream) const override
  { ada_printchar (ch, chtype, stream); }

  void printstr (ui_file *stream, struct type *elttype,
		 const vorn_byte *string, unsigned int length,
		 const char *encoding, int force_ellipses,
		 const value_print_options *options) const override
  {
    ada_printstr (stream, elttype, string, length, encoding,
		  force_ellipses, options);
  }

  void print_typedef (struct type *type, struct symbol *new_symbol,
		      ui_file *stream) const override
  { ada_print_typedef (type, new_symbol, stream); }

  bool is_string_type_p (struct type *type) const override
  { return ada_is_string_type (type); }

  const char *struct_too_deep_ellipsis () const override
  { return "(...)"; }

  bool c_style_arrays_p () const override
  { return false; }

  bool store_sym_names_in_linkage_form_p () const override
  { return true; }

  symbol_name_matcher_ftype *get_symbol_name_matcher_inner
    (const lookup_name_info &lookup_name) const override
  { return ada_get_symbol_name_matcher (lookup_name); }
};

void
ada_language::language_arch_info (struct vornarch *vornarch,
				  struct language_arch_info *lai) const
{
  const struct builtin_type *builtin = builtin_type (vornarch);

  /* The types every Ada program has, which expressions may name without
     any debug information.  */
  auto add = [&] (struct type *t)
    {
      lai->add_primitive_type (t);
    };

  add (arch_integer_type (vornarch, vornarch_int_bit (vornarch), 0,
			  "integer"));
  add (arch_integer_type (vornarch, vornarch_long_bit (vornarch), 0,
			  "long_integer"));
  add (arch_integer_type (vornarch, vornarch_short_bit (vornarch), 0,
			  "short_integer"));
  struct type *char_type = arch_character_type (vornarch, TARGET_CHAR_BIT,
						1, "character");
  lai->set_string_char_type (char_type);
  add (char_type);
  add (arch_character_type (vornarch, 16, 1, "wide_character"));
  add (arch_character_type (vornarch, 32, 1, "wide_wide_character"));
  add (arch_float_type (vornarch, vornarch_float_bit (vornarch),
			"float", vornarch_float_format (vornarch)));
  add (arch_float_type (vornarch, vornarch_double_bit (vornarch),
			"long_float", vornarch_double_format (vornarch)));
  add (arch_integer_type (vornarch, vornarch_long_long_bit (vornarch), 0,
			  "long_long_integer"));
  add (arch_float_type (vornarch, vornarch_long_double_bit (vornarch),
			"long_long_float",
			vornarch_long_double_format (vornarch)));
  add (arch_integer_type (vornarch, vornarch_int_bit (vornarch), 0,
			  "natural"));
  add (arch_integer_type (vornarch, vornarch_int_bit (vornarch), 0,
			  "positive"));
  add (builtin->builtin_void);

  struct type *system_addr_ptr
    = lookup_pointer_type (arch_type (vornarch, TYPE_CODE_VOID,
				      TARGET_CHAR_BIT, "void"));
  system_addr_ptr->set_name ("system__address");
  add (system_addr_ptr);

  /* Storage_Offset is as wide as an address.  */
  add (arch_integer_type (vornarch,
			  system_addr_ptr->length () * TARGET_CHAR_BIT, 0,
			  "storage_offset"));

  lai->set_bool_type (builtin->builtin_bool);
}

void
ada_language::collect_symbol_completion_matches
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, enum type_code code) const
{
  vorn_assert (code == TYPE_CODE_UNDEF);

  lookup_name_info lookup_name (text, name_match_type, true);

  /* Every unit that may hold a match, so that the block walks below see
     them all.  */
  expand_symtabs_matching (nullptr, lookup_name, nullptr, nullptr,
			   SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
			   ALL_DOMAIN);

  /* Minimal symbols.  Some encoded Ada names read as old C++ mangled
     names, so those are taken as Ada names too.  */
  for (objfile *objfile : current_program_space->objfiles ())
    for (minimal_symbol &msymbol : objfile->msymbols ())
      {
	QUIT;

	if (mode == complete_symbol_mode::LINESPEC
	    && !msymbol_is_function (objfile, &msymbol))
	  continue;

	language symbol_language = msymbol.language ();
	if (symbol_language == language_auto
	    || symbol_language == language_cplus)
	  symbol_language = language_ada;

	completion_list_add_name (tracker, symbol_language,
				  msymbol.linkage_name (), lookup_name,
				  text, word);
      }

  auto add_block = [&] (const struct block *b)
    {
      struct block_iterator iter;
      struct symbol *sym;
      ALL_BLOCK_SYMBOLS (b, iter, sym)
	{
	  if (mode == complete_symbol_mode::LINESPEC
	      && sym->aclass () != LOC_BLOCK)
	    continue;
	  completion_list_add_name (tracker, sym->language (),
				    sym->linkage_name (), lookup_name,
				    text, word);
	}
    };

  /* The local scopes, from the selected block out to its file's.  */
  const struct block *surrounding_static_block = nullptr;
  for (const struct block *b = get_selected_block (0); b != nullptr;
       b = b->superblock ())
    {
      QUIT;
      if (b->superblock () == nullptr)
	break;
      surrounding_static_block = b;
      add_block (b);
    }

  for (objfile *objfile : current_program_space->objfiles ())
    for (compunit_symtab *s : objfile->compunits ())
      {
	QUIT;
	add_block (s->blockvector ()->global_block ());
      }

  for (objfile *objfile : current_program_space->objfiles ())
    for (compunit_symtab *s : objfile->compunits ())
      {
	QUIT;
	const struct block *b = s->blockvector ()->static_block ();
	if (b != surrounding_static_block)
	  add_block (b);
      }
}

/* The single Ada language object.  */
static ada_language ada_language_defn;

static cmd_list_element *set_ada_list;
static cmd_list_element *show_ada_list;
static cmd_list_element *maint_set_ada_cmdlist;
static cmd_list_element *maint_show_ada_cmdlist;

/* Dropping the symbol cache whenever the object files change keeps it
   from holding symbols of freed files.  */
static void
ada_new_objfile_observer (struct objfile *objfile)
{
  ada_clear_symbol_cache ();
}

static void
ada_free_objfile_observer (struct objfile *objfile)
{
  ada_clear_symbol_cache ();
}

void _initialize_ada_language ();
void
_initialize_ada_language ()
{
  add_setshow_prefix_cmd
    ("ada", no_class,
     _("Prefix command for changing Ada-specific settings."),
     _("Generic command for showing Ada-specific settings."),
     &set_ada_list, &show_ada_list, &setlist, &showlist);

  add_setshow_boolean_cmd ("trust-PAD-over-XVS", class_obscure,
			   &trust_pad_over_xvs, _("\
Enable or disable an optimization trusting PAD types over XVS types."), _("\
Show whether an optimization trusting PAD types over XVS types is activated."),
			   _("\
This is related to the encoding used by the GNAT compiler.  The debugger\n\
should normally trust the contents of PAD types, but certain older versions\n\
of GNAT have a bug that sometimes causes the information in the PAD type\n\
to be incorrect.  Turning this setting \"off\" allows the debugger to\n\
work around this bug.  It is always safe to turn this option \"off\", but\n\
this incurs a slight performance penalty, so it is recommended to NOT change\n\
this option to \"off\" unless necessary."),
			   nullptr, nullptr, &set_ada_list, &show_ada_list);

  add_setshow_boolean_cmd ("print-signatures", class_vars,
			   &print_signatures, _("\
Enable or disable the output of formal and return types for functions in the \
overloads selection menu."), _("\
Show whether the output of formal and return types for functions in the \
overloads selection menu is activated."),
			   nullptr, nullptr, nullptr, &set_ada_list,
			   &show_ada_list);

  ada_source_charset = gnat_source_charsets[0];
  add_setshow_enum_cmd ("source-charset", class_files,
			gnat_source_charsets, &ada_source_charset, _("\
Set the Ada source character set."), _("\
Show the Ada source character set."), _("\
The character set used for Ada source files.\n\
This must correspond to the '-gnati' or '-gnatW' option passed to GNAT."),
			nullptr, nullptr, &set_ada_list, &show_ada_list);

  ada_register_exception_commands ();

  add_setshow_prefix_cmd
    ("ada", class_maintenance,
     _("Set Ada maintenance-related variables."),
     _("Show Ada maintenance-related variables."),
     &maint_set_ada_cmdlist, &maint_show_ada_cmdlist,
     &maintenance_set_cmdlist, &maintenance_show_cmdlist);

  add_setshow_boolean_cmd
    ("ignore-descriptive-types", class_maintenance,
     &ada_ignore_descriptive_types_p,
     _("Set whether descriptive types generated by GNAT should be ignored."),
     _("Show whether descriptive types generated by GNAT should be ignored."),
     _("\
When enabled, the debugger will stop using the DW_AT_GNAT_descriptive_type\n\
DWARF attribute."),
     nullptr, nullptr, &maint_set_ada_cmdlist, &maint_show_ada_cmdlist);

  ada_create_decoded_names_store ();

  vorn::observers::new_objfile.attach (ada_new_objfile_observer, "ada-lang");
  vorn::observers::free_objfile.attach (ada_free_objfile_observer,
					"ada-lang");
  vorn::observers::inferior_exit.attach (ada_inferior_exit, "ada-lang");
}
