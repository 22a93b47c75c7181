// Symbol tables as seen by the command frame and the expression parser: a
// source file's table, the compilation unit it belongs to, a source
// position, symbols and their lookup.  No reader makes symbols yet, so
// every lookup finds nothing and names parse as plain names.
#pragma once

#include "vorn/defs.h"
#include <string>

#include "vornsupport/common-debug.h"
#include "vornsupport/function-view.h"
#include "vorn/vorntypes.h"

struct block;
class completion_tracker;
struct completion_match_result;
class lookup_name_info;
struct objfile;
struct program_space;
struct symbol;
struct type;
struct vornarch;
enum language : int;

/* The name space a symbol lives in.  */
enum domain_enum
{
  UNDEF_DOMAIN,
  VAR_DOMAIN,
  STRUCT_DOMAIN,
  MODULE_DOMAIN,
  LABEL_DOMAIN,
  COMMON_BLOCK_DOMAIN,
  NR_DOMAINS
};

/* How a symbol's value is found.  */
enum address_class
{
  LOC_UNDEF,
  LOC_CONST,
  LOC_STATIC,
  LOC_REGISTER,
  LOC_ARG,
  LOC_REF_ARG,
  LOC_REGPARM_ADDR,
  LOC_LOCAL,
  LOC_TYPEDEF,
  LOC_LABEL,
  LOC_BLOCK,
  LOC_CONST_BYTES,
  LOC_UNRESOLVED,
  LOC_OPTIMIZED_OUT,
  LOC_COMPUTED,
  LOC_COMMON_BLOCK,
  LOC_FINAL_VALUE
};

/* How a lookup name is compared with symbol names.  */
enum class symbol_name_match_type
{
  WILD,
  FULL,
  EXPRESSION,
  SEARCH_NAME,
};

/* A name to look up, with how it is to be matched.  */
class lookup_name_info
{
public:
  lookup_name_info (std::string name, symbol_name_match_type match_type,
		    bool completion_mode = false,
		    bool ignore_parameters = false)
    : m_match_type (match_type), m_completion_mode (completion_mode),
      m_ignore_parameters (ignore_parameters), m_name (std::move (name))
  {
  }

  symbol_name_match_type match_type () const { return m_match_type; }
  bool completion_mode () const { return m_completion_mode; }
  bool ignore_parameters () const { return m_ignore_parameters; }
  const std::string &name () const { return m_name; }

  /* Whether the name was written in angle brackets, to be matched as
     given (Ada).  */
  bool ada_verbatim_p () const
  {
    return m_name.size () >= 2 && m_name.front () == '<';
  }

private:
  symbol_name_match_type m_match_type;
  bool m_completion_mode;
  bool m_ignore_parameters;
  std::string m_name;
};

/* Whether SYMBOL_SEARCH_NAME matches LOOKUP_NAME, recording the match in
   COMP_MATCH_RES when it is given.  */
typedef bool (symbol_name_matcher_ftype)
  (const char *symbol_search_name, const lookup_name_info &lookup_name,
   completion_match_result *comp_match_res);

/* A debugging symbol.  */
struct symbol
{
  const char *linkage_name () const { return m_name; }
  const char *natural_name () const { return m_name; }
  const char *search_name () const { return m_name; }
  /* The natural name when demangling is on, else the linkage name.  */
  const char *print_name () const { return m_name; }

  enum address_class aclass () const { return m_aclass; }
  domain_enum domain () const { return m_domain; }
  enum language language () const { return m_language; }
  struct type *type () const { return m_type; }
  bool is_argument () const { return m_is_argument; }
  bool is_objfile_owned () const { return m_objfile != nullptr; }
  struct objfile *objfile () const { return m_objfile; }
  /* The body of a function symbol.  */
  const struct block *value_block () const { return m_block; }

  const char *m_name = nullptr;
  enum language m_language = (enum language) 0;
  enum address_class m_aclass = LOC_UNDEF;
  domain_enum m_domain = UNDEF_DOMAIN;
  struct type *m_type = nullptr;
  bool m_is_argument = false;
  struct objfile *m_objfile = nullptr;
  const struct block *m_block = nullptr;
};

/* A symbol and the block it was found in; both null when nothing was
   found.  */
struct block_symbol
{
  struct symbol *symbol = nullptr;
  const struct block *block = nullptr;
};

/* What a lookup learns about a name that is a member of "this".  */
struct field_of_this_result
{
  struct type *type = nullptr;
  struct field *field = nullptr;
  struct fn_field *fn_field = nullptr;
};

/* NAME in DOMAIN as seen from BLOCK outwards, then in the static and
   global scopes; with IS_A_FIELD_OF_THIS, whether NAME is a member of the
   language's "this".  */
extern struct block_symbol lookup_symbol
  (const char *name, const struct block *block, domain_enum domain,
   struct field_of_this_result *is_a_field_of_this);

extern struct block_symbol lookup_symbol_in_language
  (const char *name, const struct block *block, domain_enum domain,
   enum language lang, struct field_of_this_result *is_a_field_of_this);

extern struct block_symbol lookup_global_symbol
  (const char *name, const struct block *block, domain_enum domain);

extern struct block_symbol lookup_symbol_in_static_block
  (const char *name, const struct block *block, domain_enum domain);

/* "set debug symbol-lookup".  */
extern unsigned int symbol_lookup_debug;

#define symbol_lookup_debug_printf(fmt, ...)				\
  do									\
    {									\
      if (symbol_lookup_debug)						\
	debug_prefixed_printf ("symbol-lookup", __func__, fmt,		\
			       ##__VA_ARGS__);				\
    }									\
  while (0)

/* Whether reading SYM needs a frame.  */
extern bool symbol_read_needs_frame (struct symbol *sym);

/* One compilation unit's symbol tables.  */
struct compunit_symtab
{
  struct objfile *objfile = nullptr;
  /* The compilation directory, or null.  */
  const char *dirname = nullptr;
};

/* The symbol table of one source file.  */
struct symtab
{
  /* The name as the debug information records it.  */
  const char *filename = nullptr;
  /* The full name once known (heap, owned), or null.  */
  char *fullname = nullptr;
  struct compunit_symtab *compunit = nullptr;

  struct objfile *objfile () const
  {
    return compunit != nullptr ? compunit->objfile : nullptr;
  }
};

/* A source position.  */
struct symtab_and_line
{
  struct program_space *pspace = nullptr;
  struct symtab *symtab = nullptr;
  int line = 0;
};

/* Every symbol of BLOCK that matches NAME in DOMAIN, to CALLBACK until it
   returns false; false when it stopped early.  */
extern bool iterate_over_symbols
  (const struct block *block, const lookup_name_info &name,
   const domain_enum domain,
   vorn::function_view<bool (struct block_symbol *)> callback);

/* The complete definition of the structure, union or enumeration NAME.  */
extern struct type *basic_lookup_transparent_type (const char *name);

/* The hash of a symbol's search name in the symbol dictionaries.  */
extern unsigned int default_search_name_hash (enum language language,
					      const char *search_name);

/* Make the language of the program's main function current (C when it
   is not known).  */
extern void set_initial_language ();

enum class complete_symbol_mode;

/* Add the names of the symbols matching TEXT to TRACKER.  */
extern void default_collect_symbol_completion_matches_break_on
  (completion_tracker &tracker, complete_symbol_mode mode,
   symbol_name_match_type name_match_type, const char *text,
   const char *word, const char *break_on, enum type_code code);

/* Source files whose names end in EXT are in language LANG.  */
extern void add_filename_language (const char *ext, enum language lang);

/* The language of FILENAME by its extension, or language_unknown.  */
extern enum language deduce_language_from_filename (const char *filename);
