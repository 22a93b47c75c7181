/* The expression grammar and lexer of Modula-2.  Every reduction pops
   the operations of its operands from the parser state and pushes the
   one it builds.  Names are classified as they are read: a function or
   a source file is a block name (the start of "block::name"), a type
   name a type, anything else a variable.  */

%code requires {
#include "vorn/defs.h"

#include "vorn/parse.h"
}

%code {
#include <cstring>
#include <string>

#include "vorn/block.h"
#include "vorn/expop.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/m2-lang.h"
#include "vorn/symtab.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

static int m2_yylex (union M2_YYSTYPE *lvalp);
static void m2_yyerror (const char *msg);

/* The Modula-2 types of the parse's architecture.  */
static const struct builtin_m2_type *
parse_m2_type ()
{
  return builtin_m2_type (pstate->vornarch ());
}

/* -1 while the operand of a unary minus is read: a literal there may be
   as negative as an INTEGER can be.  */
static int number_sign = 1;

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%define api.prefix {m2_yy}
%define api.pure full
%define parse.trace

%union
  {
    LONGEST lval;
    ULONGEST ulval;
    vorn_byte val[16];
    struct symbol *sym;
    struct type *tval;
    struct stoken sval;
    int voidval;
    const struct block *bval;
    enum exp_opcode opcode;
  }

%type <voidval> exp type_exp start set
%type <voidval> variable
%type <tval> type
%type <bval> block
%type <sym> fblock

%token <lval> INT HEX ERROR
%token <ulval> UINT M2_TRUE M2_FALSE CHAR
%token <val> FLOAT

/* Strings are read, but refused by the grammar.  */
%token <sval> STRING
%token <sval> NAME BLOCKNAME IDENT VARNAME
%token <sval> TYPENAME

%token SIZE CAP ORD HIGH ABS MIN_FUNC MAX_FUNC FLOAT_FUNC VAL CHR ODD TRUNC
%token TSIZE
%token INC DEC INCL EXCL

%token COLONCOLON

%token <sval> DOLLAR_VARIABLE

%left ','
%left ABOVE_COMMA
%nonassoc ASSIGN
%left '<' '>' LEQ GEQ '=' NOTEQUAL '#' IN
%left OROR
%left LOGICAL_AND
%left '@'
%left '+' '-'
%left '*' '/' DIV MOD
%right UNARY
%right '^' DOT '[' '('
%right NOT '~'
%token QID

%%

start:
	exp
|	type_exp
;

type_exp:
	type
		{ pstate->push_new<type_operation> ($1); }
;

/* Dereference.  */
exp:
	exp '^'
		{ pstate->wrap<unop_ind_operation> (); }
;

exp:
	'-'
		{ number_sign = -1; }
	exp    %prec UNARY
		{
		  number_sign = 1;
		  pstate->wrap<unary_neg_operation> ();
		}
;

exp:
	'+' exp    %prec UNARY
		{ pstate->wrap<unary_plus_operation> (); }
;

exp:
	not_exp exp    %prec UNARY
		{ pstate->wrap<unary_logical_not_operation> (); }
;

not_exp:
	NOT
|	'~'
;

exp:
	CAP '(' exp ')'
		{ error (_("CAP function is not implemented")); }
;

exp:
	ORD '(' exp ')'
		{ error (_("ORD function is not implemented")); }
;

exp:
	ABS '(' exp ')'
		{ error (_("ABS function is not implemented")); }
;

exp:
	HIGH '(' exp ')'
		{ pstate->wrap<m2_unop_high_operation> (); }
;

exp:
	MIN_FUNC '(' type ')'
		{ error (_("MIN function is not implemented")); }
;

exp:
	MAX_FUNC '(' type ')'
		{ error (_("MAX function is not implemented")); }
;

exp:
	FLOAT_FUNC '(' exp ')'
		{ error (_("FLOAT function is not implemented")); }
;

exp:
	VAL '(' type ',' exp ')'
		{ error (_("VAL function is not implemented")); }
;

exp:
	CHR '(' exp ')'
		{ error (_("CHR function is not implemented")); }
;

exp:
	ODD '(' exp ')'
		{ error (_("ODD function is not implemented")); }
;

exp:
	TRUNC '(' exp ')'
		{ error (_("TRUNC function is not implemented")); }
;

exp:
	TSIZE '(' exp ')'
		{ pstate->wrap<unop_sizeof_operation> (); }
;

exp:
	SIZE exp    %prec UNARY
		{ pstate->wrap<unop_sizeof_operation> (); }
;

exp:
	INC '(' exp ')'
		{ pstate->wrap<preinc_operation> (); }
;

exp:
	INC '(' exp ',' exp ')'
		{
		  operation_up rhs = pstate->pop ();
		  operation_up lhs = pstate->pop ();
		  pstate->push_new<assign_modify_operation>
		    (BINOP_ADD, std::move (lhs), std::move (rhs));
		}
;

exp:
	DEC '(' exp ')'
		{ pstate->wrap<predec_operation> (); }
;

exp:
	DEC '(' exp ',' exp ')'
		{
		  operation_up rhs = pstate->pop ();
		  operation_up lhs = pstate->pop ();
		  pstate->push_new<assign_modify_operation>
		    (BINOP_SUB, std::move (lhs), std::move (rhs));
		}
;

exp:
	exp DOT NAME
		{
		  pstate->push_new<structop_operation>
		    (pstate->pop (), copy_name ($3));
		}
;

exp:
	set
;

exp:
	exp IN set
		{ error (_("Sets are not implemented.")); }
;

exp:
	INCL '(' exp ',' exp ')'
		{ error (_("Sets are not implemented.")); }
;

exp:
	EXCL '(' exp ',' exp ')'
		{ error (_("Sets are not implemented.")); }
;

set:
	'{' arglist '}'
		{ error (_("Sets are not implemented.")); }
|	type '{' arglist '}'
		{ error (_("Sets are not implemented.")); }
;

/* Subscripts: "a[i]", and "a[i, j]" for an array of arrays.  */
exp:
	exp '['
		{ pstate->start_arglist (); }
	non_empty_arglist ']'  %prec DOT
		{
		  vorn_assert (pstate->arglist_len > 0);
		  int count = pstate->end_arglist ();
		  if (count == 1)
		    pstate->wrap2<m2_subscript_operation> ();
		  else
		    {
		      std::vector<operation_up> args
			= pstate->pop_vector (count);
		      pstate->push_new<multi_subscript_operation>
			(pstate->pop (), std::move (args));
		    }
		}
;

exp:
	exp '('
		{ pstate->start_arglist (); }
	arglist ')'	%prec DOT
		{
		  std::vector<operation_up> args
		    = pstate->pop_vector (pstate->end_arglist ());
		  pstate->push_new<funcall_operation>
		    (pstate->pop (), std::move (args));
		}
;

arglist:
	%empty
;

arglist:
	exp
		{ pstate->arglist_len = 1; }
;

arglist:
	arglist ',' exp   %prec ABOVE_COMMA
		{ pstate->arglist_len++; }
;

non_empty_arglist:
	exp
		{ pstate->arglist_len = 1; }
;

non_empty_arglist:
	non_empty_arglist ',' exp   %prec ABOVE_COMMA
		{ pstate->arglist_len++; }
;

/* The value of a type at an address: "{INTEGER} 4096".  */
exp:
	'{' type '}' exp  %prec UNARY
		{
		  pstate->push_new<unop_memval_operation> (pstate->pop (), $2);
		}
;

exp:
	type '(' exp ')' %prec UNARY
		{
		  pstate->push_new<unop_cast_operation> (pstate->pop (), $1);
		}
;

exp:
	'(' exp ')'
		{ }
;

/* An artificial array: the right operand's number of elements from the
   left operand on.  */
exp:
	exp '@' exp
		{ pstate->wrap2<repeat_operation> (); }
;

exp:
	exp '*' exp
		{ pstate->wrap2<mul_operation> (); }
;

exp:
	exp '/' exp
		{ pstate->wrap2<div_operation> (); }
;

exp:
	exp DIV exp
		{ pstate->wrap2<intdiv_operation> (); }
;

exp:
	exp MOD exp
		{ pstate->wrap2<rem_operation> (); }
;

exp:
	exp '+' exp
		{ pstate->wrap2<add_operation> (); }
;

exp:
	exp '-' exp
		{ pstate->wrap2<sub_operation> (); }
;

exp:
	exp '=' exp
		{ pstate->wrap2<equal_operation> (); }
;

exp:
	exp NOTEQUAL exp
		{ pstate->wrap2<notequal_operation> (); }
|	exp '#' exp
		{ pstate->wrap2<notequal_operation> (); }
;

exp:
	exp LEQ exp
		{ pstate->wrap2<leq_operation> (); }
;

exp:
	exp GEQ exp
		{ pstate->wrap2<geq_operation> (); }
;

exp:
	exp '<' exp
		{ pstate->wrap2<less_operation> (); }
;

exp:
	exp '>' exp
		{ pstate->wrap2<gtr_operation> (); }
;

exp:
	exp LOGICAL_AND exp
		{ pstate->wrap2<logical_and_operation> (); }
;

exp:
	exp OROR exp
		{ pstate->wrap2<logical_or_operation> (); }
;

exp:
	exp ASSIGN exp
		{ pstate->wrap2<assign_operation> (); }
;

exp:
	M2_TRUE
		{ pstate->push_new<bool_operation> ($1 != 0); }
;

exp:
	M2_FALSE
		{ pstate->push_new<bool_operation> ($1 != 0); }
;

exp:
	INT
		{
		  pstate->push_new<long_const_operation>
		    (parse_m2_type ()->builtin_int, $1);
		}
;

exp:
	UINT
		{
		  pstate->push_new<long_const_operation>
		    (parse_m2_type ()->builtin_card, $1);
		}
;

exp:
	CHAR
		{
		  pstate->push_new<long_const_operation>
		    (parse_m2_type ()->builtin_char, $1);
		}
;

exp:
	FLOAT
		{
		  float_data data;
		  std::copy (std::begin ($1), std::end ($1), std::begin (data));
		  pstate->push_new<float_const_operation>
		    (parse_m2_type ()->builtin_real, data);
		}
;

exp:
	variable
;

exp:
	SIZE '(' type ')'	%prec UNARY
		{
		  pstate->push_new<long_const_operation>
		    (parse_m2_type ()->builtin_int, $3->length ());
		}
;

exp:
	STRING
		{ error (_("strings are not implemented")); }
;

/* The code block of a function.  */
block:
	fblock
		{ $$ = $1->value_block (); }
;

fblock:
	BLOCKNAME
		{
		  std::string copy = copy_name ($1);
		  struct symbol *sym
		    = lookup_symbol (copy.c_str (),
				     pstate->expression_context_block,
				     VAR_DOMAIN, nullptr).symbol;
		  /* A source file of the name, but no function.  */
		  if (sym == nullptr || sym->aclass () != LOC_BLOCK)
		    error (_("No function \"%s\" in current context."),
			   copy.c_str ());
		  $$ = sym;
		}
;

/* A function inside the block of another.  */
fblock:
	block COLONCOLON BLOCKNAME
		{
		  std::string copy = copy_name ($3);
		  struct symbol *tem
		    = lookup_symbol (copy.c_str (), $1, VAR_DOMAIN,
				     nullptr).symbol;
		  if (!tem || tem->aclass () != LOC_BLOCK)
		    error (_("No function \"%s\" in specified context."),
			   copy.c_str ());
		  $$ = tem;
		}
;

/* A function as a value.  */
variable:
	fblock
		{
		  block_symbol sym { $1, nullptr };
		  pstate->push_new<var_value_operation> (sym);
		}
;

/* History values, registers and convenience variables.  */
variable:
	DOLLAR_VARIABLE
		{ pstate->push_dollar ($1); }
;

/* A variable of a function's block.  */
variable:
	block COLONCOLON NAME
		{
		  std::string copy = copy_name ($3);
		  struct block_symbol sym
		    = lookup_symbol (copy.c_str (), $1, VAR_DOMAIN, nullptr);

		  if (sym.symbol == nullptr)
		    error (_("No symbol \"%s\" in specified context."),
			   copy.c_str ());
		  if (symbol_read_needs_frame (sym.symbol))
		    pstate->block_tracker->update (sym);

		  pstate->push_new<var_value_operation> (sym);
		}
;

variable:
	NAME
		{
		  std::string name = copy_name ($1);
		  struct field_of_this_result is_a_field_of_this;
		  struct block_symbol sym
		    = lookup_symbol (name.c_str (),
				     pstate->expression_context_block,
				     VAR_DOMAIN, &is_a_field_of_this);
		  pstate->push_symbol (name.c_str (), sym);
		}
;

type:
	TYPENAME
		{
		  $$ = lookup_typename (pstate->language (),
					copy_name ($1).c_str (),
					pstate->expression_context_block, 0);
		}
;

%%

/* The value of the number of LEN characters at P into *PUTITHERE: INT,
   UINT, CHAR or FLOAT.  */

static int
parse_number (int olen, union M2_YYSTYPE *putithere)
{
  const char *p = pstate->lexptr;
  ULONGEST n = 0;
  int c, i;
  int base = input_radix;
  int len = olen;

  if (p[len - 1] == 'H')
    {
      base = 16;
      len--;
    }
  else if (p[len - 1] == 'C' || p[len - 1] == 'B')
    {
      base = 8;
      /* A "C" marks a character by its code.  */
      len--;
    }

  bool is_char = p[olen - 1] == 'C';

  /* A point makes a real number, only in base 10.  */
  for (c = 0; c < len; c++)
    {
      if (p[c] == '.')
	{
	  if (base != 10)
	    error (_("Floating point numbers must be base 10."));
	  if (!parse_float (p, len, parse_m2_type ()->builtin_real,
			    putithere->val))
	    {
	      std::string text (p, olen);
	      error (_("Invalid number \"%s\"."), text.c_str ());
	    }
	  return FLOAT;
	}
      if (base == 10 && (p[c] < '0' || p[c] > '9'))
	error (_("Invalid digit '%c' in number."), p[c]);
    }

  while (len-- > 0)
    {
      c = *p++;
      if (base == 8 && (c == '8' || c == '9'))
	error (_("Invalid digit '%c' in octal number."), c);
      if (c >= '0' && c <= '9')
	i = c - '0';
      else if (base == 16 && c >= 'A' && c <= 'F')
	i = c - 'A' + 10;
      else
	i = base;
      if (i >= base)
	{
	  std::string text (pstate->lexptr, olen);
	  error (_("Invalid number \"%s\"."), text.c_str ());
	}

      /* A product or sum beyond 64 bits is an overflow, not a smaller
	 number.  */
      if (n > (~(ULONGEST) 0 - i) / base)
	{
	  if (range_check != range_check_off)
	    range_error (_("Overflow on numeric constant."));
	}
      n = n * base + i;
    }

  if (is_char)
    {
      putithere->ulval = n;
      return CHAR;
    }

  int int_bits = vornarch_int_bit (pstate->vornarch ());
  if (number_sign == -1)
    {
      if (!fits_in_type (-1, n, int_bits, true))
	error (_("Overflow on numeric constant."));
      putithere->lval = n;
      return INT;
    }

  if (!fits_in_type (1, n, int_bits, false))
    error (_("Overflow on numeric constant."));
  putithere->ulval = n;
  return UINT;
}

struct m2_token
{
  const char *name;
  int token;
};

static const struct m2_token tokentab2[] =
{
  { "<>", NOTEQUAL },
  { ":=", ASSIGN },
  { "<=", LEQ },
  { ">=", GEQ },
  { "::", COLONCOLON },
};

/* The keywords, in upper case only.  */
static const struct m2_token keytab[] =
{
  { "OR", OROR },
  { "IN", IN },
  { "AND", LOGICAL_AND },
  { "ABS", ABS },
  { "CHR", CHR },
  { "DEC", DEC },
  { "NOT", NOT },
  { "DIV", DIV },
  { "INC", INC },
  { "MAX", MAX_FUNC },
  { "MIN", MIN_FUNC },
  { "MOD", MOD },
  { "ODD", ODD },
  { "CAP", CAP },
  { "ORD", ORD },
  { "VAL", VAL },
  { "EXCL", EXCL },
  { "HIGH", HIGH },
  { "INCL", INCL },
  { "SIZE", SIZE },
  { "FLOAT", FLOAT_FUNC },
  { "TRUNC", TRUNC },
  { "TSIZE", SIZE },
};

/* Open "(".  */
static int paren_depth;

/* The token of the name in LVALP->sval.  */

static int
classify_name (union M2_YYSTYPE *lvalp, const char *tokstart, int namelen)
{
  std::string tmp = copy_name (lvalp->sval);

  if (lookup_symtab (tmp.c_str ()) != nullptr)
    return BLOCKNAME;

  struct symbol *sym
    = lookup_symbol (tmp.c_str (), pstate->expression_context_block,
		     VAR_DOMAIN, nullptr).symbol;
  if (sym != nullptr && sym->aclass () == LOC_BLOCK)
    return BLOCKNAME;

  if (lookup_typename (pstate->language (), tmp.c_str (),
		       pstate->expression_context_block, 1) != nullptr)
    return TYPENAME;

  if (sym != nullptr)
    {
      switch (sym->aclass ())
	{
	case LOC_STATIC:
	case LOC_REGISTER:
	case LOC_ARG:
	case LOC_REF_ARG:
	case LOC_REGPARM_ADDR:
	case LOC_LOCAL:
	case LOC_CONST:
	case LOC_CONST_BYTES:
	case LOC_OPTIMIZED_OUT:
	case LOC_COMPUTED:
	/* A variable whose address its minimal symbol gives.  */
	case LOC_UNRESOLVED:
	  return NAME;

	case LOC_TYPEDEF:
	  return TYPENAME;

	case LOC_UNDEF:
	  error (_("internal:  Undefined class in m2lex()"));

	case LOC_LABEL:
	  error (_("internal:  Unforseen case in m2lex()"));

	default:
	  error (_("unhandled token in m2lex()"));
	}
    }

  /* The booleans are named by their prefix when nothing else has the
     name.  */
  if (strncmp (tokstart, "TRUE", 4) == 0)
    {
      lvalp->ulval = 1;
      return M2_TRUE;
    }
  if (strncmp (tokstart, "FALSE", 5) == 0)
    {
      lvalp->ulval = 0;
      return M2_FALSE;
    }

  return NAME;
}

static int
m2_yylex (union M2_YYSTYPE *lvalp)
{
  int c;
  int namelen;
  const char *tokstart;
  char quote;

 retry:

  pstate->prev_lexptr = pstate->lexptr;

  tokstart = pstate->lexptr;

  for (const auto &token : tokentab2)
    if (strncmp (token.name, tokstart, 2) == 0)
      {
	pstate->lexptr += 2;
	return token.token;
      }

  switch (c = *tokstart)
    {
    case 0:
      return 0;

    case ' ':
    case '\t':
    case '\n':
      pstate->lexptr++;
      goto retry;

    case '(':
      paren_depth++;
      pstate->lexptr++;
      return c;

    case ')':
      if (paren_depth == 0)
	return 0;
      paren_depth--;
      pstate->lexptr++;
      return c;

    case ',':
      if (pstate->comma_terminates && paren_depth == 0)
	return 0;
      pstate->lexptr++;
      return c;

    case '.':
      /* A number never starts with a point.  */
      if (pstate->lexptr[1] >= '0' && pstate->lexptr[1] <= '9')
	error (_("Invalid character '%c' in expression."), c);
      pstate->lexptr++;
      return DOT;

    case '#':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '@':
    case '[':
    case ']':
    case '^':
    case '{':
    case '}':
    case '~':
      pstate->lexptr++;
      return c;

    case '\'':
    case '"':
      {
	quote = c;
	for (namelen = 1;
	     (c = tokstart[namelen]) != quote && c != '\0';
	     namelen++)
	  if (c == '\\')
	    {
	      c = tokstart[++namelen];
	      if (c == '\0')
		break;
	      if (c >= '0' && c <= '9')
		{
		  /* An escaped digit brings up to two more.  */
		  if (tokstart[namelen + 1] >= '0'
		      && tokstart[namelen + 1] <= '9')
		    {
		      namelen++;
		      if (tokstart[namelen + 1] >= '0'
			  && tokstart[namelen + 1] <= '9')
			namelen++;
		    }
		}
	    }
	if (c == '\0')
	  error (_("Unterminated string or character constant."));
	lvalp->sval.ptr = tokstart + 1;
	lvalp->sval.length = namelen - 1;
	pstate->lexptr += namelen + 1;

	if (namelen == 2)
	  {
	    /* One character: a CHAR of its code.  */
	    lvalp->ulval = (ULONGEST) (LONGEST) (signed char) tokstart[1];
	    return CHAR;
	  }
	return STRING;
      }
    }

  /* A number.  */
  if (c >= '0' && c <= '9')
    {
      const char *p = tokstart;
      bool got_dot = false, got_e = false;

      for (;; ++p)
	{
	  if (*p >= '0' && *p <= '9')
	    continue;
	  if (!got_e && (*p == 'e' || *p == 'E'))
	    {
	      /* The exponent ends the part a point may be in.  */
	      got_dot = got_e = true;
	      continue;
	    }
	  if ((*p >= 'A' && *p <= 'F') || *p == 'H')
	    continue;
	  if (!got_dot && *p == '.')
	    {
	      got_dot = true;
	      continue;
	    }
	  if (got_e && (p[-1] == 'e' || p[-1] == 'E')
	      && (*p == '-' || *p == '+'))
	    continue;
	  break;
	}

      int toktype = parse_number (p - tokstart, lvalp);
      pstate->lexptr = p;
      return toktype;
    }

  if (!(c == '_' || c == '$'
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
    error (_("Invalid character '%c' in expression."), c);

  namelen = 0;
  for (c = tokstart[namelen];
       (c == '_' || c == '$' || (c >= '0' && c <= '9')
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
       c = tokstart[++namelen])
    ;

  /* "if" ends the expression: a breakpoint condition follows.  */
  if (namelen == 2 && tokstart[0] == 'i' && tokstart[1] == 'f')
    return 0;

  pstate->lexptr += namelen;

  for (const auto &key : keytab)
    if (namelen == (int) strlen (key.name)
	&& strncmp (tokstart, key.name, namelen) == 0)
      return key.token;

  lvalp->sval.ptr = tokstart;
  lvalp->sval.length = namelen;

  if (*tokstart == '$')
    return DOLLAR_VARIABLE;

  return classify_name (lvalp, tokstart, namelen);
}

int
m2_parse (struct parser_state *par_state)
{
  /* Parses nest (a convenience function may parse while a parse runs),
     so the state is saved and restored.  */
  vorn_assert (par_state != nullptr);
  scoped_restore pstate_restore = make_scoped_restore (&pstate, par_state);
  scoped_restore restore_yydebug = make_scoped_restore (&m2_yydebug,
							parser_debug);
  paren_depth = 0;
  number_sign = 1;

  int result = m2_yyparse ();
  if (result == 0)
    pstate->set_operation (pstate->pop ());
  return result;
}

static void
m2_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
