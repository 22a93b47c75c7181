/* The expression grammar and lexer of Fortran.  Every reduction pops the
   operations of its operands from the parser state and pushes the one it
   builds; type declarators are collected on the type stack.  */

%code requires {
#include "vorn/defs.h"

#include <vector>

#include "vorn/parse.h"
#include "vorn/symtab.h"

struct f_symtoken
{
  struct stoken stoken;
  struct block_symbol sym;
  int is_a_field_of_this;
};

struct f_ttype
{
  struct stoken stoken;
  struct type *type;
};

struct f_typed_val
{
  LONGEST val;
  struct type *type;
};

struct f_typed_val_float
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
#include "vorn/charset.h"
#include "vorn/expop.h"
#include "vorn/f-exp.h"
#include "vorn/f-lang.h"
#include "vorn/language.h"
#include "vorn/type-stack.h"
#include "vorn/valprint.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"

using namespace expr;

/* The parser state of the parse in progress.  */
static struct parser_state *pstate = nullptr;

/* The type stack of the parse in progress.  */
static struct type_stack *type_stack;

/* The lists of parameter types made during the parse.  */
static std::vector<std::unique_ptr<std::vector<struct type *>>>
  f_type_lists;

static int f_yylex (union F_YYSTYPE *lvalp);
static void f_yyerror (const char *msg);

static int parse_number (struct parser_state *, const char *, int,
			 int, union F_YYSTYPE *);
static void push_kind_type (LONGEST val, struct type *type);
static struct type *convert_to_kind_type (struct type *basetype, int kind);
static void wrap_unop_intrinsic (exp_opcode opcode);
static void wrap_binop_intrinsic (exp_opcode opcode);
static void wrap_ternop_intrinsic (exp_opcode opcode);

/* The Fortran types of the parse's architecture.  */
static const struct builtin_f_type *
parse_f_type (struct parser_state *ps)
{
  return builtin_f_type (ps->vornarch ());
}

/* The token value the lexer sets.  */
static union F_YYSTYPE f_lexval;

#define YYFPRINTF parser_fprintf

/* Errors leave the parser by an exception, past its own cleanup: its
   stacks grow on the machine stack, so that nothing of theirs is left
   behind.  */
#define YYSTACK_USE_ALLOCA 1
}

%define api.prefix {f_yy}
%define api.pure full
%define parse.trace

%union
  {
    LONGEST lval;
    struct f_typed_val typed_val;
    struct f_typed_val_float typed_val_float;
    struct symbol *sym;
    struct type *tval;
    struct stoken sval;
    struct f_ttype tsym;
    struct f_symtoken ssym;
    int voidval;
    enum exp_opcode opcode;
    std::vector<struct type *> *tvec;
    int *ivec;
  }

%type <voidval> exp type_exp start variable
%type <tval> type typebase
%type <tvec> nonempty_typelist
%type <voidval> arglist subrange complexnum

%token <typed_val> INT
%token <typed_val_float> FLOAT

%token <ssym> NAME
%token <tsym> TYPENAME
%token <voidval> COMPLETE
%type <sval> name
%type <ssym> name_not_typename

/* A name that is no symbol but reads as a number in the input radix.  */
%token <ssym> NAME_OR_INT

%token SIZEOF KIND
%token ERROR

/* The type keywords.  */
%token INT_S1_KEYWORD INT_S2_KEYWORD INT_KEYWORD INT_S4_KEYWORD
%token INT_S8_KEYWORD
%token LOGICAL_S1_KEYWORD LOGICAL_S2_KEYWORD LOGICAL_KEYWORD
%token LOGICAL_S4_KEYWORD LOGICAL_S8_KEYWORD
%token REAL_KEYWORD REAL_S4_KEYWORD REAL_S8_KEYWORD REAL_S16_KEYWORD
%token COMPLEX_KEYWORD COMPLEX_S4_KEYWORD COMPLEX_S8_KEYWORD
%token COMPLEX_S16_KEYWORD
%token BOOL_AND BOOL_OR BOOL_NOT
%token SINGLE DOUBLE PRECISION
%token <lval> CHARACTER

%token <sval> DOLLAR_VARIABLE

%token <opcode> ASSIGN_MODIFY
%token <opcode> UNOP_INTRINSIC BINOP_INTRINSIC
%token <opcode> UNOP_OR_BINOP_INTRINSIC UNOP_OR_BINOP_OR_TERNOP_INTRINSIC

%left ','
%left ABOVE_COMMA
%right '=' ASSIGN_MODIFY
%right '?'
%left BOOL_OR
%right BOOL_NOT
%left BOOL_AND
%left '|'
%left '^'
%left '&'
%left EQUAL NOTEQUAL
%left LESSTHAN GREATERTHAN LEQ GEQ
%left LSH RSH
%left '@'
%left '+' '-'
%left '*' '/'
%right STARSTAR
%right '%'
%right UNARY
%right '('

%token <sval> STRING_LITERAL
%token <lval> BOOLEAN_LITERAL

%%

start   :	exp
	|	type_exp
	;

type_exp:	type
			{ pstate->push_new<type_operation> ($1); }
	;

exp     :       '(' exp ')'
			{ }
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

exp	:	BOOL_NOT exp    %prec UNARY
			{ pstate->wrap<unary_logical_not_operation> (); }
	;

exp	:	'~' exp    %prec UNARY
			{ pstate->wrap<unary_complement_operation> (); }
	;

exp	:	SIZEOF exp       %prec UNARY
			{ pstate->wrap<unop_sizeof_operation> (); }
	;

exp	:	KIND '(' exp ')'       %prec UNARY
			{ pstate->wrap<fortran_kind_operation> (); }
	;

/* NAME (ARGS) is a call or a subscript: its evaluation decides by
   NAME's type.  */

exp	:	exp '('
			{ pstate->start_arglist (); }
		arglist ')'
			{
			  std::vector<operation_up> args
			    = pstate->pop_vector (pstate->end_arglist ());
			  pstate->push_new<fortran_undetermined>
			    (pstate->pop (), std::move (args));
			}
	;

exp	:	UNOP_INTRINSIC '(' exp ')'
			{ wrap_unop_intrinsic ($1); }
	;

exp	:	BINOP_INTRINSIC '(' exp ',' exp ')'
			{ wrap_binop_intrinsic ($1); }
	;

exp	:	UNOP_OR_BINOP_INTRINSIC '('
			{ pstate->start_arglist (); }
		arglist ')'
			{
			  const int n = pstate->end_arglist ();

			  switch (n)
			    {
			    case 1:
			      wrap_unop_intrinsic ($1);
			      break;
			    case 2:
			      wrap_binop_intrinsic ($1);
			      break;
			    default:
			      error (_("wrong number of arguments for "
				       "intrinsics"));
			    }
			}
	;

exp	:	UNOP_OR_BINOP_OR_TERNOP_INTRINSIC '('
			{ pstate->start_arglist (); }
		arglist ')'
			{
			  const int n = pstate->end_arglist ();

			  switch (n)
			    {
			    case 1:
			      wrap_unop_intrinsic ($1);
			      break;
			    case 2:
			      wrap_binop_intrinsic ($1);
			      break;
			    case 3:
			      wrap_ternop_intrinsic ($1);
			      break;
			    default:
			      error (_("wrong number of arguments for "
				       "intrinsics"));
			    }
			}
	;

arglist	:	%empty
			{ }
	;

arglist	:	exp
			{ pstate->arglist_len = 1; }
	;

arglist :	subrange
			{ pstate->arglist_len = 1; }
	;

arglist	:	arglist ',' exp   %prec ABOVE_COMMA
			{ pstate->arglist_len++; }
	;

arglist	:	arglist ',' subrange   %prec ABOVE_COMMA
			{ pstate->arglist_len++; }
	;

/* Subscript ranges: either bound may be left out, and a stride may
   follow.  */

subrange:	exp ':' exp	%prec ABOVE_COMMA
			{
			  operation_up high = pstate->pop ();
			  operation_up low = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    (RANGE_STANDARD, std::move (low),
			     std::move (high), operation_up ());
			}
	;

subrange:	exp ':'	%prec ABOVE_COMMA
			{
			  operation_up low = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    (RANGE_HIGH_BOUND_DEFAULT, std::move (low),
			     operation_up (), operation_up ());
			}
	;

subrange:	':' exp	%prec ABOVE_COMMA
			{
			  operation_up high = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    (RANGE_LOW_BOUND_DEFAULT, operation_up (),
			     std::move (high), operation_up ());
			}
	;

subrange:	':'	%prec ABOVE_COMMA
			{
			  pstate->push_new<fortran_range_operation>
			    ((enum range_flag) (RANGE_LOW_BOUND_DEFAULT
						| RANGE_HIGH_BOUND_DEFAULT),
			     operation_up (), operation_up (),
			     operation_up ());
			}
	;

subrange:	exp ':' exp ':' exp	%prec ABOVE_COMMA
			{
			  operation_up stride = pstate->pop ();
			  operation_up high = pstate->pop ();
			  operation_up low = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    (RANGE_HAS_STRIDE, std::move (low),
			     std::move (high), std::move (stride));
			}
	;

subrange:	exp ':' ':' exp	%prec ABOVE_COMMA
			{
			  operation_up stride = pstate->pop ();
			  operation_up low = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    ((enum range_flag) (RANGE_HIGH_BOUND_DEFAULT
						| RANGE_HAS_STRIDE),
			     std::move (low), operation_up (),
			     std::move (stride));
			}
	;

subrange:	':' exp ':' exp	%prec ABOVE_COMMA
			{
			  operation_up stride = pstate->pop ();
			  operation_up high = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    ((enum range_flag) (RANGE_LOW_BOUND_DEFAULT
						| RANGE_HAS_STRIDE),
			     operation_up (), std::move (high),
			     std::move (stride));
			}
	;

subrange:	':' ':' exp	%prec ABOVE_COMMA
			{
			  operation_up stride = pstate->pop ();
			  pstate->push_new<fortran_range_operation>
			    ((enum range_flag) (RANGE_LOW_BOUND_DEFAULT
						| RANGE_HIGH_BOUND_DEFAULT
						| RANGE_HAS_STRIDE),
			     operation_up (), operation_up (),
			     std::move (stride));
			}
	;

complexnum:     exp ',' exp
			{ }
	;

exp	:	'(' complexnum ')'
			{
			  operation_up rhs = pstate->pop ();
			  operation_up lhs = pstate->pop ();
			  pstate->push_new<complex_operation>
			    (std::move (lhs), std::move (rhs),
			     parse_f_type (pstate)->builtin_complex_s16);
			}
	;

exp	:	'(' type ')' exp  %prec UNARY
			{
			  pstate->push_new<unop_cast_operation>
			    (pstate->pop (), $2);
			}
	;

exp     :       exp '%' name
			{
			  pstate->push_new<fortran_structop_operation>
			    (pstate->pop (), copy_name ($3));
			}
	;

exp     :       exp '%' name COMPLETE
			{
			  structop_base_operation *op
			    = new fortran_structop_operation (pstate->pop (),
							      copy_name ($3));
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;

exp     :       exp '%' COMPLETE
			{
			  structop_base_operation *op
			    = new fortran_structop_operation (pstate->pop (),
							      "");
			  pstate->mark_struct_expression (op);
			  pstate->push (operation_up (op));
			}
	;


exp	:	exp '@' exp
			{ pstate->wrap2<repeat_operation> (); }
	;

exp	:	exp STARSTAR exp
			{ pstate->wrap2<exp_operation> (); }
	;

exp	:	exp '*' exp
			{ pstate->wrap2<mul_operation> (); }
	;

exp	:	exp '/' exp
			{ pstate->wrap2<div_operation> (); }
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

exp	:	exp LESSTHAN exp
			{ pstate->wrap2<less_operation> (); }
	;

exp	:	exp GREATERTHAN exp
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

exp     :       exp BOOL_AND exp
			{ pstate->wrap2<logical_and_operation> (); }
	;


exp	:	exp BOOL_OR exp
			{ pstate->wrap2<logical_or_operation> (); }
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

exp	:	NAME_OR_INT
			{
			  F_YYSTYPE val;
			  parse_number (pstate, $1.stoken.ptr,
					$1.stoken.length, 0, &val);
			  pstate->push_new<long_const_operation>
			    (val.typed_val.type, val.typed_val.val);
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

exp	:	SIZEOF '(' type ')'	%prec UNARY
			{
			  $3 = check_typedef ($3);
			  pstate->push_new<long_const_operation>
			    (parse_f_type (pstate)->builtin_integer,
			     $3->length ());
			}
	;

exp     :       BOOLEAN_LITERAL
			{ pstate->push_new<bool_operation> ($1); }
	;

exp	:	STRING_LITERAL
			{
			  pstate->push_new<string_operation>
			    (copy_name ($1));
			}
	;

variable:	name_not_typename
			{
			  struct block_symbol sym = $1.sym;
			  std::string name = copy_name ($1.stoken);
			  pstate->push_symbol (name.c_str (), sym);
			}
	;


type    :       typebase
	|	typebase abs_decl
			{
			  /* The declarators wrap the base type, the last
			     pushed first.  */
			  struct type *follow_type = $1;
			  struct type *range_type;
			  LONGEST kind_val = 0;
			  bool done = false;

			  while (!done)
			    switch (type_stack->pop ())
			      {
			      case tp_end:
				done = true;
				break;
			      case tp_pointer:
				follow_type = lookup_pointer_type (follow_type);
				break;
			      case tp_reference:
				follow_type
				  = lookup_lvalue_reference_type (follow_type);
				break;
			      case tp_array:
				{
				  int array_size = type_stack->pop_int ();
				  if (array_size != -1)
				    {
				      struct type *idx_type
					= parse_f_type (pstate)->builtin_integer;
				      range_type = create_static_range_type
					(nullptr, idx_type, 0,
					 array_size - 1);
				      follow_type = create_array_type
					(nullptr, follow_type, range_type);
				    }
				  else
				    follow_type
				      = lookup_pointer_type (follow_type);
				}
				break;
			      case tp_function:
				follow_type
				  = lookup_function_type (follow_type);
				break;
			      case tp_kind:
				{
				  kind_val = type_stack->pop_int ();
				  follow_type
				    = convert_to_kind_type (follow_type,
							    kind_val);
				}
				break;
			      default:
				break;
			      }
			  $$ = follow_type;
			}
	;

abs_decl:	'*'
			{ type_stack->insert (tp_pointer); }
	|	'*' abs_decl
			{ type_stack->insert (tp_pointer); }
	|	'&'
			{ type_stack->insert (tp_reference); }
	|	'&' abs_decl
			{ type_stack->insert (tp_reference); }
	|	direct_abs_decl
	;

direct_abs_decl: '(' abs_decl ')'
			{ }
	| 	'(' KIND '=' INT ')'
			{ push_kind_type ($4.val, $4.type); }
	|	'*' INT
			{ push_kind_type ($2.val, $2.type); }
	| 	direct_abs_decl func_mod
			{ type_stack->push (tp_function); }
	|	func_mod
			{ type_stack->push (tp_function); }
	;

func_mod:	'(' ')'
			{ }
	|	'(' nonempty_typelist ')'
			{ }
	;

typebase
	:	TYPENAME
			{ $$ = $1.type; }
	|	INT_S1_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_integer_s1; }
	|	INT_S2_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_integer_s2; }
	|	INT_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_integer; }
	|	INT_S4_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_integer; }
	|	INT_S8_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_integer_s8; }
	|	CHARACTER
			{ $$ = parse_f_type (pstate)->builtin_character; }
	|	LOGICAL_S1_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_logical_s1; }
	|	LOGICAL_S2_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_logical_s2; }
	|	LOGICAL_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_logical; }
	|	LOGICAL_S4_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_logical; }
	|	LOGICAL_S8_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_logical_s8; }
	|	REAL_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_real; }
	|	REAL_S4_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_real; }
	|	REAL_S8_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_real_s8; }
	|	REAL_S16_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_real_s16; }
	|	COMPLEX_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex; }
	|	COMPLEX_S4_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex; }
	|	COMPLEX_S8_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex_s8; }
	|	COMPLEX_S16_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex_s16; }
	|	SINGLE PRECISION
			{ $$ = parse_f_type (pstate)->builtin_real; }
	|	DOUBLE PRECISION
			{ $$ = parse_f_type (pstate)->builtin_real_s8; }
	|	SINGLE COMPLEX_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex; }
	|	DOUBLE COMPLEX_KEYWORD
			{ $$ = parse_f_type (pstate)->builtin_complex_s8; }
	;

nonempty_typelist
	:	type
		{
		  f_type_lists.emplace_back (new std::vector<struct type *>);
		  $$ = f_type_lists.back ().get ();
		  $$->push_back ($1);
		}
	|	nonempty_typelist ',' type
		{
		  $$ = $1;
		  $$->push_back ($3);
		}
	;

name
	:	NAME
			{ $$ = $1.stoken; }
	|	TYPENAME
			{ $$ = $1.stoken; }
	;

name_not_typename :	NAME
	;

%%

/* A unary intrinsic: OPCODE over the top operation.  */

static void
wrap_unop_intrinsic (exp_opcode code)
{
  switch (code)
    {
    case UNOP_ABS:
      pstate->wrap<fortran_abs_operation> ();
      break;
    case FORTRAN_FLOOR:
      pstate->wrap<fortran_floor_operation_1arg> ();
      break;
    case FORTRAN_CEILING:
      pstate->wrap<fortran_ceil_operation_1arg> ();
      break;
    case UNOP_FORTRAN_ALLOCATED:
      pstate->wrap<fortran_allocated_operation> ();
      break;
    case UNOP_FORTRAN_RANK:
      pstate->wrap<fortran_rank_operation> ();
      break;
    case UNOP_FORTRAN_SHAPE:
      pstate->wrap<fortran_array_shape_operation> ();
      break;
    case UNOP_FORTRAN_LOC:
      pstate->wrap<fortran_loc_operation> ();
      break;
    case FORTRAN_ASSOCIATED:
      pstate->wrap<fortran_associated_1arg> ();
      break;
    case FORTRAN_ARRAY_SIZE:
      pstate->wrap<fortran_array_size_1arg> ();
      break;
    case FORTRAN_CMPLX:
      pstate->wrap<fortran_cmplx_operation_1arg> ();
      break;
    case FORTRAN_LBOUND:
    case FORTRAN_UBOUND:
      pstate->push_new<fortran_bound_1arg> (code, pstate->pop ());
      break;
    default:
      vorn_assert_not_reached ("%s: unhandled intrinsic", __func__);
    }
}

/* The type of the kind argument KIND_OP of an intrinsic whose default
   result is BASE_TYPE: the argument is evaluated now, for its value.  */

static struct type *
kind_argument_type (operation_up kind_op, struct type *base_type)
{
  expression holder (pstate->language (), pstate->vornarch ());
  holder.op = std::move (kind_op);
  struct value *val = evaluate_type (&holder);
  return convert_to_kind_type (base_type, value_as_long (val));
}

/* A binary intrinsic: OPCODE over the two top operations.  */

static void
wrap_binop_intrinsic (exp_opcode code)
{
  switch (code)
    {
    case FORTRAN_FLOOR:
    case FORTRAN_CEILING:
      {
	struct type *type
	  = kind_argument_type (pstate->pop (),
				parse_f_type (pstate)->builtin_integer);
	if (code == FORTRAN_FLOOR)
	  pstate->push_new<fortran_floor_operation_2arg> (pstate->pop (),
							  type);
	else
	  pstate->push_new<fortran_ceil_operation_2arg> (pstate->pop (),
							 type);
      }
      break;

    case BINOP_MOD:
      pstate->wrap2<fortran_mod_operation> ();
      break;

    case BINOP_FORTRAN_MODULO:
      pstate->wrap2<fortran_modulo_operation> ();
      break;

    case FORTRAN_CMPLX:
      pstate->wrap2<fortran_cmplx_operation_2arg> ();
      break;

    case FORTRAN_ASSOCIATED:
      pstate->wrap2<fortran_associated_2arg> ();
      break;

    case FORTRAN_ARRAY_SIZE:
      pstate->wrap2<fortran_array_size_2arg> ();
      break;

    case FORTRAN_LBOUND:
    case FORTRAN_UBOUND:
      {
	operation_up arg2 = pstate->pop ();
	operation_up arg1 = pstate->pop ();
	pstate->push_new<fortran_bound_2arg> (code, std::move (arg1),
					      std::move (arg2));
      }
      break;

    default:
      vorn_assert_not_reached ("%s: unhandled intrinsic", __func__);
    }
}

/* A ternary intrinsic: OPCODE over the three top operations, the last a
   kind.  */

static void
wrap_ternop_intrinsic (exp_opcode code)
{
  switch (code)
    {
    case FORTRAN_LBOUND:
    case FORTRAN_UBOUND:
      {
	operation_up kind_arg = pstate->pop ();
	operation_up arg2 = pstate->pop ();
	operation_up arg1 = pstate->pop ();
	struct type *type
	  = kind_argument_type (std::move (kind_arg),
				parse_f_type (pstate)->builtin_integer);
	pstate->push_new<fortran_bound_3arg> (code, std::move (arg1),
					      std::move (arg2), type);
      }
      break;

    case FORTRAN_ARRAY_SIZE:
    case FORTRAN_CMPLX:
      {
	struct type *base
	  = (code == FORTRAN_CMPLX
	     ? parse_f_type (pstate)->builtin_complex
	     : parse_f_type (pstate)->builtin_integer);
	struct type *type = kind_argument_type (pstate->pop (), base);
	operation_up arg2 = pstate->pop ();
	operation_up arg1 = pstate->pop ();
	if (code == FORTRAN_CMPLX)
	  pstate->push_new<fortran_cmplx_operation_3arg>
	    (std::move (arg1), std::move (arg2), type);
	else
	  pstate->push_new<fortran_array_size_3arg>
	    (std::move (arg1), std::move (arg2), type);
      }
      break;

    default:
      vorn_assert_not_reached ("%s: unhandled intrinsic", __func__);
    }
}

/* Read the number of LEN characters at P into PUTITHERE: FLOAT when
   PARSED_FLOAT, else INT; ERROR when it is no number.  */

static int
parse_number (struct parser_state *par_state,
	      const char *p, int len, int parsed_float,
	      F_YYSTYPE *putithere)
{
  ULONGEST n = 0;
  ULONGEST prevn = 0;
  int c;
  int base = input_radix;
  int unsigned_p = 0;
  int long_p = 0;
  ULONGEST high_bit;
  struct type *signed_type;
  struct type *unsigned_type;

  if (parsed_float)
    {
      /* A "d" exponent is an "e" one in double precision.  */
      std::string copy (p, len);
      for (char &ch : copy)
	if (ch == 'd' || ch == 'D')
	  ch = 'e';

      putithere->typed_val_float.type
	= parse_f_type (par_state)->builtin_real_s8;
      if (!parse_float (copy.c_str (), len,
			putithere->typed_val_float.type,
			putithere->typed_val_float.val))
	return ERROR;
      return FLOAT;
    }

  /* "0x" is hexadecimal, "0t" and "0d" decimal, a leading zero
     octal.  */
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
      if (ISUPPER (c))
	c = TOLOWER (c);
      if (len == 0 && c == 'l')
	long_p = 1;
      else if (len == 0 && c == 'u')
	unsigned_p = 1;
      else
	{
	  int i;
	  if (c >= '0' && c <= '9')
	    i = c - '0';
	  else if (c >= 'a' && c <= 'f')
	    i = c - 'a' + 10;
	  else
	    return ERROR;
	  if (i >= base)
	    return ERROR;
	  n *= base;
	  n += i;
	}
      /* A value that stopped growing has overflowed.  */
      if (c != 'l' && c != 'u' && (prevn >= n) && n != 0)
	range_error (_("Overflow on numeric constant."));
      prevn = n;
    }

  /* The type of "int" unless the value needs "long", or the number was
     marked long.  */
  struct vornarch *arch = par_state->vornarch ();
  int int_bit = vornarch_int_bit (arch);
  int long_bit = vornarch_long_bit (arch);
  int bits;
  bool fits_int = int_bit >= 64 || (n >> int_bit) == 0;
  if ((int_bit != long_bit && !fits_int) || long_p)
    {
      bits = long_bit;
      unsigned_type = builtin_type (par_state->vornarch ())->builtin_unsigned_long;
      signed_type = builtin_type (par_state->vornarch ())->builtin_long;
    }
  else
    {
      bits = int_bit;
      unsigned_type = builtin_type (par_state->vornarch ())->builtin_unsigned_int;
      signed_type = builtin_type (par_state->vornarch ())->builtin_int;
    }
  if (range_check != range_check_off && bits < 64 && (n >> bits) != 0)
    range_error (_("Overflow on numeric constant."));
  high_bit = ((ULONGEST) 1) << (bits - 1);

  putithere->typed_val.val = n;

  if (unsigned_p || (n & high_bit))
    putithere->typed_val.type = unsigned_type;
  else
    putithere->typed_val.type = signed_type;

  return INT;
}

/* Push the kind VAL of a "(kind=N)" or "*N" declarator, of TYPE, on
   the type stack.  */

static void
push_kind_type (LONGEST val, struct type *type)
{
  int ival;

  if (type->is_unsigned ())
    {
      ULONGEST uval = static_cast <ULONGEST> (val);
      if (uval > INT_MAX)
	error (_("kind value out of range"));
      ival = static_cast <int> (uval);
    }
  else
    {
      if (val > INT_MAX || val < 0)
	error (_("kind value out of range"));
      ival = static_cast <int> (val);
    }

  type_stack->push (ival);
  type_stack->push (tp_kind);
}

/* The Fortran type of kind KIND for the default type BASETYPE.  */

static struct type *
convert_to_kind_type (struct type *basetype, int kind)
{
  const struct builtin_f_type *builtin_types = parse_f_type (pstate);

  if (basetype == builtin_types->builtin_character)
    {
      if (kind == 1)
	return builtin_types->builtin_character;
    }
  else if (basetype == builtin_types->builtin_complex)
    {
      if (kind == 4)
	return builtin_types->builtin_complex;
      else if (kind == 8)
	return builtin_types->builtin_complex_s8;
      else if (kind == 16)
	return builtin_types->builtin_complex_s16;
    }
  else if (basetype == builtin_types->builtin_real)
    {
      if (kind == 4)
	return builtin_types->builtin_real;
      else if (kind == 8)
	return builtin_types->builtin_real_s8;
      else if (kind == 16)
	return builtin_types->builtin_real_s16;
    }
  else if (basetype == builtin_types->builtin_logical)
    {
      if (kind == 1)
	return builtin_types->builtin_logical_s1;
      else if (kind == 2)
	return builtin_types->builtin_logical_s2;
      else if (kind == 4)
	return builtin_types->builtin_logical;
      else if (kind == 8)
	return builtin_types->builtin_logical_s8;
    }
  else if (basetype == builtin_types->builtin_integer)
    {
      if (kind == 1)
	return builtin_types->builtin_integer_s1;
      else if (kind == 2)
	return builtin_types->builtin_integer_s2;
      else if (kind == 4)
	return builtin_types->builtin_integer;
      else if (kind == 8)
	return builtin_types->builtin_integer_s8;
    }

  error (_("unsupported kind %d for type %s"),
	 kind, (basetype->name () != nullptr ? basetype->name ()
		: "<unnamed type>"));
}

/* A spelling, its token and opcode, and whether it matches only in
   its own case.  */
struct f_token
{
  const char *oper;
  int token;
  enum exp_opcode opcode;
  bool case_sensitive;
};

/* The operators, tried in this order in any case.  */

static const struct f_token fortran_operators[] =
{
  { ".and.", BOOL_AND, OP_NULL, false },
  { ".or.", BOOL_OR, OP_NULL, false },
  { ".not.", BOOL_NOT, OP_NULL, false },
  { ".eq.", EQUAL, OP_NULL, false },
  { ".eqv.", EQUAL, OP_NULL, false },
  { ".neqv.", NOTEQUAL, OP_NULL, false },
  { ".xor.", NOTEQUAL, OP_NULL, false },
  { "==", EQUAL, OP_NULL, false },
  { ".ne.", NOTEQUAL, OP_NULL, false },
  { "/=", NOTEQUAL, OP_NULL, false },
  { ".le.", LEQ, OP_NULL, false },
  { "<=", LEQ, OP_NULL, false },
  { ".ge.", GEQ, OP_NULL, false },
  { ">=", GEQ, OP_NULL, false },
  { ".gt.", GREATERTHAN, OP_NULL, false },
  { ">", GREATERTHAN, OP_NULL, false },
  { ".lt.", LESSTHAN, OP_NULL, false },
  { "<", LESSTHAN, OP_NULL, false },
  { "**", STARSTAR, BINOP_EXP, false },
};

/* The boolean literals.  */

struct f77_boolean_val
{
  const char *name;
  int value;
};

static const struct f77_boolean_val boolean_values[] =
{
  { ".true.", 1 },
  { ".false.", 0 }
};

/* The keywords: the type keywords match in lower case only, "kind" and
   the intrinsics in any case.  */

static const struct f_token f_keywords[] =
{
  { "character", CHARACTER, OP_NULL, true },
  { "complex", COMPLEX_KEYWORD, OP_NULL, true },
  { "complex_4", COMPLEX_S4_KEYWORD, OP_NULL, true },
  { "complex_8", COMPLEX_S8_KEYWORD, OP_NULL, true },
  { "complex_16", COMPLEX_S16_KEYWORD, OP_NULL, true },
  { "integer_1", INT_S1_KEYWORD, OP_NULL, true },
  { "integer_2", INT_S2_KEYWORD, OP_NULL, true },
  { "integer_4", INT_S4_KEYWORD, OP_NULL, true },
  { "integer", INT_KEYWORD, OP_NULL, true },
  { "integer_8", INT_S8_KEYWORD, OP_NULL, true },
  { "logical_1", LOGICAL_S1_KEYWORD, OP_NULL, true },
  { "logical_2", LOGICAL_S2_KEYWORD, OP_NULL, true },
  { "logical", LOGICAL_KEYWORD, OP_NULL, true },
  { "logical_4", LOGICAL_S4_KEYWORD, OP_NULL, true },
  { "logical_8", LOGICAL_S8_KEYWORD, OP_NULL, true },
  { "real", REAL_KEYWORD, OP_NULL, true },
  { "real_4", REAL_S4_KEYWORD, OP_NULL, true },
  { "real_8", REAL_S8_KEYWORD, OP_NULL, true },
  { "real_16", REAL_S16_KEYWORD, OP_NULL, true },
  { "sizeof", SIZEOF, OP_NULL, true },
  { "single", SINGLE, OP_NULL, true },
  { "double", DOUBLE, OP_NULL, true },
  { "precision", PRECISION, OP_NULL, true },
  { "kind", KIND, OP_NULL, false },
  { "abs", UNOP_INTRINSIC, UNOP_ABS, false },
  { "mod", BINOP_INTRINSIC, BINOP_MOD, false },
  { "floor", UNOP_OR_BINOP_INTRINSIC, FORTRAN_FLOOR, false },
  { "ceiling", UNOP_OR_BINOP_INTRINSIC, FORTRAN_CEILING, false },
  { "modulo", BINOP_INTRINSIC, BINOP_FORTRAN_MODULO, false },
  { "cmplx", UNOP_OR_BINOP_OR_TERNOP_INTRINSIC, FORTRAN_CMPLX, false },
  { "lbound", UNOP_OR_BINOP_OR_TERNOP_INTRINSIC, FORTRAN_LBOUND, false },
  { "ubound", UNOP_OR_BINOP_OR_TERNOP_INTRINSIC, FORTRAN_UBOUND, false },
  { "allocated", UNOP_INTRINSIC, UNOP_FORTRAN_ALLOCATED, false },
  { "associated", UNOP_OR_BINOP_INTRINSIC, FORTRAN_ASSOCIATED, false },
  { "rank", UNOP_INTRINSIC, UNOP_FORTRAN_RANK, false },
  { "size", UNOP_OR_BINOP_OR_TERNOP_INTRINSIC, FORTRAN_ARRAY_SIZE, false },
  { "shape", UNOP_INTRINSIC, UNOP_FORTRAN_SHAPE, false },
  { "loc", UNOP_INTRINSIC, UNOP_FORTRAN_LOC, false },
};

/* The contents of the last string literal.  */

static char *tempbuf;
static int tempbufsize;
static int tempbufindex;

/* Make room for C more characters and a terminator.  */

static void
growbuf_by_size (int count)
{
  int growby;

  growby = std::max (count, 64);
  tempbufsize += growby;
  if (tempbuf == nullptr)
    tempbuf = (char *) xmalloc (tempbufsize);
  else
    tempbuf = (char *) xrealloc (tempbuf, tempbufsize);
}

/* Read the string literal at the lexer's position, its opening quote
   first; two quotes in a row stand for one.  */

static int
match_string_literal (void)
{
  const char *tokptr = pstate->lexptr;

  for (tempbufindex = 0, tokptr++; *tokptr != '\0'; tokptr++)
    {
      if (tempbufindex + 1 >= tempbufsize)
	growbuf_by_size (1);
      if (*tokptr == *pstate->lexptr)
	{
	  if (*(tokptr + 1) == *pstate->lexptr)
	    tokptr++;
	  else
	    break;
	}
      tempbuf[tempbufindex++] = *tokptr;
    }
  /* Unterminated and empty literals are refused.  */
  if (*tokptr == '\0' || tempbufindex == 0)
    return 0;
  else
    {
      tempbuf[tempbufindex] = '\0';
      f_lexval.sval.ptr = tempbuf;
      f_lexval.sval.length = tempbufindex;
      pstate->lexptr = ++tokptr;
      return STRING_LITERAL;
    }
}

/* During completion: a name ended right at the end of the text, and the
   last token was a "%".  */
static bool saw_name_at_eof;
static bool last_was_structop;

/* Open parentheses.  */
static int paren_depth;

/* One token from the parse's text.  */

static int
lex_token (void)
{
  int c;
  int namelen;
  unsigned int token;
  const char *tokstart;
  bool saw_structop = last_was_structop;

  last_was_structop = false;

 retry:

  pstate->prev_lexptr = pstate->lexptr;

  tokstart = pstate->lexptr;

  if (*pstate->lexptr == '.')
    {
      for (const auto &candidate : boolean_values)
	{
	  if (strncasecmp (tokstart, candidate.name,
			   strlen (candidate.name)) == 0)
	    {
	      pstate->lexptr += strlen (candidate.name);
	      f_lexval.lval = candidate.value;
	      return BOOLEAN_LITERAL;
	    }
	}
    }

  for (const auto &candidate : fortran_operators)
    if (strncasecmp (tokstart, candidate.oper,
		     strlen (candidate.oper)) == 0)
      {
	vorn_assert (!candidate.case_sensitive);
	pstate->lexptr += strlen (candidate.oper);
	f_lexval.opcode = candidate.opcode;
	return candidate.token;
      }

  switch (c = *tokstart)
    {
    case 0:
      if (saw_name_at_eof)
	{
	  saw_name_at_eof = false;
	  return COMPLETE;
	}
      else if (pstate->parse_completion && saw_structop)
	return COMPLETE;
      return 0;

    case ' ':
    case '\t':
    case '\n':
      pstate->lexptr++;
      goto retry;

    case '\'':
      token = match_string_literal ();
      if (token != 0)
	return (token);
      break;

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
      /* A point before a digit starts a number.  */
      if (pstate->lexptr[1] < '0' || pstate->lexptr[1] > '9')
	goto symbol;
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
	int got_dot = 0, got_e = 0, got_d = 0, toktype;
	const char *p = tokstart;
	int hex = input_radix > 10;

	if (c == '0' && (p[1] == 'x' || p[1] == 'X'))
	  {
	    p += 2;
	    hex = 1;
	  }
	else if (c == '0' && (p[1]=='t' || p[1]=='T'
			      || p[1]=='d' || p[1]=='D'))
	  {
	    p += 2;
	    hex = 0;
	  }

	for (;; ++p)
	  {
	    if (!hex && !got_e && (*p == 'e' || *p == 'E'))
	      got_dot = got_e = 1;
	    else if (!hex && !got_d && (*p == 'd' || *p == 'D'))
	      got_dot = got_d = 1;
	    else if (!hex && !got_dot && *p == '.')
	      got_dot = 1;
	    else if (((got_e && (p[-1] == 'e' || p[-1] == 'E'))
		      || (got_d && (p[-1] == 'd' || p[-1] == 'D')))
		     && (*p == '-' || *p == '+'))
	      /* The exponent's sign.  */
	      continue;
	    /* Letters and digits: parse_number judges them.  */
	    else if ((*p < '0' || *p > '9')
		     && ((*p < 'a' || *p > 'z')
			 && (*p < 'A' || *p > 'Z')))
	      break;
	  }
	toktype = parse_number (pstate, tokstart, p - tokstart,
				got_dot | got_e | got_d,
				&f_lexval);
	if (toktype == ERROR)
	  {
	    std::string err_copy (tokstart, p - tokstart);
	    error (_("Invalid number \"%s\"."), err_copy.c_str ());
	  }
	pstate->lexptr = p;
	return toktype;
      }

    case '%':
      last_was_structop = true;
      [[fallthrough]];
    case '+':
    case '-':
    case '*':
    case '/':
    case '|':
    case '&':
    case '^':
    case '~':
    case '!':
    case '@':
    case '<':
    case '>':
    case '[':
    case ']':
    case '?':
    case ':':
    case '=':
    case '{':
    case '}':
    symbol:
      pstate->lexptr++;
      return c;
    }

  if (!(c == '_' || c == '$' || c ==':'
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
    error (_("Invalid character '%c' in expression."), c);

  namelen = 0;
  for (c = tokstart[namelen];
       (c == '_' || c == '$' || c == ':' || (c >= '0' && c <= '9')
	|| (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
       c = tokstart[++namelen]);

  /* "if" ends the expression (a breakpoint condition follows) and is
     left unread.  */

  if (namelen == 2 && tokstart[0] == 'i' && tokstart[1] == 'f')
    return 0;

  pstate->lexptr += namelen;

  for (const auto &candidate : f_keywords)
    if (strlen (candidate.oper) == (size_t) namelen
	&& ((!candidate.case_sensitive
	     && strncasecmp (tokstart, candidate.oper, namelen) == 0)
	    || (candidate.case_sensitive
		&& strncmp (tokstart, candidate.oper, namelen) == 0)))
      {
	f_lexval.opcode = candidate.opcode;
	return candidate.token;
      }

  f_lexval.sval.ptr = tokstart;
  f_lexval.sval.length = namelen;

  if (*tokstart == '$')
    return DOLLAR_VARIABLE;

  /* Types, then variables, then modules.  */
  {
    std::string tmp = copy_name (f_lexval.sval);
    struct block_symbol result;
    const domain_enum lookup_domains[] =
    {
      STRUCT_DOMAIN,
      VAR_DOMAIN,
      MODULE_DOMAIN
    };
    int hextype;

    for (const auto &domain : lookup_domains)
      {
	result = lookup_symbol (tmp.c_str (), pstate->expression_context_block,
				domain, nullptr);
	if (result.symbol != nullptr)
	  break;
      }

    if (result.symbol && result.symbol->aclass () == LOC_TYPEDEF)
      {
	f_lexval.tsym.type = result.symbol->type ();
	return TYPENAME;
      }

    if ((f_lexval.tsym.type
	 = language_lookup_primitive_type (pstate->language (),
					   pstate->vornarch (), tmp.c_str ())))
      return TYPENAME;

    /* In a radix above 10 an unknown name may be a number.  */
    int radix = input_radix;
    if (result.symbol == nullptr
	&& ((tokstart[0] >= 'a' && tokstart[0] < 'a' + radix - 10)
	    || (tokstart[0] >= 'A' && tokstart[0] < 'A' + radix - 10)))
      {
	F_YYSTYPE newlval;
	hextype = parse_number (pstate, tokstart, namelen, 0, &newlval);
	if (hextype == INT)
	  {
	    f_lexval.ssym.sym = result;
	    f_lexval.ssym.is_a_field_of_this = 0;
	    return NAME_OR_INT;
	  }
      }

    if (pstate->parse_completion && *pstate->lexptr == '\0')
      saw_name_at_eof = true;

    f_lexval.ssym.sym = result;
    f_lexval.ssym.is_a_field_of_this = 0;
    return NAME;
  }
}

static int
f_yylex (F_YYSTYPE *lvalp)
{
  int token = lex_token ();
  *lvalp = f_lexval;
  return token;
}

int
f_language::parser (struct parser_state *par_state) const
{
  /* Parses nest (a convenience function may parse while a parse runs),
     so the state is saved and restored.  */
  scoped_restore pstate_restore = make_scoped_restore (&pstate);
  scoped_restore restore_yydebug = make_scoped_restore (&f_yydebug,
							parser_debug);
  vorn_assert (par_state != nullptr);
  pstate = par_state;
  last_was_structop = false;
  saw_name_at_eof = false;
  paren_depth = 0;

  struct type_stack stack;
  scoped_restore restore_type_stack = make_scoped_restore (&type_stack,
							   &stack);
  f_type_lists.clear ();

  int result = f_yyparse ();
  f_type_lists.clear ();
  if (!result)
    pstate->set_operation (pstate->pop ());
  return result;
}

static void
f_yyerror (const char *msg)
{
  if (pstate->prev_lexptr)
    pstate->lexptr = pstate->prev_lexptr;

  error (_("A %s in expression, near `%s'."), msg, pstate->lexptr);
}
