// Preprocessor macro tables: the inclusion tree of one compilation unit's
// source files and the #define and #undef records in force at each place.
#pragma once

#include "vorn/defs.h"
#include "vornsupport/function-view.h"

struct obstack;
struct compunit_symtab;
struct macro_table;

namespace vorn
{
struct bcache;
}

/* One source file of a table's inclusion tree.  */
struct macro_source_file
{
  /* The table the file belongs to.  */
  struct macro_table *table;

  /* The name as the debug information gives it.  */
  const char *filename;

  /* The file that includes this one, or null for the main file, and the
     line of that file at which this one is included.  */
  struct macro_source_file *included_by;
  int included_at_line;

  /* The first file this one includes; the rest follow through
     next_included, sorted by included_at_line, each line used once.  */
  struct macro_source_file *includes;
  struct macro_source_file *next_included;
};

enum macro_kind
{
  macro_object_like = 0,
  macro_function_like = 1
};

/* What an object-like macro's argc holds.  */
enum macro_special_kind
{
  macro_ordinary = 0,
  macro_FILE = 1,
  macro_LINE = 2
};

/* One definition of a macro.  */
struct macro_definition
{
  struct macro_table *table;

  ENUM_BITFIELD (macro_kind) kind : 1;

  /* The parameter count of a function-like macro; the
     macro_special_kind of an object-like one.  */
  int argc : 30;

  /* The parameter names of a function-like macro (a variadic macro's last
     one is "..." or NAME...); null otherwise.  */
  const char *const *argv;

  /* The replacement text.  */
  const char *replacement;
};

/* A place of the program whose macros are in force: a file of a table
   and a line of it; line -1 is before every line of the file.  */
struct macro_scope
{
  struct macro_source_file *file;
  int line;
};

/* What the iterators call for each definition, with the position where
   it takes effect.  */
typedef vorn::function_view<void (const char *name,
				  const macro_definition *definition,
				  macro_source_file *source, int line)>
  macro_callback_fn;

/* A new empty table.  With an OBSTACK its records live there and are never
   freed one by one; with a BCACHE its texts are interned there.  CUST is
   the compilation unit the table describes, or null.  */
extern struct macro_table *new_macro_table (struct obstack *obstack,
					    vorn::bcache *bcache,
					    struct compunit_symtab *cust);

/* Release what TABLE owns (not the table record itself when it lives on
   an obstack).  */
extern void free_macro_table (struct macro_table *table);

/* Create TABLE's main source file FILENAME; there must be none yet.  */
extern struct macro_source_file *macro_set_main (struct macro_table *table,
						 const char *filename);

/* TABLE's main source file, which must exist.  */
extern struct macro_source_file *macro_main (struct macro_table *table);

/* Accept redefinitions silently from now on (heap tables only).  */
extern void macro_allow_redefinitions (struct macro_table *table);

/* Record that SOURCE includes the file INCLUDED at LINE.  */
extern struct macro_source_file *macro_include
  (struct macro_source_file *source, int line, const char *included);

/* The file NAME within the tree rooted at SOURCE, the shallowest when it
   occurs more than once, or null.  */
extern struct macro_source_file *macro_lookup_inclusion
  (struct macro_source_file *source, const char *name);

/* Record a definition made at LINE of SOURCE.  */
extern void macro_define_object (struct macro_source_file *source, int line,
				 const char *name, const char *replacement);
extern void macro_define_function (struct macro_source_file *source,
				   int line, const char *name, int argc,
				   const char **argv,
				   const char *replacement);

/* Define __FILE__ and __LINE__ before every line of TABLE's unit.  */
extern void macro_define_special (struct macro_table *table);

/* Record an #undef of NAME at LINE of SOURCE.  */
extern void macro_undef (struct macro_source_file *source, int line,
			 const char *name);

/* The definition of NAME in force at LINE of SOURCE, or null.  The
   replacement of __FILE__ and __LINE__ is made for that place and is good
   only until the next lookup.  */
extern const struct macro_definition *macro_lookup_definition
  (struct macro_source_file *source, int line, const char *name);

/* The file in which the definition of NAME in force at LINE of SOURCE was
   made, or null; *DEFINITION_LINE gets its line.  */
extern struct macro_source_file *macro_definition_location
  (struct macro_source_file *source, int line, const char *name,
   int *definition_line);

/* Call FN for every definition of TABLE, ended ones included, ordered by
   name and then by position.  */
extern void macro_for_each (struct macro_table *table,
			    macro_callback_fn fn);

/* Call FN for every definition in force at LINE of FILE.  */
extern void macro_for_each_in_scope (struct macro_source_file *file,
				     int line, macro_callback_fn fn);

/* FILE's name, joined to its unit's compilation directory when it is
   relative.  */
extern std::string macro_source_fullname (struct macro_source_file *file);
