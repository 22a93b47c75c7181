// The scanner of Ada expressions, as the Ada grammar uses it: tokens with
// their values, the storage of token texts, and the scanner state of one
// parse.
#pragma once

#include <memory>
#include <vector>

#include "vorn/parse.h"
#include "vornsupport/vorn_obstack.h"

/* Completion of an attribute name after a tick.  */
struct ada_tick_completer : public expr_completion_base
{
  explicit ada_tick_completer (std::string &&name)
    : m_name (std::move (name))
  {
  }

  bool complete (struct expression *exp,
		 completion_tracker &tracker) override;

private:
  /* The partial attribute text, as typed.  */
  std::string m_name;
};

/* The scanner state of one parse: set up by its constructor, put back as
   it was by its destructor, so that a parse started while another one
   runs (a renaming read during resolution) leaves the outer one intact.
   The token texts of the parse stay valid until the next outermost
   parse starts.  */
class ada_lex_scope
{
public:
  explicit ada_lex_scope (struct parser_state *ps);
  ~ada_lex_scope ();

  DISABLE_COPY_AND_ASSIGN (ada_lex_scope);

private:
  struct saved_state;
  std::unique_ptr<saved_state> m_saved;
};

union ADA_YYSTYPE;

/* The next token of the parse, its value in *LVALP; 0 at the end of the
   expression.  */
extern int ada_yylex (union ADA_YYSTYPE *lvalp);

/* LEN bytes of TEXT copied, with a terminating NUL, into the storage of
   the current parse's token texts.  */
extern char *ada_lex_save (const char *text, size_t len);

/* The storage of the current parse's token texts.  */
extern struct obstack *ada_temp_parse_space ();

/* The text of the expression being parsed, from its start.  */
extern const char *ada_lex_original_expr ();

/* The character type of a character literal of code CODE (the grammar's
   name resolution decides it).  */
extern struct type *type_for_char (struct parser_state *par_state,
				   ULONGEST code);

/* The name of the attribute table entry I, or null past its end.  */
extern const char *ada_attribute_name (size_t i);
