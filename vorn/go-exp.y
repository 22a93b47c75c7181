/* The expression grammar and lexer of Go.  Every reduction pops the
   operations of its operands from the parser state and pushes the one it
   builds.  The lexer has two levels: the inner one reads single tokens,
   the outer one joins a package and a name ("pkg.name") and classifies
   names as types or variables.  */

%code requires {
#include "vorn/defs.h"

#include <vector>

#include "vorn/parse.h"
#include "vorn/symtab.h"

struct go_symtoken
{
  struct stoken stoken;
  struct block_symbol sym;
  int is_a_field_of_this;
};

struct go_ttype
{
  struct stoken stoken;
  struct type *type;
};

struct go_typed_val_int
{
  LONGEST val;
  struct type *type;
};

struct go_typed_val_float
{
  vorn_byte val[16];
  struct type *type;
};
}

%code {
#include <safe-ctype.h>

#include <memory>
#include <string>

#include "vorn/block.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/go-lang.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/vorn_obstack.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

static const struct builtin_type *parse_type (struct parser_state *ps);
static int go_yylex (union GO_YYSTYPE *lvalp);
static void go_yyerror (const char *msg);

static int parse_number (struct parser_state *par_state, const char *p,
			 int len, int parsed_float, union GO_YYSTYPE *putithere);

/* The pieces of joined string literals and the copies of their texts
   (the lexer reuses its buffer for every literal), owned here so that an
   error leaving the parser frees them.  */
static std::vector<std::unique_ptr<std::vector<struct typed_stoken>>>
  go_string_pieces;
static std::vector<std::unique_ptr<std::string>> go_string_texts;

/* PIECE with its text copied to storage that lasts the parse.  */
static struct typed_stoken
copy_string_piece (struct typed_stoken piece)
{
  go_string_texts.emplace_back (new std::string (piece.ptr, piece.length));
  piece.ptr = go_string_texts.back ()->c_str ();
  return piece;
}

/* The token value the inner lexer sets.  */
static union GO_YYSTYPE go_lexval;

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
}

%define api.prefix {go_yy}
%define api.pure full
%define parse.trace

%union
  {
    LONGEST lval;
    struct go_typed_val_int typed_val_int;
    struct go_typed_val_float typed_val_float;
    struct stoken sval;
    struct go_symtoken ssym;
    struct go_ttype tsym;
    struct typed_stoken tsval;
    int voidval;
    enum exp_opcode opcode;
    struct type *tval;
    std::vector<struct typed_stoken> *svec;
  }

%type <voidval> exp exp1 type_exp start variable lcurly
%type <lval> rcurly
%type <tval> type
%type <svec> string_exp
%type <ssym> name_not_typename

%token <typed_val_int> INT
%token <typed_val_float> FLOAT

/* Both strings and characters carry their kind; the text of a raw string
   never reaches a rule.  */
%token <tsval> RAW_STRING
%token <tsval> STRING
%token <tsval> CHAR
%token <ssym> NAME
%token <tsym> TYPENAME
%token <voidval> COMPLETE
%token <ssym> NAME_OR_INT

%token TRUE_KEYWORD FALSE_KEYWORD
%token STRUCT_KEYWORD INTERFACE_KEYWORD TYPE_KEYWORD CHAN_KEYWORD
%token SIZEOF_KEYWORD
%token LEN_KEYWORD CAP_KEYWORD
%token NEW_KEYWORD
%token IOTA_KEYWORD NIL_KEYWORD
%token CONST_KEYWORD
%token DOTDOTDOT
%token ENTRY
%token ERROR

%token BYTE_KEYWORD

%token <sval> DOLLAR_VARIABLE

%token <opcode> ASSIGN_MODIFY

%left ','
%left ABOVE_COMMA
%right '=' ASSIGN_MODIFY
%right '?'
%left OROR
%left ANDAND
%left '|'
%left '^'
%left '&'
%left ANDNOT
%left EQUAL NOTEQUAL
%left '<' '>' LEQ GEQ
%left LSH RSH
%left '@'
%left '+' '-'
%left '*' '/' '%'
%right UNARY INCREMENT DECREMENT
%right LEFT_ARROW '.' '[' '('

%%

start   :	exp1
	|	type_exp
	;

type_exp:	type
			{ pstate->push_new<type_operation> ($1); }
	;

exp1	:	exp
	|	exp1 ',' exp
			{ pstate->wrap2<comma_operation> (); }
	;

exp	:	'*' exp    %prec UNARY
			{ pstate->wrap<unop_ind_operation> (); }
	;

exp	:	'&' exp    %prec UNARY
			{ pstate->wrap<unop_addr_operation> (); }
	;

exp	:	'-' exp    %prec UNARY
			{ pstate->wrap<unary_neg_operation> (); }
	;

exp	:	'+' exp    %prec UNARY
			{ pstate->wrap<unary_plus_operation> (); }
	;

exp	:	'!' exp    %prec UNARY
			{ pstate->wrap<unary_logical_not_operation> (); }
	;

exp	:	'^' exp    %prec UNARY
			{ pstate->wrap<unary_complement_operation> (); }
	;

exp	:	exp INCREMENT    %prec UNARY
			{ pstate->wrap<postinc_operation> (); }
	;

exp	:	exp DECREMENT    %prec UNARY
			{ pstate->wrap<postdec_operation> (); }
	;

exp	:	exp '.' name_not_typename
			{
			  operation_up arg = pstate->pop ();
			  pstate->push_new<structop_operation>
			    (std::move (arg), copy_name ($3.stoken));
			}
	;

exp	:	exp '.' name_not_typename COMPLETE
			{
			  structop_base_operation *op
			    = new structop_operation (pstate->pop (),
						      copy_name ($3.stoken));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp '.' COMPLETE
			{
			  structop_base_operation *op
			    = new structop_operation (pstate->pop (), "");
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp	:	exp '[' exp1 ']'
			{ pstate->wrap2<subscript_operation> (); }
	;

exp	:	exp '('
			/* This is to save the value of arglist_len
			   being accumulated by an outer function call.  */
			{ pstate->start_arglist (); }
		arglist ')'	%prec LEFT_ARROW
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector (pstate->end_arglist ());
			  pstate->push_new<funcall_operation>
			    (pstate->pop (), std::move (args));
			}
	;

lcurly	:	'{'
			{ pstate->start_arglist (); }
	;

arglist	:	%empty
	;

arglist	:	exp
			{ pstate->arglist_len = 1; }
	;

arglist	:	arglist ',' exp   %prec ABOVE_COMMA
			{ pstate->arglist_len++; }
	;

rcurly	:	'}'
			{ $$ = pstate->end_arglist () - 1; }
	;

exp	:	lcurly type rcurly exp  %prec UNARY
			{
			  pstate->push_new<unop_memval_operation>
			    (pstate->pop (), $2);
			}
	;

exp	:	type '(' exp ')'  %prec UNARY
			{
			  pstate->push_new<unop_cast_operation>
			    (pstate->pop (), $1);
			}
	;

exp	:	'(' exp1 ')'
			{ }
	;

exp	:	exp '@' exp
			{ pstate->wrap2<repeat_operation> (); }
	;

exp	:	exp '*' exp
			{ pstate->wrap2<mul_operation> (); }
	;

exp	:	exp '/' exp
			{ pstate->wrap2<div_operation> (); }
	;

exp	:	exp '%' exp
			{ pstate->wrap2<rem_operation> (); }
	;

exp	:	exp '+' exp
			{ pstate->wrap2<add_operation> (); }
	;

exp	:	exp '-' exp
			{ pstate->wrap2<sub_operation> (); }
	;

exp	:	exp LSH exp
			{ pstate->wrap2<lsh_operation> (); }
	;

exp	:	exp RSH exp
			{ pstate->wrap2<rsh_operation> (); }
	;

exp	:	exp EQUAL exp
			{ pstate->wrap2<equal_operation> (); }
	;

exp	:	exp NOTEQUAL exp
			{ pstate->wrap2<notequal_operation> (); }
	;

exp	:	exp LEQ exp
			{ pstate->wrap2<leq_operation> (); }
	;

exp	:	exp GEQ exp
			{ pstate->wrap2<geq_operation> (); }
	;

exp	:	exp '<' exp
			{ pstate->wrap2<less_operation> (); }
	;

exp	:	exp '>' exp
			{ pstate->wrap2<gtr_operation> (); }
	;

exp	:	exp '&' exp
			{ pstate->wrap2<bitwise_and_operation> (); }
	;

exp	:	exp '^' exp
			{ pstate->wrap2<bitwise_xor_operation> (); }
	;

exp	:	exp '|' exp
			{ pstate->wrap2<bitwise_ior_operation> (); }
	;

exp	:	exp ANDAND exp
			{ pstate->wrap2<logical_and_operation> (); }
	;

exp	:	exp OROR exp
			{ pstate->wrap2<logical_or_operation> (); }
	;

exp	:	exp '?' exp ':' exp	%prec '?'
			{
			  operation_up last = pstate->pop ();
			  operation_up mid = pstate->pop ();
			  operation_up first = pstate->pop ();
			  pstate->push_new<ternop_cond_operation>
			    (std::move (first), std::move (mid),
			     std::move (last));
			}
	;

exp	:	exp '=' exp
			{ pstate->wrap2<assign_operation> (); }
	;

exp	:	exp ASSIGN_MODIFY exp
			{
			  operation_up rhs = pstate->pop ();
			  operation_up lhs = pstate->pop ();
			  pstate->push_new<assign_modify_operation>
			    ($2, std::move (lhs), std::move (rhs));
			}
	;

exp	:	INT
			{
			  pstate->push_new<long_const_operation>
			    ($1.type, $1.val);
			}
	;

exp	:	CHAR
			{
			  struct stoken_vector vec;
			  vec.len = 1;
			  vec.tokens = &$1;
			  pstate->push_c_string ($1.type, &vec);
			}
	;

exp	:	NAME_OR_INT
			{
			  GO_YYSTYPE val;
			  parse_number (pstate, $1.stoken.ptr,
					$1.stoken.length, 0, &val);
			  pstate->push_new<long_const_operation>
			    (val.typed_val_int.type, val.typed_val_int.val);
			}
	;


exp	:	FLOAT
			{
			  float_data data;
			  std::copy (std::begin ($1.val), std::end ($1.val),
				     std::begin (data));
			  pstate->push_new<float_const_operation> ($1.type,
								   data);
			}
	;

exp	:	variable
	;

exp	:	DOLLAR_VARIABLE
			{ pstate->push_dollar ($1); }
	;

exp	:	SIZEOF_KEYWORD '(' type ')'  %prec UNARY
			{
			  struct type *type
			    = parse_type (pstate)->builtin_unsigned_int;
			  $3 = check_typedef ($3);
			  pstate->push_new<long_const_operation>
			    (type, (LONGEST) $3->length ());
			}
	;

exp	:	SIZEOF_KEYWORD  '(' exp ')'  %prec UNARY
			{ pstate->wrap<unop_sizeof_operation> (); }
	;

string_exp:
		STRING
			{
			  go_string_pieces.emplace_back
			    (new std::vector<struct typed_stoken>);
			  $$ = go_string_pieces.back ().get ();
			  $$->push_back (copy_string_piece ($1));
			}

	|	string_exp '+' STRING
			{
			  $$ = $1;
			  $$->push_back (copy_string_piece ($3));
			}
	;

exp	:	string_exp  %prec ABOVE_COMMA
			{
			  struct stoken_vector vec;
			  vec.len = $1->size ();
			  vec.tokens = $1->data ();
			  pstate->push_c_string (0, &vec);
			}
	;

exp	:	TRUE_KEYWORD
			{ pstate->push_new<bool_operation> (true); }
	;

exp	:	FALSE_KEYWORD
			{ pstate->push_new<bool_operation> (false); }
	;

variable:	name_not_typename ENTRY
			{
			  struct symbol *sym = $1.sym.symbol;

			  if (sym == nullptr
			      || !sym->is_argument ()
			      || !symbol_read_needs_frame (sym))
			    error (_("@entry can be used only for function "
				     "parameters, not for \"%s\""),
				   copy_name ($1.stoken).c_str ());

			  pstate->push_new<var_entry_value_operation> (sym);
			}
	;

variable:	name_not_typename
			{
			  struct block_symbol sym = $1.sym;

			  if (sym.symbol)
			    {
			      if (symbol_read_needs_frame (sym.symbol))
				pstate->block_tracker->update (sym);

			      pstate->push_new<var_value_operation> (sym);
			    }
			  else if ($1.is_a_field_of_this)
			    {
			      /* Go has no implicit receiver; a field of
				 one is never looked for.  */
			      error (_("No symbol \"%s\" in current context."),
				     copy_name ($1.stoken).c_str ());
			    }
			  else
			    {
			      std::string arg = copy_name ($1.stoken);

			      bound_minimal_symbol msymbol
				= lookup_bound_minimal_symbol (arg.c_str ());
			      if (msymbol.minsym != nullptr)
				pstate->push_new<var_msym_value_operation>
				  (msymbol);
			      else if (!have_full_symbols ()
				       && !have_partial_symbols ())
				error (_("No symbol table is loaded.  "
				       "Use the \"file\" command."));
			      else
				error (_("No symbol \"%s\" in current context."),
				       arg.c_str ());
			    }
			}
	;

type	:	'*' type    %prec UNARY
			{ $$ = lookup_pointer_type ($2); }
	|	TYPENAME
			{ $$ = $1.type; }
	|	BYTE_KEYWORD
			{ $$ = builtin_go_type (pstate->vornarch ())
				->builtin_uint8; }
	;

name_not_typename
	:	NAME
	;

%%

/* The C built-in types of the parse's architecture.  */

static const struct builtin_type *
parse_type (struct parser_state *par_state)
{
  return builtin_type (par_state->vornarch ());
}

static int
parse_number (struct parser_state *par_state, const char *p, int len,
	      int parsed_float, GO_YYSTYPE *putithere)
{
  ULONGEST n = 0;
  ULONGEST prevn = 0;
  int i = 0;
  int c;
  int base = input_radix;
  int unsigned_p = 0;
  /* Number of "L" suffixes encountered.  */
  int long_p = 0;
  /* A digit after a suffix is no number.  */
  bool seen_suffix = false;

  if (parsed_float)
    {
      const struct builtin_go_type *builtin_go_types
	= builtin_go_type (par_state->vornarch ());

      /* "f" asks for float32 and "l" for the machine's long double.  */
      if (len >= 1 && TOLOWER (p[len - 1]) == 'f')
	{
	  putithere->typed_val_float.type = builtin_go_types->builtin_float32;
	  len -= 1;
	}
      else if (len >= 1 && TOLOWER (p[len - 1]) == 'l')
	{
	  putithere->typed_val_float.type
	    = parse_type (par_state)->builtin_long_double;
	  len -= 1;
	}
      else
	putithere->typed_val_float.type = builtin_go_types->builtin_float64;

      if (!parse_float (p, len, putithere->typed_val_float.type,
			putithere->typed_val_float.val))
	return ERROR;
      return FLOAT;
    }

  /* A leading zero and a letter choose the radix; a leading zero alone
     is octal.  */
  if (p[0] == '0' && len > 1)
    switch (p[1])
      {
      case 'x':
      case 'X':
	if (len >= 3)
	  {
	    p += 2;
	    base = 16;
	    len -= 2;
	  }
	break;

      case 'b':
      case 'B':
	if (len >= 3)
	  {
	    p += 2;
	    base = 2;
	    len -= 2;
	  }
	break;

      case 't':
      case 'T':
      case 'd':
      case 'D':
	if (len >= 3)
	  {
	    p += 2;
	    base = 10;
	    len -= 2;
	  }
	break;

      default:
	base = 8;
	break;
      }

  while (len-- > 0)
    {
      c = *p++;
      if (c >= 'A' && c <= 'Z')
	c += 'a' - 'A';
      if (c != 'l' && c != 'u')
	n *= base;
      if (c >= '0' && c <= '9')
	{
	  if (seen_suffix)
	    return ERROR;
	  n += i = c - '0';
	}
      else
	{
	  if (base > 10 && c >= 'a' && c <= 'f')
	    {
	      if (seen_suffix)
		return ERROR;
	      n += i = c - 'a' + 10;
	    }
	  else if (c == 'l')
	    {
	      ++long_p;
	      seen_suffix = true;
	    }
	  else if (c == 'u')
	    {
	      unsigned_p = 1;
	      seen_suffix = true;
	    }
	  else
	    return ERROR;
	}
      if (i >= base)
	return ERROR;

      if (c != 'l' && c != 'u')
	{
	  /* A value that stopped growing has overflowed.  */
	  if (prevn == 0 && n == 0)
	    ;
	  else if (prevn >= n)
	    error (_("Numeric constant too large."));
	}
      prevn = n;
    }

  /* The first type of int, unsigned int, long, unsigned long, long long
     and unsigned long long that holds the value.  */
  struct vornarch *arch = par_state->vornarch ();
  const struct builtin_type *types = parse_type (par_state);
  struct type *type;
  if (long_p == 0 && !unsigned_p
      && fits_in_type (1, n, vornarch_int_bit (arch), true))
    type = types->builtin_int;
  else if (long_p == 0
	   && fits_in_type (1, n, vornarch_int_bit (arch), false))
    type = types->builtin_unsigned_int;
  else if (long_p <= 1 && !unsigned_p
	   && fits_in_type (1, n, vornarch_long_bit (arch), true))
    type = types->builtin_long;
  else if (long_p <= 1
	   && fits_in_type (1, n, vornarch_long_bit (arch), false))
    type = types->builtin_unsigned_long;
  else if (!unsigned_p
	   && fits_in_type (1, n, vornarch_long_long_bit (arch), true))
    type = types->builtin_long_long;
  else if (fits_in_type (1, n, vornarch_long_long_bit (arch), false))
    type = types->builtin_unsigned_long_long;
  else
    error (_("Numeric constant too large."));

  putithere->typed_val_int.val = n;
  putithere->typed_val_int.type = type;
  return INT;
}

/* The processed contents of the last literal.  */
static struct obstack tempbuf;
static int tempbuf_init;

/* Read the literal that starts with its quote at TOKPTR into VALUE
   (escapes normalised for the string pusher), setting *OUTPTR past its
   closing quote and *HOST_CHARS to the number of characters it holds.
   Returns CHAR for a single quote, else STRING.  */

static int
parse_string_or_char (const char *tokptr, const char **outptr,
		      struct typed_stoken *value, int *host_chars)
{
  int quote;

  if (!tempbuf_init)
    tempbuf_init = 1;
  else
    obstack_free (&tempbuf, NULL);
  obstack_init (&tempbuf);

  /* Skip the quote.  */
  quote = *tokptr;
  ++tokptr;

  *host_chars = 0;

  while (*tokptr)
    {
      char c = *tokptr;
      if (c == '\\')
	{
	  ++tokptr;
	  *host_chars += c_parse_escape (&tokptr, &tempbuf);
	}
      else if (c == quote)
	break;
      else
	{
	  obstack_1grow (&tempbuf, c);
	  ++tokptr;
	  ++*host_chars;
	}
    }

  if (*tokptr != quote)
    {
      if (quote == '"')
	error (_("Unterminated string in expression."));
      else
	error (_("Unmatched single quote."));
    }
  ++tokptr;

  value->type = (int) C_STRING | (quote == '\'' ? C_CHAR : 0);
  value->ptr = (char *) obstack_base (&tempbuf);
  value->length = obstack_object_size (&tempbuf);

  *outptr = tokptr;

  return quote == '\'' ? CHAR : STRING;
}

struct go_token
{
  const char *oper;
  int token;
  enum exp_opcode opcode;
};

static const struct go_token tokentab3[] =
  {
    {">>=", ASSIGN_MODIFY, BINOP_RSH},
    {"<<=", ASSIGN_MODIFY, BINOP_LSH},
    {"...", DOTDOTDOT, OP_NULL},
  };

static const struct go_token tokentab2[] =
  {
    {"+=", ASSIGN_MODIFY, BINOP_ADD},
    {"-=", ASSIGN_MODIFY, BINOP_SUB},
    {"*=", ASSIGN_MODIFY, BINOP_MUL},
    {"/=", ASSIGN_MODIFY, BINOP_DIV},
    {"%=", ASSIGN_MODIFY, BINOP_REM},
    {"|=", ASSIGN_MODIFY, BINOP_BITWISE_IOR},
    {"&=", ASSIGN_MODIFY, BINOP_BITWISE_AND},
    {"^=", ASSIGN_MODIFY, BINOP_BITWISE_XOR},
    {"++", INCREMENT, OP_NULL},
    {"--", DECREMENT, OP_NULL},
    {"<-", LEFT_ARROW, OP_NULL},
    {"&&", ANDAND, OP_NULL},
    {"||", OROR, OP_NULL},
    {"<<", LSH, OP_NULL},
    {">>", RSH, OP_NULL},
    {"==", EQUAL, OP_NULL},
    {"!=", NOTEQUAL, OP_NULL},
    {"<=", LEQ, OP_NULL},
    {">=", GEQ, OP_NULL},
  };

/* The keywords; most have no rule and are syntax errors.  */
static const struct go_token ident_tokens[] =
  {
    {"true", TRUE_KEYWORD, OP_NULL},
    {"false", FALSE_KEYWORD, OP_NULL},
    {"nil", NIL_KEYWORD, OP_NULL},
    {"const", CONST_KEYWORD, OP_NULL},
    {"struct", STRUCT_KEYWORD, OP_NULL},
    {"type", TYPE_KEYWORD, OP_NULL},
    {"interface", INTERFACE_KEYWORD, OP_NULL},
    {"chan", CHAN_KEYWORD, OP_NULL},
    {"byte", BYTE_KEYWORD, OP_NULL},
    {"len", LEN_KEYWORD, OP_NULL},
    {"cap", CAP_KEYWORD, OP_NULL},
    {"new", NEW_KEYWORD, OP_NULL},
    {"iota", IOTA_KEYWORD, OP_NULL},
  };

/* During completion: a name ended right at the end of the text, and the
   last token was a ".".  */
static int saw_name_at_eof;
static int last_was_structop;

/* Open "(" and "[".  */
static int paren_depth;

/* The inner lexer: one token from the parse's text.  */

static int
lex_one_token (struct parser_state *par_state)
{
  int c;
  int namelen;
  const char *tokstart;
  int saw_structop = last_was_structop;

  last_was_structop = 0;

 retry:

  par_state->prev_lexptr = par_state->lexptr;

  tokstart = par_state->lexptr;
  for (const auto &token : tokentab3)
    if (strncmp (tokstart, token.oper, 3) == 0)
      {
	par_state->lexptr += 3;
	go_lexval.opcode = token.opcode;
	return token.token;
      }

  for (const auto &token : tokentab2)
    if (strncmp (tokstart, token.oper, 2) == 0)
      {
	par_state->lexptr += 2;
	go_lexval.opcode = token.opcode;
	return token.token;
      }

  switch (c = *tokstart)
    {
    case 0:
      if (saw_name_at_eof)
	{
	  saw_name_at_eof = 0;
	  return COMPLETE;
	}
      else if (saw_structop)
	return COMPLETE;
      else
	return 0;

    case ' ':
    case '\t':
    case '\n':
      par_state->lexptr++;
      goto retry;

    case '[':
    case '(':
      paren_depth++;
      par_state->lexptr++;
      return c;

    case ']':
    case ')':
      if (paren_depth == 0)
	return 0;
      paren_depth--;
      par_state->lexptr++;
      return c;

    case ',':
      if (pstate->comma_terminates
	  && paren_depth == 0)
	return 0;
      par_state->lexptr++;
      return c;

    case '.':
      /* A point before a digit starts a number.  */
      if (par_state->lexptr[1] < '0' || par_state->lexptr[1] > '9')
	{
	  if (pstate->parse_completion)
	    last_was_structop = 1;
	  goto symbol;
	}
      [[fallthrough]];

    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
      {
	int got_dot = 0, got_e = 0, toktype;
	const char *p = tokstart;
	int hex = input_radix > 10;

	if (c == '0' && (p[1] == 'x' || p[1] == 'X'))
	  {
	    p += 2;
	    hex = 1;
	  }

	for (;; ++p)
	  {
	    /* In hexadecimal "e" is a digit, not an exponent.  */
	    if (!hex && !got_e && (*p == 'e' || *p == 'E'))
	      got_dot = got_e = 1;
	    else if (!got_dot && *p == '.')
	      got_dot = 1;
	    else if (got_e && (p[-1] == 'e' || p[-1] == 'E')
		     && (*p == '-' || *p == '+'))
	      /* The exponent's sign.  */
	      continue;
	    /* Letters and digits: parse_number judges them.  */
	    else if ((*p < '0' || *p > '9')
		     && ((*p < 'a' || *p > 'z')
				  && (*p < 'A' || *p > 'Z')))
	      break;
	  }
	toktype = parse_number (par_state, tokstart, p - tokstart,
				got_dot | got_e, &go_lexval);
	if (toktype == ERROR)
	  {
	    std::string err_copy (tokstart, p - tokstart);
	    error (_("Invalid number \"%s\"."), err_copy.c_str ());
	  }
	par_state->lexptr = p;
	return toktype;
      }

    case '@':
      {
	const char *p = &tokstart[1];
	size_t len = strlen ("entry");

	while (ISSPACE (*p))
	  p++;
	if (strncmp (p, "entry", len) == 0 && !ISALNUM (p[len])
	    && p[len] != '_')
	  {
	    par_state->lexptr = &p[len];
	    return ENTRY;
	  }
      }
      [[fallthrough]];
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '|':
    case '&':
    case '^':
    case '~':
    case '!':
    case '<':
    case '>':
    case '?':
    case ':':
    case '=':
    case '{':
    case '}':
    symbol:
      par_state->lexptr++;
      return c;

    case '\'':
    case '"':
    case '`':
      {
	int host_len;
	int result = parse_string_or_char (tokstart, &par_state->lexptr,
					   &go_lexval.tsval, &host_len);
	if (result == CHAR)
	  {
	    if (host_len == 0)
	      error (_("Empty character constant."));
	    else if (host_len > 2 && c == '\'')
	      {
		++tokstart;
		namelen = par_state->lexptr - tokstart - 1;
		goto tryname;
	      }
	    else if (host_len > 1)
	      error (_("Invalid character constant."));
	  }
	return result;
      }
    }

  if (!(c == '_' || c == '$'
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
    error (_("Invalid character '%c' in expression."), c);

  namelen = 0;
  for (c = tokstart[namelen];
       (c == '_' || c == '$' || (c >= '0' && c <= '9')
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));)
    {
      c = tokstart[++namelen];
    }

  /* "if" ends the expression (a breakpoint condition follows) and is
     left unread.  */
  if (namelen == 2
      && tokstart[0] == 'i'
      && tokstart[1] == 'f')
    {
      return 0;
    }

  /* So does a prefix of "thread" followed by a number: a name is never
     followed by a number without an operator between them.  */
  if (namelen >= 1
      && strncmp (tokstart, "thread", namelen) == 0
      && (tokstart[namelen] == ' ' || tokstart[namelen] == '\t'))
    {
      const char *p = tokstart + namelen + 1;

      while (*p == ' ' || *p == '\t')
	p++;
      if (*p >= '0' && *p <= '9')
	return 0;
    }

  par_state->lexptr += namelen;

  tryname:

  go_lexval.sval.ptr = tokstart;
  go_lexval.sval.length = namelen;

  std::string copy = copy_name (go_lexval.sval);
  for (const auto &token : ident_tokens)
    if (copy == token.oper)
      {
	go_lexval.opcode = token.opcode;
	return token.token;
      }

  if (*tokstart == '$')
    return DOLLAR_VARIABLE;

  if (pstate->parse_completion && *par_state->lexptr == '\0')
    saw_name_at_eof = 1;
  return NAME;
}

/* A token read ahead by the outer lexer.  */
struct go_token_and_value
{
  int token;
  GO_YYSTYPE value;
};

/* The tokens read ahead and not yet delivered.  */
static std::vector<go_token_and_value> token_fifo;

/* Deliver from token_fifo first.  */
static int popping;

/* The last package-qualified name built.  */
static auto_obstack name_obstack;

/* "PACKAGE.NAME" in name_obstack, NUL-terminated; the length does not
   count the NUL.  */

static struct stoken
build_packaged_name (const char *package, int package_len,
		     const char *name, int name_len)
{
  struct stoken result;

  obstack_free (&name_obstack, obstack_base (&name_obstack));
  obstack_grow (&name_obstack, package, package_len);
  obstack_grow_str (&name_obstack, ".");
  obstack_grow (&name_obstack, name, name_len);
  obstack_grow (&name_obstack, "", 1);
  result.ptr = (char *) obstack_base (&name_obstack);
  result.length = obstack_object_size (&name_obstack) - 1;

  return result;
}

/* Whether NAME is a package seen from BLOCK (null: globally).  */

static int
package_name_p (const char *name, const struct block *block)
{
  struct symbol *sym;
  struct field_of_this_result is_a_field_of_this;

  sym = lookup_symbol (name, block, STRUCT_DOMAIN, &is_a_field_of_this).symbol;

  if (sym
      && sym->aclass () == LOC_TYPEDEF
      && sym->type ()->code () == TYPE_CODE_MODULE)
    return 1;

  return 0;
}

/* The token of FUNCTION_NAME of the "unsafe" package: only Sizeof is
   known.  */

static int
classify_unsafe_function (struct stoken function_name)
{
  std::string copy = copy_name (function_name);

  if (copy == "Sizeof")
    {
      go_lexval.sval = function_name;
      return SIZEOF_KEYWORD;
    }

  error (_("Unknown function in `unsafe' package: %s"), copy.c_str ());
}

/* The token of the packaged name in go_lexval, looked up from
   BLOCK.  */

static int
classify_packaged_name (const struct block *block)
{
  struct block_symbol sym;
  struct field_of_this_result is_a_field_of_this;

  std::string copy = copy_name (go_lexval.sval);

  sym = lookup_symbol (copy.c_str (), block, VAR_DOMAIN, &is_a_field_of_this);

  if (sym.symbol)
    {
      go_lexval.ssym.sym = sym;
      go_lexval.ssym.is_a_field_of_this = is_a_field_of_this.type != NULL;
    }
  else
    {
      go_lexval.ssym.sym = {};
      go_lexval.ssym.is_a_field_of_this = 0;
    }

  return NAME;
}

/* The token of the name in go_lexval, looked up from BLOCK (null:
   globally): TYPENAME, NAME or NAME_OR_INT.  */

static int
classify_name (struct parser_state *par_state, const struct block *block)
{
  struct type *type;
  struct block_symbol sym;
  struct field_of_this_result is_a_field_of_this;

  std::string copy = copy_name (go_lexval.sval);

  /* Primitive types first, whatever the debug information says.  */
  type = language_lookup_primitive_type (par_state->language (),
					 par_state->vornarch (),
					 copy.c_str ());
  if (type != NULL)
    {
      go_lexval.tsym.type = type;
      return TYPENAME;
    }

  sym = lookup_symbol (copy.c_str (), block, VAR_DOMAIN, &is_a_field_of_this);

  if (sym.symbol)
    {
      go_lexval.ssym.sym = sym;
      go_lexval.ssym.is_a_field_of_this = is_a_field_of_this.type != NULL;
      return NAME;
    }

  /* A name of the current function's package needs no package.  */

  {
    vorn::unique_xmalloc_ptr<char> current_package_name
      = go_block_package_name (block);

    if (current_package_name != NULL)
      {
	struct stoken sval =
	  build_packaged_name (current_package_name.get (),
			       strlen (current_package_name.get ()),
			       copy.c_str (), copy.size ());

	sym = lookup_symbol (sval.ptr, block, VAR_DOMAIN,
			     &is_a_field_of_this);
	if (sym.symbol)
	  {
	    go_lexval.ssym.stoken = sval;
	    go_lexval.ssym.sym = sym;
	    go_lexval.ssym.is_a_field_of_this
	      = is_a_field_of_this.type != NULL;
	    return NAME;
	  }
      }
  }

  /* In a radix above 10 an unknown name may be a number.  */
  int radix = input_radix;
  if ((copy[0] >= 'a' && copy[0] < 'a' + radix - 10)
      || (copy[0] >= 'A' && copy[0] < 'A' + radix - 10))
    {
      GO_YYSTYPE newlval;
      int hextype = parse_number (par_state, copy.c_str (),
				  go_lexval.sval.length, 0, &newlval);
      if (hextype == INT)
	{
	  go_lexval.ssym.sym = {};
	  go_lexval.ssym.is_a_field_of_this = 0;
	  return NAME_OR_INT;
	}
    }

  go_lexval.ssym.sym = {};
  go_lexval.ssym.is_a_field_of_this = 0;
  return NAME;
}

/* The outer lexer: joins "package.name" and classifies names.  */

static int
go_yylex (GO_YYSTYPE *lvalp)
{
  go_token_and_value current, next;

  if (popping && !token_fifo.empty ())
    {
      go_token_and_value tv = token_fifo[0];
      token_fifo.erase (token_fifo.begin ());
      *lvalp = tv.value;
      return tv.token;
    }
  popping = 0;

  current.token = lex_one_token (pstate);
  current.value = go_lexval;

  if (current.token != NAME)
    {
      *lvalp = current.value;
      return current.token;
    }

  next.token = lex_one_token (pstate);
  next.value = go_lexval;

  if (next.token == '.')
    {
      go_token_and_value name2;

      name2.token = lex_one_token (pstate);
      name2.value = go_lexval;

      if (name2.token == NAME)
	{
	  std::string copy = copy_name (current.value.sval);

	  if (copy == "unsafe")
	    {
	      popping = 1;
	      int token = classify_unsafe_function (name2.value.sval);
	      *lvalp = go_lexval;
	      return token;
	    }

	  if (package_name_p (copy.c_str (),
			      pstate->expression_context_block))
	    {
	      popping = 1;
	      go_lexval.sval = build_packaged_name (current.value.sval.ptr,
						    current.value.sval.length,
						    name2.value.sval.ptr,
						    name2.value.sval.length);
	      int token
		= classify_packaged_name (pstate->expression_context_block);
	      *lvalp = go_lexval;
	      return token;
	    }

	  token_fifo.push_back (next);
	  token_fifo.push_back (name2);
	}
      else
	{
	  token_fifo.push_back (next);
	  token_fifo.push_back (name2);
	}
    }
  else
    {
      token_fifo.push_back (next);
    }

  popping = 1;
  go_lexval = current.value;
  int token = classify_name (pstate, pstate->expression_context_block);
  *lvalp = go_lexval;
  return token;
}

/* The parse.  */

int
go_language::parser (struct parser_state *par_state) const
{
  /* Parses nest (a convenience function may parse while a parse runs),
     so the state is saved and restored.  */
  scoped_restore pstate_restore = make_scoped_restore (&pstate);
  vorn_assert (par_state != NULL);
  pstate = par_state;

  scoped_restore restore_yydebug = make_scoped_restore (&go_yydebug,
							parser_debug);

  last_was_structop = 0;
  saw_name_at_eof = 0;
  paren_depth = 0;

  token_fifo.clear ();
  popping = 0;
  obstack_free (&name_obstack, obstack_base (&name_obstack));
  go_string_pieces.clear ();
  go_string_texts.clear ();

  int result = go_yyparse ();
  go_string_pieces.clear ();
  go_string_texts.clear ();
  if (!result)
    pstate->set_operation (pstate->pop ());
  return result;
}

static void
go_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
