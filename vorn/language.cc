// Source languages: the registry of language objects and the defaults of
// their operations, the "auto" and "unknown" pseudo-languages, the
// per-architecture primitive types, and the "language", "check range" and
// "case-sensitive" settings.

#include "vorn/defs.h"
#include "vorn/language.h"

#include <algorithm>
#include <map>
#include <memory>

#include "vorn/arch-utils.h"
#include "vorn/c-lang.h"
#include "vorn/compile/compile.h"
#include "vorn/completer.h"
#include "vorn/cp-support.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/command.h"
#include "vorn/frame.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/varobj.h"
#include "vorn/vornarch.h"
#include "vorn/block.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"
#include "vornsupport/symbol-name-compare.h"

const struct language_defn *language_defn::languages[nr_languages];

enum language_mode language_mode = language_mode_auto;
enum range_mode range_mode = range_mode_auto;
enum range_check range_check = range_check_off;
enum case_mode case_mode = case_mode_auto;
enum case_sensitivity case_sensitivity = case_sensitive_on;

const char lang_frame_mismatch_warn[]
  = N_("Warning: the current language does not match this frame.");

struct cmd_list_element *setchecklist;
struct cmd_list_element *showchecklist;

/* The strings behind the settings.  */
static const char *language;
static const char *range;
static const char *case_sensitive;

/* The values "set language" takes.  */
static const char **language_names;

/* The registry and the defaults of the language operations.  */

language_defn::language_defn (enum language lang)
  : la_language (lang)
{
  vorn_assert (languages[lang] == nullptr);
  languages[lang] = this;
}

const std::vector<const char *> &
language_defn::filename_extensions () const
{
  static const std::vector<const char *> no_extensions;
  return no_extensions;
}

void
language_defn::print_array_index (struct type *index_type, LONGEST index,
				  ui_file *stream,
				  const value_print_options *options) const
{
  struct value *index_value = value_from_longest (index_type, index);

  vorn_puts ("[", stream);
  value_print (index_value, stream, options);
  vorn_puts ("] = ", stream);
}

struct value *
language_defn::read_var_value (struct symbol *var,
			       const struct block *var_block,
			       frame_info_ptr frame) const
{
  return default_read_var_value (var, var_block, frame);
}

struct type *
language_defn::lookup_transparent_type (const char *name) const
{
  return basic_lookup_transparent_type (name);
}

bool
language_defn::iterate_over_symbols
  (const struct block *block, const lookup_name_info &name,
   domain_enum domain,
   vorn::function_view<bool (struct block_symbol *)> callback) const
{
  return ::iterate_over_symbols (block, name, domain, callback);
}

std::unique_ptr<compile_instance>
language_defn::get_compile_instance () const
{
  return {};
}

std::string
language_defn::compute_program (compile_instance *inst, const char *input,
				struct vornarch *arch,
				const struct block *expr_block,
				CORE_ADDR expr_pc) const
{
  internal_error (_("%s: language_defn::compute_program"), __func__);
}

unsigned int
language_defn::search_name_hash (const char *name) const
{
  return default_search_name_hash (name);
}

CORE_ADDR
language_defn::skip_trampoline (frame_info_ptr fi, CORE_ADDR pc) const
{
  return 0;
}

const char *
language_defn::word_break_characters () const
{
  return default_word_break_characters ();
}

void
language_defn::collect_symbol_completion_matches
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, enum type_code code) const
{
  default_collect_symbol_completion_matches_break_on (tracker, mode,
						      name_match_type, text,
						      word, "", code);
}

struct block_symbol
language_defn::lookup_symbol_nonlocal (const char *name,
				       const struct block *block,
				       const domain_enum domain) const
{
  struct block_symbol result
    = lookup_symbol_in_static_block (name, block, domain);
  if (result.symbol != nullptr)
    return result;

  /* Primitive types are variables of the language, so that "sizeof (int)"
     and friends resolve without debug information.  */
  if (domain == VAR_DOMAIN)
    {
      struct vornarch *arch = (block == nullptr
			       ? get_current_arch () : block_vornarch (block));
      result.symbol = language_lookup_primitive_type_as_symbol (this, arch,
								name);
      result.block = nullptr;
      if (result.symbol != nullptr)
	return result;
    }

  return lookup_global_symbol (name, block, domain);
}

vorn::unique_xmalloc_ptr<char>
language_defn::watch_location_expression (struct type *type,
					  CORE_ADDR addr) const
{
  type = check_typedef (check_typedef (type)->target_type ());
  return vorn::unique_xmalloc_ptr<char> (xstrprintf ("* (%s *) %s",
		     type->name () != nullptr ? type->name () : "",
		     core_addr_to_string (addr)));
}

void
language_defn::value_print (struct value *val, ui_file *stream,
			    const value_print_options *options) const
{
  c_value_print (val, stream, options);
}

void
language_defn::value_print_inner (struct value *val, ui_file *stream,
				  int recurse,
				  const value_print_options *options) const
{
  c_value_print_inner (val, stream, recurse, options);
}

int
language_defn::parser (struct parser_state *ps) const
{
  return c_parse (ps);
}

void
language_defn::emitchar (int ch, struct type *chtype, ui_file *stream,
			 int quoter) const
{
  c_emit_char (ch, chtype, stream, quoter);
}

void
language_defn::printchar (int ch, struct type *chtype, ui_file *stream) const
{
  c_printchar (ch, chtype, stream);
}

void
language_defn::printstr (ui_file *stream, struct type *elttype,
			 const vorn_byte *string, unsigned int length,
			 const char *encoding, int force_ellipses,
			 const value_print_options *options) const
{
  c_printstr (stream, elttype, string, length, encoding, force_ellipses,
	      options);
}

void
language_defn::print_typedef (struct type *type, struct symbol *new_symbol,
			      ui_file *stream) const
{
  c_print_typedef (type, new_symbol, stream);
}

bool
language_defn::is_string_type_p (struct type *type) const
{
  return c_is_string_type_p (type);
}

const struct lang_varobj_ops *
language_defn::varobj_ops () const
{
  return &c_varobj_ops;
}

symbol_name_matcher_ftype *
language_defn::get_symbol_name_matcher_inner
  (const lookup_name_info &lookup_name) const
{
  return default_symbol_name_matcher;
}

symbol_name_matcher_ftype *
language_defn::get_symbol_name_matcher
  (const lookup_name_info &lookup_name) const
{
  if (current_language->la_language == language_ada
      && lookup_name.ada_verbatim_p ())
    return current_language->get_symbol_name_matcher_inner (lookup_name);
  return get_symbol_name_matcher_inner (lookup_name);
}

bool
default_symbol_name_matcher (const char *symbol_search_name,
			     const lookup_name_info &lookup_name,
			     completion_match_result *comp_match_res)
{
  strncmp_iw_mode mode = (lookup_name.completion_mode ()
			  ? strncmp_iw_mode::NORMAL
			  : strncmp_iw_mode::MATCH_PARAMS);
  std::string_view name = lookup_name.name ();
  if (strncmp_iw_with_mode (symbol_search_name, name.data (), name.size (),
			    mode, language_minimal,
			    (comp_match_res != nullptr
			     ? &comp_match_res->match_for_lcd : nullptr),
			    false) == 0)
    {
      if (comp_match_res != nullptr)
	comp_match_res->set_match (symbol_search_name);
      return true;
    }
  return false;
}

const char *
default_word_break_characters ()
{
  return " \t\n!@#$%^&*()+=|~`}{[]\"';:?/>.<,-";
}

/* The "auto" and "unknown" languages: they cannot parse or print, and
   demangle with the general demangler.  */

class auto_or_unknown_language : public language_defn
{
public:
  explicit auto_or_unknown_language (enum language lang)
    : language_defn (lang)
  {
  }

  void language_arch_info (struct vornarch *arch,
			   struct language_arch_info *lai) const override
  {
    lai->set_string_char_type (builtin_type (arch)->builtin_char);
    lai->set_bool_type (builtin_type (arch)->builtin_int);
  }

  vorn::unique_xmalloc_ptr<char> demangle_symbol (const char *mangled,
						 int options) const override
  {
    return vorn_demangle (mangled, options);
  }

  const char *name_of_this () const override
  { return "this"; }

  bool is_string_type_p (struct type *type) const override
  {
    type = check_typedef (type);
    while (type->code () == TYPE_CODE_REF)
      type = check_typedef (type->target_type ());
    return type->code () == TYPE_CODE_STRING;
  }

  void value_print (struct value *val, ui_file *stream,
		    const value_print_options *options) const override
  {
    error (_("value printing not implemented for language \"%s\""),
	   natural_name ());
  }

  void value_print_inner (struct value *val, ui_file *stream, int recurse,
			  const value_print_options *options) const override
  {
    error (_("inner value printing not implemented for language \"%s\""),
	   natural_name ());
  }

  int parser (struct parser_state *ps) const override
  {
    error (_("expression parsing not implemented for language \"%s\""),
	   natural_name ());
  }

  void print_type (struct type *type, const char *varstring, ui_file *stream,
		   int show, int level,
		   const type_print_options *flags) const override
  {
    error (_("type printing not implemented for language \"%s\""),
	   natural_name ());
  }

  void print_typedef (struct type *type, struct symbol *new_symbol,
		      ui_file *stream) const override
  {
    error (_("print typedef not implemented for language \"%s\""),
	   natural_name ());
  }

  void printstr (ui_file *stream, struct type *elttype,
		 const vorn_byte *string, unsigned int length,
		 const char *encoding, int force_ellipses,
		 const value_print_options *options) const override
  {
    error (_("print string not implemented for language \"%s\""),
	   natural_name ());
  }

  void printchar (int ch, struct type *chtype,
		  ui_file *stream) const override
  {
    error (_("print character not implemented for language \"%s\""),
	   natural_name ());
  }

  void emitchar (int ch, struct type *chtype, ui_file *stream,
		 int quoter) const override
  {
    error (_("emit character not implemented for language \"%s\""),
	   natural_name ());
  }
};

class auto_language : public auto_or_unknown_language
{
public:
  auto_language () : auto_or_unknown_language (language_auto) {}

  const char *name () const override
  { return "auto"; }

  const char *natural_name () const override
  { return "Auto"; }
};

static auto_language auto_language_defn;

class unknown_language : public auto_or_unknown_language
{
public:
  unknown_language () : auto_or_unknown_language (language_unknown) {}

  const char *name () const override
  { return "unknown"; }

  const char *natural_name () const override
  { return "Unknown"; }

  bool store_sym_names_in_linkage_form_p () const override
  { return true; }
};

static unknown_language unknown_language_defn;

/* A language for code that runs before the settings are built (the C
   language makes itself current as it is constructed).  */
const struct language_defn *current_language = &unknown_language_defn;
const struct language_defn *expected_language;

/* Looking languages up.  */

const struct language_defn *
language_def (enum language lang)
{
  const struct language_defn *l = language_defn::languages[lang];
  vorn_assert (l != nullptr);
  return l;
}

const char *
language_str (enum language lang)
{
  return language_def (lang)->name ();
}

enum language
language_enum (const char *str)
{
  for (const auto &lang : language_defn::languages)
    if (lang != nullptr && strcmp (lang->name (), str) == 0)
      return lang->la_language;

  if (strcmp (str, "local") == 0)
    return language_auto;

  return language_unknown;
}

vorn::unique_xmalloc_ptr<char>
language_demangle (const struct language_defn *lang, const char *mangled,
		   int options)
{
  if (lang == nullptr)
    return nullptr;
  return lang->demangle_symbol (mangled, options);
}

struct language_pass_by_ref_info
language_pass_by_reference (struct type *type)
{
  return current_language->pass_by_reference_info (type);
}

CORE_ADDR
skip_language_trampoline (frame_info_ptr frame, CORE_ADDR pc)
{
  for (const auto &lang : language_defn::languages)
    {
      CORE_ADDR real_pc = lang->skip_trampoline (frame, pc);
      if (real_pc != 0)
	return real_pc;
    }
  return 0;
}

/* Symbol-name comparison follows "set case-sensitive".  */

static struct install_case_sensitivity_hook
{
  install_case_sensitivity_hook ()
  {
    symbol_names_case_sensitive_hook
      = [] () { return case_sensitivity == case_sensitive_on; };
  }
} install_case_sensitivity_hook_at_start;

/* The current language and the automatic settings.  */

/* Derive the automatic range and case settings from the current
   language.  */

static void
set_range_case ()
{
  if (range_mode == range_mode_auto)
    range_check = (current_language->range_checking_on_by_default ()
		   ? range_check_on : range_check_off);

  if (case_mode == case_mode_auto)
    case_sensitivity = current_language->case_sensitivity ();
}

enum language
set_language (enum language lang)
{
  enum language prev_language = current_language->la_language;
  current_language = language_def (lang);
  set_range_case ();
  return prev_language;
}

static void show_language_command (ui_file *file, int from_tty,
				   struct cmd_list_element *c,
				   const char *value);

void
language_info ()
{
  if (expected_language == current_language)
    return;

  expected_language = current_language;
  vorn_printf (_("Current language:  %s\n"), language);
  show_language_command (vorn_stdout, 1, nullptr, nullptr);
}

void
range_error (const char *string, ...)
{
  va_list args;

  va_start (args, string);
  switch (range_check)
    {
    case range_check_warn:
      vwarning (string, args);
      break;
    case range_check_on:
      verror (string, args);
      break;
    case range_check_off:
      /* Off means print the message and carry on.  */
      vorn_vprintf (vorn_stderr, string, args);
      vorn_printf (vorn_stderr, "\n");
      break;
    default:
      internal_error (_("bad switch"));
    }
  va_end (args);
}

/* The language of the selected frame, unknown when there is none.  */

static enum language
selected_frame_language ()
{
  try
    {
      frame_info_ptr frame = get_selected_frame (nullptr);
      return get_frame_language (frame);
    }
  catch (const vorn_exception_error &ex)
    {
      return language_unknown;
    }
}

/* "show language".  */

static void
show_language_command (ui_file *file, int from_tty,
		       struct cmd_list_element *c, const char *value)
{
  enum language flang;

  if (language_mode == language_mode_auto)
    vorn_printf (file,
		 _("The current source language is "
		   "\"auto; currently %s\".\n"),
		 current_language->name ());
  else
    vorn_printf (file,
		 _("The current source language is \"%s\".\n"),
		 current_language->name ());

  if (has_stack_frames ())
    {
      flang = selected_frame_language ();
      if (flang != language_unknown
	  && language_mode == language_mode_manual
	  && current_language->la_language != flang)
	vorn_printf (file, "%s\n", _(lang_frame_mismatch_warn));
    }
}

/* "set language", after the setting has stored its new string.  */

static void
set_language_command (const char *ignore, int from_tty,
		      struct cmd_list_element *c)
{
  enum language flang = language_unknown;

  if (strcmp (language, "local") == 0)
    language = "auto";

  for (const auto &lang : language_defn::languages)
    {
      if (strcmp (lang->name (), language) != 0)
	continue;

      if (lang->la_language == language_auto)
	{
	  language_mode = language_mode_auto;
	  if (has_stack_frames ())
	    flang = selected_frame_language ();
	  if (flang != language_unknown)
	    set_language (flang);
	  else
	    set_initial_language ();
	  expected_language = current_language;
	  return;
	}

      language_mode = language_mode_manual;
      current_language = lang;
      set_range_case ();
      expected_language = current_language;
      return;
    }

  internal_error ("Couldn't find language `%s' in known languages list.",
		  language);
}

/* The warning after "set check range" or "show check range" when the
   setting contradicts the language.  */

static void
warn_range_mismatch ()
{
  if (range_check == range_check_warn
      || ((range_check == range_check_on)
	  != current_language->range_checking_on_by_default ()))
    warning (_("the current range check setting "
	       "does not match the language.\n"));
}

static void
show_range_command (ui_file *file, int from_tty,
		    struct cmd_list_element *c, const char *value)
{
  if (range_mode == range_mode_auto)
    {
      const char *tmp;

      switch (range_check)
	{
	case range_check_on:
	  tmp = "on";
	  break;
	case range_check_off:
	  tmp = "off";
	  break;
	case range_check_warn:
	  tmp = "warn";
	  break;
	default:
	  internal_error ("Unrecognized range check setting.");
	}

      vorn_printf (file,
		   _("Range checking is \"auto; currently %s\".\n"),
		   tmp);
    }
  else
    vorn_printf (file, _("Range checking is \"%s\".\n"), value);

  warn_range_mismatch ();
}

static void
set_range_command (const char *ignore, int from_tty,
		   struct cmd_list_element *c)
{
  if (strcmp (range, "on") == 0)
    {
      range_check = range_check_on;
      range_mode = range_mode_manual;
    }
  else if (strcmp (range, "warn") == 0)
    {
      range_check = range_check_warn;
      range_mode = range_mode_manual;
    }
  else if (strcmp (range, "off") == 0)
    {
      range_check = range_check_off;
      range_mode = range_mode_manual;
    }
  else if (strcmp (range, "auto") == 0)
    {
      range_mode = range_mode_auto;
      set_range_case ();
      return;
    }
  else
    internal_error (_("Unrecognized range check setting: \"%s\""), range);

  warn_range_mismatch ();
}

static void
warn_case_mismatch ()
{
  if (case_sensitivity != current_language->case_sensitivity ())
    warning (_("the current case sensitivity setting does not match "
	       "the language.\n"));
}

static void
show_case_command (ui_file *file, int from_tty,
		   struct cmd_list_element *c, const char *value)
{
  if (case_mode == case_mode_auto)
    {
      const char *tmp;

      switch (case_sensitivity)
	{
	case case_sensitive_on:
	  tmp = "on";
	  break;
	case case_sensitive_off:
	  tmp = "off";
	  break;
	default:
	  internal_error ("Unrecognized case-sensitive setting.");
	}

      vorn_printf (file,
		   _("Case sensitivity in name search is "
		     "\"auto; currently %s\".\n"),
		   tmp);
    }
  else
    vorn_printf (file,
		 _("Case sensitivity in name search is \"%s\".\n"),
		 value);

  warn_case_mismatch ();
}

static void
set_case_command (const char *ignore, int from_tty,
		  struct cmd_list_element *c)
{
  if (strcmp (case_sensitive, "on") == 0)
    {
      case_sensitivity = case_sensitive_on;
      case_mode = case_mode_manual;
    }
  else if (strcmp (case_sensitive, "off") == 0)
    {
      case_sensitivity = case_sensitive_off;
      case_mode = case_mode_manual;
    }
  else if (strcmp (case_sensitive, "auto") == 0)
    {
      case_mode = case_mode_auto;
      set_range_case ();
      return;
    }
  else
    internal_error ("Unrecognized case-sensitive setting: \"%s\"",
		    case_sensitive);

  warn_case_mismatch ();
}

/* The per-architecture primitive types.  */

void
language_arch_info::add_primitive_type (struct type *type)
{
  vorn_assert (type != nullptr);
  primitive_types_and_symbols.emplace_back (type);
}

void
language_arch_info::set_string_char_type (struct type *type)
{
  vorn_assert (m_string_char_type == nullptr);
  vorn_assert (type != nullptr);
  m_string_char_type = type;
}

void
language_arch_info::set_bool_type (struct type *type, const char *name)
{
  vorn_assert (m_bool_type_default == nullptr);
  vorn_assert (m_bool_type_name == nullptr);
  vorn_assert (type != nullptr);
  m_bool_type_default = type;
  m_bool_type_name = name;
}

struct type *
language_arch_info::bool_type () const
{
  if (m_bool_type_name != nullptr)
    {
      struct symbol *sym
	= lookup_symbol (m_bool_type_name, nullptr, VAR_DOMAIN,
			 nullptr).symbol;
      if (sym != nullptr)
	{
	  struct type *type = sym->type ();
	  if (type != nullptr && type->code () == TYPE_CODE_BOOL)
	    return type;
	}
    }

  return m_bool_type_default;
}

language_arch_info::type_and_symbol *
language_arch_info::lookup_primitive_type_and_symbol (const char *name)
{
  for (type_and_symbol &tas : primitive_types_and_symbols)
    if (strcmp (tas.m_type->name (), name) == 0)
      return &tas;
  return nullptr;
}

struct type *
language_arch_info::lookup_primitive_type (const char *name)
{
  type_and_symbol *tas = lookup_primitive_type_and_symbol (name);
  return tas != nullptr ? tas->m_type : nullptr;
}

struct type *
language_arch_info::lookup_primitive_type
  (vorn::function_view<bool (struct type *)> filter)
{
  for (type_and_symbol &tas : primitive_types_and_symbols)
    if (filter (tas.m_type))
      return tas.m_type;
  return nullptr;
}

struct symbol *
language_arch_info::lookup_primitive_type_as_symbol (const char *name,
						     enum language lang)
{
  type_and_symbol *tas = lookup_primitive_type_and_symbol (name);
  if (tas == nullptr)
    return nullptr;

  if (tas->m_symbol == nullptr)
    {
      /* Like the type, the symbol belongs to the architecture and lives
	 on its obstack.  */
      vorn_assert (!tas->m_type->is_objfile_owned ());
      struct vornarch *arch = tas->m_type->arch ();
      struct symbol *sym
	= new (obstack_alloc (vornarch_obstack (arch), sizeof (struct symbol)))
	    struct symbol ();
      sym->m_name = tas->m_type->name ();
      sym->m_language = lang;
      sym->set_is_objfile_owned (false);
      sym->set_arch (arch);
      sym->set_type (tas->m_type);
      sym->set_domain (VAR_DOMAIN);
      sym->set_aclass_index (LOC_TYPEDEF);
      tas->m_symbol = sym;
    }
  return tas->m_symbol;
}

/* The primitive types of every language for one architecture.  */

struct language_vornarch
{
  struct language_arch_info arch_info[nr_languages];
};

/* Architectures are never destroyed, so the records live as long as the
   program.  */
static std::map<struct vornarch *, std::unique_ptr<language_vornarch>>
  language_vornarch_data;

static struct language_vornarch *
get_language_vornarch (struct vornarch *arch)
{
  std::unique_ptr<language_vornarch> &slot = language_vornarch_data[arch];
  if (slot == nullptr)
    {
      slot.reset (new language_vornarch);
      for (const struct language_defn *lang : language_defn::languages)
	{
	  vorn_assert (lang != nullptr);
	  lang->language_arch_info (arch,
				    &slot->arch_info[lang->la_language]);
	}
    }
  return slot.get ();
}

struct type *
language_string_char_type (const struct language_defn *la,
			   struct vornarch *arch)
{
  return get_language_vornarch (arch)->arch_info[la->la_language]
    .string_char_type ();
}

struct type *
language_bool_type (const struct language_defn *la, struct vornarch *arch)
{
  return get_language_vornarch (arch)->arch_info[la->la_language]
    .bool_type ();
}

struct type *
language_lookup_primitive_type (const struct language_defn *la,
				struct vornarch *arch, const char *name)
{
  return get_language_vornarch (arch)->arch_info[la->la_language]
    .lookup_primitive_type (name);
}

struct type *
language_lookup_primitive_type
  (const struct language_defn *la, struct vornarch *arch,
   vorn::function_view<bool (struct type *)> filter)
{
  return get_language_vornarch (arch)->arch_info[la->la_language]
    .lookup_primitive_type (filter);
}

struct symbol *
language_lookup_primitive_type_as_symbol (const struct language_defn *la,
					  struct vornarch *arch,
					  const char *name)
{
  symbol_lookup_debug_printf
      ("language = \"%s\", vornarch @ %s, type = \"%s\")",
       la->name (), host_address_to_string (arch), name);

  struct symbol *sym
    = get_language_vornarch (arch)->arch_info[la->la_language]
	.lookup_primitive_type_as_symbol (name, la->la_language);

  symbol_lookup_debug_printf ("found symbol @ %s",
				host_address_to_string (sym));
  return sym;
}

/* Building "set language".  */

static void
add_set_language_command ()
{
  static const char **language_names_storage;

  current_language = language_def (language_unknown);

  /* "auto", "local", "unknown", the other languages and the null
     terminator.  */
  language_names_storage = new const char *[nr_languages + 2];
  const char **p = language_names_storage;
  *p++ = auto_language_defn.name ();
  language = language_names_storage[0];
  *p++ = "local";
  *p++ = unknown_language_defn.name ();
  const char **sort_begin = p;
  for (const auto &lang : language_defn::languages)
    if (lang->la_language > language_auto)
      *p++ = lang->name ();
  *p = nullptr;
  std::sort (sort_begin, p, [] (const char *a, const char *b)
    {
      return strcmp (a, b) < 0;
    });
  language_names = language_names_storage;

  for (const auto &lang : language_defn::languages)
    for (const char *ext : lang->filename_extensions ())
      add_filename_language (ext, lang->la_language);

  static std::string doc
    = _("Set the current source language.\n"
	"The currently understood settings are:\n\n"
	"local or auto    Automatic setting based on source file");
  for (const auto &lang : language_defn::languages)
    {
      if (lang->la_language <= language_auto)
	continue;
      doc += string_printf ("\n%-16s Use the %s language", lang->name (),
			    lang->natural_name ());
    }

  add_setshow_enum_cmd ("language", class_support, language_names, &language,
			doc.c_str (), _("Show the current source language."),
			nullptr, set_language_command, show_language_command,
			&setlist, &showlist);

  set_language (language_auto);
}

void _initialize_language ();
void
_initialize_language ()
{
  static const char *const type_or_range_names[]
    = { "on", "off", "warn", "auto", nullptr };

  static const char *const case_sensitive_names[]
    = { "on", "off", "auto", nullptr };

  set_show_commands setshow_check_cmds
    = add_setshow_prefix_cmd ("check", no_class,
			      _("Set the status of the type/range checker."),
			      _("Show the status of the type/range checker."),
			      &setchecklist, &showchecklist,
			      &setlist, &showlist);
  add_alias_cmd ("c", setshow_check_cmds.set, no_class, 1, &setlist);
  add_alias_cmd ("ch", setshow_check_cmds.set, no_class, 1, &setlist);
  add_alias_cmd ("c", setshow_check_cmds.show, no_class, 1, &showlist);
  add_alias_cmd ("ch", setshow_check_cmds.show, no_class, 1, &showlist);

  range = type_or_range_names[3];
  vorn_assert (strcmp (range, "auto") == 0);
  add_setshow_enum_cmd ("range", class_support, type_or_range_names,
			&range,
			_("Set range checking (on/warn/off/auto)."),
			_("Show range checking (on/warn/off/auto)."),
			nullptr, set_range_command, show_range_command,
			&setchecklist, &showchecklist);

  case_sensitive = case_sensitive_names[2];
  vorn_assert (strcmp (case_sensitive, "auto") == 0);
  add_setshow_enum_cmd ("case-sensitive", class_support,
			case_sensitive_names, &case_sensitive,
			_("Set case sensitivity in name search "
			  "(on/off/auto)."),
			_("Show case sensitivity in name search "
			  "(on/off/auto)."),
			_("For Fortran the default is off; "
			  "for other languages the default is on."),
			set_case_command, show_case_command,
			&setlist, &showlist);

  add_set_language_command ();
}
