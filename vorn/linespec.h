// Linespecs: the lexer and parser of linespec text, the resolution of
// location specs into source positions with their canonical names, and
// the completion of linespecs.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/location.h"
#include "vorn/minsyms.h"
#include "vorn/symtab.h"

class completion_tracker;
struct program_space;

/* How a resolution treats what it finds.  */
enum decode_line_flags
{
  /* A function resolves to the line after its prologue.  */
  DECODE_LINE_FUNFIRSTLINE = 1,
  /* Resolve for listing: data symbols count and lines need no code.  */
  DECODE_LINE_LIST_MODE = 2,
};

/* One group of the result of decode_line_full.  */

struct linespec_sals
{
  /* The canonical full form that selected this group, or null.  Owned by
     the linespec_result.  */
  char *canonical = nullptr;

  std::vector<symtab_and_line> sals;
};

/* The outcome of resolving a location spec for a breakpoint.  */

struct linespec_result
{
  linespec_result () = default;
  ~linespec_result ();
  DISABLE_COPY_AND_ASSIGN (linespec_result);

  /* The result came from a label without an explicit function, so
     displays show the canonical spec.  */
  bool special_display = false;

  /* The results are already expanded into groups.  */
  bool pre_expanded = false;

  /* The canonical location spec.  */
  location_spec_up locspec;

  std::vector<linespec_sals> lsals;
};

/* Resolve LOCSPEC with canonical forms into CANONICAL, asking through a
   menu when several results match and SELECT_MODE (null for the
   "multiple-symbols" setting, else one of its strings) says so.  FILTER
   (only with mode "all") keeps the group of that canonical name.  */
extern void decode_line_full (location_spec *locspec, int flags,
			      struct program_space *search_pspace,
			      struct symtab *default_symtab, int default_line,
			      struct linespec_result *canonical,
			      const char *select_mode, const char *filter);

/* The positions LOCSPEC names, without canonical forms and without a
   menu.  SEARCH_PSPACE, when not null, restricts the search.  */
extern std::vector<symtab_and_line> decode_line_1
  (const location_spec *locspec, int flags,
   struct program_space *search_pspace, struct symtab *default_symtab,
   int default_line);

/* The positions STRING names, relative to the current source position;
   "Empty line specification." for a null string, and an error for text
   left after the spec.  */
extern std::vector<symtab_and_line> decode_line_with_current_source
  (const char *string, int flags);

/* The same relative to the last displayed position.  */
extern std::vector<symtab_and_line> decode_line_with_last_displayed
  (const char *string, int flags);

/* The words that end a linespec, null-terminated: "if", "thread", "task",
   "-force-condition".  */
extern const char *const linespec_keywords[];

/* The keyword starting at P, or null.  */
extern const char *linespec_lexer_lex_keyword (const char *p);

/* The quote characters of linespecs: the double and the single quote.  */
extern const char *get_vorn_linespec_parser_quote_characters ();

/* The length of the Ada operator symbol (quotes included) at the start
   of STRING, or 0.  */
extern int is_ada_operator (const char *string);

/* A line number with an optional sign; "malformed line offset" for
   anything else.  */
extern struct line_offset linespec_parse_line_offset (const char *string);

/* Advance *STRINGP over one linespec without resolving anything: to the
   keyword, the comma or the end that ends it.  */
extern void linespec_lex_to_end (const char **stringp);

/* Complete the linespec TEXT into TRACKER.  */
extern void linespec_complete (completion_tracker &tracker, const char *text,
			       symbol_name_match_type match_type);

/* Function-name candidates for FUNCTION, only among the symbols of
   SOURCE_FILENAME when it is not null.  */
extern void linespec_complete_function (completion_tracker &tracker,
					const char *function,
					symbol_name_match_type func_match_type,
					const char *source_filename);

/* Label candidates for an explicit "-label" option.  */
extern void linespec_complete_label (completion_tracker &tracker,
				     const struct language_defn *language,
				     const char *source_filename,
				     const char *function_name,
				     symbol_name_match_type func_name_match_type,
				     const char *label_name);

/* Every symbol and every function minimal symbol of one name.  */

class symbol_searcher
{
public:
  /* Collect the symbols named NAME in SEARCH_SYMTABS, or everywhere when
     it is null, within SEARCH_PSPACE (null: all program spaces).  */
  void find_all_symbols (const std::string &name,
			 const struct language_defn *language,
			 enum search_domain search_domain,
			 std::vector<symtab *> *search_symtabs,
			 struct program_space *search_pspace);

  const std::vector<block_symbol> &matching_symbols () const
  { return m_symbols; }

  const std::vector<bound_minimal_symbol> &matching_minimal_symbols () const
  { return m_minimal_symbols; }

private:
  std::vector<block_symbol> m_symbols;
  std::vector<bound_minimal_symbol> m_minimal_symbols;
};
