// The frame around every expression parse: the context (block, PC and
// language) the text is parsed in, the parser state the grammars build
// the operation tree on, completion records, and the helpers the grammars
// share.  Also the entry points that parse and evaluate text.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vorn/defs.h"
#include "vorn/expression.h"
#include "vorn/language.h"
#include "vorn/value.h"

struct block;
struct block_symbol;
class completion_tracker;
struct minimal_symbol;
struct objfile;

namespace expr
{
class structop_base_operation;
}

/* Which references tell where an expression depends on its frame.  */
enum innermost_block_tracker_type
{
  INNERMOST_BLOCK_FOR_SYMBOLS = 1 << 0,
  INNERMOST_BLOCK_FOR_REGISTERS = 1 << 1,
};
typedef unsigned innermost_block_tracker_types;

/* The innermost block an expression depends on.  */
class innermost_block_tracker
{
public:
  explicit innermost_block_tracker
    (innermost_block_tracker_types types = INNERMOST_BLOCK_FOR_SYMBOLS)
    : m_types (types)
  {
  }

  /* Record BLOCK when it is of a tracked kind and lies inside the block
     recorded so far.  */
  void update (const struct block *b, innermost_block_tracker_types t);
  void update (const struct block_symbol &bs);

  const struct block *block () const
  { return m_innermost_block; }

private:
  innermost_block_tracker_types m_types;
  const struct block *m_innermost_block = nullptr;
};

/* What completion of an incomplete expression offers.  */
struct expr_completion_base
{
  virtual ~expr_completion_base () = default;

  /* Add the candidates to TRACKER; false when there are none of this
     kind.  */
  virtual bool complete (struct expression *exp,
			 completion_tracker &tracker) = 0;
};

/* Completion of a member name after "." or "->".  */
struct expr_complete_structop : public expr_completion_base
{
  explicit expr_complete_structop (expr::structop_base_operation *op)
    : m_op (op)
  {
  }

  bool complete (struct expression *exp,
		 completion_tracker &tracker) override;

private:
  /* Owned by the expression tree.  */
  expr::structop_base_operation *m_op;
};

/* Completion of a tag name after "struct", "union" or "enum".  */
struct expr_complete_tag : public expr_completion_base
{
  expr_complete_tag (enum type_code code, vorn::unique_xmalloc_ptr<char> name)
    : m_code (code), m_name (std::move (name))
  {
  }

  bool complete (struct expression *exp,
		 completion_tracker &tracker) override;

private:
  enum type_code m_code;
  vorn::unique_xmalloc_ptr<char> m_name;
};

/* Owns the expression under construction.  */
struct expr_builder
{
  expr_builder (const struct language_defn *lang, struct vornarch *arch)
    : expout (new expression (lang, arch))
  {
  }

  DISABLE_COPY_AND_ASSIGN (expr_builder);

  /* Hand the expression over.  */
  expression_up release ()
  {
    return std::move (expout);
  }

  struct vornarch *vornarch ()
  { return expout->vornarch; }

  const struct language_defn *language ()
  { return expout->language_defn; }

  void set_operation (expr::operation_up &&op)
  {
    expout->op = std::move (op);
  }

  expression_up expout;
};

/* Token texts from the lexers; nothing here owns the characters.  */
struct stoken
{
  const char *ptr;
  int length;
};

struct typed_stoken
{
  /* A c_string_type_values kind.  */
  int type;
  const char *ptr;
  int length;
};

struct stoken_vector
{
  int len;
  struct typed_stoken *tokens;
};

/* The state of one parse.  */
struct parser_state : public expr_builder
{
  parser_state (const struct language_defn *lang, struct vornarch *arch,
		const struct block *context_block, CORE_ADDR context_pc,
		int comma, const char *input, bool completion,
		innermost_block_tracker *tracker, bool void_p)
    : expr_builder (lang, arch), expression_context_block (context_block),
      expression_context_pc (context_pc), comma_terminates (comma),
      lexptr (input), parse_completion (completion),
      block_tracker (tracker), void_context_p (void_p)
  {
    /* Room for a typical expression, so small ones grow nothing.  */
    m_operations.reserve (16);
    m_depths.reserve (16);
  }

  DISABLE_COPY_AND_ASSIGN (parser_state);

  /* Save the argument count of the enclosing call and start counting.  */
  void start_arglist ()
  {
    m_funcall_chain.push_back (arglist_len);
    arglist_len = 0;
  }

  /* The argument count, after which the enclosing call's is back.  */
  int end_arglist ()
  {
    int val = arglist_len;
    arglist_len = m_funcall_chain.back ();
    m_funcall_chain.pop_back ();
    return val;
  }

  /* Complete the member of OP.  */
  void mark_struct_expression (expr::structop_base_operation *op);

  /* Complete with COMPLETER.  */
  void mark_completion (std::unique_ptr<expr_completion_base> completer);

  /* Complete the tag of kind TAG that starts with the LENGTH characters
     at PTR.  */
  void mark_completion_tag (enum type_code tag, const char *ptr, int length);

  void push (expr::operation_up &&op)
  {
    note_depth ();
    m_operations.push_back (std::move (op));
  }

  template<typename T, typename... Arg>
  void push_new (Arg &&... args)
  {
    expr::operation_up op (new T (std::forward<Arg> (args)...));
    push (std::move (op));
  }

  /* Push the operation of the variable or minimal symbol NAME.  */
  void push_symbol (const char *name, block_symbol sym);

  /* Push the operation of a "$" token.  */
  void push_dollar (struct stoken str);

  expr::operation_up pop ()
  {
    expr::operation_up result = std::move (m_operations.back ());
    m_operations.pop_back ();
    m_popped_depth = std::max (m_popped_depth, m_depths.back ());
    m_depths.pop_back ();
    return result;
  }

  /* The top N operations, the one pushed first first.  */
  std::vector<expr::operation_up> pop_vector (int n)
  {
    std::vector<expr::operation_up> result (n);
    for (int i = 1; i <= n; ++i)
      result[n - i] = pop ();
    return result;
  }

  /* Replace the top operation by a T over it.  */
  template<typename T>
  void wrap ()
  {
    expr::operation_up v = pop ();
    push_new<T> (std::move (v));
  }

  /* Replace the two top operations by a T over both, the lower one
     first.  */
  template<typename T>
  void wrap2 ()
  {
    expr::operation_up rhs = pop ();
    expr::operation_up lhs = pop ();
    push_new<T> (std::move (lhs), std::move (rhs));
  }

  /* Push the string literal of KIND made of the pieces of VEC.  */
  void push_c_string (int kind, struct stoken_vector *vec);

  /* Where names are looked up; may be null.  */
  const struct block * const expression_context_block;

  /* The PC of the context.  */
  const CORE_ADDR expression_context_pc;

  /* Nonzero when a top-level comma ends the expression.  */
  const int comma_terminates;

  /* The lexer's position; after the parse, where the parsed text ends.  */
  const char *lexptr;

  /* The start of the previous token, for messages.  */
  const char *prev_lexptr = nullptr;

  /* Arguments seen in the innermost argument list.  */
  int arglist_len = 0;

  /* The parse serves completion: the text ends at the cursor.  */
  bool parse_completion;

  /* What completion offers, set at most once.  */
  std::unique_ptr<expr_completion_base> m_completion_state;

  /* Never null during a parse.  */
  innermost_block_tracker *block_tracker;

  /* The caller evaluates only for the effect.  */
  bool void_context_p;

  /* The deepest tree a parse may build.  Evaluating, printing and
     freeing a tree recurse once per level, so its depth is bounded like
     the parser's own stack.  */
  static constexpr int max_depth = 10000;

private:
  /* Record the depth of the node about to be pushed: one more than the
     deepest of the operands popped since the last push.  */
  void note_depth ();

  std::vector<int> m_funcall_chain;

  /* The grammar's operand stack, and the depth of each tree on it.  */
  std::vector<expr::operation_up> m_operations;
  std::vector<int> m_depths;
  int m_popped_depth = 0;
};

/* The token's text as a string.  */
extern std::string copy_name (struct stoken token);

/* Parse from *STRINGPTR up to what the grammar takes, advancing it.  */
extern expression_up parse_exp_1 (const char **stringptr, CORE_ADDR pc,
				  const struct block *block, int comma,
				  innermost_block_tracker *tracker = nullptr);

/* Parse all of STRING in the current context.  */
extern expression_up parse_expression
  (const char *string, innermost_block_tracker *tracker = nullptr,
   bool void_context_p = false);

/* Parse all of STRING in LANG.  */
extern expression_up parse_expression_with_language (const char *string,
						     enum language lang);

/* Parse STRING for completion; the expression only when the parse left a
   completion record, which goes to *COMPLETER.  */
extern expression_up parse_expression_for_completion
  (const char *string, std::unique_ptr<expr_completion_base> *completer);

/* The end of the template argument list that opens at P, or null.  */
extern const char *find_template_name_end (const char *p);

/* Convert the LEN characters at P to the target format of TYPE in DATA;
   false when they are no number.  */
extern bool parse_float (const char *p, int len, const struct type *type,
			 vorn_byte *data);

/* Whether N_SIGN * N fits an integer of TYPE_BITS bits.  */
extern bool fits_in_type (int n_sign, ULONGEST n, int type_bits,
			  bool type_signed_p);

/* The type of MSYMBOL of OBJFILE as the expression parser sees it, and
   its address in *ADDRESS_P.  */
extern struct type *find_minsym_type_and_address (minimal_symbol *msymbol,
						  struct objfile *objfile,
						  CORE_ADDR *address_p);

/* Whether EXP refers to anything OBJFILE owns.  */
extern bool exp_uses_objfile (struct expression *exp, struct objfile *objfile);

/* The trace printer of the generated parsers.  */
extern void parser_fprintf (FILE *x, const char *y, ...)
  ATTRIBUTE_PRINTF (2, 3);

/* "set debug parser".  */
extern bool parser_debug;

/* Evaluation.  */

extern struct value *evaluate_expression (struct expression *exp,
					  struct type *expect_type = nullptr);

/* A value of the type of EXP's value, usually with zero contents.  */
extern struct value *evaluate_type (struct expression *exp);

/* Parse the whole of EXP in the current language and evaluate it.  */
extern struct value *parse_and_eval (const char *exp);
extern LONGEST parse_and_eval_long (const char *exp);
extern CORE_ADDR parse_and_eval_address (const char *exp);

/* Parse up to a top-level comma or the end and evaluate; *EXPP moves to
   where parsing stopped.  */
extern struct value *parse_to_comma_and_eval (const char **expp);

/* The type named by the LENGTH characters at P.  */
extern struct type *parse_and_eval_type (const char *p, int length);

/* Evaluate OP of EXP for a watchpoint: *VALP gets the fetched value,
   *RESULTP the result, VAL_CHAIN the values made on the way.  A memory
   error leaves both null unless PRESERVE_ERRORS.  */
extern void fetch_subexp_value (struct expression *exp, expr::operation *op,
				struct value **valp, struct value **resultp,
				std::vector<value_ref_ptr> *val_chain,
				bool preserve_errors);

