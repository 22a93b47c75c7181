/* The expression grammar and lexer of D.  Every reduction pops the
   operations of its operands from the parser state and pushes the one it
   builds.  The lexer has two levels: the inner one reads single tokens,
   the outer one reads a run of names and dots ahead and joins the names
   of modules, types and their members into one token, which is how the
   grammar learns which names are types.  */

%code requires {
#include "vorn/defs.h"

#include <vector>

#include "vorn/parse.h"
#include "vorn/symtab.h"

struct d_typed_val_int
{
  LONGEST val;
  struct type *type;
};

struct d_typed_val_float
{
  vorn_byte val[16];
  struct type *type;
};

struct d_ttype
{
  struct stoken stoken;
  struct type *type;
};

/* A name, and the symbol the lexer found for it when it looked it up
   as a member of a type or module.  */
struct d_symtoken
{
  struct stoken stoken;
  struct block_symbol sym;
};
}

%code {
#include <safe-ctype.h>

#include <cstring>
#include <memory>
#include <string>

#include "vorn/block.h"
#include "vorn/c-lang.h"
#include "vorn/charset.h"
#include "vorn/d-lang.h"
#include "vorn/expop.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/type-stack.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/vorn_obstack.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

/* The type modifiers of the type being read.  */
static struct type_stack *type_stack;

static int d_yylex (union D_YYSTYPE *lvalp);
static void d_yyerror (const char *msg);

static int parse_number (struct parser_state *par_state, const char *p,
			 int len, int parsed_float, union D_YYSTYPE *putithere);

/* The pieces of joined string literals and the texts of the literals
   (the lexer reads ahead, so a literal's text must outlive the reading
   of the next), owned here so that an error leaving the parser frees
   them.  */
static std::vector<std::unique_ptr<std::vector<struct typed_stoken>>>
  d_string_pieces;
static std::vector<std::unique_ptr<std::string>> d_string_texts;

/* Push the operation of the variable, field of "this" or minimal symbol
   NAME.  */
static void push_identifier (const struct d_symtoken &name);

/* Push the member NAME of the type TYPE, or the symbol NAME of the
   module TYPE.  */
static void push_type_member (struct type *type, struct stoken name);

/* The token value the inner lexer sets.  */
static union D_YYSTYPE d_lexval;

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%define api.prefix {d_yy}
%define api.pure full
%define parse.trace

%union
  {
    struct d_typed_val_int typed_val_int;
    struct d_typed_val_float typed_val_float;
    struct symbol *sym;
    struct type *tval;
    struct typed_stoken tsval;
    struct stoken sval;
    struct d_ttype tsym;
    struct d_symtoken ssym;
    int ival;
    int voidval;
    enum exp_opcode opcode;
    std::vector<struct typed_stoken> *svec;
  }

%token <ssym> IDENTIFIER UNKNOWN_NAME
%token <tsym> TYPENAME
%token <voidval> COMPLETE
%token <sval> NAME_OR_INT

%token <typed_val_int> INTEGER_LITERAL
%token <typed_val_float> FLOAT_LITERAL
%token <tsval> CHARACTER_LITERAL
%token <tsval> STRING_LITERAL

%type <svec> StringExp
%type <tval> BasicType TypeExp
%type <ssym> IdentifierExp
%type <ival> ArrayLiteral

%token ENTRY
%token ERROR

/* Keywords; those without a rule are reserved and so syntax errors.  */
%token TRUE_KEYWORD FALSE_KEYWORD NULL_KEYWORD
%token SUPER_KEYWORD CAST_KEYWORD SIZEOF_KEYWORD
%token TYPEOF_KEYWORD TYPEID_KEYWORD
%token INIT_KEYWORD
%token IMMUTABLE_KEYWORD CONST_KEYWORD SHARED_KEYWORD
%token STRUCT_KEYWORD UNION_KEYWORD
%token CLASS_KEYWORD INTERFACE_KEYWORD
%token ENUM_KEYWORD TEMPLATE_KEYWORD
%token DELEGATE_KEYWORD FUNCTION_KEYWORD

%token <sval> DOLLAR_VARIABLE

%token <opcode> ASSIGN_MODIFY

%token OROR ANDAND EQUAL NOTEQUAL LEQ GEQ LSH RSH HATHAT
%token INCREMENT DECREMENT DOTDOT
%token IDENTITY NOTIDENTITY

%%

start:
	Expression
|	TypeExp
;

/* Expressions, the loosest binding first.  */

Expression:
	CommaExpression
;

CommaExpression:
	AssignExpression
|	AssignExpression ',' CommaExpression
		{ pstate->wrap2<comma_operation> (); }
;

AssignExpression:
	ConditionalExpression
|	ConditionalExpression '=' AssignExpression
		{ pstate->wrap2<assign_operation> (); }
|	ConditionalExpression ASSIGN_MODIFY AssignExpression
		{
		  operation_up rhs = pstate->pop ();
		  operation_up lhs = pstate->pop ();
		  pstate->push_new<assign_modify_operation>
		    ($2, std::move (lhs), std::move (rhs));
		}
;

ConditionalExpression:
	OrOrExpression
|	OrOrExpression '?' Expression ':' ConditionalExpression
		{
		  operation_up last = pstate->pop ();
		  operation_up mid = pstate->pop ();
		  operation_up first = pstate->pop ();
		  pstate->push_new<ternop_cond_operation>
		    (std::move (first), std::move (mid), std::move (last));
		}
;

OrOrExpression:
	AndAndExpression
|	OrOrExpression OROR AndAndExpression
		{ pstate->wrap2<logical_or_operation> (); }
;

AndAndExpression:
	OrExpression
|	AndAndExpression ANDAND OrExpression
		{ pstate->wrap2<logical_and_operation> (); }
;

OrExpression:
	XorExpression
|	OrExpression '|' XorExpression
		{ pstate->wrap2<bitwise_ior_operation> (); }
;

XorExpression:
	AndExpression
|	XorExpression '^' AndExpression
		{ pstate->wrap2<bitwise_xor_operation> (); }
;

AndExpression:
	CmpExpression
|	AndExpression '&' CmpExpression
		{ pstate->wrap2<bitwise_and_operation> (); }
;

CmpExpression:
	ShiftExpression
|	EqualExpression
|	IdentityExpression
|	RelExpression
;

EqualExpression:
	ShiftExpression EQUAL ShiftExpression
		{ pstate->wrap2<equal_operation> (); }
|	ShiftExpression NOTEQUAL ShiftExpression
		{ pstate->wrap2<notequal_operation> (); }
;

/* "is" compares as "==" does.  */
IdentityExpression:
	ShiftExpression IDENTITY ShiftExpression
		{ pstate->wrap2<equal_operation> (); }
|	ShiftExpression NOTIDENTITY ShiftExpression
		{ pstate->wrap2<notequal_operation> (); }
;

RelExpression:
	ShiftExpression '<' ShiftExpression
		{ pstate->wrap2<less_operation> (); }
|	ShiftExpression LEQ ShiftExpression
		{ pstate->wrap2<leq_operation> (); }
|	ShiftExpression '>' ShiftExpression
		{ pstate->wrap2<gtr_operation> (); }
|	ShiftExpression GEQ ShiftExpression
		{ pstate->wrap2<geq_operation> (); }
;

ShiftExpression:
	AddExpression
|	ShiftExpression LSH AddExpression
		{ pstate->wrap2<lsh_operation> (); }
|	ShiftExpression RSH AddExpression
		{ pstate->wrap2<rsh_operation> (); }
;

AddExpression:
	MulExpression
|	AddExpression '+' MulExpression
		{ pstate->wrap2<add_operation> (); }
|	AddExpression '-' MulExpression
		{ pstate->wrap2<sub_operation> (); }
|	AddExpression '~' MulExpression
		{ pstate->wrap2<concat_operation> (); }
;

MulExpression:
	UnaryExpression
|	MulExpression '*' UnaryExpression
		{ pstate->wrap2<mul_operation> (); }
|	MulExpression '/' UnaryExpression
		{ pstate->wrap2<div_operation> (); }
|	MulExpression '%' UnaryExpression
		{ pstate->wrap2<rem_operation> (); }
;

UnaryExpression:
	'&' UnaryExpression
		{ pstate->wrap<unop_addr_operation> (); }
|	INCREMENT UnaryExpression
		{ pstate->wrap<preinc_operation> (); }
|	DECREMENT UnaryExpression
		{ pstate->wrap<predec_operation> (); }
|	'*' UnaryExpression
		{ pstate->wrap<unop_ind_operation> (); }
|	'-' UnaryExpression
		{ pstate->wrap<unary_neg_operation> (); }
|	'+' UnaryExpression
		{ pstate->wrap<unary_plus_operation> (); }
|	'!' UnaryExpression
		{ pstate->wrap<unary_logical_not_operation> (); }
|	'~' UnaryExpression
		{ pstate->wrap<unary_complement_operation> (); }
|	TypeExp '.' SIZEOF_KEYWORD
		{ pstate->wrap<unop_sizeof_operation> (); }
|	CastExpression
|	PowExpression
;

CastExpression:
	CAST_KEYWORD '(' TypeExp ')' UnaryExpression
		{ pstate->wrap2<unop_cast_type_operation> (); }
	/* C style: "(int) x".  */
|	'(' TypeExp ')' UnaryExpression
		{ pstate->wrap2<unop_cast_type_operation> (); }
;

/* The right operand of "^^" is a unary expression: it groups to the
   right and binds tighter than a sign before it.  */
PowExpression:
	PostfixExpression
|	PostfixExpression HATHAT UnaryExpression
		{ pstate->wrap2<exp_operation> (); }
;

PostfixExpression:
	PrimaryExpression
|	PostfixExpression '.' COMPLETE
		{
		  structop_base_operation *op
		    = new structop_ptr_operation (pstate->pop (), "");
		  pstate->mark_struct_expression (op);
		  pstate->push (operation_up (op));
		}
|	PostfixExpression '.' IDENTIFIER
		{
		  operation_up arg = pstate->pop ();
		  pstate->push_new<structop_operation>
		    (std::move (arg), copy_name ($3.stoken));
		}
|	PostfixExpression '.' IDENTIFIER COMPLETE
		{
		  structop_base_operation *op
		    = new structop_operation (pstate->pop (),
					      copy_name ($3.stoken));
		  pstate->mark_struct_expression (op);
		  pstate->push (operation_up (op));
		}
|	PostfixExpression '.' SIZEOF_KEYWORD
		{ pstate->wrap<unop_sizeof_operation> (); }
|	PostfixExpression INCREMENT
		{ pstate->wrap<postinc_operation> (); }
|	PostfixExpression DECREMENT
		{ pstate->wrap<postdec_operation> (); }
|	CallExpression
|	IndexExpression
|	SliceExpression
;

ArgumentList:
	AssignExpression
		{ pstate->arglist_len = 1; }
|	ArgumentList ',' AssignExpression
		{ pstate->arglist_len++; }
;

ArgumentList_opt:
	%empty
		{ pstate->arglist_len = 0; }
|	ArgumentList
;

CallExpression:
	PostfixExpression '('
		{ pstate->start_arglist (); }
	ArgumentList_opt ')'
		{
		  std::vector<operation_up> args
		    = pstate->pop_vector (pstate->end_arglist ());
		  pstate->push_new<funcall_operation>
		    (pstate->pop (), std::move (args));
		}
;

/* Brackets count their own elements, apart from a list around them.  */
LeftBracket:
	'['
		{ pstate->start_arglist (); }
;

IndexExpression:
	PostfixExpression LeftBracket ArgumentList ']'
		{
		  int count = pstate->end_arglist ();
		  if (count > 1)
		    {
		      std::vector<operation_up> args
			= pstate->pop_vector (count);
		      pstate->push_new<multi_subscript_operation>
			(pstate->pop (), std::move (args));
		    }
		  else
		    pstate->wrap2<subscript_operation> ();
		}
;

SliceExpression:
	/* "a[]" is all of "a".  */
	PostfixExpression LeftBracket ']'
		{ pstate->end_arglist (); }
|	PostfixExpression LeftBracket AssignExpression DOTDOT AssignExpression ']'
		{
		  pstate->end_arglist ();
		  operation_up last = pstate->pop ();
		  operation_up mid = pstate->pop ();
		  operation_up first = pstate->pop ();
		  pstate->push_new<ternop_slice_operation>
		    (std::move (first), std::move (mid), std::move (last));
		}
;

PrimaryExpression:
	'(' Expression ')'
|	IdentifierExp
		{ push_identifier ($1); }
|	TypeExp '.' IdentifierExp
		{
		  /* The type stands only for its name here.  */
		  pstate->pop ();
		  push_type_member ($1, $3.stoken);
		}
|	DOLLAR_VARIABLE
		{ pstate->push_dollar ($1); }
|	NAME_OR_INT
		{
		  D_YYSTYPE val;
		  parse_number (pstate, $1.ptr, $1.length, 0, &val);
		  pstate->push_new<long_const_operation>
		    (val.typed_val_int.type, val.typed_val_int.val);
		}
|	NULL_KEYWORD
		{
		  struct type *type
		    = builtin_d_type (pstate->vornarch ())->builtin_void;
		  type = lookup_pointer_type (type);
		  pstate->push_new<long_const_operation> (type, 0);
		}
|	TRUE_KEYWORD
		{ pstate->push_new<bool_operation> (true); }
|	FALSE_KEYWORD
		{ pstate->push_new<bool_operation> (false); }
|	INTEGER_LITERAL
		{
		  pstate->push_new<long_const_operation> ($1.type, $1.val);
		}
|	FLOAT_LITERAL
		{
		  float_data data;
		  std::copy (std::begin ($1.val), std::end ($1.val),
			     std::begin (data));
		  pstate->push_new<float_const_operation> ($1.type, data);
		}
|	CHARACTER_LITERAL
		{
		  struct typed_stoken piece = $1;
		  piece.type = C_STRING;
		  struct stoken_vector vec;
		  vec.len = 1;
		  vec.tokens = &piece;
		  pstate->push_c_string (C_STRING, &vec);
		}
|	StringExp
		{
		  struct stoken_vector vec;
		  vec.len = $1->size ();
		  vec.tokens = $1->data ();
		  pstate->push_c_string (C_STRING, &vec);
		}
|	ArrayLiteral
		{
		  std::vector<operation_up> args = pstate->pop_vector ($1);
		  pstate->push_new<array_operation> (0, $1 - 1,
						     std::move (args));
		}
|	TYPEOF_KEYWORD '(' Expression ')'
		{ pstate->wrap<typeof_operation> (); }
;

ArrayLiteral:
	LeftBracket ArgumentList_opt ']'
		{ $$ = pstate->end_arglist (); }
;

IdentifierExp:
	IDENTIFIER
;

/* Adjacent string literals are one string.  */
StringExp:
	STRING_LITERAL
		{
		  d_string_pieces.emplace_back
		    (new std::vector<struct typed_stoken>);
		  $$ = d_string_pieces.back ().get ();
		  $$->push_back ($1);
		}
|	StringExp STRING_LITERAL
		{
		  $$ = $1;
		  $$->push_back ($2);
		}
;

TypeExp:
	'(' TypeExp ')'
		{ $$ = $2; }
|	BasicType
		{
		  pstate->push_new<type_operation> ($1);
		  $$ = $1;
		}
|	BasicType BasicType2
		{
		  $$ = type_stack->follow_types ($1);
		  pstate->push_new<type_operation> ($$);
		}
;

BasicType2:
	'*'
		{ type_stack->push (tp_pointer); }
|	'*' BasicType2
		{ type_stack->push (tp_pointer); }
|	'[' INTEGER_LITERAL ']'
		{
		  type_stack->push ((int) $2.val);
		  type_stack->push (tp_array);
		}
|	'[' INTEGER_LITERAL ']' BasicType2
		{
		  type_stack->push ((int) $2.val);
		  type_stack->push (tp_array);
		}
;

BasicType:
	TYPENAME
		{ $$ = $1.type; }
;

%%

static void
push_identifier (const struct d_symtoken &name)
{
  std::string copy = copy_name (name.stoken);
  struct field_of_this_result is_a_field_of_this;

  /* A member the lexer found through its type or module (perhaps in a
     base class, which the qualified name does not say) is that one.  */
  struct block_symbol sym = name.sym;
  if (sym.symbol == nullptr)
    sym = lookup_symbol (copy.c_str (), pstate->expression_context_block,
			 VAR_DOMAIN, &is_a_field_of_this);
  if (sym.symbol != nullptr && sym.symbol->aclass () != LOC_TYPEDEF)
    {
      if (symbol_read_needs_frame (sym.symbol))
	pstate->block_tracker->update (sym);
      pstate->push_new<var_value_operation> (sym);
    }
  else if (is_a_field_of_this.type != nullptr)
    {
      /* "this.NAME" of the method we are in.  */
      pstate->block_tracker->update (sym);
      operation_up thisop = make_operation<op_this_operation> ();
      pstate->push_new<structop_ptr_operation> (std::move (thisop),
						std::move (copy));
    }
  else
    {
      bound_minimal_symbol msymbol
	= lookup_bound_minimal_symbol (copy.c_str ());
      if (msymbol.minsym != nullptr)
	pstate->push_new<var_msym_value_operation> (msymbol);
      else if (!have_full_symbols () && !have_partial_symbols ())
	error (_("No symbol table is loaded.  Use the \"file\" command"));
      else
	error (_("No symbol \"%s\" in current context."), copy.c_str ());
    }
}

static void
push_type_member (struct type *type, struct stoken name)
{
  struct type *resolved = check_typedef (type);

  if (resolved->code () == TYPE_CODE_MODULE)
    {
      const char *module = (resolved->name () != nullptr
			    ? resolved->name () : "<unnamed type>");
      std::string full = string_printf ("%s.%.*s", module, name.length,
					name.ptr);
      struct block_symbol sym = lookup_symbol (full.c_str (), nullptr,
					       VAR_DOMAIN, nullptr);
      pstate->push_symbol (full.c_str (), sym);
    }
  else if (resolved->code () == TYPE_CODE_STRUCT
	   || resolved->code () == TYPE_CODE_UNION
	   || (resolved->code () == TYPE_CODE_ENUM
	       && resolved->is_declared_class ()))
    pstate->push_new<scope_operation> (resolved, copy_name (name));
  else
    error (_("`%s' is not defined as an aggregate type."),
	   resolved->name () != nullptr ? resolved->name ()
	   : "<unnamed type>");
}

/* Read the literal of PARSED_FLOAT kind in the LEN characters at P into
   *PUTITHERE: INTEGER_LITERAL, FLOAT_LITERAL or ERROR.  */

static int
parse_number (struct parser_state *ps, const char *p, int len,
	      int parsed_float, D_YYSTYPE *putithere)
{
  const struct builtin_d_type *builtin_d_types
    = builtin_d_type (ps->vornarch ());

  if (parsed_float)
    {
      /* The digit separators mean nothing to the conversion.  */
      std::string s;
      for (int i = 0; i < len; ++i)
	if (p[i] != '_')
	  s += p[i];
      len = s.size ();

      struct type *type;
      if (len >= 1 && (s[len - 1] == 'i' || s[len - 1] == 'I'))
	{
	  if (len >= 2 && (s[len - 2] == 'f' || s[len - 2] == 'F'))
	    {
	      type = builtin_d_types->builtin_ifloat;
	      len -= 2;
	    }
	  else if (len >= 2 && (s[len - 2] == 'l' || s[len - 2] == 'L'))
	    {
	      type = builtin_d_types->builtin_ireal;
	      len -= 2;
	    }
	  else
	    {
	      type = builtin_d_types->builtin_idouble;
	      len -= 1;
	    }
	}
      else if (len >= 1 && (s[len - 1] == 'f' || s[len - 1] == 'F'))
	{
	  type = builtin_d_types->builtin_float;
	  len -= 1;
	}
      else if (len >= 1 && (s[len - 1] == 'l' || s[len - 1] == 'L'))
	{
	  type = builtin_d_types->builtin_real;
	  len -= 1;
	}
      else
	type = builtin_d_types->builtin_double;

      if (!parse_float (s.c_str (), len, type,
			putithere->typed_val_float.val))
	return ERROR;
      putithere->typed_val_float.type = type;
      return FLOAT_LITERAL;
    }

  int base = input_radix;
  if (len > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
      base = 16;
      p += 2;
      len -= 2;
    }
  else if (len > 2 && p[0] == '0' && (p[1] == 'b' || p[1] == 'B'))
    {
      base = 2;
      p += 2;
      len -= 2;
    }
  else if (len >= 1 && p[0] == '0'
	   && !(len == 2 && (p[1] == 'x' || p[1] == 'X'
			     || p[1] == 'b' || p[1] == 'B')))
    base = 8;

  ULONGEST n = 0;
  bool long_p = false, unsigned_p = false;

  for (; len > 0; --len, ++p)
    {
      int c = *p;
      int digit;

      if (c == '_')
	continue;
      if (c >= '0' && c <= '9')
	digit = c - '0';
      else if (base > 10 && c >= 'a' && c <= 'f')
	digit = c - 'a' + 10;
      else if (base > 10 && c >= 'A' && c <= 'F')
	digit = c - 'A' + 10;
      else if (c == 'l' || c == 'L')
	{
	  if (long_p)
	    return ERROR;
	  long_p = true;
	  continue;
	}
      else if (c == 'u' || c == 'U')
	{
	  if (unsigned_p)
	    return ERROR;
	  unsigned_p = true;
	  continue;
	}
      else
	return ERROR;

      if (long_p || unsigned_p || digit >= base)
	return ERROR;

      if (n > (~(ULONGEST) 0 - digit) / base)
	error (_("Numeric constant too large."));
      n = n * base + digit;
    }

  struct type *type;
  bool high_bit_31 = (n & ((ULONGEST) 1 << 31)) != 0;
  bool high_bit_63 = (n & ((ULONGEST) 1 << 63)) != 0;
  if (long_p || (n >> 32) != 0)
    type = (unsigned_p || high_bit_63
	    ? builtin_d_types->builtin_ulong : builtin_d_types->builtin_long);
  else if (base == 10 && !unsigned_p)
    type = (high_bit_31
	    ? builtin_d_types->builtin_long : builtin_d_types->builtin_int);
  else
    type = (unsigned_p || high_bit_31
	    ? builtin_d_types->builtin_uint : builtin_d_types->builtin_int);

  putithere->typed_val_int.val = n;
  putithere->typed_val_int.type = type;
  return INTEGER_LITERAL;
}

/* The processed contents of the last literal.  */
static auto_obstack tempbuf;

/* Read the literal that starts with its quote at TOKPTR into VALUE,
   setting *OUTPTR past its closing quote and *HOST_CHARS to the number
   of characters it holds.  Returns CHARACTER_LITERAL for an apostrophe,
   else STRING_LITERAL.  */

static int
parse_string_or_char (const char *tokptr, const char **outptr,
		      struct typed_stoken *value, int *host_chars)
{
  obstack_free (&tempbuf, obstack_base (&tempbuf));

  int quote = *tokptr;
  ++tokptr;

  *host_chars = 0;

  while (*tokptr != '\0')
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
      if (quote == '\'')
	error (_("Unmatched single quote."));
      else
	error (_("Unterminated string in expression."));
    }
  ++tokptr;

  value->type = quote == '\'' ? C_CHAR : C_STRING;
  d_string_texts.emplace_back
    (new std::string ((const char *) obstack_base (&tempbuf),
		      obstack_object_size (&tempbuf)));
  value->ptr = d_string_texts.back ()->c_str ();
  value->length = d_string_texts.back ()->size ();

  *outptr = tokptr;

  return quote == '\'' ? CHARACTER_LITERAL : STRING_LITERAL;
}

struct d_token
{
  const char *oper;
  int token;
  enum exp_opcode opcode;
};

static const struct d_token tokentab3[] =
  {
    {"^^=", ASSIGN_MODIFY, BINOP_EXP},
    {"<<=", ASSIGN_MODIFY, BINOP_LSH},
    {">>=", ASSIGN_MODIFY, BINOP_RSH},
  };

static const struct d_token tokentab2[] =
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
    {"&&", ANDAND, OP_NULL},
    {"||", OROR, OP_NULL},
    {"^^", HATHAT, OP_NULL},
    {"<<", LSH, OP_NULL},
    {">>", RSH, OP_NULL},
    {"==", EQUAL, OP_NULL},
    {"!=", NOTEQUAL, OP_NULL},
    {"<=", LEQ, OP_NULL},
    {">=", GEQ, OP_NULL},
    {"..", DOTDOT, OP_NULL},
  };

/* The keywords: reserved words, never names.  */
static const struct d_token ident_tokens[] =
  {
    {"is", IDENTITY, OP_NULL},
    {"cast", CAST_KEYWORD, OP_NULL},
    {"const", CONST_KEYWORD, OP_NULL},
    {"immutable", IMMUTABLE_KEYWORD, OP_NULL},
    {"shared", SHARED_KEYWORD, OP_NULL},
    {"super", SUPER_KEYWORD, OP_NULL},
    {"null", NULL_KEYWORD, OP_NULL},
    {"true", TRUE_KEYWORD, OP_NULL},
    {"false", FALSE_KEYWORD, OP_NULL},
    {"init", INIT_KEYWORD, OP_NULL},
    {"sizeof", SIZEOF_KEYWORD, OP_NULL},
    {"typeof", TYPEOF_KEYWORD, OP_NULL},
    {"typeid", TYPEID_KEYWORD, OP_NULL},
    {"delegate", DELEGATE_KEYWORD, OP_NULL},
    {"function", FUNCTION_KEYWORD, OP_NULL},
    {"struct", STRUCT_KEYWORD, OP_NULL},
    {"union", UNION_KEYWORD, OP_NULL},
    {"class", CLASS_KEYWORD, OP_NULL},
    {"interface", INTERFACE_KEYWORD, OP_NULL},
    {"enum", ENUM_KEYWORD, OP_NULL},
    {"template", TEMPLATE_KEYWORD, OP_NULL},
  };

/* During completion: a name ended right at the end of the text, and the
   last token was a ".".  */
static int saw_name_at_eof;
static int last_was_structop;

/* Open "(" and "[".  */
static int paren_depth;

static bool
d_name_char_p (int c)
{
  return (c == '_' || c == '$' || (c >= '0' && c <= '9')
	  || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

/* Whether the name of LEN characters at TOKSTART ends the expression
   before a breakpoint's own words: "if", or a prefix of "thread" or
   "task" before blanks and a number.  */

static bool
d_ends_expression_p (const char *tokstart, int len)
{
  if (len == 2 && tokstart[0] == 'i' && tokstart[1] == 'f')
    return true;

  if ((strncmp (tokstart, "thread", len) == 0 && len <= 6)
      || (strncmp (tokstart, "task", len) == 0 && len <= 4))
    {
      const char *p = tokstart + len;
      if (*p != ' ' && *p != '\t')
	return false;
      while (*p == ' ' || *p == '\t')
	p++;
      return *p >= '0' && *p <= '9';
    }

  return false;
}

/* The token of the name of NAMELEN characters at TOKSTART, already
   consumed.  */

static int
classify_token_name (struct parser_state *par_state, const char *tokstart,
		     int namelen)
{
  d_lexval.sval.ptr = tokstart;
  d_lexval.sval.length = namelen;

  std::string copy (tokstart, namelen);
  for (const auto &token : ident_tokens)
    if (copy == token.oper)
      {
	d_lexval.opcode = token.opcode;
	return token.token;
      }

  if (tokstart[0] == '$')
    return DOLLAR_VARIABLE;

  struct type *type
    = language_lookup_primitive_type (par_state->language (),
				      par_state->vornarch (), copy.c_str ());
  if (type != nullptr)
    {
      d_lexval.tsym.stoken.ptr = tokstart;
      d_lexval.tsym.stoken.length = namelen;
      d_lexval.tsym.type = type;
      return TYPENAME;
    }

  /* In a radix above 10 a name may be a number; it is one before any
     symbol is asked.  */
  int radix = input_radix;
  if ((tokstart[0] >= 'a' && tokstart[0] < 'a' + radix - 10)
      || (tokstart[0] >= 'A' && tokstart[0] < 'A' + radix - 10))
    {
      D_YYSTYPE newlval;
      if (parse_number (par_state, tokstart, namelen, 0, &newlval)
	  == INTEGER_LITERAL)
	{
	  d_lexval.sval.ptr = tokstart;
	  d_lexval.sval.length = namelen;
	  return NAME_OR_INT;
	}
    }

  d_lexval.ssym.stoken.ptr = tokstart;
  d_lexval.ssym.stoken.length = namelen;
  d_lexval.ssym.sym = {};
  if (par_state->parse_completion && *par_state->lexptr == '\0')
    saw_name_at_eof = 1;
  return IDENTIFIER;
}

/* The inner lexer: one token from the parse's text.  */

static int
lex_one_token (struct parser_state *par_state)
{
  int saw_structop = last_was_structop;

  last_was_structop = 0;

 retry:

  par_state->prev_lexptr = par_state->lexptr;

  const char *tokstart = par_state->lexptr;
  for (const auto &token : tokentab3)
    if (strncmp (tokstart, token.oper, 3) == 0)
      {
	par_state->lexptr += 3;
	d_lexval.opcode = token.opcode;
	return token.token;
      }

  for (const auto &token : tokentab2)
    if (strncmp (tokstart, token.oper, 2) == 0)
      {
	par_state->lexptr += 2;
	d_lexval.opcode = token.opcode;
	return token.token;
      }

  int c = *tokstart;
  switch (c)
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
      if (par_state->comma_terminates && paren_depth == 0)
	return 0;
      par_state->lexptr++;
      return c;

    case '.':
      /* A point before a digit starts a number.  */
      if (tokstart[1] < '0' || tokstart[1] > '9')
	{
	  if (par_state->parse_completion)
	    last_was_structop = 1;
	  par_state->lexptr++;
	  return c;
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
	const char *p = tokstart;
	bool hex = input_radix > 10;
	bool got_dot = false, got_e = false;

	if (c == '0' && (p[1] == 'x' || p[1] == 'X'))
	  {
	    p += 2;
	    hex = true;
	  }

	for (;; ++p)
	  {
	    if (!hex && !got_e && (*p == 'e' || *p == 'E'))
	      got_dot = got_e = true;
	    else if (hex && !got_e && (*p == 'p' || *p == 'P'))
	      got_dot = got_e = true;
	    else if (!got_dot && *p == '.')
	      {
		/* "1..2" is a range, not a number with a point.  */
		if (p[1] == '.')
		  break;
		got_dot = true;
	      }
	    else if (got_e
		     && (p[-1] == 'e' || p[-1] == 'E'
			 || p[-1] == 'p' || p[-1] == 'P')
		     && (*p == '-' || *p == '+'))
	      continue;
	    /* Letters, digits and separators: parse_number judges them.  */
	    else if (!((*p >= '0' && *p <= '9') || *p == '_'
		       || (*p >= 'a' && *p <= 'z')
		       || (*p >= 'A' && *p <= 'Z')))
	      break;
	  }

	int toktype = parse_number (par_state, tokstart, p - tokstart,
				    got_dot || got_e, &d_lexval);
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

	while (*p == ' ' || *p == '\t' || *p == '\n')
	  p++;
	if (strncmp (p, "entry", len) == 0 && p[len] != '_'
	    && !ISALNUM (p[len]))
	  {
	    par_state->lexptr = &p[len];
	    return ENTRY;
	  }
	par_state->lexptr++;
	return c;
      }

    case '!':
      /* "!is", the operator that denies identity.  */
      if (strncmp (tokstart, "!is", 3) == 0 && !d_name_char_p (tokstart[3]))
	{
	  par_state->lexptr += 3;
	  return NOTIDENTITY;
	}
      par_state->lexptr++;
      return c;

    case '%':
    case '&':
    case '*':
    case '+':
    case '-':
    case '/':
    case ':':
    case '<':
    case '=':
    case '>':
    case '?':
    case '^':
    case '{':
    case '|':
    case '}':
    case '~':
      par_state->lexptr++;
      return c;

    case '\'':
    case '"':
    case '`':
      {
	int host_len;
	int result = parse_string_or_char (tokstart, &par_state->lexptr,
					   &d_lexval.tsval, &host_len);
	if (result == CHARACTER_LITERAL)
	  {
	    if (host_len == 0)
	      error (_("Empty character constant."));
	    else if (host_len > 2)
	      /* 'name': a quoted name.  */
	      return classify_token_name (par_state, tokstart + 1,
					  par_state->lexptr - tokstart - 2);
	    else if (host_len > 1)
	      error (_("Invalid character constant."));
	  }
	return result;
      }
    }

  if (!(c == '_' || c == '$'
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
    error (_("Invalid character '%c' in expression"), c);

  int namelen = 0;
  while (d_name_char_p (tokstart[namelen]))
    ++namelen;

  if (d_ends_expression_p (tokstart, namelen))
    return 0;

  par_state->lexptr += namelen;
  return classify_token_name (par_state, tokstart, namelen);
}

/* A token read ahead by the outer lexer.  */
struct d_token_and_value
{
  int token;
  D_YYSTYPE value;
};

/* The tokens read ahead and not yet delivered.  */
static std::vector<d_token_and_value> token_fifo;

/* Deliver from token_fifo first.  */
static int popping;

/* The joined names of the parse; each stays valid to its end, as the
   grammar may hold a token past the reading of the next run.  */
static std::vector<std::unique_ptr<std::string>> d_joined_names;

/* NAME, or PREFIX "." NAME when PREFIX is not empty, copied to storage
   that lasts the parse.  */

static struct stoken
d_join_name (struct stoken prefix, struct stoken name)
{
  std::string joined;
  if (prefix.length > 0)
    {
      joined.assign (prefix.ptr, prefix.length);
      joined += '.';
    }
  joined.append (name.ptr, name.length);
  d_joined_names.emplace_back (new std::string (std::move (joined)));

  struct stoken result;
  result.ptr = d_joined_names.back ()->c_str ();
  result.length = d_joined_names.back ()->size ();
  return result;
}

/* The kind of the name in d_lexval.ssym seen from BLOCK: TYPENAME (a
   type or a module, whose type goes to d_lexval.tsym), IDENTIFIER or
   UNKNOWN_NAME.  */

static int
classify_name (struct parser_state *par_state, const struct block *block)
{
  std::string copy = copy_name (d_lexval.ssym.stoken);
  struct stoken name = d_lexval.ssym.stoken;

  struct block_symbol sym = lookup_symbol (copy.c_str (), block, VAR_DOMAIN,
					   nullptr);
  if (sym.symbol != nullptr)
    {
      if (sym.symbol->aclass () == LOC_TYPEDEF)
	{
	  d_lexval.tsym.stoken = name;
	  d_lexval.tsym.type = sym.symbol->type ();
	  return TYPENAME;
	}
      return IDENTIFIER;
    }

  /* A module name is a type name here.  */
  for (domain_enum domain : { MODULE_DOMAIN, STRUCT_DOMAIN })
    {
      sym = lookup_symbol (copy.c_str (), block, domain, nullptr);
      if (sym.symbol != nullptr)
	{
	  d_lexval.tsym.stoken = name;
	  d_lexval.tsym.type = sym.symbol->type ();
	  return TYPENAME;
	}
    }

  return UNKNOWN_NAME;
}

/* The kind of the name in d_lexval.ssym as a member of CONTEXT, seen
   from BLOCK; ERROR when CONTEXT has no such member.  */

static int
classify_inner_name (struct parser_state *par_state,
		     const struct block *block, struct type *context)
{
  if (context == nullptr)
    return classify_name (par_state, block);

  struct type *type = check_typedef (context);
  if (type->code () != TYPE_CODE_STRUCT
      && type->code () != TYPE_CODE_UNION
      && type->code () != TYPE_CODE_MODULE
      && !(type->code () == TYPE_CODE_ENUM && type->is_declared_class ()))
    return ERROR;

  std::string copy = copy_name (d_lexval.ssym.stoken);
  struct block_symbol sym = d_lookup_nested_symbol (type, copy.c_str (),
						    block);
  if (sym.symbol == nullptr)
    return ERROR;

  if (sym.symbol->aclass () == LOC_TYPEDEF)
    {
      d_lexval.tsym.stoken = d_lexval.ssym.stoken;
      d_lexval.tsym.type = sym.symbol->type ();
      return TYPENAME;
    }

  d_lexval.ssym.sym = sym;
  return IDENTIFIER;
}

/* The outer lexer.  */

static int
d_yylex (D_YYSTYPE *lvalp)
{
  if (popping && !token_fifo.empty ())
    goto do_pop;
  popping = 0;

  {
    d_token_and_value current;
    current.token = lex_one_token (pstate);
    current.value = d_lexval;
    if (current.token != IDENTIFIER && current.token != '.')
      {
	*lvalp = current.value;
	return current.token;
      }

    /* Read the run of alternating names and dots, and the token that
       ends it.  */
    token_fifo.push_back (current);
    int last_token = current.token;
    for (;;)
      {
	d_token_and_value next;
	next.token = lex_one_token (pstate);
	next.value = d_lexval;
	token_fifo.push_back (next);
	bool continues = (last_token == '.' ? next.token == IDENTIFIER
			  : next.token == '.');
	if (!continues)
	  break;
	last_token = next.token;
      }
    popping = 1;

    /* The tokens after the first that take part; the one that ended the
       run does not.  */
    size_t examined_end = token_fifo.size () - 1;
    const struct block *context_block = pstate->expression_context_block;

    current = token_fifo[0];
    if (current.token == IDENTIFIER)
      {
	d_lexval = current.value;
	current.token = classify_name (pstate, context_block);
	current.value = d_lexval;
	token_fifo[0] = current;
      }

    if (current.token == UNKNOWN_NAME)
      {
	/* Perhaps the first components name a module or a type:
	   "std.stdio.File".  */
	struct stoken joined = current.value.ssym.stoken;
	bool saw_dot = false;
	for (size_t i = 1; i < examined_end; ++i)
	  {
	    if (token_fifo[i].token == '.')
	      {
		saw_dot = true;
		continue;
	      }
	    if (token_fifo[i].token != IDENTIFIER || !saw_dot)
	      break;
	    saw_dot = false;
	    joined = d_join_name (joined, token_fifo[i].value.ssym.stoken);
	    d_lexval.ssym.stoken = joined;
	    d_lexval.ssym.sym = {};
	    if (classify_name (pstate, context_block) == TYPENAME)
	      {
		current.token = TYPENAME;
		current.value = d_lexval;
		token_fifo.erase (token_fifo.begin () + 1,
				  token_fifo.begin () + i + 1);
		examined_end -= i;
		break;
	      }
	  }
	/* The grammar knows an unknown name as a name it reports.  */
	if (current.token == UNKNOWN_NAME)
	  current.token = IDENTIFIER;
	token_fifo[0] = current;
      }

    if (current.token == TYPENAME || current.token == '.')
      {
	/* Members of types and modules: "Type.member", "mod.Type".  */
	struct type *context_type = nullptr;
	const struct block *search_block = nullptr;
	struct stoken joined = {};
	size_t accepted = 0;
	bool saw_dot = current.token == '.';

	if (current.token == TYPENAME)
	  {
	    search_block = context_block;
	    joined = current.value.tsym.stoken;
	    context_type = current.value.tsym.type;
	  }

	d_token_and_value result = current;
	for (size_t i = 1; i < examined_end; ++i)
	  {
	    if (token_fifo[i].token == '.')
	      {
		if (saw_dot)
		  break;
		saw_dot = true;
		continue;
	      }
	    if (token_fifo[i].token != IDENTIFIER || !saw_dot)
	      break;
	    saw_dot = false;

	    d_lexval.ssym = token_fifo[i].value.ssym;
	    int kind = classify_inner_name (pstate, search_block,
					    context_type);
	    if (kind != TYPENAME && kind != IDENTIFIER)
	      break;

	    struct stoken prefix = {};
	    if (context_type != nullptr)
	      prefix = joined;
	    joined = d_join_name (prefix, token_fifo[i].value.ssym.stoken);
	    accepted = i;
	    result.token = kind;
	    if (kind == IDENTIFIER)
	      {
		result.value.ssym.stoken = joined;
		result.value.ssym.sym = d_lexval.ssym.sym;
		break;
	      }
	    result.value.tsym.stoken = joined;
	    result.value.tsym.type = d_lexval.tsym.type;
	    context_type = d_lexval.tsym.type;
	  }

	if (accepted > 0)
	  {
	    token_fifo[0] = result;
	    token_fifo.erase (token_fifo.begin () + 1,
			      token_fifo.begin () + accepted + 1);
	  }
      }
  }

 do_pop:
  d_token_and_value tv = token_fifo.front ();
  token_fifo.erase (token_fifo.begin ());
  *lvalp = tv.value;
  return tv.token;
}

int
d_parse (struct parser_state *par_state)
{
  /* Parses nest (a convenience function may parse while a parse runs),
     so the state is saved and restored.  */
  vorn_assert (par_state != nullptr);
  scoped_restore pstate_restore = make_scoped_restore (&pstate, par_state);

  scoped_restore restore_yydebug = make_scoped_restore (&d_yydebug,
							parser_debug);

  struct type_stack stack;
  scoped_restore restore_type_stack = make_scoped_restore (&type_stack,
							   &stack);

  last_was_structop = 0;
  saw_name_at_eof = 0;
  paren_depth = 0;

  token_fifo.clear ();
  popping = 0;
  d_joined_names.clear ();
  d_string_pieces.clear ();
  d_string_texts.clear ();

  int result = d_yyparse ();
  d_string_pieces.clear ();
  d_string_texts.clear ();
  token_fifo.clear ();
  if (result == 0)
    pstate->set_operation (pstate->pop ());
  return result;
}

static void
d_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
