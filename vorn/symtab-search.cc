// The symbol search engine and the commands that print what it finds:
// "info variables", "info functions", "info types", "info modules" and
// "info module", "rbreak", and "info sources".

#include "vorn/defs.h"
#include "vorn/symtab.h"

#include <algorithm>
#include <unordered_set>

#include "vorn/arch-utils.h"
#include "vorn/block.h"
#include "vorn/breakpoint.h"
#include "vorn/cli/cli-cmds.h"
#include "vorn/cli/cli-option.h"
#include "vorn/cli/cli-style.h"
#include "vorn/cli/cli-utils.h"
#include "vorn/command.h"
#include "vorn/completer.h"
#include "vorn/cp-support.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab-internal.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"
#include "vorn/vorn-demangle.h"
#include "vornsupport/common-debug.h"
#include "vornsupport/pathstuff.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_regex.h"

#include <safe-ctype.h>

/* Result order.  */

int
symbol_search::compare_search_syms (const symbol_search &sym_a,
				    const symbol_search &sym_b)
{
  /* Names are mostly shared strings: the copies that each unit built
     from one header makes of its symbols meet again and again in the
     result set, and the same pointer needs no comparison.  */
  const char *file_a = sym_a.symbol->symtab ()->filename;
  const char *file_b = sym_b.symbol->symtab ()->filename;
  if (file_a != file_b)
    {
      int c = filename_cmp (file_a, file_b);
      if (c != 0)
	return c;
    }

  if (sym_a.block != sym_b.block)
    return sym_a.block - sym_b.block;

  const char *name_a = sym_a.symbol->print_name ();
  const char *name_b = sym_b.symbol->print_name ();
  return name_a == name_b ? 0 : strcmp (name_a, name_b);
}

/* The current language restored at the end of a scope.  */

struct current_language_restorer
{
  current_language_restorer () : m_lang (current_language->la_language) {}
  ~current_language_restorer () { set_language (m_lang); }
  DISABLE_COPY_AND_ASSIGN (current_language_restorer);

private:
  enum language m_lang;
};

/* The operator part of "operator..." at P: its start, with *END after it;
   "" (and *END "") when P names no operator.  */

static const char *
operator_chars (const char *p, const char **end)
{
  *end = "";
  if (!startswith (p, "operator"))
    return *end;
  p += strlen ("operator");

  /* Part of a longer identifier.  */
  if (ISALPHA (*p) || *p == '_' || *p == '$' || *p == '\0')
    return *end;

  while (*p == ' ' || *p == '\t')
    p++;

  /* A conversion operator names a type.  */
  if (ISALPHA (*p) || *p == '_' || *p == '$')
    {
      const char *q = p + 1;

      while (ISALNUM (*q) || *q == '_' || *q == '$')
	q++;
      *end = q;
      return p;
    }

  while (*p != '\0')
    switch (*p)
      {
      case '\\':
	/* A character quoted for the regular expression.  */
	if (p[1] == '*')
	  {
	    if (p[2] == '=')
	      *end = p + 3;
	    else
	      *end = p + 2;
	    return p;
	  }
	else if (p[1] == '[')
	  {
	    if (p[2] == ']')
	      error (_("mismatched quoting on brackets, "
		       "try 'operator\\[\\]'"));
	    else if (p[2] == '\\' && p[3] == ']')
	      {
		*end = p + 4;
		return p;
	      }
	    else
	      error (_("nothing is allowed between '[' and ']'"));
	  }
	else
	  {
	    /* A needless quote.  */
	    p++;
	    continue;
	  }
	break;
      case '!':
      case '=':
      case '*':
      case '/':
      case '%':
      case '^':
	if (p[1] == '=')
	  *end = p + 2;
	else
	  *end = p + 1;
	return p;
      case '<':
      case '>':
      case '+':
      case '-':
      case '&':
      case '|':
	if (p[0] == '-' && p[1] == '>')
	  {
	    /* "->" and "->*".  */
	    if (p[2] == '*')
	      *end = p + 3;
	    else
	      *end = p + 2;
	    return p;
	  }
	if (p[1] == '=' || p[1] == p[0])
	  *end = p + 2;
	else
	  *end = p + 1;
	return p;
      case '~':
      case ',':
	*end = p + 1;
	return p;
      case '(':
	if (p[1] != ')')
	  error (_("`operator ()' must be specified "
		   "without whitespace in `()'"));
	*end = p + 2;
	return p;
      case '?':
	if (p[1] != ':')
	  error (_("`operator ?:' must be specified "
		   "without whitespace in `?:'"));
	*end = p + 2;
	return p;
      case '[':
	if (p[1] != ']')
	  error (_("`operator []' must be specified "
		   "without whitespace in `[]'"));
	*end = p + 2;
	return p;
      default:
	error (_("`operator %s' not supported"), p);
	break;
      }

  *end = "";
  return *end;
}

/* The name expression, with the spelling of "operator" names normalised
   to the spacing the stored names have.  */

static std::string
normalize_operator_regexp (const char *symbol_name_regexp)
{
  const char *opend;
  const char *opname = operator_chars (symbol_name_regexp, &opend);

  if (*opname == '\0')
    return symbol_name_regexp;

  int fix = -1;		/* -1 means ok; otherwise number of spaces needed.  */

  if (ISALPHA (*opname) || *opname == '_' || *opname == '$')
    {
      /* A conversion operator: one blank before the type name.  */
      if (opname[-1] != ' ' || opname[-2] == ' ')
	fix = 1;
    }
  else
    {
      /* A symbolic operator follows "operator" directly.  */
      if (opname[-1] == ' ')
	fix = 0;
    }

  if (fix < 0)
    return symbol_name_regexp;

  return string_printf ("operator%.*s%s", fix, " ", opname);
}

/* A regular expression of the search, compiled as the searcher
   compiles them.  */

static void
compile_search_regexp (std::optional<compiled_regex> &preg,
		       const char *regexp)
{
  int cflags = REG_NOSUB;
#ifdef REG_ICASE
  if (case_sensitivity == case_sensitive_off)
    cflags |= REG_ICASE;
#endif
  preg.emplace (regexp, cflags, _("Invalid regexp"));
}

/* Whether PREG matches NAME, a name in LANG.  A C++ function's name
   carries its parameter list, which is no part of the name searched:
   "^f$" finds f(int), and a pattern meets no parameter's type.  */

static bool
search_regexp_matches (const compiled_regex &preg, const char *name,
		       enum language lang)
{
  if (lang == language_cplus && strchr (name, '(') != nullptr)
    {
      vorn::unique_xmalloc_ptr<char> bare = cp_remove_params (name);
      if (bare != nullptr)
	return preg.exec (bare.get (), 0, nullptr, 0) == 0;
    }
  return preg.exec (name, 0, nullptr, 0) == 0;
}

/* Whether SYM's type, printed in its language, matches TREG.  */

bool
treg_matches_sym_type_name (const compiled_regex &treg,
			    const struct symbol *sym)
{
  struct type *sym_type;
  std::string printed_sym_type_name;

  if (symbol_lookup_debug_enabled_v ())
    debug_prefixed_printf ("symbol-lookup", __func__,
			   "treg_matches_sym_type_name, sym %s",
			   sym->natural_name ());

  sym_type = sym->type ();
  if (sym_type == nullptr)
    return false;

  {
    current_language_restorer l;
    if (language_mode == language_mode_auto)
      set_language (sym->language ());
    printed_sym_type_name = type_to_string (sym_type);
  }

  if (symbol_lookup_debug_enabled_v ())
    debug_prefixed_printf ("symbol-lookup", __func__, "sym_type_name %s",
			   printed_sym_type_name.c_str ());

  if (printed_sym_type_name.empty ())
    return false;

  return treg.exec (printed_sym_type_name.c_str (), 0, nullptr, 0) == 0;
}

/* The text-like and data-like minimal symbol kinds of the searches.  */

static bool
msymbol_type_is_text (enum minimal_symbol_type type)
{
  return (type == mst_text || type == mst_text_gnu_ifunc
	  || type == mst_solib_trampoline || type == mst_file_text);
}

static bool
msymbol_type_is_data (enum minimal_symbol_type type)
{
  return (type == mst_data || type == mst_bss || type == mst_file_data
	  || type == mst_file_bss);
}

bool
global_symbol_searcher::is_suitable_msymbol (const enum search_domain kind,
					     const minimal_symbol *msymbol) const
{
  if (kind == VARIABLES_DOMAIN)
    return msymbol_type_is_data (msymbol->type ());
  if (kind == FUNCTIONS_DOMAIN)
    return msymbol_type_is_text (msymbol->type ());
  return false;
}

bool
global_symbol_searcher::expand_symtabs
  (objfile *objfile, const std::optional<compiled_regex> &preg) const
{
  enum search_domain kind = m_kind;
  bool found_msymbol = false;

  auto do_file_match = [&] (const char *filename, bool basenames)
    {
      return file_matches (filename, filenames, basenames);
    };
  vorn::function_view<bool (const char *, bool)> file_matcher = nullptr;
  if (!filenames.empty ())
    file_matcher = do_file_match;

  objfile->expand_symtabs_matching
    (file_matcher,
     &lookup_name_info::match_any (),
     [&] (const char *symname)
       {
	 return (!preg.has_value ()
		 || preg->exec (symname, 0, nullptr, 0) == 0);
       },
     nullptr,
     SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
     UNDEF_DOMAIN,
     kind);

  /* Minimal symbols without debug information count only for a search
     of variables or functions in every file.  */
  if (filenames.empty ()
      && (kind == VARIABLES_DOMAIN || kind == FUNCTIONS_DOMAIN))
    {
      /* One such symbol is enough to know.  */
      for (minimal_symbol &msymbol : objfile->msymbols ())
	{
	  QUIT;

	  if (msymbol.created_by_vorn)
	    continue;

	  if (!is_suitable_msymbol (kind, &msymbol))
	    continue;

	  if (preg.has_value ()
	      && !search_regexp_matches (*preg, msymbol.natural_name (),
					 msymbol.language ()))
	    continue;

	  if (kind == FUNCTIONS_DOMAIN
	      ? (find_pc_sect_compunit_symtab
		   (msymbol.value_address (objfile),
		    msymbol.obj_section (objfile)) == nullptr)
	      : (lookup_symbol_in_objfile_from_linkage_name
		   (objfile, msymbol.linkage_name (),
		    VAR_DOMAIN).symbol == nullptr))
	    {
	      found_msymbol = true;
	      break;
	    }
	}
    }

  return found_msymbol;
}

bool
global_symbol_searcher::add_matching_symbols
  (objfile *objfile,
   const std::optional<compiled_regex> &preg,
   const std::optional<compiled_regex> &treg,
   std::set<symbol_search> *result_set) const
{
  enum search_domain kind = m_kind;

  for (compunit_symtab *cust : objfile->compunits ())
    {
      const struct blockvector *bv = cust->blockvector ();
      if (bv == nullptr)
	continue;

      for (block_enum block : { GLOBAL_BLOCK, STATIC_BLOCK })
	{
	  struct block_iterator iter;
	  struct symbol *sym;
	  const struct block *b = bv->block (block);

	  ALL_BLOCK_SYMBOLS (b, iter, sym)
	    {
	      struct symtab *real_symtab = sym->symtab ();

	      QUIT;

	      /* A file matches by its name, or by its full name when the
		 base names may match.  */
	      if ((file_matches (real_symtab->filename, filenames, false)
		   || ((basenames_may_differ
			|| file_matches (lbasename (real_symtab->filename),
					 filenames, true))
		       && file_matches (symtab_to_fullname (real_symtab),
					filenames, false)))
		  && ((!preg.has_value ()
		       || search_regexp_matches (*preg, sym->search_name (),
						 sym->language ()))
		      && ((kind == VARIABLES_DOMAIN
			   && sym->aclass () != LOC_TYPEDEF
			   && sym->aclass () != LOC_UNRESOLVED
			   && sym->aclass () != LOC_BLOCK
			   /* Enumerators are constants but no
			      variables.  */
			   && !(sym->aclass () == LOC_CONST
				&& (sym->type ()->code ()
				    == TYPE_CODE_ENUM))
			   && (!treg.has_value ()
			       || treg_matches_sym_type_name (*treg, sym)))
			  || (kind == FUNCTIONS_DOMAIN
			      && sym->aclass () == LOC_BLOCK
			      && (!treg.has_value ()
				  || treg_matches_sym_type_name (*treg,
								 sym)))
			  || (kind == TYPES_DOMAIN
			      && sym->aclass () == LOC_TYPEDEF
			      && sym->domain () != MODULE_DOMAIN)
			  || (kind == MODULES_DOMAIN
			      && sym->domain () == MODULE_DOMAIN
			      && sym->line () != 0))))
		{
		  if (result_set->size () < m_max_search_results)
		    {
		      /* Duplicates are dropped by the set.  */
		      result_set->insert (symbol_search (block, sym));
		    }
		  else
		    return false;
		}
	    }
	}
    }

  return true;
}

bool
global_symbol_searcher::add_matching_msymbols
  (objfile *objfile, const std::optional<compiled_regex> &preg,
   std::vector<symbol_search> *results) const
{
  enum search_domain kind = m_kind;

  for (minimal_symbol &msymbol : objfile->msymbols ())
    {
      QUIT;

      if (msymbol.created_by_vorn)
	continue;

      if (!is_suitable_msymbol (kind, &msymbol))
	continue;

      if (preg.has_value ()
	  && !search_regexp_matches (*preg, msymbol.natural_name (),
				     msymbol.language ()))
	continue;

      /* A function inside a unit has its debug symbol listed.  */
      if (kind == FUNCTIONS_DOMAIN
	  && find_pc_sect_compunit_symtab
	       (msymbol.value_address (objfile),
		msymbol.obj_section (objfile)) != nullptr)
	continue;

      if (lookup_symbol_in_objfile_from_linkage_name
	    (objfile, msymbol.linkage_name (), VAR_DOMAIN).symbol != nullptr)
	continue;

      if (results->size () < m_max_search_results)
	results->emplace_back (GLOBAL_BLOCK, &msymbol, objfile);
      else
	return false;
    }

  return true;
}

std::vector<symbol_search>
global_symbol_searcher::search () const
{
  std::optional<compiled_regex> preg;
  std::optional<compiled_regex> treg;

  vorn_assert (m_kind != ALL_DOMAIN);

  if (m_symbol_name_regexp != nullptr)
    {
      std::string symbol_name_regexp
	= normalize_operator_regexp (m_symbol_name_regexp);
      compile_search_regexp (preg, symbol_name_regexp.c_str ());
    }

  if (m_symbol_type_regexp != nullptr)
    compile_search_regexp (treg, m_symbol_type_regexp);

  bool found_msymbol = false;
  std::set<symbol_search> result_set;
  for (objfile *objfile : current_program_space->objfiles ())
    {
      /* The units that may hold a match are expanded first.  */
      found_msymbol |= expand_symtabs (objfile, preg);

      if (!add_matching_symbols (objfile, preg, treg, &result_set))
	break;
    }

  std::vector<symbol_search> result (result_set.begin (), result_set.end ());

  /* Minimal symbols are added where no debug symbol answers; a minimal
     symbol has no type, so not with a type expression.  */
  if ((found_msymbol || (filenames.empty () && m_kind == VARIABLES_DOMAIN))
      && !m_exclude_minsyms
      && !treg.has_value ())
    {
      vorn_assert (m_kind == VARIABLES_DOMAIN || m_kind == FUNCTIONS_DOMAIN);
      for (objfile *objfile : current_program_space->objfiles ())
	if (!add_matching_msymbols (objfile, preg, &result))
	  break;
    }

  return result;
}

/* The result lines.  */

std::string
symbol_to_info_string (struct symbol *sym, int block,
		       enum search_domain kind)
{
  std::string str;

  vorn_assert (block == GLOBAL_BLOCK || block == STATIC_BLOCK);

  if (kind != TYPES_DOMAIN && block == STATIC_BLOCK)
    str += "static ";

  if (kind == TYPES_DOMAIN && sym->domain () != STRUCT_DOMAIN)
    {
      string_file tmp_stream;

      /* A typedef or a base type.  */
      if (sym->type ()->code () == TYPE_CODE_TYPEDEF)
	typedef_print (sym->type (), sym, &tmp_stream);
      else
	type_print (sym->type (), "", &tmp_stream, -1);
      str += tmp_stream.string ();
    }
  else if (kind < TYPES_DOMAIN
	   || (kind == TYPES_DOMAIN && sym->domain () == STRUCT_DOMAIN))
    {
      string_file tmp_stream;

      type_print (sym->type (),
		  (sym->aclass () == LOC_TYPEDEF
		   ? "" : sym->print_name ()),
		  &tmp_stream, 0);

      str += tmp_stream.string ();
      str += ";";
    }
  else if (kind == MODULES_DOMAIN)
    str += sym->print_name ();

  return str;
}

void
print_symbol_info (enum search_domain kind, struct symbol *sym, int block,
		   const char *last)
{
  current_language_restorer l;
  if (language_mode == language_mode_auto)
    set_language (sym->language ());

  struct symtab *s = sym->symtab ();

  if (last != nullptr)
    {
      const char *s_filename = symtab_to_filename_for_display (s);

      if (filename_cmp (last, s_filename) != 0)
	{
	  vorn_printf (_("\nFile %ps:\n"),
		       styled_string (file_name_style.style (), s_filename));
	}

      if (sym->line () != 0)
	vorn_printf ("%d:\t", sym->line ());
      else
	vorn_puts ("\t");
    }

  std::string str = symbol_to_info_string (sym, block, kind);
  vorn_printf ("%s\n", str.c_str ());
}

/* One minimal-symbol line: its address padded to the architecture's
   width, and its name.  */

static void
print_msymbol_info (bound_minimal_symbol msymbol)
{
  struct vornarch *vornarch = msymbol.objfile->arch ();
  const char *tmp;

  if (vornarch_addr_bit (vornarch) <= 32)
    tmp = hex_string_custom (msymbol.value_address () & (CORE_ADDR) 0xffffffff,
			     8);
  else
    tmp = hex_string_custom (msymbol.value_address (), 16);

  ui_file_style sym_style = (msymbol.minsym->text_p ()
			     ? function_name_style.style ()
			     : ui_file_style ());

  vorn_printf (_("%ps  %ps\n"),
	       styled_string (address_style.style (), tmp),
	       styled_string (sym_style, msymbol.minsym->print_name ()));
}

/* Run one search and print it.  */

static void
symtab_symbol_info (bool quiet, bool exclude_minsyms,
		    const char *regexp, enum search_domain kind,
		    const char *t_regexp, int from_tty)
{
  static const char * const classnames[] =
    {"variable", "function", "type", "module"};
  const char *last_filename = "";
  int first = 1;

  vorn_assert (kind != ALL_DOMAIN);

  if (regexp != nullptr && *regexp == '\0')
    regexp = nullptr;

  global_symbol_searcher searcher (kind, regexp);
  searcher.set_symbol_type_regexp (t_regexp);
  searcher.set_exclude_minsyms (exclude_minsyms);
  std::vector<symbol_search> symbols = searcher.search ();

  if (!quiet)
    {
      if (regexp != nullptr)
	{
	  if (t_regexp == nullptr)
	    vorn_printf
	      (_("All %ss matching regular expression \"%s\":\n"),
	       classnames[kind], regexp);
	  else
	    vorn_printf
	      (_("All %ss matching regular expression \"%s\""
		 " with type matching regular expression \"%s\":\n"),
	       classnames[kind], regexp, t_regexp);
	}
      else
	{
	  if (t_regexp == nullptr)
	    vorn_printf (_("All defined %ss:\n"), classnames[kind]);
	  else
	    vorn_printf (_("All defined %ss"
			   " with type matching regular expression \"%s\" :\n"),
			 classnames[kind], t_regexp);
	}
    }

  scoped_transparent_type_memo memo;
  for (const symbol_search &p : symbols)
    {
      QUIT;

      if (p.msymbol.minsym != nullptr)
	{
	  if (first)
	    {
	      if (!quiet)
		vorn_printf (_("\nNon-debugging symbols:\n"));
	      first = 0;
	    }
	  print_msymbol_info (bound_minimal_symbol {p.msymbol.minsym,
						    p.msymbol.objfile});
	}
      else
	{
	  print_symbol_info (kind, p.symbol, p.block, last_filename);
	  last_filename = symtab_to_filename_for_display (p.symbol->symtab ());
	}
    }
}

/* The options of "info variables" and "info functions".  */

struct info_vars_funcs_options
{
  bool quiet = false;
  bool exclude_minsyms = false;
  std::string type_regexp;
};

static const vorn::option::option_def info_vars_funcs_options_defs[] = {
  vorn::option::flag_option_def<info_vars_funcs_options> {
    "q",
    [] (info_vars_funcs_options *opt) { return &opt->quiet; },
    nullptr /* set_doc */
  },

  vorn::option::flag_option_def<info_vars_funcs_options> {
    "n",
    [] (info_vars_funcs_options *opt) { return &opt->exclude_minsyms; },
    nullptr /* set_doc */
  },

  vorn::option::string_option_def<info_vars_funcs_options> {
    "t",
    [] (info_vars_funcs_options *opt) { return &opt->type_regexp; },
    nullptr, /* show_cmd_cb */
    nullptr /* set_doc */
  }
};

/* The options of "info types" and "info modules".  */

struct info_types_options
{
  bool quiet = false;
};

static const vorn::option::option_def info_types_options_defs[] = {
  vorn::option::flag_option_def<info_types_options> {
    "q",
    [] (info_types_options *opt) { return &opt->quiet; },
    nullptr /* set_doc */
  }
};

/* The options of "info module functions" and "info module variables".  */

struct info_modules_var_func_options
{
  bool quiet = false;
  std::string type_regexp;
  std::string module_regexp;
};

static const vorn::option::option_def info_modules_var_func_options_defs[] = {
  vorn::option::flag_option_def<info_modules_var_func_options> {
    "q",
    [] (info_modules_var_func_options *opt) { return &opt->quiet; },
    nullptr /* set_doc */
  },

  vorn::option::string_option_def<info_modules_var_func_options> {
    "t",
    [] (info_modules_var_func_options *opt) { return &opt->type_regexp; },
    nullptr, /* show_cmd_cb */
    nullptr /* set_doc */
  },

  vorn::option::string_option_def<info_modules_var_func_options> {
    "m",
    [] (info_modules_var_func_options *opt) { return &opt->module_regexp; },
    nullptr, /* show_cmd_cb */
    nullptr /* set_doc */
  }
};

/* The option group of DEFS over the record OPTS (null when only
   completing).  */

template<size_t N>
static vorn::option::option_def_group
options_group (const vorn::option::option_def (&defs)[N], void *opts)
{
  return {{defs}, opts};
}

/* Parse the options of *ARGS into OPTS; *ARGS becomes the expression,
   null when empty.  */

template<size_t N>
static void
parse_info_options (const char **args,
		    const vorn::option::option_def (&defs)[N], void *opts)
{
  auto grp = options_group (defs, opts);
  vorn::option::process_options
    (args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, grp);
  if (*args != nullptr && **args == '\0')
    *args = nullptr;
}

/* An option string given empty counts as none.  */

static const char *
null_if_empty (const std::string &text)
{
  return text.empty () ? nullptr : text.c_str ();
}

/* The completers of the info commands: their options, then an
   expression.  */

template<const vorn::option::option_def *DEFS, size_t N>
static void
info_options_then_expression_completer (struct cmd_list_element *ignore,
					completion_tracker &tracker,
					const char *text,
					const char * /* word */)
{
  const vorn::option::option_def_group group
    = {vorn::array_view<const vorn::option::option_def> (DEFS, N), nullptr};
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group))
    return;

  const char *word = advance_to_expression_complete_word_point (tracker, text);
  symbol_completer (ignore, tracker, text, word);
}

#define INFO_OPTIONS_COMPLETER(DEFS) \
  info_options_then_expression_completer<DEFS, ARRAY_SIZE (DEFS)>

/* "info variables" and "info functions".  */

static void
info_vars_funcs_command (const char *args, enum search_domain kind,
			 int from_tty)
{
  info_vars_funcs_options opts;
  parse_info_options (&args, info_vars_funcs_options_defs, &opts);

  symtab_symbol_info (opts.quiet, opts.exclude_minsyms, args, kind,
		      null_if_empty (opts.type_regexp), from_tty);
}

static void
info_variables_command (const char *args, int from_tty)
{
  info_vars_funcs_command (args, VARIABLES_DOMAIN, from_tty);
}

static void
info_functions_command (const char *args, int from_tty)
{
  info_vars_funcs_command (args, FUNCTIONS_DOMAIN, from_tty);
}

/* "info types" and "info modules": minimal symbols are never types, and
   modules leave them out.  */

static void
info_types_modules_command (const char *args, enum search_domain kind,
			    int from_tty)
{
  info_types_options opts;
  parse_info_options (&args, info_types_options_defs, &opts);

  symtab_symbol_info (opts.quiet, kind == MODULES_DOMAIN, args, kind,
		      nullptr, from_tty);
}

static void
info_types_command (const char *args, int from_tty)
{
  info_types_modules_command (args, TYPES_DOMAIN, from_tty);
}

static void
info_modules_command (const char *args, int from_tty)
{
  info_types_modules_command (args, MODULES_DOMAIN, from_tty);
}

/* Fortran module members.  */

std::vector<std::pair<symbol_search, symbol_search>>
search_module_symbols (const char *module_regexp, const char *regexp,
		       const char *type_regexp, search_domain kind)
{
  std::vector<std::pair<symbol_search, symbol_search>> results;

  /* The modules, then the symbols of the kind.  */
  global_symbol_searcher module_searcher (MODULES_DOMAIN, module_regexp);
  module_searcher.set_exclude_minsyms (true);
  std::vector<symbol_search> modules = module_searcher.search ();

  global_symbol_searcher member_searcher (kind, regexp);
  member_searcher.set_symbol_type_regexp (type_regexp);
  member_searcher.set_exclude_minsyms (true);
  std::vector<symbol_search> symbols = member_searcher.search ();

  for (const symbol_search &p : modules)
    {
      QUIT;

      /* The members of a module are named "module::member".  */
      vorn_assert (p.symbol != nullptr);
      std::string prefix_str = p.symbol->print_name ();
      prefix_str += "::";
      const char *prefix = prefix_str.c_str ();
      size_t prefix_len = prefix_str.size ();

      for (const symbol_search &q : symbols)
	{
	  if (q.symbol == nullptr)
	    continue;

	  if (strncmp (q.symbol->print_name (), prefix, prefix_len) != 0)
	    continue;

	  results.push_back ({p, q});
	}
    }

  return results;
}

static void
info_module_subcommand (bool quiet, const char *module_regexp,
			const char *regexp, const char *type_regexp,
			search_domain kind)
{
  vorn_assert (kind == FUNCTIONS_DOMAIN || kind == VARIABLES_DOMAIN);

  if (!quiet)
    {
      /* The header names the expressions given; the table of its forms
	 is indexed by (module, type, name) presence.  */
      static const char *const headers[2][8] = {
	{
	  "All variables in all modules:",
	  "All variables matching regular expression \"%s\" in all modules:",
	  "All variables with type matching regular expression \"%s\" in all "
	  "modules:",
	  "All variables matching regular expression \"%s\",\n\twith type "
	  "matching regular expression \"%s\" in all modules:",
	  "All variables in all modules matching regular expression \"%s\":",
	  "All variables matching regular expression \"%s\",\n\tin all "
	  "modules matching regular expression \"%s\":",
	  "All variables with type matching regular expression \"%s\"\n\tin "
	  "all modules matching regular expression \"%s\":",
	  "All variables matching regular expression \"%s\",\n\twith type "
	  "matching regular expression \"%s\",\n\tin all modules matching "
	  "regular expression \"%s\":",
	},
	{
	  "All functions in all modules:",
	  "All functions matching regular expression \"%s\" in all modules:",
	  "All functions with type matching regular expression \"%s\" in all "
	  "modules:",
	  "All functions matching regular expression \"%s\",\n\twith type "
	  "matching regular expression \"%s\" in all modules:",
	  "All functions in all modules matching regular expression \"%s\":",
	  "All functions matching regular expression \"%s\",\n\tin all "
	  "modules matching regular expression \"%s\":",
	  "All functions with type matching regular expression \"%s\"\n\tin "
	  "all modules matching regular expression \"%s\":",
	  "All functions matching regular expression \"%s\",\n\twith type "
	  "matching regular expression \"%s\",\n\tin all modules matching "
	  "regular expression \"%s\":",
	},
      };

      int idx = ((module_regexp != nullptr ? 4 : 0)
		 + (type_regexp != nullptr ? 2 : 0)
		 + (regexp != nullptr ? 1 : 0));
      const char *fmt = headers[kind == FUNCTIONS_DOMAIN][idx];

      /* The arguments in the order the header names them.  */
      std::vector<const char *> args;
      if (regexp != nullptr)
	args.push_back (regexp);
      if (type_regexp != nullptr)
	args.push_back (type_regexp);
      if (module_regexp != nullptr)
	args.push_back (module_regexp);
      args.resize (3, nullptr);
      vorn_printf (fmt, args[0], args[1], args[2]);
      vorn_printf ("\n");
    }

  std::vector<std::pair<symbol_search, symbol_search>> module_symbols
    = search_module_symbols (module_regexp, regexp, type_regexp, kind);
  std::sort (module_symbols.begin (), module_symbols.end (),
	     [] (const std::pair<symbol_search, symbol_search> &a,
		 const std::pair<symbol_search, symbol_search> &b)
	       {
		 if (a.first == b.first)
		   return a.second < b.second;
		 return a.first < b.first;
	       });

  const char *last_filename = "";
  const symbol *last_module_symbol = nullptr;
  for (const std::pair<symbol_search, symbol_search> &q : module_symbols)
    {
      const symbol_search &p = q.first;
      const symbol_search &s = q.second;

      vorn_assert (s.symbol != nullptr);

      if (last_module_symbol != p.symbol)
	{
	  vorn_printf ("\n");
	  vorn_printf (_("Module \"%s\":\n"), p.symbol->print_name ());
	  last_module_symbol = p.symbol;
	  last_filename = "";
	}

      print_symbol_info (FUNCTIONS_DOMAIN, s.symbol, s.block, last_filename);
      last_filename = symtab_to_filename_for_display (s.symbol->symtab ());
    }
}

/* "info module functions" and "info module variables".  */

static void
info_module_var_func_command (const char *args, search_domain kind)
{
  info_modules_var_func_options opts;
  parse_info_options (&args, info_modules_var_func_options_defs, &opts);

  info_module_subcommand (opts.quiet, null_if_empty (opts.module_regexp),
			  args, null_if_empty (opts.type_regexp), kind);
}

static void
info_module_functions_command (const char *args, int from_tty)
{
  info_module_var_func_command (args, FUNCTIONS_DOMAIN);
}

static void
info_module_variables_command (const char *args, int from_tty)
{
  info_module_var_func_command (args, VARIABLES_DOMAIN);
}

/* "rbreak [FILE:]REGEXP": a breakpoint on every matching function.  */

static void
rbreak_command (const char *regexp, int from_tty)
{
  std::string string;
  const char *file_name = nullptr;

  if (regexp != nullptr)
    {
      /* A ':' not followed by another ':' separates the file name.  */
      const char *colon = strchr (regexp, ':');
      if (colon && *(colon + 1) != ':')
	{
	  int colon_index;
	  char *local_name;

	  colon_index = colon - regexp;
	  local_name = (char *) alloca (colon_index + 1);
	  memcpy (local_name, regexp, colon_index);
	  local_name[colon_index--] = 0;
	  while (colon_index >= 0 && ISSPACE (local_name[colon_index]))
	    local_name[colon_index--] = 0;
	  file_name = local_name;
	  regexp = skip_spaces (colon + 1);
	}
    }

  global_symbol_searcher searcher (FUNCTIONS_DOMAIN, regexp);
  if (file_name != nullptr)
    searcher.filenames.push_back (file_name);
  std::vector<symbol_search> symbols = searcher.search ();

  scoped_rbreak_breakpoints finalize;
  for (const symbol_search &p : symbols)
    {
      if (p.msymbol.minsym == nullptr)
	{
	  struct symtab *symtab = p.symbol->symtab ();
	  const char *fullname = symtab_to_fullname (symtab);

	  /* The name locations know the function by: a C++ function's
	     assembler name is not one of them.  */
	  string = string_printf ("%s:'%s'", fullname,
				  p.symbol->search_name ());
	  break_command (&string[0], from_tty);
	  print_symbol_info (FUNCTIONS_DOMAIN, p.symbol, p.block, nullptr);
	}
      else
	{
	  string = string_printf ("'%s'",
				  p.msymbol.minsym->linkage_name ());

	  break_command (&string[0], from_tty);
	  vorn_printf ("<function, no debug info> %s;\n",
		       p.msymbol.minsym->print_name ());
	}
    }
}

/* "info sources".  */

/* Which part of a file name the expression of "info sources" applies
   to.  */

struct info_sources_filter
{
  enum class match_on
  {
    FULLNAME,
    DIRNAME,
    BASENAME
  };

  info_sources_filter (match_on match_type, const char *regexp);

  DISABLE_COPY_AND_ASSIGN (info_sources_filter);

  bool matches (const char *fullname) const;

private:
  match_on m_match_type;
  const char *m_regexp;
  std::optional<compiled_regex> m_c_regexp;
};

info_sources_filter::info_sources_filter (match_on match_type,
					  const char *regexp)
  : m_match_type (match_type),
    m_regexp (regexp)
{
  if (m_regexp != nullptr && *m_regexp != '\0')
    {
      int cflags = REG_NOSUB;
      m_c_regexp.emplace (m_regexp, cflags, _("Invalid regexp"));
    }
}

bool
info_sources_filter::matches (const char *fullname) const
{
  if (m_c_regexp.has_value ())
    {
      const char *to_match;
      std::string dirname;

      switch (m_match_type)
	{
	case match_on::DIRNAME:
	  dirname = ldirname (fullname);
	  to_match = dirname.c_str ();
	  break;
	case match_on::BASENAME:
	  to_match = lbasename (fullname);
	  break;
	case match_on::FULLNAME:
	  to_match = fullname;
	  break;
	default:
	  vorn_assert_not_reached ("bad m_match_type");
	}

      if (m_c_regexp->exec (to_match, 0, nullptr, 0) != 0)
	return false;
    }

  return true;
}

/* The output of one group of "info sources".  */

struct output_source_filename_data
{
  output_source_filename_data (struct ui_out *uiout,
			       const info_sources_filter &filter)
    : m_filter (filter),
      m_uiout (uiout)
  {
  }

  DISABLE_COPY_AND_ASSIGN (output_source_filename_data);

  void output (const char *disp_name, const char *fullname, bool expanded_p);

  void operator() (const char *filename, const char *fullname)
  {
    output (filename, fullname, false);
  }

  /* Whether anything was printed in the group.  */
  bool printed_filename_p () const { return !m_first; }

  /* Start a new group.  */
  void reset_output ()
  {
    m_first = true;
    m_filename_seen_cache.clear ();
  }

private:
  bool m_first = true;
  std::unordered_set<std::string> m_filename_seen_cache;
  const info_sources_filter &m_filter;
  struct ui_out *m_uiout;
};

void
output_source_filename_data::output (const char *disp_name,
				     const char *fullname,
				     bool expanded_p)
{
  /* A file listed in several units is printed once per group.  */
  if (!m_filename_seen_cache.insert (fullname != nullptr ? fullname
				     : disp_name).second)
    return;

  if (!m_filter.matches (fullname != nullptr ? fullname : disp_name))
    return;

  ui_out_emit_tuple ui_emitter (m_uiout, nullptr);

  if (!m_first)
    m_uiout->text (", ");
  m_first = false;

  m_uiout->wrap_hint (0);
  if (m_uiout->is_mi_like_p ())
    {
      m_uiout->field_string ("file", disp_name, file_name_style.style ());
      if (fullname != nullptr)
	m_uiout->field_string ("fullname", fullname,
			       file_name_style.style ());
      m_uiout->field_string ("debug-fully-read",
			     (expanded_p ? "true" : "false"));
    }
  else
    {
      if (fullname == nullptr)
	fullname = disp_name;
      m_uiout->field_string ("fullname", fullname,
			     file_name_style.style ());
    }
}

/* Whether OBJFILE or its separate debug files know any symbol.  */

static bool
objfile_knows_symbols (objfile *objfile)
{
  for (::objfile *o = objfile; o != nullptr; o = o->separate_debug_objfile)
    if (o->has_partial_symbols () || o->compunit_symtabs != nullptr
	|| !o->msymbols ().empty ())
      return true;
  return false;
}

/* List the source files; the machine interface may ask for one ungrouped
   list.  */

/* GCC cannot see that the optional emitters are engaged only when used
   once the worker has two callers.  */
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

static void
info_sources_worker (struct ui_out *uiout, bool group_by_objfile,
		     const info_sources_filter &filter)
{
  output_source_filename_data data (uiout, filter);

  ui_out_emit_list results_emitter (uiout, "files");
  std::optional<ui_out_emit_tuple> output_tuple;
  std::optional<ui_out_emit_list> sources_list;

  vorn_assert (group_by_objfile || uiout->is_mi_like_p ());

  for (objfile *objfile : current_program_space->objfiles ())
    {
      if (group_by_objfile)
	{
	  output_tuple.emplace (uiout, nullptr);
	  uiout->field_string ("filename", objfile_name (objfile),
			       file_name_style.style ());
	  uiout->text (":\n");
	  bool debug_fully_readin = !objfile->has_unexpanded_symtabs ();
	  if (uiout->is_mi_like_p ())
	    {
	      const char *debug_info_state;
	      if (objfile_knows_symbols (objfile))
		{
		  if (debug_fully_readin)
		    debug_info_state = "fully-read";
		  else
		    debug_info_state = "partially-read";
		}
	      else
		debug_info_state = "none";
	      current_uiout->field_string ("debug-info", debug_info_state);
	    }
	  else
	    {
	      if (!debug_fully_readin)
		uiout->text ("(Full debug information has not yet been read "
			     "for this file.)\n");
	      if (!objfile_knows_symbols (objfile))
		uiout->text ("(Objfile has no debug information.)\n");
	      uiout->text ("\n");
	    }
	  sources_list.emplace (uiout, "sources");
	}

      for (compunit_symtab *cu : objfile->compunits ())
	{
	  for (symtab *s : cu->filetabs ())
	    {
	      const char *file = symtab_to_filename_for_display (s);
	      const char *fullname = symtab_to_fullname (s);
	      data.output (file, fullname, true);
	    }
	}

      if (group_by_objfile)
	{
	  objfile->map_symbol_filenames (data, true /* need_fullname */);
	  if (data.printed_filename_p ())
	    uiout->text ("\n\n");
	  data.reset_output ();
	  sources_list.reset ();
	  output_tuple.reset ();
	}
    }

  if (!group_by_objfile)
    {
      data.reset_output ();
      map_symbol_filenames (data, true /*need_fullname*/);
    }
}
#pragma GCC diagnostic pop

void
info_sources_for_mi (struct ui_out *uiout, bool group_by_objfile,
		     int match_on, const char *regexp)
{
  info_sources_filter::match_on match_type
    = (match_on == 1 ? info_sources_filter::match_on::DIRNAME
       : match_on == 2 ? info_sources_filter::match_on::BASENAME
       : info_sources_filter::match_on::FULLNAME);
  info_sources_filter filter (match_type, regexp);
  info_sources_worker (uiout, group_by_objfile, filter);
}

/* The options of "info sources".  */

struct filename_partial_match_opts
{
  bool dirname = false;
  bool basename = false;
};

static const vorn::option::option_def info_sources_option_defs[] = {

  vorn::option::flag_option_def<filename_partial_match_opts> {
    "dirname",
    [] (filename_partial_match_opts *opts) { return &opts->dirname; },
    N_("Show only the files having a dirname matching REGEXP."),
  },

  vorn::option::flag_option_def<filename_partial_match_opts> {
    "basename",
    [] (filename_partial_match_opts *opts) { return &opts->basename; },
    N_("Show only the files having a basename matching REGEXP."),
  },

};

static vorn::option::option_def_group
make_info_sources_options_def_group (filename_partial_match_opts *opts)
{
  return options_group (info_sources_option_defs, opts);
}

static void
info_sources_command_completer (cmd_list_element *ignore,
				completion_tracker &tracker,
				const char *text, const char *word)
{
  const auto group = make_info_sources_options_def_group (nullptr);
  if (vorn::option::complete_options
      (tracker, &text, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_OPERAND, group))
    return;
}

static void
info_sources_command (const char *args, int from_tty)
{
  if (!have_full_symbols () && !have_partial_symbols ())
    error (_("No symbol table is loaded.  Use the \"file\" command."));

  filename_partial_match_opts match_opts;
  auto group = make_info_sources_options_def_group (&match_opts);
  vorn::option::process_options
    (&args, vorn::option::PROCESS_OPTIONS_UNKNOWN_IS_ERROR, group);

  if (match_opts.dirname && match_opts.basename)
    error (_("You cannot give both -basename and -dirname to 'info sources'."));

  const char *regex = nullptr;
  if (args != nullptr && *args != '\000')
    regex = args;

  if ((match_opts.dirname || match_opts.basename) && regex == nullptr)
    error (_("Missing REGEXP for 'info sources'."));

  info_sources_filter::match_on match_type;
  if (match_opts.dirname)
    match_type = info_sources_filter::match_on::DIRNAME;
  else if (match_opts.basename)
    match_type = info_sources_filter::match_on::BASENAME;
  else
    match_type = info_sources_filter::match_on::FULLNAME;

  info_sources_filter filter (match_type, regex);
  info_sources_worker (current_uiout, true, filter);
}

/* Registration: called by the module's initialiser.  */

void
add_symtab_commands ()
{
  cmd_list_element *c;

  /* The help of the regexp options, shared by the commands.  */
  static std::string info_variables_help
    = std::string (_("\
All global and static variable names or those matching REGEXPs.\n\
Usage: info variables [-q] [-n] [-t TYPEREGEXP] [NAMEREGEXP]\n\
Prints the global and static variables.\n"))
    + vorn::unique_xmalloc_ptr<char>
	(info_print_args_help (_("\
If NAMEREGEXP is provided, only prints the variables whose name\n\
matches NAMEREGEXP.\n\
If -t TYPEREGEXP is provided, only prints the variables whose type\n\
matches TYPEREGEXP.  Note that the matching is done with the type\n\
printed by the 'whatis' command.\n\
By default, the command might produce headers and/or messages indicating\n\
why no variable can be printed.\n\
The flag -q disables the production of these headers and messages.\n"),
			       _("global and static variables"),
			       true)).get ();
  c = add_info ("variables", info_variables_command,
		info_variables_help.c_str ());
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_vars_funcs_options_defs));

  static std::string info_functions_help
    = std::string (_("\
All function names or those matching REGEXPs.\n\
Usage: info functions [-q] [-n] [-t TYPEREGEXP] [NAMEREGEXP]\n\
Prints the functions.\n"))
    + vorn::unique_xmalloc_ptr<char>
	(info_print_args_help (_("\
If NAMEREGEXP is provided, only prints the functions whose name\n\
matches NAMEREGEXP.\n\
If -t TYPEREGEXP is provided, only prints the functions whose type\n\
matches TYPEREGEXP.  Note that the matching is done with the type\n\
printed by the 'whatis' command.\n\
By default, the command might produce headers and/or messages indicating\n\
why no function can be printed.\n\
The flag -q disables the production of these headers and messages.\n"),
			       _("functions"),
			       true)).get ();
  c = add_info ("functions", info_functions_command,
		info_functions_help.c_str ());
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_vars_funcs_options_defs));

  c = add_info ("types", info_types_command, _("\
All type names, or those matching REGEXP.\n\
Usage: info types [-q] [REGEXP]\n\
Print information about all types matching REGEXP, or all types if no\n\
REGEXP is given.  The optional flag -q disables printing of headers."));
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_types_options_defs));

  const auto info_sources_opts
    = make_info_sources_options_def_group (nullptr);

  static std::string info_sources_help
    = vorn::option::build_help (_("\
All source files in the program or those matching REGEXP.\n\
Usage: info sources [OPTION]... [REGEXP]\n\
By default, REGEXP is used to match anywhere in the filename.\n\
\n\
Options:\n\
%OPTIONS%"),
				info_sources_opts);

  c = add_info ("sources", info_sources_command, info_sources_help.c_str ());
  set_cmd_completer_handle_brkchars (c, info_sources_command_completer);

  c = add_info ("modules", info_modules_command,
		_("All module names, or those matching REGEXP."));
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_types_options_defs));

  static struct cmd_list_element *info_module_cmdlist = nullptr;
  add_basic_prefix_cmd ("module", class_info, _("\
Print information about modules."),
			&info_module_cmdlist, 0, &infolist);

  c = add_cmd ("functions", class_info, info_module_functions_command, _("\
Display functions arranged by modules.\n\
Usage: info module functions [-q] [-m MODREGEXP] [-t TYPEREGEXP] [REGEXP]\n\
Print a summary of all functions within each Fortran module, grouped by\n\
module and file.  For each function the line on which the function is\n\
defined is given along with the type signature and name of the function.\n\
\n\
If REGEXP is provided then only functions whose name matches REGEXP are\n\
listed.  If MODREGEXP is provided then only functions in modules matching\n\
MODREGEXP are listed.  If TYPEREGEXP is given then only functions whose\n\
type signature matches TYPEREGEXP are listed.\n\
\n\
The -q flag suppresses printing some header information."),
	       &info_module_cmdlist);
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_modules_var_func_options_defs));

  c = add_cmd ("variables", class_info, info_module_variables_command, _("\
Display variables arranged by modules.\n\
Usage: info module variables [-q] [-m MODREGEXP] [-t TYPEREGEXP] [REGEXP]\n\
Print a summary of all variables within each Fortran module, grouped by\n\
module and file.  For each variable the line on which the variable is\n\
defined is given along with the type and name of the variable.\n\
\n\
If REGEXP is provided then only variables whose name matches REGEXP are\n\
listed.  If MODREGEXP is provided then only variables in modules matching\n\
MODREGEXP are listed.  If TYPEREGEXP is given then only variables whose\n\
type matches TYPEREGEXP are listed.\n\
\n\
The -q flag suppresses printing some header information."),
	       &info_module_cmdlist);
  set_cmd_completer_handle_brkchars
    (c, INFO_OPTIONS_COMPLETER (info_modules_var_func_options_defs));

  add_com ("rbreak", class_breakpoint, rbreak_command,
	   _("Set a breakpoint for all functions matching REGEXP."));
}
