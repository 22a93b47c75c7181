// Completion of symbol names (from minimal symbols, expanded and indexed
// units, the local scopes of the selected frame and member names) and of
// source file names.

#include "vorn/defs.h"
#include "vorn/symtab.h"

#include <unordered_set>

#include "vorn/block.h"
#include "vorn/completer.h"
#include "vorn/cp-support.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/macroscope.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/progspace.h"
#include "vorn/source.h"
#include "vorn/symfile.h"
#include "vorn/symtab-internal.h"
#include "vornsupport/pathstuff.h"

#include <safe-ctype.h>

bool
completion_list_add_name (completion_tracker &tracker,
			  language symbol_language,
			  const char *symname,
			  const lookup_name_info &lookup_name,
			  const char *text, const char *word)
{
  const language_defn *lang = language_def (symbol_language);
  symbol_name_matcher_ftype *name_match
    = lang->get_symbol_name_matcher (lookup_name);

  /* Clip symbols that cannot match.  */
  completion_match_result &match_res
    = tracker.reset_completion_match_result ();
  if (!name_match (symname, lookup_name, &match_res))
    return false;

  /* The matcher stored the text to complete to.  */
  const char *match = match_res.match.match ();
  vorn_assert (match != nullptr);

  std::string completion = make_completion_match_str (match, text, word);
  tracker.add_completion (std::move (completion),
			  &match_res.match_for_lcd, text, word);
  return true;
}

/* Add the natural name of SYM.  A C++ function keeps only its debug name:
   its minimal symbol was added under the typedef-free spelling.  */

static void
completion_list_add_symbol (completion_tracker &tracker, symbol *sym,
			    const lookup_name_info &lookup_name,
			    const char *text, const char *word)
{
  if (!completion_list_add_name (tracker, sym->language (),
				 sym->natural_name (), lookup_name,
				 text, word))
    return;

  if (sym->language () == language_cplus
      && sym->domain () == VAR_DOMAIN
      && sym->aclass () == LOC_BLOCK)
    {
      vorn::unique_xmalloc_ptr<char> str
	= cp_canonicalize_string_no_typedefs (sym->natural_name ());
      if (str != nullptr)
	tracker.remove_completion (str.get ());
    }
}

/* Add the name of MSYMBOL, and for an Objective-C method the forms a
   user may type: without its sign, without its category, its
   selector.  */

static void
completion_list_add_msymbol (completion_tracker &tracker,
			     minimal_symbol *sym,
			     const lookup_name_info &lookup_name,
			     const char *text, const char *word)
{
  completion_list_add_name (tracker, sym->language (), sym->natural_name (),
			    lookup_name, text, word);

  const char *method = sym->natural_name ();
  if ((method[0] != '-' && method[0] != '+') || method[1] != '[')
    return;

  if (text[0] == '[')
    completion_list_add_name (tracker, language_objc, method + 1,
			      lookup_name, text, word);

  const char *category = strchr (method, '(');
  const char *selector = strchr (method, ' ');
  if (selector == nullptr)
    return;

  if (category != nullptr && category < selector)
    {
      /* The method without its category: "-[Class selector]".  */
      std::string tmp (method, category - method);
      tmp += selector;
      completion_list_add_name (tracker, language_objc, tmp.c_str (),
				lookup_name, text, word);
      if (text[0] == '[')
	completion_list_add_name (tracker, language_objc, tmp.c_str () + 1,
				  lookup_name, text, word);
    }

  /* The selector alone, up to its "]".  */
  std::string sel (selector + 1);
  size_t bracket = sel.find (']');
  if (bracket != std::string::npos)
    sel.erase (bracket);
  completion_list_add_name (tracker, language_objc, sel.c_str (),
			    lookup_name, text, word);
}

/* Add the member names of SYM when it names a struct or union type.  */

static void
completion_list_add_fields (completion_tracker &tracker, struct symbol *sym,
			    const lookup_name_info &lookup_name,
			    const char *text, const char *word)
{
  if (sym->aclass () != LOC_TYPEDEF)
    return;

  struct type *t = sym->type ();
  enum type_code c = t->code ();
  if (c != TYPE_CODE_UNION && c != TYPE_CODE_STRUCT)
    return;

  for (int j = TYPE_N_BASECLASSES (t); j < t->num_fields (); j++)
    if (t->field (j).name () != nullptr)
      completion_list_add_name (tracker, sym->language (),
				t->field (j).name (), lookup_name, text, word);
}

/* Whether SYM, for completion, is a function or method.  */

static bool
symbol_is_function_or_method_completion (symbol *sym)
{
  return sym->type () != nullptr && symbol_is_function_or_method (sym);
}

static void
add_symtab_completions (struct compunit_symtab *cust,
			completion_tracker &tracker,
			complete_symbol_mode mode,
			const lookup_name_info &lookup_name,
			const char *text, const char *word,
			enum type_code code)
{
  if (cust == nullptr || cust->blockvector () == nullptr)
    return;

  for (int i = GLOBAL_BLOCK; i <= STATIC_BLOCK; i++)
    {
      QUIT;

      const struct block *b = cust->blockvector ()->block (i);
      struct block_iterator iter;
      struct symbol *sym;
      ALL_BLOCK_SYMBOLS (b, iter, sym)
	{
	  if (mode == complete_symbol_mode::LINESPEC
	      && !symbol_is_function_or_method_completion (sym))
	    continue;

	  if (code == TYPE_CODE_UNDEF
	      || (sym->domain () == STRUCT_DOMAIN
		  && sym->type ()->code () == code))
	    completion_list_add_symbol (tracker, sym, lookup_name,
					text, word);
	}
    }
}

/* Whether MSYMBOL is one of the function kinds.  */

static bool
msymbol_is_text_kind (const minimal_symbol *msymbol)
{
  switch (msymbol->type ())
    {
    case mst_text:
    case mst_text_gnu_ifunc:
    case mst_solib_trampoline:
    case mst_file_text:
      return true;
    default:
      return false;
    }
}

/* The start of the symbol word at the end of TEXT, or null inside a
   string literal.  IS_WORD_CHAR tells the characters of an unquoted
   word.  */

template<typename IsWordChar>
static const char *
find_symbol_text (const char *text, IsWordChar is_word_char)
{
  const char *p;
  char quote_found;
  const char *quote_pos = nullptr;

  /* Quotes that are still open at the end decide.  */
  quote_found = '\0';
  for (p = text; *p != '\0'; ++p)
    {
      if (quote_found != '\0')
	{
	  if (*p == quote_found)
	    quote_found = '\0';
	  else if (*p == '\\' && p[1] == quote_found)
	    /* A quote char inside a string quoted with it.  */
	    p++;
	}
      else if (*p == '\'' || *p == '"')
	{
	  quote_found = *p;
	  quote_pos = p;
	}
    }
  if (quote_found == '\'')
    /* A quoted symbol name.  */
    return quote_pos + 1;
  if (quote_found == '"')
    /* A string literal has no symbol to complete.  */
    return nullptr;

  /* Back over the characters of the word; IS_WORD_CHAR may move P to
     where the word starts and stop.  */
  while (p > text && is_word_char (p))
    --p;
  return p;
}

void
default_collect_symbol_completion_matches_break_on
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type,
   const char *text, const char *word,
   const char *break_on, enum type_code code)
{
  const struct block *b;
  const struct block *surrounding_static_block, *surrounding_global_block;
  struct block_iterator iter;
  struct symbol *sym;
  const char *sym_text;

  if (mode == complete_symbol_mode::LINESPEC)
    sym_text = text;
  else
    {
      sym_text = find_symbol_text (text, [break_on] (const char *&p)
	{
	  char c = p[-1];
	  return (ISALNUM (c) || c == '_' || c == ':'
		  || (c != '\0' && strchr (break_on, c) != nullptr));
	});
      if (sym_text == nullptr)
	return;
    }

  lookup_name_info lookup_name (sym_text, name_match_type, true);

  /* Minimal symbols first: debug names then replace their spellings.  */
  if (code == TYPE_CODE_UNDEF)
    {
      for (objfile *objfile : current_program_space->objfiles ())
	for (minimal_symbol &msymbol : objfile->msymbols ())
	  {
	    QUIT;

	    if (mode == complete_symbol_mode::LINESPEC
		&& !msymbol_is_text_kind (&msymbol))
	      continue;

	    completion_list_add_msymbol (tracker, &msymbol, lookup_name,
					 sym_text, word);
	  }
    }

  /* The units already expanded.  */
  for (objfile *objfile : current_program_space->objfiles ())
    for (compunit_symtab *cust : objfile->compunits ())
      add_symtab_completions (cust, tracker, mode, lookup_name,
			      sym_text, word, code);

  /* The units that only an index knows, as they are expanded.  */
  expand_symtabs_matching (nullptr,
			   lookup_name,
			   nullptr,
			   [&] (compunit_symtab *symtab)
			     {
			       add_symtab_completions (symtab,
						       tracker, mode,
						       lookup_name,
						       sym_text, word,
						       code);
			       return true;
			     },
			   SEARCH_GLOBAL_BLOCK | SEARCH_STATIC_BLOCK,
			   ALL_DOMAIN);

  /* The local scopes of the selected frame.  A nested function sees its
     parent's locals, an inlined body does not see its caller's.  */
  b = get_selected_block (0);
  surrounding_static_block = block_static_block (b);
  surrounding_global_block = block_global_block (b);
  if (surrounding_static_block != nullptr)
    while (b != surrounding_static_block)
      {
	QUIT;

	ALL_BLOCK_SYMBOLS (b, iter, sym)
	  {
	    if (code == TYPE_CODE_UNDEF)
	      {
		completion_list_add_symbol (tracker, sym, lookup_name,
					    sym_text, word);
		completion_list_add_fields (tracker, sym, lookup_name,
					    sym_text, word);
	      }
	    else if (sym->domain () == STRUCT_DOMAIN
		     && sym->type ()->code () == code)
	      completion_list_add_symbol (tracker, sym, lookup_name,
					  sym_text, word);
	  }

	if (b->function () != nullptr && block_inlined_p (b))
	  break;
	b = b->superblock ();
      }

  /* The members of the aggregates of the file scopes.  */
  if (code == TYPE_CODE_UNDEF)
    {
      if (surrounding_static_block != nullptr)
	ALL_BLOCK_SYMBOLS (surrounding_static_block, iter, sym)
	  completion_list_add_fields (tracker, sym, lookup_name,
				      sym_text, word);

      if (surrounding_global_block != nullptr)
	ALL_BLOCK_SYMBOLS (surrounding_global_block, iter, sym)
	  completion_list_add_fields (tracker, sym, lookup_name,
				      sym_text, word);
    }

  /* The preprocessor macros in force, and the user's.  */
  if (current_language->macro_expansion () == macro_expansion_c
      && code == TYPE_CODE_UNDEF)
    {
      auto add_macro_name = [&] (const char *macro_name,
				 const macro_definition *,
				 macro_source_file *,
				 int)
	{
	  completion_list_add_name (tracker, language_c, macro_name,
				    lookup_name, sym_text, word);
	};

      /* The scope of the selected frame, else of the default source
	 position.  */
      std::unique_ptr<macro_scope> scope = default_macro_scope ();
      if (scope != nullptr && scope->file != nullptr)
	macro_for_each_in_scope (scope->file, scope->line, add_macro_name);

      if (macro_user_macros != nullptr)
	macro_for_each (macro_user_macros, add_macro_name);
    }
}

void
collect_symbol_completion_matches (completion_tracker &tracker,
				   complete_symbol_mode mode,
				   symbol_name_match_type name_match_type,
				   const char *text, const char *word)
{
  current_language->collect_symbol_completion_matches (tracker, mode,
						       name_match_type,
						       text, word,
						       TYPE_CODE_UNDEF);
}

void
collect_symbol_completion_matches_type (completion_tracker &tracker,
					const char *text, const char *word,
					enum type_code code)
{
  complete_symbol_mode mode = complete_symbol_mode::EXPRESSION;
  symbol_name_match_type name_match_type = symbol_name_match_type::EXPRESSION;

  vorn_assert (code == TYPE_CODE_UNION
	       || code == TYPE_CODE_STRUCT
	       || code == TYPE_CODE_ENUM);
  current_language->collect_symbol_completion_matches (tracker, mode,
						       name_match_type,
						       text, word, code);
}

void
collect_file_symbol_completion_matches (completion_tracker &tracker,
					complete_symbol_mode mode,
					symbol_name_match_type name_match_type,
					const char *text, const char *word,
					const char *srcfile)
{
  const char *sym_text;

  if (mode == complete_symbol_mode::LINESPEC)
    sym_text = text;
  else
    {
      bool objc = current_language->la_language == language_objc;
      sym_text = find_symbol_text (text, [text, objc] (const char *&p)
	{
	  char c = p[-1];
	  if (ISALNUM (c) || c == '_' || c == '\0')
	    return true;
	  if (!objc)
	    return false;
	  if (c == ':')
	    return true;
	  if (c == '[' && p - 1 > text && (p[-2] == '-' || p[-2] == '+'))
	    {
	      /* The word starts at the method's sign.  */
	      p -= 2;
	      return false;
	    }
	  if (c == ' ' || c == '(' || c == ')')
	    {
	      /* Maybe inside a method name: look for "-[" or "+[".  */
	      const char *t = p - 1;
	      while (t > text && (ISALNUM (t[-1]) || t[-1] == '_'
				  || t[-1] == ' ' || t[-1] == ':'
				  || t[-1] == '(' || t[-1] == ')'))
		--t;
	      if (t > text + 1 && t[-1] == '['
		  && (t[-2] == '-' || t[-2] == '+'))
		{
		  p = t - 2;
		  return false;
		}
	    }
	  return false;
	});
      if (sym_text == nullptr)
	return;
    }

  lookup_name_info lookup_name (sym_text, name_match_type, true);

  iterate_over_symtabs (srcfile, [&] (symtab *s)
    {
      add_symtab_completions (s->compunit (),
			      tracker, mode, lookup_name,
			      sym_text, word, TYPE_CODE_UNDEF);
      return false;
    });
}

/* File-name completion: the names seen so far in one call.  */

struct add_partial_filename_data
{
  std::unordered_set<std::string> *filename_seen_cache;
  const char *text;
  const char *word;
  int text_len;
  std::vector<std::string> *list;
};

/* Whether NAME was seen before, recording it.  */

static bool
filename_seen (std::unordered_set<std::string> *cache, const char *name)
{
  return !cache->insert (name).second;
}

static void
add_filename_to_list (const char *fname, const char *text, const char *word,
		      std::vector<std::string> *list)
{
  list->emplace_back (make_completion_match_str (fname, text, word));
}

/* Add FILENAME (or its base name) when it begins with the text and was
   not seen before.  */

static void
maybe_add_partial_symtab_filename (const char *filename, const char *fullname,
				   add_partial_filename_data *data)
{
  if (strcmp (filename, "_globals_") == 0)
    return;

  if (!filename_seen (data->filename_seen_cache, filename)
      && filename_ncmp (filename, data->text, data->text_len) == 0)
    add_filename_to_list (filename, data->text, data->word, data->list);
  else
    {
      const char *base_name = lbasename (filename);

      if (base_name != filename
	  && !filename_seen (data->filename_seen_cache, base_name)
	  && filename_ncmp (base_name, data->text, data->text_len) == 0)
	add_filename_to_list (base_name, data->text, data->word, data->list);
    }
}

std::vector<std::string>
make_source_files_completion_list (const char *text, const char *word)
{
  size_t text_len = strlen (text);
  std::vector<std::string> list;

  if (!have_full_symbols () && !have_partial_symbols ())
    return list;

  std::unordered_set<std::string> filenames_seen;
  add_partial_filename_data datum;
  datum.filename_seen_cache = &filenames_seen;
  datum.text = text;
  datum.word = word;
  datum.text_len = text_len;
  datum.list = &list;

  for (objfile *objfile : current_program_space->objfiles ())
    for (compunit_symtab *cu : objfile->compunits ())
      for (symtab *s : cu->filetabs ())
	maybe_add_partial_symtab_filename (s->filename, nullptr, &datum);

  map_symbol_filenames ([&] (const char *filename, const char *fullname)
    {
      maybe_add_partial_symtab_filename (filename, fullname, &datum);
    }, false);

  return list;
}
