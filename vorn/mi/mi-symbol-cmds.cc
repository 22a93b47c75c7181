// The MI symbol queries: the line table of a source file, and the
// functions, variables, types and modules whose names match.

#include "vorn/defs.h"

#include "vorn/mi/mi-cmds.h"
#include "vorn/mi/mi-getopt.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/source.h"
#include "vorn/symtab.h"
#include "vorn/typeprint.h"
#include "vorn/ui-out.h"
#include "vorn/utils.h"

// Answers symbol queries by writing nested tuples and lists to current_uiout. The line table
// command walks one symtab, while the other commands are thin wrappers that pass a search domain
// to one of two shared functions, which read the options, run the search and group the hits.
// Grouping compares neighbours only, so it depends on the order in which the search returns its
// results. The ui_out_emit_* objects close their structure when their scope ends, so the nesting
// of the blocks is the nesting of the output.
void
mi_cmd_symbol_list_lines (const char *command, const char *const *argv,
			  int argc)
{
  struct vornarch *vornarch;
  const char *filename;
  struct symtab *s;
  int i;
  struct ui_out *uiout = current_uiout;

  // Both checks come before the list is opened, so a bad request leaves no partial result.
  if (argc != 1)
    error (_("-symbol-list-lines: Usage: SOURCE_FILENAME"));

  filename = argv[0];
  s = lookup_symtab (filename);

  if (s == nullptr)
    error (_("-symbol-list-lines: Unknown source file name."));

  /* The line table is sorted by address already.  */
  vornarch = s->compunit ()->objfile ()->arch ();

  // Opened before the table is tested, so a file with no line table or an empty one still answers
  // lines=[].
  ui_out_emit_list list_emitter (uiout, "lines");
  if (s->linetable () != nullptr && s->linetable ()->nitems > 0)
    for (i = 0; i < s->linetable ()->nitems; i++)
      {
	// Scoped to the loop body, so each entry's tuple is closed before the next one opens.
	ui_out_emit_tuple tuple_emitter (uiout, nullptr);
	uiout->field_core_addr ("pc", vornarch, s->linetable ()->item[i].pc);
	uiout->field_signed ("line", s->linetable ()->item[i].line);
      }
}

/* The record of SYM found in BLOCK of the domain KIND.  */
static void
output_debug_symbol (ui_out *uiout, enum search_domain kind,
		     struct symbol *sym, int block)
{
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);

  // A line of 0 means that none is known; the field is then left out instead of being written as
  // 0.
  if (sym->line () != 0)
    uiout->field_unsigned ("line", sym->line ());
  uiout->field_string ("name", sym->print_name ());

  // Types and modules get only the line and name.
  if (kind == FUNCTIONS_DOMAIN || kind == VARIABLES_DOMAIN)
    {
      string_file tmp_stream;
      type_print (sym->type (), "", &tmp_stream, -1);
      uiout->field_string ("type", tmp_stream.string ());

      std::string str = symbol_to_info_string (sym, block, kind);
      uiout->field_string ("description", str);
    }
}

/* The record of the symbol without debug information MINSYM.  */
static void
output_nondebug_symbol (ui_out *uiout,
			const struct bound_minimal_symbol &msymbol)
{
  // The objfile supplies the architecture, so MSYMBOL must have both its members set. There is no
  // line or type to give without debug information.
  struct vornarch *vornarch = msymbol.objfile->arch ();
  ui_out_emit_tuple tuple_emitter (uiout, nullptr);

  uiout->field_core_addr ("address", vornarch, msymbol.value_address ());
  uiout->field_string ("name", msymbol.minsym->print_name ());
}

/* The file name of SYMTAB as "filename" and "fullname" fields.  */
static void
output_file_names (ui_out *uiout, struct symtab *symtab)
{
  uiout->field_string ("filename", symtab_to_filename_for_display (symtab));
  uiout->field_string ("fullname", symtab_to_fullname (symtab));
}

/* The symbols of the domain KIND whose names match NAME_REGEXP and types
   TYPE_REGEXP, at most MAX_RESULTS of them; EXCLUDE_MINSYMS leaves out
   those without debug information.  */
static void
mi_symbol_info (enum search_domain kind, const char *name_regexp,
		const char *type_regexp, bool exclude_minsyms,
		size_t max_results)
{
  // The limits must all be set before search runs. Either regexp is null when its option was not
  // given.
  global_symbol_searcher sym_search (kind, name_regexp);
  sym_search.set_symbol_type_regexp (type_regexp);
  sym_search.set_exclude_minsyms (exclude_minsyms);
  sym_search.set_max_search_results (max_results);
  std::vector<symbol_search> symbols = sym_search.search ();
  ui_out *uiout = current_uiout;
  // Shared by both parts below: the first stops at the first minimal symbol or at the end, and the
  // second carries on from there.
  int i = 0;

  // Written even when nothing matched, giving symbols={}; the "debug" and "nondebug" lists appear
  // only when they have an element.
  ui_out_emit_tuple outer_symbols_emitter (uiout, "symbols");

  /* The search puts the symbols with debug information first.  */
  if (i < (int) symbols.size () && symbols[i].msymbol.minsym == nullptr)
    {
      ui_out_emit_list debug_symbols_list_emitter (uiout, "debug");

      while (i < (int) symbols.size () && symbols[i].msymbol.minsym == nullptr)
	{
	  symtab *symtab = symbols[i].symbol->symtab ();
	  ui_out_emit_tuple symtab_tuple_emitter (uiout, nullptr);

	  output_file_names (uiout, symtab);

	  ui_out_emit_list symbols_list_emitter (uiout, "symbols");

	  // The bound and the minsym test must come first: the symtab is read through the symbol
	  // member, which is used only for entries without a minimal symbol.
	  for (; (i < (int) symbols.size ()
		  && symbols[i].msymbol.minsym == nullptr
		  && symbols[i].symbol->symtab () == symtab);
	       ++i)
	    {
	      symbol_search &s = symbols[i];

	      output_debug_symbol (uiout, kind, s.symbol, s.block);
	    }
	}
    }

  // Whatever is left has a minimal symbol, so the loop tests only the bound.
  if (i < (int) symbols.size ())
    {
      ui_out_emit_list nondebug_symbols_list_emitter (uiout, "nondebug");

      for (; i < (int) symbols.size (); i++)
	{
	  bound_minimal_symbol msym;
	  msym.minsym = symbols[i].msymbol.minsym;
	  msym.objfile = symbols[i].msymbol.objfile;
	  output_nondebug_symbol (uiout, msym);
	}
    }
}

/* The value of --max-results.  */
static size_t
parse_max_results_option (const char *arg)
{
  char *ptr = (char *) arg;
  long long val = strtoll (arg, &ptr, 10);
  // The three tests reject text without a number, trailing characters and negative values: "10"
  // gives 10, while "", "10x" and "-1" are errors. Zero is accepted. A number too large for long
  // long is clamped by strtoll to LLONG_MAX and so acts as a very high limit.
  if (arg == ptr || *ptr != '\0' || val < 0)
    error (_("invalid value for --max-results argument"));
  size_t max_results = (size_t) val;

  return max_results;
}

/* -symbol-info-functions, -variables, -types and -modules.  */
static void
mi_info_functions_or_variables (enum search_domain kind,
				const char *command,
				const char *const *argv, int argc)
{
  // Without --max-results the limit is the largest size_t, in effect none.
  size_t max_results = SIZE_MAX;
  const char *regexp = nullptr;
  const char *t_regexp = nullptr;
  // Symbols without debug information are left out unless asked for.
  bool exclude_minsyms = true;

  enum opt
    {
     INCLUDE_NONDEBUG_OPT, TYPE_REGEXP_OPT, NAME_REGEXP_OPT, MAX_RESULTS_OPT
    };
  // For types and modules, which have no use for a type regexp or for minimal symbols. The last
  // number in an entry is 1 when the option takes an argument, and the zero entry ends the table.
  static const struct mi_opt basic_opts[] =
  {
    {"-name", NAME_REGEXP_OPT, 1},
    {"-max-results", MAX_RESULTS_OPT, 1},
    { 0, 0, 0 }
  };
  static const struct mi_opt opts[] =
  {
    {"-include-nondebug" , INCLUDE_NONDEBUG_OPT, 0},
    {"-type", TYPE_REGEXP_OPT, 1},
    {"-name", NAME_REGEXP_OPT, 1},
    {"-max-results", MAX_RESULTS_OPT, 1},
    { 0, 0, 0 }
  };

  // Kept across the calls of mi_getopt, which uses it to remember its place in ARGV.
  int oind = 0;
  const char *oarg = nullptr;

  while (1)
    {
      int opt = mi_getopt (command, argc, argv,
			   (kind == FUNCTIONS_DOMAIN
			    || kind == VARIABLES_DOMAIN) ? opts : basic_opts,
			   &oind, &oarg);
      // A negative result ends the options, so the enumerators used as option codes must not be
      // negative.
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case INCLUDE_NONDEBUG_OPT:
	  exclude_minsyms = false;
	  break;
	case TYPE_REGEXP_OPT:
	  t_regexp = oarg;
	  break;
	case NAME_REGEXP_OPT:
	  regexp = oarg;
	  break;
	case MAX_RESULTS_OPT:
	  // Parsed at once, so a bad number raises its error before any search or output. When an
	  // option is repeated, the last one wins.
	  max_results = parse_max_results_option (oarg);
	  break;
	}
    }

  mi_symbol_info (kind, regexp, t_regexp, exclude_minsyms, max_results);
}

void
mi_cmd_symbol_info_functions (const char *command, const char *const *argv,
			      int argc)
{
  mi_info_functions_or_variables (FUNCTIONS_DOMAIN, command, argv, argc);
}

void
mi_cmd_symbol_info_variables (const char *command, const char *const *argv,
			      int argc)
{
  mi_info_functions_or_variables (VARIABLES_DOMAIN, command, argv, argc);
}

void
mi_cmd_symbol_info_types (const char *command, const char *const *argv,
			  int argc)
{
  // TYPES_DOMAIN selects the shorter option table, so just the name and the result limit can be
  // given; the same goes for modules below.
  mi_info_functions_or_variables (TYPES_DOMAIN, command, argv, argc);
}

void
mi_cmd_symbol_info_modules (const char *command, const char *const *argv,
			    int argc)
{
  mi_info_functions_or_variables (MODULES_DOMAIN, command, argv, argc);
}

/* -symbol-info-module-functions and -variables.  */
static void
mi_info_module_functions_or_variables (enum search_domain kind,
				       const char *command,
				       const char *const *argv, int argc)
{
  // Each pattern stays null when its option is absent. This command has no result limit and no
  // option for symbols without debug information.
  const char *module_regexp = nullptr;
  const char *regexp = nullptr;
  const char *type_regexp = nullptr;

  enum opt
    {
      MODULE_REGEXP_OPT, TYPE_REGEXP_OPT, NAME_REGEXP_OPT
    };
  static const struct mi_opt opts[] =
  {
    {"-module", MODULE_REGEXP_OPT, 1},
    {"-type", TYPE_REGEXP_OPT, 1},
    {"-name", NAME_REGEXP_OPT, 1},
    { 0, 0, 0 }
  };

  int oind = 0;
  const char *oarg = nullptr;

  while (1)
    {
      int opt = mi_getopt (command, argc, argv, opts, &oind, &oarg);
      if (opt < 0)
	break;
      switch ((enum opt) opt)
	{
	case MODULE_REGEXP_OPT:
	  module_regexp = oarg;
	  break;
	case TYPE_REGEXP_OPT:
	  type_regexp = oarg;
	  break;
	case NAME_REGEXP_OPT:
	  regexp = oarg;
	  break;
	}
    }

  // In each pair the first member is the module and the second a symbol found in it.
  std::vector<std::pair<symbol_search, symbol_search>> module_symbols
    = search_module_symbols (module_regexp, regexp, type_regexp, kind);

  struct ui_out *uiout = current_uiout;
  // A list here, not the tuple that mi_symbol_info opens under the same name; no match gives
  // symbols=[].
  ui_out_emit_list all_matching_symbols (uiout, "symbols");

  /* The results are sorted by module, then by source file.  */
  auto iter = module_symbols.begin ();
  // Three nested loops, over modules, files and symbols, share this one iterator, and only the
  // innermost advances it. Each level's condition holds on entry, so every pass consumes at least
  // one result.
  while (iter != module_symbols.end ())
    {
      const symbol *module = iter->first.symbol;
      vorn_assert (module != nullptr);
      ui_out_emit_tuple module_tuple (uiout, nullptr);
      uiout->field_string ("module", module->print_name ());

      ui_out_emit_list files_list (uiout, "files");
      // The end test comes first because ITER may have been moved to the end by the inner loop,
      // where it must not be dereferenced.
      while (iter != module_symbols.end () && iter->first.symbol == module)
	{
	  vorn_assert (iter->second.symbol != nullptr);
	  symtab *symtab = iter->second.symbol->symtab ();
	  ui_out_emit_tuple file_tuple (uiout, nullptr);
	  output_file_names (uiout, symtab);

	  ui_out_emit_list symbols_list (uiout, "symbols");
	  // The module is compared as well as the file: if modules M and N both lie in one source
	  // file, the last symbol of M can be followed by one of N with the same symtab, which would
	  // otherwise be listed under M.
	  for (; (iter != module_symbols.end ()
		  && iter->first.symbol == module
		  && iter->second.symbol->symtab () == symtab);
	       ++iter)
	    output_debug_symbol (uiout, kind, iter->second.symbol,
				 iter->second.block);
	}
    }
}

void
mi_cmd_symbol_info_module_functions (const char *command,
				     const char *const *argv, int argc)
{
  mi_info_module_functions_or_variables (FUNCTIONS_DOMAIN,
					 command, argv, argc);
}

void
mi_cmd_symbol_info_module_variables (const char *command,
				     const char *const *argv, int argc)
{
  mi_info_module_functions_or_variables (VARIABLES_DOMAIN,
					 command, argv, argc);
}
